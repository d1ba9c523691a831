#pragma once
// The currency record module's static lookups: a currency's code by id, a
// currency by code, and the rate of a day from the rate table (KursWaluty:
// the latest row on or before the day; the currency's own rate, without
// table number and date, when the table has none).
#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

class TDmKLVWaluta {
public:
    // Empty when there is no such currency.
    static AnsiString KodWaluty(TDmKLVWDWykazy* AWykazy, int AWalId);
    // True when a currency has the code (exactly); then AWalId is its id,
    // AAktywna its active flag, ANazwa its name. ABrak and APomin are
    // accepted for the callers' sake.
    static bool CzyKodWalutyUzywany(TDmKLVWDWykazy* AWykazy, int& AWalId, bool& AAktywna, AnsiString& ANazwa,
                                    AnsiString& ABrak, const AnsiString& AKod, int APomin);
    static void UstalKursINrTabeliWgDatyDlaWaluty(TDmKLVWDWykazy* AWykazy, int AWalId, long double& AKurs,
                                                  AnsiString& ANrTabeli, TDateTime& ADataKursu, TDateTime AData,
                                                  bool AFlaga);
    // The id of the home currency (the first with code PLN); -1 when the
    // database has none. The two numbers are accepted for the callers' sake.
    static int CzyJestDomyslnaWaluta(TDmKLVWDWykazy* AWykazy, int AOpcja1, int AOpcja2);
};

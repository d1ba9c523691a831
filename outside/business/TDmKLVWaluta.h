#pragma once
// The currency record module: one row of Waluta (code, name, the short
// names of its unit and of its hundredth), and its static lookups: a
// currency's code by id, a currency by code, and the rate of a day from the
// rate table (KursWaluty: the latest row on or before the day; the
// currency's own rate, without table number and date, when the table has
// none).
#include "outside/business/TDmKLVElement.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVWDWykazy;

class TDmKLVWaluta : public TDmKLVElement {
    BRL_CLASS(TDmKLVWaluta, TDmKLVElement)
    TDmKLVWaluta(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetKod() const { return GetTekst("Kod"); }
    AnsiString GetSkrot1() const { return GetTekst("Skrot1"); }
    AnsiString GetSkrot100() const { return GetTekst("Skrot100"); }

    // Empty when there is no such currency.
    static AnsiString KodWaluty(TDmKLVWDWykazy* AWykazy, int AWalId);
    // The code of currency AWalId; an id below 0 names the home currency.
    // Empty when there is no such currency. The number is accepted for the
    // callers' sake.
    static AnsiString UstalKodWaluty(TDmKLVWDWykazy* AWykazy, int AWalId, int AOpcja);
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

    // The rate tables of the document's rate slots that carry a table
    // number, in slot order and each once: ATabele their numbers, ", "
    // between them (with AZDatami each followed by " z " and its date),
    // ADaty their dates the same way. False, both untouched, when no slot
    // has a table. The number is accepted for the callers' sake.
    static bool OdczytajNazwyTabelIDatyWalDlaDok(TDmKLVDokument* ADokument, int AOpcja, AnsiString& ATabele,
                                                 AnsiString& ADaty, bool AZDatami);

protected:
    AnsiString Tabela() const override { return "Waluta"; }
    AnsiString PoleId() const override { return "WalId"; }
};

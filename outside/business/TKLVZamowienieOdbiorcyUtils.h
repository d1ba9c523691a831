#pragma once
// Helpers of the customer orders: the text meanings that carry the ids of
// external services (the web shop among them), and the exchange program's
// own-code settings, stored in the configuration section "KodWlasnyFeldgate"
// of the hub's database session.

#include "library/foundation/TBrlList.h"

class TDmKLVKontrahent;
class TDmKLVWDWykazy;

class TKLVZamowienieOdbiorcyUtils {
public:
    // Adds to ASet the text meanings under which orders carry their id in an
    // external service (16, the web shop's order id).
    static void SpiszZntxZewnetrznychSerwisow(TBrlSetOfIntegers* ASet);

    // Reads the own-code settings into the four arguments; a setting that is
    // not stored leaves its argument at -1, false, 0 and -1 respectively.
    // Raises what the database session raises.
    static void OdczytajKonfiguracjeKoduWlasnegoFeldgate(TDmKLVWDWykazy* AWykazy, int& AZnaczenie, bool& AWlaczony,
                                                         int& ADlugosc, int& APrefiks);
    // Stores them, inside the session's transaction when one is open.
    static void ZapiszKonfiguracjeKoduWlasnegoFeldgate(TDmKLVWDWykazy* AWykazy, int AZnaczenie, bool AWlaczony,
                                                       int ADlugosc, int APrefiks);
    // The retail type of the document that will realise a web-shop order of
    // the customer: in a foreign currency the given type; otherwise a
    // receipt (21) for a private person and a sales invoice (33) for any
    // other customer. The two flags are accepted for the callers' sake.
    static int UstalTypDokumentuRealizujacegoDlaZamowieniaZeSklepuInternetowego(TDmKLVKontrahent* AKontrahent,
                                                                              bool AFlaga1, bool AFlaga2,
                                                                              bool AWalutowe, int ATypWalutowy);
};

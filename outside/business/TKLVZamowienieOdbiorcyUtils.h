#pragma once
// Helpers of the customer orders: the text meanings that carry the ids of
// other outside services' orders, and the exchange program's
// own-code settings, stored in the configuration section "KodWlasnyFeldgate"
// of the hub's database session.

#include <map>

#include "library/foundation/TBrlList.h"
#include "platform/SysUtils.h"

class TDmKLVDokument;
class TDmKLVKontrahent;
class TDmKLVWDWykazy;
class TMConfig;

// The order ids of the outside services besides this web shop that also
// hand orders to the retail database (a marketplace and an auction site).
// The web shop's own order id, meaning 16, is not among them: the exchange
// binds and confirms by it.
constexpr int KLV_ZNTX_ID_ZAMOWIENIA_W_SERWISIE_HANDLOWYM = 300;
constexpr int KLV_ZNTX_ID_ZAMOWIENIA_W_SERWISIE_AUKCYJNYM = 301;

class TKLVZamowienieOdbiorcyUtils {
public:
    // Adds to ASet the text meanings under which orders of other outside
    // services carry their id there; such orders are not the exchange's.
    static void SpiszZntxZewnetrznychSerwisow(TBrlSetOfIntegers* ASet);

    // Reads the own-code settings into the four arguments; a setting that is
    // not stored leaves its argument at -1, false, 0 and -1 respectively.
    // Raises what the database session raises.
    static void OdczytajKonfiguracjeKoduWlasnegoFeldgate(TDmKLVWDWykazy* AWykazy, int& AZnaczenie, bool& AWlaczony,
                                                         int& ADlugosc, int& APrefiks);
    // The same from the section as read into AKonfiguracja, for a caller
    // that reads it together with sections of its own.
    static const char* const SekcjaKoduWlasnegoFeldgate;
    static void OdczytajKonfiguracjeKoduWlasnegoFeldgate(const TMConfig& AKonfiguracja, int& AZnaczenie,
                                                         bool& AWlaczony, int& ADlugosc, int& APrefiks);
    // Stores them, inside the session's transaction when one is open.
    static void ZapiszKonfiguracjeKoduWlasnegoFeldgate(TDmKLVWDWykazy* AWykazy, int AZnaczenie, bool AWlaczony,
                                                       int ADlugosc, int APrefiks);
    // The parameters that save stores in that section, added to AKonfiguracja,
    // for a caller that saves it together with sections of its own.
    static void DodajKonfiguracjeKoduWlasnegoFeldgate(TMConfig& AKonfiguracja, int AZnaczenie, bool AWlaczony,
                                                      int ADlugosc, int APrefiks);
    // The retail type of the document that will realise a web-shop order of
    // the customer: in a foreign currency the given type; otherwise a
    // receipt (21) for a private person and a sales invoice (33) for any
    // other customer. The two flags are accepted for the callers' sake.
    // The customer orders that ADokument realises, named by their ids in
    // its text 137 (separated by ";"; a part that is no id is passed over):
    // with one order, AWgKolejnosci is true and the order's quantity and date
    // of each position go under the position's number, which the realising
    // document keeps; with several, AWgKolejnosci is false and the
    // quantities are summed by goods id (no dates). Raises what reading an
    // order raises.
    static void OdczytajDatyIIlosciZZamowienDlaDokRealizujacego(TDmKLVDokument* ADokument, bool& AWgKolejnosci,
                                                                std::map<int, long double>& AIlosci,
                                                                std::map<int, TDateTime>& ADaty);
    static int UstalTypDokumentuRealizujacegoDlaZamowieniaZeSklepuInternetowego(TDmKLVKontrahent* AKontrahent,
                                                                                bool AFlaga1, bool AFlaga2,
                                                                                bool AWalutowe, int ATypWalutowy);
};

/*
 * Maps the numeric codes of documents to Polish words for printing. Nearly every function holds a
 * constant table whose position is the code and leaves the lookup and range check to Nazwa. The
 * functions share no state and can be called in any order. Each code list is separate, so a code
 * has meaning only together with the function it belongs to.
 */
#include "outside/business/TKLVNazwyDokumentu.h"

#include <iterator>

namespace {

// N is taken from the array itself, so a name appended to a table widens the accepted range with
// no other change. The argument must be the array, since a plain pointer would not match this
// parameter.
template <size_t N>
AnsiString Nazwa(const char* const (&ANazwy)[N], int AKod) {
    return AKod >= 0 && AKod < static_cast<int>(N) ? Ansi(ANazwy[AKod]) : AnsiString();
}

}  // namespace

AnsiString NazwaPoziomuCen(int APoziom) {
    // Slot 0 only shifts the names so that level 1 lands on "detaliczna"; the test below keeps
    // level 0 from reaching it.
    static const char* const nazwy[] = {"", "detaliczna", "hurtowa", "nocna", "dodatkowa", "zakupu", "magazynowa"};
    return APoziom >= 1 ? Nazwa(nazwy, APoziom) : AnsiString();
}

// The second argument is not used here, so a null one makes no difference.
AnsiString NazwaPoziomuCenMag(const AnsiString& ANazwa, TDmKLVWDWykazy*) { return ANazwa; }

AnsiString NazwaStatusuReklamacji(int AStatus) {
    static const char* const nazwy[] = {"brak", "zgłoszona", "w trakcie", "uznana", "odrzucona"};
    return Nazwa(nazwy, AStatus);
}

AnsiString NazwaStatusuWezwaniaDoZaplaty(int AStatus) {
    static const char* const nazwy[] = {"brak", "wysłane", "zapłacone", "anulowane"};
    return Nazwa(nazwy, AStatus);
}

AnsiString NazwaTypuPlatnosciBank(int ATyp) {
    static const char* const nazwy[] = {"przelew", "polecenie zapłaty", "przelew zagraniczny"};
    return Nazwa(nazwy, ATyp);
}

// The order differs from the other payment lists: "przelew" is 1 here, 0 in NazwaTypuPlatnosciBank
// and 5 in NazwaTypuPlatnosciRavencol, so a code of one list must not be passed to another.
AnsiString NazwaTypuPlatnosci(int ATyp) {
    static const char* const nazwy[] = {"gotówka", "przelew", "karta", "kredyt", "inna"};
    return Nazwa(nazwy, ATyp);
}

AnsiString NazwaTypuPlatnosciRavencol(int ATyp, bool) {
    static const char* const nazwy[] = {"gotówka", "karta", "czek", "bon", "kredyt", "przelew"};
    // 19 and 20 lie far beyond the six names of the table and are answered before the lookup; 6 to
    // 18 fall through to Nazwa and come back empty.
    if (ATyp == 19) return "voucher";
    if (ATyp == 20) return "waluta";
    return Nazwa(nazwy, ATyp);
}

AnsiString NazwaInterpretacjiZwrotu(int AInterpretacja, bool) {
    static const char* const nazwy[] = {"brak", "zwrot do paragonu", "zwrot bez paragonu", "reklamacja"};
    return Nazwa(nazwy, AInterpretacja);
}

AnsiString NazwaStatusuPlanuProdukcji(int AStatus) {
    static const char* const nazwy[] = {"nowy", "zatwierdzony", "w realizacji", "zrealizowany", "anulowany"};
    return Nazwa(nazwy, AStatus);
}

AnsiString NazwaRodzajuSprzedazy(int ARodzaj) {
    // Nine names for codes 0 to 8, counted across the three lines; a name inserted in the middle
    // would rename every code after it.
    static const char* const nazwy[] = {"sprzedaż krajowa",    "sprzedaż detaliczna", "dostawa wewnątrzwspólnotowa",
                                        "eksport usług",       "sprzedaż OSS",        "eksport towarów",
                                        "podzielona płatność", "sprzedaż bez KSeF",   "sprzedaż z zaliczką"};
    return Nazwa(nazwy, ARodzaj);
}

AnsiString GetNazwaRodzajuKontraktu(int ARodzaj) {
    static const char* const nazwy[] = {"brak", "umowa sprzedaży", "umowa dostawy", "umowa komisu", "umowa leasingu"};
    return Nazwa(nazwy, ARodzaj);
}

AnsiString NazwaRodzajuRachunkuKlienta(int ARodzaj) {
    static const char* const nazwy[] = {"rachunek", "rachunek bieżący", "rachunek kredytowy", "rachunek przedpłacony"};
    return Nazwa(nazwy, ARodzaj);
}

AnsiString NazwaTypuSprzedazy(int ATyp) {
    static const char* const nazwy[] = {"sprzedaż", "sprzedaż ratalna", "sprzedaż komisowa", "sprzedaż wysyłkowa"};
    return Nazwa(nazwy, ATyp);
}

AnsiString NazwaTypuSprzedazyFKL(int ATyp) {
    static const char* const nazwy[] = {"klient detaliczny", "klient hurtowy", "klient sieciowy",
                                        "klient instytucjonalny"};
    return Nazwa(nazwy, ATyp);
}

AnsiString NazwaStatusuWysylkiDoKSeF(int AStatus) {
    static const char* const nazwy[] = {"niewysłana", "w kolejce", "wysłana", "przyjęta", "odrzucona"};
    return Nazwa(nazwy, AStatus);
}

AnsiString NazwaRodzajuWysylkiDoKSeF(int ARodzaj) {
    static const char* const nazwy[] = {"brak", "online", "offline", "w trybie awaryjnym"};
    return Nazwa(nazwy, ARodzaj);
}

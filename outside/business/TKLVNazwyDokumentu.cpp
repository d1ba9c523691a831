#include "outside/business/TKLVNazwyDokumentu.h"

#include <iterator>

namespace {

template <size_t N>
AnsiString Nazwa(const char* const (&ANazwy)[N], int AKod) {
    return AKod >= 0 && AKod < static_cast<int>(N) ? Ansi(ANazwy[AKod]) : AnsiString();
}

}  // namespace

AnsiString NazwaPoziomuCen(int APoziom) {
    static const char* const nazwy[] = {"", "detaliczna", "hurtowa", "nocna", "dodatkowa", "zakupu", "magazynowa"};
    return APoziom >= 1 ? Nazwa(nazwy, APoziom) : AnsiString();
}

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

AnsiString NazwaTypuPlatnosci(int ATyp) {
    static const char* const nazwy[] = {"gotówka", "przelew", "karta", "kredyt", "inna"};
    return Nazwa(nazwy, ATyp);
}

AnsiString NazwaTypuPlatnosciRavencol(int ATyp, bool) {
    static const char* const nazwy[] = {"gotówka", "karta", "czek", "bon", "kredyt", "przelew"};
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

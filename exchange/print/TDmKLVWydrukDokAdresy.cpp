// The customer-address fields, the web-shop order's additional address and
// the amount in words in the payment currency.
#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVOknaWydruku.h"
#include "exchange/print/detail/TKLVArgumenty_p.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVTekstyKwot.h"

namespace {

// Address field numbers.
constexpr int PoleNazwa = 1;
constexpr int PoleUlica = 2;
constexpr int PoleKod = 3;
constexpr int PoleMiasto = 4;
constexpr int PoleDalej = 13;
constexpr int PoleNrDomu = 14;
constexpr int PoleNrLokalu = 15;
// The customer description that counts the additional addresses.
constexpr int OpisIloscAdresow = 61;
// The web-shop order's additional address: name, street, house, flat,
// postal code, town.
constexpr int ZntxAdresDodNazwa = KLV_ZNTX_ADRES_DODATKOWY;
// The text the web shop gives its orders; an order without it is not
// treated as the shop's.
constexpr int ZntxTekstSklepu = 178;

bool CzyPoleOsobowe(int ANrPola) { return (ANrPola >= 1 && ANrPola <= 7) || ANrPola == 14 || ANrPola == 15; }

int LiczbaCalkowita(const AnsiString& ATekst, int ADomyslna) {
    const AnsiString t = Trim(ATekst);
    if (t.empty() || t.size() > 9) return ADomyslna;
    size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return ADomyslna;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return ADomyslna;
    return std::stoi(t);
}

}  // namespace

bool TDmKLVWydrukDok::CzyZamowienieSklepuZAdresemDodatkowym() const {
    // The additional address is the web shop's: only an order that came
    // from it with the shop's text reads its address from these texts.
    if (FDokument == nullptr || FTypDok != KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU || !FDokument->GetDokZeSklepuInt())
        return false;
    if (Trim(FDokument->GetTekst(ZntxTekstSklepu)).empty()) return false;
    return FDokument->CzySaJakiesDaneKontrahentaAdresDodatkowy();
}

AnsiString CzytajArgumentDoNawiasu(const AnsiString& ATekst, int& APozycja) {
    AnsiString argument;
    int glebokosc = 0;
    for (;;) {
        ++APozycja;
        if (APozycja >= static_cast<int>(ATekst.size()))
            throw EKLVPrintError(KLV_PRN_BRAK_NAWIASU_WARUNKU, nullptr, ATekst);
        const char c = ATekst[static_cast<size_t>(APozycja)];
        if (c == '(') ++glebokosc;
        if (c == ')' && --glebokosc < 0) break;
        argument += c;
    }
    return argument;
}

AnsiString TDmKLVWydrukDok::PoleAdresyKontrahenta(const AnsiString& ATekst, int& APozycja, int ANrPola, bool ACalyAdres,
                                                  bool AUlica) {
    const AnsiString argument = CzytajArgumentDoNawiasu(ATekst, APozycja);
    if (FKontrahent == nullptr || FKontrahent->GetNowy()) return AnsiString();
    if (FKontrahent->GetOsobaFizyczna() && !FPrawo268 && CzyPoleOsobowe(ANrPola)) return AnsiString();

    if (CzyZamowienieSklepuZAdresemDodatkowym()) {
        auto t = [&](int AZnaczenie) { return FDokument->GetTekst(AZnaczenie); };
        const int z = ZntxAdresDodNazwa;
        if (AUlica) return TDmKLVKontrahent::GenerujUlicaPoStaremu(t(z + 1), t(z + 2), t(z + 3));
        if (ACalyAdres)
            return TDmKLVKontrahent::GenerujAdres(t(z + 1), t(z + 4), t(z + 5), AnsiString(), t(z + 2), t(z + 3));
        return t(z);
    }

    const int ilosc = LiczbaCalkowita(FKontrahent->GetOpisy(OpisIloscAdresow), -1);
    int indeks = -1;
    if (!argument.empty()) {
        indeks = LiczbaCalkowita(argument, -1);
    } else if (ilosc == 1) {
        indeks = 0;
    } else if (ilosc < 1) {
        return AnsiString();
    } else if (FWybranyAdres >= 0 || FAdresWybrany) {
        indeks = FWybranyAdres;
    } else {
        // A printout without windows (modes 2 to 5, the service) would wait
        // for an answer that never comes: there the choice counts as refused.
        int wybrany = 0;
        FAdresWybrany = true;
        if (FTrybWsadowy || FOkna == nullptr || !FOkna->WybierzAdresKontrahenta(FKontrahent, wybrany))
            return AnsiString();
        FWybranyAdres = wybrany;
        indeks = wybrany;
    }
    if (indeks < 0 || indeks >= ilosc) return AnsiString();
    auto p = [&](int ANr) { return FKontrahent->GetPoleAdresu(indeks, ANr); };
    if (AUlica) return TDmKLVKontrahent::GenerujUlicaPoStaremu(p(PoleUlica), p(PoleNrDomu), p(PoleNrLokalu));
    if (ACalyAdres)
        return TDmKLVKontrahent::GenerujAdres(p(PoleUlica), p(PoleKod), p(PoleMiasto), p(PoleDalej), p(PoleNrDomu),
                                              p(PoleNrLokalu));
    (void)PoleNazwa;
    return p(ANrPola);
}

AnsiString TDmKLVWydrukDok::PlatnoscKwotaSlownie(long double AKwota) const {
    const int walId = FDokument != nullptr ? FDokument->GetWalIdPlatnosci() : -1;
    if (walId < 0) return TekstKwotySlownie(AKwota, FSlownieJednostka, FSlownieCzescSetna);
    TDmKLVWaluta waluta(nullptr, GetWykazy());
    waluta.Odczytaj(walId);
    return TekstKwotySlownie(AKwota, JednostkaWaluty(waluta), waluta.GetSkrot100());
}

AnsiString JednostkaWaluty(const TDmKLVWaluta& AWaluta) {
    const AnsiString skrot = AWaluta.GetSkrot1();
    return skrot.empty() ? AWaluta.GetKod() : skrot;
}

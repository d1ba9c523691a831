// A golden field table of a sale invoice (type 33) in the home currency to a
// natural person with a separate payer, two VAT rates, a discounted line and
// a deposit line: field texts with the printed text and the flags, then the
// variables per context with their values, all worked out by hand from the
// data below. The same table again for a user without right 234. (Sums over
// positions need the goods buffer of a database: WydrukBazyTest.)
//
//   position  price  qty  discount  net     VAT   tax    gross
//   goods 1   100.00  2   10 %      180.00  23 %  41.40  221.40
//   goods 2    10.00  3    0 %       30.00   8 %   2.40   32.40
//   deposit     0.50 10    0 %        5.00  23 %   1.15    6.15
//   document: net 215.00, tax 44.95, total 259.95, paid 100.00
//   VAT rows by rate: 8 % 30.00 / 2.40, 23 % 185.00 / 42.55
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVKwoty.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

struct TPole {
    const char* Tekst;
    const char* Wydruk;
    const char* WydrukBezPrawa;  // null: the same
    bool TFlagi::*Flaga;
};

struct TZmienna {
    const char* Nazwa;
    int Kontekst;
    int Wiersz;  // the VAT row or the position made current; -1 none
    double Wartosc;
    bool Dostepna;  // for the user without right 234
};

class ZlotaFaktura : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        UstawStawkiVat({{1, 23}, {2, 8}});
        dok = w.NowyDokument(33);
        dok->SetNrDok("FV/33/2026");
        dok->SetData(EncodeDate(2026, 3, 5));
        dok->SetKontrId(6);
        dok->SetPlatnikId(7);
        dok->SetLiczba("Netto", 215);
        dok->SetLiczba("Podatek", 44.95);
        dok->SetLiczba("Razem", 259.95);
        dok->SetLiczba("NettoMag", 150);
        dok->SetDoZaplaty(259.95);
        dok->SetLiczba("Zaplacono", 100);
        DodajPozycje(dok, 1, 100, 2, 10, 2300, 1);
        DodajPozycje(dok, 2, 10, 3, 0, 800, 2);
        DodajPozycje(dok, 3, 0.5, 10, 0, 2300, 1);
        kth = w.NowyKontrahent();
        kth->SetNazwa("Anna Nowak");
        kth->SetOsobaFizyczna(true);
        platnik = w.NowyKontrahent();
        platnik->SetNazwa(Ansi("Firma Płatnik"));
        if (GetParam()) w.Baza.Uprawnienia.Odbierz(234);
        m = &w.Drukuj(dok);
        m->FKontrahent = kth;
        m->FPlatnik = platnik;
        m->FSlownieJednostka = Ansi("zł");
        m->FSlownieCzescSetna = "gr";
        for (int i = 0; i < 2; ++i) m->FStawkiDoWydruku.Add(i);
        for (int i = 0; i < 3; ++i) m->FPozycjeWydruku.Add(i);
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
    TDmKLVKontrahent* kth = nullptr;
    TDmKLVKontrahent* platnik = nullptr;
    TDmKLVWydrukDok* m = nullptr;
};

const TPole Pola[] = {
    {"%NrDok", "FV/33/2026", nullptr, nullptr},
    {"%Rok4Dok-%MiesiacDok-%DzienDok", "2026-03-05", nullptr, nullptr},
    {"%Kwota(NETTO)", "215,00", nullptr, nullptr},
    {"%Kwota(BRUTTO)", "259,95", nullptr, nullptr},
    {"%KwotaFormat(BRUTTO*10)", "2 599,50", nullptr, nullptr},
    {"%Kwota(NETTOMAG)", "150,00", "", nullptr},
    {"%VatSumaKwot(PODATEK)", "44,95", nullptr, nullptr},
    {"%KwotaSlownie(DOZAPLATY)", "dwieście pięćdziesiąt dziewięć zł 95 gr", nullptr, nullptr},
    {"%Kwota(DOZAPLATY-ZAPLACONO)", "159,95", nullptr, nullptr},
    {"%Gdy(DOZAPLATY>ZAPLACONO){do zapłaty}", "do zapłaty", nullptr, nullptr},
    {"%Gdy(NETTOMAG>0){marża}", "marża", "", nullptr},
    {"Tytuł %TytRamkaKth", "nabywca/płatnik", nullptr, nullptr},
    {"%KthNazwa / %KthPlatnikNazwa", "Anna Nowak / Firma Płatnik", nullptr, nullptr},
    {"%PozNazwa %PozIlosc(ILOSC)", "%PozNazwa %PozIlosc(ILOSC)", nullptr, &TFlagi::MaPolaPozycji},
    {"%VatLP %VatKwotaFormat(NETTO)", "%VatLP %VatKwotaFormat(NETTO)", nullptr, &TFlagi::MaPolaVat},
    {"%Strona/%IleStron", "%Strona/%IleStron", nullptr, &TFlagi::MaPolaStron},
    {"%Kopia1{ORYGINAŁ %NrDok}", "%Kopia1{ORYGINAŁ FV/33/2026}", nullptr, nullptr},
};

TEST_P(ZlotaFaktura, FieldTextsPrintAsWorkedOut) {
    const bool bezPrawa = GetParam();
    for (const TPole& p : Pola) {
        AnsiString tekst = Ansi(p.Tekst);
        TFlagi flagi;
        EXPECT_TRUE(m->RozwinTekstPola(tekst, flagi, false)) << p.Tekst;
        const char* oczekiwany = bezPrawa && p.WydrukBezPrawa != nullptr ? p.WydrukBezPrawa : p.Wydruk;
        EXPECT_EQ(S(tekst), oczekiwany) << p.Tekst;
        if (p.Flaga != nullptr) {
            EXPECT_TRUE(flagi.*p.Flaga) << p.Tekst;
        }
    }
}

const TZmienna Zmienne[] = {
    {"NETTO", 6, -1, 215, true},     {"PODATEK", 6, -1, 44.95, true},    {"BRUTTO", 6, -1, 259.95, true},
    {"RAZEM", 6, -1, 259.95, true},  {"DOZAPLATY", 6, -1, 259.95, true}, {"WALDOZAPLATY", 6, -1, 259.95, true},
    {"ZAPLACONO", 6, -1, 100, true}, {"NETTOMAG", 6, -1, 150, false},    {"KURS", 6, -1, 1, true},
    {"NETTO", 9, 0, 30, true},       {"PODATEK", 9, 0, 2.4, true},       {"NETTO", 9, 1, 185, true},
    {"BRUTTO", 9, 1, 227.55, true},  {"ILOSC", 10, 0, 2, true},          {"CENAN", 10, 0, 90, true},
    {"CENAB", 10, 0, 110.7, true},   {"CENANBEZRB", 10, 0, 100, true},   {"NETTO", 10, 0, 180, true},
    {"BRUTTO", 10, 0, 221.4, true},  {"CENAB", 10, 1, 10.8, true},       {"HDR_NETTO", 10, 2, 215, true},
};

TEST_P(ZlotaFaktura, VariablesPerContextHaveTheirValues) {
    const bool bezPrawa = GetParam();
    for (const TZmienna& z : Zmienne) {
        if (z.Kontekst == 9) m->FIndeksStawki = z.Wiersz;
        if (z.Kontekst == 10) dok->GetPozycje()->SetIndeks(z.Wiersz);
        m->FWynikOkreslony = true;
        EXPECT_NEAR(static_cast<double>(m->WartoscPola(z.Nazwa, z.Kontekst, false)), z.Wartosc, 1e-9)
            << z.Nazwa << " in " << z.Kontekst;
        EXPECT_EQ(m->FWynikOkreslony, !bezPrawa || z.Dostepna) << z.Nazwa << " in " << z.Kontekst;
    }
}

INSTANTIATE_TEST_SUITE_P(Prawa, ZlotaFaktura, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "BezPrawa234" : "ZPrawami"; });

}  // namespace

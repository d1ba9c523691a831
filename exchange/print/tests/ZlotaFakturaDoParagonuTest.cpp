// A golden field table of an invoice to receipts (type 36): the receipt
// number of the document's text, the receipt numbers and the payments at
// the cash desk as the type's preparation leaves them on the printout,
// the amounts and their words, then the variables per context, all worked
// out by hand from the data below; again for a user without right 234.
//
//   position  price  qty  discount  net    VAT   tax    gross
//   goods 1   20.00   3    0 %      60.00  23 %  13.80  73.80
//   goods 2    5.00   2   20 %       8.00   8 %   0.64   8.64
//   document: net 68.00, tax 14.44, total 82.44, paid at the desk 70.00
//   (50.00 in cash, 20.00 by card)
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVKwoty.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

constexpr int TekstNrParagonu = 29;

struct TPole {
    const char* Tekst;
    const char* Wydruk;
    const char* WydrukBezPrawa;  // null: the same
};

struct TZmienna {
    const char* Nazwa;
    int Kontekst;
    int Wiersz;  // the position made current; -1 none
    double Wartosc;
    bool Dostepna;  // for the user without right 234
};

class ZlotaFakturaDoParagonu : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        UstawStawkiVat({{1, 23}, {2, 8}});
        dok = w.NowyDokument(36);
        dok->SetNrDok("FP/36/2026");
        dok->SetData(EncodeDate(2026, 3, 2));
        dok->SetKontrId(6);
        dok->SetLiczba("Netto", 68);
        dok->SetLiczba("Podatek", 14.44);
        dok->SetLiczba("Razem", 82.44);
        dok->SetLiczba("NettoMag", 40);
        dok->SetDoZaplaty(82.44);
        dok->SetLiczba("Zaplacono", 70);
        dok->SetTekst(TekstNrParagonu, "PAR/0815");
        DodajPozycje(dok, 1, 20, 3, 0, 2300, 1);
        DodajPozycje(dok, 2, 5, 2, 20, 800, 2);
        kth = w.NowyKontrahent();
        kth->SetNazwa(Ansi("Sklep Jaś"));
        if (GetParam()) w.Baza.Uprawnienia.Odbierz(234);
        m = &w.Drukuj(dok);
        m->FKontrahent = kth;
        m->FSlownieJednostka = Ansi("zł");
        m->FSlownieCzescSetna = "gr";
        // What the receipt-number step takes from the document's extra data
        // and the cash-desk step makes of counters 1 (5000) and 4 (2000).
        m->FNrParagonu = "S-4711";
        m->FNrParagonuFiskalnego = "F-0042";
        m->FNrParagonowZDatami = "PAR/0815 (02.03.2026)";
        m->FPlatnosciNaKasie = Ansi("W tym płatności w kasie: gotówką 50,00; kartą 20,00");
        for (int i = 0; i < 2; ++i) m->FPozycjeWydruku.Add(i);
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
    TDmKLVKontrahent* kth = nullptr;
    TDmKLVWydrukDok* m = nullptr;
};

const TPole Pola[] = {
    {"%NrDok z %DzienDok.%MiesiacDok.%Rok4Dok", "FP/36/2026 z 02.03.2026", nullptr},
    {"do paragonu %NrParagonu", "do paragonu PAR/0815", nullptr},
    {"[%NumerSystemowy|%NrFiskPar|%NrParagonowZDatami]", "[S-4711|F-0042|PAR/0815 (02.03.2026)]", nullptr},
    {"%PlatnosciNaKasie", "W tym płatności w kasie: gotówką 50,00; kartą 20,00", nullptr},
    {"%Kwota(NETTO) + %Kwota(PODATEK) = %Kwota(RAZEM)", "68,00 + 14,44 = 82,44", nullptr},
    {"%Kwota(DOZAPLATY-ZAPLACONO)", "12,44", nullptr},
    {"%KwotaSlownie(DOZAPLATY)", "osiemdziesiąt dwa zł 44 gr", nullptr},
    {"%Kwota(NETTOMAG)", "40,00", ""},
    {"%Gdy(ZAPLACONO<DOZAPLATY){dopłata}", "dopłata", nullptr},
    // The frame titles replace what stands before them.
    {"x %TytRamkaKth", "nabywca/płatnik", nullptr},
    {"x %TytRamkaSkl|", "|", nullptr},
    {"%KthNazwa", "Sklep Jaś", nullptr},
};

TEST_P(ZlotaFakturaDoParagonu, FieldTextsPrintAsWorkedOut) {
    const bool bezPrawa = GetParam();
    for (const TPole& p : Pola) {
        AnsiString tekst = Ansi(p.Tekst);
        TFlagi flagi;
        EXPECT_TRUE(m->RozwinTekstPola(tekst, flagi, false)) << p.Tekst;
        const char* oczekiwany = bezPrawa && p.WydrukBezPrawa != nullptr ? p.WydrukBezPrawa : p.Wydruk;
        EXPECT_EQ(S(tekst), oczekiwany) << p.Tekst;
    }
}

const TZmienna Zmienne[] = {
    {"NETTO", 6, -1, 68, true},        {"PODATEK", 6, -1, 14.44, true},   {"RAZEM", 6, -1, 82.44, true},
    {"DOZAPLATY", 6, -1, 82.44, true}, {"ZAPLACONO", 6, -1, 70, true},    {"NETTOMAG", 6, -1, 40, false},
    {"ILOSC", 10, 0, 3, true},         {"NETTO", 10, 0, 60, true},        {"PODATEK", 10, 0, 13.8, true},
    {"BRUTTO", 10, 0, 73.8, true},     {"CENAB", 10, 0, 24.6, true},      {"CENAN", 10, 1, 4, true},
    {"CENANBEZRB", 10, 1, 5, true},    {"NETTO", 10, 1, 8, true},         {"PODATEK", 10, 1, 0.64, true},
    {"BRUTTO", 10, 1, 8.64, true},     {"HDR_RAZEM", 10, 1, 82.44, true},
};

TEST_P(ZlotaFakturaDoParagonu, VariablesPerContextHaveTheirValues) {
    const bool bezPrawa = GetParam();
    for (const TZmienna& z : Zmienne) {
        if (z.Kontekst == 10) dok->GetPozycje()->SetIndeks(z.Wiersz);
        m->FWynikOkreslony = true;
        EXPECT_NEAR(static_cast<double>(m->WartoscPola(z.Nazwa, z.Kontekst, false)), z.Wartosc, 1e-9)
            << z.Nazwa << " in " << z.Kontekst;
        EXPECT_EQ(m->FWynikOkreslony, !bezPrawa || z.Dostepna) << z.Nazwa << " in " << z.Kontekst;
    }
}

INSTANTIATE_TEST_SUITE_P(Prawa, ZlotaFakturaDoParagonu, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "BezPrawa234" : "ZPrawami"; });

}  // namespace

// A golden field table of a purchase invoice (type 31) of the home
// currency, a self-billed purchase (purchase kind 6): field texts with the
// printed text, then the position variables, worked out by hand from the
// data below; the frame titles again with a payer of its own.
//
//   goods 1: 4 x 12.50, 23 %: net 50.00, tax 11.50, gross 61.50
//   goods 2: 10 x 3.00 less 10 %, 8 %: net 27.00, tax 2.16, gross 29.16
//   document: net 77.00, tax 13.66, total 90.66, paid 40.00
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVKwoty.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

class ZlotaFakturaZakupu : public ::testing::Test {
protected:
    void SetUp() override {
        UstawStawkiVat({{1, 23}, {2, 8}});
        dok = w.NowyDokument(31);
        dok->SetNrDok("FZ/12/2026");
        dok->SetLiczba("Netto", 77);
        dok->SetLiczba("Podatek", 13.66);
        dok->SetLiczba("Razem", 90.66);
        dok->SetDoZaplaty(90.66);
        dok->SetLiczba("Zaplacono", 40);
        dok->SetInt("RodzajZakupu", 6);
        dok->SetTekst(17, "dostawa");
        DodajPozycje(dok, 1, 12.5, 4, 0, 2300, 1);
        DodajPozycje(dok, 2, 3, 10, 10, 800, 2);
        m = &w.Drukuj(dok);
        for (int i = 0; i < 2; ++i) m->FPozycjeWydruku.Add(i);
    }
    std::string R(const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TFlagi flagi;
        m->RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
    TDmKLVWydrukDok* m = nullptr;
};

TEST_F(ZlotaFakturaZakupu, FieldTextsPrintAsWorkedOut) {
    struct {
        const char* Tekst;
        const char* Wydruk;
    } const pola[] = {
        {"%NrDok", "FZ/12/2026"},
        {"%Powod1", "dostawa"},
        {"%Kwota(NETTO) + %Kwota(PODATEK) = %Kwota(RAZEM)", "77,00 + 13,66 = 90,66"},
        {"%Kwota(DOZAPLATY-ZAPLACONO)", "50,66"},
        {"%Prec(PODATEK/NETTO)", "0,1774"},
        {"[%ZobowNaleznNaWydruku]", "[%ZobowNaleznNaWydruku]"},
        {"x %TytRamkaKth", "sprzedawca/płatnik"},
        {"x %TytRamkaSkl", "nabywca/podatnik"},
    };
    for (const auto& p : pola) EXPECT_EQ(R(p.Tekst), S(Ansi(p.Wydruk))) << p.Tekst;

    // A payer of its own takes the payer's part off the seller's title and
    // the taxpayer's off the buyer's.
    dok->SetPlatnikId(dok->GetKontrId() + 7);
    EXPECT_EQ(R("%TytRamkaKth|"), "sprzedawca|");
    EXPECT_EQ(R("%TytRamkaSkl"), "nabywca");
}

TEST_F(ZlotaFakturaZakupu, PositionsHaveTheirValues) {
    struct {
        const char* Nazwa;
        int Wiersz;
        double Wartosc;
    } const zmienne[] = {
        {"ILOSC", 0, 4},      {"NETTO", 0, 50},  {"PODATEK", 0, 11.5}, {"BRUTTO", 0, 61.5},
        {"CENAN", 0, 12.5},   {"ILOSC", 1, 10},  {"NETTO", 1, 27},     {"PODATEK", 1, 2.16},
        {"BRUTTO", 1, 29.16}, {"CENAN", 1, 2.7}, {"CENANBEZRB", 1, 3}, {"HDR_NETTO", 1, 77},
    };
    for (const auto& z : zmienne) {
        dok->GetPozycje()->SetIndeks(z.Wiersz);
        m->FWynikOkreslony = true;
        EXPECT_NEAR(static_cast<double>(m->WartoscPola(z.Nazwa, 10, false)), z.Wartosc, 1e-9)
            << z.Nazwa << " row " << z.Wiersz;
        EXPECT_TRUE(m->FWynikOkreslony) << z.Nazwa;
    }
}

}  // namespace

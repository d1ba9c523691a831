// A golden field table of a stocktake (type 16): the plus and minus parts of
// its positions at the document's price, worked out by hand, and the rights
// of its row, for a user without right 235 at a sale and at a purchase
// price level (the warehouse amounts, which ask strictly, need a
// database's stock prices).
//
//   goods 1: found 10, missing 4 at 2.50, 23 %: moves 6, net 15.00 (plus
//            25.00, minus 10.00), tax 3.45 (plus 5.75, minus 2.30)
//   goods 2: missing 3 at 4.00, 8 %: moves -3, net -12.00 (minus 12.00),
//            tax -0.96 (minus 0.96)
#include <cmath>

#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVKwoty.h"

using namespace wydruktest;

namespace {

class ZlotyRemanent : public ::testing::Test {
protected:
    void SetUp() override {
        UstawStawkiVat({{1, 23}, {2, 8}});
        dok = w.NowyDokument(16);
        dok->SetNrDok("INW/16/2026");
        Pozycja(1, 2.5, 10, 4, 2300, 1);
        Pozycja(2, 4, 0, 3, 800, 2);
    }
    void Pozycja(int ATowId, double ACena, double APlus, double AMinus, int AStawka, int AVatId) {
        TDmKLVPozycjeDok* p = dok->GetPozycje();
        p->Dodaj(ATowId);
        p->Biezaca().Stawka = AStawka;
        p->Biezaca().VatId = AVatId;
        // A stocktake position as read back: the quantity it moves beside
        // its minus part, and its amounts at the moving quantity.
        TKLVPozycjaDok& poz = p->Biezaca();
        poz.CenaNetto = poz.CenaPrzedRabatem = ACena;
        poz.Ilosc = APlus - AMinus;
        poz.IloscMinus = AMinus;
        poz.Netto = ACena * poz.Ilosc;
        poz.Podatek = std::round(poz.Netto * AStawka / 100.0) / 100.0;
        poz.Brutto = poz.Netto + poz.Podatek;
    }
    double W(TDmKLVWydrukDok& AModul, const char* ANazwa, int AWiersz) {
        dok->GetPozycje()->SetIndeks(AWiersz);
        AModul.FWynikOkreslony = true;
        return static_cast<double>(AModul.WartoscPola(ANazwa, 10, false));
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
};

TEST_F(ZlotyRemanent, PlusAndMinusPartsHaveTheirValues) {
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    const struct {
        const char* Nazwa;
        int Wiersz;
        double Wartosc;
    } zmienne[] = {
        {"ILOSC", 0, 6},          {"ILOSCPLUS", 0, 10},      {"ILOSCMINUS", 0, 4},     {"NETTO", 0, 15},
        {"NETTOPLUS", 0, 25},     {"NETTOMINUS", 0, 10},     {"PODATEK", 0, 3.45},     {"PODATEKPLUS", 0, 5.75},
        {"PODATEKMINUS", 0, 2.3}, {"BRUTTOPLUS", 0, 30.75},  {"BRUTTOMINUS", 0, 12.3}, {"ILOSC", 1, -3},
        {"ILOSCPLUS", 1, 0},      {"ILOSCMINUS", 1, 3},      {"NETTO", 1, -12},        {"NETTOPLUS", 1, 0},
        {"NETTOMINUS", 1, 12},    {"PODATEKMINUS", 1, 0.96}, {"BRUTTO", 1, -12.96},
    };
    for (const auto& z : zmienne) EXPECT_NEAR(W(m, z.Nazwa, z.Wiersz), z.Wartosc, 1e-9) << z.Nazwa << " " << z.Wiersz;
}

TEST_F(ZlotyRemanent, WithoutRight235APurchasePriceLevelHidesTheSaleAmounts) {
    w.Baza.Uprawnienia.Odbierz(235);
    const struct {
        int PoziomCen;
        bool Sprzedaz;  // the verdict of a sale amount (NETTOPLUS)
    } poziomy[] = {{1, true}, {4, true}, {5, false}, {6, false}};
    for (const auto& p : poziomy) {
        dok->SetPoziomCen(p.PoziomCen);
        TDmKLVWydrukDok& m = w.Drukuj(dok);
        EXPECT_NEAR(W(m, "NETTOPLUS", 0), 25, 1e-9);
        EXPECT_EQ(m.FWynikOkreslony, p.Sprzedaz) << "level " << p.PoziomCen;
        // Quantities ask nothing.
        EXPECT_NEAR(W(m, "ILOSCMINUS", 0), 4, 1e-9);
        EXPECT_TRUE(m.FWynikOkreslony);
    }
}

}  // namespace

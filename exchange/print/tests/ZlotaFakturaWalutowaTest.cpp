// A golden field table of a sale invoice (type 33) in euro at rate 4.0,
// paid in euro: field texts with the printed text, then the variables per
// context with their values, worked out by hand from the data below; again
// for a user without right 234. The currency view holds the euro figures,
// the document the home ones; the rate is slot 0 of its rates.
//
//   position  EUR price  qty  disc.  EUR net  VAT  EUR tax  PLN net  PLN tax
//   goods 1     25.00     2   10 %    45.00   23 %  10.35   180.00   41.40
//   goods 2      2.50     3    0 %     7.50    8 %   0.60    30.00    2.40
//   document EUR: net 52.50, tax 10.95, total 63.45, to pay 63.45, paid 20.00
//   document PLN: net 210.00, tax 43.80, total 253.80; warehouse net 150.00
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVKwoty.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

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

class ZlotaFakturaWalutowa : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        UstawStawkiVat({{1, 23}, {2, 8}});
        dok = w.NowyDokument(33);
        dok->SetNrDok("FV/34/2026");
        dok->SetLiczba("Netto", 210);
        dok->SetLiczba("Podatek", 43.8);
        dok->SetLiczba("Razem", 253.8);
        dok->SetLiczba("NettoMag", 150);
        dok->SetWalIdPlatnosci(2);
        dok->SetDoZaplaty(63.45);
        dok->SetLiczba("Zaplacono", 20);
        TDmKLVDokKursy* kursy = dok->GetKursy();
        kursy->SetWalId(0, 2);
        kursy->SetKurs(0, 4.0L);
        kursy->SetNrTabeli(0, "45/A/NBP/2026");
        kursy->SetData(0, EncodeDate(2026, 3, 4));
        DodajPozycje(dok, 1, 100, 2, 10, 2300, 1);
        dok->GetPozycje()->Biezaca().CenaMag = 70;
        DodajPozycje(dok, 2, 10, 3, 0, 800, 2);
        dok->GetPozycje()->Biezaca().CenaMag = 6;
        dok->InicjujDokumentWalutowy(nullptr, false, false);
        widok = dok->GetDokumentWalutowy()->Dokument;
        widok->SetLiczba("Netto", 52.5);
        widok->SetLiczba("Podatek", 10.95);
        widok->SetLiczba("Razem", 63.45);
        DodajPozycje(widok, 1, 25, 2, 10, 2300, 1);
        DodajPozycje(widok, 2, 2.5, 3, 0, 800, 2);
        if (GetParam()) w.Baza.Uprawnienia.Odbierz(234);
        m = &w.Drukuj(dok);
        m->FKurs = 4;
        m->FKodWalutyKursu = "EUR";
        m->FKodWalutyDomyslnej = "PLN";
        m->FDataKursu = EncodeDate(2026, 3, 4);
        for (int i = 0; i < 2; ++i) m->FPozycjeWydruku.Add(i);
    }
    // The position of both the document and its currency view.
    void Wiersz(int AIndeks) {
        dok->GetPozycje()->SetIndeks(AIndeks);
        widok->GetPozycje()->SetIndeks(AIndeks);
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
    TDmKLVDokument* widok = nullptr;
    TDmKLVWydrukDok* m = nullptr;
};

const TPole Pola[] = {
    {"%NrDok", "FV/34/2026", nullptr},
    {"%WalutaKurs %WalutaNazwa", "4,0000 EUR", nullptr},
    {"%WalutaRok4Kursu-%WalutaMiesiacKursu-%WalutaDzienKursu", "2026-03-04", nullptr},
    {"%KursyKurs(0) %KursyNrTabeli(0)", "4,0000 45/A/NBP/2026", nullptr},
    {"[%KursyKurs(3)] %KursyKodWalutyLubPLN(3)", "[] PLN", nullptr},
    {"%OpisNumerTabeliWal %NumerTabeliWal", "Nr tabel wal.: 45/A/NBP/2026", nullptr},
    {"%Kwota(NETTO) PLN / %Kwota(WALNETTO) EUR", "210,00 PLN / 52,50 EUR", nullptr},
    {"%Kwota(WALBRUTTO)", "63,45", nullptr},
    {"%Kwota(DOZAPLATY) / %Kwota(WALDOZAPLATY)", "253,80 / 63,45", nullptr},
    {"%Kwota(WALDOZAPLATY-WALZAPLACONO)", "43,45", nullptr},
    {"%Kwota(ZAPLACONO)", "80,00", nullptr},
    {"%Kwota(NETTOMAG)", "150,00", ""},
};

TEST_P(ZlotaFakturaWalutowa, FieldTextsPrintAsWorkedOut) {
    const bool bezPrawa = GetParam();
    for (const TPole& p : Pola) {
        AnsiString tekst = Ansi(p.Tekst);
        TFlagi flagi;
        m->RozwinTekstPola(tekst, flagi, false);
        const char* oczekiwany = bezPrawa && p.WydrukBezPrawa != nullptr ? p.WydrukBezPrawa : p.Wydruk;
        EXPECT_EQ(S(tekst), oczekiwany) << p.Tekst;
    }
}

const TZmienna Zmienne[] = {
    {"KURS", 6, -1, 4, true},           {"NETTO", 6, -1, 210, true},         {"RAZEM", 6, -1, 253.8, true},
    {"WALNETTO", 6, -1, 52.5, true},    {"WALPODATEK", 6, -1, 10.95, true},  {"WALBRUTTO", 6, -1, 63.45, true},
    {"WALRAZEM", 6, -1, 63.45, true},   {"DOZAPLATY", 6, -1, 253.8, true},   {"WALDOZAPLATY", 6, -1, 63.45, true},
    {"ZAPLACONO", 6, -1, 80, true},     {"WALZAPLACONO", 6, -1, 20, true},   {"NETTOMAG", 6, -1, 150, false},
    {"KURS", 10, 0, 4, true},           {"NETTO", 10, 0, 180, true},         {"WALNETTO", 10, 0, 45, true},
    {"WALPODATEK", 10, 0, 10.35, true}, {"WALBRUTTO", 10, 0, 55.35, true},   {"CENAN", 10, 0, 90, true},
    {"WALCENAN", 10, 0, 22.5, true},    {"WALCENAB", 10, 0, 27.68, true},  // 27.675
    {"WALCENANBEZRB", 10, 0, 25, true}, {"NETTOMAG", 10, 0, 140, false},     {"MARZASPNETTO", 10, 0, 40, true},
    {"WALNETTO", 10, 1, 7.5, true},     {"WALBRUTTO", 10, 1, 8.1, true},     {"WALCENAB", 10, 1, 2.7, true},
    {"NETTOMAG", 10, 1, 18, false},     {"HDR_WALNETTO", 10, 1, 52.5, true},
};

TEST_P(ZlotaFakturaWalutowa, VariablesPerContextHaveTheirValues) {
    const bool bezPrawa = GetParam();
    for (const TZmienna& z : Zmienne) {
        if (z.Wiersz >= 0) Wiersz(z.Wiersz);
        m->FWynikOkreslony = true;
        EXPECT_NEAR(static_cast<double>(m->WartoscPola(z.Nazwa, z.Kontekst, false)), z.Wartosc, 1e-9)
            << z.Nazwa << " in " << z.Kontekst << " row " << z.Wiersz;
        EXPECT_EQ(m->FWynikOkreslony, !bezPrawa || z.Dostepna) << z.Nazwa << " in " << z.Kontekst;
    }
}

INSTANTIATE_TEST_SUITE_P(Prawa, ZlotaFakturaWalutowa, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "BezPrawa234" : "ZPrawami"; });

}  // namespace

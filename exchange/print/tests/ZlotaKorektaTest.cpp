// A golden field table of a sale-invoice correction (type 34) of a home
// currency invoice whose customer's data it also corrects: field texts with
// the printed text, then the position variables of the correction and of
// the corrected invoice, worked out by hand from the data below.
//
//   invoice FV/7    goods 1: 2 x 100.00, 23 %: net 200.00, tax 46.00
//                   goods 2: 5 x  10.00,  8 %: net  50.00, tax  4.00
//                   document: net 250.00, tax 50.00, total 300.00
//   correction KFV/1 goods 1: -0.5 x 100.00: net -50.00, tax -11.50
//                   goods 2: price 10.00 -> 9.00, 5 x -1.00: net -5.00, tax -0.40
//                   document: net -55.00, tax -11.90, total -66.90
//   after it        net 195.00, tax 38.10, total 233.10
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVKwoty.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

class ZlotaKorekta : public ::testing::Test {
protected:
    void SetUp() override {
        UstawStawkiVat({{1, 23}, {2, 8}});
        faktura = w.NowyDokument(33);
        faktura->SetNrDok("FV/7/2026");
        faktura->SetLiczba("Netto", 250);
        faktura->SetLiczba("Podatek", 50);
        faktura->SetLiczba("Razem", 300);
        DodajPozycje(faktura, 1, 100, 2, 0, 2300, 1);
        DodajPozycje(faktura, 2, 10, 5, 0, 800, 2);

        korekta = w.NowyDokument(34);
        korekta->SetNrDok("KFV/1/2026");
        korekta->SetLiczba("Netto", -55);
        korekta->SetLiczba("Podatek", -11.9);
        korekta->SetLiczba("Razem", -66.9);
        korekta->SetTekst(17, "zwrot towaru");
        korekta->SetTekst(144, "rabat posprzedażny");
        korekta->SetTekst(88, "Jan Kowal");
        korekta->SetTekst(93, "1234563218");
        DodajPozycje(korekta, 1, 100, -0.5, 0, 2300, 1);
        DodajPozycje(korekta, 2, -1, 5, 0, 800, 2);

        kthKorygowany = w.NowyKontrahent();
        kthKorygowany->SetNazwa("Jan Kowalski");
        kthKorygowany->SetTekst("NIP", "5250001009");

        m = &w.Drukuj(korekta);
        m->FDokumentPowiazany = faktura;
        m->FKontrahentKorygowany = kthKorygowany;
        m->FSlownieJednostka = Ansi("zł");
        m->FSlownieCzescSetna = "gr";
        for (int i = 0; i < 2; ++i) m->FPozycjeWydruku.Add(i);
    }
    void Wiersz(int AIndeks) {
        korekta->GetPozycje()->SetIndeks(AIndeks);
        faktura->GetPozycje()->SetIndeks(AIndeks);
    }

    TWydruk w;
    TDmKLVDokument* faktura = nullptr;
    TDmKLVDokument* korekta = nullptr;
    TDmKLVKontrahent* kthKorygowany = nullptr;
    TDmKLVWydrukDok* m = nullptr;
};

TEST_F(ZlotaKorekta, FieldTextsPrintAsWorkedOut) {
    struct {
        const char* Tekst;
        const char* Wydruk;
    } const pola[] = {
        {"%NrDok", "KFV/1/2026"},
        // A sale correction's first reason is its own text only.
        {"%Powod1", "zwrot towaru"},
        {"%KorPowod %PrKorNazwa, NIP %PrKorNIP", "Korekta danych odbiorcy: Jan Kowalski, NIP 5250001009"},
        {"-> %PKorNazwa, NIP %PKorNIP", "-> Jan Kowal, NIP 1234563218"},
        {"%Kwota(ORYGNETTO) / %Kwota(NETTO) / %Kwota(ORYGNETTO+NETTO)", "250,00 / -55,00 / 195,00"},
        {"%Kwota(ORYGPODATEK+PODATEK) %Kwota(ORYGRAZEM+RAZEM)", "38,10 233,10"},
        {"[%ZobowNaleznNaWydruku]", "[%ZobowNaleznNaWydruku]"},
    };
    for (const auto& p : pola) {
        AnsiString tekst = Ansi(p.Tekst);
        TFlagi flagi;
        m->RozwinTekstPola(tekst, flagi, false);
        EXPECT_EQ(S(tekst), S(Ansi(p.Wydruk))) << p.Tekst;
    }
}

TEST_F(ZlotaKorekta, PositionsOfTheCorrectionAndOfTheInvoice) {
    struct {
        const char* Nazwa;
        int Wiersz;
        double Wartosc;
    } const zmienne[] = {
        {"ILOSC", 0, -0.5},    {"NETTO", 0, -50},         {"PODATEK", 0, -11.5}, {"ORYGILOSC", 0, 2},
        {"ORYGNETTO", 0, 200}, {"ORYGPODATEK", 0, 46},    {"NETTO", 1, -5},      {"PODATEK", 1, -0.4},
        {"BRUTTO", 1, -5.4},   {"ORYGILOSC", 1, 5},       {"ORYGNETTO", 1, 50},  {"ORYGBRUTTO", 1, 54},
        {"HDR_NETTO", 1, -55}, {"HDR_ORYGNETTO", 1, 250},
    };
    for (const auto& z : zmienne) {
        Wiersz(z.Wiersz);
        m->FWynikOkreslony = true;
        EXPECT_NEAR(static_cast<double>(m->WartoscPola(z.Nazwa, 10, false)), z.Wartosc, 1e-9)
            << z.Nazwa << " row " << z.Wiersz;
        EXPECT_TRUE(m->FWynikOkreslony) << z.Nazwa;
    }
}

}  // namespace

// A golden field table of an interest note (type 142) with two interest
// entries and two payments due, one receivable and one liability: the
// document's texts, the interest and payments-due records and the
// payment-due variables, worked out by hand from the data below. The type
// has no row in the amount rights, so no user loses its amounts.
//
//   interest  document  debt     from        to          days  rate   interest
//   1         FV/10     1200.00  16.01.2026  14.02.2026  30    11.25  11.10
//   2         FV/11      350.50  01.02.2026  28.02.2026  28    11.25   3.02
//   document total 14.12
//   due: FV/12 receivable 500.00, 300.00 left, 5 days late;
//        FZ/3 liability 200.00, all of it left, not late
#include "exchange/print/TKLVOdsetki.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

std::string Data(int ARok, int AMiesiac, int ADzien) {
    return S(TdtTools(EncodeDate(ARok, AMiesiac, ADzien)).ToString(TdtTools::fmt4YDate));
}

class ZlotaNotaOdsetkowa : public ::testing::Test {
protected:
    void SetUp() override {
        dok = w.NowyDokument(142);
        dok->SetNrDok("NO/142/2026");
        dok->SetLiczba("Razem", 14.12);
        dok->SetDoZaplaty(14.12);
        lista = dok->GetListaDokDoZaplatyWgWalut();
        lista->KodWaluty = "PLN";
        lista->Dodaj({true, 500, 300, "FV/12", EncodeDate(2026, 2, 2), EncodeDate(2026, 2, 16), 5});
        lista->Dodaj({false, 200, 200, "FZ/3", EncodeDate(2026, 2, 20), EncodeDate(2026, 3, 6), 0});
        // Times of day on the dates: the days count whole calendar days.
        odsetki[0] = {1,       11.25L,    1200, 11.10L, EncodeDate(2026, 1, 16) + 0.5, EncodeDate(2026, 2, 14) + 0.1,
                      "FV/10", "ustawowe"};
        odsetki[1] = {2,       11.25L,    350.5L, 3.02L, EncodeDate(2026, 2, 1), EncodeDate(2026, 2, 28) + 0.9,
                      "FV/11", "ustawowe"};
        m = &w.Drukuj(dok);
        // What the interest step reads of the note's charge record.
        m->FNazwaOdsetek = Ansi("Odsetki za opóźnienie");
        m->FKomentarzOdsetek = "w transakcjach handlowych";
        int ilosc = 0;
        ASSERT_TRUE(m->UstawListeDoZaplaty(0, ilosc));
        ASSERT_EQ(ilosc, 2);
    }
    std::string Dokument(const char* ATekst, TFlagi& AFlagi) {
        AnsiString tekst = Ansi(ATekst);
        m->RozwinTekstPola(tekst, AFlagi, false);
        return S(tekst);
    }
    template <typename P>
    std::string Rekord(P APole, const char* ATekst, int ANr) {
        TKLVTekstPola tekst = TKLVTekstPola::Szablon(Ansi(ATekst));
        (m->*APole)(nullptr, tekst, ANr);
        return S(tekst.Tekst);
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
    TKLVListaDokDoZaplaty* lista = nullptr;
    TKLVOdsetki odsetki[2];
    TDmKLVWydrukDok* m = nullptr;
};

TEST_F(ZlotaNotaOdsetkowa, DocumentTextsPrintAndRecordFieldsWaitForTheirBands) {
    TFlagi flagi;
    EXPECT_EQ(Dokument("%NrDok: %NazwaOdsetek %KomentarzOdsetek, razem %Kwota(RAZEM)", flagi),
              S(Ansi("NO/142/2026: Odsetki za opóźnienie w transakcjach handlowych, razem 14,12")));
    EXPECT_EQ(Dokument("%ODLP %ODNrDok", flagi), "%ODLP %ODNrDok");
    EXPECT_TRUE(flagi.MaPolaOdsetek);
    TFlagi flagiPnd;
    EXPECT_EQ(Dokument("%PNDNrDok %PNDSumaKwot(POZOSTALONALEZNOSCI)", flagiPnd),
              "%PNDNrDok %PNDSumaKwot(POZOSTALONALEZNOSCI)");
    EXPECT_TRUE(flagiPnd.MaPolaPlatnosciNaDzien);
}

TEST_F(ZlotaNotaOdsetkowa, InterestRecordsPrintAsWorkedOut) {
    const char* wzor =
        "%ODLP. %ODNrDok %ODDataOd-%ODDataDo %ODDni %ODZadluzenieFormat %ODProcent proc. %ODOdsetki "
        "= %ODZadlIOdsetkiFormat %ODNazwa";
    const std::string oczekiwane[] = {
        "1. FV/10 " + Data(2026, 1, 16) + "-" + Data(2026, 2, 14) +
            " 30 1 200,00 11,25 proc. 11,10 = 1 211,10 ustawowe",
        "2. FV/11 " + Data(2026, 2, 1) + "-" + Data(2026, 2, 28) + " 28 350,50 11,25 proc. 3,02 = 353,52 ustawowe",
    };
    for (int i = 0; i < 2; ++i) {
        m->FOdsetki = &odsetki[i];
        EXPECT_EQ(Rekord(&TDmKLVWydrukDok::PoleOdsetek, wzor, i + 1), oczekiwane[i]) << i;
    }
}

TEST_F(ZlotaNotaOdsetkowa, PaymentsDuePrintTheirSideAndSums) {
    const char* wzor =
        "%PNDLP %PNDKodWaluty %PNDNrDok %PNDData %PNDTermin [%PNDDniSpoznienia] "
        "N[%PNDWartoscNalez/%PNDPozostaloNalez] Z[%PNDWartoscZobow/%PNDPozostaloZobow]";
    const std::string oczekiwane[] = {
        "1 PLN FV/12 " + Data(2026, 2, 2) + " " + Data(2026, 2, 16) + " [5] N[500,00/300,00] Z[/]",
        "2 PLN FZ/3 " + Data(2026, 2, 20) + " " + Data(2026, 3, 6) + " [] N[/] Z[200,00/200,00]",
    };
    for (int i = 0; i < 2; ++i) {
        m->FPlatnosciNaDzien = lista->GetDokDoZaplatyWWalucie(i);
        EXPECT_EQ(Rekord(&TDmKLVWydrukDok::PolePlatnosciNaDzien, wzor, i + 1), oczekiwane[i]) << i;
    }
    // The sums walk both entries whichever is current.
    EXPECT_EQ(Rekord(&TDmKLVWydrukDok::PolePlatnosciNaDzien,
                     "%PNDSumaKwot(POZOSTALONALEZNOSCI+POZOSTALOZOBOWIAZAN) %PNDSumaKwot(WARTOSCZOBOWIAZAN) "
                     "%PNDKwota(WARTOSCNALEZNOSCI-POZOSTALONALEZNOSCI)",
                     2),
              "500,00 200,00 0,00");
    EXPECT_EQ(m->FPlatnosciNaDzien, lista->GetDokDoZaplatyWWalucie(1));
}

TEST_F(ZlotaNotaOdsetkowa, PaymentDueVariablesHaveTheirValues) {
    const char* nazwy[] = {"WARTOSCZOBOWIAZAN", "POZOSTALOZOBOWIAZAN", "WARTOSCNALEZNOSCI", "POZOSTALONALEZNOSCI"};
    const struct {
        int Wpis;  // -1: no entry current
        double Wartosci[4];
    } wpisy[] = {{0, {0, 0, 500, 300}}, {1, {200, 200, 0, 0}}, {-1, {0, 0, 0, 0}}};
    for (const auto& wpis : wpisy) {
        m->FPlatnosciNaDzien = wpis.Wpis < 0 ? nullptr : lista->GetDokDoZaplatyWWalucie(wpis.Wpis);
        for (int i = 0; i < 4; ++i) {
            m->FWynikOkreslony = true;
            EXPECT_EQ(static_cast<double>(m->WartoscPola(nazwy[i], 25, false)), wpis.Wartosci[i])
                << nazwy[i] << " entry " << wpis.Wpis;
            EXPECT_TRUE(m->FWynikOkreslony) << nazwy[i];
        }
    }
    EXPECT_EQ(KodBledu([&] { m->WartoscPola("NETTO", 25, false); }), 4009);
}

}  // namespace

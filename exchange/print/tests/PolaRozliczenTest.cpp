// The settlement band over stored documents, on SQLite and on PostgreSQL:
// a cash document settling an invoice and a receipt prints each settled
// document's fields and amounts, the sums over those shown, and in a
// compensation each side's n-th document.
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;

namespace {

class PolaRozliczen : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        Sesja->Exec(Ansi("update Kontrahent set Nazwa = 'Odbiorca Dwa' where KontrId = 2"));
        Sesja->Exec(Ansi("update Towar set Nazwa = 'Mąka' where TowId = 1"));
        Sesja->Exec("update Towar set Nazwa = 'Cukier' where TowId = 2");
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        const int faktura = Zapisz(33, "FV/A", 2, {{1, 2}, {2, 3}});
        FakturaId = faktura;
        const int paragon = Zapisz(21, "P/B", -1, {{2, 1}});
        Sesja->Exec("update Dok set Netto = 100, Brutto = 123 where DokId = " + IntToStr(faktura));
        Sesja->Exec("update Dok set Netto = 10, Brutto = 10.8 where DokId = " + IntToStr(paragon));
        const int kasowy = Zapisz(51, "KP/1", 2, {});
        Sesja->Exec(
            "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, Rozliczenie, "
            "DodRozliczenie, PomRozliczenie, ZaCo, KomentarzWB) values (" +
            IntToStr(kasowy) + ", -1, 0, " + IntToStr(faktura) + ", -1, 33, 50, 5, 5, 'za towar', 'wb1'), (" +
            IntToStr(kasowy) + ", -1, 1, " + IntToStr(paragon) + ", -1, 21, 10, 0, 7, '', '')");
        Dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        Dok->Odczytaj(kasowy);
    }

    // A stored document with positions (goods, quantity at 10.00 each).
    int Zapisz(int ATyp, const AnsiString& ANr, int AKontrId, std::vector<std::pair<int, double>> APozycje) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        d->SetNrDok(ANr);
        d->SetKontrId(AKontrId);
        for (const auto& [towar, ilosc] : APozycje) {
            d->GetPozycje()->Dodaj(towar);
            d->GetPozycje()->UstawJakPZ(10, ilosc, 0, 0);
        }
        d->ZapiszZmiany();
        const int id = d->GetId();
        Dokumenty.push_back(std::move(d));
        return id;
    }

    // The field of record ANr, the list standing on entry ANr - 1 as the
    // band's handler leaves it.
    std::string Pole(const AnsiString& ATekst, int ANr) {
        TDmKLVWydrukDok& m = Modul ? *Modul : Drukuj(Dok);
        if (!m.FKompensata) Dok->GetDokumentyRozliczane()->SetPozycja(ANr - 1);
        TKLVTekstPola tekst = TKLVTekstPola::Szablon(ATekst);
        m.PoleRozliczen(nullptr, tekst, ANr);
        return S(tekst.Tekst);
    }

    TDmKLVDokument* Dok = nullptr;
    int FakturaId = -1;
};

TEST_P(PolaRozliczen, EachSettledDocumentPrintsItsOwnFields) {
    EXPECT_EQ(Pole("%RozLP %RozNrDok %RozTypDok %RozZaCo %RozKomentarz %RozKthNazwa", 1),
              "1 FV/A faktura za towar wb1 Odbiorca Dwa");
    EXPECT_EQ(Pole("%RozLP %RozNrDok %RozTypDok [%RozKthNazwa] %RozX", 2), "2 P/B paragon [] %RozX");
    // Two positions of the invoice, one line each, LF between.
    EXPECT_EQ(Pole("%RozTowary|%RozIlosci|%RozNWartosci", 1), "Mąka\nCukier|2\n3|20,00\n30,00");
    EXPECT_FALSE(Wykazy->GetBuforTowarow()->GetZablokowany());
}

TEST_P(PolaRozliczen, AmountsOfTheSettledDocumentAndSumsOverThoseShown) {
    EXPECT_EQ(Pole("%RozKwota(ROZLICZENIE)|%RozKwota(NETTO)|%RozKwota(PODATEK)|%RozKwota(DODROZLICZENIE)", 1),
              "50,00|100,00|23,00|5,00");
    // An auxiliary amount is the interest as it stands.
    EXPECT_EQ(Pole("%RozKwota(ODSETKI)|%RozKwota(POMROZLICZENIE)", 2), "7,00|7,00");
    Modul->FRozliczaneDoWydruku.Add(0);
    Modul->FRozliczaneDoWydruku.Add(1);
    EXPECT_EQ(Pole("%RozKwota(SUMPOMROZLICZENIE)|%RozKwota(SUMNETTO)|%RozKwota(SUMPODATEK)|"
                   "%RozKwota(SUMPOZWARTOSCNETTO)|%RozIlosc(SUMPOZILOSC)",
                   2),
              "12,00|110,00|23,80|60,00|6");
    // The sums put the list back on the record's entry.
    EXPECT_EQ(Dok->GetDokumentyRozliczane()->GetPozycja(), 1);
    EXPECT_EQ(KodBledu([&] { Pole("%RozKwota(SALDOX)", 1); }), 4006);
}

TEST_P(PolaRozliczen, ACompensationReadsEachSidesNthDocument) {
    TDmKLVWydrukDok& m = Drukuj(Dok);
    m.FKompensata = true;
    m.FIndeksZobowiazan[0] = 1;
    m.FIndeksNaleznosci[0] = 0;
    m.FIndeksNaleznosci[1] = 1;
    m.FZobowSumaKwot = 10;
    m.FNalezSumaKwot = 50;
    m.FKompensataPozostalo = 40;
    EXPECT_EQ(Pole("%ZobowRozNrDok / %NalezRozNrDok / %ZobowRozKwota(ROZLICZENIE) %NalezRozKwota(ROZLICZENIE)", 1),
              "P/B / FV/A / -10,00 50,00");
    EXPECT_EQ(Pole("%ZobowSumaKwot %NalezSumaKwotFormat %KompensataPozostalo", 1), "10,00 50,00 40,00");
    // Record 2 has a second receivable but no second liability.
    EXPECT_EQ(Pole("a %NalezRozNrDok b", 2), "a P/B b");
    EXPECT_EQ(Pole("a %ZobowRozNrDok b", 2), "a ");
    // A keyword without a side, or a lone percent sign, ends the field.
    EXPECT_EQ(Pole("x %RozNrDok y", 1), "x ");
    EXPECT_EQ(Pole("5 % rabatu", 1), "5 ");
    // A side followed by no settlement keyword keeps the "%" and the letters.
    EXPECT_EQ(Pole("%ZobowXyz.", 1), "%Xyz.");
    m.FKompensata = false;
    Dok->GetDokumentyRozliczane()->SetPozycja(0);
    EXPECT_EQ(Pole("%ZobowRozNrDok", 1), "%ZobowRozNrDok");
}

// A pay document's supplements, one line each in their stored order: the
// descriptions, and the amounts; a document without any prints nothing.
TEST_P(PolaRozliczen, APayDocumentPrintsItsSupplementsInTheirOrder) {
    const AnsiString faktura = IntToStr(FakturaId);
    Sesja->Exec(Ansi("insert into DokDodatekWynagrodzenia (DokId, SklepId, Nr, Opis, Kwota) values (") + faktura +
                Ansi(", -1, 2, 'Premia', 1250), (") + faktura + Ansi(", -1, 1, 'Dodatek stażowy', 250.5), (") +
                faktura + Ansi(", 4, 3, 'Sklepu 4', 9)"));
    EXPECT_EQ(Pole("[%RozOpisWartosci|%RozKwotyWynagrodzenia]", 1), "[Dodatek stażowy\nPremia|250,50\n1250,00]");
    EXPECT_EQ(Pole("[%RozOpisWartosci|%RozKwotyWynagrodzenia]", 2), "[|]");
}

// A settlement entry (type 65) stands for the invoice it settles: the
// interest runs from the invoice's due date, not from the entry's own. An
// invoice of 1 Jan 2024 with 14 days to pay, settled on 1 Apr 2024 at 10 %
// on 1000: 77 days late, 21,10, whether settled directly or through an
// entry of 1 Mar 2024; an entry that points nowhere gives 0.
TEST_P(PolaRozliczen, InterestOfASettlementEntryRunsFromTheDocumentItSettles) {
    auto zapisz = [&](int ATyp, TDateTime AData, int ATermin, int APoprzedni) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        d->SetData(AData);
        d->SetTerminPlatnosci(ATermin);
        d->SetPoprzedniDokId(APoprzedni);
        d->ZapiszZmiany();
        const int id = d->GetId();
        Dokumenty.push_back(std::move(d));
        return id;
    };
    const int faktura = zapisz(33, EncodeDate(2024, 1, 1), 14, 0);
    const int wpis = zapisz(65, EncodeDate(2024, 3, 1), 0, faktura);
    const int pusty = zapisz(65, EncodeDate(2024, 3, 1), 0, 0);
    const int kasowy = zapisz(51, EncodeDate(2024, 4, 1), 0, 0);
    Sesja->Exec("update Dok set Kwota1 = 10 where DokId = " + IntToStr(kasowy));
    AnsiString wiersze;
    const int rozliczane[] = {faktura, wpis, pusty};
    for (int nr = 0; nr < 3; ++nr)
        wiersze += AnsiString(nr ? ", " : "") + "(" + IntToStr(kasowy) + ", -1, " + IntToStr(nr) + ", " +
                   IntToStr(rozliczane[nr]) + ", -1, " + IntToStr(nr ? 65 : 33) + ", 1000, 1000, null)";
    Sesja->Exec(
        "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, Rozliczenie, "
        "DodRozliczenie, PomRozliczenie) values " +
        wiersze);
    Dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    Dok->Odczytaj(kasowy);
    const struct {
        int Nr;
        const char* Wynik;
    } przypadki[] = {{1, "21,10|77"}, {2, "21,10|31"}, {3, "0,00|31"}};
    // The days of delay stay the entry's own.
    for (const auto& p : przypadki)
        EXPECT_EQ(Pole("%RozKwota(ODSETKI)|%RozIlosc(DNIOPOZNIENIA)", p.Nr), p.Wynik) << p.Nr;
}

INSTANTIATE_TEST_SUITE_P(Engines, PolaRozliczen, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace

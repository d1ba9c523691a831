// Document building over documents of a real retail database, on SQLite and
// on PostgreSQL: the lines with their batches and the rows that alternate
// by printed position, the index check when a related document's
// positions fall out of step, and the settlement records of the settled
// documents chosen for printing.
#include <filesystem>

#include "exchange/print/tests/BudowaDokumentuTestSupport.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/print/TMPrintDocument.h"
#include "outside/business/TDmKLVPartieDokumentu.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;
using V = std::vector<std::string>;

namespace {

// Runs each test against the database engine that GetParam() names. A test first calls Wczytaj,
// which writes a template and loads it into the module, then sets what is to be printed on that
// module, and then calls Zbuduj, which builds from whatever the module holds at that moment.
class BudowaDokumentuBazy : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        // The names are changed by SQL, behind the program's back, so the goods are read into the
        // buffer only after all three updates; read earlier, the buffer would hold the old names.
        Sesja->Exec("update Towar set Nazwa = 'Maka' where TowId = 1");
        Sesja->Exec("update Towar set Nazwa = 'Cukier' where TowId = 2");
        Sesja->Exec("update Towar set Nazwa = 'Sol' where TowId = 3");
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        // The engine's name is part of the folder, so the runs on the two engines do not share
        // template files.
        FKatalog = eksporttest::CzystyKatalog("wzory-budowy-" + GetParam());
    }
    TDmKLVWydrukDok& Wczytaj(TDmKLVDokument* ADok, const std::vector<TPasmoWzoru>& APasma) {
        // The counter gives each template of a test its own file: wzor1.rvp, then wzor2.rvp.
        const std::string sciezka = FKatalog + "/wzor" + std::to_string(++FWzory) + ".rvp";
        ZapiszWzor(sciezka, APasma);
        TDmKLVWydrukDok& m = Drukuj(ADok);
        m.WczytajPasma(sciezka.c_str());
        return m;
    }
    // Each call replaces Dok and destroys the document built before, so a reference from an
    // earlier call must not be used after the next one.
    TMPrintDocument& Zbuduj() {
        Dok = std::make_unique<TMPrintDocument>(false);
        Modul->ZbudujDokument(Dok.get());
        return *Dok;
    }
    std::unique_ptr<TMPrintDocument> Dok;
    int FWzory = 0;
    std::string FKatalog;
};

// "_1_" and "_2_" take turns by printed line and each has its own batch row, "_1P_" and "_2P_";
// the letter in the text shows which was picked. "_B_" stands in when nothing is printed, and
// "_R_" shows when some positions were left out.
const TPasmoWzoru Linie{"BLinie",
                        {{"_1_", "A %PozLP %PozNazwa"},
                         {"_2_", "B %PozLP %PozNazwa"},
                         {"_1P_", "a-partia %PrtNrPartii"},
                         {"_2P_", "b-partia %PrtNrPartii"},
                         {"_B_", "brak pozycji"},
                         {"_R_", "nie wszystkie pozycje"}}};

TEST_P(BudowaDokumentuBazy, LinesAlternateByPrintedPositionAndCarryTheirBatches) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    TDmKLVWydrukDok& m = Wczytaj(dok, {Linie});
    EXPECT_EQ(m.FPasmaLiniiZPartiami[0], 1);
    // Leaving out position 1 makes the two ways of counting differ: position 2 is the second
    // printed line, hence a "B" row, while its own number is 3, which would have given an "A" row.
    m.FPozycjeWydruku.Add(0);
    m.FPozycjeWydruku.Add(2);
    TKLVWierszPartii p1, p2;
    p1.NrPartii = "P-1";
    p2.NrPartii = "P-2";
    // Both batches belong to position 0, so the second line prints no "b-partia" row.
    m.FPartie->Dodaj(0, p1);
    m.FPartie->Dodaj(0, p2);
    // The band "BLinie" is placed in the document as "GLinie". The bar in the last expected text
    // joins two rows shown in one image.
    TMPrintDocument& d = Zbuduj();
    // Line numbers are the positions' own: position 2 prints as 3.
    EXPECT_EQ(Teksty(ObrazyPasma(d, "GLinie")),
              (V{"A 1 Maka", "a-partia P-1", "a-partia P-2", "B 3 Sol|nie wszystkie pozycje"}));
    EXPECT_FALSE(Wykazy->BuforTowarow->GetZablokowany());
    EXPECT_FALSE(m.FWierszPartii);
    // Numbered by printed line instead.
    m.FLpWgWierszyWydruku = true;
    EXPECT_EQ(Teksty(ObrazyPasma(Zbuduj(), "GLinie")).back(), "B 2 Sol|nie wszystkie pozycje");
}

// The batches come from the stored movements of the document's positions:
// each batch line names its batch's data, a position without movements has
// none, and movements of another meaning or another document do not count.
TEST_P(BudowaDokumentuBazy, TheLinesCarryTheBatchesTheStoredPositionsTakeGoodsFrom) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    const AnsiString id = IntToStr(dok->GetId());
    // The spaces around P-90 must not reach the printout, and P-91 with its nulls must print empty
    // fields.
    Sesja->Exec(
        Ansi("insert into PrtMag (PMId, TowId, NrPartii, NrDostawy, DataDostawy, DataWaznosci, DostawcaId, "
             "DodOpis1) values (90, 1, ' P-90 ', 'PZ/7', '2026-03-02 00:00:00', '2027-01-31 00:00:00', 2, "
             "'chłodzić'), (91, 1, 'P-91', null, null, null, null, null), (92, 3, 'P-92', null, null, null, "
             "null, null)"));
    Sesja->Exec("update Kontrahent set Nazwa = 'Dostawca Dwa', NIP = '5250000002' where KontrId = 2");
    // Kolejnosc counts from 1, so 1 is the first position. Batch 91 is inserted before 90 but
    // prints after it. The last two rows would put P-92 under the third line if their meaning 1 or
    // their other document were ignored.
    Sesja->Exec("insert into RozPrtMag (PMId, TowId, DokId, Kolejnosc, Znaczenie, Ilosc) values (91, 1, " + id +
                ", 1, 0, 3), (90, 1, " + id + ", 1, 0, 2), (92, 3, " + id + ", 3, 1, 1), (92, 3, " +
                IntToStr(dok->GetId() + 1000) + ", 3, 0, 1)");
    // Here the bars are the template's own text within one field, so P-91 with six empty values
    // reads as its number and six bars.
    const TPasmoWzoru linie{"BLinie",
                            {{"_1_", "%PozLP %PozNazwa %PozPowNumeryPartii"},
                             {"_2_", "%PozLP %PozNazwa %PozPowNumeryPartii"},
                             {"_1P_",
                              "%PrtNrPartii|%PrtNrDostawy|%PrtDataDostawy|%PrtDataWaznosci|%PrtDostawca|"
                              "%PrtNIPDostawcy|%PrtDodOpis1"}}};
    TDmKLVWydrukDok& m = Wczytaj(dok, {linie});
    for (int i = 0; i < 3; ++i) m.FPozycjeWydruku.Add(i);
    EXPECT_EQ(Teksty(ObrazyPasma(Zbuduj(), "GLinie")),
              (V{"Numery partii: P-90, P-91", "P-90|PZ/7|2026-03-02|2027-01-31|Dostawca Dwa|5250000002|chłodzić",
                 "P-91||||||", "2 Cukier", "3 Sol"}));
}

TEST_P(BudowaDokumentuBazy, WithoutPrintedPositionsTheLinesShowTheirEmptyRow) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    // FPozycjeWydruku is left empty, and both the empty row and the "not all positions" row show,
    // in a single image.
    Wczytaj(dok, {Linie});
    EXPECT_EQ(Teksty(ObrazyPasma(Zbuduj(), "GLinie")), (V{"brak pozycji|nie wszystkie pozycje"}));
}

TEST_P(BudowaDokumentuBazy, ARelatedDocumentOutOfStepStopsTheBuild) {
    TDmKLVDokument* dok = ZapisanaFaktura();
    auto powiazany = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
    powiazany->OtworzNowy();
    powiazany->SetTypDok(33);
    // One position only, index 0: it pairs with printed position 0 and leaves nothing for position
    // 2.
    powiazany->GetPozycje()->Dodaj(1);
    TDmKLVWydrukDok& m = Wczytaj(dok, {Linie});
    m.FDokumentPowiazany = powiazany.get();
    m.FPozycjeWydruku.Add(0);
    m.FPozycjeWydruku.Add(2);
    AnsiString tekst;
    TMPrintDocument d(false);
    // Position 2 has no counterpart: the related positions stay on 0.
    EXPECT_EQ(KodBledu([&] { m.ZbudujDokument(&d); }, &tekst), 4023);
    EXPECT_EQ(S(tekst), "0 zamiast 2");
    // The error must leave the same state as a finished build: the goods buffer unlocked and no
    // batch row set.
    EXPECT_FALSE(Wykazy->BuforTowarow->GetZablokowany());
    EXPECT_FALSE(m.FWierszPartii);
    // The module got a bare pointer and belongs to the fixture, so it outlives powiazany, which is
    // destroyed when this body ends.
    m.FDokumentPowiazany = nullptr;
}

TEST_P(BudowaDokumentuBazy, SettlementRecordsAreTheSettledDocumentsChosenForPrinting) {
    auto zapisz = [&](int ATyp, const char* ANr) {
        auto d = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        d->OtworzNowy();
        d->SetTypDok(ATyp);
        d->SetNrDok(ANr);
        d->SetKontrId(2);
        d->ZapiszZmiany();
        // The id is read after the save and before the move, which leaves d null. Dokumenty keeps
        // the document alive for the rest of the test.
        const int id = d->GetId();
        Dokumenty.push_back(std::move(d));
        return id;
    };
    const int kasowy = zapisz(51, "KP/1");
    AnsiString wiersze;
    const char* numery[] = {"FV/A", "FV/B", "FV/C"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) wiersze += ", ";
        // Each pass saves an invoice and refers to it by id, so the documents exist before the
        // settlement rows are inserted.
        wiersze += "(" + IntToStr(kasowy) + ", -1, " + IntToStr(i) + ", " + IntToStr(zapisz(33, numery[i])) +
                   ", -1, 33, 10, 0, 0, '', '')";
    }
    Sesja->Exec(
        "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, Rozliczenie, "
        "DodRozliczenie, PomRozliczenie, ZaCo, KomentarzWB) values " +
        wiersze);
    // The settlement rows went straight into the database, so the cash document is read again into
    // a new object that can see them.
    TDmKLVDokument* dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    dok->Odczytaj(kasowy);
    // Only the second band has an empty row and only the first a closing row, so each can be told
    // apart in the results.
    TDmKLVWydrukDok& m = Wczytaj(dok, {{"BRozliczenie", {{"_W_", "%RozNrDok"}, {"_S_", "koniec"}}},
                                       {"BRozliczenie2", {{"_B_", "brak"}, {"_W_", "2: %RozNrDok"}}}});
    m.FRozliczaneDoWydruku.Add(0);
    m.FRozliczaneDoWydruku.Add(2);
    TMPrintDocument& d = Zbuduj();
    // Two chosen of three: two records, none printing a document twice.
    EXPECT_EQ(Teksty(ObrazyPasma(d, "GRozliczenie")), (V{"FV/A", "FV/C|koniec"}));
    EXPECT_EQ(Teksty(ObrazyPasma(d, "GRozliczenie2")), (V{"2: FV/A", "2: FV/C"}));
    // None chosen: one record, which shows the band's empty row, and a
    // cash document's closing row all the same.
    m.FRozliczaneDoWydruku.Clear();
    // "BRozliczenie" has no "_B_" row, so the single record leaves just the closing text.
    EXPECT_EQ(Teksty(ObrazyPasma(Zbuduj(), "GRozliczenie")), (V{"koniec"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BudowaDokumentuBazy, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace

// Document building over documents held in memory: the bands placed in
// their order, the header and footer rows of each page with the page
// counters, the transfer form as a page of its own, the copy blocks per
// printed copy, the VAT rows of the breakdown and the correction band's
// blanked halves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/print/TKLVPasmaWydruku.h"
#include "exchange/print/TKLVRekordyRozliczen.h"
#include "exchange/print/tests/BudowaDokumentuTestSupport.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "exchange/print/tests/WzoryDokumentowTestSupport.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintDocument.h"
#include "platform/tests/DrawingTestSupport.h"

using namespace wydruktest;
using V = std::vector<std::string>;

namespace {

// Writes small band templates to files, loads them into the print module, builds a document and
// compares the placed images read back from it: band, page, record and visible text. A test calls
// Wczytaj first, since it creates the module and fills its bands, may then set fields of the
// module by hand, and calls Zbuduj, which relies on that module being there. The module stays in w
// between calls, so a test that needs untouched bands resets w.Modul before the next load. Some
// tests skip the build and read the loaded band itself, and the last one checks the row name codes
// without any template.
class BudowaDokumentu : public DrawingTest {
protected:
    // The document number set here is what %NrDok prints in the expected texts below, so changing
    // it breaks several of them.
    void SetUp() override {
        DrawingTest::SetUp();
        dok = w.NowyDokument(21);
        dok->SetNrDok("P/7/2026");
    }
    // The module over the document with the bands of the template.
    TDmKLVWydrukDok& Wczytaj(const std::vector<TPasmoWzoru>& APasma) {
        // The counter gives every load a file of its own, wzor1.rvp, wzor2.rvp and so on, so bands
        // written for an earlier load cannot turn up in a later one. An existing module is reused
        // and only its bands are loaded again.
        const std::string sciezka = PathOf("wzor" + std::to_string(++FWzory) + ".rvp");
        ZapiszWzor(sciezka, APasma);
        TDmKLVWydrukDok& m = w.Modul ? *w.Modul : w.Drukuj(dok);
        m.WczytajPasma(sciezka.c_str());
        return m;
    }
    // The new document replaces the one held in Dok, so a reference returned by an earlier call is
    // dead after the next one. Tests that build in a loop finish their checks on one document
    // before asking for another.
    TMPrintDocument& Zbuduj(bool ATekstowy = false) {
        Dok = std::make_unique<TMPrintDocument>(ATekstowy);
        w.Modul->ZbudujDokument(Dok.get());
        return *Dok;
    }

    // Declared ahead of Dok on purpose of lifetime: members go in reverse order, so the built
    // document, whose images lead back to bands, is destroyed while the module in w still exists.
    TWydruk w;
    TDmKLVDokument* dok = nullptr;
    std::unique_ptr<TMPrintDocument> Dok;
    int FWzory = 0;
};

// The start of a row's name decides on which pages the row shows. By the expectations below, _P_
// is for the first page, _N_ for the later ones, _1_ for odd and _2_ for even numbers, and _3_ for
// odd pages from the third on, as page 4 does not show it. Licznik has no such code and shows on
// each page.
const TPasmoWzoru Naglowek{"BNaglowek",
                           {{"_P_pierwsza", "pierwsza"},
                            {"_N_kolejna", "kolejna"},
                            {"_1_", "nieparzysta"},
                            {"_2_", "parzysta"},
                            {"_3_", "trzecia+"},
                            {"Licznik", "%Strona / %IleStron"}}};

// The bands are written in a scrambled order, so the order found in the document must come from
// the building and not from the file. A band stored with the prefix B is placed under the prefix G
// in graphic mode.
TEST_F(BudowaDokumentu, BandsFollowInTheirOrderWithHeaderAndFooterOnThePage) {
    Wczytaj({Naglowek,
             {"BStopka", {{"Stopka", "stopka %NrDok"}}},
             {"BPodpisy", {{"W", "podpisy"}}},
             {"BPodsumowanie", {{"W", "razem"}}},
             {"BOpis2", {{"W", "opis 2"}}},
             {"BOpis1", {{"W", "opis 1 %NrDok"}}}});
    TMPrintDocument& d = Zbuduj();
    EXPECT_EQ(d.GetPageCount(), 1);
    EXPECT_EQ(KolejnoscPasm(d), (V{"GNaglowek", "GStopka", "GOpis1", "GOpis2", "GPodsumowanie", "GPodpisy"}));
    EXPECT_EQ(Teksty(ObrazyPasma(d, "GOpis1")), std::vector<std::string>{"opis 1 P/7/2026"});
    EXPECT_EQ(Teksty(ObrazyPasma(d, "GNaglowek")), std::vector<std::string>{"pierwsza|nieparzysta|1 / 1"});
}

TEST_F(BudowaDokumentu, EachPageShowsTheHeaderRowsOfItsNumberAndTheCounters) {
    // Fifteen VAT records of 800 units each: three to a page, five pages.
    TDmKLVWydrukDok& m = Wczytaj({Naglowek, {"BRozbicie", {{"_B_", "brak stawki", 800}}}});
    // The document has no positions and so no VAT rates; whatever index is added here names a
    // missing rate, and the row _B_ is the one that prints. That makes each record exactly 800
    // units high.
    for (int i = 0; i < 15; ++i) m.FStawkiDoWydruku.Add(i);
    TMPrintDocument& d = Zbuduj();
    // Only the visible header rows may take up space. Page 3 shows four of them, 400 units, which
    // leaves 2470 of the 2870 for three records of 800. Were the hidden rows counted too, 600
    // units would leave 2270, room for two records, and the page count would grow.
    ASSERT_EQ(d.GetPageCount(), 5);
    // The first page already prints the total of 5, so the counters have to be expanded after the
    // last page is known, not when the header is placed.
    EXPECT_EQ(Teksty(ObrazyPasma(d, "GNaglowek")),
              (V{"pierwsza|nieparzysta|1 / 5", "kolejna|parzysta|2 / 5", "kolejna|nieparzysta|trzecia+|3 / 5",
                 "kolejna|parzysta|4 / 5", "kolejna|nieparzysta|trzecia+|5 / 5"}));
    EXPECT_EQ(ObrazyPasma(d, "GRozbicie").size(), 15u);
}

TEST_F(BudowaDokumentu, AVatRecordExistsOnlyForARateOfTheBreakdown) {
    // The two positions have different rates, 2300 and 800, so the breakdown gets two entries and
    // just the indexes 0 and 1 name an existing rate.
    DodajPozycje(dok, 1, 10, 1, 0, 2300, 1);
    DodajPozycje(dok, 2, 10, 1, 0, 800, 2);
    TDmKLVWydrukDok& m = Wczytaj({{"BRozbicie",
                                   {{"_P_", "pierwszy"},
                                    {"_1_", "parzysty %VatLP"},
                                    {"_2_", "nieparzysty %VatLP"},
                                    {"_B_", "brak"},
                                    {"_S_", "ostatni"},
                                    {"_A_", "bez kodu tego pasma"}}}});
    // Missing rates stand first and last, so _P_ and _S_ are checked together with _B_. The number
    // %VatLP is the record's place counted from one: index 0 is the second record and prints 2,
    // index 1 the third and prints 3. Row _1_ goes with an even record index and _2_ with an odd
    // one, which is why the labels look swapped.
    for (int v : {-1, 0, 1, 5}) m.FStawkiDoWydruku.Add(v);
    TMPrintDocument& d = Zbuduj();
    EXPECT_EQ(Teksty(ObrazyPasma(d, "GRozbicie")),
              (V{"pierwszy|brak|bez kodu tego pasma", "nieparzysty 2|bez kodu tego pasma",
                 "parzysty 3|bez kodu tego pasma", "brak|ostatni|bez kodu tego pasma"}));
    // The record that does not exist still took its entry.
    EXPECT_EQ(m.FIndeksStawki, 5);
}

// The template also holds a header, a description and a footer; with a form band present none of
// them is placed.
TEST_F(BudowaDokumentu, ATransferFormIsTheWholeDocument) {
    TDmKLVWydrukDok& m = Wczytaj({Naglowek,
                                  {"BOpis1", {{"W", "opis"}}},
                                  {"BFormularz", {{"W", "przelew %NrDok"}}},
                                  {"BStopka", {{"W", "stopka"}}}});
    // The two offsets move the form on a graphic page. In text mode they are ignored and the form
    // starts at 0, 0, as the placement check at the end of the loop shows.
    m.FFormularzLewy = 30;
    m.FFormularzGorny = 40;
    for (bool tekstowy : {false, true}) {
        TMPrintDocument& d = Zbuduj(tekstowy);
        ASSERT_EQ(d.GetPageCount(), 1);
        const auto obrazy = Obrazy(d);
        ASSERT_EQ(obrazy.size(), 1u);
        EXPECT_EQ(obrazy[0].Pasmo, tekstowy ? "TFormularz" : "GFormularz");
        EXPECT_EQ(obrazy[0].Tekst, "przelew P/7/2026");
        TRect r;
        d.GetPages(0)->GetBandImages(0)->GetPlacement(r);
        EXPECT_EQ(r.Left, tekstowy ? 0 : 30);
        EXPECT_EQ(r.Top, tekstowy ? 0 : 40);
    }
}

TEST_F(BudowaDokumentu, TheModulesOwnTransferFormPrintsTheDocumentsPaymentInItsBoxes) {
    // The form the module declares, saved as a template of its own, prints
    // the payment of the document it is loaded for.
    dok->SetLiczba("Zaplacono", 1234.5);
    TKLVPasmaWydruku wlasne;
    TMPrintBand& formularz = wlasne["GFormularz"];
    const std::string sciezka = PathOf("przelew.rvp");
    {
        // The block ends the project's life before the module opens the same file. The band is
        // stored as BFormularz, the name from which the loading fills GFormularz.
        TMPrintProject projekt(nullptr);
        projekt.SetPath(sciezka.c_str());
        projekt.WriteBand(&formularz, "BFormularz");
    }
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    m.WczytajPasma(sciezka.c_str());
    TMPrintDocument& d = Zbuduj();
    ASSERT_EQ(d.GetPageCount(), 1);
    const auto obrazy = Obrazy(d);
    ASSERT_EQ(obrazy.size(), 1u);
    EXPECT_EQ(obrazy[0].Pasmo, "GFormularz");
    TMPrintBand& wczytany = m.Pasmo("GFormularz");
    EXPECT_EQ(S(wczytany.FieldByName("Kwota")->GetLines()->Text()), "1234,50-----------------\r\n");
    // A document of no customer, printed with no shop record at hand: the
    // parties' boxes stay empty instead of showing the keywords.
    for (const char* pole : {"Odbiorca", "KontoOdbiorcy1", "KontoOdbiorcy2", "KontoNadawcy", "Nadawca"})
        EXPECT_EQ(S(wczytany.FieldByName(pole)->GetLines()->Text()).find('%'), std::string::npos) << pole;
    // The sender's box keeps its two lines even when both are empty, hence two line ends and not
    // an empty text.
    EXPECT_EQ(S(wczytany.FieldByName("Nadawca")->GetLines()->Text()), "\r\n\r\n");
    // The whole form from its left frame to its right one, on the form's
    // own grid.
    EXPECT_EQ(wczytany.GetTotalWidth(), formularz.GetTotalWidth());
    // The fields find their first and last column by reference, so these names show that the links
    // between fields, rows and columns survive being stored and loaded.
    EXPECT_EQ(wczytany.FieldByName("RamkaCalosc")->ColBegin()->Name(), "RamkaLewa");
    EXPECT_EQ(wczytany.FieldByName("RamkaCalosc")->ColEnd()->Name(), "RamkaPrawa");
    EXPECT_EQ(wczytany.FieldByName("Kwota")->RowBegin()->Name(), "Kwota");
    EXPECT_EQ(wczytany.FieldByName("PoleWplata")->ColBegin()->Name(), "RamkaPolaA");
    EXPECT_EQ(wczytany.FieldByName("PolePrzelew")->ColEnd()->Name(), "RamkaPolaF");
    // The deposit box is struck out; the guide fields do not print.
    EXPECT_FALSE(wczytany.FieldByName("Skreslic")->Picture()->Graphic()->Empty());
    EXPECT_TRUE(wczytany.FieldByName("PoleWplata")->FinallyHidden());
    EXPECT_FALSE(wczytany.FieldByName("Kwota")->FinallyHidden());
}

TEST_F(BudowaDokumentu, TheSendersBankStandsApartFromTheSendersName) {
    TKLVPasmaWydruku wlasne;
    const std::string sciezka = PathOf("przelew.rvp");
    {
        TMPrintProject projekt(nullptr);
        projekt.SetPath(sciezka.c_str());
        projekt.WriteBand(&wlasne["GFormularz"], "BFormularz");
    }
    // A given bank is put before the name with one space between them. A bank of blanks counts as
    // none and must not leave a leading space.
    struct {
        const char *Bank, *Linie;
    } const przypadki[] = {
        {"PKO BP", "PKO BP Jan Kowalski\r\nRadom\r\n"},
        {"  ", "Jan Kowalski\r\nRadom\r\n"},
    };
    for (const auto& p : przypadki) {
        TDmKLVKontrahent* nadawca = w.NowyKontrahent();
        nadawca->SetBank(p.Bank);
        nadawca->SetKonto("");
        nadawca->SetNaPrzelewie1("Jan Kowalski");
        nadawca->SetNaPrzelewie2("Radom");
        TDmKLVWydrukDok& m = w.Drukuj(dok);
        // The customer has to be set before the bands are loaded: no document is built in this
        // test, so the sender's lines checked below are already expanded by WczytajPasma.
        m.FKontrahent = nadawca;
        m.WczytajPasma(sciezka.c_str());
        EXPECT_EQ(S(m.Pasmo("GFormularz").FieldByName("Nadawca")->GetLines()->Text()), p.Linie) << p.Bank;
    }
}

TEST_F(BudowaDokumentu, TheTemplateSetsTransferFormIsTheModulesOwn) {
    // The form of the system's templates, written from their description,
    // holds what the module's own form holds, byte for byte once both are
    // stored; only the cross is drawn on each side, so it is compared by
    // its size and resolution and then taken from the module.
    ZapiszWzoryDokumentow(PathOf("wzory"));
    TMPrintBand wzor(nullptr);
    {
        TMPrintProject projekt(nullptr);
        projekt.SetPath(PathOf("wzory/Przelew.rvp").c_str());
        ASSERT_TRUE(projekt.ReadBand(&wzor, "BFormularz", false));
    }
    TKLVPasmaWydruku wlasne;
    TMPrintBand& formularz = wlasne["GFormularz"];
    TMPrintField* krzyz = wzor.FieldByName("Skreslic");
    const TGraphic* wlasnyKrzyz = formularz.FieldByName("Skreslic")->Picture()->Graphic();
    // Checked with an assertion that stops the test, because the next lines read the size through
    // this pointer.
    ASSERT_NE(krzyz->Picture()->Graphic(), nullptr);
    EXPECT_EQ(krzyz->Picture()->Graphic()->Width(), wlasnyKrzyz->Width());
    EXPECT_EQ(krzyz->Picture()->Graphic()->Height(), wlasnyKrzyz->Height());
    EXPECT_EQ(krzyz->PPI(), 300);
    // From here on both bands hold the same cross, so any difference left in the stored bytes
    // comes from the rest of the form.
    krzyz->SetPicture(formularz.FieldByName("Skreslic")->Picture());
    // A band read from a project carries no component name of its own.
    wzor.SetName(formularz.Name());
    // Stores a band under the same name in a new file and returns the bytes of that file. The
    // current sizes become the defaults first, so both bands are stored with the same kind of
    // data. The project still exists while the file is read, so the result relies on WriteBand
    // having written everything when it returns. Binary mode keeps line ends as stored.
    auto zapisz = [&](TMPrintBand& APasmo, const char* APlik) {
        APasmo.StoreDefaultColumnWidths();
        APasmo.StoreDefaultRowHeights();
        TMPrintProject projekt(nullptr);
        projekt.SetPath(PathOf(APlik).c_str());
        projekt.WriteBand(&APasmo, "BFormularz");
        std::ifstream in(PathOf(APlik), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string zWzoru = zapisz(wzor, "z-wzoru.rvp");
    const std::string wlasny = zapisz(formularz, "wlasny.rvp");
    // Two nearly empty files would also be equal, so the size is checked before the contents.
    EXPECT_GT(zWzoru.size(), 1000u);
    // Where they part, shown as a little of each.
    const size_t rozne =
        std::mismatch(zWzoru.begin(), zWzoru.end(), wlasny.begin(), wlasny.end()).first - zWzoru.begin();
    // The index of the first difference equals the size when there is none. For a difference at
    // 250 the message shows bytes 210 to 309 of both files.
    EXPECT_EQ(rozne, zWzoru.size()) << zWzoru.substr(rozne > 40 ? rozne - 40 : 0, 100) << "\n"
                                    << wlasny.substr(rozne > 40 ? rozne - 40 : 0, 100);
    // Still needed after the comparison above, which also passes when the first text is merely the
    // beginning of the second.
    EXPECT_EQ(zWzoru.size(), wlasny.size());
}

// The number in %KopiaN is one more than the copy index: block 0 prints for index -1, the preview,
// block 1 for index 0 and block 2 for index 1. Blocks 1 and 2 make the module count two copies.
TEST_F(BudowaDokumentu, CopyBlocksFollowTheCopyBeingPrinted) {
    Wczytaj({{"BOpis1", {{"W", "%Kopia0{podgląd}%Kopia1{oryginał}%Kopia2{kopia}"}}}});
    TMPrintDocument& d = Zbuduj();
    EXPECT_EQ(w.Modul->FLiczbaKopii, 2);
    std::vector<std::string> wydruki;
    // The document is built once and only its copy index changes. Going back to -1 at the end
    // proves that the text is expanded anew from the template and not from the previous copy's
    // result.
    for (int kopia : {-1, 0, 1, -1}) {
        d.CopyIndex = kopia;
        wydruki.push_back(Teksty(ObrazyPasma(d, "GOpis1")).at(0));
    }
    EXPECT_EQ(wydruki, (V{"podgląd", "oryginał", "kopia", "podgląd"}));
}

TEST_F(BudowaDokumentu, TheTextModeUsesTheTextBands) {
    // Bands named with G or T belong to one mode only, unlike those named with B, which the
    // transfer form test above prints in both.
    Wczytaj({{"GOpis1", {{"W", "graficzny"}}}, {"TOpis1", {{"W", "tekstowy"}}}});
    EXPECT_EQ(Teksty(ObrazyPasma(Zbuduj(true), "TOpis1")), (V{"tekstowy"}));
    EXPECT_EQ(Teksty(ObrazyPasma(Zbuduj(false), "GOpis1")), (V{"graficzny"}));
}

// The last value of an entry is the name of the field, by which the hiding step finds it. Entries
// with an empty text print nothing, yet they cannot be dropped: a missing field makes the building
// throw, as a later test shows.
const TPasmoWzoru Korekta{"BKorKontrahent",
                          {{"RPowod", "powód", 100, "KorPowod"},
                           {"RTytul1", "odbiorca", 100, "KorRamka"},
                           {"RNazwa", "przed", 100, "PrKorNazwa"},
                           {"ROpis", "po", 100, "PoKorNazwa"},
                           {"X1", "", 100, "PrKorTytul"},
                           {"X2", "", 100, "PrKorOpis"},
                           {"X3", "", 100, "PoKorRamka"},
                           {"X4", "", 100, "PoKorTytul"},
                           {"X5", "", 100, "PoKorOpis"},
                           {"RPlatnikPowod", "powód płatnika", 100, "KorPlatnikPowod"},
                           {"RPlatnikNazwa", "płatnik przed", 100, "PrKorPlatnikNazwa"},
                           {"Y1", "płatnik po", 100, "PoKorPlatnikNazwa"},
                           {"Y2", "", 100, "KorPlatnikRamka"},
                           {"Y3", "", 100, "PrKorPlatnikTytul"},
                           {"Y4", "", 100, "PrKorPlatnikOpis"},
                           {"Y5", "", 100, "PoKorPlatnikRamka"},
                           {"Y6", "", 100, "PoKorPlatnikTytul"},
                           {"Y7", "", 100, "PoKorPlatnikOpis"}}};

TEST_F(BudowaDokumentu, TheCorrectionBandPrintsOnlyTheCorrectedHalves) {
    struct TPrzypadek {
        bool Odbiorca, Platnik;
        const char* Oczekiwane;
    };
    // A template without some of the named rows still blanks the rest.
    for (const TPrzypadek& p :
         {TPrzypadek{true, false, "powód|odbiorca|przed|po"},
          TPrzypadek{false, true, "powód płatnika|płatnik przed|płatnik po"},
          TPrzypadek{true, true, "powód|odbiorca|przed|po|powód płatnika|płatnik przed|płatnik po"}}) {
        // Hiding a half empties fields of the loaded band. A new module with a newly loaded band
        // keeps one case from blanking the texts of the next.
        w.Modul.reset();
        TDmKLVWydrukDok& m = Wczytaj({Korekta});
        // The flags may be set after the load, because the halves are hidden during the building.
        m.FKorektaDanychOdbiorcy = p.Odbiorca;
        m.FKorektaDanychPlatnika = p.Platnik;
        // The hidden half's rows are off and its fields emptied.
        std::string t = Teksty(ObrazyPasma(Zbuduj(), "GKorKontrahent")).at(0);
        EXPECT_EQ(t, p.Oczekiwane) << p.Odbiorca << p.Platnik;
    }
    // Neither flag: no correction band at all.
    w.Modul.reset();
    Wczytaj({Korekta, {"BOpis1", {{"W", "opis"}}}});
    EXPECT_TRUE(ObrazyPasma(Zbuduj(), "GKorKontrahent").empty());
}

TEST_F(BudowaDokumentu, AFieldTheHideStepNamesMustBeInTheBand) {
    TPasmoWzoru bezPola = Korekta;
    // Only the recipient's flag is set below, so the payer's half is the one to be hidden, and the
    // removed field belongs to it.
    bezPola.Wiersze.erase(bezPola.Wiersze.begin() + 12);  // KorPlatnikRamka
    TDmKLVWydrukDok& m = Wczytaj({bezPola});
    m.FKorektaDanychOdbiorcy = true;
    TMPrintDocument d(false);
    EXPECT_THROW(m.ZbudujDokument(&d), EMPrintError);
}

TEST_F(BudowaDokumentu, TheExciseBandStartsANewPageWhenItAndTheSummaryNoLongerFit) {
    // Page 2870 high: after 2000 of description and 100 of lines 770 are
    // left, enough for the 500 of excise, not for it and a 400 summary.
    std::vector<TKLVWartoscWGrupieAkcyzowej> grupy(1);
    struct TPrzypadek {
        bool Podsumowanie;
        int StronaAkcyzy;
    };
    // Pages count from 0. Without a summary 500 fits into the 770 left; with it 900 would be
    // needed, so the excise moves to page 1.
    for (const TPrzypadek& p : {TPrzypadek{false, 0}, TPrzypadek{true, 1}}) {
        w.Modul.reset();
        std::vector<TPasmoWzoru> wzor = {{"BOpis1", {{"W", "opis", 2000}}},
                                         {"BLinie", {{"_B_", "brak pozycji", 100}}},
                                         {"BAkcyza", {{"_W_", "akcyza", 500}}}};
        if (p.Podsumowanie) wzor.push_back({"BPodsumowanie", {{"W", "razem", 400}}});
        TDmKLVWydrukDok& m = Wczytaj(wzor);
        m.FGrupyAkcyzowe = &grupy;
        TMPrintDocument& d = Zbuduj();
        const auto akcyza = ObrazyPasma(d, "GAkcyza");
        ASSERT_EQ(akcyza.size(), 1u);
        EXPECT_EQ(akcyza[0].Strona, p.StronaAkcyzy) << p.Podsumowanie;
        // The vector is a local of this test, while the module lives on in w. Taking the pointer
        // back leaves the module nothing to reach or release after the vector is gone.
        m.FGrupyAkcyzowe = nullptr;
    }
}

TEST_F(BudowaDokumentu, InterestRecordsSwitchTheirRowsWhateverTheCase) {
    dok->SetTypDok(142);
    TDmKLVWydrukDok& m = Wczytaj({{"BOdsetki",
                                   {{"_1_", "parzysty %ODLP"},
                                    {"_2_", "nieparzysty %ODLP"},
                                    {"_w_", "jest"},
                                    {"_B_", "brak"},
                                    {"_P_", "pierwszy"},
                                    {"_s_", "suma"}}}});
    // The module keeps a type of its own beside the document's, and this test sets both.
    m.FTypDok = 142;
    m.FWyliczoneOdsetki.resize(2);
    m.FWyliczoneOdsetki[0].Lp = 7;
    m.FWyliczoneOdsetki[1].Lp = 8;
    // Here _w_ and _s_ work in lower case, unlike the line rows, where _p_ has no code. The first
    // record, index 0, takes _1_ and _P_; the second takes _2_ and, being the last, _s_.
    EXPECT_EQ(Teksty(ObrazyPasma(Zbuduj(), "GOdsetki")), (V{"parzysty 7|jest|pierwszy", "nieparzysty 8|jest|suma"}));
    EXPECT_EQ(m.FOdsetki, nullptr);
    // A record beyond the entries shows the empty row only.
    TMPrintBand& pasmo = m.Pasmo("GOdsetki");
    TMPrintRecordDescription opis;
    // Index 2 of 3 is the last record, but there are just two entries. The missing entry wins, so
    // the sum row for the last record stays off too.
    opis.RecordIndex = 2;
    opis.RecordCount = 3;
    m.BOdsetkiPlacement(&pasmo, Dok.get(), opis);
    V aktywne;
    for (int i = 0; i < pasmo.Rows()->Count(); ++i)
        if (pasmo.Rows()->GetRows(i)->Active()) aktywne.push_back(pasmo.Rows()->GetRows(i)->Name());
    EXPECT_EQ(aktywne, (V{"_B_"}));
}

TEST(KodWierszaLinii, RowNamesGiveTheirCodes) {
    struct TPrzypadek {
        const char* Nazwa;
        int Kod;
    };
    // A code needs its closing underscore and capital letters; what follows the second underscore
    // is free, and blanks before the name are ignored. P may follow 1, 2 or W, while C and A
    // follow 1 or 2 only, so _WC_ and _BP_ give 0.
    const TPrzypadek przypadki[] = {
        {"_P_naglowek", 1}, {"_N_", 2},   {"_1_x", 3},   {"_2_", 4},   {"_W_", 5},   {"_B_", 6},   {"_K_", 7},
        {"_S_", 8},         {"_R_", 9},   {"_1P_x", 10}, {"_2P_", 11}, {"_WP_", 12}, {"_1C_", 13}, {"_2C_", 14},
        {"_1A_", 15},       {"_2A_", 16}, {" _1_ ", 3},  {"_p_", 0},   {"_3_", 0},   {"_1P", 0},   {"_1X_", 0},
        {"x_1_", 0},        {"_", 0},     {"", 0},       {"_WC_", 0},  {"_2A", 0},   {"_BP_", 0},
    };
    TMPrintBand pasmo(nullptr);
    for (const TPrzypadek& p : przypadki) {
        TMPrintRow* w = pasmo.Rows()->Add();
        w->SetName(p.Nazwa);
        EXPECT_EQ(TDmKLVWydrukDok::KodWierszaLinii(w), p.Kod) << "'" << p.Nazwa << "'";
    }
    // The band has gathered every row of the table by now, among them those with the codes 10 to
    // 12, the ones with P. Rows with C or A do not count, as the second band shows.
    EXPECT_TRUE(TDmKLVWydrukDok::CzyPasmoMaWierszePartii(&pasmo));
    TMPrintBand bezPartii(nullptr);
    for (const char* n : {"_1_", "_1C_", "_2A_"}) bezPartii.Rows()->Add()->SetName(n);
    EXPECT_FALSE(TDmKLVWydrukDok::CzyPasmoMaWierszePartii(&bezPartii));
}

}  // namespace

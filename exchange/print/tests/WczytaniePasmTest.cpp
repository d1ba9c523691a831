// Band loading: which of a template's bands each component receives, the
// print modes the template allows, and the fields listed for another
// expansion at the band events.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/tests/DrawingTestSupport.h"

using namespace wydruktest;

namespace {

// A band of one field per text; the first field's name is "Pole".
struct TPasmoWzoru {
    // The name the band is stored under in the project, which loading matches to components.
    std::string Nazwa;
    // Field texts in order; the position in this list is also the field's index in the loaded
    // band.
    std::vector<std::string> Pola;
};

// A test writes a template with Wzor or WzorPol, sets flags on the module from Modul(), loads the
// template and asks Otrzymal what a component received. The module is kept between calls, so flags
// stay in force for later loads until w.Modul is reset.
class WczytaniePasm : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // A receipt: an invoice would read its settled documents from the
        // database for the packaging-settlement condition.
        dok = w.NowyDokument(21);
        // This number is what %NrDok must expand to in the test of deferred fields.
        dok->SetNrDok("FV/7/2026");
    }

    // A template whose every band holds its own name as its only field.
    std::string Wzor(const std::vector<std::string>& ANazwy) {
        // Using the name as the text as well lets Otrzymal identify the source band even after it
        // was loaded into a component of another name.
        std::vector<TPasmoWzoru> pasma;
        for (const auto& n : ANazwy) pasma.push_back({n, {n}});
        return WzorPol(pasma);
    }
    std::string WzorPol(const std::vector<TPasmoWzoru>& APasma) {
        // A file of its own each time: writing into an existing project
        // would keep its other bands.
        const std::string sciezka = PathOf("wzor" + std::to_string(++FWzory) + ".rvp");
        TMPrintProject projekt(nullptr);
        projekt.SetPath(sciezka);
        for (const auto& p : APasma) {
            // A band without texts still gets a size of 1 rather than 0. With five texts the size
            // is 5 and the fields take the places 0 to 4.
            auto pasmo = MakeBand(1, static_cast<int>(std::max<size_t>(1, p.Pola.size())));
            // Names run "Pole", "Pole1", "Pole2" and so on. The temporary string behind c_str()
            // lives until the whole statement ends, so the pointer is still valid inside SetName.
            for (size_t i = 0; i < p.Pola.size(); ++i)
                AddField(pasmo.get(), 0, 0, static_cast<int>(i), static_cast<int>(i), p.Pola[i].c_str())
                    ->SetName(i == 0 ? "Pole" : ("Pole" + std::to_string(i)).c_str());
            projekt.WriteBand(pasmo.get(), p.Nazwa);
        }
        return sciezka;
    }

    TDmKLVWydrukDok& Modul() {
        // The module is made on first use only. A test that needs another print mode must call
        // w.Drukuj itself beforehand, as the price list test does.
        if (!w.Modul) w.Drukuj(dok);
        return *w.Modul;
    }
    // The band a component received, by the text it holds; "" when empty.
    std::string Otrzymal(const char* AKomponent) {
        // The count is checked before field 0 is read, so an unfilled component can be compared
        // with "" like any other result.
        TMPrintBand& p = Modul().Pasmo(AKomponent);
        if (p.Fields()->Count() == 0) return "";
        return Trim(p.Fields()->GetFields(0)->GetLines()->Text());
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
    // Number of the last template written; it goes into the file name, so the first file is
    // wzor1.rvp.
    int FWzory = 0;
};

}  // namespace

TEST_F(WczytaniePasm, EachComponentReceivesTheVariantItsDocumentSelects) {
    // The list stays empty on purpose of the case: the currency settlement is expected as soon as
    // the module's pointer is set, whatever the list holds. It is declared here because walutowy
    // captures it by reference.
    std::vector<TKLVDrukWalRec*> waluty;
    using TUstaw = std::function<void(TDmKLVWydrukDok&, TDmKLVDokument*)>;
    const TUstaw nic = [](TDmKLVWydrukDok&, TDmKLVDokument*) {};
    const TUstaw pojazd = [](TDmKLVWydrukDok& m, TDmKLVDokument*) { m.FWariantPojazdu = true; };
    const TUstaw rabat = [](TDmKLVWydrukDok& m, TDmKLVDokument*) { m.FJestRabat = true; };
    const TUstaw spr = [](TDmKLVWydrukDok& m, TDmKLVDokument*) { m.FJestIloscRzeczywista = true; };
    // Only the module's type becomes 34; the shared document keeps its kind 21, so later cases are
    // not affected.
    const TUstaw korekta = [](TDmKLVWydrukDok& m, TDmKLVDokument*) { m.FTypDok = 34; };
    const TUstaw walutowy = [&](TDmKLVWydrukDok& m, TDmKLVDokument*) { m.FListaWalut = &waluty; };
    struct TPrzypadek {
        const char* Opis;
        std::vector<std::string> Wzor;
        TUstaw Ustaw;
        const char* Komponent;
        const char* Oczekiwane;
    };
    // Rows differing in one band or one flag show the order of preference. Without vehicle data,
    // GOpis1 takes its own plain band, then BOpis1, and a vehicle band only when neither exists.
    // Checking lines are decided for the whole template: with GLinieSpr present TLinie stays
    // empty, while without any checking band it loads. Every row expecting "" also has a band that
    // does load, since a template with no usable band raises an error instead.
    const TPrzypadek przypadki[] = {
        {"a shared band fills the graphic component", {"BNaglowek"}, nic, "GNaglowek", "BNaglowek"},
        {"... and the text component", {"BNaglowek"}, nic, "TNaglowek", "BNaglowek"},
        {"the mode's own band before the shared one", {"BNaglowek", "TNaglowek"}, nic, "TNaglowek", "TNaglowek"},
        {"names match without regard to case", {"gnaglowek"}, nic, "GNaglowek", "gnaglowek"},
        {"vehicle data win", {"GOpis1", "GOpis1DanePojazdu"}, pojazd, "GOpis1", "GOpis1DanePojazdu"},
        {"without vehicle data the plain band", {"GOpis1", "GOpis1DanePojazdu"}, nic, "GOpis1", "GOpis1"},
        {"the vehicle band as a last resort", {"BOpis1DanePojazdu", "GNaglowek"}, nic, "GOpis1", "BOpis1DanePojazdu"},
        {"a plain shared band before the vehicle one", {"BOpis1", "GOpis1DanePojazdu"}, nic, "GOpis1", "BOpis1"},
        {"the payer variant of the third description", {"GOpis3", "TOpis3Platnik"}, pojazd, "TOpis3", "TOpis3Platnik"},
        {"a discount picks the discount lines", {"GLinie", "GLinieRab"}, rabat, "GLinie", "GLinieRab"},
        {"no discount, the plain lines", {"GLinie", "GLinieRab"}, nic, "GLinie", "GLinie"},
        {"actual quantities: the checking lines", {"GLinieSpr", "TLinie"}, spr, "GLinie", "GLinieSpr"},
        {"... and the other mode stays empty", {"GLinieSpr", "TLinie"}, spr, "TLinie", ""},
        {"no checking lines: the plain ones", {"GLinie", "TLinie"}, spr, "TLinie", "TLinie"},
        {"the second lines band", {"BLinie", "BLinie2"}, nic, "TLinie2", "BLinie2"},
        {"corrected invoices only for a correction", {"GNaglowek", "GFaktury"}, nic, "GFaktury", ""},
        {"... which loads them", {"GNaglowek", "GFaktury"}, korekta, "GFaktury", "GFaktury"},
        {"the GTU band needs its mode", {"GNaglowek", "GGTUTypDokV7"}, nic, "GGTUTypDokV7", ""},
        {"the shop's texts only for a shop order", {"GNaglowek", "GTekstyDodatkowe"}, nic, "GTekstyDodatkowe", ""},
        {"a currency list picks the currency settlement",
         {"GRozliczenie", "BRozliczenieWal"},
         walutowy,
         "GRozliczenie",
         "BRozliczenieWal"},
        {"without one the plain settlement", {"GRozliczenie", "BRozliczenieWal"}, nic, "GRozliczenie", "GRozliczenie"},
        {"a band the template lacks stays empty", {"GNaglowek"}, nic, "GStopka", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        // A new module drops the flags set by the previous case, which would otherwise change this
        // one's choice.
        w.Modul.reset();
        const std::string sciezka = Wzor(p.Wzor);
        // The case's flags go in before loading, since the variant is picked during the load and
        // not when the band is read.
        p.Ustaw(Modul(), dok);
        Modul().WczytajPasma(sciezka.c_str());
        EXPECT_EQ(Otrzymal(p.Komponent), p.Oczekiwane);
    }
}

TEST_F(WczytaniePasm, TheModesFoundDecideThePrintOptionsAndNoneIsAnError) {
    // The three loads use one module without a reset, so they also show that each load replaces
    // the print options of the one before. Shared B bands count for both modes.
    Modul().WczytajPasma(Wzor({"BNaglowek", "BStopka"}).c_str());
    EXPECT_EQ(Modul().FOpcjeDruku, mpoBoth);
    Modul().WczytajPasma(Wzor({"GNaglowek", "GLinie"}).c_str());
    EXPECT_EQ(Modul().FOpcjeDruku, mpoGraphic);
    EXPECT_EQ(Otrzymal("TNaglowek"), "");
    Modul().WczytajPasma(Wzor({"TLinie"}).c_str());
    EXPECT_EQ(Modul().FOpcjeDruku, mpoText);
    EXPECT_EQ(Otrzymal("GNaglowek"), "") << "an earlier load's band does not survive";

    // Three ways to miss: no mode letter, an unknown mode letter, and a valid letter with a
    // component that does not exist. None of them counts as a usable band.
    const std::string bezPasm = Wzor({"Naglowek", "XNaglowek", "GOpis9"});
    AnsiString tekst;
    // The error carries the template's path as its text, which is compared as well as the code.
    EXPECT_EQ(KodBledu([&] { Modul().WczytajPasma(bezPasm.c_str()); }, &tekst), 4010);
    EXPECT_EQ(S(tekst), bezPasm);

    const std::string smieci = PathOf("smieci.rvp");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(smieci) << "to nie jest projekt\r\n";
    // An unreadable project is reported by the print library's own exception type, so it is caught
    // here directly. If nothing is thrown, ADD_FAILURE makes the test fail.
    try {
        Modul().WczytajPasma(smieci.c_str());
        ADD_FAILURE() << "a file that is no band project was read";
    } catch (const EMPrintError& e) {
        EXPECT_EQ(e.GetNumber(), 961);
    }
}

TEST_F(WczytaniePasm, FieldsWithDeferredKeywordsAreListedWithTheirEvent) {
    const std::string sciezka = WzorPol({
        {"BNaglowek", {"%Strona/%IleStron", "%Kopia2{a} %PozNazwa", "%Kopia5{b}", "%VatLP.", "Nr %NrDok"}},
        {"GLinie", {"%PozNazwa"}},
    });
    Modul().WczytajPasma(sciezka.c_str());
    std::vector<std::pair<std::string, int>> lista;
    for (const auto& p : Modul().FPolaOdroczone) lista.emplace_back(Trim(p.Tekst.Tekst), p.Rodzaj);
    // The shared header is loaded once per mode, so its four deferred fields appear twice, around
    // the single field of GLinie: 4 + 1 + 4 entries. A field is listed once even with two
    // keywords: "%Kopia2{a} %PozNazwa" goes under the copy event 1 and not under the position
    // event 3. "Nr %NrDok" is absent because nothing in it waits for an event.
    const std::vector<std::pair<std::string, int>> oczekiwane = {
        {"%Strona/%IleStron", 0}, {"%Kopia2{a} %PozNazwa", 1}, {"%Kopia5{b}", 1}, {"%VatLP.", 2},
        {"%PozNazwa", 3},  // GLinie
        {"%Strona/%IleStron", 0}, {"%Kopia2{a} %PozNazwa", 1}, {"%Kopia5{b}", 1}, {"%VatLP.", 2},
    };
    EXPECT_EQ(lista, oczekiwane);
    // The template names copies 2 and 5, and the larger number gives the count.
    EXPECT_EQ(Modul().FLiczbaKopii, 5);
    // The document-level keyword is expanded once, at loading.
    EXPECT_EQ(S(Trim(Modul().Pasmo("TNaglowek").Fields()->GetFields(4)->GetLines()->Text())), "Nr FV/7/2026");

    std::vector<std::string> wczytane;
    // Loaded bands carry the component's name, not the template's: BNaglowek appears as GNaglowek
    // and TNaglowek. The graphic bands come before the text ones.
    for (TMPrintBand* p : Modul().FWczytanePasma) wczytane.push_back(p->Name());
    EXPECT_EQ(wczytane, (std::vector<std::string>{"GNaglowek", "GLinie", "TNaglowek"}));

    Modul().WczytajPasma(Wzor({"BStopka"}).c_str());
    EXPECT_TRUE(Modul().FPolaOdroczone.empty()) << "only the last load's fields are listed";
    // With no copy keyword in the template the count returns to 1 instead of keeping the earlier
    // 5.
    EXPECT_EQ(Modul().FLiczbaKopii, 1);
}

TEST_F(WczytaniePasm, InPriceListModeOnlyPositionAndPageFieldsAreDeferred) {
    // The price list module has to exist before Modul() is first called, or Modul() would create
    // an ordinary one.
    w.Drukuj(dok, true);
    Modul().WczytajPasma(WzorPol({{"GLinie", {"%VatLP.", "%CenNazwa", "%Strona"}}}).c_str());
    std::vector<int> rodzaje;
    for (const auto& p : Modul().FPolaOdroczone) rodzaje.push_back(p.Rodzaj);
    // %VatLP. is left out here, although an ordinary print lists it as kind 2. The other two keep
    // their field order: %CenNazwa as 3, then %Strona as 0.
    EXPECT_EQ(rodzaje, (std::vector<int>{3, 0}));
}

TEST_F(WczytaniePasm, WithoutAShopAddressItsFieldsAreEmptiedAndTheirFrameRemoved) {
    const std::string sciezka = WzorPol({{"GOpis3", {"Tytul", "Nazwa", "Opis", "Ramka", "Inne"}}});
    Modul().WczytajPasma(sciezka.c_str());
    TMPrintBand& pasmo = Modul().Pasmo("GOpis3");
    // Named after the fixture; rename them as a template would.
    const char* nazwy[] = {"AdresDodTytul", "AdresDodNazwa", "AdresDodOpis", "AdresDodRamka", "Inne"};
    // Only the names change. The texts stay as written, so the checks below show that fields are
    // found by name: the one called AdresDodTytul still holds "Tytul" until it is cleared.
    for (int i = 0; i < 5; ++i) pasmo.Fields()->GetFields(i)->SetName(nazwy[i]);
    // All four sides get a frame first, so that its removal can be seen.
    for (int bok = 0; bok < 4; ++bok) pasmo.Fields()->GetFields(3)->SetFrame(bok, 1);

    TDmKLVWydrukDok::WyczyscAdresDodatkowy(&pasmo);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Trim(pasmo.Fields()->GetFields(i)->GetLines()->Text()), "") << nazwy[i];
    // The frame field loses its four sides but keeps its text, unlike the three address fields,
    // and the field with an unrelated name keeps its text too.
    EXPECT_EQ(Trim(pasmo.Fields()->GetFields(3)->GetLines()->Text()), "Ramka");
    for (int bok = 0; bok < 4; ++bok) EXPECT_EQ(pasmo.Fields()->GetFields(3)->GetFrame(bok), 0);
    EXPECT_EQ(Trim(pasmo.Fields()->GetFields(4)->GetLines()->Text()), "Inne");

    TMPrintBand bezPol(nullptr);
    TDmKLVWydrukDok::WyczyscAdresDodatkowy(&bezPol);  // a template without them is fine
}

// The categories and assortments pickers on the demo database (categories
// 1 "Spożywcze" and 2 "Chemia"; assortments 1 to 4 of goods): what the
// multi-select window is opened with, what a confirmed or cancelled choice
// leaves in the configuration and in the display field, and the display
// of a stored choice when the window opens.
#include <gtest/gtest.h>

#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/window/tests/OknoTestSupport.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVListaKategorii.h"

using namespace okno_test;

namespace {

// Copies the set in its own index order, so comparing the result with a literal vector checks the
// order of the ids as well as their presence.
std::vector<int> Elementy(const TBrlSetOfIntegers& z) {
    std::vector<int> v;
    for (int i = 0; i < z.GetCount(); ++i) v.push_back(z.GetValues(i));
    return v;
}

// The set is cleared first, so it ends up holding just v; an empty v empties it, which is how a
// test chooses no row at all.
void Wypelnij(TBrlSetOfIntegers& z, const std::vector<int>& v) {
    z.Clear();
    for (int x : v) z.Add(x);
}

// The multi-select window as the user works it: it notes what it opened
// with, marks the given rows and confirms or cancels.
class ListyOkna : public OknoGlowne {
protected:
    void SetUp() override {
        OknoGlowne::SetUp();
        // Stands in for the modal window. The set it was opened with is noted before Wypelnij
        // overwrites it, otherwise Poczatek would repeat the test's own answer. The set is
        // overwritten on a cancel too, so a cancelled step shows that the picker drops a changed
        // set when it gets false.
        TDmKLVListaElementow::OknoWyboru = [this](TDmKLVListaElementow& lista, TBrlSetOfIntegers& wybrane) {
            Wiersze = lista.GetIlosc();
            Poczatek = Elementy(wybrane);
            Wypelnij(wybrane, Wybor);
            return Potwierdz;
        };
    }
    void TearDown() override {
        // The hook is static and captures this fixture, so it must not outlive the test.
        TDmKLVListaElementow::OknoWyboru = nullptr;
        OknoGlowne::TearDown();
    }
    std::string Pole(const char* n) const { return AnsiToUtf8(Okno->Kontrolka<TKLVEdit>(n)->Text()); }

    std::vector<int> Wybor;
    bool Potwierdz = true;
    // No row count can be -1, so a window that never opened is told apart from one with an empty
    // table.
    int Wiersze = -1;
    std::vector<int> Poczatek;
};

TEST_F(ListyOkna, APickedChoiceReachesTheConfigurationAndTheFieldAndACancelChangesNothing) {
    Otworz({"BAZA=Test"});
    SkIntKLVKonfig& k = *Okno->Wymiana()->Konfiguracja;
    ASSERT_EQ(Pole("EdKategoria"), "<wszystkie>");
    const struct {
        std::vector<int> Wybor;
        bool Potwierdz;
        std::vector<int> Poczatek;  // what the window opens with
        std::string Tekst;
        std::vector<int> Zbior;
        // The steps share one window and run in order: each opens with what the step before left.
        // After {2} is confirmed, the cancelled step opens with {2} and leaves it, and the third
        // opens with {2} again. Only an empty choice opens with every row marked.
        const char* Opis;
    } kroki[] = {
        {{2}, true, {1, 2}, "Chemia", {2}, "one chosen; all marked at first, as nothing was chosen"},
        {{1}, false, {2}, "Chemia", {2}, "cancelled: nothing changes"},
        {{1, 2}, true, {2}, "<wszystkie>", {1, 2}, "every row chosen"},
        {{}, true, {1, 2}, "<wszystkie>", {}, "none chosen"},
    };
    for (const auto& s : kroki) {
        Wybor = s.Wybor;
        Potwierdz = s.Potwierdz;
        Okno->SbKategorieClick(nullptr);
        EXPECT_EQ(Wiersze, 2) << s.Opis << ": the window shows the whole table";
        EXPECT_EQ(Poczatek, s.Poczatek) << s.Opis;
        EXPECT_EQ(Pole("EdKategoria"), s.Tekst) << s.Opis;
        EXPECT_EQ(Elementy(k.Kategorie), s.Zbior) << s.Opis;
    }
    EXPECT_EQ(Okno->ListaKategorii()->GetIlosc(), 0) << "an empty kept list stands for all";

    // Potwierdz is still true from the last step, so this choice is confirmed. Three of the four
    // assortments are neither one row nor all of them, so the field shows their number instead of
    // a name or "<wszystkie>".
    Wybor = {1, 3, 4};
    Okno->SbAsortymentClick(nullptr);
    EXPECT_EQ(Pole("EdAsortyment"), "wybranych asortymentów: 3");
    EXPECT_EQ(Elementy(k.Asortymenty), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Pole("EdKategoria"), "<wszystkie>") << "the other picker is left alone";
}

TEST_F(ListyOkna, WithoutAWindowToConfirmThePickerLeavesTheChoiceAlone) {
    Otworz({"BAZA=Test"});
    TDmKLVListaElementow::OknoWyboru = nullptr;
    // The set is changed directly, past the window, so the kept list stays empty while the
    // configuration holds 1. The field checked below can therefore only come from the list.
    Wypelnij(Okno->Wymiana()->Konfiguracja->Kategorie, {1});
    Okno->SbKategorieClick(nullptr);
    EXPECT_EQ(Elementy(Okno->Wymiana()->Konfiguracja->Kategorie), std::vector<int>{1});
    EXPECT_EQ(Pole("EdKategoria"), "<wszystkie>") << "shown again from the kept list, which still stands for all";
}

class ZapisaneListy : public ListyOkna {
protected:
    // One of two categories is a real choice and shows its name, while four of four assortments
    // count as all.
    void Ustaw(SkIntKLVKonfig& k) override {
        Wypelnij(k.Kategorie, {1});
        Wypelnij(k.Asortymenty, {1, 2, 3, 4});
    }
};

TEST_F(ZapisaneListy, AStoredChoiceIsShownWhenTheWindowOpensAndPreselectedInThePicker) {
    Otworz({"BAZA=Test"});
    EXPECT_EQ(Pole("EdKategoria"), "Spożywcze");
    EXPECT_EQ(Okno->ListaKategorii()->GetIlosc(), 1);
    EXPECT_EQ(Pole("EdAsortyment"), "<wszystkie>") << "every assortment stored";

    // Wybor is empty here, so a picker that ignored the cancel would clear the stored category and
    // the field would change to "<wszystkie>".
    Potwierdz = false;
    Okno->SbKategorieClick(nullptr);
    EXPECT_EQ(Poczatek, std::vector<int>{1});
    EXPECT_EQ(Pole("EdKategoria"), "Spożywcze");
}

}  // namespace

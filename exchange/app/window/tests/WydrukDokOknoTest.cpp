// The document print dialog's window: its place in the registry clamped to
// the screen, the stored list of integers, no showing during an automatic
// logout, Enter on the last option confirming, and the stocktake threshold
// editor switched off for "all items".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "exchange/print/TFmKLVWydrukDokOkno.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVPanel.h"
#include "library/controls/TMEditor.h"
#include "outside/connection/TDmKLVDBGraphEnvResources.h"
#include "platform/Registry.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// Every test gets a new dialog and a registry store of its own in a fresh temporary directory. The
// store root is switched before the dialog is made, so the window settings the tests write and
// read stay in that directory and cannot pass from one test to the next.
class OknoWydrukuDok : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        // mkdtemp writes the name it picks over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char wzor[] = "/tmp/feldgate-wydrukdok-XXXXXX";
        Rejestr = mkdtemp(wzor);
        TRegistry::SetStoreRoot(Rejestr);
        Okno = std::make_unique<TFmKLVWydrukDokOkno>(nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while its hooks and its store are still there. The hooks are
        // static and would otherwise carry a test's logout answer into the next test.
        Okno.reset();
        TDmKLVDBGraphEnvResources::Hooks() = {};
        std::filesystem::remove_all(Rejestr);
    }
    // Writes under the same key that the tests hand to the dialog as "Okna\\Test". A failed ASSERT
    // leaves only this helper, so AZapis is then skipped while the calling test goes on.
    void Zapisz(const std::function<void(TRegistry&)>& AZapis) {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Okna\\Test", true));
        AZapis(r);
    }
    std::string Rejestr;
    std::unique_ptr<TFmKLVWydrukDokOkno> Okno;
};

TEST_F(OknoWydrukuDok, StoredPlaceIsClampedToTheScreen) {
    const int w = Okno->Width();
    struct {
        // Left of the screen becomes 0, a place at the right edge is pulled back by the dialog's
        // width, and 40 already fits and stays.
        int Left, Expected;
    } przypadki[] = {{-5, 0}, {Screen->Width(), Screen->Width() - w}, {40, 40}};
    for (const auto& p : przypadki) {
        Zapisz([&](TRegistry& r) {
            r.WriteInteger("Left", p.Left);
            r.WriteInteger("Top", 10);
        });
        EXPECT_TRUE(Okno->WczytajUstawieniaOkna("Okna\\Test", nullptr));
        EXPECT_EQ(Okno->Left(), p.Expected) << p.Left;
        EXPECT_EQ(Okno->Width(), w) << "a single-border dialog keeps its size";
    }
}

TEST_F(OknoWydrukuDok, SavedPlaceIsReadBack) {
    Okno->SetBounds(33, 44, Okno->Width(), Okno->Height());
    Okno->ZapiszUstawieniaOkna("Okna\\Test", nullptr);
    // A second dialog does the reading, so 33 and 44 can only have come through the registry.
    auto drugie = std::make_unique<TFmKLVWydrukDokOkno>(nullptr);
    EXPECT_TRUE(drugie->WczytajUstawieniaOkna("Okna\\Test", nullptr));
    EXPECT_EQ(drugie->Left(), 33);
    EXPECT_EQ(drugie->Top(), 44);
}

TEST_F(OknoWydrukuDok, StoredListEndsAtTheFirstValueThatIsNoInteger) {
    Zapisz([](TRegistry& r) {
        r.WriteInteger("Param1", 3);
        r.WriteInteger("Param2", 7);
    });
    // The 99 must be gone afterwards: reading replaces the caller's list and does not append to
    // it.
    std::vector<int> lista{99};
    Okno->WczytajUstawieniaOkna("Okna\\Test", &lista);
    EXPECT_EQ(lista, (std::vector<int>{3, 7}));
    Zapisz([](TRegistry& r) {
        // The value is deleted and written again as a string. Its text still looks like a number,
        // but the stored type decides, so the list ends after Param1.
        r.DeleteValue("Param2");
        r.WriteString("Param2", "7");
    });
    Okno->WczytajUstawieniaOkna("Okna\\Test", &lista);
    EXPECT_EQ(lista, (std::vector<int>{3}));
}

TEST_F(OknoWydrukuDok, AutomaticLogoutGivesCancelWithoutShowing) {
    TDmKLVDBGraphEnvResources::Hooks().LogoutTrwa = [] { return true; };
    bool zgloszone = false;
    TDmKLVDBGraphEnvResources::Hooks().Pokazane = [&](const void*, const TKLVOknoModalne&) { zgloszone = true; };
    EXPECT_EQ(Okno->ShowModal(), mrCancel);
    EXPECT_FALSE(Okno->Visible());
    EXPECT_FALSE(zgloszone);
    EXPECT_TRUE(Okno->CloseQuery());
}

TEST_F(OknoWydrukuDok, EnterOnTheLastOptionConfirmsCtrlEnterOnlyStays) {
    TKLVWyborWydruku wybor;
    wybor.Opisy = {"Faktura", "Faktura (kopia)"};
    // With both panels on, the non-zero choice is the last option, which is where Enter confirms.
    wybor.PanelRemanentu = wybor.PanelNiezerowych = true;
    Okno->Wypelnij(wybor);
    EXPECT_EQ(Okno->OstatniaOpcja(), static_cast<TWinControl*>(Okno->CbTylkoNiezerowe));
    bool dalej = true;
    // The last argument stands for Ctrl. The key is used up either way, but only the call without
    // Ctrl sets mrOk.
    Okno->ObsluzEnter(Okno->CbTylkoNiezerowe, dalej, true);
    EXPECT_FALSE(dalej);
    EXPECT_EQ(Okno->ModalResult(), mrNone);
    dalej = true;
    Okno->ObsluzEnter(Okno->CbTylkoNiezerowe, dalej, false);
    EXPECT_FALSE(dalej);
    EXPECT_EQ(Okno->ModalResult(), mrOk);
}

TEST_F(OknoWydrukuDok, ThresholdEditorIsOffForAllItemsAndRefusesLetters) {
    TKLVWyborWydruku wybor;
    wybor.Opisy = {"Remanent"};
    wybor.PanelRemanentu = true;
    wybor.RozniceRemanentu = 3;
    Okno->Wypelnij(wybor);
    Okno->OdswiezWszystko();
    EXPECT_FALSE(Okno->MEdWartoscRoznicy->Enabled());
    Okno->CbRem->SetItemIndex(2);
    // The enabled state follows the list's choice only when the control is refreshed.
    Okno->OdswiezKontrolke(Okno->MEdWartoscRoznicy);
    EXPECT_TRUE(Okno->MEdWartoscRoznicy->Enabled());
    Okno->MEdWartoscRoznicy->SetText("12,50");
    Okno->AkceptujKontrolke(Okno->MEdWartoscRoznicy);
    EXPECT_EQ(static_cast<double>(Okno->WartoscRoznicy), 12.5);
    Okno->MEdWartoscRoznicy->SetText("abc");
    // The refusal comes before anything is stored, so the threshold keeps the 12.5 read from
    // "12,50".
    EXPECT_ANY_THROW(Okno->AkceptujKontrolke(Okno->MEdWartoscRoznicy));
    EXPECT_EQ(static_cast<double>(Okno->WartoscRoznicy), 12.5);
}

}  // namespace

// The document print dialog's window: its place in the registry clamped to
// the screen, the stored list of integers, no showing during an automatic
// logout, Enter on the last option confirming, and the stocktake threshold
// editor switched off for "all items".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <set>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TFmKLVWydrukDokOkno.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVPanel.h"
#include "library/controls/TMEditor.h"
#include "library/controls/TMStatusButtonBar.h"
#include "outside/connection/TDmKLVDBGraphEnvResources.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Registry.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/CaptionFaults.h"
#include "platform/windows/tests/ScaledProcess.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// Gives each test a new dialog and an empty registry store in a temporary directory. The scaling
// tests and the tests of the whole printout call build on it, so their own SetUp and TearDown have
// to call these.
class OknoWydrukuDok : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        char wzor[] = "/tmp/feldgate-wydrukdok-XXXXXX";
        // The template is filled in with the name of the directory that was made, which is why it
        // is a local array.
        Rejestr = mkdtemp(wzor);
        TRegistry::SetStoreRoot(Rejestr);
        Okno = std::make_unique<TFmKLVWydrukDokOkno>(nullptr);
    }
    void TearDown() override {
        // The dialog is destroyed while the hooks and the store still exist. The hooks are shared
        // by the whole process and are emptied so that no later test sees them.
        Okno.reset();
        TDmKLVDBGraphEnvResources::Hooks() = {};
        std::filesystem::remove_all(Rejestr);
    }
    // Prepares stored values as an earlier run would have left them, under the key that the dialog
    // knows as "Okna\\Test". The ASSERT ends only this helper, not the test.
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
    // -5 is moved to 0, a place at the screen's right edge goes back by the dialog's width, and a
    // centred one stays. The centre is worked out from the screen, so the third case does not
    // depend on a fixed screen size.
    struct {
        int Left, Expected;
    } przypadki[] = {
        {-5, 0}, {Screen->Width(), Screen->Width() - w}, {(Screen->Width() - w) / 2, (Screen->Width() - w) / 2}};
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
    // Reading into another dialog shows that the place went through the registry and was not just
    // kept by the first window.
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
    // A leftover entry that must disappear, since the stored values replace the list.
    std::vector<int> lista{99};
    Okno->WczytajUstawieniaOkna("Okna\\Test", &lista);
    EXPECT_EQ(lista, (std::vector<int>{3, 7}));
    Zapisz([](TRegistry& r) {
        // Deleted first, so that the name comes back with the string type. "7" would convert to a
        // number, yet reading stops there and only the 3 is left.
        r.DeleteValue("Param2");
        r.WriteString("Param2", "7");
    });
    Okno->WczytajUstawieniaOkna("Okna\\Test", &lista);
    EXPECT_EQ(lista, (std::vector<int>{3}));
}

TEST_F(OknoWydrukuDok, AutomaticLogoutGivesCancelWithoutShowing) {
    // From here the dialog is told that a logout is under way, so ShowModal has to return at once.
    // If it did show the window, nothing in this test would close it.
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
    // Switching both panels on makes the non-zero choice the dialog's last option.
    wybor.PanelRemanentu = wybor.PanelNiezerowych = true;
    Okno->Wypelnij(wybor);
    EXPECT_EQ(Okno->OstatniaOpcja(), static_cast<TWinControl*>(Okno->CbTylkoNiezerowe));
    bool dalej = true;
    // With Ctrl the key is used up but the dialog stays open.
    Okno->ObsluzEnter(Okno->CbTylkoNiezerowe, dalej, true);
    EXPECT_FALSE(dalej);
    EXPECT_EQ(Okno->ModalResult(), mrNone);
    // Set back to true, so that the second call has to clear it by itself.
    dalej = true;
    Okno->ObsluzEnter(Okno->CbTylkoNiezerowe, dalej, false);
    EXPECT_FALSE(dalej);
    EXPECT_EQ(Okno->ModalResult(), mrOk);
}

TEST_F(OknoWydrukuDok, ThresholdEditorIsOffForAllItemsAndRefusesLetters) {
    TKLVWyborWydruku wybor;
    wybor.Opisy = {"Remanent"};
    wybor.PanelRemanentu = true;
    // 3 is the choice of all items, for which a threshold has no meaning. Index 2 below is a
    // choice that does use one.
    wybor.RozniceRemanentu = 3;
    Okno->Wypelnij(wybor);
    Okno->OdswiezWszystko();
    EXPECT_FALSE(Okno->MEdWartoscRoznicy->Enabled());
    Okno->CbRem->SetItemIndex(2);
    Okno->OdswiezKontrolke(Okno->MEdWartoscRoznicy);
    EXPECT_TRUE(Okno->MEdWartoscRoznicy->Enabled());
    Okno->MEdWartoscRoznicy->SetText("12,50");
    // Accepting carries the editor's text over into WartoscRoznicy, with the comma as the decimal
    // sign.
    Okno->AkceptujKontrolke(Okno->MEdWartoscRoznicy);
    EXPECT_EQ(static_cast<double>(Okno->WartoscRoznicy), 12.5);
    // The editor's accepted text: letters raise and leave the form on the
    // editor with the old threshold, and not busy.
    Okno->Show();
    // The form has to be on the screen before the refusal, because the check that follows asks
    // which control has the focus.
    Application->ProcessMessages();
    EXPECT_ANY_THROW(Okno->MEditorAcceptText(Okno->MEdWartoscRoznicy, "abc"));
    EXPECT_EQ(static_cast<double>(Okno->WartoscRoznicy), 12.5);
    TWinControl* aktywna = Okno->ActiveControl();
    EXPECT_TRUE(aktywna == Okno->MEdWartoscRoznicy || (aktywna && aktywna->Parent() == Okno->MEdWartoscRoznicy))
        << "the focus stays on the editor or its in-place edit";
    EXPECT_FALSE(Okno->Zajety());
}

// An option form with a right-justified label ending at x = 200, scaled as
// the database package asks once its controls exist.
class TFormaSkalowana : public TFmKLVPrintBase {
public:
    // Kwota sizes itself to its caption and Stala keeps the bounds given by hand. Both end at x =
    // 200, as 100 + 100 and 20 + 180, so scaling can be compared for the two kinds of label.
    explicit TFormaSkalowana(bool ASkalowac) : TFmKLVPrintBase(nullptr), FSkalowac(ASkalowac) {
        SetClientWidth(400);
        SetClientHeight(100);
        Kwota = new TLabel(this);
        Kwota->SetParent(this);
        Kwota->SetAlignment(taRightJustify);
        Kwota->SetCaption(Ansi("Wartość netto:"));
        Kwota->SetBounds(100, 10, 100, 17);
        Stala = new TLabel(this);
        Stala->SetParent(this);
        Stala->SetAutoSize(false);
        Stala->SetAlignment(taRightJustify);
        Stala->SetBounds(20, 40, 180, 17);
        // Called last, when both labels exist and are in place, so that the scaling covers them.
        AfterConstruction();
    }
    // Reached from AfterConstruction in this class's own constructor. During the base constructor
    // the call would go to the base version, because this part of the object does not exist yet.
    bool CzySkalowac() override { return FSkalowac; }
    TLabel* Kwota;
    TLabel* Stala;

private:
    bool FSkalowac;
};

// The scale is a static setting, so it goes back to its default after each test, before the common
// clean-up.
class SkalowanieOkna : public OknoWydrukuDok {
protected:
    void TearDown() override {
        TKLVBazaDanych::SkalowanieOkien = {};
        OknoWydrukuDok::TearDown();
    }
};

TEST_F(SkalowanieOkna, ScalingKeepsRightJustifiedLabelsOnTheirScaledRightEdge) {
    // Taken before the scale is set: the width of the same label on an unscaled form.
    const int przedSzerokoscia = TFormaSkalowana(true).Kwota->Width();
    // The pair is a fraction, here 3/2: the client area of 400 x 100 becomes 600 x 150 and the
    // right edge of 200 becomes 300.
    TKLVBazaDanych::SkalowanieOkien = {3, 2};
    TFormaSkalowana forma(true);
    EXPECT_EQ(forma.ClientWidth(), 600);
    EXPECT_EQ(forma.ClientHeight(), 150);
    TLabel* kwota = forma.Kwota;
    EXPECT_EQ(kwota->Left() + kwota->Width(), 300) << "the right edge is scaled, not the left";
    EXPECT_TRUE(kwota->AutoSize()) << "self-sizing comes back on";
    EXPECT_GT(kwota->Width(), przedSzerokoscia) << "and fits the scaled text";
    // A free label with the same font and caption shows how wide the scaled text really is. The
    // form's label must have exactly that width and not merely one and a half times the old one.
    TLabel wzor(nullptr);
    wzor.Font()->Assign(kwota->Font());
    wzor.SetCaption(kwota->Caption());
    EXPECT_EQ(kwota->Width(), wzor.Width());
    EXPECT_FALSE(forma.Stala->AutoSize()) << "a label laid out by hand stays so";
    // At 3/2 the left edge goes from 20 to 30, the top from 40 to 60 and the right from 200 to
    // 300. The height of 17 gives 25.5 and is rounded to 26, hence the bottom at 86.
    EXPECT_EQ(forma.Stala->BoundsRect(), (TRect{30, 60, 300, 86}));

    // The scale is still 3/2 here, so only the form's own answer keeps it at 400.
    TFormaSkalowana bezSkali(false);
    EXPECT_EQ(bezSkali.ClientWidth(), 400) << "a form that declines is left as laid out";
    // 2/2 is a scale of one, so even a form that agrees to scaling keeps its size.
    TKLVBazaDanych::SkalowanieOkien = {2, 2};
    EXPECT_EQ(TFormaSkalowana(true).ClientWidth(), 400);
}

TEST_F(SkalowanieOkna, TheDocumentDialogScalesItsRowsAndKeepsItsClientHeightRule) {
    // At 5/4 a width of 764 becomes 955 and a row of 24 becomes 30.
    TKLVBazaDanych::SkalowanieOkien = {5, 4};
    TFmKLVWydrukDokOkno okno(nullptr);
    EXPECT_EQ(okno.ClientWidth(), 955);
    EXPECT_EQ(okno.PanRem->Height(), 30);
    TKLVWyborWydruku wybor;
    wybor.Opisy = {"Remanent"};
    wybor.PanelRemanentu = true;
    okno.Wypelnij(wybor);
    // Only the format row, the stocktake row and the button bar count. The height is taken from
    // the rows as scaled, so a row that is not asked for leaves no gap.
    EXPECT_EQ(okno.ClientHeight(), okno.PanPlik->Height() + okno.PanRem->Height() + okno.StatBar->Height());
}

TEST_F(SkalowanieOkna, TheLookComesAfterConstructionAndAgainInANewParent) {
    std::vector<std::pair<TComponent*, int>> wyglad;
    // Records every form given a look together with its substyle, so the number of entries tells
    // how often it was asked for.
    TKLVBazaDanych::Wyglad = [&](TComponent* AForma, int APodstyl) { wyglad.emplace_back(AForma, APodstyl); };
    {
        TFormaSkalowana forma(true);
        ASSERT_EQ(wyglad.size(), 1u);
        EXPECT_EQ(wyglad[0], (std::pair<TComponent*, int>{&forma, 1})) << "window substyle 1";
        TPanel panel(nullptr);
        forma.SetParent(&panel);
        EXPECT_EQ(wyglad.size(), 2u) << "again in the new parent";
        // Besides the check, this takes the form off the panel in time: the panel was declared
        // later and is therefore destroyed first.
        forma.SetParent(nullptr);
        EXPECT_EQ(wyglad.size(), 2u) << "not for no parent";
    }
    // The hook refers to the local list above and must not outlive this test. The fixture does not
    // clear it.
    TKLVBazaDanych::Wyglad = nullptr;
}

// A key through the toolkit, to the focused window.
void Klawisz(Qt::Key AKlawisz, Qt::KeyboardModifiers AModyfikatory = Qt::NoModifier) {
    QWidget* cel = QApplication::focusWidget();
    ASSERT_NE(cel, nullptr) << "no window has the focus";
    QKeyEvent wcisniety(QEvent::KeyPress, AKlawisz, AModyfikatory);
    QApplication::sendEvent(cel, &wcisniety);
    QKeyEvent puszczony(QEvent::KeyRelease, AKlawisz, AModyfikatory);
    // A key such as Enter or Esc may close the window on the press, so the focus is asked for
    // again before the release is sent.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : cel, &puszczony);
    Application->ProcessMessages();
}

TEST_F(OknoWydrukuDok, ArrowsMoveBetweenOptionsCtrlTabIsSwallowedADroppedListKeepsOK) {
    TKLVWyborWydruku wybor;
    wybor.Opisy = {"Remanent", "Remanent wg cen"};
    wybor.PanelRemanentu = wybor.PanelNiezerowych = true;
    Okno->Wypelnij(wybor);
    Okno->Show();
    Application->ProcessMessages();
    // Starts from a known option: the format comes first and the stocktake list right under it,
    // which is the way Down and then Up must go.
    Okno->UstawFokus(Okno->CbPlik);
    Application->ProcessMessages();
    Klawisz(Qt::Key_Down);
    EXPECT_EQ(Okno->ActiveControl(), static_cast<TWinControl*>(Okno->CbRem));
    Klawisz(Qt::Key_Up);
    EXPECT_EQ(Okno->ActiveControl(), static_cast<TWinControl*>(Okno->CbPlik));
    Klawisz(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Okno->ActiveControl(), static_cast<TWinControl*>(Okno->CbPlik));
    // While a list is open, OK must not close the dialog. The click is reported as not handled and
    // the modal result stays empty.
    Okno->CbPlik->SetDroppedDown(true);
    bool obsluzony = false;
    Okno->StatBarButtonClick(Okno->StatBar, Okno->StatBar->FindButton("OK"), obsluzony);
    EXPECT_FALSE(obsluzony);
    EXPECT_EQ(Okno->ModalResult(), mrNone);
    Okno->CbPlik->SetDroppedDown(false);
    // The flag is still false from the first click, so it can only turn true through this one.
    Okno->StatBarButtonClick(Okno->StatBar, Okno->StatBar->FindButton("OK"), obsluzony);
    EXPECT_TRUE(obsluzony);
    EXPECT_EQ(Okno->ModalResult(), mrOk);
}

// The printout's own call with the installed window; ADzialanie runs once
// the dialog is up, from a timer of its modal loop.
class WyborWydrukuDok : public OknoWydrukuDok {
protected:
    // The base SetUp comes first because it makes the directory. The same directory then serves as
    // the program's folder, with the print definitions in its "Dokumenty".
    void SetUp() override {
        OknoWydrukuDok::SetUp();
        std::filesystem::create_directories(Rejestr + "/Dokumenty");
        TFmKLVWydrukDok::UstawKatalogProgramu(Rejestr);
        TKLVBazaDanych::DefaultLang = "";
        ZainstalujOknoWydrukuDok();
        // Pokaz makes its dialog itself and returns only once it is closed, so the hook is the way
        // to get hold of it. It hands over an untyped pointer, which is turned back into the
        // dialog's class.
        TDmKLVDBGraphEnvResources::Hooks().Pokazane = [this](const void* AForm, const TKLVOknoModalne&) {
            Dialog = static_cast<TFmKLVWydrukDokOkno*>(const_cast<void*>(AForm));
        };
    }
    // Takes back the window and the program folder before the base class empties the hooks and
    // removes the directory.
    void TearDown() override {
        TFmKLVWydrukDok::UstawOkno(nullptr);
        TFmKLVWydrukDok::UstawKatalogProgramu("");
        OknoWydrukuDok::TearDown();
    }
    // Each line holds a document code, a file name and a description: "INW;Drugi;Wydruk drugi"
    // offers "Dokumenty/Drugi.rvp". The temporary stream closes at the end of the statement, so
    // the file is complete before the dialog reads it.
    void Definicje(const std::string& ALinie) { std::ofstream(Rejestr + "/Dokumenty/DokDruki.def") << ALinie; }
    // Returns the path of the chosen print file. The call blocks until the dialog closes, so
    // ADzialanie must end by closing it.
    AnsiString Wybierz(int ARodzaj, const std::function<void()>& ADzialanie) {
        TRunningClock zegar;
        TTimer czasomierz(nullptr);
        czasomierz.SetInterval(20);
        czasomierz.OnTimer = [&](TObject*) {
            // Dialog is null until the hook has reported the window. Until it is also visible, the
            // timer just tries again.
            if (Dialog == nullptr || !Dialog->Visible()) return;
            // The action sends keys and processes messages, so a timer left running could start it
            // again in the middle.
            czasomierz.SetEnabled(false);
            ADzialanie();
        };
        int zbart = 0;
        return TFmKLVWydrukDok::Pokaz(&Wydruk, ARodzaj, "INW", zbart, false, false, false, nullptr);
    }
    // Reads one stored number under the dialog's key, with AKlucz as an optional subkey. -100
    // means that the key or the value is missing, a number these tests do not store.
    int Zapisane(const char* AKlucz, const char* ANazwa) {
        TRegistry r;
        if (!r.OpenKeyReadOnly(AnsiString("SOFTWARE\\VARNHOLT\\KLVWin\\Okna\\WydrukDok") + AKlucz)) return -100;
        return r.ValueExists(ANazwa) ? r.ReadInteger(ANazwa) : -100;
    }
    TDmKLVWydrukDok Wydruk{nullptr, false};
    TFmKLVWydrukDokOkno* Dialog = nullptr;
};

TEST_F(WyborWydrukuDok, EscCancelsAndStillStoresTheOptionsAndThePlace) {
    Definicje("INW;Remanent;Remanent\r\n");
    const AnsiString wynik = Wybierz(TFmKLVWydrukDok::RodzajRemanent, [this] {
        // Changed before the cancel, so that the 2 checked below can be told apart as this run's
        // choice.
        Dialog->CbTylkoNiezerowe->SetItemIndex(2);
        Klawisz(Qt::Key_Escape);
    });
    EXPECT_EQ(wynik, "");
    // The options are kept under a subkey for the kind of printout, here RW_2, while the window's
    // place lies directly under the dialog's own key.
    EXPECT_EQ(Zapisane("\\RW_2", "TylkoNiezerowe"), 2);
    EXPECT_EQ(Wydruk.FTylkoNiezerowe, 2);
    EXPECT_NE(Zapisane("", "Left"), -100);
}

TEST_F(WyborWydrukuDok, EnterOnTheFormatOfAnOrdinaryDocumentConfirms) {
    Definicje("INW;Pierwszy;Pierwszy\r\nINW;Drugi;Drugi\r\n");
    AnsiString skrot;
    const AnsiString wynik = Wybierz(6, [&] {
        // For an ordinary document the format is the only option and so also the last, which is
        // why Enter confirms on it and the button names Enter beside F2.
        Dialog->UstawFokus(Dialog->CbPlik);
        Application->ProcessMessages();
        skrot = Dialog->StatBar->FindButton("OK")->ShortCutText();
        // Index 1 is the second line of the definitions, so the result has to be Drugi.rvp.
        Dialog->CbPlik->SetItemIndex(1);
        Klawisz(Qt::Key_Return);
    });
    EXPECT_EQ(skrot, "F2, Enter");
    EXPECT_EQ(wynik, AnsiString(Rejestr) + "/Dokumenty/Drugi.rvp");
}

TEST_F(WyborWydrukuDok, F2AcceptsTheThresholdAndConfirms) {
    Definicje("INW;Remanent;Remanent\r\n");
    const AnsiString wynik = Wybierz(TFmKLVWydrukDok::RodzajRemanent, [&] {
        // Index 0 is a choice that uses the threshold. The refresh brings the editor in line with
        // it before the text is accepted.
        Dialog->CbRem->SetItemIndex(0);
        Dialog->OdswiezWszystko();
        Dialog->MEditorAcceptText(Dialog->MEdWartoscRoznicy, "7,25");
        Klawisz(Qt::Key_F2);
    });
    EXPECT_EQ(wynik, AnsiString(Rejestr) + "/Dokumenty/Remanent.rvp");
    // After the confirmation the choices are found in the printout itself, with "7,25" as 7.25,
    // and the list's index in the registry as well.
    EXPECT_EQ(Wydruk.FRozniceRemanentu, 0);
    EXPECT_EQ(static_cast<double>(Wydruk.FWartoscRoznicy), 7.25);
    EXPECT_EQ(Zapisane("\\RW_2", "RozniceRemanentu"), 0);
}

// The dialog of each kind of printout as the operator sees it: the format
// alone for the e-invoice receipt, the price level for a price list, the
// differences for a comparison, and the stocktake's three rows.
TEST_F(WyborWydrukuDok, TheDialogOfEachKindLooksAsItsReference) {
    Definicje("INW;Pierwszy;Wydruk pierwszy\r\nINW;Drugi;Wydruk drugi\r\n");
    const std::pair<int, const char*> rodzaje[] = {{1, "cennik"}, {2, "remanent"}, {3, "roznice"}, {7, "upo"}};
    for (const auto& [rodzaj, nazwa] : rodzaje) {
        // The pointer still refers to the previous kind's dialog. Without the reset, the timer
        // could use it before the new window is reported.
        Dialog = nullptr;
        QImage obraz;
        Wybierz(rodzaj, [&] {
            // The picture is taken while the window is up. One fixed pixel format keeps the
            // comparison free of the format that the grab happens to give.
            obraz = Dialog->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            Klawisz(Qt::Key_Escape);
        });
        ExpectLikeReference(obraz, std::string("app/window/tests/reference/wydruk_dok_") + nazwa);
    }
}

// No caption or line of the dialog of any kind is cut and none covers
// another control, measured in the fonts this machine has: the stocktake's
// list is as wide as "WSZYSTKIE POZYCJE" needs.
TEST_F(WyborWydrukuDok, NoCaptionOrLineOfTheDialogIsCutOrCoversAnother) {
    Definicje("INW;Pierwszy;Wydruk pierwszy\r\nINW;Drugi;Wydruk drugi\r\n");
    // The same four kinds as in the reference test, as each shows a different set of rows.
    for (int rodzaj : {1, 2, 3, 7}) {
        Dialog = nullptr;
        windows_test::TCaptionFaults bledy;
        Wybierz(rodzaj, [&] {
            // Measured on the visible dialog and kept by value, since the checks run after it has
            // closed.
            bledy = windows_test::CaptionFaultsOf(Dialog);
            Klawisz(Qt::Key_Escape);
        });
        EXPECT_TRUE(bledy.Cut.empty()) << rodzaj << ": " << ::testing::PrintToString(bledy.Cut);
        EXPECT_TRUE(bledy.Overlapping.empty()) << rodzaj << ": " << ::testing::PrintToString(bledy.Overlapping);
    }
}

// At scale 2 the dialog is larger than the work area (the offscreen screen
// is 400 x 400 there): it is fitted into it and scrolls, no caption or line
// is cut in the scrolled area, and Tab brings each control it reaches into
// view (the near edge of one wider than the window).
TEST_F(WyborWydrukuDok, AtScaleTwoTheDialogScrollsAndTabBringsEachControlIntoView) {
    // In a run at any other scale the test is handed over to a run at scale 2 and ends here. What
    // follows is carried out only at that scale.
    if (!windows_test::AtScaleFactor("2")) {
        windows_test::ExpectPassesAtScaleFactor("2");
        return;
    }
    Definicje("INW;Pierwszy;Wydruk pierwszy\r\nINW;Drugi;Wydruk drugi\r\n");
    for (int rodzaj : {1, 2, 3, 7}) {
        Dialog = nullptr;
        windows_test::TCaptionFaults bledy;
        bool przewija = false, miesciSie = false;
        std::vector<std::string> poza;
        // A set, so a control reached twice counts once. More than one entry is expected for every
        // kind except 7, whose dialog has just the format.
        std::set<TWinControl*> odwiedzone;
        std::vector<int> granice;
        Wybierz(rodzaj, [&] {
            const TRect obszar = Screen->WorkAreaRect();
            przewija = Dialog->Scrolls();
            // The window's bounds and the work area's are kept only to be printed if the fit
            // fails.
            granice = {Dialog->Left(), Dialog->Top(), Dialog->Width(), Dialog->Height(),
                       obszar.Left,    obszar.Top,    obszar.Right,    obszar.Bottom};
            miesciSie = Dialog->Left() >= obszar.Left && Dialog->Top() >= obszar.Top &&
                        Dialog->Left() + Dialog->Width() <= obszar.Right &&
                        Dialog->Top() + Dialog->Height() <= obszar.Bottom;
            bledy = windows_test::CaptionFaultsOf(Dialog);
            std::vector<TWinControl*> lista;
            Dialog->GetTabOrderList(lista);
            // One press of Tab for each control in the tab order, so the walk is long enough to go
            // round once.
            for (size_t i = 0; i < lista.size(); ++i) {
                Klawisz(Qt::Key_Tab);
                TWinControl* c = Dialog->ActiveControl();
                if (!c) continue;
                odwiedzone.insert(c);
                // A control's place is relative to its parent panel, so it goes through screen
                // coordinates to the dialog's client area. That gives the place as it is after
                // scrolling.
                const TPoint p = Dialog->ScreenToClient(c->Parent()->ClientToScreen(TPoint{c->Left(), c->Top()}));
                // The top, left and bottom edges must be inside. The right edge may stick out only
                // for a control wider than the window: with a client width of 390, one of 500 at x
                // = 0 passes, but one of 100 at x = 300 does not.
                const bool widac = p.X >= 0 && p.Y >= 0 && p.Y + c->Height() <= Dialog->ClientHeight() &&
                                   (p.X + c->Width() <= Dialog->ClientWidth() || c->Width() > Dialog->ClientWidth());
                if (!widac) poza.push_back(windows_test::ControlTitle(c));
            }
            // Closes the dialog directly, whichever control the last Tab has led to.
            Dialog->SetModalResult(mrCancel);
        });
        EXPECT_TRUE(przewija) << rodzaj;
        EXPECT_TRUE(miesciSie) << rodzaj << ": " << ::testing::PrintToString(granice);
        // The e-invoice receipt's dialog has the format alone.
        EXPECT_EQ(odwiedzone.size() > 1, rodzaj != 7) << rodzaj << ": " << odwiedzone.size();
        EXPECT_TRUE(poza.empty()) << rodzaj << ": " << ::testing::PrintToString(poza);
        EXPECT_TRUE(bledy.Cut.empty()) << rodzaj << ": " << ::testing::PrintToString(bledy.Cut);
        EXPECT_TRUE(bledy.Overlapping.empty()) << rodzaj << ": " << ::testing::PrintToString(bledy.Overlapping);
    }
}

TEST_F(WyborWydrukuDok, SilentChoicesShowNothingWithTheWindowInstalled) {
    Definicje("INW;Pierwszy;Pierwszy\r\nINW;Drugi;Drugi\r\n");
    // Pokaz is called here without the timer, since nothing is to be answered. In both calls the
    // first line of the definitions is taken.
    int zbart = 0;
    // Silent when simple: two lines and no option to ask.
    EXPECT_EQ(TFmKLVWydrukDok::Pokaz(&Wydruk, 6, "INW", zbart, true, false, false, nullptr),
              AnsiString(Rejestr) + "/Dokumenty/Pierwszy.rvp");
    // Silent: even a stocktake's options are not asked.
    EXPECT_EQ(TFmKLVWydrukDok::Pokaz(&Wydruk, 2, "INW", zbart, false, true, false, nullptr),
              AnsiString(Rejestr) + "/Dokumenty/Pierwszy.rvp");
    // Still null, so the hook that reports a shown window was not called for either choice.
    EXPECT_EQ(Dialog, nullptr);
}

}  // namespace

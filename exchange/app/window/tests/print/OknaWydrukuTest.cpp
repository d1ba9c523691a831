// The printout's prompts as real windows on the offscreen window system:
// the free text typed in through the toolkit's keys and confirmed with
// Enter or cancelled with Esc, through the printout that takes the
// program's windows when it is made; the customer's address chosen with
// the arrows or cancelled; the lists' pick window filtered, marked and
// cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <functional>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TFmKLVLuznyTekst.h"
#include "exchange/print/TFmKLVWyborAdresuKontrahenta.h"
#include "exchange/print/TKLVOknaWydrukuOkienne.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/controls/TMTextGrid.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/window/TFmKLVWyborElementow.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/ListBox.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// Sends a press and a release straight to the focused widget and then lets the program handle what
// they set off. AKlawisz names the key, while ATekst is what an edit would insert, so a shortcut
// such as Ctrl+A passes no text.
void Wyslij(Qt::Key AKlawisz, const QString& ATekst = QString(), Qt::KeyboardModifiers AModyfikatory = {}) {
    QWidget* cel = QApplication::focusWidget();
    ASSERT_NE(cel, nullptr) << "no window has the focus";
    QKeyEvent wcisniety(QEvent::KeyPress, AKlawisz, AModyfikatory, ATekst);
    QApplication::sendEvent(cel, &wcisniety);
    QKeyEvent puszczony(QEvent::KeyRelease, AKlawisz, AModyfikatory, ATekst);
    // The press may have moved the focus or closed the window, so the release goes to the widget
    // focused now, and to the first one only if none is.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : cel, &puszczony);
    Application->ProcessMessages();
}

// Characters as the keyboard gives them: each its own key event.
void Wpisz(const QString& ATekst) {
    QTest::keyClicks(QApplication::focusWidget(), ATekst);
    Application->ProcessMessages();
}

// Runs AOkno's modal call; ADzialanie runs once a form of class T is up,
// from a timer of the modal loop, and gets that form.
template <class T>
void GdyOkno(const std::function<void(T*)>& ADzialanie, const std::function<void()>& AWywolanie) {
    // AWywolanie blocks inside the window's own modal loop, so the action has to come from a timer
    // set going before the call. The lambda may capture the locals by reference because they
    // outlive that call.
    TRunningClock zegar;
    TTimer czasomierz(nullptr);
    czasomierz.SetInterval(20);
    bool bylo = false;
    czasomierz.OnTimer = [&](TObject*) {
        auto* okno = dynamic_cast<T*>(Screen->ActiveForm());
        // Another form, or one not yet visible, leaves the timer running, and the next tick 20 ms
        // later looks again.
        if (okno == nullptr || !okno->Visible()) return;
        // Stopped before the action, which processes messages itself: a further tick during it
        // would run the action a second time on the same window.
        czasomierz.SetEnabled(false);
        bylo = true;
        ADzialanie(okno);
    };
    czasomierz.SetEnabled(true);
    AWywolanie();
    // Catches a call that returned without ever showing a window of class T, in which case the
    // action never ran and the checks after it would mislead.
    EXPECT_TRUE(bylo) << "the window did not open";
}

// The program's windows are one setting for the whole process, so each test installs them and
// takes them away again. W makes the documents and customers the tests print.
class OknaWydruku : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartOffscreen(); }
    void SetUp() override { ZainstalujOknaWydruku(); }
    void TearDown() override { TKLVOknaWydruku::UstawProgramu(nullptr); }
    wydruktest::TWydruk W;
};

TEST_F(OknaWydruku, TheFreeTextIsTypedInAndConfirmedOrCancelled) {
    TDmKLVDokument* dok = W.NowyDokument(33);
    // Must come after the windows are installed in SetUp, because the printout picks them up while
    // it is being constructed.
    TDmKLVWydrukDok modul(dok, false);
    ASSERT_NE(modul.FOkna, nullptr) << "the printout takes the program's windows";
    AnsiString tytul, podpis, propozycja;
    AnsiString wynik;
    GdyOkno<TFmKLVLuznyTekst>(
        [&](TFmKLVLuznyTekst* AOkno) {
            // The texts are copied while the window is up and compared after the call has
            // returned, when the form can no longer be counted on.
            tytul = AOkno->Caption();
            podpis = AOkno->LblPodpis->Caption();
            propozycja = AOkno->EdTekst->Text();
            Wyslij(Qt::Key_A, QString(), Qt::ControlModifier);  // the proposal is replaced
            Wpisz("Dostawa w piatek");
            Wyslij(Qt::Key_Return);
        },
        [&] {
            int pozycja = 0;
            // The part before the semicolon becomes the label and the part after it the proposal,
            // so "{Uwagi;brak}" asks for "Uwagi" and offers "brak". The answer is both returned
            // and kept in the document under 72.
            wynik = modul.PobierzLuznyTekst("{Uwagi;brak}", pozycja, 72, false, false);
        });
    EXPECT_EQ(wydruktest::S(tytul), "Tekst 2");
    EXPECT_EQ(wydruktest::S(podpis), "Uwagi");
    EXPECT_EQ(wydruktest::S(propozycja), "brak");
    EXPECT_EQ(wydruktest::S(wynik), "Dostawa w piatek");
    EXPECT_EQ(wydruktest::S(dok->GetTekst(72)), "Dostawa w piatek");

    // Esc cancels: the printout stops without a message and the text
    // asked before stays.
    GdyOkno<TFmKLVLuznyTekst>(
        [&](TFmKLVLuznyTekst*) {
            Wpisz("nie to");
            Wyslij(Qt::Key_Escape);
        },
        [&] {
            int pozycja = 0;
            // The exception is caught inside the call, so GdyOkno still gets to its own check that
            // the window opened.
            EXPECT_THROW(modul.PobierzLuznyTekst("{Inne;}", pozycja, 73, false, false), EAbort);
        });
    // The typed "nie to" was dropped with the window and never reached the document.
    EXPECT_EQ(dok->GetTekst(73), "");
    int pozycja = 0;
    // Called without GdyOkno, because no window may open here: text 72 already has an answer, and
    // that is returned instead of the proposal "brak".
    EXPECT_EQ(wydruktest::S(modul.PobierzLuznyTekst("{Uwagi;brak}", pozycja, 72, false, false)), "Dostawa w piatek");
}

TEST_F(OknaWydruku, TheAddressIsChosenWithTheArrowsOrTheChoiceCancelled) {
    TDmKLVKontrahent* kontrahent = W.NowyKontrahent();
    kontrahent->SetNazwa("Hurtownia Kos");
    kontrahent->SetOpisy(61, "3");
    const char* const miasta[] = {"Gdynia", "Opole", "Łódź"};
    // Each address differs from the others in its name, number, code and town. For i = 2 they are
    // "Magazyn 3", "12", "00-002" and "Łódź", so the checks on the last line cannot be met by
    // another address.
    for (int i = 0; i < 3; ++i) {
        kontrahent->SetPoleAdresu(i, 1, Ansi("Magazyn ") + std::to_string(i + 1));
        kontrahent->SetPoleAdresu(i, 2, "Polna");
        kontrahent->SetPoleAdresu(i, 14, std::to_string(10 + i));
        kontrahent->SetPoleAdresu(i, 3, "00-00" + std::to_string(i));
        kontrahent->SetPoleAdresu(i, 4, Ansi(miasta[i]));
    }
    TKLVOknaWydruku* okna = TKLVOknaWydruku::Programu();
    ASSERT_NE(okna, nullptr);
    std::vector<std::string> linie;
    int indeks = 0;
    bool wybrano = false;
    GdyOkno<TFmKLVWyborAdresuKontrahenta>(
        [&](TFmKLVWyborAdresuKontrahenta* AOkno) {
            // The lines are read from the list box while the window is up, then checked after it
            // has closed.
            for (int i = 0; i < AOkno->LbAdresy->Items()->Count(); ++i)
                linie.push_back(wydruktest::S(AOkno->LbAdresy->Items()->Strings(i)));
            // The choice starts at index 0, so two presses of Down lead to index 2, the third
            // address.
            Wyslij(Qt::Key_Down);
            Wyslij(Qt::Key_Down);
            Wyslij(Qt::Key_Return);
        },
        [&] { wybrano = okna->WybierzAdresKontrahenta(kontrahent, indeks); });
    ASSERT_EQ(linie.size(), 3u);
    EXPECT_NE(linie[2].find("Magazyn 3"), std::string::npos) << linie[2];
    EXPECT_NE(linie[2].find("Łódź"), std::string::npos) << linie[2];
    EXPECT_TRUE(wybrano);
    EXPECT_EQ(indeks, 2);

    // 1 is neither the first address nor the earlier choice of 2, so a cancel that wrote any of
    // those would be noticed.
    indeks = 1;
    GdyOkno<TFmKLVWyborAdresuKontrahenta>([&](TFmKLVWyborAdresuKontrahenta*) { Wyslij(Qt::Key_Escape); },
                                          [&] { wybrano = okna->WybierzAdresKontrahenta(kontrahent, indeks); });
    EXPECT_FALSE(wybrano);
    EXPECT_EQ(indeks, 1) << "a cancel leaves the index alone";

    // A customer without addresses gets no window.
    TDmKLVKontrahent* bez = W.NowyKontrahent();
    // Called directly: a window opened here would wait in its modal loop with nobody to answer it.
    EXPECT_FALSE(okna->WybierzAdresKontrahenta(bez, indeks));
}

// The lists' pick window: the filter finds a name in either case, Polish
// letters too; the marks of the rows it hides stay; Esc leaves the caller's
// set as it was.
class TListaProby : public TDmKLVListaElementow {
public:
    // The rows are handed over on construction as pairs of number and name. The numbers are what
    // the set of marks holds.
    explicit TListaProby(const std::vector<std::pair<int, AnsiString>>& AWiersze)
        : TDmKLVListaElementow(nullptr, nullptr, true) {
        PrzyjmijWiersze(AWiersze);
    }

protected:
    AnsiString Zapytanie() const override { return AnsiString(); }
};

TEST_F(OknaWydruku, ThePickWindowFiltersInEitherCaseAndKeepsHiddenMarks) {
    TListaProby lista({{1, Ansi("Mąka pszenna")}, {2, Ansi("MĄKA żytnia")}, {3, "Cukier"}});
    ZainstalujOknoWyboruElementow();
    TBrlSetOfIntegers wybrane(8);
    // Number 3 is "Cukier", which the filter typed below hides while it is marked.
    wybrane.Add(3);
    std::string widziane;
    bool potwierdzono = false;
    GdyOkno<TFmKLVWyborElementow>(
        [&](TFmKLVWyborElementow* AOkno) {
            AOkno->EdFiltr->SetFocus();
            Wyslij(Qt::Key_M, "m");
            // The letter travels as the event's text, since the key itself is given as unknown.
            // The filter now reads "mą", in small letters.
            Wyslij(Qt::Key_unknown, QString::fromUtf8("ą"));
            // Rows count from 0, so this takes the number of rows left and the name of the second
            // one: both flours pass the filter, whichever case they are written in.
            widziane = std::to_string(AOkno->IloscWidocznych()) + " " + wydruktest::S(AOkno->NazwaWidocznego(1));
            AOkno->GrWiersze->SetFocus();
            Application->ProcessMessages();
            // Down moves from the first visible row to the second, number 2, and Space marks it.
            // Number 1 is passed over and must stay unmarked.
            Wyslij(Qt::Key_Down);
            Wyslij(Qt::Key_Space, " ");
            AOkno->SetModalResult(mrOk);
        },
        [&] { potwierdzono = lista.ZaznaczWieleWWykazie(wybrane, false, nullptr, false); });
    EXPECT_EQ(widziane, "2 MĄKA żytnia");
    EXPECT_TRUE(potwierdzono);
    EXPECT_TRUE(wybrane.Contains(2));
    EXPECT_TRUE(wybrane.Contains(3)) << "hidden by the filter, still marked";
    EXPECT_FALSE(wybrane.Contains(1));

    // The set now holds 2 and 3. The same call is made again and cancelled, and both marks must
    // still be there.
    GdyOkno<TFmKLVWyborElementow>([&](TFmKLVWyborElementow*) { Wyslij(Qt::Key_Escape); },
                                  [&] { potwierdzono = lista.ZaznaczWieleWWykazie(wybrane, false, nullptr, false); });
    EXPECT_FALSE(potwierdzono);
    EXPECT_EQ(wybrane.GetCount(), 2) << "a cancel leaves the set alone";
    // This pointer is static and the fixture's TearDown does not reset it, so the test takes its
    // window out itself.
    TDmKLVListaElementow::OknoWyboru = nullptr;
}

}  // namespace

// The main window on a demo retail database, offscreen: the messages memo
// with its time column and its 1,001 lines, the tray's callback message and
// its menu, the status buttons, the close question and the hide step, and
// the window's timer driving the scheduler on a clock of the test's own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "exchange/app/window/TFrmMain.h"
#include "exchange/app/window/tests/OknoTestSupport.h"
#include "library/controls/TKLVEdit.h"
#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/TxTools.h"
#include "outside/connection/TDmKLVDBGraphEnvResources.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/DeviceContext.h"
#include "platform/FileSystem.h"
#include "platform/windows/CheckBoxes.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/Menus.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/WindowFrame.h"
#include "platform/windows/tests/CaptionFaults.h"
#include "platform/windows/tests/ScaledProcess.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

using namespace okno_test;

TEST_F(OknoGlowne, TheMemoKeepsItsLastThousandLinesAndOneNewWithAPaddedTimeColumn) {
    Otworz({"BAZA=Test"});
    ASSERT_FALSE(Okno->Zamykanie());
    // Shown, as the operator has it: the memo's lines live in its editor.
    Okno->Show();
    Okno->PageControl->SetActivePage(Okno->TabKomunikaty);
    Application->ProcessMessages();
    ASSERT_NE(Okno->Memo->Widget(), nullptr);
    ASSERT_GE(Linie().size(), 1u);
    EXPECT_NE(Linie()[0].find("| Uruchomiono program w wersji: "), std::string::npos);

    // The time column, padded with blanks to 54 pixels in the window's font.
    const std::string pierwsza = AnsiToUtf8(Okno->Memo->Lines()->Strings(0));
    const AnsiString kolumna = Okno->Memo->Lines()->Strings(0).substr(0, pierwsza.find('|'));
    auto ekran = TDeviceContext::CreateScreenCompatible();
    TCanvas miara(ekran.get());
    miara.Font()->Assign(Okno->Font());
    EXPECT_GE(miara.TextWidth(kolumna), TFrmMain::SzerokoscGodziny);
    EXPECT_LT(miara.TextWidth(kolumna.substr(0, kolumna.size() - 1)), TFrmMain::SzerokoscGodziny)
        << "no blank more than needed";
    EXPECT_EQ(kolumna.substr(0, 1), " ");
    EXPECT_EQ(kolumna[3], ':');

    Okno->Memo->Lines()->Clear();
    for (int i = 0; i < 1005; ++i) Okno->DodajKomunikat("linia " + IntToStr(i), 2, false);
    const auto linie = Linie();
    EXPECT_EQ(linie.size(), 1001u) << "1,000 kept and the new one";
    EXPECT_NE(linie.front().find("| linia 4"), std::string::npos);
    EXPECT_NE(linie.back().find("| linia 1004"), std::string::npos);

    // The memo and the file both show the text whole.
    Okno->DodajKomunikat("a|b", 2, false);
    EXPECT_NE(Linie().back().find("| a|b"), std::string::npos);
    EXPECT_NE(Log().find("|INFO   |a|b\n"), std::string::npos);
    EXPECT_TRUE(Okno->Komunikaty->Enabled()) << "more than one line offers the messages";
}

// A message longer than the memo is wide goes on over lines of their own
// that start under the text: the time column holds the time alone, and
// the lines read back as the message.
TEST_F(OknoGlowne, ALongMessageGoesOnUnderItsTextNotUnderTheTime) {
    Otworz({"BAZA=Test"});
    Okno->Show();
    Okno->PageControl->SetActivePage(Okno->TabKomunikaty);
    Application->ProcessMessages();
    Okno->Memo->Lines()->Clear();
    std::string dlugi;
    for (int i = 0; i < 40; ++i) dlugi += (i ? " " : "") + std::string("słowo") + std::to_string(i);
    Okno->DodajKomunikat(Utf8ToAnsi(dlugi), 2, false);
    const auto linie = Linie();
    ASSERT_GT(linie.size(), 1u) << "the message is longer than one line";
    const size_t kreska = linie[0].find("| ");
    ASSERT_NE(kreska, std::string::npos);
    EXPECT_EQ(linie[0][3], ':') << "the first line carries the time";
    auto ekran = TDeviceContext::CreateScreenCompatible();
    TCanvas miara(ekran.get());
    miara.Font()->Assign(Okno->Font());
    std::string razem;
    for (size_t i = 0; i < linie.size(); ++i) {
        SCOPED_TRACE(linie[i]);
        const size_t k = linie[i].find("| ");
        ASSERT_NE(k, std::string::npos);
        if (i > 0) {
            EXPECT_EQ(linie[i].substr(0, k).find_first_not_of(' '), std::string::npos) << "no time, only blanks";
            EXPECT_EQ(miara.TextWidth(Utf8ToAnsi(linie[i].substr(0, k))),
                      miara.TextWidth(Utf8ToAnsi(linie[0].substr(0, kreska))))
                << "the text starts where the first line's does";
        }
        EXPECT_LE(miara.TextWidth(Utf8ToAnsi(linie[i])), Okno->Memo->ClientWidth()) << "no line wraps again";
        razem += (i ? " " : "") + linie[i].substr(k + 2);
    }
    EXPECT_EQ(razem, dlugi);
    EXPECT_NE(Log().find("|INFO   |" + dlugi + "\n"), std::string::npos) << "the log keeps it on one line";
}

// No caption of a box or a button is cut and no control covers another,
// measured in the fonts the machine has, on every page: a long caption goes
// over two lines or widens its button, and a list is as wide as its lines.
TEST_F(OknoGlowne, NoCaptionOfABoxOrAButtonIsCut) {
    Otworz({"BAZA=Test"});
    const TCaptionFaults faults = CaptionFaultsOf(Okno);
    EXPECT_TRUE(faults.Cut.empty()) << ::testing::PrintToString(faults.Cut);
    EXPECT_TRUE(faults.Overlapping.empty()) << ::testing::PrintToString(faults.Overlapping);
}

// At scale 2 the window is larger than the work area (the offscreen
// screen is 400 x 400 there): it is fitted into it and scrolls, Tab brings
// each control of every page it reaches into view (the near edges of one
// larger than the window), and the button bar is reached at the foot.
TEST_F(OknoGlowne, AtScaleTwoTabBringsEachControlOfEveryPageIntoView) {
    if (!AtScaleFactor("2")) {
        ExpectPassesAtScaleFactor("2");
        return;
    }
    Otworz({"BAZA=Test"});
    Okno->Show();
    Application->ProcessMessages();
    ASSERT_TRUE(Okno->Scrolls());
    auto widac = [this](TControl* c) {
        const TPoint p = Okno->ScreenToClient(c->Parent()->ClientToScreen(TPoint{c->Left(), c->Top()}));
        return p.X >= 0 && p.Y >= 0 && (p.X + c->Width() <= Okno->ClientWidth() || c->Width() > Okno->ClientWidth()) &&
               (p.Y + c->Height() <= Okno->ClientHeight() || c->Height() > Okno->ClientHeight());
    };
    for (int strona = 0; strona < Okno->PageControl->PageCount(); ++strona) {
        TTabSheet* zakladka = Okno->PageControl->Pages(strona);
        Okno->PageControl->SetActivePage(zakladka);
        Application->ProcessMessages();
        std::vector<TWinControl*> lista;
        zakladka->GetTabOrderList(lista);
        std::set<TWinControl*> odwiedzone;
        std::vector<std::string> poza;
        // Once round the page, from wherever the focus came onto it.
        for (size_t i = 0; i <= lista.size(); ++i) {
            QWidget* cel = QApplication::focusWidget();
            ASSERT_NE(cel, nullptr);
            QKeyEvent wcisniety(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(cel, &wcisniety);
            QKeyEvent puszczony(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : cel, &puszczony);
            Application->ProcessMessages();
            TWinControl* c = Okno->ActiveControl();
            if (!c || !zakladka->ContainsControl(c)) continue;
            odwiedzone.insert(c);
            if (!widac(c)) poza.push_back(std::string(c->Name()));
        }
        EXPECT_FALSE(odwiedzone.empty()) << AnsiToUtf8(zakladka->Caption());
        EXPECT_TRUE(poza.empty()) << AnsiToUtf8(zakladka->Caption()) << ": " << ::testing::PrintToString(poza);
    }
    Okno->Perform(WM_VSCROLL, SB_BOTTOM);
    Okno->Perform(WM_HSCROLL, SB_TOP);
    EXPECT_EQ(Okno->StatusButtonBar->Top() + Okno->StatusButtonBar->Height(), Okno->ClientHeight());
}

// Every page holds all its controls above the button bar, with no caption
// cut or covered, as each is shown in turn: the third filter display and
// the limits of the export page, the services line of the import page.
TEST_F(OknoGlowne, EveryPageHoldsItsControlsWithNoCaptionCutOrCovered) {
    Otworz({"BAZA=Test"});
    Okno->Show();
    for (TTabSheet* strona : {Okno->TabKonfig, Okno->TabEksport, Okno->TabImport, Okno->TabUsluga}) {
        Okno->PageControl->SetActivePage(strona);
        Application->ProcessMessages();
        const windows_test::TCaptionFaults bledy = windows_test::CaptionFaultsOf(Okno);
        EXPECT_TRUE(bledy.Cut.empty()) << AnsiToUtf8(strona->Caption()) << ": " << ::testing::PrintToString(bledy.Cut);
        EXPECT_TRUE(bledy.Overlapping.empty())
            << AnsiToUtf8(strona->Caption()) << ": " << ::testing::PrintToString(bledy.Overlapping);
    }
}

TEST_F(OknoGlowne, TheTipIsCutToWhatTheTrayTakes) {
    const AnsiString dluga(200, 'x');
    EXPECT_EQ(PodpowiedzTray(dluga).size(), TrayDlugoscPodpowiedzi);
    EXPECT_EQ(PodpowiedzTray("Test"), "Kelvora <-> Sklep Internetowy (Test)");
}

// The offscreen platform has no notification area, as a desktop without a
// tray host has none: the window cannot go there, so it stays with the
// messages while the exchange runs, and the log says why. (The tray's own
// flow runs on a real X server with a tray host: OknoXvfbTest.)
TEST_F(OknoGlowne, OkWithoutANotificationAreaStartsTheExchangeAndKeepsTheWindowWithTheMessages) {
    // The system's tick count runs long past both intervals.
    TRunningClock zegar;
    TRunningClock::Now = 10000000;
    Otworz({"BAZA=Test"});  // no identity: the window stays to be configured
    ASSERT_FALSE(Okno->Zamykanie());
    EXPECT_FALSE(Okno->UkryjPoPokazaniu());
    Okno->Show();
    Application->ProcessMessages();
    EXPECT_EQ(Okno->PageControl->ActivePage(), Okno->TabKonfig);

    bool obsluzony = false;
    Okno->StatusButtonBarButtonClick(Okno->StatusButtonBar, Okno->StatusButtonBar->ButtonByName("OK"), obsluzony);
    EXPECT_TRUE(Okno->TimerImpEksp->Enabled());
    EXPECT_FALSE(Okno->IkonaWTray());
    EXPECT_TRUE(Okno->Visible()) << "no icon would bring a hidden window back";
    EXPECT_TRUE(Okno->TrybKomunikatow());
    EXPECT_EQ(Okno->PageControl->ActivePage(), Okno->TabKomunikaty);
    for (TTabSheet* t : {Okno->TabKonfig, Okno->TabEksport, Okno->TabImport, Okno->TabUsluga})
        EXPECT_FALSE(t->TabVisible());
    EXPECT_FALSE(Okno->StatusButtonBar->ButtonByName("OK")->Visible());
    EXPECT_EQ(AnsiToUtf8(Okno->StatusButtonBar->ButtonByName("Zamknij")->Text()), "Zamknij")
        << "nothing to minimize to";
    EXPECT_NE(Log().find("|WARNING|Brak obszaru powiadomień (tray): ikona nie może być pokazana, okno pozostaje "
                         "widoczne"),
              std::string::npos)
        << Log();
    EXPECT_TRUE(FileExists(Folder.Plik("Stan.xml"))) << "nothing was sent yet: the first tick ran at once\n" << Log();

    // "Zamknij" asks, as ending the program does; No keeps it running.
    Okno->StatusButtonBarButtonClick(Okno->StatusButtonBar, Okno->StatusButtonBar->ButtonByName("Zamknij"), obsluzony);
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst), "Czy rzeczywiście zamknąć program?");
    EXPECT_TRUE(Okno->Visible());
    EXPECT_TRUE(Okno->TimerImpEksp->Enabled()) << "the scheduler keeps running";

    // "Przywróć": the scheduler stops and the configuration shows again.
    Okno->PrzywrocClick(nullptr);
    EXPECT_FALSE(Okno->TimerImpEksp->Enabled());
    EXPECT_TRUE(Okno->Visible());
    EXPECT_EQ(Okno->PageControl->ActivePage(), Okno->TabKonfig);
    EXPECT_TRUE(Okno->TabKonfig->TabVisible());
    EXPECT_EQ(AnsiToUtf8(Okno->StatusButtonBar->ButtonByName("Zamknij")->Text()), "Zamknij");

    // A right click on the icon's callback message opens the tray menu,
    // a left click nothing.
    int pokazane = 0;
    auto* sonda = new TSonda(Okno);
    sonda->SetParent(Okno);
    sonda->Sprawdz = [&] {
        TPopupMenu* menu = TPopupMenu::ActivePopup();
        if (!menu) return false;
        ++pokazane;
        menu->CloseUp(nullptr);
        return true;
    };
    sonda->Start();
    SendMessage(Okno->Handle(), TrayWiadomosc, TrayIdentyfikator, TrayLewyPuszczony);
    EXPECT_EQ(pokazane, 0) << "a left click does nothing";
    SendMessage(Okno->Handle(), TrayWiadomosc, TrayIdentyfikator, TrayPrawyPuszczony);
    Application->ProcessMessages();
    EXPECT_EQ(pokazane, 1);

    // "Zakończ" asks; No keeps the program, Yes ends it.
    Pytania.clear();
    Okno->ZakonczClick(nullptr);
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst), "Czy rzeczywiście zamknąć program?");
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tytul), "UWAGA");
    EXPECT_EQ(Pytania[0].Flagi, 292);
    EXPECT_TRUE(Okno->Visible());
    Odpowiedz = 6;
    Okno->ZakonczClick(nullptr);
    EXPECT_EQ(Pytania.size(), 2u) << "one question, not a second one from the close";
    EXPECT_TRUE(Application->Terminated());
    EXPECT_NE(Log().find("Właczono zamykanie programu"), std::string::npos);
}

TEST_F(OknoGlowne, ClosingAsksAndNoKeepsTheWindow) {
    Otworz({"BAZA=Test"});
    Okno->Show();
    Application->ProcessMessages();
    bool zamknac = true;
    Okno->FormCloseQuery(nullptr, zamknac);
    EXPECT_FALSE(zamknac);
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_EQ(Pytania[0].Flagi, 292);
    EXPECT_NE(Log().find("Rozpoczęto zamykanie programu. "), std::string::npos);
    Odpowiedz = 6;
    zamknac = false;
    Okno->FormCloseQuery(nullptr, zamknac);
    EXPECT_TRUE(zamknac);
}

TEST_F(OknoGlowne, WithDatabaseAndIdentityTheHideStepRunsOnceAndTheTimerRunsTheScheduler) {
    TRunningClock zegar;
    TRunningClock::Now = 10000000;
    Otworz();
    ASSERT_TRUE(Okno->UkryjPoPokazaniu());
    EXPECT_NE(AnsiToUtf8(Okno->Caption()).find(" (Baza:Test)"), std::string::npos);
    Okno->Show();
    EXPECT_TRUE(Okno->TimerHide->Enabled()) << "the show switches the hide step on";
    // The hide step, then ticks of the window's timer, on the moving clock.
    for (int i = 0; i < 200 && Okno->TimerHide->Enabled(); ++i) Application->ProcessMessages();
    EXPECT_FALSE(Okno->TimerHide->Enabled());
    EXPECT_TRUE(Okno->Visible()) << "no notification area offscreen: the window stays with the messages";
    EXPECT_TRUE(Okno->TrybKomunikatow());
    EXPECT_TRUE(Okno->TimerImpEksp->Enabled());
    const uint32_t poczatek = Okno->Harmonogram().OstatniEksport;
    EXPECT_NE(poczatek, 0u) << "the first tick ran the export at once (nothing was sent yet)";
    // Sixty seconds later the timer's tick runs the next export.
    TRunningClock::Now += 61000;
    for (int i = 0; i < 5000 && Okno->Harmonogram().OstatniEksport == poczatek; ++i) Application->ProcessMessages();
    EXPECT_NE(Okno->Harmonogram().OstatniEksport, poczatek);
    EXPECT_TRUE(Okno->TimerImpEksp->Enabled()) << "switched on again after the tick";
}

TEST_F(OknoGlowne, AFailedConnectionClosesWithoutTheQuestion) {
    // Refused or raising, the connection fails the same way: logged, closed.
    struct {
        const char *baza, *ident;
    } przypadki[] = {{"BAZA=Test", "IDENT=nieznany"}, {"BAZA=Nieznana", "IDENT=admin"}};
    int wyglad = 0;
    TKLVBazaDanych::Wyglad = [&](TComponent*, int) { ++wyglad; };
    const int zasoby = TDmKLVDBGraphEnvResources::GlobalResources();
    // A window that closes at its start ends nothing else: the windows
    // after it in the process still run their loops and menus.
    const bool zakonczona = Application->Terminated();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.baza);
        delete Okno;
        Okno = nullptr;
        wyglad = 0;
        Otworz({p.baza, p.ident});
        EXPECT_TRUE(Okno->Zamykanie());
        EXPECT_FALSE(Okno->PowodZamkniecia().empty()) << "the program says it on the terminal";
        // The shared resources and the last look come whatever the start-up gave.
        EXPECT_EQ(TDmKLVDBGraphEnvResources::GlobalResources(), zasoby + 1);
        EXPECT_EQ(wyglad, 3);
        bool zamknac = false;
        Okno->FormCloseQuery(nullptr, zamknac);
        EXPECT_TRUE(zamknac);
        EXPECT_TRUE(Pytania.empty());
        EXPECT_EQ(AnsiToUtf8(Okno->Caption()).find("(Baza:"), std::string::npos);
        EXPECT_EQ(Application->Terminated(), zakonczona);
    }
    EXPECT_NE(Log().find("SEVERE |Nieznany użytkownik bazy: nieznany"), std::string::npos) << Log();
    EXPECT_NE(Log().find("SEVERE |Nieznane połączenie \"Nieznana\""), std::string::npos);
    TKLVBazaDanych::Wyglad = nullptr;
}

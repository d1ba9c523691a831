// The main window on a real X server of the test's own with Debian's tray
// host on it: the tray icon is clicked with the pointer (xdotool), and the
// configuring, messages-only and closing states are pictured from the
// server and compared with reference pictures (BRASSEL_WRITE_REFERENCES=1
// writes them anew). The window runs in a program of its own
// (tests/xvfb/OknoXvfbDriver.cpp), as a process has one window system.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/app/window/tests/OknoTestSupport.h"
#include "platform/testsupport/XServer.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

using namespace okno_test;

namespace {

// The tray host on the test's display, ended with the object.
class TTrayer {
public:
    explicit TTrayer(const std::string& display) {
        std::vector<std::string> args{"trayer",      "--edge",  "top",      "--align", "right",
                                      "--widthtype", "request", "--height", "24"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"DISPLAY=" + display, "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&FPid, "/usr/bin/trayer", nullptr, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
    }
    ~TTrayer() {
        if (FPid <= 0) return;
        kill(FPid, SIGTERM);
        int status = 0;
        waitpid(FPid, &status, 0);
    }
    bool Dziala() const { return FPid > 0; }

private:
    pid_t FPid = -1;
};

}  // namespace

TEST(OknoXvfb, TheTrayClickedWithThePointerAndTheThreeStatesLookAsTheirReferences) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::PathExists("/usr/bin/trayer") ||
        !testsupport::LayoutSwitchInstalled())
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap or trayer is not installed: the real X server case did not run";
    testsupport::TXServer serwer;
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    TTrayer trayer(serwer.Display);
    ASSERT_TRUE(trayer.Dziala());
    // The host owns the tray selection once its panel window is there. This
    // bound and the drivers' ten minutes below are bounds against a hang
    // only: a busy machine starts a host and a sanitized program slowly.
    const std::string szukaj =
        "DISPLAY=" + serwer.Display + " timeout 120 xdotool search --sync --class trayer > /dev/null";
    ASSERT_EQ(std::system(("env " + szukaj).c_str()), 0) << "the tray host did not come up";

    TFolder folder;
    const std::string wyjscie = folder.Plik("kroki.txt");
    // Dead keys compose in the toolkit's own table, whatever input method
    // the machine would pick.
    const std::string polecenie = "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
                                  " QT_QPA_PLATFORM=xcb QT_IM_MODULE=compose LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0"
                                  " timeout 600 '" OKNO_XVFB_DRIVER "' '" +
                                  folder.Sciezka + "' > '" + wyjscie + "' 2>&1";
    const int kod = std::system(polecenie.c_str());
    const std::string kroki = CzytajBajty(wyjscie);
    EXPECT_EQ(kod, 0) << kroki;
    EXPECT_NE(kroki.find("\nwpisane:" + xinput::CharacterTable() + "\n"), std::string::npos)
        << "every character typed into the field arrives in it\n"
        << kroki;
    for (const char* krok : {"tray 1\n", "menu 1\nkomunikaty 1\nminimalizuj 1\n", "menu 1\npytanie 1\nkoniec 1\n"})
        EXPECT_NE(kroki.find(krok), std::string::npos) << krok << "\n" << kroki;
    for (const char* obraz : {"okno_konfiguracja", "okno_tylko_komunikaty", "okno_zamykanie"}) {
        SCOPED_TRACE(obraz);
        QImage zrzut;
        ASSERT_TRUE(zrzut.load(QString::fromStdString(folder.Plik(std::string(obraz) + ".png")))) << kroki;
        ExpectLikeReference(zrzut, std::string("app/window/tests/reference/xvfb_") + obraz);
    }
}

// Without a tray host the window that would go to the tray stays on the
// screen, and its log says why: an exchange never runs unseen.
TEST(OknoXvfb, WithoutATrayHostTheWindowStaysVisibleAndTheLogSaysWhy) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real X server case did not run";
    testsupport::TXServer serwer;
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    TFolder folder;
    const std::string wyjscie = folder.Plik("kroki.txt");
    const std::string polecenie = "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
                                  " QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 timeout 600 '" OKNO_XVFB_DRIVER
                                  "' '" +
                                  folder.Sciezka + "' bez-tray > '" + wyjscie + "' 2>&1";
    const int kod = std::system(polecenie.c_str());
    const std::string kroki = CzytajBajty(wyjscie);
    EXPECT_EQ(kod, 0) << kroki;
    EXPECT_NE(kroki.find("krok 1\nwidoczne 1\n"), std::string::npos) << kroki;
    const std::string log = CzytajBajty(folder.Plik("Feldgate.log"));
    EXPECT_NE(
        log.find("|WARNING|Brak obszaru powiadomień (tray): ikona nie może być pokazana, okno pozostaje widoczne"),
        std::string::npos)
        << log;
}

// The folder chooser on a real X server: a double click on a folder opens
// it, and Esc cancels the dialog.
TEST(OknoXvfb, TheFolderChooserOpensADoubleClickedFolderAndEscCancels) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real X server case did not run";
    testsupport::TXServer serwer;
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    TFolder folder;
    const std::string wyjscie = folder.Plik("kroki.txt");
    const std::string polecenie = "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
                                  " QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 timeout 600 '" OKNO_XVFB_DRIVER
                                  "' '" +
                                  folder.Sciezka + "' folder > '" + wyjscie + "' 2>&1";
    const int kod = std::system(polecenie.c_str());
    const std::string kroki = CzytajBajty(wyjscie);
    EXPECT_EQ(kod, 0) << kroki;
    EXPECT_NE(kroki.find("folder beta\n"), std::string::npos) << "the double-clicked folder is open\n" << kroki;
    EXPECT_NE(kroki.find("result 2\n"), std::string::npos) << "Esc gives the result cancel\n" << kroki;
    EXPECT_NE(kroki.find("enter 1 alfa\n"), std::string::npos)
        << "Enter in the path field takes the typed folder as OK does\n"
        << kroki;
}

// At scale 2 on a screen 1000 pixels high the window is taller than the
// screen: it lies on the screen whole, frame included, and what it cut off
// is reached through the wheel and its scroll bar under the window manager,
// where the pointer presses a button that was out of view.
TEST(OknoXvfb, AtScaleTwoTheWindowFitsTheScreenAndScrollsToAButtonItCutOff) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool or openbox is not installed: the real X server case did not run";
    testsupport::TXServer serwer("1280x1000x24");
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    testsupport::TWindowManager menedzer(serwer.Display);
    ASSERT_TRUE(menedzer.Managing()) << "openbox did not come up: " << menedzer.Why();
    TFolder folder;
    const std::string wyjscie = folder.Plik("kroki.txt");
    const std::string polecenie =
        "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
        " QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 ASAN_OPTIONS=detect_leaks=0 timeout 600 '" OKNO_XVFB_DRIVER "' '" +
        folder.Sciezka + "' skala > '" + wyjscie + "' 2>&1";
    const int kod = std::system(polecenie.c_str());
    const std::string kroki = CzytajBajty(wyjscie);
    EXPECT_EQ(kod, 0) << kroki;
    for (const char* krok :
         {"miesci 1\n", "przewija 1\n", "ukryty 1\n", "kolko 1\n", "widoczny 1\n", "pasek 1\n", "klik 1\n"})
        EXPECT_NE(kroki.find(krok), std::string::npos) << krok << kroki;
}

// The X server dies under the running window: the program ends, and its
// log says why in one SEVERE line written before the end.
TEST(OknoXvfb, ADisplayThatDiesEndsTheProgramWithOneSevereLineInTheLog) {
    if (!testsupport::RealInputToolsInstalled())
        GTEST_SKIP() << "Xvfb or xdotool is not installed: the real X server case did not run";
    testsupport::TXServer serwer;
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    TFolder folder;
    const std::string polecenie = "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
                                  " QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 timeout 300 '" OKNO_XVFB_DRIVER
                                  "' '" +
                                  folder.Sciezka + "' ekran-ginie 2>&1";
    FILE* program = popen(polecenie.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string kroki;
    char linia[4096];
    while (kroki.find("gotowe ") == std::string::npos && std::fgets(linia, sizeof linia, program)) kroki += linia;
    EXPECT_NE(kroki.find("gotowe 1\n"), std::string::npos) << kroki;
    serwer.Stop();
    while (std::fgets(linia, sizeof linia, program)) kroki += linia;
    const int kod = pclose(program);
    EXPECT_NE(kod, 0) << "the program ended as the toolkit ends it: with a failure\n" << kroki;
    const std::string log = CzytajBajty(folder.Plik("Feldgate.log"));
    const std::string wiersz = "|SEVERE |Utracono połączenie z ekranem " + serwer.Display + ": program kończy pracę";
    size_t ile = 0;
    for (size_t at = log.find(wiersz); at != std::string::npos; at = log.find(wiersz, at + 1)) ++ile;
    EXPECT_EQ(ile, 1u) << log << "\n" << kroki;
}

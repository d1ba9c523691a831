// Every window of the window program an operator meets, on a real X server
// with a window manager, at the toolkit's scale 1 and 2: each looks as its
// reference picture (made once and checked by eye; BRASSEL_WRITE_REFERENCES=1
// writes them anew), and no caption is cut or covers another control,
// measured in the fonts the machine has. The windows run in a program of
// their own (tests/xvfb/ObrazyOkienDriver.cpp), as a process has one window
// system. The screen at scale 2 is twice as large, so every window has the
// room it has at scale 1: a form cut to a screen too small for it is the
// form layer's own case.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/app/window/tests/OknoTestSupport.h"
#include "platform/testsupport/XServer.h"

using namespace okno_test;

namespace {

// Each window the driver shows, and the picture it is compared with at
// scale 1 when another test already keeps that picture. The main window's
// pages with no radio button or "&" caption of their own are only measured,
// so the tree keeps no picture of them.
struct TOkno {
    const char* Nazwa;
    bool Obraz;
    const char* WzorzecSkali1;
};
const TOkno Okna[] = {{"wydruk_dokumentu", true, nullptr},
                      {"ustawienia_wydruku", true, nullptr},
                      {"zakres_stron", true, nullptr},
                      {"typ_eksportu", true, nullptr},
                      {"podglad", true, nullptr},
                      {"edytor_pasma", true, nullptr},
                      {"pole_linie", true, nullptr},
                      {"pole_obraz", true, nullptr},
                      {"wybor_folderu", true, nullptr},
                      {"pytanie", true, "xvfb_okno_zamykanie"},
                      {"blad", true, nullptr},
                      {"luzny_tekst", true, nullptr},
                      {"wybor_adresu", true, nullptr},
                      {"postep_pdf", true, nullptr},
                      {"postep_ftp", true, nullptr},
                      {"okno_konfiguracja", true, "xvfb_okno_konfiguracja"},
                      {"okno_eksport", true, nullptr},
                      {"okno_import", false, nullptr},
                      {"okno_usluga", false, nullptr},
                      {"okno_komunikaty", true, "xvfb_okno_tylko_komunikaty"}};

struct TSkala {
    const char* Czynnik;
    const char* Ekran;
    const char* Przyrostek;  // of the reference pictures' names
};

// What the driver printed of each window: its faults, one per line.
std::map<std::string, std::vector<std::string>> Bledy(const std::string& AWyjscie) {
    std::map<std::string, std::vector<std::string>> okna;
    std::istringstream wiersze(AWyjscie);
    std::string wiersz, okno;
    while (std::getline(wiersze, wiersz)) {
        if (wiersz.rfind("window ", 0) == 0) okna[okno = wiersz.substr(7)];
        else if (!okno.empty() && (wiersz.rfind("cut:", 0) == 0 || wiersz.rfind("overlap:", 0) == 0))
            okna[okno].push_back(wiersz);
    }
    return okna;
}

void SprawdzOkna(const TSkala& ASkala) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool or openbox is not installed: the real X server case did not run";
    testsupport::TXServer serwer(ASkala.Ekran);
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    auto menedzer = std::make_unique<testsupport::TWindowManager>(serwer.Display);
    // The manager has now and then ended at once while many tests started
    // servers side by side, saying nothing: a second one is tried first.
    if (!menedzer->Managing()) menedzer = std::make_unique<testsupport::TWindowManager>(serwer.Display);
    ASSERT_TRUE(menedzer->Managing()) << "the window manager did not come up";
    TFolder folder;
    const std::string wyjscie = folder.Plik("okna.txt");
    const std::string polecenie = "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
                                  " QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=" + ASkala.Czynnik +
                                  " LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 timeout 120 '" OBRAZY_OKIEN_DRIVER "' '" +
                                  folder.Sciezka + "' > '" + wyjscie + "' 2>&1";
    const int kod = std::system(polecenie.c_str());
    const std::string wydruk = CzytajBajty(wyjscie);
    EXPECT_EQ(kod, 0) << wydruk;
    const auto bledy = Bledy(wydruk);
    for (const TOkno& okno : Okna) {
        SCOPED_TRACE(okno.Nazwa);
        const auto b = bledy.find(okno.Nazwa);
        ASSERT_NE(b, bledy.end()) << "the window was not shown\n" << wydruk;
        EXPECT_TRUE(b->second.empty()) << ::testing::PrintToString(b->second);
        if (!okno.Obraz) continue;
        QImage zrzut;
        ASSERT_TRUE(zrzut.load(QString::fromStdString(folder.Plik(std::string(okno.Nazwa) + ".png")))) << wydruk;
        const std::string wzorzec = okno.WzorzecSkali1 && !*ASkala.Przyrostek
                                        ? std::string(okno.WzorzecSkali1)
                                        : std::string("okna/") + okno.Nazwa + ASkala.Przyrostek;
        ExpectLikeReference(zrzut, "app/window/tests/reference/" + wzorzec);
    }
}

}  // namespace

TEST(ObrazyOkien, EveryWindowAtScaleOneLooksAsItsReferenceWithNoCaptionCutOrCovered) {
    SprawdzOkna({"1", "1024x768x24", ""});
}

TEST(ObrazyOkien, EveryWindowAtScaleTwoLooksAsItsReferenceWithNoCaptionCutOrCovered) {
    SprawdzOkna({"2", "2048x1536x24", "_x2"});
}

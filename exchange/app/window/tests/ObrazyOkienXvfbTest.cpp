// Every window of the window program an operator meets, on a real X server
// with a window manager, at the toolkit's scale 1 and 2: each looks as its
// reference picture (made once and checked by eye; BRASSEL_WRITE_REFERENCES=1
// writes them anew), and no caption is cut or covers another control,
// measured in the fonts the machine has. The windows run in a program of
// their own (tests/xvfb/ObrazyOkienDriver.cpp), as a process has one window
// system. The screen at scale 2 is first twice as large, so every window
// has the room it has at scale 1 and none scrolls; on a screen of the same
// size as at scale 1 every window still lies on the work area with the
// window manager's frame, and one too large for it scrolls, its whole
// scrolled area holding every caption.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <map>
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
// so the tree keeps no picture of them. On the small screen at scale 2 the
// windows larger than its work area scroll; of them only the main window's
// first view, at the top of its scrolled area, and the preview, whose
// focused page view leaves its tool bar in view, are pictured there.
struct TOkno {
    const char* Nazwa;
    bool Obraz;
    const char* WzorzecSkali1;
    bool PrzewijaNaMalymEkranie;
    bool ObrazNaMalymEkranie;
};
const TOkno Okna[] = {{"wydruk_dokumentu", true, nullptr, true, false},
                      {"ustawienia_wydruku", true, nullptr, false, false},
                      {"zakres_stron", true, nullptr, false, false},
                      {"typ_eksportu", true, nullptr, false, false},
                      {"podglad", true, nullptr, true, true},
                      {"edytor_pasma", true, nullptr, true, false},
                      {"pole_linie", true, nullptr, false, false},
                      {"pole_obraz", true, nullptr, false, false},
                      {"wybor_folderu", true, nullptr, true, false},
                      {"pytanie", true, "xvfb_okno_zamykanie", false, false},
                      {"blad", true, nullptr, false, false},
                      {"luzny_tekst", true, nullptr, false, false},
                      {"wybor_adresu", true, nullptr, false, false},
                      {"postep_pdf", true, nullptr, false, false},
                      {"postep_ftp", true, nullptr, false, false},
                      {"okno_konfiguracja", true, "xvfb_okno_konfiguracja", true, true},
                      {"okno_eksport", true, nullptr, true, false},
                      {"okno_import", false, nullptr, true, false},
                      {"okno_usluga", false, nullptr, true, false},
                      {"okno_komunikaty", true, "xvfb_okno_tylko_komunikaty", true, false}};

struct TSkala {
    const char* Czynnik;
    const char* Ekran;
    const char* Przyrostek;  // of the reference pictures' names
    bool MalyEkran;          // the work area is smaller than some windows
};

struct TOgledziny {
    std::vector<std::string> Bledy;
    bool Przewija = false;
};

// What the driver printed of each window: its faults, one per line, and
// whether it scrolls.
std::map<std::string, TOgledziny> Ogledziny(const std::string& AWyjscie) {
    std::map<std::string, TOgledziny> okna;
    std::istringstream wiersze(AWyjscie);
    std::string wiersz, okno;
    while (std::getline(wiersze, wiersz)) {
        if (wiersz.rfind("window ", 0) == 0) okna[okno = wiersz.substr(7)];
        else if (okno.empty()) continue;
        else if (wiersz == "scrolls") okna[okno].Przewija = true;
        else if (wiersz.rfind("cut:", 0) == 0 || wiersz.rfind("overlap:", 0) == 0) okna[okno].Bledy.push_back(wiersz);
    }
    return okna;
}

void SprawdzOkna(const TSkala& ASkala) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool or openbox is not installed: the real X server case did not run";
    testsupport::TXServer serwer(ASkala.Ekran);
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    testsupport::TWindowManager menedzer(serwer.Display);
    ASSERT_TRUE(menedzer.Managing()) << "the window manager did not come up: " << menedzer.Why();
    TFolder folder;
    const std::string wyjscie = folder.Plik("okna.txt");
    const std::string polecenie = "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
                                  " QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=" + ASkala.Czynnik +
                                  " LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 timeout 120 '" OBRAZY_OKIEN_DRIVER "' '" +
                                  folder.Sciezka + "' > '" + wyjscie + "' 2>&1";
    const int kod = std::system(polecenie.c_str());
    const std::string wydruk = CzytajBajty(wyjscie);
    EXPECT_EQ(kod, 0) << wydruk;
    const auto ogledziny = Ogledziny(wydruk);
    for (const TOkno& okno : Okna) {
        SCOPED_TRACE(okno.Nazwa);
        const auto o = ogledziny.find(okno.Nazwa);
        ASSERT_NE(o, ogledziny.end()) << "the window was not shown\n" << wydruk;
        EXPECT_TRUE(o->second.Bledy.empty()) << ::testing::PrintToString(o->second.Bledy);
        EXPECT_EQ(o->second.Przewija, ASkala.MalyEkran && okno.PrzewijaNaMalymEkranie) << "whether the window scrolls";
        if (!(ASkala.MalyEkran ? okno.ObrazNaMalymEkranie : okno.Obraz)) continue;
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
    SprawdzOkna({"1", "1024x768x24", "", false});
}

TEST(ObrazyOkien, EveryWindowAtScaleTwoLooksAsItsReferenceWithNoCaptionCutOrCovered) {
    SprawdzOkna({"2", "2048x1536x24", "_x2", false});
}

TEST(ObrazyOkien, EveryWindowAtScaleTwoOnASmallScreenLiesOnItAndScrollsWhatItCannotShowWithNoCaptionCut) {
    SprawdzOkna({"2", "1024x768x24", "_x2_maly_ekran", true});
}

// A server's exchange as its README sets it up: the window program on a
// display (a desktop, or ssh -X) connected to the server's PostgreSQL
// database saves the shop's FTP server, typed with the keyboard, and the
// service then reads that configuration from the database and sends its
// lists to the FTP server. The window runs in a program of its own
// (tests/xvfb/KonfiguracjaSerweraDriver.cpp) on an X server with a window
// manager of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "exchange/app/window/tests/OknoTestSupport.h"
#include "platform/testsupport/XServer.h"

using namespace okno_test;

TEST(KonfiguracjaSerwera, TheWindowSavesTheFtpServerIntoTheDatabaseAndTheServiceSendsThere) {
    if (!testsupport::RealInputToolsInstalled() || !testsupport::WindowManagerInstalled())
        GTEST_SKIP() << "Xvfb, xdotool or openbox is not installed: the real X server case did not run";
    testsupport::TXServer serwer;
    ASSERT_TRUE(serwer.Running()) << "no X server could be started";
    testsupport::TWindowManager menedzer(serwer.Display);
    ASSERT_TRUE(menedzer.Managing()) << menedzer.Why();
    TFolder folder;
    const std::string wyjscie = folder.Plik("kroki.txt");
    // A bound against a hang only.
    const std::string polecenie = "env -u QT_QPA_PLATFORM DISPLAY=" + serwer.Display +
                                  " QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 timeout 600 '" KONFIGURACJA_DRIVER
                                  "' '" +
                                  folder.Sciezka + "' > '" + wyjscie + "' 2>&1";
    const int kod = std::system(polecenie.c_str());
    const std::string kroki = CzytajBajty(wyjscie);
    if (kroki.rfind("pominiete ", 0) == 0) GTEST_SKIP() << kroki;
    EXPECT_EQ(kod, 0) << kroki;
    for (const char* krok : {"wpisane 1\n", "zapisane 1\n", "usluga 1\n", "wyslane 1\n", "koniec 1\n"})
        EXPECT_NE(kroki.find(krok), std::string::npos) << krok << "\n" << kroki;
}

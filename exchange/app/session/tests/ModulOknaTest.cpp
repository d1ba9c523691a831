// The program's window mode before any window: the instance marker and the
// module that must lie beside the program.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exchange/app/session/ModulOkna.h"
#include "exchange/app/session/MutexOkna.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "platform/testsupport/XServer.h"

namespace {

// The runtime folder of the test, put back afterwards.
class FolderUruchomieniowy {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer hold it afterwards.
    explicit FolderUruchomieniowy(const std::string& folder) {
        if (const char* d = std::getenv("XDG_RUNTIME_DIR")) FDawny = d, FByl = true;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~FolderUruchomieniowy() {
        // A variable that was not there before is removed again rather than left empty, as a
        // reader of the environment can tell the two apart.
        if (FByl) setenv("XDG_RUNTIME_DIR", FDawny.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::string FDawny;
    // Set when the variable existed at all, so that an old value of "" is put back as "".
    bool FByl = false;
};

}  // namespace

TEST(MutexOkna, ASecondInstanceOpensTheSameMarkerBesideTheFirst) {
    TFolderTestu folder;
    FolderUruchomieniowy runtime(folder.Sciezka());
    // Both markers are declared after the runtime folder, so they are destroyed first, while
    // XDG_RUNTIME_DIR still names the test's folder.
    TMutexOkna pierwszy, drugi;
    ASSERT_TRUE(pierwszy.Utworz());
    EXPECT_TRUE(drugi.Utworz());
    EXPECT_EQ(TMutexOkna::Sciezka(), folder.Plik("Feldgate.lock"));
    // Whoever asks whether a window instance runs finds it held.
    const int f = open(folder.Plik("Feldgate.lock").c_str(), O_RDONLY);
    // Must stop the test: flock on a descriptor of -1 fails too, and the next check would then
    // pass without any lock being held.
    ASSERT_GE(f, 0);
    // A flock lock belongs to the open file description, so this separate open conflicts with the
    // markers even within one process. LOCK_NB turns the wait into an immediate failure.
    EXPECT_NE(flock(f, LOCK_EX | LOCK_NB), 0);
    close(f);
}

TEST(MutexOkna, AMarkerThatCannotBeMadeIsReported) {
    TFolderTestu folder;
    // A link in the marker's place is never followed; a missing folder
    // gives no marker either.
    ZapiszBajty(folder.Plik("cel"), "");
    // The link's target exists, so an open that followed the link would succeed; the failure
    // expected below can't come from a dangling link.
    ASSERT_EQ(symlink(folder.Plik("cel").c_str(), folder.Plik("Feldgate.lock").c_str()), 0);
    for (const std::string& runtimeFolder : {folder.Sciezka(), folder.Plik("brak")}) {
        SCOPED_TRACE(runtimeFolder);
        FolderUruchomieniowy runtime(runtimeFolder);
        TMutexOkna mutex;
        EXPECT_FALSE(mutex.Utworz());
        EXPECT_FALSE(mutex.Utworzony());
    }
}

TEST(ModulOkna, AMissingModuleOrARelativeFolderIsReportedWithoutRunningAnything) {
    TFolderTestu folder;
    TStartOkna start;
    TKoniecOkna koniec;
    // The folder is still empty here. The returned text is the reason for the failure, and it has
    // to name the file that was looked for.
    const AnsiString brak = UruchomModulOkna(folder.Sciezka(), start, koniec);
    EXPECT_NE(brak.find("the window module cannot be loaded"), AnsiString::npos) << brak;
    EXPECT_NE(brak.find("feldgate-window.so"), AnsiString::npos) << brak;
    // A file of that name that is no library.
    ZapiszBajty(folder.Plik("feldgate-window.so"), "not a library");
    // The name is now right and the file is there, so it is the loading itself that has to fail
    // and be reported.
    EXPECT_NE(UruchomModulOkna(folder.Sciezka(), start, koniec).find("cannot be loaded"), AnsiString::npos);
    EXPECT_NE(UruchomModulOkna("bin", start, koniec).find("not absolute"), AnsiString::npos);
}

// A display lets the window start only when its server takes connections:
// the toolkit would abort the program on one that does not.
TEST(ModulOkna, ADisplayThatAnswersOrAChosenToolkitPlatformLetsTheWindowStart) {
    TFolderTestu folder;
    // WAYLAND_DISPLAY holds a bare name that is looked up in XDG_RUNTIME_DIR, so "wayland-7" leads
    // to the socket bound below and "wayland-9" to nothing.
    FolderUruchomieniowy runtime(folder.Sciezka());
    // A Wayland server's socket in the runtime folder.
    const int wayland = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    std::snprintf(adres.sun_path, sizeof adres.sun_path, "%s/wayland-7", folder.Sciezka().c_str());
    ASSERT_EQ(bind(wayland, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
    // Nobody calls accept: a connect to a listening Unix socket completes as soon as it is queued.
    ASSERT_EQ(listen(wayland, 1), 0);
    std::unique_ptr<testsupport::TXServer> serwer;
    // Without the X tools the pointer stays null, and only the cases that need a live X server are
    // left out.
    if (testsupport::RealInputToolsInstalled()) serwer = std::make_unique<testsupport::TXServer>();
    const std::string martwy = testsupport::DeadDisplay();
    struct Przypadek {
        std::string Display, Wayland, Platforma;
        bool Mozna;
    };
    // "-" means the variable is unset, "" that it is set but empty. One live display is enough,
    // even beside a dead one, and "offscreen" needs none; "xcb" with a dead display is still
    // refused.
    std::vector<Przypadek> przypadki = {
        {"-", "-", "-", false},           {"", "", "", false},
        {martwy, "-", "-", false},        {martwy + ".0", "-", "xcb", false},
        {"nonsense", "-", "-", false},    {"-", "wayland-7", "-", true},
        {"-", "wayland-9", "-", false},   {martwy, "wayland-7", "-", true},
        {martwy, "-", "offscreen", true}, {"-", "-", "offscreen", true},
    };
    if (serwer && serwer->Running()) {
        przypadki.push_back({serwer->Display, "-", "-", true});
        przypadki.push_back({serwer->Display + ".0", "-", "xcb", true});
        przypadki.push_back({"unix" + serwer->Display, "-", "-", true});
    }
    const char* nazwy[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // From here to the restoring loop only EXPECT is used: a failed ASSERT would return at once
    // and leave the changed variables to later tests.
    std::string dawne[3];
    bool byly[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(nazwy[i]);
        byly[i] = v != nullptr;
        if (v) dawne[i] = v;
    }
    for (const auto& p : przypadki) {
        // Same order as nazwy, since one index picks both the name and its value.
        const std::string* wartosci[] = {&p.Display, &p.Wayland, &p.Platforma};
        for (int i = 0; i < 3; ++i) {
            if (*wartosci[i] != "-") setenv(nazwy[i], wartosci[i]->c_str(), 1);
            else unsetenv(nazwy[i]);
        }
        const AnsiString powod = PowodBrakuEkranu();
        // An empty reason means that the window may start.
        EXPECT_EQ(powod.empty(), p.Mozna) << p.Display << " " << p.Wayland << " " << p.Platforma << ": " << powod;
        // The full text is compared only for the bare dead display; the case with ".0" added is
        // not equal to martwy and skips this.
        if (p.Display == martwy && !p.Mozna)
            EXPECT_EQ(powod, "the display " + martwy + " does not answer (no X server takes connections there)");
    }
    for (int i = 0; i < 3; ++i) {
        if (byly[i]) setenv(nazwy[i], dawne[i].c_str(), 1);
        else unsetenv(nazwy[i]);
    }
    close(wayland);
}

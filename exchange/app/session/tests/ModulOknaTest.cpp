// The program's window mode before any window: the instance marker and the
// module that must lie beside the program.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstdlib>

#include "exchange/app/session/ModulOkna.h"
#include "exchange/app/session/MutexOkna.h"
#include "exchange/app/tests/AppTestSupport.h"

namespace {

// The runtime folder of the test, put back afterwards.
class FolderUruchomieniowy {
public:
    explicit FolderUruchomieniowy(const std::string& folder) {
        if (const char* d = std::getenv("XDG_RUNTIME_DIR")) FDawny = d, FByl = true;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~FolderUruchomieniowy() {
        if (FByl) setenv("XDG_RUNTIME_DIR", FDawny.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::string FDawny;
    bool FByl = false;
};

}  // namespace

TEST(MutexOkna, ASecondInstanceOpensTheSameMarkerBesideTheFirst) {
    TFolderTestu folder;
    FolderUruchomieniowy runtime(folder.Sciezka());
    TMutexOkna pierwszy, drugi;
    ASSERT_TRUE(pierwszy.Utworz());
    EXPECT_TRUE(drugi.Utworz());
    EXPECT_EQ(TMutexOkna::Sciezka(), folder.Plik("Feldgate.lock"));
    // Whoever asks whether a window instance runs finds it held.
    const int f = open(folder.Plik("Feldgate.lock").c_str(), O_RDONLY);
    ASSERT_GE(f, 0);
    EXPECT_NE(flock(f, LOCK_EX | LOCK_NB), 0);
    close(f);
}

TEST(MutexOkna, AMarkerThatCannotBeMadeIsReported) {
    TFolderTestu folder;
    // A link in the marker's place is never followed; a missing folder
    // gives no marker either.
    ZapiszBajty(folder.Plik("cel"), "");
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
    const AnsiString brak = UruchomModulOkna(folder.Sciezka(), start);
    EXPECT_NE(brak.find("the window module cannot be loaded"), AnsiString::npos) << brak;
    EXPECT_NE(brak.find("feldgate-window.so"), AnsiString::npos) << brak;
    // A file of that name that is no library.
    ZapiszBajty(folder.Plik("feldgate-window.so"), "not a library");
    EXPECT_NE(UruchomModulOkna(folder.Sciezka(), start).find("cannot be loaded"), AnsiString::npos);
    EXPECT_NE(UruchomModulOkna("bin", start).find("not absolute"), AnsiString::npos);
}

TEST(ModulOkna, ADisplayOrAChosenToolkitPlatformLetsTheWindowStart) {
    struct Przypadek {
        const char* Display;
        const char* Wayland;
        const char* Platforma;
        bool Mozna;
    };
    const Przypadek przypadki[] = {
        {nullptr, nullptr, nullptr, false},    {"", "", "", false},
        {":1", nullptr, nullptr, true},        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "offscreen", true},
    };
    const char* nazwy[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::string dawne[3];
    bool byly[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(nazwy[i]);
        byly[i] = v != nullptr;
        if (v) dawne[i] = v;
    }
    for (const auto& p : przypadki) {
        const char* wartosci[] = {p.Display, p.Wayland, p.Platforma};
        for (int i = 0; i < 3; ++i) {
            if (wartosci[i]) setenv(nazwy[i], wartosci[i], 1);
            else unsetenv(nazwy[i]);
        }
        EXPECT_EQ(PowodBrakuEkranu().empty(), p.Mozna)
            << (p.Display ? p.Display : "-") << " " << (p.Platforma ? p.Platforma : "-");
    }
    for (int i = 0; i < 3; ++i) {
        if (byly[i]) setenv(nazwy[i], dawne[i].c_str(), 1);
        else unsetenv(nazwy[i]);
    }
}

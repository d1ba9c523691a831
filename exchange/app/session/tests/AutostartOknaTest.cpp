// The window program's autostart entry in a temporary autostart folder:
// written valid for the desktop, read back, removed, the older entry gone.
#include <gtest/gtest.h>

#include "exchange/app/session/AutostartOkna.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

// desktop-file-validate's verdict on the file: its output, empty when valid.
std::string Walidacja(const std::string& plik, const TFolderTestu& folder) {
    const std::string wynik = folder.Plik("walidacja.txt");
    const int status = system(("desktop-file-validate '" + plik + "' > '" + wynik + "' 2>&1").c_str());
    const std::string tekst = CzytajBajty(wynik);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && tekst.find("error") == std::string::npos
               ? std::string{}
               : "status " + std::to_string(status) + ": " + tekst;
}

}  // namespace

TEST(AutostartOkna, WrittenValidReadBackAndRemovedWithTheOlderEntry) {
    TFolderTestu folder;
    const std::string autostart = folder.Plik("autostart");
    const TAutostartOkna wpis(autostart);
    // The older entry without the database goes at the write.
    ASSERT_EQ(system(("mkdir -p '" + autostart + "'").c_str()), 0);
    ZapiszBajty(autostart + "/Feldgate.desktop", "[Desktop Entry]\n");
    struct Przypadek {
        const char* Nazwa;
        const char* Uzytkownik;
        const char* Exec;
    };
    const Przypadek przypadki[] = {
        {"Sklep", "admin", "Exec=\"/opt/k l/feldgate\" BAZA=Sklep IDENT=admin CZEKAJ=45"},
        // Blanks, a dollar, a percent sign and a Polish letter: quoted for
        // the command line and escaped for the file.
        {"Sklep 2", "Jan $HOME", "Exec=\"/opt/k l/feldgate\" \"BAZA=Sklep 2\" \"IDENT=Jan \\\\$HOME\" CZEKAJ=45"},
        {"50%", "\xB3ukasz", "Exec=\"/opt/k l/feldgate\" BAZA=50%% IDENT=\xC5\x82ukasz CZEKAJ=45"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        wpis.Zapisz("/opt/k l/feldgate", p.Nazwa, p.Uzytkownik, 45);
        const std::string plik = autostart + "/Feldgate_" + AnsiToUtf8(p.Nazwa) + ".desktop";
        const std::string tresc = CzytajBajty(plik);
        EXPECT_NE(tresc.find(std::string(p.Exec) + "\n"), std::string::npos) << tresc;
        EXPECT_EQ(Walidacja(plik, folder), "");
        EXPECT_FALSE(FileExists(autostart + "/Feldgate.desktop"));
        int czekaj = 30;
        EXPECT_TRUE(wpis.Odczytaj(p.Nazwa, czekaj));
        EXPECT_EQ(czekaj, 45);
    }
    ZapiszBajty(autostart + "/Feldgate.desktop", "[Desktop Entry]\n");
    wpis.Usun("Sklep");
    EXPECT_FALSE(FileExists(autostart + "/Feldgate_Sklep.desktop"));
    EXPECT_FALSE(FileExists(autostart + "/Feldgate.desktop"));
    int czekaj = 30;
    EXPECT_FALSE(wpis.Odczytaj("Sklep", czekaj));
    // Removing what is not there is no failure.
    EXPECT_NO_THROW(wpis.Usun("Sklep"));
}

TEST(AutostartOkna, TheDelayIsReadFromTheCommandLineWhenItHoldsOne) {
    TFolderTestu folder;
    const TAutostartOkna wpis(folder.Sciezka());
    struct Przypadek {
        const char* Exec;
        int Czekaj;
    };
    const Przypadek przypadki[] = {
        {"\"/p/feldgate\" BAZA=S IDENT=a CZEKAJ=0", 0},
        {"\"/p/feldgate\" BAZA=S IDENT=a czekaj=12abc", 12},
        // Without "CZEKAJ=", or without a digit after it, the field keeps
        // its value and the entry still counts as there.
        {"\"/p/feldgate\" BAZA=S IDENT=a", 7},
        {"\"/p/feldgate\" BAZA=S IDENT=a CZEKAJ=x", 7},
        // At the very start of the command line it is not read.
        {"CZEKAJ=5 BAZA=S", 7},
        {"\"/p/feldgate\" CZEKAJ=99999999999", 30},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Exec);
        ZapiszBajty(folder.Plik("Feldgate_S.desktop"), std::string("[Desktop Entry]\r\nExec=") + p.Exec + "\r\n");
        int czekaj = 7;
        EXPECT_TRUE(wpis.Odczytaj("S", czekaj));
        EXPECT_EQ(czekaj, p.Czekaj);
    }
}

TEST(AutostartOkna, AConnectionNameNeverLeadsOutOfTheAutostartFolder) {
    TFolderTestu folder;
    const TAutostartOkna wpis(folder.Plik("autostart"));
    for (const char* nazwa : {"../x", "a/b", "a\\b", "x\ny"}) {
        SCOPED_TRACE(nazwa);
        EXPECT_THROW(wpis.Zapisz("/p/feldgate", nazwa, "a", 0), Exception);
        EXPECT_THROW(wpis.Usun(nazwa), Exception);
    }
    EXPECT_FALSE(DirectoryExists(folder.Plik("autostart")));
}

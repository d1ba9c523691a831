// The window's reading of the start keys: the plain keys only, its own
// delay default, the service's value rules.
#include <gtest/gtest.h>

#include "exchange/app/session/KluczeStartu.h"

TEST(KluczeStartu, TheWindowReadsThePlainKeysOnly) {
    struct Przypadek {
        std::vector<AnsiString> Parametry;
        const char* Baza;
        const char* Ident;
        int Czekaj;
        bool CzekajPodane;
    };
    const Przypadek przypadki[] = {
        {{"BAZA=Sklep", "IDENT=admin"}, "Sklep", "admin", 0, false},
        {{" baza= Sklep Ma\xB3y ", "ident=Admin"}, "Sklep Ma\xB3y", "Admin", 0, false},
        {{"-BAZA=Sklep", "-IDENT=admin", "-CZEKAJ=5"}, "", "", 0, false},
        {{"BAZA=A", "BAZA=B", "CZEKAJ=12"}, "B", "", 12, true},
        {{"BAZA=A", "CZEKAJ=abc"}, "A", "", 30, true},
        {{"CZEKAJ=-3", "srv", "/srv", "-nazwa=_x"}, "", "", -3, true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Baza);
        TKluczeStartu k;
        CzytajKluczeStartu(p.Parametry, false, k);
        EXPECT_EQ(k.Baza, p.Baza);
        EXPECT_EQ(k.Ident, p.Ident);
        EXPECT_EQ(k.Czekaj, p.Czekaj);
        EXPECT_EQ(k.CzekajPodane, p.CzekajPodane);
    }
    // The service reads the dash forms too.
    TKluczeStartu k;
    CzytajKluczeStartu({"-BAZA=Sklep", "-CZEKAJ=5"}, true, k);
    EXPECT_EQ(k.Baza, "Sklep");
    EXPECT_EQ(k.Czekaj, 5);
}

/*
 * Runs NazwaPliku over a table of paths and expects the text after the last "/" or "\", whichever
 * stands later; a path ending in a separator, like an empty one, gives an empty name.
 */
#include "exchange/app/NazwaPliku.h"

#include <gtest/gtest.h>

TEST(NazwaPliku, TheLastPartOfAPathWithEitherSeparator) {
    const struct {
        const char* Sciezka;
        const char* Nazwa;
    } Przypadki[] = {
        {"C:\\Wymiana\\exp_wyk_0001.xml", "exp_wyk_0001.xml"},
        {"/srv/wymiana/imp\\imp_dok_0001_1.xml", "imp_dok_0001_1.xml"},
        {"imp_dok.xml.zip", "imp_dok.xml.zip"},
        {"/srv/archiwum/.ukryty", ".ukryty"},
        {"/srv/bez_rozszerzenia", "bez_rozszerzenia"},
        {"/srv/wymiana/", ""},
        {"", ""},
    };
    for (const auto& P : Przypadki) EXPECT_EQ(NazwaPliku(P.Sciezka), P.Nazwa) << P.Sciezka;
}

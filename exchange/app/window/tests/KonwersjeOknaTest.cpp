// What the editor shows for a stored value and what it stores back, for
// every value whose control differs from it, as one table.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/app/window/KonwersjeOkna.h"

using namespace KonwersjeOkna;

// Each row goes from the stored value to the entry shown and on to the value saved, as if the
// editor were opened and saved untouched. Currency 1 shows as entry 3 and is saved as 9, and 9
// shows as entry 3 again, so a second save changes nothing.
TEST(KonwersjeOkna, EachValueShowsAsItsEntryAndSavesAsTheEntrysValue) {
    struct {
        const char* co;
        int zapisane, pozycja, poZapisie;
        // All conversions share one int signature, so the separator rows cast their characters on
        // the way in and out. The list rows pass the list's length and a fallback entry: 7 in a
        // list of 4 gives 0, -1 in a list of 3 gives 2.
        std::function<int(int)> pokaz, zapisz;
    } przypadki[] = {
        {"PolskieZnaki 7", 7, 4, 7, PozycjaPolskichZnakow, PolskieZnakiZPozycji},
        {"PolskieZnaki 4 is UTF-8 too", 4, 4, 7, PozycjaPolskichZnakow, PolskieZnakiZPozycji},
        {"PolskieZnaki 2", 2, 2, 2, PozycjaPolskichZnakow, PolskieZnakiZPozycji},
        {"ZamWalutoweRealizowac 1", 1, 3, 9, PozycjaZamWalutowych, ZamWalutoweZPozycji},
        {"ZamWalutoweRealizowac 9", 9, 3, 9, PozycjaZamWalutowych, ZamWalutoweZPozycji},
        {"ZamWalutoweRealizowac 2", 2, 1, 2, PozycjaZamWalutowych, ZamWalutoweZPozycji},
        {"ZamWalutoweRealizowac 3", 3, 2, 3, PozycjaZamWalutowych, ZamWalutoweZPozycji},
        {"StatusDlaNowychZamowien 3", 3, 1, 6, PozycjaStatusu, StatusZPozycji},
        {"StatusDlaNowychZamowien 0", 0, 0, 0, PozycjaStatusu, StatusZPozycji},
        {"SzyfrowanieFTP 7", 7, 0, 0, [](int v) { return PozycjaWListe(v, 4, 0); }, [](int p) { return p; }},
        {"SzyfrowanieFTP 3", 3, 3, 3, [](int v) { return PozycjaWListe(v, 4, 0); }, [](int p) { return p; }},
        {"WersjaTLSFTP -1", -1, 2, 2, [](int v) { return PozycjaWListe(v, 3, 2); }, [](int p) { return p; }},
        {"WersjaTLSFTP 0", 0, 0, 0, [](int v) { return PozycjaWListe(v, 3, 2); }, [](int p) { return p; }},
        {"RezerwacjaStanuZamOdb 5", 5, 0, 0, PoprawionaRezerwacja, [](int p) { return p; }},
        {"RezerwacjaStanuZamOdb 2", 2, 2, 2, PoprawionaRezerwacja, [](int p) { return p; }},
        {"SeparatorD ','", ',', 1, ',', [](int v) { return PozycjaSeparatora(static_cast<char>(v)); },
         [](int p) { return static_cast<int>(SeparatorZPozycji(p)); }},
        {"SeparatorD ';' is not '.'", ';', 1, ',', [](int v) { return PozycjaSeparatora(static_cast<char>(v)); },
         [](int p) { return static_cast<int>(SeparatorZPozycji(p)); }},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(p.pokaz(p.zapisane), p.pozycja) << p.co;
        // Uses the entry really shown, not the expected one, so both directions are tested as a
        // pair.
        EXPECT_EQ(p.zapisz(p.pokaz(p.zapisane)), p.poZapisie) << p.co;
    }
}

TEST(KonwersjeOkna, NumberFieldsTakeTheirDefaultForWhatIsNotANumber) {
    struct {
        // Both 0 and -1 show as empty, and empty is saved as -1. A typed "0" is saved as 0, but
        // comes back as an empty field.
        int limit;
        const char* tekst;
    } pokazane[] = {{0, ""}, {-1, ""}, {250, "250"}};
    for (const auto& p : pokazane) EXPECT_EQ(TekstLimitu(p.limit), p.tekst) << p.limit;
    struct {
        // A text counts only as a whole: "12a" gives the default and not 12. The same parser
        // serves port and timeout, with 21 and 30000 as defaults.
        const char* tekst;
        int limit, port, timeout;
    } zapisane[] = {{"", -1, 21, 30000},    {"12a", -1, 21, 30000},     {"250", 250, 250, 250},
                    {"abc", -1, 21, 30000}, {"2121", 2121, 2121, 2121}, {"0", 0, 0, 0}};
    for (const auto& z : zapisane) {
        EXPECT_EQ(LimitZTekstu(z.tekst), z.limit) << z.tekst;
        EXPECT_EQ(LiczbaZTekstu(z.tekst, 21), z.port) << z.tekst;
        EXPECT_EQ(LiczbaZTekstu(z.tekst, 30000), z.timeout) << z.tekst;
    }
}

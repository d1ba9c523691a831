// The window log: its line format and what a line keeps of its message,
// and the empty line that sets a program start off from the one before.
#include <gtest/gtest.h>

#include "exchange/app/PlikLoguProgramu.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "platform/Clock.h"

namespace {

TDateTime Chwila(int rok, int miesiac, int dzien, int godzina, int minuta, int sekunda) {
    return EncodeDate(rok, miesiac, dzien) + EncodeTime(godzina, minuta, sekunda, 0);
}

TDateTime StalaChwila() { return Chwila(2026, 3, 7, 9, 5, 1); }

}  // namespace

TEST(PlikLoguProgramu, TheLineHasItsFourColumnsWithTheYearModuloAThousand) {
    struct Przypadek {
        TDateTime Kiedy;
        int Poziom;
        const char* Tekst;
        const char* Linia;
    };
    const Przypadek przypadki[] = {
        {Chwila(2026, 3, 7, 9, 5, 1), 2, "abc", "07-03-26|09:05:01|INFO   |abc"},
        {Chwila(2100, 12, 31, 23, 59, 59), 0, "x", "31-12-100|23:59:59|SEVERE |x"},
        {Chwila(2000, 1, 1, 0, 0, 0), 4, "", "01-01-00|00:00:00|FINEST |"},
        // The text is the rest of the line, a "|" of its own kept.
        {Chwila(2026, 3, 7, 9, 5, 1), 1, "a|b", "07-03-26|09:05:01|WARNING|a|b"},
        // Each line of a message is a line of the file with all its columns.
        {Chwila(2026, 3, 7, 9, 5, 1), 3, "x\r\ny", "07-03-26|09:05:01|FINE   |x\n07-03-26|09:05:01|FINE   |y"},
        {Chwila(2026, 3, 7, 9, 5, 1), 2, "[MODBC/407] t\r\n\r\nopis|x\r\n",
         "07-03-26|09:05:01|INFO   |[MODBC/407] t\n07-03-26|09:05:01|INFO   |opis|x"},
        // A lone CR would overwrite the line on a terminal: a blank.
        {Chwila(2026, 3, 7, 9, 5, 1), 2, "a\rb\nc", "07-03-26|09:05:01|INFO   |a b\n07-03-26|09:05:01|INFO   |c"},
        // The system's "\" between its folders and names: "/" in the paths.
        {Chwila(2026, 3, 7, 9, 5, 1), 2, "Wczytano plik /srv/wymiana/zamowienia\\imp_dok_0001_7.xml (3 zam.)",
         "07-03-26|09:05:01|INFO   |Wczytano plik /srv/wymiana/zamowienia/imp_dok_0001_7.xml (3 zam.)"},
        {Chwila(2026, 3, 7, 9, 5, 1), 1, "\"/a\\b\" i [/c\\d] plik=/e\\f",
         "07-03-26|09:05:01|WARNING|\"/a/b\" i [/c/d] plik=/e/f"},
        // A name's byte written out stays as the name shows it; the folder's
        // "\" before it still turns.
        {Chwila(2026, 3, 7, 9, 5, 1), 2, "Plik /srv/zam\\imp_dok_0001_nl\\x0Aname.xml jest",
         "07-03-26|09:05:01|INFO   |Plik /srv/zam/imp_dok_0001_nl\\x0Aname.xml jest"},
        {Chwila(2026, 3, 7, 9, 5, 1), 2, "/a\\xC5\\x1B[2J\\x0", "07-03-26|09:05:01|INFO   |/a\\xC5\\x1B[2J/x0"},
        // A "\" outside a path stays.
        {Chwila(2026, 3, 7, 9, 5, 1), 2, "C:\\x a\\b 1/2\\3", "07-03-26|09:05:01|INFO   |C:\\x a\\b 1/2\\3"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Tekst);
        EXPECT_EQ(TPlikLoguProgramu::Linia(p.Kiedy, p.Poziom, p.Tekst), p.Linia);
    }
}

TEST(PlikLoguProgramu, AProgramStartIsSetOffByAnEmptyLineOnlyInAFileThatHoldsData) {
    TFolderTestu folder;
    const TClockSource dawny = SetClockSource({nullptr, nullptr, &StalaChwila});
    TPlikLoguProgramu log(folder.Plik("Feldgate.log"));
    ASSERT_TRUE(log.Otworz());
    log.Zapisz("Uruchomiono program w wersji: 1.2.3.4", 2);
    log.Zapisz(Ansi("Zażółć|reszta"), 0);
    log.Zapisz("Uruchomiono program w wersji: 1.2.3.4", 2);
    SetClockSource(dawny);
    EXPECT_EQ(CzytajBajty(log.Sciezka()),
              "07-03-26|09:05:01|INFO   |Uruchomiono program w wersji: 1.2.3.4\n"
              "07-03-26|09:05:01|SEVERE |Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87|reszta\n"
              "\n"
              "07-03-26|09:05:01|INFO   |Uruchomiono program w wersji: 1.2.3.4\n");
}

TEST(PlikLoguProgramu, AFileThatCannotBeWrittenLosesTheLineQuietly) {
    TFolderTestu folder;
    // A folder where the file should be, and a link in its place: neither
    // opens, and no line is written through the link.
    const std::string cel = folder.Plik("cel.log");
    ZapiszBajty(cel, "");
    ASSERT_EQ(symlink(cel.c_str(), folder.Plik("link.log").c_str()), 0);
    for (const std::string& sciezka : {folder.Sciezka(), folder.Plik("link.log"), folder.Plik("brak/Feldgate.log")}) {
        SCOPED_TRACE(sciezka);
        TPlikLoguProgramu log(sciezka);
        EXPECT_FALSE(log.Otworz());
        log.Zapisz("x", 2);
    }
    EXPECT_EQ(CzytajBajty(cel), "");
}

// A text from outside goes into a log line as one run of plain characters:
// line ends, escapes and bytes the log's code set cannot show are written
// as "\xHH", everything else stays as it was.
#include "exchange/app/NazwaDoLogu.h"

#include <gtest/gtest.h>

#include "platform/SysUtils.h"

TEST(NazwaDoLogu, ControlCharactersOfASystemTextAreEscapedAndTheRestStays) {
    const struct {
        const char* Opis;
        std::string Nazwa, Wynik;  // UTF-8
    } przypadki[] = {
        {"plain", "imp_dok_0001_a.xml", "imp_dok_0001_a.xml"},
        {"Polish letters", "zamówienie_żółw.xml", "zamówienie_żółw.xml"},
        {"LF", "a\n2026-12-24|SEVERE |b", "a\\x0A2026-12-24|SEVERE |b"},
        {"CR and CR LF", "a\rb\r\nc", "a\\x0Db\\x0D\\x0Ac"},
        {"escape, tab, DEL, NUL", std::string("\x1b[2J\t\x7F\0z", 8), "\\x1B[2J\\x09\\x7F\\x00z"},
        {"a backslash stays", "a\\x0A", "a\\x0A"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(AnsiToUtf8(NazwaDoLogu(Utf8ToAnsi(p.Nazwa))), p.Wynik) << p.Opis;
}

TEST(NazwaDoLogu, ANamesBytesKeepTheCharactersTheCodePageHoldsAndEscapeTheRest) {
    const struct {
        const char* Opis;
        std::string Bajty, Wynik;  // UTF-8
    } przypadki[] = {
        {"UTF-8 the code page holds", "zamówienie.xml", "zamówienie.xml"},
        {"ISO-8859-2 or Windows-1250", "zam\xF3wienie", "zam\\xF3wienie"},
        {"a cut sequence", "a\xC5", "a\\xC5"},
        {"UTF-8 outside the code page", "\xD0\xB7.xml", "\\xD0\\xB7.xml"},
        {"line ends", "a\r\nb", "a\\x0D\\x0Ab"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(AnsiToUtf8(NazwaDoLoguZBajtow(p.Bajty)), p.Wynik) << p.Opis;
}

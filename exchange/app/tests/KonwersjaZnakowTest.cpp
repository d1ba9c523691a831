#include "exchange/app/KonwersjaZnakow.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

// The 18 letters in the table's column order, as Windows-1250 bytes and as
// UTF-8 (what iconv and the platform's conversions are asked with).
const std::string LiteryWindows = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\xAF\x8F\xB9\xE6\xEA\xB3\xF1\xF3\x9C\xBF\x9F";
const char* const LiteryUtf8 = "ĄĆĘŁŃÓŚŻŹąćęłńóśżź";

std::string Bajty(std::initializer_list<int> bajty) {
    std::string wynik;
    for (int b : bajty) wynik += static_cast<char>(b);
    return wynik;
}

std::string Konwertuj(std::string tekst, int zrodlo, int cel) {
    KonwertujPolskieZnaki(tekst, zrodlo, cel);
    return tekst;
}

// The same text through the C library's converter, as a second opinion
// that shares no table with ours.
std::string Iconv(const std::string& tekst, const char* z, const char* na) {
    iconv_t cd = iconv_open(na, z);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << z << " -> " << na;
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string wejscie = tekst;
    std::vector<char> wyjscie(tekst.size() * 4 + 4);
    char* we = wejscie.data();
    size_t weLen = wejscie.size();
    char* wy = wyjscie.data();
    size_t wyLen = wyjscie.size();
    const size_t rc = iconv(cd, &we, &weLen, &wy, &wyLen);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<size_t>(-1));
    return std::string(wyjscie.data(), wyjscie.size() - wyLen);
}

// Every named 8-bit code set agrees, letter for letter, with the platform's
// conversions and with iconv.
TEST(KonwersjaZnakow, LettersAgreeWithThePlatformAndIconv) {
    struct Kod {
        int numer;
        TCodePage strona;
        const char* iconv;  // null: iconv has no such code page
    };
    const Kod kody[] = {
        {KLV_ZNAKI_WINDOWS, TCodePage::Windows1250, "CP1250"},
        {KLV_ZNAKI_LATIN2, TCodePage::Cp852, "CP852"},
        {KLV_ZNAKI_ISO8859_2, TCodePage::Iso8859_2, "ISO-8859-2"},
        {KLV_ZNAKI_MAZOVIA, TCodePage::Mazovia, nullptr},
    };
    for (const Kod& kod : kody) {
        const std::string nasze = Konwertuj(LiteryWindows, KLV_ZNAKI_WINDOWS, kod.numer);
        EXPECT_EQ(nasze, ConvertCodePage(LiteryWindows, TCodePage::Windows1250, kod.strona)) << kod.numer;
        if (kod.iconv) {
            EXPECT_EQ(nasze, Iconv(LiteryUtf8, "UTF-8", kod.iconv)) << kod.numer;
        }
        EXPECT_EQ(Konwertuj(nasze, kod.numer, KLV_ZNAKI_WINDOWS), LiteryWindows) << kod.numer;
    }
}

// Mazovia and the three unnamed code sets have no other reference than their
// table: each column written out here.
TEST(KonwersjaZnakow, ColumnsWithoutAnotherReference) {
    struct Kolumna {
        int numer;
        std::string litery;
    };
    const Kolumna kolumny[] = {
        {KLV_ZNAKI_MAZOVIA, Bajty({0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0, 0x86, 0x8D, 0x91, 0x92, 0xA4,
                                   0xA2, 0x9E, 0xA7, 0xA6})},
        {4, Bajty({0x80, 0x82, 0x84, 0x8B, 0x8D, 0x8E, 0x92, 0x97, 0x99, 0xA0, 0xA2, 0xA4, 0xAB, 0xAD, 0xAE, 0xB2, 0xB7,
                   0xB9})},
        {5, Bajty({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x88, 0x87, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x91,
                   0x90})},
        {6, Bajty({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                   0xA8})},
        {KLV_ZNAKI_ASCII, "ACELNOSZZacelnoszz"},
    };
    for (const Kolumna& k : kolumny) {
        EXPECT_EQ(Konwertuj(LiteryWindows, KLV_ZNAKI_WINDOWS, k.numer), k.litery) << k.numer;
        if (k.numer != KLV_ZNAKI_ASCII) {
            EXPECT_EQ(Konwertuj(k.litery, k.numer, KLV_ZNAKI_WINDOWS), LiteryWindows);
        }
    }
}

TEST(KonwersjaZnakow, TableCases) {
    struct Przypadek {
        std::string wejscie;
        int zrodlo;
        int cel;
        std::string wynik;
    };
    const Przypadek przypadki[] = {
        {"", 0, 1, ""},
        {"", 7, 0, ""},
        {"", 0, 7, ""},
        // Zażółć to plain letters.
        {Bajty({0x5A, 0x61, 0xBF, 0xF3, 0xB3, 0xE6}), 0, 3, "Zazolc"},
        // Nothing of code set 3 lies above 0x7F, so nothing changes.
        {"Zazolc \x7F", 3, 0, "Zazolc \x7F"},
        {"\x8C\x9F", 0, 8, "\xA6\xBC"},
        {"\xA1", 8, 0, "\xA5"},
        // A high byte that is no letter of the source column stays.
        {"\xFC", 0, 1, "\xFC"},
        {"\xFC", 0, 8, "\xFC"},
        {"\xFC", 0, 5, "\xFC"},
        // Mazovia Ż and Ź land in code set 5's swapped places.
        {"\xA1\xA0", 2, 5, "\x88\x87"},
        // A replaced byte is not looked up again: Windows Ą (A5) becomes
        // Latin II A4, which is not turned further; Latin II ą (A5) is not
        // confused with the Windows byte it came from.
        {"\xA5\xB9", 0, 1, "\xA4\xA5"},
        // Source UTF-8 gives system text whatever the target is.
        {"\xC5\x82", 7, 1, "\xB3"},
        {"\xC5\x82", 7, 3, "\xB3"},
        {"\xB3", 0, 7, "\xC5\x82"},
        {"\xB3", 2, 7, "\xC5\x82"},
        // A code set outside 0..8 leaves the text alone.
        {"\xA5", 0, 9, "\xA5"},
        {"\xA5", -1, 0, "\xA5"},
        {"\xC5\x82", 7, 12, "\xC5\x82"},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(Konwertuj(p.wejscie, p.zrodlo, p.cel), p.wynik) << p.zrodlo << " -> " << p.cel;
}

TEST(KonwersjaZnakow, WindowsToLatin2AndBackForEveryLetterText) {
    std::string tekst = "Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ 0123 <a&b>";
    tekst = Utf8ToAnsi(tekst);
    EXPECT_EQ(Konwertuj(Konwertuj(tekst, 0, 1), 1, 0), tekst);
}

TEST(KonwersjaZnakow, Utf8Paths) {
    EXPECT_EQ(TekstNaUtf8("\xB3"), "\xC5\x82");
    EXPECT_EQ(TekstNaUtf8(""), "");
    EXPECT_EQ(AnsiNaUtf8(LiteryWindows), LiteryUtf8);
    EXPECT_EQ(Utf8NaAnsi(LiteryUtf8), LiteryWindows);
    // A character the system's code page lacks, and a broken sequence.
    EXPECT_EQ(Utf8NaAnsi("a\xE2\x82\xAC"
                         "b"),
              "a\x80"
              "b");  // the euro sign is in Windows-1250
    EXPECT_EQ(Utf8NaAnsi("a\xE4\xB8\x80"
                         "b"),
              "a?b");
    EXPECT_EQ(Utf8NaAnsi("a\xC5"), "a?");
}

// The edges of well-formed UTF-8: the shortest and longest forms of each
// length, and the first byte beyond each edge.
TEST(KonwersjaZnakow, Utf8CharacterLengthsAtTheEdges) {
    const struct {
        std::string Bajty;
        int Dlugosc;
    } przypadki[] = {
        {"A", 1},
        {Bajty({0x7F}), 1},
        {Bajty({0xC2, 0x80}), 2},
        {Bajty({0xDF, 0xBF}), 2},
        {Bajty({0xE0, 0xA0, 0x80}), 3},
        {Bajty({0xED, 0x9F, 0xBF}), 3},  // the last before the surrogates
        {Bajty({0xEE, 0x80, 0x80}), 3},
        {Bajty({0xF0, 0x90, 0x80, 0x80}), 4},
        {Bajty({0xF4, 0x8F, 0xBF, 0xBF}), 4},  // U+10FFFF
        {Bajty({0x80}), 0},                    // a continuation alone
        {Bajty({0xC0, 0xAF}), 0},              // overlong
        {Bajty({0xC1, 0xBF}), 0},
        {Bajty({0xE0, 0x9F, 0xBF}), 0},
        {Bajty({0xED, 0xA0, 0x80}), 0},  // a surrogate
        {Bajty({0xF0, 0x8F, 0xBF, 0xBF}), 0},
        {Bajty({0xF4, 0x90, 0x80, 0x80}), 0},
        {Bajty({0xF5, 0x80, 0x80, 0x80}), 0},
        {Bajty({0xFF}), 0},
        {Bajty({0xC5}), 0},  // cut at the end
        {Bajty({0xE2, 0x82}), 0},
        {Bajty({0xE2, 0x28, 0xA1}), 0},  // a later byte no continuation
        {Bajty({0xF0, 0x90, 0x80, 0x41}), 0},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(DlugoscZnakuUtf8(p.Bajty, 0), p.Dlugosc) << testing::PrintToString(p.Bajty);
    EXPECT_EQ(DlugoscZnakuUtf8("ab", 2), 0) << "past the end";
    EXPECT_EQ(DlugoscZnakuUtf8("a\xC5\x82", 1), 2) << "inside a text";
}

}  // namespace

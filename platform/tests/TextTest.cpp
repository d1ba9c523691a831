/*
 * Checks code page conversion, case mapping, folding to ASCII and Polish collation, in several
 * tests over a whole page or the whole BMP. The references are independent: glibc's iconv for the
 * standard pages and for code page 437 under Mazovia, glibc's Unicode case tables for upper and
 * lower case. Expected Windows-1250 text is written either as raw bytes or as a UTF-8 literal
 * passed through Ansi, which has a test of its own. One test changes LC_ALL and the process locale
 * and puts both back at its end.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace {

// glibc's converter as the independent reference for the standard pages.
class Iconv {
public:
    // The target comes first, as in iconv_open. A page iconv doesn't know raises nothing here: the
    // tests ask Ok() before the first Convert.
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (Ok()) iconv_close(cd_);
    }
    // The descriptor has one owner; a copy would close it a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one short text from its beginning; nullopt means that iconv refused it, which the
    // tests read as "no such character in this page".
    std::optional<std::string> Convert(std::string_view in) {
        // The call without buffers puts the descriptor back into its initial state, so that a
        // refused character leaves nothing behind for the next of the many conversions made with
        // one object.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string src(in);
        // Room enough for the single character converted at a time. A result that didn't fit would
        // also come back as nullopt and pass for an unmapped character.
        char out[16];
        char* inPtr = src.data();
        size_t inLeft = src.size();
        char* outPtr = out;
        size_t outLeft = sizeof out;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
        // iconv has moved outPtr just past the last byte it wrote, so the two pointers bound the
        // result.
        return std::string(out, outPtr);
    }

private:
    iconv_t cd_;
};

// Low byte first and no byte order mark, as the name UTF-16LE tells iconv: Ł, U+0141, becomes 0x41
// 0x01.
std::string Utf16Le(char16_t ch) { return {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)}; }

// Takes exactly one UTF-16 unit; a refused conversion or a result of any other length gives
// nullopt.
std::optional<char16_t> FromUtf16Le(const std::optional<std::string>& s) {
    if (!s || s->size() != 2) return std::nullopt;
    // The casts to unsigned char matter where char is signed: in € (0xAC 0x20) the low byte would
    // be extended to 0xFFFFFFAC and wipe out the 0x20 above it, instead of giving 0x20AC.
    return static_cast<char16_t>(static_cast<unsigned char>((*s)[0]) | (static_cast<unsigned char>((*s)[1]) << 8));
}

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string s;
    for (unsigned v : values) s.push_back(static_cast<char>(v));
    return s;
}

// The byte at index b is b itself. The string starts with a NUL, so its length must be taken from
// size() and not from a C string function.
std::string AllBytes() {
    std::string s;
    for (unsigned b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

// Takes a number and not a byte because it is asked about code points too: U+0081 is the
// counterpart of byte 0x81, while U+0181 must not be taken for it.
bool IsWindows1250Undefined(unsigned b) { return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98; }

// One page under two names, the one the tested functions take and the one iconv knows.
struct StandardPage {
    TCodePage page;
    const char* iconvName;
};

const StandardPage kStandardPages[] = {
    {TCodePage::Windows1250, "WINDOWS-1250"},
    {TCodePage::Iso8859_2, "ISO-8859-2"},
    {TCodePage::Cp852, "CP852"},
};

}  // namespace

TEST(CodePageTables, EveryByteDecodesAsGlibcDoes) {
    for (const StandardPage& sp : kStandardPages) {
        Iconv decode("UTF-16LE", sp.iconvName);
        ASSERT_TRUE(decode.Ok()) << sp.iconvName;
        for (unsigned b = 0; b < 256; ++b) {
            std::optional<char16_t> expected = FromUtf16Le(decode.Convert(std::string(1, static_cast<char>(b))));
            if (!expected) {
                // glibc leaves these undefined; we keep them as C1 controls for the round trip.
                ASSERT_TRUE(sp.page == TCodePage::Windows1250 && IsWindows1250Undefined(b)) << sp.iconvName << " " << b;
                // The byte's own number becomes the code point: 0x81 is expected as U+0081.
                expected = static_cast<char16_t>(b);
            }
            EXPECT_EQ(CodePageCharToUnicode(sp.page, static_cast<unsigned char>(b)), *expected)
                << sp.iconvName << " byte " << b;
        }
    }
}

// The whole BMP, not just the 256 characters the page holds: the reverse
// table must neither miss a character nor invent a best-fit mapping.
TEST(CodePageTables, EveryCharacterEncodesAsGlibcDoes) {
    for (const StandardPage& sp : kStandardPages) {
        Iconv encode(sp.iconvName, "UTF-16LE");
        ASSERT_TRUE(encode.Ok()) << sp.iconvName;
        // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
        // loop.
        for (unsigned cp = 0; cp < 0x10000; ++cp) {
            // A surrogate is half of a pair and no character of its own.
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            auto ch = static_cast<char16_t>(cp);
            std::optional<std::string> expected = encode.Convert(Utf16Le(ch));
            // Here the reference is overruled: iconv refuses U+0081 and its four fellows, but they
            // must go back to the bytes that decode to them.
            if (sp.page == TCodePage::Windows1250 && IsWindows1250Undefined(cp)) expected = std::string(1, char(cp));
            unsigned char byte = 0;
            bool found = UnicodeToCodePageChar(sp.page, ch, byte);
            // Stopping at a difference also guards the dereference below: once this has passed, a
            // found character has an expected byte.
            ASSERT_EQ(found, expected.has_value()) << sp.iconvName << " U+" << std::hex << cp;
            if (found) {
                EXPECT_EQ(std::string(1, static_cast<char>(byte)), *expected)
                    << sp.iconvName << " U+" << std::hex << cp;
            }
        }
    }
}

TEST(CodePageTables, MazoviaIsCp437WithPolishLettersOnTop) {
    // The two arrays run in step: letters[0], Ą, is byte 0x8F. Here Ź stands before Ż, so their
    // capitals are 0xA0 and 0xA1.
    const std::u16string letters = u"ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    const unsigned bytes[] = {0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA0, 0xA1,
                              0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7};
    Iconv decode437("UTF-16LE", "CP437");
    ASSERT_TRUE(decode437.Ok());
    for (size_t i = 0; i < letters.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        EXPECT_EQ(CodePageCharToUnicode(TCodePage::Mazovia, byte), letters[i]) << i;
        unsigned char back = 0;
        EXPECT_TRUE(UnicodeToCodePageChar(TCodePage::Mazovia, letters[i], back));
        EXPECT_EQ(back, byte);
        // Code page 437's own character at that byte is gone (0xA2 held ó already).
        char16_t displaced = *FromUtf16Le(decode437.Convert(std::string(1, static_cast<char>(byte))));
        // Byte 0x8F is Å in code page 437 and Ą in Mazovia, so Å must have no byte left at all.
        // Only a character that differs from the new letter can be asked about, as the letter
        // itself is of course found.
        if (displaced != letters[i]) {
            EXPECT_FALSE(UnicodeToCodePageChar(TCodePage::Mazovia, displaced, back)) << i;
        }
    }
    for (unsigned b = 0; b < 256; ++b) {
        // With the eighteen letters passed over, the other 238 bytes must decode exactly as in
        // code page 437.
        if (std::find(std::begin(bytes), std::end(bytes), b) != std::end(bytes)) continue;
        std::optional<char16_t> cp437 = FromUtf16Le(decode437.Convert(std::string(1, static_cast<char>(b))));
        ASSERT_TRUE(cp437.has_value()) << b;
        EXPECT_EQ(CodePageCharToUnicode(TCodePage::Mazovia, static_cast<unsigned char>(b)), *cp437) << b;
    }
}

TEST(ConvertCodePage, PolishLettersBetweenEightBitPages) {
    // Ą Ć Ę Ł Ń Ó Ś Ż Ź ą ć ę ł ń ó ś ż ź in each page.
    const std::string win = Bytes(
        {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0xAF, 0x8F, 0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0xBF, 0x9F});
    // Position i is the same letter in every string, so any two strings of the table are each
    // other's expected result. Ż comes before Ź here, the reverse of the Mazovia test above.
    const struct {
        TCodePage page;
        std::string letters;
    } pages[] = {
        {TCodePage::Cp852, Bytes({0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0xBD, 0x8D, 0xA5, 0x86, 0xA9, 0x88, 0xE4,
                                  0xA2, 0x98, 0xBE, 0xAB})},
        {TCodePage::Mazovia, Bytes({0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0, 0x86, 0x8D, 0x91, 0x92, 0xA4,
                                    0xA2, 0x9E, 0xA7, 0xA6})},
        {TCodePage::Iso8859_2, Bytes({0xA1, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0xA6, 0xAF, 0xAC, 0xB1, 0xE6, 0xEA, 0xB3,
                                      0xF1, 0xF3, 0xB6, 0xBF, 0xBC})},
        {TCodePage::Ascii, "ACELNOSZZacelnoszz"},
    };
    for (const auto& p : pages) {
        EXPECT_EQ(ConvertCodePage(win, TCodePage::Windows1250, p.page), p.letters) << int(p.page);
        // There is no way back from Ascii: Ż and Ź have both become Z. The page is therefore
        // checked as a target only.
        if (p.page == TCodePage::Ascii) continue;
        EXPECT_EQ(ConvertCodePage(p.letters, p.page, TCodePage::Windows1250), win) << int(p.page);
        // The inner loop also pairs a page with itself, which must leave the letters as they are.
        for (const auto& q : pages) {
            if (q.page == TCodePage::Ascii) continue;
            EXPECT_EQ(ConvertCodePage(p.letters, p.page, q.page), q.letters);
        }
    }
    EXPECT_EQ(ConvertCodePage(win, TCodePage::Windows1250, TCodePage::Utf8), "ĄĆĘŁŃÓŚŻŹąćęłńóśżź");
    // Index 1 is the Mazovia entry, so the order of the table matters here.
    EXPECT_EQ(ConvertCodePage("ĄĆĘŁŃÓŚŻŹąćęłńóśżź", TCodePage::Utf8, TCodePage::Mazovia), pages[1].letters);
}

TEST(ConvertCodePage, Utf8AndEdgeCases) {
    // Every ordered pair is tried, a set with itself included: empty input must give empty output
    // and no fallback character.
    const TCodePage all[] = {TCodePage::Windows1250, TCodePage::Iso8859_2, TCodePage::Cp852,
                             TCodePage::Mazovia,     TCodePage::Ascii,     TCodePage::Utf8};
    for (TCodePage from : all) {
        for (TCodePage to : all) EXPECT_EQ(ConvertCodePage("", from, to), "");
    }
    // ł is U+0142, whose bits split into 0xC5 0x82.
    EXPECT_EQ(ConvertCodePage("\xB3", TCodePage::Windows1250, TCodePage::Utf8), "\xC5\x82");
    EXPECT_EQ(ConvertCodePage("Łódź", TCodePage::Utf8, TCodePage::Ascii), "Lodz");
    EXPECT_EQ(ConvertCodePage("x\xFFy", TCodePage::Utf8, TCodePage::Windows1250), "x?y");  // malformed UTF-8
    // The emoji takes four bytes in UTF-8 and two units in UTF-16; a fallback for each of either
    // would show as more than one underscore.
    EXPECT_EQ(ConvertCodePage("a😀b", TCodePage::Utf8, TCodePage::Cp852, '_'), "a_b");  // one character, one fallback
    EXPECT_EQ(ConvertCodePage("€", TCodePage::Utf8, TCodePage::Windows1250), "\x80");
    EXPECT_EQ(ConvertCodePage("\x80", TCodePage::Windows1250, TCodePage::Iso8859_2), "?");     // € not in ISO 8859-2
    EXPECT_EQ(ConvertCodePage("\x9A", TCodePage::Windows1250, TCodePage::Mazovia, '#'), "#");  // š not in Mazovia
    EXPECT_EQ(ConvertCodePage("\x9A", TCodePage::Windows1250, TCodePage::Cp852), "\xE7");
    EXPECT_EQ(ConvertCodePage("\x86", TCodePage::Mazovia, TCodePage::Utf8), "ą");
    EXPECT_EQ(ConvertCodePage("\x85", TCodePage::Mazovia, TCodePage::Ascii), "a");  // à of 437 still folds
    // A byte the source set doesn't have becomes U+FFFD where the target can hold it, not the
    // question mark an eight-bit target gets.
    EXPECT_EQ(ConvertCodePage("a\xE9", TCodePage::Ascii, TCodePage::Utf8), "a\uFFFD");
    // The length is given because the literal would otherwise end at the NUL, which must pass
    // through like any other character.
    EXPECT_EQ(ConvertCodePage(std::string("a\0b", 3), TCodePage::Windows1250, TCodePage::Cp852),
              std::string("a\0b", 3));
    EXPECT_EQ(ConvertCodePage("x\xFF", TCodePage::Utf8, TCodePage::Utf8), "x\xFF");  // same set: untouched

    // Windows-1250 survives a trip through UTF-8 and UTF-16 byte for byte, undefined bytes included.
    const std::string bytes = AllBytes();
    // An undefined byte travels as a C1 control: 0x81 becomes U+0081, in UTF-8 0xC2 0x81, and
    // comes back as 0x81.
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(bytes)), bytes);
    EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(bytes)), bytes);
    EXPECT_EQ(ConvertCodePage(ConvertCodePage(bytes, TCodePage::Windows1250, TCodePage::Utf8), TCodePage::Utf8,
                              TCodePage::Windows1250),
              bytes);
}

TEST(Text, AnsiLiteralsAndFallback) {
    // The expected literal is split before its last d: a hex escape takes every hex digit that
    // follows, so \xB9d would be read as one number.
    EXPECT_EQ(Ansi("Wystąpił błąd"),
              "Wyst\xB9pi\xB3 b\xB3\xB9"
              "d");
    EXPECT_EQ(Ansi("Zażółć gęślą jaźń"), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
    EXPECT_EQ(Ansi("ĄĆĘŁŃÓŚŹŻ"), "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(Ansi("„cudzysłów” – 5 €"),
              "\x84"
              "cudzys\xB3\xF3w\x94 \x96 5 \x80");
    // Ansi doesn't fold accents: ñ isn't in Windows-1250 and gives the fallback, not n.
    EXPECT_EQ(Ansi("ñ"), "?");
    EXPECT_EQ(UnicodeToAnsi(u"Ω✓x", '*'), "**x");
    EXPECT_EQ(UnicodeToAnsi(u"\xD800x"), "?x");  // lone surrogate
    EXPECT_EQ(Utf8ToAnsi("日本", '-'), "--");
    EXPECT_EQ(AnsiToUnicode("\xA3\xF3"
                            "d\x9F"),
              u"Łódź");
    EXPECT_EQ(AnsiToUtf8(Ansi("Łódź")), "Łódź");
    EXPECT_EQ(AnsiToUnicode("\x81"), u"\u0081");
}

// Text a person wrote, today in UTF-8 or earlier in Windows-1250: each
// reaches the system as the same Windows-1250 letters.
TEST(Text, Utf8OrAnsiTakesEitherForm) {
    // The cases pin down the choice: text that is well-formed UTF-8 from end to end is converted,
    // any other is returned byte for byte. The mixed case shows the cost: its stray 0xB3 keeps the
    // UTF-8 bytes of żółw unconverted as well.
    const struct {
        const char* Why;
        std::string In, Out;
    } cases[] = {
        {"UTF-8", "[Łódź]",
         "[\xA3\xF3"
         "d\x9F]"},
        {"Windows-1250",
         "[\xA3\xF3"
         "d\x9F]",
         "[\xA3\xF3"
         "d\x9F]"},
        {"Windows-1250 capitals",
         "\xA3\xD3"
         "D\x8F",
         "\xA3\xD3"
         "D\x8F"},
        {"plain ASCII", "Plik=/srv/a.sqlite", "Plik=/srv/a.sqlite"},
        {"empty", "", ""},
        {"UTF-8 beyond Windows-1250", "a日b", "a?b"},
        {"one bad byte makes the whole text Windows-1250", "żółw \xB3", "\xC5\xBC\xC3\xB3\xC5\x82w \xB3"},
        {"a UTF-8 sequence cut at the end", "ab\xC5", "ab\xC5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8OrAnsiToAnsi(c.In), c.Out) << c.Why;
    EXPECT_TRUE(IsWellFormedUtf8("Zażółć gęślą jaźń 😀"));
    EXPECT_FALSE(IsWellFormedUtf8(Ansi("Zażółć")));
    EXPECT_FALSE(IsWellFormedUtf8("\xED\xA0\x80"));  // a surrogate
    // Decoded without the check, 0xC0 0xAF would be a second spelling of the slash, 0x2F.
    EXPECT_FALSE(IsWellFormedUtf8("\xC0\xAF"));      // overlong
    // The second argument is a byte offset: at 1 starts the two-byte ł. At the end of the text the
    // length is 0, so a loop that steps by it must test for the end itself.
    EXPECT_EQ(Utf8CharLength("a\xC5\x82", 1), 2);
    EXPECT_EQ(Utf8CharLength("ab", 2), 0) << "past the end";
}

TEST(Text, FoldToAscii) {
    EXPECT_EQ(FoldPolishToAscii(Ansi("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ")), "Zazolc gesla jazn ACELNOSZZ");
    // The same word as raw bytes, so that this check doesn't lean on Ansi.
    EXPECT_EQ(FoldPolishToAscii(Bytes({0x5A, 0x61, 0xBF, 0xF3, 0xB3, 0xE6})), "Zazolc");
    // Despite the function's name, the other accented letters of the page lose their accents too.
    EXPECT_EQ(FoldPolishToAscii(Ansi("Čeština Ťažký Ŕ Ľ Đ Ő ű Ş")), "Cestina Tazky R L D O u S");
    // No plain letter: left as it is by the byte fold, the fallback in the Ascii code set.
    const std::string noBase = Ansi("ß € µ ×");
    EXPECT_EQ(FoldPolishToAscii(noBase), noBase);
    EXPECT_EQ(ConvertCodePage(noBase, TCodePage::Windows1250, TCodePage::Ascii), "? ? ? ?");
    EXPECT_EQ(ConvertCodePage(Ansi("Gęś é"), TCodePage::Windows1250, TCodePage::Ascii), "Ges e");
    // Every ASCII byte, the NUL and the control characters among them, must come through
    // unchanged.
    for (unsigned b = 0; b < 0x80; ++b) {
        std::string s(1, static_cast<char>(b));
        EXPECT_EQ(ConvertCodePage(s, TCodePage::Windows1250, TCodePage::Ascii), s);
    }
}

TEST(Text, CaseOfPolishLetters) {
    EXPECT_EQ(AnsiUpperCase(Ansi("zażółć gęślą jaźń")), Ansi("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
    EXPECT_EQ(AnsiLowerCase(Ansi("ZAŻÓŁĆ GĘŚLĄ JAŹŃ")), Ansi("zażółć gęślą jaźń"));
    EXPECT_EQ(AnsiUpperCase(Ansi("šťžľŕáâăäĺçčéëěíîďđňôőöřůúűüýţ")), Ansi("ŠŤŽĽŔÁÂĂÄĹÇČÉËĚÍÎĎĐŇÔŐÖŘŮÚŰÜÝŢ"));
    // None of these has a capital in the page. × and ÷ are bytes 0xD7 and 0xF7, 0x20 apart like
    // many letter pairs, so case mapping by a plain offset would turn ÷ into ×.
    EXPECT_EQ(AnsiUpperCase(Ansi("ß µ × ÷ 1 €")), Ansi("ß µ × ÷ 1 €"));
    // Ł and ł are 0x10 apart, Ą and ą 0x14, so no single offset serves the Polish letters.
    EXPECT_EQ(AnsiLowerChar('\xA3'), '\xB3');
    EXPECT_EQ(AnsiUpperChar('\xB9'), '\xA5');
    EXPECT_EQ(AnsiUpperChar('q'), 'Q');
}

// Every byte against glibc's own Unicode case tables (in a private locale
// object, so the process locale is not touched).
TEST(Text, CaseAgreesWithUnicodeForTheWholePage) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, locale_t(nullptr));
    for (unsigned b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        char16_t ch = CodePageCharToUnicode(TCodePage::Windows1250, static_cast<unsigned char>(b));
        // Both start as the byte itself and the lookups' answers are ignored: where the other case
        // isn't in the page, as the capital of µ (a Greek letter), the test counts on a failed
        // lookup leaving the argument alone.
        unsigned char upper = static_cast<unsigned char>(b), lower = static_cast<unsigned char>(b);
        UnicodeToCodePageChar(TCodePage::Windows1250, static_cast<char16_t>(towupper_l(ch, utf8)), upper);
        UnicodeToCodePageChar(TCodePage::Windows1250, static_cast<char16_t>(towlower_l(ch, utf8)), lower);
        EXPECT_EQ(static_cast<unsigned char>(AnsiUpperChar(c)), upper) << b;
        EXPECT_EQ(static_cast<unsigned char>(AnsiLowerChar(c)), lower) << b;
    }
    freelocale(utf8);
}

namespace {

// Reduces a comparison result to -1, 0 or 1, since only its sign carries meaning: 5 gives 1, -3
// gives -1.
int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(Collation, PolishAlphabetOrder) {
    // Strictly ascending, case ignored.
    const char* ascending[] = {
        "",  " ", "-x", "0", "09", "1",  "9",  "a", "a1", "aa", "ab", "ą", "ąa",   "b",    "c",
        "ć", "d", "e",  "é", "ea", "éa", "eb", "ę", "f",  "h",  "i",  "l", "lodz", "ł",    "łódź",
        "m", "n", "ń",  "o", "ó",  "p",  "q",  "s", "ś",  "t",  "z",  "ź", "ż",    "żaba", "żółw",
    };
    // Each pair is compared in both directions and each word with itself; the index difference
    // gives the expected sign. The list tells two kinds of accents apart: ą is a letter of its
    // own, after every word in a, so ab comes before ą, while é only breaks a tie with e, so é
    // comes before ea and ea before éa.
    for (size_t i = 0; i < std::size(ascending); ++i) {
        for (size_t j = 0; j < std::size(ascending); ++j) {
            std::string a = Ansi(ascending[i]), b = Ansi(ascending[j]);
            int expected = Sign(int(i) - int(j));
            EXPECT_EQ(Sign(AnsiCompareText(a, b)), expected) << ascending[i] << " / " << ascending[j];
            // The list is all lower case, so the comparison that heeds case must give the same
            // order.
            EXPECT_EQ(Sign(AnsiCompareStr(a, b)), expected) << ascending[i] << " / " << ascending[j];
            EXPECT_EQ(Sign(AnsiCompareText(AnsiUpperCase(a), b)), expected) << ascending[i] << " / " << ascending[j];
        }
    }
    // A space counts as a character: the fourth one decides, and a space comes before e.
    EXPECT_LT(AnsiCompareText(Ansi("Jan Kowalski"), Ansi("Janek")), 0);
    EXPECT_GT(AnsiCompareText(Ansi("Łódź"), Ansi("lodz")), 0);
    EXPECT_GT(AnsiCompareStr(Ansi("Łódź"), Ansi("Lodz")), 0);
}

TEST(Collation, CaseIsOnlyATieBreak) {
    EXPECT_EQ(AnsiCompareText(Ansi("ŻÓŁW"), Ansi("żółw")), 0);
    EXPECT_TRUE(AnsiSameText(Ansi("ŻÓŁW"), Ansi("żółw")));
    EXPECT_FALSE(AnsiSameText(Ansi("ŻÓŁW"), Ansi("zolw")));
    EXPECT_FALSE(AnsiSameText(Ansi("Ą"), Ansi("A")));
    EXPECT_FALSE(AnsiSameText("ab", "abc"));
    // With the same letters, lower case comes first.
    EXPECT_LT(AnsiCompareStr(Ansi("żółw"), Ansi("ŻÓŁW")), 0);
    // Letters decide before case, so AB precedes ac. Among words that differ only in case the
    // leftmost difference decides: aB precedes Ab because of its small a. Length goes before case
    // as well, hence Ł before łb.
    const char* ascending[] = {"a", "A", "ab", "aB", "Ab", "AB", "ac", "ą", "Ą", "Ł", "łb"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i)
        EXPECT_LT(AnsiCompareStr(Ansi(ascending[i]), Ansi(ascending[i + 1])), 0) << ascending[i];
}

// All 256 bytes form one total order: ties only for the same byte (or, case
// ignored, the same letter), and every pair agrees with the sorted order.
TEST(Collation, SingleBytesAreTotallyOrdered) {
    std::vector<std::string> singles;
    for (unsigned b = 0; b < 256; ++b) singles.emplace_back(1, static_cast<char>(b));
    for (const std::string& a : singles) {
        for (const std::string& b : singles) {
            ASSERT_EQ(AnsiCompareStr(a, b) == 0, a == b) << int(uint8_t(a[0])) << " " << int(uint8_t(b[0]));
            // Equal capitals serve as the test for "the same letter", which ties the comparison to
            // AnsiUpperCase.
            ASSERT_EQ(AnsiCompareText(a, b) == 0, AnsiUpperCase(a) == AnsiUpperCase(b));
            // Swapping the arguments must turn the sign round. std::sort below needs a consistent
            // comparison, so the test ends here if one pair fails.
            ASSERT_EQ(Sign(AnsiCompareStr(a, b)), -Sign(AnsiCompareStr(b, a)));
        }
    }
    std::sort(singles.begin(), singles.end(), [](const auto& a, const auto& b) { return AnsiCompareStr(a, b) < 0; });
    for (size_t i = 0; i < singles.size(); ++i) {
        // All later elements and not just the next one: neighbours alone wouldn't show an order
        // that fails to be transitive.
        for (size_t j = i + 1; j < singles.size(); ++j) ASSERT_LT(AnsiCompareStr(singles[i], singles[j]), 0);
    }
    // Non-alphanumerics first, then digits, then letters.
    auto pos = [&](const std::string& s) { return std::find(singles.begin(), singles.end(), s) - singles.begin(); };
    EXPECT_LT(pos("~"), pos("0"));
    EXPECT_LT(pos("\x80"), pos("0"));
    EXPECT_LT(pos("9"), pos("a"));
    // With nothing between them, the small ą and all the other forms of a lie before the capital
    // Ą.
    EXPECT_EQ(pos("b") - pos("\xA5"), 1);  // Ą directly before b
}

TEST(Text, ResultsDoNotDependOnTheLocale) {
    // Gathers the results of case mapping, folding, conversion and comparison into one value, so
    // that two locales can be compared with a single equality.
    auto snapshot = [] {
        std::vector<std::string> r;
        r.push_back(AnsiUpperCase(AllBytes()));
        r.push_back(AnsiLowerCase(AllBytes()));
        r.push_back(FoldPolishToAscii(AllBytes()));
        r.push_back(Ansi("Zażółć gęślą jaźń"));
        r.push_back(ConvertCodePage(AllBytes(), TCodePage::Windows1250, TCodePage::Cp852));
        std::string signs;
        const char* words[] = {"a", "Ą", "ą", "b", "Łódź", "lodz", "ŻÓŁW", "żółw", "zolw", "Z", "é", "e", "1"};
        for (const char* a : words) {
            for (const char* b : words) {
                // Less, equal and greater become the characters 0, 1 and 2. Thirteen words make
                // 169 pairs with two signs each, 338 characters.
                signs.push_back(char('1' + Sign(AnsiCompareStr(Ansi(a), Ansi(b)))));
                signs.push_back(char('1' + Sign(AnsiCompareText(Ansi(a), Ansi(b)))));
            }
        }
        r.push_back(signs);
        return r;
    };
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, since getenv points into the environment that setenv changes below. The name
    // from setlocale is copied for the same reason: a later call may overwrite it.
    std::string savedValue = saved ? saved : "";
    std::string savedLocale = std::setlocale(LC_ALL, nullptr);

    setenv("LC_ALL", "C", 1);
    // An empty name makes setlocale read the environment, where LC_ALL outranks the other locale
    // variables, so the variable must be set before the call.
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    const auto inC = snapshot();
    for (const char* name : {"C.UTF-8", "pl_PL.UTF-8", "cs_CZ.ISO-8859-2"}) {
        setenv("LC_ALL", name, 1);
        if (!std::setlocale(LC_ALL, "")) continue;  // not installed here
        EXPECT_EQ(snapshot(), inC) << name;
    }

    // A variable that wasn't set is removed again and not left empty; the pointer, not the copied
    // text, tells the two apart.
    if (saved) setenv("LC_ALL", savedValue.c_str(), 1);
    else unsetenv("LC_ALL");
    std::setlocale(LC_ALL, savedLocale.c_str());
}

// The one list of the eighteen Polish letters: every byte of Windows-1250
// checked against it, the base letter being the one the letter's name starts
// with when spelled without accents.
TEST(PolishLetters, EighteenBytesAndTheirBaseLetters) {
    const std::u16string_view letters = u"ĄąĆćĘęŁłŃńÓóŚśŹźŻż";
    // In step with the letters above: index 3 is ć and its base c. Ź and Ż share the base Z.
    const std::string_view bases = "AaCcEeLlNnOoSsZzZz";
    int found = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const size_t at = letters.find(CodePageCharToUnicode(TCodePage::Windows1250, static_cast<unsigned char>(byte)));
        SCOPED_TRACE(byte);
        EXPECT_EQ(IsPolishLetter(c), at != std::u16string_view::npos);
        // Any other byte is its own base, even an accented letter such as é; this is narrower than
        // FoldPolishToAscii.
        EXPECT_EQ(PolishLetterBase(c), at != std::u16string_view::npos ? bases[at] : c);
        found += IsPolishLetter(c) ? 1 : 0;
    }
    // The loop alone would pass if one of the letters were reached from no byte; the count shows
    // that all eighteen were met.
    EXPECT_EQ(found, 18);
    EXPECT_FALSE(IsPolishLetter(Ansi("é")[0]));
    EXPECT_TRUE(IsAsciiDigit('0') && IsAsciiDigit('9') && !IsAsciiDigit('a') && !IsAsciiDigit(Ansi("²")[0]));
}

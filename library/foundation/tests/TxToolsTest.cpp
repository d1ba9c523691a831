/*
 * Checks the text functions of TxTools on ANSI byte strings, along with its number and hexadecimal
 * helpers, code page conversions, message box and some free functions. Most tests build an object
 * from a literal, make one call and compare the result; tables hold the edge cases, such as
 * positions below zero, at the end and past it. Positions count from 0. EMException::Language,
 * OnMsgBox and MessageBoxPresenter are static or global, so the tests that set them restore or
 * clear them for those that follow.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "library/foundation/EMException.h"
#include "library/foundation/TxTools.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/TObject.h"
#include "platform/TStrings.h"

using namespace std::string_literals;

// --- Replacing -------------------------------------------------------------

TEST(TxToolsReplace, PositionalInsertAndReplaceAppendOutsideTheText) {
    struct Case {
        int pos;
        const char* ins;
        const char* chr;
    };
    // The two calls differ only for positions 0 to 2, where CharNo2Str drops the character it
    // replaces. Elsewhere there is nothing to replace, so both append.
    const Case cases[] = {
        {0, "XYabc", "XYbc"},   {1, "aXYbc", "aXYc"}, {2, "abXYc", "abXY"}, {3, "abcXY", "abcXY"},  // at the end
        {9, "abcXY", "abcXY"},                                                                      // past the end
        {-1, "abcXY", "abcXY"},                                                                     // below 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TxTools("abc").InsStr(c.pos, "XY"), c.ins) << c.pos;
        EXPECT_EQ(TxTools("abc").CharNo2Str(c.pos, "XY"), c.chr) << c.pos;
    }
    EXPECT_EQ(TxTools("").InsStr(0, "XY"), "XY");
    EXPECT_EQ(TxTools("abc").InsChar(1, '-'), "a-bc");
    EXPECT_EQ(TxTools("abc").CharNo2Char(2, '-'), "ab-");
}

TEST(TxToolsReplace, CharacterAndSetReplacement) {
    EXPECT_EQ(TxTools("banana").Chars2Str('a', "--"), "b--n--n--");
    EXPECT_EQ(TxTools("banana").Chars2Char('a', 'o'), "bonono");
    // Each character of the set gives the whole new text, so "<>" appears once for the dot and
    // once for the comma.
    EXPECT_EQ(TxTools("a.b,c;d").AnyChar2Str(".,", "<>"), "a<>b<>c;d");
    EXPECT_EQ(TxTools("a.b,c;d").AnyChar2Char(",.", '_'), "a_b_c;d");
    // Only the first min(source, target) characters map; the first match wins.
    EXPECT_EQ(TxTools("aabbcc").Chars2Chars("abc", "xy"), "xxyycc");
    // The second a of the source set is never matched: a maps to x, and b, third in the set, maps
    // to z. The y stays unused.
    EXPECT_EQ(TxTools("aab").Chars2Chars("aab", "xyz"), "xxz");
}

TEST(TxToolsReplace, Str2StrReplacesOnlyTheFirstOccurrence) {
    EXPECT_EQ(TxTools("abab").Str2Str("ab", "X", false), "Xab");
    // Without regard to case the first match is "aB" at 1, so the later "ab" stays. With regard to
    // case "AB" does not occur.
    EXPECT_EQ(TxTools("xaBab").Str2Str("AB", "X", true), "xXab");
    EXPECT_EQ(TxTools("xaBab").Str2Str("AB", "X", false), "xaBab");
    EXPECT_EQ(TxTools("abc").Str2Str("zz", "X", false), "abc");
    EXPECT_EQ(TxTools("abc").Str2Str("c", "", false), "ab");
    // The substring search takes only A-Z and a-z as equal letters.
    EXPECT_EQ(TxTools(Ansi("Łódź")).Str2Str(Ansi("ł"), "L", true), Ansi("Łódź"));
}

TEST(TxToolsReplace, NoPlFoldsEveryPolishLetter) {
    EXPECT_EQ(TxTools(Ansi("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ")).NoPl(), "Zazolc gesla jazn ACELNOSZZ");
    EXPECT_EQ(TxTools("plain 123").NoPl(), "plain 123");
}

TEST(TxToolsReplace, BuiltResultsDropNulBytes) {
    // The s suffix keeps the NUL and what follows; a plain literal would end after the a.
    const AnsiString withNul = "a\0b"s;
    EXPECT_EQ(TxTools(withNul).Chars2Char('x', 'y'), "ab");
    EXPECT_EQ(TxTools(withNul).InsStr(1, "-"), "a-b");
    // A NUL that comes in through the argument is dropped as well, here and in the replacement
    // below.
    EXPECT_EQ(TxTools("abc").InsStr(1, "\0"s), "abc");
    EXPECT_EQ(TxTools("abc").Chars2Char('b', '\0'), "ac");
    // The count covers source bytes before the NUL is dropped: three bytes are a, NUL and b, so
    // the result has two.
    EXPECT_EQ(TxTools("a\0bc"s).ExtractFrom(0, 3), "ab");
    // Deleting nothing still builds a new text, and so still loses the NUL.
    EXPECT_EQ(TxTools(withNul).DelCharsFrom(0, 0), "ab");
    EXPECT_EQ(TxTools(withNul).DelChars('z'), "ab");
    EXPECT_EQ(TxTools(withNul).NoPl(), "ab");
    // Not built: nothing to replace leaves the text as it is.
    EXPECT_EQ(TxTools(withNul).Str2Str("zz", "y", false), withNul);
    // A NUL is never found.
    EXPECT_EQ(TxTools(withNul).FindChar('\0', 0), -1);
    EXPECT_FALSE(TxTools(withNul).ContainsChar('\0'));
    EXPECT_EQ(TxTools(withNul).CountChar('\0'), 0);
    // The NUL keeps its place in the count of positions, so b is at 2.
    EXPECT_EQ(TxTools(withNul).FindChar('b', 0), 2);
}

// --- Deleting and extracting --------------------------------------------------

TEST(TxToolsDelete, DelCharsFromClampsPositionAndCount) {
    struct Case {
        int pos, count;
        const char* expected;
    };
    // A negative position moves to 0 and the count stays whole: -1 with 2 deletes both a and b.
    // ExtractFrom differs here. With INT_MAX twice, position plus count would overflow an int, and
    // the text must come back unchanged.
    const Case cases[] = {
        {1, 2, "adef"},   {-1, 2, "cdef"},  {-5, 2, "cdef"},   {4, 10, "abcd"},
        {6, 1, "abcdef"}, {2, 0, "abcdef"}, {2, -1, "abcdef"}, {INT_MAX, INT_MAX, "abcdef"},
        {0, INT_MAX, ""}, {5, 1, "abcde"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxTools("abcdef").DelCharsFrom(c.pos, c.count), c.expected) << c.pos << "," << c.count;
    EXPECT_EQ(TxTools("abc").DelCharNo(0), "bc");
    EXPECT_EQ(TxTools("abc").DelCharNo(3), "abc");
}

TEST(TxToolsDelete, ExtractFromWithOutOfRangePositions) {
    struct Case {
        int pos, count;
        const char* expected;
    };
    // The part of the range before the text uses up the count: -2 with 5 covers positions -2 to 2,
    // of which only three exist. -5 with 3 ends before the text starts and gives nothing. 2 with
    // INT_MAX would overflow if simply added, and must give the rest of the text.
    const Case cases[] = {
        {-2, 5, "012"},           {8, 5, "89"},           {10, 1, ""},           {3, 0, ""}, {3, -2, ""}, {-5, 3, ""},
        {2, INT_MAX, "23456789"}, {INT_MIN, INT_MAX, ""}, {0, 10, "0123456789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TxTools("0123456789").ExtractFrom(c.pos, c.count), c.expected) << c.pos << "," << c.count;
}

TEST(TxToolsDelete, DeletingBySetsAndControlCodes) {
    EXPECT_EQ(TxTools("a-b-c").DelChars('-'), "abc");
    EXPECT_EQ(TxTools(" a\tb\r\n").DelAnyChar(" \t\r\n"), "ab");
    EXPECT_EQ(TxTools("12-34 a5").DelAnyOtherChar("0123456789"), "12345");
    // An empty set of characters to keep keeps nothing.
    EXPECT_EQ(TxTools("abc").DelAnyOtherChar(""), "");
    // Codes 1 to 31 and 127 go, while the space and the codes from 0x80 up stay. The literal is
    // broken after \x7F because the c would be read as part of the escape.
    EXPECT_EQ(TxTools("a\tb\x01\x1F\x7F"
                      "c\x80 " +
                      Ansi("ż"))
                  .DelControlCodes(),
              "abc\x80 " + Ansi("ż"));
}

// --- Finding, counting ------------------------------------------------------------

TEST(TxToolsFind, FindStrStartsAndEmptySearchText) {
    const TxTools t("hello world lo");
    // "lo" stands at 3 and 12. A start of 4 passes the first, 13 leaves only "o", and a negative
    // start counts as 0.
    EXPECT_EQ(t.FindStr("lo", false, 0), 3);
    EXPECT_EQ(t.FindStr("lo", false, 4), 12);
    EXPECT_EQ(t.FindStr("lo", false, 13), -1);
    EXPECT_EQ(t.FindStr("lo", false, 14), -1);
    EXPECT_EQ(t.FindStr("lo", false, -3), 3);
    EXPECT_EQ(t.FindStr("LO", true, 0), 3);
    EXPECT_EQ(t.FindStr("LO", false, 0), -1);
    // An empty search text is found at the start position itself, but only where a character
    // stands there: 14 is the length, so it fails, as does 0 in an empty text.
    EXPECT_EQ(t.FindStr("", false, 2), 2);
    EXPECT_EQ(t.FindStr("", false, 14), -1);
    EXPECT_EQ(TxTools("").FindStr("", false, 0), -1);
    EXPECT_EQ(t.FindStr("world lo and more", false, 0), -1);
    EXPECT_TRUE(t.ContainsStr("WORLD", true));
    EXPECT_FALSE(t.ContainsStr("WORLD", false));
}

TEST(TxToolsFind, CharactersAndSets) {
    const TxTools t("  x, y");
    EXPECT_EQ(t.FindChar('y', 0), 5);
    EXPECT_EQ(t.FindChar('x', 3), -1);
    EXPECT_EQ(t.FindChar('x', 99), -1);
    EXPECT_EQ(t.FindAnyChar(",y", 0), 3);
    // The "Other" forms look for characters outside the set, so -1 below means that each character
    // of the text belongs to it.
    EXPECT_EQ(t.FindAnyOtherChar(" ", 0), 2);
    EXPECT_EQ(t.FindAnyOtherChar(" ,xy", 0), -1);
    EXPECT_TRUE(t.ContainsAnyChar("qy"));
    EXPECT_FALSE(t.ContainsAnyChar("qz"));
    EXPECT_TRUE(t.ContainsAnyOtherChar(" xy"));
    EXPECT_FALSE(TxTools("").ContainsAnyOtherChar("abc"));
    EXPECT_EQ(t.CountChar(' '), 3);
    EXPECT_EQ(t.CountAnyChar("xy"), 2);
    // Six characters less the three spaces.
    EXPECT_EQ(t.CountAnyOtherChar(" "), 3);
}

TEST(TxToolsFind, FindCharNotContained) {
    char c = 'z';
    // The search goes up from code 1 and gives the lowest one absent from the text.
    EXPECT_TRUE(TxTools("ordinary text").FindCharNotContained(c));
    EXPECT_EQ(c, '\x01');
    EXPECT_TRUE(TxTools("\x01\x02\x04").FindCharNotContained(c));
    EXPECT_EQ(c, '\x03');
    AnsiString all;
    // Starts at 1, since NUL is not a code the method may offer.
    for (int code = 1; code <= 255; ++code) all += static_cast<char>(code);
    c = 'z';
    EXPECT_FALSE(TxTools(all).FindCharNotContained(c));
    // On failure the caller's character keeps its value.
    EXPECT_EQ(c, 'z');
    // The first 254 characters are codes 1 to 254, which leaves 255 as the only answer.
    EXPECT_TRUE(TxTools(all.substr(0, 254)).FindCharNotContained(c));
    EXPECT_EQ(static_cast<unsigned char>(c), 255);
}

TEST(TxToolsFind, CountStrIsNonOverlapping) {
    // The search goes on behind each match: matches at 0 and 2 count, the one at 1 does not.
    EXPECT_EQ(TxTools("aaaa").CountStr("aa", false), 2);
    EXPECT_EQ(TxTools("aaa").CountStr("aa", false), 1);
    EXPECT_EQ(TxTools("abAB").CountStr("ab", true), 2);
    EXPECT_EQ(TxTools("abAB").CountStr("ab", false), 1);
    EXPECT_EQ(TxTools("ab").CountStr("abc", false), 0);
    // An empty text counts as 0, although FindStr can find one.
    EXPECT_EQ(TxTools("ab").CountStr("", false), 0);
}

// --- Comparing -------------------------------------------------------------------

TEST(TxToolsCompare, ByteOrderAndPolishUpperCasing) {
    // Only the sign of the result is relied on, not its size.
    EXPECT_LT(TxTools("abc").Compare("abd", false), 0);
    EXPECT_EQ(TxTools("abc").Compare("abc", false), 0);
    EXPECT_GT(TxTools("b").Compare("a", false), 0);
    EXPECT_LT(TxTools("ab").Compare("abc", false), 0);
    // Bytes compare unsigned: ą (0xB9) sorts after z.
    EXPECT_GT(TxTools(Ansi("ą")).Compare("z", false), 0);
    EXPECT_EQ(TxTools("abc").Compare("ABC", true), 0);
    EXPECT_NE(TxTools("abc").Compare("ABC", false), 0);
    // Case folding here covers the Polish letters, unlike the search in Str2Str, which folds only
    // A-Z.
    EXPECT_EQ(TxTools(Ansi("żółw ĄĘ")).Compare(Ansi("ŻÓŁW ąę"), true), 0);
    EXPECT_NE(TxTools(Ansi("żółw")).Compare(Ansi("ŻÓŁW"), false), 0);
    // Folding changes case and keeps the accent, so ż does not equal Z.
    EXPECT_NE(TxTools(Ansi("ż")).Compare("Z", true), 0);
}

TEST(TxToolsCompare, NCompareAndNCompareFrom) {
    EXPECT_EQ(TxTools("HDR_x").NCompare("hdr_", 4, true), 0);
    EXPECT_NE(TxTools("HDR_x").NCompare("hdr_", 4, false), 0);
    EXPECT_EQ(TxTools::NCompare("HDR_x", "hdr_", 4, true), 0);
    EXPECT_NE(TxTools("ab").NCompare("abc", 3, false), 0);  // shorter against longer
    // The limit of 2 hides the c that made the two differ with a limit of 3.
    EXPECT_EQ(TxTools("ab").NCompare("abc", 2, false), 0);
    // Comparing zero characters gives equal for any texts.
    EXPECT_EQ(TxTools("ab").NCompare("xyz", 0, false), 0);
    // Four counts ANSI bytes, one for each letter, so the differing fifth character is not
    // reached.
    EXPECT_EQ(TxTools(Ansi("łódź!")).NCompare(Ansi("ŁÓDŹ?"), 4, true), 0);
    EXPECT_EQ(TxTools("abcdef").NCompareFrom(2, "cd", 2, false), 0);
    // From 5 only "f" is left, which is shorter than "fg" and so not equal.
    EXPECT_NE(TxTools("abcdef").NCompareFrom(5, "fg", 2, false), 0);
    EXPECT_EQ(TxTools("abcdef").NCompareFrom(-1, "a", 2, false), 0);  // ExtractFrom(-1, 2) is "a"
}

// --- Words and fields --------------------------------------------------------------

TEST(TxToolsWords, SelectWordSkipsSeparatorRuns) {
    const TxTools t("  alpha  beta,gamma ");
    EXPECT_EQ(t.SelectWord(0, " "), "alpha");
    // The comma belongs to the word as long as it is not among the separators; the next line adds
    // it and splits the word.
    EXPECT_EQ(t.SelectWord(1, " "), "beta,gamma");
    EXPECT_EQ(t.SelectWord(1, " ,"), "beta");
    EXPECT_EQ(t.SelectWord(2, ", "), "gamma");
    EXPECT_EQ(t.SelectWord(3, ", "), "");
    // With no separators the whole text is word 0, outer spaces included.
    EXPECT_EQ(t.SelectWord(0, ""), "  alpha  beta,gamma ");
    EXPECT_EQ(TxTools("").SelectWord(0, " "), "");
}

TEST(TxToolsWords, SelectWordExFields) {
    struct Case {
        const char* text;
        int n;
        const char* seps;
        const char* field;
        bool missing;
    };
    // Unlike SelectWord, a repeated separator gives an empty field, so "a,,b" has three. The flag
    // tells an empty field from one that does not exist: "a," has an empty field 1 and no field 2,
    // and an empty text has no field 0.
    const Case cases[] = {
        {"a,,b", 0, ",", "a", false},  {"a,,b", 1, ",", "", false}, {"a,,b", 2, ",", "b", false},
        {"a,,b", 3, ",", "", true},    {",a", 0, ",", "", false},   {",a", 1, ",", "a", false},
        {"a, b", 1, ", ", "b", false},  // a run of different separators is one boundary
        {"a,", 1, ",", "", false},     {"a,", 2, ",", "", true},    {"", 0, ",", "", true},
        {"abc", 0, "", "abc", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the method leaves
        // the flag alone.
        bool missing = !c.missing;
        EXPECT_EQ(TxTools(c.text).SelectWordEx(c.n, missing, c.seps), c.field) << c.text << " #" << c.n;
        EXPECT_EQ(missing, c.missing) << c.text << " #" << c.n;
    }
    bool missing = true;
    EXPECT_EQ(TxTools::SelectWordEx("x;y;z", 2, missing, ";"), "z");
    EXPECT_FALSE(missing);
}

TEST(TxToolsWords, ParseLineFields) {
    TStringList list;
    // This entry must be gone after the first parse; otherwise it would shift the fields compared
    // below. The same list serves all cases, so each call has to clear it.
    list.Add("stale");
    struct Case {
        const char* text;
        std::vector<AnsiString> fields;
    };
    // The separator closes a field: "a;b;" has two fields, not three, and ";" has one empty field.
    // Text after the last separator forms a field only if there is some.
    const Case cases[] = {
        {"a;b;", {"a", "b"}}, {"a;;b", {"a", "", "b"}}, {"", {}}, {";", {""}}, {";a", {"", "a"}}, {"one", {"one"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(TxTools(c.text).ParseLineFields(&list, ';'), static_cast<int>(c.fields.size())) << c.text;
        for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(list.Strings(static_cast<int>(i)), c.fields[i]);
    }
    // Without a list the answer is 0, not the two fields of the text.
    EXPECT_EQ(TxTools("a;b").ParseLineFields(nullptr, ';'), 0);
}

// --- Padding ---------------------------------------------------------------------------

TEST(TxToolsPad, PadLeftAndPadRight) {
    struct Case {
        const char* text;
        char fill;
        int min, max;
        const char* left;
        const char* right;
    };
    // PadLeft fills and cuts on the left, so it keeps the end of the text; PadRight keeps the
    // start. Text is filled up to min and cut only above max, so "ab" with 5 and 10 becomes five
    // characters. If min is above max, min wins: "12345" with 3 and 1 keeps three.
    const Case cases[] = {
        {"7", '0', 2, 2, "07", "70"},         {"123", '0', 2, 2, "23", "12"}, {"7", '0', 4, 4, "0007", "7000"},
        {"12345", '0', 4, 4, "2345", "1234"}, {"a", 'x', -3, 2, "a", "a"},    {"12345", '0', 3, 1, "345", "123"},
        {"ab", ' ', 5, 10, "   ab", "ab   "}, {"", '*', 2, 3, "**", "**"},    {"abc", '0', 0, -1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TxTools(c.text).PadLeft(c.fill, c.min, c.max), c.left) << c.text << " " << c.min << "," << c.max;
        EXPECT_EQ(TxTools(c.text).PadRight(c.fill, c.min, c.max), c.right) << c.text << " " << c.min << "," << c.max;
    }
}

// --- Numbers at fixed positions -------------------------------------------------------

TEST(TxToolsNumbers, DecodeSubStringToUnsignedInt) {
    struct Case {
        const char* text;
        int start, count;
        bool ok;
        uint32_t value;
    };
    // The limit is on the value, not on the number of digits: twenty digits with leading zeros
    // give 42, while 4294967296, one above the largest uint32_t, fails. A count of 0 succeeds with
    // 0, but a range reaching outside the text fails, as does a space.
    const Case cases[] = {
        {"0012", 0, 4, true, 12},
        {"a12b", 1, 2, true, 12},
        {"12", 1, 2, false, 0},
        {"1x", 0, 2, false, 0},
        {"12", 1, 0, true, 0},
        {"12", -1, 1, false, 0},
        {"12", 0, -1, false, 0},
        {"4294967295", 0, 10, true, 4294967295u},
        {"4294967296", 0, 10, false, 0},
        {"99999999999", 0, 11, false, 0},
        {"00000000000000000042", 0, 20, true, 42},
        {" 12", 0, 3, false, 0},
    };
    for (const Case& c : cases) {
        // A value no case expects, so the check also shows that a failed call writes 0.
        uint32_t value = 777;
        const AnsiString text = c.text;
        EXPECT_EQ(
            TxTools::DecodeSubStringToUnsignedInt(value, c.start, c.count, text.data(), static_cast<int>(text.size())),
            c.ok)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TxToolsNumbers, EncodeUnsignedIntToSubString) {
    char buffer[] = "XXXXXXXX";
    // Start 2 and width 4: the number is filled with zeros on the left and the characters on both
    // sides stay.
    EXPECT_TRUE(TxTools::EncodeUnsignedIntToSubString(2, 4, buffer, 42));
    EXPECT_STREQ(buffer, "XX0042XX");
    // Five digits do not fit a width of 4. The call must refuse before it writes, so the buffer
    // stays as it was.
    EXPECT_FALSE(TxTools::EncodeUnsignedIntToSubString(0, 4, buffer, 12345));
    EXPECT_STREQ(buffer, "XX0042XX");
    EXPECT_TRUE(TxTools::EncodeUnsignedIntToSubString(0, 5, buffer, 12345));
    EXPECT_STREQ(buffer, "123452XX");  // no terminator written
    // A width of 0 is refused even for the number 0.
    EXPECT_FALSE(TxTools::EncodeUnsignedIntToSubString(0, 0, buffer, 0));
    // Writes the last X only; the terminator behind it must survive for the next comparison.
    EXPECT_TRUE(TxTools::EncodeUnsignedIntToSubString(7, 1, buffer, 0));
    EXPECT_STREQ(buffer, "123452X0");
}

TEST(TxToolsNumbers, SubStringToUnsignedIntRaisesThePlatformExceptionInBothLanguages) {
    // Position 3 is the first zero after "No ", and five characters from there read 00017.
    EXPECT_EQ(TxTools("No 00017 x").SubStringToUnsignedInt(3, 5), 17u);
    const int saved = EMException::Language;
    for (int language : {0, 1}) {
        EMException::Language = language;
        try {
            TxTools("12a4").SubStringToUnsignedInt(0, 4);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << "no exception";
        } catch (const EMException&) {
            ADD_FAILURE() << "a family member, not the platform's base exception";
        } catch (const Exception& e) {
            // This handler would also take derived classes, so the name is checked to fix the
            // exact type.
            EXPECT_STREQ(e.ClassName(), "Exception");
            EXPECT_EQ(e.GetAnsiMessage(),
                      language == 1 ? AnsiString("[TxTools::SubStringToUnsignedInt] Invalid text format")
                                    : Ansi("[TxTools::SubStringToUnsignedInt] Zły format analizowanego tekstu"));
        }
    }
    // The language is shared by the whole program, and the loop leaves it at 1.
    EMException::Language = saved;
}

// --- Hexadecimal --------------------------------------------------------------------

TEST(TxToolsHex, DigitsBothWays) {
    EXPECT_EQ(TxTools::Hex2Char(10, true), 'A');
    EXPECT_EQ(TxTools::Hex2Char(10, false), 'a');
    // Only the low four bits count: 0x1F gives the digit for 15.
    EXPECT_EQ(TxTools::Hex2Char(0x1F, true), 'F');
    EXPECT_EQ(TxTools::Hex2Char(7, true), '7');
    // The flag goes in and out. Once a bad digit makes it false, later calls give 0 and leave it
    // false, so a caller can convert several digits and test it once at the end.
    bool ok = true;
    EXPECT_EQ(TxTools::Char2Hex('7', ok), 7);
    EXPECT_EQ(TxTools::Char2Hex('c', ok), 12);
    EXPECT_EQ(TxTools::Char2Hex('F', ok), 15);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TxTools::Char2Hex('G', ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TxTools::Char2Hex('A', ok), 0);  // false on entry
    EXPECT_FALSE(ok);
}

TEST(TxToolsHex, FromHexNAndToHexN) {
    EXPECT_EQ(TxTools::FromHexN(0xBEEF, 4, true), "BEEF");
    // Keeps the lowest digits, so a short width cuts from the left: BEEF in two digits is ef.
    EXPECT_EQ(TxTools::FromHexN(0xBEEF, 2, false), "ef");
    // Ten digits are asked for, but a 32-bit number has eight and the result is not filled beyond
    // them.
    EXPECT_EQ(TxTools::FromHexN(0x12345678, 10, true), "12345678");
    EXPECT_EQ(TxTools::FromHexN(0x5, 3, true), "005");
    EXPECT_EQ(TxTools::FromHexN(0x5, 0, true), "");
    EXPECT_EQ(TxTools::FromHexN(0x5, -2, true), "");

    struct Case {
        const char* text;
        int digits;
        bool ok;
        uint32_t value;
    };
    // Reading takes the given number of characters from the start, so "1A2bzz" with 4 never meets
    // the z. Too short a text fails. Above eight digits only the first eight are read, which is
    // why ten succeed with 0x01234567.
    const Case cases[] = {
        {"ff", 2, true, 255}, {"1A2bzz", 4, true, 0x1A2B},
        {"ab", 4, false, 0},  {"xz", 2, false, 0},
        {"a!", 2, false, 0},  {"0123456789", 10, true, 0x01234567},
        {"ab", 0, true, 0},   {"FFFFFFFF", 8, true, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(TxTools(c.text).ToHexN(c.digits, ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // As with Char2Hex, a flag that is false on entry makes even valid text give 0.
    bool ok = false;
    EXPECT_EQ(TxTools("ff").ToHexN(2, ok), 0u);
    EXPECT_FALSE(ok);
}

// --- Code pages -----------------------------------------------------------------------

TEST(TxToolsCodePages, OemRoundTripOfPolishText) {
    const AnsiString text = Ansi("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ 123 ~!");
    const AnsiString oem = TxTools(text).ToOEM();
    EXPECT_NE(oem, text);
    // Each character is one byte in both code pages, so the length must not change.
    EXPECT_EQ(oem.size(), text.size());
    EXPECT_EQ(TxTools(oem).FromOEM(), text);
    // A round trip alone would also pass with two tables wrong in the same way, so the exact bytes
    // are fixed here: ą is 0xB9 in ANSI and 0xA5 in OEM.
    EXPECT_EQ(TxTools(Ansi("ąĄłŁ")).ToOEM(), "\xA5\xA4\x88\x9D");
    EXPECT_EQ(TxTools("\xA5\xA4\x88\x9D").FromOEM(), Ansi("ąĄłŁ"));
    EXPECT_EQ(TxTools("ab\0cd"s).ToOEM(), "ab");  // the result ends at the first NUL
    EXPECT_EQ(TxTools("ab\0cd"s).FromOEM(), "ab");
}

TEST(TxToolsCodePages, SingleCharacterConversions) {
    EXPECT_EQ(TxTools::ConvertWchartToChar(u'ą'), Ansi("ą")[0]);
    EXPECT_EQ(TxTools::ConvertWchartToChar(u'A'), 'A');
    EXPECT_EQ(TxTools::ConvertWchartToChar(u'\0'), '\0');
    // A character the ANSI code page lacks becomes a question mark.
    EXPECT_EQ(TxTools::ConvertWchartToChar(u'\u4E2D'), '?');
    EXPECT_EQ(TxTools::ConvertCharToWchart(Ansi("Ż")[0]), u'Ż');
    // Byte 0x80 is the euro sign in this code page, not the Unicode character of the same number.
    EXPECT_EQ(TxTools::ConvertCharToWchart('\x80'), u'€');
    EXPECT_EQ(TxTools::ConvertCharToWchart('\0'), u'\0');
}

// --- Message box --------------------------------------------------------------------------

class TxToolsMsgBox : public ::testing::Test {
protected:
    // A handler may hold references to locals of the test body, so it must not stay set once the
    // body has ended.
    void TearDown() override {
        TxTools::OnMsgBox = nullptr;
        MessageBoxPresenter = nullptr;
    }
};

TEST_F(TxToolsMsgBox, HandlerTakesOverAndStartsFromCancel) {
    std::vector<std::string> seen;
    // This handler leaves the result alone, which shows the value MsgBox starts from: IDCANCEL.
    TxTools::OnMsgBox = [&](int&, const AnsiString& text, const AnsiString& caption, int flags) {
        seen = {text, caption, std::to_string(flags)};
    };
    EXPECT_EQ(TxTools::MsgBox(Ansi("Zamknąć?"), "UWAGA", 292), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{Ansi("Zamknąć?"), "UWAGA", "292"}));
    TxTools::OnMsgBox = [](int& result, const AnsiString&, const AnsiString&, int) { result = IDYES; };
    EXPECT_EQ(TxTools::MsgBox("q", "c", 36), IDYES);
}

TEST_F(TxToolsMsgBox, WithoutHandlerThePresenterGetsUtf16) {
    UnicodeString text, caption;
    MessageBoxPresenter = [&](const UnicodeString& t, const UnicodeString& c, int flags) {
        text = t;
        caption = c;
        // The answer depends on the flags, so IDOK below shows that 48 arrived unchanged.
        return flags == 48 ? IDOK : IDNO;
    };
    EXPECT_EQ(TxTools::MsgBox(Ansi("Brak drukarek w systemie!"), Ansi("Błąd"), 48), IDOK);
    EXPECT_EQ(text, u"Brak drukarek w systemie!");
    EXPECT_EQ(caption, u"Błąd");
}

TEST_F(TxToolsMsgBox, WithoutWindowsTheDefaultButtonAnswers) {
    ::testing::internal::CaptureStderr();
    // With neither handler nor presenter the default button is the answer. 292 is 256 + 32 + 4:
    // second button as default, question icon, Yes and No; so it answers No. 36 lacks the 256, and
    // Yes, the first button, is taken.
    const int question = TxTools::MsgBox(Ansi("Czy rzeczywiście zamknąć program?"), "UWAGA", 292);
    const int yesFirst = TxTools::MsgBox("a", "", 36);
    const int warning = TxTools::MsgBox("b", "", 48);
    const int retry = TxTools::MsgBox("c", "", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2);
    // The fourth button is asked for in a box that has two, so the choice falls back to the first.
    const int pastLast = TxTools::MsgBox("d", "", MB_OKCANCEL | MB_DEFBUTTON4);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(question, IDNO);
    EXPECT_EQ(yesFirst, IDYES);
    EXPECT_EQ(warning, IDOK);
    EXPECT_EQ(retry, IDRETRY);
    EXPECT_EQ(pastLast, IDOK);
    // The text was passed in ANSI but is looked for as UTF-8, so the output to stderr must be
    // converted.
    EXPECT_NE(err.find("UWAGA: Czy rzeczywiście zamknąć program?"), std::string::npos) << err;
}

// --- Free functions -----------------------------------------------------------------------

namespace {

// Two levels below TObject, so that the lookup can be tested on a class itself, its parent and a
// more distant ancestor.
class TTestBase : public TObject {
    BRL_CLASS(TTestBase, TObject)
};

class TTestDerived : public TTestBase {
    BRL_CLASS(TTestDerived, TTestBase)
};

}  // namespace

TEST(TxToolsFree, IsNameOfObjectParentClass) {
    const TTestDerived derived;
    const TTestBase base;
    // The last argument says whether the object's own class counts; with false the search begins
    // at its parent.
    EXPECT_TRUE(IsNameOfObjectParentClass(&derived, "TTestDerived", true));
    EXPECT_FALSE(IsNameOfObjectParentClass(&derived, "TTestDerived", false));
    EXPECT_TRUE(IsNameOfObjectParentClass(&derived, "TTestBase", false));
    EXPECT_TRUE(IsNameOfObjectParentClass(&derived, "TObject", false));
    // Class names are compared with regard to case.
    EXPECT_FALSE(IsNameOfObjectParentClass(&derived, "ttestbase", true));
    EXPECT_FALSE(IsNameOfObjectParentClass(&derived, "TOther", true));
    EXPECT_FALSE(IsNameOfObjectParentClass(&base, "TTestDerived", true));
    // A null object belongs to no class, and the call must answer without reading it.
    EXPECT_FALSE(IsNameOfObjectParentClass(nullptr, "TObject", true));
    const EConvertError error(u"x");
    EXPECT_TRUE(IsNameOfObjectParentClass(&error, "Exception", false));
}

TEST(TxToolsFree, BrlShiftColor) {
    // Red sits in the lowest byte, so the hex colours here read blue, green, red from the left.
    auto rgb = [](int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); };
    EXPECT_EQ(BrlShiftColor(0x123456, 0xFFFFFF, 0, 0), 0x123456);
    EXPECT_EQ(BrlShiftColor(0x02123456, 0, 0, 0), 0x123456);  // the top byte goes
    EXPECT_EQ(BrlShiftColor(0x123456, 0xABCDEF, 100, 0), 0xABCDEF);
    EXPECT_EQ(BrlShiftColor(0x123456, 0xABCDEF, 250, 0), 0xABCDEF);  // shift limited to 100
    EXPECT_EQ(BrlShiftColor(0x123456, 0xABCDEF, -5, 0), 0x123456);
    // Half of 255 is 127.5, cut down to 127, which is 0x7F.
    EXPECT_EQ(BrlShiftColor(0x000000, 0xFFFFFF, 50, 0), 0x7F7F7F);
    // Red 100 toward 0 lands on 50, below 60% of 100: mirrored to 150.
    // Green 200 toward 255 lands on 227, nearer white than 60% of its
    // headroom (33 > 28): mirrored to 173. Blue stays 0.
    EXPECT_EQ(BrlShiftColor(rgb(100, 200, 0), rgb(0, 255, 0), 50, 60), rgb(150, 173, 0));
    // With 40 instead of 60 both results stand: red 50 is above 40% of 100, and green 227 leaves
    // 28 to white, above 22, which is 40% of 55.
    EXPECT_EQ(BrlShiftColor(rgb(100, 200, 0), rgb(0, 255, 0), 50, 40), rgb(50, 227, 0));
    // A system colour is resolved first (button face).
    EXPECT_EQ(BrlShiftColor(clSystemColor | 15, 0, 0, 0), ColorToRGB(clSystemColor | 15));
    EXPECT_EQ(ColorToRGB(clSystemColor | 15), 0xF0F0F0);
}

/*
 * Checks how TMLgEncodedText turns ANSI text with backslash escapes and conditional blocks into
 * Unicode, and how it encodes Unicode text back. Most tests are tables of a text, a number and the
 * expected result; the number is what "\ARG" prints and what A stands for in conditions and
 * formulas. Whole texts are decoded first, then the steps beneath are called directly: finding the
 * end of a block, checking a condition, computing a formula. Broken input has defined results too,
 * and large inputs pin the limits on blocks and operands, the nesting depth and the running time.
 * A round trip through encoder and decoder closes the set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "library/foundation/TMLgEncodedText.h"
#include "platform/testsupport/GrowthRatio.h"

namespace {

using T = TMLgEncodedText;

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct DecodeCase {
    AnsiString Text;
    int Number;
    UnicodeString Expected;
};

void ExpectDecodes(const std::vector<DecodeCase>& cases) {
    for (const auto& c : cases) {
        // Names the failing row, since the rows of a table share one EXPECT line.
        SCOPED_TRACE(c.Text + " with " + std::to_string(c.Number));
        EXPECT_EQ(T::DecodeString(c.Text, c.Number), c.Expected);
    }
}

// Escape names are read in either letter case. "\HEX" takes four characters even when they are no
// hex digits: "\HEX01G5xy" drops "01G5" and leaves "xy". Two "\HEX" escapes in a row can form a
// surrogate pair, and the smallest int is printed in full although it has no positive counterpart.
TEST(EncodedText, DecodesEscapes) {
    ExpectDecodes({
        {"Ala\\TABma\\ENDLkota", 0, u"Ala\tma\r\nkota"},
        {"\\tab\\endl\\Endl", 0, u"\t\r\n\r\n"},
        {"\\hex0105", 0, u"ą"},
        {"\\HEX20ac\\HEXD83D\\HEXDE00", 0, u"€\U0001F600"},
        {"\\HEX01G5xy", 0, u"xy"},
        {"a\\\\b\\\\", 0, u"a\\b\\"},
        {"n=\\ARG", 42, u"n=42"},
        {"\\arg\\ARG", -12, u"-12-12"},
        {"\\ARG", std::numeric_limits<int>::min(), u"-2147483648"},
        {Ansi("zażółć Ś"), 0, u"zażółć Ś"},
        {"\x80\xA0", 0, u"€\u00A0"},
        {"", 5, u""},
    });
}

// An unknown or cut escape ends the text at that point, and what came before is kept. "\HEX" needs
// four characters, so "\HEX010" at the end gives nothing, while "\HEX00410" gives "A" and then an
// ordinary "0". A zero character in the middle is text, not an end, hence the explicit length in
// the last row.
TEST(EncodedText, MalformedEscapesNeverReadPastTheEnd) {
    ExpectDecodes({
        {"abc\\xyz", 0, u"abc"},
        {"abc\\", 0, u"abc"},
        {"\\", 0, u""},
        {"x\\HEX", 0, u"x"},
        {"x\\HEX01", 0, u"x"},
        {"x\\HEX010", 0, u"x"},
        {"x\\HEX0041", 0, u"xA"},
        {"\\HEX00410", 0, u"A0"},
        {"\\EN", 0, u""},
        {"a\\ENDIFb", 0, u"a"},  // no block to end
        {"a\\ELSE:b", 0, u"a"},
        {"a\\IFb", 0, u"a"},  // "\IF" without "("
        {"a\\IF(", 1, u"a"},
        {"a\\IF((((", 1, u"a"},
        {"a\\IF(1)b\\ELIF(", 1, u"a"},
        {std::string("a\0b", 3), 0, std::u16string(u"a\0b", 3)},
    });
}

// Conditions are tried from left to right and the first that holds wins, so later true ones are
// ignored. If none holds and there is no "\ELSE:", the block gives nothing and decoding goes on
// behind it.
TEST(EncodedText, ChoosesTheFirstBranchWhoseConditionHolds) {
    const AnsiString text = "\\IF(A=1)jeden\\ELIF(A<5)kilka\\ELSE:wiele\\ENDIF";
    const AnsiString lower = "\\if(a=1)jeden\\elif(a<5)kilka\\else:wiele\\endif";
    // The range 2 to 4 of the last digit is written as two nested blocks. For 23 the digit is 3,
    // so both conditions hold: "pliki". For 7 the outer one holds but 7<=4 does not, so the inner
    // "\ELSE:" gives "plików".
    const AnsiString plural =
        "liczba \\ARG \\IF(A=1)plik"
        "\\ELIF(A%10>=2)\\IF(A%10<=4)pliki\\ELSE:plik\\HEX00f3w\\ENDIF"
        "\\ELSE:plik\\HEX00F3w\\ENDIF";
    ExpectDecodes({
        {text, 1, u"jeden"},
        {text, 3, u"kilka"},
        {text, 7, u"wiele"},
        {lower, 1, u"jeden"},
        {lower, 3, u"kilka"},
        {lower, 7, u"wiele"},
        {"<\\IF(A>1)x\\ENDIF>", 0, u"<>"},
        {"\\IF(A>1)x\\ENDIF\\IF(A=0)y\\ENDIF!", 0, u"y!"},
        {"\\IF(A%2)odd\\ELSE:even\\ENDIF \\ARG", 3, u"odd 3"},
        {"\\IF(A%2)odd\\ELSE:even\\ENDIF \\ARG", 4, u"even 4"},
        {"\\IF(0)a\\ELIF(0)b\\ELIF(1)c\\ELIF(1)d\\ELSE:e\\ENDIF", 0, u"c"},
        {"\\IF(A=1)one\\ELIF(A=2)two\\ENDIF.", 3, u"."},
        {"\\IF(A<>1)x\\ELSE:\\ARG\\ENDIF", 1, u"1"},
        {"\\IF(1)\\ELSE:x\\ENDIF-", 0, u"-"},
        {"\\IF(1)p\\TABq\\ENDLr\\ENDIF", 0, u"p\tq\r\nr"},
        {plural, 23, u"liczba 23 pliki"},
        {plural, 7, u"liczba 7 plików"},
        {plural, 1, u"liczba 1 plik"},
    });
}

// The search for the next branch must pass over inner blocks whole. With 0 in the first text the
// inner "\ELSE:inne" is skipped and the outer "\ELSE:zero" is taken; with 1 the outer branch is
// shown and its inner block falls to "inne".
TEST(EncodedText, NestedBlocksKeepTheirOwnBranches) {
    const AnsiString text = "\\IF(A>0)p\\IF(A=2)dwa\\ELSE:inne\\ENDIF.\\ELSE:zero\\ENDIF!";
    ExpectDecodes({
        {text, 2, u"pdwa.!"},
        {text, 1, u"pinne.!"},
        {text, 0, u"zero!"},
        {"\\IF(A)\\IF(A>1)\\IF(A>2)3\\ELSE:2\\ENDIF\\ELSE:1\\ENDIF\\ELSE:0\\ENDIF", 5, u"3"},
        {"\\IF(A)\\IF(A>1)\\IF(A>2)3\\ELSE:2\\ENDIF\\ELSE:1\\ENDIF\\ELSE:0\\ENDIF", 2, u"2"},
        {"\\IF(A)\\IF(A>1)\\IF(A>2)3\\ELSE:2\\ENDIF\\ELSE:1\\ENDIF\\ELSE:0\\ENDIF", 1, u"1"},
        {"\\IF(A)\\IF(A>1)\\IF(A>2)3\\ELSE:2\\ENDIF\\ELSE:1\\ENDIF\\ELSE:0\\ENDIF", 0, u"0"},
        // An "\ELIF(" inside a nested block in a false branch is not the outer block's.
        {"\\IF(0)a\\IF(1)b\\ELIF(1)c\\ENDIF\\ELIF(1)d\\ENDIF", 0, u"d"},
    });
}

// The end of the chosen branch acts as the end of a text, so a bad or cut escape stops there, and
// decoding resumes behind the "\ENDIF".
TEST(EncodedText, ABranchIsDecodedAsATextOfItsOwn) {
    ExpectDecodes({
        // A bad escape ends only the branch it is in.
        {"\\IF(1)ab\\qcd\\ENDIF!", 0, u"ab!"},
        // "\HEX" at the end of a branch does not reach into the "\ENDIF".
        {"\\IF(1)x\\HEX01\\ENDIFy", 0, u"xy"},
    });
}

// A cut condition leaves the backslash unread, so the escape there still counts: in
// "\IF(1\ELSE:x\ENDIF!" the "\ELSE:" opens a branch and gives "x!". "A/0" is false because a
// division by zero makes the formula 0.
TEST(EncodedText, BrokenBlocksDegradeAsDefined) {
    ExpectDecodes({
        // Without "\ENDIF" nothing after the "\IF(" is shown.
        {"a\\IF(A=1)b\\ELSE:c", 1, u"a"},
        {"a\\IF(A=1)b\\IF(1)c\\ENDIF", 1, u"a"},
        {"a\\IF(0)b\\ELIF(1)c", 0, u"a"},
        // A condition cut by a backslash is false; decoding goes on after the block.
        {"\\IF(A\\ENDIF!", 1, u"!"},
        {"\\IF(0)a\\ELIF(1\\ENDIF!", 0, u"!"},
        {"\\IF(1\\ELSE:x\\ENDIF!", 1, u"x!"},
        // Malformed conditions are false.
        {"\\IF(A<>1)x\\ELSE:y\\ENDIF", 0, u"y"},
        {"\\IF()x\\ELSE:y\\ENDIF", 0, u"y"},
        {"\\IF(=1)x\\ELSE:y\\ENDIF", 1, u"y"},
        {"\\IF(A=)x\\ELSE:y\\ENDIF", 1, u"y"},
        {"\\IF(A=<1)x\\ELSE:y\\ENDIF", 1, u"y"},
        {"\\IF(A/0)x\\ELSE:y\\ENDIF", 1, u"y"},
    });
}

TEST(EncodedText, AtMostOneHundredNestedBlocksPerLevel) {
    const std::string hundred = "\\IF(1)" + Repeat("\\IF(0)n\\ENDIF", 100) + "ok\\ENDIF tail";
    EXPECT_EQ(T::DecodeString(hundred, 0), u"ok tail");
    // One block above the limit makes the outer block count as unclosed, so the tail behind it is
    // lost too and only "head " remains.
    const std::string tooMany = "head \\IF(1)" + Repeat("\\IF(0)n\\ENDIF", 101) + "ok\\ENDIF tail";
    EXPECT_EQ(T::DecodeString(tooMany, 0), u"head ");
    int end = 0;
    // Position 9 is the first character of the condition: 5 for "head " and 4 for "\IF(". Callers
    // pass the place just behind the opening parenthesis.
    EXPECT_EQ(T::ExtractConditionalText(tooMany, 9, 0, end), "");
    EXPECT_EQ(end, static_cast<int>(tooMany.size()));
    T::SkipConditionalText(tooMany, 9, end);
    EXPECT_EQ(end, static_cast<int>(tooMany.size()));

    // The limit is per level: 100 blocks inside each of 100 blocks is fine.
    const std::string inner = "\\IF(1)" + Repeat("\\IF(0)n\\ENDIF", 100) + "i\\ENDIF";
    // More than ten thousand blocks in all, yet none holds over 100 directly, so each of the 100
    // inner blocks prints its "i".
    const std::string wide = "\\IF(1)" + Repeat(inner, 100) + "\\ENDIF";
    EXPECT_EQ(T::DecodeString(wide, 0), std::u16string(100, u'i'));
}

// The large depth is used for skipping and for an unclosed text, neither of which may need a stack
// frame per level; full decoding is tried at 500 levels.
TEST(EncodedText, DeepNestingDoesNotExhaustTheStack) {
    const std::string decoded = Repeat("\\IF(1)", 500) + "x" + Repeat("\\ENDIF", 500) + "y";
    EXPECT_EQ(T::DecodeString(decoded, 0), u"xy");
    const int depth = 200000;
    const std::string skipped = Repeat("\\IF(1)", depth) + "x" + Repeat("\\ENDIF", depth) + "y";
    int end = 0;
    T::SkipConditionalText(skipped, 4, end);
    // Only the final "y" lies behind the outermost block.
    EXPECT_EQ(end, static_cast<int>(skipped.size()) - 1);
    const std::string unclosed = std::string("z") + Repeat("\\IF(1)", depth);
    EXPECT_EQ(T::DecodeString(unclosed, 0), u"z");
    // Position 5 is one character for "z" and four for "\IF(". Without any "\ENDIF" the skip runs
    // to the end of the text.
    T::SkipConditionalText(unclosed, 5, end);
    EXPECT_EQ(end, static_cast<int>(unclosed.size()));
}

// Language files and host answers are outside input: deep nesting, with
// branches that all hold or a chain of else branches, decodes in time in
// proportion to the text (16,000 levels took 14 s when each level looked
// for its end afresh: four times the depth took sixteen times as long).
TEST(EncodedText, DeepNestingDecodesInLinearTime) {
    struct TCase {
        std::string Open;
        std::string Close;
    };
    // With the number 1 the first shape enters each block at once, while the second fails two
    // conditions per level and goes down through "\ELSE:". Both leave just "x" and "y".
    const std::vector<TCase> shapes = {
        {"\\IF(A>0)", "\\ENDIF"},
        {"\\IF(A<0)n\\ELIF(A=0)z\\ELSE:", "\\ENDIF"},
    };
    for (const TCase& shape : shapes) {
        SCOPED_TRACE(shape.Open);
        // The texts are built beforehand so that the measured work is the decoding alone.
        std::map<int, std::string> texts;
        for (int depth : {4000, 16000})
            texts[depth] = Repeat(shape.Open, depth) + "x" + Repeat(shape.Close, depth) + "y";
        const testsupport::TGrowth growth = testsupport::MeasureGrowth(
            [&](int depth) { EXPECT_EQ(T::DecodeString(texts[depth], 1), u"xy") << depth; }, 4000, 16000);
        // The length of the opening piece, 8 or 26, gives each shape its own property name without
        // backslashes.
        RecordProperty("growth_" + std::to_string(shape.Open.size()), std::to_string(growth.Ratio()));
        // Four times the depth should cost about 4 times as much when linear and about 16 times
        // when quadratic; 10 lies between and leaves room for noise.
        EXPECT_LT(growth.Ratio(), 10) << growth;
    }
}

TEST(EncodedText, ExtractAndSkipReportTheEndOfTheBlock) {
    const AnsiString text = "\\IF(A=2)a\\TABb\\IF(1)c\\ENDIF\\ELSE:d\\ENDIFtail";
    const int tail = static_cast<int>(text.find("tail"));
    int end = -1;
    // The branch comes back undecoded, with its "\TAB" and inner block intact. The end is the same
    // whichever branch is taken.
    EXPECT_EQ(T::ExtractConditionalText(text, 4, 2, end), "a\\TABb\\IF(1)c\\ENDIF");
    EXPECT_EQ(end, tail);
    EXPECT_EQ(T::ExtractConditionalText(text, 4, 3, end), "d");
    EXPECT_EQ(end, tail);
    // Reset so that the value left by the call above cannot pass for a result.
    end = -1;
    T::SkipConditionalText(text, 4, end);
    EXPECT_EQ(end, tail);

    // The only "\ENDIF" closes the inner block, so the outer one stays open: nothing is extracted
    // and the end is the length of the text.
    const AnsiString open = "\\IF(1)a\\IF(1)b\\ENDIF";
    T::SkipConditionalText(open, 4, end);
    EXPECT_EQ(end, static_cast<int>(open.size()));
    EXPECT_EQ(T::ExtractConditionalText(open, 4, 1, end), "");
    EXPECT_EQ(end, static_cast<int>(open.size()));
    // Positions outside the text are taken as its ends.
    EXPECT_EQ(T::ExtractConditionalText(open, 1000, 1, end), "");
    EXPECT_EQ(end, static_cast<int>(open.size()));
    T::SkipCondition(open, -5, end);
    // The start -5 becomes 0, where a backslash stands, so the skip stops without moving.
    EXPECT_EQ(end, 0);
}

// End is the place behind the closing parenthesis, even when the condition is false or malformed.
// Only an unmatched parenthesis closes: "(A+1)*2=6)" with 2 compares 6 with 6 and ends at 10. A
// bare formula holds when it is not 0, so -1 is true. Without the closing parenthesis "A=1" is
// false even for 1.
TEST(EncodedText, Conditions) {
    struct Case {
        AnsiString Text;
        int Number;
        bool Holds;
        int End;
    };
    const Case cases[] = {
        {"A)", 5, true, 2},          {"A)", -1, true, 2},         {"A)", 0, false, 2},         {"A<>1)", 0, false, 5},
        {"A<>1)", 1, false, 5},      {"A==2)", 2, true, 5},       {"A=2)", 2, true, 4},        {"A==2)", 3, false, 5},
        {" A <= 4 )x", 4, true, 9},  {" A <= 4 )x", 5, false, 9}, {"A\t>=\r\n1)", 1, true, 8}, {"A>1)", 1, false, 4},
        {"A<1)", 0, true, 4},        {"A<1)", 1, false, 4},       {"(A+1)*2=6)", 2, true, 10}, {"A=(1))", 1, true, 6},
        {"A=<1)", 1, false, 5},      {"A<=<1)", 1, false, 6},     {"A>>1)", 5, false, 5},      {"=1)", 1, false, 3},
        {"A=)", 1, false, 3},        {")", 0, false, 1},          {"A=1", 1, false, 3},  // the text ends first
        {"A=1\\ENDIF", 1, false, 3},                                                     // a backslash comes first
        {"-A>0)", -3, true, 5},      {"A*A=16)", -4, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text + " with " + std::to_string(c.Number));
        int end = -1;
        EXPECT_EQ(T::CheckCondition(c.Text, 0, c.Number, end), c.Holds);
        EXPECT_EQ(end, c.End);
    }
    int end = -1;
    // The start need not be 0: the condition begins at 6, and the end is counted from the start of
    // the whole text, not of the condition.
    EXPECT_TRUE(T::CheckCondition("xx\\IF(A=3)", 6, 3, end));
    EXPECT_EQ(end, 10);
}

// Inner pairs are balanced, so "a(b)c)rest" ends at 6, behind the second ")". A backslash is left
// unread: "ab\x)" gives 2.
TEST(EncodedText, SkipConditionStopsAtTheClosingParenthesisOrABackslash) {
    const std::pair<AnsiString, int> cases[] = {
        {"a(b)c)rest", 6}, {"ab\\x)", 2}, {"abc", 3}, {"", 0}, {")", 1}, {"((a))", 5},
    };
    for (const auto& [text, expected] : cases) {
        int end = -1;
        T::SkipCondition(text, 0, end);
        EXPECT_EQ(end, expected) << text;
    }
}

// A unary minus works as 0 minus what follows, so "2*-3" is 2*0-3 = -3, while "2*(-3)" is -6.
// Malformed formulas and any division by zero make the whole result 0: "0/0+5" is 0, not 5. A
// number too large counts as 0 by itself, so "1+99999999999999999999" is 1. Sums and products wrap
// at 32 bits, and the smallest value divided by -1 gives itself instead of a trap.
TEST(EncodedText, Formulas) {
    struct Case {
        AnsiString Formula;
        int Number;
        std::int32_t Value;
    };
    const Case cases[] = {
        {"2+3*4", 0, 14},
        {"(2+3)*4", 0, 20},
        {"-A*2", 3, -6},
        {"7/0", 0, 0},
        {"7%3", 0, 1},
        {"-7/2", 0, -3},
        {"(0-7)/2", 0, -3},
        {"(0-7)%3", 0, -1},
        {"7%(0-3)", 0, 1},
        {"10/3*3", 0, 9},
        {"2-3-4", 0, -5},
        {"8/2/2", 0, 2},
        {"1+2*3-4", 0, 3},
        {"2*3+4*5", 0, 26},
        {"2-(3-4)", 0, 3},
        {"((1+2)*(3+4))%5", 0, 1},
        {"(((1)))", 0, 1},
        {"-(2+3)", 0, -5},
        {"2*-3", 0, -3},
        {"2*(-3)", 0, -6},
        {"A", -5, -5},
        {"a+1", 41, 42},
        {"2+", 0, 0},
        {"(2", 0, 0},
        {"2)", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"--1", 0, 0},
        {"-)", 0, 0},
        {"2 +3", 0, 0},
        {"x", 0, 0},
        {"2A", 0, 0},
        {"()", 0, 0},
        {"1/2/0", 0, 0},
        {"0/0+5", 0, 0},
        {"2147483647", 0, 2147483647},
        {"2147483647+1", 0, std::numeric_limits<std::int32_t>::min()},
        {"65536*65536", 0, 0},
        {"2147483648", 0, 0},
        {"1+99999999999999999999", 0, 1},
        {"(0-2147483647-1)/(0-1)", 0, std::numeric_limits<std::int32_t>::min()},
        {"(0-2147483647-1)%(0-1)", 0, 0},
        {"A*A", 65536, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula + " with " + std::to_string(c.Number));
        EXPECT_EQ(T::ComputeFormula(c.Formula, c.Number), c.Value);
    }
}

TEST(EncodedText, FormulasHoldAtMostOneHundredOperands) {
    // One operand and 99 more make exactly 100; the next addition exceeds the limit and turns the
    // result to 0 instead of 101.
    const std::string hundred = std::string("1") + Repeat("+1", 99);
    EXPECT_EQ(T::ComputeFormula(hundred, 0), 100);
    EXPECT_EQ(T::ComputeFormula(hundred + "+1", 0), 0);
    // A unary minus enters an operand of its own.
    EXPECT_EQ(T::ComputeFormula("-1" + Repeat("+1", 98), 0), 97);
    EXPECT_EQ(T::ComputeFormula("-1" + Repeat("+1", 99), 0), 0);
    // Parentheses are no operands, so their depth is not bound by the limit of 100.
    EXPECT_EQ(T::ComputeFormula(Repeat("(", 5000) + "7" + Repeat(")", 5000), 0), 7);
}

// Line breaks are paired from the left: CR LF or LF CR is one "\ENDL", two equal characters are
// two, and "\n\r\n" is a pair and a single. A doubled backslash keeps a literal "\ARG" from being
// replaced later, while "(A=1)" stays as it is, because parentheses mean nothing without "\IF".
TEST(EncodedText, Encodes) {
    const std::pair<UnicodeString, AnsiString> cases[] = {
        {u"a\r\nb", "a\\ENDLb"},
        {u"a\n\rb", "a\\ENDLb"},
        {u"\r\r", "\\ENDL\\ENDL"},
        {u"\n\n", "\\ENDL\\ENDL"},
        {u"\r\n\r\n", "\\ENDL\\ENDL"},
        {u"\n\r\n", "\\ENDL\\ENDL"},
        {u"\\", "\\\\"},
        {u"\t", "\\TAB"},
        {u"ą", "\\HEX0105"},
        {u"€", "\\HEX20AC"},
        {u"\u0080\u00FF", "\\HEX0080\\HEX00FF"},
        {UnicodeString(1, u'\0'), "\\HEX0000"},
        {u"\x01\x0B\x0C\x0F", "\\HEX0001\\HEX000B\\HEX000C\\HEX000F"},
        {u"\x10\x1F\x7F", "\x10\x1F\x7F"},
        {u"\U0001F600", "\\HEXD83D\\HEXDE00"},
        {u"Ala ma (A=1) \\ARG", "Ala ma (A=1) \\\\ARG"},
        {u"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(T::EcodeStringNoPar(text), encoded) << encoded;
    }
}

// The expected result of a round trip: the encoder writes one "\ENDL" for each kind of line break
// and the decoder answers with CR LF, so the original kind is lost.
UnicodeString WithCrLfLineEnds(const UnicodeString& text) {
    UnicodeString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        // The second character of a pair is skipped only if it differs from the first. "\r\n"
        // gives one line end, "\r\r" two.
        if (i + 1 < text.size() && text[i + 1] == (c == u'\r' ? u'\n' : u'\r')) ++i;
        out += u"\r\n";
    }
    return out;
}

TEST(EncodedText, EncodingThenDecodingGivesTheTextBack) {
    UnicodeString everyCode;
    // Takes in the zero character, all control characters, the backslash and letters beyond one
    // byte.
    for (char32_t c = 0; c < 0x180; ++c) everyCode += static_cast<char16_t>(c);
    std::vector<UnicodeString> texts = {
        everyCode, u"\\IF(A=1)x\\ENDIF", u"\\\\\\", u"\r\n\n\r\r\r\n\n", u"Zażółć gęślą jaźń\tZAŻÓŁĆ", u"\xD800\xFFFF",
    };
    // A fixed seed, so a failure comes back on the next run with the same library.
    std::mt19937 random(1250);
    std::uniform_int_distribution<int> pick(0, 0xFFFF);
    std::uniform_int_distribution<int> ascii(0, 127);
    for (int n = 0; n < 200; ++n) {
        UnicodeString text;
        // Every third character comes from the full 16-bit range, lone surrogates included; the
        // others are ASCII, so that backslashes and line breaks turn up often.
        for (int i = 0; i < 40; ++i) text += static_cast<char16_t>(i % 3 == 0 ? pick(random) : ascii(random));
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        const AnsiString encoded = T::EcodeStringNoPar(text);
        // The number must make no difference, since encoded text holds no live "\ARG" or
        // condition.
        for (int number : {0, 1, -7, 123456}) EXPECT_EQ(T::DecodeString(encoded, number), WithCrLfLineEnds(text));
    }
}

}  // namespace

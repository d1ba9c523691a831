#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/foundation/TBrlList.h"
#include "library/foundation/TxTools.h"
#include "platform/TCanvas.h"
#include "platform/TStrings.h"

namespace {

// Every byte is 10 pixels wide, "&" included, so a line measured with its
// accelerator marks differs from one measured without.
class TFixedCanvas : public TCanvas {
    BRL_CLASS(TFixedCanvas, TCanvas)
    int TextWidth(const AnsiString& text) override { return 10 * static_cast<int>(text.size()); }
};

std::vector<AnsiString> Lines(const TStrings& list) {
    std::vector<AnsiString> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
}

std::vector<int> Values(const TBrlListOfIntegers& list) {
    std::vector<int> values;
    for (int i = 0; i < list.GetCount(); ++i) values.push_back(list.GetValues(i));
    return values;
}

using TLines = std::vector<AnsiString>;

}  // namespace

TEST(TxToolsAutoBreak, BreaksAtTheLastSpaceOrBeforeTheCharacterThatDoesNotFit) {
    TFixedCanvas canvas;
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {"hello world", 50, "hello\r\nworld"},  {"abc defgh ij", 50, "abc\r\ndefgh\r\nij"},
        {"abcdefg", 30, "abc\r\ndef\r\ng"},     {"ab\r\ncd\nef\rg", 1000, "ab\r\ncd\r\nef\r\ng"},
        {"ab\r\n\r\ncd", 1000, "ab\r\n\r\ncd"}, {"", 50, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TxTools(c.text).AutoBreak(&canvas, c.width, 4, false), c.expected) << c.text;
}

TEST(TxToolsAutoBreak, NarrowerThanAnyCharacterKeepsEveryCharacter) {
    TFixedCanvas canvas;
    // Each character is too wide even alone, so each ends its own line.
    EXPECT_EQ(TxTools("abc").AutoBreak(&canvas, 5, 4, false), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(TxTools("a b").AutoBreak(&canvas, 5, 4, false), "a\r\n \r\nb\r\n");
    EXPECT_EQ(TxTools("abc").AutoBreakText(0, 4), "a\r\nb\r\nc\r\n");
}

TEST(TxToolsAutoBreak, TabsExpandBeforeMeasuring) {
    TFixedCanvas canvas;
    EXPECT_EQ(TxTools("a\tb").AutoBreak(&canvas, 1000, 2, false), "a  b");
    EXPECT_EQ(TxTools("a\tb").AutoBreak(&canvas, 1000, 0, false), "ab");
    EXPECT_EQ(TxTools("ab\tcd").AutoBreak(&canvas, 30, 1, false), "ab\r\ncd");
}

TEST(TxToolsAutoBreak, AcceleratorMarksMeasureAsShown) {
    TFixedCanvas canvas;
    // Shown as "File" (40): fits only when the mark is not measured.
    EXPECT_EQ(TxTools("&File").AutoBreak(&canvas, 40, 4, true), "&File");
    EXPECT_EQ(TxTools("&File").AutoBreak(&canvas, 40, 4, false), "&Fil\r\ne");
    // Only the first "&&" of a line is a literal "&": "a&&&&b" shows as "a&b".
    EXPECT_EQ(TxTools("a&&&&b").AutoBreak(&canvas, 30, 4, true), "a&&&&b");
    EXPECT_EQ(TxTools("a&&b&&c").AutoBreak(&canvas, 30, 4, true), "a&&b&&\r\nc");
}

TEST(TxToolsAutoBreak, ByCharacterCount) {
    EXPECT_EQ(TxTools("hello world").AutoBreakText(5, 4), "hello\r\nworld");
    EXPECT_EQ(TxTools("one two three").AutoBreakText(7, 4), "one two\r\nthree");
    EXPECT_EQ(TxTools("ab\tcd").AutoBreakText(3, 1), "ab\r\ncd");
}

TEST(TxToolsAutoBreakEx, BreaksAfterWhiteAndMeasuresLines) {
    TFixedCanvas canvas;
    TStringList lines;
    TBrlListOfIntegers widths(100);
    EXPECT_EQ(TxTools("ab cd").AutoBreakEx(&canvas, 30, 4, &lines, &widths, nullptr, false, 0), 2);
    EXPECT_EQ(Lines(lines), (TLines{"ab ", "cd"}));
    EXPECT_EQ(Values(widths), (std::vector<int>{30, 20}));

    // A word longer than the width breaks after any character before the
    // first white of its line.
    EXPECT_EQ(TxTools("ab cdefgh").AutoBreakEx(&canvas, 30, 4, &lines, &widths, nullptr, false, 0), 3);
    EXPECT_EQ(Lines(lines), (TLines{"ab ", "cde", "fgh"}));

    // Only the first white of a run is a break point; leading white is dropped.
    EXPECT_EQ(TxTools("  a  bcd").AutoBreakEx(&canvas, 40, 4, &lines, nullptr, nullptr, false, 0), 2);
    EXPECT_EQ(Lines(lines), (TLines{"a ", "bcd"}));
}

TEST(TxToolsAutoBreakEx, LineEndsAndBlankLines) {
    TFixedCanvas canvas;
    TStringList lines;
    struct Case {
        const char* text;
        TLines expected;
    };
    const Case cases[] = {
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n", {"a"}},
        {"", {}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TxTools(c.text).AutoBreakEx(&canvas, 1000, 4, &lines, nullptr, nullptr, false, 0),
                  static_cast<int>(c.expected.size()));
        EXPECT_EQ(Lines(lines), c.expected) << c.text;
    }
}

TEST(TxToolsAutoBreakEx, TabsAreClampedAndBreakOnlyAsASingleSpace) {
    TFixedCanvas canvas;
    TStringList lines;
    TxTools("a\tb").AutoBreakEx(&canvas, 0, 0, &lines, nullptr, nullptr, false, 0);
    EXPECT_EQ(Lines(lines), (TLines{"a b"}));
    TxTools("a\tb").AutoBreakEx(&canvas, 0, 100, &lines, nullptr, nullptr, false, 0);
    EXPECT_EQ(Lines(lines), (TLines{"a" + AnsiString(64, ' ') + "b"}));
    // Expanded to one space the TAB is a break point ...
    TxTools("a b\tcd").AutoBreakEx(&canvas, 50, 1, &lines, nullptr, nullptr, false, 0);
    EXPECT_EQ(Lines(lines), (TLines{"a b ", "cd"}));
    // ... expanded to more it is not, so the line breaks at the space before.
    TxTools("a b\tcd").AutoBreakEx(&canvas, 50, 2, &lines, nullptr, nullptr, false, 0);
    EXPECT_EQ(Lines(lines), (TLines{"a ", "b  cd"}));
}

TEST(TxToolsAutoBreakEx, Accelerators) {
    TFixedCanvas canvas;
    TStringList lines;
    TBrlListOfIntegers accel(100);
    EXPECT_EQ(TxTools("&File").AutoBreakEx(&canvas, 1000, 4, &lines, nullptr, &accel, true, 0), 1);
    EXPECT_EQ(Lines(lines), (TLines{"File"}));
    EXPECT_EQ(Values(accel), (std::vector<int>{0, 0, 10}));

    TxTools("a&&b").AutoBreakEx(&canvas, 1000, 4, &lines, nullptr, &accel, true, 0);
    EXPECT_EQ(Lines(lines), (TLines{"a&b"}));
    EXPECT_TRUE(accel.GetIsEmpty());

    // Only the first accelerator counts; later marks are plain characters.
    TxTools("x\nab&cd&e").AutoBreakEx(&canvas, 1000, 4, &lines, nullptr, &accel, true, 0);
    EXPECT_EQ(Lines(lines), (TLines{"x", "abcd&e"}));
    EXPECT_EQ(Values(accel), (std::vector<int>{1, 20, 30}));

    // A mark before white or at the end stays literal.
    TxTools("a& b&").AutoBreakEx(&canvas, 1000, 4, &lines, nullptr, &accel, true, 0);
    EXPECT_EQ(Lines(lines), (TLines{"a& b&"}));
    EXPECT_TRUE(accel.GetIsEmpty());

    TxTools("&File").AutoBreakEx(&canvas, 1000, 4, &lines, nullptr, &accel, false, 0);
    EXPECT_EQ(Lines(lines), (TLines{"&File"}));
    EXPECT_TRUE(accel.GetIsEmpty());
}

TEST(TxToolsAutoBreakEx, MaximumLinesLeavesTheLastLineUnbroken) {
    TFixedCanvas canvas;
    TStringList lines;
    EXPECT_EQ(TxTools("aaaa bbbb cccc").AutoBreakEx(&canvas, 30, 4, &lines, nullptr, nullptr, false, 1), 1);
    EXPECT_EQ(Lines(lines), (TLines{"aaaa bbbb cccc"}));
    EXPECT_EQ(TxTools("aa bb cc dd").AutoBreakEx(&canvas, 30, 4, &lines, nullptr, nullptr, false, 2), 2);
    EXPECT_EQ(Lines(lines), (TLines{"aa ", "bb cc dd"}));
    // Line ends still end lines past the maximum.
    EXPECT_EQ(TxTools("a\nb\nc").AutoBreakEx(&canvas, 30, 4, &lines, nullptr, nullptr, false, 1), 3);
    // No width, no breaking.
    EXPECT_EQ(TxTools("aa bb cc dd").AutoBreakEx(&canvas, 0, 4, &lines, nullptr, nullptr, false, 0), 1);
}

TEST(TxToolsAutoBreakEx, ListsAreOptionalAndClearedFirst) {
    TFixedCanvas canvas;
    TStringList lines;
    lines.Add("stale");
    TBrlListOfIntegers widths(100);
    widths.Add(99);
    TBrlListOfIntegers accel(100);
    accel.Add(99);
    EXPECT_EQ(TxTools("ab cd").AutoBreakEx(&canvas, 30, 4, &lines, &widths, &accel, true, 0), 2);
    EXPECT_EQ(Lines(lines), (TLines{"ab ", "cd"}));
    EXPECT_EQ(Values(widths), (std::vector<int>{30, 20}));
    EXPECT_TRUE(accel.GetIsEmpty());
    EXPECT_EQ(TxTools("ab cd").AutoBreakEx(&canvas, 30, 4, nullptr, nullptr, nullptr, true, 0), 2);
}

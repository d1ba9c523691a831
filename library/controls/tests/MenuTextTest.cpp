// Accelerator texts and the font metrics every owner-drawn caption uses.
#include <gtest/gtest.h>

#include "library/controls/TKLVMenu.h"

// Checks how ampersands in a caption become shown text, an accelerator and an underline span, and
// how a font's text height and underscore rows are measured. ProcessAmpText returns the text and
// hands the rest back through its arguments; the tests compare the spans and heights with what a
// canvas measures for the same font.
TEST(MenuText, Ampersands) {
    struct TCase {
        const char* Text;
        const char* Shown;
        char Accel;
    };
    // The first single ampersand sets the accelerator, in lower case. A doubled one shows as one,
    // and a trailing or later single one is dropped.
    const TCase cases[] = {
        {"E&xit", "Exit", 'x'}, {"A&&B", "A&B", 0}, {"Save&", "Save", 0}, {"&a&b", "a&b", 'a'}, {"plain", "plain", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        char accel = '?';
        EXPECT_EQ(TKLVMenu::ProcessAmpText(c.Text, true, accel, nullptr, nullptr, nullptr), c.Shown);
        EXPECT_EQ(accel, c.Accel);
    }
    char accel = '?';
    // The preset values show that the call writes its outputs even with processing off: no
    // accelerator and -1 for both ends.
    int from = 5, to = 5;
    EXPECT_EQ(TKLVMenu::ProcessAmpText("E&xit", false, accel, nullptr, &from, &to), "E&xit");
    EXPECT_EQ(accel, 0);
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, -1);
}

TEST(MenuText, TheUnderlineSpanCoversTheAcceleratorsPixels) {
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-12);
    char accel = 0;
    int from = -1, to = -1;
    TKLVMenu::ProcessAmpText("E&xit", true, accel, &canvas, &from, &to);
    // The span starts where "E" ends and stops where "Ex" ends, so it covers just the x.
    EXPECT_EQ(from, canvas.TextWidth("E"));
    EXPECT_EQ(to, canvas.TextWidth("Ex"));
}

TEST(MenuText, FontSizesMeasureTheUnderscoresRows) {
    for (int height : {-11, -12, -13, -16}) {
        SCOPED_TRACE(height);
        TFont font;
        font.SetName("Arial");
        font.SetHeight(height);
        int textHeight = 0, top = 0, bottom = 0;
        TKLVMenu::ComputeFontSizes(&font, textHeight, top, bottom);
        auto screen = TDeviceContext::CreateScreenCompatible();
        TCanvas canvas(screen.get());
        canvas.Font()->Assign(&font);
        EXPECT_EQ(textHeight, canvas.TextHeight("Wg_"));
        // The underscore lies below the baseline, within the cell.
        EXPECT_GT(top, -height / 2);
        EXPECT_LT(top, textHeight);
        EXPECT_GT(bottom, top);
        EXPECT_LE(bottom, textHeight + 1);
        // A second measurement of the same font must give the same rows.
        int again = 0, top2 = 0, bottom2 = 0;
        TKLVMenu::ComputeFontSizes(&font, again, top2, bottom2);
        EXPECT_EQ(top2, top) << "glyph rasterising is stable";
        EXPECT_EQ(bottom2, bottom);
    }
}

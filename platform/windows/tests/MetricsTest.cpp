// One table of metrics, colours and font heights at 96 dpi.
#include <gtest/gtest.h>

#include "platform/TCanvas.h"
#include "platform/windows/SystemMetrics.h"

TEST(SystemTables, MetricsAndColours) {
    struct TCase {
        int Index, Value;
    };
    // The pair with index 999 expects 0, so an index with no entry answers zero like a plain
    // value.
    for (const TCase c : {TCase{SM_CXVSCROLL, 17}, TCase{SM_CYHSCROLL, 17}, TCase{SM_CYVTHUMB, 17},
                          TCase{SM_CXHTHUMB, 17}, TCase{SM_CYBORDER, 1}, TCase{SM_CYMENU, 20}, TCase{999, 0}}) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(GetSystemMetrics(c.Index), c.Value);
    }
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(160, 160, 160));
    EXPECT_EQ(ColorToRGB(clBtnHighlight), RGB(255, 255, 255));
}

TEST(SystemTables, FontHeightsAndSizes) {
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    struct TCase {
        int Height, Size;
    };
    // Size is height * 72 / 96 rounded to the nearest point: 11 gives 8.25, so 8, and 13 gives
    // 9.75, so 10. Going back, 8 points make 10.67, so 11, and 10 points make 13.33, so 13.
    // Cutting off the fraction would break both directions.
    for (const TCase c : {TCase{-11, 8}, TCase{-12, 9}, TCase{-13, 10}, TCase{-16, 12}}) {
        SCOPED_TRACE(c.Height);
        TFont font;
        font.SetHeight(c.Height);
        EXPECT_EQ(font.Size(), c.Size);
        font.SetSize(c.Size);
        EXPECT_EQ(font.Height(), c.Height);
    }
    for (const char* face : {"Arial", "Courier New", "Tahoma", "MS Sans Serif"}) {
        SCOPED_TRACE(face);
        canvas.Font()->SetName(face);
        canvas.Font()->SetHeight(-12);
        // A cell is taller than the em and shorter than one and a half.
        const int wg = canvas.TextHeight("Wg");
        // With an em of 12, the bounds are 13 and 12 * 3 / 2 = 18; a range lets the faces differ
        // in their exact cell height.
        EXPECT_GE(wg, 13);
        EXPECT_LE(wg, 18);
    }
}

// Field layout and painting: positions, line breaking in both modes,
// required space, frames, clipping, pictures by context, owner drawing.

#include <gtest/gtest.h>

#include "library/print/TMPrintCharMap.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/DeviceContext.h"

namespace {

std::vector<std::string> TrueLines(const TMPrintField* field, bool textMode) {
    TStringList lines;
    const int count = field->ComputeTrueLines(&lines, textMode);
    EXPECT_EQ(count, lines.Count());
    return LinesOf(lines);
}

}  // namespace

TEST(FieldLayout, PositionFollowsTheSpanInEitherOrder) {
    auto band = MakeBand(4, 2, 100, 50);
    band->Columns()->GetColumns(2)->SetActive(false);
    TMPrintField* forward = AddField(band.get(), 1, 3, 0, 1);
    TMPrintField* reversed = AddField(band.get(), 3, 1, 1, 0);
    TRect a, b;
    EXPECT_TRUE(forward->GetPosition(a));
    EXPECT_TRUE(reversed->GetPosition(b));
    EXPECT_EQ(a, Rect(100, 0, 300, 100));  // the inactive column adds nothing
    EXPECT_EQ(a, b);
    int width = 0, height = 0;
    forward->ComputeAvailableSpace(width, height, false);
    EXPECT_EQ(width, 200);
    EXPECT_TRUE(forward->GetTextPosition(a));
    EXPECT_EQ(a, Rect(1, 0, 3, 2));
    TMPrintField* open = band->Fields()->Add();
    EXPECT_FALSE(open->GetPosition(a));
    EXPECT_EQ(a, Rect(-1, -1, -1, -1));
}

TEST(FieldLayout, TextModeBreaksByCharacterCount) {
    auto band = MakeBand(1, 1);
    band->Columns()->GetColumns(0)->SetTextWidth(5);
    TMPrintField* field = AddField(band.get(), 0, 0, 0, 0);
    field->SetAutoBreak(true);
    struct {
        const char* Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"abc def", {"abc", "def"}},     // overflow inside the second word
        {"abcde", {"abcde"}},            // exactly the width: not broken
        {"abcdefgh", {"abcde", "fgh"}},  // a word longer than the width
        {"ab\n\ncd", {"ab", "cd"}},      // blank lines are dropped
        {"a\tb", {"a    ", "   b"}},     // a tab is eight spaces; the break eats one
        {"ab cd ef", {"ab cd", "ef"}},
    };
    for (const auto& c : cases) {
        field->GetLines()->SetText(c.Text);
        EXPECT_EQ(TrueLines(field, true), c.Lines) << c.Text;
    }
    field->SetAutoBreak(false);
    field->GetLines()->SetText("a very long line\n\nkept");
    EXPECT_EQ(TrueLines(field, true), (std::vector<std::string>{"a very long line", "", "kept"}));
}

TEST(FieldLayout, GraphicModeBreaksByMeasuredWidth) {
    auto band = MakeBand(1, 1, 1000);
    TMPrintStyle* style = band->Styles()->Add();
    style->Font()->SetName("Courier New");  // 0.6 em per character
    style->Font()->SetSize(10);
    style->SetBreakFactor(0);
    TMPrintField* field = AddField(band.get(), 0, 0, 0, 0);
    field->SetStyle(style);
    field->SetAutoBreak(true);
    // The available width is set to the measured width of "xxxx yy": the
    // piece overflows at the second y (equal counts as overflowing) and
    // breaks at the space.
    TCanvas* measure = band->MeasureCanvas();
    measure->Font()->Assign(style->Font());
    measure->Font()->SetHeight(-(10 * 96 / 72));
    auto tenthsFor = [](int pixels) { return (pixels * 254 + 95) / 96; };
    band->Columns()->GetColumns(0)->SetWidth(tenthsFor(measure->TextWidth("xxxx yy")));
    field->GetLines()->SetText("xxxx yyyy");
    EXPECT_EQ(TrueLines(field, false), (std::vector<std::string>{"xxxx", "yyyy"}));
    band->Columns()->GetColumns(0)->SetWidth(tenthsFor(measure->TextWidth(AnsiString(10, 'z'))));
    field->GetLines()->SetText(AnsiString(10, 'z'));
    EXPECT_EQ(TrueLines(field, false), (std::vector<std::string>{AnsiString(9, 'z'), "z"}));
    field->GetLines()->SetText(AnsiString(9, 'z'));
    EXPECT_EQ(TrueLines(field, false), (std::vector<std::string>{AnsiString(9, 'z')}));
    // A fixed pitch cuts at a character count, also inside words.
    style->SetCharSpacing(50);
    band->Columns()->GetColumns(0)->SetWidth(200);
    field->GetLines()->SetText("abcdefgh\n\nij");
    EXPECT_EQ(TrueLines(field, false), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

TEST(FieldLayout, RequiredSpaceOfTextAndPicture) {
    auto band = MakeBand(1, 1, 100, 100);
    TMPrintField* field = AddField(band.get(), 0, 0, 0, 0);
    field->Picture()->Bitmap()->SetSize(300, 150);
    int width = 0, height = 0;
    field->ComputeRequiredSpace(width, height, false);
    EXPECT_EQ(width, 0);  // without a style nothing is measured, the picture neither
    field->SetStyle(band->Styles()->Add());
    field->ComputeRequiredSpace(width, height, false);
    EXPECT_GE(width, 508);
    EXPECT_GE(height, 254);
    field->GetLines()->SetText("one\ntwo");
    field->ComputeRequiredSpace(width, height, true);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    field->SetHidden(true);
    field->ComputeRequiredSpace(width, height, false);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

class FieldPaint : public ::testing::Test {
protected:
    void SetUp() override {
        Context = TDeviceContext::CreateImage(400, 200);
        Canvas = std::make_unique<TCanvas>(Context.get());
        Clear();
        // A narrow frame column (0.1 mm), a body column, rows alike.
        Band = MakeBand(3, 3, 600, 300);
        Band->Columns()->GetColumns(0)->SetWidth(1);
        Band->Rows()->GetRows(0)->SetHeight(1);
        Field = AddField(Band.get(), 0, 2, 0, 2);
        Field->SetFrame(0, 1);
    }
    void Clear() {
        Canvas->Brush()->SetColor(clWhite);
        Canvas->FillRect(Rect(0, 0, 400, 200));
    }
    TRect FieldRect() const {
        TRect rect;
        Field->GetPosition(rect);
        return rect;
    }
    std::unique_ptr<TDeviceContext> Context;
    std::unique_ptr<TCanvas> Canvas;
    std::unique_ptr<TMPrintBand> Band;
    TMPrintField* Field = nullptr;
};

TEST_F(FieldPaint, ThinFrameShowsInPreviewOnlyAndClipDecides) {
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, nullptr);
    EXPECT_EQ(Canvas->Pixel(0, 10), clBlack);  // one pixel although thinner
    Clear();
    Field->Paint(Canvas.get(), FieldRect(), 150, 150, pctxDriver, nullptr);
    EXPECT_EQ(Canvas->Pixel(0, 10), clWhite);  // 0.1 mm at 150 dpi is below a pixel
    Clear();
    // The field covers device pixels 0 … 453 (1201 tenths at 96 per inch).
    Field->SetBackground(true);
    Field->SetBackgroundColor(clRed);
    const int right = 1201 * 96 / 254;
    const TRect outside{right + 1, 0, 600, 100};
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, &outside);
    EXPECT_EQ(Canvas->Pixel(5, 5), clWhite);
    const TRect touching{right, 0, 600, 100};
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, &touching);
    EXPECT_EQ(Canvas->Pixel(5, 5), clRed);
}

TEST_F(FieldPaint, PicturesByContextAndOwnerDrawing) {
    Field->Picture()->Bitmap()->SetSize(20, 20);
    Field->Picture()->Bitmap()->Canvas()->Brush()->SetColor(clBlue);
    Field->Picture()->Bitmap()->Canvas()->FillRect(Rect(0, 0, 20, 20));
    Field->Picture()->Bitmap()->Canvas()->SetPixel(0, 19, clWhite);  // the automatic key
    Field->SetPPI(96);
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, nullptr);
    EXPECT_EQ(Canvas->Pixel(10, 10), clBlue);
    Clear();
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDriverNoRaster, nullptr);
    EXPECT_EQ(Canvas->Pixel(10, 10), clWhite);
    EXPECT_EQ(Canvas->Pixel(0, 10), clWhite);  // thin frame absent on a driver too
    Clear();
    Field->SetOwnerDraw(true);
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, nullptr);  // no handler: nothing
    EXPECT_EQ(Canvas->Pixel(10, 10), clWhite);
    int calls = 0;
    Band->OnOwnerDraw = [&](TMPrintBand* band, TMPrintField* field, TCanvas*, TRect& rect, int, int, TMPrintContext,
                            const TRect* clip) {
        ++calls;
        EXPECT_EQ(band, Band.get());
        EXPECT_EQ(field, Field);
        EXPECT_EQ(rect, FieldRect());
        EXPECT_EQ(clip, nullptr);
    };
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(FieldPaint, TextIsPlacedByAlignmentAndRotation) {
    TMPrintStyle* style = Band->Styles()->Add();
    style->Font()->SetSize(20);
    Field->SetStyle(style);
    Field->SetFrame(0, 0);
    Field->GetLines()->SetText("IIIIII");
    // Under frot90 with maLeftTop the text starts at the bottom of the field.
    Field->SetRotation(frot90);
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, nullptr);
    const int bottom = 601 * 96 / 254;  // 227: below the canvas's 200 rows
    auto darkRows = [&](int from, int to) {
        int dark = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 60; ++x) dark += GetRValue(Canvas->Pixel(x, y)) < 128;
        return dark;
    };
    // The text runs up from the field's bottom (row 227, below the canvas):
    // its start shows in the lowest rows, nothing reaches the top.
    EXPECT_GT(darkRows(140, 200), 0);
    EXPECT_EQ(darkRows(0, 20), 0);
    (void)bottom;
    Clear();
    // A field without a style draws no text.
    Field->SetStyle(nullptr);
    Field->Paint(Canvas.get(), FieldRect(), 96, 96, pctxDocPreview, nullptr);
    EXPECT_EQ(darkRows(0, 199), 0);
}

// Every rotation places the text's start (left and top alignment) in its own
// corner of the field and its end (right and bottom) in the opposite one, on
// screen and through the driver's bitmap alike; a left margin moves the text
// away from its start along the line, a top margin away from its first line.
TEST_F(FieldPaint, EachRotationTurnsAlignmentAndMarginsWithTheText) {
    Band->Columns()->GetColumns(1)->SetWidth(200);
    Band->Columns()->GetColumns(2)->SetWidth(200);
    Band->Rows()->GetRows(1)->SetHeight(100);
    Band->Rows()->GetRows(2)->SetHeight(100);
    TMPrintStyle* style = Band->Styles()->Add();
    style->Font()->SetSize(10);
    Field->SetStyle(style);
    Field->SetFrame(0, 0);
    Field->GetLines()->SetText("WW");
    const TRect field = FieldRect();
    const int midX = field.Right * 96 / 254 / 2, midY = field.Bottom * 96 / 254 / 2;  // 75, 37
    auto ink = [&] {
        TRect box{400, 200, -1, -1};
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (GetRValue(Canvas->Pixel(x, y)) < 128)
                    box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x),
                                std::max(box.Bottom, y)};
        return box;
    };
    // Which side of the middle the start corner lies on: -1 left/top, +1 right/bottom.
    struct {
        TMPrintFontRotation Rotation;
        int StartX, StartY;
        int Ux, Uy;  // the direction the text runs in
        int Vx, Vy;  // and the one its lines follow each other in
    } cases[] = {
        {frot0, -1, -1, 1, 0, 0, 1},
        {frot90, -1, 1, 0, -1, 1, 0},
        {frot180, 1, 1, -1, 0, 0, -1},
        {frot270, 1, -1, 0, 1, -1, 0},
    };
    // How far the ink starts along (dx, dy).
    auto start = [](const TRect& box, int dx, int dy) {
        return std::min(dx * box.Left + dy * box.Top, dx * box.Right + dy * box.Bottom);
    };
    for (const TMPrintContext context : {pctxDocPreview, pctxDriver}) {
        style->SetFontQuality(context == pctxDriver ? 1 : 0);
        for (const auto& c : cases) {
            const std::string what = "rotation " + std::to_string(c.Rotation) + ", context " + std::to_string(context);
            Field->SetRotation(c.Rotation);
            int startAlong = 0, startAcross = 0;
            for (const TMAlignment alignment : {maLeftTop, maRightBottom}) {
                Field->SetAlignmentH(alignment);
                Field->SetAlignmentV(alignment);
                Clear();
                Field->Paint(Canvas.get(), field, 96, 96, context, nullptr);
                const TRect box = ink();
                ASSERT_GE(box.Right, 0) << what;
                const int side = alignment == maLeftTop ? 1 : -1;
                EXPECT_EQ((box.Left + box.Right) / 2 < midX ? -1 : 1, side * c.StartX) << what;
                EXPECT_EQ((box.Top + box.Bottom) / 2 < midY ? -1 : 1, side * c.StartY) << what;
                if (alignment == maLeftTop) {
                    startAlong = start(box, c.Ux, c.Uy);
                    startAcross = start(box, c.Vx, c.Vy);
                }
            }
            Field->SetAlignmentH(maLeftTop);
            Field->SetAlignmentV(maLeftTop);
            for (const int margin : {0, 1}) {  // left, top
                style->SetMargin(margin, 2);
                Clear();
                Field->Paint(Canvas.get(), field, 96, 96, context, nullptr);
                style->SetMargin(margin, 0);
                const TRect box = ink();
                const int moved =
                    margin == 0 ? start(box, c.Ux, c.Uy) - startAlong : start(box, c.Vx, c.Vy) - startAcross;
                EXPECT_GT(moved, 5) << what << ", margin " << margin;
            }
        }
    }
}

TEST(FieldTextPaint, FramesAndTextInTheCharacterMap) {
    auto band = MakeBand(3, 3);
    for (int i = 0; i < 3; ++i) band->Columns()->GetColumns(i)->SetTextWidth(i == 1 ? 4 : 1);
    TMPrintField* box = AddField(band.get(), 0, 2, 0, 2, "ab");
    for (int side = 0; side < 4; ++side) box->SetTextFrame(side, 1);
    box->SetAlignmentH(maCenter);
    box->SetAlignmentV(maCenter);
    TMPrintCharMap map(8, 5);
    band->TextPaint(&map, 1, 1);
    int l, t, r, b;
    ASSERT_TRUE(map.Chars(1, 1)->GetFinalFrame(l, t, r, b));  // top-left corner
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(map.Chars(3, 2)->Character, 'a');  // centred: (1 + 7 - 2) / 2
    EXPECT_EQ(map.Chars(4, 2)->Character, 'b');
    EXPECT_TRUE(map.Chars(1, 2)->FramesUsed());
    EXPECT_FALSE(map.IsLineEmpty(2));
    EXPECT_TRUE(map.IsLineEmpty(4));
}

// The measuring canvas is made when first asked for and is then the band's
// one canvas: what the layout set on it stays for the next measure.
TEST(FieldLayout, TheMeasureCanvasIsMadeOnceWhenFirstAskedFor) {
    auto band = MakeBand(1, 1, 1000);
    TCanvas* first = band->MeasureCanvas();
    ASSERT_NE(first, nullptr);
    first->Font()->SetName("Courier New");
    first->Font()->SetHeight(-13);
    const int width = first->TextWidth("xxxx");
    EXPECT_GT(width, 0);
    EXPECT_EQ(band->MeasureCanvas(), first);
    EXPECT_EQ(band->MeasureCanvas()->TextWidth("xxxx"), width);
    // A second band measures alike on its own canvas.
    auto other = MakeBand(1, 1, 1000);
    TCanvas* second = other->MeasureCanvas();
    EXPECT_NE(second, first);
    second->Font()->SetName("Courier New");
    second->Font()->SetHeight(-13);
    EXPECT_EQ(second->TextWidth("xxxx"), width);
}

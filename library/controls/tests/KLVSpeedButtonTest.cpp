// The styled speed button: the visual click on the clock, its setters and
// its Aero painting, painted without a window onto its form's surface.
#include <gtest/gtest.h>

#include "library/controls/TKLVSpeedButton.h"
#include "platform/Clock.h"
#include "platform/windows/Forms.h"

namespace {

// Runs a styled button on a fake clock and judges it by return values, repaint requests and
// pixels. While a TRunningClock lives, each read moves the shared Now on by 1 ms and a sleep adds
// its full length, so a timed wait ends without real time passing; the destructor puts the
// previous source back. Now is not reset between instances, so only differences of it mean
// anything. The fixture prepares form, picture list and button; a test then changes properties and
// either reads the Invalidated counter or lets Paint return the button's pixels for Count to
// search.
struct TRunningClock {
    static inline uint32_t Now = 0;
    static uint32_t Read() { return ++Now; }
    static void Sleep(uint32_t ms) { Now += ms; }
    TRunningClock() { Previous = SetClockSource(TClockSource{&TRunningClock::Read, &TRunningClock::Sleep, nullptr}); }
    ~TRunningClock() { SetClockSource(Previous); }
    TClockSource Previous;
};

// Counts repaint requests and still passes them on to the base class. The setters in SetUp may
// count too, so a test sets Invalidated to 0 before it measures.
class TCountingButton : public TKLVSpeedButton {
public:
    using TKLVSpeedButton::TKLVSpeedButton;
    int Invalidated = 0;
    void Invalidate() override {
        ++Invalidated;
        TKLVSpeedButton::Invalidate();
    }
};

// Red, with the lower-left pixel in the key colour.
std::unique_ptr<TBitmap> RedPicture() {
    auto b = std::make_unique<TBitmap>(4, 4);
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(Rect(0, 0, 4, 4));
    b->Canvas()->SetPixel(0, 3, clFuchsia);
    return b;
}

// Red through the highlighted look: t = 76; (66, 129, 178).
const TColor HighlightedRed = RGB(66, 129, 178);

class StyledSpeedButton : public testing::Test {
protected:
    void SetUp() override {
        TMNamedPicture* p = pictures.Pictures()->Add();
        p->SetName("Red");
        // The bitmap lives only until the end of this statement; the raw pointer must not be used
        // later.
        p->Picture()->SetGraphic(RedPicture().get());
        form.SetColor(clWhite);
        button = new TCountingButton(&form);
        button->SetBounds(5, 5, 30, 20);
        button->SetParent(&form);
        button->SetControlDrawStyle(klvcdsAero);
        button->SetPictureList(&pictures);
        button->SetPictureName("Red");
    }
    // The button's pixels, painted as its form paints it.
    std::vector<std::vector<TColor>> Paint() {
        // The 30 × 20 button stands at (5, 5), so a 40 × 30 image leaves a margin of 5 pixels on
        // each side.
        auto context = TDeviceContext::CreateImage(40, 30);
        button->PaintOn(*context);
        TCanvas reader(context.get());
        std::vector<std::vector<TColor>> rows(20, std::vector<TColor>(30));
        // Shifting by 5 makes rows[0][0] the button's own top left pixel. The row comes first in
        // the index: rows[y][x].
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) rows[y][x] = reader.Pixel(x + 5, y + 5);
        return rows;
    }
    static int Count(const std::vector<std::vector<TColor>>& rows, const std::function<bool(TColor)>& match) {
        int n = 0;
        for (const auto& row : rows)
            for (TColor c : row) n += match(c) ? 1 : 0;
        return n;
    }
    // Declared before the form, so it is destroyed after it: the button's form goes while the list
    // still exists.
    TMPicList pictures{nullptr};
    TForm form{nullptr};
    TCountingButton* button = nullptr;
};

// Smoothed text has no exact colour, so red only has to lead both other channels by more than 80.
// HighlightedRed (66, 129, 178) does not match, which keeps the picture out of the caption counts.
bool Reddish(TColor c) { return GetRValue(c) > GetGValue(c) + 80 && GetRValue(c) > GetBValue(c) + 80; }

}  // namespace

TEST_F(StyledSpeedButton, AVisualClickHoldsTheButtonForItsClampedTime) {
    TRunningClock clock;
    struct TCase {
        int Asked, Held;
    };
    // The time asked for is kept within 50 to 1000 ms: 10 is raised to 50, 5000 cut to 1000 and
    // 200 taken as it is.
    for (const TCase c : {TCase{10, 50}, TCase{5000, 1000}, TCase{200, 200}}) {
        SCOPED_TRACE(c.Asked);
        uint32_t start = 0, clicked = 0;
        bool runningInside = false;
        button->OnClick = [&](TObject*) {
            clicked = TRunningClock::Now;
            runningInside = button->VisualClickRunning();
        };
        // A group index other than 0 shows that the click leaves the group, AllowAllUp and Down as
        // they were.
        button->SetGroupIndex(3);
        start = TRunningClock::Now;
        EXPECT_TRUE(button->ClickVisually(0, c.Asked));
        const int held = static_cast<int>(clicked - start);
        EXPECT_GE(held, c.Held);
        // Each clock read costs 1 ms, so the measured time may exceed the held time a little, here
        // by up to 19 ms.
        EXPECT_LT(held, c.Held + 20);
        EXPECT_FALSE(runningInside) << "OnClick runs after the button came up";
        EXPECT_EQ(button->GroupIndex(), 3);
        EXPECT_FALSE(button->AllowAllUp());
        EXPECT_FALSE(button->Down());
    }
    // A disabled button, and after it an enabled one without a handler, both refuse the click and
    // return false.
    button->SetEnabled(false);
    EXPECT_FALSE(button->ClickVisually(0, 100));
    button->SetEnabled(true);
    button->OnClick = nullptr;
    EXPECT_FALSE(button->ClickVisually(0, 100));
}

TEST_F(StyledSpeedButton, SettersClampAndRepaintOnlyWhatIsShown) {
    button->SetSymbolWidth(-5);
    EXPECT_EQ(button->SymbolWidth(), 0);
    button->SetSymbolWidth(20000);
    EXPECT_EQ(button->SymbolWidth(), 9999);
    button->Invalidated = 0;
    // None of these three shows at the moment: the button is in its up state and has no symbol, so
    // neither the hot effect nor the symbol's colour and height may cause a repaint.
    button->SetPictureEffectHot(klvceffGrayed);
    button->SetSymbolColor(clRed);
    button->SetSymbolHeight(7);  // no symbol set
    EXPECT_EQ(button->Invalidated, 0);
    // The first call changes the effect and repaints; the second sets the same value and must not,
    // so the count stays 1.
    button->SetPictureEffectUp(klvceffNone);
    button->SetPictureEffectUp(klvceffNone);
    EXPECT_EQ(button->Invalidated, 1);
}

TEST_F(StyledSpeedButton, TheCentredPictureTakesTheUpEffect) {
    // Inner area 28 × 18; Margin -1 centres the 4 × 4 picture at (13, 8).
    const auto rows = Paint();
    EXPECT_EQ(rows[8][14], HighlightedRed);
    EXPECT_EQ(rows[11][16], HighlightedRed);
    // The picture covers x 13 to 16 and y 8 to 11, so its key pixel (0, 3) lands at (13, 11). That
    // leaves 16 - 1 = 15 pixels for the count below.
    EXPECT_EQ(rows[11][13], RGB(0xB0, 0xB0, 0xB0)) << "the key pixel shows the face";
    EXPECT_EQ(rows[0][0], clWhite) << "the cut corner takes the form's colour";
    EXPECT_EQ(Count(rows, [](TColor c) { return c == HighlightedRed; }), 15);
}

TEST_F(StyledSpeedButton, AHiddenCaptionLeavesThePicture) {
    button->SetCaption("Hi");
    button->Font()->SetColor(clRed);
    button->SetTextEffectUp(klvceffNone);
    const auto shown = Paint();
    button->SetTextEffectUp(klvceffHide);
    const auto hidden = Paint();
    // The red caption is the only thing that can match Reddish, so its count tells whether text
    // was painted.
    EXPECT_GT(Count(shown, Reddish), 0);
    EXPECT_EQ(Count(hidden, Reddish), 0);
    EXPECT_EQ(Count(hidden, [](TColor c) { return c == HighlightedRed; }), 15);
}

TEST_F(StyledSpeedButton, AGlyphWithOneCellShowsItForEveryEffect) {
    // Without a list the button falls back on its own glyph, which has just one cell.
    button->SetPictureList(nullptr);
    auto glyph = RedPicture();
    button->SetGlyph(glyph.get());
    button->SetPictureEffectUp(klvceffGrayed);
    const auto rows = Paint();
    EXPECT_EQ(rows[8][14], clRed) << "no greyed cell: cell 0 as it is";
}

TEST_F(StyledSpeedButton, ClassicShowsNeitherTheListsPictureNorTheSymbol) {
    button->SetControlDrawStyle(klvcdsClassic);
    button->SetSymbol(TKLVComboBox::fbsXCross);
    button->SetSymbolColor(clRed);
    const auto rows = Paint();
    // A red symbol or an unchanged red picture would match Reddish; the picture with the Aero
    // effect would match the count below.
    EXPECT_EQ(Count(rows, Reddish), 0);
    EXPECT_EQ(Count(rows, [](TColor c) { return c == HighlightedRed; }), 0);
}

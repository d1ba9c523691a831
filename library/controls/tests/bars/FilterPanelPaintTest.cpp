// The filter panel's painting: the colours of a button in each state, and
// the panel as drawn (a reference picture, checked by eye once).
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "library/controls/TMAdvFilterPanel.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

// Fixes the panel size and all three font heights, since the reference picture holds only for
// these values.
class FilterPanelPaint : public testing::Test {
protected:
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        panel = new TMAdvFilterPanel(form.get());
        panel->SetBounds(0, 0, 320, 100);
        panel->SetParent(form.get());
        for (TFont* f : {panel->Font(), panel->ShortcutFont(), panel->CaptionFont()}) f->SetHeight(-11);
        form->Show();
    }
    TMFilterButton* Add(const AnsiString& caption, const AnsiString& text) {
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetCaption(caption);
        b->SetText(text);
        return b;
    }
    // Pending messages are handled first, so the picture shows the state after the last setter.
    QImage Grab() {
        Application->ProcessMessages();
        return panel->Widget()->grab().toImage();
    }
    std::unique_ptr<TForm> form;
    TMAdvFilterPanel* panel = nullptr;
};

}  // namespace

TEST_F(FilterPanelPaint, ColoursFollowHoverPressAndAccent) {
    TMFilterButton* plain = Add("A", "1");
    TMFilterButton* accented = Add("B", "2");
    accented->SetAccented(true);
    // Expected shades are derived from the panel's current colours through BrlShiftColor, with the
    // focus colour as target and `p` as the amount, so the cases do not depend on the default
    // colours.
    const auto mix = [&](TColor c, int p) { return BrlShiftColor(c, panel->FocusColor, p, 0); };
    const TColor white = panel->ButtonColor(), frame = panel->FrameColor(), cross = panel->HotCloseColor();
    struct TCase {
        const char* State;
        bool Hot, HotOnCross, Pressed, PressedOnCross;
        TMAdvFilterPanel::TButtonColors Expected;
    };
    // The cases run from the strongest state down: a press outranks the hover that comes with it.
    // On the cross, the frame and fill stay plain and only the cross changes, with a shift of 20
    // when pressed and 10 when hot. Elsewhere the frame shifts by 50, and the fill and the back of
    // the cross shift together.
    const TCase cases[] = {
        {"pressed on the cross", true, true, true, true, {frame, white, mix(white, 20), cross}},
        {"pressed", true, false, true, false, {mix(frame, 50), mix(white, 20), mix(white, 20), frame}},
        {"hot on the cross", true, true, false, false, {frame, white, mix(white, 10), cross}},
        {"hot", true, false, false, false, {mix(frame, 50), mix(white, 10), mix(white, 10), frame}},
        {"idle", false, false, false, false, {frame, white, white, frame}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.State);
        // The state is passed in as flags, so no mouse events or painting are involved.
        const auto got = panel->AdjustButtonColors(plain, c.Hot, c.HotOnCross, c.Pressed, c.PressedOnCross);
        EXPECT_EQ(
            (std::vector<TColor>{got.Frame, got.Fill, got.CrossBack, got.CrossGlyph}),
            (std::vector<TColor>{c.Expected.Frame, c.Expected.Fill, c.Expected.CrossBack, c.Expected.CrossGlyph}));
    }
    EXPECT_EQ(panel->AdjustButtonColors(accented, false, false, false, false).Fill, panel->AccentedColor());
    // Guards the cases above: if the shift returned its input, they would pass although the hover
    // could not be seen.
    EXPECT_NE(mix(white, 10), white) << "the hover must show";
}

// Puts different looks into one picture: a shortcut, an accented and highlighted button, an empty
// editable one without a cross, and a pressed one.
TEST_F(FilterPanelPaint, PanelLooksAsItShould) {
    Add("Kolor", "czerwony")->SetShortcutText("F3");
    Add("Cena", "> 100")->SetAccented(true);
    TMFilterButton* editable = Add("Nazwa", "");
    editable->SetEditable(true);
    editable->SetShowCloseBtn(false);
    Add("Magazyn", "1");
    panel->SetColor(RGB(236, 240, 244));
    // Highlight and press are set directly, so the picture does not depend on where a pointer is.
    panel->SetHighlightedBtn(1, true);
    panel->SetPressed(3, false);
    const QImage image = Grab();
    // The fill of an idle button is the button colour inside its frame.
    const TRect& first = panel->Buttons()->GetButtons(0)->BtnRect;
    // A point 2 pixels in from the left and near the bottom lies inside the frame. Checking single
    // pixels first names a wrong colour directly, which a difference in the whole picture would
    // not.
    EXPECT_EQ(windows_test::PixelOf(image, first.Left + 2, first.Bottom - 3), panel->ButtonColor());
    EXPECT_EQ(windows_test::PixelOf(image, 2, 2), panel->Color()) << "the panel's own colour around the buttons";
    windows_test::ExpectLikeReference(image, "library/controls/tests/reference/filter-panel");
}

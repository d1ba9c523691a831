// The styled check box and radio button in their windows: the Aero box,
// its colours by state, the box side and an empty caption; and the
// standard behaviour underneath (click, Space, grayed, grouping).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVPanel.h"
#include "library/controls/tests/bars/BarsTestSupport.h"

using namespace bars_test;
using windows_test::PixelOf;

namespace {

// TColor keeps red in the lowest byte and blue in the third, so this is pure blue, not red.
constexpr TColor Blue = 0xFF0000;

class StyledChecks : public testing::Test {
protected:
    // StartOffscreen comes first because widgets need a running toolkit. The teal form serves as a
    // background that the tests can tell from what the controls draw. The box is created before
    // the other check box, so it comes first in the tab order and gets the focus when the form is
    // shown.
    void SetUp() override {
        windows_test::StartOffscreen();
        form = std::make_unique<TForm>(nullptr);
        form->SetColor(clTeal);
        form->SetBounds(0, 0, 300, 200);
        box = new TKLVCheckBox(form.get());
        box->SetBounds(10, 10, 120, 21);
        box->SetParent(form.get());
        box->SetCaption("Drukuj");
        box->SetControlDrawStyle(klvcdsAero);
        other = new TCheckBox(form.get());
        other->SetBounds(10, 170, 60, 20);
        other->SetParent(form.get());
    }
    // Showing the form focuses the box, which would draw its focus frame. Handing the focus to the
    // other check box leaves the plain state to be measured, and it has to follow Show to take
    // effect.
    void ShowUnfocused() {
        form->Show();
        Application->ProcessMessages();
        other->SetFocus();
    }
    // Pending messages run first, so that state changes made just before the call are in the
    // picture. Coordinates in the image are relative to the control, not to the form.
    QImage Grab(TWinControl* c) {
        Application->ProcessMessages();
        return c->Widget()->grab().toImage();
    }
    // The smallest rectangle holding every pixel of the colour.
    static TRect Extent(const QImage& image, TColor color) {
        // Starts inside out, so the first match sets all four sides. Right and Bottom are
        // exclusive: matches in columns 0 to 14 give Right 15 and Width 15. With no match in an
        // image 120 wide, Width is -1 - 120 = -121, so a check for 15 fails rather than passing by
        // accident.
        TRect r{image.width(), image.height(), -1, -1};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (PixelOf(image, x, y) == color) {
                    r.Left = std::min(r.Left, x), r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1), r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    }
    std::unique_ptr<TForm> form;
    TKLVCheckBox* box = nullptr;
    TCheckBox* other = nullptr;
};

}  // namespace

TEST_F(StyledChecks, TheAeroBoxIs15By15BesideTheCaption) {
    form->Show();
    ASSERT_TRUE(box->Focused()) << "the first control in the tab order";
    const QImage focused = Grab(box);
    EXPECT_EQ(Extent(focused, ColorToRGB(DefaultAeroColorFocusFrame)).Width(), 15) << "focused: the focus frame";
    EXPECT_NE(PixelOf(focused, 15, 3), ColorToRGB(clTeal)) << "and a focus rectangle round the caption";
    other->SetFocus();
    const QImage image = Grab(box);
    // Searches the whole control, so a pure black pixel in the caption would widen the result as
    // well.
    const TRect frame = Extent(image, 0x000000);
    EXPECT_EQ(frame.Width(), 15) << "an unfocused box has a black frame";
    EXPECT_EQ(frame.Height(), 15);
    EXPECT_EQ(frame.Left, 0) << "taRightJustify: the box at the left";
    // The box is centred in the control's height of 21, which leaves three rows above it.
    EXPECT_EQ(frame.Top, (21 - 15) / 2);
    EXPECT_EQ(PixelOf(image, 119, 0), ColorToRGB(clTeal)) << "the parent's colour behind";

    box->SetAlignment(taLeftJustify);
    // Right is exclusive, so 120 means that the frame reaches the control's last column, 119.
    const TRect right = Extent(Grab(box), 0x000000);
    EXPECT_EQ(right.Right, 120) << "taLeftJustify: the box at the right edge";
}

TEST_F(StyledChecks, TheGrayedFillAndTheDisabledColours) {
    // Without a caption, whatever is drawn belongs to the box, so the mark's colour can't be
    // confused with text.
    box->SetCaption("");
    box->SetAllowGrayed(true);
    box->SetState(cbGrayed);
    ShowUnfocused();
    struct TCase {
        bool Enabled;
        TColor Frame, Mark;
    };
    const TCase cases[] = {{true, 0x000000, Blue},
                           {false, DefaultAeroColorDisabledFrame, DefaultAeroColorDisabledText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Enabled);
        box->SetEnabled(c.Enabled);
        const QImage image = Grab(box);
        const TRect frame = Extent(image, c.Frame);
        const TRect mark = Extent(image, c.Mark);
        ASSERT_EQ(frame.Width(), 15);
        // More than one pixel between the outer edges means the mark doesn't touch a one-pixel
        // frame. The next check compares the left gap with the right one.
        EXPECT_GT(mark.Left, frame.Left + 1) << "the grayed square is inset";
        EXPECT_EQ(mark.Left - frame.Left, frame.Right - mark.Right) << "and centred";
        EXPECT_EQ(PixelOf(image, (mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2), ColorToRGB(c.Mark))
            << "filled";
        // Counts the pixels right of the 15-pixel box that aren't the form's teal; a single one
        // from text or a focus rectangle fails the row.
        int others = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 15; x < image.width(); ++x) others += PixelOf(image, x, y) != ColorToRGB(clTeal);
        EXPECT_EQ(others, 0) << "an empty caption draws no text and no focus rectangle";
    }
}

TEST_F(StyledChecks, ThePanelRulePassesOverToTheForm) {
    auto* panel = new TKLVPanel(form.get());
    panel->SetBounds(0, 50, 200, 60);
    panel->SetParent(form.get());
    // Yellow would show behind the radio button if the panel's colour were used.
    // SetIgnoreAsParentColor makes the search for a background go on to the panel's parent, the
    // teal form.
    panel->SetColor(clYellow);
    panel->SetParentBackground(false);
    panel->SetIgnoreAsParentColor(true);
    auto* radio = new TKLVRadioButton(form.get());
    radio->SetParent(panel);
    radio->SetBounds(5, 5, 100, 21);
    radio->SetControlDrawStyle(klvcdsAero);
    form->Show();
    // The last column near the top of the 100-pixel control is clear of the box and shows plain
    // background.
    EXPECT_EQ(PixelOf(Grab(radio), 99, 1), ColorToRGB(clTeal))
        << "the styled panel is passed over: the form's colour shows";
}

TEST_F(StyledChecks, ClicksSpaceAndGrouping) {
    auto* a = new TKLVRadioButton(form.get());
    auto* b = new TKLVRadioButton(form.get());
    a->SetBounds(10, 50, 80, 20);
    b->SetBounds(10, 80, 80, 20);
    // Sharing a parent is what makes these two one group.
    a->SetParent(form.get());
    b->SetParent(form.get());
    form->Show();
    Application->ProcessMessages();
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetAllowGrayed(true);
    // With AllowGrayed the clicks run through three states and end where they began, at unchecked,
    // which the release outside and the Space key below start from.
    const TCheckBoxState expected[] = {cbChecked, cbGrayed, cbUnchecked};
    for (TCheckBoxState state : expected) {
        Press(box, 5, 10);
        Release(box, 5, 10);
        EXPECT_EQ(box->State(), state);
    }
    EXPECT_EQ(clicks, 3);
    Press(box, 5, 10);
    // x = 200 is past the box's width of 120, so the press is abandoned and the state stays.
    Release(box, 200, 10);
    EXPECT_EQ(box->State(), cbUnchecked) << "released outside: no toggle";
    EXPECT_TRUE(box->Focused()) << "a press takes the focus";
    Key(box, Qt::Key_Space);
    EXPECT_EQ(box->State(), cbChecked);

    // The first button has to be checked beforehand, or its being unchecked after the click on the
    // second would prove nothing.
    Press(a, 5, 5);
    Release(a, 5, 5);
    EXPECT_TRUE(a->Checked());
    Press(b, 5, 5);
    Release(b, 5, 5);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked()) << "one radio button of a parent at a time";
}

// The filter panel's layout on a shown form: the shared button height, the
// rows the buttons wrap into, right alignment, and the parts of a button.
#include <gtest/gtest.h>

#include "library/controls/TMAdvFilterPanel.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

// Shows an empty 300 by 200 panel; each test adds the buttons it needs. These two sizes come back
// as plain numbers in the expected widths and heights, so changing them means reworking the tests.
class FilterPanelLayout : public testing::Test {
protected:
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        panel = new TMAdvFilterPanel(form.get());
        panel->SetBounds(0, 0, 300, 200);
        panel->SetParent(form.get());
        // Small fonts: the defaults of the icon and the cross (16) give H.
        for (TFont* f : {panel->Font(), panel->ShortcutFont(), panel->CaptionFont()}) f->SetHeight(-9);
        // The form is shown before any button is added, so tests read BtnRect straight after a
        // setter and expect the new layout to be in it.
        form->Show();
    }
    TMFilterButton* Add(const AnsiString& caption, const AnsiString& text) {
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetCaption(caption);
        b->SetText(text);
        return b;
    }
    TMFilterButton* Button(int i) const { return panel->Buttons()->GetButtons(i); }
    std::unique_ptr<TForm> form;
    TMAdvFilterPanel* panel = nullptr;
};

}  // namespace

TEST_F(FilterPanelLayout, ButtonHeightFollowsTheTallestPart) {
    int h, g, m;
    panel->GetElementSpacing(h, g, m);
    EXPECT_EQ((std::vector<int>{h, g, m}), (std::vector<int>{16, 1, 2}));
    // 22 is the tallest part, 16, plus a gap of 1 and a margin of 2 both above and below.
    EXPECT_EQ(panel->ButtonHeight(), 22);
    // Two rows take 2 * 22 plus three spaces of 8, which is 68; one row takes 22 + 2 * 8 = 38.
    EXPECT_EQ(panel->NeedsHeightForFilterButtons(2), 68);
    EXPECT_EQ(panel->NeedsHeightForFilterButtons(0), 38) << "no buttons count as one row";
    panel->SetIconHeight(40);
    // The room round the tallest part grows with it: 6 pixels for a part of 16, but 8 for one of
    // 40.
    EXPECT_EQ(panel->ButtonHeight(), 48);
}

TEST_F(FilterPanelLayout, ThirtyFiltersWrapIntoRows) {
    for (int i = 0; i < 30; ++i) Add("F" + std::to_string(i), "v");
    // The rows overflow 200 pixels: the vertical bar narrows the client.
    const int width = panel->ClientWidth();
    EXPECT_LT(width, 300);
    int rows = 1;
    for (int i = 0; i < 30; ++i) {
        const TRect& r = Button(i)->BtnRect;
        SCOPED_TRACE(i);
        EXPECT_EQ(r.Height(), 22);
        EXPECT_LE(r.Right + panel->BtnHorzSpace(), width);
        if (i == 0) continue;
        const TRect& before = Button(i - 1)->BtnRect;
        // An equal top means the same row, where the next button follows after a space of 8.
        // Otherwise a new row starts at the left edge, 22 + 8 = 30 pixels further down.
        if (r.Top == before.Top) {
            EXPECT_EQ(r.Left, before.Right + 8);
        } else {
            ++rows;
            EXPECT_EQ(r.Left, 8);
            EXPECT_EQ(r.Top, before.Top + 30);
            // Rows are filled greedily: a button may wrap only if the one before it, a space, its
            // own width and the right margin together exceed the client width.
            EXPECT_GT(before.Right + 8 + r.Width() + 8, width) << "it would not have fitted in the row before";
        }
    }
    EXPECT_GT(rows, 2);
    EXPECT_EQ(panel->NeedsHeightForFilterButtons(0), Button(29)->BtnRect.Bottom + 8);
    // The total height never drops below the panel's own 200, however few rows there are.
    EXPECT_EQ(panel->GetTotalHeight(), std::max(Button(29)->BtnRect.Bottom + 8, 200));

    panel->SetRightAlignButtons(true);
    for (int i = 0; i < 30; ++i) {
        // The test for 29 comes first, so a button past the last one is never asked for.
        const bool lastOfRow = i == 29 || Button(i + 1)->BtnRect.Top != Button(i)->BtnRect.Top;
        if (lastOfRow) EXPECT_EQ(Button(i)->BtnRect.Right, width - 8) << i;
        else EXPECT_EQ(Button(i + 1)->BtnRect.Left, Button(i)->BtnRect.Right + 8) << i;
    }
}

TEST_F(FilterPanelLayout, WideButtonIsCutAndStandsAlone) {
    Add("A", "x");
    TMFilterButton* wide = Add("Wide", std::string(400, 'W'));
    // The cut width is the client width less a space of 8 on each side. Three rows need 3 * 22 + 4
    // * 8 = 98 pixels, so no scroll bar narrows the 300.
    EXPECT_EQ(wide->BtnRect.Width(), 300 - 16);
    EXPECT_EQ(wide->BtnRect.Left, 8);
    EXPECT_EQ(wide->BtnRect.Top, Button(0)->BtnRect.Bottom + 8);
    TMFilterButton* next = Add("B", "y");
    EXPECT_EQ(next->BtnRect.Top, wide->BtnRect.Bottom + 8);
}

TEST_F(FilterPanelLayout, PartsOfAButton) {
    TMFilterButton* b = Add("Kolor", "czerwony");
    b->SetShortcutText("F3");
    TRect shortcut, picture, caption, text, close;
    panel->RecalculateBtnParts(shortcut, picture, caption, text, close, b);
    // A reference, so it follows the button when the close button is switched off below. The part
    // rectangles are copies and have to be calculated again.
    const TRect& r = b->BtnRect;
    EXPECT_EQ(shortcut.Left, r.Left + 3);
    EXPECT_EQ(shortcut.Width(), b->ShortcutWidth);
    EXPECT_EQ(picture.Width(), 0) << "no picture list";
    EXPECT_EQ(caption.Left, shortcut.Right + 1);
    EXPECT_EQ(caption.Width(), b->CaptionWidth);
    EXPECT_EQ(text.Left, caption.Right + 1) << "the text starts a gap after the caption";
    EXPECT_EQ(close.Right, r.Right - 3);
    EXPECT_EQ(close.Width(), 16);
    EXPECT_EQ(text.Right, close.Left - 1);
    EXPECT_EQ(close.Top, r.Top + 3);
    // 17 is the cross of 16 and the gap of 1 before it.
    EXPECT_EQ(text.Right - text.Left, r.Right - 3 - 17 - (caption.Right + 1)) << "the widths add up";

    b->SetShowCloseBtn(false);
    panel->RecalculateBtnParts(shortcut, picture, caption, text, close, b);
    EXPECT_EQ(close.Width(), 0);
    EXPECT_EQ(text.Right, b->BtnRect.Right - 3) << "the text reaches the inner margin";
}

TEST_F(FilterPanelLayout, EmptyEditableTextKeepsRoomAndValuesAreLimited) {
    TMFilterButton* plain = Add("A", "");
    TMFilterButton* editable = Add("B", "");
    editable->SetEditable(true);
    panel->CalculateBtnRects();
    // The extra pixel allows for the two captions being different letters; the room kept for an
    // empty editable text must be more than that.
    EXPECT_GT(editable->BtnRect.Width(), plain->BtnRect.Width() + 1);

    // Setters pull a value into range instead of refusing it: 3 and 0 rise to the lower limits 7
    // and 1, while 5 and 500 drop to the upper limits 2 and 100.
    panel->SetBtnCloseSize(3);
    panel->SetIconWidth(0);
    panel->SetRoundedEdges(5);
    panel->SetBtnHorzSpace(500);
    EXPECT_EQ(
        (std::vector<int>{panel->BtnCloseSize(), panel->IconWidth(), panel->RoundedEdges(), panel->BtnHorzSpace()}),
        (std::vector<int>{7, 1, 2, 100}));
}

// The styled combo box's choice by text and its long-text hint, driven by
// real mouse events on a shown form.
#include <gtest/gtest.h>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "platform/windows/SystemMetrics.h"

using namespace grid_test;

TEST(StyledComboBox, SetKLVTextPrefersTheExactItemOverTheLooseOne) {
    StartOffscreen();
    TKLVComboBox combo(nullptr);
    for (const char* item : {"Alpha", " ALPHA ", "beta", "Beta"}) combo.Items()->Add(item);
    const struct {
        const char* Text;
        int Before, After;
    } cases[] = {
        {"Beta", -1, 3},     // exact, though a loose match comes first
        {"BETA", -1, 2},     // the first loose match
        {" alpha", -1, 0},   // trimmed and upper-cased
        {" ALPHA ", -1, 1},  // exact again
        {"gamma", 2, 2},     // neither: the selection stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        combo.SetItemIndex(c.Before);
        combo.SetKLVText(c.Text);
        EXPECT_EQ(combo.ItemIndex(), c.After);
    }
}

TEST(StyledComboBox, ItemHeightsFollowTheFont) {
    StartOffscreen();
    const struct {
        int FontHeight, ItemHeight;
    } cases[] = {{-11, 13}, {-13, 16}, {11, 13}, {-10, 12}, {-12, 14}};  // -12: 72 / 5 leaves 2, not rounded up
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FontHeight);
        TKLVComboBox combo(nullptr);
        TFont font;
        font.Assign(combo.Font());
        font.SetHeight(c.FontHeight);
        combo.SetFont(&font);
        EXPECT_EQ(combo.GetItemHt(), c.ItemHeight);
    }
}

class LongTextHint : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        Application->SetHintHidePause(2500);
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 200);
        combo = new TKLVComboBox(form);
        combo->SetParent(form);
        combo->Items()->Add("a fairly long item text");
        combo->SetItemIndex(0);
        combo->SetShowLongTextAsHint(true);
        combo->SetHint("own hint");
        form->Show();
        Application->ProcessMessages();
        auto context = TDeviceContext::CreateImage(1, 1);
        TCanvas canvas(context.get());
        canvas.Font()->Assign(combo->Font());
        textWidth = canvas.TextWidth("a fairly long item text");
    }
    void TearDown() override { delete form; }
    void Move(int x, int y) { SendMouse(combo->Widget(), QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton); }
    void Width(int clientWidth) {
        combo->SetClientWidth(clientWidth);
        Application->ProcessMessages();
        ASSERT_EQ(combo->ClientWidth(), clientWidth);
    }
    TForm* form = nullptr;
    TKLVComboBox* combo = nullptr;
    int textWidth = 0;
};

TEST_F(LongTextHint, ATextAsWideAsTheClientLessFourIsShownAsTheHint) {
    Width(textWidth + 5);
    Move(5, 5);
    EXPECT_FALSE(combo->LongTextHintOn()) << "one pixel to spare: it fits";
    Width(textWidth + 4);
    Move(6, 5);
    ASSERT_TRUE(combo->LongTextHintOn());
    EXPECT_EQ(combo->Hint(), "a fairly long item text");
    EXPECT_TRUE(combo->ShowHint());
    EXPECT_EQ(Application->HintHidePause(), 60000);

    Move(combo->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL), 5);
    EXPECT_FALSE(combo->LongTextHintOn()) << "over the arrow is outside";
    EXPECT_EQ(combo->Hint(), "own hint");
    EXPECT_EQ(Application->HintHidePause(), 2500);

    Move(6, 5);
    ASSERT_TRUE(combo->LongTextHintOn());
    Press(combo->Widget(), {6, 5});
    Release(combo->Widget(), {6, 5});
    EXPECT_FALSE(combo->LongTextHintOn()) << "a left press ends it";
    EXPECT_EQ(Application->HintHidePause(), 2500);
}

TEST_F(LongTextHint, AComboDestroyedInHintModeGivesThePauseBack) {
    Width(textWidth);
    Move(6, 5);
    ASSERT_TRUE(combo->LongTextHintOn());
    ASSERT_EQ(Application->HintHidePause(), 60000);
    delete combo;
    EXPECT_EQ(Application->HintHidePause(), 2500);
}

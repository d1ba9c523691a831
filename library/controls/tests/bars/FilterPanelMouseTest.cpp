// The filter panel under real toolkit mouse events on the offscreen
// platform: what a point hits, the hover that waits for the pointer to move
// on, the capture, the wheel hook, and what clicks do.
#include <gtest/gtest.h>

#include "library/controls/TMAdvFilterPanel.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "platform/windows/Menus.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

using bars_test::Move;
using bars_test::Press;
using bars_test::Release;

// Shows two buttons in one row on a panel 300 wide inside a form 400 wide. Mouse positions are the
// panel's own, so x = 350 is a point outside the panel, which the tests use to make the pointer
// leave.
class FilterPanelMouse : public testing::Test {
protected:
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        panel = new TMAdvFilterPanel(form.get());
        panel->SetBounds(0, 0, 300, 200);
        panel->SetParent(form.get());
        form->Show();
        first = Add("Kolor", "czerwony");
        first->Hint = "colour of the goods";
        second = Add("Cena", "> 100");
        panel->CloseFilterHint = "remove the filter";
        // An event that arrives while a button still counts as pressed gets " while pressed"
        // added, so a plain "click Kolor" also proves that the press was cleared first. The time
        // is taken inside the event to measure how long the press was shown.
        panel->OnFilterButtonClick = [this](TObject*, TMFilterButton* b) {
            fired.push_back("click " + b->Name() + (panel->PressedIndex() < 0 ? "" : " while pressed"));
            clickTime = windows_test::TFakeClock::Now;
        };
        panel->OnFilterButtonClose = [this](TObject*, TMFilterButton* b) { fired.push_back("close " + b->Name()); };
    }
    TMFilterButton* Add(const AnsiString& caption, const AnsiString& text) {
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetCaption(caption);
        b->SetText(text);
        return b;
    }
    // Takes the rectangle of the cross from the panel's layout, so the tests need no numbers that
    // depend on fonts. It is used as a client position, which holds while the panel is not
    // scrolled.
    TRect Cross(TMFilterButton* b) {
        TRect shortcut, picture, caption, text, close;
        panel->RecalculateBtnParts(shortcut, picture, caption, text, close, b);
        return close;
    }
    void Click(int x, int y) {
        Press(panel, x, y);
        Release(panel, x, y);
    }
    std::unique_ptr<TForm> form;
    TMAdvFilterPanel* panel = nullptr;
    TMFilterButton* first = nullptr;
    TMFilterButton* second = nullptr;
    std::vector<std::string> fired;
    uint32_t clickTime = 0;
};

}  // namespace

// Each point is aimed at one part of a button or just outside it. The cross also answers beside
// its own rectangle, at 3 pixels from the right edge and 2 below the top, but the outermost pixel
// of the button hits nothing.
TEST_F(FilterPanelMouse, PointsHitPartsAndTheCrossHasAWiderArea) {
    const TRect r = first->BtnRect;
    const TRect cross = Cross(first);
    const int middle = (r.Top + r.Bottom) / 2;
    struct TCase {
        const char* Where;
        int X, Y;
        int Index;
        TMAdvFilterPanel::TMFilterButtonPart Part;
    };
    const TCase cases[] = {
        {"caption", r.Left + 5, middle, 0, TMAdvFilterPanel::fbpCaption},
        {"cross", cross.Left + 2, middle, 0, TMAdvFilterPanel::fbpClose},
        {"right of the cross, inside the wider area", r.Right - 3, r.Top + 2, 0, TMAdvFilterPanel::fbpClose},
        {"the rim beside the cross", r.Right - 1, middle, -1, TMAdvFilterPanel::fbpNone},
        {"between buttons", r.Right + 2, middle, -1, TMAdvFilterPanel::fbpNone},
        {"second button's text", second->BtnRect.Left + 3 + second->CaptionWidth + 3, middle, 1,
         TMAdvFilterPanel::fbpText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        TMAdvFilterPanel::TMFilterButtonPart part;
        // Starts as true so that the check below fails if the call does not write it.
        bool partlyHidden = true;
        EXPECT_EQ(panel->TestBtnHit(c.X, c.Y, part, partlyHidden), c.Index);
        EXPECT_EQ(part, c.Part);
        EXPECT_FALSE(partlyHidden);
    }
}

TEST_F(FilterPanelMouse, HoverLightsOnlyOncePastTheFirstPointAndLeavingEndsTheCapture) {
    const TRect r = first->BtnRect;
    const int y = (r.Top + r.Bottom) / 2;
    Move(panel, r.Left + 5, y, Qt::NoButton);
    EXPECT_EQ(GetCapture(), panel->Handle()) << "the first move over the panel takes the mouse";
    EXPECT_EQ(panel->HotIndex(), -1) << "the first point over a button lights nothing";
    // Distance is measured from the first point over the button: one step right and one down give
    // 1 + 1 = 2, which is too little. The next move, two to the right on the first row, gives 4
    // and lights the button.
    Move(panel, r.Left + 6, y + 1, Qt::NoButton);
    EXPECT_EQ(panel->HotIndex(), -1) << "squared distance 2";
    Move(panel, r.Left + 7, y, Qt::NoButton);
    EXPECT_EQ(panel->HotIndex(), 0);
    EXPECT_EQ(panel->Hint(), "colour of the goods");
    // Over the cross the panel's own closing hint takes the place of the button's hint.
    Move(panel, Cross(first).Left + 2, y, Qt::NoButton);
    EXPECT_TRUE(panel->HotOnCross());
    EXPECT_EQ(panel->Hint(), "remove the filter");
    // Leaving has to undo everything together: the highlight, the hint and the capture.
    Move(panel, 350, y, Qt::NoButton);
    EXPECT_EQ(panel->HotIndex(), -1);
    EXPECT_EQ(panel->Hint(), "");
    EXPECT_NE(GetCapture(), panel->Handle());
}

TEST_F(FilterPanelMouse, WheelHookOnlyWithSmartWheelAndAVisibleBar) {
    bool previousRan = false;
    // Stands for a handler the application had installed earlier. The panel must save it when it
    // takes the hook and put it back when the pointer leaves.
    Application->OnMessage = [&](TMessage&, HWND, bool&) { previousRan = true; };
    // Sends a wheel message through whatever handler is installed now. It counts as the panel's
    // only if the message was marked handled and the earlier handler did not run.
    const auto hookIsPanels = [&] {
        previousRan = false;
        TMessage wheel{WM_MOUSEWHEEL, 0, 0, 0};
        bool handled = false;
        Application->OnMessage(wheel, 0, handled);
        return handled && !previousRan;
    };
    panel->VertScrollBar()->SetVisible(false);
    panel->HorzScrollBar()->SetVisible(false);
    Move(panel, 5, 5, Qt::NoButton);
    EXPECT_FALSE(hookIsPanels()) << "both bars are hidden";
    // The pointer leaves and enters again between the cases, so each one starts with a fresh entry
    // under the new settings.
    Move(panel, 350, 5, Qt::NoButton);
    panel->VertScrollBar()->SetVisible(true);
    panel->SmartMouseWheel = false;
    Move(panel, 5, 5, Qt::NoButton);
    EXPECT_FALSE(hookIsPanels()) << "smart wheel is off";
    Move(panel, 350, 5, Qt::NoButton);
    panel->SmartMouseWheel = true;
    Move(panel, 5, 5, Qt::NoButton);
    EXPECT_TRUE(hookIsPanels());
    Move(panel, 350, 5, Qt::NoButton);
    EXPECT_FALSE(hookIsPanels()) << "leaving puts the saved hook back";
    // The handler refers to a local variable of this test, so it has to go before that variable
    // does.
    Application->OnMessage = nullptr;
}

TEST_F(FilterPanelMouse, ClicksShowThePressBeforeTheEvent) {
    windows_test::TFakeClock clock;
    const TRect r = first->BtnRect;
    const int y = (r.Top + r.Bottom) / 2;
    Click(r.Left + 5, y);
    // The press is held for 100 ms of the fake clock before the event, which puts the start of the
    // click at 1000.
    EXPECT_EQ(clickTime, 1100u) << "the press shows for 100 ms first";
    // A click on the cross reports only a close; the list below shows no click on Cena beside it.
    Click(Cross(second).Left + 2, y);
    std::vector<TMFilterButton*> popups;
    panel->OnFilterPanelMenuPopup = [&](TObject*, TMFilterButton* b, int, int) { popups.push_back(b); };
    // A right press asks for the panel's menu without waiting for a release. On the empty area it
    // passes a null button, so a handler must allow for that; on a button it passes that button.
    // Neither adds a click.
    Press(panel, 250, 150, Qt::RightButton);
    Press(panel, r.Left + 5, y, Qt::RightButton);
    EXPECT_EQ(fired, (std::vector<std::string>{"click Kolor", "close Cena"}));
    EXPECT_EQ(popups, (std::vector<TMFilterButton*>{nullptr, first}));
    EXPECT_EQ(panel->PressedIndex(), -1);
}

TEST_F(FilterPanelMouse, ClickOnAButtonCutByTheEdgeOnlyScrollsIt) {
    for (int i = 0; i < 60; ++i) Add("F" + std::to_string(i), "v");
    TMFilterButton* cut = nullptr;
    for (int i = 0; i < panel->Buttons()->Count() && !cut; ++i) {
        TMFilterButton* b = panel->Buttons()->GetButtons(i);
        // Finds the first button that starts above the panel's lower edge at 200 and ends more
        // than a pixel below it. The click at 198 then falls on the strip that still shows.
        if (b->BtnRect.Top < 200 && b->BtnRect.Bottom > 201) cut = b;
    }
    ASSERT_NE(cut, nullptr);
    Click(cut->BtnRect.Left + 5, 198);
    EXPECT_TRUE(fired.empty());
    EXPECT_GT(panel->VertScrollBar()->Position(), 0);
}

TEST_F(FilterPanelMouse, ButtonMenuAsksForItemsAndReportsTheChosenValue) {
    // This handler touches nothing, and the list still ends: `end` arrives as true, and a handler
    // has to clear it for every item it supplies.
    panel->OnGetBtnMenuItem = [](TObject*, TMFilterButton*, int, bool&, int&, AnsiString&) {};
    EXPECT_FALSE(first->DoShowMenu()) << "a handler that ends the list at once shows no menu";
    EXPECT_EQ(panel->BtnMenu(), nullptr);

    std::vector<std::pair<int, std::string>> asked;
    panel->OnGetBtnMenuItem = [&](TObject*, TMFilterButton*, int index, bool& end, int& value, AnsiString& text) {
        // What the previous call left comes back.
        asked.push_back({value, text});
        // Returning without clearing `end` closes the list. Three items therefore take four calls,
        // and the fourth still sees the value 30 and text "Value 2" left by the third.
        if (index == 3) return;
        end = false;
        value = 10 * (index + 1);
        text = "Value " + std::to_string(index);
    };
    std::vector<int> chosen;
    panel->OnBtnMenuItemClick = [&](TObject*, TMFilterButton* b, int value) {
        EXPECT_EQ(b, second);
        chosen.push_back(value);
    };
    bars_test::TLoopProbe probe(form.get());
    probe.SetParent(form.get());
    std::vector<std::string> captions;
    TPoint at{};
    // DoShowMenu does not return until the menu closes, so the menu is examined from inside its
    // loop. The check answers false until a menu is up, then notes captions and position and picks
    // the second item, whose value is 20.
    probe.Check = [&] {
        TPopupMenu* menu = TPopupMenu::ActivePopup();
        if (!menu) return false;
        for (int i = 0; i < menu->Items()->Count(); ++i) captions.push_back(menu->Items()->Items(i)->Caption());
        at = menu->PopupPoint();
        menu->CloseUp(menu->Items()->Items(1));
        return true;
    };
    // Has to run before the menu opens; afterwards nothing would be there to choose an item.
    probe.Start();
    EXPECT_TRUE(second->DoShowMenu());
    probe.Stop();
    EXPECT_EQ(asked,
              (std::vector<std::pair<int, std::string>>{{0, ""}, {10, "Value 0"}, {20, "Value 1"}, {30, "Value 2"}}));
    EXPECT_EQ(captions, (std::vector<std::string>{"Value 0", "Value 1", "Value 2"}));
    EXPECT_EQ(chosen, (std::vector<int>{20}));
    // The menu hangs from the lower left corner of its button, compared in screen coordinates.
    const TPoint corner = panel->ClientToScreen(TPoint{second->BtnRect.Left, second->BtnRect.Bottom});
    EXPECT_EQ(at.X, corner.X);
    EXPECT_EQ(at.Y, corner.Y);
}

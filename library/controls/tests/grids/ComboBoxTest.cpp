// The styled combo box's choice by text and its long-text hint, driven by
// real mouse events on a shown form.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "platform/windows/ComboBox.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace grid_test;

TEST(StyledComboBox, SetKLVTextPrefersTheExactItemOverTheLooseOne) {
    StartOffscreen();
    // No owner and no form: the choice by text works on the items and the index alone.
    TKLVComboBox combo(nullptr);
    for (const char* item : {"Alpha", " ALPHA ", "beta", "Beta"}) combo.Items()->Add(item);
    const struct {
        // Before is the selection set ahead of the call, with -1 for none, and After the one
        // expected from it.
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
        // Each case sets its own start, so a match left by the case before cannot pass for a new
        // one. "gamma" starts at 2 to show that a text without a match does not clear the
        // selection.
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
        // Starts from the combo box's own font, so that only the height differs from case to case.
        font.Assign(combo.Font());
        font.SetHeight(c.FontHeight);
        combo.SetFont(&font);
        EXPECT_EQ(combo.GetItemHt(), c.ItemHeight);
    }
}

// A combo box with one long item selected and a hint of its own. The tests set the client width
// relative to the measured text, move the mouse over the field, and check that the hint and the
// application's pause change together and are both given back.
class LongTextHint : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        // A known pause to begin with; the tests expect exactly this value again when the hint
        // mode ends.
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
        // A one-pixel image is enough, as it only provides a canvas to measure on. With the combo
        // box's font the width is the one its text takes, so the limits below hold for whatever
        // font the machine has.
        auto context = TDeviceContext::CreateImage(1, 1);
        TCanvas canvas(context.get());
        canvas.Font()->Assign(combo->Font());
        textWidth = canvas.TextWidth("a fairly long item text");
    }
    // The form owns the combo box and frees it too. A combo box deleted earlier by a test has
    // already taken itself off its owner's list.
    void TearDown() override { delete form; }
    // A move with no button down, in the combo box's client coordinates.
    void Move(int x, int y) { SendMouse(combo->Widget(), QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton); }
    void Width(int clientWidth) {
        combo->SetClientWidth(clientWidth);
        Application->ProcessMessages();
        // The tests turn on a single pixel, so the width has to be exactly the one asked for.
        ASSERT_EQ(combo->ClientWidth(), clientWidth);
    }
    TForm* form = nullptr;
    TKLVComboBox* combo = nullptr;
    int textWidth = 0;
};

TEST_F(LongTextHint, ATextAsWideAsTheClientLessFourIsShownAsTheHint) {
    // 5 more than the text leaves textWidth + 1 after the 4 are taken off, and the text fits; with
    // 4 more the two are equal, and that already counts as too long.
    Width(textWidth + 5);
    Move(5, 5);
    EXPECT_FALSE(combo->LongTextHintOn()) << "one pixel to spare: it fits";
    Width(textWidth + 4);
    Move(6, 5);
    ASSERT_TRUE(combo->LongTextHintOn());
    EXPECT_EQ(combo->Hint(), "a fairly long item text");
    EXPECT_TRUE(combo->ShowHint());
    // While the long text is shown, the pause is raised to 60000 ms for the whole application.
    EXPECT_EQ(Application->HintHidePause(), 60000);

    // The arrow takes up the last SM_CXHSCROLL pixels, so this is the first x that belongs to it.
    // Leaving the text has to restore both the hint and the pause.
    Move(combo->ClientWidth() - GetSystemMetrics(SM_CXHSCROLL), 5);
    EXPECT_FALSE(combo->LongTextHintOn()) << "over the arrow is outside";
    EXPECT_EQ(combo->Hint(), "own hint");
    EXPECT_EQ(Application->HintHidePause(), 2500);

    // Back over the text the mode comes on again, so that the press below has something to end.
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
    // The pause belongs to the application and outlives the control: unless the destructor gave it
    // back, every later hint would stay for 60000 ms.
    delete combo;
    EXPECT_EQ(Application->HintHidePause(), 2500);
}

namespace {

// A styled combo box on a shown form, with the focus, writing down what it
// tells its owner.
class DroppedList : public ::testing::Test {
protected:
    // The handlers append to one string, so a test checks the events and their order with a single
    // comparison. They are set after the first selection, which is therefore not in the log.
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(40, 40, 400, 300);
        combo = new TKLVComboBox(form);
        combo->SetParent(form);
        combo->SetBounds(20, 20, 150, 21);
        for (const char* item : {"one", "two", "three", "four"}) combo->Items()->Add(item);
        combo->SetItemIndex(0);
        combo->OnChange = [this](TObject*) { log += "change:" + std::to_string(combo->ItemIndex()) + " "; };
        combo->OnDropDown = [this](TObject*) { log += "drop "; };
        combo->OnCloseUp = [this](TObject*) {
            // Writes the width at the moment of the call, which shows whether a widened combo box
            // already had its old width back.
            log += "closeup:" + std::to_string(combo->Width()) + " ";
            EXPECT_FALSE(combo->DroppedDown()) << "the list has closed before OnCloseUp";
        };
        form->SetActiveControl(combo);
        form->Show();
        Application->ProcessMessages();
        // Key sends to the widget with the focus when no list is open, so the combo box must have
        // it before the first key.
        combo->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override { delete form; }
    // The toolkit gives a key to its open popup, else to the focus widget.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = "") {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            // Looked up again for the release, because the press may have opened or closed the
            // list and so changed who gets the next event.
            QWidget* target = QApplication::activePopupWidget();
            if (!target) target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QKeyEvent event(type, key, modifiers, QString::fromLatin1(text));
            QApplication::sendEvent(target, &event);
        }
        // OnCloseUp is posted, so the messages are pumped here; after Key returns, the log holds
        // what the key caused.
        Application->ProcessMessages();
    }
    // Null as long as the combo box has no list window. A window may also be there but hidden, so
    // the tests ask for its visibility too.
    QWidget* List() const { return combo->DropDownWindow() ? combo->DropDownWindow()->Widget() : nullptr; }
    TForm* form = nullptr;
    TKLVComboBox* combo = nullptr;
    std::string log;
};

}  // namespace

TEST_F(DroppedList, KeysOpenMoveTakeAndDropTheList) {
    // A key and the state expected after it. Highlighted is the item marked in the open list,
    // apart from ItemIndex, the choice that counts; it is -1 while the list is closed.
    struct TStep {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Dropped;
        int ItemIndex, Highlighted;
    };
    const struct {
        const char* Name;
        std::vector<TStep> Steps;
        const char* Log;
    } cases[] = {
        {"Up and Down leave a closed list alone, with Alt too",
         {{Qt::Key_Down, Qt::NoModifier, false, 0, -1},
          {Qt::Key_Up, Qt::NoModifier, false, 0, -1},
          {Qt::Key_Down, Qt::AltModifier, false, 0, -1}},
         ""},
        {"F4 opens, Down moves, Enter takes",
         {{Qt::Key_F4, Qt::NoModifier, true, 0, 0},
          {Qt::Key_Down, Qt::NoModifier, true, 0, 1},
          {Qt::Key_Down, Qt::NoModifier, true, 0, 2},
          {Qt::Key_Return, Qt::NoModifier, false, 2, -1}},
         "drop change:2 closeup:150 "},
        {"Esc drops the list's item",
         {{Qt::Key_Right, Qt::NoModifier, true, 0, 0},
          {Qt::Key_End, Qt::NoModifier, true, 0, 3},
          {Qt::Key_Escape, Qt::NoModifier, false, 0, -1}},
         "drop closeup:150 "},
        {"Right opens, Left closes with the item",
         {{Qt::Key_Right, Qt::NoModifier, true, 0, 0},
          {Qt::Key_Down, Qt::NoModifier, true, 0, 1},
          {Qt::Key_Left, Qt::NoModifier, false, 1, -1}},
         "drop change:1 closeup:150 "},
        {"F4 and Alt+Up close with the item",
         {{Qt::Key_F4, Qt::NoModifier, true, 0, 0},
          {Qt::Key_Down, Qt::NoModifier, true, 0, 1},
          {Qt::Key_F4, Qt::NoModifier, false, 1, -1},
          {Qt::Key_F4, Qt::NoModifier, true, 1, 1},
          {Qt::Key_Up, Qt::AltModifier, false, 1, -1}},
         "drop change:1 closeup:150 drop closeup:150 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The log is cleared only after this, so setting the start leaves no trace in the case.
        combo->SetItemIndex(0);
        log.clear();
        for (const TStep& step : c.Steps) {
            Key(step.Key, step.Modifiers);
            EXPECT_EQ(combo->DroppedDown(), step.Dropped);
            EXPECT_EQ(combo->ItemIndex(), step.ItemIndex);
            // Moving in the open list changes only the highlight. ItemIndex follows when a key
            // closes the list with the item, and Esc leaves it as it was.
            EXPECT_EQ(combo->DropDownIndex(), step.Highlighted);
            EXPECT_EQ(List() && List()->isVisible(), step.Dropped);
        }
        // A change is logged before the closing, and only if the item is a new one: in the last
        // case the second opening starts at 1 and closes at 1, so it adds just "drop closeup:150
        // ".
        EXPECT_EQ(log, c.Log);
        EXPECT_EQ(GetFocus(), combo->Handle()) << "the combo box kept the focus";
    }
}

TEST_F(DroppedList, TheDialogAsksWhetherTheListIsDroppedWhenItsKeyComes) {
    // The form previews the keys: while the list is open they still pass
    // through it, and it can tell that the combo box's list is dropped.
    std::vector<bool> seen;
    // With the preview on, the form's OnKeyDown runs before the key gets to the combo box.
    form->SetKeyPreview(true);
    form->OnKeyDown = [&](TObject*, int& key, TShiftState) {
        if (key == VK_ESCAPE) seen.push_back(combo->DroppedDown());
    };
    Key(Qt::Key_F4);
    ASSERT_TRUE(combo->DroppedDown());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(combo->DroppedDown());
    Key(Qt::Key_Escape);
    // The first Esc is seen while the list is still open and closes it; the second finds it
    // closed. A dialog can tell by this whether Esc was meant for the list or for itself.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(DroppedList, AClickOnTheFieldOpensAndAClickOnAnItemTakesIt) {
    Press(combo->Widget(), {10, 10});
    Release(combo->Widget(), {10, 10});
    ASSERT_TRUE(combo->DroppedDown());
    ASSERT_NE(List(), nullptr);
    // Compared in screen coordinates, since the list is a window of its own: its top touches the
    // lower edge of the combo box.
    EXPECT_EQ(List()->geometry().top(), combo->Widget()->mapToGlobal(QPoint(0, combo->Height())).y());
    const int h = combo->ItemHeight();
    // The middle of the third row: for rows of 14 pixels, 1 + 28 + 7 = 36.
    const QPoint third(20, 1 + 2 * h + h / 2);  // past the list's border
    SendMouse(List(), QEvent::MouseMove, third, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(combo->DropDownIndex(), 2) << "the item under the mouse is highlighted";
    EXPECT_EQ(combo->ItemIndex(), 0);
    // The press and release go to the list and not to the field; only they turn the highlight into
    // the choice.
    Press(List(), third);
    Release(List(), third);
    Application->ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(log, "drop change:2 closeup:150 ");
}

TEST_F(DroppedList, TheListClosedByTheToolkitClosesWithoutAChoice) {
    // What the toolkit does on a press outside its popup.
    Key(Qt::Key_F4);
    Key(Qt::Key_Down);
    ASSERT_TRUE(combo->DroppedDown());
    // No key and no item is involved here. The highlight stands on the second item, but the
    // selection stays at 0 and no change is reported.
    List()->close();
    Application->ProcessMessages();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(log, "drop closeup:150 ");
}

TEST_F(DroppedList, GrayedItemsAreDrawnGrayAndARaisingQuestionLeavesThemNormal) {
    combo->OnIsItemGrayed = [](TKLVComboBox*, int index, bool& grayed) {
        // An exception from the handler must not spoil the drawing; the item counts as not grayed.
        if (index == 2) throw Exception(u"no answer");
        grayed = index == 1;
    };
    Key(Qt::Key_F4);
    ASSERT_TRUE(combo->DroppedDown());
    // The first item is the selected one and carries the highlight, so the colours are read from
    // the second and third rows only.
    const QImage image = List()->grab().toImage();
    const int h = combo->ItemHeight();
    // The darkest pixel of an item's row: text is blended towards the
    // background at its edges, never darker than its colour.
    auto darkest = [&](int row) {
        // Starts from the sum of white, the largest there is, so any written pixel lowers it.
        int least = 3 * 255;
        // A row begins one pixel down because of the list's border, and the columns leave out the
        // border on both sides.
        for (int y = 1 + row * h; y < 1 + (row + 1) * h; ++y)
            for (int x = 1; x < image.width() - 1; ++x) {
                const QRgb p = image.pixel(x, y);
                least = std::min(least, qRed(p) + qGreen(p) + qBlue(p));
            }
        return least;
    };
    const TColor gray = ColorToRGB(clGrayText);
    const int graySum = GetRValue(gray) + GetGValue(gray) + GetBValue(gray);
    // The small allowance of 6 is for rounding when the text is blended. The upper limit that
    // follows proves that something was drawn, as an empty row would pass the first check too.
    EXPECT_GE(darkest(1), graySum - 6) << "two is grayed";
    EXPECT_LT(darkest(1), 3 * 255 - 60) << "and written";
    EXPECT_LT(darkest(2), graySum / 2) << "three's question raised: drawn normally";
    // Closes the list before TearDown deletes the form under it.
    Key(Qt::Key_Escape);
}

TEST(StyledComboBox, GetKLVTextIsEmptyWithoutASelection) {
    StartOffscreen();
    TKLVComboBox combo(nullptr);
    combo.Items()->Add("a");
    EXPECT_EQ(combo.GetKLVText(), "");
    combo.SetItemIndex(0);
    EXPECT_EQ(combo.GetKLVText(), "a");
}

namespace {

// Twenty items, fifteen shown, one long: the widened list's case.
class WidenedList : public DroppedList {
protected:
    // Builds on the base fixture and then replaces its four items. With fifteen rows for twenty
    // items the list needs a scroll bar, whose width is part of the sum the tests expect.
    void SetUp() override {
        DroppedList::SetUp();
        combo->Items()->Clear();
        for (int i = 0; i < 19; ++i) combo->Items()->Add("item " + std::to_string(i));
        combo->Items()->Add(longest);
        combo->SetItemIndex(0);
        combo->SetDropDownCount(15);
        auto context = TDeviceContext::CreateImage(1, 1);
        TCanvas canvas(context.get());
        canvas.Font()->Assign(combo->Font());
        // Measured with the combo box's font, so the expected width holds for whatever font is
        // installed.
        longWidth = canvas.TextWidth(longest);
        log.clear();
    }
    // Places the combo box so that its left edge is `x` from the monitor's left.
    void PlaceAt(int x) {
        const TRect monitor = MonitorRectNearest(combo->ClientOrigin());
        // The origin is in screen coordinates and Left in those of the parent, but a distance is
        // the same in both, so the shift can be added to Left.
        const int shift = monitor.Left + x - combo->ClientOrigin().X;
        combo->SetLeft(combo->Left() + shift);
        Application->ProcessMessages();
        // The expected shifts are worked out from this place, so a combo box that did not get
        // there would make them meaningless.
        ASSERT_EQ(combo->ClientOrigin().X - monitor.Left, x);
    }
    const AnsiString longest = "a much longer item than the field can show at its width";
    int longWidth = 0;
};

}  // namespace

TEST_F(WidenedList, TheListWidensToTheLongestItemAndStaysOnTheMonitor) {
    combo->SetShowLongTextAsHint(true);
    const TRect monitor = MonitorRectNearest(combo->ClientOrigin());
    // The text of the longest item, 8 pixels of room and the vertical scroll bar.
    const int wanted = longWidth + 8 + GetSystemMetrics(SM_CXVSCROLL);
    // Only a list narrower than the monitor can be moved to fit on it; otherwise the second case
    // would have no answer.
    ASSERT_LT(wanted, monitor.Width());
    const struct {
        const char* Name;
        int X;  // from the monitor's left edge
        // How far the left edge has to go back. 160 from the right edge the field of 150 still
        // fits, but the list does not: with a wanted width of 400 the shift is 400 - 160 = 240.
        int ExpectedShift;
    } cases[] = {
        {"room enough: the list grows to the right", 30, 0},
        {"near the right edge: shifted left to end on it", monitor.Width() - 160,
         (monitor.Width() - 160) - (monitor.Width() - wanted)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaceAt(c.X);
        const int left = combo->Left();
        log.clear();
        Key(Qt::Key_F4);
        ASSERT_TRUE(combo->DroppedDown());
        // The combo box itself is widened while the list is open, and moved as well if need be;
        // the list takes its width from it.
        EXPECT_EQ(combo->Width(), wanted);
        EXPECT_EQ(combo->Left(), left - c.ExpectedShift);
        EXPECT_EQ(List()->width(), wanted) << "the list is as wide as the window";
        // Fifteen rows and a border of one pixel above and below.
        EXPECT_EQ(List()->height(), 15 * combo->GetItemHt() + 2);
        // QRect::right() is the last pixel inside, while monitor.Right is the first one outside,
        // hence the 1.
        EXPECT_LE(List()->geometry().right() + 1, monitor.Right);
        Key(Qt::Key_Escape);
        // Closing has to undo both the width and the move, else each opening would push the combo
        // box further to the left.
        EXPECT_EQ(combo->Width(), 150);
        EXPECT_EQ(combo->Left(), left);
        EXPECT_EQ(log, "drop closeup:150 ") << "OnCloseUp comes after the restoration";
    }
}

TEST_F(WidenedList, TheWidenedWindowKeepsItsWidthWhenTheItemsAreNarrowerAndNeverPassesTheScreen) {
    combo->SetShowLongTextAsHint(true);
    combo->Items()->Clear();
    combo->Items()->Add("x");
    combo->SetItemIndex(0);
    // The only item needs less than the field has, so the width stays at 150: opening never makes
    // the combo box narrower.
    Key(Qt::Key_F4);
    EXPECT_EQ(combo->Width(), 150) << "at least the width it had";
    Key(Qt::Key_Escape);
    // 400 wide letters take far more than the screen, so the width stops there.
    combo->Items()->Add(AnsiString(400, 'W'));
    Key(Qt::Key_F4);
    EXPECT_EQ(combo->Width(), Screen->Width()) << "at most the screen's width";
    Key(Qt::Key_Escape);
    EXPECT_EQ(combo->Width(), 150);
}

TEST_F(WidenedList, WithoutTheHintModeTheWindowNeverChangesYetOnCloseUpComes) {
    // The same place near the right edge at which the hint mode would move the window, so a shift
    // made by mistake would show.
    PlaceAt(MonitorRectNearest(combo->ClientOrigin()).Width() - 160);
    const TRect before = combo->BoundsRect();
    // Esc and Enter both leave the first item selected, so neither logs a change and one expected
    // log serves for both.
    for (Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
        log.clear();
        Key(Qt::Key_F4);
        ASSERT_TRUE(combo->DroppedDown());
        EXPECT_EQ(combo->BoundsRect(), before);
        EXPECT_EQ(List()->width(), 150);
        Key(closing);
        EXPECT_EQ(combo->BoundsRect(), before);
        EXPECT_EQ(log, "drop closeup:150 ");
    }
}

TEST_F(DroppedList, OnCloseUpIsPostedAfterTheClose) {
    Key(Qt::Key_F4);
    // Closed by code and not through Key, which would pump the messages and hide the moment
    // between the close and its notice.
    combo->SetDroppedDown(false);
    EXPECT_EQ(log, "drop ") << "not yet: the notice is posted";
    Application->ProcessMessages();
    EXPECT_EQ(log, "drop closeup:150 ");
}

// The flat look: the frame tells focus and the disabled state, the bottom
// row and the disabled fill take the panel's colour, a disabled text is
// written in its own colour; both looks kept as one reference picture.
TEST(StyledComboBox, TheAeroLookFramesFocusAndTheDisabledStateOnItsPanel) {
    StartOffscreen();
    // Unlike the window colour, so a pixel taken from the panel can be told from one of the combo
    // box's own.
    constexpr TColor PanelColour = 0x00C8F0FA;
    TForm form(nullptr);
    form.SetBounds(0, 0, 560, 120);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 560, 120);
    // Without a bevel and with its own background the panel is one even colour, which the pixel
    // checks need.
    panel->SetBevelOuter(bvNone);
    panel->SetParentBackground(false);
    panel->SetColor(PanelColour);
    // Takes the focus in the cases where the tested combo box must not have it. It lies below the
    // part that goes into the reference picture.
    auto* other = new TKLVComboBox(&form);
    other->SetParent(panel);
    other->SetBounds(500, 90, 50, 21);
    const struct {
        // Frame and Fill are the expected colours. An enabled combo box without the focus has a
        // frame in the window colour; DisabledBk decides whether a disabled one shows its own fill
        // or the panel's colour.
        const char* Name;
        bool Focused, Enabled, DisabledBk;
        TColor Frame, Fill;
    } cases[] = {
        {"focused", true, true, false, DefaultAeroColorFocusFrame, clWindow},
        {"enabled", false, true, false, clWindow, clWindow},
        {"disabled on the panel", false, false, false, DefaultAeroColorDisabledFrame, PanelColour},
        {"disabled with its own fill", false, false, true, DefaultAeroColorDisabledFrame, DefaultAeroColorDisabledBk},
    };
    std::vector<TKLVComboBox*> combos;
    for (TKLVControlDrawStyle look : {klvcdsClassic, klvcdsAero})
        for (size_t i = 0; i < std::size(cases); ++i) {
            auto* combo = new TKLVComboBox(&form);
            combo->SetParent(panel);
            // One column for each case, 130 pixels apart, with the flat look 40 pixels below the
            // classic one.
            combo->SetBounds(10 + static_cast<int>(i) * 130, 10 + (look == klvcdsAero ? 40 : 0), 120, 21);
            combo->Items()->Add("Cennik hurtowy");
            combo->SetItemIndex(0);
            combo->SetControlDrawStyle(look);
            combo->SetPaintAeroDisabledBk(cases[i].DisabledBk);
            combo->SetEnabled(cases[i].Enabled);
            combos.push_back(combo);
        }
    form.Show();
    Application->ProcessMessages();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.Name);
        // The classic ones were added first, so the flat one of case i comes a whole set later.
        TKLVComboBox* combo = combos[std::size(cases) + i];
        if (c.Focused) combo->SetFocus();
        else other->SetFocus();
        Application->ProcessMessages();
        const QImage image = combo->Widget()->grab().toImage();
        const int w = image.width(), h = image.height();
        EXPECT_EQ(PixelOf(image, w / 2, 0), ColorToRGB(c.Frame)) << "the top of the frame";
        EXPECT_EQ(PixelOf(image, 0, h / 2), ColorToRGB(c.Frame)) << "its left side";
        EXPECT_EQ(PixelOf(image, w / 2, h - 1), PanelColour) << "the bottom row takes the panel's colour";
        EXPECT_EQ(PixelOf(image, 0, 0), PanelColour) << "a cut corner";
        // The fill and the text colour below are those of the disabled state only.
        if (c.Enabled) continue;
        EXPECT_EQ(PixelOf(image, w - 4, h / 2), ColorToRGB(c.Fill)) << "the disabled fill, over the arrow too";
        int darkest = 3 * 255;
        // Two pixels are left out on each side, so the frame cannot be taken for the text.
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) {
                const QRgb p = image.pixel(x, y);
                darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
            }
        const TColor text = DefaultAeroColorDisabledText;
        // No pixel may be darker than the disabled text colour, less 6 for rounding; the next
        // check makes sure that there is text at all.
        EXPECT_GE(darkest, GetRValue(text) + GetGValue(text) + GetBValue(text) - 6)
            << "the text in its disabled colour";
        EXPECT_LT(darkest, 3 * 200) << "and written";
    }
    combos[std::size(cases)]->SetFocus();
    // The focus ends on the first classic combo box, a fixed state in which the picture is always
    // taken.
    combos[0]->SetFocus();
    Application->ProcessMessages();
    // The cut at 530 by 80 holds both rows, which end at 520 and 71, and leaves out the helper
    // combo box.
    windows_test::ExpectLikeReference(panel->Widget()->grab(QRect(0, 0, 530, 80)).toImage(),
                                      "library/controls/tests/reference/styled-combo-box");
}

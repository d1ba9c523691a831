// The tool panel on the offscreen platform: the layout counters, the names
// made from titles, the glow of the painting, the moves by Shift and an
// arrow, activation by Enter and by the panel's own double click on the
// fake clock, and a drag with its drop marker under real toolkit mouse
// events.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <map>

#include "library/controls/TMToolPanel.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/TxTools.h"
#include "platform/Text.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

using bars_test::Key;

// A panel whose client is 300 pixels wide: four 64-pixel buttons to a row.
class ToolPanel : public testing::Test {
protected:
    // Runs once before the first test of the suite, because the platform has to be up before SetUp
    // can create a form and show it.
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    // The form is owner and parent of the panel, so the fixture holds the form in a smart pointer
    // and the panel in a plain one. The bounds are set before Show, so the layout is first seen at
    // its final width.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 600);
        panel = new TMToolPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 300, 500);
        form->Show();
    }
    // Items from a pattern: an upper-case letter is a section header, a
    // lower-case letter a button of it; each is named after its letter and
    // place, "A", "a1", "a2" ...
    void Build(const std::string& pattern) {
        // The items are added inside one update, so the panel is told of the whole pattern at
        // EndUpdate and not of half-built items.
        panel->Buttons()->BeginUpdate();
        // A count for each lower-case letter, starting at zero: "Aaab" gives A, a1, a2, b1.
        // Headers are not counted, so an upper-case letter may stand only once in a pattern; a
        // second one would ask for a taken name.
        std::map<char, int> counts;
        for (char c : pattern) {
            TMToolPanelButton* b = panel->Buttons()->Add();
            // The cast is needed because std::isupper is undefined for negative values, which a
            // plain char can hold.
            if (std::isupper(static_cast<unsigned char>(c))) {
                b->SetIsSection(true);
                b->SetName(std::string(1, c));
            } else {
                b->SetName(std::string(1, c) + std::to_string(++counts[c]));
            }
        }
        panel->Buttons()->EndUpdate();
    }
    // The tests use the result at once, so the name must be one that Build has made in the current
    // test.
    TMToolPanelButton* Item(const char* name) { return panel->ButtonByName(name); }
    // Joins the names in collection order with single spaces, "A a1 a2", so that a whole
    // arrangement can be compared as one string.
    std::string Order() {
        std::string names;
        for (int i = 0; i < panel->Buttons()->Count(); ++i)
            names += (i ? " " : "") + panel->Buttons()->GetButtons(i)->Name();
        return names;
    }
    // GetTotalRect answers in the coordinates of the whole layout, and TotalRect2ClientRect turns
    // them into the client coordinates that mouse events need. The item must be visible: a button
    // in a collapsed section has no rectangle of its own.
    TPoint ClientCentre(const char* name) {
        TRect r;
        Item(name)->GetTotalRect(r);
        panel->TotalRect2ClientRect(r);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // A press and a release at the same point, with no move between them that could begin a drag.
    // Two calls close together in time make the panel's double click.
    void Click(TPoint p) {
        bars_test::Press(panel, p.X, p.Y);
        bars_test::Release(panel, p.X, p.Y);
    }
    // Pending messages are handled first, so the picture shows the panel after the changes just
    // made to it.
    QImage Grab() {
        Application->ProcessMessages();
        return panel->Widget()->grab().toImage();
    }
    std::unique_ptr<TForm> form;
    TMToolPanel* panel = nullptr;
};

}  // namespace

TEST_F(ToolPanel, RowWidthAndButtonsInARowFollowTheClient) {
    Build("abc");
    // 300 less a space of 8 on both sides. Four buttons with three spaces between them take 4 * 64
    // + 3 * 8 = 280 and fit into 284; a fifth would need 352.
    EXPECT_EQ(panel->RowWidth(), 284);
    EXPECT_EQ(panel->MaxButtonsInRow(), 4);
    // 8 + 4 * (64 + 8): the width counts the four columns of a full row although only three
    // buttons exist.
    EXPECT_EQ(panel->GetTotalWidth(), 296);
    // Narrower than one button and its spaces: still a button to a row.
    panel->SetWidth(50);
    // 50 less the two spaces leaves 34, under the 64 of a button, so the row is held at one
    // button's width and the count in a row never falls to zero.
    EXPECT_EQ(panel->RowWidth(), panel->BtnWidth());
    EXPECT_EQ(panel->MaxButtonsInRow(), 1);
    // Without items the totals are plain zeros; not even the outer space of 8 is counted.
    panel->Buttons()->Clear();
    EXPECT_EQ(panel->GetTotalWidth(), 0);
    EXPECT_EQ(panel->GetTotalHeight(), 0);
}

TEST_F(ToolPanel, SectionsStartNewLinesAndCollapsedButtonsTakeNoRoom) {
    Build("xAaaaaaBb");
    // SectionsAbove counts the headers before an item, so a header does not count itself but its
    // buttons do count it. RowsAbove counts rows of buttons only, loose ones included; headers are
    // not in it.
    struct TCase {
        const char* Name;
        int SectionsAbove, RowsAbove, Column;
    };
    const TCase expanded[] = {
        {"x1", 0, 0, 0}, {"A", 0, 1, 0}, {"a1", 1, 1, 0}, {"a4", 1, 1, 3},
        {"a5", 1, 2, 0}, {"B", 1, 3, 0}, {"b1", 2, 3, 0},
    };
    // With four to a row, x1 has the first row alone, a1 to a4 fill the second and a5 opens the
    // third. B starts a new line after that unfinished row, which is why b1 has three rows above
    // it and column 0.
    for (const TCase& c : expanded) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Item(c.Name)->SectionsAbove(), c.SectionsAbove);
        EXPECT_EQ(Item(c.Name)->RowsAbove(), c.RowsAbove);
        EXPECT_EQ(Item(c.Name)->Column(), c.Column);
    }
    // A button before the first header belongs to no section and gets -1; the others get the index
    // of their header.
    EXPECT_EQ(Item("x1")->FindOwnSection(), -1);
    EXPECT_EQ(Item("a5")->FindOwnSection(), Item("A")->Index());
    // Any button of the section can be asked; the answer is for the whole section, the asked
    // button included.
    EXPECT_EQ(Item("a3")->CountButtonsInSection(), 5);
    // Height: one loose row, two sections, three rows of buttons.
    EXPECT_EQ(panel->GetTotalHeight(), 8 + 2 * (32 + 8) + 4 * (64 + 8));

    // The two rows of A's buttons go out of the count, so B falls from three rows above to one,
    // the row of x1.
    Item("A")->SetIsCollapsedSection(true);
    EXPECT_TRUE(Item("a1")->Hidden());
    EXPECT_EQ(Item("B")->RowsAbove(), 1);
    TRect r;
    // For a hidden button the result is false, yet the rectangle is still filled in: its top left
    // corner is the place where the next visible item starts, here B. The hit test below relies on
    // that.
    EXPECT_FALSE(Item("a2")->GetTotalRect(r));
    EXPECT_EQ(panel->Buttons()->TestButtonAtPoint(r.Left, r.Top), Item("B"));
}

TEST_F(ToolPanel, SizesAreHeldToTheirLimits) {
    // Each case writes a value outside the range and expects the nearest limit to be stored,
    // without an error: a width of 5 becomes 10, one of 5000 becomes 1000.
    struct TCase {
        const char* What;
        // A std::function takes a pointer to a member as well as a lambda; called with the panel
        // as first argument, it calls that member on it.
        std::function<void(TMToolPanel&, int)> Set;
        std::function<int(const TMToolPanel&)> Get;
        int Value, Stored;
    };
    const auto width = [](const TMToolPanel& p) { return p.BtnWidth(); };
    const TCase cases[] = {
        {"narrow", &TMToolPanel::SetBtnWidth, width, 5, 10},
        {"wide", &TMToolPanel::SetBtnWidth, width, 5000, 1000},
        {"no space", &TMToolPanel::SetBtnHorzSpace, [](const TMToolPanel& p) { return p.BtnHorzSpace(); }, 0, 1},
        {"many lines", &TMToolPanel::SetLinesOfText, [](const TMToolPanel& p) { return p.LinesOfText(); }, 20, 10},
        {"small icon", &TMToolPanel::SetIconWidth, [](const TMToolPanel& p) { return p.IconWidth(); }, 1, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Set(*panel, c.Value);
        EXPECT_EQ(c.Get(*panel), c.Stored);
    }
}

TEST_F(ToolPanel, TitlesNameUnnamedButtonsAndNamesCarryTitlesEqualToThem) {
    struct TCase {
        std::string Title;
        const char* Name;
    };
    // The accent is taken off and the spaces are dropped; a name cannot begin with a digit, so an
    // underscore goes before it; a title without a usable character leaves the button unnamed.
    const TCase cases[] = {
        {Utf8ToAnsi("Zamówienia nr 2"), "Zamowienianr2"},
        {"2024", "_2024"},
        {"?!", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh button for each title, since a name is made only while the button has none.
        TMToolPanelButton* b = panel->Buttons()->Add();
        b->SetTitle(c.Title);
        EXPECT_EQ(b->Name(), c.Name);
        EXPECT_EQ(b->Title(), c.Title);
    }
    // The title follows the name while the two are equal, and case is ignored in that comparison:
    // "KASA" still counts as the name "Kasa" and is replaced. "Stany" is a title of its own and
    // survives the next change of name.
    TMToolPanelButton* follows = panel->Buttons()->Add();
    follows->SetName("Kasa");
    EXPECT_EQ(follows->Title(), "Kasa");
    follows->SetTitle("KASA");
    follows->SetName("Magazyn");
    EXPECT_EQ(follows->Title(), "Magazyn");
    follows->SetTitle("Stany");
    follows->SetName("Ceny");
    EXPECT_EQ(follows->Title(), "Stany");
    // A taken name is refused with its number; the button keeps its own.
    try {
        // The name was given above to the button titled "2024", so this one must raise; reaching
        // FAIL means that the duplicate was accepted.
        follows->SetName("_2024");
        FAIL() << "a second _2024";
    } catch (const EMCtrlsError& e) {
        EXPECT_NE(e.BrlCode().find("533"), AnsiString::npos) << e.BrlCode();
    }
    // The refusal comes before anything is changed: the name is still the last one that was
    // accepted.
    EXPECT_EQ(follows->Name(), "Ceny");
}

TEST_F(ToolPanel, SectionsAreAlwaysEnabledAndButtonsNeverCollapsed) {
    Build("Aa");
    // Neither setter raises for the wrong kind of item; the getters simply go on giving the only
    // value that kind can have.
    Item("A")->SetEnabled(false);
    EXPECT_TRUE(Item("A")->GetEnabled());
    Item("a1")->SetIsCollapsedSection(true);
    EXPECT_FALSE(Item("a1")->GetIsCollapsedSection());
}

TEST_F(ToolPanel, GlowFadesFromThePartsToTheEdge) {
    // A pixel on the border, 10 pixels from the nearest part: 1 × 100 / 11.
    const TRect item{0, 0, 64, 64}, icon{10, 10, 40, 40};
    // A rectangle of -1 stands for a part the item does not have, so only the icon gives off the
    // glow here.
    const TRect none{-1, -1, -1, -1};
    EXPECT_EQ(TMToolPanel::ComputeBgIntensity(0, 20, item, none, icon, none), 9);
    // Inside a part the intensity is full.
    EXPECT_EQ(TMToolPanel::ComputeBgIntensity(20, 20, item, none, icon, none), 100);
    // The right edge does not belong to the item: x = 64 is the first pixel outside, and there the
    // intensity is 0.
    EXPECT_EQ(TMToolPanel::ComputeBgIntensity(64, 20, item, none, icon, none), 0);
    // The result stops at the second colour. Taken as a percentage, 150 would carry the mix past
    // it, to 200 - 1.5 * 100 = 50.
    EXPECT_EQ(TMToolPanel::CombineColorChannel(200, 100, 150), 100);
}

TEST_F(ToolPanel, PartsTakeTheStateColourExactly) {
    Build("bbb");
    // Index 1 is b2, so b1 shows the plain state colour and b2 the selected one in the same
    // picture.
    panel->SetSelBtn(1);
    const QImage image = Grab();
    struct TCase {
        const char* Name;
        TColor Expected;
    };
    const TCase cases[] = {
        {"b1", panel->BgStdColor()},
        {"b2", BrlShiftColor(panel->BgStdColor(), panel->BgSelColor(), 75, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The middle of the icon area: no picture list, so the state colour.
        TRect r;
        Item(c.Name)->GetTotalRect(r);
        panel->TotalRect2ClientRect(r);
        // 32 is half the button's width and 20 is still within the icon area, above the text. Both
        // colours are brought to RGB, since a TColor may also name a system colour.
        EXPECT_EQ(windows_test::PixelOf(image, r.Left + 32, r.Top + 20), ColorToRGB(c.Expected));
        // The corner is the background's, one step in already glows.
        EXPECT_NE(windows_test::PixelOf(image, r.Left + 1, r.Top + 1), ColorToRGB(c.Expected));
    }
}

TEST_F(ToolPanel, SectionSymbolsFollowTheSectionHeight) {
    struct TCase {
        int Height;
        TRect Symbol;
    };
    // The symbol keeps its left edge at 8 and is centred in the height: 6 pixels in a header of 20
    // leave 7 above, 16 pixels in one of 32 leave 8.
    const TCase cases[] = {{20, TRect{8, 7, 14, 13}}, {32, TRect{8, 8, 24, 24}}};
    for (const TCase& c : cases) {
        panel->SetSectionHeight(c.Height);
        TRect r;
        panel->GetSectionSymbolPart(r);
        EXPECT_EQ(r, c.Symbol);
    }
}

TEST_F(ToolPanel, ShiftWithAnArrowMovesTheSelectedButtonInsideAndAcrossSections) {
    struct TCase {
        const char* Selected;
        Qt::Key Key;
        const char* Order;
    };
    // With rows of four, a6 stands under a2, so Up and Down exchange these two places. Up and Down
    // also cross into the neighbouring section, while Left and Right stop at its ends. A header
    // takes its buttons along: B goes before A with b1 and b2, and A, having no section above,
    // stays.
    const TCase cases[] = {
        {"a6", Qt::Key_Up, "A a1 a6 a2 a3 a4 a5 B b1 b2"},    {"a2", Qt::Key_Down, "A a1 a3 a4 a5 a6 a2 B b1 b2"},
        {"a6", Qt::Key_Down, "A a1 a2 a3 a4 a5 B b1 a6 b2"},  {"a1", Qt::Key_Left, "A a1 a2 a3 a4 a5 a6 B b1 b2"},
        {"a6", Qt::Key_Right, "A a1 a2 a3 a4 a5 a6 B b1 b2"}, {"b1", Qt::Key_Up, "A a1 a2 a3 a4 a5 b1 a6 B b2"},
        {"A", Qt::Key_Up, "A a1 a2 a3 a4 a5 a6 B b1 b2"},     {"B", Qt::Key_Up, "B b1 b2 A a1 a2 a3 a4 a5 a6"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Selected) + " " + c.Order);
        // The names have to be free before Build can give them again, and each case must start
        // from the same order.
        panel->Buttons()->Clear();
        Build("AaaaaaaBbb");
        panel->SetSelBtn(Item(c.Selected)->Index());
        Key(panel, c.Key, Qt::ShiftModifier);
        EXPECT_EQ(Order(), c.Order);
        // The selection moves with the item.
        EXPECT_EQ(panel->Buttons()->GetButtons(panel->GetSelBtn())->Name(), c.Selected);
    }
}

TEST_F(ToolPanel, ArrowsSelectAndTheEndsConsumeTheKey) {
    Build("Aaaaaaa");
    panel->SetSelBtn(Item("a6")->Index());
    // a6 is in the second column of the second row, so Up goes to a2 above it. From the first row
    // the next Up reaches the header, and Left has nowhere to go from index 0.
    Key(panel, Qt::Key_Up);
    EXPECT_EQ(panel->GetSelBtn(), Item("a2")->Index());
    Key(panel, Qt::Key_Up);
    EXPECT_EQ(panel->GetSelBtn(), Item("A")->Index());
    Key(panel, Qt::Key_Left);
    EXPECT_EQ(panel->GetSelBtn(), 0);
    Key(panel, Qt::Key_Down);
    EXPECT_EQ(panel->GetSelBtn(), Item("a1")->Index());
}

TEST_F(ToolPanel, ARefusedMoveLeavesTheOrder) {
    Build("Aaa");
    std::vector<std::string> asked;
    // from and to are the first and last index of the moving items, and distance is the number of
    // places they would go. A single button at index 1 moving right is therefore "1..1 by 1".
    // Setting canMove to false stops the move.
    panel->OnCanMoveButton = [&](TObject*, bool& canMove, int from, int to, int distance) {
        asked.push_back(std::to_string(from) + ".." + std::to_string(to) + " by " + std::to_string(distance));
        canMove = false;
    };
    panel->SetSelBtn(1);
    Key(panel, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Order(), "A a1 a2");
    EXPECT_EQ(asked, (std::vector<std::string>{"1..1 by 1"}));
}

TEST_F(ToolPanel, CollapsingTheSectionOfTheSelectedButtonWaitsForTheHeader) {
    Build("AaaBb");
    std::vector<std::string> heard;
    panel->OnSectionExpandOrCollapse = [&](TObject*, TMToolPanelButton* b, int index) {
        heard.push_back(b->Name() + (b->GetIsCollapsedSection() ? " collapsed" : " expanded") + " at " +
                        std::to_string(index));
    };
    panel->SetSelBtn(Item("a2")->Index());
    // The collapse would hide a2 while it is selected, so the call leaves the section open; only
    // once the header is selected can it close.
    Item("A")->SetIsCollapsedSection(true);
    EXPECT_FALSE(Item("A")->GetIsCollapsedSection());
    // Shift and the keypad minus: the header is selected, then all collapse.
    panel->SetFocus();
    // The keypad modifier tells this minus from the one in the main block of keys.
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::ShiftModifier | Qt::KeypadModifier);
    QApplication::sendEvent(panel->Widget(), &minus);
    EXPECT_TRUE(Item("A")->GetIsCollapsedSection());
    EXPECT_TRUE(Item("B")->GetIsCollapsedSection());
    // The selection may not stay on a hidden button, so it has gone from a2 to the header.
    EXPECT_EQ(panel->GetSelBtn(), Item("A")->Index());
    // Selecting a hidden button by code opens its section again.
    heard.clear();
    panel->SetSelBtn(Item("b1")->Index());
    EXPECT_FALSE(Item("B")->GetIsCollapsedSection());
    // Only B is heard, at its index 3: A stays collapsed, and the handler already sees the new
    // state.
    EXPECT_EQ(heard, (std::vector<std::string>{"B expanded at 3"}));
}

TEST_F(ToolPanel, EnterAndADoubleClickActivateOnceAfterTheFlashAndASingleClickDoesNot) {
    windows_test::TFakeClock clock;
    Build("bbb");
    Item("b3")->SetEnabled(false);
    std::vector<std::string> fired;
    panel->OnButtonAction = [&](TObject*, TMToolPanelButton* b, int, TShiftState) {
        // The fake clock starts at 1000, so the text gives the milliseconds since the start of the
        // test.
        fired.push_back(b->Name() + " after " + std::to_string(windows_test::TFakeClock::Now - 1000));
    };
    Click(ClientCentre("b1"));
    EXPECT_EQ(panel->GetSelBtn(), 0);
    EXPECT_TRUE(fired.empty());
    // 500 ms is the longest gap that still makes a double click. The handler then runs at 550, as
    // the flash takes another 50 ms on the fake clock.
    clock.Advance(500);
    Click(ClientCentre("b1"));
    EXPECT_EQ(fired, (std::vector<std::string>{"b1 after 550"}));
    // 501 ms is two single clicks.
    fired.clear();
    // A long pause, so that the first click on b2 cannot pair with the clicks before it.
    clock.Advance(2000);
    Click(ClientCentre("b2"));
    clock.Advance(501);
    Click(ClientCentre("b2"));
    EXPECT_TRUE(fired.empty());
    Key(panel, Qt::Key_Return);
    // Stops here if nothing fired, since the next check reads the first entry.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].substr(0, 2), "b2");
    // A disabled button is never activated.
    fired.clear();
    panel->SetSelBtn(2);
    Key(panel, Qt::Key_Return);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ToolPanel, OnPanelClickHearsEveryPressInScreenCoordinates) {
    Build("b");
    std::vector<std::string> heard;
    panel->OnPanelClick = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        heard.push_back(std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    // Away from the only button, to show that a press on the bare panel is reported as well. One
    // entry is expected, so the release adds none.
    const TPoint empty{250, 400};
    bars_test::Press(panel, empty.X, empty.Y, Qt::MiddleButton);
    bars_test::Release(panel, empty.X, empty.Y, Qt::MiddleButton);
    const TPoint screen = panel->ClientToScreen(empty);
    EXPECT_EQ(heard, (std::vector<std::string>{std::to_string(mbMiddle) + " " + std::to_string(screen.X) + "," +
                                               std::to_string(screen.Y)}));
}

TEST_F(ToolPanel, DraggingAButtonShowsTheMarkerAndDropsItThere) {
    Build("Aaaaa");
    std::vector<std::string> moved;
    panel->OnButtonMoved = [&](TObject*, int from, int to, int distance) {
        moved.push_back(std::to_string(from) + ".." + std::to_string(to) + " by " + std::to_string(distance));
    };
    const TPoint from = ClientCentre("a1");
    const TPoint onto = ClientCentre("a3");
    bars_test::Press(panel, from.X, from.Y);
    // Two pixels are too few to begin a drag, so there is no marker yet and its rectangle is the
    // empty one of -1.
    bars_test::Move(panel, from.X + 2, from.Y);
    EXPECT_TRUE(panel->DropMarkerRect() == (TRect{-1, -1, -1, -1}));
    // Into the right half of a3: after it.
    bars_test::Move(panel, onto.X + 10, onto.Y);
    ASSERT_TRUE(panel->InDragMode());
    TRect a3;
    Item("a3")->GetTotalRect(a3);
    panel->TotalRect2ClientRect(a3);
    // The marker fills the space of 8 to the right of a3, over the button's full height.
    EXPECT_EQ(panel->DropMarkerRect(), (TRect{a3.Right, a3.Top, a3.Right + 8, a3.Bottom}));
    // The image keeps the place at which the button was gripped: the pointer is as far from its
    // left edge as it was from that of a1 at the press.
    EXPECT_EQ(panel->DragImageRect().Left - (onto.X + 10), ClientCentre("a1").X - 32 - from.X);
    const QImage dragging = Grab();
    EXPECT_EQ(windows_test::PixelOf(dragging, panel->DragImageRect().Left + 32, panel->DragImageRect().Top + 20),
              ColorToRGB(panel->BgDropColor));
    EXPECT_TRUE(panel->InDragMode());
    bars_test::Release(panel, onto.X + 10, onto.Y);
    // a1 leaves index 1, a2 and a3 close up, and it lands at index 3, right behind a3. That is two
    // places on, which the handler hears as "1..1 by 2".
    EXPECT_EQ(Order(), "A a2 a3 a1 a4");
    EXPECT_EQ(moved, (std::vector<std::string>{"1..1 by 2"}));
    EXPECT_FALSE(panel->InDragMode());
}

TEST_F(ToolPanel, EscapeCancelsADrag) {
    Build("Aaaa");
    const TPoint from = ClientCentre("a1");
    const TPoint onto = ClientCentre("a3");
    bars_test::Press(panel, from.X, from.Y);
    // One long move is enough to begin the drag.
    bars_test::Move(panel, onto.X + 10, onto.Y);
    ASSERT_TRUE(panel->InDragMode());
    panel->SetFocus();
    Key(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->InDragMode());
    // The button is still down when Escape comes; its later release must not drop anything.
    bars_test::Release(panel, onto.X + 10, onto.Y);
    EXPECT_EQ(Order(), "A a1 a2 a3");
}

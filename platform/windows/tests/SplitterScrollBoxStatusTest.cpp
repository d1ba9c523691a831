// The containers forms lay out with: the splitter's limits, the scroll
// box's range and scrolling, and the status bar's panels.
// (Named to come after HierarchyTest: its death test needs a process whose
// window system has not started yet, and test files register in name order.)
#include <gtest/gtest.h>

#include "platform/windows/Forms.h"
#include "platform/windows/ScrollBox.h"
#include "platform/windows/Splitter.h"
#include "platform/windows/StatusPanels.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/WindowsTestSupport.h"

// Builds small layouts in code and checks the geometry the controls work out from them. The
// splitter test needs no shown form: MoveBy changes the panel above, and the aligned neighbours
// follow. The scroll box and status bar tests show a form first, because they read client sizes of
// real windows. In the scroll box, UpdateScrollRange has to be called after a child's bounds
// change, since that is what brings the range and the position up to date.
TEST(Splitter, ResizesTheControlBeforeItWithinBothMinimumSizes) {
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 300, 400);
    auto* top = new TPanel(&parent);
    top->SetParent(&parent);
    top->SetAlign(alTop);
    top->SetHeight(185);
    auto* splitter = new TSplitter(&parent);
    splitter->SetParent(&parent);
    splitter->SetAlign(alTop);
    splitter->SetBounds(0, 185, 300, 12);
    splitter->SetMinSize(100);
    auto* rest = new TPanel(&parent);
    rest->SetParent(&parent);
    rest->SetAlign(alClient);
    ASSERT_EQ(splitter->ResizedControl(), top);
    struct TCase {
        int Delta;
        int Height;
    };
    // 400 - 12 (splitter) - 100 (what is left) = 288 at most.
    const TCase cases[] = {{20, 205}, {-500, 100}, {1000, 288}};
    // The cases build on each other: 185 + 20 = 205, then 205 - 500 stops at the minimum of 100,
    // then 100 + 1000 stops at 288.
    for (const TCase& c : cases) {
        splitter->MoveBy(c.Delta);
        EXPECT_EQ(top->Height(), c.Height) << c.Delta;
        EXPECT_EQ(splitter->Top(), top->Height()) << "the splitter follows";
        EXPECT_EQ(rest->Top(), top->Height() + 12);
    }
}

TEST(ScrollBox, ScrollsItsChildrenWithinTheirExtent) {
    windows_test::StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    auto* box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 200, 150);
    auto* child = new TPanel(&form);
    child->SetParent(box);
    child->SetBounds(0, 0, 500, 400);
    box->UpdateScrollRange();
    form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(box->ContentSize(), (TPoint{500, 400}));
    // Taken after the form is shown, when the scroll bars have already narrowed the client; the
    // furthest vertical position depends on this height.
    const TRect client = box->ClientRect();
    box->SetHorzPosition(100);
    EXPECT_EQ(child->Left(), -100);
    box->SetVertPosition(10000);
    EXPECT_EQ(box->VertPosition(), 400 - client.Height()) << "no further than the extent";
    EXPECT_EQ(box->ContentSize(), (TPoint{500, 400})) << "the extent does not move with the children";
    // The child keeps its scrolled place and shrinks to 150 x 100, less than the box, so nothing
    // is left to scroll and both the position and the child return to 0.
    child->SetBounds(child->Left(), child->Top(), 150, 100);
    box->UpdateScrollRange();
    EXPECT_EQ(box->HorzPosition(), 0) << "a smaller child brings the position back";
    EXPECT_EQ(child->Left(), 0);
}

TEST(StatusBarPanels, AssignsOnlyChangedTextsAndGivesTheLastPanelTheRest) {
    windows_test::StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 600, 200);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    for (int width : {85, 150, 150}) bar->AddPanel(width, spaCenter);
    bar->AddPanel(50);
    form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(bar->PartRect(0).Width(), 85);
    // The first three panels take 385; the last asked for 50 but runs on to the client's right
    // edge.
    EXPECT_EQ(bar->PartRect(3).Right, bar->ClientWidth());
    EXPECT_TRUE(bar->SetPanelText(1, "row 0950 X 0080"));
    EXPECT_FALSE(bar->SetPanelText(1, "row 0950 X 0080"));
    EXPECT_EQ(bar->TextAssignments(), 1);
    EXPECT_EQ(bar->PanelText(1), "row 0950 X 0080");
}

// The list box: owner-drawn items painted by their handler with the
// selected state, the item under a point, the prefix search ignoring case,
// and the selection keys also when another control sends them on.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/windows/Forms.h"
#include "platform/windows/ListBox.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

TEST(ListBox, OwnerDrawnItemsArePaintedByTheirHandlerWithTheSelectedState) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* list = new TCustomListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 150, 100);
    list->SetItemHeight(16);
    for (const char* item : {"Alpha", "beta", "Gamma"}) list->Items()->Add(item);
    list->ItemsChanged();
    list->SetStyle(lbOwnerDrawFixed);
    std::vector<std::string> drawn;
    // Notes the index of each item painted, with an "s" for a selected one, and fills it in a
    // colour that tells the cases apart: blue when selected, red for item 0, green for the others.
    list->OnDrawItem = [&](TCustomListBox*, int index, TCanvas* canvas, const TRect& r, TOwnerDrawState state) {
        drawn.push_back(std::to_string(index) + (state.Contains(odSelected) ? "s" : ""));
        canvas->Brush()->SetColor(state.Contains(odSelected) ? clBlue : index == 0 ? clRed : clGreen);
        canvas->FillRect(r);
    };
    form.Show();
    Application->ProcessMessages();
    list->SetItemIndex(2);
    // Forgets what was painted while the form came up, so that the entries checked below come from
    // after the selection.
    drawn.clear();
    // Grabbing renders the widget into an image, which calls the handler for the items.
    const QImage shot = list->Widget()->grab().toImage();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "2s"), drawn.end()) << "the selected item knows it";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "0"), drawn.end());
    bool red = false, blue = false;
    // Looks down the whole of one column, so the test does not depend on the rows at which the
    // items start.
    for (int y = 0; y < shot.height(); ++y) {
        red = red || PixelOf(shot, 20, y) == TColor(clRed);
        blue = blue || PixelOf(shot, 20, y) == TColor(clBlue);
    }
    EXPECT_TRUE(red) << "item 0 as its handler painted it";
    EXPECT_TRUE(blue) << "the selected item as its handler painted it";

    EXPECT_EQ(list->SelectString("GA"), 2) << "a prefix, case ignored";
    EXPECT_EQ(list->SelectString("x"), -1);
    // Gives the keys below a known start. They go straight to the list by Perform, so it does not
    // need the focus for them.
    list->SetItemIndex(0);
    list->Perform(WM_KEYDOWN, KeyWParam(VK_DOWN, {}));
    EXPECT_EQ(list->ItemIndex(), 1) << "a key sent on moves the selection";
    list->Perform(WM_KEYDOWN, KeyWParam(VK_END, {}));
    EXPECT_EQ(list->ItemIndex(), 2);
    list->Perform(WM_KEYDOWN, KeyWParam(VK_DOWN, {}));
    EXPECT_EQ(list->ItemIndex(), 2) << "stays on the last item";
    // The arrow bit is tested alone, as the answer may carry other bits. Without it a dialog uses
    // the arrows to move between its controls.
    EXPECT_TRUE(list->Perform(WM_GETDLGCODE, VK_DOWN) & DLGC_WANTARROWS) << "a dialog leaves the arrows to the list";
}

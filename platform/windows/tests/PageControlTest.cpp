// The page control: a click on a tab asks first and tells after, a refusal
// keeps the page, moves from code tell nobody, and a sheet whose tab is
// hidden is never the one shown.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/windows/Forms.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// The form owns the control and the sheets; the pointers here are plain references that a test
// must drop when it deletes one. The handlers capture this, so an object must stay where it was
// built.
struct TPages {
    TForm form{nullptr};
    TPageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
    std::vector<std::string> heard;

    explicit TPages(std::initializer_list<const char*> captions) {
        StartOffscreen();
        form.SetBounds(0, 0, 400, 300);
        pages = new TPageControl(&form);
        pages->SetParent(&form);
        pages->SetAlign(alClient);
        for (const char* caption : captions) {
            auto* sheet = new TTabSheet(&form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        // Attached after the sheets are in place, so filling the control leaves nothing in heard.
        // Active() is read during the call: here it still names the page being left, in OnChange
        // the page arrived at.
        pages->OnChanging = [this](TObject*, bool& allow) {
            heard.push_back("changing " + Active());
            allow = Allow;
        };
        pages->OnChange = [this](TObject*) { heard.push_back("change " + Active()); };
    }
    std::string Active() const { return pages->ActivePage() ? pages->ActivePage()->Caption() : "none"; }
    // Joins the captions of all visible sheets in creation order, so two sheets shown at once
    // would read "AB" and fail a comparison with a single letter.
    std::string Shown() const {
        std::string shown;
        for (TTabSheet* s : sheets)
            if (s->Visible()) shown += s->Caption();
        return shown;
    }
    // Clicks 3 pixels in from the tab's top left corner, so the index must belong to a tab that
    // has a width; a hidden one has a zero-width rectangle.
    void ClickTab(int index) {
        const TRect r = pages->TabRect(index);
        QTest::mouseClick(pages->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Left + 3, r.Top + 3));
    }
    // Read at the moment of the click, so a test can flip it between clicks to turn consent into
    // refusal.
    bool Allow = true;
};

}  // namespace

TEST(PageControl, AClickOnATabAsksFirstAndTellsAfterAndARefusalKeepsThePage) {
    TPages p{"A", "B", "C"};
    p.form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(p.Active(), "A") << "the first sheet is active";
    EXPECT_EQ(p.Shown(), "A") << "only the active sheet is shown";
    const TRect display = p.pages->DisplayRect();
    // Sheet B is hidden at this point, so this shows that sheets are laid out before they are ever
    // shown.
    EXPECT_EQ(p.sheets[1]->BoundsRect().Top, display.Top) << "every sheet lies in the display area";
    EXPECT_EQ(p.sheets[1]->Width(), display.Width());

    p.ClickTab(2);
    EXPECT_EQ(p.heard, (std::vector<std::string>{"changing A", "change C"}));
    EXPECT_EQ(p.Shown(), "C");

    p.heard.clear();
    p.Allow = false;
    p.ClickTab(1);
    EXPECT_EQ(p.heard, (std::vector<std::string>{"changing C"})) << "refused: no change is told";
    EXPECT_EQ(p.Active(), "C");

    p.heard.clear();
    p.ClickTab(2);
    EXPECT_TRUE(p.heard.empty()) << "a click on the active tab is no change";
    // Moves to A and then to B, so both setters really change the page before heard is checked for
    // silence.
    p.pages->SetActivePage(p.sheets[0]);
    p.pages->SetActivePageIndex(1);
    EXPECT_TRUE(p.heard.empty()) << "moves from code ask and tell nobody";
    EXPECT_EQ(p.Active(), "B");
    EXPECT_EQ(p.Shown(), "B");
}

TEST(PageControl, ASheetWhoseTabIsHiddenIsNeverShown) {
    TPages p{"A", "B", "C", "D"};
    p.pages->SetActivePageIndex(1);
    p.sheets[1]->SetTabVisible(false);
    EXPECT_EQ(p.Active(), "C") << "hiding the active tab moves on to the next sheet with a tab";
    // TabRect counts hidden sheets too: index 2 is still C, though its tab is now the second one
    // on the strip.
    EXPECT_EQ(p.pages->TabRect(1).Width(), 0);
    EXPECT_EQ(p.pages->TabRect(2).Left, p.pages->TabRect(0).Right) << "the hidden tab leaves no gap";
    p.pages->SetActivePage(p.sheets[1]);
    EXPECT_EQ(p.Active(), "C") << "a sheet without a tab is refused";

    // The operator's steps skip it and wrap round, in both directions.
    struct {
        // The walk starts on C: forward to D, round the end to A, over the hidden B to C, then
        // back over B to A and round the start to D.
        bool forward;
        const char* expected;
    } steps[] = {{true, "D"}, {true, "A"}, {true, "C"}, {false, "A"}, {false, "D"}};
    for (const auto& step : steps) {
        EXPECT_TRUE(p.pages->SelectNextPage(step.forward));
        EXPECT_EQ(p.Active(), step.expected);
    }
    // Five steps with two entries each make 10, which also proves that the hiding and the refused
    // SetActivePage above left no entry.
    EXPECT_EQ(p.heard.size(), 10u) << "each step asked and told";

    // B is hidden already, so after these three no tab is left; there is then no active page, and
    // SelectNextPage has nowhere to go and returns false.
    for (int i : {0, 2, 3}) p.sheets[static_cast<size_t>(i)]->SetTabVisible(false);
    EXPECT_EQ(p.Active(), "none");
    EXPECT_EQ(p.Shown(), "");
    EXPECT_FALSE(p.pages->SelectNextPage(true));
    p.sheets[3]->SetTabVisible(true);
    EXPECT_EQ(p.Active(), "D") << "the first tab to come back is shown";
}

TEST(PageControl, SheetsLeaveTheirControlAndGoWithIt) {
    TPages p{"A", "B", "C"};
    // The deleted sheet takes itself out of the control, but the test's own vector must be trimmed
    // by hand. Afterwards sheets[0] is B and sheets[1] is C.
    delete p.sheets[0];
    p.sheets.erase(p.sheets.begin());
    EXPECT_EQ(p.pages->PageCount(), 2);
    EXPECT_EQ(p.Active(), "B") << "the next sheet takes the deleted active one's place";
    EXPECT_EQ(p.sheets[1]->PageIndex(), 1);
    // A null control detaches the sheet without deleting it: it keeps its form as owner, reports
    // index -1 and can be put back.
    p.sheets[1]->SetPageControl(nullptr);
    EXPECT_EQ(p.pages->PageCount(), 1);
    EXPECT_EQ(p.sheets[1]->PageIndex(), -1);
    p.sheets[1]->SetPageControl(p.pages);
    EXPECT_EQ(p.sheets[1]->PageIndex(), 1) << "put back last";
    // The sheets are children of the control and go with it; their
    // owner must not meet them again.
    delete p.pages;
    p.pages = nullptr;
    // From here Active and Shown must not be called, since the control and its sheets are gone.
    // The form's destructor at the end of the test is where a sheet still listed with its owner
    // would be freed twice.
    EXPECT_EQ(p.form.ControlCount(), 0);
}

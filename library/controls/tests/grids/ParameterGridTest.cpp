// The parameter grid over a configuration: rows are the visible
// parameters, cells answer from them, edits go back into them, and two
// grids on one configuration repaint together.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "library/controls/TMCfgGrid.h"
#include "library/controls/tests/grids/GridTestSupport.h"

using namespace grid_test;

namespace {

// Tests a grid that shows a configuration's parameters, one visible parameter to a row, with a
// title column and a value column. The fixture fills the configuration with four parameters and
// hides the second, so rows 0, 1 and 2 stand for parameters 0, 2 and 3, and the tests count on
// that shift. Cells are queried through the grid's own Do methods or by real key events. Changes
// to the configuration must reach the grids bound to it without a call on the grid. The
// configuration belongs to the fixture and so outlives the grids, which live inside the tests.
class ParameterGrid : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        const char* names[] = {"Printer", "Secret", "Copies", "Duplex"};
        for (const char* n : names) {
            TMCfgParam* p = config.GetParams()->Add();
            p->SetName(n);
            p->SetTitle(AnsiString(n) + " title");
        }
        Param(1)->SetVisible(false);
        Param(0)->SetEditStyle(mesDrop);
        Param(0)->SetAsString("Lp1");
        Param(2)->SetAsInteger(2);
        Param(2)->SetAlignment(maRightBottom);
        Param(3)->SetEditStyle(mesLeftCheck);
        Param(3)->SetAsInteger(1);
    }
    TMCfgParam* Param(int i) { return config.GetParams()->GetParams(i); }
    // The text goes in as "preset", so a cell that nobody answers can be told from one that
    // answers with an empty text.
    AnsiString Text(TMCfgGrid& grid, int col, int row) {
        AnsiString text = "preset";
        grid.DoGetText(col, row, text);
        return text;
    }
    TMConfig config{nullptr};
};

}  // namespace

TEST_F(ParameterGrid, RowsAreTheVisibleParameters) {
    TMCfgGrid grid(nullptr);
    grid.SetCols(2);
    grid.SetConfig(&config);
    EXPECT_EQ(grid.Rows(), 3) << "the second parameter is invisible";
    EXPECT_EQ(Text(grid, 0, 1), "Copies title");
    EXPECT_EQ(Text(grid, 1, 1), "2");
    EXPECT_EQ(grid.RowToParam(1), Param(2));
    // Nothing is called on the grid here: the parameter's change alone has to bring the row count
    // from 3 to 4.
    Param(1)->SetVisible(true);
    EXPECT_EQ(grid.Rows(), 4) << "the configuration recounts every grid";
    grid.SetConfig(nullptr);
    EXPECT_EQ(grid.Rows(), 0);
}

TEST_F(ParameterGrid, RowsBeyondTheParametersAnswerThePresetsAndOnlyTheCheckEventFires) {
    TMCfgGrid grid(nullptr);
    grid.SetCols(2);
    grid.SetConfig(&config);
    int texts = 0, checks = 0;
    grid.OnGetText = [&](TMCustomGrid*, int, int, AnsiString&) { ++texts; };
    grid.OnGetCheckState = [&](TMCustomGrid*, int, int, bool&, bool&) { ++checks; };
    // The grid has rows 0 to 2, so row 7 has no parameter and the text comes back as it went in.
    EXPECT_EQ(Text(grid, 1, 7), "preset");
    // Starts with a style other than the expected one, so the static style below must have been
    // written by the call.
    TMEditStyle style = mesButton;
    bool allow = true;
    grid.DoGetEditStyle(1, 7, style, allow);
    EXPECT_EQ(style, mesStatic);
    bool checked, tri, enabled, grayed;
    grid.GetCheckState(1, 7, checked, tri, enabled, grayed);
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(checks, 1);
}

TEST_F(ParameterGrid, TheReadOnlyConfigurationAndTheStaticModeShapeTheEditors) {
    TMCfgGrid grid(nullptr);
    grid.SetCols(2);
    grid.SetConfig(&config);
    struct TCase {
        const char* What;
        bool ConfigReadOnly;
        TMGridMode Mode;
        int Row;
        TMEditStyle Style;
        bool Allow;
    };
    // Row 0 is the drop list and row 2 the check box. A read-only configuration turns the list
    // into a plain edit that may not be opened, while the check box keeps its style and its
    // permission. Static mode refuses both, and again only the list loses its style.
    const TCase cases[] = {
        {"a drop list", false, mgmPreferEdit, 0, mesDrop, true},
        {"a drop list, read-only configuration", true, mgmPreferEdit, 0, mesEdit, false},
        {"a check box, read-only configuration", true, mgmPreferEdit, 2, mesLeftCheck, true},
        {"a drop list, static", false, mgmStatic, 0, mesStatic, false},
        {"a check box, static", false, mgmStatic, 2, mesLeftCheck, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        config.SetReadOnly(c.ConfigReadOnly);
        grid.SetMode(c.Mode);
        TMEditStyle style;
        bool allow;
        grid.DoGetEditStyle(1, c.Row, style, allow);
        EXPECT_EQ(style, c.Style);
        EXPECT_EQ(allow, c.Allow);
        bool checked = false, tri, enabled, grayed;
        // Reads the check box in row 2 whichever row the case is about. Its enabled and grayed
        // answers follow the configuration's flag and not the grid's mode, so a static grid still
        // reports an enabled box.
        grid.GetCheckState(1, 2, checked, tri, enabled, grayed);
        EXPECT_TRUE(checked);
        EXPECT_EQ(enabled, !c.ConfigReadOnly);
        EXPECT_EQ(grayed, c.ConfigReadOnly);
    }
    EXPECT_FALSE(grid.ReadOnly()) << "the grid's own flag stays off";
}

TEST_F(ParameterGrid, ColumnsAlignmentAndTheAcceptedText) {
    TMCfgGrid grid(nullptr);
    grid.SetCols(2);
    grid.SetConfig(&config);
    // Title and value start in columns 0 and 1. Each setter refuses the column the other one
    // holds, so the two can't end up on the same column.
    grid.SetTitleColumn(1);
    EXPECT_EQ(grid.TitleColumn(), 0) << "the value column's index is refused";
    grid.SetValueColumn(0);
    EXPECT_EQ(grid.ValueColumn(), 1);
    // Differs from the expected alignment, so the answer has to come from parameter 2, which row 1
    // stands for.
    TMAlignment al = maLeftTop;
    grid.DoGetAlignment(1, 1, al);
    EXPECT_EQ(al, maRightBottom) << "the parameter's alignment";

    // With no handler set the grid converts the text and stores it in the parameter itself.
    grid.DoAcceptEditText(1, 1, "5", -1);
    EXPECT_EQ(Param(2)->GetAsInteger(), 5);
    std::vector<std::string> seen;
    grid.OnAcceptText = [&](TMCustomGrid*, int, int, const AnsiString& v, int) { seen.push_back(v); };
    // Once a handler is set, storing is left to it. This one just records the text, so the
    // parameter keeps the 5.
    grid.DoAcceptEditText(1, 1, "9", -1);
    EXPECT_EQ(Param(2)->GetAsInteger(), 5) << "the handler did not store it";
    EXPECT_EQ(seen, (std::vector<std::string>{"9"}));
}

TEST_F(ParameterGrid, NavigationSkipsTheTitleColumnAndTwoGridsRepaintTogether) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 500, 400);
    auto* first = new TMCfgGrid(&form);
    auto* second = new TMCfgGrid(&form);
    first->SetBounds(0, 0, 240, 200);
    second->SetBounds(250, 0, 240, 200);
    for (TMCfgGrid* g : {first, second}) {
        g->SetParent(&form);
        g->SetCols(2);
        g->SetMode(mgmNormal);
        g->SetStyle(mgsCellSelect);
        g->SetConfig(&config);
    }
    form.SetActiveControl(first);
    form.Show();
    Application->ProcessMessages();
    first->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(first->GetSelCol(), 1) << "entering the grid hops from the title column";
    // Puts the selection back on the title column, so that plain Down would lead to row 1, column
    // 0. The expected end is row 1, column 1.
    first->SetSelCol(0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(first->Widget(), &press);
    Application->ProcessMessages();
    EXPECT_EQ(first->GetSelRow(), 1);
    EXPECT_EQ(first->GetSelCol(), 1) << "a move landing on the title column goes on to the value";

    // Showing and focusing have already caused repaints, so the count is compared with its value
    // just before the change.
    const int before = second->RepaintRequests();
    Param(2)->SetAsInteger(44);
    EXPECT_GT(second->RepaintRequests(), before) << "the other grid on the configuration repaints";
    AnsiString text;
    second->DoGetText(1, 1, text);
    EXPECT_EQ(text, "44");
    first->SetConfig(nullptr);
    second->SetConfig(nullptr);
}

TEST_F(ParameterGrid, AReadOnlyConfigurationOnScreen) {
    config.SetReadOnly(true);
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 160);
    auto* grid = new TMCfgGrid(&form);
    grid->SetAlign(alClient);
    grid->SetParent(&form);
    grid->SetCols(2);
    grid->SetColWidths(0, 140);
    grid->SetColWidths(1, 140);
    grid->SetConfig(&config);
    form.Show();
    Application->ProcessMessages();
    const QImage image = grid->Widget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Each shown row paints its title and its value: the two cells of a row
    // hold pixels that differ from the cell's own background.
    const auto inked = [&](int col, int row) {
        // The top left pixel inside the cell serves as its background. The outermost pixels are
        // left out of the count, so lines along the cell's edge don't pass for text.
        const TRect r = grid->CellRect(col, row);
        const QRgb back = image.pixel(r.Left + 1, r.Top + 1);
        int count = 0;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = r.Left + 1; x < r.Right - 1; ++x)
                if (image.pixel(x, y) != back) ++count;
        return count;
    };
    for (int row = 0; row < grid->Rows(); ++row) {
        EXPECT_GT(inked(0, row), 0) << "title of row " << row;
        EXPECT_GT(inked(1, row), 0) << "value of row " << row;
    }
    image.save(QString::fromStdString(std::string(TEST_BINARY_DIR) + "/parameter-grid-read-only.png"));
    grid->SetConfig(nullptr);
}

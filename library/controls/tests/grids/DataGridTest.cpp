// The data grid over an in-memory dataset of 1,000 records: rows and the
// current row follow the dataset's notices, cells read the fields named
// like the header's sections, the selection is the dataset's bookmarks,
// and every visit to another record ends on the record the dataset stood on.
#include <gtest/gtest.h>

#include "library/controls/TMHeader.h"
#include "library/controls/TMTextGrid.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "platform/SysUtils.h"

using namespace grid_test;

namespace {

// Holds an open dataset of 1,000 records and a form with a header and a grid bound to it. The grid
// starts without a dataset, so each test attaches one itself and can choose where the dataset
// stands beforehand. With one section inactive, the grid's columns are 0 Name, 1 Qty, 2 Missing, 3
// Done and 4 Kind, each 90 pixels wide.
class DataGrid : public ::testing::Test {
protected:
    // The fields are set up before the dataset opens, and the records are filled before a grid
    // could follow the appends.
    void SetUp() override {
        StartOffscreen();
        name = set.GetFields()->Add();
        name->SetName("Name");
        qty = set.GetFields()->Add();
        qty->SetName("Qty");
        qty->SetType(mftInteger);
        done = set.GetFields()->Add();
        done->SetName("Done");
        done->SetType(mftInteger);
        done->EditStyle = mesLeftCheck;
        kind = set.GetFields()->Add();
        kind->SetName("Kind");
        kind->EditStyle = mesDrop;
        set.Open();
        for (int i = 0; i < 1000; ++i) {
            set.Append();
            name->SetAsString("item " + IntToStr(i));
            qty->SetAsInteger(i * 2);
            // Odd records are done and even ones are not, so record 1 gives a checked box.
            done->SetAsInteger(i % 2);
        }
        // The appends leave the dataset on its last record; the tests start from record 0.
        set.First();

        form = new TForm(nullptr);
        form->SetBounds(0, 0, 600, 400);
        header = new TMHeader(form);
        header->SetParent(form);
        for (const char* section : {"Name", "Qty", "Hidden", "Missing", "Done", "Kind"}) {
            TMSection* s = header->Sections()->Add();
            s->SetName(section);
            s->SetSize(90);
            // An inactive section takes no column number, so Missing, the fourth section, becomes
            // column 2.
            s->SetActive(std::string(section) != "Hidden");
        }
        grid = new TMDataGrid(form);
        grid->SetAlign(alClient);
        grid->SetParent(form);
        grid->SetHeader(header);
        form->Show();
        Application->ProcessMessages();
    }
    // The form owns the header and the grid and takes them along. The dataset is a member of the
    // fixture, so it is still there while the grid is destroyed.
    void TearDown() override {
        delete form;
        set.Close();
    }
    // The text starts empty, so a cell for which the grid finds no field comes back as an empty
    // string.
    AnsiString Text(int col, int row) {
        AnsiString text;
        grid->DoGetText(col, row, text);
        return text;
    }

    TMDataSet set{nullptr};
    TMField *name = nullptr, *qty = nullptr, *done = nullptr, *kind = nullptr;
    TForm* form = nullptr;
    TMHeader* header = nullptr;
    TMDataGrid* grid = nullptr;
};

}  // namespace

TEST_F(DataGrid, WithoutAnOpenDatasetThereAreNoRows) {
    EXPECT_EQ(grid->Rows(), 0);
    EXPECT_EQ(grid->GetSelRow(), -1);
    // Starts as an editable style, so the static answer has to come from the grid.
    TMEditStyle style = mesEdit;
    bool allow = true;
    grid->DoGetEditStyle(0, 0, style, allow);
    EXPECT_EQ(style, mesStatic);
    // The dataset moves before it is attached, so the grid must read row 321 while attaching and
    // cannot rely on a notice of the move.
    set.SetPosition(321);
    grid->SetDataSet(&set);
    EXPECT_EQ(grid->Rows(), 1000) << "a row per record";
    EXPECT_EQ(grid->GetSelRow(), 321) << "on the dataset's record";
    set.Close();
    EXPECT_EQ(grid->Rows(), 0) << "a closed dataset";
    EXPECT_EQ(grid->GetSelRow(), -1);
    set.Open();
    // Closing dropped the 1,000 records, so three appends make three rows, and the last append
    // leaves the dataset on row 2.
    for (int i = 0; i < 3; ++i) set.Append();
    EXPECT_EQ(grid->Rows(), 3) << "opened again and filled";
    EXPECT_EQ(grid->GetSelRow(), 2);
}

TEST_F(DataGrid, TheCurrentRowFollowsTheDatasetOutsideScrollBrackets) {
    grid->SetDataSet(&set);
    set.SetPosition(40);
    EXPECT_EQ(grid->GetSelRow(), 40);
    // Moves inside the bracket are temporary visits: the grid stays on row 40 while the dataset
    // stands on 300, and the end of the bracket restores the position held at its start.
    set.BeginScrollUpdate();
    set.SetPosition(300);
    EXPECT_EQ(grid->GetSelRow(), 40) << "not inside a scroll bracket";
    set.EndScrollUpdate();
    EXPECT_EQ(set.GetPosition(), 40) << "the bracket took the dataset back";
    EXPECT_EQ(grid->GetSelRow(), 40);
    grid->SetSelRow(77);
    EXPECT_EQ(set.GetPosition(), 77) << "the grid moves the dataset";
}

TEST_F(DataGrid, CellsReadTheFieldsNamedLikeTheSectionsAndLeaveTheRecordAlone) {
    grid->SetDataSet(&set);
    set.SetPosition(5);
    EXPECT_EQ(grid->Cols(), 5) << "the hidden section is no column";
    EXPECT_EQ(Text(0, 600), "item 600");
    // Qty holds twice the record number, so record 600 reads 1200 while the dataset's own position
    // stays 5.
    EXPECT_EQ(Text(1, 600), "1200");
    EXPECT_EQ(Text(2, 600), "") << "no field is named Missing";
    EXPECT_EQ(set.GetPosition(), 5);
    // The handler replaces the field for column 2 alone; for other columns it leaves the field as
    // it was passed in.
    grid->OnGetFieldByColumn = [this](TMDataGrid*, TMField*& field, TMCustomDataSet*, int col) {
        if (col == 2) field = qty;
    };
    EXPECT_EQ(Text(2, 600), "1200") << "the form chose a field";
    // Painting reads cells of many records, so this covers the return to record 5 after a whole
    // series of visits.
    grid->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(set.GetPosition(), 5) << "a whole paint ends on the same record";
}

TEST_F(DataGrid, OneChangedFieldRepaintsOneCellAndARecordItsRow) {
    grid->SetDataSet(&set);
    set.SetPosition(2);
    Application->ProcessMessages();
    // Attaching and moving have already asked for repaints, so the test compares against a count
    // taken after the messages are processed.
    const int before = grid->RepaintRequests();
    qty->SetAsInteger(99);
    EXPECT_EQ(grid->RepaintRequests(), before + 1);
    const TRect cell = grid->LastRepaintRect();
    // Qty is column 1 and starts after Name's 90 pixels, hence 90 to 180. The top is two row
    // heights down because the grid has not scrolled.
    EXPECT_EQ(cell.Left, 90);
    EXPECT_EQ(cell.Right, 180);
    EXPECT_EQ(cell.Top, 2 * grid->RowHeight());
    EXPECT_EQ(cell.Height(), grid->RowHeight());
    // A field index of -1 stands for the whole record, so the rectangle widens from one cell to
    // the client width.
    set.NotifyInterfaces(mdiaFieldChange, -1);
    EXPECT_EQ(grid->LastRepaintRect().Left, 0);
    EXPECT_EQ(grid->LastRepaintRect().Right, grid->ClientWidth()) << "the whole row";
}

TEST_F(DataGrid, TheSelectionIsTheDatasetsBookmarks) {
    grid->SetStyle(mgsMultiRowSelect);
    grid->SetDataSet(&set);
    grid->MultiSelectRow(12, true, false);
    grid->MultiSelectRow(3, true, false);
    EXPECT_TRUE(set.IsPositionBookmarked(12));
    EXPECT_TRUE(set.IsPositionBookmarked(3));
    EXPECT_TRUE(grid->IsRowMultiSelected(12));

    // This dataset is local and dies before the fixture's grid does, which is why the grid is
    // detached from it at the end of the test.
    TMDataSet ten(nullptr);
    TMField* f = ten.GetFields()->Add();
    f->SetName("Name");
    ten.Open();
    for (int i = 0; i < 10; ++i) ten.Append();
    grid->SetDataSet(&ten);
    // The bookmark is put straight into the dataset, past its records 0 to 9. Asking the grid to
    // select row 12 must then remove it instead of keeping it.
    ten.Bookmarks.Add(12);
    grid->MultiSelectRow(12, true, false);
    EXPECT_FALSE(ten.IsPositionBookmarked(12)) << "a row beyond the records leaves the selection";
    grid->SetDataSet(nullptr);
    ten.Close();
}

TEST_F(DataGrid, ARaisingAcceptLeavesTheDatasetOnItsRecord) {
    grid->SetDataSet(&set);
    set.SetPosition(3);
    // The exception leaves the grid's code in the middle of an edit of record 700, so the return
    // to record 3 must also happen on that way out.
    grid->OnAcceptText = [](TMCustomGrid*, int, int, const AnsiString&, int) {
        throw Exception(AnsiString("refused"));
    };
    EXPECT_THROW(grid->DoAcceptEditText(0, 700, "x", -1), Exception);
    EXPECT_EQ(set.GetPosition(), 3);
    grid->OnAcceptText = nullptr;
    grid->DoAcceptEditText(0, 700, "renamed", -1);
    // The grid has gone back to record 3 after storing the text, so the test moves to 700 itself
    // to read the field.
    set.SetPosition(700);
    EXPECT_EQ(name->GetAsString(), "renamed") << "without a handler the field takes the text";
}

TEST_F(DataGrid, TheEditLimitIsTheFieldsAndTheHandlerMayChangeIt) {
    grid->SetDataSet(&set);
    set.SetPosition(3);
    name->SetEditLimit(5);
    int limit = 0;
    grid->DoGetEditLimit(0, 700, limit);
    EXPECT_EQ(limit, 5);
    EXPECT_EQ(set.GetPosition(), 3);
    // Adding one shows the order: the field's 5 goes in first and gives 6. A handler called before
    // the field was read could not end at 6.
    grid->OnGetEditLimit = [](TMCustomGrid*, int, int, int& l) { l += 1; };
    limit = 0;
    grid->DoGetEditLimit(0, 700, limit);
    EXPECT_EQ(limit, 6) << "the handler sees the field's limit";
}

TEST_F(DataGrid, AReadOnlyDatasetShowsPlainTextAndGrayedBoxes) {
    grid->SetMode(mgmNormal);
    grid->SetDataSet(&set);
    struct TCase {
        int Col;
        TMEditStyle Style;
        bool Allow;
    };
    // Column 4 is the drop field Kind, 3 the check field Done and 0 the plain field Name, each
    // editable while the dataset is.
    const TCase editable[] = {{4, mesDrop, true}, {3, mesLeftCheck, true}, {0, mesEdit, true}};
    for (const auto& c : editable) {
        TMEditStyle style;
        bool allow;
        grid->DoGetEditStyle(c.Col, 1, style, allow);
        EXPECT_EQ(style, c.Style) << c.Col;
        EXPECT_EQ(allow, c.Allow) << c.Col;
    }
    set.SetReadOnly(true);
    TMEditStyle style;
    bool allow;
    grid->DoGetEditStyle(4, 1, style, allow);
    EXPECT_EQ(style, mesEdit) << "a drop field shows as plain text";
    EXPECT_FALSE(allow);
    // Checked, enabled and grayed start as the opposite of what is expected, so the grid has to
    // write all three.
    bool checked = false, tri = false, enabled = true, grayed = false;
    grid->GetCheckState(3, 1, checked, tri, enabled, grayed);
    EXPECT_TRUE(checked) << "record 1 is done";
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(grayed);
}

TEST_F(DataGrid, ImageHandlersReadTheRowsRecordAndTheDatasetComesBack) {
    grid->SetDataSet(&set);
    set.SetPosition(7);
    std::vector<int> seen;
    grid->OnGetImages = [&](TMCustomGrid*, int row, int& statPic, int&, int&, int&, bool) {
        // Records the row when the dataset stands on it and -1 otherwise, so one list checks both
        // how often the handler is called and on which record.
        seen.push_back(set.GetPosition() == row ? row : -1);
        statPic = 0;
    };
    bool showStat = true, showPic = false;
    int statPic = -1, statMask = -1, pic = -1, mask = -1;
    grid->DoGetImages(0, 412, showStat, showPic, statPic, statMask, pic, mask, false);
    // Column 1 must add no entry; a call for it would append a second number to the list.
    grid->DoGetImages(1, 413, showStat, showPic, statPic, statMask, pic, mask, false);
    EXPECT_EQ(seen, (std::vector<int>{412})) << "on the row's record, and for column 0 only";
    EXPECT_EQ(set.GetPosition(), 7);
}

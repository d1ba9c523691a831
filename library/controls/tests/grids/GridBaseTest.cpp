// The grid base: its own column and row counts over the platform grid's,
// the current cell as OnSelectCell sees it, the answers it shapes (check
// state, edit style, edited line), the row height from the fonts, columns
// bound to a header, and multi-row selection.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "library/controls/TMCustomGrid.h"
#include "library/controls/TMHeader.h"
#include "library/controls/tests/grids/GridTestSupport.h"

using namespace grid_test;

namespace {

// Sends a key press and release straight to the control's Qt widget. Both are delivered before
// sendEvent returns, and the messages they leave behind are processed before the test goes on.
void SendKey(TWinControl* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target->Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target->Widget(), &release);
    Application->ProcessMessages();
}

// Measures a font independently of the grid, on a canvas over a one-pixel image. The tests compare
// the grid's line heights with this value plus 3 pixels.
int WgHeight(const TFont* font) {
    auto context = TDeviceContext::CreateImage(1, 1);
    TCanvas canvas(context.get());
    canvas.Font()->Assign(font);
    return canvas.TextHeight("Wg");
}

// A grid on a shown form, with the focus.
class ShownGrid : public ::testing::Test {
protected:
    // Gives the grid 4 columns and 50 rows. The form is shown before the grid asks for the focus,
    // since a control can take it only in a visible window.
    void SetUp() override {
        StartOffscreen();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 500, 400);
        grid = new TMCustomGrid(form);
        grid->SetBounds(0, 40, 400, 300);
        grid->SetParent(form);
        grid->SetCols(4);
        grid->SetRows(50);
        form->SetActiveControl(grid);
        form->Show();
        Application->ProcessMessages();
        grid->SetFocus();
        Application->ProcessMessages();
    }
    // The form owns the grid, and a header that a test creates on it, so deleting the form frees
    // them all.
    void TearDown() override { delete form; }
    TForm* form = nullptr;
    TMCustomGrid* grid = nullptr;
};

}  // namespace

TEST(GridBase, EmptyCountsKeepOnePlatformCellAndNoCurrentCell) {
    StartOffscreen();
    TMCustomGrid grid(nullptr);
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_EQ(grid.GetSelRow(), -1);
    // The platform grid cannot go below one row, so RowCount says 1 while Rows says 0. Code that
    // needs the real number must ask Rows, and GetSelRow for the current row.
    EXPECT_EQ(grid.RowCount(), 1);
    // With no rows there is nothing to select, so the platform's row stays at 0 instead of moving
    // to 5.
    grid.SetSelRow(5);
    EXPECT_EQ(grid.Row(), 0);
    grid.SetCols(3);
    grid.SetCols(0);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.GetSelCol(), -1);
    EXPECT_EQ(grid.CalcVisibleMaxRowCount(), 1) << "without a window";
    grid.SetRows(10);
    // Ten rows are numbered 0 to 9, so 25 ends at 9.
    grid.SetSelRow(25);
    EXPECT_EQ(grid.GetSelRow(), 9) << "clamped to the last row";
}

TEST_F(ShownGrid, OnSelectCellSeesTheRowBeingEnteredAndCannotMoveIt) {
    std::vector<int> seen;
    // The handler runs when the new row is already in place, and it tries to move on from there.
    // The nested move must neither change the row nor call the handler again, hence a single entry
    // of 1 for the step down from row 0.
    grid->OnSelectCell = [&](TObject*) {
        seen.push_back(grid->GetSelRow());
        grid->SetSelRow(30);
    };
    SendKey(grid, Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(grid->GetSelRow(), 1) << "the handler's own move was ignored";
    // The exception has to reach the caller of SetSelRow, and the guard that ignores nested moves
    // must be released on the way. Were it still set, the later move to row 6 would be ignored
    // just as the one to 30 was.
    grid->OnSelectCell = [&](TObject*) { throw Exception(AnsiString("refused")); };
    EXPECT_THROW(grid->SetSelRow(4), Exception);
    grid->OnSelectCell = nullptr;
    grid->SetSelRow(6);
    EXPECT_EQ(grid->GetSelRow(), 6) << "a raising handler leaves no guard behind";
}

TEST(GridBase, ReadOnlyBoxesAreNeverEnabled) {
    StartOffscreen();
    struct TCase {
        bool ReadOnly;
        bool HandlerEnabled;
        bool Enabled, Grayed;
    };
    // The columns are read-only, the handler's answer, then the expected enabled and grayed. In
    // the last case the handler says enabled, but read-only overrules it. Grayed is the opposite
    // of enabled in each case.
    const TCase cases[] = {{false, true, true, false}, {false, false, false, true}, {true, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ReadOnly << c.HandlerEnabled);
        TMCustomGrid grid(nullptr);
        grid.SetReadOnly(c.ReadOnly);
        grid.OnGetCheckState = [&](TMCustomGrid*, int, int, bool& checked, bool& enabled) {
            checked = true;
            enabled = c.HandlerEnabled;
        };
        // The handler has no say in the third state, so tri starts true and must come back false.
        bool checked = false, tri = true, enabled = false, grayed = false;
        grid.GetCheckState(0, 0, checked, tri, enabled, grayed);
        EXPECT_TRUE(checked);
        EXPECT_FALSE(tri);
        EXPECT_EQ(enabled, c.Enabled);
        EXPECT_EQ(grayed, c.Grayed);
    }
}

TEST(GridBase, TheModeAndReadOnlyShapeTheEditStyle) {
    StartOffscreen();
    struct TCase {
        TMGridMode Mode;
        bool ReadOnly;
        TMEditStyle Answer;
        TMEditStyle Style;
        bool AllowEdit;
    };
    // Static mode turns a drop style into static text but keeps a check box, with editing off for
    // both. Read-only reduces a calendar to a plain edit without editing. A read-only check box
    // keeps both its style and the handler's permission; that it cannot be changed is told by
    // GetCheckState instead.
    const TCase cases[] = {
        {mgmNormal, false, mesDrop, mesDrop, true},
        {mgmStatic, false, mesDrop, mesStatic, false},
        {mgmStatic, false, mesLeftCheck, mesLeftCheck, false},
        {mgmNormal, true, mesCalendar, mesEdit, false},
        {mgmNormal, false, mesStatic, mesStatic, false},
        {mgmNormal, true, mesRightCheck, mesRightCheck, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << " " << c.ReadOnly << " " << c.Answer);
        TMCustomGrid grid(nullptr);
        grid.SetCols(2);
        grid.SetRows(2);
        grid.SetMode(c.Mode);
        grid.SetReadOnly(c.ReadOnly);
        grid.OnGetEditStyle = [&](TMCustomGrid*, int, int, TMEditStyle& style, bool& allow) {
            style = c.Answer;
            allow = true;
        };
        TMEditStyle style = mesEdit;
        bool allow = true;
        grid.DoGetEditStyle(1, 1, style, allow);
        EXPECT_EQ(style, c.Style);
        EXPECT_EQ(allow, c.AllowEdit);
        // With two columns, 0 and 1, column 2 lies outside, so the answer is static although the
        // handler would give its own style for any cell.
        grid.DoGetEditStyle(2, 1, style, allow);
        EXPECT_EQ(style, mesStatic) << "outside the grid";
    }
}

TEST(GridBase, TheEditedLineStaysWithinTheRowsLines) {
    StartOffscreen();
    struct TCase {
        int Lines, Answer, Expected;
        bool Asked;
    };
    // Three lines are numbered 0 to 2, so an answer of 7 becomes 2 and -1 becomes 0. With a single
    // line the answer can only be 0, and the handler is not asked at all.
    const TCase cases[] = {{3, 7, 2, true}, {3, -1, 0, true}, {3, 1, 1, true}, {1, 5, 0, false}};
    for (const auto& c : cases) {
        TMCustomGrid grid(nullptr);
        grid.SetLinesPerRow(c.Lines);
        bool asked = false;
        grid.OnGetEditedLine = [&](TMCustomGrid*, int, int, int& line) {
            asked = true;
            line = c.Answer;
        };
        EXPECT_EQ(grid.GetEditedLine(0, 0), c.Expected);
        EXPECT_EQ(asked, c.Asked);
    }
}

TEST(GridBase, SettersKeepTheirLimits) {
    StartOffscreen();
    TMCustomGrid grid(nullptr);
    struct TCase {
        const char* What;
        std::function<void()> Set;
        std::function<int()> Get;
        int Expected;
    };
    // Each case pairs a setter with its getter on the same grid, and an out-of-range value is
    // moved to the nearest limit rather than refused: 12 lines become 10, and a check box width of
    // -3 becomes 0.
    const TCase cases[] = {
        {"lines 0", [&] { grid.SetLinesPerRow(0); }, [&] { return grid.LinesPerRow(); }, 1},
        {"lines 12", [&] { grid.SetLinesPerRow(12); }, [&] { return grid.LinesPerRow(); }, 10},
        {"line size 5", [&] { grid.SetGridLineSize(5); }, [&] { return grid.GridLineSize(); }, 3},
        {"reserve 0", [&] { grid.SetGraphicHeightReserve(0); }, [&] { return grid.GraphicHeightReserve(); }, 1},
        {"reserve 300", [&] { grid.SetGraphicHeightReserve(300); }, [&] { return grid.GraphicHeightReserve(); }, 256},
        {"check box 2000", [&] { grid.SetCheckboxWidth(2000); }, [&] { return grid.CheckboxWidth(); }, 1000},
        {"check box -3", [&] { grid.SetCheckboxWidth(-3); }, [&] { return grid.CheckboxWidth(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Set();
        EXPECT_EQ(c.Get(), c.Expected);
    }
}

TEST(GridBase, TheTreeButtonIsThreeQuartersOfTheFirstLineAtLeast16) {
    StartOffscreen();
    // The two heights are for the two sides of the lower limit. The division drops the fraction: a
    // line of 22 pixels gives 66 / 4 = 16, and one of 23 gives 69 / 4 = 17.
    for (int fontHeight : {-8, -40}) {
        TMCustomGrid grid(nullptr);
        TFont font;
        font.Assign(grid.Font());
        font.SetHeight(fontHeight);
        grid.SetFont(&font);
        // This grid has no window and is not painted, so the test asks for the line heights
        // itself.
        grid.ComputeTextLineHeights();
        const int line = WgHeight(&font) + 3;
        EXPECT_EQ(grid.TextLineHeight(0), line);
        EXPECT_EQ(grid.GetTreeButtonSize(), std::max(3 * line / 4, 16)) << line;
    }
}

TEST(GridBase, LineHeightsMeasureEachFontOnceWithTheSameResults) {
    StartOffscreen();
    TMCustomGrid grid(nullptr);
    TFont big;
    big.Assign(grid.Font());
    big.SetHeight(-30);
    big.SetStyle(TFontStyles{fsBold});
    grid.OnChangeFont = [&](TMCustomGrid* g, int, int, TFont* font) {
        if (g->PaintedLine() == 1) font->Assign(&big);
    };
    grid.SetLinesPerRow(3);
    // Fifty passes over three lines ask for a font 150 times, yet only two different fonts may be
    // measured. The results are kept by font, not by line.
    for (int paint = 0; paint < 50; ++paint) grid.ComputeTextLineHeights();
    EXPECT_EQ(grid.MeasuredFontCount(), 2) << "the grid's font and the big one";
    EXPECT_EQ(grid.TextLineHeight(0), WgHeight(grid.Font()) + 3);
    EXPECT_EQ(grid.TextLineHeight(1), WgHeight(&big) + 3);
    EXPECT_EQ(grid.TextLineHeight(2), WgHeight(grid.Font()) + 3);
    // The lines are 0 to 2; a line past the last has no height.
    EXPECT_EQ(grid.TextLineHeight(3), 0);

    TFont other;
    other.Assign(grid.Font());
    other.SetHeight(-40);
    grid.SetFont(&other);
    grid.ComputeTextLineHeights();
    // The new font adds one measurement to the earlier two. The big font is not measured again, so
    // its kept height must survive the change of the grid's font.
    EXPECT_EQ(grid.MeasuredFontCount(), 3);
    EXPECT_EQ(grid.TextLineHeight(0), WgHeight(&other) + 3) << "a changed font is measured anew";
    EXPECT_EQ(grid.TextLineHeight(1), WgHeight(&big) + 3);
}

TEST(GridBase, TheRowHeightAddsTheLinesTheLineSizeAndThePictureReserve) {
    StartOffscreen();
    // The row of two lines of a font whose "Wg" is 13 pixels high.
    TFont thirteen;
    bool found = false;
    // The pixel height of a text depends on the fonts of the machine, so the test looks for a font
    // height that measures 13 instead of assuming one. Without a match the test stops, as its
    // fixed numbers would mean nothing.
    for (int h = -8; h >= -20 && !found; --h) {
        thirteen.SetHeight(h);
        found = WgHeight(&thirteen) == 13;
    }
    ASSERT_TRUE(found) << "no font height measures 13";
    TMCustomGrid grid(nullptr);
    grid.SetFont(&thirteen);
    grid.SetLinesPerRow(2);
    // Each line is 13 + 3 = 16 pixels, two lines make 32, and one pixel of grid line brings the
    // row to 33.
    EXPECT_EQ(grid.RowHeight(), 2 * (13 + 3) + 1);
    EXPECT_EQ(grid.RowHeight(), 33);

    TMPicList pictures(nullptr);
    TMCustomGrid withPictures(nullptr);
    // The handler names no picture, so the height expected below comes from the reserve and not
    // from an image's size.
    withPictures.OnGetGraphicNames = [](TMCustomGrid*, int&, int&, AnsiString&, AnsiString&, bool&, int&, int&,
                                        AnsiString&, AnsiString&, bool&, int, int) {};
    withPictures.SetPictureList(&pictures);
    withPictures.SetGraphicHeightReserve(40);
    withPictures.SetGraphicVerticalLayout(true);
    // Makes sure the text is lower than the pictures' 80 pixels, twice the reserve of 40.
    // Otherwise the text could decide the row height and hide the effect of the reserve.
    EXPECT_LT(withPictures.TextLineHeight(0), 80);
    EXPECT_EQ(withPictures.RowHeight(), 80 + withPictures.GridLineSize());

    // Setting a height switches the automatic height off, so neither the new font nor the font
    // notice sent after it may compute the row anew.
    withPictures.SetRowHeight(50);
    EXPECT_FALSE(withPictures.AutoRowHeight());
    withPictures.SetFont(&thirteen);
    withPictures.Perform(CM_FONTCHANGED);
    EXPECT_EQ(withPictures.RowHeight(), 50) << "a height set by hand stays";
}

TEST_F(ShownGrid, ColumnsFollowTheHeadersActiveSectionsAndScrollWithIt) {
    auto* header = new TMHeader(form);
    header->SetParent(form);
    // With the adjustment on, the last section would be stretched to the header's width and its
    // 120 could not be expected.
    header->SetLastSectionAdjust(false);
    const int sizes[] = {150, 40, 180, 30, 120};
    for (int i = 0; i < 5; ++i) {
        TMSection* s = header->Sections()->Add();
        s->SetSize(sizes[i]);
        // Sections 0, 2 and 4 stay active and become columns 0, 1 and 2. Their 150 + 180 + 120 =
        // 450 pixels exceed the grid's 400, which leaves room to scroll.
        s->SetActive(i != 1 && i != 3);
    }
    grid->SetHeader(header);
    Application->ProcessMessages();
    EXPECT_EQ(grid->Cols(), 3);
    EXPECT_EQ(grid->ColWidths(0), 150);
    EXPECT_EQ(grid->ColWidths(1), 180);
    EXPECT_EQ(grid->ColWidths(2), 120);
    EXPECT_TRUE(grid->IsAdjustedToHeader());
    EXPECT_EQ(header->GetMaxSize(), grid->ClientWidth()) << "the grid's client width limits the header";

    grid->SetLeftCol(1);
    Application->ProcessMessages();
    EXPECT_EQ(header->GetFirstVisibleActiveSection(), 1) << "the header scrolls with the grid";
    // Inside the bracket the header is not told of the scroll and stays at section 1. When the
    // bracket ends the grid follows the header, not the other way round, so the move to column 0
    // is undone.
    grid->BeginUpdate();
    grid->SetLeftCol(0);
    EXPECT_EQ(header->GetFirstVisibleActiveSection(), 1) << "not inside an update bracket";
    grid->EndUpdate();
    Application->ProcessMessages();
    EXPECT_EQ(grid->LeftCol(), 1) << "the update's end brings the columns back in line with the header";

    header->Sections()->GetSections(0)->SetSize(90);
    Application->ProcessMessages();
    EXPECT_EQ(grid->ColWidths(0), 90);
    TMAlignment al = maLeftTop;
    // GetSections counts inactive sections too, so index 2 is the section behind column 1. The two
    // numberings must not be mixed.
    header->Sections()->GetSections(2)->SetAlignment(maRightBottom);
    grid->DoGetAlignment(1, 0, al);
    EXPECT_EQ(al, maRightBottom) << "a column's content follows its section";
}

TEST_F(ShownGrid, ABarThatAppearsReLaysOutTheHeader) {
    // Three rows fit into the grid without a vertical bar, so the width taken here is the full
    // one.
    grid->SetRows(3);
    Application->ProcessMessages();
    const int wide = grid->ClientWidth();
    auto* header = new TMHeader(form);
    header->SetParent(form);
    header->Sections()->Add()->SetSize(100);
    header->Sections()->Add()->SetSize(100);
    grid->SetHeader(header);
    Application->ProcessMessages();
    EXPECT_EQ(header->GetMaxSize(), wide);
    // Five hundred rows bring the bar, which narrows the client area. The header must take over
    // the new limit by itself, as the test does not attach it again.
    grid->SetRows(500);
    Application->ProcessMessages();
    EXPECT_LT(grid->ClientWidth(), wide);
    EXPECT_EQ(header->GetMaxSize(), grid->ClientWidth());
    // The first section keeps its 100 pixels and the last one takes what remains of the client
    // width.
    EXPECT_EQ(header->HeaderControl()->Sections(1)->Width(), grid->ClientWidth() - 100)
        << "the last section stretches to the narrower client";
}

TEST_F(ShownGrid, OnlyAGridWithAHeaderTellsItsSizeChanges) {
    int sizeChanges = 0;
    grid->OnSizeChanged = [&](TObject*) { ++sizeChanges; };
    grid->SetRows(70);
    grid->SetCols(6);
    EXPECT_EQ(sizeChanges, 0);
    auto* header = new TMHeader(form);
    header->SetParent(form);
    header->Sections()->Add();
    grid->SetHeader(header);
    grid->SetRows(80);
    // One change of the row count may be told more than once, so the test asks for at least one
    // notice and fixes no number.
    EXPECT_GT(sizeChanges, 0);
}

TEST_F(ShownGrid, InvalidationOfCellsLeftOfTheViewPaintsNothing) {
    grid->SetCols(12);
    // Twelve columns of 40 pixels are 480 wide, more than the grid's 400, so the view can move to
    // column 3.
    grid->SetDefaultColWidth(40);
    grid->SetLeftCol(3);
    Application->ProcessMessages();
    // The rest has meaning only if column 3 really is the leftmost one, so the test stops here
    // otherwise.
    ASSERT_EQ(grid->LeftCol(), 3);
    const int before = grid->RepaintRequests();
    // Columns 1 and 0 lie left of the view and column 20 is past the last one, 11. None of the
    // three may ask for a repaint.
    grid->InvalidateCellEx(1, 2);
    grid->InvalidateColEx(0);
    grid->InvalidateCellEx(20, 2);
    EXPECT_EQ(grid->RepaintRequests(), before);
    // Column 11 is in view, so the cell and the row ask for one repaint each.
    grid->InvalidateCellEx(11, 2);
    grid->InvalidateRowEx(2);
    EXPECT_EQ(grid->RepaintRequests(), before + 2);
}

TEST(GridSelection, OutsideMultiRowSelectTheSelectionIsTheCurrentRow) {
    StartOffscreen();
    TMCustomGrid grid(nullptr);
    grid.SetCols(2);
    EXPECT_EQ(grid.GetMultiSelectedRowCount(), 0) << "no rows";
    grid.SetRows(10);
    // In this style nothing is stored as a selection: the count, the rows and the anchor are
    // answered from the current row. Index 0 gives row 4, and index 1 is past the end and gives
    // -1.
    grid.SetStyle(mgsRowSelect);
    grid.SetSelRow(4);
    EXPECT_EQ(grid.GetMultiSelectedRowCount(), 1);
    EXPECT_EQ(grid.GetMultiSelectedRows(0), 4);
    EXPECT_EQ(grid.GetMultiSelectedRows(1), -1);
    EXPECT_TRUE(grid.IsRowMultiSelected(4));
    grid.SetMRAnchor(7);
    EXPECT_EQ(grid.MRAnchor(), 4) << "the anchor is the current row";
}

// Runs one selection step per case on a fresh grid of ten rows, then compares the selected rows
// and the number of OnSelectCell calls. Before prepares a selection and may be null.
TEST(GridSelection, MultiRowSelectionSteps) {
    StartOffscreen();
    struct TCase {
        const char* What;
        std::function<void(TMCustomGrid&)> Before;
        std::function<void(TMCustomGrid&)> Step;
        std::vector<int> Selected;
        int SelectCells;
    };
    // The flags come in different orders: MultiSelectRow takes select and then whether to drop the
    // other rows, while MultiSelectRange takes the dropping first and select last. A range may be
    // given backwards and is cut to the existing rows, so -5 to 100 covers 0 to 9. A step calls
    // OnSelectCell once however many rows it changes, and not at all if the selection stays the
    // same.
    const TCase cases[] = {
        {"the only row again",
         [](TMCustomGrid& g) { g.MultiSelectRow(3, true, true); },
         [](TMCustomGrid& g) { g.MultiSelectRow(3, true, true); },
         {3},
         0},
        {"one of two made the only one",
         [](TMCustomGrid& g) {
             g.MultiSelectRow(3, true, false);
             g.MultiSelectRow(5, true, false);
         },
         [](TMCustomGrid& g) { g.MultiSelectRow(3, true, true); },
         {3},
         1},
        {"a range given backwards",
         nullptr,
         [](TMCustomGrid& g) { g.MultiSelectRange(8, 2, false, true); },
         {2, 3, 4, 5, 6, 7, 8},
         1},
        {"everything cleared by a range past both ends",
         [](TMCustomGrid& g) { g.MultiSelectRange(0, 9, false, true); },
         [](TMCustomGrid& g) { g.MultiSelectRange(-5, 100, true, false); },
         {},
         1},
        {"a range that replaces the rest",
         [](TMCustomGrid& g) { g.MultiSelectRow(0, true, false); },
         [](TMCustomGrid& g) { g.MultiSelectRange(4, 5, true, true); },
         {4, 5},
         1},
        {"all rows", nullptr, [](TMCustomGrid& g) { g.MultiSelectAll(true); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TMCustomGrid grid(nullptr);
        grid.SetCols(2);
        grid.SetStyle(mgsMultiRowSelect);
        grid.SetRows(10);
        // Giving the grid its rows has selected the current row, 0. It is taken out so that a case
        // starts from an empty selection.
        grid.MultiSelectRow(0, false, false);
        EXPECT_EQ(grid.GetMultiSelectedRowCount(), 0) << "nothing selected though there is a current row";
        if (c.Before) c.Before(grid);
        int fired = 0;
        // Attached after the preparation, so the count covers the step alone.
        grid.OnSelectCell = [&](TObject*) { ++fired; };
        c.Step(grid);
        std::vector<int> selected;
        // The selected rows are read by index and come in ascending order, whatever order they
        // were selected in.
        for (int i = 0; i < grid.GetMultiSelectedRowCount(); ++i) selected.push_back(grid.GetMultiSelectedRows(i));
        EXPECT_EQ(selected, c.Selected);
        EXPECT_EQ(fired, c.SelectCells);
    }
}

TEST(GridSelection, TheAnchorStaysOnARow) {
    StartOffscreen();
    TMCustomGrid grid(nullptr);
    grid.SetCols(1);
    grid.SetStyle(mgsMultiRowSelect);
    grid.SetRows(5);
    EXPECT_TRUE(grid.IsRowMultiSelected(0)) << "the first rows select the current one";
    // The last of five rows is 4, so an anchor of 7 is moved there.
    grid.SetMRAnchor(7);
    EXPECT_EQ(grid.MRAnchor(), 4);
    grid.MultiSelectRow(4, true, false);
    // Three rows are left, 0 to 2. The anchor moves from 4 to 2 and row 4 drops out of the
    // selection, while row 0, selected since the rows were set, remains and makes the count 1.
    grid.SetRows(3);
    EXPECT_EQ(grid.MRAnchor(), 2);
    EXPECT_FALSE(grid.IsRowMultiSelected(4));
    EXPECT_EQ(grid.GetMultiSelectedRowCount(), 1) << "rows beyond the new count left the selection";
}

TEST_F(ShownGrid, SelectingAThousandRowsIsOneSelectCellAndOneRepaint) {
    grid->SetStyle(mgsMultiRowSelect);
    grid->SetRows(1000);
    Application->ProcessMessages();
    int fired = 0;
    grid->OnSelectCell = [&](TObject*) { ++fired; };
    // Earlier changes have been painted by now, so the difference from this count belongs to the
    // selection alone.
    const int before = grid->RepaintRequests();
    // Notices and repaints must be gathered over the whole selection; handling them row by row
    // would give up to a thousand of each.
    grid->MultiSelectAll(true);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(grid->RepaintRequests(), before + 1);
    EXPECT_EQ(grid->GetMultiSelectedRowCount(), 1000);
}

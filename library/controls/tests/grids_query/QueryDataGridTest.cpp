// The data grid over a query of a real database: SQLite through unixODBC,
// 1,000 rows. A row per record, cells from the columns named like the
// header's sections, the current row following the query's position and
// the query back on its record after every paint; a multi-row selection is
// the query's bookmarks.
#include <gtest/gtest.h>

#include "library/controls/TMHeader.h"
#include "library/controls/TMTextGrid.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "library/controls/tests/grids_query/QueryDataGridLink.h"
#include "library/data/TKMQuery.h"
#include "library/data/testsupport/OdbcTestEngines.h"

using namespace grid_test;

namespace {

// Each test gets a fresh table, link, open query and visible form. The table is built so that a
// record's id equals its zero-based position and its grid row, which lets the tests name
// positions, rows and cell texts by the same number.
class QueryDataGrid : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        // Dropped first, so that a table left by an earlier test does not make the create fail.
        OdbcTestEngines::DropTable("sqlite", "dg_items");
        OdbcTestEngines::Exec("sqlite",
                              "create table dg_items (id integer primary key, name varchar(40), qty integer)");
        // The recursion starts at 0 and adds one while i is below 999, giving ids 0 to 999, which
        // is 1,000 rows. Row 600 therefore holds "item 600" and quantity 1200.
        OdbcTestEngines::Exec("sqlite",
                              "insert into dg_items with recursive n(i) as (select 0 union all select i + 1 from n "
                              "where i < 999) select i, 'item ' || i, i * 2 from n");
        link = NewSqliteGridLink();
        query = std::make_unique<TKMQuery>(nullptr);
        query->SetLink(link.get());
        // The order by is what ties position to id; without it the database may return the rows in
        // another order.
        query->GetSQL()->SetText("select id, name, qty from dg_items order by id");
        query->Open();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
        header = new TMHeader(form);
        header->SetParent(form);
        // The section names pick the columns, so grid column 0 is name and column 1 is qty, while
        // id is selected but not shown.
        for (const char* section : {"name", "qty"}) {
            TMSection* s = header->Sections()->Add();
            s->SetName(section);
            s->SetSize(120);
        }
        grid = new TMDataGrid(form);
        grid->SetAlign(alClient);
        grid->SetParent(form);
        grid->SetHeader(header);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        // The form goes first, while the query its grid was given still exists; then the query,
        // while its link still exists. The header and grid were made with the form as owner and
        // are not deleted here.
        delete form;
        query.reset();
        link.reset();
    }
    AnsiString Text(int col, int row) {
        AnsiString text;
        grid->DoGetText(col, row, text);
        return text;
    }

    std::unique_ptr<TMCustomDBLink> link;
    std::unique_ptr<TKMQuery> query;
    TForm* form = nullptr;
    TMHeader* header = nullptr;
    TMDataGrid* grid = nullptr;
};

}  // namespace

TEST_F(QueryDataGrid, RowsAndCellsComeFromTheQueryWhichStaysOnItsRecord) {
    // Positioned before the grid is attached, so the test shows that the grid takes over the
    // query's place and does not start at row 0.
    query->SetPosition(250);
    grid->SetDataSet(query.get());
    EXPECT_EQ(grid->Rows(), 1000);
    EXPECT_EQ(grid->GetSelRow(), 250);
    EXPECT_EQ(Text(0, 999), "item 999");
    EXPECT_EQ(Text(1, 0), "0");
    EXPECT_EQ(Text(1, 600), "1200");
    EXPECT_EQ(query->GetPosition(), 250) << "reading other rows left the query where it was";
    grid->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(query->GetPosition(), 250) << "so did a whole paint";
}

TEST_F(QueryDataGrid, TheCurrentRowFollowsTheQueryAndMovesIt) {
    grid->SetDataSet(query.get());
    query->SetPosition(40);
    EXPECT_EQ(grid->GetSelRow(), 40);
    query->BeginScrollUpdate();
    query->SetPosition(700);
    EXPECT_EQ(grid->GetSelRow(), 40) << "not inside a scroll bracket";
    query->EndScrollUpdate();
    // The opposite direction: choosing a row in the grid moves the query.
    grid->SetSelRow(812);
    EXPECT_EQ(query->GetPosition(), 812);
    query->Close();
    EXPECT_EQ(grid->Rows(), 0) << "a closed query leaves no rows";
}

TEST_F(QueryDataGrid, AMultiRowSelectionIsTheQuerysBookmarks) {
    grid->SetStyle(mgsMultiRowSelect);
    grid->SetDataSet(query.get());
    // Both ends count: rows 10, 11, 12, 13 and 14 make five bookmarks, the first at position 10.
    grid->MultiSelectRange(10, 14, true, true);
    EXPECT_EQ(grid->GetMultiSelectedRowCount(), 5);
    EXPECT_EQ(query->GetBookmarkCount(), 5);
    EXPECT_EQ(query->GetBookmarkPositions(0), 10);
}

// The query in cached mode: lazy copying and importing over a result set
// that counts what it is asked, local inserts, edits and deletions with
// their previous values, the apply and undo walks, and cached changes
// written back through bulk updates in a transaction on both engines.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/data/TKMQuery.h"
#include "library/data/TMCustomDBLink.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMDataCache.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMUpdate.h"
#include "library/data/tests/DataTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TfTools.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

// ---- A result set over rows in memory that counts what it is asked ----

struct TFakeTable {
    // Names and Types run in parallel: column i of the result set takes its name from one and its
    // type from the other, so both must have the same length.
    std::vector<AnsiString> Names{"id", "name"};
    std::vector<TMFieldType> Types{mftInteger, mftString};
    // Each row needs one cell per entry of Names. A cell without a value stands for a database
    // null, which AddRows itself does not produce.
    std::vector<std::vector<std::optional<AnsiString>>> Rows;
    // The result set holds every row from the execution on, as one rowset.
    bool FetchAllAtOnce = false;
    // Zero-based and -1 until a result set is executed; each execution sets it anew, so it tells
    // how far the latest one was walked.
    int HighestRowAsked = -1;
    // One counter per column, indexed without a check: a third column in Names needs a third slot
    // here. The counts add up over all result sets on this table.
    int ColumnReads[2] = {0, 0};
    // Counted here and not in the result set, because the number has to be readable after that
    // object is gone.
    int Freed = 0;

    // Ids continue from the rows already there, so the id equals the row's index even after
    // several calls: AddRows(2) twice gives 0, 1, 2, 3. The tests rely on this when they compare
    // ids with positions.
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) {
            const int id = static_cast<int>(Rows.size());
            Rows.push_back({IntToStr(id), "row " + IntToStr(id)});
        }
    }
};

// Keeps a reference to the table, which must outlive it. FPosition is the current row, -1 when
// there is none. FDelivered is how many rows count as fetched; it grows with the cursor,
// independently of the column reads.
class TFakeResultSet : public TMCustomResultSet {
    BRL_CLASS(TFakeResultSet, TMCustomResultSet)
    TFakeResultSet(TMCustomDBLink* link, TKMQuery* query, TFakeTable& table)
        : TMCustomResultSet(link, query), FTable(table) {}
    ~TFakeResultSet() override { ++FTable.Freed; }

    int GetColumnCount() override { return static_cast<int>(FTable.Names.size()); }
    int GetPosition() override { return FPosition; }
    // Asking for the count behaves like fetching to the end: GetFetchedAll is true afterwards.
    // HighestRowAsked stays as it is, so a test can tell counting from walking.
    int GetCount() override {
        FDelivered = Size();
        return Size();
    }
    // True for an empty table as well, since 0 >= 0.
    bool GetFetchedAll() override { return FDelivered >= Size(); }
    bool GetIsEmpty() override { return Size() == 0; }
    AnsiString GetColumnName(int i) override { return FTable.Names[static_cast<size_t>(i)]; }
    TMFieldType GetColumnType(int i) override { return FTable.Types[static_cast<size_t>(i)]; }
    // The null check goes through Cell and so counts as a read of the column; a test for "nothing
    // imported" catches it too.
    bool IsColumnNull(int i) override { return !Cell(i); }
    AnsiString GetColumnString(int i) override { return Cell(i).value_or(""); }
    // A null cell and a text that is no integer both give 0. The float and date getters below also
    // turn null into 0, but std::stod and std::stold throw on text that is no number.
    int GetColumnInteger(int i) override { return StrToIntDef(Cell(i).value_or("0"), 0); }
    double GetColumnFloat(int i) override { return std::stod(Cell(i).value_or("0")); }
    long double GetColumnExtended(int i) override { return std::stold(Cell(i).value_or("0")); }
    TDateTime GetColumnDateTime(int i) override { return std::stod(Cell(i).value_or("0")); }

protected:
    void SetPosition(int p) override {
        // An empty table keeps position -1; std::clamp would otherwise get an upper bound below
        // its lower one, which is undefined.
        if (Size() == 0) return;
        // Out-of-range requests stop at the nearest row: with 3 rows, 7 becomes 2 and -4 becomes
        // 0.
        FPosition = std::clamp(p, 0, Size() - 1);
        // The maximum keeps fetched rows fetched when the cursor goes back: after row 2 and then
        // row 0, three rows are still delivered.
        FDelivered = std::max(FDelivered, FPosition + 1);
        FTable.HighestRowAsked = std::max(FTable.HighestRowAsked, FPosition);
    }
    // SQL text and parameters are ignored; the rows come from the table as it stands. A non-empty
    // set starts on row 0 with one row delivered, or with all of them under FetchAllAtOnce, which
    // must therefore be set before the query opens.
    void Execute(const AnsiString&, TMParams*) override {
        FPosition = Size() ? 0 : -1;
        FDelivered = FTable.FetchAllAtOnce ? Size() : std::min(1, Size());
        FTable.HighestRowAsked = FPosition;
    }

private:
    int Size() const { return static_cast<int>(FTable.Rows.size()); }
    // Every column getter and the null check pass through here, which makes ColumnReads complete.
    // Needs a current row and a valid column, as neither index is checked.
    const std::optional<AnsiString>& Cell(int i) {
        ++FTable.ColumnReads[i];
        return FTable.Rows[static_cast<size_t>(FPosition)][static_cast<size_t>(i)];
    }

    TFakeTable& FTable;
    int FPosition = -1;
    int FDelivered = 0;
};

// Hands the query result sets over one shared table. Connecting, transactions and ExecSQL do
// nothing, so in these tests "written back" means accepted by the update walk.
class TFakeLink : public TMCustomDBLink {
    BRL_CLASS(TFakeLink, TMCustomDBLink)
    explicit TFakeLink(TFakeTable& table) : TMCustomDBLink(nullptr), FTable(table) {}
    // Called here while the object is still a TFakeLink: once the base destructor runs, virtual
    // calls no longer reach the overrides of this class.
    ~TFakeLink() override { BeforeDestruction(); }

    bool GetInTransaction() const override { return false; }
    std::unique_ptr<TMCustomResultSet> CreateResultSet(TKMQuery* query) override {
        return std::make_unique<TFakeResultSet>(this, query, FTable);
    }

protected:
    void DoConnect(const AnsiString&, const AnsiString&) override {}
    void DoDisconnect() override {}
    void DoStartTransaction() override {}
    void DoCommit() override {}
    void DoRollback() override {}
    void DoExecSQL(const AnsiString&, TMParams*) override {}

private:
    TFakeTable& FTable;
};

// The members are destroyed in reverse order: the query goes first, then the link it uses, then
// the table that the link and its result sets refer to. Keep the declarations in this order.
class RowCacheTest : public testing::Test {
protected:
    // Settings that must act on opening, such as FetchAllAtOnce, SetDelayLoad or SetAutoUndo, are
    // made by the tests before this call. The rows have to exist before Query.Open, because the
    // execution looks at the table's size.
    void Open(int rows) {
        Table.AddRows(rows);
        Link.Open();
        Query.SetLink(&Link);
        Query.GetSQL()->SetText("select id, name from t");
        Query.SetCachedUpdates(true);
        Query.Open();
    }
    int Id() { return Query.FieldByName("id")->GetAsInteger(); }
    AnsiString Name() { return Query.FieldByName("name")->GetAsString(); }
    // Moves the cursor through the visible rows and leaves it at the end, so a test that goes on
    // reading has to position the query again.
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (Query.First(); !Query.GetEof(); Query.Next()) ids.push_back(Id());
        return ids;
    }

    TFakeTable Table;
    TFakeLink Link{Table};
    TKMQuery Query{nullptr};
};

TEST_F(RowCacheTest, CopiesRowsOnlyAsFarAsTheCursorGoes) {
    Open(3);
    EXPECT_EQ(Table.HighestRowAsked, 0) << "opening copies one row";
    EXPECT_FALSE(Query.GetReadOnly());
    EXPECT_FALSE(Query.UseFieldDBTypes());
    Query.Last();
    // Rows are numbered from 0, so 2 is the last of three: going to the end pulls in every row
    // between.
    EXPECT_EQ(Table.HighestRowAsked, 2);
    EXPECT_EQ(Query.GetPosition(), 2);
    EXPECT_EQ(Id(), 2);
    EXPECT_EQ(Query.GetCount(), 3);
}

TEST_F(RowCacheTest, CountsWithoutCopyingWhenTheResultKnowsItsSize) {
    // Set before Open, since Execute reads it to decide whether one row or all three count as
    // delivered.
    Table.FetchAllAtOnce = true;
    Open(3);
    EXPECT_TRUE(Query.GetCountKnown());
    EXPECT_EQ(Query.GetCount(), 3);
    // Still the 0 that Execute set: SetPosition on the result set would have raised it.
    EXPECT_EQ(Table.HighestRowAsked, 0) << "nothing copied for the count";
}

TEST_F(RowCacheTest, ImportsOnlyTheFieldsThatAreRead) {
    Open(3);
    EXPECT_EQ(Table.ColumnReads[0] + Table.ColumnReads[1], 0) << "opening imports nothing";
    EXPECT_EQ(Name(), "row 0");
    EXPECT_EQ(Table.ColumnReads[0], 0) << "the other column stays in the result set";
    // The count is remembered rather than compared with 1, since one import may touch the cell
    // several times, for the null check and for the value.
    const int reads = Table.ColumnReads[1];
    EXPECT_GT(reads, 0);
    EXPECT_EQ(Name(), "row 0");
    EXPECT_EQ(Table.ColumnReads[1], reads) << "an imported value is read from the cache";
}

TEST_F(RowCacheTest, WithoutDelayLoadEveryValueIsImportedAtOnce) {
    Query.SetDelayLoad(false);
    Open(3);
    // Going to the last row copies all three, and with their values imported along the way nothing
    // ties the cache to the result set.
    Query.Last();
    EXPECT_EQ(Table.Freed, 1) << "the result set goes once no lazy import can need it";
    EXPECT_EQ(Query.GetResultSet(), nullptr);
    // With the result set freed, these ids can come from the cache alone.
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    Query.SetPosition(1);
    EXPECT_EQ(Name(), "row 1");
}

TEST_F(RowCacheTest, TurningDelayLoadOffImportsTheCachedRows) {
    Table.FetchAllAtOnce = true;
    Open(3);
    Query.Last();
    // All rows are in the cache by now, yet no name has been read: copying a row and importing its
    // values are separate steps.
    EXPECT_EQ(Table.ColumnReads[1], 0);
    Query.SetDelayLoad(false);
    EXPECT_GT(Table.ColumnReads[1], 0);
    EXPECT_EQ(Query.GetResultSet(), nullptr) << "every row was fetched: the result set is no longer needed";
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    Query.SetPosition(1);
    EXPECT_EQ(Name(), "row 1");
}

TEST_F(RowCacheTest, DeletedRowIsHiddenUntilUndone) {
    Open(3);
    Query.SetPosition(1);
    Query.Delete();
    EXPECT_EQ(Query.GetCount(), 2);
    // Positions count visible rows: with row 1 hidden, ids 0 and 2 sit at positions 0 and 1, so
    // the cursor keeps its number but shows another record.
    EXPECT_EQ(Query.GetPosition(), 1);
    EXPECT_EQ(Id(), 2) << "the former third row takes the place";
    // A hidden row still counts as a pending update, which is what lets UndoUpdates bring it back.
    EXPECT_EQ(Query.GetUpdatesCount(), 1);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 2}));
    Query.UndoUpdates(mumAll);
    EXPECT_FALSE(Query.GetUpdatesPending());
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    Query.SetPosition(1);
    EXPECT_EQ(Name(), "row 1") << "the values come back with the row";
}

TEST_F(RowCacheTest, DeletingAnInsertedRowRemovesItAtOnce) {
    Open(2);
    // An unrelated pending change, so that the counts below can show that the deletion takes away
    // the inserted row's update and no other.
    Query.FieldByName("name")->SetAsString("changed");
    ASSERT_EQ(Query.GetUpdatesCount(), 1);
    Query.Insert();
    EXPECT_TRUE(Query.GetIsRecordInserted());
    Query.FieldByName("id")->SetAsInteger(10);
    EXPECT_EQ(Query.GetUpdatesCount(), 2);
    Query.Delete();
    // From 2 back to 1, not up to 3: a row the database never had leaves no deletion to apply.
    EXPECT_EQ(Query.GetUpdatesCount(), 1);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
}

TEST_F(RowCacheTest, DeletingTheOnlyRowLeavesTheSetEmpty) {
    Open(1);
    Query.Delete();
    EXPECT_TRUE(Query.GetIsEmpty());
    // No visible row means position -1, although the deleted row is still held as a pending
    // update.
    EXPECT_EQ(Query.GetPosition(), -1);
    EXPECT_TRUE(Query.GetEof());
    // Neither a direct move nor First may land on the hidden row.
    Query.SetPosition(0);
    Query.First();
    EXPECT_EQ(Query.GetPosition(), -1);
    EXPECT_EQ(Query.GetCount(), 0);
    // A row inserted into the empty set is visible at position 0.
    Query.Insert();
    EXPECT_EQ(Query.GetPosition(), 0);
    EXPECT_EQ(Query.GetCount(), 1);
}

TEST_F(RowCacheTest, DeletingWalksOverDeletedRowsBothWays) {
    Open(6);
    // Delete 1, 2, 3 from the front of that run, then the last row and the
    // row before it: the cursor always lands on the next visible row, else
    // on the one before.
    Query.SetPosition(1);
    // The cursor stays at position 1 while rows 1, 2 and 3 vanish under it, leaving 0, 4, 5
    // visible.
    for (int i = 0; i < 3; ++i) Query.Delete();
    EXPECT_EQ(Id(), 4);
    EXPECT_EQ(Query.GetPosition(), 1);
    Query.Last();
    // Row 5 has no visible row after it, so the cursor falls back to row 4, now at position 1.
    Query.Delete();
    EXPECT_EQ(Id(), 4);
    EXPECT_EQ(Query.GetPosition(), 1);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 4}));
    Query.Last();
    // From row 4 the step back must pass three hidden rows to reach row 0, and Next must pass them
    // again.
    Query.Prior();
    EXPECT_EQ(Id(), 0);
    Query.Next();
    EXPECT_EQ(Id(), 4);
    EXPECT_EQ(Query.GetUpdatesCount(), 4);
}

TEST_F(RowCacheTest, AutoUndoMakesARowCleanAgain) {
    Query.SetAutoUndo(true);
    Open(2);
    TMField* name = Query.FieldByName("name");
    name->SetAsString("other");
    EXPECT_TRUE(Query.GetIsRecordModified());
    EXPECT_EQ(name->GetPreviousString(), "row 0");
    // Writing the old value back is what cleans the row: under AutoUndo the cells are compared
    // with the previous ones after the write.
    name->SetAsString("row 0");
    EXPECT_FALSE(Query.GetIsRecordModified());
    EXPECT_EQ(Query.GetUpdatesCount(), 0);
    // Without AutoUndo the row stays modified.
    Query.SetAutoUndo(false);
    name->SetAsString("other");
    name->SetAsString("row 0");
    EXPECT_TRUE(Query.GetIsRecordModified());
}

TEST_F(RowCacheTest, PreviousValuesFollowTheRowState) {
    Open(2);
    TMField* name = Query.FieldByName("name");
    EXPECT_EQ(name->GetPreviousString(), "row 0") << "a clean row's previous value is its value";
    // From the first change on, current and previous values part: the current one is null, the
    // previous one keeps what was loaded.
    name->SetNull();
    EXPECT_TRUE(name->GetIsNull());
    EXPECT_FALSE(name->GetWasNull());
    EXPECT_EQ(name->GetPreviousString(), "row 0");
    Query.Append();
    // An inserted row has no earlier state, so its previous values are null and read as 0 in
    // integer form.
    EXPECT_TRUE(name->GetWasNull());
    EXPECT_EQ(Query.FieldByName("id")->GetPreviousInteger(), 0);
}

TEST_F(RowCacheTest, ConvertsWhatIsStoredIntoTheFieldType) {
    Open(1);
    TMField* id = Query.FieldByName("id");
    id->SetAsString("12,5");
    EXPECT_EQ(id->GetAsInteger(), 0) << "a text that is no integer stores 0";
    id->SetAsFloat(2.5);
    // Compared with TfTools::Round rather than a literal, so the test demands the library's own
    // rounding of halves.
    EXPECT_EQ(id->GetAsInteger(), static_cast<int>(TfTools::Round(2.5, 0)));
}

TEST_F(RowCacheTest, ApplyByKindWalksDeletionsModificationsInsertions) {
    Open(5);
    Query.SetPosition(1);
    Query.FieldByName("name")->SetAsString("m1");
    // Nothing is deleted yet, so position 3 is still the row with id 3.
    Query.SetPosition(3);
    Query.Delete();  // row 3
    Query.Append();
    Query.FieldByName("id")->SetAsInteger(50);
    // Row 0 is deleted after row 3 on purpose: the walk below must report 0 first, which shows
    // that it follows the row order and not the order of the deletions.
    Query.SetPosition(0);
    Query.Delete();  // row 0
    ASSERT_EQ(Query.GetUpdatesCount(), 4);

    std::vector<std::pair<TMUpdateKind, int>> seen;
    // During the walk the query stands on the row being examined, so its fields can be read here.
    // The result arrives as murAccept; a handler that leaves it alone accepts the row.
    Query.OnUpdateRecord = [&](TKMQuery* sender, TMUpdateKind kind, TMUpdateResult& result, bool&) {
        EXPECT_EQ(sender, &Query);
        EXPECT_EQ(result, murAccept);
        const TMField* id = Query.FieldByName("id");
        // A deleted row is identified by its previous id, an inserted one by its current id, since
        // it has no previous value.
        seen.emplace_back(kind, kind == mukDelete ? id->GetPreviousInteger() : id->GetAsInteger());
    };
    Query.ApplyUpdates(mumByKind);
    const std::vector<std::pair<TMUpdateKind, int>> expected{
        {mukDelete, 0}, {mukDelete, 3}, {mukModify, 1}, {mukInsert, 50}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(Query.GetUpdatesPending());
    // Accepting makes the changes final: rows 0 and 3 are gone and the inserted 50 stays as an
    // ordinary row.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 4, 50}));
}

TEST_F(RowCacheTest, HandlerDecidesEachRow) {
    Open(4);
    for (int p = 0; p < 4; ++p) {
        Query.SetPosition(p);
        Query.FieldByName("name")->SetAsString("new " + IntToStr(p));
    }
    // Skip keeps row 0 pending and undo restores row 1. Finish stops the walk after row 2, which
    // is still accepted because its result was left at murAccept. Row 3 is not visited.
    Query.OnUpdateRecord = [&](TKMQuery*, TMUpdateKind, TMUpdateResult& result, bool& finish) {
        switch (Id()) {
            case 0: result = murSkip; break;
            case 1: result = murUndo; break;
            case 2: finish = true; break;
            default: ADD_FAILURE() << "the walk goes on after Finish"; break;
        }
    };
    Query.ApplyUpdates(mumAll);
    EXPECT_TRUE(Query.GetUpdatesPending());
    EXPECT_EQ(Query.GetUpdatesCount(), 2) << "the skipped row and the one after Finish";
    std::vector<AnsiString> names;
    for (Query.First(); !Query.GetEof(); Query.Next()) names.push_back(Name());
    // Undo is the one outcome that changes a value: the skipped, accepted and unvisited rows all
    // keep their new names.
    EXPECT_EQ(names, (std::vector<AnsiString>{"new 0", "row 1", "new 2", "new 3"}));
}

TEST_F(RowCacheTest, AcceptedDeletionLetsTheNextRowBeExamined) {
    Open(5);
    Query.SetPosition(1);
    Query.Delete();
    // After the first deletion position 1 shows row 2, so this call takes the neighbour without
    // moving.
    Query.Delete();  // rows 1 and 2 side by side
    Query.SetPosition(2);
    ASSERT_EQ(Id(), 4);
    std::vector<int> deleted;
    Query.OnUpdateRecord = [&](TKMQuery*, TMUpdateKind kind, TMUpdateResult&, bool&) {
        EXPECT_EQ(kind, mukDelete);
        deleted.push_back(Query.FieldByName("id")->GetPreviousInteger());
    };
    // Accepting row 1 removes it from the cache and row 2 moves up into its place; a walk that
    // simply stepped on would miss it.
    Query.ApplyUpdates(mumAll);
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
    EXPECT_EQ(Query.GetPosition(), 2) << "on the same record as before";
    EXPECT_EQ(Id(), 4);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 3, 4}));
}

TEST_F(RowCacheTest, NothingMovesOrChangesDuringAWalk) {
    Open(3);
    Query.FieldByName("name")->SetAsString("changed");
    Query.SetPosition(2);
    Query.Delete();
    std::vector<int> errors;
    Query.OnUpdateRecord = [&](TKMQuery*, TMUpdateKind kind, TMUpdateResult&, bool&) {
        // Picks a position other than the current one, so that the call asks for a real move.
        errors.push_back(DataErrorOf([&] { Query.SetPosition(Query.GetPosition() == 0 ? 1 : 0); }));
        errors.push_back(DataErrorOf([&] { Query.Insert(); }));
        errors.push_back(DataErrorOf([&] { Query.Append(); }));
        errors.push_back(DataErrorOf([&] { Query.Delete(); }));
        errors.push_back(DataErrorOf([&] { Query.ApplyUpdates(mumAll); }));
        errors.push_back(DataErrorOf([&] { Query.UndoUpdates(mumAll); }));
        errors.push_back(DataErrorOf([&] { Query.SetDelayLoad(false); }));
        if (kind == mukModify) {
            // Value writes stay allowed: a handler may complete the row.
            errors.push_back(DataErrorOf([&] { Query.FieldByName("name")->SetAsString("written"); }));
        }
    };
    Query.ApplyUpdates(mumAll);
    // Row 0, modified, gives seven refusals and a 0 for the permitted write; row 2, deleted, gives
    // the other seven. That makes 7 + 1 + 7 = 15 entries.
    const std::vector<int> expected{345, 345, 345, 345, 345, 345, 345, 0, 345, 345, 345, 345, 345, 345, 345};
    EXPECT_EQ(errors, expected);
    EXPECT_FALSE(Query.GetUpdating());
    Query.First();
    // The value written inside the handler was accepted with the row and replaced "changed".
    EXPECT_EQ(Name(), "written");
}

TEST_F(RowCacheTest, FailingHandlerLeavesTheRestPending) {
    Open(4);
    for (int p = 0; p < 4; ++p) {
        Query.SetPosition(p);
        Query.FieldByName("name")->SetAsString("new");
    }
    Query.SetPosition(3);
    Query.OnUpdateRecord = [&](TKMQuery*, TMUpdateKind, TMUpdateResult&, bool&) {
        // Rows 0 and 1 pass with the default acceptance before this exception leaves ApplyUpdates
        // and ends the walk.
        if (Id() == 2) throw EMDataError(391, "write-back");
    };
    EXPECT_EQ(DataErrorOf([&] { Query.ApplyUpdates(mumAll); }), 391);
    EXPECT_FALSE(Query.GetUpdating());
    EXPECT_EQ(Query.GetUpdatesCount(), 2) << "rows 0 and 1 accepted, 2 and 3 pending";
    EXPECT_EQ(Query.GetPosition(), 3) << "the cursor is back where it was";
    // With no handler set, the pending rows are accepted as they are.
    Query.OnUpdateRecord = nullptr;
    Query.ApplyUpdates(mumAll);
    EXPECT_FALSE(Query.GetUpdatesPending());
}

TEST_F(RowCacheTest, UndoByKindRevertsEveryKind) {
    Open(3);
    Query.FieldByName("name")->SetAsString("changed");
    Query.SetPosition(1);
    Query.Delete();
    Query.Append();
    Query.FieldByName("id")->SetAsInteger(9);
    // Reverts the changed name alone; the deletion and the insertion remain as the two pending
    // updates.
    Query.UndoUpdates(mumModify);
    EXPECT_EQ(Query.GetUpdatesCount(), 2);
    Query.UndoUpdates(mumByKind);
    EXPECT_FALSE(Query.GetUpdatesPending());
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    Query.First();
    EXPECT_EQ(Name(), "row 0");
}

TEST_F(RowCacheTest, ExchangeMovesTheCurrentRecord) {
    Open(4);
    Query.SetPosition(3);
    Query.Exchange(1);
    EXPECT_EQ(Query.GetPosition(), 1);
    EXPECT_EQ(Id(), 3);
    // The two records trade places: 0, 1, 2, 3 becomes 0, 3, 2, 1, and the cursor follows the
    // record with id 3.
    EXPECT_EQ(Ids(), (std::vector<int>{0, 3, 2, 1}));
}

TEST_F(RowCacheTest, UserDataGoesToOnDeleteDataWhenTheRowIsFreed) {
    std::vector<void*> freed;
    Query.OnDeleteData = [&](TMCustomDataSet* sender, void* data) {
        EXPECT_EQ(sender, &Query);
        freed.push_back(data);
    };
    Open(2);
    int a = 0;
    int b = 0;
    Query.SetData(&a);
    Query.Next();
    Query.SetData(&b);
    Query.First();
    EXPECT_EQ(Query.GetData(), &a);
    // Closing frees the rows while the vector captured by the handler still exists; the query
    // itself outlives this function. The order of the two calls is left open, so just their number
    // is checked.
    Query.Close();
    EXPECT_EQ(freed.size(), 2u);
}

TEST_F(RowCacheTest, ExternalIndexReadsAndWritesAnotherRow) {
    Open(3);
    Query.SetPosition(2);
    // The handle names the row itself, not a position, and stays valid when the cursor moves away.
    void* third = Query.GetExternalIndexData();
    Query.First();
    Query.UseExternalIndex(third);
    EXPECT_EQ(Id(), 2);
    Query.FieldByName("name")->SetAsString("via handle");
    // Moving works on the cursor, not on the handle's row.
    Query.Next();
    EXPECT_EQ(Query.GetPosition(), 1);
    // Null ends the redirection, and fields read the cursor's row again, which Next has moved to
    // position 1.
    Query.UseExternalIndex(nullptr);
    EXPECT_EQ(Id(), 1);
    Query.Last();
    EXPECT_EQ(Name(), "via handle");
    EXPECT_TRUE(Query.GetIsRecordModified());
}

// ---- The cache by itself ----

TEST(DataCacheTest, ConvertsByTheFieldTypeAndComparesCells) {
    // Declared before the cache, so it is destroyed after it. Cells are addressed by field index:
    // 0 string, 1 integer, 2 float, 3 extended, 4 date-time. The flag in the cache calls picks the
    // current value when false and the previous one when true.
    TMFields fields(nullptr);
    const TMFieldType types[] = {mftString, mftInteger, mftFloat, mftExtended, mftDateTime};
    for (int i = 0; i < 5; ++i) {
        TMField* field = fields.Add();
        field->SetName(AnsiString("f") + IntToStr(i));
        field->SetType(types[i]);
    }
    TMDataCache cache;
    cache.Prepare(&fields);
    EXPECT_EQ(cache.GetRowState(), 0) << "no row: nothing to read";
    EXPECT_TRUE(cache.IsNull(0, false));
    cache.AppendRow(mdcsClean);
    ASSERT_EQ(cache.GetCount(), 1);

    cache.SetDateTime(0, false, EncodeDate(2024, 9, 9) + EncodeTime(13, 5, 7, 89));
    // A date-time in a string cell becomes 17 digits, from year down to milliseconds: 2024 09 09
    // 13 05 07 089. The same form is read back into the date-time cell below.
    EXPECT_EQ(cache.GetString(0, false), "20240909130507089");
    cache.SetString(4, false, "20240909130507089");
    // The tolerance is in days: 1e-9 of a day is about 0.09 milliseconds, fine enough to notice a
    // lost millisecond.
    EXPECT_NEAR(cache.GetDateTime(4, false), EncodeDate(2024, 9, 9) + EncodeTime(13, 5, 7, 89), 1e-9);
    cache.SetString(4, false, "not a date");
    EXPECT_EQ(cache.GetDateTime(4, false), 0);
    cache.SetInteger(4, false, 3);
    // An integer stored in a date-time cell is taken as a number of days.
    EXPECT_EQ(cache.GetDateTime(4, false), 3.0);
    cache.SetDateTime(1, false, -2.75);
    EXPECT_EQ(cache.GetInteger(1, false), -2) << "truncated toward zero";
    cache.SetString(1, false, " 42 ");
    EXPECT_EQ(cache.GetInteger(1, false), 42) << "a text is trimmed before it is read as an integer";
    cache.SetExtended(1, false, 2.5L);
    // A floating-point number is rounded, 2.5 to 3, whereas the date-time -2.75 above was cut to
    // -2: the kind of the source decides.
    EXPECT_EQ(cache.GetInteger(1, false), 3);
    EXPECT_ANY_THROW(cache.SetFloat(1, false, 1e12)) << "beyond the integer range is reported, not wrapped";
    cache.SetFloat(0, false, 2.5);
    EXPECT_EQ(cache.GetString(0, false), TfTools(2.5).ToString(1, 6));
    cache.SetString(2, false, "1.25");
    EXPECT_DOUBLE_EQ(cache.GetFloat(2, false), 1.25);
    cache.SetString(3, false, "123456789.123456789");
    EXPECT_NEAR(static_cast<double>(cache.GetExtended(3, false)), 123456789.123456789, 1e-6);
    // A store of another kind still leaves a cell of the field's own kind.
    cache.StoreInteger(0, false, 7);
    EXPECT_EQ(cache.GetString(0, false), "7");

    // Makes the current values the previous ones, so the row compares as unmodified from here on.
    cache.SavePrevious();
    EXPECT_FALSE(cache.IsModified());
    cache.SetNull(2, false);
    EXPECT_TRUE(cache.IsModified());
    // Writing an equal value clears the difference: IsModified compares contents and does not
    // remember that a write took place.
    cache.SetFloat(2, false, 1.25);
    EXPECT_FALSE(cache.IsModified());
    cache.SetString(0, false, "7 ");
    EXPECT_TRUE(cache.IsModified()) << "texts compare byte by byte";
    // Exchanges both sides of the whole row, so the edited text "7 " can now be read as the
    // previous value.
    cache.SwapCurrentAndPrevious();
    EXPECT_EQ(cache.GetString(0, false), "7");
    EXPECT_EQ(cache.GetString(0, true), "7 ");
}

TEST(DataCacheTest, ExternalRowThatIsFreedIsForgotten) {
    TMFields fields(nullptr);
    fields.Add()->SetName("a");
    TMDataCache cache;
    cache.Prepare(&fields);
    cache.AppendRow(mdcsClean);
    cache.AppendRow(mdcsInserted);
    // The appended row is the current one, so this is the row that DeleteRow frees below.
    cache.ExternalRow = cache.GetCurrentRow();
    // Suspending sets the row aside and clears ExternalRow, so that work in between uses the
    // cursor's row. DeleteRow must notice that it frees the suspended row, or resuming would bring
    // back a dangling pointer.
    cache.SuspendExternalRow();
    EXPECT_EQ(cache.ExternalRow, nullptr);
    cache.DeleteRow();
    cache.ResumeExternalRow();
    EXPECT_EQ(cache.ExternalRow, nullptr) << "a freed row is not handed back";
    EXPECT_EQ(cache.GetCount(), 1);
}

// ---- Written back to the databases ----

class CachedWriteBackTest : public testing::TestWithParam<std::string> {
protected:
    std::string Engine() const { return GetParam(); }

    void SetUp() override {
        // Dropped first, so that each test starts from the same five rows whatever an earlier run
        // left behind.
        OdbcTestEngines::DropTable(Engine(), "rc_items");
        OdbcTestEngines::Exec(Engine(),
                              "create table rc_items (id integer not null primary key, name varchar(40), "
                              "price numeric(12,2), stamp timestamp)");
        // The row at position p gets id p + 1. The id is also pasted in as the last digit of the
        // day, so this form holds for ids 1 to 9.
        for (int id = 1; id <= 5; ++id)
            OdbcTestEngines::Exec(Engine(), "insert into rc_items values (" + IntToStr(id) + ", " + Ansi("'pozycja ") +
                                                IntToStr(id) + "', " + IntToStr(id) + ".50, '2024-03-0" + IntToStr(id) +
                                                " 10:00:00')");
        Link = OdbcTestEngines::NewConnectedLink(Engine());
        Query = std::make_unique<TKMQuery>(nullptr);
        Query->SetLink(Link.get());
        Query->GetSQL()->SetText("select id, name, price, stamp from rc_items order by id");
        Query->SetCachedUpdates(true);
        Query->Open();

        // One statement per kind; the new values come from the query's
        // fields by name, the key of a changed or deleted row from its
        // previous value.
        Insert = MakeUpdate("insert into rc_items (id, name, price, stamp) values (:id, :name, :price, :stamp)");
        // The key appears twice: :id is the new value and :old_id finds the stored row. With a
        // single parameter, changing id 1 to 21 would look for a row 21.
        Modify =
            MakeUpdate("update rc_items set id = :id, name = :name, price = :price, stamp = :stamp where id = :old_id");
        Remove = MakeUpdate("delete from rc_items where id = :old_id");
        // Runs once for each row of the walk. The insert statement has no old_id, so FindParam
        // finds nothing there and the step is skipped. An exception from ExecSQL passes through
        // ApplyUpdates and leaves the row pending.
        Query->OnUpdateRecord = [this](TKMQuery* sender, TMUpdateKind kind, TMUpdateResult&, bool&) {
            TMUpdate* update = kind == mukInsert ? Insert.get() : kind == mukModify ? Modify.get() : Remove.get();
            if (TMParam* old = update->FindParam("old_id"))
                old->SetAsInteger(sender->FieldByName("id")->GetPreviousInteger());
            update->ExecSQL();
        };
    }

    // Link and Query must exist before this is called. The order inside matters too: the text
    // brings the parameters, these get their field and option, and BeginUpdate comes last.
    std::unique_ptr<TMUpdate> MakeUpdate(const AnsiString& sql) {
        auto update = std::make_unique<TMUpdate>(nullptr);
        update->SetLink(Link.get());
        update->GetSQL()->SetText(sql);
        update->SetTypeTable("rc_items");
        update->SetValueDataSet(Query.get());
        for (int i = 0; i < update->GetParamCount(); ++i) {
            TMParam* param = update->GetParams()->GetParams(i);
            // The table has no column old_id, so that parameter refers to id; the others bear the
            // name of their column.
            param->SetTypeField(param->GetName() == "old_id" ? AnsiString("id") : param->GetName());
            // The statement's text is fixed at BeginUpdate: every parameter
            // must be an input by then, its values come row by row.
            param->SetOption(mpoInput);
        }
        // Each row runs at once, so a failure stops the walk at its row; the
        // statement is prepared once.
        update->SetBulkRowsetSize(1);
        update->BeginUpdate();
        return update;
    }

    // Makes two modifications, one deletion and two insertions. A failed assertion leaves just
    // this function, so the calling test would still go on.
    void ChangeTheRows() {
        Query->SetPosition(1);  // id 2
        Query->FieldByName("name")->SetAsString(Ansi("zmieniona żółta"));
        Query->FieldByName("price")->SetAsFloat(99.25);
        Query->SetPosition(3);  // id 4
        Query->Delete();
        Query->Append();
        Query->FieldByName("id")->SetAsInteger(10);
        Query->FieldByName("name")->SetAsString(Ansi("nowa ąę"));
        Query->FieldByName("price")->SetAsFloat(0.01);
        Query->FieldByName("stamp")->SetAsDateTime(EncodeDate(2024, 12, 24) + EncodeTime(18, 30, 15, 0));
        Query->Append();
        // Sets nothing but the key, so name, price and stamp go to the database as null.
        Query->FieldByName("id")->SetAsInteger(11);
        Query->SetPosition(0);  // id 1: the key itself changes
        Query->FieldByName("id")->SetAsInteger(21);
        ASSERT_EQ(Query->GetUpdatesCount(), 5);
    }

    // Columns come in the order id, name, price, and a missing value stands for null. The fixed
    // sort order lets tests address rows by index and compare whole results.
    std::vector<OdbcTestEngines::TRawRow> Stored() {
        return OdbcTestEngines::QueryRaw(Engine(), "select id, name, price from rc_items order by id");
    }

    // Raw reads from SQLite give UTF-8, so the expected text is converted for it; for the other
    // engine it is compared in the ANSI form.
    AnsiString Text(const AnsiString& ansi) { return Engine() == "sqlite" ? AnsiToUtf8(ansi) : ansi; }

    // The updates refer to the link and the query, and the query to the link. Destruction runs
    // from the bottom up, so nothing outlives what it refers to.
    std::unique_ptr<TMOdbcLink> Link;
    std::unique_ptr<TKMQuery> Query;
    std::unique_ptr<TMUpdate> Insert;
    std::unique_ptr<TMUpdate> Modify;
    std::unique_ptr<TMUpdate> Remove;
};

TEST_P(CachedWriteBackTest, AppliesEveryKindInOneTransaction) {
    ChangeTheRows();
    Link->StartTransaction();
    Query->ApplyUpdates(mumByKind);
    Link->Commit();
    EXPECT_FALSE(Query->GetUpdatesPending());

    const auto rows = Stored();
    ASSERT_EQ(rows.size(), 6u);
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(*row[0]);
    // From 1 to 5, id 4 is deleted and 1 has become 21, while 10 and 11 are new. Hence row 3 below
    // is id 10, row 4 is id 11 and row 5 is id 21.
    EXPECT_EQ(ids, (std::vector<std::string>{"2", "3", "5", "10", "11", "21"}));
    EXPECT_EQ(*rows[0][1], Text(Ansi("zmieniona żółta")));
    EXPECT_DOUBLE_EQ(std::stod(*rows[0][2]), 99.25);
    EXPECT_EQ(*rows[3][1], Text(Ansi("nowa ąę")));
    EXPECT_FALSE(rows[4][1].has_value()) << "a field never set is written as null";
    // The row whose key changed keeps its other values, although the statement writes all four
    // columns.
    EXPECT_EQ(*rows[5][1], Text(Ansi("pozycja 1")));

    // The stored date-time comes back as it was written.
    TKMQuery check(nullptr);
    check.SetLink(Link.get());
    check.GetSQL()->SetText("select stamp from rc_items where id = 10");
    check.Open();
    // 1e-8 of a day is just under a millisecond, which allows for rounding in the fraction of the
    // day.
    EXPECT_NEAR(check.FieldByName("stamp")->GetAsDateTime(), EncodeDate(2024, 12, 24) + EncodeTime(18, 30, 15, 0),
                1e-8);
}

TEST_P(CachedWriteBackTest, FailureRollsTheTransactionBack) {
    ChangeTheRows();
    // A second new row with the key of an existing one: its insert fails
    // after the deletion, the modifications and the first insertion ran.
    Query->Append();
    Query->FieldByName("id")->SetAsInteger(3);
    // Taken before the transaction starts, as the state that the rollback has to restore.
    const auto before = Stored();

    Link->StartTransaction();
    bool failed = false;
    try {
        // By kind, the insertions come last and in row order, so 10 and 11 are already in when the
        // duplicate key 3 is refused.
        Query->ApplyUpdates(mumByKind);
    } catch (const Exception&) {
        failed = true;
        Link->Rollback();
    }
    ASSERT_TRUE(failed);
    EXPECT_FALSE(Link->GetInTransaction());
    EXPECT_EQ(Stored(), before) << "nothing of the walk reached the database";
    EXPECT_TRUE(Query->GetUpdatesPending()) << "the failed row and those after it wait";
    EXPECT_FALSE(Query->GetUpdating());

    // The link stays usable: the same statements run again after the
    // offending row is mended.
    for (Query->First(); !Query->GetEof(); Query->Next())
        if (Query->FieldByName("id")->GetAsInteger() == 3 && Query->GetIsRecordInserted())
            Query->FieldByName("id")->SetAsInteger(12);
    // The failure ended this statement's run, so it is begun again. What is still pending is the
    // one mended insertion, so the other two statements are not needed.
    Insert->BeginUpdate();
    Link->StartTransaction();
    Query->ApplyUpdates(mumAll);
    Link->Commit();
    EXPECT_FALSE(Query->GetUpdatesPending());
    const auto after = Stored();
    std::vector<std::string> ids;
    for (const auto& row : after) ids.push_back(*row[0]);
    // What was accepted before the failure is not written again: the walk
    // only carries what was still pending.
    EXPECT_NE(std::find(ids.begin(), ids.end(), "12"), ids.end());
}

// The engine's name becomes the suffix of each test name, so it must consist of characters that
// googletest permits there and differ between engines.
INSTANTIATE_TEST_SUITE_P(Engines, CachedWriteBackTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

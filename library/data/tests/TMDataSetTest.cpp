// The record-set base: navigation, changes, bookmarks, sort and search,
// walked on the in-memory set and on a small storage of the test's own.
#include "library/data/TMCustomDataSet.h"
#include "library/data/tests/DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "library/data/TMDataInterface.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/EMDataError.h"
#include "platform/Exception.h"

namespace {

// The in-memory set with a record of every DoExchange and switches that make
// opening fail.
class TTracedSet : public TMDataSet {
    BRL_CLASS(TTracedSet, TMDataSet)
    TTracedSet() : TMDataSet(nullptr) {}
    // BeforeDestruction runs while the overrides of this class still apply; once the base
    // destructors start, virtual calls no longer reach them.
    ~TTracedSet() override { BeforeDestruction(); }

    struct TExchange {
        int From, To;
    };
    std::vector<TExchange> Exchanges;
    bool FailActivate = false;

protected:
    void DoExchange(int APosition) override {
        // Noted before the base call, because an exchange leaves the set on the target record and
        // From would be lost.
        Exchanges.push_back({GetPosition(), APosition});
        TMDataSet::DoExchange(APosition);
    }
    void DoActivate() override {
        // The base activates first, so the error strikes a set that is already half open and has
        // something to undo.
        TMDataSet::DoActivate();
        if (FailActivate) throw std::runtime_error("storage refused");
    }
};

// An open set with an integer field N holding the given values, on record 0.
class TDataSetTest : public ::testing::Test {
protected:
    // Closing first lets a test fill the set again: the second Fill must start from no records,
    // not add to the first.
    void Fill(std::initializer_list<int> values) {
        Set.Close();
        Set.Open();
        for (int v : values) {
            Set.Append();
            N->SetAsInteger(v);
        }
        Set.First();
    }
    // Reads N in record order by really moving the set, then returns to the record it stood on.
    // The moves are announced like other ones and can clear the end flags, so check those flags
    // before calling this.
    std::vector<int> Values() {
        std::vector<int> result;
        const int keep = Set.GetPosition();
        for (int i = 0; i < Set.GetCount(); ++i) {
            Set.SetPosition(i);
            result.push_back(N->GetAsInteger());
        }
        Set.SetPosition(keep);
        return result;
    }
    // Bookmarked positions in the order the set keeps them, which is ascending whatever the order
    // of marking.
    std::vector<int> Marks() const {
        std::vector<int> result;
        for (int i = 0; i < Set.GetBookmarkCount(); ++i) result.push_back(Set.GetBookmarkPositions(i));
        return result;
    }
    void Mark(std::initializer_list<int> positions) {
        for (int p : positions) {
            Set.SetPosition(p);
            Set.SetBookmark(true);
        }
    }
    // Sorts and searches by N, ascending.
    void SortByN() {
        // Takes the current record as the one others are compared with. QuickSort calls for it; a
        // QuickFind test sets Key itself instead.
        Set.OnCacheCurrentValue = [this](TMCustomDataSet*) { Key = N->GetAsInteger(); };
        Set.OnCompareCurrentValue = [this](TMCustomDataSet*, TMDSCompareResult& result) {
            EXPECT_EQ(result, mdscrEqual) << "preset";
            const int v = N->GetAsInteger();
            // The result speaks of the current record: Less means that it sorts before Key. With
            // Key 15, a record of 10 is Less and one of 20 is Greater.
            result = v < Key ? mdscrLess : v > Key ? mdscrGreater : mdscrEqual;
        };
    }
    void SetUp() override {
        // Added while the set is closed, so the next Open binds it. The set's field list owns the
        // field; N just points to it.
        N = Set.GetFields()->Add();
        N->SetName("N");
        N->SetType(mftInteger);
    }

    TTracedSet Set;
    TMField* N = nullptr;
    int Key = 0;
};

// ---- Walking ------------------------------------------------------------------------

TEST_F(TDataSetTest, EmptyOpenSetSitsOffTheRecords) {
    Set.Open();
    EXPECT_EQ(Set.GetPosition(), -1);
    Set.First();
    EXPECT_TRUE(Set.GetEof() && Set.GetBof());
    Set.Last();
    EXPECT_TRUE(Set.GetEof() && Set.GetBof());
    Set.Next();
    EXPECT_EQ(Set.GetPosition(), -1);
    bool called = false;
    // There is no record to read, and a handler that read a field would raise 343; so neither may
    // be called.
    Set.OnCacheCurrentValue = [&](TMCustomDataSet*) { called = true; };
    Set.OnCompareCurrentValue = [&](TMCustomDataSet*, TMDSCompareResult&) { called = true; };
    Set.QuickSort();
    EXPECT_EQ(Set.QuickFind(), -1);
    EXPECT_FALSE(called);
    EXPECT_EQ(DataErrorOf([&] { Set.Delete(); }), 343);
    EXPECT_EQ(DataErrorOf([&] { Set.SetBookmark(true); }), 343);
    Set.Clear();  // nothing to clear
}

TEST_F(TDataSetTest, ClosedSetRefusesChangesAndReportsNothing) {
    EXPECT_EQ(Set.GetCount(), 0);
    EXPECT_EQ(Set.GetPosition(), -1);
    EXPECT_TRUE(Set.GetEof() && Set.GetBof());
    Set.First();
    Set.Next();
    // These need an open set and raise 341, searching and bookmarking included, while the walks
    // above and the questions below stay quiet.
    for (auto action :
         std::vector<std::function<void()>>{[&] { Set.Insert(); }, [&] { Set.Append(); }, [&] { Set.Delete(); },
                                            [&] { Set.Clear(); }, [&] { Set.Exchange(0); }, [&] { Set.QuickSort(); },
                                            [&] { Set.QuickFind(); }, [&] { Set.SetBookmark(true); }})
        EXPECT_EQ(DataErrorOf(action), 341);
    EXPECT_FALSE(Set.GetBookmark());
    EXPECT_FALSE(Set.GotoFirstBookmark());
}

TEST_F(TDataSetTest, ForwardAndBackwardWalksStopAtTheEnds) {
    Fill({10, 20, 30});
    std::vector<int> seen;
    // Next on the last record sets Eof and moves nothing, so the loop reads three values and ends
    // on position 2.
    for (Set.First(); !Set.GetEof(); Set.Next()) seen.push_back(N->GetAsInteger());
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(Set.GetPosition(), 2) << "still on the last record";
    EXPECT_FALSE(Set.GetBof());
    Set.Prior();
    EXPECT_EQ(Set.GetPosition(), 2) << "nothing moves once a move ran off an end";
    Set.MoveBy(-1);
    EXPECT_EQ(Set.GetPosition(), 2);

    seen.clear();
    // Last starts a new walk: it drops the Eof left by the first loop, which had blocked Prior and
    // MoveBy.
    for (Set.Last(); !Set.GetBof(); Set.Prior()) seen.push_back(N->GetAsInteger());
    EXPECT_EQ(seen, (std::vector<int>{30, 20, 10}));
    EXPECT_FALSE(Set.GetEof());

    Set.SetPosition(1);  // a change of position clears the flags
    EXPECT_FALSE(Set.GetEof() || Set.GetBof());
}

TEST_F(TDataSetTest, MoveByTellsWhichEndItRanInto) {
    Fill({0, 1, 2, 3, 4});
    Set.SetPosition(2);
    Set.MoveBy(0);
    EXPECT_EQ(Set.GetPosition(), 2);
    EXPECT_FALSE(Set.GetEof() || Set.GetBof());
    // 2 - 5 is -3, before the first record: the move stops at 0 and raises Bof alone.
    Set.MoveBy(-5);
    EXPECT_EQ(Set.GetPosition(), 0);
    EXPECT_TRUE(Set.GetBof());
    EXPECT_FALSE(Set.GetEof());
    // First drops the Bof set above; with it still up, MoveBy(3) would stay on 0.
    Set.First();
    Set.MoveBy(3);
    EXPECT_EQ(Set.GetPosition(), 3);
    Set.MoveBy(10);
    EXPECT_EQ(Set.GetPosition(), 4);
    EXPECT_TRUE(Set.GetEof());
    EXPECT_FALSE(Set.GetBof());
}

TEST_F(TDataSetTest, FieldByNameIgnoresCaseAndBlanks) {
    EXPECT_EQ(Set.FieldByName("  n "), N);
    EXPECT_EQ(Set.FindField("M"), nullptr);
    // FAIL leaves the test by a return, not by a throw, so the handler below sees just the error
    // of FieldByName.
    try {
        Set.FieldByName("Brak");
        FAIL();
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetNumber(), 337);
        EXPECT_EQ(e.GetDetail(), "Brak");
    }
}

// ---- Changes and bookmarks -------------------------------------------------------

TEST_F(TDataSetTest, BookmarksFollowTheirRecordsThroughInsertAndDelete) {
    Fill({0, 1, 2, 3, 4});
    Mark({1, 2, 4});
    Set.SetPosition(2);
    // The mark on 2 goes with its record, the one on 1 stays, and 4 slides down to 3.
    Set.Delete();
    EXPECT_EQ(Marks(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(Set.GetPosition(), 2) << "on the record that followed";

    Set.SetPosition(1);
    // The new record takes position 1 and pushes the old one up with its mark: 1 and 3 become 2
    // and 4, and the new record is unmarked.
    Set.Insert();
    EXPECT_EQ(Set.GetPosition(), 1);
    EXPECT_TRUE(N->GetIsNull());
    EXPECT_EQ(Marks(), (std::vector<int>{2, 4}));
    EXPECT_FALSE(Set.GetBookmark());

    Set.Append();
    EXPECT_EQ(Set.GetPosition(), 5);
    EXPECT_EQ(Marks(), (std::vector<int>{2, 4})) << "appending moves no bookmark";
    EXPECT_TRUE(Set.IsPositionBookmarked(4));

    Set.Close();
    EXPECT_EQ(Set.GetBookmarkCount(), 0);
}

TEST_F(TDataSetTest, GotoBookmarksVisitsThemInOrderAndDropsUnreachableOnes) {
    Fill({0, 1, 2, 3, 4});
    Mark({3, 1});
    Set.Bookmarks.Add(10);  // as the grid may do; no record there
    EXPECT_TRUE(Set.GotoFirstBookmark());
    EXPECT_EQ(Set.GetPosition(), 1);
    EXPECT_TRUE(Set.GotoNextBookmark());
    EXPECT_EQ(Set.GetPosition(), 3);
    // The next mark is 10, but five records end at 4. The set moves as far as it can, drops the
    // mark and answers false.
    EXPECT_FALSE(Set.GotoNextBookmark());
    EXPECT_EQ(Set.GetPosition(), 4) << "where the storage stopped";
    EXPECT_EQ(Marks(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(Set.GotoNextBookmark()) << "none after the last";

    Set.SetPosition(3);
    Set.SetBookmark(false);
    // Clearing a mark that is not there is no error and takes no other mark away.
    Set.SetBookmark(false);
    EXPECT_EQ(Marks(), (std::vector<int>{1}));
}

TEST_F(TDataSetTest, ExchangeMovesTheCurrentRecordWithItsBookmark) {
    Fill({0, 1, 2, 3, 4});
    Mark({1});
    Set.SetPosition(1);
    // Records 1 and 3 swap places; the mark and the current position go along with the record that
    // was current.
    Set.Exchange(3);
    EXPECT_EQ(Values(), (std::vector<int>{0, 3, 2, 1, 4}));
    EXPECT_EQ(Marks(), (std::vector<int>{3}));
    EXPECT_EQ(Set.GetPosition(), 3);

    Set.SetPosition(1);
    Set.Exchange(-3);  // raised to 0
    EXPECT_EQ(Values(), (std::vector<int>{3, 0, 2, 1, 4}));
    EXPECT_EQ(Set.GetPosition(), 0);
    // The set stands on 0 with value 3; 99 is cut to 4, so 3 and 4 swap.
    Set.Exchange(99);  // lowered to the last record
    EXPECT_EQ(Values(), (std::vector<int>{4, 0, 2, 1, 3}));
    EXPECT_EQ(Set.GetPosition(), 4);
    Set.Exchanges.clear();
    Set.Exchange(4);
    EXPECT_TRUE(Set.Exchanges.empty());
}

TEST_F(TDataSetTest, ReadOnlyRefusesEveryChange) {
    Fill({1, 2});
    Set.SetReadOnly(true);
    // The set is open and has records, so being read-only is the one reason left to refuse. The
    // write of 9 must differ from the stored 1, as an equal value is not checked.
    for (auto action : std::vector<std::function<void()>>{
             [&] { Set.Insert(); }, [&] { Set.Append(); }, [&] { Set.Delete(); }, [&] { Set.Clear(); },
             [&] { Set.Exchange(1); }, [&] { Set.QuickSort(); }, [&] { N->SetAsInteger(9); }})
        EXPECT_EQ(DataErrorOf(action), 344);
    EXPECT_EQ(Values(), (std::vector<int>{1, 2}));
    Set.SetBookmark(true);  // bookmarks are no change of the data
    EXPECT_TRUE(Set.GetBookmark());
}

TEST_F(TDataSetTest, CopyFieldValuesConvertsByTheTargetsRules) {
    TMDataSet source(nullptr);
    const struct {
        const char* name;
        TMFieldType type;
    } sourceFields[] = {{"A", mftInteger}, {"B", mftFloat}, {"C", mftString}, {"Gone", mftString}};
    for (const auto& f : sourceFields) {
        TMField* field = source.GetFields()->Add();
        field->SetName(f.name);
        field->SetType(f.type);
    }
    source.Open();
    // C is never written and so stays null; Gone has neither a namesake nor a fourth field to
    // match it in the target.
    source.Append();
    source.FieldByName("A")->SetAsInteger(7);
    source.FieldByName("B")->SetAsFloat(2.5);

    TMField* b = Set.GetFields()->Add();
    b->SetName("b");
    TMField* c = Set.GetFields()->Add();
    c->SetName("c");
    c->SetType(mftFloat);
    Set.Open();
    Set.Append();
    // A value that is there first shows that copying a null really clears the target.
    c->SetAsFloat(1);
    Set.CopyFieldValuesByName(&source);
    EXPECT_EQ(b->GetAsString(), "2,5");
    EXPECT_TRUE(c->GetIsNull()) << "null copies as null";
    EXPECT_TRUE(N->GetIsNull()) << "no namesake";

    Set.CopyFieldValuesByIndex(&source);  // N from A, b from B, c from C
    EXPECT_EQ(N->GetAsInteger(), 7);
    EXPECT_EQ(b->GetAsString(), "2,5");
    EXPECT_TRUE(c->GetIsNull());
}

// ---- Sort and search --------------------------------------------------------------

TEST_F(TDataSetTest, QuickSortOrdersEndsOnRecordZeroAndReportsProgress) {
    Fill({5, 3, 9, 1, 7, 3, 8, 0, 2, 6, 4});
    Mark({2});
    SortByN();
    std::vector<int> progress;
    Set.OnProgress = [&](TMCustomDataSet*, int p) { progress.push_back(p); };
    Set.SetPosition(5);
    Set.QuickSort();
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Set.GetPosition(), 0);
    EXPECT_EQ(Set.GetBookmarkCount(), 0) << "sorting clears the bookmarks";
    for (const auto& e : Set.Exchanges) EXPECT_NE(e.From, e.To) << "never with itself";
    ASSERT_FALSE(progress.empty());
    // Eleven records end at index 10, and 1000 / 11 is 90 in whole numbers, so the last report is
    // 90 and not 100.
    EXPECT_EQ(progress.back(), 10 * 100 / 11) << "the outermost range reports last";
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 0);
}

TEST_F(TDataSetTest, QuickSortOfOneRecordAndWithoutEvents) {
    Fill({4});
    // The handlers are asked for before the record count: one record needs no sorting, yet a
    // missing handler raises 347, and one of the two is not enough.
    EXPECT_EQ(DataErrorOf([&] { Set.QuickSort(); }), 347);
    Set.OnCacheCurrentValue = [](TMCustomDataSet*) {};
    EXPECT_EQ(DataErrorOf([&] { Set.QuickSort(); }), 347);
    EXPECT_EQ(DataErrorOf([&] { Set.QuickFind(); }), 348);
    SortByN();
    std::vector<int> progress;
    Set.OnProgress = [&](TMCustomDataSet*, int p) { progress.push_back(p); };
    Set.QuickSort();
    EXPECT_EQ(progress, std::vector<int>{0});
    EXPECT_TRUE(Set.Exchanges.empty());
}

TEST_F(TDataSetTest, QuickFindLandsOnTheKeyOrItsNeighbour) {
    Fill({10, 20, 30, 40, 50});
    SortByN();
    // 0 means found, 1 that the set stands on a record after the key, -1 on one before it.
    const struct {
        int key, result, position;
    } cases[] = {
        {10, 0, 0},  {20, 0, 1}, {30, 0, 2},
        {40, 0, 3},  {50, 0, 4}, {35, 1, 3},  // ends on 40, which sorts after the key
        {5, 1, 0},                            // before every record
        {60, -1, 4},                          // after every record
    };
    for (const auto& c : cases) {
        Set.SetPosition(1);
        Key = c.key;
        EXPECT_EQ(Set.QuickFind(), c.result) << c.key;
        EXPECT_EQ(Set.GetPosition(), c.position) << c.key;
        EXPECT_EQ(Set.GetScrollUpdateCount(), 0);
    }
}

TEST_F(TDataSetTest, QuickFindOnOneAndTwoRecords) {
    SortByN();
    Fill({10});
    for (const auto& c : {std::pair{10, 0}, std::pair{5, 1}, std::pair{15, -1}}) {
        Key = c.first;
        EXPECT_EQ(Set.QuickFind(), c.second) << c.first;
        EXPECT_EQ(Set.GetPosition(), 0);
    }
    Fill({10, 20});
    Key = 15;
    // 15 lies between the records, and the search ends on 10 this time, not on the greater
    // neighbour as with 35 above. A caller must use the sign: after -1 the key belongs behind the
    // current record, after 1 in front of it.
    EXPECT_EQ(Set.QuickFind(), -1);
    EXPECT_EQ(Set.GetPosition(), 0);
}

// ---- Opening and closing ---------------------------------------------------------------

TEST_F(TDataSetTest, FailedOpeningLeavesTheSetClosed) {
    Set.FailActivate = true;
    // The storage's own exception comes through unchanged, and the fields are unbound again, so a
    // later Open works as the first would.
    EXPECT_THROW(Set.Open(), std::runtime_error);
    EXPECT_FALSE(Set.GetActive());
    EXPECT_TRUE(Set.GetEof() && Set.GetBof());
    EXPECT_EQ(N->GetDSIndex(), -1);
    Set.FailActivate = false;
    Set.Open();
    EXPECT_EQ(N->GetDSIndex(), 0);
}

TEST_F(TDataSetTest, ClosingGoesOnWhenAnInterfaceRaises) {
    Fill({1});
    TMDataInterface dataInterface(nullptr, nullptr);
    dataInterface.SetDataSet(&Set);
    // Raises in the middle of closing. Close swallows it and still unbinds the fields; the caller
    // learns nothing of the error.
    dataInterface.OnNotify = [](TMDataInterface*, TMDataInterfaceAction action, int) {
        if (action == mdiaClose) throw std::runtime_error("grid failed");
    };
    Set.Close();
    EXPECT_FALSE(Set.GetActive());
    EXPECT_EQ(N->GetDSIndex(), -1);
    dataInterface.OnNotify = nullptr;
}

// A storage of the test's own: a row count, and a move that can fail after
// the storage moved.
class TBareSet : public TMCustomDataSet {
    BRL_CLASS(TBareSet, TMCustomDataSet)
    TBareSet() : TMCustomDataSet(nullptr) {}
    ~TBareSet() override { BeforeDestruction(); }
    void* GetExternalIndexData() override { return nullptr; }
    void* UseExternalIndex(void*) override { return nullptr; }

    int Rows = 3;
    int Current = 0;
    bool FailMoves = false;

protected:
    int DoGetCount() override { return Rows; }
    void DoActivate() override { Current = 0; }
    void DoDeactivate() override {}
    void DoSetPosition(int p) override {
        // The row changes before the error is raised, so the set has a new position to read back
        // although the move failed.
        Current = std::clamp(p, 0, Rows - 1);
        if (FailMoves) throw EMDataError(999, "moved, then failed");
    }
    int GetRealPosition() override { return Rows > 0 ? Current : -1; }
    bool IsCurrentFieldNull(int, int) override { return true; }
    AnsiString GetCurrentStringFieldValue(int, int) override { return {}; }
    int GetCurrentIntegerFieldValue(int, int) override { return 0; }
    double GetCurrentFloatFieldValue(int, int) override { return 0; }
    long double GetCurrentExtendedFieldValue(int, int) override { return 0; }
    TDateTime GetCurrentDateTimeFieldValue(int, int) override { return 0; }
};

TEST(TBareSetTest, BaseKeepsNoUserDataAndNoPreviousValues) {
    TBareSet set;
    TMField* f = set.GetFields()->Add();
    f->SetType(mftInteger);
    set.Open();
    try {
        set.SetData(nullptr);
        FAIL();
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetNumber(), 346);
        EXPECT_EQ(e.GetDetail(), "TBareSet");
    }
    EXPECT_EQ(set.GetData(), nullptr);
    EXPECT_EQ(DataErrorOf([&] { set.InsertData(&set); }), 346);
    EXPECT_TRUE(f->GetWasNull());
    EXPECT_EQ(f->GetPreviousInteger(), 0);
    EXPECT_EQ(f->GetPreviousDateTime(), EncodeDate(1970, 1, 1));
}

TEST(TBareSetTest, AFailedMoveStillReadsBackAndAnnouncesThePosition) {
    TBareSet set;
    set.Open();
    int moves = 0;
    TMDataInterface dataInterface(nullptr, nullptr);
    dataInterface.OnNotify = [&](TMDataInterface*, TMDataInterfaceAction action, int) {
        if (action == mdiaPosition) ++moves;
    };
    dataInterface.SetDataSet(&set);
    set.FailMoves = true;
    // The storage is on 2 when it raises 999. The set reads that back and announces it once before
    // the error reaches the caller.
    EXPECT_EQ(DataErrorOf([&] { set.SetPosition(2); }), 999);
    EXPECT_EQ(set.GetPosition(), 2);
    EXPECT_EQ(moves, 1);

    set.BeginScrollUpdate();
    set.FailMoves = false;
    set.SetPosition(0);
    set.FailMoves = true;
    // EndScrollUpdate returns to 2, the position held at BeginScrollUpdate, and the depth goes
    // down even though the move raises.
    EXPECT_EQ(DataErrorOf([&] { set.EndScrollUpdate(); }), 999);
    EXPECT_EQ(set.GetPosition(), 2) << "restored before the failure";
    EXPECT_EQ(set.GetScrollUpdateCount(), 0);
}

// Next makes its own move; it announces and reads back what SetPosition
// would: one announcement per record reached, none at the end, one for a
// move that failed after the storage moved, and the end is where a handler
// left the set.
TEST(TBareSetTest, NextAnnouncesEveryMoveAndEndsWhereTheSetIs) {
    TBareSet set;
    set.Open();
    std::vector<int> announced;
    std::function<void()> onMove;
    TMDataInterface dataInterface(nullptr, nullptr);
    dataInterface.OnNotify = [&](TMDataInterface*, TMDataInterfaceAction action, int) {
        if (action != mdiaPosition) return;
        // Read inside the notice, which shows that the position is up to date before the handlers
        // hear of it.
        announced.push_back(set.GetPosition());
        if (onMove) onMove();
    };
    dataInterface.SetDataSet(&set);

    int visited = 0;
    // Three records take two moves; the third Next finds the end and announces nothing.
    for (; !set.GetEof(); set.Next()) ++visited;
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(announced, (std::vector<int>{1, 2}));
    EXPECT_EQ(set.GetPosition(), 2);

    set.First();
    announced.clear();
    set.FailMoves = true;
    EXPECT_EQ(DataErrorOf([&] { set.Next(); }), 999);
    EXPECT_EQ(set.GetPosition(), 1) << "the storage moved before it failed";
    EXPECT_EQ(announced, (std::vector<int>{1}));
    // A move that raised is not the end of the walk: the set is on a record and may go on.
    EXPECT_FALSE(set.GetEof());
    set.FailMoves = false;

    // A handler that takes the set back to the first record: the move did
    // not arrive where it was going, so the walk ends.
    set.First();
    announced.clear();
    onMove = [&] {
        onMove = nullptr;
        set.SetPosition(0);
    };
    set.Next();
    // 1 is the move of Next, 0 the one the handler makes while that notice is still being
    // delivered.
    EXPECT_EQ(announced, (std::vector<int>{1, 0}));
    EXPECT_EQ(set.GetPosition(), 0);
    EXPECT_TRUE(set.GetEof());

    // Rows gone behind the set's back: Next finds it empty and ends.
    set.First();
    set.Rows = 0;
    announced.clear();
    set.Next();
    EXPECT_TRUE(set.GetEof());
    EXPECT_TRUE(announced.empty());
}

}  // namespace

/*
 * Binds a TMDataInterface to in-memory datasets and checks what its OnNotify handler hears, in
 * what order, and what the interface shows of the set at that moment. The fixture builds a closed
 * set with two integer fields and attaches a log to the interface; the tests then bind, change or
 * free one side and compare the log with the expected notices. The field operations of the
 * interface are checked as well: where the set itself would raise an error, they return empty text
 * or leave things as they are.
 */
#include "library/data/TMDataInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "platform/TStrings.h"

namespace {

// Every notification an interface hears, with the dataset it was bound to
// at that moment and the scroll-update depth the controls would see.
struct TLog {
    struct TEntry {
        TMDataInterfaceAction Action;
        int Param;
        const TMCustomDataSet* Bound;
        int ScrollDepth;
        bool operator==(const TEntry& o) const {
            return Action == o.Action && Param == o.Param && Bound == o.Bound && ScrollDepth == o.ScrollDepth;
        }
    };
    // The handler keeps a pointer to this log, so the log must not move or die before the
    // interface; the handler set here replaces an earlier one.
    void Attach(TMDataInterface& dataInterface) {
        dataInterface.OnNotify = [this](TMDataInterface* sender, TMDataInterfaceAction action, int param) {
            // Asked during the notice, not after it: the expected detach entries carry the old
            // set, so the binding is cleared only once the notice is out.
            const TMCustomDataSet* bound = sender->GetDataSet();
            // -1 keeps an unbound interface apart from a bound set at depth 0.
            Entries.push_back({action, param, bound, bound ? bound->GetScrollUpdateCount() : -1});
        };
    }
    std::vector<TMDataInterfaceAction> Actions() const {
        std::vector<TMDataInterfaceAction> result;
        for (const TEntry& e : Entries) result.push_back(e.Action);
        return result;
    }
    std::vector<TEntry> Entries;
};

void PrintTo(const TLog::TEntry& e, std::ostream* os) {
    *os << "{action " << e.Action << ", param " << e.Param << ", depth " << e.ScrollDepth << "}";
}

class TMDataInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A gets index 0 and B index 1; a change of B is therefore reported with Param 1.
        for (const char* name : {"A", "B"}) {
            TMField* field = Set.GetFields()->Add();
            field->SetName(name);
            field->SetType(mftInteger);
        }
        Log.Attach(Interface);
    }

    TLog Log;  // outlives the interface, which reports its last detach to it
    TMDataSet Set{nullptr};
    // Declared last and so destroyed first, while Set and Log still exist.
    TMDataInterface Interface{nullptr, nullptr};
};

TEST_F(TMDataInterfaceTest, NotificationsArriveInTheOrderOfTheChanges) {
    Interface.SetDataSet(&Set);
    Set.Open();
    Set.Append();
    Set.Append();
    Set.FieldByName("B")->SetAsInteger(5);
    Set.SetPosition(0);
    Set.SetPosition(0);  // no move, no notice
    Set.SetBookmark(true);
    // The set stands on record 0 here; that is where EndScrollUpdate takes it back after the move
    // to 1.
    Set.BeginScrollUpdate();
    Set.SetPosition(1);
    Set.EndScrollUpdate();
    // Record 0 is deleted and one is left, so the Clear below reports a single delete between its
    // begin and end.
    Set.Delete();
    Set.Clear();
    Set.Close();
    Interface.SetDataSet(nullptr);

    using E = TLog::TEntry;
    const TMCustomDataSet* s = &Set;
    const std::vector<E>
        expected =
            {
                {mdiaAttach, 0, s, 0},       {mdiaOpen, 0, s, 0},
                {mdiaInsert, 0, s, 0},       {mdiaInsert, 0, s, 0},
                {mdiaFieldChange, 1, s, 0},                            // B's index in the field list
                {mdiaPosition, 0, s, 0},     {mdiaBookmark, 0, s, 0},  // the record position
                {mdiaScrollUpdate, 0, s, 1}, {mdiaPosition, 0, s, 1},
                {mdiaPosition, 0, s, 0},                               // restoring: the depth is down already
                {mdiaScrollUpdate, 0, s, 0}, {mdiaBookmark, 0, s, 0},  // deleting the marked record unmarks it
                {mdiaDelete, 0, s, 0},       {mdiaBeginUpdate, 0, s, 0},
                {mdiaDelete, 0, s, 0},       {mdiaEndUpdate, 0, s, 0},
                {mdiaClose, 0, s, 0},        {mdiaDetach, 0, s, 0},
            };
    EXPECT_EQ(Log.Entries, expected);
}

TEST_F(TMDataInterfaceTest, RebindingDetachesFromTheOldSetBeforeAttachingToTheNew) {
    TMDataSet other(nullptr);
    Interface.SetDataSet(&Set);
    Interface.SetDataSet(&Set);  // the same: nothing
    Interface.SetDataSet(&other);
    using E = TLog::TEntry;
    EXPECT_EQ(Log.Entries,
              (std::vector<E>{{mdiaAttach, 0, &Set, 0}, {mdiaDetach, 0, &Set, 0}, {mdiaAttach, 0, &other, 0}}));

    Log.Entries.clear();
    Set.Open();  // no longer bound
    // The interface is bound to other now; a notice that names Set or null does not match it and
    // is dropped.
    Interface.NotifyOwner(&Set, mdiaOpen, 0);
    Interface.NotifyOwner(nullptr, mdiaOpen, 0);
    EXPECT_TRUE(Log.Entries.empty());
    other.Open();
    EXPECT_EQ(Log.Actions(), std::vector<TMDataInterfaceAction>{mdiaOpen});
}

TEST_F(TMDataInterfaceTest, FreeingEitherSideUnbindsTheInterface) {
    auto set = std::make_unique<TMDataSet>(nullptr);
    Interface.SetDataSet(set.get());
    set->Open();
    set.reset();
    EXPECT_EQ(Interface.GetDataSet(), nullptr);
    EXPECT_EQ(Log.Actions(), (std::vector<TMDataInterfaceAction>{mdiaAttach, mdiaOpen, mdiaDetach}))
        << "the detach comes before the closing, which nobody hears";

    std::vector<TMDataInterfaceAction> heard;
    auto dataInterface = std::make_unique<TMDataInterface>(nullptr, nullptr);
    dataInterface->OnNotify = [&](TMDataInterface*, TMDataInterfaceAction action, int) { heard.push_back(action); };
    dataInterface->SetDataSet(&Set);
    dataInterface.reset();
    EXPECT_EQ(heard, (std::vector<TMDataInterfaceAction>{mdiaAttach, mdiaDetach}));
    Set.Open();  // must not reach the freed interface
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(TMDataInterfaceTest, FieldOperationsNeedAnOpenNonEmptySet) {
    EXPECT_EQ(Interface.GetEditText("A"), "") << "unbound";
    Interface.SetDataSet(&Set);
    EXPECT_EQ(Interface.GetEditText("A"), "") << "closed";
    Set.Open();
    EXPECT_EQ(Interface.GetDisplayText("A"), "") << "empty";
    Set.Append();
    // The name is trimmed and its case ignored, so this writes field A.
    Interface.SetEditText(" a ", "12");
    EXPECT_EQ(Interface.GetEditText("A"), "12");
    EXPECT_EQ(Interface.GetEditText("Missing"), "");
    Interface.SetEditText("Missing", "1");

    Set.SetReadOnly(true);
    Interface.SetEditText("A", "13");
    Interface.SetFromDropList("A", "14", 0);
    Interface.SetFromDateTimeEditor("A", 15);
    EXPECT_EQ(Interface.GetEditText("A"), "12") << "read-only: writes do nothing, silently";

    TMField* b = Set.FieldByName("B");
    b->GetDropList()->SetText("x\r\ny");
    b->SetDropDownRows(3);
    TStringList list;
    int rows = 0;
    Interface.GetDropList("B", &list, rows);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(rows, 3);

    Set.SetReadOnly(false);
    // The day number is cut, not rounded: 45356.75 is stored as 45356, not 45357.
    Interface.SetFromDateTimeEditor("B", 45356.75);
    EXPECT_EQ(b->GetAsInteger(), 45356);
    // With a check style the click stores the button state: down is false, so 45356 becomes 0.
    b->EditStyle = mesRightCheck;
    bool down = false;
    Interface.RiseBtnClickEvent("B", down);
    EXPECT_EQ(b->GetAsInteger(), 0);

    Set.Close();
    // -1 would show whether the call wrote to rows.
    rows = -1;
    Interface.GetDropList("B", &list, rows);
    EXPECT_EQ(rows, -1) << "untouched";
}

}  // namespace

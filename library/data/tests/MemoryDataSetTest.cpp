/*
 * Checks a dataset that keeps its rows in memory: where the cursor lands after rows are inserted,
 * deleted or swapped, what the fields read there, and when user data attached to rows is handed
 * back. The fixture adds its two fields while the set is closed, and each test opens the set
 * itself. Fields read and write the current row, so Row and Texts work by moving the cursor and
 * going through S. The delete handler collects dropped user data in Dropped, where a test can
 * compare the order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "platform/SysUtils.h"

namespace {

// An in-memory set with a text field S and an extended field X.
class MemoryDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        S = Set->GetFields()->Add();
        S->SetName("S");
        X = Set->GetFields()->Add();
        X->SetName("X");
        X->SetType(mftExtended);
        // The raw pointer is taken at setup because Set.reset() empties the smart pointer before
        // it destroys the dataset, so Set.get() would be null in drops made by the destructor.
        // Rows without user data do not reach this handler, which reads the data as an int at
        // once.
        Set->OnDeleteData = [this, set = Set.get()](TMCustomDataSet* sender, void* data) {
            EXPECT_EQ(sender, set);
            Dropped.push_back(*static_cast<int*>(data));
        };
    }
    // Appends a row with S = text.
    void Row(const char* text) {
        Set->Append();
        S->SetAsString(text);
    }
    std::vector<AnsiString> Texts() {
        std::vector<AnsiString> result;
        // The walk moves the shared cursor, so its place is saved and put back; tests rely on this
        // when they check the position after calling Texts.
        const int keep = Set->GetPosition();
        for (Set->First(); !Set->GetEof(); Set->Next()) result.push_back(S->GetAsString());
        Set->SetPosition(keep);
        return result;
    }

    std::unique_ptr<TMDataSet> Set = std::make_unique<TMDataSet>(nullptr);
    TMField* S = nullptr;
    TMField* X = nullptr;
    // Members are destroyed in reverse order, so Dropped and Data go before Set. A test that
    // attaches user data therefore drops those rows itself, in the end with Set.reset().
    std::vector<int> Dropped;
    int Data[3] = {1, 2, 3};
};

TEST_F(MemoryDataSetTest, InsertGoesBeforeTheCurrentRow) {
    Set->Open();
    Set->Insert();
    EXPECT_EQ(Set->GetPosition(), 0);
    EXPECT_EQ(Set->GetCount(), 1);
    S->SetAsString("first");
    Set->Insert();
    S->SetAsString("second");
    EXPECT_EQ(Set->GetPosition(), 0);
    EXPECT_EQ(Texts(), (std::vector<AnsiString>{"second", "first"}));
    Set->Last();
    // Last stands on "first" at index 1; the new row takes index 1 and "first" moves to 2.
    Set->Insert();
    S->SetAsString("third");
    EXPECT_EQ(Set->GetPosition(), 1);
    EXPECT_EQ(Texts(), (std::vector<AnsiString>{"second", "third", "first"}));
}

TEST_F(MemoryDataSetTest, DeletingMovesToTheFollowingOrTheNewLastRow) {
    Set->Open();
    Row("a");
    Row("b");
    Row("c");
    Set->SetPosition(1);
    Set->Delete();
    EXPECT_EQ(Set->GetPosition(), 1);
    EXPECT_EQ(S->GetAsString(), "c");
    Set->Delete();  // the last row
    EXPECT_EQ(Set->GetPosition(), 0);
    EXPECT_EQ(S->GetAsString(), "a");
    EXPECT_FALSE(Set->GetEof());
    Set->Delete();  // the only row
    EXPECT_EQ(Set->GetPosition(), -1);
    EXPECT_TRUE(Set->GetEof() && Set->GetBof());
    EXPECT_TRUE(Set->GetIsEmpty());
}

TEST_F(MemoryDataSetTest, PositionsOutsideTheRowsLandOnTheNearestRow) {
    Set->Open();
    Row("a");
    Row("b");
    Row("c");
    Set->SetPosition(10);
    EXPECT_EQ(Set->GetPosition(), 2);
    Set->SetPosition(-5);
    EXPECT_EQ(Set->GetPosition(), 0);
}

TEST_F(MemoryDataSetTest, EveryKindIsStoredUnchanged) {
    TMField* i = Set->GetFields()->Add();
    i->SetType(mftInteger);
    TMField* f = Set->GetFields()->Add();
    f->SetType(mftFloat);
    TMField* d = Set->GetFields()->Add();
    d->SetType(mftDateTime);
    Set->Open();
    Set->Append();
    S->SetAsString(Ansi("zażółć"));
    X->SetAsExtended(1.0L / 3);
    i->SetAsInteger(-2147483647 - 1);
    f->SetAsFloat(0.1);
    d->SetAsDateTime(45356.5);
    // A second row takes the cursor away, so the reads after First come from the stored row, and
    // the second row then shows that no value carries over into a new one.
    Set->Append();
    Set->First();
    EXPECT_EQ(S->GetAsString(), Ansi("zażółć"));
    EXPECT_EQ(X->GetAsExtended(), 1.0L / 3);
    EXPECT_EQ(i->GetAsInteger(), -2147483647 - 1);
    EXPECT_EQ(f->GetAsFloat(), 0.1);
    EXPECT_EQ(d->GetAsDateTime(), 45356.5);
    Set->Next();
    for (TMField* field : {S, X, i, f, d}) EXPECT_TRUE(field->GetIsNull()) << "the new row is all null";
}

TEST_F(MemoryDataSetTest, ExchangeSwapsRowsAndKeepsTheCursor) {
    Set->Open();
    Row("a");
    Row("b");
    Row("c");
    Set->First();
    Set->Exchange(2);
    EXPECT_EQ(Texts(), (std::vector<AnsiString>{"c", "b", "a"}));
    EXPECT_EQ(Set->GetPosition(), 2);
    EXPECT_EQ(S->GetAsString(), "a") << "the current record moved with the cursor";
}

TEST_F(MemoryDataSetTest, UserDataIsHandedBackOncePerDroppedRow) {
    Set->Open();
    EXPECT_EQ(Set->InsertData(&Data[0]), &Data[0]);
    Set->Append();  // no user data
    EXPECT_EQ(Set->AppendData(&Data[1]), &Data[1]);
    EXPECT_EQ(Set->AppendData(&Data[2]), &Data[2]);
    // The rows now carry 1, nothing, 2 and 3. Deleting index 2 hands back 2; closing then goes
    // from the end, 3 and 1, and passes over the row without data.
    Set->SetPosition(1);
    EXPECT_EQ(Set->GetData(), nullptr);
    Set->SetPosition(2);
    Set->Delete();
    EXPECT_EQ(Dropped, std::vector<int>{2});
    Set->Close();
    EXPECT_EQ(Dropped, (std::vector<int>{2, 3, 1})) << "closing drops the rows last first";
    Set->SetData(&Data[0]);  // closed: nothing
    EXPECT_EQ(Set->GetData(), nullptr);

    Set->Open();
    EXPECT_EQ(Set->GetCount(), 0) << "every opening starts empty";
    Set->SetData(&Data[0]);  // empty: nothing
    Set->AppendData(&Data[2]);
    Dropped.clear();
    Set.reset();
    EXPECT_EQ(Dropped, std::vector<int>{3});
}

TEST_F(MemoryDataSetTest, ExternalIndexReadsAnotherRowWhileTheCursorStays) {
    EXPECT_EQ(Set->GetExternalIndexData(), nullptr) << "closed";
    EXPECT_EQ(Set->UseExternalIndex(nullptr), nullptr);
    Set->Open();
    EXPECT_EQ(Set->GetExternalIndexData(), nullptr) << "no row";
    Row("a");
    Row("b");
    Set->First();
    void* handleOfA = Set->GetExternalIndexData();
    ASSERT_NE(handleOfA, nullptr);
    Set->Last();
    // UseExternalIndex returns the handle that was in use before the call: null here, and
    // handleOfA when it is switched off below.
    EXPECT_EQ(Set->UseExternalIndex(handleOfA), nullptr);
    EXPECT_EQ(S->GetAsString(), "a");
    EXPECT_EQ(Set->GetPosition(), 1);
    EXPECT_NE(Set->GetExternalIndexData(), handleOfA) << "the handle of the cursor's row, whatever is in use";
    EXPECT_EQ(Set->UseExternalIndex(nullptr), handleOfA);
    EXPECT_EQ(S->GetAsString(), "b");

    Set->UseExternalIndex(handleOfA);
    Set->First();
    Set->Delete();  // the row the handle names
    EXPECT_EQ(S->GetAsString(), "b") << "a dropped row is no longer read";
    EXPECT_EQ(Set->UseExternalIndex(nullptr), nullptr);
}

TEST_F(MemoryDataSetTest, PreviousValuesAreAlwaysNull) {
    Set->Open();
    Row("a");
    X->SetAsExtended(2);
    S->SetAsString("b");
    EXPECT_TRUE(S->GetWasNull());
    EXPECT_EQ(S->GetPreviousString(), "");
    EXPECT_EQ(X->GetPreviousExtended(), 0);
    // A null previous date-time reads as 1970-01-01, not as the zero that a null number gives.
    EXPECT_EQ(X->GetPreviousDateTime(), EncodeDate(1970, 1, 1));
}

TEST_F(MemoryDataSetTest, FieldsAddedWhileOpenWaitForTheNextOpening) {
    Set->Open();
    Row("a");
    TMField* late = Set->GetFields()->Add();
    late->SetName("Late");
    // The open rows hold no value for a field added after opening, so this text is dropped and the
    // field reads as null.
    late->SetAsString("ignored");
    EXPECT_TRUE(late->GetIsNull());
    Set->Close();
    Set->Open();
    Set->Append();
    late->SetAsString("kept");
    EXPECT_EQ(late->GetAsString(), "kept");
}

}  // namespace

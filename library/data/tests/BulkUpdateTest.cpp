// Bulk update on both engines: thousands of rows through parameter arrays,
// when the rows are executed, values from a dataset, failing rows, and the
// errors of misuse.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/data/EMOdbcError.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMCustomDBLink.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMCustomSQLUpdate.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMOdbcSQLUpdate.h"
#include "library/data/TMUpdate.h"
#include "library/data/tests/DataTestSupport.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/EMDataError.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

using OdbcTestEngines::Exec;
using OdbcTestEngines::QueryRaw;

// Runs TMUpdate against a real database once per engine and checks what reaches the table. The
// fixture recreates bu_items, opens Link and counts executions through its OnQuery event; BulkRow
// derives each row from its id alone, so expected values can be computed again when reading back.
// The usual path is BeginUpdate, then SetRow and ExecSQL for each row, then Fetch for the
// incomplete last array, then EndUpdate. ExecSQL sends rows only when the array is full, so a
// database error may surface several rows after the row that caused it. Counts go through
// QueryRaw, which needs no open Link.
int CountRows(const std::string& engine, const AnsiString& table) {
    return std::stoi(*QueryRaw(engine, "select count(*) from " + table).at(0).at(0));
}

// ---- The rows of the big load ----

constexpr int kBigRows = 10000;

// Name and Stamp are optional so that an empty value stands for SQL null, which SetRow turns into
// SetNull.
struct TBulkRow {
    int Id = 0;
    std::optional<AnsiString> Name;
    double Price = 0;
    std::optional<TDateTime> Stamp;
};

// Builds a text of at least 100 KB, counted in bytes of the string. The id is repeated throughout,
// so a piece taken from another row's text would not compare equal.
AnsiString LongName(int id) {
    AnsiString text;
    while (text.size() < 100 * 1024) text += Ansi("długi opis towaru ąćęłńóśźż ") + IntToStr(id) + " ";
    return text;
}

// The moduli spread special rows over the load: id 5 has no name, id 3 has no stamp, and ids 7,
// 2507, 5007 and 7507 of the big load carry a long name. The same id gives the same row each time,
// which the read-back check relies on.
TBulkRow BulkRow(int id) {
    TBulkRow row;
    row.Id = id;
    if (id % 13 != 5) row.Name = id % 2500 == 7 ? LongName(id) : Ansi("Paczka ąćęłńóśźż ") + IntToStr(id);
    // Runs from -17.5 to 232.25 in steps of a quarter, so the values are exact both in a double
    // and in numeric(12,2). Id 129 gives 32.25 - 17.5 = 14.75.
    row.Price = (id % 1000) * 0.25 - 17.5;
    // The day stays within 1 to 28, which makes it valid in every month. The milliseconds are
    // zero, so the value needs no precision below a second.
    if (id % 17 != 3) row.Stamp = EncodeDate(2023, 1 + id % 12, 1 + id % 28) + EncodeTime(id % 24, id % 60, id % 60, 0);
    return row;
}

class BulkUpdateTest : public testing::TestWithParam<std::string> {
protected:
    std::string Engine() const { return GetParam(); }

    void SetUp() override {
        // Nothing drops the table after a test, so one left by an earlier test has to go before
        // the create.
        OdbcTestEngines::DropTable(Engine(), "bu_items");
        Exec(Engine(),
             "create table bu_items (id integer not null primary key, name text, price numeric(12,2), "
             "stamp timestamp)");
        Link = OdbcTestEngines::NewConnectedLink(Engine());
        // Executions grows by one for each array sent, not for each row. The event comes before
        // the execution, so a failing one is counted too.
        Link->OnQuery = [this](TMCustomDBLink*, AnsiString&, TMParams*, TMQueryContext context, const Exception*) {
            if (context == qcBeforeUpdateFetch) ++Executions;
            if (context == qcBeforeBeginUpdate) ++Begins;
        };
    }

    // An insert whose parameters are typed from the table.
    std::unique_ptr<TMUpdate> NewInsert() {
        auto update = std::make_unique<TMUpdate>(nullptr);
        update->SetLink(Link.get());
        // The text has to come first: the parameters looked up by name below come from the
        // statement.
        update->GetSQL()->SetText(
            "insert into bu_items (id, name, price, stamp)\r\nvalues (:id, :name, :price, :stamp)");
        update->SetTypeTable("bu_items");
        for (const char* name : {"id", "name", "price", "stamp"}) {
            update->ParamByName(name)->SetTypeField(name);
            update->ParamByName(name)->SetOption(mpoInput);
        }
        return update;
    }

    // Parameters keep their values from one row to the next, so the nulls must be set explicitly.
    // Without SetNull, row 5 would be stored with the name of row 4.
    static void SetRow(TMUpdate& update, const TBulkRow& row) {
        update.ParamByName("id")->SetAsInteger(row.Id);
        if (row.Name) update.ParamByName("name")->SetAsString(*row.Name);
        else update.ParamByName("name")->SetNull();
        update.ParamByName("price")->SetAsFloat(row.Price);
        if (row.Stamp) update.ParamByName("stamp")->SetAsDateTime(*row.Stamp);
        else update.ParamByName("stamp")->SetNull();
    }

    // Takes ids from from up to but not including to. An exception from ExecSQL leaves the loop at
    // once, so the remaining ids are not tried.
    void InsertIds(TMUpdate& update, int from, int to) {
        for (int id = from; id < to; ++id) {
            SetRow(update, BulkRow(id));
            update.ExecSQL();
        }
    }

    std::unique_ptr<TMOdbcLink> Link;
    int Executions = 0;
    int Begins = 0;
};

TEST_P(BulkUpdateTest, LoadsTenThousandRowsInOneTransaction) {
    // The smaller of the two limits wins: 100 on the link against 250 on the update gives arrays
    // of 100 rows.
    Link->SetBulkParArrayLen(100);
    auto update = NewInsert();
    update->SetBulkRowsetSize(250);
    Link->StartTransaction();
    update->BeginUpdate();
    ASSERT_EQ(static_cast<TMOdbcSQLUpdate*>(update->GetExecutor())->GetRowCount(), 100)
        << "the link's array length caps the rows of one execution";
    InsertIds(*update, 0, kBigRows);
    // 10000 rows fill exactly 100 arrays, so nothing is pending here and Fetch must not add
    // another execution to the count below.
    update->Fetch();
    update->EndUpdate();
    Link->Commit();
    EXPECT_EQ(Executions, kBigRows / 100);
    EXPECT_EQ(Begins, 1) << "the parameter types are looked up once";

    // Every value reads back through the library as it was written.
    TKMQuery q(nullptr);
    q.SetLink(Link.get());
    q.GetSQL()->SetText("select id, name, price, stamp from bu_items order by id");
    q.SetForwardOnly(true);
    q.Open();
    int id = 0;
    for (; !q.GetEof(); q.Next(), ++id) {
        const TBulkRow want = BulkRow(id);
        ASSERT_EQ(q.FieldByName("id")->GetAsInteger(), id);
        ASSERT_EQ(q.FieldByName("name")->GetIsNull(), !want.Name) << id;
        // Compared inside ASSERT_TRUE, so a failure prints the row's id instead of two texts of
        // 100 KB. A null name is expected to read as an empty string.
        ASSERT_TRUE(q.FieldByName("name")->GetAsString() == want.Name.value_or("")) << id;
        ASSERT_NEAR(q.FieldByName("price")->GetAsFloat(), want.Price, 1e-9) << id;
        ASSERT_EQ(q.FieldByName("stamp")->GetIsNull(), !want.Stamp) << id;
        if (want.Stamp) {
            // A TDateTime counts days, so 1e-8 allows a difference of just under a millisecond.
            ASSERT_NEAR(q.FieldByName("stamp")->GetAsDateTime(), *want.Stamp, 1e-8) << id;
        }
    }
    EXPECT_EQ(id, kBigRows);
    q.Close();

    // And the same rows changed in bulk by their keys.
    auto change = std::make_unique<TMUpdate>(nullptr);
    change->SetLink(Link.get());
    change->GetSQL()->SetText("update bu_items set price = :price where id = :id");
    change->SetTypeTable("bu_items");
    change->ParamByName("price")->SetTypeField("price");
    change->ParamByName("id")->SetTypeField("id");
    change->ParamByName("price")->SetAsFloat(0);
    change->ParamByName("id")->SetAsInteger(0);
    Link->StartTransaction();
    change->BeginUpdate();
    // Each row gets a price that depends on its key, up to 9999 * 0.5 = 4999.5. A value bound to
    // the wrong row of the array would therefore show in the query below.
    for (int row = 0; row < kBigRows; ++row) {
        change->ParamByName("id")->SetAsInteger(row);
        change->ParamByName("price")->SetAsFloat(row * 0.5);
        change->ExecSQL();
    }
    change->Fetch();
    change->EndUpdate();
    Link->Commit();
    // The condition repeats the formula in SQL, so a row that was missed or given another row's
    // price drops out of the count.
    const auto sums = QueryRaw(Engine(), "select count(*), sum(price) from bu_items where price = id * 0.5");
    EXPECT_EQ(std::stoi(*sums.at(0).at(0)), kBigRows);
}

TEST_P(BulkUpdateTest, ExecutesEveryFullArrayAndTheRestOnFetch) {
    auto update = NewInsert();
    update->SetBulkRowsetSize(5);
    update->BeginUpdate();
    // Records the table's row count after every ExecSQL, which shows exactly when an array is
    // sent.
    std::vector<int> stored;
    for (int id = 0; id < 12; ++id) {
        SetRow(*update, BulkRow(id));
        update->ExecSQL();
        stored.push_back(CountRows(Engine(), "bu_items"));
    }
    // With arrays of five, the rows go out on the fifth and tenth call. Ids 10 and 11 stay in
    // memory, hence the two pending rows.
    EXPECT_EQ(stored, (std::vector<int>{0, 0, 0, 0, 5, 5, 5, 5, 5, 10, 10, 10}));
    EXPECT_EQ(update->GetExecutor()->GetRowsPending(), 2);
    update->Fetch();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 12);
    EXPECT_FALSE(update->GetExecutor()->GetPrepared()) << "Fetch releases the statement";
    // The next row prepares again.
    SetRow(*update, BulkRow(12));
    update->ExecSQL();
    update->Fetch();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 13);
    update->EndUpdate();
    EXPECT_FALSE(update->GetInUpdate());
}

TEST_P(BulkUpdateTest, EndUpdateDropsTheRowsNotFetched) {
    auto update = NewInsert();
    update->SetBulkRowsetSize(5);
    update->BeginUpdate();
    InsertIds(*update, 0, 12);
    // EndUpdate does not send what is pending: ids 10 and 11 are lost, and the two full arrays
    // remain. A caller who wants the last rows must call Fetch first.
    update->EndUpdate();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 10);
    // Freeing a running update ends it the same way.
    update->BeginUpdate();
    // Three rows do not fill an array of five, so none has been sent when the update is freed.
    InsertIds(*update, 20, 23);
    update.reset();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 10);
}

TEST_P(BulkUpdateTest, ExecSQLOutsideAnUpdateRunsOnce) {
    auto update = NewInsert();
    SetRow(*update, BulkRow(1));
    // With no BeginUpdate before it, ExecSQL starts an update, executes the single row and ends
    // the update again, all in one call.
    update->ExecSQL();
    EXPECT_EQ(Executions, 1);
    EXPECT_FALSE(update->GetInUpdate());
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 1);

    // The same key again fails, and leaves no executor behind either.
    EXPECT_THROW(update->ExecSQL(), EMOdbcError);
    EXPECT_EQ(Executions, 2);
    EXPECT_FALSE(update->GetInUpdate());
    SetRow(*update, BulkRow(2));
    update->ExecSQL();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 2);
}

TEST_P(BulkUpdateTest, ArrayLengthOneExecutesEveryRowAtOnce) {
    // A length of 0 is raised to 1, so there is always room for one row.
    Link->SetBulkParArrayLen(0);
    EXPECT_EQ(Link->GetBulkParArrayLen(), 1);
    auto update = NewInsert();
    update->BeginUpdate();
    auto* executor = static_cast<TMOdbcSQLUpdate*>(update->GetExecutor());
    EXPECT_EQ(executor->GetRowCount(), 1);
    for (int id = 0; id < 3; ++id) {
        SetRow(*update, BulkRow(id));
        update->ExecSQL();
        EXPECT_EQ(CountRows(Engine(), "bu_items"), id + 1);
        // An array of one is full as soon as it has a row, so nothing waits for Fetch.
        EXPECT_EQ(executor->GetRowsPending(), 0);
    }
    EXPECT_EQ(Executions, 3);
}

TEST_P(BulkUpdateTest, FailingRowReportsTheDriverAndDropsTheArray) {
    // Inserted before the transaction starts, so this row survives the rollback and is the one
    // counted at the end.
    Exec(Engine(), "insert into bu_items (id) values (7)");
    auto update = NewInsert();
    update->SetBulkRowsetSize(10);
    Link->SetBulkParArrayLen(10);
    Link->StartTransaction();
    update->BeginUpdate();
    int number = 0;
    bool hasDriverCause = false;
    try {
        // The array of ten is sent when id 9 completes it, so the exception comes from that call
        // and not from the one for id 7.
        InsertIds(*update, 0, 10);  // row 7 collides
    } catch (const EMOdbcError& e) {
        number = e.GetNumber();
        // Topic 0 is the error itself, so a count above one means that at least one driver record
        // is attached.
        hasDriverCause = e.GetTopicCount() > 1;
    }
    EXPECT_TRUE(number == 465 || number == 466) << number;
    EXPECT_TRUE(hasDriverCause) << "the driver's records hang below the error";
    EXPECT_EQ(update->GetExecutor()->GetRowsPending(), 0) << "the failed rows are not retried";
    update->EndUpdate();
    Link->Rollback();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 1);
}

TEST_P(BulkUpdateTest, TakesRowValuesFromTheValueDataSet) {
    TMDataSet rows(nullptr);
    // The field names match the parameter names of the insert; that is how each parameter finds
    // its value.
    const struct {
        const char* Name;
        TMFieldType Type;
    } fields[] = {{"id", mftInteger}, {"name", mftString}, {"price", mftFloat}, {"stamp", mftDateTime}};
    for (const auto& f : fields) {
        TMField* field = rows.GetFields()->Add();
        field->SetName(f.Name);
        field->SetType(f.Type);
    }
    rows.Open();
    for (int id = 100; id < 130; ++id) {
        const TBulkRow row = BulkRow(id);
        rows.Append();
        rows.FieldByName("id")->SetAsInteger(id);
        // A field that is not set stays null in the new row, so unlike SetRow no explicit null is
        // needed.
        if (row.Name) rows.FieldByName("name")->SetAsString(*row.Name);
        rows.FieldByName("price")->SetAsFloat(row.Price);
        if (row.Stamp) rows.FieldByName("stamp")->SetAsDateTime(*row.Stamp);
    }
    auto update = NewInsert();
    // The update refers to rows from here on. It is declared after rows, so it is destroyed first.
    update->SetValueDataSet(&rows);
    update->SetBulkRowsetSize(8);
    update->BeginUpdate();
    // No parameter is set here: each ExecSQL takes the values of the dataset's current row. Thirty
    // rows in arrays of eight make three full arrays, and the last six rows go with Fetch.
    for (rows.First(); !rows.GetEof(); rows.Next()) update->ExecSQL();
    update->Fetch();
    update->EndUpdate();
    const auto stored = QueryRaw(Engine(), "select id, price from bu_items order by id");
    ASSERT_EQ(stored.size(), 30u);
    EXPECT_EQ(*stored.front()[0], "100");
    EXPECT_NEAR(std::stod(*stored.back()[1]), BulkRow(129).Price, 1e-9);
    const auto nulls = QueryRaw(Engine(), "select count(*) from bu_items where name is null");
    EXPECT_EQ(*nulls.at(0).at(0), "2") << "ids 109 and 122 have no name";
}

TEST_P(BulkUpdateTest, ChangingTheStatementEndsTheUpdate) {
    auto update = NewInsert();
    update->SetBulkRowsetSize(10);
    update->BeginUpdate();
    InsertIds(*update, 0, 3);
    // Unlike EndUpdate, a change of the text sends the three pending rows with the old statement
    // before the new one replaces it.
    update->GetSQL()->SetText("delete from bu_items where id = :id");
    EXPECT_FALSE(update->GetInUpdate()) << "the arrays of the old statement are gone";
    EXPECT_EQ(update->GetParamCount(), 1);
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 3) << "the rows collected for the old statement were sent first";
}

TEST_P(BulkUpdateTest, RefusesWhatItCannotDo) {
    TMUpdate update(nullptr);
    update.GetSQL()->SetText("insert into bu_items (id) values (:id)");
    update.ParamByName("id")->SetTypeField("id");
    update.ParamByName("id")->SetAsInteger(1);
    update.SetTypeTable("bu_items");
    EXPECT_EQ(DataErrorOf([&] { update.BeginUpdate(); }), 397) << "no link";
    // ExecSQL outside an update has to begin one itself, so it meets the same error as
    // BeginUpdate.
    EXPECT_EQ(DataErrorOf([&] { update.ExecSQL(); }), 397);

    auto disconnected = OdbcTestEngines::NewLink(Engine());
    update.SetLink(disconnected.get());
    EXPECT_EQ(DataErrorOf([&] { update.BeginUpdate(); }), 397) << "a link not connected";

    update.SetLink(Link.get());
    // The link is connected now, so the long data option is what makes BeginUpdate refuse. This
    // error is an EMOdbcError, while the missing link raised an EMDataError.
    update.ParamByName("id")->SetLongDataOption(plongdataText);
    update.ParamByName("id")->SetLongDataLength(4);
    int number = 0;
    try {
        update.BeginUpdate();
    } catch (const EMOdbcError& e) {
        number = e.GetNumber();
    }
    EXPECT_EQ(number, 450) << "long data cannot travel in parameter arrays";
    EXPECT_FALSE(update.GetInUpdate());

    // The rowset size is held between 1 and 4096: a value outside is moved to the nearer limit
    // without an error.
    update.SetBulkRowsetSize(0);
    EXPECT_EQ(update.GetBulkRowsetSize(), 1);
    update.SetBulkRowsetSize(5000);
    EXPECT_EQ(update.GetBulkRowsetSize(), 4096);
    update.SetTypeTable("  bu_items ");
    EXPECT_EQ(update.GetTypeTable(), "bu_items");
}

TEST_P(BulkUpdateTest, ForgetsALinkThatGoesFirst) {
    auto update = NewInsert();
    update->BeginUpdate();
    InsertIds(*update, 0, 3);
    // Destroys the link while the update still runs with three rows. The update must drop its
    // pointer to the link, or every later call would use freed memory.
    Link.reset();
    EXPECT_EQ(update->GetLink(), nullptr);
    EXPECT_FALSE(update->GetInUpdate());
    EXPECT_EQ(DataErrorOf([&] { update->BeginUpdate(); }), 397);
}

TEST_P(BulkUpdateTest, DisconnectingEndsTheRunningUpdate) {
    auto update = NewInsert();
    update->SetBulkRowsetSize(4);
    update->BeginUpdate();
    InsertIds(*update, 0, 6);  // one full array executed, two rows pending
    ASSERT_TRUE(update->GetExecutor()->GetPrepared());
    // Closing sends the two pending rows while the connection still exists and then ends the
    // update. The update keeps its pointer to the link, so it can start again after Open.
    Link->Close();
    EXPECT_FALSE(update->GetInUpdate()) << "its statement went with the connection";
    EXPECT_EQ(update->GetLink(), Link.get());
    SetRow(*update, BulkRow(6));
    EXPECT_EQ(DataErrorOf([&] { update->ExecSQL(); }), 397) << "the link is not connected";
    // Calling EndUpdate with no update running does nothing and raises nothing.
    update->EndUpdate();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 6) << "the pending rows were sent before the connection went";

    Link->Open();
    update->BeginUpdate();
    InsertIds(*update, 10, 12);
    update->Fetch();
    update->EndUpdate();
    // Six rows from before the disconnect plus ids 10 and 11. Row 6 was refused while the link was
    // closed and is not sent later.
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 8);
}

// Pending rows that cannot be sent when the update ends on its own are
// reported, never dropped in silence; the change itself still happens.
TEST_P(BulkUpdateTest, PendingRowsThatFailOnTheWayOutAreReported) {
    Exec(Engine(), "insert into bu_items (id) values (1)");
    struct TCase {
        const char* what;
        std::function<void(TMUpdate&)> change;
    };
    // The disconnecting case stays last, because the check after the loop expects the link to be
    // closed.
    const TCase cases[] = {
        {"statement changed", [](TMUpdate& u) { u.GetSQL()->SetText("delete from bu_items where id = :id"); }},
        {"parameters replaced",
         [](TMUpdate& u) {
             TMParams other(nullptr);
             u.SetParams(&other);
         }},
        {"link disconnected", [this](TMUpdate&) { Link->Close(); }},
    };
    // The table is not emptied between cases. Id 1 is there from the start, so each case collides
    // whatever became of ids 0 and 2.
    for (const TCase& c : cases) {
        if (!Link->GetConnected()) Link->Open();
        auto update = NewInsert();
        update->SetBulkRowsetSize(10);
        update->BeginUpdate();
        InsertIds(*update, 0, 3);  // id 1 collides
        EXPECT_THROW(c.change(*update), EMOdbcError) << c.what;
        EXPECT_FALSE(update->GetInUpdate()) << c.what;
    }
    EXPECT_FALSE(Link->GetConnected()) << "the link disconnected although its update failed";
}

// Both drivers run a parameter array one row at a time; a plain insert goes
// instead as one statement of many row groups.
TEST_P(BulkUpdateTest, FullBatchesOfAPlainInsertTravelAsOneMultiRowStatement) {
    // Both limits are set to 20, so the group covers a whole batch and GetGroupRows equals the
    // array length.
    Link->SetBulkParArrayLen(20);
    auto update = NewInsert();
    update->SetBulkRowsetSize(20);
    update->BeginUpdate();
    auto* executor = static_cast<TMOdbcSQLUpdate*>(update->GetExecutor());
    EXPECT_EQ(executor->GetGroupRows(), 20);
    EXPECT_NE(executor->GetGroupText().find("),("), std::string::npos) << executor->GetGroupText();
    InsertIds(*update, 0, 45);  // two full batches and five rows left
    update->Fetch();
    update->EndUpdate();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 45);
    // The ids 0 to 44 add up to 45 * 44 / 2 = 990, so a row lost or stored under a wrong id would
    // change the sum.
    EXPECT_EQ(*QueryRaw(Engine(), "select sum(id) from bu_items").at(0).at(0), "990");

    auto change = std::make_unique<TMUpdate>(nullptr);
    change->SetLink(Link.get());
    change->GetSQL()->SetText("update bu_items set name = :name where id = :id");
    change->SetTypeTable("bu_items");
    change->ParamByName("name")->SetTypeField("name");
    change->ParamByName("id")->SetTypeField("id");
    change->ParamByName("name")->SetOption(mpoInput);
    change->ParamByName("id")->SetOption(mpoInput);
    change->SetBulkRowsetSize(20);
    change->BeginUpdate();
    EXPECT_EQ(static_cast<TMOdbcSQLUpdate*>(change->GetExecutor())->GetGroupRows(), 0)
        << "every other statement keeps the plain path";
    for (int id = 0; id < 45; ++id) {
        change->ParamByName("id")->SetAsInteger(id);
        change->ParamByName("name")->SetAsString("n" + IntToStr(id));
        change->ExecSQL();
    }
    change->Fetch();
    change->EndUpdate();
    // Id 44 is the last of the five rows left after two arrays of 20, so its name also proves that
    // Fetch sent the incomplete array.
    EXPECT_EQ(*QueryRaw(Engine(), "select name from bu_items where id = 44").at(0).at(0), "n44");
}

TEST_P(BulkUpdateTest, AFailingRowInTheMiddleOfABatchIsNamedAndRolledBack) {
    Exec(Engine(), "insert into bu_items (id) values (1007)");
    Link->SetBulkParArrayLen(20);
    auto update = NewInsert();
    update->SetBulkRowsetSize(20);
    Link->StartTransaction();
    update->BeginUpdate();
    auto* executor = static_cast<TMOdbcSQLUpdate*>(update->GetExecutor());
    // Exactly 20 rows, so this batch is executed before the failing one starts. It gives the
    // rollback something to undo.
    InsertIds(*update, 980, 1000);  // a full batch that goes in
    int number = 0;
    AnsiString driverSays;
    try {
        // The batch is sent when id 1019 completes it; the collision is with id 1007, at index 7
        // counted from zero.
        InsertIds(*update, 1000, 1020);  // row 7 of the batch collides
    } catch (const EMOdbcError& e) {
        number = e.GetNumber();
        // Starts at 1 because topic 0 is the library's own error; the driver's records follow it.
        for (int i = 1; i < e.GetTopicCount(); ++i) driverSays += e.GetTopics(i)->BrlDescription() + "\n";
    }
    EXPECT_TRUE(number == 465 || number == 466) << number;
    EXPECT_FALSE(driverSays.empty()) << "the driver's records hang below the error";
    if (Engine() == "postgresql") {
        EXPECT_NE(driverSays.find("(id)=(1007)"), AnsiString::npos) << "the server names the row: " << driverSays;
    }
    EXPECT_EQ(executor->GetRowsPending(), 0) << "the failed rows are not retried";
    update->EndUpdate();
    Link->Rollback();
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 1) << "the whole load went with the transaction";
}

TEST_P(BulkUpdateTest, ATextWithANulCharacterIsRefused) {
    auto update = NewInsert();
    update->SetBulkRowsetSize(4);
    update->BeginUpdate();
    InsertIds(*update, 0, 2);
    SetRow(*update, BulkRow(2));
    // The length is given explicitly, because a string built from the literal alone would end at
    // the NUL. The array has room for four rows, so the error comes when the row is taken in, not
    // when the array is sent.
    update->ParamByName("name")->SetAsString(AnsiString("a\0b", 3));
    EXPECT_EQ(OdbcErrorOf([&] { update->ExecSQL(); }), 458);
    update->EndUpdate();

    update->ParamByName("name")->SetAsString(AnsiString("\0", 1));
    EXPECT_EQ(OdbcErrorOf([&] { update->ExecSQL(); }), 458) << "outside an update too";
    // The refused rows were not stored, and ids 0 and 1 were still pending when EndUpdate dropped
    // them.
    EXPECT_EQ(CountRows(Engine(), "bu_items"), 0);
}

// Runs every test above once per engine. The engine's name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, BulkUpdateTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// ---- A link without bulk updates ----

class TPlainLink : public TMCustomDBLink {
    // Overrides connection, transactions and plain execution with empty bodies but nothing for
    // bulk updates, so the base class's answer to BeginUpdate is what gets tested.
    BRL_CLASS(TPlainLink, TMCustomDBLink)
    TPlainLink() : TMCustomDBLink(nullptr) {}
    // Called here because the overrides of this class still answer virtual calls during its own
    // destructor; in the base destructor they no longer would.
    ~TPlainLink() override { BeforeDestruction(); }
    bool GetInTransaction() const override { return false; }
    std::unique_ptr<TMCustomResultSet> CreateResultSet(TKMQuery*) override { return nullptr; }

protected:
    // Does nothing, so Open succeeds without a server.
    void DoConnect(const AnsiString&, const AnsiString&) override {}
    void DoDisconnect() override {}
    void DoStartTransaction() override {}
    void DoCommit() override {}
    void DoRollback() override {}
    void DoExecSQL(const AnsiString&, TMParams*) override {}
};

TEST(BulkUpdateLinkTest, LinkWithoutBulkUpdateRefusesIt) {
    TPlainLink link;
    // The link must be open, or BeginUpdate would stop earlier with 397 for a link that is not
    // connected.
    link.Open();
    TMUpdate update(nullptr);
    update.SetLink(&link);
    update.GetSQL()->SetText("delete from t");
    EXPECT_EQ(DataErrorOf([&] { update.BeginUpdate(); }), 398);
    EXPECT_EQ(DataErrorOf([&] { update.ExecSQL(); }), 398);
    EXPECT_FALSE(update.GetInUpdate());
}

}  // namespace

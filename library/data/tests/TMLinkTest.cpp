// The abstract database link, result set and bulk-update executor, driven
// through small fakes: connecting, bound queries, transactions, and the
// statement events with the text a handler may rewrite.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/data/TMCustomDBLink.h"
#include "library/data/TMCustomResultSet.h"
#include "library/data/TMCustomSQLUpdate.h"
#include "library/data/TMDataSet.h"
#include "library/data/TMParams.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TBrlList.h"

namespace {

// What the fakes did, in order.
using TLog = std::vector<std::string>;

// Records its calls in a log held by reference, so that log must outlive the result set. The
// column getters return empty answers because the tests check only opening, positioning and the
// reports around them.
class TFakeResultSet : public TMCustomResultSet {
    BRL_CLASS(TFakeResultSet, TMCustomResultSet)
    TFakeResultSet(TMCustomDBLink* link, TLog& log) : TMCustomResultSet(link, nullptr), FLog(log) {}

    // Both switches are read after the call has been logged, so a failing call still leaves its
    // entry.
    bool FailExecute = false;
    bool FailPosition = false;

    int GetColumnCount() override { return 0; }
    int GetPosition() override { return FPosition; }
    // Moves to row 2 and back the way a driver does when it must fetch to the end to learn the
    // count. Both moves go through SetPositionCommonCode, so one GetCount raises two pairs of
    // fetch reports. The answer 3 is the last index plus one.
    int GetCount() override {
        const int saved = FPosition;
        SetPositionCommonCode(2);
        SetPositionCommonCode(saved);
        return 3;
    }
    bool GetFetchedAll() override { return true; }
    bool GetIsEmpty() override { return false; }
    AnsiString GetColumnName(int) override { return {}; }
    TMFieldType GetColumnType(int) override { return mftString; }
    bool IsColumnNull(int) override { return true; }
    AnsiString GetColumnString(int) override { return {}; }
    int GetColumnInteger(int) override { return 0; }
    double GetColumnFloat(int) override { return 0; }
    long double GetColumnExtended(int) override { return 0; }
    TDateTime GetColumnDateTime(int) override { return 0; }

protected:
    // Reached through SetPositionCommonCode, which puts the fetch reports around it. FPosition
    // changes only after the failure check, so a failed move leaves the old row current.
    void SetPosition(int position) override {
        FLog.push_back("position " + std::to_string(position));
        if (FailPosition) throw EMDataError(341, "fetch");
        FPosition = position;
    }
    // Receives the text as the qcBeforeOpen handler left it. A successful run puts the cursor on
    // row 0; after a failure the position is what it was before, -1 on a result set that was never
    // opened.
    void Execute(const AnsiString& text, TMParams*) override {
        FLog.push_back("execute " + text);
        if (FailExecute) throw EMDataError(341, "open");
        FPosition = 0;
    }

private:
    TLog& FLog;
    int FPosition = -1;
};

// Stands in for a driver link: each Do... method logs its call first and then fails or changes
// InTransaction. An empty log entry therefore means that the base refused the step before it got
// to the driver side.
class TFakeLink : public TMCustomDBLink {
    BRL_CLASS(TFakeLink, TMCustomDBLink)
    // Logs into `log` when given, so that it outlives the link.
    explicit TFakeLink(TLog* log = nullptr) : TMCustomDBLink(nullptr), Log(log ? *log : FOwnLog) {}
    // BeforeDestruction has to run here, while this class's overrides are still in place. Once the
    // base destructor runs, a virtual call no longer reaches DoDisconnect above it, and the
    // "disconnect" entry would be lost.
    ~TFakeLink() override { BeforeDestruction(); }

private:
    TLog FOwnLog;

public:
    TLog& Log;
    // Plays the driver's transaction state. The base reads it through GetInTransaction when it
    // decides whether a start, commit or rollback is allowed.
    bool InTransaction = false;
    bool FailConnect = false;
    bool FailExec = false;
    bool ThrowForeign = false;
    bool FailRollback = false;

    bool GetInTransaction() const override { return InTransaction; }
    std::unique_ptr<TMCustomResultSet> CreateResultSet(TKMQuery*) override {
        return std::make_unique<TFakeResultSet>(this, Log);
    }

protected:
    // Without an OnBeforeConnect handler user and password are both empty, so the entry reads
    // "connect /".
    void DoConnect(const AnsiString& user, const AnsiString& password) override {
        Log.push_back("connect " + user + "/" + password);
        if (FailConnect) throw EMDataError(391, "connect");
    }
    void DoDisconnect() override { Log.push_back("disconnect"); }
    void DoStartTransaction() override {
        Log.push_back("start");
        InTransaction = true;
    }
    void DoCommit() override {
        Log.push_back("commit");
        InTransaction = false;
    }
    // When FailRollback is set, InTransaction stays true, as the throw comes before the reset.
    void DoRollback() override {
        Log.push_back("rollback");
        if (FailRollback) throw EMDataError(393, "rollback");
        InTransaction = false;
    }
    // Places the markers the way a driver link does, so the tests see what a
    // driver would be handed.
    void DoExecSQL(const AnsiString& text, TMParams* params) override {
        // Works on a copy because the markers change the text. With null params the text goes to
        // the log untouched.
        AnsiString sent = text;
        if (params) {
            TBrlListOfIntegers markers(16);
            // Returns the text with each named parameter replaced by a marker and lists in
            // `markers` which parameter belongs to each one. "where k = :k" becomes "where k = ?",
            // and the loop then adds " [k]". If this call throws, no "exec" entry is written.
            sent = params->AdjustToQueryText(text, &markers, false);
            for (int k = 0; k < markers.GetCount(); ++k)
                sent += " [" + params->GetParams(markers.GetValues(k))->GetName() + "]";
        }
        Log.push_back("exec " + sent);
        // An int belongs to no exception class, so only a handler for anything at all can report
        // it. It is tested before FailExec and wins when both are set.
        if (ThrowForeign) throw 42;
        if (FailExec) throw EMDataError(341, "exec");
    }
};

// One OnQuery call as the handler saw it.
struct TReport {
    TMQueryContext context;
    // A copy taken before any rewriting, so it shows what the handler was given and not what it
    // left behind.
    AnsiString text;
    TMParams* params;
    // Good only for comparing with null: by the time a test reads the report, the exception it
    // pointed to is gone.
    const Exception* e;
    AnsiString message;  // of e, read while it was alive
};

class TMLinkTest : public ::testing::Test {
protected:
    // Installs a handler that first records the call and then, in the one context chosen by
    // RewriteIn, replaces the text. The order matters, since the report must hold the text as it
    // arrived.
    TMLinkTest() {
        Link.OnQuery = [this](TMCustomDBLink* sender, AnsiString& text, TMParams* params, TMQueryContext context,
                              const Exception* e) {
            EXPECT_EQ(sender, &Link);
            Reports.push_back({context, text, params, e, e ? e->GetAnsiMessage() : AnsiString()});
            // An unset RewriteIn equals no context, so nothing is rewritten until a test asks for
            // it.
            if (context == RewriteIn) text = Rewrite;
        };
    }

    // Reduces the reports to their contexts, so that a test can compare the whole sequence at once
    // and notice a missing, doubled or misplaced report.
    std::vector<TMQueryContext> Contexts() const {
        std::vector<TMQueryContext> contexts;
        for (const TReport& r : Reports) contexts.push_back(r.context);
        return contexts;
    }

    TFakeLink Link;
    std::vector<TReport> Reports;
    std::optional<TMQueryContext> RewriteIn;
    AnsiString Rewrite;
};

// A stand-in for the query: binds itself the way TKMQuery::SetLink does and
// forgets its link when told the link is going.
class TBoundQuery : public TMDataSet {
    BRL_CLASS(TBoundQuery, TMDataSet)
    explicit TBoundQuery(TMCustomDBLink* link) : TMDataSet(nullptr) { Bind(link); }
    // Bind(nullptr) takes the query off the link's list, which would otherwise keep a pointer to a
    // dead object. If the link went first, Notification has already cleared FLink and the call
    // does nothing.
    ~TBoundQuery() override {
        BeforeDestruction();
        Bind(nullptr);
    }

    // Leaves the old link before joining the new one, so a query bound this way stands on one list
    // at a time. Null is accepted on either side.
    void Bind(TMCustomDBLink* link) {
        if (FLink) FLink->RemoveQuery(this);
        FLink = link;
        if (FLink) FLink->AddQuery(this);
    }
    void Notification(TComponent* component, TOperation operation) override {
        TMDataSet::Notification(component, operation);
        // Only clears the field and does not call RemoveQuery, because the link is already taking
        // its list apart. A second notification from the same link finds FLink null and changes
        // nothing.
        if (operation == opRemove && component == FLink) FLink = nullptr;
    }
    TMCustomDBLink* GetLink() const { return FLink; }

private:
    TMCustomDBLink* FLink = nullptr;
};

}  // namespace

TEST_F(TMLinkTest, ConnectingAsksForTheLoginOnce) {
    int changes = 0;
    // The login arrives empty and is passed by reference; what the handler writes is what
    // DoConnect receives.
    Link.OnBeforeConnect = [](TMCustomDBLink*, AnsiString& user, AnsiString& password) {
        EXPECT_EQ(user, "");
        EXPECT_EQ(password, "");
        user = "kasjer";
        password = "tajne";
    };
    Link.OnAfterConnectChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &Link);
        ++changes;
    };
    Link.Open();
    EXPECT_TRUE(Link.GetConnected());
    EXPECT_TRUE(Link.IsReallyConnected());
    Link.SetConnected(true);  // the current value: nothing
    EXPECT_EQ(changes, 1);
    Link.Close();
    // A second Close is no change of state: the count stays at 2 and the log shows a single
    // "disconnect".
    Link.Close();
    EXPECT_FALSE(Link.GetConnected());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Link.Log, (TLog{"connect kasjer/tajne", "disconnect"}));
}

TEST_F(TMLinkTest, FailedConnectStaysDisconnected) {
    int changes = 0;
    Link.OnAfterConnectChange = [&](TObject*) { ++changes; };
    // DoConnect throws after logging, so the base must neither count the link as connected nor
    // report a change.
    Link.FailConnect = true;
    EXPECT_THROW(Link.Open(), EMDataError);
    EXPECT_FALSE(Link.GetConnected());
    EXPECT_EQ(changes, 0);
}

TEST_F(TMLinkTest, DisconnectingClosesEveryBoundQuery) {
    TBoundQuery first(&Link);
    TBoundQuery second(&Link);
    Link.Open();
    first.Open();
    second.Open();
    ASSERT_EQ(Link.GetQueryCount(), 2);
    EXPECT_EQ(Link.GetQueries<TBoundQuery>(0), &first);
    EXPECT_EQ(Link.GetQueries<TBoundQuery>(1), &second);
    // An index outside 0..count-1 gives null and raises nothing.
    EXPECT_EQ(Link.GetQueries<TBoundQuery>(-1), nullptr);
    EXPECT_EQ(Link.GetQueries<TBoundQuery>(2), nullptr);
    Link.Close();
    EXPECT_FALSE(first.GetActive());
    EXPECT_FALSE(second.GetActive());
    EXPECT_EQ(Link.GetQueryCount(), 2);  // closed, still bound

    // Unbinding removes just this query; the first one stays on the list.
    second.Bind(nullptr);
    EXPECT_EQ(Link.GetQueryCount(), 1);
}

TEST_F(TMLinkTest, DestroyedLinkDisconnectsAndDetachesItsQueries) {
    // The queries and the log are declared outside the inner block so that they outlive the link
    // and can be examined after it is gone.
    TBoundQuery first(nullptr);
    TBoundQuery second(nullptr);
    TLog log;
    {
        TFakeLink link(&log);
        first.Bind(&link);
        second.Bind(&link);
        link.AddQuery(&first);  // listed twice: detached once per entry
        link.Open();
        first.Open();
        // Set only after Open, whose own change would trip it. From here on, just the link's
        // destruction could call it.
        link.OnAfterConnectChange = [](TObject*) { ADD_FAILURE() << "told while going"; };
    }
    EXPECT_EQ(log, (TLog{"connect /", "disconnect"}));
    EXPECT_FALSE(first.GetActive());
    EXPECT_EQ(first.GetLink(), nullptr);
    EXPECT_EQ(second.GetLink(), nullptr);
}

TEST_F(TMLinkTest, Transactions) {
    // Turns a call into the number of the error it raised, or 0 if it raised none. Exceptions of
    // another type pass through and fail the test.
    auto number = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const EMDataError& e) {
            return e.GetNumber();
        }
        return 0;
    };
    // The connection is checked first: on a closed link even a Commit without a transaction gives
    // 391, while the same call on an open link gives 393.
    EXPECT_EQ(number([&] { Link.StartTransaction(); }), 391);
    EXPECT_EQ(number([&] { Link.Commit(); }), 391);
    EXPECT_EQ(number([&] { Link.ExecSQL("x", nullptr); }), 391);
    Link.Rollback();  // disconnected: nothing

    Link.Open();
    Link.Rollback();  // outside a transaction: nothing
    EXPECT_EQ(number([&] { Link.Commit(); }), 393);
    Link.StartTransaction();
    // Transactions do not nest. The refusal leaves the running one alone, so the Commit that
    // follows succeeds.
    EXPECT_EQ(number([&] { Link.StartTransaction(); }), 392);
    Link.Commit();
    Link.StartTransaction();
    Link.FailRollback = true;
    EXPECT_EQ(number([&] { Link.Rollback(); }), 0);  // swallowed
    EXPECT_TRUE(Link.GetConnected());
    // The refused calls and the two idle rollbacks left no entries, so they never got as far as
    // the driver methods.
    EXPECT_EQ(Link.Log, (TLog{"connect /", "start", "commit", "start", "rollback"}));
}

TEST_F(TMLinkTest, ExecSQLRunsTheTextTheHandlerLeaves) {
    Link.Open();
    TMParams params(nullptr);
    // Called for its side effect: it makes the parameter k known, so that ByName finds it. The
    // returned text and the marker list are not needed here.
    params.AdjustToQueryText("update T set d = getdate() where k = :k", nullptr, false);
    params.ByName("k")->SetAsInteger(7);

    // The handler sees the statement with its named parameters, before any
    // marker is placed, and adapts it to the engine.
    Link.OnQuery = [&](TMCustomDBLink*, AnsiString& text, TMParams* p, TMQueryContext context, const Exception*) {
        Reports.push_back({context, text, p, nullptr, {}});
        if (context == qcBeforeExecute) text = "update T set d = CURRENT_TIMESTAMP where k = :k";
    };
    Link.ExecSQL("update T set d = getdate() where k = :k", &params);
    EXPECT_EQ(Link.Log.back(), "exec update T set d = CURRENT_TIMESTAMP where k = ? [k]");
    ASSERT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforeExecute, qcExecuteSuccess}));
    EXPECT_EQ(Reports[0].text, "update T set d = getdate() where k = :k");
    EXPECT_EQ(Reports[0].params, &params);
    // For ExecSQL the closing report shows the rewritten text. Result sets and bulk updates
    // differ: their later reports show the text they were given.
    EXPECT_EQ(Reports[1].text, "update T set d = CURRENT_TIMESTAMP where k = :k");
}

TEST_F(TMLinkTest, FailedStatementIsReportedOnceAndPropagatesUnchanged) {
    Link.Open();
    Link.FailExec = true;
    try {
        Link.ExecSQL("delete from T", nullptr);
        ADD_FAILURE() << "nothing raised";
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetNumber(), 341);
        EXPECT_EQ(e.GetDetail(), "exec");
    }
    ASSERT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforeExecute, qcExecuteFailure}));
    EXPECT_EQ(Reports[0].e, nullptr);
    ASSERT_NE(Reports[1].e, nullptr);
    // The message is compared with that of a fresh error of the same number and detail, as the
    // reported exception no longer exists.
    EXPECT_EQ(Reports[1].message, EMDataError(341, "exec").GetAnsiMessage());

    // Something that is no platform exception: reported without it.
    Reports.clear();
    Link.FailExec = false;
    Link.ThrowForeign = true;
    EXPECT_THROW(Link.ExecSQL("delete from T", nullptr), int);
    ASSERT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforeExecute, qcExecuteFailure}));
    EXPECT_EQ(Reports[1].e, nullptr);
}

TEST_F(TMLinkTest, ExecutingAMacroIsRefusedAndReported) {
    Link.Open();
    TMParams params(nullptr);
    params.AdjustToQueryText("delete from T where k = :k", nullptr, false);
    // SetText gives the parameter a piece of statement text in place of a value. ExecSQL refuses
    // that with 388 after the qcBeforeExecute report, and the log keeps only the connect, so
    // nothing was executed.
    params.ByName("k")->SetText("1 or 1=1");
    try {
        Link.ExecSQL("delete from T where k = :k", &params);
        ADD_FAILURE() << "nothing raised";
    } catch (const EMDataError& e) {
        EXPECT_EQ(e.GetNumber(), 388);
    }
    EXPECT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforeExecute, qcExecuteFailure}));
    EXPECT_EQ(Link.Log, (TLog{"connect /"}));
}

TEST_F(TMLinkTest, ResultSetOpenRunsTheRewrittenTextAndFetchesShowTheQuerysText) {
    TMParams params(nullptr);
    std::unique_ptr<TMCustomResultSet> rs = Link.CreateResultSet(nullptr);
    // The closed link is noticed before any handler is asked, hence no reports at all.
    EXPECT_THROW(rs->Open("select 1", &params), EMDataError);  // 391
    EXPECT_TRUE(Reports.empty());

    Link.Open();
    RewriteIn = qcBeforeOpen;
    Rewrite = "select 1 limit 1";
    rs->Open("select top 1 1", &params);
    EXPECT_EQ(Link.Log.back(), "execute select 1 limit 1");

    RewriteIn = qcBeforeFetch;
    Rewrite = "ignored";
    Reports.clear();
    // Opening left the cursor on row 0. The count moves it to 2 and back to 0, which gives the two
    // pairs of reports checked below.
    EXPECT_EQ(rs->GetCount(), 3);
    EXPECT_EQ(rs->GetPosition(), 0);
    EXPECT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforeFetch, qcFetchSuccess, qcBeforeFetch, qcFetchSuccess}));
    for (const TReport& r : Reports) {
        EXPECT_EQ(r.text, "select top 1 1");  // the handler's change is dropped
        EXPECT_EQ(r.params, &params);
    }

    // The cast holds because TFakeLink::CreateResultSet creates nothing but TFakeResultSet.
    auto* fake = static_cast<TFakeResultSet*>(rs.get());
    fake->FailPosition = true;
    Reports.clear();
    EXPECT_THROW(rs->SetPositionCommonCode(1), EMDataError);
    EXPECT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforeFetch, qcFetchFailure}));

    fake->FailExecute = true;
    Reports.clear();
    RewriteIn.reset();
    EXPECT_THROW(rs->Open("select 2", nullptr), EMDataError);
    EXPECT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforeOpen, qcOpenFailure}));
    EXPECT_EQ(Reports[1].text, "select 2");
}

TEST_F(TMLinkTest, BaseRefusesBulkUpdatesAndLongData) {
    auto number = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const EMDataError& e) {
            return e.GetNumber();
        }
        return 0;
    };
    // TFakeLink does not override CreateSQLUpdate, so this reaches the base's refusal.
    EXPECT_EQ(number([&] { Link.CreateSQLUpdate(nullptr, 10); }), 398);
    std::unique_ptr<TMCustomResultSet> rs = Link.CreateResultSet(nullptr);
    char buffer[8];
    bool isNull = false;
    int read = 0;
    EXPECT_EQ(number([&] { rs->GetLongDataPortion(buffer, isNull, read, 8, false, 0, nullptr); }), 399);
    EXPECT_FALSE(rs->ExternalIndexSupport());
    EXPECT_EQ(rs->GetExternalIndexData(), nullptr);
    int row = 0;
    // The row is kept as a bare pointer and handed back unchanged, so the test compares addresses.
    rs->SetExternalRow(&row);
    EXPECT_EQ(rs->GetExternalRow(), &row);
}

namespace {

class TFakeUpdate : public TMCustomSQLUpdate {
    BRL_CLASS(TFakeUpdate, TMCustomSQLUpdate)
    TFakeUpdate(TMCustomDBLink* link, TMParams* params, int maxRows, TLog& log)
        : TMCustomSQLUpdate(nullptr, link, params), FMaxRows(maxRows), FLog(log) {}
    // Called here for the same reason as in TFakeLink: the teardown must still find DoUnPrepare
    // overridden.
    ~TFakeUpdate() override { BeforeDestruction(); }

    bool FailPrepare = false;
    bool FailDestroy = false;

protected:
    // The base takes this as a wish and raises a value below 1 to 1.
    int DeclareMaxRowsPending() override { return FMaxRows; }
    void DoDestroyArrays(TMParams*) override {
        FLog.push_back("destroy");
        if (FailDestroy) throw EMDataError(341, "destroy");
    }
    void DoCreateArrays(const AnsiString& text, TMParams*) override { FLog.push_back("create " + text); }
    void DoPrepare(TMParams*) override {
        FLog.push_back("prepare");
        if (FailPrepare) throw EMDataError(341, "prepare");
    }
    // `row` is the place within the current batch and starts again from 0 after each fetch. The
    // value logged is the one the parameter holds at the moment of adding.
    void DoAddRow(TMParams* params, int row) override {
        FLog.push_back("row " + std::to_string(row) + " = " + params->GetParams(0)->GetAsString());
    }
    void DoFetchRows(TMParams*, int count) override { FLog.push_back("fetch " + std::to_string(count)); }
    void DoUnPrepare(TMParams*) override { FLog.push_back("unprepare"); }

private:
    int FMaxRows;
    TLog& FLog;
};

}  // namespace

TEST_F(TMLinkTest, BulkUpdateCollectsRowsUpToItsMaximum) {
    TMParams params(nullptr);
    params.AdjustToQueryText("insert into T values (:v)", nullptr, false);
    TLog log;
    // The link is never opened in this test; the update uses it here to deliver its reports.
    TFakeUpdate update(&Link, &params, 3, log);
    RewriteIn = qcBeforeBeginUpdate;
    Rewrite = "insert into T (v) values (:v)";
    update.CreateArrays("insert into T values (:v)");
    EXPECT_EQ(update.GetMaxRowsPending(), 3);
    update.Prepare();
    update.Prepare();  // once
    EXPECT_TRUE(update.GetPrepared());

    std::vector<int> results;
    for (int v = 1; v <= 4; ++v) {
        params.ByName("v")->SetAsInteger(v);
        results.push_back(update.AddRow());
    }
    // The maximum is 3, so rows 1 and 2 only wait and return 0. The third fills the batch, which
    // is run at once and returns 3. The fourth starts a new batch and returns 0, leaving one row
    // for FetchRows.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 3, 0}));
    EXPECT_EQ(update.FetchRows(), 1);
    EXPECT_EQ(update.FetchRows(), 0);  // nothing pending: no report
    EXPECT_EQ(log, (TLog{"create insert into T (v) values (:v)", "prepare", "row 0 = 1", "row 1 = 2", "row 2 = 3",
                         "fetch 3", "row 0 = 4", "fetch 1"}));
    EXPECT_EQ(Contexts(), (std::vector<TMQueryContext>{
                              qcBeforeBeginUpdate, qcBeginUpdateSuccess, qcBeforePrepareUpdate, qcPrepareUpdateSuccess,
                              qcBeforeUpdateFetch, qcUpdateFetchSuccess, qcBeforeUpdateFetch, qcUpdateFetchSuccess}));
    // Later reports show the statement as the update gave it.
    EXPECT_EQ(Reports.back().text, "insert into T values (:v)");
    EXPECT_EQ(Reports.back().params, &params);

    params.ByName("v")->SetAsInteger(5);
    update.AddRow();
    // Drops the waiting row without running it, so the next FetchRows has nothing to do and
    // returns 0.
    update.DiscardRows();
    EXPECT_EQ(update.FetchRows(), 0);
    update.UnPrepare();
    update.UnPrepare();
    EXPECT_FALSE(update.GetPrepared());
    EXPECT_EQ(std::count(log.begin(), log.end(), "unprepare"), 1);
}

TEST_F(TMLinkTest, BulkUpdateWithOneRowExecutesEachAtOnce) {
    TMParams params(nullptr);
    params.AdjustToQueryText(":v", nullptr, false);
    params.ByName("v")->SetAsInteger(1);
    TLog log;
    TFakeUpdate update(&Link, &params, 0, log);  // 0 declared: raised to 1
    update.CreateArrays(":v");
    EXPECT_EQ(update.GetMaxRowsPending(), 1);
    // With a maximum of 1 each row fills its batch, so AddRow runs it straight away and no
    // FetchRows is needed.
    EXPECT_EQ(update.AddRow(), 1);
    EXPECT_EQ(update.AddRow(), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "fetch 1"), 2);
}

TEST_F(TMLinkTest, BulkUpdateFailuresAndTeardown) {
    TMParams params(nullptr);
    TLog log;
    {
        TFakeUpdate update(&Link, &params, 2, log);
        update.CreateArrays("x");
        update.FailPrepare = true;
        // Drops the reports of CreateArrays, so that only those of Prepare are compared.
        Reports.clear();
        EXPECT_THROW(update.Prepare(), EMDataError);
        EXPECT_FALSE(update.GetPrepared());
        EXPECT_EQ(Contexts(), (std::vector<TMQueryContext>{qcBeforePrepareUpdate, qcPrepareUpdateFailure}));
        // A failed Prepare leaves the update unprepared, so it can simply be tried again.
        update.FailPrepare = false;
        update.Prepare();
        update.FailDestroy = true;
        update.DestroyArrays();  // swallowed
    }
    EXPECT_EQ(log.back(), "unprepare");  // the destructor unprepares

    TFakeUpdate unlinked(nullptr, &params, 2, log);  // no link: no reports
    Reports.clear();
    unlinked.CreateArrays("y");
    EXPECT_TRUE(Reports.empty());
}

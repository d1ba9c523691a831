// The ODBC errors: codes, messages and descriptions in both languages, and the
// driver's diagnostic records chained as causes, read from prepared records.

#include <gtest/gtest.h>

#include <sql.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "library/data/EMOdbcError.h"

namespace {

// Checks the texts of EMOdbcError and how the driver's diagnostic records are attached to it as
// further topics. No database is needed: UseFakeDriver stores prepared records and points
// EMOdbcDriverError::DiagRecReader at FakeDiagRec, which answers from them and notes what it was
// asked. Raised then makes the library throw and returns the caught error, whose topic 0 is the
// error itself and whose driver records start at topic 1. Language and DiagRecReader are static
// and shared by all tests, so the fixture puts both back after each one.
class EMOdbcErrorTest : public ::testing::Test {
protected:
    void SetUp() override { FLanguage = EMException::Language; }
    void TearDown() override {
        EMException::Language = FLanguage;
        EMOdbcDriverError::DiagRecReader = &SQLGetDiagRec;
    }

private:
    int FLanguage = 0;
};

// What a fake driver reports for one handle.
struct TFakeRecord {
    // Sets the three values that most records need; rc and reportedLength keep their defaults and
    // are changed afterwards by the tests that need them. The state is kept as a pointer, so it
    // must outlive the record, as a literal does.
    TFakeRecord(const char* s, SQLINTEGER n, std::string m) : state(s), native(n), message(std::move(m)) {}
    const char* state;
    SQLINTEGER native;
    std::string message;
    SQLRETURN rc = SQL_SUCCESS;
    // Lets a record claim a length that differs from its text, to test how the reader copes with
    // it.
    std::optional<SQLSMALLINT> reportedLength;  // else the message's length
};

std::vector<TFakeRecord> Records;
std::vector<SQLSMALLINT> AskedRecords;
SQLHANDLE AskedHandle = nullptr;
SQLSMALLINT AskedType = 0;

// Has the signature of SQLGetDiagRec and follows its rules for record numbers, truncation and
// return codes, so the library's reader cannot tell the difference.
SQLRETURN FakeDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* sqlState,
                      SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength, SQLSMALLINT* textLength) {
    // Noted before any check, so a request answered with SQL_NO_DATA is in the list too.
    AskedRecords.push_back(record);
    AskedHandle = handle;
    AskedType = handleType;
    // ODBC numbers its records from 1, and SQL_NO_DATA tells the reader that there are no more.
    if (record < 1 || record > static_cast<SQLSMALLINT>(Records.size())) return SQL_NO_DATA;
    const TFakeRecord& r = Records[static_cast<size_t>(record - 1)];
    // A failing record returns before any output is written.
    if (r.rc != SQL_SUCCESS && r.rc != SQL_SUCCESS_WITH_INFO) return r.rc;
    // Copies five characters and the terminator, so a record that gets this far needs a state of
    // exactly five characters.
    std::memcpy(sqlState, r.state, 6);
    *nativeError = r.native;
    // One byte of the buffer is kept for the terminating zero written below.
    const size_t copied = std::min<size_t>(r.message.size(), static_cast<size_t>(bufferLength - 1));
    std::memcpy(message, r.message.data(), copied);
    message[copied] = 0;
    *textLength = r.reportedLength.value_or(static_cast<SQLSMALLINT>(r.message.size()));
    // As in ODBC, a text that did not fit is reported by SQL_SUCCESS_WITH_INFO, while textLength
    // still gives the full length.
    return copied < r.message.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Also clears the notes of earlier requests, so a test that calls this in a loop sees only the
// requests of the current case.
void UseFakeDriver(std::vector<TFakeRecord> records) {
    Records = std::move(records);
    AskedRecords.clear();
    AskedHandle = nullptr;
    EMOdbcDriverError::DiagRecReader = &FakeDiagRec;
}

int Handle = 0;  // its address stands for a statement handle

// GenerateOdbcDriverErrors is expected to throw for every return code, even SQL_SUCCESS. The error
// is returned by value, so the tests depend on copies keeping the chain.
EMOdbcError Raised(int number, SQLRETURN rc, SQLHANDLE handle = &Handle) {
    try {
        EMOdbcError::GenerateOdbcDriverErrors(number, rc, SQL_HANDLE_STMT, handle);
    } catch (const EMOdbcError& e) {
        return e;
    }
    ADD_FAILURE() << "nothing raised";
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned.
    return EMOdbcError(0, 0);
}

// Gives nullptr when the topic is not a driver record, as for topic 0, which is the EMOdbcError
// itself.
const EMOdbcDriverError* Record(const EMException& e, int topic) {
    return dynamic_cast<const EMOdbcDriverError*>(e.GetTopics(topic));
}

}  // namespace

TEST_F(EMOdbcErrorTest, CodesMessagesAndDescriptions) {
    struct TCase {
        int language;
        int number;
        SQLRETURN rc;
        const char* visible;
        const char* description;
    };
    // The description joins the text for the number and a line for the return code, and either
    // part may be absent. With rc 0 the second line is left out; 411 has no text of its own, so
    // only the code line remains; 492 with rc 0 leaves nothing. Return code 7 has no known name,
    // so just the number is shown. Language 1 is English, while 0 and 2 both give Polish.
    const TCase cases[] = {
        {1, 412, SQL_ERROR, "[MODBC/412] Database error",
         "SQL statement execution error\r\nODBC call error code: [-1] SQL_ERROR"},
        {0, 412, SQL_ERROR, "[MODBC/412] Błąd operacji bazodanowej",
         "Błąd wykonania polecenia SQL\r\nKod błędu funkcji ODBC: [-1] SQL_ERROR"},
        {1, 426, 0, "[MODBC/426] Database error", "Cannot scroll backwards - cursor is forward-only"},
        {0, 426, 0, "[MODBC/426] Błąd operacji bazodanowej", "Nie można przesuwać wstecz kursora jednokierunkowego"},
        {1, 411, SQL_NO_DATA, "[MODBC/411] Database error", "ODBC call error code: [100] SQL_NO_DATA"},
        {0, 411, SQL_NO_DATA, "[MODBC/411] Błąd operacji bazodanowej", "Kod błędu funkcji ODBC: [100] SQL_NO_DATA"},
        {1, 407, SQL_SUCCESS_WITH_INFO, "[MODBC/407] Database error",
         "Data Source connect error\r\nODBC call error code: [1] SQL_SUCCESS_WITH_INFO"},
        {0, 407, 0, "[MODBC/407] Błąd operacji bazodanowej", "Bład łączenia do źródła danych"},
        {1, 421, SQL_STILL_EXECUTING, "[MODBC/421] Database error",
         "Cursor scrolling error\r\nODBC call error code: [2] SQL_STILL_EXECUTING"},
        {1, 425, SQL_NEED_DATA, "[MODBC/425] Database error",
         "Cursor scrolling error\r\nODBC call error code: [99] SQL_NEED_DATA"},
        {1, 401, SQL_INVALID_HANDLE, "[MODBC/401] Database error",
         "Environment handle allocation error\r\nODBC call error code: [-2] SQL_INVALID_HANDLE"},
        {1, 464, 7, "[MODBC/464] Database error",
         "Update statement paramset size setting error\r\nODBC call error code: [7]"},
        {0, 464, 0, "[MODBC/464] Błąd operacji bazodanowej",
         "Bład ustawiania rozmiaru tabel wartości parametrów dla polecenia zmieniającego"},
        {1, 491, 0, "[MODBC/491] Database error", "Table columns definition query error"},
        {0, 496, 0, "[MODBC/496] Błąd operacji bazodanowej", "Błąd odczytu definicji kolumn tabeli"},
        {1, 492, 0, "[MODBC/492] Database error", ""},
        {1, 476, 0, "[MODBC/476] Database error", "Type query option error"},
        {1, 484, 0, "[MODBC/484] Database error", "Update statement option error"},
        {1, 485, 0, "[MODBC/485] Database error", ""},
        {2, 468, 0, "[MODBC/468] Błąd operacji bazodanowej", "Wartość przekracza rozmiar / precyzję kolumny"},
    };
    for (const TCase& c : cases) {
        // Set before the error is created, so the texts are made and read in the same language.
        EMException::Language = c.language;
        const EMOdbcError e(c.number, c.rc);
        const std::string what = std::to_string(c.number) + " / " + std::to_string(c.rc);
        EXPECT_EQ(e.GetCode(), "MODBC/" + std::to_string(c.number)) << what;
        EXPECT_EQ(e.GetAnsiMessage(), Ansi(c.visible)) << what;
        EXPECT_EQ(e.GetDescription(), Ansi(c.description)) << what;
        EXPECT_EQ(e.BrlIcon(), EMException::IconError) << what;
    }
}

TEST_F(EMOdbcErrorTest, DriverRecordInBothLanguages) {
    EMException::Language = 1;
    // The arguments are record number, state, message and native error. The native error goes into
    // the code and the record number into the message, while the state stands before the driver's
    // text in the description.
    const EMOdbcDriverError en(1, "42S02", "Invalid object name 'Towar'", 208);
    EXPECT_EQ(en.GetCode(), "MODBCDRV/208");
    EXPECT_EQ(en.BrlMessage(), "ODBC driver error\r\nMessage 1");
    EXPECT_EQ(en.GetDescription(), "[42S02] Invalid object name 'Towar'");
    EXPECT_EQ(en.GetTitle(), "Information");
    EXPECT_EQ(en.BrlIcon(), EMException::IconInformation);

    EMException::Language = 0;
    const EMOdbcDriverError pl(3, "HY000", "x", -7);
    EXPECT_EQ(pl.GetCode(), "MODBCDRV/-7");
    EXPECT_EQ(pl.BrlMessage(), Ansi("Błąd sterownika ODBC\r\nWiadomość 3"));
    // GetAnsiMessage puts the code in brackets before the text that BrlMessage returns alone. A
    // negative native error keeps its sign.
    EXPECT_EQ(pl.GetAnsiMessage(), Ansi("[MODBCDRV/-7] Błąd sterownika ODBC\r\nWiadomość 3"));
    EXPECT_EQ(pl.GetTitle(), "Informacja");
}

TEST_F(EMOdbcErrorTest, DriverRecordsAreChainedInTheDriversOrder) {
    UseFakeDriver({{"42S02", 208, "Invalid object name 'Towar'"},
                   {"01000", 0, "Statement has been terminated"},
                   {"HY000", 5, "General error"}});
    const EMOdbcError e = Raised(416, SQL_ERROR);
    EXPECT_EQ(e.GetNumber(), 416);
    EXPECT_EQ(e.GetRetCode(), SQL_ERROR);
    // Three records plus the error itself.
    ASSERT_EQ(e.GetTopicCount(), 4);
    for (int topic = 1; topic <= 3; ++topic) {
        const EMOdbcDriverError* record = Record(e, topic);
        ASSERT_NE(record, nullptr);
        // Topic and record number agree because topic 0 is taken by the error and ODBC counts from
        // 1.
        EXPECT_EQ(record->GetRecord(), topic);
        EXPECT_EQ(record->GetSqlState(), Records[static_cast<size_t>(topic - 1)].state);
        EXPECT_EQ(record->GetNativeError(), Records[static_cast<size_t>(topic - 1)].native);
        EXPECT_EQ(record->GetDriverMessage(), Records[static_cast<size_t>(topic - 1)].message);
    }
    EXPECT_EQ(Record(e, 1)->GetDescription(), "[42S02] Invalid object name 'Towar'");
    // The caller's handle and handle type must reach the driver unchanged, or it would report on
    // another object.
    EXPECT_EQ(AskedHandle, &Handle);
    EXPECT_EQ(AskedType, SQL_HANDLE_STMT);
}

TEST_F(EMOdbcErrorTest, AtMostSixteenRecordsAreRead) {
    // Offers more records than the limit, so the loop has to stop by itself and not on
    // SQL_NO_DATA.
    UseFakeDriver(std::vector<TFakeRecord>(20, {"HY000", 1, "again"}));
    const EMOdbcError e = Raised(412, SQL_ERROR);
    EXPECT_EQ(e.GetTopicCount(), 17);
    EXPECT_EQ(Record(e, 16)->GetRecord(), 16);
    // Sixteen requests show that the reader does not even ask for a seventeenth record.
    EXPECT_EQ(AskedRecords.size(), 16u);
}

TEST_F(EMOdbcErrorTest, WhichReturnCodesReadDiagnostics) {
    struct TCase {
        SQLRETURN rc;
        bool reads;
    };
    // Only SQL_ERROR and SQL_SUCCESS_WITH_INFO lead to a request. The fake has a record ready in
    // each case, so a single topic means that the driver was not asked.
    const TCase cases[] = {
        {SQL_ERROR, true},           {SQL_SUCCESS_WITH_INFO, true}, {SQL_NO_DATA, false},
        {SQL_INVALID_HANDLE, false}, {SQL_SUCCESS, false},          {SQL_NEED_DATA, false},
    };
    for (const TCase& c : cases) {
        UseFakeDriver({{"01004", 0, "String data, right truncated"}});
        const EMOdbcError e = Raised(448, c.rc);
        EXPECT_EQ(!AskedRecords.empty(), c.reads) << c.rc;
        EXPECT_EQ(e.GetTopicCount(), c.reads ? 2 : 1) << c.rc;
    }
    UseFakeDriver({{"01004", 0, "x"}});
    // SQL_ERROR would normally read the records, but without a handle there is nothing to ask
    // about.
    EXPECT_EQ(Raised(448, SQL_ERROR, nullptr).GetTopicCount(), 1);  // no handle given
    EXPECT_TRUE(AskedRecords.empty());
}

TEST_F(EMOdbcErrorTest, DriverWithoutRecordsOrFailingMidway) {
    UseFakeDriver({});
    EXPECT_EQ(Raised(412, SQL_ERROR).GetTopicCount(), 1);

    // Each of these codes ends the reading at the third record. The first two are kept, which with
    // the error itself makes three topics, and the fourth is not reached.
    for (SQLRETURN stop : {SQL_ERROR, SQL_INVALID_HANDLE, SQL_NO_DATA}) {
        TFakeRecord failing{"", 0, ""};
        failing.rc = stop;
        UseFakeDriver({{"HY000", 1, "first"}, {"HY000", 2, "second"}, failing, {"HY000", 4, "never"}});
        EXPECT_EQ(Raised(412, SQL_ERROR).GetTopicCount(), 3) << stop;
    }
}

TEST_F(EMOdbcErrorTest, MessagesAreCutAt512) {
    // The fake cuts the text to the buffer but reports 600, so the reader must limit the length
    // itself or it would read past the end of its buffer.
    TFakeRecord longOne{"HY000", 1, std::string(600, 'm')};
    longOne.reportedLength = 600;
    TFakeRecord shorter{"HY000", 2, "abcdef"};
    // The reported length decides, not the terminating zero: of "abcdef" only "abc" is kept.
    shorter.reportedLength = 3;
    TFakeRecord negative{"HY000", 3, "abc"};
    // A negative length has to give an empty message; used as a size it would become a huge
    // number.
    negative.reportedLength = -5;
    UseFakeDriver({longOne, shorter, negative});
    const EMOdbcError e = Raised(412, SQL_ERROR);
    ASSERT_EQ(e.GetTopicCount(), 4);
    EXPECT_EQ(Record(e, 1)->GetDriverMessage(), std::string(512, 'm'));
    EXPECT_EQ(Record(e, 2)->GetDriverMessage(), "abc");
    EXPECT_EQ(Record(e, 3)->GetDriverMessage(), "");
}

TEST_F(EMOdbcErrorTest, CopiesKeepFieldsAndChain) {
    UseFakeDriver({{"23000", 2627, "Violation of PRIMARY KEY"}, {"01000", 3621, "terminated"}});
    const EMOdbcError original = Raised(465, SQL_ERROR);

    const EMOdbcError copy = original;
    EXPECT_EQ(copy.GetNumber(), 465);
    EXPECT_EQ(copy.GetRetCode(), SQL_ERROR);
    ASSERT_EQ(copy.GetTopicCount(), 3);
    EXPECT_EQ(Record(copy, 2)->GetNativeError(), 3621);
    // The copy has its own driver records, so neither error depends on the lifetime of the other's
    // chain.
    EXPECT_NE(copy.GetTopics(1), original.GetTopics(1));

    // Converting through the base class keeps the real class as well as both driver records.
    const std::unique_ptr<EMException> converted = EMException::ToEMException(&original);
    EXPECT_STREQ(converted->ClassName(), "EMOdbcError");
    EXPECT_EQ(converted->GetDescription(), original.GetDescription());
    EXPECT_EQ(converted->GetTopicCount(), 3);

    EMOdbcDriverError target(9, "", "", 0);
    // Overwrites all the values given to the constructor. The chain is taken from the assigned
    // record downwards, so target holds record 1 and below it record 2, which makes two topics.
    target.Assign(*original.GetTopics(1));
    EXPECT_EQ(target.GetRecord(), 1);
    EXPECT_EQ(target.GetSqlState(), "23000");
    EXPECT_EQ(target.GetDriverMessage(), "Violation of PRIMARY KEY");
    EXPECT_EQ(target.GetNativeError(), 2627);
    EXPECT_EQ(target.GetTopicCount(), 2);

    EMOdbcError other(401, 0);
    other.Assign(original);
    EXPECT_EQ(other.GetNumber(), 465);
    EXPECT_EQ(other.GetRetCode(), SQL_ERROR);
    EXPECT_EQ(other.GetAnsiMessage(), original.GetAnsiMessage());

    // In contrast to a copy, Clone takes only the error itself: its number is kept and the driver
    // records are left out.
    const std::unique_ptr<EMException> clone = original.Clone();
    EXPECT_EQ(clone->GetTopicCount(), 1);
    EXPECT_EQ(clone->GetCode(), "MODBC/465");
}

TEST_F(EMOdbcErrorTest, RealDriverManagerWithoutRecords) {
    // A handle without diagnostics gives no record.
    SQLHENV env = SQL_NULL_HENV;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    // Uses the real SQLGetDiagRec, since this test installs no fake. A plain EXPECT lets the test
    // continue after a failure, so the handle is still freed below.
    EXPECT_EQ(EMOdbcDriverError::CreateOdbcDriverError(1, SQL_HANDLE_ENV, env), nullptr);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

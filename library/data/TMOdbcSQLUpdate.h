#pragma once
// The ODBC link's bulk-update executor: the statement is prepared once and
// executed with parameter arrays (column-wise binding) of up to n rows, n
// fixed at construction (1..4096). The parameter types are looked up once,
// when the arrays are created.
//
// On PostgreSQL a plain one-row insert is also prepared in its multi-row
// form, n row groups in one VALUES list (OdbcMultiRowInsert.h), its markers
// bound straight into the same arrays: a full batch of n rows runs as that
// one statement, a shorter one (the last rows of a load) through the arrays.
// A failing row fails the multi-row statement as a whole (EMOdbcError 465);
// the server's message below it names the row by its values, as it does for
// a row of an array.
//
// Only the link's call gate is taken, never its transaction gate.

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <string>
#include <vector>

#include "library/data/TMCustomSQLUpdate.h"
#include "platform/Text.h"

class TMOdbcLink;
class TMParams;
class TMUpdate;

class TMOdbcSQLUpdate : public TMCustomSQLUpdate {
    BRL_CLASS(TMOdbcSQLUpdate, TMCustomSQLUpdate)
    static constexpr int MaxRows = 4096;

    // ARows is clamped to 1..MaxRows. Neither the link nor the update is
    // owned; the update's Params are the parameters every step works on.
    TMOdbcSQLUpdate(TMOdbcLink* ALink, int ARows, TMUpdate* AUpdate);
    ~TMOdbcSQLUpdate() override;

    int GetRowCount() const { return FRows; }
    // The statement text as it goes to the driver ("?" markers); empty
    // outside CreateArrays ... DestroyArrays.
    const std::string& GetOdbcText() const { return FOdbcText; }
    // The multi-row form and its number of row groups; empty and 0 when the
    // statement is executed through parameter arrays only.
    const std::string& GetGroupText() const { return FGroupText; }
    int GetGroupRows() const { return FGroups; }
    bool GetStatementAllocated() const { return FStatement != nullptr; }

protected:
    int DeclareMaxRowsPending() override { return FRows; }
    void DoDestroyArrays(TMParams* Params) override;
    void DoCreateArrays(const AnsiString& Text, TMParams* Params) override;
    void DoPrepare(TMParams* Params) override;
    void DoAddRow(TMParams* Params, int Row) override;
    void DoFetchRows(TMParams* Params, int Count) override;
    void DoUnPrepare(TMParams* Params) override;
    void DoLinkGone() override;

private:
    // EMDataError 397 once the link has gone.
    TMOdbcLink* CheckedLink() const;
    void SetStatementAttr(SQLHSTMT AStatement, SQLINTEGER AAttribute, SQLPOINTER AValue, int AErrorNumber);
    // Allocates and prepares a statement of AText (FOdbcText gets the
    // parameter-array attributes).
    SQLHSTMT NewStatement(const std::string& AText);
    void PlanRowGroups();
    void FreeStatement();
    void CheckRowStatuses(SQLRETURN ARc, int ACount);
    void ExecuteGroups();
    void ExecuteArrays(int ACount);

    TMOdbcLink* FOdbcLink;
    std::vector<int> FMarkers;
    std::string FOdbcText;
    // Written by the driver at every execution.
    std::array<SQLUSMALLINT, MaxRows> FParamStatus{};
    SQLULEN FParamsProcessed = 0;
    SQLHSTMT FStatement = nullptr;
    int FRows;
    std::string FGroupText;
    int FGroups = 0;
    SQLHSTMT FGroupStatement = nullptr;
};

#pragma once
// The ODBC link's bulk-update executor: the statement is prepared once and
// executed with parameter arrays (column-wise binding) of up to n rows, n
// fixed at construction (1..4096). The parameter types are looked up once,
// when the arrays are created.
//
// Only the link's call gate is taken, never its transaction gate.

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <string>

#include "library/data/TMCustomSQLUpdate.h"
#include "library/foundation/TBrlList.h"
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
    void SetStatementAttr(SQLINTEGER AAttribute, SQLPOINTER AValue, int AErrorNumber);
    void FreeStatement();
    void CheckRowStatuses(SQLRETURN ARc, int ACount);

    TMOdbcLink* FOdbcLink;
    TBrlListOfIntegers FMarkers{64};
    std::string FOdbcText;
    // Written by the driver at every execution.
    std::array<SQLUSMALLINT, MaxRows> FParamStatus{};
    SQLULEN FParamsProcessed = 0;
    SQLHSTMT FStatement = nullptr;
    int FRows;
};

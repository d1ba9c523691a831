#pragma once
// The cursor of one executed query: its columns, its row positions, the typed
// values of the current row, long data and row handles for external indexes.
// A link makes one per opened query (TMCustomDBLink::CreateResultSet); the
// query owns it and drives it.

#include "library/data/TMCurrentValue.h"
#include "library/foundation/TMFieldType.h"
#include "platform/SysUtils.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TKMQuery;
class TMCustomDBLink;
class TMParams;

class TMCustomResultSet : public TObject {
    BRL_CLASS(TMCustomResultSet, TObject)
    // Neither the link nor the query is owned.
    TMCustomResultSet(TMCustomDBLink* ALink, TKMQuery* AQuery) : FLink(ALink), FQuery(AQuery) {}
    TMCustomResultSet(const TMCustomResultSet&) = delete;
    TMCustomResultSet& operator=(const TMCustomResultSet&) = delete;

    TMCustomDBLink* GetLink() const { return FLink; }
    TKMQuery* GetQuery() const { return FQuery; }

    // Runs the query's statement (EMDataError 391 when the link is not
    // connected), reported as qcBeforeOpen / qcOpenSuccess / qcOpenFailure:
    // the text the "before" handler leaves is what Execute runs.
    void Open(const AnsiString& Text, TMParams* Params);
    // Every positioning goes through here, reported as qcBeforeFetch /
    // qcFetchSuccess / qcFetchFailure with the query's statement as Open was
    // given it and its parameters; a handler's change of the text is ignored.
    void SetPositionCommonCode(int Position);

    // While set, the null tests and column getters of a result set that
    // supports external indexes read the row the handle names.
    void* GetExternalRow() const { return FExternalRow; }
    void SetExternalRow(void* ARow) { FExternalRow = ARow; }

    // --- What a derived result set provides ------------------------------------
    virtual int GetColumnCount() = 0;
    virtual int GetPosition() = 0;  // from 0; -1 when on no row
    virtual int GetCount() = 0;     // fetches to the end; restores the position
    virtual bool GetFetchedAll() = 0;
    virtual bool GetIsEmpty() = 0;
    virtual AnsiString GetColumnName(int Index) = 0;
    // GetColumnName without a copy where the result set keeps its names; the
    // base's answer holds until its next call.
    virtual const AnsiString& ColumnName(int Index) {
        FColumnName = GetColumnName(Index);
        return FColumnName;
    }
    virtual TMFieldType GetColumnType(int Index) = 0;
    virtual bool IsColumnNull(int Index) = 0;
    virtual AnsiString GetColumnString(int Index) = 0;
    virtual int GetColumnInteger(int Index) = 0;
    virtual double GetColumnFloat(int Index) = 0;
    virtual long double GetColumnExtended(int Index) = 0;
    virtual TDateTime GetColumnDateTime(int Index) = 0;
    // The query's one-step read of a column of the current row, as the kind
    // AKind: Empty for an empty result, Null for a null value or a negative
    // index, else Value with AValue's member of that kind set (AValue.Kind is
    // the caller's). The base asks GetIsEmpty, IsColumnNull and the getter of
    // the kind; a result set holding the cells answers with one lookup.
    virtual TMCurrentRead ReadColumn(int Index, TMFieldType AKind, TMCurrentValue& AValue);
    // The next portion of a long-data column of the current row; the base
    // raises EMDataError 399. Remaining may be null.
    virtual bool GetLongDataPortion(void* Buffer, bool& IsNull, int& ReadLength, int BufferSize, bool Binary,
                                    int Column, int* Remaining);
    // Gives up the cursor (its statement, its rows) and answers whether the
    // result set may then run its query again (Open); the base's may not.
    virtual bool Release() { return false; }
    virtual bool ExternalIndexSupport() { return false; }
    virtual void* GetExternalIndexData() { return nullptr; }

protected:
    // Makes a row current, fetching as far as needed; called only through
    // SetPositionCommonCode.
    virtual void SetPosition(int Position) = 0;
    // Runs the statement and makes the first row, if any, current.
    virtual void Execute(const AnsiString& Text, TMParams* Params) = 0;

private:
    TMCustomDBLink* FLink;
    TKMQuery* FQuery;
    void* FExternalRow = nullptr;
    // The statement and parameters Open was given, for the fetch reports.
    AnsiString FQueryText;
    TMParams* FQueryParams = nullptr;
    AnsiString FColumnName;
};

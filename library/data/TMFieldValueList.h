#pragma once
// The rows of the in-memory dataset: one row per item of a block deque, each
// row a cell per field (empty for null) and the row's user data pointer.
// Every access is positional; while ExternalRow is set, it goes to that row
// instead of the row at the addressed position.

#include <optional>
#include <variant>
#include <vector>

#include "library/foundation/TBrlDeque.h"
#include "platform/SysUtils.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TMDataSet;

// One row. A cell holds the value in the kind it was stored as: a field's
// cell is always written and read in the field's own type, and a cell that
// knows its kind can never be read or freed as another.
struct TMFieldValueRow {
    using TCell = std::variant<int, double, long double, AnsiString>;
    std::vector<std::optional<TCell>> Cells;
    void* Data = nullptr;
};

class TMFieldValueList : public TObject {
    BRL_CLASS(TMFieldValueList, TObject)
    // The dataset gives the field count of new rows and the OnDeleteData
    // event for the user data of dropped rows.
    explicit TMFieldValueList(TMDataSet* ADataSet);
    TMFieldValueList(const TMFieldValueList&) = delete;
    TMFieldValueList& operator=(const TMFieldValueList&) = delete;
    ~TMFieldValueList() override;

    bool GetIsEmpty() const { return FRows.GetIsEmpty(); }
    int GetCount() const { return FRows.GetCount(); }

    // The external row when set, else the row at Position; null when there
    // is none.
    TMFieldValueRow* GetRow(int Position);
    TMFieldValueRow* GetRowAt(int Position);  // ignores ExternalRow

    // A new row of null cells in front of the row at Position (the first row
    // of an empty list); returns its position.
    int InsertRow(int Position);
    int AppendRow();
    void DeleteRow(int Position);
    void Clear();
    void Exchange(int Position, int Other);

    bool IsNull(int Position, int Index);
    void SetNull(int Position, int Index);
    // A null cell reads as empty text, 0 or the date-time 0.
    AnsiString GetString(int Position, int Index);
    int GetInteger(int Position, int Index);
    double GetFloat(int Position, int Index);
    long double GetExtended(int Position, int Index);
    TDateTime GetDateTime(int Position, int Index);
    void SetString(int Position, int Index, const AnsiString& Value);
    void SetInteger(int Position, int Index, int Value);
    void SetFloat(int Position, int Index, double Value);
    void SetExtended(int Position, int Index, long double Value);
    void SetDateTime(int Position, int Index, TDateTime Value);
    void* GetRowData(int Position);
    void SetRowData(int Position, void* Data);

    // The deque's hook: frees the row and hands its user data to the
    // dataset's OnDeleteData.
    void DeleteRowData(TMFieldValueRow* Row);

    TMFieldValueRow* ExternalRow = nullptr;

private:
    std::optional<TMFieldValueRow::TCell>* Cell(int Position, int Index);
    template <typename T>
    T Read(int Position, int Index);
    template <typename T>
    void Write(int Position, int Index, T Value);
    TMFieldValueRow* NewRow() const;

    TMDataSet* FDataSet;
    TBrlDeque FRows{200};
};

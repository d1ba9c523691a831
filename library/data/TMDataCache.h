#pragma once
// The row cache of a query in cached mode. Each row holds a state word, the
// program's user data, the current value of every field, the values the row
// had before its pending change, and per field whether its current value is
// present yet (a row copied from the result set imports its values lazily).
//
// Row states:
//   N >= 0  copied from result row N; values imported on demand
//   -1      clean: values present, no pending change
//   -2      inserted locally
//   -3      modified: the previous values hold the row before its first change
//   -4      deleted: hidden from the record set; the previous values hold the
//           row's last values
//
// Every row operation works on ExternalRow while it is set, else on the
// deque's current row. Without any row the getters answer null, "", 0 or the
// date-time 0 and the setters do nothing. A cell keeps the kind it was stored
// as and is always read and written in its field's type.
//
// One thread at a time.

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "library/foundation/TBrlDeque.h"
#include "library/foundation/TMFieldType.h"
#include "platform/SysUtils.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TMFields;

enum TMDataCacheRowState {
    mdcsClean = -1,
    mdcsInserted = -2,
    mdcsModified = -3,
    mdcsDeleted = -4,
};

// One row of the cache; the handle of GetCurrentRow and ExternalRow.
struct TMDataCacheRow {
    // Date-times are kept as their double.
    using TCell = std::optional<std::variant<int, double, long double, AnsiString>>;
    int State = 0;
    void* Data = nullptr;
    std::vector<TCell> Current;
    std::vector<TCell> Previous;
    std::vector<unsigned char> Loaded;
};

class TMDataCache : public TObject {
    BRL_CLASS(TMDataCache, TObject)
    using TDeleteDataEvent = std::function<void(TMDataCache* Sender, void* Data)>;

    TMDataCache() = default;
    TMDataCache(const TMDataCache&) = delete;
    TMDataCache& operator=(const TMDataCache&) = delete;
    ~TMDataCache() override;

    // Frees every row (each row's user data to OnDeleteData) and the field
    // tables.
    void Clear();
    // Lays the rows out for the fields: their DataType decides the cells,
    // their DBType is the type the result set delivers them in.
    void Prepare(const TMFields* AFields);
    int GetFieldCount() const { return static_cast<int>(FFieldTypes.size()); }

    bool GetIsEmpty() const { return !FRows || FRows->GetIsEmpty(); }
    int GetCount() const { return FRows ? FRows->GetCount() : 0; }
    // The deque's current index, -1 without rows.
    int GetPosition() const;
    // Clamped to the rows; nothing without rows.
    void SetPosition(int APosition);

    int GetRowState() const;
    void SetRowState(int AState);
    void* GetRowData() const;
    void SetRowData(void* AData);
    // The deque's current row (ExternalRow is not consulted); null without rows.
    TMDataCacheRow* GetCurrentRow() const;
    // The state of row APosition itself, whatever ExternalRow is; 0 when
    // there is no such row.
    int GetStateAt(int APosition) const;

    // A new row before the current one; it becomes current.
    void InsertRow(int AState);
    // A new row behind the last one; it becomes current.
    void AppendRow(int AState);
    // Frees the current row; the following row becomes current, or the
    // previous one when the last was removed.
    void DeleteRow();
    // Swaps the current row with row APosition, which becomes current.
    void Exchange(int APosition);

    TMFieldType GetFieldType(int AIndex) const;
    TMFieldType GetDBType(int AIndex) const;
    bool IsLoaded(int AIndex) const;
    bool IsNull(int AIndex, bool APrevious) const;
    AnsiString GetString(int AIndex, bool APrevious) const;
    int GetInteger(int AIndex, bool APrevious) const;
    double GetFloat(int AIndex, bool APrevious) const;
    long double GetExtended(int AIndex, bool APrevious) const;
    TDateTime GetDateTime(int AIndex, bool APrevious) const;

    // The current cell also becomes loaded.
    void SetNull(int AIndex, bool APrevious);
    // The value as it is, for a field of that very type.
    void StoreString(int AIndex, bool APrevious, const AnsiString& AValue);
    void StoreInteger(int AIndex, bool APrevious, int AValue);
    void StoreFloat(int AIndex, bool APrevious, double AValue);
    void StoreExtended(int AIndex, bool APrevious, long double AValue);
    void StoreDateTime(int AIndex, bool APrevious, TDateTime AValue);
    // The value converted to the field's type, then stored. A text that
    // reads as no number or date-time stores 0 or the date-time 0.
    void SetString(int AIndex, bool APrevious, const AnsiString& AValue);
    void SetInteger(int AIndex, bool APrevious, int AValue);
    void SetFloat(int AIndex, bool APrevious, double AValue);
    void SetExtended(int AIndex, bool APrevious, long double AValue);
    void SetDateTime(int AIndex, bool APrevious, TDateTime AValue);

    void SavePrevious();
    void ClearPrevious();
    void ClearCurrent();
    void SwapCurrentAndPrevious();
    // Whether any current value differs from its previous one (text byte by
    // byte, numbers numerically; null differs from every value).
    bool IsModified() const;

    // Lets a structural step of the query work on the cursor row while a
    // caller reads other rows through ExternalRow: Suspend clears it, Resume
    // puts it back unless that row was freed meanwhile. Nested pairs are fine.
    void SuspendExternalRow();
    void ResumeExternalRow();

    TDeleteDataEvent OnDeleteData;
    TMDataCacheRow* ExternalRow = nullptr;

private:
    TMDataCacheRow* Row() const { return ExternalRow ? ExternalRow : GetCurrentRow(); }
    TMDataCacheRow* NewRow(int AState) const;
    void DeleteRowData(TMDataCacheRow* ARow);
    // The selected cell of field AIndex in the row; null without a row or
    // for an index outside the fields.
    TMDataCacheRow::TCell* Cell(int AIndex, bool APrevious) const;
    void MarkLoaded(int AIndex, bool APrevious);
    template <typename T>
    void Store(int AIndex, bool APrevious, T AValue);

    std::unique_ptr<TBrlDeque> FRows;
    std::vector<TMFieldType> FFieldTypes;
    std::vector<TMFieldType> FDBTypes;
    int FSuspendDepth = 0;
    TMDataCacheRow* FSuspended = nullptr;
};

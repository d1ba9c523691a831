/*
 * Holds rows of typed cells in a TBrlDeque, where each row has a current and a previous value per
 * field, load marks, a state and a user data pointer. Prepare fixes the field types and creates
 * the deque; until then there are no rows to work on. Cell access goes through Cell, which checks
 * the row and the index, and writes pass through Store after conversion to the field's type. The
 * getters rely on this, since they read a single kind and do not convert. Freed rows pass through
 * DeleteRowData, which also clears the external row handles that name them.
 */
#include "library/data/TMDataCache.h"

#include <cmath>
#include <exception>
#include <limits>

#include "library/data/TMFields.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"

namespace {

constexpr int kBlockSize = 200;

// A whole number as a 32-bit integer. A number outside that range is
// reported rather than wrapped into some other value.
template <typename T>
int WholeToInteger(T whole) {
    // The test is written as a negated range so that NaN, which fails every comparison, is
    // reported too. 2147483647 passes and 2147483648 raises.
    if (!(whole >= static_cast<T>(std::numeric_limits<int>::min()) &&
          whole <= static_cast<T>(std::numeric_limits<int>::max())))
        throw EConvertError(u"Number out of the integer range");
    return static_cast<int>(whole);
}

// Text that is no integer becomes 0 rather than an error; " 12 " gives 12.
int TextToInteger(const AnsiString& text) { return StrToIntDef(Trim(text), 0); }

TDateTime TextToDateTime(const AnsiString& text) {
    try {
        return TdtTools::FromString(text, TdtTools::fmtDateTimeCompressed).Value();
    } catch (const Exception&) {
        // Unreadable date text becomes 0, the same value a null date-time cell reads as.
        return 0;
    }
}

template <typename T>
T CellValue(const TMDataCacheRow::TCell* cell, T fallback) {
    // A missing cell, a null cell and a cell of another kind all give the fallback, so a caller
    // that must tell null from zero has to ask IsNull.
    if (!cell || !cell->has_value()) return fallback;
    const T* value = std::get_if<T>(&**cell);
    return value ? *value : fallback;
}

}  // namespace

TMDataCache::~TMDataCache() {
    try {
        Clear();
    } catch (...) {
        // A destructor cannot pass a user-data handler's error on.
    }
}

void TMDataCache::Clear() {
    // Only the first error is kept; later ones are dropped so that the loop can go on to the
    // remaining rows.
    std::exception_ptr first;
    // Each row is freed before its user data is handed on, so a handler that
    // raises still leaves the following rounds the rows that are left.
    while (!GetIsEmpty()) {
        try {
            FRows->Clear();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    FRows.reset();
    FFieldTypes.clear();
    FDBTypes.clear();
    ExternalRow = nullptr;
    FSuspended = nullptr;
    // Raised last, when the rows, types and handles are already gone: the cache is empty even if
    // Clear fails.
    if (first) std::rethrow_exception(first);
}

void TMDataCache::Prepare(const TMFields* AFields) {
    // The old rows go first, because their cells were sized and typed for the previous field list.
    Clear();
    const int count = AFields ? AFields->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TMField* field = AFields->GetFields(i);
        // The types are copied, so later changes to the field definitions do not reach the cache
        // until the next Prepare. A null list gives a cache without fields that can still hold
        // rows.
        FFieldTypes.push_back(field->GetDataType());
        FDBTypes.push_back(field->GetDBType());
    }
    FRows = std::make_unique<TBrlDeque>(kBlockSize);
    // The deque knows its rows only as untyped pointers, so this hook supplies the code that frees
    // them.
    FRows->OnDeleteData = [this](TBrlDeque*, void* data) { DeleteRowData(static_cast<TMDataCacheRow*>(data)); };
}

// ---- Rows ----

int TMDataCache::GetPosition() const { return FRows ? FRows->GetCurrentPosition() : -1; }

void TMDataCache::SetPosition(int APosition) {
    if (FRows) FRows->SetCurrentPosition(APosition);
}

TMDataCacheRow* TMDataCache::GetCurrentRow() const {
    return FRows ? static_cast<TMDataCacheRow*>(FRows->GetCurrentData()) : nullptr;
}

int TMDataCache::GetStateAt(int APosition) const {
    if (!FRows || APosition < 0 || APosition >= FRows->GetCount()) return 0;
    // The state is read by moving the deque to the row and back, so the current position is the
    // same afterwards. A position outside the rows answers 0 without moving.
    const int saved = FRows->GetCurrentPosition();
    FRows->SetCurrentPosition(APosition);
    const int state = GetCurrentRow()->State;
    FRows->SetCurrentPosition(saved);
    return state;
}

int TMDataCache::GetRowState() const {
    const TMDataCacheRow* row = Row();
    return row ? row->State : 0;
}

void TMDataCache::SetRowState(int AState) {
    if (TMDataCacheRow* row = Row()) row->State = AState;
}

void* TMDataCache::GetRowData() const {
    const TMDataCacheRow* row = Row();
    return row ? row->Data : nullptr;
}

void TMDataCache::SetRowData(void* AData) {
    if (TMDataCacheRow* row = Row()) row->Data = AData;
}

// The caller owns the new row until the deque has taken it. Its cells start out null, current and
// previous alike.
TMDataCacheRow* TMDataCache::NewRow(int AState) const {
    auto* row = new TMDataCacheRow;
    const size_t count = FFieldTypes.size();
    row->State = AState;
    row->Current.resize(count);
    row->Previous.resize(count);
    // A local row has nothing to import.
    row->Loaded.assign(count, AState < 0 ? 1 : 0);
    return row;
}

void TMDataCache::InsertRow(int AState) {
    if (!FRows) return;
    // The pointer guards the row while the deque takes it: if the insertion raises, the row is
    // freed here. It is released only afterwards, or the row would be freed twice.
    std::unique_ptr<TMDataCacheRow> row(NewRow(AState));
    FRows->DoInsertBeforeCurrent(row.get());
    row.release();
}

void TMDataCache::AppendRow(int AState) {
    if (!FRows) return;
    std::unique_ptr<TMDataCacheRow> row(NewRow(AState));
    // An empty deque has no last row to insert after, so the first row goes in by the other call.
    if (FRows->GetIsEmpty()) {
        FRows->DoInsertBeforeCurrent(row.get());
    } else {
        FRows->SetCurrentPosition(FRows->GetCount() - 1);
        FRows->DoInsertAfterCurrent(row.get());
    }
    row.release();
}

void TMDataCache::DeleteRow() {
    if (FRows) FRows->DoDeleteCurrent();
}

void TMDataCache::Exchange(int APosition) {
    if (FRows) FRows->Exchange(APosition);
}

void TMDataCache::DeleteRowData(TMDataCacheRow* ARow) {
    if (!ARow) return;
    // A handle that names a freed row must not outlive it.
    if (ExternalRow == ARow) ExternalRow = nullptr;
    if (FSuspended == ARow) FSuspended = nullptr;
    // Read before the row is deleted, since the handler runs when the row no longer exists and
    // gets only this pointer.
    void* data = ARow->Data;
    delete ARow;
    if (data && OnDeleteData) OnDeleteData(this, data);
}

// Calls may nest, and only the outermost pair acts. With depth 0, the first call saves the handle
// and the second merely counts; the first resume brings 2 down to 1, and the next restores the
// handle.
void TMDataCache::SuspendExternalRow() {
    if (FSuspendDepth++ > 0) return;
    FSuspended = ExternalRow;
    ExternalRow = nullptr;
}

void TMDataCache::ResumeExternalRow() {
    // A resume without a matching suspend is ignored, so the depth cannot fall below 0.
    if (FSuspendDepth <= 0 || --FSuspendDepth > 0) return;
    ExternalRow = FSuspended;
    FSuspended = nullptr;
}

// ---- Cells ----

TMFieldType TMDataCache::GetFieldType(int AIndex) const {
    // An index outside the fields counts as a string field. This is harmless to the setters,
    // because Cell then returns null and nothing is stored.
    if (AIndex < 0 || AIndex >= GetFieldCount()) return mftString;
    return FFieldTypes[static_cast<size_t>(AIndex)];
}

TMFieldType TMDataCache::GetDBType(int AIndex) const {
    if (AIndex < 0 || AIndex >= GetFieldCount()) return mftString;
    return FDBTypes[static_cast<size_t>(AIndex)];
}

// Null stands for both no row and an index out of range. The readers turn it into null or zero
// values, the writers into doing nothing.
TMDataCacheRow::TCell* TMDataCache::Cell(int AIndex, bool APrevious) const {
    TMDataCacheRow* row = Row();
    if (!row || AIndex < 0 || AIndex >= GetFieldCount()) return nullptr;
    return &(APrevious ? row->Previous : row->Current)[static_cast<size_t>(AIndex)];
}

void TMDataCache::MarkLoaded(int AIndex, bool APrevious) {
    // Load marks describe the current values only; writing a previous value leaves them alone.
    if (APrevious) return;
    TMDataCacheRow* row = Row();
    if (row && AIndex >= 0 && AIndex < GetFieldCount()) row->Loaded[static_cast<size_t>(AIndex)] = 1;
}

bool TMDataCache::IsLoaded(int AIndex) const {
    const TMDataCacheRow* row = Row();
    // Without a row or a valid field there is nothing to import, so the answer is true.
    if (!row || AIndex < 0 || AIndex >= GetFieldCount()) return true;
    return row->Loaded[static_cast<size_t>(AIndex)] != 0;
}

bool TMDataCache::IsNull(int AIndex, bool APrevious) const {
    const TMDataCacheRow::TCell* cell = Cell(AIndex, APrevious);
    return !cell || !cell->has_value();
}

AnsiString TMDataCache::GetString(int AIndex, bool APrevious) const {
    return CellValue<AnsiString>(Cell(AIndex, APrevious), AnsiString());
}

int TMDataCache::GetInteger(int AIndex, bool APrevious) const { return CellValue<int>(Cell(AIndex, APrevious), 0); }

double TMDataCache::GetFloat(int AIndex, bool APrevious) const {
    return CellValue<double>(Cell(AIndex, APrevious), 0.0);
}

long double TMDataCache::GetExtended(int AIndex, bool APrevious) const {
    return CellValue<long double>(Cell(AIndex, APrevious), 0.0L);
}

TDateTime TMDataCache::GetDateTime(int AIndex, bool APrevious) const {
    // Date-times are stored as double, so the cell is read by that kind, just as for a float
    // field.
    return CellValue<double>(Cell(AIndex, APrevious), 0.0);
}

void TMDataCache::SetNull(int AIndex, bool APrevious) {
    TMDataCacheRow::TCell* cell = Cell(AIndex, APrevious);
    if (!cell) return;
    cell->reset();
    // Null is a known value as well: without the mark the field would still count as not loaded.
    MarkLoaded(AIndex, APrevious);
}

template <typename T>
void TMDataCache::Store(int AIndex, bool APrevious, T AValue) {
    TMDataCacheRow::TCell* cell = Cell(AIndex, APrevious);
    if (!cell) return;
    // A null cell has no value to assign to and gets one by emplace.
    if (cell->has_value()) **cell = std::move(AValue);
    else cell->emplace(std::move(AValue));
    MarkLoaded(AIndex, APrevious);
}

// A Store of a kind other than the field's goes through the conversion, so
// that a cell never holds a kind its field does not read.
void TMDataCache::StoreString(int AIndex, bool APrevious, const AnsiString& AValue) {
    if (GetFieldType(AIndex) != mftString) return SetString(AIndex, APrevious, AValue);
    Store<AnsiString>(AIndex, APrevious, AValue);
}

void TMDataCache::StoreInteger(int AIndex, bool APrevious, int AValue) {
    // An integer 5 for a string field goes to SetInteger and is stored as text. The detour ends
    // there, because the setters call Store directly and never come back.
    if (GetFieldType(AIndex) != mftInteger) return SetInteger(AIndex, APrevious, AValue);
    Store<int>(AIndex, APrevious, AValue);
}

void TMDataCache::StoreFloat(int AIndex, bool APrevious, double AValue) {
    if (GetFieldType(AIndex) != mftFloat) return SetFloat(AIndex, APrevious, AValue);
    Store<double>(AIndex, APrevious, AValue);
}

void TMDataCache::StoreExtended(int AIndex, bool APrevious, long double AValue) {
    if (GetFieldType(AIndex) != mftExtended) return SetExtended(AIndex, APrevious, AValue);
    Store<long double>(AIndex, APrevious, AValue);
}

void TMDataCache::StoreDateTime(int AIndex, bool APrevious, TDateTime AValue) {
    if (GetFieldType(AIndex) != mftDateTime) return SetDateTime(AIndex, APrevious, AValue);
    Store<double>(AIndex, APrevious, AValue);
}

// ---- Converting setters ----

void TMDataCache::SetString(int AIndex, bool APrevious, const AnsiString& AValue) {
    switch (GetFieldType(AIndex)) {
        case mftInteger: return Store<int>(AIndex, APrevious, TextToInteger(AValue));
        case mftFloat: return Store<double>(AIndex, APrevious, TfTools::FromDBField(AValue).Value());
        case mftExtended: return Store<long double>(AIndex, APrevious, TxfTools::FromDBField(AValue).Value());
        case mftDateTime: return Store<double>(AIndex, APrevious, TextToDateTime(AValue));
        default: return Store<AnsiString>(AIndex, APrevious, AValue);
    }
}

void TMDataCache::SetInteger(int AIndex, bool APrevious, int AValue) {
    switch (GetFieldType(AIndex)) {
        case mftString: return Store<AnsiString>(AIndex, APrevious, IntToStr(AValue));
        case mftFloat: return Store<double>(AIndex, APrevious, AValue);
        case mftExtended: return Store<long double>(AIndex, APrevious, AValue);
        // The integer becomes the whole part of the date-time, with no time of day.
        case mftDateTime: return Store<double>(AIndex, APrevious, AValue);
        default: return Store<int>(AIndex, APrevious, AValue);
    }
}

void TMDataCache::SetFloat(int AIndex, bool APrevious, double AValue) {
    switch (GetFieldType(AIndex)) {
        case mftString: return Store<AnsiString>(AIndex, APrevious, TfTools(AValue).ToString(1, 6));
        // Rounded to a whole number first, then checked: 3000000000 raises EConvertError and the
        // cell keeps its old value.
        case mftInteger: return Store<int>(AIndex, APrevious, WholeToInteger(TfTools::Round(AValue, 0)));
        case mftExtended: return Store<long double>(AIndex, APrevious, AValue);
        // Float and date-time fields both end here, since both are held as double.
        default: return Store<double>(AIndex, APrevious, AValue);
    }
}

void TMDataCache::SetExtended(int AIndex, bool APrevious, long double AValue) {
    switch (GetFieldType(AIndex)) {
        case mftString: return Store<AnsiString>(AIndex, APrevious, TxfTools(AValue).ToString(1, 10));
        case mftInteger: return Store<int>(AIndex, APrevious, WholeToInteger(TxfTools::Round(AValue, 0)));
        case mftFloat:
        // Narrowing to double can lose digits that the extended value had.
        case mftDateTime: return Store<double>(AIndex, APrevious, static_cast<double>(AValue));
        default: return Store<long double>(AIndex, APrevious, AValue);
    }
}

void TMDataCache::SetDateTime(int AIndex, bool APrevious, TDateTime AValue) {
    switch (GetFieldType(AIndex)) {
        case mftString:
            return Store<AnsiString>(AIndex, APrevious, TdtTools(AValue).ToString(TdtTools::fmtDateTimeCompressed));
        // The fraction, the time of day, is cut off rather than rounded: 45000.75 gives 45000.
        case mftInteger: return Store<int>(AIndex, APrevious, WholeToInteger(std::trunc(AValue)));
        case mftExtended: return Store<long double>(AIndex, APrevious, AValue);
        default: return Store<double>(AIndex, APrevious, AValue);
    }
}

// ---- Whole rows ----

void TMDataCache::SavePrevious() {
    // A full copy, after which IsModified answers false until a current value changes.
    if (TMDataCacheRow* row = Row()) row->Previous = row->Current;
}

void TMDataCache::ClearPrevious() {
    TMDataCacheRow* row = Row();
    if (!row) return;
    // The cells are reset and not removed: Cell and IsModified index both lists by field, so their
    // lengths must stay equal.
    for (auto& cell : row->Previous) cell.reset();
}

void TMDataCache::ClearCurrent() {
    TMDataCacheRow* row = Row();
    if (!row) return;
    for (auto& cell : row->Current) cell.reset();
    // Marked as loaded so that the nulls count as the row's values and not as fields still to be
    // imported.
    row->Loaded.assign(row->Loaded.size(), 1);
}

void TMDataCache::SwapCurrentAndPrevious() {
    // The two lists trade places without copying cells, so a second call restores the row.
    if (TMDataCacheRow* row = Row()) row->Current.swap(row->Previous);
}

bool TMDataCache::IsModified() const {
    const TMDataCacheRow* row = Row();
    if (!row) return false;
    for (size_t i = 0; i < row->Current.size(); ++i) {
        const auto& current = row->Current[i];
        const auto& previous = row->Previous[i];
        // Two nulls are equal, while null against 0 is a change. After ClearPrevious, any current
        // value that is not null therefore makes the row modified.
        if (!current.has_value() && !previous.has_value()) continue;
        if (current.has_value() != previous.has_value()) return true;
        if (*current != *previous) return true;
    }
    return false;
}

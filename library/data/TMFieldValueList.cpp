/*
 * Holds a dataset's rows in a deque and reads and writes their cells by row position and field
 * index. The typed getters and setters go through Read and Write to Cell, which finds the row
 * through GetRow, so a set ExternalRow takes over cell and row-data access, while inserting,
 * deleting and exchanging still work on the deque. The deque acts on its current position, so a
 * method moves that position first, and fetching a row by position moves it too. A dropped row
 * comes back through the OnDeleteData hook to DeleteRowData, which frees it.
 */
#include "library/data/TMFieldValueList.h"

#include <memory>

#include "library/data/TMDataSet.h"

TMFieldValueList::TMFieldValueList(TMDataSet* ADataSet) : FDataSet(ADataSet) {
    FRows.OnDeleteData = [this](TBrlDeque*, void* data) { DeleteRowData(static_cast<TMFieldValueRow*>(data)); };
}

TMFieldValueList::~TMFieldValueList() {
    // Each row is freed before its user data is handed on, so a handler that
    // raises still lets the next round go on with the rows that are left.
    while (!FRows.GetIsEmpty()) {
        try {
            Clear();
        } catch (...) {
            // A destructor cannot pass the handler's error on.
        }
    }
    ExternalRow = nullptr;
}

TMFieldValueRow* TMFieldValueList::NewRow() const {
    auto* row = new TMFieldValueRow;
    // A row gets its cell count here and keeps it; the optional cells start empty, so a new row is
    // all null.
    row->Cells.resize(static_cast<size_t>(FDataSet->GetOpenFieldCount()));
    return row;
}

void TMFieldValueList::DeleteRowData(TMFieldValueRow* Row) {
    if (!Row) return;
    // A handle that names a dropped row must not outlive it.
    if (ExternalRow == Row) ExternalRow = nullptr;
    // The user data is read before the row is freed, because the handler runs last and is given
    // this pointer, not the row.
    void* data = Row->Data;
    delete Row;
    if (data && FDataSet->OnDeleteData) FDataSet->OnDeleteData(FDataSet, data);
}

TMFieldValueRow* TMFieldValueList::GetRow(int Position) {
    if (ExternalRow) return ExternalRow;
    return GetRowAt(Position);
}

TMFieldValueRow* TMFieldValueList::GetRowAt(int Position) {
    if (Position < 0 || Position >= FRows.GetCount()) return nullptr;
    FRows.SetCurrentPosition(Position);
    return static_cast<TMFieldValueRow*>(FRows.GetCurrentData());
}

int TMFieldValueList::InsertRow(int Position) {
    std::unique_ptr<TMFieldValueRow> row(NewRow());
    if (FRows.GetIsEmpty()) {
        FRows.DoInsertBeforeCurrent(row.release());
        return 0;
    }
    // A position at or past the end appends: with 3 rows, Position 3 moves to row 2 and inserts
    // after it, so the new row is at 3.
    if (Position >= FRows.GetCount()) {
        FRows.SetCurrentPosition(FRows.GetCount() - 1);
        FRows.DoInsertAfterCurrent(row.release());
    } else {
        FRows.SetCurrentPosition(Position);
        FRows.DoInsertBeforeCurrent(row.release());
    }
    return FRows.GetCurrentPosition();
}

int TMFieldValueList::AppendRow() { return InsertRow(FRows.GetCount()); }

void TMFieldValueList::DeleteRow(int Position) {
    if (Position < 0 || Position >= FRows.GetCount()) return;
    FRows.SetCurrentPosition(Position);
    FRows.DoDeleteCurrent();
}

void TMFieldValueList::Clear() {
    FRows.Clear();
    // This also lets go of an external row that is not one of the deque's, which DeleteRowData
    // leaves set.
    ExternalRow = nullptr;
}

void TMFieldValueList::Exchange(int Position, int Other) {
    if (Position < 0 || Position >= FRows.GetCount()) return;
    FRows.SetCurrentPosition(Position);
    FRows.Exchange(Other);
}

std::optional<TMFieldValueRow::TCell>* TMFieldValueList::Cell(int Position, int Index) {
    TMFieldValueRow* row = GetRow(Position);
    if (!row || Index < 0 || Index >= static_cast<int>(row->Cells.size())) return nullptr;
    return &row->Cells[static_cast<size_t>(Index)];
}

template <typename T>
T TMFieldValueList::Read(int Position, int Index) {
    const auto* cell = Cell(Position, Index);
    if (!cell || !cell->has_value()) return T{};
    // A cell of another kind is not converted: an int cell holding 5 reads as 0 through GetFloat.
    const T* value = std::get_if<T>(&**cell);
    return value ? *value : T{};
}

template <typename T>
void TMFieldValueList::Write(int Position, int Index, T Value) {
    // The assignment replaces the cell's kind as well as its value; without a cell the value is
    // dropped.
    if (auto* cell = Cell(Position, Index)) *cell = std::move(Value);
}

bool TMFieldValueList::IsNull(int Position, int Index) {
    const auto* cell = Cell(Position, Index);
    return !cell || !cell->has_value();
}

void TMFieldValueList::SetNull(int Position, int Index) {
    if (auto* cell = Cell(Position, Index)) cell->reset();
}

// A date-time keeps its double form: its cell is a double cell.
AnsiString TMFieldValueList::GetString(int Position, int Index) { return Read<AnsiString>(Position, Index); }
int TMFieldValueList::GetInteger(int Position, int Index) { return Read<int>(Position, Index); }
double TMFieldValueList::GetFloat(int Position, int Index) { return Read<double>(Position, Index); }
long double TMFieldValueList::GetExtended(int Position, int Index) { return Read<long double>(Position, Index); }
TDateTime TMFieldValueList::GetDateTime(int Position, int Index) { return Read<double>(Position, Index); }

void TMFieldValueList::SetString(int Position, int Index, const AnsiString& Value) {
    Write<AnsiString>(Position, Index, Value);
}
void TMFieldValueList::SetInteger(int Position, int Index, int Value) { Write<int>(Position, Index, Value); }
void TMFieldValueList::SetFloat(int Position, int Index, double Value) { Write<double>(Position, Index, Value); }
void TMFieldValueList::SetExtended(int Position, int Index, long double Value) {
    Write<long double>(Position, Index, Value);
}
void TMFieldValueList::SetDateTime(int Position, int Index, TDateTime Value) { Write<double>(Position, Index, Value); }

void* TMFieldValueList::GetRowData(int Position) {
    TMFieldValueRow* row = GetRow(Position);
    return row ? row->Data : nullptr;
}

void TMFieldValueList::SetRowData(int Position, void* Data) {
    // Replacing the pointer does not raise OnDeleteData for the old one; the event gets the
    // pointer a row holds when it is dropped.
    if (TMFieldValueRow* row = GetRow(Position)) row->Data = Data;
}

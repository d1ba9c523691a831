/*
 * Shows a dataset as a grid with a row for each record, its columns matched to fields by the names
 * of the active header sections. To answer for a cell, WithRecord moves the dataset to the row
 * inside a scroll bracket, asks the field and lets the grid's events refine the result. A group
 * paint holds a bracket of its own from BeforeGroupPaint to AfterGroupPaint and caches the column
 * fields in between. Row count and selection follow the dataset through DataInterfaceNotify and
 * Invalidate, and FMovingDataSet stops the grid from reacting to moves it started itself.
 */
#include "library/controls/TMTextGrid.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"

TMDataGrid::TMDataGrid(TComponent* owner) : TMCustomGrid(owner) {
    FDataInterface = new TMDataInterface(this, this);
    FDataInterface->OnNotify = [this](TMDataInterface* s, TMDataInterfaceAction a, int index) {
        DataInterfaceNotify(s, a, index);
    };
    // In this mode DoGetEditStyle turns every style but the check boxes into mesStatic, so a new
    // grid offers no in-place editing until the mode is changed.
    SetMode(mgmStatic);
    SetStyle(mgsRowSelect);
}

TMDataGrid::~TMDataGrid() {
    TMDataInterface* link = FDataInterface;
    if (link) link->OnNotify = nullptr;
    // Cleared before the delete, so that GetDataSet gives null rather than a half-destroyed link
    // if the grid is asked while the link goes.
    FDataInterface = nullptr;
    delete link;
}

TMCustomDataSet* TMDataGrid::GetDataSet() const { return FDataInterface ? FDataInterface->GetDataSet() : nullptr; }

void TMDataGrid::SetDataSet(TMCustomDataSet* dataSet) {
    if (FDataInterface) FDataInterface->SetDataSet(dataSet);
}

bool TMDataGrid::Active() const {
    TMCustomDataSet* ds = GetDataSet();
    return ds && ds->GetActive();
}

TMField* TMDataGrid::DoGetFieldByColumn(TMCustomDataSet* dataSet, int col) {
    TMField* field = nullptr;
    TMCustomHeader* header = Header();
    if (dataSet && header && col >= 0 && col < header->GetActiveSectionCount())
        field = dataSet->FindField(header->GetActiveSections(col)->Name());
    // The handler is called even when no section gave a field, which covers columns outside the
    // header.
    if (OnGetFieldByColumn) OnGetFieldByColumn(this, field, dataSet, col);
    return field;
}

TMField* TMDataGrid::FieldOf(TMCustomDataSet* dataSet, int col) {
    // The cached fields count only while FPaintedDataSet is set. The vector is not emptied after a
    // paint, so this test is what keeps old pointers from being used; a column beyond the cache is
    // looked up afresh.
    if (FPaintedDataSet && col >= 0 && col < static_cast<int>(FColumnFields.size()))
        return FColumnFields[static_cast<size_t>(col)];
    return DoGetFieldByColumn(dataSet, col);
}

TMCustomDataSet* TMDataGrid::BeginScrollUpdate() {
    TMCustomDataSet* ds = GetDataSet();
    // Null means that no bracket was opened. Otherwise the caller must hand the result to
    // EndScrollUpdate, also when it leaves by an exception.
    if (UpdateCount() > 0 || !ds || !ds->GetActive()) return nullptr;
    ds->BeginScrollUpdate();
    return ds;
}

void TMDataGrid::EndScrollUpdate(TMCustomDataSet* dataSet) {
    if (dataSet) dataSet->EndScrollUpdate();
}

template <class Work>
bool TMDataGrid::WithRecord(int row, Work work) {
    TMCustomDataSet* ds = BeginScrollUpdate();
    if (!ds) return false;
    bool reached = false;
    try {
        ds->SetPosition(row);
        // The dataset may not land where it was sent, so the position is read back. If row 12 is
        // asked for and the dataset ends on 9, the work is skipped and the result is false, rather
        // than showing record 9 in row 12.
        reached = ds->GetPosition() == row;
        if (reached) work(ds);
    } catch (...) {
        // The bracket must be closed on this path too: while the dataset's scroll count is above
        // zero, the grid ignores position changes.
        EndScrollUpdate(ds);
        throw;
    }
    EndScrollUpdate(ds);
    return reached;
}

void TMDataGrid::Invalidate() {
    if (UpdateCount() <= 0) {
        TMCustomDataSet* ds = GetDataSet();
        if (ds && ds->GetActive()) {
            // Calls the base method because this class's SetRows ignores its argument. With 10
            // rows shown and 12 records in the dataset, the grid grows to 12 before it repaints.
            if (ds->GetCount() != Rows()) TMCustomGrid::SetRows(ds->GetCount());
            const int position = ds->GetPosition();
            if (position >= 0 && position != GetSelRow()) {
                // While this is set, DataInterfaceNotify passes over position changes. The guard
                // object clears it however the block is left, also by an exception.
                FMovingDataSet = true;
                struct TReset {
                    bool& Flag;
                    ~TReset() { Flag = false; }
                } reset{FMovingDataSet};
                TMCustomGrid::SetSelRow(position);
            }
        } else if (Rows() > 0) {
            TMCustomGrid::SetRows(0);
        }
    }
    TMCustomGrid::Invalidate();
}

// The argument is ignored: the row count is the dataset's record count, or 0 when none is open.
void TMDataGrid::SetRows(int) {
    if (UpdateCount() > 0) return;
    TMCustomDataSet* ds = GetDataSet();
    TMCustomGrid::SetRows(ds && ds->GetActive() ? ds->GetCount() : 0);
}

void TMDataGrid::SetSelRow(int value) {
    if (value == GetSelRow() || UpdateCount() > 0) return;
    TMCustomDataSet* ds = GetDataSet();
    if (ds && ds->GetActive()) {
        {
            FMovingDataSet = true;
            struct TReset {
                bool& Flag;
                ~TReset() { Flag = false; }
            } reset{FMovingDataSet};
            // The dataset moves first and the grid then selects the row it really reached. If row
            // 7 is asked for and the dataset stays on 3, row 3 is selected. The inner block clears
            // the flag again before that selection.
            ds->SetPosition(value);
        }
        TMCustomGrid::SetSelRow(ds->GetPosition());
    } else {
        TMCustomGrid::SetSelRow(-1);
    }
}

bool TMDataGrid::SelectCell(int col, int row) {
    TMCustomDataSet* ds = GetDataSet();
    // The dataset is moved only outside update and scroll brackets; the cell is selected in either
    // case.
    if (UpdateCount() == 0 && ds && ds->GetActive() && ds->GetScrollUpdateCount() == 0) {
        FMovingDataSet = true;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{FMovingDataSet};
        ds->SetPosition(row);
    }
    TMCustomGrid::SelectCell(col, row);
    return true;
}

TBrlSetOfIntegers* TMDataGrid::InternalMultiSelectedRows() {
    TMCustomDataSet* ds = GetDataSet();
    // This is the dataset's own set, so the row selection belongs to the dataset and not to the
    // grid. A change made through the pointer notifies nobody, unlike InternalMultiSelectRow.
    return ds && ds->GetActive() ? &ds->Bookmarks : nullptr;
}

void TMDataGrid::InternalMultiSelectRow(int row, bool select) {
    TMCustomDataSet* ds = GetDataSet();
    if (!ds || !ds->GetActive()) return;
    // A row outside the dataset can be removed but not added. With 10 records, selecting row 12
    // becomes a removal, which does nothing unless 12 was still in the set.
    if (row < 0 || row >= ds->GetCount()) select = false;
    if (ds->Bookmarks.Contains(row) == select) return;
    if (select) ds->Bookmarks.Add(row);
    else ds->Bookmarks.Remove(row);
    ds->NotifyInterfaces(mdiaBookmark, row);
}

void TMDataGrid::BeforeGroupPaint() {
    TMCustomDataSet* ds = BeginScrollUpdate();
    if (!ds) return;
    FPaintedDataSet = ds;
    // A record is made current before the columns are resolved, since an OnGetFieldByColumn
    // handler may read it. DoGetFieldByColumn is called directly because FieldOf would return the
    // entries still being filled.
    ds->SetPosition(TopRow());
    FColumnFields.assign(static_cast<size_t>(Cols()), nullptr);
    for (int c = 0; c < Cols(); ++c) FColumnFields[static_cast<size_t>(c)] = DoGetFieldByColumn(ds, c);
}

void TMDataGrid::AfterGroupPaint() {
    TMCustomDataSet* ds = FPaintedDataSet;
    // Reset before the bracket closes, so whatever the closing sets off no longer uses the cached
    // fields. If BeforeGroupPaint opened no bracket, the pointer is null and EndScrollUpdate does
    // nothing.
    FPaintedDataSet = nullptr;
    EndScrollUpdate(ds);
}

void TMDataGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // Such rows have no record to move to and go straight to the base class. A data row whose
    // record cannot be reached is left undrawn by the line below.
    if (row < 0 || row >= Rows()) return TMCustomGrid::DrawCell(col, row, rect, state);
    WithRecord(row, [&](TMCustomDataSet*) { TMCustomGrid::DrawCell(col, row, rect, state); });
}

void TMDataGrid::DoGetText(int col, int row, AnsiString& text) {
    WithRecord(row, [&](TMCustomDataSet* ds) {
        // The field's text is the starting value for the base method. Without a field the caller's
        // text is passed on as it came.
        if (TMField* field = FieldOf(ds, col)) text = field->GetDisplayText();
        TMCustomGrid::DoGetText(col, row, text);
    });
}

void TMDataGrid::DoGetEditText(int col, int row, AnsiString& text) {
    WithRecord(row, [&](TMCustomDataSet* ds) {
        if (TMField* field = FieldOf(ds, col)) text = field->GetEditText();
        TMCustomGrid::DoGetEditText(col, row, text);
    });
}

void TMDataGrid::DoGetEditLimit(int col, int row, int& limit) {
    WithRecord(row, [&](TMCustomDataSet* ds) {
        if (TMField* field = FieldOf(ds, col)) limit = field->GetEditLimit();
        TMCustomGrid::DoGetEditLimit(col, row, limit);
    });
}

void TMDataGrid::DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) {
    WithRecord(row, [&](TMCustomDataSet* ds) {
        // A handler takes the place of the field, as in the button click below: the field is
        // written only if OnAcceptText is not set.
        if (OnAcceptText) TMCustomGrid::DoAcceptEditText(col, row, value, selIdx);
        else if (TMField* field = FieldOf(ds, col)) field->SetFromDropList(value, selIdx);
    });
}

void TMDataGrid::DoEditButtonClick(int col, int row, bool& down) {
    WithRecord(row, [&](TMCustomDataSet* ds) {
        if (OnButtonClick) TMCustomGrid::DoEditButtonClick(col, row, down);
        else if (TMField* field = FieldOf(ds, col)) field->RiseBtnClickEvent(down);
    });
}

void TMDataGrid::GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) {
    checked = false;
    triState = false;
    enabled = !ReadOnly();
    grayed = ReadOnly();
    WithRecord(row, [&](TMCustomDataSet* ds) {
        const bool readOnly = ReadOnly() || ds->GetReadOnly();
        if (TMField* field = FieldOf(ds, col)) field->GetCheckState(checked, enabled);
        // Read-only is applied before the events, so handlers see the real state, and again after
        // them, so they cannot enable the box. Just one handler runs, the first one set in the
        // order below.
        if (readOnly) enabled = false;
        if (!enabled) grayed = true;
        if (OnGetCheckTriState) OnGetCheckTriState(this, col, row, checked, triState, enabled, grayed);
        else if (OnGetCheckStateEx) OnGetCheckStateEx(this, col, row, checked, enabled, grayed);
        else if (OnGetCheckState) OnGetCheckState(this, col, row, checked, enabled);
        if (readOnly) enabled = false;
        if (!enabled) grayed = true;
    });
}

void TMDataGrid::DoChangeFont(int col, int row, TFont* font) {
    if (!OnChangeFont) return;
    if (row < 0) return TMCustomGrid::DoChangeFont(col, row, font);
    // The row height is measured for row 0 without a dataset: the handler
    // still answers then.
    if (!WithRecord(row, [&](TMCustomDataSet*) { TMCustomGrid::DoChangeFont(col, row, font); }) && !Active())
        TMCustomGrid::DoChangeFont(col, row, font);
}

void TMDataGrid::DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) {
    style = mesStatic;
    allowEdit = false;
    if (col < 0 || col >= Cols() || row < 0 || row >= Rows() || !Active() || UpdateCount() >= 1) return;
    bool readOnlySet = false;
    WithRecord(row, [&](TMCustomDataSet* ds) {
        if (TMField* field = FieldOf(ds, col)) field->RetrieveEditStyle(style, allowEdit);
        if (OnGetEditStyle) OnGetEditStyle(this, col, row, style, allowEdit);
        // Noted inside the bracket, where the dataset is at hand, for the rules below. They run
        // after the event, so a handler cannot bring editing back: in a grid that is not static, a
        // drop-down style over a read-only dataset ends as mesEdit with allowEdit false.
        readOnlySet = ds->GetReadOnly();
    });
    if (style == mesStatic) {
        allowEdit = false;
    } else if (style == mesRightCheck || style == mesLeftCheck) {
        if (Mode() == mgmStatic) allowEdit = false;
    } else if (Mode() == mgmStatic) {
        style = mesStatic;
        allowEdit = false;
    } else if (ReadOnly() || readOnlySet) {
        style = mesEdit;
        allowEdit = false;
    }
}

void TMDataGrid::DoGetAlignment(int col, int row, TMAlignment& al) {
    if (col < 0 || col >= Cols() || row < 0 || row >= Rows()) return;
    if (TMCustomHeader* header = Header(); header && col < header->GetActiveSectionCount())
        al = header->GetActiveSections(col)->Alignment();
    // The header's alignment needs no record, so the dataset is moved only when a handler has to
    // be asked.
    if (OnGetAlignment) WithRecord(row, [&](TMCustomDataSet*) { OnGetAlignment(this, col, row, al); });
}

void TMDataGrid::DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) {
    if (!OnGetColors) return;
    WithRecord(row, [&](TMCustomDataSet*) { OnGetColors(this, col, row, bg, fg, highlighted); });
}

void TMDataGrid::DoGetImages(int col, int row, bool& showStatPic, bool& showPic, int& statPic, int& statMask, int& pic,
                             int& mask, bool highlighted) {
    // The handlers read the row's record.
    if (!OnGetImagesEx && !(col == 0 && OnGetImages)) return;
    WithRecord(row, [&](TMCustomDataSet*) {
        TMCustomGrid::DoGetImages(col, row, showStatPic, showPic, statPic, statMask, pic, mask, highlighted);
    });
}

void TMDataGrid::DataInterfaceNotify(TMDataInterface*, TMDataInterfaceAction action, int index) {
    TMCustomDataSet* ds = GetDataSet();
    switch (action) {
        case mdiaAttach:
        case mdiaDetach:
        case mdiaClose:
        case mdiaOpen:
        case mdiaDelete:
            CancelEditor();
            BeginUpdate();
            EndUpdate();
            // Invalidate brings row count and selection in line with the dataset, so it is called
            // directly when there is no window yet.
            if (!HandleAllocated()) Invalidate();
            break;
        case mdiaBeginUpdate:
            CancelEditor();
            BeginUpdate();
            break;
        case mdiaEndUpdate: EndUpdate(); break;
        case mdiaInsert:
            HideEditor();
            BeginUpdate();
            EndUpdate();
            if (!HandleAllocated()) Invalidate();
            break;
        case mdiaFieldChange: {
            // Active() has to be tested before ds is used, because it is what rules out a null
            // dataset. An index past the last field is ignored.
            if (UpdateCount() != 0 || !Active() || !Header() || index >= ds->GetFieldCount()) break;
            const int row = ds->GetPosition();
            // A negative index stands for the whole record, so the full row is repainted instead
            // of one cell.
            if (index < 0) {
                InvalidateRowEx(row);
                break;
            }
            TMField* field = ds->GetFields()->GetFields(index);
            TMSection* section = field ? Header()->FindSection(field->GetFieldName()) : nullptr;
            // An inactive section has no visible column, so a change of its field repaints
            // nothing.
            if (section && section->Active())
                InvalidateCellEx(Header()->GetActiveIndexOfSection(section->Index()), row);
            break;
        }
        case mdiaBookmark:
            if (UpdateCount() != 0 || !Active()) break;
            // Here index is a row, as sent by InternalMultiSelectRow, and not a field number.
            InvalidateRowEx(index);
            SelectCell(Col(), Row());
            break;
        case mdiaPosition:
        case mdiaScrollUpdate:
            // When SetSelRow(5) moves the dataset, the notification for that move arrives here
            // with FMovingDataSet set and is dropped; otherwise SetSelRow would be entered again
            // before the first call is done.
            if (FMovingDataSet || UpdateCount() != 0 || !Active() || ds->GetScrollUpdateCount() != 0) break;
            SetSelRow(ds->GetPosition());
            break;
        default: break;
    }
}

/*
 * Shows and edits one field of a dataset in the single cell of a grid. Only the field name is kept
 * here; the field itself is looked up again through the data interface whenever the cell is
 * queried. A getter takes the field's answer and then passes it to the matching grid event to
 * refine, while an accepted value or button click goes either to the event or to the field.
 * Dataset changes come back through DataInterfaceNotify, which redraws the cell with ResetView.
 */
#include "library/controls/TMEditor.h"
#include "library/data/TMField.h"
#include "platform/SysUtils.h"

// TMEditor.cpp
void ApplyEditorStyleRules(TMEditStyle& style, bool& allowEdit, TMGridMode mode, bool readOnly);

TMDataEditor::TMDataEditor(TComponent* owner) : TMCustomEditor(owner) { Init(); }

TMDataEditor::TMDataEditor(HWND parentWindow) : TMCustomEditor(parentWindow) { Init(); }

void TMDataEditor::Init() {
    FDataInterface = std::make_unique<TMDataInterface>(this, this);
    FDataInterface->OnNotify = [this](TMDataInterface* sender, TMDataInterfaceAction action, int index) {
        DataInterfaceNotify(sender, action, index);
    };
}

TMDataEditor::~TMDataEditor() {
    // Detaching tells the handler, which must not reach a half-gone editor.
    if (FDataInterface) FDataInterface->OnNotify = nullptr;
    FDataInterface.reset();
}

TMCustomDataSet* TMDataEditor::GetDataSet() const { return FDataInterface ? FDataInterface->GetDataSet() : nullptr; }

void TMDataEditor::SetDataSet(TMCustomDataSet* dataSet) {
    if (FDataInterface) FDataInterface->SetDataSet(dataSet);
}

void TMDataEditor::SetFieldName(const AnsiString& name) {
    const AnsiString trimmed = Trim(name);
    if (trimmed == FFieldName) return;
    // The assignment comes last, so a name that ValidateName refuses by throwing leaves the old
    // one in place.
    FFieldName = TMField::ValidateName(trimmed);
}

// Needs only a bound dataset, not an open or filled one. Alignment and edit style use it directly
// and so still follow the field when there is no record to show.
TMField* TMDataEditor::GetField() const {
    TMCustomDataSet* ds = GetDataSet();
    return ds ? ds->FindField(FFieldName) : nullptr;
}

bool TMDataEditor::DataSetUsable() const {
    TMCustomDataSet* ds = GetDataSet();
    return ds && ds->GetActive() && !ds->GetIsEmpty();
}

TMField* TMDataEditor::AvailableField(int col, int row) const {
    // On null the text, limit, mask, drop list and calendar methods return with their arguments
    // untouched and fire no event.
    if (col != 0 || row != 0 || !DataSetUsable()) return nullptr;
    return GetField();
}

void TMDataEditor::DataInterfaceNotify(TMDataInterface*, TMDataInterfaceAction action, int) {
    TMCustomDataSet* ds = GetDataSet();
    switch (action) {
        case mdiaBeginUpdate:
            // The open editor is dropped before the update starts. The BeginUpdate is undone by
            // the mdiaEndUpdate case, so the two notifications must come in pairs, or UpdateCount
            // stays above zero and position changes are ignored below.
            CancelEditor();
            BeginUpdate();
            break;
        case mdiaEndUpdate:
            EndUpdate();
            ResetView();
            break;
        case mdiaBookmark: break;
        case mdiaPosition:
        case mdiaScrollUpdate:
            // A move inside a scroll bracket is not a new current record: TMDataGrid, for one,
            // moves the dataset there just to read a row. Such moves must not redraw the cell.
            if (UpdateCount() == 0 && ds && ds->GetActive() && ds->GetScrollUpdateCount() == 0) ResetView();
            break;
        case mdiaAttach:
        case mdiaDetach:
        case mdiaClose:
        case mdiaOpen:
        case mdiaDelete:
        case mdiaInsert:
        case mdiaFieldChange: ResetView(); break;
        default: break;
    }
}

void TMDataEditor::DoGetText(int col, int row, AnsiString& text) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    text = field->GetDisplayText();
    if (OnGetText) OnGetText(this, col, row, text);
}

void TMDataEditor::DoGetEditText(int col, int row, AnsiString& text) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    text = field->GetEditText();
    // Without a handler for the edit text, the display handler refines it instead, so the two
    // texts stay in step.
    if (OnGetEditText) OnGetEditText(this, col, row, text);
    else if (OnGetText) OnGetText(this, col, row, text);
}

void TMDataEditor::DoGetEditLimit(int col, int row, int& limit) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    limit = field->GetEditLimit();
    if (OnGetEditLimit) OnGetEditLimit(this, col, row, limit);
}

void TMDataEditor::DoGetEditMask(int col, int row, AnsiString& mask) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    mask = field->EditMask;
    if (OnGetEditMask) OnGetEditMask(this, col, row, mask);
}

void TMDataEditor::DoGetDropList(int col, int row, TStrings* strings, int& dropDownRows) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    field->GetDropList(strings, dropDownRows);
    if (OnGetDropList) OnGetDropList(this, col, row, strings, dropDownRows);
}

void TMDataEditor::DoPrepareCalendar(int col, int row, TMCalendarData& calData) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    field->PrepareCalendar(calData);
    if (OnPrepareCalendar) OnPrepareCalendar(this, col, row, calData);
}

void TMDataEditor::DoGetBoldDays(int col, int row, int year, int month, TBrlSetOfIntegers* boldDays) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    field->GetBoldDays(year, month, boldDays);
    if (OnGetBoldDays) OnGetBoldDays(this, col, row, year, month, boldDays);
}

void TMDataEditor::DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) {
    if (AvailableField(col, row) && OnGetColors) OnGetColors(this, col, row, bg, fg, highlighted);
}

void TMDataEditor::DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    // A handler replaces the write to the field: once OnAcceptText is set, nothing is stored here.
    // The button and date methods below choose in the same way.
    if (OnAcceptText) OnAcceptText(this, col, row, value, selIdx);
    else field->SetFromDropList(value, selIdx);
}

void TMDataEditor::DoEditButtonClick(int col, int row, bool& down) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    if (OnButtonClick) OnButtonClick(this, col, row, down);
    else field->RiseBtnClickEvent(down);
}

void TMDataEditor::DoAcceptDateTime(int col, int row, TDateTime value) {
    TMField* field = AvailableField(col, row);
    if (!field) return;
    if (OnAcceptDateTime) OnAcceptDateTime(this, col, row, value);
    else field->SetFromDateTimeEditor(value);
}

void TMDataEditor::DoGetAlignment(int col, int row, TMAlignment& al) {
    if (col != 0 || row != 0) return;
    TMField* field = GetField();
    if (!field) return;
    al = field->GetAlignment();
    // The event needs a current record, but the field's own alignment above is given even for an
    // empty dataset.
    if (DataSetUsable() && OnGetAlignment) OnGetAlignment(this, col, row, al);
}

void TMDataEditor::DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) {
    style = mesStatic;
    allowEdit = false;
    if (col == 0 && row == 0) {
        if (TMField* field = GetField()) {
            field->RetrieveEditStyle(style, allowEdit);
            if (DataSetUsable() && OnGetEditStyle) OnGetEditStyle(this, col, row, style, allowEdit);
        }
    }
    TMCustomDataSet* ds = GetDataSet();
    // An empty, closed or read-only dataset counts as read-only here. A field that answers with a
    // drop-down style then ends as mesEdit with allowEdit false, provided the grid's mode is not
    // static.
    const bool writable = !ReadOnly() && ds && !ds->GetReadOnly() && DataSetUsable();
    ApplyEditorStyleRules(style, allowEdit, Mode(), !writable);
}

void TMDataEditor::GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) {
    checked = false;
    triState = false;
    TMField* field = AvailableField(col, row);
    enabled = !ReadOnly() && field;
    grayed = !enabled;
    // Run once after the field and once after the events, so that neither can switch on the box of
    // a read-only editor. If a handler sets enabled to true while ReadOnly() holds, the second run
    // puts it back to false and sets grayed.
    auto disable = [&] {
        if (ReadOnly()) enabled = false;
        if (!enabled) grayed = true;
    };
    if (field) {
        field->GetCheckState(checked, enabled);
        disable();
    }
    // The events fire even without an available field; they then start from an unchecked, disabled
    // and grayed box.
    FireCheckStateEvents(col, row, checked, triState, enabled, grayed);
    disable();
}

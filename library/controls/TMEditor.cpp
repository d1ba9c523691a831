/*
 * Answers the queries of a one-cell grid from values the editor keeps itself: text, mask, limit,
 * alignment, style and drop-down list. A getter first checks for cell 0, 0, then copies the stored
 * value to its argument and lets the matching event change it. An accepted text goes back into
 * FText through SetText unless a handler takes it. The style rules at the top are shared with the
 * dataset editor, so both treat static and read-only states alike.
 */
#include "library/controls/TMEditor.h"

#include "platform/SysUtils.h"

namespace {

bool IsCell00(int col, int row) { return col == 0 && row == 0; }

bool IsCheckStyle(TMEditStyle style) { return style == mesRightCheck || style == mesLeftCheck; }

}  // namespace

// The rule both single-cell editors end their style answer with: a static
// cell never edits, a check box only loses editing in a static grid, and
// any other style is static in a static grid and a read-only edit field
// when the value may not be written.
void ApplyEditorStyleRules(TMEditStyle& style, bool& allowEdit, TMGridMode mode, bool readOnly) {
    if (style == mesStatic) {
        allowEdit = false;
    } else if (IsCheckStyle(style)) {
        // A read-only value does not change allowEdit for a check box; it is GetCheckState that
        // disables the box then.
        if (mode == mgmStatic) allowEdit = false;
    } else if (mode == mgmStatic) {
        style = mesStatic;
        allowEdit = false;
    } else if (readOnly) {
        // Falling back to the plain edit field takes away a drop-down or button that could not
        // change the value anyway.
        style = mesEdit;
        allowEdit = false;
    }
}

TMEditor::TMEditor(TComponent* owner) : TMCustomEditor(owner), FDropList(std::make_unique<TStringList>()) {}

TMEditor::TMEditor(HWND parentWindow) : TMCustomEditor(parentWindow), FDropList(std::make_unique<TStringList>()) {}

TMEditor::~TMEditor() = default;

void TMEditor::SetAlignment(TMAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    ResetView();
}

void TMEditor::SetEditStyle(TMEditStyle value) {
    if (value == FEditStyle) return;
    FEditStyle = value;
    // The bounds are the same, but the call runs the SetBounds override again now that the new
    // style is stored.
    SetBounds(Left(), Top(), Width(), Height());
    ResetView();
}

void TMEditor::SetText(const AnsiString& value) {
    if (value == FText) return;
    FText = value;
    ResetView();
}

void TMEditor::SetDropList(const TStrings* list) {
    // Cleared before the test, so a null list leaves the drop-down list empty.
    FDropList->Clear();
    if (list) FDropList->AddStrings(list);
}

void TMEditor::DoGetText(int col, int row, AnsiString& text) {
    if (!IsCell00(col, row)) return;
    text = FText;
    if (OnGetText) OnGetText(this, col, row, text);
}

void TMEditor::DoGetEditText(int col, int row, AnsiString& text) {
    if (!IsCell00(col, row)) return;
    text = FText;
    if (OnGetEditText) OnGetEditText(this, col, row, text);
    else if (OnGetText) OnGetText(this, col, row, text);
}

void TMEditor::DoGetEditLimit(int col, int row, int& limit) {
    if (!IsCell00(col, row)) return;
    limit = FEditLimit;
    if (OnGetEditLimit) OnGetEditLimit(this, col, row, limit);
}

void TMEditor::DoGetEditMask(int col, int row, AnsiString& mask) {
    if (!IsCell00(col, row)) return;
    mask = FEditMask;
    if (OnGetEditMask) OnGetEditMask(this, col, row, mask);
}

void TMEditor::DoGetAlignment(int col, int row, TMAlignment& al) {
    if (!IsCell00(col, row)) return;
    al = FAlignment;
    if (OnGetAlignment) OnGetAlignment(this, col, row, al);
}

void TMEditor::DoGetDropList(int col, int row, TStrings* strings, int& dropDownRows) {
    if (!IsCell00(col, row)) return;
    // The items are added to whatever strings already holds, and the handler then sees the
    // combined list.
    strings->AddStrings(FDropList.get());
    dropDownRows = FDropDownRows;
    if (OnGetDropList) OnGetDropList(this, col, row, strings, dropDownRows);
}

void TMEditor::DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) {
    if (IsCell00(col, row) && OnGetColors) OnGetColors(this, col, row, bg, fg, highlighted);
}

void TMEditor::DoPrepareCalendar(int col, int row, TMCalendarData& calData) {
    // The editor stores nothing for the calendar, so without a handler calData stays as the caller
    // filled it.
    if (IsCell00(col, row) && OnPrepareCalendar) OnPrepareCalendar(this, col, row, calData);
}

void TMEditor::DoGetBoldDays(int col, int row, int year, int month, TBrlSetOfIntegers* boldDays) {
    if (IsCell00(col, row) && OnGetBoldDays) OnGetBoldDays(this, col, row, year, month, boldDays);
}

void TMEditor::DoEditButtonClick(int col, int row, bool& down) {
    if (IsCell00(col, row) && OnButtonClick) OnButtonClick(this, col, row, down);
}

void TMEditor::DoAcceptDateTime(int col, int row, TDateTime value) {
    // The date goes to the handler alone; FText changes only if the handler sets it.
    if (IsCell00(col, row) && OnAcceptDateTime) OnAcceptDateTime(this, col, row, value);
}

void TMEditor::DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) {
    if (!IsCell00(col, row)) return;
    // A handler takes the value itself, or leaves the old one.
    if (OnAcceptText) OnAcceptText(this, col, row, value, selIdx);
    else SetText(value);
}

void TMEditor::DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) {
    style = mesStatic;
    allowEdit = false;
    if (IsCell00(col, row)) {
        style = FEditStyle;
        allowEdit = FAllowEdit;
        if (OnGetEditStyle) OnGetEditStyle(this, col, row, style, allowEdit);
    }
    // Applied after the event, so a handler that allows editing is still overruled in a static
    // grid or a read-only editor.
    ApplyEditorStyleRules(style, allowEdit, Mode(), ReadOnly());
}

void TMEditor::GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) {
    checked = false;
    triState = false;
    enabled = !ReadOnly() && IsCell00(col, row);
    grayed = !enabled;
    // The text counts as a number and anything but zero is checked: "1" and " 2 " are checked,
    // while "0" and "abc" are not, as text that is no number falls back to 0.
    if (IsCell00(col, row)) checked = StrToIntDef(Trim(FText), 0) != 0;
    FireCheckStateEvents(col, row, checked, triState, enabled, grayed);
    // Repeated after the events, so a handler cannot enable a read-only box or leave a disabled
    // one ungrayed.
    if (ReadOnly()) enabled = false;
    if (!enabled) grayed = true;
}

/*
 * Turns the grid into a single-cell edit control. SetCols and SetRows hold both counts at one, and
 * SetBounds ties the cell to the window: its column fills the client width, and either the row
 * height decides the control's height or the other way round.
 */
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMEditor.h"

TMCustomEditor::TMCustomEditor(TComponent* owner) : TMCustomGrid(owner) { Init(); }

TMCustomEditor::TMCustomEditor(HWND parentWindow) : TMCustomGrid(parentWindow) { Init(); }

void TMCustomEditor::Init() {
    SetGridLineSize(0);
    SetShowHorizontalLine(false);
    SetShowVerticalLine(false);
    TMCustomGrid::SetCols(1);
    TMCustomGrid::SetRows(1);
    SetMode(mgmPreferEdit);
    SetStyle(mgsCellSelect);
    SetAutoRowHeight(true);
    SetTabStop(true);
    SetColor(clWindow);
}

void TMCustomEditor::SetCols(int) { TMCustomGrid::SetCols(1); }

void TMCustomEditor::SetRows(int) { TMCustomGrid::SetRows(1); }

// Applying the present bounds again lets SetBounds replace the old height with the one the row
// needs.
void TMCustomEditor::SetMAutoSize(bool value) {
    SetAutoRowHeight(value);
    if (HandleAllocated() && value) SetBounds(Left(), Top(), Width(), Height());
}

void TMCustomEditor::SetBounds(int left, int top, int width, int height) {
    if (!HandleAllocated() || ComponentState().Contains(csDestroying)) {
        TMCustomGrid::SetBounds(left, top, width, height);
        return;
    }
    // Height() - ClientHeight() is the frame around the client area. With a height of 24, a client
    // height of 20 and a row of 18, the control becomes 22 high; without auto height, a requested
    // 30 makes the row 26.
    if (AutoRowHeight()) height = RowHeight() + (Height() - ClientHeight());
    else SetDefaultRowHeight(height - (Height() - ClientHeight()));
    // The column is collapsed while the window changes size, so its old width cannot exceed a
    // smaller client area.
    SetColWidths(0, 0);
    TMCustomGrid::SetBounds(left, top, width, height);
    SetColWidths(0, ClientWidth());
}

void TMCustomEditor::CreateWnd() {
    TMCustomGrid::CreateWnd();
    // Before the window exists SetBounds just passes the values on, so the cell is fitted here.
    SetBounds(Left(), Top(), Width(), Height());
}

void TMCustomEditor::ResetView() {
    InvalidateCellEx(0, 0);
    if (EditorMode()) UpdateEditorContents();
}

void TMCustomEditor::GetCellColors(TColor& fg, TColor& bg, bool highlighted) {
    // The calls are qualified because this class's own colour methods come back here and would
    // recurse without end.
    fg = TMCustomGrid::ForegroundColor(highlighted);
    bg = TMCustomGrid::BackgroundColor(highlighted);
    if (!Enabled() && ControlDrawStyle() == klvcdsAero) {
        fg = AeroColor(TKLVAeroColor::DisabledText);
        bg = AeroColor(TKLVAeroColor::DisabledBk);
        TKLVComboBox::GetColorOfControlsParent(bg, this);
    }
    if (!Enabled() && OnGetDisabledColors) OnGetDisabledColors(this, fg, bg);
}

TColor TMCustomEditor::BackgroundColor(bool highlighted) {
    TColor fg, bg;
    GetCellColors(fg, bg, highlighted);
    return bg;
}

TColor TMCustomEditor::ForegroundColor(bool highlighted) {
    TColor fg, bg;
    GetCellColors(fg, bg, highlighted);
    return fg;
}

bool TMCustomEditor::GetCellBorderWidths(int (&widths)[4], int col, int row) {
    TMCustomGrid::GetCellBorderWidths(widths, col, row);
    TMEditStyle style = mesStatic;
    bool allow = false;
    // AutoAdjustRowHeight asks with -1, which DoGetEditStyle would answer with mesStatic, so the
    // only cell is asked instead. Check styles go without a border.
    DoGetEditStyle(col < 0 ? 0 : col, row < 0 ? 0 : row, style, allow);
    return style != mesRightCheck && style != mesLeftCheck;
}

void TMCustomEditor::DoGetCellStatus(int, int, bool& highlighted, bool& focused, bool& focusWholeRow) {
    highlighted = MIsActiveControl();
    focused = false;
    focusWholeRow = false;
}

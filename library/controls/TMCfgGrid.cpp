/*
 * Answers the grid's questions about cells from the parameter that belongs to the row. RowToParam
 * does that mapping, and a row without a parameter gets empty or inactive answers. In most
 * questions the parameter speaks first, an event handler may then replace its answer, and the mode
 * and read-only rules come last. The row count follows from the visible parameters: AdjustToConfig
 * and SetRows fetch it from the configuration, so a caller cannot choose it.
 */
#include "library/controls/TMCfgGrid.h"

TMCfgGrid::TMCfgGrid(TComponent* owner) : TMCustomGrid(owner) { Init(); }

TMCfgGrid::TMCfgGrid(HWND parentWindow) : TMCustomGrid(parentWindow) { Init(); }

void TMCfgGrid::Init() {
    SetMode(mgmPreferEdit);
    SetStyle(mgsRowSelect);
}

// Leaves the configuration while the grid is still whole, so that no link to a destroyed grid
// stays in its list.
TMCfgGrid::~TMCfgGrid() { SetConfig(nullptr); }

// Detaches from the old configuration before attaching to the new one. The early return keeps the
// same configuration from being attached twice.
void TMCfgGrid::SetConfig(TMConfig* config) {
    if (config == FConfig) return;
    if (FConfig) FConfig->DetachGrid(this);
    FConfig = config;
    if (config) config->AttachGrid(this);
    AdjustToConfig();
}

// A column already taken by the title or the value is refused, so the two cannot coincide.
// Swapping title 0 and value 1 therefore needs a spare column: title to 2, value to 0, then title
// to 1.
void TMCfgGrid::SetTitleColumn(int column) {
    if (column == FTitleColumn || column == FValueColumn) return;
    const int old = FTitleColumn;
    FTitleColumn = column;
    InvalidateColEx(old);
    InvalidateColEx(column);
}

void TMCfgGrid::SetValueColumn(int column) {
    if (column == FTitleColumn || column == FValueColumn) return;
    const int old = FValueColumn;
    FValueColumn = column;
    InvalidateColEx(old);
    InvalidateColEx(column);
}

void TMCfgGrid::SetHeaderAlignment(bool value) {
    if (value == FHeaderAlignment) return;
    FHeaderAlignment = value;
    InvalidateColEx(FValueColumn);
}

// Counts visible parameters from the start on every call. With A visible, B hidden and C visible,
// row 1 gives C: A is compared as 0, B does not raise the count, and C is compared as 1.
TMCfgParam* TMCfgGrid::RowToParam(int row) const {
    if (!FConfig || row < 0) return nullptr;
    TMCfgParams* params = FConfig->GetParams();
    int visible = 0;
    for (int i = 0; i < params->Count(); ++i) {
        TMCfgParam* p = params->GetParams(i);
        if (p->GetVisible() && visible++ == row) return p;
    }
    return nullptr;
}

// Passing through mgmStatic takes goEditing out of the base grid's options and puts it back,
// although the mode ends up as it was.
void TMCfgGrid::ReapplyEditState() {
    const TMGridMode mode = Mode();
    SetMode(mgmStatic);
    SetMode(mode);
    Invalidate();
}

void TMCfgGrid::AdjustToConfig() {
    const int n = FConfig ? FConfig->GetParams()->GetVisibleCount() : 0;
    // SetRows returns early on an equal count, so a different configuration with as many visible
    // parameters has to be repainted here.
    if (n == Rows()) Invalidate();
    else SetRows(n);
}

// The argument is ignored in favour of the visible parameter count. While an update is open the
// row count stays as it is.
void TMCfgGrid::SetRows(int) {
    if (UpdateCount() > 0) return;
    TMCustomGrid::SetRows(FConfig ? FConfig->GetParams()->GetVisibleCount() : 0);
}

bool TMCfgGrid::ReadOnlyState() const { return ReadOnly() || (FConfig && FConfig->GetReadOnly()); }

void TMCfgGrid::DoNavigation(TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow, bool& edMode) {
    bool handled = false;
    if (OnNavigation) OnNavigation(this, nav, col, row, leftCol, topRow, edMode, handled);
    if (handled) return;
    DefaultNavigation(nav, col, row, leftCol, topRow, edMode);
    // The cursor skips the title column. A handler that reports the navigation as handled returns
    // earlier and may stay there.
    if (col == FTitleColumn) col = FValueColumn;
}

void TMCfgGrid::DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) {
    TMCfgParam* p = RowToParam(row);
    if (!p) return;
    if (OnAcceptText) OnAcceptText(this, col, row, value, selIdx);
    else if (col == FValueColumn) p->SetFromDropList(value, selIdx);
}

void TMCfgGrid::DoEditButtonClick(int col, int row, bool& down) {
    TMCfgParam* p = RowToParam(row);
    if (!p) return;
    if (OnButtonClick) OnButtonClick(this, col, row, down);
    else if (col == FValueColumn) p->RiseBtnClickEvent(down);
}

// Read-only is applied before the parameter, after it and again after the handler. If a handler
// enables the box of a read-only configuration, it still ends with enabled false and grayed true.
void TMCfgGrid::GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) {
    const bool readOnly = ReadOnlyState();
    checked = false;
    triState = false;
    enabled = !readOnly;
    grayed = readOnly;
    if (TMCfgParam* p = RowToParam(row); p && col == FValueColumn) {
        p->GetCheckState(checked, enabled);
        if (readOnly) enabled = false;
        if (!enabled) grayed = true;
    }
    if (OnGetCheckTriState) OnGetCheckTriState(this, col, row, checked, triState, enabled, grayed);
    else if (OnGetCheckStateEx) OnGetCheckStateEx(this, col, row, checked, enabled, grayed);
    else if (OnGetCheckState) OnGetCheckState(this, col, row, checked, enabled);
    if (readOnly) enabled = false;
    if (!enabled) grayed = true;
}

int TMCfgGrid::GetEditedLine(int col, int row) { return RowToParam(row) ? TMCustomGrid::GetEditedLine(col, row) : 0; }

void TMCfgGrid::DoChangeFont(int col, int row, TFont* font) {
    if (RowToParam(row)) TMCustomGrid::DoChangeFont(col, row, font);
}

// The parameter proposes a style and the handler may change it, then the limits follow. Check
// boxes keep their style in static mode but cannot be edited; other styles become mesStatic there,
// or a plain mesEdit without editing when the grid or its configuration is read-only.
void TMCfgGrid::DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) {
    style = mesStatic;
    allowEdit = false;
    TMCfgParam* p = RowToParam(row);
    if (col < 0 || col >= Cols() || row < 0 || row >= Rows() || !p) return;
    if (col == FValueColumn) {
        style = p->GetEditStyle();
        allowEdit = p->GetAllowEdit();
    }
    if (OnGetEditStyle) OnGetEditStyle(this, col, row, style, allowEdit);
    if (style == mesStatic) {
        allowEdit = false;
    } else if (style == mesRightCheck || style == mesLeftCheck) {
        if (Mode() == mgmStatic) allowEdit = false;
    } else if (Mode() == mgmStatic) {
        style = mesStatic;
        allowEdit = false;
    } else if (ReadOnlyState()) {
        style = mesEdit;
        allowEdit = false;
    }
}

void TMCfgGrid::DoGetText(int col, int row, AnsiString& text) {
    TMCfgParam* p = RowToParam(row);
    if (!p) return;
    if (col == FTitleColumn) text = p->GetTitle();
    else if (col == FValueColumn) text = UnicodeToAnsi(p->GetDisplayText());
    if (OnGetText) OnGetText(this, col, row, text);
}

// The editor gets the parameter's edit text, not the display text DoGetText shows. OnGetText is
// asked only when no OnGetEditText is set.
void TMCfgGrid::DoGetEditText(int col, int row, AnsiString& text) {
    TMCfgParam* p = RowToParam(row);
    if (!p) return;
    if (col == FTitleColumn) text = p->GetTitle();
    else if (col == FValueColumn) text = p->GetEditText();
    if (OnGetEditText) OnGetEditText(this, col, row, text);
    else if (OnGetText) OnGetText(this, col, row, text);
}

void TMCfgGrid::DoGetAlignment(int col, int row, TMAlignment& al) {
    if (col < 0 || col >= Cols() || row < 0 || row >= Rows()) return;
    // Later answers win: the header section first, then the parameter for the value column unless
    // FHeaderAlignment is set, and the handler last.
    if (TMCustomHeader* header = Header(); header && col < header->GetActiveSectionCount())
        al = header->GetActiveSections(col)->Alignment();
    TMCfgParam* p = RowToParam(row);
    if (!p) return;
    if (!FHeaderAlignment && col == FValueColumn) al = p->GetAlignment();
    if (OnGetAlignment) OnGetAlignment(this, col, row, al);
}

void TMCfgGrid::DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) {
    if (RowToParam(row) && OnGetColors) OnGetColors(this, col, row, bg, fg, highlighted);
}

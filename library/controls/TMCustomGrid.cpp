/*
 * Extends the base TCustomGrid with a header binding, multi-row selection, a tree column, check
 * boxes and images. Its own counts FCols and FRows may be zero while the base grid keeps at least
 * one cell, so selection and painting test against them. A header rules column widths and scroll
 * position through AdjustToHeader, and TopLeftChanged sends the grid's own scrolling back.
 * DrawCell gathers a cell's content from overridable methods, most of which ask an event.
 * FUpdateCount, FSelectGuard, FBulkLevel and FInPaint hold back layout, selection events, repaints
 * and size queries while a larger operation runs.
 */
#include "library/controls/TMCustomGrid.h"

#include <algorithm>
#include <vector>

#include "library/controls/TKLVComboBox.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/Forms.h"
#include "platform/windows/SystemMetrics.h"

namespace {

// The two messages go in opposite directions: this one makes the grid take over the header's
// columns, the next one tells the header that the grid's client size changed.
constexpr UINT WM_ADJUST_TO_HEADER = WM_USER + 401;
constexpr UINT WM_ADJUST_HEADER = WM_USER + 402;

// Sets a flag for a scope and gives the previous value back, also when an
// exception passes.
struct TFlagScope {
    bool& Flag;
    bool Previous;
    explicit TFlagScope(bool& flag) : Flag(flag), Previous(flag) { Flag = true; }
    ~TFlagScope() { Flag = Previous; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
};

TRect Union(const TRect& a, const TRect& b) {
    // An empty first rectangle must not count, or its corner would stretch the result: {0,0,0,0}
    // with {50,50,60,60} gives the second one, not {0,0,60,60}. The second is taken as it is.
    if (a.Right <= a.Left || a.Bottom <= a.Top) return b;
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

}  // namespace

TMCustomGrid::TMCustomGrid(TComponent* owner) : TCustomGrid(owner) { Init(); }

TMCustomGrid::TMCustomGrid(HWND parentWindow) : TCustomGrid(nullptr) {
    Init();
    if (TWinControl* parent = FindControl(parentWindow)) SetParent(parent);
}

void TMCustomGrid::Init() {
    FMultiSelected = std::make_unique<TBrlSetOfIntegers>(100);
    FCheckboxWidth = GetSystemMetrics(SM_CXVSCROLL);
    ClearStyleElements(*this);
    SetColCount(1);
    SetRowCount(1);
    SetAlign(alNone);
    SetOptions(TGridOptions{goEditing, goTabs});
    SetTabStop(true);
    SetBounds(Left(), Top(), 128, 128);
    FHeaderLink = new TMSlave(this, this);
    FHeaderLink->OnNotify = [this](TMSlave* s, TMSlaveNotification n, int index) { SlaveNotify(s, n, index); };
    FHeaderLink->OnGetSize = [this](TMSlave* s, int& w, int& h) { SlaveGetSize(s, w, h); };
    // During construction virtual calls stay in this class, so a descendant's borders and fonts
    // are not in this height yet. A descendant that changes them has to measure again, as
    // TMCustomEditor::Init does through SetAutoRowHeight.
    AutoAdjustRowHeight();
}

TMCustomGrid::~TMCustomGrid() {
    // Set before anything is taken down: from here on ClientRect answers an empty rectangle and
    // IsAdjustedToHeader answers true, so late notices start no new layout.
    FDestroying = true;
    SetWallpaper(nullptr);
    delete FHeaderLink;
    // SetHeader, SetBounds and others test this pointer, and the base destructors still run after
    // this.
    FHeaderLink = nullptr;
}

// --- Properties ------------------------------------------------------------------------

void TMCustomGrid::SetMode(TMGridMode mode) {
    FMode = mode;
    TGridOptions options = Options();
    if (mode == mgmStatic) options.Exclude(goEditing);
    else options.Include(goEditing);
    SetOptions(options);
}

void TMCustomGrid::SetStyle(TMGridStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    // The set of selected rows has a meaning in mgsMultiRowSelect alone, so a change of style
    // empties it and the anchor starts again from the current row.
    FMultiSelected->Clear();
    FMRAnchor = GetSelRow();
    InvalidateRowEx(GetSelRow());
}

void TMCustomGrid::SetReadOnly(bool value) {
    if (value == FReadOnly) return;
    FReadOnly = value;
    Invalidate();
}

void TMCustomGrid::SetThumbTracking(bool value) {
    FThumbTracking = value;
    TGridOptions options = Options();
    if (value) options.Include(goThumbTracking);
    else options.Exclude(goThumbTracking);
    SetOptions(options);
}

void TMCustomGrid::SetHideSelection(bool value) {
    if (value == FHideSelection) return;
    FHideSelection = value;
    Invalidate();
}

void TMCustomGrid::SetShowEmptySelection(bool value) {
    if (value == FShowEmptySelection) return;
    FShowEmptySelection = value;
    if ((FRows == 0 || FCols == 0) && MIsActiveControl()) Invalidate();
}

void TMCustomGrid::SetGridLineSize(int size) {
    // Sizes outside 0 to 3 are pulled in, so 7 becomes 3. The line takes part in the row height
    // only when horizontal lines are shown.
    size = std::clamp(size, 0, 3);
    if (size == FGridLineSize) return;
    FGridLineSize = size;
    if (FShowHorizontalLine) AutoAdjustRowHeight();
    if (FShowHorizontalLine || FShowVerticalLine) Invalidate();
}

void TMCustomGrid::SetShowHorizontalLine(bool value) {
    if (value == FShowHorizontalLine) return;
    FShowHorizontalLine = value;
    if (FGridLineSize > 0) {
        AutoAdjustRowHeight();
        Invalidate();
    }
}

void TMCustomGrid::SetShowVerticalLine(bool value) {
    if (value == FShowVerticalLine) return;
    FShowVerticalLine = value;
    if (FGridLineSize > 0) Invalidate();
}

void TMCustomGrid::SetGridLineColor(TColor color) {
    if (color == FGridLineColor) return;
    FGridLineColor = color;
    if (FGridLineSize > 0 && (FShowHorizontalLine || FShowVerticalLine)) Invalidate();
}

void TMCustomGrid::SetAutoRowHeight(bool value) {
    // There is no early return for an unchanged value, so setting true again measures anew.
    // Turning it off leaves the last height in place.
    FAutoRowHeight = value;
    AutoAdjustRowHeight();
}

void TMCustomGrid::SetLinesPerRow(int lines) {
    lines = std::clamp(lines, 1, MaxLinesPerRow);
    if (lines == FLinesPerRow) return;
    FLinesPerRow = lines;
    AutoAdjustRowHeight();
}

void TMCustomGrid::SetRowHeight(int height) {
    if (height == DefaultRowHeight()) return;
    // A height given by hand ends the automatic one, or the next font change would overwrite it. A
    // height equal to the present one returns before this and leaves the automatic mode as it is.
    FAutoRowHeight = false;
    SetDefaultRowHeight(height);
    Invalidate();
}

void TMCustomGrid::SetGraphicHeightReserve(int value) {
    value = std::clamp(value, 1, 256);
    if (value == FGraphicHeightReserve) return;
    FGraphicHeightReserve = value;
    AutoAdjustRowHeight();
    Invalidate();
}

void TMCustomGrid::SetGraphicVerticalLayout(bool value) {
    if (value == FGraphicVerticalLayout) return;
    FGraphicVerticalLayout = value;
    AutoAdjustRowHeight();
    Invalidate();
}

void TMCustomGrid::SetUniformImageBackground(bool value) {
    if (value == FUniformImageBackground) return;
    FUniformImageBackground = value;
    Invalidate();
}

void TMCustomGrid::SetPictureList(TMPicList* list) {
    if (list == FPictureList) return;
    FPictureList = list;
    AutoAdjustRowHeight();
    Invalidate();
}

void TMCustomGrid::SetImages(TCustomImageList* images) {
    if (images == FImages) return;
    FImages = images;
    InvalidateColEx(0);
}

void TMCustomGrid::SetStateImages(TCustomImageList* images) {
    if (images == FStateImages) return;
    FStateImages = images;
    InvalidateColEx(0);
}

void TMCustomGrid::SetCheckboxWidth(int width) {
    // With a width of 0 DrawCell paints no check boxes and leaves the whole cell to the text.
    FCheckboxWidth = std::clamp(width, 0, 1000);
    if (HandleAllocated()) Invalidate();
}

void TMCustomGrid::SetControlDrawStyle(TKLVControlDrawStyle style) {
    if (style == FControlDrawStyle) return;
    FControlDrawStyle = style;
    if (HandleAllocated()) {
        SetBounds(Left(), Top(), Width(), Height());
        Invalidate();
    }
}

void TMCustomGrid::SetWallpaper(TMWallpaper* wallpaper) {
    if (wallpaper == FWallpaper) return;
    // The old wallpaper lets go of the grid before the new one is stored. The callback handed to
    // the new one lets the wallpaper end the link from its side.
    if (FWallpaper) FWallpaper->UnregisterControl(this);
    FWallpaper = wallpaper;
    if (wallpaper) wallpaper->RegisterControl(this, [this](TMWallpaper* w) { WallpaperDetach(w); });
}

void TMCustomGrid::WallpaperDetach(TMWallpaper* wallpaper) {
    // For the present wallpaper the field has to be cleared as well. Any other one is just told to
    // forget this grid, and the present one stays.
    if (wallpaper == FWallpaper) SetWallpaper(nullptr);
    else if (wallpaper) wallpaper->UnregisterControl(this);
}

void TMCustomGrid::SetHeader(TMCustomHeader* header) {
    if (FHeaderLink) FHeaderLink->SetHeader(header);
}

// --- Updates and invalidation ----------------------------------------------------------

void TMCustomGrid::EndUpdate() {
    // Only the outermost call repaints: of two nested updates the inner EndUpdate takes the count
    // from 2 to 1 and returns. A surplus call would make it -1, so it is set back to 0. Invalidate
    // also catches up with a header that changed during the update.
    if (--FUpdateCount > 0) return;
    FUpdateCount = 0;
    if (HandleAllocated()) Invalidate();
}

void TMCustomGrid::RequestRepaint(const TRect& rect) {
    if (!HandleAllocated()) return;
    // In a bulk operation the rectangles are merged and sent once at its end. The first one
    // replaces FBulkRect, which still holds the area of an earlier bulk. Rows 2 and 5 with a
    // height of 20 merge into the stretch from 40 to 120.
    if (FBulkLevel > 0) {
        FBulkRect = FBulkRepaintDue ? Union(FBulkRect, rect) : rect;
        FBulkRepaintDue = true;
        return;
    }
    ++FRepaintRequests;
    FLastRepaintRect = rect;
    TCustomGrid::InvalidateRect(rect, false);
}

void TMCustomGrid::InvalidateArea(int col, int row, bool wholeCol, bool wholeRow) {
    if (!HandleAllocated()) return;
    const TRect client = ClientRect();
    // Starts from the whole client area. The column part narrows it sideways unless wholeRow is
    // set, and the row part narrows it up and down unless wholeCol is set.
    TRect r{0, 0, client.Width(), client.Height()};
    if (!wholeRow) {
        if (col < 0 || col >= FCols) return;
        // Adds up widths from the first scrolled column. With LeftCol 2 and widths of 50, column 4
        // spans 100 to 150. Column 1 comes out at -50 for both edges and is dropped below as lying
        // off to the left.
        int left = 0;
        for (int c = LeftCol(); c < col; ++c) left += ColWidths(c);
        for (int c = col; c < LeftCol(); ++c) left -= ColWidths(c);
        int right = left;
        if (col >= LeftCol()) right += ColWidths(col);
        left = std::max(left, 0);
        if (left > client.Width()) return;
        // The last column is taken to reach the client edge, so the empty space beside it is
        // repainted too. The last row does the same downwards.
        if (right > client.Width() || col == FCols - 1) right = client.Width();
        else if (right < 0) return;
        r.Left = left;
        r.Right = right;
    }
    if (!wholeCol) {
        if (row < 0 || row >= FRows) return;
        // Rows share one height, so no sum is needed: with height 20 and TopRow 10, row 13 spans
        // 60 to 80. A row above the top gets equal edges and is dropped.
        int top = RowHeight() * (row - TopRow());
        int bottom = top + (row >= TopRow() ? RowHeight() : 0);
        top = std::max(top, 0);
        if (top > client.Height()) return;
        if (bottom > client.Height() || row == FRows - 1) bottom = client.Height();
        else if (bottom < 0) return;
        r.Top = top;
        r.Bottom = bottom;
    }
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    RequestRepaint(r);
}

void TMCustomGrid::InvalidateCellEx(int col, int row) { InvalidateArea(col, row, false, false); }

void TMCustomGrid::InvalidateColEx(int col) { InvalidateArea(col, 0, true, false); }

void TMCustomGrid::InvalidateRowEx(int row) { InvalidateArea(0, row, false, true); }

void TMCustomGrid::Invalidate() {
    // A repaint is also the moment to notice that columns no longer match the header. With a
    // window AdjustToHeader posts the width change for later, so the repaint below goes ahead at
    // once.
    if (FUpdateCount <= 0 && !IsAdjustedToHeader()) AdjustToHeader();
    if (HandleAllocated()) {
        ++FRepaintRequests;
        FLastRepaintRect = TCustomGrid::ClientRect();
        TCustomGrid::Invalidate();
    }
}

bool TMCustomGrid::MIsActiveControl() {
    if (!HandleAllocated()) return false;
    // While a cell is edited the in-place editor is the form's active control, and the grid still
    // counts as active. Without a form, the focused window or one of its parents has to be this
    // grid.
    if (TCustomForm* form = ParentForm())
        return form->ActiveControl() == this || (InplaceEditor() && form->ActiveControl() == InplaceEditor());
    for (TWinControl* w = FindControl(GetFocus()); w; w = w->Parent())
        if (w == this) return true;
    return false;
}

// --- Selection state -------------------------------------------------------------------

int TMCustomGrid::GetSelCol() {
    if (FCols == 0) return -1;
    // While OnSelectCell runs the base grid still stands on the old cell, so the pending one is
    // returned and the handler sees the cell being entered. Without columns the answer is -1,
    // although the base grid keeps a column.
    return std::clamp(FSelectGuard ? FPendingCol : Col(), 0, FCols - 1);
}

int TMCustomGrid::GetSelRow() {
    if (FRows == 0) return -1;
    return std::clamp(FSelectGuard ? FPendingRow : Row(), 0, FRows - 1);
}

void TMCustomGrid::SetSelCol(int value) {
    if (FSelectGuard) return;
    value = FCols == 0 ? -1 : std::clamp(value, 0, FCols - 1);
    if (value == -1 || value == GetSelCol()) return;
    SetCol(value);
}

void TMCustomGrid::SetSelRow(int value) {
    // An OnSelectCell handler that sets the selection is ignored, as the move it was told of is
    // still under way.
    if (FSelectGuard) return;
    value = FRows == 0 ? -1 : std::clamp(value, 0, FRows - 1);
    if (FStyle != mgsMultiRowSelect) SetMRAnchor(value);
    if (value == -1 || value == GetSelRow()) return;
    if (FStyle != mgsMultiRowSelect) SetMRAnchor(value);
    // With whole rows selected in static mode the column has no visible meaning. It is moved to
    // the leftmost one first and the scroll position set again, so that changing the row does not
    // scroll sideways.
    if (FMode == mgmStatic && FStyle != mgsCellSelect && FCols > 0 && Col() != LeftCol()) {
        const int left = LeftCol();
        SetCol(left);
        SetLeftCol(left);
    }
    SetRow(value);
}

void TMCustomGrid::SetCols(int value) {
    value = std::max(value, 0);
    if (value == FCols) return;
    FCols = value;
    // The base grid keeps at least one column when the logical count is 0. Paint and DrawCell fill
    // that area with the plain background.
    SetColCount(std::max(value, 1));
    Invalidate();
}

void TMCustomGrid::SetRows(int value) {
    value = std::max(value, 0);
    if (value == FRows) return;
    const int old = FRows;
    FRows = value;
    SetRowCount(std::max(value, 1));
    // Removes selected rows that no longer exist, from the highest down. With rows 2, 7 and 9
    // selected and a new count of 5, 9 and 7 go and 2 stays.
    int last = 0;
    while (FMultiSelected->GetLast(last) && last >= value) FMultiSelected->Remove(last);
    // The first rows to arrive in a multi-row grid bring a selection with them: the current row
    // joins the set and becomes the anchor.
    if (FStyle == mgsMultiRowSelect && old == 0 && value > 0) {
        FMRAnchor = GetSelRow();
        MultiSelectRow(GetSelRow(), true, false);
    } else {
        if (FMRAnchor < 0 && value > 0) FMRAnchor = GetSelRow();
        // Shrinking to 5 rows moves an anchor of 8 to 4. Shrinking to 0 makes it -1, which the
        // line above turns into the current row once rows return.
        if (FMRAnchor >= value) FMRAnchor = value - 1;
    }
    Invalidate();
}

bool TMCustomGrid::SelectCell(int col, int row) {
    // A nested call, from a handler or from a bulk selection that holds the guard, agrees without
    // reporting anything.
    if (FSelectGuard) return true;
    FPendingCol = col;
    FPendingRow = row;
    {
        TFlagScope guard(FSelectGuard);
        if (OnSelectCell) OnSelectCell(this);
    }
    FSelectGuard = false;
    if (FStyle != mgsCellSelect) {
        // Row() is still the row being left, so in the row styles the old and the new highlight
        // are both repainted.
        InvalidateRowEx(Row());
        InvalidateRowEx(row);
    }
    return true;
}

// Reports a changed selection without moving the cursor. It stays silent while FSelectGuard is
// set.
void TMCustomGrid::FireSelectCell() { SelectCell(Col(), Row()); }

// --- Check state, edit style and the other questions -----------------------------------

void TMCustomGrid::GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) {
    checked = false;
    triState = false;
    enabled = !FReadOnly;
    grayed = FReadOnly;
    FireCheckStateEvents(col, row, checked, triState, enabled, grayed);
    // Applied again after the events, so a handler cannot enable a box in a read-only grid. A
    // handler may gray an enabled box, but a disabled one is grayed in any case.
    if (FReadOnly) enabled = false;
    if (!enabled) grayed = true;
}

void TMCustomGrid::FireCheckStateEvents(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) {
    // One handler at most is asked, the one with the most details first.
    if (OnGetCheckTriState) OnGetCheckTriState(this, col, row, checked, triState, enabled, grayed);
    else if (OnGetCheckStateEx) OnGetCheckStateEx(this, col, row, checked, enabled, grayed);
    else if (OnGetCheckState) OnGetCheckState(this, col, row, checked, enabled);
}

void TMCustomGrid::DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) {
    style = mesStatic;
    allowEdit = false;
    if (col < 0 || col >= FCols || row < 0 || row >= FRows) return;
    if (OnGetEditStyle) OnGetEditStyle(this, col, row, style, allowEdit);
    // The handler's choice is cut down by the mode: static turns everything but check boxes into
    // plain text, and read-only turns the editing styles into a mesEdit that cannot be changed. A
    // check box keeps its look in both, as GetCheckState deals with read-only.
    if (style == mesStatic) {
        allowEdit = false;
    } else if (style == mesRightCheck || style == mesLeftCheck) {
        if (FMode == mgmStatic) allowEdit = false;
    } else if (FMode == mgmStatic) {
        style = mesStatic;
        allowEdit = false;
    } else if (FReadOnly) {
        style = mesEdit;
        allowEdit = false;
    }
}

int TMCustomGrid::GetEditedLine(int col, int row) {
    if (FLinesPerRow <= 1 || !OnGetEditedLine) return 0;
    int line = 0;
    OnGetEditedLine(this, col, row, line);
    // The answer is kept within the row's lines: with three lines per row, 5 becomes 2.
    return std::clamp(line, 0, FLinesPerRow - 1);
}

void TMCustomGrid::DoChangeFont(int col, int row, TFont* font) {
    if (OnChangeFont) OnChangeFont(this, col, row, font);
}

void TMCustomGrid::DoCellClick(int col, int row, int x, int y, TMouseButton button, TShiftState shift) {
    if (!OnCellClick) return;
    try {
        OnCellClick(this, col, row, x, y, button, shift);
    } catch (const Exception& e) {
        // An Exception from the click handler is shown here and does not travel on into the mouse
        // handling.
        EMException::ShowExceptionNow(&e);
    }
}

void TMCustomGrid::DoGetText(int col, int row, AnsiString& text) {
    if (OnGetText) OnGetText(this, col, row, text);
}

void TMCustomGrid::DoGetEditText(int col, int row, AnsiString& text) {
    if (OnGetEditText) OnGetEditText(this, col, row, text);
    else if (OnGetText) OnGetText(this, col, row, text);
}

void TMCustomGrid::DoGetAlignment(int col, int row, TMAlignment& al) {
    if (col < 0 || col >= FCols || row < 0 || row >= FRows) return;
    if (TMCustomHeader* header = Header(); header && col < header->GetActiveSectionCount())
        al = header->GetActiveSections(col)->Alignment();
    if (OnGetAlignment) OnGetAlignment(this, col, row, al);
}

void TMCustomGrid::DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) {
    if (OnGetColors) OnGetColors(this, col, row, bg, fg, highlighted);
}

void TMCustomGrid::DoGetCellStatus(int col, int row, bool& highlighted, bool& focused, bool& focusWholeRow) {
    highlighted = focused = focusWholeRow = false;
    const bool active = MIsActiveControl();
    const bool currentRow = row == GetSelRow();
    const bool currentCell = currentRow && col == GetSelCol();
    const bool isStatic = FMode == mgmStatic;
    if (FStyle == mgsCellSelect) {
        if (!currentCell) return;
        highlighted = !(FHideSelection && !active);
        // Four cases: an active grid gets highlight and frame, or the highlight alone when
        // FHideSelection is set. An inactive grid keeps the highlight alone, or with
        // FHideSelection the frame alone, so the current cell can still be found.
        focused = active != FHideSelection;
        return;
    }
    if (!active && FHideSelection) {
        // An inactive grid that hides its selection marks the current row with one frame around
        // the whole row, in both row styles.
        focused = focusWholeRow = currentRow;
        return;
    }
    highlighted = FStyle == mgsMultiRowSelect ? IsRowMultiSelected(row) : currentRow;
    if (!active) return;
    // Editable modes frame the single cell the editor would open on. Static mode has no such cell
    // and frames the row instead, except in single-row style with a hidden selection.
    if (!isStatic) focused = currentCell;
    else if (FStyle == mgsMultiRowSelect || !FHideSelection) focused = focusWholeRow = currentRow;
}

bool TMCustomGrid::GetCellBorderWidths(int (&widths)[4], int, int) {
    // The order is left, top, right, bottom. The widths are filled in even though false tells the
    // callers to leave no room for a border.
    std::fill(std::begin(widths), std::end(widths), 2);
    return false;
}

bool TMCustomGrid::CanProcessKeyDown(int key, TShiftState shift) {
    bool result = true;
    if (OnCanProcessKeyDown) OnCanProcessKeyDown(result, key, shift);
    return result;
}

void TMCustomGrid::ExpandOrCollapseTreeBranch(int row, bool expand) {
    // The row is noted before the branch changes, as rows may come or go above it, and is set
    // again afterwards. SetSelRow pulls it into the new row count.
    int selRow = GetSelRow();
    if (OnExpandOrCollapseTreeBranch) OnExpandOrCollapseTreeBranch(this, row, selRow, expand);
    SetSelRow(selRow);
}

TColor TMCustomGrid::BackgroundColor(bool highlighted) {
    if (!highlighted) return Color();
    // Aero derives the highlight from the grid's own colour and keeps the font colour in
    // ForegroundColor; the classic style takes the system's highlight pair.
    if (FControlDrawStyle == klvcdsAero) return BrlShiftColor(Color(), FAero.Get(TKLVAeroColor::FocusFrame), 20, 0);
    return clHighlight;
}

TColor TMCustomGrid::ForegroundColor(bool highlighted) {
    if (highlighted && FControlDrawStyle == klvcdsClassic) return clHighlightText;
    return Font()->Color();
}

// Three quarters of the first text line but at least 16: a line of 30 gives 22, a line of 18 would
// give 13 and gets 16.
int TMCustomGrid::GetTreeButtonSize() { return std::max(3 * FTextLineHeights[0] / 4, 16); }

bool TMCustomGrid::TreeCapable() { return OnGetTreeNodeState && OnExpandOrCollapseTreeBranch; }

int TMCustomGrid::GetTreeNodeLevelAndState(int row, bool& hasChildren, bool& isExpanded) {
    hasChildren = false;
    isExpanded = false;
    // A level of -1 means there is no tree node here: a handler is unset, the row does not exist,
    // or the handler left the level alone.
    if (!TreeCapable() || row < 0 || row >= FRows) return -1;
    int level = -1;
    OnGetTreeNodeState(this, row, level, hasChildren, isExpanded);
    return level;
}

// --- Row height ------------------------------------------------------------------------

void TMCustomGrid::ComputeTextLineHeights() {
    const int painted = FPaintedLine;
    // Measuring on a small image of its own needs no window, so row heights can be computed before
    // the handle exists.
    if (!FMeasureCanvas) {
        FMeasureContext = TDeviceContext::CreateImage(1, 1);
        FMeasureCanvas = std::make_unique<TCanvas>(FMeasureContext.get());
    }
    TCanvas& canvas = *FMeasureCanvas;
    struct TRestore {
        int& Line;
        // DoChangeFont reads the line from FPaintedLine, which the loop changes. The destructor
        // restores it even when a handler throws.
        int Value;
        ~TRestore() { Line = Value; }
    } restore{FPaintedLine, painted};
    for (int line = 0; line < MaxLinesPerRow; ++line) {
        if (line >= FLinesPerRow) {
            // Unused lines count as zero, so AutoAdjustRowHeight can add up the whole array.
            FTextLineHeights[line] = 0;
            continue;
        }
        canvas.Font()->Assign(Font());
        FPaintedLine = line;
        DoChangeFont(0, 0, canvas.Font());
        const TFont* f = canvas.Font();
        // The key holds the font properties the height depends on, so a font seen before is not
        // measured again. Colour is left out, as it does not change the height.
        const auto key = std::make_tuple(std::string(f->Name().c_str()), f->Height(), f->PixelsPerInch(),
                                         f->Style().Bits(), static_cast<int>(f->Charset()), f->Orientation());
        auto found = FMeasuredFonts.find(key);
        if (found == FMeasuredFonts.end()) found = FMeasuredFonts.emplace(key, canvas.TextHeight("Wg")).first;
        // The cache keeps the bare height and the 3 pixels of spacing are added on use: a font of
        // 13 gives a line of 16.
        FTextLineHeights[line] = found->second + 3;
    }
}

void TMCustomGrid::AutoAdjustRowHeight() {
    if (!FAutoRowHeight) return;
    const int old = DefaultRowHeight();
    ComputeTextLineHeights();
    int reserve = 0;
    // Room for graphics counts as a minimum, not as an addition: with a text height of 16 and a
    // reserve of 20 in vertical layout, the row starts from 40.
    if (FPictureList && OnGetGraphicNames)
        reserve = FGraphicVerticalLayout ? 2 * FGraphicHeightReserve : FGraphicHeightReserve;
    int height = 0;
    for (int h : FTextLineHeights) height += h;
    height = std::max(height, reserve);
    int widths[4];
    // Cell -1, -1 asks for the borders in general, as one height serves all rows. Indexes 1 and 3
    // are the top and the bottom.
    if (GetCellBorderWidths(widths, -1, -1)) height += widths[1] + widths[3];
    if (FShowHorizontalLine) height += FGridLineSize;
    LastChanceAdjustAutoRowHeight(height);
    SetDefaultRowHeight(height);
    if (DefaultRowHeight() != old) Invalidate();
}

int TMCustomGrid::CalcVisibleMaxRowCount() {
    if (!HandleAllocated() || RowHeight() <= 0) return 1;
    // Counts whole rows: a client height of 105 with rows of 20 gives 5. The minimum of 1 spares
    // callers a page of no rows.
    return std::max(ClientHeight() / RowHeight(), 1);
}

void TMCustomGrid::GridCMFontChanged(TMessage& m) {
    TWinControl::CMFontChanged(m);
    AutoAdjustRowHeight();
}

void TMCustomGrid::GridCMEnabledChanged(TMessage& m) {
    TCustomGrid::Dispatch(m);
    if (HandleAllocated()) Invalidate();
}

// --- Header binding --------------------------------------------------------------------

void TMCustomGrid::AdjustToHeader() {
    TMCustomHeader* header = Header();
    if (!header) return;
    // The column count changes at once, so cell questions fit the header right away. The widths
    // wait for the posted message, or are set directly when there is no window to post to.
    SetCols(header->GetActiveSectionCount());
    if (FUpdateCount > 0) return;
    if (HandleAllocated()) {
        PostMessage(Handle(), WM_ADJUST_TO_HEADER);
    } else {
        TMessage m{WM_ADJUST_TO_HEADER, 0, 0, 0};
        WMAdjustToHeader(m);
    }
}

void TMCustomGrid::WMAdjustToHeader(TMessage&) {
    TMCustomHeader* header = Header();
    if (!header || FUpdateCount > 0) return;
    // The open update keeps TopLeftChanged from writing the scroll position back into the header
    // while SetLeftCol copies it from there. It has to be closed on the error path too, or the
    // grid would stop painting.
    BeginUpdate();
    try {
        const int active = header->GetActiveSectionCount();
        for (int c = 0; c < FCols; ++c) {
            // Columns without an active section, and sections with a negative size, get width 0.
            const int width = c < active ? std::max(header->GetActiveSections(c)->GetRealSize(), 0) : 0;
            if (ColWidths(c) != width) SetColWidths(c, width);
        }
        if (FCols > 0) SetLeftCol(header->GetFirstVisibleActiveSection());
        SetSelCol(GetSelCol());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TMCustomGrid::IsAdjustedToHeader() {
    TMCustomHeader* header = Header();
    // True means there is nothing to do, so it is also the answer without a header, during an
    // update and during destruction.
    if (!header || FUpdateCount > 0 || FDestroying) return true;
    const int active = header->GetActiveSectionCount();
    if (active != FCols) return false;
    if (FCols == 0) return true;
    const int first = std::max(header->GetFirstVisibleActiveSection(), 0);
    const int left = std::max(LeftCol(), 0);
    if (first < left) return false;
    int widths = 0;
    for (int c = left; c < ColCount(); ++c) widths += ColWidths(c);
    // A grid left of the header's first section matters only if its columns overflow. With a
    // client width of 300, columns from the left of 250 in all need no scrolling, while 400 count
    // as not adjusted.
    if (widths > ClientWidth() && left < first) return false;
    for (int c = 0; c < FCols; ++c)
        if (ColWidths(c) != std::max(header->GetActiveSections(c)->GetRealSize(), 0)) return false;
    return true;
}

void TMCustomGrid::SlaveNotify(TMSlave*, TMSlaveNotification notification, int index) {
    const bool adjusted = IsAdjustedToHeader();
    // Scrolling the grid tells the header, which notifies its slaves in turn. Stopping here when
    // both agree ends that circle.
    if (notification == msnHeaderScroll && adjusted) return;
    if (notification == msnHeaderSet) SetBounds(Left(), Top(), Width(), Height());
    // A change in one section that leaves the layout alone needs just its column repainted. The
    // index counts inactive sections too and is translated: with the middle one of three inactive,
    // section 2 is column 1.
    if (notification == msnHeaderUpdate && index >= 0 && adjusted) {
        TMCustomHeader* header = Header();
        if (header && index < header->Sections()->Count() && header->Sections()->GetSections(index)->Active())
            InvalidateColEx(header->GetActiveIndexOfSection(index));
        return;
    }
    AdjustToHeader();
}

void TMCustomGrid::SlaveGetSize(TMSlave*, int& width, int& height) {
    width = ClientWidth();
    height = ClientHeight();
}

void TMCustomGrid::SetBounds(int left, int top, int width, int height) {
    if (!HandleAllocated()) return TCustomGrid::SetBounds(left, top, width, height);
    const int clientWidth = ClientWidth();
    const bool moved = left != Left() || top != Top();
    // Worked out before the base call changes Left() and Top(). A wallpaper placed relative to the
    // form shifts under a moved grid, so the whole grid has to be painted again.
    const bool wallpaperDue = moved && FWallpaper && FWallpaper->FormPosition();
    TCustomGrid::SetBounds(left, top, width, height);
    // A new client width goes to the header, so that it can lay out its sections for it. With an
    // unchanged width it is enough to check that the columns still match.
    if (ClientWidth() != clientWidth) {
        if (FHeaderLink) FHeaderLink->SizeChanged();
    } else if (!IsAdjustedToHeader()) {
        AdjustToHeader();
    }
    if (wallpaperDue) Invalidate();
}

void TMCustomGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TCustomGrid::SizeChanged(oldColCount, oldRowCount);
    if (!Header()) return;
    if (!IsAdjustedToHeader() && FHeaderLink) FHeaderLink->SizeChanged();
    if (OnSizeChanged && HandleAllocated() && !ComponentState().Contains(csLoading)) OnSizeChanged(this);
}

void TMCustomGrid::TopLeftChanged() {
    TCustomGrid::TopLeftChanged();
    // Scrolling by the user moves the header along. During an update the position is coming from
    // the header and must not be sent back.
    if (FUpdateCount <= 0)
        if (TMCustomHeader* header = Header()) header->SetFirstVisibleActiveSection(LeftCol());
    if (OnTopLeftChanged && HandleAllocated() && !ComponentState().Contains(csLoading)) OnTopLeftChanged(this);
}

TRect TMCustomGrid::ClientRect() const {
    if (FDestroying) return TRect{0, 0, 0, 0};
    // While painting, the rectangle measured at the start is returned, so the size stays the same
    // for all cells of one pass and no message is posted from inside it.
    if (FInPaint) return FPaintedGridRect;
    if (!HandleAllocated()) {
        FLastControlWidth = -1;
        FLastClientWidth = -1;
        return TRect{0, 0, Width(), Height()};
    }
    const TRect r = TCustomGrid::ClientRect();
    if (FHeaderLink && FHeaderLink->Header() && FLastClientWidth != -1 && Width() == FLastControlWidth &&
        r.Width() != FLastClientWidth) {
        // A scroll bar came or went: the header lays out again afterwards.
        auto* self = const_cast<TMCustomGrid*>(this);
        // Posted rather than called, as this is a query that layout code itself makes. An
        // unchanged control width with a client width going from 200 to 183 is such a case; -1 in
        // FLastClientWidth means nothing was measured yet.
        PostMessage(self->Handle(), WM_ADJUST_HEADER);
    }
    FLastControlWidth = Width();
    FLastClientWidth = r.Width();
    return r;
}

void TMCustomGrid::WMAdjustHeader(TMessage&) {
    if (FHeaderLink) FHeaderLink->SizeChanged();
}

void TMCustomGrid::CreateWnd() {
    TCustomGrid::CreateWnd();
    if (HandleAllocated() && !FDestroying && !ComponentState().Contains(csDesigning)) {
        PostMessage(Handle(), WM_USER + 404);
        PostMessage(Handle(), WM_ADJUST_TO_HEADER);
    }
}

// --- Multi-row selection ---------------------------------------------------------------

TBrlSetOfIntegers* TMCustomGrid::InternalMultiSelectedRows() { return FMultiSelected.get(); }

bool TMCustomGrid::IsRowMultiSelected(int row) {
    if (row < 0 || row >= FRows) return false;
    TBrlSetOfIntegers* set = InternalMultiSelectedRows();
    if (FStyle == mgsMultiRowSelect && set) return set->Contains(row);
    // Outside the multi-row style the current row counts as the one selected row, so callers need
    // not know the style.
    return row == GetSelRow();
}

int TMCustomGrid::GetMultiSelectedRowCount() {
    if (FRows == 0) return 0;
    TBrlSetOfIntegers* set = InternalMultiSelectedRows();
    if (FStyle == mgsMultiRowSelect && set) return set->GetCount();
    return 1;
}

int TMCustomGrid::GetMultiSelectedRows(int index) {
    if (index < 0 || FRows == 0) return -1;
    TBrlSetOfIntegers* set = InternalMultiSelectedRows();
    if (FStyle == mgsMultiRowSelect && set) return index < set->GetCount() ? set->GetValues(index) : -1;
    return index == 0 ? GetSelRow() : -1;
}

void TMCustomGrid::SetMRAnchor(int row) {
    // The anchor is -1 in an empty grid. In the other styles it follows the current row whatever
    // was passed, and in the multi-row style the row is pulled into range.
    if (FRows == 0) FMRAnchor = -1;
    else if (FStyle != mgsMultiRowSelect) FMRAnchor = GetSelRow();
    else FMRAnchor = std::clamp(row, 0, FRows - 1);
}

void TMCustomGrid::InternalMultiSelectRow(int row, bool select) {
    TBrlSetOfIntegers* set = InternalMultiSelectedRows();
    // A row already in the wanted state causes no repaint and no event.
    if (!set || set->Contains(row) == select) return;
    if (select) set->Add(row);
    else set->Remove(row);
    InvalidateRowEx(row);
    FireSelectCell();
}

void TMCustomGrid::MultiSelectRow(int row, bool select, bool exclusive) {
    const bool valid = row >= 0 && row < FRows;
    TBrlSetOfIntegers* set = InternalMultiSelectedRows();
    if (FStyle != mgsMultiRowSelect || !set) {
        // Without a multi-row set, selecting means moving the current row. Deselecting does
        // nothing, as these styles have no unselected state.
        if (select && valid) SetSelRow(row);
        return;
    }
    if (!exclusive) return InternalMultiSelectRow(row, select);
    // Has to be worked out before the set changes. Choosing a row that is already the only one
    // selected fires no event, and clearing an empty set fires none either.
    const bool changed = (select && valid) ? !(set->GetCount() == 1 && set->Contains(row)) : !set->GetIsEmpty();
    // Includes the row that may be partly visible at the bottom: with TopRow 10 and room for 5
    // whole rows, rows 10 to 15 are checked. Rows outside are cleared from the set without a
    // repaint request.
    const int last = std::min(TopRow() + CalcVisibleMaxRowCount(), FRows - 1);
    for (int r = TopRow(); r <= last; ++r)
        if (r != row && set->Contains(r)) {
            set->Remove(r);
            InvalidateRowEx(r);
        }
    set->Clear();
    // With select false or a row out of range the set simply stays empty.
    if (select && valid) {
        set->Add(row);
        if (row >= TopRow() && row <= last) InvalidateRowEx(row);
    }
    if (changed) FireSelectCell();
}

void TMCustomGrid::MultiSelectAll(bool select) {
    if (FStyle != mgsMultiRowSelect || FRows == 0 || !InternalMultiSelectedRows()) return;
    // Together with the guard below this turns a thousand changed rows into one repaint and one
    // event.
    ++FBulkLevel;
    struct TBulk {
        TMCustomGrid& Grid;
        ~TBulk() {
            // Only the outermost bulk sends the merged area, and it does so when an exception
            // passes as well. The due flag is cleared first, and the level is already 0, so
            // RequestRepaint goes to the window.
            if (--Grid.FBulkLevel == 0 && Grid.FBulkRepaintDue) {
                Grid.FBulkRepaintDue = false;
                Grid.RequestRepaint(Grid.FBulkRect);
            }
        }
    } bulk{*this};
    {
        // Holds back the event each row would fire. The scope has to end before FireSelectCell
        // below, which would be silent otherwise.
        TFlagScope guard(FSelectGuard);
        for (int r = 0; r < FRows; ++r) InternalMultiSelectRow(r, select);
    }
    FireSelectCell();
}

void TMCustomGrid::MultiSelectRange(int from, int to, bool clearOthers, bool select) {
    if (FStyle != mgsMultiRowSelect || FRows == 0 || !InternalMultiSelectedRows()) return;
    // Both ends are clamped and then ordered: 9 to 4 in a grid of 8 rows becomes 4 to 7.
    from = std::clamp(from, 0, FRows - 1);
    to = std::clamp(to, 0, FRows - 1);
    if (to < from) std::swap(from, to);
    ++FBulkLevel;
    struct TBulk {
        TMCustomGrid& Grid;
        ~TBulk() {
            if (--Grid.FBulkLevel == 0 && Grid.FBulkRepaintDue) {
                Grid.FBulkRepaintDue = false;
                Grid.RequestRepaint(Grid.FBulkRect);
            }
        }
    } bulk{*this};
    {
        TFlagScope guard(FSelectGuard);
        if (clearOthers) {
            // One pass sets the range to the wanted state and deselects the rest, so rows that
            // keep their state are not repainted.
            for (int r = 0; r < FRows; ++r) InternalMultiSelectRow(r, r >= from && r <= to ? select : false);
        } else {
            for (int r = from; r <= to; ++r) InternalMultiSelectRow(r, select);
        }
    }
    // The guard is released by now, so this single event reports the whole range. The bulk is
    // still open, so repaints the handler asks for are merged with the others.
    FireSelectCell();
}

// --- Painting and the mouse ------------------------------------------------------------

void TMCustomGrid::Paint() {
    // Nothing is painted during an update; the last EndUpdate asks for the repaint.
    if (FUpdateCount > 0) return;
    BeforeGroupPaint();
    struct TAfter {
        TMCustomGrid& Grid;
        ~TAfter() {
            Grid.FInPaint = false;
            Grid.AfterGroupPaint();
        }
    } after{*this};
    // Measured before FInPaint is set, since ClientRect answers from this field afterwards. The
    // destructor above ends that state on every way out, including the empty grid.
    FPaintedGridRect = TCustomGrid::ClientRect();
    FInPaint = true;
    if (FCols == 0 || FRows == 0) {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(FPaintedGridRect);
        return;
    }
    TCustomGrid::Paint();
}

void TMCustomGrid::PaintCellText(TCanvas* canvas, const TRect& rect, const AnsiString& text, TMAlignment al) {
    const int margin = 2;
    const int width = canvas->TextWidth(text);
    int x = rect.Left + margin;
    // In a cell from 0 to 100, a text of 30 starts at 68 when right-aligned and at 35 when
    // centred. A centred text of 120 starts at -10 and loses both ends to the clipping.
    if (al == maRightBottom) x = rect.Right - margin - width;
    else if (al == maCenter) x = rect.Left + (rect.Width() - width) / 2;
    // The height of a fixed sample, not of the text itself, puts texts with and without descenders
    // on the same line.
    const int y = rect.Top + (rect.Height() - canvas->TextHeight("Wg")) / 2;
    canvas->TextRect(rect, x, y, text);
}

void TMCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState) {
    TCanvas* canvas = Canvas();
    // The base grid's spare cell, when the logical counts are zero, has no content to ask for.
    if (col >= FCols || row >= FRows) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(rect);
        return;
    }
    bool highlighted = false, focused = false, wholeRow = false;
    DoGetCellStatus(col, row, highlighted, focused, wholeRow);
    TColor bg = BackgroundColor(highlighted);
    TColor fg = ForegroundColor(highlighted);
    // The handler sees the colours the highlight calls for and may replace them; the text and the
    // background below use the result.
    DoGetColors(col, row, bg, fg, highlighted);
    TRect text = rect;
    int borders[4] = {0, 0, 0, 0};
    if (GetCellBorderWidths(borders, col, row)) {
        DoPaintCellBorder(canvas, text, BackgroundColor(highlighted));
        text = TRect{text.Left + borders[0], text.Top + borders[1], text.Right - borders[2], text.Bottom - borders[3]};
    }
    // A last section stretched to the edge has no neighbour, so its column gets no vertical line.
    const bool lastColumnStretched = Header() && Header()->LastSectionAdjust() && col == FCols - 1;
    if (FGridLineSize > 0 && FShowVerticalLine && !lastColumnStretched) text.Right -= FGridLineSize;
    if (FGridLineSize > 0 && FShowHorizontalLine) text.Bottom -= FGridLineSize;
    // Kept before the tab, tree, check box and images take their share from the text area: the
    // images are clipped to it and the focus frame runs around it.
    const TRect cellContent = text;
    DoPaintBackground(canvas, text, TPoint{text.Left, text.Top}, bg);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FGridLineColor);
    if (text.Right < rect.Right) canvas->FillRect(TRect{text.Right, rect.Top, rect.Right, rect.Bottom});
    // Ends where the vertical strip begins, as that one already covers the corner.
    if (text.Bottom < rect.Bottom) canvas->FillRect(TRect{rect.Left, text.Bottom, text.Right, rect.Bottom});
    if (col == 0) {
        // Tab and tree take the highlight of a whole row but not that of a single selected cell.
        const bool rowHighlight = FStyle != mgsCellSelect && highlighted;
        const TRect tab{text.Left, text.Top, std::min(text.Left + GetFirstColTab(), text.Right), text.Bottom};
        if (tab.Width() > 0) {
            TColor tabBg = BackgroundColor(rowHighlight), tabFg = ForegroundColor(rowHighlight);
            FPaintedLine = 0;
            DoGetColors(0, row, tabBg, tabFg, rowHighlight);
            DoPaintBackground(canvas, tab, TPoint{tab.Left, tab.Top}, tabBg);
            text.Left = tab.Right;
        }
        // Moves text.Left past the tree squares, so that check box, images and text follow after
        // them.
        PaintTreeStructure(canvas, text, row, rowHighlight, focused && wholeRow);
    }
    TRect content = text;
    TMEditStyle style = mesStatic;
    bool allow = false;
    DoGetEditStyle(col, row, style, allow);
    if ((style == mesLeftCheck || style == mesRightCheck) && FCheckboxWidth > 0) {
        TRect box = content;
        if (style == mesLeftCheck) {
            box.Right = std::min(box.Left + FCheckboxWidth, box.Right);
            text.Left = box.Right;
        } else {
            box.Left = std::max(box.Right - FCheckboxWidth, box.Left);
            text.Right = box.Left;
        }
        // A square on the cell's middle, as high as the space is wide at most.
        const int side = std::min(box.Width(), box.Height());
        // With a box 17 wide in a cell 24 high the side is 17, and the square starts 3 pixels
        // down.
        box.Top += (box.Height() - side) / 2;
        box.Bottom = box.Top + side;
        box.Left += (box.Width() - side) / 2;
        box.Right = box.Left + side;
        bool checked = false, tri = false, enabled = false, grayed = false;
        GetCheckState(col, row, checked, tri, enabled, grayed);
        DoPaintCheckbox(canvas, box, col, row, checked, tri, grayed, false);
    }
    int ownerSpace = 0;
    const bool ownerDrawn = DoOwnerDrawImagesGetSpace(ownerSpace, col, row);
    const TCellImages images = ownerDrawn ? TCellImages{} : CellImages(col, row, highlighted);
    const int imageSpace = ownerDrawn ? ownerSpace : images.StatWidth() + images.PicWidth();
    // Taken before text.Left moves past the images, and one pixel in from the edge when there are
    // any.
    const int imagesLeft = text.Left + (imageSpace > 0 ? 1 : 0);
    text.Left = std::min(text.Left + imageSpace, text.Right);
    AnsiString value;
    DoGetText(col, row, value);
    TMAlignment al = maLeftTop;
    DoGetAlignment(col, row, al);
    FPaintedLine = 0;
    // Starts from the grid's font for each cell, or changes a handler made for the previous cell
    // would carry over. The colour is set after the handler, so fg decides it.
    canvas->Font()->Assign(Font());
    DoChangeFont(col, row, canvas->Font());
    canvas->Font()->SetColor(fg);
    // The background is painted already, wallpaper and all.
    canvas->Brush()->SetStyle(bsClear);
    PaintCellText(canvas, text, value, al);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(bg);
    if (imageSpace > 0) {
        const int saved = canvas->SaveDC();
        // Images wider or higher than the cell must not spill into neighbours. RestoreDC below
        // takes the clipping off again.
        canvas->IntersectClipRect(cellContent);
        const TRect space{imagesLeft, cellContent.Top, imagesLeft + imageSpace, cellContent.Bottom};
        if (!ownerDrawn || !DoOwnerDrawImagesPaint(canvas, space, col, row, highlighted))
            PaintCellImages(canvas, images, imagesLeft, cellContent, bg);
        canvas->RestoreDC(saved);
    }
    if (focused) {
        // A row's frames join: each reaches over the line to its neighbour.
        TRect frame = cellContent;
        if (wholeRow && col > LeftCol()) frame.Left -= 1;
        if (wholeRow && col != FCols - 1) frame.Right = rect.Right;
        canvas->Brush()->SetColor(bg);
        canvas->DrawFocusRect(frame);
    }
}

void TMCustomGrid::PaintTreeStructure(TCanvas* canvas, TRect& content, int row, bool highlighted, bool focused) {
    if (!TreeCapable()) return;
    bool hasChildren = false, expanded = false;
    const int level = GetTreeNodeLevelAndState(row, hasChildren, expanded);
    if (level < 0) return;
    const int button = GetTreeButtonSize();
    // Which levels go on below this row: a later row at or above a level
    // continues that level's line.
    std::vector<unsigned char> goesOn(static_cast<size_t>(level) + 1, 0);
    const bool answered = OnTreeBranches && OnTreeBranches(row, goesOn.data(), static_cast<int>(goesOn.size()), level);
    // The handler's answer makes the search below unnecessary, which otherwise may run to the last
    // row for each painted row.
    int pending = answered ? -1 : level;
    for (int r = row + 1; r < FRows && pending >= 0; ++r) {
        bool c = false, e = false;
        const int l = GetTreeNodeLevelAndState(r, c, e);
        if (l < 0) break;
        // For a row at level 2 followed by levels 3, 1 and 0: 3 is deeper and skipped, 1 marks
        // level 1 and leaves just level 0 open, 0 marks level 0 and ends the search. Level 2 stays
        // unmarked, so its line ends at this row.
        if (l <= pending) {
            goesOn[static_cast<size_t>(l)] = 1;
            pending = l - 1;
        }
    }
    for (int i = 0; i <= level; ++i) {
        // One square per level; a cell too narrow for all of them cuts the last one and drops the
        // rest.
        const TRect square{content.Left, content.Top, std::min(content.Left + button, content.Right), content.Bottom};
        if (square.Width() <= 0) break;
        const bool own = i == level;
        const bool down = goesOn[static_cast<size_t>(i)] != 0;
        // Outer levels show just a line passing through. The row's own square gets the line from
        // above, the branch to the right and the button if it has children.
        DoPaintTreeStructure(canvas, square, row, row > 0 && (own || down), down, own, own && hasChildren,
                             own && expanded, highlighted, focused);
        content.Left = square.Right;
    }
}

void TMCustomGrid::DoPaintTreeStructure(TCanvas* canvas, const TRect& r, int, bool up, bool down, bool right,
                                        bool hasChildren, bool expanded, bool, bool) {
    const TColor bg = BackgroundColor(false), fg = ForegroundColor(false);
    FPaintedLine = 0;
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(bg);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
    if (FControlDrawStyle == klvcdsAero) {
        const TColor line = BrlShiftColor(fg, bg, 80, 0);
        const auto symbol = !hasChildren ? TKLVComboBox::fbsTreeBranch
                            : expanded   ? TKLVComboBox::fbsTreeExpanded
                                         : TKLVComboBox::fbsTreeCollapsed;
        TKLVComboBox::PaintFunctionBtn(canvas, r, symbol, clNone, line, clNone, fg, 0, false, up, right, down);
        return;
    }
    // The classic style draws no branch lines, so a node without children is left blank.
    if (!hasChildren) return;
    // The middle comes from the full button size, not from the square, so a square cut off by the
    // cell edge does not shift the symbol.
    const int cx = r.Left + GetTreeButtonSize() / 2, cy = r.Top + r.Height() / 2;
    const TColor pen = canvas->Pen()->Color();
    canvas->Pen()->SetColor(fg);
    // First corner, then the third, the second and back to the first.
    TPoint c1{cx - 3, cy + 6}, c2{cx - 3, cy - 6}, c3{cx + 3, cy};
    // Collapsed is a triangle pointing right; expanded is one with its right angle at the lower
    // right. The first corner is repeated at the end, as a polyline does not close itself.
    if (expanded) {
        c1 = TPoint{cx - 5, cy + 5};
        c2 = TPoint{cx + 5, cy - 5};
        c3 = TPoint{cx + 5, cy + 5};
    }
    const TPoint outline[4] = {c1, c3, c2, c1};
    canvas->Polyline(outline, 4);
    canvas->Pen()->SetColor(pen);
}

void TMCustomGrid::DoPaintCheckbox(TCanvas* canvas, const TRect& r, int col, int row, bool checked, bool triState,
                                   bool grayed, bool pressed) {
    DefaultPaintCheckbox(canvas, r, col, row, checked, triState, grayed, pressed);
}

void TMCustomGrid::DefaultPaintCheckbox(TCanvas* canvas, const TRect& r, int, int, bool checked, bool triState,
                                        bool grayed, bool pressed) {
    TRect box = r;
    box.Left += 1;
    box.Top += 1;
    box.Right -= 1;
    box.Bottom -= 1;
    // A square of 4 pixels leaves 2 after the margin and is not drawn; 5 leaves 3 and is.
    if (box.Width() <= 2 || box.Height() <= 2) return;
    TColor frame = clBlack, face = clWhite, mark = TColor(0xFF0000);
    TKLVComboBox::TKLVFunctionBtnSymbol symbol = TKLVComboBox::fbsCheckboxUnchecked;
    if (FControlDrawStyle == klvcdsAero) {
        // Aero: the tri-state symbol shows; pressed boxes take the focus frame.
        if (triState) symbol = TKLVComboBox::fbsCheckboxTriState;
        else if (checked) symbol = TKLVComboBox::fbsCheckboxChecked;
        // Grayed goes before pressed, so a disabled box does not light up under the mouse button.
        if (grayed) {
            frame = AeroColor(TKLVAeroColor::DisabledFrame);
            face = AeroColor(TKLVAeroColor::DisabledBk);
            mark = AeroColor(TKLVAeroColor::DisabledText);
        } else if (pressed) {
            frame = AeroColor(TKLVAeroColor::FocusFrame);
        }
    } else {
        // Classic: a plain check button; tri-state and pressed do not show,
        // grayed takes the button face and the shadow colour.
        if (checked) symbol = TKLVComboBox::fbsCheckboxChecked;
        frame = clBtnShadow;
        mark = clWindowText;
        if (grayed) {
            face = clBtnFace;
            mark = clBtnShadow;
        }
    }
    TKLVComboBox::PaintFunctionBtn(canvas, box, symbol, clNone, frame, face, mark, 1, true, true, true, true);
}

/*
 * Keeps a scrolled grid of cells with one current cell, and hosts the in-place editor on that
 * cell. Keys, mouse and timer reach MoveCurrent, which asks SelectCell, closes the editor and then
 * scrolls through ClampInView. Scrolling goes on to MoveTopLeft, which limits the view, refreshes
 * the bars and calls TopLeftChanged. Column positions are not stored: CellRect, MouseCoord,
 * CalcDrawInfo and Paint each add up the widths from FLeftCol and have to agree. Text, masks and
 * cell drawing come from virtual hooks whose defaults are empty.
 */
#include "platform/windows/Grids.h"

#include <algorithm>

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    // Paint covers the client area itself, cells first and the rest in the grid's colour.
    ControlStyle().Include(csOpaque);
    SetTabStop(true);
}

TCustomGrid::~TCustomGrid() {
    // The selecting timer may still run when the grid goes while the button is held.
    if (HandleAllocated()) KillTimer(Handle(), SelectingTimer);
}

void TCustomGrid::SetColCount(int count) {
    // One column always remains, so the range 0 to ColCount() - 1 that MoveCurrent clamps to is
    // never empty.
    count = std::max(count, 1);
    if (count == ColCount()) return;
    const int oldCols = ColCount();
    // New columns get the default width; the columns that stay keep their own.
    FColWidths.resize(static_cast<size_t>(count), FDefaultColWidth);
    // The current column is corrected without asking SelectCell, since its old place no longer
    // exists: going from 5 columns to 3 turns FCol 4 into 2.
    if (FCol >= count) FCol = count - 1;
    if (FLeftCol >= count) FLeftCol = count - 1;
    SizeChanged(oldCols, FRowCount);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetRowCount(int count) {
    count = std::max(count, 1);
    if (count == FRowCount) return;
    const int oldRows = FRowCount;
    FRowCount = count;
    if (FRow >= count) FRow = count - 1;
    const int oldTop = FTopRow;
    // MaxTopRow reads the new FRowCount. With 10 rows fitting and FTopRow at 90, a cut from 100
    // rows to 50 moves the top row to 40.
    FTopRow = std::clamp(FTopRow, 0, MaxTopRow());
    SizeChanged(ColCount(), oldRows);
    if (FTopRow != oldTop) TopLeftChanged();
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetColWidths(int col, int width) {
    // A column outside the grid throws std::out_of_range, a negative one too, as it becomes a huge
    // size_t.
    int& w = FColWidths.at(static_cast<size_t>(col));
    // Width 0 hides a column: Paint skips it and MouseCoord cannot hit it.
    width = std::max(width, 0);
    if (w == width) return;
    w = width;
    UpdateScrollRange();
    Invalidate();
    // The open editor keeps to its cell, which a column before it or its own width moves.
    if (FEditorMode) PlaceEditor();
}

void TCustomGrid::SetDefaultColWidth(int width) {
    FDefaultColWidth = std::max(width, 0);
    // Widths set one by one are lost here, even when the default itself stays the same.
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    // The row height is a divisor in many places, so it must not become 0.
    height = std::max(height, 1);
    if (height == FDefaultRowHeight) return;
    FDefaultRowHeight = height;
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetOptions(const TGridOptions& options) {
    if (options == FOptions) return;
    FOptions = options;
    UpdateScrollRange();
}

int TCustomGrid::VisibleRowCount() const {
    const int whole = ClientHeight() / FDefaultRowHeight;
    // With 100 pixels and rows of 24, 4 rows fit; with 10 rows and FTopRow 8 only 2 are left, so
    // the result is 2. A view lower than one row still counts 1.
    return std::max(std::min(whole, FRowCount - FTopRow), ClientHeight() > 0 ? 1 : 0);
}

int TCustomGrid::VisibleColCount() const {
    const int width = ClientWidth();
    int used = 0, count = 0;
    for (int c = FLeftCol; c < ColCount(); ++c) {
        used += FColWidths[static_cast<size_t>(c)];
        if (used > width) break;
        ++count;
    }
    return std::max(count, width > 0 ? 1 : 0);
}

int TCustomGrid::MaxTopRow() const {
    const int whole = std::max(ClientHeight() / FDefaultRowHeight, 1);
    return std::max(FRowCount - whole, 0);
}

int TCustomGrid::MaxLeftCol() const {
    const int width = ClientWidth();
    int used = 0;
    // Adds widths from the last column backwards until they no longer fit. Five columns of 64 in
    // 150 pixels: columns 4 and 3 take 128, column 2 makes 192, so the result is 3.
    for (int c = ColCount() - 1; c >= 0; --c) {
        used += FColWidths[static_cast<size_t>(c)];
        // The limit matters when the last column alone is wider than the view, where c + 1 would
        // be past the end.
        if (used > width) return std::min(c + 1, ColCount() - 1);
    }
    return 0;
}

TRect TCustomGrid::CellRect(int col, int row) const {
    // A cell scrolled out of view gives an empty rectangle; InvalidateCell skips it and
    // PlaceEditor gives the editor no size. A cell that shows in part gets its full rectangle.
    if (col < FLeftCol || row < FTopRow || col >= ColCount() || row >= FRowCount) return TRect{0, 0, 0, 0};
    int left = 0;
    for (int c = FLeftCol; c < col; ++c) left += FColWidths[static_cast<size_t>(c)];
    const int top = (row - FTopRow) * FDefaultRowHeight;
    if (left >= ClientWidth() || top >= ClientHeight()) return TRect{0, 0, 0, 0};
    return TRect{left, top, left + FColWidths[static_cast<size_t>(col)], top + FDefaultRowHeight};
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridCoord cell;
    if (x >= 0 && x < ClientWidth()) {
        int left = 0;
        for (int c = FLeftCol; c < ColCount(); ++c) {
            const int right = left + FColWidths[static_cast<size_t>(c)];
            // A hidden column has right equal to left, so this test fails for it and the next
            // column is tried.
            if (x < right) {
                cell.X = c;
                break;
            }
            left = right;
        }
    }
    if (y >= 0 && y < ClientHeight()) {
        // With FTopRow 3 and rows of 24, y = 50 gives 3 + 2 = row 5.
        const int row = FTopRow + y / FDefaultRowHeight;
        if (row < FRowCount) cell.Y = row;
    }
    return cell;
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    info = TGridDrawInfo{};
    info.Horz.GridExtent = ClientWidth();
    info.Horz.FirstGridCell = FLeftCol;
    info.Horz.GridCellCount = ColCount();
    // lastFull starts one before the first column, which is the answer when none fits whole.
    // Columns of 64 in 150 pixels: x runs to 192, GridBoundary is cut to 150, the second column is
    // the last whole one and FullVisBoundary is 128.
    int x = 0, lastFull = FLeftCol - 1, fullBoundary = 0;
    for (int c = FLeftCol; c < ColCount() && x < info.Horz.GridExtent; ++c) {
        x += FColWidths[static_cast<size_t>(c)];
        if (x <= info.Horz.GridExtent) {
            lastFull = c;
            fullBoundary = x;
        }
    }
    info.Horz.GridBoundary = std::min(x, info.Horz.GridExtent);
    info.Horz.LastFullVisibleCell = lastFull;
    info.Horz.FullVisBoundary = fullBoundary;

    info.Vert.GridExtent = ClientHeight();
    info.Vert.FirstGridCell = FTopRow;
    info.Vert.GridCellCount = FRowCount;
    const int rowsShown = std::max(FRowCount - FTopRow, 0);
    const int cellsHeight = rowsShown * FDefaultRowHeight;
    info.Vert.GridBoundary = std::min(cellsHeight, info.Vert.GridExtent);
    const int whole = std::min(info.Vert.GridExtent / FDefaultRowHeight, rowsShown);
    info.Vert.LastFullVisibleCell = FTopRow + whole - 1;
    info.Vert.FullVisBoundary = whole * FDefaultRowHeight;
}

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::DrawCell(int, int, const TRect&, TGridDrawState) {}

void TCustomGrid::TopLeftChanged() {}

void TCustomGrid::SizeChanged(int, int) {}

bool TCustomGrid::CanGridAcceptKey(int, TShiftState) { return true; }

bool TCustomGrid::CanEditShow() { return FOptions.Contains(goEditing); }

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

AnsiString TCustomGrid::GetEditText(int, int) { return AnsiString(); }

void TCustomGrid::SetEditText(int, int, const AnsiString&) {}

int TCustomGrid::GetEditLimit() { return 0; }

void TCustomGrid::PlaceEditor() {
    if (!FInplaceEdit) return;
    const TRect r = CellRect(FCol, FRow);
    FInplaceEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomGrid::ShowEditor() {
    if (FEditorMode || !CanEditShow()) return;
    // Scrolls first, because CellRect is empty for a cell out of view and the editor would get no
    // size.
    ClampInView();
    if (!FInplaceEdit) {
        // The editor is made once and then reused for every cell.
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetParent(this);
    }
    FEditorMode = true;
    PlaceEditor();
    FInplaceEdit->UpdateContents();
    FInplaceEdit->Show();
    if (HandleAllocated() && Focused()) FInplaceEdit->SetFocus();
    // The selection comes after UpdateContents, as setting the text would drop it.
    FInplaceEdit->SelectAll();
    InvalidateCell(FCol, FRow);
}

void TCustomGrid::HideEditor() {
    if (!FEditorMode) return;
    // A text that does not fit its mask keeps the editor open.
    if (FInplaceEdit && EditorTextWanted()) FInplaceEdit->ValidateEdit();
    // Must be off before the grid takes the focus back, or WMSetFocus would hand it to the editor
    // again.
    FEditorMode = false;
    if (FInplaceEdit) {
        // Read before Hide, because a hidden window cannot keep the focus.
        const bool hadFocus = FInplaceEdit->HandleAllocated() && FInplaceEdit->Focused();
        SetEditText(FCol, FRow, FInplaceEdit->Text());
        FInplaceEdit->Hide();
        if (hadFocus && CanFocus()) TCustomControl::SetFocus();
    }
    InvalidateCell(FCol, FRow);
}

void TCustomGrid::WMCommand(TMessage& m) {
    if (CommandCode(m.WParam) != EN_CHANGE || !FInplaceEdit || !FInplaceEdit->HandleAllocated() ||
        static_cast<HWND>(m.LParam) != FInplaceEdit->Handle())
        return DefaultHandler(m);
    // With the editor closed, a late change is not written into the current cell.
    if (FEditorMode) SetEditText(FCol, FRow, FInplaceEdit->Text());
}

void TCustomGrid::InvalidateEditor() {
    if (FEditorMode && FInplaceEdit) {
        PlaceEditor();
        FInplaceEdit->UpdateContents();
    }
}

AnsiString TCustomGrid::GetEditMask(int, int) { return {}; }

void TCustomGrid::WMChar(TMessage& m) {
    const char c = static_cast<char>(m.WParam & 0xFF);
    // Control characters such as Enter (13) go to the base class. The unsigned cast lets bytes
    // from 128 up open the editor, which would be negative as signed char.
    if (FOptions.Contains(goEditing) && !FEditorMode && static_cast<unsigned char>(c) >= 32) {
        ShowEditor();
        // ShowEditor may have been refused by CanEditShow, so the mode is tested again; the
        // character then replaces the cell's text.
        if (FEditorMode && FInplaceEdit) {
            FInplaceEdit->TypeChar(c);
            return;
        }
    }
    TCustomControl::Dispatch(m);
}

void TCustomGrid::Paint() {
    TCanvas* canvas = Canvas();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool focused = Focused();
    int top = 0;
    for (int r = FTopRow; r < FRowCount && top < info.Vert.GridExtent; ++r, top += FDefaultRowHeight) {
        int left = 0;
        for (int c = FLeftCol; c < ColCount() && left < info.Horz.GridExtent; ++c) {
            const TRect rect{left, top, left + FColWidths[static_cast<size_t>(c)], top + FDefaultRowHeight};
            left = rect.Right;
            if (rect.Width() <= 0) continue;
            TGridDrawState state;
            if (c == FCol && r == FRow) {
                state.Include(gdSelected);
                if (focused) state.Include(gdFocused);
            }
            DrawCell(c, r, rect, state);
        }
    }
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    // The two strips outside the cells do not overlap. Three columns of 64 and five rows of 24 in
    // 300 by 200 leave a right strip 192 to 300 down to 120, then the full width from 120 to 200.
    if (info.Horz.GridBoundary < info.Horz.GridExtent)
        canvas->FillRect(TRect{info.Horz.GridBoundary, 0, info.Horz.GridExtent, info.Vert.GridBoundary});
    if (info.Vert.GridBoundary < info.Vert.GridExtent)
        canvas->FillRect(TRect{0, info.Vert.GridBoundary, info.Horz.GridExtent, info.Vert.GridExtent});
}

void TCustomGrid::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.HScroll = true;
    params.VScroll = true;
}

void TCustomGrid::CreateWnd() {
    TCustomControl::CreateWnd();
    // UpdateScrollRange does nothing without a handle, so counts set earlier reach the bars here.
    UpdateScrollRange();
}

void TCustomGrid::InvalidateCell(int col, int row) {
    const TRect r = CellRect(col, row);
    if (r.Width() > 0 && r.Height() > 0) InvalidateRect(r, false);
}

void TCustomGrid::MoveCurrent(int col, int row) {
    // Callers may pass cells outside the grid: Page Up from row 3 with a page of 10 asks for -7
    // and gets row 0.
    col = std::clamp(col, 0, ColCount() - 1);
    row = std::clamp(row, 0, FRowCount - 1);
    // Staying on the same cell asks no SelectCell and leaves the editor open.
    if (col == FCol && row == FRow) {
        ClampInView();
        return;
    }
    if (!SelectCell(col, row)) return;
    // HideEditor stores the text at FCol and FRow, so it must run before they change. If it
    // throws, the current cell stays.
    HideEditor();
    InvalidateCell(FCol, FRow);
    FCol = col;
    FRow = row;
    ClampInView();
    InvalidateCell(FCol, FRow);
}

void TCustomGrid::MoveTopLeft(int leftCol, int topRow) {
    leftCol = std::clamp(leftCol, 0, MaxLeftCol());
    topRow = std::clamp(topRow, 0, MaxTopRow());
    if (leftCol == FLeftCol && topRow == FTopRow) return;
    FLeftCol = leftCol;
    FTopRow = topRow;
    UpdateScrollRange();
    Invalidate();
    PlaceEditor();
    TopLeftChanged();
}

void TCustomGrid::ClampInView() {
    // Works on copies and ends in one MoveTopLeft, so TopLeftChanged is called once at most.
    int top = FTopRow, left = FLeftCol;
    const int rows = std::max(ClientHeight() / FDefaultRowHeight, 1);
    if (FRow < top) top = FRow;
    // With 10 rows fitting and FTopRow 0, row 12 gives top 3, which shows rows 3 to 12.
    if (FRow >= top + rows) top = FRow - rows + 1;
    if (FCol < left) left = FCol;
    // The current column shows whole unless it is wider than the view.
    for (;;) {
        // Columns of 64 in 150 pixels with FCol 3: from column 0 they need 256, from 1 192, from 2
        // 128, so left ends at 2.
        int used = 0;
        for (int c = left; c <= FCol; ++c) used += FColWidths[static_cast<size_t>(c)];
        if (used <= ClientWidth() || left >= FCol) break;
        ++left;
    }
    MoveTopLeft(left, top);
}

void TCustomGrid::UpdateScrollRange() {
    // Setting a bar can show or hide it, and the resulting WM_SIZE comes back here through
    // ClientSizeChanged; the flag stops that nesting.
    if (!HandleAllocated() || FUpdatingBars) return;
    FUpdatingBars = true;
    // Clears the flag on every way out, an exception included.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FUpdatingBars};
    TScrollInfo v;
    v.fMask = SIF_ALL;
    v.nMin = 0;
    // The range is inclusive and the bar stops at nMax - nPage + 1: 100 rows with a page of 10 end
    // at 90, the same as MaxTopRow.
    v.nMax = FRowCount - 1;
    v.nPage = static_cast<unsigned>(std::max(ClientHeight() / FDefaultRowHeight, 1));
    v.nPos = FTopRow;
    SetScrollInfo(Handle(), SB_VERT, v, true);
    int widths = 0;
    for (int w : FColWidths) widths += w;
    TScrollInfo h;
    h.fMask = SIF_ALL;
    h.nMin = 0;
    h.nMax = ColCount() - 1;
    // The bar shows only while the columns are wider than the view.
    h.nPage = widths <= ClientWidth() ? static_cast<unsigned>(ColCount())
                                      : static_cast<unsigned>(std::max(VisibleColCount(), 1));
    h.nPos = FLeftCol;
    SetScrollInfo(Handle(), SB_HORZ, h, true);
}

// The result may lie outside the range; MoveTopLeft clamps it.
int TCustomGrid::ScrollTarget(int code, int bar, int current, int page, int max) {
    switch (code) {
        case SB_LINEUP: return current - 1;
        case SB_LINEDOWN: return current + 1;
        case SB_PAGEUP: return current - page;
        case SB_PAGEDOWN: return current + page;
        case SB_TOP: return 0;
        case SB_BOTTOM: return max;
        case SB_THUMBTRACK:
            // Without goThumbTracking the view waits until the thumb is released.
            if (!FOptions.Contains(goThumbTracking)) return current;
            [[fallthrough]];
        case SB_THUMBPOSITION: {
            TScrollInfo info;
            info.fMask = SIF_TRACKPOS;
            // The message itself carries only 16 bits of the position, too few for a long grid.
            GetScrollInfo(Handle(), bar, info);
            return info.nTrackPos;
        }
        default: return current;
    }
}

void TCustomGrid::WMVScroll(TMessage& m) {
    const int code = static_cast<int>(m.WParam & 0xFFFF);
    SetTopRow(ScrollTarget(code, SB_VERT, FTopRow, std::max(VisibleRowCount(), 1), MaxTopRow()));
    // The thumb may rest where the view did not follow, and MoveTopLeft returns early when nothing
    // moved, so the bar is set again.
    if (code == SB_ENDSCROLL || code == SB_THUMBPOSITION) UpdateScrollRange();
}

void TCustomGrid::WMHScroll(TMessage& m) {
    const int code = static_cast<int>(m.WParam & 0xFFFF);
    SetLeftCol(ScrollTarget(code, SB_HORZ, FLeftCol, std::max(VisibleColCount(), 1), MaxLeftCol()));
    if (code == SB_ENDSCROLL || code == SB_THUMBPOSITION) UpdateScrollRange();
}

void TCustomGrid::ClientSizeChanged() {
    const int oldTop = FTopRow, oldLeft = FLeftCol;
    // A higher view lowers MaxTopRow: of 100 rows, top 90 becomes 80 when 20 rows fit instead of
    // 10. The fields are set directly because bars and painting must follow even if the view
    // stays.
    FTopRow = std::clamp(FTopRow, 0, MaxTopRow());
    FLeftCol = std::clamp(FLeftCol, 0, MaxLeftCol());
    UpdateScrollRange();
    Invalidate();
    if (FTopRow == oldTop && FLeftCol == oldLeft) return;
    if (FEditorMode) PlaceEditor();
    TopLeftChanged();
}

void TCustomGrid::WMSize(TMessage& m) {
    TCustomControl::Dispatch(m);
    ClientSizeChanged();
}

void TCustomGrid::WMGetDlgCode(TMessage& m) {
    m.Result = DLGC_WANTARROWS;
    // Without this flag Tab would move the focus in a dialog and not reach KeyDown.
    if (FOptions.Contains(goTabs)) m.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing)) m.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // The base call may set the key to 0 to mark it as used.
    if (key == 0 || !CanGridAcceptKey(key, shift)) return;
    const int page = std::max(VisibleRowCount(), 1);
    const bool ctrl = shift.Contains(ssCtrl);
    switch (key) {
        case VK_UP: MoveCurrent(FCol, FRow - 1); break;
        case VK_DOWN: MoveCurrent(FCol, FRow + 1); break;
        case VK_LEFT: MoveCurrent(FCol - 1, FRow); break;
        case VK_RIGHT: MoveCurrent(FCol + 1, FRow); break;
        case VK_PRIOR: MoveCurrent(FCol, FRow - page); break;
        case VK_NEXT: MoveCurrent(FCol, FRow + page); break;
        // Home and End move within the row, with Ctrl within the column.
        case VK_HOME: MoveCurrent(ctrl ? FCol : 0, ctrl ? 0 : FRow); break;
        case VK_END: MoveCurrent(ctrl ? FCol : ColCount() - 1, ctrl ? FRowCount - 1 : FRow); break;
        case VK_F2: ShowEditor(); break;
        case VK_TAB:
            if (FOptions.Contains(goTabs)) MoveCurrent(FCol + (shift.Contains(ssShift) ? -1 : 1), FRow);
            break;
        default: return;
    }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        const TGridCoord cell = MouseCoord(x, y);
        if (cell.X >= 0 && cell.Y >= 0) {
            // Selecting starts before the move, so that a focus lost during the move can still end
            // it through WMKillFocus.
            FSelecting = true;
            FLastMouseX = x;
            FLastMouseY = y;
            if (HandleAllocated()) SetTimer(Handle(), SelectingTimer, SelectingInterval);
            MoveCurrent(cell.X, cell.Y);
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    if (FSelecting) {
        FLastMouseX = x;
        FLastMouseY = y;
        const TGridCoord cell = MouseCoord(x, y);
        // Outside the cells a coordinate is -1 and nothing moves; above or below the view WMTimer
        // takes over.
        if (cell.X >= 0 && cell.Y >= 0) MoveCurrent(cell.X, cell.Y);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) StopSelecting();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::StopSelecting() {
    if (!FSelecting) return;
    FSelecting = false;
    if (HandleAllocated()) KillTimer(Handle(), SelectingTimer);
}

void TCustomGrid::WMTimer(TMessage& m) {
    if (m.WParam != SelectingTimer || !FSelecting) return TCustomControl::Dispatch(m);
    // A resting pointer sends no moves, so each tick steps one row for as long as the pointer is
    // outside.
    if (FLastMouseY < 0) MoveCurrent(FCol, FRow - 1);
    else if (FLastMouseY >= ClientHeight()) MoveCurrent(FCol, FRow + 1);
}

// The grid that gets the focus while its editor is open hands it on, so
// that the keys reach the text.
void TCustomGrid::WMSetFocus(TMessage& m) {
    TCustomControl::WMSetFocus(m);
    if (FEditorMode && FInplaceEdit && FInplaceEdit->Showing() && FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
}

void TCustomGrid::WMKillFocus(TMessage& m) {
    // After the focus is lost the button's release may never arrive here, so selecting ends now.
    StopSelecting();
    TCustomControl::WMKillFocus(m);
}

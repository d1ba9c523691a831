// The grid base's navigation: one operation through which every key,
// click and wheel move passes, the default targets, the key tables, the
// check-box and tree keys, and focus entry and exit.
#include <algorithm>

#include "library/controls/TMCustomGrid.h"
#include "platform/windows/Forms.h"

namespace {

constexpr UINT WM_AFTER_GRID_ENTER = WM_USER + 403;

bool IsCheckStyle(TMEditStyle style) { return style == mesRightCheck || style == mesLeftCheck; }

}  // namespace

// Adds sizes from the starting index until they fill the client extent, and returns the index that
// filled it, or the first or last one. With rows of 20 and an extent of 100, going forward from 10
// gives 14, so the starting row stays in the page. The starting index must exist, as its size is
// read at once.
int TMCustomGrid::PageStep(int from, bool forward, bool columns) {
    const int last = columns ? FCols - 1 : FRows - 1;
    const int extent = columns ? ClientWidth() : ClientHeight();
    auto size = [&](int i) { return columns ? ColWidths(i) : RowHeight(); };
    int pos = from;
    int sum = size(pos);
    while ((forward ? pos < last : pos > 0) && sum < extent) {
        pos += forward ? 1 : -1;
        sum += size(pos);
    }
    return pos;
}

void TMCustomGrid::DoNavigation(TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow, bool& edMode) {
    bool handled = false;
    // The handler may rewrite the targets. If it leaves handled false, the default then works on
    // from its changed values.
    if (OnNavigation) OnNavigation(this, nav, col, row, leftCol, topRow, edMode, handled);
    if (!handled) DefaultNavigation(nav, col, row, leftCol, topRow, edMode);
}

// Computes targets only through the references and changes nothing in the grid; Navigate clamps
// and applies them.
void TMCustomGrid::DefaultNavigation(TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow,
                                     bool& edMode) {
    const bool rowStyle = FStyle != mgsCellSelect;
    // With no current cell to move sideways, cell moves become row moves or scrolling: Right
    // scrolls by a column and Next goes down a row.
    if (FMode == mgmStatic && rowStyle) {
        switch (nav) {
            case mgnReturn:
            case mgnNext:
            case mgnEditAccepted: nav = mgnDown; break;
            case mgnPrevious: nav = mgnUp; break;
            case mgnLeft: nav = mgnScrollLeft; break;
            case mgnRight: nav = mgnScrollRight; break;
            case mgnPgLeft: nav = mgnScrollFirstCol; break;
            case mgnPgRight: nav = mgnScrollLastCol; break;
            case mgnFirstCol:
            case mgnFirstCell: nav = mgnFirstRow; break;
            case mgnLastCol:
            case mgnLastCell: nav = mgnLastRow; break;
            default: break;
        }
    }
    const int oldCol = col, oldRow = row;
    // Held at 0 for an empty grid, so the targets below never become -1.
    const int lastCol = std::max(FCols - 1, 0), lastRow = std::max(FRows - 1, 0);
    switch (nav) {
        case mgnReturn:
        case mgnNext:
        case mgnEditAccepted:
            // Steps run on across rows: with three columns, column 2 of row 4 leads to column 0 of
            // row 5. From the last cell nothing moves.
            if (col < lastCol) {
                ++col;
            } else if (row < lastRow) {
                col = 0;
                ++row;
            }
            break;
        case mgnPrevious:
            if (col > 0) {
                --col;
            } else if (row > 0) {
                col = lastCol;
                --row;
            }
            break;
        case mgnLeft: col = std::max(col - 1, 0); break;
        case mgnRight: col = std::min(col + 1, lastCol); break;
        case mgnUp: row = std::max(row - 1, 0); break;
        case mgnDown: row = std::min(row + 1, lastRow); break;
        case mgnPgLeft:
            // The first press goes to the leftmost visible column; only from there does the next
            // one go a page further.
            if (leftCol < col) col = leftCol;
            else if (FCols > 0) col = PageStep(col, false, true);
            break;
        case mgnPgRight: {
            const int lastVisible = std::min(leftCol + VisibleColCount() - 1, lastCol);
            if (col < lastVisible) col = lastVisible;
            else if (FCols > 0) col = PageStep(col, true, true);
            break;
        }
        case mgnPgUp:
            if (topRow < row) row = topRow;
            else if (FRows > 0) row = PageStep(row, false, false);
            break;
        case mgnPgDown: {
            // With topRow 10 and 8 visible rows the last visible one is 17: from row 12 the move
            // stops at 17, and from 17 it goes on by a page.
            const int lastVisible = std::min(topRow + CalcVisibleMaxRowCount() - 1, lastRow);
            if (row < lastVisible) row = lastVisible;
            else if (FRows > 0) row = PageStep(row, true, false);
            break;
        }
        case mgnScrollLeft: leftCol = std::max(leftCol - 1, 0); break;
        case mgnScrollUp: topRow = std::max(topRow - 1, 0); break;
        case mgnScrollRight:
            // Stops once the last column is in view, so scrolling leaves no empty space after it.
            if (VisibleColCount() + leftCol < FCols) ++leftCol;
            break;
        case mgnScrollDown:
            if (CalcVisibleMaxRowCount() + topRow < FRows) ++topRow;
            break;
        case mgnScrollFirstCol: leftCol = 0; break;
        case mgnScrollFirstRow: topRow = 0; break;
        case mgnScrollLastCol: {
            int left = lastCol;
            int sum = FCols > 0 ? ColWidths(left) : 0;
            // Takes in columns from the right while they fit. Five columns of 80 in a client width
            // of 200 give 80, then 160, then 240, which is too much, so leftCol becomes 3. A last
            // column wider than the client still becomes the left one.
            while (left > 0) {
                sum += ColWidths(left - 1);
                if (sum > ClientWidth()) break;
                --left;
            }
            leftCol = std::max(left, 0);
            break;
        }
        case mgnScrollLastRow: topRow = std::max(FRows - CalcVisibleMaxRowCount(), 0); break;
        case mgnFirstCol: col = 0; break;
        case mgnLastCol: col = lastCol; break;
        case mgnFirstRow: row = 0; break;
        case mgnLastRow: row = lastRow; break;
        case mgnFirstCell:
            col = 0;
            row = 0;
            break;
        case mgnLastCell:
            col = lastCol;
            row = lastRow;
            break;
        default: break;
    }
    if (FMode == mgmStatic) {
        edMode = false;
        // The current column follows the scroll position here, so a sideways scroll changes the
        // column as well.
        if (rowStyle) col = leftCol;
    }
    if (FMode == mgmPreferEdit) edMode = true;
    // In modes that do not prefer editing, reaching another cell closes the editor, while staying
    // on the same cell keeps the state it had.
    if ((col != oldCol || row != oldRow) && FMode != mgmPreferEdit) edMode = false;
}

// Reads the present state, lets DoNavigation work out targets, clamps them, adjusts the scroll
// position, updates the multi-row selection and only then moves the grid and the editor. Callers
// choose the selection effect through code and setAnchor, which count only in multi-row grids.
void TMCustomGrid::Navigate(TMGridNavigation nav, bool rowChangeOnly, TMGridMultiRowCode code, bool setAnchor) {
    int col = Col(), row = Row(), leftCol = LeftCol(), topRow = TopRow();
    bool edMode = EditorMode();
    DoNavigation(nav, col, row, leftCol, topRow, edMode);
    // Must precede the clamps, whose upper bound would otherwise be -1 and below the lower one.
    // The navigation event has already run by then, even for an empty grid.
    if (FCols == 0 || FRows == 0) return;
    leftCol = std::clamp(leftCol, 0, FCols - 1);
    col = std::clamp(col, 0, FCols - 1);
    topRow = std::clamp(topRow, 0, FRows - 1);
    row = std::clamp(row, 0, FRows - 1);
    // Repeated from DefaultNavigation because a handler that reports the move as handled bypasses
    // it.
    if (FMode == mgmStatic) {
        edMode = false;
        if (FStyle != mgsCellSelect) col = leftCol;
    }
    const bool keepsCell = col == Col() && row == Row();
    // The two ranges depend on the declaration order of TMGridNavigation; inserting a value there
    // can change which moves bring the cell back into view.
    const bool visibleMove = (nav >= mgnReturn && nav <= mgnPgDown) || (nav >= mgnFirstCol && nav <= mgnLastCell);
    // A move that ends on the same cell, such as Up in the first row, still scrolls that cell back
    // into view if it had been scrolled away.
    if (keepsCell && HandleAllocated() && visibleMove) {
        // The limit: the leftmost column from which the target still shows.
        int limit = 0, sum = 0;
        for (int c = col - 1; c >= 0; --c) {
            sum += ColWidths(c);
            // With columns of 50, a client width of 120 and col 4, column 3 still fits at 100 but
            // column 2 would make 150, so the limit is 3.
            if (sum + ColWidths(col) > ClientWidth()) {
                limit = c + 1;
                break;
            }
        }
        if (leftCol > col) leftCol = col;
        if (leftCol < limit) leftCol = limit;
        // Both lower bounds of 1 matter: the inner one prevents a division by zero, the outer one
        // keeps a very low grid showing its current row. Row 9 with 4 rows in view gives a
        // topLimit of 6.
        const int rows = std::max(ClientHeight() / std::max(RowHeight(), 1), 1);
        const int topLimit = std::max(row - rows + 1, 0);
        if (topRow > row) topRow = row;
        if (topRow < topLimit) topRow = topLimit;
    }
    if (FStyle == mgsMultiRowSelect) {
        // A key that could not move, such as Down in the last row, leaves the selection and the
        // anchor as they were. In static mode the column is left out because it only mirrors the
        // scrolling.
        if (rowChangeOnly && (FMode == mgmStatic || col == Col()) && row == Row()) {
            code = mgmrNone;
            setAnchor = false;
        }
        switch (code) {
            case mgmrAddRow: MultiSelectRow(row, true, false); break;
            case mgmrOnlyRow: MultiSelectRow(row, true, true); break;
            case mgmrToggleRow: MultiSelectRow(row, !IsRowMultiSelected(row), false); break;
            case mgmrAddRange: MultiSelectRange(FMRAnchor, row, false, true); break;
            case mgmrOnlyRange: MultiSelectRange(FMRAnchor, row, true, true); break;
            default: break;
        }
        // Comes after the switch, so a range is still drawn from the old anchor.
        if (setAnchor) SetMRAnchor(row);
    }
    // Each target is compared with the grid's state at that moment, not with the values read at
    // the start, because an earlier setter may already have moved something.
    if (leftCol != LeftCol()) SetLeftCol(leftCol);
    if (topRow != TopRow()) SetTopRow(topRow);
    if (col != Col()) SetSelCol(col);
    if (row != Row()) SetSelRow(row);
    // The editor comes last, so that it opens on the cell finally reached.
    if (edMode != EditorMode()) {
        if (edMode) ShowEditor();
        else HideEditor();
    }
}

// Refuses the keys that this class moves with itself, so that the base does not move as well.
// While editing, Left, Right, Home and End are not refused here.
bool TMCustomGrid::CanGridAcceptKey(int key, TShiftState shift) {
    const bool alt = shift.Contains(ssAlt);
    if (alt && (key == VK_UP || key == VK_DOWN || key == VK_RETURN)) return false;
    if (key == VK_TAB) return false;
    const bool editing = EditorMode();
    if (editing && (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT)) return false;
    if (!editing && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
                     key == VK_NEXT || key == VK_HOME || key == VK_END))
        return false;
    if (editing && key == VK_ESCAPE) {
        CancelEditor();
        // The editor is closed by now, so edMode starts out false; in mgmPreferEdit the default
        // navigation sets it again and the editor reopens with the change dropped.
        Navigate(mgnEditCancelled);
        return false;
    }
    return TCustomGrid::CanGridAcceptKey(key, shift);
}

bool TMCustomGrid::CanEditShow() {
    if (!TCustomGrid::CanEditShow() || FCols == 0 || FRows == 0) return false;
    TMEditStyle style = mesStatic;
    bool allow = false;
    DoGetEditStyle(GetSelCol(), GetSelRow(), style, allow);
    // A check cell has an editor only where the style query allows it; any other style that is not
    // static may open one even when allow is false.
    return style != mesStatic && (!IsCheckStyle(style) || allow);
}

int TMCustomGrid::GetEditLimit() {
    if (FCols == 0 || FRows == 0) return 0;
    const int col = GetSelCol(), row = GetSelRow();
    TMEditStyle style = mesStatic;
    bool allow = false;
    DoGetEditStyle(col, row, style, allow);
    // Static cells, check cells and cells that do not allow editing all report 0, without asking
    // the limit event.
    if (style == mesStatic || IsCheckStyle(style) || !allow) return 0;
    int limit = 0;
    DoGetEditLimit(col, row, limit);
    return std::max(limit, 0);
}

void TMCustomGrid::DoGetEditLimit(int col, int row, int& limit) {
    if (OnGetEditLimit) OnGetEditLimit(this, col, row, limit);
}

void TMCustomGrid::WMGetDlgCode(TMessage& m) {
    m.Result = DLGC_WANTARROWS;
    if (Options().Contains(goTabs)) m.Result |= DLGC_WANTTAB;
    if (Options().Contains(goEditing) || FAlwaysWantChars) m.Result |= DLGC_WANTCHARS;
}

void TMCustomGrid::MWMChar(TMessage& m) {
    char key = static_cast<char>(m.WParam);
    if (FAlwaysWantChars && !EditorMode()) {
        // Names the TWinControl method directly, so this class's own Enter handling is not run
        // here. A handler that sets the key to 0 swallows the character.
        TWinControl::KeyPress(key);
        if (key == 0) return;
        // Going through unsigned char prevents sign extension: a character of 0xE9 must arrive as
        // 0xE9 and not as a huge value.
        m.WParam = static_cast<unsigned char>(key);
    } else if (FStyle == mgsMultiRowSelect && key == ' ' && !EditorMode()) {
        // The blank goes to KeyPress alone and is not dispatched to the base, as KeyDown already
        // uses Space to change the row selection.
        KeyPress(key);
        return;
    }
    TCustomGrid::Dispatch(m);
}

// Walks the tab order in a circle and tries the starting control last, so the result can be
// current itself; it is null when nothing qualifies.
TWinControl* TMCustomGrid::FindNextControlForParent(TWinControl* parent, TWinControl* current, bool goForward,
                                                    bool checkTabStop, bool checkParent) {
    std::vector<TWinControl*> list;
    parent->GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
    // A control that is not in the list starts one place before the end it should enter: forward,
    // count - 1 steps to 0; backward, 0 steps to count - 1.
    if (start == count) start = goForward ? count - 1 : 0;
    int i = start;
    do {
        // Adding count - 1 steps back without a negative remainder: with 5 controls, 0 leads to 4.
        i = (i + (goForward ? 1 : count - 1)) % count;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == parent)) return c;
    } while (i != start);
    return nullptr;
}

void TMCustomGrid::DoEditButtonClick(int col, int row, bool& down) {
    if (OnButtonClick) OnButtonClick(this, col, row, down);
}

// The result says that the key belongs to the tree, not that something changed: Right on a leaf
// returns true and does nothing.
bool TMCustomGrid::TreeKey(int key, TShiftState shift) {
    const bool plusMinus = key == VK_ADD || key == VK_SUBTRACT;
    const bool leftRight = key == VK_LEFT || key == VK_RIGHT;
    if (!plusMinus && !leftRight) return false;
    if (!TreeCapable() || EditorMode() || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return false;
    // In cell selection, plus and minus work only in the tree column, and Left and Right stay free
    // for moving between cells.
    if (plusMinus && !(GetSelCol() == 0 || FStyle != mgsCellSelect)) return false;
    if (leftRight && (FReport || FStyle == mgsCellSelect)) return false;
    const bool expand = key == VK_ADD || key == VK_RIGHT;
    bool changed = false;
    if (shift.Contains(ssShift)) {
        ExpandOrCollapseTreeBranch(-1, expand);
        changed = true;
    } else {
        const int row = GetSelRow();
        bool hasChildren = false, expanded = false;
        const int level = GetTreeNodeLevelAndState(row, hasChildren, expanded);
        // Acts only if the state would change. An open node goes on to the next branch, where
        // Right enters its children.
        if (hasChildren && expand != expanded) {
            ExpandOrCollapseTreeBranch(row, expand);
            changed = true;
        } else if (key == VK_RIGHT && hasChildren && expanded && row + 1 < FRows) {
            bool c2 = false, e2 = false;
            // The level check makes sure that the next row is a direct child before moving there.
            if (GetTreeNodeLevelAndState(row + 1, c2, e2) == level + 1) SetSelRow(row + 1);
        } else if (key == VK_LEFT && level > 0) {
            for (int r = row - 1; r >= 0; --r) {
                bool c2 = false, e2 = false;
                // The nearest row above with a lower level is the parent: for levels 0, 1, 2, 2,
                // Left on the last row goes to the second.
                if (GetTreeNodeLevelAndState(r, c2, e2) < level) {
                    SetSelRow(r);
                    break;
                }
            }
        }
    }
    if (changed) {
        if (EditorMode()) InvalidateEditor();
        Invalidate();
    }
    return true;
}

void TMCustomGrid::KeyTableMove(int key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl), sh = shift.Contains(ssShift);
    if (FStyle != mgsMultiRowSelect) {
        // Without multi-row selection there is no range to extend, so Shift stops each key here
        // except Tab.
        if (sh && key != VK_TAB) return;
        switch (key) {
            case VK_TAB:
                // Tab moves between cells only when the grid is no tab stop; otherwise KeyDown
                // uses it to leave the grid.
                if (!TabStop() && !ctrl) Navigate(sh ? mgnPrevious : mgnNext);
                break;
            case VK_LEFT: Navigate(ctrl ? mgnPgLeft : mgnLeft); break;
            case VK_RIGHT: Navigate(ctrl ? mgnPgRight : mgnRight); break;
            case VK_UP: Navigate(ctrl ? mgnScrollUp : mgnUp); break;
            case VK_DOWN: Navigate(ctrl ? mgnScrollDown : mgnDown); break;
            case VK_HOME: Navigate(ctrl ? mgnFirstCell : mgnFirstCol); break;
            case VK_END: Navigate(ctrl ? mgnLastCell : mgnLastCol); break;
            case VK_PRIOR: Navigate(ctrl ? mgnFirstRow : mgnPgUp); break;
            case VK_NEXT: Navigate(ctrl ? mgnLastRow : mgnPgDown); break;
            default: break;
        }
        return;
    }
    // In a multi-row grid: the plain move selects only the row reached and
    // anchors there, Ctrl moves alone, Shift extends from the anchor.
    auto move = [&](TMGridNavigation plain, TMGridNavigation both) {
        // Ctrl with Shift takes the second, usually longer move and still extends from the anchor:
        // with Home, up to the first cell.
        if (ctrl && sh) Navigate(both, true, mgmrOnlyRange, false);
        else if (ctrl) Navigate(plain, false, mgmrNone, false);
        else if (sh) Navigate(plain, true, mgmrOnlyRange, false);
        else Navigate(plain, true, mgmrOnlyRow, true);
    };
    switch (key) {
        case VK_TAB:
            if (TabStop()) break;
            if (ctrl) Navigate(sh ? mgnPrevious : mgnNext, false, mgmrNone, false);
            else Navigate(sh ? mgnPrevious : mgnNext, true, mgmrOnlyRow, true);
            break;
        case VK_LEFT: move(mgnLeft, mgnPgLeft); break;
        case VK_RIGHT: move(mgnRight, mgnPgRight); break;
        case VK_UP: move(mgnUp, mgnUp); break;
        case VK_DOWN: move(mgnDown, mgnDown); break;
        case VK_HOME: move(mgnFirstCol, mgnFirstCell); break;
        case VK_END: move(mgnLastCol, mgnLastCell); break;
        case VK_PRIOR: move(mgnPgUp, mgnFirstRow); break;
        case VK_NEXT: move(mgnPgDown, mgnLastRow); break;
        default: break;
    }
}

// Keys pass through in a fixed order: the permission check, the base, the editor, focus change by
// Tab, check boxes and row selection, the tree, and last the move table. A key set to 0 counts as
// used up.
void TMCustomGrid::KeyDown(int& key, TShiftState shift) {
    if (!EditorMode() && !CanProcessKeyDown(key, shift)) {
        key = 0;
        return;
    }
    TCustomGrid::KeyDown(key, shift);
    if (key == 0) return;
    // Closing the editor first lets Tab run on as navigation and not stop at the next line.
    if (key == VK_TAB && EditorMode()) HideEditor();
    // All other keys belong to the open editor.
    if (EditorMode() && FRows > 0 && FCols > 0) return;
    if (key == VK_TAB && TabStop() && !shift.Contains(ssCtrl)) {
        // The search starts from the outermost parent, so focus can leave the panel that holds the
        // grid.
        TWinControl* top = this;
        while (top->Parent()) top = top->Parent();
        TWinControl* found = this;
        for (;;) {
            found = FindNextControlForParent(top, found, !shift.Contains(ssShift), true, false);
            // Coming round to the grid again means that no other control can take the focus.
            if (!found || found == this) break;
            if (found->TabStop() && found->Enabled() && found->Showing() && found->CanFocus()) {
                found->SetFocus();
                break;
            }
        }
        return;
    }
    if (FRows == 0 || FCols == 0) return;
    const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), sh = shift.Contains(ssShift);
    if (!EditorMode() && (key == VK_SPACE || (key == VK_RETURN && (ctrl || alt)))) {
        // Row styles have no current cell to ask, so the check box of the first column stands for
        // the row.
        const int col = FStyle == mgsCellSelect ? GetSelCol() : 0;
        TMEditStyle style = mesStatic;
        bool allow = false;
        DoGetEditStyle(col, GetSelRow(), style, allow);
        bool checked = false, tri = false, enabled = false, grayed = false;
        if (IsCheckStyle(style)) GetCheckState(col, GetSelRow(), checked, tri, enabled, grayed);
        if (IsCheckStyle(style) && enabled) {
            EditButtonClick(col, !checked);
        } else if (key == VK_SPACE && FStyle == mgsMultiRowSelect) {
            // Reached only if the row has no enabled check box. Plain Space adds the row without
            // moving the anchor, while Ctrl toggles it and anchors there.
            if (ctrl && sh) Navigate(mgnNoMove, false, mgmrOnlyRow, true);
            else if (ctrl) Navigate(mgnNoMove, false, mgmrToggleRow, true);
            else if (sh) Navigate(mgnNoMove, false, mgmrOnlyRange, false);
            else Navigate(mgnNoMove, false, mgmrAddRow, false);
        }
        return;
    }
    // Must come before the move table, which would otherwise use Left and Right for scrolling or
    // column moves.
    if (TreeKey(key, shift)) {
        key = 0;
        return;
    }
    KeyTableMove(key, shift);
}

void TMCustomGrid::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (key != '\r') return;
    if (EditorMode()) {
        // Closing comes before moving, so the text goes to the cell it was typed in; if the
        // closing throws, the move does not happen.
        HideEditor();
        Navigate(mgnEditAccepted);
    } else {
        ShowEditor();
        // Enter moves on only where the cell would not open an editor.
        if (!EditorMode()) Navigate(mgnReturn, true, mgmrOnlyRow, true);
    }
    key = 0;
}

bool TMCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TWinControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // Only the sign of the delta counts: 120 and 360 both move by a single row.
    const bool up = wheelDelta > 0;
    if (shift.Contains(ssShift)) {
        if (FStyle == mgsMultiRowSelect) Navigate(up ? mgnUp : mgnDown, true, mgmrOnlyRange, false);
        // With Shift the wheel is used up even in grids that have no range to extend.
        return true;
    }
    const bool ctrl = shift.Contains(ssCtrl);
    if (FStyle != mgsMultiRowSelect) Navigate(ctrl ? (up ? mgnScrollUp : mgnScrollDown) : (up ? mgnUp : mgnDown));
    else if (ctrl) Navigate(up ? mgnUp : mgnDown, false, mgmrNone, false);
    else Navigate(up ? mgnUp : mgnDown, true, mgmrOnlyRow, true);
    return true;
}

void TMCustomGrid::SetFocus() {
    if (!CanFocus()) return;
    if (MIsActiveControl()) return TCustomGrid::SetFocus();
    TCustomGrid::SetFocus();
    // Runs only when the focus comes from elsewhere; asking again for an active grid does not
    // repeat the entry navigation.
    Navigate(mgnEnter);
}

void TMCustomGrid::RepaintFocusParts() {
    if ((FRows > 0 && FCols > 0) || !FShowEmptySelection) {
        if (FStyle == mgsRowSelect) InvalidateRowEx(GetSelRow());
        else if (FStyle == mgsCellSelect) InvalidateCellEx(GetSelCol(), GetSelRow());
        else if (FHideSelection) Invalidate();
        else InvalidateRowEx(GetSelRow());
    } else {
        Invalidate();
    }
}

void TMCustomGrid::DoEnter() {
    TCustomGrid::DoEnter();
    RepaintFocusParts();
    // Posted and not called directly, so that navigation waits until the focus change is over.
    if (HandleAllocated() && !FDestroying && !ComponentState().Contains(csDesigning))
        PostMessage(Handle(), WM_AFTER_GRID_ENTER);
}

void TMCustomGrid::DoExit() {
    // The focus moving into the grid's own editor leaves the grid active.
    if (InplaceEditor() && InplaceEditor()->HandleAllocated() && GetFocus() == InplaceEditor()->Handle()) return;
    // If closing the editor throws, the base exit and the repaint below are skipped.
    HideEditor();
    TCustomGrid::DoExit();
    RepaintFocusParts();
}

void TMCustomGrid::WMAfterGridEnter(TMessage&) {
    // The state is tested again because it may have changed while the message was waiting. The
    // cell does not move, but in mgmPreferEdit this opens the editor on entry.
    if (!FDestroying && !ComponentState().Contains(csDesigning)) Navigate(mgnNoMove);
}

void TMCustomGrid::WMGridHandleCreated(TMessage&) {
    if (FDestroying || ComponentState().Contains(csDesigning) || FRows == 0) return;
    const int row = GetSelRow();
    // With row 20 and 8 visible rows, the top row must be at least 13 for the row to show.
    if (TopRow() < row + 1 - CalcVisibleMaxRowCount()) SetTopRow(std::max(row + 1 - CalcVisibleMaxRowCount(), 0));
    if (TopRow() > row) SetTopRow(row);
    if (FStyle == mgsCellSelect && FCols > 0) {
        const int col = GetSelCol();
        if (col < LeftCol()) {
            SetLeftCol(col);
        } else {
            // Finds the leftmost column from which the current one still fits, the same limit that
            // Navigate uses, and scrolls right only if the grid stands left of it.
            int left = col, sum = ColWidths(col);
            while (left > 0 && sum + ColWidths(left - 1) <= ClientWidth()) sum += ColWidths(--left);
            if (LeftCol() < left) SetLeftCol(left);
        }
    }
}

AnsiString TMCustomGrid::GetEditText(int col, int row) {
    AnsiString text;
    DoGetEditText(col, row, text);
    return text;
}

void TMCustomGrid::SetEditText(int col, int row, const AnsiString& text) {
    // FCancelling drops the text when the editor is being cancelled; FAccepting stops a second
    // acceptance that starts while the first is still running.
    if (FCancelling || FAccepting) return;
    if (col != GetSelCol() || row != GetSelRow() || !CurrentCellEditable()) return;
    // Unchanged text raises neither the accept nor the after-edit event.
    if (text == GetEditText(col, row)) return;
    struct TAccepting {
        bool& Flag;
        explicit TAccepting(bool& f) : Flag(f) { Flag = true; }
        ~TAccepting() { Flag = false; }
    };
    try {
        // Unwinding clears the flag before the catch block starts, so the Navigate there runs with
        // FAccepting already false.
        TAccepting accepting(FAccepting);
        DoAcceptEditText(col, row, text, -1);
        if (OnAfterEdit) OnAfterEdit(this);
    } catch (...) {
        // The current cell and the editor are brought back in line; the
        // refusal goes on to whoever closed the editor.
        try {
            // A failure here is swallowed so that the final throw passes on the original
            // exception.
            Navigate(mgnNoMove);
        } catch (...) {
        }
        throw;
    }
}

void TMCustomGrid::DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) {
    if (OnAcceptText) OnAcceptText(this, col, row, value, selIdx);
}

void TMCustomGrid::CancelEditor() {
    // Must be set before HideEditor, so that SetEditText discards the text if closing the editor
    // hands it over.
    FCancelling = true;
    struct TReset {
        bool& Flag;
        // Clears the flag even if HideEditor throws; otherwise later edits would be dropped
        // silently.
        ~TReset() { Flag = false; }
    } reset{FCancelling};
    HideEditor();
}

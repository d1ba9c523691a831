// Mouse handling of the grid base: the hit test that follows the paint's
// layout, button press and release, the double click and the cell under a
// point.
#include "TMCustomGrid.h"

#include "TMHeader.h"

namespace {

bool Inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

}  // namespace

// Narrows the cell's rectangle zone by zone, from the outer edge inward, and returns at the first
// zone that claims the point. Each test relies on left, right and bottom as the earlier ones moved
// them, so the order must stay in step with the paint. The result is false only when the point
// lies outside the cell.
bool TMCustomGrid::CellHit(int x, int y, int col, int row, TMCellHit& hit) {
    hit = TMCellHit{};
    // Columns and rows scrolled off to the left or above are turned away before their widths are
    // summed.
    if (col < LeftCol() || row < TopRow() || col >= ColCount() || row >= RowCount()) return false;
    int left = 0;
    // The left edge is the sum of the scrolled-in columns before this one: with LeftCol 2 and
    // widths of 50 and 60 for columns 2 and 3, column 4 starts at 110.
    for (int c = LeftCol(); c < col; ++c) left += ColWidths(c);
    int right = left + ColWidths(col);
    int top = RowHeight() * (row - TopRow());
    int bottom = top + RowHeight();
    if (!Inside(x, y, left, top, right, bottom)) return false;

    int widths[4] = {};
    if (GetCellBorderWidths(widths, col, row)) {
        left += widths[0];
        top += widths[1];
        right -= widths[2];
        bottom -= widths[3];
        // A point in the cell but outside the reduced rectangle is on the border; it counts as a
        // hit, yet no other flag is set.
        if (!Inside(x, y, left, top, right, bottom)) {
            hit.InBorder = true;
            return true;
        }
    }
    const bool lastColumnStretched = Header() && Header()->LastSectionAdjust() && col == FCols - 1;
    if (FShowVerticalLine && !lastColumnStretched) {
        // The edge moves in even when the line is not hit, so a right check box is later measured
        // from inside the line. With right at 100 and a line of 1, x = 99 is on the line.
        right -= FGridLineSize;
        if (x >= right) hit.OnVertLine = true;
    }
    if (FShowHorizontalLine) {
        bottom -= FGridLineSize;
        if (y >= bottom) hit.OnHorzLine = true;
    }
    // The return waits for both tests because the corner pixel belongs to both lines.
    if (hit.OnVertLine || hit.OnHorzLine) return true;

    if (col == 0) {
        left += GetFirstColTab();
        if (x < left) {
            hit.InFirstColTab = true;
            return true;
        }
        bool hasChildren = false, expanded = false;
        const int level = TreeCapable() ? GetTreeNodeLevelAndState(row, hasChildren, expanded) : -1;
        if (level >= 0) {
            const int button = GetTreeButtonSize();
            // The indent is one button wide per level plus the button itself: at level 1 with a
            // button of 16 and left at 0, the text side starts at 32, the button takes 16 to 31,
            // and 0 to 15 is only indent.
            left += (level + 1) * button;
            if (x < left) {
                hit.InTree = true;
                hit.OnTreeButton = hasChildren && x >= left - button;
                return true;
            }
        }
    }

    TMEditStyle style = mesStatic;
    bool allow = false;
    DoGetEditStyle(col, row, style, allow);
    const int leftCheck = style == mesLeftCheck ? FCheckboxWidth : 0;
    const int rightCheck = style == mesRightCheck ? FCheckboxWidth : 0;

    int line = 0, editedLine = 0;
    if (FLinesPerRow > 1) {
        editedLine = GetEditedLine(col, row);
        ComputeTextLineHeights();
        int lineBottom = bottom;
        for (int l = FLinesPerRow - 1; l >= 1; --l) {
            const int lineTop = lineBottom - FTextLineHeights[static_cast<size_t>(l)];
            if (y >= lineTop && y < lineBottom) {
                line = l;
                break;
            }
            lineBottom = lineTop;
        }
    }
    int ownerSpace = 0;
    const bool ownerDrawn = DoOwnerDrawImagesGetSpace(ownerSpace, col, row);
    TCellImages images = ownerDrawn ? TCellImages{} : CellImages(col, row, false);
    const int statWidth = images.StatWidth(), picWidth = ownerDrawn ? ownerSpace : images.PicWidth();
    const bool showsImages = statWidth + picWidth > 0;
    // With images the left check space keeps them in one column on every line.
    if (leftCheck > 0 && (line == editedLine || showsImages)) {
        left += leftCheck;
        if (x < left) {
            hit.InCheckArea = true;
            // The reserved space is check area on each line, but the box itself sits only on the
            // edited line.
            hit.OnCheckbox = line == editedLine;
            return true;
        }
    }
    if (rightCheck > 0 && line == editedLine) {
        right -= rightCheck;
        if (x >= right) {
            hit.InCheckArea = true;
            hit.OnCheckbox = true;
            return true;
        }
    }
    if (x < left + statWidth) {
        hit.OnStateImage = true;
        return true;
    }
    left += statWidth;
    if (x < left + picWidth) {
        hit.OnImage = true;
        return true;
    }
    // Reached only by points in the text; the earlier returns leave Line untouched, which
    // IsClickableCellArea depends on.
    hit.Line = line;
    return true;
}

bool TMCustomGrid::IsClickableCellArea(const TMCellHit& hit) {
    return hit.Line >= 0 || hit.InFirstColTab || hit.OnStateImage || hit.OnImage;
}

// The two coordinates are checked separately, so one may be valid while the other is -1; the
// result is true only if both are valid.
bool TMCustomGrid::ClientToCell(int x, int y, int& col, int& row) {
    const TGridCoord cell = MouseCoord(x, y);
    col = cell.X >= 0 && cell.X < FCols ? cell.X : -1;
    row = cell.Y >= 0 && cell.Y < FRows ? cell.Y : -1;
    return col >= 0 && row >= 0;
}

bool TMCustomGrid::ScreenToCell(int x, int y, int& col, int& row) {
    const TPoint p = ScreenToClient(TPoint{x, y});
    return ClientToCell(p.X, p.Y, col, row);
}

// Only remembers the double click; MouseUp turns the flag into ssDouble and navigates with it.
void TMCustomGrid::DblClick() { FDblClickPending = true; }

void TMCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (shift.Contains(ssDouble)) {
        DblClick();
        shift.Exclude(ssDouble);
    }
    // Taken before the base handles the press, since that can scroll, move the cell or open the
    // editor.
    const int leftColBefore = LeftCol();
    const bool editorBefore = EditorMode();
    const bool selectingBefore = Selecting();
    const TGridCoord cell = MouseCoord(x, y);
    TMCellHit hit;
    CellHit(x, y, cell.X, cell.Y, hit);
    const bool clickable = IsClickableCellArea(hit);
    // A left press on a line, border or tree indent is handed on as a right press, so the base
    // does not treat it as a left click on the cell.
    const TMouseButton passed = button == mbLeft && !clickable && !hit.InCheckArea ? mbRight : button;
    TCustomGrid::MouseDown(passed, shift, x, y);
    if (Selecting()) {
        if (selectingBefore) TCustomGrid::MouseMove(shift, x, y);
        StopSelecting();
    }
    if (FMode == mgmStatic && FStyle != mgsCellSelect) {
        // Row styles in static mode keep the column tied to the left column, so a press must not
        // leave the grid scrolled sideways.
        SetCol(leftColBefore);
        SetLeftCol(leftColBefore);
    }
    if (button != mbLeft) return;
    // Closes only an editor that this very press opened; one that was already open stays.
    if (!clickable && EditorMode() && !editorBefore) CancelEditor();
    if (hit.OnCheckbox || hit.OnTreeButton) {
        FPressedCol = cell.X;
        FPressedRow = cell.Y;
    }
    if (FStyle == mgsMultiRowSelect) {
        const bool ctrl = shift.Contains(ssCtrl), sh = shift.Contains(ssShift);
        // With the editor open, Ctrl and Shift are ignored and the row becomes the only one
        // selected. The range forms leave the anchor alone so that further Shift clicks extend
        // from the same row.
        if (EditorMode() || (!ctrl && !sh)) Navigate(mgnNoMove, false, mgmrOnlyRow, true);
        else if (ctrl && sh) Navigate(mgnNoMove, false, mgmrAddRange, false);
        else if (ctrl) Navigate(mgnNoMove, false, mgmrToggleRow, true);
        else Navigate(mgnNoMove, false, mgmrOnlyRange, false);
    }
}

void TMCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Copied and cleared at once, so that no later return leaves a stale pressed cell behind.
    const int pressedCol = FPressedCol, pressedRow = FPressedRow;
    FPressedCol = FPressedRow = -1;
    if (FDblClickPending) shift.Include(ssDouble);
    else shift.Exclude(ssDouble);
    FDblClickPending = false;

    int col = -1, row = -1;
    const TPoint screen = ClientToScreen(TPoint{x, y});
    if (!ClientToCell(x, y, col, row)) {
        DoCellClick(col, row, screen.X, screen.Y, button, shift);
        TCustomGrid::MouseUp(button, shift, x, y);
        return;
    }
    TMCellHit hit;
    CellHit(x, y, col, row, hit);
    if (button == mbLeft && col == pressedCol && row == pressedRow) {
        const bool rowStyle = FStyle != mgsCellSelect;
        // A check box reacts only in the cell that is already current. In static row styles the
        // column is not compared, because it follows the left column and not the click.
        const bool current = row == GetSelRow() && (col == GetSelCol() || (FMode == mgmStatic && rowStyle));
        if (hit.OnCheckbox && current) {
            bool checked = false, tri = false, enabled = false, grayed = false;
            GetCheckState(col, row, checked, tri, enabled, grayed);
            if (enabled) {
                EditButtonClick(col, !checked);
                TCustomGrid::MouseUp(button, shift, x, y);
                if (EditorMode()) InvalidateEditor();
                if (rowStyle) InvalidateRowEx(row);
                else InvalidateCellEx(col, row);
            }
        } else if (hit.OnTreeButton) {
            bool hasChildren = false, expanded = false;
            GetTreeNodeLevelAndState(row, hasChildren, expanded);
            if (hasChildren) {
                ExpandOrCollapseTreeBranch(row, !expanded);
                TCustomGrid::MouseUp(button, shift, x, y);
                if (EditorMode()) InvalidateEditor();
                Invalidate();
            }
        }
    }
    if (IsClickableCellArea(hit)) {
        // The cell is navigated to before the click is reported; other buttons report without
        // navigating.
        if (button == mbLeft) Navigate(shift.Contains(ssDouble) ? mgnDblClick : mgnClick);
        DoCellClick(col, row, screen.X, screen.Y, button, shift);
    }
    TCustomGrid::MouseUp(button, shift, x, y);
}

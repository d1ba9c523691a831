/*
 * Edits the selected cell of a grid in place and adds what the cell's style calls for: a push
 * button, up/down arrows, a checkbox, or a drop-down list or calendar. UpdateContents asks the
 * grid for style, check state and borders, and SetAttributes stores them for layout, painting and
 * input. Mouse and key messages enter through WndProc, which may swallow them, pass them to the
 * open popup or leave them to the base class. Results go to the grid, and the editor then reads
 * the cell again instead of changing its own copy. FPressed, FLowerHalf, FTracking and
 * FDroppedDown hold the button and popup state between messages.
 */
#include "library/controls/TMInplaceEdit.h"

#include <algorithm>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMPopupCalendar.h"
#include "library/controls/TMPopupListbox.h"
#include "library/foundation/EMMaskEditError.h"
#include "platform/SyncObjs.h"
#include "platform/Text.h"
#include "platform/windows/Cursors.h"
#include "platform/windows/Forms.h"
#include "platform/windows/PopupWindow.h"
#include "platform/windows/SystemMetrics.h"

namespace {

// Row count offered to the grid before GetDropList, which may replace it.
constexpr int DefaultDropDownRows = 7;
// Pixels for one list row.
constexpr int PopupItemHeight = 11;
// Milliseconds that Flash blocks in Sleep.
constexpr uint32_t FlashPause = 100;

}  // namespace

// The button is as wide as a system vertical scroll bar. The width is read once here, and layout,
// painting and hit testing share it.
TMInplaceEdit::TMInplaceEdit(TMCustomGrid* grid)
    : TInplaceEdit(grid), FMGrid(grid), FButtonWidth(GetSystemMetrics(SM_CXVSCROLL)) {}

// Both popups are held by unique_ptr and go with the editor; their types are complete here, as
// deleting them requires.
TMInplaceEdit::~TMInplaceEdit() = default;

// --- Attributes --------------------------------------------------------------------------

void TMInplaceEdit::UpdateContents() {
    // Without a grid these defaults stand: a plain, editable cell with no borders.
    TMEditStyle style = mesEdit;
    bool allow = true, checked = false, tri = false;
    int widths[4] = {0, 0, 0, 0};
    bool hasBorders = false;
    if (FMGrid) {
        const int col = FMGrid->GetSelCol(), row = FMGrid->GetSelRow();
        FMGrid->DoGetEditStyle(col, row, style, allow);
        if (style == mesRightCheck || style == mesLeftCheck) {
            bool enabled = false, grayed = false;
            FMGrid->GetCheckState(col, row, checked, tri, enabled, grayed);
            // For a checkbox the enabled state replaces the permission given by DoGetEditStyle;
            // the grayed answer is not used.
            allow = enabled;
        }
        hasBorders = FMGrid->GetCellBorderWidths(widths, col, row);
    }
    // The TRect carries four border widths (left, top, right, bottom), not a rectangle.
    SetAttributes(style, allow, checked, tri, hasBorders, TRect{widths[0], widths[1], widths[2], widths[3]});
    TInplaceEdit::UpdateContents();
    // SetAttributes returns early when nothing differs, so the checkbox is repainted here in any
    // case. Without a window handle there is nothing to invalidate.
    if (HandleAllocated() && CheckStyle()) InvalidateRect(ButtonRect(), false);
}

// Takes over a complete set of attributes. An identical set leaves at once, so repeated
// UpdateContents calls cause no repaint from here. The popup a style needs is made on its first
// use and kept for later cells.
void TMInplaceEdit::SetAttributes(TMEditStyle style, bool allowEdit, bool checked, bool triState, bool hasBorders,
                                  const TRect& borders) {
    if (style == FEditStyle && allowEdit == FAllowEdit && checked == FChecked && triState == FTriState &&
        hasBorders == FHasBorders && borders == FBorders)
        return;
    const bool styleChanged = style != FEditStyle;
    FEditStyle = style;
    FAllowEdit = allowEdit;
    FChecked = checked;
    FTriState = triState;
    FHasBorders = hasBorders;
    FBorders = borders;
    // A checkbox cell takes no typing; its value changes through ToggleCheck.
    SetReadOnly(CheckStyle() || !FAllowEdit);
    if (FEditStyle == mesDrop && !FPopupList) {
        FPopupList = std::make_unique<TMPopupListbox>(this);
        FPopupList->SetIntegralHeight(true);
        FPopupList->SetItemHeight(PopupItemHeight);
    }
    if (FEditStyle == mesCalendar && !FPopupCalendar) FPopupCalendar = std::make_unique<TMPopupCalendar>(this);
    // The button takes its width out of the text rectangle, so a new style needs a new layout.
    if (styleChanged) BoundsChanged();
    Invalidate();
}

// The popup belonging to the current style, or null for styles without one. A popup left over from
// an earlier cell is not returned, even though it still exists.
TWinControl* TMInplaceEdit::ActivePopup() const {
    if (FEditStyle == mesDrop) return FPopupList.get();
    if (FEditStyle == mesCalendar) return FPopupCalendar.get();
    return nullptr;
}

// The button's column over the full client height; callers narrow it to the edited line with Band.
// With a client width of 100 and a 17 pixel button the right-hand column is 83..100, the right
// edge excluded.
TRect TMInplaceEdit::ButtonRect() const {
    const int w = ClientWidth(), h = ClientHeight();
    if (FEditStyle == mesLeftCheck) return TRect{0, 0, FButtonWidth, h};
    return TRect{w - FButtonWidth, 0, w, h};
}

void TMInplaceEdit::Band(int& top, int& bottom) {
    top = 0;
    bottom = ClientHeight();
    if (!FMGrid || FMGrid->LinesPerRow() <= 1) return;
    // The heights are computed for the grid first, because TextLineHeight is read right after.
    FMGrid->ComputeTextLineHeights();
    const int edited = FMGrid->GetEditedLine(FMGrid->GetSelCol(), FMGrid->GetSelRow());
    for (int line = 0; line < edited; ++line) top += FMGrid->TextLineHeight(line);
    bottom = top + FMGrid->TextLineHeight(edited);
}

// --- Layout and painting -----------------------------------------------------------------

void TMInplaceEdit::BoundsChanged() {
    TInplaceEdit::BoundsChanged();
    if (!FMGrid) return;
    const int vLine = FMGrid->ShowVerticalLine() ? FMGrid->GridLineSize() : 0;
    const int hLine = FMGrid->ShowHorizontalLine() ? FMGrid->GridLineSize() : 0;
    // The text rectangle leaves out the grid lines, which the editor paints itself. At 100 by 20
    // with one-pixel lines it is 3, 1, 96, 19; a 17 pixel right button then moves the right edge
    // to 79.
    TRect r{3, 1, Width() - 3 - vLine, Height() - hLine};
    if (FHasBorders) {
        r.Left += FBorders.Left;
        r.Top += FBorders.Top;
        r.Right -= FBorders.Right;
        r.Bottom -= FBorders.Bottom;
    }
    if (FMGrid->LinesPerRow() > 1) {
        int top = 0, bottom = 0;
        Band(top, bottom);
        r.Top += top;
        // The band is placed relative to the margin and border already applied, and may not reach
        // past the bottom found above. Band 16..32 under a top of 1 gives 17..33, or less in a low
        // cell.
        r.Bottom = std::min(r.Bottom, r.Top + (bottom - top));
    }
    if (RightButtonStyle()) r.Right -= FButtonWidth;
    else if (FEditStyle == mesLeftCheck) r.Left += FButtonWidth;
    SetTextRect(r);
}

// Paints everything around the text. Each finished part is cut out of the canvas's clip region, so
// whatever is drawn later on this canvas cannot cover it. The order therefore matters: background,
// grid lines, cell border, the other text lines, then the button.
void TMInplaceEdit::PaintWindow(TCanvas& canvas) {
    if (!FMGrid) return;
    const int hLine = FMGrid->ShowHorizontalLine() ? FMGrid->GridLineSize() : 0;
    const int vLine = FMGrid->ShowVerticalLine() ? FMGrid->GridLineSize() : 0;
    const int w = ClientWidth(), h = ClientHeight();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(TRect{0, 0, w, h});
    // Stays the full client area after the grid lines are drawn; the clip region alone keeps the
    // border painting off them.
    TRect paint{0, 0, w, h};
    canvas.Brush()->SetColor(FMGrid->GridLineColor());
    if (vLine > 0) {
        const TRect strip{w - vLine, 0, w, h};
        canvas.FillRect(strip);
        canvas.ExcludeClipRect(strip);
    }
    if (hLine > 0) {
        const TRect strip{0, h - hLine, w, h};
        canvas.FillRect(strip);
        canvas.ExcludeClipRect(strip);
    }
    if (FHasBorders) {
        FMGrid->DoPaintCellBorder(&canvas, paint, FMGrid->Color());
        // Each side is cut out of the clip and then taken off `paint`, so the next side covers
        // just what is left. Widths of 2, 1, 2, 1 in a 100 by 20 area leave 2, 1, 98, 19.
        const int widths[4] = {FBorders.Left, FBorders.Top, FBorders.Right, FBorders.Bottom};
        if (widths[0] > 0) canvas.ExcludeClipRect(TRect{paint.Left, paint.Top, paint.Left + widths[0], paint.Bottom});
        paint.Left += widths[0];
        if (widths[1] > 0) canvas.ExcludeClipRect(TRect{paint.Left, paint.Top, paint.Right, paint.Top + widths[1]});
        paint.Top += widths[1];
        if (widths[2] > 0) canvas.ExcludeClipRect(TRect{paint.Right - widths[2], paint.Top, paint.Right, paint.Bottom});
        paint.Right -= widths[2];
        if (widths[3] > 0)
            canvas.ExcludeClipRect(TRect{paint.Left, paint.Bottom - widths[3], paint.Right, paint.Bottom});
        paint.Bottom -= widths[3];
        // What the border leaves is the editor's own colour again.
        canvas.Brush()->SetColor(Color());
        canvas.FillRect(paint);
    }
    if (FMGrid->LinesPerRow() > 1) PaintOtherLines(canvas, paint);
    if (!HasButton()) return;
    // `paint` is by now without borders and, in a multi-line row, reduced to the edited line, so
    // the button is drawn inside that line.
    TRect button = FEditStyle == mesLeftCheck ? TRect{paint.Left, paint.Top, paint.Left + FButtonWidth, paint.Bottom}
                                              : TRect{paint.Right - FButtonWidth, paint.Top, paint.Right, paint.Bottom};
    PaintButton(canvas, button);
    canvas.ExcludeClipRect(button);
}

// Draws the lines of a multi-line row that are not being edited, as the grid would show them, then
// narrows `paint` to the edited line's band. If no line matches the edited one, `paint` stays
// whole and nothing is cut out.
void TMInplaceEdit::PaintOtherLines(TCanvas& canvas, TRect& paint) {
    const int col = FMGrid->GetSelCol(), row = FMGrid->GetSelRow();
    FMGrid->ComputeTextLineHeights();
    const int edited = FMGrid->GetEditedLine(col, row);
    const int painted = FMGrid->PaintedLine();
    // The loop changes the grid's painted line. The destructor puts the old one back, also when
    // one of the grid calls throws.
    struct TRestore {
        TMCustomGrid* Grid;
        int Line;
        ~TRestore() { Grid->SetPaintedLine(Line); }
    } restore{FMGrid, painted};
    TFont font;
    TRect editedBand = paint;
    int top = paint.Top;
    for (int line = 0; line < FMGrid->LinesPerRow(); ++line) {
        // Set before the colours, font, text and alignment are asked for, so that the grid is on
        // this line when it answers.
        FMGrid->SetPaintedLine(line);
        const TRect band{paint.Left, top, paint.Right, top + FMGrid->TextLineHeight(line)};
        top = band.Bottom;
        if (line == edited) {
            editedBand = band;
            continue;
        }
        TColor bg = FMGrid->BackgroundColor(false);
        TColor fg = FMGrid->ForegroundColor(false);
        font.Assign(FMGrid->Font());
        font.SetColor(fg);
        FMGrid->DoChangeFont(col, row, &font);
        // A text colour set by DoChangeFont is read back here, so DoGetColors starts from it and
        // has the last word.
        fg = font.Color();
        FMGrid->DoGetColors(col, row, bg, fg, false);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(bg);
        canvas.FillRect(band);
        AnsiString text;
        FMGrid->DoGetText(col, row, text);
        TMAlignment al = maLeftTop;
        FMGrid->DoGetAlignment(col, row, al);
        canvas.Font()->Assign(&font);
        // The assigned font does not hold what DoGetColors decided, so the colour is set again
        // after Assign.
        canvas.Font()->SetColor(fg);
        const int width = canvas.TextWidth(text), space = band.Width();
        // With a band of 80 and a text of 30 pixels the offsets are 46 for right, 24 for centre
        // and 2 for left. One more pixel is added when drawing, so left-aligned text starts 3
        // pixels in, the same margin BoundsChanged gives the edited text.
        const int offset = al == maRightBottom ? space - width - 4 : al == maCenter ? (space - width) / 2 - 1 : 2;
        canvas.Brush()->SetStyle(bsClear);
        canvas.TextRect(band, band.Left + 1 + offset, band.Top + 1, text);
    }
    // The finished lines above and below are protected from the painting that follows.
    if (editedBand.Top > paint.Top) canvas.ExcludeClipRect(TRect{paint.Left, paint.Top, paint.Right, editedBand.Top});
    if (editedBand.Bottom < paint.Bottom)
        canvas.ExcludeClipRect(TRect{paint.Left, editedBand.Bottom, paint.Right, paint.Bottom});
    paint = editedBand;
}

// Draws the button in its current state, in the Aero look or the classic one as the grid is set.
// FPressed gives the pressed look; for up/down, FLowerHalf tells which half it applies to.
void TMInplaceEdit::PaintButton(TCanvas& canvas, const TRect& r) {
    const bool aero = FMGrid->ControlDrawStyle() == klvcdsAero;
    const TColor focusFrame = FMGrid->AeroColor(TKLVAeroColor::FocusFrame);
    const TColor disabledBk = FMGrid->AeroColor(TKLVAeroColor::DisabledBk);
    const TColor symbolColor = FAllowEdit ? TColor(0) : FMGrid->AeroColor(TKLVAeroColor::DisabledText);
    auto aeroButton = [&](TRect b, TKLVComboBox::TKLVFunctionBtnSymbol symbol, bool pressed) {
        b.Right -= 1;
        b.Bottom -= 1;
        const TColor face = pressed ? focusFrame : disabledBk;
        TKLVComboBox::PaintFunctionBtn(&canvas, b, symbol, FMGrid->BackgroundColor(false), face, face, symbolColor, 1,
                                       true, true, true, true);
    };
    switch (FEditStyle) {
        case mesButton:
            if (aero) {
                aeroButton(r, TKLVComboBox::fbsDots, FPressed);
            } else {
                TRect edge = r;
                canvas.Brush()->SetColor(clBtnFace);
                canvas.FillRect(r);
                if (!FPressed) canvas.DrawEdge(edge, EDGE_RAISED, BF_RECT);
                const int height = r.Height();
                // Three square dots. In a 17 by 16 button the side is 2 and the middle dot starts
                // at 7, 7, with its neighbours at 3 and 11. When pressed, the raised edge is left
                // out and the dots move one pixel right and down.
                const int side = std::max(height / 8, 1);
                const int x = (FButtonWidth - side) / 2 + (FPressed ? 1 : 0);
                const int y = (height - side) / 2 + (FPressed ? 1 : 0);
                canvas.Brush()->SetColor(clBlack);
                for (int k = -2; k <= 2; k += 2) {
                    const int left = r.Left + x + k * side;
                    canvas.FillRect(TRect{left, r.Top + y, left + side, r.Top + y + side});
                }
            }
            break;
        case mesUpDown: {
            // With an odd height the lower half gets the extra pixel, as in TrackButton's test.
            const int middle = (r.Top + r.Bottom) / 2;
            const TRect upper{r.Left, r.Top, r.Right, middle}, lower{r.Left, middle, r.Right, r.Bottom};
            const bool upPressed = FPressed && !FLowerHalf, downPressed = FPressed && FLowerHalf;
            if (aero) {
                aeroButton(upper, TKLVComboBox::fbsUpArrow, upPressed);
                aeroButton(lower, TKLVComboBox::fbsDownArrow, downPressed);
            } else {
                canvas.DrawFrameControl(upper, DFC_SCROLL, DFCS_SCROLLUP | (upPressed ? DFCS_PUSHED | DFCS_FLAT : 0));
                canvas.DrawFrameControl(lower, DFC_SCROLL,
                                        DFCS_SCROLLDOWN | (downPressed ? DFCS_PUSHED | DFCS_FLAT : 0));
            }
            break;
        }
        case mesDrop:
        case mesCalendar:
            if (aero) {
                aeroButton(r, TKLVComboBox::fbsDownArrow, FPressed);
            } else {
                const bool popup = ActivePopup() != nullptr;
                canvas.DrawFrameControl(r, DFC_SCROLL,
                                        DFCS_SCROLLCOMBOBOX | (!popup     ? DFCS_INACTIVE
                                                               : FPressed ? DFCS_PUSHED | DFCS_FLAT
                                                                          : 0));
            }
            break;
        case mesRightCheck:
        case mesLeftCheck:
            canvas.Brush()->SetColor(FMGrid->BackgroundColor(false));
            canvas.FillRect(r);
            FMGrid->DoPaintCheckbox(&canvas, r, FMGrid->GetSelCol(), FMGrid->GetSelRow(), FChecked, FTriState,
                                    !FAllowEdit, FPressed);
            break;
        default: break;
    }
}

// --- Buttons -----------------------------------------------------------------------------

void TMInplaceEdit::TrackButton(int x, int y) {
    int top = 0, bottom = 0;
    Band(top, bottom);
    TRect r = ButtonRect();
    r.Top = top;
    r.Bottom = bottom;
    const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    bool lower = FLowerHalf;
    if (FEditStyle == mesUpDown) {
        // Outside the button the last half is kept, so MouseUp can still read it after tracking.
        // In a band of 0..20, y = 9 is the upper half and y = 10 the lower.
        if (inside) lower = y >= (r.Top + r.Bottom) / 2;
    } else {
        lower = true;
    }
    if (inside != FPressed || lower != FLowerHalf) {
        FPressed = inside;
        FLowerHalf = lower;
        InvalidateRect(r, false);
    }
}

// Ends a button press without triggering it. The point -1, -1 lies above the button, so
// TrackButton clears FPressed. FTracking falls before the capture is released, so a nested call
// would find nothing to do.
void TMInplaceEdit::StopTracking() {
    if (!FTracking) return;
    TrackButton(-1, -1);
    FTracking = false;
    SetMouseCapture(false);
}

// Shows the button pressed for a moment when a key triggers it. ProcessMessages runs other
// handlers in the middle of this call, so callers must have their own state set beforehand.
void TMInplaceEdit::Flash(bool lowerHalf) {
    const bool pressed = FPressed, lower = FLowerHalf;
    const TRect r = ButtonRect();
    FPressed = true;
    FLowerHalf = lowerHalf;
    InvalidateRect(r, false);
    Update();
    Application->ProcessMessages();
    // The old state returns before the pause; the picture stays pressed until the last
    // InvalidateRect is served.
    FPressed = pressed;
    FLowerHalf = lower;
    Sleep(FlashPause);
    InvalidateRect(r, false);
}

// Sends the opposite of the current state to the grid and reads the answer back. FChecked is not
// flipped here, so a grid that keeps the old value also keeps the old picture.
void TMInplaceEdit::ToggleCheck() {
    // The box as the cell answers it now: a grayed box takes nothing.
    UpdateContents();
    if (!FAllowEdit) return;
    FMGrid->EditButtonClick(FMGrid->GetSelCol(), !FChecked);
    UpdateContents();
}

// The contents are refreshed while the editor still stands on this cell; only then may the grid
// hide it and move on, if EditButtonClick asked for that.
void TMInplaceEdit::ClickButton() {
    const bool goForward = FMGrid->EditButtonClick(FMGrid->GetSelCol(), false);
    UpdateContents();
    if (goForward) FMGrid->HideEditorGoForward();
}

// --- Mouse -------------------------------------------------------------------------------

void TMInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FMGrid) {
        int top = 0, bottom = 0;
        Band(top, bottom);
        const TRect b = ButtonRect();
        const bool onButton = x >= b.Left && x < b.Right && y >= top && y < bottom;
        if (RightButtonStyle()) {
            const bool inEditor = x >= 0 && x < Width() && y >= 0 && y < Height();
            // With the popup open, a press on the editor, button included, cancels it instead of
            // opening it again.
            if (FDroppedDown && inEditor) {
                CloseUp(false);
            } else if (!FDroppedDown && onButton) {
                SetMouseCapture(true);
                FTracking = true;
                TrackButton(x, y);
                // Lists and calendars open on the press, not on the release, so the user can drag
                // straight into the popup; MouseMove takes over from there.
                if (FEditStyle == mesDrop || FEditStyle == mesCalendar) DropDown();
            }
        } else if (FEditStyle == mesLeftCheck && onButton) {
            SetMouseCapture(true);
            FTracking = true;
            TrackButton(x, y);
        }
    }
    TInplaceEdit::MouseDown(button, shift, x, y);
}

void TMInplaceEdit::MouseMove(TShiftState shift, int x, int y) {
    if (FTracking) TrackButton(x, y);
    if (TWinControl* popup = ActivePopup(); FDroppedDown && popup && PopupWindowShown(popup)) {
        const TPoint p = popup->ScreenToClient(ClientToScreen(TPoint{x, y}));
        if (p.X >= 0 && p.Y >= 0 && p.X < popup->ClientWidth() && p.Y < popup->ClientHeight()) {
            // The drag has reached the popup. The editor gives up its capture first, then the
            // popup receives a button press at the same point and carries on with the drag.
            StopTracking();
            popup->Perform(WM_LBUTTONDOWN, 0, MakeLParam(p.X, p.Y));
            return;
        }
    }
    TInplaceEdit::MouseMove(shift, x, y);
}

void TMInplaceEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Read before StopTracking, which clears FPressed. A release outside the button finds it false
    // and triggers nothing.
    const bool wasPressed = FPressed, lower = FLowerHalf;
    StopTracking();
    if (button == mbLeft && wasPressed && FMGrid) {
        if (CheckStyle()) {
            ToggleCheck();
        } else if (FEditStyle == mesButton) {
            ClickButton();
        } else if (FEditStyle == mesUpDown) {
            // True stands for the lower (down) half, as in KeyDown.
            FMGrid->EditButtonClick(FMGrid->GetSelCol(), lower);
            UpdateContents();
        }
    }
    TInplaceEdit::MouseUp(button, shift, x, y);
}

// Over the button column, and beside the edited line of a multi-line
// cell, a click does not place the caret: the pointer says so.
bool TMInplaceEdit::WantsArrowCursor() {
    const TPoint p = ScreenToClient(GetCursorPos());
    int top = 0, bottom = 0;
    Band(top, bottom);
    if (FMGrid && FMGrid->LinesPerRow() > 1 && (p.Y < top || p.Y >= bottom)) return true;
    const TRect b = ButtonRect();
    return HasButton() && p.X >= b.Left && p.X < b.Right;
}

// Deals with a click that must not reach the edit control's own handling, where it would move the
// caret or select text. True means the message is finished. A double click on the button counts as
// another press.
bool TMInplaceEdit::MouseButtonClick(TMessage& msg, bool doubleClick) {
    const int x = LoWordSigned(msg.LParam), y = HiWordSigned(msg.LParam);
    TShiftState shift;
    if (msg.WParam & MK_SHIFT) shift.Include(ssShift);
    if (msg.WParam & MK_CONTROL) shift.Include(ssCtrl);
    if (doubleClick) shift.Include(ssDouble);
    int top = 0, bottom = 0;
    Band(top, bottom);
    const bool outsideBand = FMGrid && FMGrid->LinesPerRow() > 1 && (y < top || y >= bottom);
    const TRect b = ButtonRect();
    const bool inButtonColumn = HasButton() && x >= b.Left && x < b.Right;
    if (outsideBand || inButtonColumn) {
        MouseDown(mbLeft, shift, x, y);
        return true;
    }
    if (doubleClick && FEditStyle == mesDrop) {
        DropDown();
        if (FPopupList && FDroppedDown) {
            const int count = FPopupList->Items()->Count();
            const int index = FPopupList->ItemIndex();
            // A double click on the text moves to the next entry and wraps around: of three
            // entries, 0 leads to 1, 2 leads to 0, and no match (-1) leads to 0. An empty list
            // keeps -1, so CloseUp selects nothing.
            if (count > 0) FPopupList->SetItemIndex(index < 0 || index >= count - 1 ? 0 : index + 1);
        }
        CloseUp(true);
        return true;
    }
    return false;
}

// --- Keys --------------------------------------------------------------------------------

void TMInplaceEdit::KeyDown(int& key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
    if (key == VK_SPACE && CheckStyle()) {
        // Space also produces a WM_CHAR, which WndProc drops while this flag is set. It must be
        // set before Flash, whose ProcessMessages can already deliver that character.
        FDropPendingChar = true;
        Flash(true);
        ToggleCheck();
        key = 0;
        return;
    }
    if (key == VK_RETURN && (alt || ctrl)) {
        FDropPendingChar = true;
        if (CheckStyle()) {
            Flash(true);
            ToggleCheck();
        } else if (FEditStyle == mesButton) {
            Flash(true);
            ClickButton();
        }
        key = 0;
        return;
    }
    if ((key == VK_UP || key == VK_DOWN) && (alt || ctrl) && FEditStyle == mesUpDown) {
        FDropPendingChar = true;
        Flash(key == VK_DOWN);
        FMGrid->EditButtonClick(FMGrid->GetSelCol(), key == VK_DOWN);
        UpdateContents();
        key = 0;
        return;
    }
    const int length = static_cast<int>(Text().size());
    // Left and Home leave the cell when the caret is at the start with nothing selected, Right and
    // End when it is at the end; Ctrl leaves from anywhere. In "abc", Right moves on at position 3
    // but just moves the caret at 2. An empty text counts as both ends.
    const bool atStart = SelStart() == 0 && SelLength() == 0;
    const bool atEnd = SelStart() == length && SelLength() == 0;
    TMGridNavigation nav = mgnNoMove;
    bool navigate = false;
    switch (key) {
        case VK_LEFT: navigate = ctrl || atStart, nav = mgnLeft; break;
        case VK_RIGHT: navigate = ctrl || atEnd, nav = mgnRight; break;
        case VK_HOME: navigate = ctrl || atStart, nav = mgnFirstCol; break;
        case VK_END: navigate = ctrl || atEnd, nav = mgnLastCol; break;
        case VK_UP: navigate = !FDroppedDown && !ctrl && !alt, nav = mgnUp; break;
        case VK_DOWN: navigate = !FDroppedDown && !ctrl && !alt, nav = mgnDown; break;
        case VK_PRIOR: navigate = !FDroppedDown && !ctrl && !alt, nav = mgnPgUp; break;
        case VK_NEXT: navigate = !FDroppedDown && !ctrl && !alt, nav = mgnPgDown; break;
        default: break;
    }
    if (navigate && FMGrid) {
        FMGrid->Navigate(nav, true, mgmrOnlyRow, true);
        key = 0;
        return;
    }
    TInplaceEdit::KeyDown(key, shift);
}

void TMInplaceEdit::KeyPress(char& key) {
    TInplaceEdit::KeyPress(key);
    if (FMGrid) FMGrid->EditorChanged();
}

// Text changes that come without a typed character, such as a paste, reach the grid this way.
void TMInplaceEdit::Change() {
    TInplaceEdit::Change();
    if (FMGrid) FMGrid->EditorChanged();
}

// Opens and closes the popup by key and sets `key` to 0 when it was used. Enter and Tab accept and
// Esc cancels, but only while the popup is open; otherwise they stay untouched for normal
// handling.
void TMInplaceEdit::DoDropDownKeys(int& key, TShiftState shift) {
    const bool alt = shift.Contains(ssAlt), ctrl = shift.Contains(ssCtrl);
    if ((key == VK_UP || key == VK_DOWN) && (alt || ctrl)) {
        if (!FDroppedDown) DropDown();
        else CloseUp(false);
        key = 0;
    } else if ((key == VK_RETURN || key == VK_TAB) && !alt && FDroppedDown) {
        CloseUp(true);
        key = 0;
    } else if (key == VK_ESCAPE && !alt && FDroppedDown) {
        CloseUp(false);
        key = 0;
    }
}

void TMInplaceEdit::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_KEYDOWN:
        // A new key press ends the wait for the previous key's character. Keys such as Up produce
        // none, and the flag would otherwise swallow the next typed letter.
        case WM_SYSKEYDOWN: FDropPendingChar = false; [[fallthrough]];
        case WM_CHAR:
            if (message.Msg == WM_CHAR && FDropPendingChar) {
                FDropPendingChar = false;
                return;
            }
            // Enter's key-down is left to the normal path; its character '\r' closes the popup
            // below. Closing on key-down would let that character reach the editor with the popup
            // already gone.
            if ((FEditStyle == mesDrop || FEditStyle == mesCalendar) &&
                !(message.Msg != WM_CHAR && static_cast<int>(message.WParam & 0xFFFF) == VK_RETURN)) {
                int key = static_cast<int>(message.Msg == WM_CHAR ? message.WParam & 0xFF : message.WParam & 0xFFFF);
                const TShiftState shift = message.Msg == WM_CHAR ? TShiftState{} : KeyMessageShift(message);
                if (message.Msg == WM_CHAR) {
                    // Characters: Enter, Tab and Esc close, the rest searches.
                    const char c = static_cast<char>(key);
                    int asKey = c == '\r' ? VK_RETURN : c == '\t' ? VK_TAB : c == 27 ? VK_ESCAPE : 0;
                    if (asKey) {
                        DoDropDownKeys(asKey, shift);
                        if (asKey == 0) return;
                    }
                } else {
                    DoDropDownKeys(key, shift);
                    if (key == 0) return;
                }
                // The editor keeps the focus while the popup is open, so remaining keys are
                // forwarded for the list or calendar to move and search.
                if (TWinControl* popup = ActivePopup(); FDroppedDown && popup) {
                    popup->Perform(message.Msg, message.WParam, message.LParam);
                    return;
                }
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (MouseButtonClick(message, message.Msg == WM_LBUTTONDBLCLK)) return;
            break;
        case WM_SETCURSOR:
            if (WantsArrowCursor()) {
                SetWindowCursor(Handle(), crArrow);
                // Tells Windows that the cursor is set, so it is not replaced by the edit
                // control's own.
                message.Result = 1;
                return;
            }
            break;
        case WM_KILLFOCUS:
            if (FDroppedDown) CloseUp(false);
            break;
        case WM_CANCELMODE: StopTracking(); break;
        case WM_CONTEXTMENU:
            if (FDroppedDown) return;
            break;
        case CM_CANCELMODE: {
            auto* sender = reinterpret_cast<TControl*>(message.LParam);
            // Sent when another control is clicked. A click in the editor or in its own popup must
            // not cancel the popup.
            if (FDroppedDown && sender != this && sender != ActivePopup()) CloseUp(false);
            break;
        }
        default: break;
    }
    TInplaceEdit::WndProc(message);
}

void TMInplaceEdit::ValidateError() { throw EMMaskEditError(); }

// --- Popups ------------------------------------------------------------------------------

void TMInplaceEdit::DropDown() {
    if (FDroppedDown || !FMGrid || !ActivePopup()) return;
    int top = 0, bottom = 0;
    Band(top, bottom);
    if (FEditStyle == mesDrop) DropDownList(top, bottom);
    else DropDownCalendar(top, bottom);
    // Set only after the popup is shown, so a focus loss caused by showing it does not close it
    // through WM_KILLFOCUS. The focus then goes to the editor, which forwards the keys.
    FDroppedDown = true;
    Invalidate();
    if (CanFocus()) SetFocus();
}

// Fills the list afresh from the grid at each opening, selects the entry matching the text, and
// sizes and places it by the edited line.
void TMInplaceEdit::DropDownList(int bandTop, int bandBottom) {
    TMPopupListbox* list = FPopupList.get();
    list->SetWidth(Width());
    list->SetColor(Color());
    list->SetFont(Font());
    list->Items()->Clear();
    int rows = DefaultDropDownRows;
    FMGrid->GetDropList(list->Items(), rows);
    list->ItemsChanged();
    const AnsiString text = Text();
    const int count = list->Items()->Count();
    int selected = -1;
    // An exact match is preferred over one that differs in case, even if the latter comes first;
    // without either, nothing is selected.
    for (int i = 0; i < count && selected < 0; ++i)
        if (list->Items()->Strings(i) == text) selected = i;
    for (int i = 0; i < count && selected < 0; ++i)
        if (AnsiCompareText(list->Items()->Strings(i), text) == 0) selected = i;
    // Three entries with 7 rows offered give 3 rows; a row count of 0 set by the grid becomes 1.
    // An empty list with 7 rows gives 0 rows and a height of 4.
    if (count < rows) rows = count;
    else if (rows < 1) rows = 1;
    // At least the editor's width, more if an entry needs it. The texts are measured on a
    // one-pixel image, with no window involved.
    int width = list->Width();
    {
        auto context = TDeviceContext::CreateImage(1, 1);
        TCanvas measure(context.get());
        measure.Font()->Assign(list->Font());
        for (int i = 0; i < count; ++i) width = std::max(width, measure.TextWidth(list->Items()->Strings(i)) + 5);
    }
    const int height = list->ItemHeight() * rows + 4;
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    int y = origin.Y + bandBottom;
    // Opens above the line if there is no room below. With the editor at 700, a band of 0..20, a
    // height of 81 and a screen of 768, the bottom would be 801, so the list goes to 619.
    if (y + height > Screen->Height()) y = origin.Y + bandTop - height;
    list->SetBounds(origin.X, y, width, height);
    list->ShowPopupAt(origin.X, y);
    list->SetItemIndex(selected);
}

void TMInplaceEdit::DropDownCalendar(int bandTop, int bandBottom) {
    TMPopupCalendar* calendar = FPopupCalendar.get();
    calendar->SetColor(Color());
    calendar->SetFont(Font());
    TMCalendarData data;
    data.FirstDayOfWeek = 7;
    data.Date = ::Date();
    data.MinDate = 0;
    data.MaxDate = 0;
    data.ShowTodayCircle = true;
    data.ShowToday = false;
    data.ShowWeekNumbers = false;
    FMGrid->PrepareCalendar(data);
    // A limit of 0 means none. Crossed limits collapse to the upper one: a minimum of 200 with a
    // maximum of 100 makes both 100, and the date is then pulled to 100.
    if (data.MinDate != 0 && data.MaxDate != 0 && data.MinDate > data.MaxDate) data.MinDate = data.MaxDate;
    if (data.MinDate != 0 && data.Date < data.MinDate) data.Date = data.MinDate;
    if (data.MaxDate != 0 && data.Date > data.MaxDate) data.Date = data.MaxDate;
    calendar->SetFirstDayOfWeek(data.FirstDayOfWeek);
    calendar->SetShowTodayCircle(data.ShowTodayCircle);
    calendar->SetShowToday(data.ShowToday);
    calendar->SetWeekNumbers(data.ShowWeekNumbers);
    // The calendar is reused, so the limits of the previous opening are lifted before the new date
    // is set; otherwise that date could conflict with them.
    calendar->SetMinDate(0);
    calendar->SetMaxDate(0);
    calendar->SetDate(data.Date);
    calendar->SetMinDate(data.MinDate);
    calendar->SetMaxDate(data.MaxDate);
    calendar->AdjustSize();
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    int y = origin.Y + bandBottom;
    if (y + calendar->Height() > Screen->Height()) y = origin.Y + bandTop - calendar->Height();
    int x = origin.X + Width() - calendar->Width();
    // Lined up with the editor's right edge, then kept on the screen. The left edge is applied
    // last, so a calendar wider than the screen starts at 0.
    x = std::max(std::min(x, Screen->Width() - calendar->Width()), 0);
    calendar->ShowPopupAt(x, y);
}

// Closes the popup and, if `accept` is set, hands its choice to the grid. Calling it with nothing
// open has no effect.
void TMInplaceEdit::CloseUp(bool accept) {
    if (!FDroppedDown) return;
    // Whichever window holds the mouse gives it up first; if it is the editor, WM_CANCELMODE ends
    // its button tracking.
    if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE);
    if (FPopupList && FEditStyle == mesDrop) {
        const int index = FPopupList->ItemIndex();
        const AnsiString value = index >= 0 ? FPopupList->Items()->Strings(index) : AnsiString();
        FPopupList->HidePopup();
        FPopupList->SetHeight(0);
        // Cleared before DropSelect, so grid code that calls back into the editor finds the popup
        // closed. Index and value were read before hiding for the same reason.
        FDroppedDown = false;
        Invalidate();
        // Accepting with no entry selected leaves the cell as it was.
        if (accept && index >= 0 && FMGrid) {
            FMGrid->DropSelect(index, value);
            UpdateContents();
        }
        return;
    }
    if (FPopupCalendar && FEditStyle == mesCalendar) {
        const TDateTime date = FPopupCalendar->Date();
        FPopupCalendar->HidePopup();
        FDroppedDown = false;
        Invalidate();
        // A calendar has a date at all times, so accepting sends it on even if the user did not
        // change it.
        if (accept && FMGrid) {
            FMGrid->DateTimeSelect(date);
            UpdateContents();
        }
        return;
    }
    FDroppedDown = false;
    Invalidate();
}

// Passes the question on to the grid; without one, `days` stays as the caller filled it.
void TMInplaceEdit::GetBoldDays(int year, int month, TBrlSetOfIntegers* days) {
    if (FMGrid) FMGrid->GetBoldDays(year, month, days);
}

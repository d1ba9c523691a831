#pragma once
// The edit box that the library's grids lay over the cell being edited.
// It asks the grid for the cell's edit style and shows plain text, text
// with an ellipsis button, with up and down buttons, with a drop-down list
// or calendar, or a check box at the right or left edge. It paints those
// buttons itself round the text, tracks the mouse on them, opens the list
// and hands every choice back to the grid. The editor keeps the focus while
// a popup is open and sends it the keys.

#include <memory>

#include "library/controls/TMCustomGrid.h"
#include "platform/windows/InplaceEdit.h"

class TMPopupListbox;
class TMPopupCalendar;

class TMInplaceEdit : public TInplaceEdit {
    BRL_CLASS(TMInplaceEdit, TInplaceEdit)
    explicit TMInplaceEdit(TMCustomGrid* grid);
    ~TMInplaceEdit() override;

    TMCustomGrid* MGrid() const { return FMGrid; }
    void UpdateEditorContents() { UpdateContents(); }
    // Closes the open popup; with accept, its choice goes to the grid.
    void CloseUp(bool accept);
    void GetBoldDays(int year, int month, TBrlSetOfIntegers* days);

    TMEditStyle EditStyle() const { return FEditStyle; }
    bool AllowEdit() const { return FAllowEdit; }
    bool Checked() const { return FChecked; }
    bool DroppedDown() const { return FDroppedDown; }
    bool Pressed() const { return FPressed; }
    bool LowerHalf() const { return FLowerHalf; }
    int ButtonWidth() const { return FButtonWidth; }
    TMPopupListbox* PopupList() const { return FPopupList.get(); }
    TMPopupCalendar* PopupCalendar() const { return FPopupCalendar.get(); }
    // The popup of the current cell's style, or none.
    TWinControl* ActivePopup() const;
    // The button column in client coordinates (full client height).
    TRect ButtonRect() const;

    void UpdateContents() override;

protected:
    void WndProc(TMessage& message) override;
    void PaintWindow(TCanvas& canvas) override;
    void BoundsChanged() override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void Change() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void ValidateError() override;

private:
    void SetAttributes(TMEditStyle style, bool allowEdit, bool checked, bool triState, bool hasBorders,
                       const TRect& borders);
    void DropDown();
    void DropDownList(int bandTop, int bandBottom);
    void DropDownCalendar(int bandTop, int bandBottom);
    void DoDropDownKeys(int& key, TShiftState shift);
    void TrackButton(int x, int y);
    void StopTracking();
    bool MouseButtonClick(TMessage& msg, bool doubleClick);
    bool WantsArrowCursor();
    // Shows the button pressed for a moment, as a click on it would.
    void Flash(bool lowerHalf);
    void ToggleCheck();
    void ClickButton();
    // The text line of a multi-line cell being edited: its top and bottom.
    void Band(int& top, int& bottom);
    bool RightButtonStyle() const { return FEditStyle >= mesButton && FEditStyle <= mesRightCheck; }
    bool CheckStyle() const { return FEditStyle == mesRightCheck || FEditStyle == mesLeftCheck; }
    bool HasButton() const { return FEditStyle >= mesButton; }
    void PaintButton(TCanvas& canvas, const TRect& r);
    // The cell's lines other than the edited one; `paint` becomes the
    // edited line's band.
    void PaintOtherLines(TCanvas& canvas, TRect& paint);

    TMCustomGrid* FMGrid;
    int FButtonWidth;
    std::unique_ptr<TMPopupListbox> FPopupList;
    std::unique_ptr<TMPopupCalendar> FPopupCalendar;
    TMEditStyle FEditStyle = mesEdit;
    bool FHasBorders = false;
    TRect FBorders{0, 0, 0, 0};
    bool FChecked = false;
    bool FTriState = false;
    bool FAllowEdit = true;
    bool FDroppedDown = false;
    bool FTracking = false;
    bool FPressed = false;
    bool FLowerHalf = true;
    // The character of the key just handled is not to reach the text.
    bool FDropPendingChar = false;
};

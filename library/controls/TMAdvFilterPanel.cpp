/*
 * Keeps a filter panel's layout current as its settings change. A property setter stores its value
 * and then either runs CalcAutoRange, when sizes or contents change, or only repaints, when a
 * colour does. CalcAutoRange is the shared path: it ends the mouse capture, places the buttons,
 * updates the scroll range, repaints and moves an open editor along. Fonts and the picture list
 * report back through handlers and notifications that point at the panel, so the destructor has to
 * undo those on objects that outlive its body.
 */
#include "library/controls/TMAdvFilterPanel.h"

#include <algorithm>
#include <utility>

#include "library/controls/TMFilterEdit.h"
#include "library/controls/TMPicList.h"
#include "platform/windows/Menus.h"

TMAdvFilterPanel::TMAdvFilterPanel(TComponent* owner)
    : TMAutoScrollingControl(owner),
      FButtons(std::make_unique<TMFilterButtons>(this)),
      FShortcutFont(std::make_unique<TFont>()),
      FCaptionFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()) {
    FMenuFont->Assign(Font());
    FMenuFont->SetColor(clBlack);
    FShortcutFont->Assign(Font());
    FShortcutFont->SetColor(clBlack);
    FCaptionFont->Assign(Font());
    FCaptionFont->SetColor(clBlue);
    // Set after the first Assign calls, so copying the initial fonts triggers no layout. FMenuFont
    // gets no handler because the menu's font has no part in the button sizes.
    FShortcutFont->OnChange = [this](TObject* sender) { FontsChanged(sender); };
    FCaptionFont->OnChange = [this](TObject* sender) { FontsChanged(sender); };
    // The panel lays out again before the control's own handling of Font.
    FSavedFontChange = Font()->OnChange;
    Font()->OnChange = [this](TObject* sender) {
        FontsChanged(sender);
        if (FSavedFontChange) FSavedFontChange(sender);
    };
}

// The editor field is null while the editor dies, so calls coming back into the panel find no
// editor. The old Font handler returns because the new one captures this panel. The buttons go
// last: reset clears FButtons before freeing the collection, so late layout calls stop at the
// guard in CalcAutoRange.
TMAdvFilterPanel::~TMAdvFilterPanel() {
    EndBetterMouseCapture(true);
    delete std::exchange(FEditor, nullptr);
    FBtnMenu.reset();
    Font()->OnChange = FSavedFontChange;
    SetPictureList(nullptr);
    FButtons.reset();
}

void TMAdvFilterPanel::FontsChanged(TObject*) { CalcAutoRange(); }

// Compares after clamping: a close size of 3 becomes 7, and if 7 is already stored no layout runs.
void TMAdvFilterPanel::SetLayoutValue(int& field, int value, int low, int high) {
    value = std::clamp(value, low, high);
    if (value == field) return;
    field = value;
    CalcAutoRange();
}

void TMAdvFilterPanel::SetBtnHorzSpace(int value) { SetLayoutValue(FBtnHorzSpace, value, 1, 100); }
void TMAdvFilterPanel::SetBtnVertSpace(int value) { SetLayoutValue(FBtnVertSpace, value, 1, 100); }
void TMAdvFilterPanel::SetBtnCloseSize(int value) { SetLayoutValue(FBtnCloseSize, value, 7, 100); }
void TMAdvFilterPanel::SetIconWidth(int value) { SetLayoutValue(FIconWidth, value, 1, 100); }
void TMAdvFilterPanel::SetIconHeight(int value) { SetLayoutValue(FIconHeight, value, 1, 100); }
void TMAdvFilterPanel::SetRoundedEdges(int value) { SetLayoutValue(FRoundedEdges, value, 0, 2); }

void TMAdvFilterPanel::SetRightAlignButtons(bool value) {
    if (value == FRightAlignButtons) return;
    FRightAlignButtons = value;
    CalcAutoRange();
}

void TMAdvFilterPanel::SetButtons(const TMFilterButtons* buttons) {
    if (buttons) FButtons->Assign(buttons);
}

void TMAdvFilterPanel::SetPictureList(TMPicList* list) {
    if (list == FPictureList) return;
    if (FPictureList) FPictureList->RemoveFreeNotification(this);
    FPictureList = list;
    // Told when the list is freed, so that the panel never draws from a freed one.
    if (FPictureList) FPictureList->FreeNotification(this);
    CalcAutoRange();
}

void TMAdvFilterPanel::Notification(TComponent* component, TOperation operation) {
    TMAutoScrollingControl::Notification(component, operation);
    // Only clears the field, since SetPictureList would call back into a list that is being freed.
    if (operation == opRemove && component == FPictureList) {
        FPictureList = nullptr;
        CalcAutoRange();
    }
}

void TMAdvFilterPanel::InvalidateBtn(int index) {
    if (!HandleAllocated() || ComponentState().Contains(csLoading) || !IsValidIndex(index)) return;
    TRect r = FButtons->GetButtons(index)->BtnRect;
    // One pixel wider on each side than the button: columns 10 to 50 repaint as 9 to 51.
    InvalidateTotalRect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
}

void TMAdvFilterPanel::ScrollBtnInView(int index) {
    if (!HandleAllocated() || ComponentState().Contains(csLoading) || !IsValidIndex(index)) return;
    ScrollInView(FButtons->GetButtons(index)->BtnRect);
}

void TMAdvFilterPanel::SetPaintColor(TColor& field, TColor value) {
    if (value == field) return;
    field = value;
    Invalidate();
}

void TMAdvFilterPanel::SetPressed(int index, bool onCross) {
    if (index == FPressedIndex && onCross == FPressedOnCross) return;
    // Moving the press from button 2 to button 5 repaints both; an index of -1 on either side is
    // ignored by InvalidateBtn.
    const int before = FPressedIndex;
    FPressedIndex = index;
    FPressedOnCross = onCross;
    InvalidateBtn(before);
    InvalidateBtn(index);
}

void TMAdvFilterPanel::CalcAutoRange() {
    // Called by the buttons and fonts while the panel is still being built or freed.
    if (!FButtons || !FCaptionFont) return;
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    EndBetterMouseCapture(false);
    // The rectangles come first because GetTotalHeight reads the last button's bottom edge, and
    // the editor comes last because its place follows from the new rectangles.
    CalculateBtnRects();
    TMAutoScrollingControl::CalcAutoRange();
    Invalidate();
    AdjustEditorBounds();
}

void TMAdvFilterPanel::PressEmulation(TMFilterButton* button, bool onCross, bool update) {
    // A button of another collection is ignored, as its index would pick an unrelated button here.
    if (button && button->GetButtons() == FButtons.get()) EmulateBtnClick(button->Index(), onCross, update);
}

#pragma once
// The in-place editor of the filter panel: a small styled edit over the
// text part of one editable filter button.
//
// The panel never takes the focus, so the editor is the only control of
// the panel that holds it, and it has to find its way out of the panel by
// itself. Two invisible trap windows sit in the panel's tab order on either
// side of it: Tab moves the focus into the trap after the editor, Shift+Tab
// into the one before it, and the editor, losing the focus to a trap, asks
// the panel to move on to the next or previous editable button. Every end
// of an edit is a message posted to the panel, never a call made while the
// editor is still inside its own key or focus handling, because ending the
// edit frees the editor.
//
// The editor finds its button by the collection ID, which survives a
// reordering of the buttons; when the button is gone, editing ends quietly.

#include "library/controls/TKLVEdit.h"
#include "library/controls/TMAdvFilterPanel.h"

class TMFilterEdit : public TKLVEdit {
    BRL_CLASS(TMFilterEdit, TKLVEdit)
    TMFilterEdit(TMAdvFilterPanel* panel, int buttonID, TWinControl* previousControl);
    ~TMFilterEdit() override;

    // Frees any old traps, then puts the trap before the editor, the editor
    // and the trap after it on the panel, in that tab order.
    void SetTrapsAndParent(TMAdvFilterPanel* panel);
    // The edited button and its index; none and -1 when it is gone.
    TMFilterButton* FindYourButton(int& index) const;
    // The control of the panel's form that has the focus, the panel aside.
    static TWinControl* FindPrevFocusedControl(TMAdvFilterPanel* panel);
    // Gives the focus back to `previous` when it can take it, else to the
    // last tab stop of the form that can.
    static void RefocusPrevControl(TMAdvFilterPanel* panel, TWinControl* previous);

    TMFilterEditStatus EditStatus() const { return FEditStatus; }
    void SetEditStatus(TMFilterEditStatus status) { FEditStatus = status; }
    TWinControl* PreviousControl() const { return FPreviousControl; }
    int ButtonID() const { return FButtonID; }
    TWinControl* TrapBefore() const { return FTrapBefore; }
    TWinControl* TrapAfter() const { return FTrapAfter; }

    void WndProc(TMessage& message) override;

protected:
    void Change() override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void FreeTraps();
    TWinControl* MakeTrap(TMAdvFilterPanel* panel, int tabOrder);
    void PostToPanel(bool refocus, int nextIndex);

    TWinControl* FTrapAfter = nullptr;
    TWinControl* FTrapBefore = nullptr;
    TMFilterEditStatus FEditStatus = fesInit;
    TMAdvFilterPanel* FPanel;
    TWinControl* FPreviousControl;
    int FButtonID;
};

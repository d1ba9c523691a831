/*
 * Runs the typing of one button's filter text and asks the panel to end it. Change finds the
 * button through its ID and passes the text on, but only in the status fesEdit. Escape, Up, Down,
 * Enter, a character the panel claims and a lost focus all meet in PostToPanel, whose message says
 * whether to give the focus back and which button to edit next. SetTrapsAndParent has to run
 * before Tab can be told from other changes of focus.
 */
#include "library/controls/TMFilterEdit.h"

#include <vector>

#include "platform/windows/Forms.h"

TMFilterEdit::TMFilterEdit(TMAdvFilterPanel* panel, int buttonID, TWinControl* previousControl)
    : TKLVEdit(nullptr), FPanel(panel), FPreviousControl(previousControl), FButtonID(buttonID) {
    // The earlier control may go while the edit runs; the editor must not
    // hand the focus to a freed one.
    if (FPreviousControl) FPreviousControl->FreeNotification(this);
}

TMFilterEdit::~TMFilterEdit() {
    // A control that outlives the editor must drop it from its notification list, or it would
    // later notify a freed object.
    if (FPreviousControl) FPreviousControl->RemoveFreeNotification(this);
    FreeTraps();
}

void TMFilterEdit::Notification(TComponent* component, TOperation operation) {
    TKLVEdit::Notification(component, operation);
    if (operation == opRemove && component == FPreviousControl) FPreviousControl = nullptr;
}

void TMFilterEdit::FreeTraps() {
    delete FTrapBefore;
    FTrapBefore = nullptr;
    delete FTrapAfter;
    FTrapAfter = nullptr;
}

TWinControl* TMFilterEdit::MakeTrap(TMAdvFilterPanel* panel, int tabOrder) {
    auto* trap = new TWinControl(nullptr);
    trap->SetBounds(-1, -1, 0, 0);
    trap->SetTabStop(true);
    trap->SetParent(panel);
    trap->SetTabOrder(tabOrder);
    return trap;
}

void TMFilterEdit::SetTrapsAndParent(TMAdvFilterPanel* panel) {
    FreeTraps();
    FTrapBefore = MakeTrap(panel, 0);
    SetTabStop(true);
    SetParent(panel);
    // A tab order is a place among the parent's children, so each of the three is parented before
    // it is numbered.
    SetTabOrder(1);
    FTrapAfter = MakeTrap(panel, 2);
}

TMFilterButton* TMFilterEdit::FindYourButton(int& index) const {
    index = -1;
    if (!FPanel || !FPanel->Buttons()) return nullptr;
    auto* button = dynamic_cast<TMFilterButton*>(FPanel->Buttons()->FindItemID(FButtonID));
    if (button) index = button->Index();
    return button;
}

TWinControl* TMFilterEdit::FindPrevFocusedControl(TMAdvFilterPanel* panel) {
    TCustomForm* form = panel ? panel->ParentForm() : nullptr;
    if (!form) return nullptr;
    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    for (TWinControl* control : list)
        if (control != panel && control->Focused()) return control;
    return nullptr;
}

void TMFilterEdit::RefocusPrevControl(TMAdvFilterPanel* panel, TWinControl* previous) {
    TCustomForm* form = panel ? panel->ParentForm() : nullptr;
    if (!form) return;
    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    TWinControl* target = nullptr;
    for (TWinControl* control : list) {
        if (control == panel || !control->CanFocus()) continue;
        // Only compared, so a null previous matches nothing; then each tab stop replaces the one
        // before, and of A, B and C the last, C, is left.
        if (control == previous) {
            target = control;
            break;
        }
        if (control->TabStop()) target = control;
    }
    if (target) form->SetActiveControl(target);
}

void TMFilterEdit::PostToPanel(bool refocus, int nextIndex) {
    // The index travels one higher, so that -1, no next button, arrives as 0 and button 0 as 1.
    if (FPanel && FPanel->HandleAllocated())
        PostMessage(FPanel->Handle(), WM_MADVFILTERPANELEDITLOSTFOCUS, refocus ? 1 : 0,
                    static_cast<LPARAM>(nextIndex + 1));
}

void TMFilterEdit::WndProc(TMessage& message) {
    // Once the panel's FEditor is no longer this editor, losing the focus posts nothing.
    if (message.Msg == WM_KILLFOCUS && FPanel && FPanel->FEditor == this) {
        const auto winner = static_cast<HWND>(message.WParam);
        const bool toTrapBefore = FTrapBefore && FTrapBefore->HandleAllocated() && winner == FTrapBefore->Handle();
        const bool toTrapAfter = FTrapAfter && FTrapAfter->HandleAllocated() && winner == FTrapAfter->Handle();
        // Tab and Shift+Tab land in a trap: move on to the next editable
        // button. Anywhere else the user put the focus, and it stays there.
        if (toTrapBefore || toTrapAfter) PostToPanel(true, FPanel->FindNextFilterEdit(toTrapAfter));
        else PostToPanel(false, -1);
    }
    // An edit box wants its arrows and characters, so that Up and Down end
    // the edit here instead of moving the form's focus.
    if (message.Msg == WM_GETDLGCODE) {
        TKLVEdit::WndProc(message);
        message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    }
    TKLVEdit::WndProc(message);
}

void TMFilterEdit::KeyDown(int& key, TShiftState shift) {
    // Set before the message is posted, so the status already says cancel when the panel handles
    // it, and Change passes no more text on.
    if (key == VK_ESCAPE) FEditStatus = fesCancel;
    if (key == VK_ESCAPE || key == VK_UP || key == VK_DOWN) {
        PostToPanel(true, -1);
        key = 0;
    }
    TKLVEdit::KeyDown(key, shift);
}

void TMFilterEdit::KeyPress(char& key) {
    if (key != 0 && FPanel) {
        // The panel is asked first: Enter ends the edit here only when the panel does not claim it
        // for another button.
        const int next = FPanel->GetNextFilterEditOnKey(AnsiToUnicode(AnsiString(1, key))[0]);
        if (next >= 0) {
            PostToPanel(true, next);
            key = 0;
        } else if (key == '\r') {
            PostToPanel(true, -1);
            key = 0;
        }
    }
    TKLVEdit::KeyPress(key);
}

void TMFilterEdit::Change() {
    TKLVEdit::Change();
    if (FEditStatus != fesEdit || !FPanel) return;
    int index;
    TMFilterButton* button = FindYourButton(index);
    if (!button) return;
    // A handler takes the place of the direct store: with one assigned, this method leaves the
    // button's text alone.
    if (FPanel->OnFilterButtonEdit) FPanel->OnFilterButtonEdit(FPanel, button, Text(), fesEdit);
    else button->SetText(Text());
    FPanel->ScrollEditorInView();
}

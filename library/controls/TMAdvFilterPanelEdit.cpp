// The filter panel's side of in-place editing: opening, moving and closing
// the one editor, keeping it over its button, and the way to the next
// editable button.
#include "library/controls/TMAdvFilterPanel.h"
#include "library/controls/TMFilterEdit.h"

#include <memory>

namespace {

// The editor covers the text part with a little room round the text.
constexpr int EditorGrowLeft = 2;
constexpr int EditorGrowTop = 2;
constexpr int EditorGrowRight = 2;
constexpr int EditorGrowBottom = 3;

}  // namespace

// Closes the open editor first, then opens one on the requested button, so at most one exists. An
// index that is out of range or not editable, or a panel that is not working, counts as -1 and
// only closes.
void TMAdvFilterPanel::SetFilterEdit(int index, bool refocus, bool caretToEnd) {
    if (!IsWorking() || !IsValidIndex(index) || !FButtons->GetButtons(index)->Editable()) index = -1;
    if (FEditor) {
        int editedIndex;
        FEditor->FindYourButton(editedIndex);
        // Asking again for the button being edited keeps the editor and its typed text, provided
        // it has the focus and is not being cancelled.
        if (index >= 0 && index == editedIndex && FEditor->Focused() && FEditor->EditStatus() != fesCancel) return;
    }
    TWinControl* previous = nullptr;
    if (FEditor) {
        // Takes ownership, so the editor lives until the handler has received its text and is
        // freed at the end of this block.
        std::unique_ptr<TMFilterEdit> closing(FEditor);
        if (closing->EditStatus() != fesCancel) closing->SetEditStatus(fesExit);
        int closingIndex;
        TMFilterButton* button = closing->FindYourButton(closingIndex);
        // Carried over to the next editor, so moving through several buttons still remembers the
        // control focused before the first edit.
        previous = closing->PreviousControl();
        // Cleared first: the editor's loss of the focus while it goes must
        // not be taken for the user leaving it.
        FEditor = nullptr;
        if (OnFilterButtonEdit && button) OnFilterButtonEdit(this, button, closing->Text(), closing->EditStatus());
    }
    if (index >= 0) {
        TMFilterButton* button = FButtons->GetButtons(index);
        const AnsiString text = button->Text();
        if (OnFilterButtonEdit) OnFilterButtonEdit(this, button, text, fesInit);
        if (!previous) previous = TMFilterEdit::FindPrevFocusedControl(this);
        auto* editor = new TMFilterEdit(this, button->ID(), previous);
        FEditor = editor;
        editor->SetFont(Font());
        editor->SetControlDrawStyle(klvcdsAero);
        editor->SetAeroColor(TKLVAeroColor::FocusFrame, FocusColor);
        editor->SetTrapsAndParent(this);
        AdjustEditorBounds();
        // AdjustEditorBounds closes the editor when its button is gone, which frees the object
        // behind the local pointer; nothing may use it after that.
        if (FEditor != editor) return;
        editor->SetText(text);
        editor->SetEditStatus(fesEdit);
        editor->SetAutoSize(false);
        editor->SetFocus();
        if (caretToEnd && !text.empty() && editor->SelLength() > 0) {
            editor->SetSelStart(static_cast<int>(editor->Text().size()));
            editor->SetSelLength(0);
        }
        ScrollEditorInView();
    }
    // Without an editor to close, previous is still null here, so a plain close request leaves the
    // focus alone.
    if (refocus && !FEditor && previous) TMFilterEdit::RefocusPrevControl(this, previous);
}

bool TMAdvFilterPanel::CancelEdit(TMFilterButton* button, bool refocus) {
    if (!FEditor) return false;
    int index;
    if (button && FEditor->FindYourButton(index) != button) return false;
    // Set before closing, because SetFilterEdit replaces every status but fesCancel with fesExit;
    // the handler thus learns that the edit was dropped.
    FEditor->SetEditStatus(fesCancel);
    SetFilterEdit(-1, refocus, false);
    return true;
}

void TMAdvFilterPanel::AdjustEditorBounds() {
    if (!FEditor) return;
    int index;
    TMFilterButton* button = FEditor->FindYourButton(index);
    if (!button) {
        SetFilterEdit(-1, true, false);
        return;
    }
    TRect shortcut, picture, caption, text, close;
    RecalculateBtnParts(shortcut, picture, caption, text, close, button);
    // A text part spanning 50 to 120 across and 10 to 26 down gives an editor from 48 to 122 and 8
    // to 29, before the shift from content to client coordinates.
    TRect r{text.Left - EditorGrowLeft, text.Top - EditorGrowTop, text.Right + EditorGrowRight,
            text.Bottom + EditorGrowBottom};
    TotalRect2ClientRect(r);
    if (r == FEditor->BoundsRect()) return;
    FEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TMAdvFilterPanel::ScrollEditorInView() {
    if (!FEditor) return;
    int index;
    TMFilterButton* button = FEditor->FindYourButton(index);
    if (!button) {
        SetFilterEdit(-1, true, false);
        return;
    }
    // Scrolls to the whole button, so its caption and cross come into view along with the editor.
    ScrollInView(button->BtnRect);
}

int TMAdvFilterPanel::FindNextFilterEdit(bool forward) const {
    if (!IsWorking() || !FButtons || FButtons->Count() == 0 || !FEditor) return -1;
    int start;
    if (!FEditor->FindYourButton(start)) return -1;
    const int count = FButtons->Count();
    // Stepping back adds count - 1 to keep the index from going negative: with 5 buttons, back
    // from 0 gives 4 and forward from 4 gives 0. The walk ends on reaching the start, so a lone
    // editable button yields -1.
    for (int i = (start + (forward ? 1 : count - 1)) % count; i != start; i = (i + (forward ? 1 : count - 1)) % count)
        if (FButtons->GetButtons(i)->Editable()) return i;
    return -1;
}

int TMAdvFilterPanel::GetNextFilterEditOnKey(char16_t key) {
    if (!OnGetNextFilterEditOnKey || !IsWorking() || !FButtons || FButtons->Count() == 0 || !FEditor) return -1;
    int preset;
    if (!FEditor->FindYourButton(preset)) return -1;
    int index = preset;
    OnGetNextFilterEditOnKey(this, index, key);
    // A handler that leaves the index alone, or names a button that is missing or not editable,
    // moves nothing.
    if (index == preset || !IsValidIndex(index) || !FButtons->GetButtons(index)->Editable()) return -1;
    return index;
}

void TMAdvFilterPanel::WMMAdvFilterPanelEditLostFocus(TMessage& message) {
    // LParam 3 moves the editor to button 2, and 0 becomes -1, which closes it. Once the editor is
    // gone the message opens nothing, whatever index it carries.
    if (FEditor) SetFilterEdit(static_cast<int>(message.LParam) - 1, message.WParam != 0, false);
}

void TMAdvFilterPanel::UpdatePosition() {
    // The editor's bounds depend on the scroll position through TotalRect2ClientRect, so each
    // position update places it anew.
    AdjustEditorBounds();
    TMAutoScrollingControl::UpdatePosition();
}

bool TMAdvFilterPanel::OpenEditor(TMFilterButton* button, bool caretToEnd) {
    if (!button || button->GetButtons() != FButtons.get()) return false;
    // For a button that is not editable this closes any open editor and the result is false.
    SetFilterEdit(button->Index(), false, caretToEnd);
    return FEditor != nullptr;
}

void TMAdvFilterPanel::CloseEditor() { SetFilterEdit(-1, false, false); }

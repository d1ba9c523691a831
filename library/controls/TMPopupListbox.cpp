/*
 * Selects items by typing or by mouse in a floating list and closes it through the TMInplaceEdit
 * that owns it, gathering typed characters in FSearchText until a pause, Backspace or Escape
 * empties it.
 */
#include "library/controls/TMPopupListbox.h"

#include "library/controls/TMInplaceEdit.h"
#include "platform/Clock.h"

TMPopupListbox::TMPopupListbox(TComponent* owner) : TCustomListBox(owner) {
    SetPopup(true);
    SetTabStop(false);
    SetVisible(false);
}

TMInplaceEdit* TMPopupListbox::Editor() const { return dynamic_cast<TMInplaceEdit*>(GetOwner()); }

void TMPopupListbox::KeyPress(char& key) {
    // Where char is signed, codes above 127 would be negative and fall under the control codes
    // below 32.
    const auto code = static_cast<unsigned char>(key);
    if (key == '\b' || key == 27) {
        FSearchText.clear();
        TCustomListBox::KeyPress(key);
        return;
    }
    if (code < 32) {
        TCustomListBox::KeyPress(key);
        return;
    }
    const uint32_t now = ClockTick();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 is
    // 512, so the same search goes on.
    if (now - FLastKeyTick > SearchPause) FSearchText.clear();
    FLastKeyTick = now;
    if (FSearchText.size() < SearchLimit) FSearchText += key;
    SelectString(FSearchText);
    key = 0;
}

void TMPopupListbox::MouseMove(TShiftState shift, int x, int y) {
    TCustomListBox::MouseMove(shift, x, y);
    const int item = ItemAtPos(TPoint{x, y});
    if (item >= 0 && item != ItemIndex()) SetItemIndex(item);
}

void TMPopupListbox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomListBox::MouseUp(button, shift, x, y);
    TMInplaceEdit* editor = Editor();
    if (button == mbLeft) {
        const int item = ItemAtPos(TPoint{x, y});
        if (item >= 0) SetItemIndex(item);
        if (editor) editor->CloseUp(item >= 0);
    } else if (button == mbRight) {
        if (editor) editor->CloseUp(false);
    }
}

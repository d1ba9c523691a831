#pragma once
// The drop-down list of a grid cell: a floating list that never takes the
// focus. The editor that opened it sends it the keys; typed letters search
// the items (a pause of more than two seconds starts a new search), the
// mouse selects the item under it, and a release closes the list through
// the editor, taking the item under the pointer.

#include "platform/windows/ListBox.h"

class TMInplaceEdit;

class TMPopupListbox : public TCustomListBox {
    BRL_CLASS(TMPopupListbox, TCustomListBox)
    static constexpr uint32_t SearchPause = 2000;
    static constexpr size_t SearchLimit = 32;

    explicit TMPopupListbox(TComponent* owner);

    const AnsiString& SearchText() const { return FSearchText; }

protected:
    void KeyPress(char& key) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    TMInplaceEdit* Editor() const;

    AnsiString FSearchText;
    uint32_t FLastKeyTick = 0;
};

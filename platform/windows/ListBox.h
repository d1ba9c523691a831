#pragma once
// The platform's list box: a column of text items of one height, one of
// them selected (ItemIndex, -1 for none), on the toolkit's list. It is the
// base of the class library's drop-down list, which floats as a popup
// (SetPopup, and no parent): a frameless, stay-on-top tool window that never takes the
// focus, so that the editor that opened it keeps the keyboard and sends it
// the keys.

#include <functional>
#include <memory>

#include "platform/TStrings.h"
#include "platform/windows/Controls.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
enum TOwnerDrawStateFlag { odSelected, odFocused };

class TOwnerDrawState {
public:
    bool Contains(TOwnerDrawStateFlag f) const { return FBits & (1u << f); }
    TOwnerDrawState& Include(TOwnerDrawStateFlag f) {
        FBits |= 1u << f;
        return *this;
    }

private:
    unsigned FBits = 0;
};

class TCustomListBox;
using TDrawItemEvent =
    std::function<void(TCustomListBox* control, int index, TCanvas* canvas, const TRect& rect, TOwnerDrawState state)>;

class TCustomListBox : public TWinControl {
    BRL_CLASS(TCustomListBox, TWinControl)
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    TStrings* Items() const { return FItems.get(); }
    // The toolkit's list follows the items after a change of them.
    void ItemsChanged();
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool value) { FIntegralHeight = value; }
    // The item at a client point, -1 for none.
    int ItemAtPos(TPoint p) const;
    // Selects the first item that begins with the text (case ignored),
    // searching the whole list; answers its index or -1.
    int SelectString(const AnsiString& prefix);
    // Owner-drawn items are painted by DrawItem (OnDrawItem) on a canvas
    // of the item's size.
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle style);
    TDrawItemEvent OnDrawItem;
    // Paints one owner-drawn item; the base fills it and draws its text,
    // unless OnDrawItem does.
    virtual void DrawItem(int index, TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
    // A floating window of its own instead of a child of the parent.
    void SetPopup(bool popup) { FPopup = popup; }
    // Shows the popup at a screen point without activating it.
    void ShowPopupAt(int screenLeft, int screenTop);
    void HidePopup();
    bool PopupShown() const;

protected:
    void CreateParams(TCreateParams& params) override;
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void KeyDown(int& key, TShiftState shift) override;
    // The arrows move the list's selection, not the dialog's focus.
    void WMGetDlgCodeListBox(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeListBox)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    void Fill();

    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    int FItemHeight = 13;
    bool FIntegralHeight = false;
    bool FPopup = false;
    TListBoxStyle FStyle = lbStandard;
};

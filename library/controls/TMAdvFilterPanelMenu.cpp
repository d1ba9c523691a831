// The filter panel's menu of values for one button: items asked of the
// application one by one, drawn by the panel in its menu font and colours.
#include <algorithm>

#include "library/controls/TMAdvFilterPanel.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/Menus.h"
#include "platform/windows/WindowFrame.h"

// Builds a new menu for the button on each call and shows it; false means nothing was shown: no
// window, still loading, no button, no handler or no items. Clearing FMenuWidest makes the first
// measured item work out the width again.
bool TMAdvFilterPanel::ShowBtnMenu(TMFilterButton* button) {
    FBtnMenu.reset();
    FMenuButton = nullptr;
    FMenuWidest = 0;
    if (!HandleAllocated() || ComponentState().Contains(csLoading) || !button || !OnGetBtnMenuItem) return false;
    FMenuButton = button;
    int value = 0;
    AnsiString text;
    for (int index = 0;; ++index) {
        // Preset to true, so a handler that leaves it alone ends the list; it must set false for
        // each item it supplies. The menu itself is made only at the first item.
        bool endOfItems = true;
        OnGetBtnMenuItem(this, button, index, endOfItems, value, text);
        if (endOfItems) break;
        if (!FBtnMenu) {
            FBtnMenu = std::make_unique<TPopupMenu>(nullptr);
            FBtnMenu->SetAutoHotkeys(maManual);
            FBtnMenu->SetAutoPopup(false);
            FBtnMenu->SetOwnerDraw(true);
            FBtnMenu->SetMenuAnimation(maTopToBottom);
        }
        auto item = std::make_unique<TMenuItem>(nullptr);
        item->SetName("MIFilterItem" + std::to_string(index));
        item->SetCaption(text);
        item->SetTag(value);
        item->OnMeasureItem = [this](TObject* sender, TCanvas* canvas, int& width, int& height) {
            width = height = 6;
            auto* menuItem = dynamic_cast<TMenuItem*>(sender);
            if (!menuItem) return;
            canvas->Font()->Assign(FMenuFont.get());
            height = std::max(canvas->TextHeight("Wg") + 5, 6);
            width = SizeOrPaintBtnMenuItem(menuItem, canvas, TRect{}, false, false) - 1;
        };
        item->OnDrawItem = [this](TObject* sender, TCanvas* canvas, const TRect& rect, bool selected) {
            if (auto* menuItem = dynamic_cast<TMenuItem*>(sender))
                SizeOrPaintBtnMenuItem(menuItem, canvas, rect, true, selected);
        };
        item->OnClick = [this](TObject* sender) { BtnMenuItemClick(sender); };
        FBtnMenu->Items()->Add(item.release());
    }
    if (!FBtnMenu) return false;
    CloseEditor();
    // Scrolling changes the offset that TotalRect2ClientRect subtracts, so it must come before the
    // button's rectangle is converted.
    ScrollBtnInView(button->Index());
    Update();
    TRect r = button->BtnRect;
    TotalRect2ClientRect(r);
    PopupMenuAtClientPoint(FBtnMenu.get(), r.Left, r.Bottom, true);
    return true;
}

void TMAdvFilterPanel::PopupMenuAtClientPoint(TPopupMenu* menu, int x, int y, bool plainMenu) {
    if (!HandleAllocated() || !menu) return;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. In a
    // client width of 200, x 230 becomes 199.
    x = std::clamp(x, 0, std::max(ClientWidth() - 1, 0));
    y = std::clamp(y, 0, std::max(ClientRect().Height() - 1, 0));
    const TPoint p = ClientToScreen(TPoint{x, y});
    // An owner-drawn menu is kept from the visual style's menu hook while it is shown.
    const bool lifted = plainMenu && StyleManagerHasSystemHook(shMenus);
    // Only a hook found on is switched off, so one already off stays off; restore's destructor
    // switches it on again also when Popup throws.
    if (lifted) StyleManagerSetSystemHook(shMenus, false);
    struct TRestore {
        bool Lifted;
        ~TRestore() {
            if (Lifted) StyleManagerSetSystemHook(shMenus, true);
        }
    } restore{lifted};
    menu->SetMenuAnimation(maTopToBottom);
    menu->Popup(p.X, p.Y);
}

int TMAdvFilterPanel::SizeOrPaintBtnMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, bool paint,
                                             bool selected) {
    canvas->Font()->Assign(FMenuFont.get());
    if (!paint) {
        // Zero means not yet measured: the first call walks all sibling captions and later ones
        // reuse the result. The floor of 1 keeps a menu of empty captions from being walked again
        // for every item.
        if (FMenuWidest <= 0 && item->Parent()) {
            for (int i = 0; i < item->Parent()->Count(); ++i)
                FMenuWidest = std::max(FMenuWidest, canvas->TextWidth(item->Parent()->Items(i)->Caption()));
            FMenuWidest = std::max(FMenuWidest, 1);
        }
        return std::max(FMenuWidest, canvas->TextWidth(item->Caption())) + 6;
    }
    canvas->Brush()->SetColor(selected ? BrlShiftColor(MenuColor, FocusColor, 20, 0) : MenuColor);
    canvas->FillRect(rect);
    const int h = canvas->TextHeight("Wg");
    canvas->Brush()->SetStyle(bsClear);
    // Leaves 3 pixels at the left, half of the 6 added to the width, and centres the text: in a
    // height of 18, a text 13 high starts 2 down.
    canvas->TextOut(rect.Left + 3, rect.Top + (rect.Height() - h) / 2, item->Caption());
    return FMenuWidest + 6;
}

// Looks for the button by address among the panel's present buttons before handing it on; a click
// for a button no longer there is dropped. The item's tag carries the value given in ShowBtnMenu.
void TMAdvFilterPanel::BtnMenuItemClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!FMenuButton || !item || !OnBtnMenuItemClick) return;
    // The button may have gone while its menu was open.
    for (int i = 0; i < FButtons->Count(); ++i)
        if (FButtons->GetButtons(i) == FMenuButton) {
            OnBtnMenuItemClick(this, FMenuButton, static_cast<int>(item->Tag()));
            return;
        }
}

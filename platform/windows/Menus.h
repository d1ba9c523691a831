#pragma once
// Menus as data, and the popup that shows one.
//
// A TMenuItem holds its caption, state and click event and owns its
// sub-items (freed with it). Owner drawing is the menu's choice: with
// OwnerDraw every item is measured through OnMeasureItem and painted
// through OnDrawItem on the popup's canvas; without it the layer draws the
// caption and the hint as the shortcut column. A caption's "&" underlines
// the letter after it ("&&" is one "&"), and that letter, typed with Alt or
// without while the popup is open, chooses the item; when several items
// mark it, each press selects the next of them instead.
//
// TPopupMenu::Popup shows the items in a popup window of ours at a screen
// point (its top-left corner, kept on the screen) and returns only when the
// popup closes: a click on an item, Enter, Esc, or a press outside it. The
// chosen item's OnClick runs after the popup has closed, as on the
// platform. While one runs, ActivePopup() answers it, so a test can look at
// it and close it from a message or timer of the loop.

#include <functional>
#include <memory>
#include <vector>

#include "platform/TCanvas.h"
#include "platform/TComponent.h"
#include "platform/windows/ActnList.h"

class TMenu;
class TCustomImageList;
class QWidget;

using TMenuMeasureItemEvent = std::function<void(TObject* sender, TCanvas* canvas, int& width, int& height)>;
using TMenuDrawItemEvent = std::function<void(TObject* sender, TCanvas* canvas, const TRect& rect, bool selected)>;

enum TMenuAutoFlag { maAutomatic, maManual, maParent };
enum TMenuAnimation { maLeftToRight = 1, maRightToLeft = 2, maTopToBottom = 4, maBottomToTop = 8, maNone = 16 };

// The application-wide visual style's system hooks. This platform's style
// hooks nothing, so a caller that lifts the menu hook while it shows an
// owner-drawn menu finds none to lift.
enum TStyleSystemHook { shMenus, shDialogs, shToolTips };
bool StyleManagerHasSystemHook(TStyleSystemHook hook);
void StyleManagerSetSystemHook(TStyleSystemHook hook, bool on);

class TMenuItem : public TComponent {
    BRL_CLASS(TMenuItem, TComponent)
    explicit TMenuItem(TComponent* owner);
    // Frees the sub-items and leaves the parent item.
    ~TMenuItem() override;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& caption) { FCaption = caption; }
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& hint) { FHint = hint; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked) { FChecked = checked; }
    TShortCut ShortCutKey() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut) { FShortCut = shortCut; }
    // A caption of "-" makes a separator.
    bool IsLine() const { return FCaption == "-"; }
    // The item's picture in the images its parent shows (-1 none).
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    // The images of this item's sub-items; an image list that is freed
    // leaves the item without.
    TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* images);

    TNotifyEvent OnClick;
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;  // EListError out of range
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const;
    // Takes the item over (from another parent too).
    void Add(TMenuItem* item);
    // 0 … Count; EListError otherwise.
    void Insert(int index, TMenuItem* item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* item);
    // Frees the item at the index.
    void Delete(int index);
    void Clear();
    // Runs OnClick when the item is enabled.
    virtual void Click();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    AnsiString FCaption;
    AnsiString FHint;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TShortCut FShortCut = 0;
    int FImageIndex = -1;
    TCustomImageList* FSubMenuImages = nullptr;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
    BRL_CLASS(TMenu, TComponent)
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    TMenuItem* Items() const { return FItems.get(); }
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool ownerDraw) { FOwnerDraw = ownerDraw; }

private:
    std::unique_ptr<TMenuItem> FItems;
    bool FOwnerDraw = false;
};

class TMainMenu : public TMenu {
    BRL_CLASS(TMainMenu, TMenu)
    using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
    BRL_CLASS(TPopupMenu, TMenu)
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag flag) { FAutoHotkeys = flag; }
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool autoPopup) { FAutoPopup = autoPopup; }
    unsigned MenuAnimation() const { return FMenuAnimation; }
    void SetMenuAnimation(unsigned animation) { FMenuAnimation = animation; }
    // Where the last Popup asked the menu to stand.
    TPoint PopupPoint() const { return FPopupPoint; }
    TNotifyEvent OnPopup;

    // Shows the visible items at the screen point and returns when the
    // popup closes; nothing when there are no visible items.
    virtual void Popup(int x, int y);

    // The popup being shown now (the innermost), or none.
    static TPopupMenu* ActivePopup();
    // Its window while it is shown (for tests that look at it).
    QWidget* PopupWidget() const;
    // The popup's bounds on the screen and each visible item's rectangle
    // in the popup's client coordinates, while it is shown.
    TRect PopupBounds() const;
    TRect ItemRect(int visibleIndex) const;
    // Closes the popup; with an item, that item's OnClick runs once it has
    // closed.
    void CloseUp(TMenuItem* chosen = nullptr);
    // Whether the popup still shows and takes a choice: false from the
    // moment it was closed, though its loop ends a moment later.
    bool Showing() const;

private:
    friend class TMenuPopupWindow;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    bool FAutoPopup = true;
    unsigned FMenuAnimation = 0;
    TPoint FPopupPoint{0, 0};
    class TMenuPopupWindow* FWindow = nullptr;
};

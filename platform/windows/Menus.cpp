/*
 * Keeps a menu as a tree of items that own their sub-items, and shows a menu's visible items in a
 * borderless popup window. Popup builds the window, which collects and measures the items, then
 * runs a nested message loop for as long as the window counts as open. The mouse, key and letter
 * handlers end that loop through Close, which records the choice; Popup then hides the window,
 * gives the focus back and clicks the chosen item. Menus being shown stand in a shared list,
 * innermost last. An item's parent pointer and its parent's list change together in Insert and
 * Remove, and destruction relies on that.
 */
#include "platform/windows/Menus.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "platform/Exception.h"
#include "platform/windows/Forms.h"
#include "platform/windows/ImgList.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

namespace {

// The frame's width on each side; item rectangles start inside it, and Place adds it twice to each
// dimension.
constexpr int PopupBorder = 2;
constexpr int LineHeight = 8;
constexpr int TextIndent = 18;
constexpr int ColumnGap = 12;
constexpr uintptr_t WakeTimer = 1;

// A caption's width as DrawText draws it: the "&" that marks the
// accelerator takes no room, and "&&" is one "&".
int CaptionWidth(TCanvas& canvas, const AnsiString& caption) {
    // DT_CALCRECT draws nothing and only sizes the rectangle, so an empty one is enough to start
    // with.
    TRect r{0, 0, 0, 0};
    canvas.DrawText(caption, r, DT_SINGLELINE | DT_CALCRECT);
    return r.Width();
}

// Used as a stack: Popup appends the menu it shows, so with nested popups the innermost is at the
// back.
std::vector<TPopupMenu*>& OpenPopups() {
    static std::vector<TPopupMenu*> popups;
    return popups;
}

}  // namespace

bool StyleManagerHasSystemHook(TStyleSystemHook) { return false; }

void StyleManagerSetSystemHook(TStyleSystemHook, bool) {}

// --- TMenuItem ----------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// The sub-items go first, while this item's list is still there for their destructors to leave.
TMenuItem::~TMenuItem() {
    Clear();
    if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(u"Menu index out of bounds");
    return FItems[static_cast<size_t>(index)];
}

// The position among all siblings, hidden ones included, or -1 without a parent.
int TMenuItem::MenuIndex() const {
    if (!FParent) return -1;
    const auto& siblings = FParent->FItems;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    // Checked before the item leaves its old parent, so a bad index throws with nothing moved.
    if (index < 0 || index > Count()) throw EListError(u"Menu index out of bounds");
    if (item->FParent) item->FParent->Remove(item);
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
}

// An item that isn't a direct child is left alone, its parent pointer included.
void TMenuItem::Remove(TMenuItem* item) {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParent = nullptr;
}

// Items throws on a bad index before anything is freed; the item's destructor then takes its entry
// out of the list.
void TMenuItem::Delete(int index) { delete Items(index); }

// Each deleted item removes itself from FItems in its destructor, which is what ends the loop.
// Going from the back means no other entry has to move.
void TMenuItem::Clear() {
    while (!FItems.empty()) delete FItems.back();
}

void TMenuItem::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

// The image list isn't owned. Registering for its free notification lets Notification drop the
// pointer when the list goes, and the registration with the old list is withdrawn before the new
// one is made.
void TMenuItem::SetSubMenuImages(TCustomImageList* images) {
    if (images == FSubMenuImages) return;
    if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
    FSubMenuImages = images;
    if (FSubMenuImages) FSubMenuImages->FreeNotification(this);
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FSubMenuImages) FSubMenuImages = nullptr;
}

// --- TMenu --------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

// Frees the root item, and with it the whole tree below it.
TMenu::~TMenu() = default;

// --- The popup window ---------------------------------------------------------------------

class TMenuPopupWindow : public TCustomForm {
    BRL_CLASS(TMenuPopupWindow, TCustomForm)
    explicit TMenuPopupWindow(TPopupMenu* menu) : TCustomForm(nullptr), FMenu(menu) {
        SetBorderStyle(bsNone);
        SetColor(clMenu);
        // The visible items are gathered once, here. Indexes in this class count visible items
        // only: with A, a hidden B and C, index 1 is C.
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Visible()) FItems.push_back(menu->Items()->Items(i));
        // Needs FItems filled, and must come before Place, which uses the measured size.
        Measure();
    }

    // Popup's loop runs while this is true. It stays true when the toolkit hides the window, which
    // is how Popup tells that nothing was chosen.
    bool Open = true;
    TMenuItem* Chosen = nullptr;

    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TRect ItemRect(int index) const {
        if (index < 0 || index >= ItemCount()) return TRect{};
        return FRects[static_cast<size_t>(index)];
    }
    void Place(int x, int y) {
        const int width = FWidth + 2 * PopupBorder, height = FHeight + 2 * PopupBorder;
        // A popup that would run off the right or bottom edge is moved back: on a screen 1920
        // wide, a popup 204 wide asked for at 1900 stands at 1716. The outer max wins when the
        // popup is larger than the screen, so its top-left corner stays visible.
        x = std::max(0, std::min(x, Screen->Width() - width));
        y = std::max(0, std::min(y, Screen->Height() - height));
        SetBounds(x, y, width, height);
    }

protected:
    QWidget* CreateWidget(QWidget*) override {
        auto* w = new TBridgedWidget<QWidget>(Bridge(), nullptr);
        w->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }

    void PaintWindow(TCanvas& canvas) override {
        canvas.Brush()->SetColor(clMenu);
        canvas.FillRect(ClientRect());
        TRect frame = ClientRect();
        canvas.DrawEdge(frame, EDGE_RAISED, BF_RECT);
        for (int i = 0; i < ItemCount(); ++i) PaintItem(canvas, i);
    }

    void MouseMove(TShiftState shift, int x, int y) override {
        TCustomForm::MouseMove(shift, x, y);
        // Off the items ItemAt gives -1, which clears the selection.
        Select(ItemAt(x, y));
    }

    // The release chooses, not the press. A release on the border, a separator or a disabled item
    // leaves the popup open; one outside the window closes it without a choice.
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        TCustomForm::MouseUp(button, shift, x, y);
        if (button != mbLeft) return;
        const int index = ItemAt(x, y);
        if (index < 0) {
            if (!PtInside(x, y)) Close(nullptr);
            return;
        }
        if (Choosable(index)) Close(FItems[static_cast<size_t>(index)]);
    }

    // A key handled here is set to 0 to mark it as used, even when it changed nothing, such as
    // Enter with no item selected. Other keys return early and keep their value.
    void KeyDown(int& key, TShiftState shift) override {
        TCustomForm::KeyDown(key, shift);
        switch (key) {
            case VK_ESCAPE: Close(nullptr); break;
            case VK_UP:
            case VK_DOWN: Step(key == VK_DOWN); break;
            case VK_RETURN:
                if (Choosable(FSelected)) Close(FItems[static_cast<size_t>(FSelected)]);
                break;
            default: return;
        }
        key = 0;
    }

    // The letter an item's caption marks chooses it, with Alt or without,
    // as the letters a person reads in the open menu promise. Items sharing
    // the letter are stepped through instead, so none is chosen by surprise.
    void CMDialogCharMenu(TMessage& m) { m.Result = ChooseByLetter(static_cast<char>(m.WParam & 0xFF)) ? 1 : 0; }

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_DIALOGCHAR, CMDialogCharMenu)
    BRL_MESSAGE_MAP_END(TCustomForm)

private:
    bool ChooseByLetter(char letter) {
        std::vector<int> marked;
        for (int i = 0; i < ItemCount(); ++i)
            if (Choosable(i) && IsAccel(letter, FItems[static_cast<size_t>(i)]->Caption())) marked.push_back(i);
        if (marked.empty()) return false;
        if (marked.size() == 1) {
            Close(FItems[static_cast<size_t>(marked.front())]);
            return true;
        }
        // The indexes were collected in ascending order, as upper_bound needs. With items 1 and 4
        // marked, a selection of -1 goes to 1, 1 goes to 4, and 4 finds no later one and wraps to
        // 1.
        const auto next = std::upper_bound(marked.begin(), marked.end(), FSelected);
        Select(next == marked.end() ? marked.front() : *next);
        return true;
    }

    // Takes -1 as well, so callers can pass FSelected or a hit test result unchecked.
    bool Choosable(int index) const {
        if (index < 0 || index >= ItemCount()) return false;
        const TMenuItem* item = FItems[static_cast<size_t>(index)];
        return item->Enabled() && !item->IsLine();
    }
    bool PtInside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    // Right and bottom edges are exclusive, so a point on the edge shared by two rows belongs to
    // the lower one.
    int ItemAt(int x, int y) const {
        for (int i = 0; i < ItemCount(); ++i) {
            const TRect& r = FRects[static_cast<size_t>(i)];
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
        }
        return -1;
    }
    void Select(int index) {
        if (index == FSelected) return;
        FSelected = index;
        Invalidate();
    }
    // Moves to the next choosable item, wrapping at the ends. With three items and none selected,
    // down starts at 0 and up at 2. Trying each item at most once ends the loop when none can be
    // chosen.
    void Step(bool down) {
        for (int n = 0, i = FSelected; n < ItemCount(); ++n) {
            i = down ? (i + 1) % ItemCount() : (i <= 0 ? ItemCount() - 1 : i - 1);
            if (Choosable(i)) return Select(i);
        }
    }
    // Records the result and leaves the window showing; Popup hides and frees it once its loop
    // notices.
    void Close(TMenuItem* chosen) {
        // The first close counts: a key or press the toolkit had queued
        // behind the one that chose an item doesn't take the choice back.
        if (!Open) return;
        Chosen = chosen;
        Open = false;
        // The popup's loop may be closed from inside a handler of the same
        // round and then wait for an event that never comes: a timer of the
        // window wakes it (and goes with the window).
        if (HandleAllocated()) SetTimer(Handle(), WakeTimer, 1);
    }

    friend class TPopupMenu;

    // Works in two passes, because every rectangle spans the widest item and that width is known
    // only after all are measured. The popup isn't showing yet, so a screen-compatible canvas with
    // the form's font stands in for its own.
    void Measure() {
        auto screen = TDeviceContext::CreateScreenCompatible();
        TCanvas canvas(screen.get());
        canvas.Font()->Assign(Font());
        FWidth = 0;
        FHeight = 0;
        FRects.clear();
        std::vector<int> heights;
        for (TMenuItem* item : FItems) {
            int width = 0, height = 0;
            if (item->IsLine()) {
                height = LineHeight;
            } else {
                // PaintItem ends the hint half a ColumnGap before the right edge, so in the widest
                // row the gap of 12 leaves 6 before the hint and 6 after it.
                width = TextIndent + CaptionWidth(canvas, item->Caption()) + ColumnGap + canvas.TextWidth(item->Hint());
                height = GetSystemMetrics(SM_CYMENU);
            }
            // The handler starts from the default size and may change either value.
            if (FMenu->OwnerDraw() && item->OnMeasureItem) item->OnMeasureItem(item, &canvas, width, height);
            FWidth = std::max(FWidth, width);
            // A negative height from a handler would move the following rows up over this one.
            heights.push_back(std::max(height, 0));
        }
        // Heights of 20, 8 and 20 give tops of 2, 22 and 30 and end at 50, so FHeight is 48 and
        // Place makes the window 52 high.
        int y = PopupBorder;
        for (int h : heights) {
            FRects.push_back(TRect{PopupBorder, y, PopupBorder + FWidth, y + h});
            y += h;
        }
        FHeight = y - PopupBorder;
    }

    void PaintItem(TCanvas& canvas, int index) {
        TMenuItem* item = FItems[static_cast<size_t>(index)];
        const TRect r = FRects[static_cast<size_t>(index)];
        // The mouse can select a separator or a disabled item, but neither is shown highlighted.
        const bool selected = index == FSelected && Choosable(index);
        // Set afresh for each item, since the text colour below changes the canvas font.
        canvas.Font()->Assign(Font());
        if (FMenu->OwnerDraw() && item->OnDrawItem) {
            // Keeps what the handler changes in the device context from reaching the items painted
            // after it.
            const int saved = canvas.SaveDC();
            item->OnDrawItem(item, &canvas, r, selected);
            canvas.RestoreDC(saved);
            return;
        }
        canvas.Brush()->SetColor(selected ? clHighlight : clMenu);
        canvas.FillRect(r);
        if (item->IsLine()) {
            // Centres a line two pixels high: a row 8 high with its top at 22 gets it from 25 to
            // 27.
            const int mid = r.Top + r.Height() / 2 - 1;
            TRect line{r.Left + 1, mid, r.Right - 1, mid + 2};
            canvas.DrawEdge(line, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_TOP);
            return;
        }
        canvas.Font()->SetColor(!item->Enabled() ? clGrayText : selected ? clHighlightText : clMenuText);
        // Centred by the height of a fixed sample text rather than the caption's own, so the
        // caption and the hint share one top.
        const int top = r.Top + (r.Height() - canvas.TextHeight("Wg")) / 2;
        // With a clear brush the caption is drawn without a background of its own over the row
        // just filled.
        canvas.Brush()->SetStyle(bsClear);
        TRect caption{r.Left + TextIndent, top, r.Right, top + canvas.TextHeight("Wg")};
        canvas.DrawText(item->Caption(), caption, DT_SINGLELINE | DT_NOCLIP);
        canvas.Brush()->SetStyle(bsSolid);
        if (!item->Hint().empty())
            canvas.TextOut(r.Right - ColumnGap / 2 - canvas.TextWidth(item->Hint()), top, item->Hint());
    }

    TPopupMenu* FMenu;
    // Borrowed from the menu, which owns them; FRects holds the rectangle for the same index.
    std::vector<TMenuItem*> FItems;
    std::vector<TRect> FRects;
    // The width and height of the items alone, without the border.
    int FWidth = 0;
    int FHeight = 0;
    // -1 while no item is selected.
    int FSelected = -1;
};

// --- TPopupMenu ---------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu() {
    // A menu freed while it shows clicks none of its (freed) items.
    if (FWindow) {
        FWindow->Close(nullptr);
        // Close does nothing on a popup that was already closed, so a choice made earlier has to
        // be cleared here.
        FWindow->Chosen = nullptr;
    }
}

TPopupMenu* TPopupMenu::ActivePopup() { return OpenPopups().empty() ? nullptr : OpenPopups().back(); }

QWidget* TPopupMenu::PopupWidget() const { return FWindow ? FWindow->Widget() : nullptr; }

TRect TPopupMenu::PopupBounds() const { return FWindow ? FWindow->BoundsRect() : TRect{}; }

TRect TPopupMenu::ItemRect(int visibleIndex) const { return FWindow ? FWindow->ItemRect(visibleIndex) : TRect{}; }

void TPopupMenu::CloseUp(TMenuItem* chosen) {
    if (FWindow) FWindow->Close(chosen);
}

bool TPopupMenu::Showing() const { return FWindow && FWindow->Open; }

namespace {

// The popup was the active window while it showed, and a window system
// without a window manager gives the keyboard back to no window when it
// hides: the control that had the focus takes it again, in its own window.
void RestoreFocus(HWND focused) {
    // Finds nothing for handle 0, or when the control was unregistered while the popup showed.
    TWinControl* control = FindControl(focused);
    if (!control || control->Focused() || !control->CanFocus()) return;
    if (QWidget* top = control->Widget() ? control->Widget()->window() : nullptr) {
        // The window is made active before the control takes the focus, because Qt sends keys to
        // the active window's focus widget.
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    control->SetFocus();
}

}  // namespace

void TPopupMenu::Popup(int x, int y) {
    FPopupPoint = TPoint{x, y};
    // Runs before the window collects its items, so a handler can still add, hide or rename them
    // for this showing.
    if (OnPopup) OnPopup(this);
    // A menu that is already showing isn't opened a second time, though its popup point and
    // OnPopup have been updated and run.
    if (FWindow) return;
    Application->Initialize();
    auto window = std::make_unique<TMenuPopupWindow>(this);
    if (window->ItemCount() == 0) return;
    window->Place(x, y);
    FWindow = window.get();
    OpenPopups().push_back(this);
    // A destructor does this so that an exception leaving the loop clears both entries too.
    struct TForget {
        TPopupMenu* Menu;
        ~TForget() {
            Menu->FWindow = nullptr;
            auto& open = OpenPopups();
            open.erase(std::remove(open.begin(), open.end(), Menu), open.end());
        }
    } forget{this};
    // Read before Show, since the popup takes the focus once it is visible.
    const HWND focused = GetFocus();
    window->Show();
    while (window->Open && !Application->Terminated()) {
        // The toolkit closes a popup on a press outside it.
        if (QWidget* w = window->Widget(); w && !w->isVisible()) break;
        Application->HandleMessage();
    }
    // Still open here means the toolkit hid the popup or the application is ending, and neither is
    // a choice.
    TMenuItem* chosen = window->Open ? nullptr : window->Chosen;
    window->Hide();
    window.reset();
    RestoreFocus(focused);
    if (chosen) chosen->Click();
}

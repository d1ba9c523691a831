// The keyboard side of the status-button bar: one action per enabled
// button with a shortcut, and one for the help shortcut, in an action list
// that belongs to the bar's form, so the form answers those keys wherever
// the focus is inside it. An action whose button no longer matches declines
// the key, which then goes on through the form. The help menu lists every
// visible button with its shortcut in a right-hand column that all entries
// share.
#include <algorithm>

#include "library/controls/NamedItems.h"
#include "library/controls/TKLVMenu.h"
#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"
#include "platform/windows/SystemMetrics.h"

namespace {

constexpr int SelectedMenuTint = 20;
constexpr int MenuTextLeft = 3;

// Changes only the bold flag, in a copy of the style set that is then written back, so the font's
// other styles survive.
void SetBold(TCanvas* canvas, bool bold) {
    TFontStyles style = canvas->Font()->Style();
    if (bold) style.Include(fsBold);
    else style.Exclude(fsBold);
    canvas->Font()->SetStyle(style);
}

}  // namespace

// --- Shortcut actions ---------------------------------------------------------------------

void TMStatusButtonBar::FreeShortCutActions() {
    if (!FActionList) return;
    TCustomActionList* list = FActionList;
    // The field is cleared before anything is deleted, so code that runs during the deletions
    // already finds no list. The free notification is dropped as well, because the bar needs no
    // word of a deletion it makes itself.
    FActionList = nullptr;
    list->RemoveFreeNotification(this);
    // Runs from the last action down, so the indexes still to visit stay valid while the list
    // shrinks.
    for (int i = list->ActionCount() - 1; i >= 0; --i) delete list->Actions(i);
    delete list;
}

// Works in two passes: the first counts the keys to decide whether a list is needed at all, the
// second writes them into the actions, reusing those already there. With a help shortcut and
// shortcuts on enabled buttons 0 and 2, needed is 3 and the actions carry the image indexes -1, 0
// and 2. Visibility is not tested, so a hidden button gets an action too.
void TMStatusButtonBar::SetShortCuts() {
    const TComponentState state = ComponentState();
    if (state.Contains(csDesigning) || state.Contains(csDestroying)) return;
    TCustomForm* form = ParentForm();
    if (!form) return;
    int needed = FHelpShortCut ? 1 : 0;
    for (int i = 0; i < FButtons->Count(); ++i) {
        const TMStatusButton* b = FButtons->GetButtons(i);
        if (b->Enabled() && b->ShortCut()) ++needed;
    }
    // A list owned by another form cannot serve this one, so it is dropped and made anew below
    // when the bar has changed forms.
    if (FActionList && (FActionList->GetOwner() != form || needed == 0)) FreeShortCutActions();
    if (needed == 0) return;
    if (!FActionList) {
        FActionList = new TActionList(form);
        // The form owns the list and may free it before the bar goes, so the bar asks to be
        // notified.
        FActionList->FreeNotification(this);
        FActionList->OnExecute = [this](TBasicAction* action, bool& handled) { ActionExecute(action, handled); };
    }
    int filled = 0;
    const auto fill = [&](TShortCut shortCut, int imageIndex) {
        TCustomAction* action = filled < FActionList->ActionCount() ? FActionList->Actions(filled) : nullptr;
        if (!action) {
            action = new TCustomAction(FActionList);
            action->SetActionList(FActionList);
        }
        // The action has no handler of its own, since the list's OnExecute does the work; it must
        // not be disabled for lacking one.
        action->SetDisableIfNoHandler(false);
        action->SetEnabled(true);
        action->SetVisible(true);
        action->SetShortCut(shortCut);
        // The image index selects no picture here. It carries the button's collection index, or -1
        // for the help shortcut, and ActionExecute reads it back.
        action->SetImageIndex(imageIndex);
        ++filled;
    };
    if (FHelpShortCut) fill(FHelpShortCut, -1);
    for (int i = 0; i < FButtons->Count(); ++i) {
        const TMStatusButton* b = FButtons->GetButtons(i);
        if (b->Enabled() && b->ShortCut()) fill(b->ShortCut(), i);
    }
    // Removes what an earlier, longer fill left over: with 5 actions and 3 filled, actions 4 and 3
    // go.
    for (int i = FActionList->ActionCount() - 1; i >= filled; --i) delete FActionList->Actions(i);
}

void TMStatusButtonBar::ActionExecute(TBasicAction* action, bool& handled) {
    // Stays false on each early return below, which is how a key is declined.
    handled = false;
    if (!action || !action->InheritsFrom("TCustomAction")) return;
    const TComponentState state = ComponentState();
    if (state.Contains(csDesigning) || state.Contains(csDestroying)) return;
    const auto* custom = static_cast<const TCustomAction*>(action);
    const TShortCut shortCut = custom->ShortCutKey();
    if (shortCut == 0) return;
    const int index = custom->ImageIndex();
    if (index >= 0 && index < FButtons->Count()) {
        TMStatusButton* button = FButtons->GetButtons(index);
        // Buttons can be moved, disabled or given another shortcut after the actions were filled,
        // so the stored index counts only if the button there still has this very key.
        if (!button->Enabled() || button->ShortCut() != shortCut) return;
        EmulateButtonPressed(button);
        // The answer of DoButtonClick decides whether the key is used up.
        handled = DoButtonClick(button);
        return;
    }
    if (index < 0 && shortCut == FHelpShortCut) {
        DoShowHelp(0, 0);
        // The help key counts as handled even when DoShowHelp finds no entry to show.
        handled = true;
    }
}

// --- The help menu ------------------------------------------------------------------------

void TMStatusButtonBar::DoShowHelp(int x, int y) {
    // Ends a press in progress before the menu opens. The element is remembered first, because the
    // fields must already say "not pressed" when UpdateButton repaints it.
    const int pressed = FPressedElement;
    FPressedElement = -1;
    FShownPressed = false;
    ForgetRightPress();
    if (pressed >= 0) UpdateButton(pressed);
    if (!FHelpMenu) {
        // Made on first use and kept; it has no owner component, so the unique_ptr alone frees it.
        // Manual hotkeys keep the menu from adding accelerators to the captions, and owner drawing
        // is what makes the entries' measure and draw handlers run.
        FHelpMenu = std::make_unique<TPopupMenu>(nullptr);
        FHelpMenu->SetAutoHotkeys(maManual);
        FHelpMenu->SetAutoPopup(false);
        FHelpMenu->SetOwnerDraw(true);
        FHelpMenu->SetMenuAnimation(maBottomToTop);
    }
    if (!DoPrepareHelpMenu()) return;
    PopupAbove(FHelpMenu.get(), x, y, true);
}

void TMStatusButtonBar::PopupAbove(TPopupMenu* menu, int x, int y, bool unstyled) {
    TPoint p = ClientToScreen(TPoint{x, y});
    // Estimates the menu's height as one system menu row for each entry, so that its bottom lands
    // near the point. With 10 entries, rows of 20 pixels and a point at screen height 900, the top
    // is 700; a result above the screen's top edge becomes 0.
    p.Y = std::max(p.Y - menu->Items()->Count() * GetSystemMetrics(SM_CYMENU), 0);
    // An owner-drawn menu is kept from the visual style's menu hook while it is shown.
    struct TLiftedHook {
        bool Lifted;
        // Only a hook that was really on is lifted, and only then put back. The destructor does
        // that, so it also happens when Popup throws.
        explicit TLiftedHook(bool lift) : Lifted(lift && StyleManagerHasSystemHook(shMenus)) {
            if (Lifted) StyleManagerSetSystemHook(shMenus, false);
        }
        ~TLiftedHook() {
            if (Lifted) StyleManagerSetSystemHook(shMenus, true);
        }
    } hook(unstyled);
    menu->Popup(p.X, p.Y);
}

// Builds the entries afresh for each showing. OnHelpPopup runs after the buttons are listed and
// may change the entries, so the count is taken last.
bool TMStatusButtonBar::DoPrepareHelpMenu() {
    ClearButtonHelps();
    for (int i = 0; i < FButtons->Count(); ++i) {
        TMStatusButton* button = FButtons->GetButtons(i);
        if (button->GetVisible()) AddButtonHelp(button);
    }
    if (OnHelpPopup) OnHelpPopup(this);
    return FHelpMenu && FHelpMenu->Items()->Count() > 0;
}

void TMStatusButtonBar::ClearButtonHelps() {
    if (FHelpMenu) FHelpMenu->Items()->Clear();
    // Zero widths tell HelpMenuMeasureItem that the columns have to be measured again.
    FHelpCaptionWidth = 0;
    FHelpShortCutWidth = 0;
}

void TMStatusButtonBar::AddButtonHelp(TMStatusButton* button) {
    InsertButtonHelp(FHelpMenu ? FHelpMenu->Items()->Count() : 0, button);
}

void TMStatusButtonBar::InsertButtonHelp(int index, TMStatusButton* button) {
    if (!FHelpMenu || !button) return;
    auto item = std::make_unique<TMenuItem>(nullptr);
    item->SetName(button->Name());
    item->SetEnabled(button->Enabled());
    // A description that is not blank is preferred; otherwise the entry shows the button's caption
    // with its ampersands processed.
    if (!named_items::TrimControls(button->Description()).empty()) {
        item->SetCaption(button->Description());
    } else {
        char accel = 0;
        item->SetCaption(TKLVMenu::ProcessAmpText(button->Text(), button->ShowAmp(), accel, nullptr, nullptr, nullptr));
    }
    // The hint carries the shortcut text, which SizeOrPaintMenuItem draws as the right-hand
    // column.
    item->SetHint(button->ShortCutResult());
    item->SetTag(button->Index());
    // Measuring and drawing go to the button's own bar, whose fonts, colours and column widths
    // then apply; this bar serves a button that has none.
    TMStatusButtonBar* owner = button->GetBar() ? button->GetBar() : this;
    item->OnMeasureItem = [owner](TObject* sender, TCanvas* canvas, int& width, int& height) {
        owner->HelpMenuMeasureItem(sender, canvas, width, height);
    };
    item->OnDrawItem = [owner](TObject* sender, TCanvas* canvas, const TRect& rect, bool selected) {
        owner->HelpMenuDrawItem(sender, canvas, rect, selected);
    };
    item->OnClick = [button](TObject* sender) { button->HelpMenuClick(sender); };
    TMenuItem* items = FHelpMenu->Items();
    // An index out of range means the nearest end: -1 inserts first, 9 among 4 entries inserts
    // last.
    const int at = std::clamp(index, 0, items->Count());
    // From here on the menu owns the entry.
    items->Insert(at, item.release());
}

void TMStatusButtonBar::HelpMenuMeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height) {
    if (!sender || !sender->InheritsFrom("TMenuItem")) return;
    width = 0;
    if (FControlDrawStyle == klvcdsAero) {
        canvas->Font()->Assign(FMenuFont.get());
        // Text 15 pixels high gives a row of 20; a row is never lower than 6.
        height = std::max(canvas->TextHeight("Wg") + 5, 6);
    } else {
        height = GetSystemMetrics(SM_CYMENU) - 1;
    }
    // The first entry asked measures all its siblings, because both columns must fit the widest
    // text of the whole menu. Later entries reuse the result.
    if (FHelpCaptionWidth <= 0 && FHelpShortCutWidth <= 0) {
        const TMenuItem* parent = static_cast<TMenuItem*>(sender)->Parent();
        for (int i = 0; parent && i < parent->Count(); ++i)
            SizeOrPaintMenuItem(parent->Items(i), canvas, TRect{0, 0, 0, height}, false, false);
        FHelpCaptionWidth = std::max(FHelpCaptionWidth, 1);
        FHelpShortCutWidth = std::max(FHelpShortCutWidth, 1);
    }
    // The 4 pixels are the left indent of 3 and one at the right, matching the sum
    // SizeOrPaintMenuItem returns: columns of 120 and 45 give 169.
    width = FHelpCaptionWidth + FHelpShortCutWidth + 4;
}

void TMStatusButtonBar::HelpMenuDrawItem(TObject* sender, TCanvas* canvas, const TRect& rect, bool selected) {
    if (!sender || !sender->InheritsFrom("TMenuItem")) return;
    if (FControlDrawStyle == klvcdsAero) canvas->Font()->Assign(FMenuFont.get());
    SizeOrPaintMenuItem(static_cast<TMenuItem*>(sender), canvas, rect, true, selected);
}

// Serves both passes, so that measuring and painting use the same fonts and positions. Without
// paint it only widens the two column fields; with paint it relies on them being measured already.
int TMStatusButtonBar::SizeOrPaintMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, bool paint,
                                           bool selected) {
    if (paint) {
        TColor text = 0, back = 0;
        if (FControlDrawStyle == klvcdsAero) {
            text = item->Enabled() ? FMenuFont->Color() : clGrayText;
            back = selected ? BrlShiftColor(FMenuColor, FAeroColorFocusFrame, SelectedMenuTint, 0) : FMenuColor;
        } else {
            text = !item->Enabled() ? clGrayText : selected ? clHighlightText : clBtnText;
            back = selected ? clHighlight : clMenu;
        }
        canvas->Font()->SetColor(text);
        canvas->Brush()->SetColor(back);
        canvas->FillRect(rect);
    }
    // Centres the text in the row: 15 pixels of text in a row of 20 start 2 below its top.
    const int textTop = rect.Top + (rect.Height() - canvas->TextHeight("Wg")) / 2;
    int x = MenuTextLeft;
    SetBold(canvas, false);
    if (paint) canvas->TextOut(rect.Left + x, textTop, item->Caption());
    else FHelpCaptionWidth = std::max(FHelpCaptionWidth, canvas->TextWidth(item->Caption() + "_"));
    x += FHelpCaptionWidth;
    // The shortcut is drawn in bold, so it has to be measured in bold too.
    SetBold(canvas, true);
    if (paint) canvas->TextOut(rect.Left + x, textTop, item->Hint());
    else FHelpShortCutWidth = std::max(FHelpShortCutWidth, canvas->TextWidth(item->Hint() + "2"));
    SetBold(canvas, false);
    return FHelpShortCutWidth + x + 1;
}

void TMStatusButtonBar::PopupButtonMenu(TMStatusButton* button, TPopupMenu* menu, bool unstyled) {
    if (!HandleAllocated() || !menu || !button || !button->Enabled() || !button->GetVisible()) return;
    int left = 0, right = 0;
    ComputeButtonPosition(button->Index(), left, right);
    // Keeps the menu's left edge inside the bar: in a client width of 600, a button scrolled to
    // -12 gives 0 and one at 640 gives 599. The height 0 passed below is the bar's top edge.
    const int x = left > 0 ? std::min(left, ClientWidth() - 1) : 0;
    menu->SetMenuAnimation(maBottomToTop);
    PopupAbove(menu, x, 0, unstyled);
}

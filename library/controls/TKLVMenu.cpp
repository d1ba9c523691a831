/*
 * Runs a menu bar drawn by the program itself from a TMainMenu template, with cascading drop-downs
 * held in the FSubMenus stack. The selection lives in the template: the Tag of a parent item is
 * the index of its selected child, so following Tags from the root gives the current path. Level 0
 * is the bar, and level n is the list shown by FSubMenus[n - 1]. Mouse, key and Alt+letter input
 * ends in DoSelectItem, which closes, selects, opens and, through RunItem, runs click handlers.
 * Focus drives the rest: gaining it calls DropDown, losing it calls CloseUp, and FExecuting holds
 * both back while a handler runs.
 */
#include "library/controls/TKLVMenu.h"

#include <algorithm>

#include "library/controls/TMPicList.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TxTools.h"
#include "platform/Clock.h"
#include "platform/Pictures.h"
#include "platform/windows/ActnList.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"

// Measures the underline by drawing it: an underscore goes black on white into a bitmap twice the
// text height, and the middle column is scanned downwards. The first non-white row becomes
// underlineTop and the next white row underlineBottom, so the bottom is exclusive. Ink in rows 14
// and 15 gives 14 and 16.
void TKLVMenu::ComputeFontSizes(const TFont* font, int& textHeight, int& underlineTop, int& underlineBottom) {
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas measure(screen.get());
    measure.Font()->Assign(font);
    textHeight = std::max(measure.TextHeight("Wg_"), 1);
    const int width = std::max(measure.TextWidth("_"), 1);

    TBitmap glyph(width, 2 * textHeight);
    TCanvas* canvas = glyph.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, width, 2 * textHeight));
    canvas->Font()->Assign(font);
    canvas->Font()->SetColor(clBlack);
    // A clear brush keeps TextOut from filling the text cell, so the scan meets just the white
    // fill and the ink of the glyph.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(0, 0, "_");

    const int column = width / 2;
    underlineTop = -1;
    underlineBottom = -1;
    for (int y = 0; y < 2 * textHeight; ++y) {
        const bool white = canvas->Pixel(column, y) == clWhite;
        if (underlineTop < 0) {
            if (!white) underlineTop = y;
            continue;
        }
        if (white) {
            underlineBottom = y;
            break;
        }
    }
    // Reached without a bottom when the ink runs to the last bitmap row or no ink was found. The
    // range then gets a height of one row, so callers do not receive an empty underline.
    if (underlineBottom < 0 || underlineTop < 0) underlineBottom = underlineTop + 1;
    underlineBottom = std::max(underlineBottom, underlineTop + 1);
}

// Strips the ampersand markup and finds the accelerator letter, which comes back in the case of
// the caption. "Save && E&xit" becomes "Save & Exit" with 'x' as the letter. The underline range
// is measured in pixels on the stripped text and stays at -1 when there is no canvas or no letter.
AnsiString TKLVMenu::ProcessAmpText(const AnsiString& text, bool processAmp, char& accelChar, TCanvas* canvas,
                                    int* underlineFrom, int* underlineTo) {
    accelChar = 0;
    if (underlineFrom) *underlineFrom = -1;
    if (underlineTo) *underlineTo = -1;
    if (!processAmp) return text;
    AnsiString shown = text;
    size_t at = 0;
    size_t accel = AnsiString::npos;
    while ((at = shown.find('&', at)) != AnsiString::npos) {
        shown.erase(at, 1);
        // An ampersand at the very end is dropped and marks no letter. The test must come before
        // shown[at] is read as a letter.
        if (at >= shown.size()) break;
        if (shown[at] == '&') {
            // A doubled ampersand stands for one literal character. The first was erased, and
            // stepping over the second keeps the next search from taking it as a marker.
            ++at;
            continue;
        }
        accel = at;
        break;
    }
    if (accel == AnsiString::npos) return shown;
    accelChar = shown[accel];
    if (canvas) {
        if (underlineFrom) *underlineFrom = canvas->TextWidth(shown.substr(0, accel));
        if (underlineTo) *underlineTo = canvas->TextWidth(shown.substr(0, accel + 1));
    }
    return shown;
}

// --- The bar ------------------------------------------------------------------------------

namespace {

// Disabled or hidden bar items are passed over by clicks, arrow keys and Alt+letter actions.
bool IsSelectableRoot(const TMenuItem* item) { return item->Enabled() && item->Visible(); }

}  // namespace

TKLVMenu::TKLVMenu(TComponent* owner)
    : TCustomControl(owner),
      FItemWidths(std::make_unique<TBrlListOfIntegers>(100)),
      FAccelChars(std::make_unique<TBrlListOfIntegers>(100)),
      FLastPath(std::make_unique<TBrlListOfIntegers>(100)) {
    ResetItemClick();
    // The handler that was there before is kept so that FontChange can call it first and the
    // destructor can put it back.
    FPrevFontChange = Font()->OnChange;
    Font()->OnChange = [this](TObject* sender) { FontChange(sender); };
    SetBounds(Left(), Top(), 150, 29);
    SetAlign(alTop);
    SetColor(clBtnFace);
    SetParentColor(true);
    SetTabStop(false);
    SetAutoSize(true);
    AdjustSize();
}

// Order matters here. The timer and the drop-downs go while the bar is still whole, and the
// actions are released before the action list they are attached to.
TKLVMenu::~TKLVMenu() {
    FExecuting = 0;
    StopMenuTimer();
    CloseUp(0);
    Font()->OnChange = FPrevFontChange;
    FActions.clear();
    if (FShortcutActions) {
        // Deregistering first keeps the deletion from calling back into Notification on a bar that
        // is being torn down.
        FShortcutActions->RemoveFreeNotification(this);
        delete FShortcutActions;
    }
}

void TKLVMenu::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    // The form owns the action list and may free it before the bar. Clearing the pointer keeps the
    // destructor from deleting it a second time.
    if (component == FShortcutActions) FShortcutActions = nullptr;
    if (component == FMenuTemplate) FMenuTemplate = nullptr;
}

// Gates the timer and the Alt+letter actions, which must not run in the designer or during
// destruction.
bool TKLVMenu::IsWorking() const {
    const TComponentState state = ComponentState();
    return !state.Contains(csDesigning) && !state.Contains(csDestroying);
}

void TKLVMenu::FontChange(TObject* sender) {
    if (FPrevFontChange) FPrevFontChange(sender);
    AdjustSize();
    Invalidate();
}

// Setting the same template again does nothing, so a caller that changed captions in place gets no
// new layout from this call.
void TKLVMenu::SetMenuTemplate(TMainMenu* menu) {
    if (menu == FMenuTemplate) return;
    ResetItemClick();
    if (FMenuTemplate) FMenuTemplate->RemoveFreeNotification(this);
    FMenuTemplate = menu;
    // Told when the template goes, so that the bar never reads a freed one.
    if (FMenuTemplate) FMenuTemplate->FreeNotification(this);
    // Forced, because two templates can have equal item widths and still show different captions.
    ComputeItemWidthsAndHeights(true);
    AdjustSize();
}

// Clamps before comparing, so a value beyond the limit does nothing when the field already stands
// at that limit: with a border of 10, asking for 25 causes no layout and no repaint.
void TKLVMenu::SetSized(int& field, int value, int low, int high) {
    value = std::clamp(value, low, high);
    if (value == field) return;
    field = value;
    AdjustSize();
    Invalidate();
}

void TKLVMenu::SetMargins(int value) { SetSized(FMargins, value, 0, 1000); }
void TKLVMenu::SetIconWidth(int value) {
    FIconWidth = std::clamp(value, 1, 100);
    AdjustSize();
    Invalidate();
}
void TKLVMenu::SetIconHeight(int value) {
    FIconHeight = std::clamp(value, 1, 100);
    AdjustSize();
    Invalidate();
}
void TKLVMenu::SetRoundedEdges(bool value) {
    if (value == FRoundedEdges) return;
    FRoundedEdges = value;
    AdjustSize();
    Invalidate();
}
void TKLVMenu::SetBorderWidth(int value) { SetSized(FBorderWidth, value, 0, 10); }
void TKLVMenu::SetBorderMargins(int value) {
    value = std::clamp(value, 0, 10000);
    if (value == FBorderMargins) return;
    FBorderMargins = value;
    AdjustSize();
    // The margins affect the picture just when a border is drawn, so a zero border width saves the
    // repaint.
    if (FBorderWidth > 0) Invalidate();
}
void TKLVMenu::SetSeparatorHeight(int value) { FSeparatorHeight = std::clamp(value, 1, 99); }
void TKLVMenu::SetMenuDrawStyle(TKLVMenuDrawStyle style) {
    FMenuDrawStyle = style;
    AdjustSize();
    Invalidate();
}
void TKLVMenu::SetMoreHeight(int value) { SetSized(FMoreHeight, value, 0, 100); }
void TKLVMenu::SetSelBkColor(TColor value) {
    FSelBkColor = value;
    Invalidate();
}
void TKLVMenu::SetDisabledFgColor(TColor value) {
    FDisabledFgColor = value;
    Invalidate();
}
void TKLVMenu::SetBorderColor(TColor value) {
    FBorderColor = value;
    AdjustSize();
    Invalidate();
}

TColor TKLVMenu::Mix(int percent) const { return BrlShiftColor(Color(), FSelBkColor, percent, 0); }

// --- Queries ------------------------------------------------------------------------------

TMenuItem* TKLVMenu::GetSelectedMenuItem(int level) {
    // Follows the Tags down from the root. A negative level gives the root itself, level 0 the
    // selected bar item, level 1 the selected entry of its list. The result is null when a list on
    // the way is empty or an item is hidden; a disabled item is still returned.
    if (!FMenuTemplate || !FMenuTemplate->Items()) return nullptr;
    TMenuItem* item = FMenuTemplate->Items();
    if (level < 0) return item;
    for (int j = 0;; ++j) {
        if (item->Count() == 0 || !item->Visible()) return nullptr;
        const int tag = std::clamp(static_cast<int>(item->Tag()), 0, item->Count() - 1);
        // The clamped index is written back, so this query also repairs the path. A Tag of 7 over
        // three children becomes 2.
        item->SetTag(tag);
        TMenuItem* child = item->Items(tag);
        if (j == level) return child->Visible() ? child : nullptr;
        item = child;
    }
}

TRect TKLVMenu::RootItemRect(int index) const {
    const int count = FMenuTemplate && FMenuTemplate->Items() ? FMenuTemplate->Items()->Count() : 0;
    // An index out of range, such as -1 for no hot item, gives a rectangle of zero width, so
    // callers can pass old and new indexes without testing them.
    if (index < 0 || index >= FItemWidths->GetCount() || index >= count) return TRect{0, 0, 0, FBarHeight};
    int left = 0;
    // Hidden items have width 0 and take no room. Widths of 40, 0 and 50 put item 2 at 40 to 90.
    for (int i = 0; i < index; ++i) left += FItemWidths->GetValues(i);
    return TRect{left, 0, left + FItemWidths->GetValues(index), FBarHeight};
}

TMenuItem* TKLVMenu::TestMouseHit(int x, int y) {
    // Returning null while a handler runs makes the mouse methods that rely on this test ignore
    // the bar for that time.
    if (GetExecuting() || x <= 0 || y <= 0 || x > ClientWidth() - 1 || y > FBarHeight - 1) return nullptr;
    if (!FMenuTemplate || !HandleAllocated()) return nullptr;
    TMenuItem* items = FMenuTemplate->Items();
    // Column 0 is refused above, so the hit ranges begin at 1: widths of 40 and 50 make the second
    // item answer from x 41 to 90.
    int left = 1;
    for (int i = 0; i < items->Count() && i < FItemWidths->GetCount(); ++i) {
        const int w = FItemWidths->GetValues(i);
        if (w == 0) continue;
        if (x >= left && x < left + w) return items->Items(i);
        left += w;
    }
    return nullptr;
}

TKLVSubMenu* TKLVMenu::FindMouseHitSubMenu(int x, int y) const {
    // Searches from the deepest drop-down back, so where two overlap the one opened later wins.
    for (auto it = FSubMenus.rbegin(); it != FSubMenus.rend(); ++it) {
        const TRect r = (*it)->BoundsRect();
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return *it;
    }
    return nullptr;
}

bool TKLVMenu::CanAutoSize(int& newWidth, int& newHeight) {
    (void)newWidth;
    // The layout is recomputed here, which is why the property setters just call AdjustSize. The
    // width is left as proposed and the height is bar plus border.
    ComputeItemWidthsAndHeights(false);
    newHeight = FBarHeight + FBorderWidth;
    return true;
}

// --- Layout and the Alt+letter actions ----------------------------------------------------

void TKLVMenu::ComputeItemWidthsAndHeights(bool force) {
    // Rebuilds widths and accelerators, then repairs the selected bar item. The font must be
    // measured first because the bar height, and through it the item sizes, depend on it. A text
    // height of 16 with FMoreHeight 4 gives a bar of 23.
    ComputeFontSizes(Font(), FTextHeight, FUnderlineTop, FUnderlineBottom);
    FBarHeight = FMoreHeight + FTextHeight + 3;
    // The old widths are copied before the list is cleared, so that an unforced call repaints just
    // when the number of items or a width has changed.
    std::vector<int> old;
    for (int i = 0; i < FItemWidths->GetCount(); ++i) old.push_back(FItemWidths->GetValues(i));
    FItemWidths->Clear();
    FAccelChars->Clear();
    if (FMenuTemplate && FMenuTemplate->Items()) {
        auto screen = TDeviceContext::CreateScreenCompatible();
        TCanvas canvas(screen.get());
        canvas.Font()->Assign(Font());
        TMenuItem* items = FMenuTemplate->Items();
        for (int i = 0; i < items->Count(); ++i) {
            TMenuItem* item = items->Items(i);
            int width = 0;
            char accel = 0;
            // A hidden item is still added, with width 0 and accelerator 0, so that positions in
            // both lists stay equal to the item indexes.
            if (item->Visible()) SizeOrPaintItem(&canvas, 0, 0, width, FBarHeight, accel, false, item->Caption());
            FItemWidths->Add(width);
            // Accelerators are stored in lower case, so "&File" and "&format" share one letter.
            // The unsigned cast keeps characters above 127 from turning negative.
            FAccelChars->Add(accel ? static_cast<unsigned char>(AnsiLowerCase(AnsiString(1, accel))[0]) : 0);
        }
    }
    bool changed = force || static_cast<int>(old.size()) != FItemWidths->GetCount();
    for (size_t i = 0; !changed && i < old.size(); ++i) changed = old[i] != FItemWidths->GetValues(static_cast<int>(i));
    if (changed) Invalidate();
    if (!ParentForm() || !IsWorking()) return;
    UpdateShortcutActions();
    if (!FMenuTemplate || !FMenuTemplate->Items()) return;
    TMenuItem* items = FMenuTemplate->Items();
    const int count = items->Count();
    const int tag = static_cast<int>(items->Tag());
    auto visible = [&](int i) { return i >= 0 && i < count && items->Items(i)->Visible(); };
    // A selected item that is hidden or out of range is replaced by the nearest visible one to its
    // right, then to its left. With Tag 2 and items 2 and 3 hidden, item 4 is taken. With none
    // visible, Tag becomes 0.
    if (visible(tag)) return;
    for (int i = tag + 1; i < count; ++i)
        if (visible(i)) return items->SetTag(i);
    // The Tag may lie far beyond a list that has shrunk, so the search starts at the last item at
    // the latest.
    for (int i = std::min(tag - 1, count - 1); i >= 0; --i)
        if (visible(i)) return items->SetTag(i);
    items->SetTag(0);
}

// Keeps one action for each bar item, at the same position in FActions, since ActionExecute
// derives the item from that position. It must run after FAccelChars has been rebuilt.
void TKLVMenu::UpdateShortcutActions() {
    TCustomForm* form = ParentForm();
    if (!FShortcutActions) {
        FShortcutActions = new TActionList(form);
        FShortcutActions->FreeNotification(this);
        FShortcutActions->OnExecute = [this](TBasicAction* action, bool& handled) { ActionExecute(action, handled); };
    }
    const int count = FMenuTemplate && FMenuTemplate->Items() ? FMenuTemplate->Items()->Count() : 0;
    while (static_cast<int>(FActions.size()) > count) FActions.pop_back();
    while (static_cast<int>(FActions.size()) < count) {
        FActions.push_back(std::make_unique<TCustomAction>(nullptr));
        FActions.back()->SetActionList(FShortcutActions);
    }
    for (int i = 0; i < count; ++i) {
        TCustomAction* action = FActions[static_cast<size_t>(i)].get();
        // The actions have no handler of their own, as the list's OnExecute does the work. With
        // this setting left on they would be disabled for lack of one.
        action->SetDisableIfNoHandler(false);
        action->SetEnabled(true);
        action->SetVisible(true);
        const int c = i < FAccelChars->GetCount() ? FAccelChars->GetValues(i) : 0;
        // The key names of a shortcut text are upper case.
        action->SetShortCut(c ? TextToShortCut("Alt+" + AnsiUpperCase(AnsiString(1, static_cast<char>(c)))) : 0);
    }
}

// Answers an Alt+letter action. The action's position yields just the letter; the item is then
// searched for, since several items may share it. Leaving handled false lets the action be dealt
// with elsewhere.
void TKLVMenu::ActionExecute(TBasicAction* action, bool& handled) {
    handled = false;
    if (!IsNameOfObjectParentClass(action, "TCustomAction", true) || GetExecuting() || !CanFocus() || !IsWorking())
        return;
    const auto& actions = FActions;
    const auto found = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.get() == action; });
    const int index = static_cast<int>(found - actions.begin());
    if (index >= FAccelChars->GetCount() || FAccelChars->GetValues(index) == 0) return;
    TMenuItem* items = FMenuTemplate ? FMenuTemplate->Items() : nullptr;
    if (!items || items->Count() <= index) return;
    handled = true;
    const int c = FAccelChars->GetValues(index);
    const int count = items->Count();
    int start = static_cast<int>(items->Tag());
    if (start < 0 || start >= count) start = 0;
    int first = -1;
    // The search begins after the selected item and ends with it. With four items, Tag 1 and a
    // letter shared by 0 and 3, the order is 2, 3, 0, 1: item 3 is found first, and meeting item 0
    // proves the letter shared, so 3 is selected without opening.
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        TMenuItem* item = items->Items(i);
        if (!IsSelectableRoot(item) || i >= FAccelChars->GetCount() || FAccelChars->GetValues(i) != c) continue;
        // Focus comes before the selection, because gaining it calls DropDown, which may reopen
        // the last path and would otherwise act on top of the new selection.
        if (!Focused()) SetFocus();
        if (first >= 0) {
            // A letter that several items share steps through them.
            DoSelectItem(0, first, false);
            return;
        }
        first = i;
    }
    if (first < 0) {
        handled = false;
        return;
    }
    DoSelectItem(0, first, true);
}

// --- Selecting, opening, closing ----------------------------------------------------------

void TKLVMenu::InvalidateLevelItem(int level, int index, bool update) {
    // Level 0 is the bar and level n the drop-down at n - 1; a level that is not open is ignored.
    // With update set the repaint happens at once and does not wait for the message loop.
    if (level == 0) {
        if (!HandleAllocated()) return;
        TRect r = RootItemRect(index);
        r.Right += 1;
        InvalidateRect(r, false);
        if (update) Update();
        return;
    }
    if (level - 1 >= GetSubMenuCount()) return;
    TKLVSubMenu* sub = GetSubMenu(level - 1);
    if (!sub->HandleAllocated()) return;
    sub->InvalidateRect(sub->ItemRect(index), false);
    if (update) sub->Update();
}

// Selects index at level and, with activate, opens its list or runs its handler. First it closes
// the drop-downs that no longer fit, then it walks from the root along the Tags, setting the new
// one at level and opening missing lists on the way. An index out of range keeps the current
// selection and cancels the activation.
void TKLVMenu::DoSelectItem(int level, int index, bool activate) {
    ResetItemClick();
    level = std::max(level, 0);
    size_t keep = 0;
    if (FMenuTemplate && FMenuTemplate->Items() && Parent()) {
        // A drop-down survives if it lies above the target level and still shows the selected
        // item. Level 0 therefore keeps none, which is how clicking an open bar item closes it.
        while (static_cast<int>(keep) < level && keep < FSubMenus.size()) {
            TMenuItem* selected = GetSelectedMenuItem(static_cast<int>(keep));
            if (!selected || !selected->Visible() || selected != FSubMenus[keep]->Item()) break;
            if (activate) FSubMenus[keep]->ResetTimedScroll();
            ++keep;
        }
    }
    while (FSubMenus.size() > keep) delete FSubMenus.back();
    TMenuItem* parent = FMenuTemplate ? FMenuTemplate->Items() : nullptr;
    if (!parent || parent->Count() == 0 || !Parent()) {
        if (HandleAllocated() && parent) InvalidateLevelItem(0, static_cast<int>(parent->Tag()), false);
        return;
    }
    bool flag = activate;
    for (int j = 0; j <= level; ++j) {
        const int count = parent->Count();
        const int tag = static_cast<int>(parent->Tag());
        if (j == level && (index != tag || index < 0 || index >= count || tag < 0 || tag >= count)) {
            if (index < 0 || index >= count) {
                // The current Tag is used instead, clamped to the list, so an index of -1 means
                // "close deeper lists and stay where you are".
                index = std::clamp(tag, 0, std::max(count - 1, 0));
                flag = false;
            }
            parent->SetTag(index);
            // Both the item that loses the selection and the one that gains it need painting.
            InvalidateLevelItem(j, tag, flag);
            InvalidateLevelItem(j, index, flag);
        }
        if (count == 0) {
            if (j == 0) Invalidate();
            else if (j - 1 < GetSubMenuCount()) GetSubMenu(j - 1)->Invalidate();
            return;
        }
        parent->SetTag(std::clamp(static_cast<int>(parent->Tag()), 0, count - 1));
        TMenuItem* item = parent->Items(static_cast<int>(parent->Tag()));
        if (j == level && level > 0 && GetSubMenuCount() == level) {
            // When this returns true for an entry without children, the activation is dropped: the
            // entry is selected but its handler does not run.
            if (GetSubMenu(level - 1)->ScrollSelectionIntoView() && item->Count() == 0) flag = false;
        }
        // The Tag is already set here, so a disabled item can be selected but neither opens nor
        // runs.
        if (!item->Enabled() || !item->Visible()) return;
        if (item->Count() > 0) {
            if (!TKLVSubMenu::CanDropDown(item)) return;
            // Lists above the target level are opened whenever they are missing, the target's own
            // just on activation. The pointer is not kept, as the code counts on the new drop-down
            // entering FSubMenus itself and leaving it when deleted.
            if ((j == level && flag) || (j < level && GetSubMenuCount() < j + 1))
                new TKLVSubMenu(nullptr, this, j, item);
        } else if (j == level && item->OnClick && flag) {
            RunItem(item, level, static_cast<int>(parent->Tag()));
            return;
        }
        parent = item;
    }
}

// Runs a click handler between BeginExecuting and EndExecuting. Exceptions are shown and stopped
// here, so the FExecuting count is brought down again after a failing handler too.
void TKLVMenu::RunItem(TMenuItem* item, int level, int index) {
    TWinControl* target = FSubMenus.empty() ? static_cast<TWinControl*>(this) : FSubMenus.back();
    BeginExecuting(item);
    try {
        // Paints the new selection before the handler starts, as a long handler would hold the
        // repaint back.
        target->Update();
        item->OnClick(item);
        // The handler may have changed the menu, so the path is checked and selected again,
        // without activation, which keeps the handler from running twice.
        DoSelectItem(level, index, false);
    } catch (const Exception& e) {
        EMException::ShowExceptionNow(&e);
    } catch (...) {
        EMException::ShowExceptionNow(nullptr);
    }
    EndExecuting(item);
}

void TKLVMenu::BeginExecuting(TMenuItem* item) {
    // FExecuting counts nested runs. The event fires before the first increment, and
    // OnAfterExecute after the last decrement, so a nested run raises neither.
    if (OnBeforeExecute && FExecuting == 0) OnBeforeExecute(this, item);
    StopMenuTimer();
    ++FExecuting;
}

void TKLVMenu::EndExecuting(TMenuItem* item) {
    --FExecuting;
    if (FExecuting == 0 && OnAfterExecute) OnAfterExecute(this, item);
    // Loss of focus is ignored while a handler runs, so it is made good here: if the focus went
    // elsewhere, the lists still open are closed now.
    if (!Focused()) {
        CloseUp(0);
        return;
    }
    BringSubMenusToTop(true);
    if (FSubMenus.empty()) Invalidate();
    else FSubMenus.back()->Invalidate();
    StartMenuTimer();
}

void TKLVMenu::BringSubMenusToTop(bool doIt) {
    if (!doIt) return;
    for (TKLVSubMenu* sub : FSubMenus) sub->SetSubmenuPosAndSize(true, false);
}

void TKLVMenu::CloseUp(int level) {
    ResetItemClick();
    if (level <= 0) {
        StopMenuTimer();
        level = 0;
    }
    // The open path is noted before the drop-downs are deleted, so that DropDown can restore it.
    // With item 0 of the bar open and its entry 3 open below, the list holds 0 and 3.
    FLastPath->Clear();
    for (TKLVSubMenu* sub : FSubMenus) FLastPath->Add(static_cast<int>(sub->Item()->MenuIndex()));
    while (static_cast<int>(FSubMenus.size()) > level) delete FSubMenus.back();
    if (!ComponentState().Contains(csDestroying) && level == 0 && FMenuTemplate && FMenuTemplate->Items())
        InvalidateLevelItem(0, static_cast<int>(FMenuTemplate->Items()->Tag()), false);
}

void TKLVMenu::DropDown() {
    ResetItemClick();
    StartMenuTimer();
    TMenuItem* item = FMenuTemplate ? FMenuTemplate->Items() : nullptr;
    if (FSubMenus.empty() && FLastPath->GetCount() > 0 && item && item->Count() > 0 && Parent()) {
        for (int k = 0; k < FLastPath->GetCount(); ++k) {
            const int remembered = FLastPath->GetValues(k);
            // The path is reopened just when the bar still has the same item selected; after a
            // change it would open a list that does not belong to the selection.
            if (k == 0 && remembered != item->Tag()) break;
            // An entry that has lost its children gives the range -1 to -1, so its Tag becomes -1
            // and the next line ends the loop before Items is called with it.
            item->SetTag(std::clamp(remembered, -1, item->Count() - 1));
            if (item->Tag() < 0) break;
            item = item->Items(static_cast<int>(item->Tag()));
            if (!TKLVSubMenu::CanDropDown(item) || !item->Enabled() || !item->Visible()) break;
            new TKLVSubMenu(nullptr, this, k, item);
        }
    }
    if (FMenuTemplate && FMenuTemplate->Items())
        InvalidateLevelItem(0, static_cast<int>(FMenuTemplate->Items()->Tag()), false);
}

// --- The click gesture --------------------------------------------------------------------

void TKLVMenu::ResetItemClick() {
    FClickLevel = FClickIndex = FClickX = FClickY = -1;
    FClickTime = 0;
}

// Starts the click gesture on a press. ContinueItemClick checks it during moves and EndItemClick
// completes it on release, which is when the item runs.
void TKLVMenu::BeginItemClick(int level, int index, int x, int y) {
    FClickLevel = level;
    FClickIndex = index;
    FClickX = x;
    FClickY = y;
    FClickTime = ClockTick();
}

bool TKLVMenu::ContinueItemClick(int level, int index, int x, int y) {
    const int dx = x - FClickX, dy = y - FClickY;
    // The pointer must stay on the same item, near the press point and within the time limit.
    // Distances are compared squared, which needs no root. A failed check resets the gesture, so
    // returning to the item does not revive it.
    if (FClickLevel >= 0 && FClickIndex >= 0 && level == FClickLevel && index == FClickIndex &&
        dx * dx + dy * dy <= ClickSlopSquared && ClockTick() - FClickTime < ClickLimitMs)
        return true;
    ResetItemClick();
    return false;
}

bool TKLVMenu::EndItemClick(int level, int index, int x, int y) {
    if (!ContinueItemClick(level, index, x, y)) return false;
    DoSelectItem(level, index, true);
    return true;
}

// --- The timer and the focus --------------------------------------------------------------

void TKLVMenu::StartMenuTimer() {
    // FTimerActive makes repeated starts harmless, which matters because both DropDown and
    // EndExecuting call this.
    if (FTimerActive || !HandleAllocated() || !IsWorking()) return;
    SetTimer(Handle(), MenuTimer, MenuTimerMs);
    FTimerActive = true;
}

void TKLVMenu::StopMenuTimer() {
    if (!FTimerActive) return;
    FTimerActive = false;
    if (HandleAllocated()) KillTimer(Handle(), MenuTimer);
}

void TKLVMenu::WMMenuTimer(TMessage& message) {
    message.Result = 0;
    // A timer message can still be waiting in the queue after the stop, so the state is checked
    // again and the timer killed once more.
    if (!FTimerActive || !HandleAllocated() || !IsWorking()) {
        FTimerActive = false;
        if (HandleAllocated()) KillTimer(Handle(), MenuTimer);
    }
    // The drop-downs follow a form that moved or changed its size.
    for (size_t i = 0; i < FSubMenus.size(); ++i) FSubMenus[i]->SetSubmenuPosAndSize(false, false);
    // Just the deepest list may scroll by time; those above it have their scrolling reset on each
    // tick.
    for (size_t i = 0; i + 1 < FSubMenus.size(); ++i) FSubMenus[i]->ResetTimedScroll();
    if (!FSubMenus.empty()) FSubMenus.back()->DoTimedScroll();
}

void TKLVMenu::StorePrevControl(HWND window) {
    TCustomForm* form = ParentForm();
    if (!form) return;
    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    for (TWinControl* c : list) {
        // If no control in the tab order has this handle, for instance when the focus came from
        // another window, the control remembered earlier stays.
        if (c != this && c->HandleAllocated() && c->Handle() == window) {
            FPrevControl = c;
            return;
        }
    }
}

void TKLVMenu::RefocusPrevControl() {
    TCustomForm* form = ParentForm();
    std::vector<TWinControl*> list;
    if (form) form->GetTabOrderList(list);
    TWinControl* target = nullptr;
    // FPrevControl may have been freed since it was stored. It is first looked up in the form's
    // current list by address and dereferenced just when found there, so the order of these tests
    // must stay.
    if (std::find(list.begin(), list.end(), FPrevControl) != list.end() && FPrevControl != this &&
        FPrevControl->CanFocus())
        target = FPrevControl;
    // Without a usable remembered control the first other tab stop that can take the focus is
    // chosen.
    for (size_t i = 0; !target && i < list.size(); ++i)
        if (list[i] != this && list[i]->TabStop() && list[i]->CanFocus()) target = list[i];
    // A handler for OnDefocus takes over the focus change entirely and must cope with a null
    // target.
    if (OnDefocus) {
        OnDefocus(this, target);
        return;
    }
    if (target && form) form->SetActiveControl(target);
}

void TKLVMenu::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_SETFOCUS:
            // Focus that returns while a handler runs, say after a dialog, must not reopen lists
            // or overwrite the remembered control.
            if (!GetExecuting() && !ComponentState().Contains(csDestroying)) {
                StorePrevControl(static_cast<HWND>(message.WParam));
                DropDown();
            }
            break;
        case WM_KILLFOCUS:
            if (!GetExecuting() || ComponentState().Contains(csDestroying)) {
                const auto winner = static_cast<HWND>(message.WParam);
                // WParam names the window that receives the focus. If it is one of the bar's own
                // drop-downs, the menu stays open.
                const bool toSubMenu = std::any_of(FSubMenus.begin(), FSubMenus.end(), [&](TKLVSubMenu* s) {
                    return s->HandleAllocated() && s->Handle() == winner;
                });
                if (!toSubMenu) CloseUp(0);
            }
            break;
        case WM_TIMER: WMMenuTimer(message); return;
        case WM_GETDLGCODE:
            TCustomControl::WndProc(message);
            // Without these flags the form would use Tab, the arrows and Enter for its own
            // navigation, and KeyDown would not see them.
            message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
            return;
        default: break;
    }
    TCustomControl::WndProc(message);
}

// --- Mouse and wheel ----------------------------------------------------------------------

void TKLVMenu::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    TMenuItem* hit = TestMouseHit(x, y);
    if (hit && IsSelectableRoot(hit) && hit->Count() == 0) ContinueItemClick(0, hit->MenuIndex(), x, y);
    int hot = -1;
    if (!hit) {
        FHoverStartX = FHoverStartY = -1;
        // Capture keeps move messages coming after the pointer has left the bar. The first of them
        // without a hit clears the hot item and gives the capture back.
        if (GetCapture() == Handle()) ReleaseCapture();
    } else if (GetCapture() == Handle()) {
        hot = hit->MenuIndex();
    } else {
        if (FHoverStartX < 0) {
            FHoverStartX = x;
            FHoverStartY = y;
        }
        const int dx = x - FHoverStartX, dy = y - FHoverStartY;
        // The pointer has to travel a little before an item lights up, so one resting over the bar
        // does not. A step of (1, 1) gives 2 and is too short; (2, 0) gives 4 and is enough.
        if (dx * dx + dy * dy >= 3) {
            hot = hit->MenuIndex();
            SetCapture(Handle());
        }
    }
    if (hot == FHotIndex) return;
    const int before = FHotIndex;
    FHotIndex = hot;
    InvalidateLevelItem(0, before, false);
    InvalidateLevelItem(0, hot, false);
}

void TKLVMenu::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    TMenuItem* hit = TestMouseHit(x, y);
    if (!hit || !IsSelectableRoot(hit)) return;
    const int index = hit->MenuIndex();
    const bool isOpen = !FSubMenus.empty() && FSubMenus.front()->Item() == hit;
    // A press on the item whose list is open closes it, since selecting at level 0 without
    // activation deletes the drop-downs.
    if (Focused() && isOpen) {
        DoSelectItem(0, index, false);
        return;
    }
    if (!Focused()) SetFocus();
    if (hit->Count() == 0) {
        // Selecting must come before BeginItemClick, because DoSelectItem resets the gesture; so
        // does the SetFocus above, through DropDown.
        DoSelectItem(0, index, false);
        BeginItemClick(0, index, x, y);
    } else {
        DoSelectItem(0, index, true);
    }
}

void TKLVMenu::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    TMenuItem* hit = TestMouseHit(x, y);
    if (hit && IsSelectableRoot(hit) && hit->Count() == 0) EndItemClick(0, hit->MenuIndex(), x, y);
}

bool TKLVMenu::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    return wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
}

bool TKLVMenu::DoMouseWheelDown(TShiftState, TPoint) {
    if (GetExecuting()) return false;
    // The wheel moves just the deepest list. True is returned even if nothing scrolled, so the
    // wheel is used up while no handler runs.
    if (!FSubMenus.empty() && FSubMenus.back()->CanScroll(true)) FSubMenus.back()->DoScroll(true);
    return true;
}

bool TKLVMenu::DoMouseWheelUp(TShiftState, TPoint) {
    if (GetExecuting()) return false;
    if (!FSubMenus.empty() && FSubMenus.back()->CanScroll(false)) FSubMenus.back()->DoScroll(false);
    return true;
}

// --- Keys ---------------------------------------------------------------------------------

void TKLVMenu::BackOneLevel() {
    // Selects the parent of the current entry one level up without activation, which closes the
    // deepest list. Callers make sure that at least one is open.
    const int n = GetSubMenuCount();
    TMenuItem* s = GetSelectedMenuItem(n);
    if (s && s->Parent()) DoSelectItem(n - 1, s->Parent()->MenuIndex(), false);
    else DoSelectItem(0, -1, false);
}

void TKLVMenu::KeyDown(int& key, TShiftState shift) {
    if (GetExecuting()) {
        TCustomControl::KeyDown(key, shift);
        return;
    }
    // The number of open lists is also the level of the entries in the deepest one, so n serves
    // for both below.
    const int n = GetSubMenuCount();
    TMenuItem* items = FMenuTemplate ? FMenuTemplate->Items() : nullptr;
    const bool hasItems = items && items->Count() > 0;
    bool consumed = false;
    switch (key) {
        case VK_BACK:
        case VK_ESCAPE:
            if (hasItems && n > 0) {
                BackOneLevel();
                consumed = true;
            } else if (key == VK_ESCAPE) {
                RefocusPrevControl();
            }
            break;
        case VK_TAB:
            RefocusPrevControl();
            consumed = true;
            break;
        case VK_RETURN:
        case VK_SPACE:
            if (!hasItems) break;
            if (TMenuItem* s = GetSelectedMenuItem(n)) DoSelectItem(n, s->MenuIndex(), true);
            else DoSelectItem(0, -1, true);
            consumed = true;
            break;
        case VK_LEFT:
        case VK_RIGHT: {
            if (!hasItems) break;
            consumed = true;
            // From two open lists on, Left and Right both step back one level; with fewer they
            // move along the bar.
            if (n >= 2) {
                BackOneLevel();
                break;
            }
            const int count = items->Count();
            const int from = std::clamp(static_cast<int>(items->Tag()), 0, count - 1);
            // Adding count - 1 modulo count is a step to the left without negative numbers: with
            // four items, 0 goes to 3. The loop ends on its return to the start, so a bar with no
            // other selectable item keeps its selection.
            const int step = key == VK_RIGHT ? 1 : count - 1;
            for (int i = (from + step) % count; i != from; i = (i + step) % count) {
                if (!IsSelectableRoot(items->Items(i))) continue;
                DoSelectItem(0, i, n > 0);
                break;
            }
            break;
        }
        case VK_UP:
        case VK_DOWN: {
            if (!hasItems || n == 0) break;
            TMenuItem* level = FSubMenus.back()->Item();
            if (level->Count() == 0) break;
            consumed = true;
            const int count = level->Count();
            const int from = std::clamp(static_cast<int>(level->Tag()), 0, count - 1);
            const bool down = key == VK_DOWN;
            int found = from;
            bool wrapped = false;
            for (int step = 1; step < count; ++step) {
                const int raw = down ? from + step : from - step;
                // The doubled modulo folds negative positions back: with five entries, going up
                // from 0 gives raw -1 and index 4. The raw value is kept to tell whether the move
                // wrapped.
                const int i = (raw % count + count) % count;
                TMenuItem* c = level->Items(i);
                if (!c->Visible() || !c->Enabled() || c->IsLine()) continue;
                found = i;
                wrapped = raw < 0 || raw >= count;
                break;
            }
            // A held key stops at the end of a scrolling list; a new press wraps.
            if (FSubMenus.back()->IsScrollable() && wrapped && key == FRepeatKey) found = from;
            // KeyUp clears this, so an equal key here means it is being held and repeated.
            FRepeatKey = key;
            if (found != from) DoSelectItem(n, found, false);
            break;
        }
        default: break;
    }
    // A zero key tells TCustomControl and its handlers that the key has been dealt with.
    if (consumed) key = 0;
    TCustomControl::KeyDown(key, shift);
}

void TKLVMenu::KeyUp(int& key, TShiftState shift) {
    if (key == FRepeatKey) FRepeatKey = 0;
    TCustomControl::KeyUp(key, shift);
}

// Finds the next entry with this letter, starting after the selected one. A unique match is
// activated, a shared one just selected, so repeated presses step through. With three entries, Tag
// 0 and the letter on 0 and 2, entry 2 is selected.
void TKLVMenu::SelectByAccel(int level, TMenuItem* parent, const TBrlListOfIntegers& accels, char key) {
    const int count = std::min(parent->Count(), accels.GetCount());
    if (count == 0) return;
    int start = static_cast<int>(parent->Tag());
    if (start < 0 || start >= count) start = 0;
    int first = -1;
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        if (accels.GetValues(i) != static_cast<unsigned char>(key)) continue;
        if (first >= 0) {
            // The accels list can belong to a drop-down that DoSelectItem may delete, so it must
            // not be read after this call.
            DoSelectItem(level, first, false);
            return;
        }
        first = i;
    }
    if (first >= 0) DoSelectItem(level, first, true);
}

void TKLVMenu::KeyPress(char& key) {
    if (GetExecuting() || key == 0 || !FMenuTemplate || !FMenuTemplate->Items() || FMenuTemplate->Items()->Count() == 0)
        return;
    // With a list open, plain letters go to its entries; otherwise they go to the bar.
    const int n = GetSubMenuCount();
    if (n > 0) SelectByAccel(n, FSubMenus.back()->Item(), FSubMenus.back()->AccelChars(), key);
    else SelectByAccel(0, FMenuTemplate->Items(), *FAccelChars, key);
}

// The menu bar's drop-down: measuring, placement inside the parent, the
// scrolling band with its two buttons, and the mouse, which it reports to
// the bar that owns the selection.
#include <QWidget>
#include <algorithm>

#include "library/controls/TKLVMenu.h"
#include "library/controls/TMPicList.h"
#include "library/foundation/TBrlList.h"
#include "platform/Clock.h"
#include "platform/windows/ImgList.h"
#include "platform/windows/Menus.h"

namespace {

// Hot values from 0 up are row indexes, so the special ones are negative and cannot clash with a
// row.
constexpr int HotNone = -1;
constexpr int HotScrollUp = -2;
constexpr int HotScrollDown = -3;
// Compared with a squared distance: a move by (1, 1) gives 2 and is too short, a move by (2, 0)
// gives 4 and counts.
constexpr int HoverStartSquared = 3;
constexpr int TimedScrollFirstMs = 500;
constexpr int TimedScrollRepeatMs = 100;

}  // namespace

TKLVSubMenu::TKLVSubMenu(TComponent* owner, TKLVMenu* menu, int level, TMenuItem* item)
    : TCustomControl(owner),
      FMenu(menu),
      FLevel(level),
      FItem(item),
      FAccelChars(std::make_unique<TBrlListOfIntegers>(100)),
      FItemWidths(std::make_unique<TBrlListOfIntegers>(100)) {
    SetParentFont(false);
    SetColor(menu->Color());
    Font()->Assign(menu->Font());
    // The Aero look has a margin of 1 inside the client area and no frame, the Classic look a
    // frame of 3 and no margin. Both are set before SetParent because CreateParams reads FFrame
    // when the window is made.
    FInnerMargin = menu->MenuDrawStyle() == mendsAero ? 1 : 0;
    FFrame = menu->MenuDrawStyle() == mendsAero ? 0 : 3;
    // Hidden until it is measured and placed, so it does not appear at a wrong spot first.
    SetVisible(false);
    SetParent(menu->Parent());
    // Entered before the placement, which asks the menu for its drop-downs by level. The
    // destructor takes the entry out again.
    menu->FSubMenus.push_back(this);
    SetSubmenuPosAndSize(true, true);
    SetVisible(true);
}

TKLVSubMenu::~TKLVSubMenu() {
    auto& list = FMenu->FSubMenus;
    // Searched from the back, where the latest drop-down is. `std::next(it).base()` turns the
    // reverse iterator into a forward one to the same element; an entry already gone is accepted.
    const auto it = std::find(list.rbegin(), list.rend(), this);
    if (it != list.rend()) list.erase(std::next(it).base());
}

void TKLVSubMenu::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // The Classic look's dialog frame, three pixels on each side.
    if (FFrame > 0) params.BorderWidth = FFrame;
}

// Disabled children and separators count as long as they are visible; an item with only hidden
// children has nothing to open.
bool TKLVSubMenu::CanDropDown(const TMenuItem* item) {
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible()) return true;
    return false;
}

TMNamedPicture* TKLVSubMenu::GetNamedPicture(const AnsiString& name) const {
    if (name.empty() || !FMenu->PictureList) return nullptr;
    TMNamedPicture* picture = FMenu->PictureList->FindPicture(name);
    // A picture without a graphic is reported as null, so callers need a single test.
    return picture && picture->Picture()->Graphic() ? picture : nullptr;
}

TCustomImageList* TKLVSubMenu::GetParentImages() const {
    // The nearest item with images wins, beginning with this drop-down's own item and going up
    // through its parents.
    for (const TMenuItem* item = FItem; item; item = item->Parent())
        if (item->SubMenuImages()) return item->SubMenuImages();
    return nullptr;
}

bool TKLVSubMenu::HasPicture(const TMenuItem* child, const TCustomImageList* images) const {
    if (GetNamedPicture(child->Name())) return true;
    // An image index past the end of the list counts as no picture.
    return images && child->ImageIndex() >= 0 && child->ImageIndex() < images->Count();
}

int TKLVSubMenu::RowHeight(int index) const {
    const TMenuItem* child = FItem->Items(index);
    // A hidden row has height 0, so it adds nothing to the total height, shifts no row below it
    // and can never be hit by the mouse.
    if (!child->Visible()) return 0;
    return child->IsLine() ? FSeparatorHeight : FItemHeight;
}

bool TKLVSubMenu::IsSelectable(int index) const {
    const TMenuItem* child = FItem->Items(index);
    return child->Visible() && child->Enabled() && !child->IsLine();
}

// Measures all rows with the drop-down's font. FMinWidth must be set before, since the content
// width starts from it. Both lists get one entry for each child, hidden ones too, so an index into
// them is the child's index.
void TKLVSubMenu::ComputeMenuNeededSize() {
    FAccelChars->Clear();
    FItemWidths->Clear();
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    canvas.Font()->Assign(Font());
    FTextHeight = std::max(canvas.TextHeight("Wg"), 1);
    TCustomImageList* images = GetParentImages();
    FHasPictures = false;
    // Settled for the whole menu before any row is measured: a single visible picture decides how
    // every row is measured.
    for (int i = 0; i < FItem->Count() && !FHasPictures; ++i)
        FHasPictures = FItem->Items(i)->Visible() && HasPicture(FItem->Items(i), images);
    FSeparatorHeight = FMenu->SeparatorHeight();
    // With text 13 high and icons 16 high, both sides give 18. The scroll buttons are then 18 * 2
    // / 3 = 12 high, and never under 10.
    FItemHeight = std::max(FTextHeight + 5, FMenu->IconHeight() + 2);
    FScrollBtnHeight = std::max(FItemHeight * 2 / 3, 10);
    // CanAutoSize adds margin and frame again: a minimum of 80 with a frame of 3 starts here at 74
    // and ends at 80.
    FContentWidth = std::max(FMinWidth - 2 * (FInnerMargin + FFrame), 0);
    for (int i = 0; i < FItem->Count(); ++i) {
        TMenuItem* child = FItem->Items(i);
        int width = 0;
        char accel = 0;
        SizeOrPaintItem(&canvas, FInnerMargin, 0, width, FItemHeight, accel, false, child->Caption(),
                        child->ImageIndex(), !child->Enabled(), FHasPictures ? images : nullptr,
                        FHasPictures ? GetNamedPicture(child->Name()) : nullptr);
        FItemWidths->Add(width);
        const bool counts = child->Visible() && child->Enabled() && accel;
        // Stored in lower case, with 0 for a row that has no usable key. The cast keeps characters
        // above 127 from becoming negative.
        FAccelChars->Add(counts ? static_cast<unsigned char>(AnsiLowerCase(AnsiString(1, accel))[0]) : 0);
        if (child->Visible()) FContentWidth = std::max(FContentWidth, width);
    }
}

// Besides the size, this updates FScrollRange and pulls FScrollPos back into it, so it must run
// again whenever the rows or the maximum height change.
bool TKLVSubMenu::CanAutoSize(int& newWidth, int& newHeight) {
    int height = 2 * (FInnerMargin + FFrame);
    for (int i = 0; i < FItem->Count(); ++i) height += RowHeight(i);
    newWidth = std::min(2 * (FInnerMargin + FFrame) + FContentWidth, FMaxWidth);
    if (height > FMaxHeight) {
        // The two buttons take room from the rows, so their height adds to the range: 400 of
        // content in 300 with buttons of 12 leaves 276 for rows and a range of 124.
        FScrollRange = height + 2 * FScrollBtnHeight - FMaxHeight;
        height = FMaxHeight;
    } else {
        FScrollRange = 0;
    }
    newHeight = height;
    FScrollPos = std::clamp(FScrollPos, 0, FScrollRange);
    return true;
}

// In client coordinates, after scrolling, so a row may lie under a button or outside the window.
// With margin 1, button 12, position 10 and rows of 18, row 2 starts at 1 + 12 - 10 + 36 = 39. An
// index out of range gives a rectangle of height 0.
TRect TKLVSubMenu::ItemRect(int index) const {
    int top = FInnerMargin + (IsScrollable() ? FScrollBtnHeight - FScrollPos : 0);
    for (int i = 0; i < index && i < FItem->Count(); ++i) top += RowHeight(i);
    const int h = index >= 0 && index < FItem->Count() ? RowHeight(index) : 0;
    return TRect{FInnerMargin, top, FInnerMargin + FContentWidth, top + h};
}

TRect TKLVSubMenu::ScrollBtnRect(bool down) {
    if (!down) return TRect{FInnerMargin, FInnerMargin, FInnerMargin + FContentWidth, FInnerMargin + FScrollBtnHeight};
    int w, h;
    // Called for its effect on the scroll range and position; the size itself is not used.
    CanAutoSize(w, h);
    // Height includes the frame on both sides while the result is in client coordinates, so the
    // frame is taken off twice.
    const int bottom = Height() - 2 * FFrame - FInnerMargin;
    return TRect{FInnerMargin, bottom - FScrollBtnHeight, FInnerMargin + FContentWidth, bottom};
}

bool TKLVSubMenu::CanScroll(bool down) const {
    return IsScrollable() && (down ? FScrollPos < FScrollRange : FScrollPos > 0);
}

void TKLVSubMenu::DoScroll(bool down) {
    if (!CanScroll(down)) return;
    // A deeper drop-down is anchored to a row of this one, so it is closed before the rows move.
    FMenu->CloseUp(FLevel + 1);
    FScrollPos = std::clamp(FScrollPos + (down ? ScrollStep : -ScrollStep), 0, FScrollRange);
    if (HandleAllocated()) Invalidate();
}

bool TKLVSubMenu::ScrollSelectionIntoView() {
    // The Tag of the item holds the index of its selected child; the whole class keeps the
    // selection there.
    const int sel = static_cast<int>(FItem->Tag());
    if (!IsScrollable() || sel < 0 || sel >= FItem->Count()) return false;
    const TRect r = ItemRect(sel);
    const int bandTop = ScrollBtnRect(false).Bottom;
    const int bandBottom = ScrollBtnRect(true).Top;
    int d = 0;
    if (r.Top < bandTop) {
        // The step ends at whichever edge is reached first, so a row taller than the band is not
        // pushed past it. For a band of 13..289 and a row at 5..23 the values are -8 and -266, d
        // is -8 and the row lands on 13.
        d = std::max(r.Top - bandTop, r.Bottom - bandBottom);
        if (d >= 0) d = 0;
    } else if (r.Bottom > bandBottom) {
        d = std::min(r.Bottom - bandBottom, r.Top - bandTop);
        if (d <= 0) d = 0;
    }
    const int before = FScrollPos;
    FScrollPos = std::clamp(FScrollPos + d, 0, FScrollRange);
    // True is returned only for a real move; the clamp may have cancelled the step.
    if (FScrollPos == before) return false;
    Invalidate();
    return true;
}

// The reverse of ScrollSelectionIntoView: the rows stay and the selection moves. Returns true only
// if it changed the Tag.
bool TKLVSubMenu::MoveSelectionToVisibleRange() {
    const int bandTop = ScrollBtnRect(false).Bottom;
    const int bandBottom = ScrollBtnRect(true).Top;
    std::vector<int> inside, crossing;
    for (int i = 0; i < FItem->Count(); ++i) {
        if (!IsSelectable(i)) continue;
        const TRect r = ItemRect(i);
        if (r.Top >= bandTop && r.Bottom <= bandBottom) inside.push_back(i);
        else if (r.Bottom > bandTop && r.Top < bandBottom) crossing.push_back(i);
    }
    const int sel = static_cast<int>(FItem->Tag());
    // Rows wholly inside the band come first; partly covered ones count only if there are none.
    // With rows 3, 4 and 5 inside, selection 1 becomes 3 and selection 8 becomes 5.
    for (const auto* set : {&inside, &crossing}) {
        if (set->empty()) continue;
        if (std::find(set->begin(), set->end(), sel) != set->end()) return false;
        const auto after = std::find_if(set->begin(), set->end(), [&](int i) { return i > sel; });
        FItem->SetTag(after != set->end() ? *after : set->back());
        return true;
    }
    return false;
}

// Looks for the next selectable row below, then for the nearest above. With a separator at 1
// between usable rows 0 and 2, selection 1 becomes 2. If no row is selectable, the Tag stays as it
// was.
void TKLVSubMenu::CorrectSelPos() {
    const int count = FItem->Count();
    const int sel = static_cast<int>(FItem->Tag());
    if (sel < 0 || sel >= count || !IsSelectable(sel)) {
        int found = -1;
        for (int i = sel + 1; i < count && found < 0; ++i)
            if (i >= 0 && IsSelectable(i)) found = i;
        for (int i = std::min(sel - 1, count - 1); i >= 0 && found < 0; --i)
            if (IsSelectable(i)) found = i;
        if (found >= 0) FItem->SetTag(found);
    }
    ScrollSelectionIntoView();
}

void TKLVSubMenu::ApplyBounds(const TRect& bounds) {
    TRect placed = bounds;
    // The filter may change the rectangle, so the final bounds can differ from the request.
    if (PlacementFilter) PlacementFilter(this, placed);
    ++FPlacementCount;
    SetBounds(placed.Left, placed.Top, placed.Width(), placed.Height());
}

// `recompute` measures anew and shows the drop-down, `force` places it even if nothing changed.
// With both false it only checks the place and returns early if nothing is to be done. A level
// above 0 needs the drop-down one level up to exist, as it hangs on that one's selected row.
void TKLVSubMenu::SetSubmenuPosAndSize(bool recompute, bool force) {
    if (recompute) {
        FHotIndex = HotNone;
        FHoverStartX = FHoverStartY = -1;
    }
    TWinControl* parent = Parent();
    if (!parent) return;
    TPoint anchor;
    if (FLevel == 0) {
        TMenuItem* items = FMenu->MenuTemplate()->Items();
        const TRect r = FMenu->RootItemRect(static_cast<int>(items->Tag()));
        anchor = FMenu->ClientToScreen(TPoint{r.Left, r.Bottom - FMenu->BorderWidth()});
        // Makes the first drop-down at least as wide as its item in the bar; deeper levels have no
        // minimum.
        FMinWidth = r.Width();
    } else {
        TKLVSubMenu* previous = FMenu->GetSubMenu(FLevel - 1);
        const TRect r = previous->ItemRect(static_cast<int>(previous->Item()->Tag()));
        anchor = previous->ClientToScreen(TPoint{r.Right, r.Top});
        FMinWidth = 0;
    }
    if (recompute) {
        ComputeMenuNeededSize();
        CorrectSelPos();
    }
    const int w0 = std::max(parent->ClientWidth(), 0), h0 = std::max(parent->ClientHeight(), 0);
    anchor = parent->ScreenToClient(anchor);
    anchor.X = std::clamp(anchor.X, 0, w0);
    anchor.Y = std::clamp(anchor.Y, 0, h0);
    FMaxWidth = w0;
    // The first level may use only the room below its anchor, so it never slides up over the bar:
    // with a parent 600 high and an anchor at 20, that is 580. Deeper levels may use the full
    // height.
    FMaxHeight = FLevel == 0 ? h0 - anchor.Y : h0;
    int w, h;
    CanAutoSize(w, h);
    // Moved left or up if it would stick out: 200 wide at 700 in a parent 800 wide starts at 600.
    // The maximum sizes above keep the result from going below 0.
    const TRect request{std::min(anchor.X, w0 - w), std::min(anchor.Y, h0 - h), std::min(anchor.X, w0 - w) + w,
                        std::min(anchor.Y, h0 - h) + h};
    bool apply = force;
    const TRect actual = BoundsRect();
    if (!force && actual != request) {
        // A window system that keeps refusing the place is asked again only
        // now and then, not at every tick.
        const bool repeated = request == FLastRequest && actual == FLastActual;
        apply = !repeated || ClockTick() - FLastPlaced > PlacementRetryMs;
    }
    if (apply) {
        FLastRequest = request;
        // The bounds from before the placement. If the next check finds the same bounds and the
        // same request, the last attempt changed nothing.
        FLastActual = actual;
        FLastPlaced = ClockTick();
    }
    if (!recompute && !apply) return;
    ResetTimedScroll();
    if (apply) ApplyBounds(request);
    if (recompute) {
        SetVisible(true);
        // The drop-down is a child of the same parent as other controls, so it has to be raised
        // above its siblings.
        if (QWidget* widget = Widget()) widget->raise();
    }
    Invalidate();
}

bool TKLVSubMenu::IsMouseHitSubMenu(int x, int y) {
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight() || !Parent()) return false;
    const TPoint p = Parent()->ScreenToClient(ClientToScreen(TPoint{x, y}));
    // Drop-downs may overlap, so being inside this one is not enough; the menu decides which one
    // is hit at that point.
    return FMenu->FindMouseHitSubMenu(p.X, p.Y) == this;
}

// Disabled rows and separators are returned as well, so callers test for them. Nothing is hit
// while the menu is executing.
TMenuItem* TKLVSubMenu::TestMouseHitSubMenu(int x, int y, bool& hitUp, bool& hitDown) {
    hitUp = hitDown = false;
    if (FMenu->GetExecuting() || !IsMouseHitSubMenu(x, y)) return nullptr;
    // The buttons are tested before the rows, because scrolled rows also lie beneath them.
    if (IsScrollable()) {
        if (y < ScrollBtnRect(false).Bottom) {
            hitUp = true;
            return nullptr;
        }
        if (y >= ScrollBtnRect(true).Top) {
            hitDown = true;
            return nullptr;
        }
    }
    for (int i = 0; i < FItem->Count(); ++i) {
        const TRect r = ItemRect(i);
        if (y >= r.Top && y < r.Bottom) return FItem->Items(i);
    }
    return nullptr;
}

void TKLVSubMenu::SetTimedScroll(bool down, int delay) {
    FTimedScroll = true;
    FTimedScrollDown = down;
    FTimedScrollDelay = std::clamp(delay, 100, 59000);
    FTimedScrollStart = ClockTick();
}

// Scrolls at most one step in a call, however late it comes, and ends by itself when no more
// scrolling is possible.
void TKLVSubMenu::DoTimedScroll() {
    if (!FTimedScroll) return;
    if (!CanScroll(FTimedScrollDown)) {
        FTimedScroll = false;
        return;
    }
    const int seconds = std::clamp(FTimedScrollDelay / 1000, 0, 59);
    // The part below a second is raised to at least 100: a delay of 1050 waits 1100, while 500 and
    // 100 stay as they are.
    const int ms = std::max(FTimedScrollDelay % 1000, 100);
    if (ClockTick() - FTimedScrollStart < static_cast<uint32_t>(seconds * 1000 + ms)) return;
    DoScroll(FTimedScrollDown);
    SetTimedScroll(FTimedScrollDown, TimedScrollRepeatMs);
}

TRect TKLVSubMenu::HotRect(int hot) {
    if (hot == HotScrollUp) return ScrollBtnRect(false);
    if (hot == HotScrollDown) return ScrollBtnRect(true);
    return ItemRect(hot);
}

void TKLVSubMenu::WndProc(TMessage& message) {
    TCustomControl::WndProc(message);
    // Added to the base class's answer, so that the arrow keys reach the control and are not used
    // for dialog navigation.
    if (message.Msg == WM_GETDLGCODE) message.Result |= DLGC_WANTARROWS;
}

void TKLVSubMenu::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    bool up, down;
    TMenuItem* hit = TestMouseHitSubMenu(x, y, up, down);
    if (hit && hit->Enabled() && !hit->IsLine() && hit->Count() == 0)
        FMenu->ContinueItemClick(FLevel + 1, hit->MenuIndex(), x, y);
    int hot = hit ? hit->MenuIndex() : up ? HotScrollUp : down ? HotScrollDown : HotNone;
    if (hot == HotNone) {
        FHoverStartX = FHoverStartY = -1;
        if (GetCapture() == Handle()) ReleaseCapture();
    } else if (GetCapture() != Handle()) {
        // The pointer must first travel a little from where it was first seen; a drop-down that
        // opens under a resting mouse therefore lights up no row.
        if (FHoverStartX < 0) {
            FHoverStartX = x;
            FHoverStartY = y;
        }
        const int dx = x - FHoverStartX, dy = y - FHoverStartY;
        // With the mouse captured, moves outside the window still arrive here; the first one gives
        // HotNone and releases the capture.
        if (dx * dx + dy * dy >= HoverStartSquared) SetCapture(Handle());
        else hot = HotNone;
    }
    if (hot == FHotIndex) return;
    // A running timed scroll goes on only while the pointer stays on the button that started it.
    const bool keepsScroll = FTimedScroll && hot == (FTimedScrollDown ? HotScrollDown : HotScrollUp);
    if (!keepsScroll) ResetTimedScroll();
    if (FHotIndex != HotNone) InvalidateRect(HotRect(FHotIndex), false);
    FHotIndex = hot;
    if (hot != HotNone) InvalidateRect(HotRect(hot), false);
}

void TKLVSubMenu::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    bool up, down;
    TMenuItem* hit = TestMouseHitSubMenu(x, y, up, down);
    if (hit && hit->Enabled() && !hit->IsLine()) {
        const int index = hit->MenuIndex();
        if (hit->Count() == 0) {
            // A row without children is selected on the press, and its click is completed in
            // MouseUp. A row with children is dealt with by the press alone and leaves no click
            // pending.
            FMenu->DoSelectItem(FLevel + 1, index, false);
            FMenu->BeginItemClick(FLevel + 1, index, x, y);
        } else {
            FMenu->DoSelectItem(FLevel + 1, index, true);
        }
        return;
    }
    if ((up && CanScroll(false)) || (down && CanScroll(true))) {
        // At most one of `up` and `down` is set, so `down` alone gives the direction. One step
        // comes at once, the next after 500 ms, then one every 100 ms.
        DoScroll(down);
        SetTimedScroll(down, TimedScrollFirstMs);
    }
}

void TKLVSubMenu::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Comes first so that a release ends the repeated scrolling wherever the pointer is.
    ResetTimedScroll();
    TCustomControl::MouseUp(button, shift, x, y);
    bool up, down;
    TMenuItem* hit = TestMouseHitSubMenu(x, y, up, down);
    if (hit && hit->Enabled() && !hit->IsLine() && hit->Count() == 0)
        FMenu->EndItemClick(FLevel + 1, hit->MenuIndex(), x, y);
}

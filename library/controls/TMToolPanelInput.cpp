// The tool panel's selection, activation, keys, mouse and the moving of
// buttons and sections, by Shift and an arrow or by dragging.
//
// The panel detects its own clicks and double clicks: a press, a release
// that does not move away, and a second press within 500 ms on the
// platform clock, the pointer staying within the square root of 5 pixels.
#include <algorithm>

#include "library/controls/TMToolPanel.h"
#include "platform/Clock.h"
#include "platform/SyncObjs.h"
#include "platform/windows/Forms.h"

namespace {

// All four edges at -1 stand for "no rectangle". An empty rectangle at 0,0 is a different value,
// so IsNull compares every edge, while HasSize asks whether there is anything to show.
constexpr TRect NullRect{-1, -1, -1, -1};
bool IsNull(const TRect& r) { return r.Left == -1 && r.Top == -1 && r.Right == -1 && r.Bottom == -1; }
bool HasSize(const TRect& r) { return r.Width() > 0 && r.Height() > 0; }

// The virtual key codes of plus and minus on the numeric keypad.
constexpr int VK_ADD_KEY = 107;
constexpr int VK_SUBTRACT_KEY = 109;
// A drag begins once the pointer is more than this far (squared) from the press.
constexpr int DragStartSquared = 10;
// A double click allows this much movement (squared) from the first press.
constexpr int ClickSlopSquared = 5;
constexpr int AutoScrollStep = 30;

}  // namespace

// --- Selection and state ------------------------------------------------------------------

int TMToolPanel::GetSelBtn() const {
    // The stored index is clamped on each read, so a value left over from a longer list still
    // names an existing item. With 3 items a stored 7 reads as 2 and a stored -1 reads as 0; -1
    // comes back only when there are no items.
    if (!FButtons || FButtons->Count() == 0) return -1;
    return std::clamp(FSelIndex, 0, FButtons->Count() - 1);
}

// Press, drag and hot item all refer to the old selection, so they are ended before the index
// changes. The point -1,-1 makes EndDragMode cancel without a drop.
void TMToolPanel::SetSelBtn(int index) {
    index = FButtons->Count() == 0 ? -1 : std::clamp(index, 0, FButtons->Count() - 1);
    if (index != FSelIndex) {
        EndSelBtnClicked();
        EndDragMode(-1, -1);
        SetHotBtnIdx(-1);
        const int before = FSelIndex;
        FSelIndex = index;
        InvalidateButton(before);
        InvalidateButton(index);
    }
    // Runs even when the index is unchanged, so selecting the current item again brings it back
    // into view.
    ScrollButtonInView(index);
}

void TMToolPanel::ScrollButtonInView(int index) {
    if (!FButtons || index < 0 || index >= FButtons->Count() || !IsWorking()) return;
    TMToolPanelButton* item = FButtons->GetButtons(index);
    // A button inside a collapsed section is revealed by expanding that section, and only then is
    // its rectangle asked for. Selecting a hidden button therefore opens its section.
    if (item->Hidden()) {
        const int own = item->FindOwnSection();
        if (own >= 0) FButtons->GetButtons(own)->SetIsCollapsedSection(false);
    }
    TRect r;
    if (item->GetTotalRect(r)) ScrollInView(r);
}

// Reading also repairs: during a drag, without a window handle or with an index out of range, the
// stored hot index is reset to -1.
int TMToolPanel::GetHotBtnIdx() {
    if (!FDragging && FButtons && FHotIndex >= 0 && FHotIndex < FButtons->Count() && HandleAllocated())
        return FHotIndex;
    FHotIndex = -1;
    return -1;
}

void TMToolPanel::SetHotBtnIdx(int index) {
    if (FDragging || !FButtons || index < 0 || index >= FButtons->Count() || !HandleAllocated()) index = -1;
    if (index != FHotIndex) {
        // A new hot item ends a pending press, so MouseDown has to set the hot item before it
        // calls BeginSelBtnClicked. During a drag the press is kept, because MouseMove continues
        // the drag only while it is set.
        if (!FDragging) EndSelBtnClicked();
        const int before = FHotIndex;
        FHotIndex = index;
        SetHint(index >= 0 ? FButtons->GetButtons(index)->Hint : AnsiString());
        if (Application) Application->CancelHint();
        InvalidateButton(before);
        InvalidateButton(index);
    }
    AdjustMouseCapture();
}

// Arms the press that MouseMove may turn into a drag. It stays unset when nothing is selected or
// there is no window.
void TMToolPanel::BeginSelBtnClicked() {
    FSelPressed = GetSelBtn() >= 0 && HandleAllocated();
    AdjustMouseCapture();
}

void TMToolPanel::EndSelBtnClicked() {
    FSelPressed = false;
    AdjustMouseCapture();
}

bool TMToolPanel::IsSelBtnClicked() {
    if (GetSelBtn() < 0 || !HandleAllocated()) FSelPressed = false;
    return FSelPressed;
}

// The one place that takes or releases the mouse, called after each change of the flags it reads.
// A hot item or a completed click keeps the capture so that the panel still sees the pointer leave
// its client area, which clears the hot item and stops a pending double click.
void TMToolPanel::AdjustMouseCapture() {
    if (!HandleAllocated()) return;
    const bool hold = FDragging || FSelPressed || FHotIndex >= 0 || FLeftPressedInside || FClickCompleted;
    const bool held = GetCapture() == Handle();
    if (hold && !held) SetCapture(Handle());
    if (!hold && held) ReleaseCapture();
}

// --- Activation ---------------------------------------------------------------------------

bool TMToolPanel::EmulateSelBtnClick() {
    const int s = GetSelBtn();
    if (s < 0 || FDragging) return false;
    const TMToolPanelButton* item = FButtons->GetButtons(s);
    if (item->IsSection() || !item->GetEnabled()) return false;
    ScrollButtonInView(s);
    // The destructor ends the flash on every way out, including an exception from Update, so the
    // item cannot stay painted in the flash colour.
    struct TFlashOff {
        TMToolPanel* Panel;
        int Index;
        ~TFlashOff() {
            Panel->FClickFlash = false;
            Panel->InvalidateButton(Index);
        }
    };
    FClickFlash = true;
    InvalidateButton(s);
    TFlashOff off{this, s};
    // Invalidating only queues a repaint. Update paints the flash now, before Sleep blocks the
    // thread and its messages for ClickFlashMs.
    Update();
    Sleep(ClickFlashMs);
    return true;
}

// Activates the selected item. A section toggles between collapsed and expanded without raising
// OnButtonAction; a disabled button does nothing and gives false.
bool TMToolPanel::DoClickSelBtn(TShiftState shift, bool flash) {
    const int s = GetSelBtn();
    if (s < 0 || FDragging) return false;
    TMToolPanelButton* item = FButtons->GetButtons(s);
    if (item->IsSection()) {
        item->SetIsCollapsedSection(!item->GetIsCollapsedSection());
        return true;
    }
    if (!item->GetEnabled()) return false;
    if (flash) EmulateSelBtnClick();
    EndSelBtnClicked();
    SetHotBtnIdx(-1);
    // Paints the item without flash and hot colour before the handler runs, since a long handler
    // would otherwise leave the flash on screen.
    Update();
    if (OnButtonAction) OnButtonAction(this, item, s, shift);
    return true;
}

// --- Moving -------------------------------------------------------------------------------

bool TMToolPanel::CanMoveSelBtn(int& endIndex, int& distance, TMToolPanelHowToMove how, int x, int y, TRect* marker) {
    // Works out a move without making it. The block from the selected index to endIndex would
    // shift by distance places, negative toward the front; the result is true when distance is not
    // 0. Only tphmToPoint uses x and y, which arrive in client coordinates and are converted to
    // those of the whole scrolled content.
    const int s = GetSelBtn();
    endIndex = s;
    distance = 0;
    if (marker) *marker = NullRect;
    if (s < 0) return false;
    if (how == tphmToPoint) {
        if (!HandleAllocated() || x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return false;
        ClientPoint2TotalPoint(x, y);
    }
    const int n = MaxButtonsInRow();
    const int hs = FBtnHorzSpace, vs = FBtnVertSpace, sh = FSectionHeight, bh = FBtnHeight;
    const int count = FButtons->Count();
    auto at = [this](int i) { return FButtons->GetButtons(i); };
    TRect mark = NullRect;
    const TMToolPanelButton* selected = at(s);
    if (!selected->IsSection()) {
        // FindOwnSection gives -1 for buttons ahead of the first header, and the arithmetic holds
        // for them too. p is the place within the section from 0: with the header at 4 and the
        // button at 7, p is 2.
        const int own = selected->FindOwnSection();
        const int c = selected->CountButtonsInSection();
        const int p = s - own - 1;
        switch (how) {
            case tphmLeft:
                if (p > 0) distance = -1;
                break;
            case tphmRight:
                if (p < c - 1) distance = 1;
                break;
            case tphmUp:
                if (p >= n) {
                    distance = -n;
                } else if (own >= 0) {
                    // From the first row the button goes into the section above. Taking the
                    // header's own index puts it last there, as the header slides down behind it.
                    // The loop then goes back past buttons in columns beyond p: with p = 1, the
                    // header at 5 and buttons 1 to 4 in columns 0 to 3, k goes 5, 4, 3.
                    int k = own;
                    while (k - 1 >= 0 && !at(k - 1)->IsSection() && p < at(k - 1)->Column()) --k;
                    distance = k - s;
                }
                break;
            case tphmDown: {
                // A shorter next row takes the button at its end: with n = 4, c = 6 and p = 3, t
                // is min(7, 5) = 5, one row further, so distance is 2.
                const int t = std::min(p + n, c - 1);
                if (p / n < t / n) {
                    distance = t - p;
                } else if (own + c + 1 < count) {
                    // k starts at the next header's index. Once the button has left its place that
                    // header moves up by one, so k is the first place below it. With the button at
                    // 2, p = 1, the header at 3 and buttons 4 to 6 in columns 0 to 2, k stops at 4
                    // and the button lands in column 1.
                    int k = own + c + 1;
                    while (k + 1 < count && !at(k + 1)->IsSection() && at(k + 1)->Column() < p % n) ++k;
                    distance = k - s;
                }
                break;
            }
            case tphmToPoint: {
                // The scan finds the last header g whose top is not below the pointer and counts
                // the b buttons after it. g stays -1 when the pointer is above the first header,
                // and b then counts the buttons that have no section.
                int g = -1, b = 0;
                bool onHeader = false;
                for (int i = 0; i < count; ++i) {
                    const TMToolPanelButton* item = at(i);
                    if (!item->IsSection()) {
                        ++b;
                        continue;
                    }
                    // The header's top follows from what lies above it. With sh = 20, vs = 4 and
                    // bh = 50, two sections and three rows above give 2 * 24 + 4 + 3 * 54 = 214.
                    const int top = item->SectionsAbove() * (sh + vs) + vs + item->RowsAbove() * (bh + vs);
                    if (y < top) break;
                    g = i;
                    b = 0;
                    // A collapsed section counts as header throughout, as its buttons have no
                    // place on screen to aim at. Otherwise the header reaches halfway into the gap
                    // below it.
                    onHeader = item->GetIsCollapsedSection() || y < top + sh + vs / 2;
                }
                if (!onHeader && b > 0) {
                    int target = -1;
                    // Goes back from the last button, skipping rows that start below the pointer;
                    // the first row also takes anything above it. Within the row the button goes
                    // behind the first one whose middle is at or left of the pointer, or else
                    // ahead of the row's first button. The mark fills the gap beside that
                    // neighbour.
                    for (int r = b - 1; r >= 0; --r) {
                        target = g + r + 1;
                        TRect rr;
                        at(target)->GetTotalRect(rr);
                        if (r >= n && y < rr.Top - vs / 2) continue;
                        if (x >= (rr.Left + rr.Right) / 2) {
                            ++target;
                            mark = TRect{rr.Right, rr.Top, rr.Right + hs, rr.Bottom};
                            break;
                        }
                        if (r % n != 0) continue;
                        mark = TRect{rr.Left - hs, rr.Top, rr.Left, rr.Bottom};
                        break;
                    }
                    // target was counted with the button still in its old place, and taking it out
                    // closes that gap. With s = 2 and an insertion ahead of item 5 it lands at 4,
                    // distance 2. Dropping on either side of itself gives target 2 or 3, and both
                    // come to 0.
                    if (s < target) --target;
                    distance = target - s;
                } else if (!(onHeader && g == own)) {
                    // On a header, or where there are no buttons, the button goes to the end of
                    // that section; its own header gives no move. For a header at 6 with 3 buttons
                    // e is 9: a button from 2 ends at 9, as the section moves up by one, while a
                    // button from 12 ends at 10.
                    const int e = g + b;
                    if (s < g) distance = e - s;
                    else if (g < s) distance = e + 1 - s;
                    // The mark here frames the whole section, since no single gap shows the place.
                    // With nothing ahead of the first header it is a thin band around the top gap.
                    if (marker && distance != 0) {
                        TRect boundary;
                        if (g >= 0) at(g)->GetSectionBoundary(boundary);
                        else if (b > 0) at(0)->GetSectionBoundary(boundary);
                        else boundary.Top = boundary.Bottom = vs;
                        mark.Left = hs / 2;
                        mark.Right = mark.Left + FRowWidth + hs;
                        mark.Top = boundary.Top - vs / 2;
                        mark.Bottom = boundary.Bottom + vs / 2;
                    }
                }
                break;
            }
        }
    } else {
        // A section moves together with its buttons, so the block runs from its header to its last
        // button. Left and right have no effect on it.
        const int c = selected->CountButtonsInSection();
        endIndex = s + c;
        auto sectionBefore = [&](int from) {
            for (int k = from; k >= 0; --k)
                if (at(k)->IsSection()) return k;
            return -1;
        };
        auto sectionAfter = [&](int from) {
            for (int k = from; k < count; ++k)
                if (at(k)->IsSection()) return k;
            return -1;
        };
        if (how == tphmUp) {
            const int k = sectionBefore(s - 1);
            // The block jumps the whole neighbour, header and buttons: one with 2 buttons gives
            // -3. Buttons ahead of the first header belong to no section and are not jumped.
            if (k >= 0) distance = -(at(k)->CountButtonsInSection() + 1);
        } else if (how == tphmDown) {
            const int k = sectionAfter(endIndex + 1);
            if (k >= 0) distance = at(k)->CountButtonsInSection() + 1;
        } else if (how == tphmToPoint) {
            TRect r;
            selected->GetSectionBoundary(r);
            // Each section the pointer has reached is passed, and the mark moves on to the far
            // side of the last one passed. Over the section itself, or too far to either side,
            // distance stays 0.
            if (r.Left - hs <= x && x < r.Right + hs) {
                if (y < r.Top) {
                    for (int k = s - 1; k >= 0; --k) {
                        if (!at(k)->IsSection()) continue;
                        TRect boundary;
                        at(k)->GetSectionBoundary(boundary);
                        if (y >= boundary.Bottom) break;
                        distance -= at(k)->CountButtonsInSection() + 1;
                        mark = TRect{boundary.Left, boundary.Top - vs, boundary.Right, boundary.Top};
                    }
                } else if (y >= r.Bottom) {
                    for (int k = endIndex + 1; k < count; ++k) {
                        if (!at(k)->IsSection()) continue;
                        TRect boundary;
                        at(k)->GetSectionBoundary(boundary);
                        if (y < boundary.Top) break;
                        distance += at(k)->CountButtonsInSection() + 1;
                        mark = TRect{boundary.Left, boundary.Bottom, boundary.Right, boundary.Bottom + vs};
                    }
                }
            }
        }
    }
    // The handler may veto a move that is otherwise possible. It is asked on drag moves, on the
    // drop and for a mere check, so being asked doesn't mean that the move will happen.
    if (distance != 0 && OnCanMoveButton) {
        bool canMove = true;
        OnCanMoveButton(this, canMove, s, endIndex, distance);
        if (!canMove) distance = 0;
    }
    if (marker && how == tphmToPoint && distance != 0 && HasSize(mark)) {
        // A place wholly scrolled out of the window is refused, as the user could not see where
        // the drop goes.
        TotalRect2ClientRect(mark);
        const TRect client = ClientRect();
        if (mark.Right <= client.Left || mark.Left >= client.Right || mark.Bottom <= client.Top ||
            mark.Top >= client.Bottom) {
            distance = 0;
        } else {
            *marker = mark;
        }
    }
    return distance != 0;
}

// Carries out a move that CanMoveSelBtn allowed. Both ends of the block must stay within the list,
// or nothing changes and the result is false.
bool TMToolPanel::CommitMoveSelBtn(int endIndex, int distance) {
    const int s = GetSelBtn();
    const int count = FButtons->Count();
    bool moved = false;
    if (s >= 0 && s <= endIndex && endIndex < count) {
        FButtons->BeginUpdate();
        try {
            if (distance > 0 && endIndex + distance < count) {
                // Goes from the end nearest the goal, so that an item still waiting keeps its
                // index. For A B C D, moving A B by 2 first puts B last, giving A C D B, then A at
                // index 2, giving C D A B. The other order would shift B before its turn.
                for (int i = endIndex; i >= s; --i) FButtons->GetButtons(i)->SetIndex(i + distance);
                moved = true;
            } else if (distance < 0 && s + distance >= 0) {
                for (int i = s; i <= endIndex; ++i) FButtons->GetButtons(i)->SetIndex(i + distance);
                moved = true;
            }
        } catch (...) {
            // EndUpdate must match BeginUpdate on the failing path as well, before the exception
            // goes on.
            FButtons->EndUpdate();
            throw;
        }
        FButtons->EndUpdate();
    }
    if (!moved) {
        SetSelBtn(s);
        return false;
    }
    // The move can change the number of rows, so the scroll range is computed anew before
    // SetSelBtn scrolls to the moved item.
    CalcAutoRange();
    SetSelBtn(s + distance);
    // The handler gets the block's old first and last index; adding distance gives the new ones.
    if (OnButtonMoved) OnButtonMoved(this, s, endIndex, distance);
    return true;
}

// Meant for the four directions, as it passes 0,0 for the point. EnableBtnPlacement isn't
// consulted here, unlike for keys and dragging, so a caller can move items while the user cannot.
bool TMToolPanel::MoveButton(TMToolPanelHowToMove how, bool checkOnly) {
    int end, distance;
    if (!CanMoveSelBtn(end, distance, how, 0, 0)) return false;
    if (!checkOnly) CommitMoveSelBtn(end, distance);
    return true;
}

// --- Dragging -----------------------------------------------------------------------------

void TMToolPanel::StopAutoScroll() {
    if (FAutoScroll == 0) return;
    FAutoScroll = 0;
    if (HandleAllocated()) KillTimer(Handle(), AutoScrollTimer);
}

bool TMToolPanel::BeginOrContinueDragMode(int x, int y) {
    const bool wasDragging = FDragging;
    const TRect oldMarker = FDropMarker, oldImage = FDragImage;
    const int s = GetSelBtn();
    // Without a recorded press point, which is -1 after a press that may not start a drag, any
    // drag under way is cancelled.
    if (!EnableBtnPlacement || s < 0 || FPressX == -1 || !HandleAllocated()) {
        EndDragMode(-1, -1);
        return false;
    }
    if (!FDragging) {
        // The press is stored in content coordinates and converted back here for comparison with
        // the pointer. An offset of 3 and 1 gives 10 and is not yet a drag; 3 and 2 gives 13 and
        // starts one.
        int px = FPressX, py = FPressY;
        TotalPoint2ClientPoint(px, py);
        const int dx = px - x, dy = py - y;
        if (dx * dx + dy * dy <= DragStartSquared) return false;
        bool canBegin = true;
        // A refusal isn't remembered: the handler is asked again on each further move while the
        // button is held.
        if (OnCanBeginDrag) OnCanBeginDrag(this, canBegin, s);
        if (!canBegin) return false;
        FDragging = true;
    }
    FHotIndex = -1;
    AdjustMouseCapture();
    if (VertScrollBar()->Visible()) {
        // The scrolling zones at top and bottom are one vertical gap high, but at most half the
        // window, so that they cannot overlap. A change of direction stops the timer first, which
        // starts the step pattern over.
        const int zone = std::max(std::min(ClientHeight() / 2, FBtnVertSpace), 0);
        const int want = y < zone ? -1 : y >= ClientHeight() - zone ? 1 : 0;
        if (want == 0 || (FAutoScroll != 0 && (FAutoScroll < 0) != (want < 0))) StopAutoScroll();
        if (want != 0 && FAutoScroll == 0) {
            SetTimer(Handle(), AutoScrollTimer, AutoScrollMs);
            FAutoScroll = want;
        }
    }
    int end, distance;
    TRect marker;
    // The stored marker doubles as the answer to whether a drop is possible here: Paint picks the
    // drag image's colour by it.
    FDropMarker = CanMoveSelBtn(end, distance, tphmToPoint, x, y, &marker) && HasSize(marker) ? marker : NullRect;
    TRect item;
    if (FButtons->GetButtons(s)->GetTotalRect(item)) {
        // Keeps the point where the item was gripped under the pointer. A press at 130 on an item
        // whose left edge is 100 grips it at 30, so a pointer at 50 puts the image at 20.
        const int left = x - (FPressX - item.Left), top = y - (FPressY - item.Top);
        FDragImage = TRect{left, top, left + item.Width(), top + item.Height()};
    } else {
        FDragImage = NullRect;
    }
    if (!wasDragging) InvalidateButton(s);
    if (FDropMarker != oldMarker) {
        if (!IsNull(oldMarker)) InvalidateClientRect(oldMarker);
        if (!IsNull(FDropMarker)) InvalidateClientRect(FDropMarker);
    }
    if (FDragImage != oldImage) {
        if (!IsNull(oldImage)) InvalidateClientRect(oldImage);
        if (!IsNull(FDragImage)) InvalidateClientRect(FDragImage);
    }
    return true;
}

// Ends a drag and drops at x,y; a point outside the client area, such as -1,-1, cancels. The
// result tells whether a drag was under way, not whether anything moved.
bool TMToolPanel::EndDragMode(int x, int y) {
    if (FEndingDrag) return false;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    };
    // Committing the drop selects the moved item through SetSelBtn, which calls EndDragMode again.
    // The flag makes that inner call return at once.
    FEndingDrag = true;
    TGuard guard{FEndingDrag};
    const bool wasDragging = FDragging;
    const TRect oldMarker = FDropMarker, oldImage = FDragImage;
    // The drag state is cleared before the drop, since the hot item, activation and mouse capture
    // all behave differently while FDragging is set.
    FDragging = false;
    FDropMarker = FDragImage = NullRect;
    StopAutoScroll();
    AdjustMouseCapture();
    if (HandleAllocated()) {
        if (wasDragging) InvalidateButton(GetSelBtn());
        if (!IsNull(oldMarker)) InvalidateClientRect(oldMarker);
        if (!IsNull(oldImage)) InvalidateClientRect(oldImage);
    }
    if (wasDragging && EnableBtnPlacement) {
        int end, distance;
        TRect marker;
        // The move is worked out afresh for the drop point, so OnCanMoveButton has the last word
        // even if it agreed during the drag.
        if (CanMoveSelBtn(end, distance, tphmToPoint, x, y, &marker) && HasSize(marker))
            CommitMoveSelBtn(end, distance);
    }
    return wasDragging;
}

// More than a query: when the capture has gone to another window, the drag is cancelled here.
bool TMToolPanel::InDragMode() {
    if (FDragging && GetSelBtn() >= 0 && HandleAllocated() && GetCapture() == Handle()) return true;
    EndDragMode(-1, -1);
    return false;
}

void TMToolPanel::WMTimerScrollInDragMode(TMessage& message) {
    message.Result = 0;
    if (!FDragging || !VertScrollBar()->Visible()) {
        StopAutoScroll();
        return;
    }
    TMControlScrollBar* bar = VertScrollBar();
    int p = bar->Position();
    // One step at once, a pause of two ticks, then a step every tick.
    if (FAutoScroll < 0) {
        // The size of FAutoScroll counts the ticks: 1 steps, 2 and 3 wait, and 4 steps and stays
        // at 4. The sign is the direction, negative for up.
        if (FAutoScroll == -1 || FAutoScroll < -3) p = std::max(p - AutoScrollStep, 0);
        if (FAutoScroll > -4) --FAutoScroll;
    } else if (FAutoScroll > 0) {
        if (FAutoScroll == 1 || FAutoScroll > 3) p = std::min(p + AutoScrollStep, bar->Range() - ClientHeight());
        if (FAutoScroll < 4) ++FAutoScroll;
    }
    if (p == bar->Position()) return;
    bar->SetPosition(p);
    // The content has moved under a resting pointer, so the last mouse position is played again to
    // find the new drop place.
    BeginOrContinueDragMode(FLastMouseX, FLastMouseY);
}

void TMToolPanel::WndProc(TMessage& message) {
    // Every timer message is taken as an auto-scroll tick and does not reach the base class.
    if (message.Msg == WM_TIMER) {
        WMTimerScrollInDragMode(message);
        return;
    }
    TMAutoScrollingControl::WndProc(message);
    // Asks for arrows, Enter and Escape, which a dialog would otherwise use for itself. The flags
    // are added after the base class has set its own result.
    if (message.Msg == WM_GETDLGCODE) message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

// --- Hit testing and the panel's own clicks -----------------------------------------------

TMToolPanelButton* TMToolPanel::TestButtonHit(int x, int y, bool& onSymbol) {
    onSymbol = false;
    if (!HandleAllocated() || x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return nullptr;
    // With the mouse captured, moves over another window that covers the panel arrive here too;
    // they must not hit the button beneath.
    if (WindowFromPoint(ClientToScreen(TPoint{x, y})) != Handle()) return nullptr;
    ClientPoint2TotalPoint(x, y);
    TMToolPanelButton* item = FButtons->TestButtonAtPoint(x, y);
    if (item && item->IsSection()) {
        TRect r, symbol;
        item->GetTotalRect(r);
        GetSectionSymbolPart(symbol);
        // The symbol's rectangle is relative to the header, hence the added corner of the item.
        onSymbol = x >= r.Left + symbol.Left && x < r.Left + symbol.Right && y >= r.Top + symbol.Top &&
                   y < r.Top + symbol.Bottom;
    }
    return item;
}

void TMToolPanel::NotifyMouseWasMoved(int x, int y, bool& inside) {
    FLastMouseX = x;
    FLastMouseY = y;
    inside = HandleAllocated() && x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
    if (inside) {
        const int dx = x - FLastLeftX, dy = y - FLastLeftY;
        // Once set, FMovedAway stays until the next left press, so going away and coming back
        // still counts as moved. An offset of 2 and 1 gives 5 and is within the limit; 2 and 2
        // gives 8 and is not.
        if (dx * dx + dy * dy > ClickSlopSquared) FMovedAway = true;
    } else {
        FMovedAway = true;
        FClickCompleted = false;
    }
}

void TMToolPanel::NotifyMouseButtonIsDown(int x, int y, bool left, bool& inside, bool& doubleClick) {
    doubleClick = false;
    NotifyMouseWasMoved(x, y, inside);
    // The old flags are read before they are cleared, because they decide whether this press
    // completes a double click. Clearing them for any button means that a right press between two
    // left ones prevents it.
    const bool wasPressedInside = FLeftPressedInside, wasCompleted = FClickCompleted;
    FLeftPressedInside = FClickCompleted = false;
    if (left && inside && !wasPressedInside) {
        const int64_t tick = ClockTick();
        // FMovedAway still refers to the first press here, including the pointer's position at
        // this second one. It is reset only afterwards.
        doubleClick = wasCompleted && !FMovedAway && FLastLeftTick >= 0 && tick - FLastLeftTick <= DoubleClickMs;
        FLastLeftX = x;
        FLastLeftY = y;
        FLastLeftTick = tick;
        FLeftPressedInside = true;
        FMovedAway = false;
    }
    AdjustMouseCapture();
}

void TMToolPanel::NotifyMouseLButtonDoubleClickWasHandled() {
    // Forgetting the press keeps its release from counting as a completed click, so a quick third
    // press isn't taken for another double click.
    FLeftPressedInside = false;
    AdjustMouseCapture();
}

void TMToolPanel::NotifyMouseButtonIsUp(int x, int y, bool left, bool& inside, bool& clicked, bool& moved) {
    clicked = moved = false;
    NotifyMouseWasMoved(x, y, inside);
    const bool wasPressedInside = FLeftPressedInside;
    FLeftPressedInside = FClickCompleted = false;
    if (left && inside && wasPressedInside) {
        clicked = true;
        moved = FMovedAway;
        // Only a release that did not move away can be the first half of a double click.
        FClickCompleted = !FMovedAway;
    }
    AdjustMouseCapture();
}

// --- Events -------------------------------------------------------------------------------

void TMToolPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!IsWorking()) {
        TMAutoScrollingControl::MouseDown(button, shift, x, y);
        return;
    }
    // A press on a section symbol, on no item or with another button leaves this at -1, which
    // keeps a drag from starting.
    FPressX = FPressY = -1;
    if (button == mbLeft || button == mbRight) {
        EndDragMode(-1, -1);
        SetHotBtnIdx(-1);
        EndSelBtnClicked();
        if (CanFocus() && !Focused()) SetFocus();
    }
    TMAutoScrollingControl::MouseDown(button, shift, x, y);
    bool inside, doubleClick;
    NotifyMouseButtonIsDown(x, y, button == mbLeft, inside, doubleClick);
    bool onSymbol;
    TMToolPanelButton* item = TestButtonHit(x, y, onSymbol);
    if (item && button == mbLeft) {
        SetHotBtnIdx(item->Index());
        if (!onSymbol) {
            SetSelBtn(item->Index());
            if (doubleClick) {
                NotifyMouseLButtonDoubleClickWasHandled();
                // The action runs at the second press, without waiting for the release.
                DoClickSelBtn(shift, true);
            } else {
                BeginSelBtnClicked();
                int px = x, py = y;
                // Kept in content coordinates so that the point stays with the item when the panel
                // scrolls during the drag.
                ClientPoint2TotalPoint(px, py);
                FPressX = px;
                FPressY = py;
            }
        } else if (!doubleClick) {
            const int s = GetSelBtn();
            // Before a section collapses, a selection on one of its buttons moves to the header;
            // otherwise it would stay on a hidden item.
            if (!item->GetIsCollapsedSection() && s >= 0 && !FButtons->GetButtons(s)->IsSection() &&
                FButtons->GetButtons(s)->FindOwnSection() == item->Index())
                SetSelBtn(item->Index());
            item->SetIsCollapsedSection(!item->GetIsCollapsedSection());
        }
    } else if (item && button == mbRight) {
        SetSelBtn(item->Index());
    }
    // The panel's own detection replaces whatever ssDouble came with the event.
    if (doubleClick) shift.Include(ssDouble);
    else shift.Exclude(ssDouble);
    // Raised for presses that hit no item too, and after a double click's action has run. The
    // position is in screen coordinates.
    if (OnPanelClick) {
        const TPoint screen = ClientToScreen(TPoint{x, y});
        OnPanelClick(this, button, shift, screen.X, screen.Y);
    }
}

void TMToolPanel::MouseMove(TShiftState shift, int x, int y) {
    TMAutoScrollingControl::MouseMove(shift, x, y);
    if (!IsWorking()) return;
    bool inside;
    NotifyMouseWasMoved(x, y, inside);
    // A drag whose mouse capture went elsewhere is over, without a drop.
    if (FDragging && !InDragMode()) return;
    // While a press is armed the pointer only starts or continues a drag, and the hot item isn't
    // followed.
    if (IsSelBtnClicked()) {
        BeginOrContinueDragMode(x, y);
        return;
    }
    EndDragMode(-1, -1);
    bool onSymbol;
    TMToolPanelButton* item = inside ? TestButtonHit(x, y, onSymbol) : nullptr;
    SetHotBtnIdx(item ? item->Index() : -1);
}

void TMToolPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!IsWorking()) {
        TMAutoScrollingControl::MouseUp(button, shift, x, y);
        return;
    }
    // The drop comes first, while the drag state is intact. The release of any button ends the
    // drag.
    EndDragMode(x, y);
    EndSelBtnClicked();
    SetHotBtnIdx(-1);
    TMAutoScrollingControl::MouseUp(button, shift, x, y);
    bool inside, clicked, moved;
    // Called for the click state it updates; the three results aren't used here.
    NotifyMouseButtonIsUp(x, y, button == mbLeft, inside, clicked, moved);
}

// Takes the nearest item on another row that fits the column, or the first header met on the way.
// Going down from column 2, a next row with only columns 0 and 1 is passed over in favour of the
// next header or a longer row.
void TMToolPanel::SelectLine(bool forward) {
    const int s = GetSelBtn();
    if (s < 0) return;
    const TMToolPanelButton* from = FButtons->GetButtons(s);
    const int step = forward ? 1 : -1;
    for (int i = s + step; i >= 0 && i < FButtons->Count(); i += step) {
        const TMToolPanelButton* item = FButtons->GetButtons(i);
        if (item->SectionsAbove() == from->SectionsAbove() && item->RowsAbove() == from->RowsAbove()) continue;
        const bool columnFits = forward ? item->Column() >= from->Column() : item->Column() <= from->Column();
        if (item->IsSection() || (!item->Hidden() && columnFits)) {
            SetSelBtn(i);
            return;
        }
    }
}

void TMToolPanel::KeyDown(int& key, TShiftState shift) {
    TMAutoScrollingControl::KeyDown(key, shift);
    // A key of 0 means that it has been handled, here as well as on return.
    if (key == 0 || !IsWorking()) return;
    if (key == VK_ESCAPE) {
        EndSelBtnClicked();
        EndDragMode(-1, -1);
        key = 0;
        return;
    }
    if (FDragging || IsSelBtnClicked() || shift.Contains(ssAlt)) return;
    // Tested before Ctrl is ruled out, so Ctrl+Enter activates too and the handler sees the shift
    // state.
    if (key == VK_RETURN) {
        DoClickSelBtn(shift, true);
        key = 0;
        return;
    }
    if (shift.Contains(ssCtrl)) return;
    const bool withShift = shift.Contains(ssShift);
    const int s = GetSelBtn();
    TMToolPanelButton* selected = s >= 0 ? FButtons->GetButtons(s) : nullptr;
    if ((key == VK_SPACE || key == VK_ADD_KEY || key == VK_SUBTRACT_KEY) && !withShift) {
        if (!selected || !selected->IsSection()) return;
        if (key == VK_SPACE) selected->SetIsCollapsedSection(!selected->GetIsCollapsedSection());
        else selected->SetIsCollapsedSection(key == VK_SUBTRACT_KEY);
        key = 0;
        return;
    }
    if (key == VK_ADD_KEY || key == VK_SUBTRACT_KEY) {
        const bool collapse = key == VK_SUBTRACT_KEY;
        // The selection must leave the section before it collapses: ScrollButtonInView below would
        // expand the section of a hidden selection again.
        if (collapse && selected && !selected->IsSection() && selected->FindOwnSection() >= 0)
            SetSelBtn(selected->FindOwnSection());
        FButtons->BeginUpdate();
        try {
            for (int i = 0; i < FButtons->Count(); ++i) FButtons->GetButtons(i)->SetIsCollapsedSection(collapse);
        } catch (...) {
            FButtons->EndUpdate();
            throw;
        }
        FButtons->EndUpdate();
        ScrollButtonInView(GetSelBtn());
        key = 0;
        return;
    }
    const auto move = [&](TMToolPanelHowToMove how) {
        int end, distance;
        if (EnableBtnPlacement && CanMoveSelBtn(end, distance, how, 0, 0)) CommitMoveSelBtn(end, distance);
    };
    switch (key) {
        case VK_LEFT:
            if (!withShift) {
                // There is no wrapping at the ends. Stepping onto a button of a collapsed section
                // expands it, as SetSelBtn scrolls the new item into view.
                if (s > 0) SetSelBtn(s - 1);
            } else {
                move(tphmLeft);
            }
            break;
        case VK_RIGHT:
            if (!withShift) {
                if (s >= 0 && s + 1 < FButtons->Count()) SetSelBtn(s + 1);
            } else {
                move(tphmRight);
            }
            break;
        case VK_UP:
            if (!withShift) SelectLine(false);
            else move(tphmUp);
            break;
        case VK_DOWN:
            if (!withShift) SelectLine(true);
            else move(tphmDown);
            break;
        default: return;
    }
    // An arrow counts as handled even when nothing could move; other keys leave through the
    // default case with their code intact.
    key = 0;
}

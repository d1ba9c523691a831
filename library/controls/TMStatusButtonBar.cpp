/*
 * Draws and runs a row of buttons in the first part of a Windows status bar, with a scroll arrow
 * at each end when the row is too wide. CreateWnd and UpdateButton(-1) measure the buttons into
 * FWidths and FTotalWidth. Painting and hit testing derive positions from these widths and
 * FScrollOffset, so a changed caption, font or picture needs a new measurement first. The mouse
 * handlers turn a point into an element number, keep it in FHotElement and FPressedElement, and
 * repaint through UpdateButton. Holding an arrow repeats the scroll by a window timer, which is
 * stopped before the handle goes.
 */
#include "library/controls/TMStatusButtonBar.h"

#include <algorithm>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVMenu.h"
#include "library/controls/TMPicList.h"
#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/TxTools.h"
#include "platform/Clock.h"
#include "platform/SyncObjs.h"
#include "platform/windows/ActnList.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/WindowFrame.h"

namespace {

constexpr int MinBarHeight = 19;
constexpr int ViewportLeft = 2;
// The button part keeps this much to its right free of buttons.
constexpr int ViewportRightGap = 3;
// Equals ViewportLeft plus ViewportRightGap, 2 + 3. MaxScrollShift uses this sum to get the
// viewport's width, so the three have to change together.
constexpr int PartSlack = 5;
constexpr int HotTint = 10;
constexpr int PressedTint = 20;
constexpr int DefaultTint = 5;
constexpr int FirstScrollStep = 16;
constexpr int FirstRepeatMs = 500;
constexpr int RepeatMs = 50;
constexpr int RightClickSlack = 2;

// The font without underline and strike-out, bold or not.
void TakeFont(TCanvas* canvas, const TFont* font, bool bold) {
    canvas->Font()->Assign(font);
    TFontStyles style = font->Style();
    // SizeOrPaintButton draws the accelerator's underline as a filled rectangle, so the font
    // itself carries none.
    style.Exclude(fsUnderline).Exclude(fsStrikeOut);
    if (bold) style.Include(fsBold);
    else style.Exclude(fsBold);
    canvas->Font()->SetStyle(style);
}

}  // namespace

TMStatusButtonBar::TMStatusButtonBar(TComponent* owner)
    : TStatusBarWindow(owner),
      FButtons(std::make_unique<TMStatusButtons>(this)),
      FCanvas(std::make_unique<TCanvas>()),
      FMenuFont(std::make_unique<TFont>()) {
    FButtons->SetPropName("Buttons");
    ControlStyle() = TControlStyle{csClickEvents, csOpaque, csDoubleClicks};
    SetColor(clBtnFace);
    SetBounds(Left(), Top(), Width(), MinBarHeight);
    SetAlign(alBottom);
    SetParentFont(true);
    FMenuFont->Assign(Font());
    // No window handle exists yet, so a RecreateWnd reached from here returns at once; what counts
    // is the text height taken from the font.
    Perform(CM_FONTCHANGED);
    AdjustBarHeight();
}

TMStatusButtonBar::~TMStatusButtonBar() {
    // Sets csDestroying first, which keeps Notification from measuring and repainting during the
    // teardown.
    Destroying();
    if (MouseCapture()) SetMouseCapture(false);
    // The timer and the capture belong to the window, so they end while its handle may still
    // exist.
    ResetTimedScroll();
    FreeShortCutActions();
    FHelpMenu.reset();
    FButtons.reset();
}

void TMStatusButtonBar::SetButtons(const TMStatusButtons* buttons) { FButtons->Assign(buttons); }

// --- Properties ---------------------------------------------------------------------------

void TMStatusButtonBar::RecreateWnd() {
    // Without a handle there is nothing to rebuild: the fields already hold the new values, and
    // the next CreateWnd reads them.
    if (!HandleAllocated()) return;
    if (MouseCapture()) SetMouseCapture(false);
    // Must come before DestroyWnd, because KillTimer needs the handle the timer was set on.
    ResetTimedScroll();
    DestroyWnd();
    CreateWnd();
}

// Compares after clamping, so a value out of range that lands on the current one costs no new
// window: with FMarginPic at 1, SetMarginPic(0) becomes 1 and returns. A real change goes through
// RecreateWnd, whose CreateWnd measures the buttons again.
void TMStatusButtonBar::SetClamped(int& field, int value, int low, int high) {
    value = std::clamp(value, low, high);
    if (value == field) return;
    field = value;
    RecreateWnd();
}

void TMStatusButtonBar::SetSeparatorColor(TColor value) {
    FSeparatorColor = value;
    RecreateWnd();
}

void TMStatusButtonBar::SetDisabledFgColor(TColor value) {
    FDisabledFgColor = value;
    RecreateWnd();
}

void TMStatusButtonBar::SetMarginPic(int value) { SetClamped(FMarginPic, value, 1, 100); }
void TMStatusButtonBar::SetMarginLR(int value) { SetClamped(FMarginLR, value, 1, 100); }
void TMStatusButtonBar::SetMarginTB(int value) {
    const int clamped = std::clamp(value, 0, 100);
    if (clamped == FMarginTB) return;
    FMarginTB = clamped;
    // The margin enters the height, which the window's creation does not set again.
    AdjustBarHeight();
    RecreateWnd();
}
void TMStatusButtonBar::SetSeparatorWidth(int value) { SetClamped(FSeparatorWidth, value, 0, 10); }
// Zero switches pictures off, since SizeOrPaintButton wants both picture sizes above zero before
// it reserves space.
void TMStatusButtonBar::SetPictureWidth(int value) { SetClamped(FPictureWidth, value, 0, INT32_MAX); }

// A negative height becomes 0, which means no pictures. The bar's height does not depend on this
// value; a picture is centred in whatever height the text and margin give.
void TMStatusButtonBar::SetPictureHeight(int value) {
    value = std::max(value, 0);
    AdjustBarHeight();
    if (value == FPictureHeight) return;
    FPictureHeight = value;
    RecreateWnd();
}

void TMStatusButtonBar::SetControlDrawStyle(TKLVControlDrawStyle value) {
    AdjustBarHeight();
    if (value == FControlDrawStyle) return;
    FControlDrawStyle = value;
    RecreateWnd();
}

void TMStatusButtonBar::SetAeroColorFocusFrame(TColor value) {
    FAeroColorFocusFrame = value;
    // The colour changes neither widths nor window settings, so a repaint is enough here.
    if (HandleAllocated()) Invalidate();
}

void TMStatusButtonBar::SetPictureList(TMPicList* list) {
    if (list == FPictureList) return;
    if (FPictureList) FPictureList->RemoveFreeNotification(this);
    FPictureList = list;
    // Told when the list is freed, so that the bar never draws from a freed one.
    if (FPictureList) FPictureList->FreeNotification(this);
    RecreateWnd();
}

void TMStatusButtonBar::Notification(TComponent* component, TOperation operation) {
    TStatusBarWindow::Notification(component, operation);
    if (operation != opRemove) return;
    // The form may free the action list before the bar.
    if (component == FActionList) FActionList = nullptr;
    if (component != FPictureList) return;
    FPictureList = nullptr;
    // A picture takes part in its button's width, so losing the list calls for a full measurement
    // and not just a repaint.
    if (HandleAllocated() && !ComponentState().Contains(csDestroying)) UpdateButton(-1);
}

// --- Window and layout --------------------------------------------------------------------

unsigned TMStatusButtonBar::StatusBarStyle() const {
    const auto* form = dynamic_cast<const TCustomForm*>(Parent());
    const bool grip = form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin);
    return grip ? SBARS_SIZEGRIP : 0;
}

void TMStatusButtonBar::CreateParams(TCreateParams& params) {
    TStatusBarWindow::CreateParams(params);
    // Kept for SetParts, which reserves the second part's width by it.
    FSizeGrip = params.SizeGrip;
}

// The order matters: SetParts fills FButtonPartWidth, which ComputeButtons needs to clamp the
// scroll offset. Window settings such as the background colour are lost with the old handle and so
// are sent again here.
void TMStatusButtonBar::CreateWnd() {
    TStatusBarWindow::CreateWnd();
    Perform(SB_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
    AdjustBarHeight();
    SetParts();
    ComputeButtons(true);
    SetShortCuts();
    Invalidate();
}

void TMStatusButtonBar::AdjustBarHeight() {
    TKLVMenu::ComputeFontSizes(Font(), FTextHeight, FUnderlineTop, FUnderlineBottom);
    // With a margin of 2 and a text height of 13 this gives 4 + 13 + 5 = 22. With a margin of 0 it
    // would give 18, which is raised to 19.
    const int height = std::max(2 * FMarginTB + FTextHeight + 5, MinBarHeight);
    if (height != Height()) SetHeight(height);
}

// Splits the bar into an owner-drawn part for the buttons and a second part for the size grip. A
// client width of 400 with a 17 pixel scroll bar metric leaves 383 for the buttons. A running
// timed scroll ends, as its limit may change with the width.
void TMStatusButtonBar::SetParts() {
    if (!HandleAllocated()) return;
    ResetTimedScroll();
    FGripPartWidth = FSizeGrip ? GetSystemMetrics(SM_CXVSCROLL) : 2;
    // The lower bound keeps FButtonPartWidth - PartSlack from going negative in a very narrow bar.
    FButtonPartWidth = std::max(ClientWidth() - FGripPartWidth, PartSlack);
    // A right edge of -1 tells the control to extend the last part to the window's own edge.
    int rights[2] = {FButtonPartWidth, -1};
    Perform(SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
    // SBT_OWNERDRAW makes the control ask for the part's painting, which CNDrawItemBar does; no
    // text is stored.
    Perform(SB_SETTEXT, 0 | SBT_OWNERDRAW | SBT_NOBORDERS, 0);
    Perform(SB_SETTEXT, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(""));
}

// With measure set, takes each visible button's width anew; without it, only fits the scroll
// offset to the current part width, which is enough after a resize because the widths do not
// depend on the bar's width.
void TMStatusButtonBar::ComputeButtons(bool measure) {
    if (measure) {
        auto screen = TDeviceContext::CreateScreenCompatible();
        TCanvas canvas(screen.get());
        canvas.Font()->Assign(Font());
        FTotalWidth = 0;
        const int count = std::min(FButtons->Count(), StoredWidths);
        // A width of 0 marks a hidden or absent button, and painting, hit testing and positioning
        // skip it without asking the button again.
        std::fill(std::begin(FWidths), std::end(FWidths), 0);
        for (int i = 0; i < count; ++i) {
            TMStatusButton* button = FButtons->GetButtons(i);
            if (!button->GetVisible()) continue;
            FWidths[i] = SizeOrPaintButton(button, &canvas, TRect{0, 0, 0, Height()}, false, false, false);
            // Counts a separator after the last button too, which MaxScrollShift takes off again.
            // Widths 40 and 60 with a separator of 2 give 104.
            FTotalWidth += FWidths[i] + FSeparatorWidth;
        }
    }
    // Shorter content or a wider bar can leave the old offset beyond the new limit, which would
    // show empty space behind the last button.
    FScrollOffset = std::clamp(FScrollOffset, 0, MaxScrollShift());
}

int TMStatusButtonBar::ButtonWidth(int index) const { return index >= 0 && index < StoredWidths ? FWidths[index] : 0; }

// At this client width the button part is FTotalWidth + PartSlack wide, the narrowest at which
// MaxScrollShift still returns 0.
int TMStatusButtonBar::NeedsWidth() const { return FTotalWidth + FGripPartWidth + PartSlack; }

int TMStatusButtonBar::ScrollArrowHeight() const { return std::max((FTextHeight + 5) * 2 / 3, 10); }

// Gives the offset at which the last button's right edge meets the viewport's right edge. Total
// 500, separator 2, part 305 and arrow width 16 give 498 - (300 - 36) = 234. The early return
// covers content that fits, and past it the result cannot be negative, so 0 to this value is a
// valid range for std::clamp.
int TMStatusButtonBar::MaxScrollShift() const {
    if (FTotalWidth <= FSeparatorWidth || FTotalWidth <= FButtonPartWidth - PartSlack) return 0;
    return (FTotalWidth - FSeparatorWidth) -
           (FButtonPartWidth - PartSlack - 2 * (ScrollButtonWidth() + FSeparatorWidth));
}

// Gives the horizontal extent of the fixed elements, as opposed to the buttons. For the arrows it
// fills in the edges even when it returns false, so a caller that ignores the result has to check
// ScrollBtnsVisible itself.
bool TMStatusButtonBar::ElementLeftRight(int index, int& left, int& right) const {
    const int w = ScrollButtonWidth();
    const int areaRight = FButtonPartWidth - ViewportRightGap;
    const bool scrolls = ScrollBtnsVisible();
    switch (index) {
        case ElementButtonArea: left = ViewportLeft, right = areaRight; return true;
        case ElementScrollFirst: left = ViewportLeft, right = ViewportLeft + w; return scrolls;
        case ElementScrollLast: left = areaRight - w, right = areaRight; return scrolls;
        case ElementViewport:
            // Without arrows the buttons may use the whole button area.
            if (!scrolls) return ElementLeftRight(ElementButtonArea, left, right);
            left = ViewportLeft + w + FSeparatorWidth, right = areaRight - w - FSeparatorWidth;
            return true;
        default: return false;
    }
}

bool TMStatusButtonBar::ComputeButtonPosition(int index, int& left, int& right) const {
    left = right = 0;
    // Numbers from ElementButtonArea upwards name fixed elements, so button indexes must stay
    // below it.
    if (index >= ElementButtonArea) return ElementLeftRight(index, left, right) && left < right;
    if (index < 0 || index >= FButtons->Count() || index > TMStatusButton::MaxVisibleIndex) return false;
    int viewLeft = 0, viewRight = 0;
    ElementLeftRight(ElementViewport, viewLeft, viewRight);
    // Adds up the visible widths before the button, from the scrolled start. With the viewport at
    // 20, an offset of 30, widths 40 and 60 and a separator of 2, button 1 runs from 32 to 92. The
    // result is not cut to the viewport, so a scrolled button can lie partly or wholly outside it.
    int start = viewLeft - FScrollOffset;
    for (int i = 0; i < index; ++i)
        if (FWidths[i] > 0) start += FWidths[i] + FSeparatorWidth;
    left = start;
    right = left + FWidths[index];
    // A hidden button has equal edges and so counts as having no position.
    return left < right;
}

TRect TMStatusButtonBar::ElementRect(int index) const {
    int left = 0, right = 0;
    if (!ComputeButtonPosition(index, left, right)) return TRect{};
    return TRect{left, 0, right, ClientHeight()};
}

// Returns the element under a client point, or -1. A disabled element is still returned, with
// enabled false, so callers have to look at both; the right click for help depends on that.
int TMStatusButtonBar::ButtonHit(int x, int y, bool& enabled) const {
    enabled = false;
    const TRect client = ClientRect();
    if (x < client.Left || x >= client.Right || y < client.Top || y >= client.Bottom) return -1;
    if (HandleAllocated()) {
        const TPoint screen = ClientToScreen(TPoint{x, y});
        // The size grip answers HTBOTTOMRIGHT; a point there belongs to resizing the form and not
        // to a button.
        if (const_cast<TMStatusButtonBar*>(this)->Perform(WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y)) ==
            HTBOTTOMRIGHT)
            return -1;
    }
    int left = 0, right = 0;
    ElementLeftRight(ElementButtonArea, left, right);
    if (x < left || x >= right) return -1;
    // The arrows come before the buttons, because a scrolled button's rectangle can run underneath
    // them.
    if (ScrollBtnsVisible()) {
        ElementLeftRight(ElementScrollFirst, left, right);
        if (x >= left && x < right) {
            enabled = FScrollOffset > 0;
            return ElementScrollFirst;
        }
        ElementLeftRight(ElementScrollLast, left, right);
        if (x >= left && x < right) {
            enabled = FScrollOffset < MaxScrollShift();
            return ElementScrollLast;
        }
    }
    ElementLeftRight(ElementViewport, left, right);
    // Rejects the separators beside the arrows, where the hidden part of a scrolled button would
    // otherwise match.
    if (x < left || x >= right) return -1;
    const int count = std::min(FButtons->Count(), StoredWidths);
    for (int i = 0; i < count; ++i) {
        if (FWidths[i] <= 0 || !ComputeButtonPosition(i, left, right)) continue;
        if (x >= left && x < right) {
            enabled = FButtons->GetButtons(i)->Enabled();
            return i;
        }
    }
    return -1;
}

// A negative index means the whole bar: measure, set the shortcuts and repaint. An index of 0 or
// more repaints one element at its stored width, so it suits a change of state but not one that
// alters the width.
void TMStatusButtonBar::UpdateButton(int index) {
    if (!HandleAllocated()) return;
    if (index < 0) {
        ComputeButtons(true);
        SetShortCuts();
        int left = 0, right = 0;
        ElementLeftRight(ElementButtonArea, left, right);
        InvalidateRect(TRect{left, 0, right, Height()}, true);
        Invalidate();
        return;
    }
    const TRect r = ElementRect(index);
    if (!r.IsEmpty()) InvalidateRect(r, false);
}

// --- Painting -----------------------------------------------------------------------------

int TMStatusButtonBar::SizeOrPaintButton(TMStatusButton* button, TCanvas* canvas, const TRect& rect, bool paint,
                                         bool pressed, bool hot) {
    // The classic style shows a press by moving the content one pixel right and down. The returned
    // width leaves this out, so neighbours do not move.
    const int s = FControlDrawStyle == klvcdsClassic && pressed ? 1 : 0;
    const TColor color = Color();
    TColor back = color;
    // Pressed goes before hot, and hot before default. Outside the Aero style the first two do not
    // apply, so a default button keeps its default tint even when pressed.
    if (FControlDrawStyle == klvcdsAero && pressed) back = BrlShiftColor(color, FAeroColorFocusFrame, PressedTint, 0);
    else if (FControlDrawStyle == klvcdsAero && hot) back = BrlShiftColor(color, FAeroColorFocusFrame, HotTint, 0);
    else if (button->ShowAsDefault() && button->Enabled())
        back = BrlShiftColor(color, FAeroColorFocusFrame, DefaultTint, 0);

    TMNamedPicture* picture = nullptr;
    int pictureSpace = 0;
    TRect pictureRect;
    if (FPictureWidth > 0 && FPictureHeight > 0 && (picture = button->GetNamedPicture())) {
        pictureSpace = FPictureWidth + FMarginPic;
        pictureRect.Left = rect.Left + FMarginLR + s;
        pictureRect.Top = rect.Top + (rect.Height() - FPictureHeight) / 2 + s;
        pictureRect.Right = pictureRect.Left + FPictureWidth;
        pictureRect.Bottom = pictureRect.Top + FPictureHeight;
    }

    if (paint) {
        canvas->Brush()->SetColor(back);
        canvas->FillRect(rect);
        if (button->ShowAsDefault()) {
            const TColor frame = button->Enabled() ? FAeroColorFocusFrame : FDisabledFgColor;
            TKLVComboBox::PaintControlEdges(canvas, rect, back, frame, 1, false, false, true, true, true, true,
                                            psSolid);
            const TRect inner{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
            TKLVComboBox::PaintControlEdges(canvas, inner, clNone, frame, 0, false, false, true, true, true, true,
                                            psSolid);
        }
        if (picture && !pictureRect.IsEmpty()) {
            TBitmap* bitmap = picture->GetBmpRes(button->Enabled() ? npeffNone : npeffGrayed, back, pictureRect.Width(),
                                                 pictureRect.Height());
            // Without a bitmap the place stays blank; its width is already counted, so the text
            // does not move.
            if (bitmap) canvas->Draw(pictureRect.Left, pictureRect.Top, bitmap);
        }
        canvas->Brush()->SetColor(back);
    }

    const TColor fontColor = button->Enabled() ? Font()->Color() : FDisabledFgColor;
    const int textTop = rect.Top + (rect.Height() - FTextHeight) / 2 + s;
    int x = rect.Left + FMarginLR + pictureSpace + s;

    int shortCutWidth = 0;
    const AnsiString shortCut = button->ShortCutResult();
    if (!shortCut.empty()) {
        TakeFont(canvas, Font(), true);
        canvas->Font()->SetColor(fontColor);
        if (paint) canvas->TextOut(x, textTop, shortCut);
        // The extra underscore serves as the gap between the bold shortcut and the caption, and so
        // grows with the font.
        shortCutWidth = canvas->TextWidth(shortCut + "_");
    }
    x += shortCutWidth;

    // Back to the plain font before the caption is measured, since bold text would give another
    // width.
    TakeFont(canvas, Font(), false);
    canvas->Font()->SetColor(fontColor);
    char accel = 0;
    int underlineFrom = -1, underlineTo = -1;
    const AnsiString caption =
        TKLVMenu::ProcessAmpText(button->Text(), button->ShowAmp(), accel, canvas, &underlineFrom, &underlineTo);
    const int captionWidth = canvas->TextWidth(caption);
    if (paint) {
        canvas->TextOut(x, textTop, caption);
        if (accel && underlineFrom >= 0 && underlineTo > underlineFrom) {
            canvas->Brush()->SetColor(fontColor);
            canvas->FillRect(
                TRect{x + underlineFrom, textTop + FUnderlineTop, x + underlineTo, textTop + FUnderlineBottom});
            canvas->Brush()->SetColor(back);
        }
    }
    // With a 16 pixel picture, a picture margin of 3, a shortcut of 20, a caption of 50 and side
    // margins of 4, this is 19 + 20 + 50 + 8 = 97.
    return pictureSpace + shortCutWidth + captionWidth + 2 * FMarginLR;
}

// Fills the full height with the bar's colour first, then draws a strip that stops FMarginTB short
// of the top and bottom: 2 to 20 in a bar 22 high with a margin of 2.
void TMStatusButtonBar::PaintSeparator(TCanvas* canvas, const TRect& rect) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    TRect strip{rect.Left, rect.Top + FMarginTB, rect.Right, rect.Bottom - FMarginTB};
    canvas->Brush()->SetColor(FSeparatorColor);
    canvas->FillRect(strip);
}

void TMStatusButtonBar::PaintScrollButton(bool right, bool enabled, TCanvas* canvas, const TRect& rect, bool pressed,
                                          bool hot) {
    TColor back = Color();
    if (FControlDrawStyle == klvcdsAero && pressed) back = BrlShiftColor(back, FAeroColorFocusFrame, PressedTint, 0);
    else if (FControlDrawStyle == klvcdsAero && hot) back = BrlShiftColor(back, FAeroColorFocusFrame, HotTint, 0);
    TRect fill = rect;
    // Extends the background two pixels towards the bar's outer edge, so that the tint also covers
    // the gap outside the arrow. The arrow itself is centred in the unextended rectangle.
    if (right) fill.Right += 2;
    else fill.Left -= 2;
    canvas->Brush()->SetColor(back);
    canvas->FillRect(fill);
    const int side = ScrollArrowHeight();
    const int shift = FControlDrawStyle == klvcdsClassic && pressed ? 1 : 0;
    const int left = (rect.Left + rect.Right - side) / 2 + shift;
    const int top = (rect.Top + rect.Bottom - side) / 2 + shift;
    TKLVComboBox::PaintFunctionBtn(canvas, TRect{left, top, left + side, top + side},
                                   right ? TKLVComboBox::fbsRightArrow : TKLVComboBox::fbsLeftArrow, clNone, clNone,
                                   clNone, enabled ? Font()->Color() : FDisabledFgColor, 0, false, false, false, false);
}

void TMStatusButtonBar::CNDrawItemBar(TMessage& m) {
    if (m.WParam != 0) return;
    const auto* item = reinterpret_cast<const TDrawItemStruct*>(m.LParam);
    if (!item || !item->DC) return;
    FCanvas->SetHandle(item->DC);
    // The context goes back as it came, also when painting fails.
    struct TRelease {
        TCanvas* Canvas;
        int Saved;
        ~TRelease() {
            // The restore needs the handle still attached, so it comes before the detach.
            Canvas->RestoreDC(Saved);
            Canvas->SetHandle(nullptr);
        }
    } release{FCanvas.get(), FCanvas->SaveDC()};
    TCanvas* canvas = FCanvas.get();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    const int height = item->Item.Height();
    const int top = item->Item.Top;
    int viewLeft = 0, viewRight = 0;
    ElementLeftRight(ElementViewport, viewLeft, viewRight);
    int x = viewLeft - FScrollOffset;
    const int count = std::min(FButtons->Count(), StoredWidths);
    // Starts at the scrolled position, which may be left of the viewport, and stops once past its
    // right edge. Buttons wholly to the left are not painted, but still move x on.
    for (int i = 0; i < count && x <= viewRight; ++i) {
        const int w = FWidths[i];
        if (w <= 0) continue;
        if (x + w >= viewLeft)
            SizeOrPaintButton(FButtons->GetButtons(i), canvas, TRect{x, top, x + w, top + height}, true,
                              i == FPressedElement && FShownPressed, i == FHotElement);
        x += w;
        if (FSeparatorWidth > 0 && x + FSeparatorWidth >= viewLeft && x <= viewRight)
            PaintSeparator(canvas, TRect{x, top, x + FSeparatorWidth, top + height});
        x += FSeparatorWidth;
    }
    // Painted after the buttons on purpose: a button cut by the viewport's edge is drawn at full
    // width, and the arrows and their separators then cover what sticks out.
    if (ScrollBtnsVisible()) {
        int left = 0, right = 0;
        ElementLeftRight(ElementScrollFirst, left, right);
        PaintScrollButton(false, FScrollOffset > 0, canvas, TRect{left, top, right, top + height},
                          FPressedElement == ElementScrollFirst && FShownPressed, FHotElement == ElementScrollFirst);
        if (FSeparatorWidth > 0) PaintSeparator(canvas, TRect{right, top, right + FSeparatorWidth, top + height});
        ElementLeftRight(ElementScrollLast, left, right);
        PaintScrollButton(true, FScrollOffset < MaxScrollShift(), canvas, TRect{left, top, right, top + height},
                          FPressedElement == ElementScrollLast && FShownPressed, FHotElement == ElementScrollLast);
        if (FSeparatorWidth > 0) PaintSeparator(canvas, TRect{left - FSeparatorWidth, top, left, top + height});
    }
    m.Result = 1;
}

// --- Messages -----------------------------------------------------------------------------

void TMStatusButtonBar::WMSizeBar(TMessage&) {
    if (!ComponentState().Contains(csLoading) && Parent()) Parent()->Realign();
    SetParts();
    // The part width is new but the button widths are not, so fitting the offset is enough.
    // SetParts has to run first to supply that width.
    ComputeButtons(false);
    Invalidate();
}

void TMStatusButtonBar::WMGetDlgCodeBar(TMessage& m) {
    // The base class fills in the result, so the arrow key flag is added afterwards; otherwise a
    // dialog would use the arrow keys for its own navigation.
    TStatusBarWindow::Dispatch(m);
    m.Result |= DLGC_WANTARROWS;
}

void TMStatusButtonBar::WMTimerBar(TMessage& m) {
    m.Result = 0;
    DoTimedScroll();
}

void TMStatusButtonBar::CMColorChangedBar(TMessage& m) {
    TStatusBarWindow::Dispatch(m);
    // The control holds its own background colour, which CreateWnd sends to it.
    RecreateWnd();
}

void TMStatusButtonBar::CMFontChangedBar(TMessage& m) {
    AdjustBarHeight();
    RecreateWnd();
    TStatusBarWindow::Dispatch(m);
}

// --- Scrolling ----------------------------------------------------------------------------

bool TMStatusButtonBar::CanScroll(bool forward) const {
    return forward ? FScrollOffset < MaxScrollShift() : FScrollOffset > 0;
}

// The clamp shortens the last step: at offset 230 with a step of 16 and a limit of 234, it stops
// at 234.
void TMStatusButtonBar::DoScroll(bool forward) {
    FScrollOffset += forward ? FScrollStep : -FScrollStep;
    FScrollOffset = std::clamp(FScrollOffset, 0, MaxScrollShift());
    Invalidate();
}

// Arms one further step after the given number of milliseconds. The window timer ticks at its own
// fixed period and the delay is checked against ClockTick, so a new interval needs no new timer.
// At the end of the range it stops the timer instead.
void TMStatusButtonBar::SetTimedScroll(bool forward, int interval) {
    if (!CanScroll(forward) || !HandleAllocated()) {
        ResetTimedScroll();
        return;
    }
    // If SetTimer fails the flag stays false, and the scroll just does not repeat.
    if (!FTimerRunning) FTimerRunning = SetTimer(Handle(), ScrollTimerId, ScrollTimerPeriod);
    FTimedForward = forward;
    FTimedInterval = std::clamp(interval, 50, 59000);
    FTimedArmed = ClockTick();
}

void TMStatusButtonBar::ResetTimedScroll() {
    if (!FTimerRunning) return;
    FTimerRunning = false;
    if (HandleAllocated()) KillTimer(Handle(), ScrollTimerId);
}

// Runs on each timer tick and scrolls only when the armed delay has passed. An arrow press moves
// 16 pixels at once, 16 more after about 500 ms, then 17, 18 and so on at short intervals, so a
// long row goes by faster the longer the arrow is held.
void TMStatusButtonBar::DoTimedScroll() {
    if (!FTimerRunning || !CanScroll(FTimedForward)) {
        ResetTimedScroll();
        return;
    }
    const uint32_t due =
        static_cast<uint32_t>(std::clamp(FTimedInterval / 1000, 0, 59) * 1000 + std::max(FTimedInterval % 1000, 50));
    if (ClockTick() - FTimedArmed < due) return;
    DoScroll(FTimedForward);
    // Grows by a tenth, at least 1 and at most 100: 16 becomes 17, and 20 becomes 22.
    FScrollStep += std::clamp(FScrollStep / 10, 1, 100);
    SetTimedScroll(FTimedForward, RepeatMs);
}

// --- Mouse --------------------------------------------------------------------------------

void TMStatusButtonBar::SetHot(int element) {
    if (element == FHotElement) return;
    const int previous = FHotElement;
    // Stored before the repaints are requested, so that painting finds the new state for both the
    // old and the new element.
    FHotElement = element;
    if (previous >= 0) UpdateButton(previous);
    if (element >= 0) UpdateButton(element);
}

// The element being held and its pressed look are separate: dragging off a button keeps
// FPressedElement but clears FShownPressed, so coming back shows it pressed again.
void TMStatusButtonBar::SetPressed(int element, bool shown) {
    if (element == FPressedElement && shown == FShownPressed) return;
    const int previous = FPressedElement;
    FPressedElement = element;
    FShownPressed = shown;
    if (previous >= 0) UpdateButton(previous);
    if (element >= 0 && element != previous) UpdateButton(element);
}

// Capture lasts while something is hot or pressed. It brings in mouse moves from outside the bar,
// where ButtonHit gives -1; that clears the hot element, and with nothing pressed the capture is
// let go.
void TMStatusButtonBar::UpdateCapture() {
    const bool want = FHotElement >= 0 || FPressedElement >= 0;
    if (want != MouseCapture()) SetMouseCapture(want);
}

// A negative X means that no right press is remembered. With a press at x 100, 102 is still near
// and 103 is not.
bool TMStatusButtonBar::NearRightPress(int x, int y) const {
    return FRightPress.X >= 0 && std::abs(x - FRightPress.X) <= RightClickSlack &&
           std::abs(y - FRightPress.Y) <= RightClickSlack;
}

void TMStatusButtonBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TStatusBarWindow::MouseDown(button, shift, x, y);
    SetHot(-1);
    SetPressed(-1, false);
    ForgetRightPress();
    bool enabled = false;
    const int element = ButtonHit(x, y, enabled);
    if (enabled) {
        SetHot(element);
        if (button == mbLeft) {
            SetPressed(element, true);
            const bool scrollButton = element == ElementScrollFirst || element == ElementScrollLast;
            const bool forward = element == ElementScrollLast;
            // An arrow acts on the press and not on the release; the longer first delay keeps a
            // short click to a single step.
            if (scrollButton && CanScroll(forward)) {
                FScrollStep = FirstScrollStep;
                DoScroll(forward);
                SetTimedScroll(forward, FirstRepeatMs);
            }
        }
    }
    // Does not ask for enabled, so help can also be reached on a disabled button.
    if (button == mbRight && element >= 0) FRightPress = TPoint{x, y};
    UpdateCapture();
}

void TMStatusButtonBar::MouseMove(TShiftState shift, int x, int y) {
    TStatusBarWindow::MouseMove(shift, x, y);
    bool enabled = false;
    const int element = ButtonHit(x, y, enabled);
    const int running = FTimedForward ? ElementScrollLast : ElementScrollFirst;
    // Leaving the arrow ends the repeat, and moving back does not start it again; that takes a new
    // press.
    if (FTimerRunning && element != running) ResetTimedScroll();
    // While an element is held, no other one may light up.
    if (FPressedElement < 0 || element == FPressedElement) SetHot(enabled ? element : -1);
    else SetHot(-1);
    if (FPressedElement < 0) {
        // Once the pointer has strayed too far the right press is forgotten, so returning to the
        // spot before the release shows no help.
        if (FRightPress.X >= 0 && !(element >= 0 && NearRightPress(x, y))) ForgetRightPress();
    } else {
        SetPressed(FPressedElement, element == FPressedElement && enabled);
    }
    UpdateCapture();
}

void TMStatusButtonBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    ResetTimedScroll();
    TStatusBarWindow::MouseUp(button, shift, x, y);
    // Saved before SetPressed clears it, since the click test below compares with it.
    const int pressed = FPressedElement;
    SetHot(-1);
    SetPressed(-1, false);
    bool enabled = false;
    const int element = ButtonHit(x, y, enabled);
    if (pressed >= 0) {
        UpdateButton(pressed);
        // A click needs the left button released over the same, enabled element. The test against
        // Count keeps out the arrows, whose numbers lie above the button indexes.
        if (button == mbLeft && element == pressed && enabled && pressed < FButtons->Count()) {
            // Hot and pressed are both cleared by now, so this releases the capture before the
            // handler runs, which may open another window that needs the mouse.
            UpdateCapture();
            DoButtonClick(FButtons->GetButtons(pressed));
        }
    } else if (button == mbRight && element >= 0 && NearRightPress(x, y)) {
        ForgetRightPress();
        UpdateCapture();
        DoShowHelp(x, y);
    }
    ForgetRightPress();
    if (enabled) SetHot(element);
    UpdateCapture();
}

// --- Clicks and order ---------------------------------------------------------------------

TMStatusButton* TMStatusButtonBar::ButtonByName(const AnsiString& name) const { return FButtons->ByName(name); }

TMStatusButton* TMStatusButtonBar::FindButton(const AnsiString& name) const { return FButtons->Find(name); }

// The bar's handler goes first, and the button's own runs only if handled is still false. A false
// result can mean a null or disabled button, or that no handler claimed the click.
bool TMStatusButtonBar::DoButtonClick(TMStatusButton* button) {
    ResetTimedScroll();
    if (!button || !button->Enabled()) return false;
    bool handled = false;
    if (OnButtonClick) OnButtonClick(this, button, handled);
    if (!handled && button->OnClick) button->OnClick(button, handled);
    return handled;
}

// Only shows a press and does not call the click handlers. The calling thread is blocked for
// PressShownMs.
void TMStatusButtonBar::EmulateButtonPressed(TMStatusButton* button) {
    if (!button || !button->Enabled() || !button->GetVisible() || !HandleAllocated()) return;
    ForgetRightPress();
    const int index = button->Index();
    SetPressed(index, true);
    // Paints at once; a mere invalidation would wait for the message loop, which does not run
    // during the Sleep.
    Update();
    // Clears the state without a repaint, so the pressed picture stays on screen until
    // UpdateButton after the pause.
    FPressedElement = -1;
    FShownPressed = false;
    Sleep(PressShownMs);
    UpdateButton(index);
    Update();
}

void TMStatusButtonBar::SortButtons() {
    // Ends the update from the destructor, so that BeginUpdate is also matched when a compare
    // handler throws.
    struct TBracket {
        TMStatusButtons* Buttons;
        explicit TBracket(TMStatusButtons* b) : Buttons(b) { Buttons->BeginUpdate(); }
        ~TBracket() { Buttons->EndUpdate(); }
    } bracket(FButtons.get());
    std::vector<TMStatusButton*> sorted;
    // Sorts a copy of the pointers, because SetIndex moves items within the collection itself.
    for (int i = 0; i < FButtons->Count(); ++i) sorted.push_back(FButtons->GetButtons(i));
    std::stable_sort(sorted.begin(), sorted.end(), [](TMStatusButton* a, TMStatusButton* b) {
        int result = AnsiCompareText(a->Name(), b->Name());
        TMStatusButtonBar* bar = a->GetBar() ? a->GetBar() : b->GetBar();
        // The handler starts from the name comparison and may replace it. Its answers have to be
        // consistent, as std::stable_sort needs a strict ordering; a result of 0 leaves two
        // buttons in their present order.
        if (bar && bar->OnCompareButtons) bar->OnCompareButtons(bar, a, b, result);
        return result < 0;
    });
    // Ascending order matters: moving an item to place i shifts only those behind the places
    // already settled. C, A, B becomes A, C, B and then A, B, C.
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i]->SetIndex(static_cast<int>(i));
}

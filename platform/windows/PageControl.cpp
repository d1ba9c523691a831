/*
 * Keeps a list of sheets, draws a tab for each one whose tab is visible and shows the active sheet
 * below. A sheet joins and leaves through SetPageControl or its destructor, and FPages and the
 * sheet's FPageControl are kept in step by InsertPage and RemovePage. Clicks, accelerators and
 * SelectNextPage go through ChangeTo, which raises the events; code that calls SetActivePage
 * raises none. Changes of the active page end in ShowActive, which sets the sheets' visibility and
 * repaints.
 */
#include "platform/windows/PageControl.h"

#include <algorithm>

#include "platform/windows/StdCtrls.h"

namespace {
// Blank room on either side of a tab's text.
constexpr int TabPadding = 6;
// How far the active tab stands out of the row.
constexpr int ActiveLift = 2;
}  // namespace

// --- TTabSheet ----------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    ControlStyle().Include(csAcceptsControls);
    SetColor(clBtnFace);
    // A sheet stays hidden until ShowActive finds it to be the active one.
    SetVisible(false);
}

TTabSheet::~TTabSheet() {
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    if (pageControl == FPageControl) return;
    if (FPageControl) FPageControl->RemovePage(this);
    // By now the old page control has let go of the sheet. The new parent is set before
    // InsertPage, which already places and shows the sheet.
    SetParent(pageControl);
    if (pageControl) pageControl->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// A new caption changes the tab's width and every tab after it.
void TTabSheet::CMTextChangedSheet(TMessage& m) {
    // The base class's Dispatch is named outright, because this class's own would lead back to
    // this handler.
    TWinControl::Dispatch(m);
    if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetTabVisible(bool visible) {
    if (visible == FTabVisible) return;
    FTabVisible = visible;
    if (FPageControl) FPageControl->TabVisibilityChanged(this);
}

// --- TPageControl -------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* owner) : TCustomControl(owner) {
    ControlStyle().Include(csAcceptsControls);
    SetColor(clBtnFace);
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The sheets are children and go with the control; they must not call
    // back into it on their way out.
    for (TTabSheet* page : FPages) page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
    FPages.push_back(page);
    page->FPageControl = this;
    page->SetBounds(DisplayRect().Left, DisplayRect().Top, DisplayRect().Width(), DisplayRect().Height());
    // The first sheet with a visible tab becomes active by itself, without OnChanging or OnChange.
    if (!FActivePage && page->TabVisible()) FActivePage = page;
    ShowActive();
}

void TPageControl::RemovePage(TTabSheet* page) {
    // The successor is sought before the sheet is erased, because NextWithTab starts from its
    // position. Of three sheets with tabs, removing the active last one wraps round to the first.
    if (page == FActivePage) FActivePage = NextWithTab(page, true);
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    page->FPageControl = nullptr;
    ShowActive();
}

void TPageControl::TabVisibilityChanged(TTabSheet* page) {
    if (page == FActivePage && !page->TabVisible()) FActivePage = NextWithTab(page, true);
    if (!FActivePage && page->TabVisible()) FActivePage = page;
    ShowActive();
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && (page->FPageControl != this || !page->TabVisible())) return;
    FActivePage = page;
    ShowActive();
}

void TPageControl::SetActivePageIndex(int index) {
    // The index counts sheets with hidden tabs too. One out of range leaves no page active,
    // whereas one that names a sheet with a hidden tab changes nothing.
    SetActivePage(index >= 0 && index < PageCount() ? Pages(index) : nullptr);
}

bool TPageControl::SelectNextPage(bool goForward) {
    TTabSheet* next = NextWithTab(FActivePage, goForward);
    if (!next || next == FActivePage) return false;
    return ChangeTo(next);
}

bool TPageControl::ChangeTo(TTabSheet* page) {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    // A refusal leaves before anything has changed, so OnChange isn't called.
    if (!allow) return false;
    SetActivePage(page);
    if (OnChange) OnChange(this);
    return true;
}

TTabSheet* TPageControl::NextWithTab(TTabSheet* from, bool goForward) const {
    const int count = PageCount();
    if (count == 0) return nullptr;
    // With no sheet to start from, the search begins just outside the list, so the first step
    // lands on the first or last sheet.
    const int start = from ? from->PageIndex() : (goForward ? -1 : count);
    for (int step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative in C++, hence the second one: one step
        // back from 0 among 3 sheets gives -1, then 2.
        const int i = ((start + (goForward ? step : -step)) % count + count) % count;
        if (FPages[static_cast<size_t>(i)] != from && FPages[static_cast<size_t>(i)]->TabVisible())
            return FPages[static_cast<size_t>(i)];
    }
    return nullptr;
}

void TPageControl::ShowActive() {
    for (TTabSheet* page : FPages) page->SetVisible(page == FActivePage);
    Realign();
    Invalidate();
}

int TPageControl::TabHeight() const {
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas c(screen.get());
    c.Font()->Assign(Font());
    return c.TextHeight("Ag") + 6;
}

int TPageControl::TabWidth(const TTabSheet* page) const {
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas c(screen.get());
    c.Font()->Assign(Font());
    TRect r{0, 0, 0, 0};
    // DT_CALCRECT only sizes the rectangle and draws nothing.
    c.DrawText(page->Caption(), r, DT_SINGLELINE | DT_CALCRECT);
    return r.Width() + 2 * TabPadding;
}

TRect TPageControl::TabRect(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= PageCount() || !Pages(pageIndex)->TabVisible()) return TRect{};
    const int height = TabHeight();
    // Starts 2 in, which leaves the active tab room to widen to the left. Tabs 42 and 50 wide span
    // 2 to 44 and 44 to 94; hidden ones take no room.
    int left = ActiveLift;
    for (int i = 0; i < pageIndex; ++i)
        if (Pages(i)->TabVisible()) left += TabWidth(Pages(i));
    return TRect{left, ActiveLift, left + TabWidth(Pages(pageIndex)), height};
}

TTabSheet* TPageControl::PageAtPos(TPoint p) const {
    for (int i = 0; i < PageCount(); ++i) {
        const TRect r = TabRect(i);
        // Tests from 0 and not from r.Top, so the strip into which the active tab rises counts as
        // part of the tab. The open right edge gives a shared border to one tab only.
        if (r.Width() > 0 && p.X >= r.Left && p.X < r.Right && p.Y >= 0 && p.Y < r.Bottom) return Pages(i);
    }
    return nullptr;
}

TRect TPageControl::DisplayRect() const {
    const TRect client = ClientRect();
    // The 2 on each side is room for the frame Paint draws. The maxima keep a very small control
    // from yielding a negative size.
    return TRect{client.Left + 2, client.Top + TabHeight() + 2, std::max(client.Left + 2, client.Right - 2),
                 std::max(client.Top + TabHeight() + 2, client.Bottom - 2)};
}

void TPageControl::AlignControls(TControl* changed, TRect& rect) {
    const TRect display = DisplayRect();
    // Hidden sheets are sized too, so they already fit when their turn comes.
    for (TTabSheet* page : FPages) page->SetBounds(display.Left, display.Top, display.Width(), display.Height());
    rect = display;
    TCustomControl::AlignControls(changed, rect);
}

// Alt with a tab's accelerator chooses its page; any other character goes
// on to the controls of the pages.
void TPageControl::CMDialogCharPages(TMessage& m) {
    const char ch = static_cast<char>(m.WParam & 0xFF);
    for (TTabSheet* page : FPages) {
        if (!page->TabVisible() || !IsAccel(ch, page->Caption()) || !CanFocus()) continue;
        // The character counts as used even if the page is already active or OnChanging refuses.
        // Where captions share an accelerator, the first one wins.
        m.Result = 1;
        if (page != FActivePage) ChangeTo(page);
        return;
    }
    TCustomControl::Dispatch(m);
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    TTabSheet* page = PageAtPos(TPoint{x, y});
    if (!page || page == FActivePage) return;
    ChangeTo(page);
}

void TPageControl::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Font()->Assign(Font());
    const TRect display = DisplayRect();
    TRect frame{display.Left - 2, display.Top - 2, display.Right + 2, display.Bottom + 2};
    c->DrawEdge(frame, EDGE_RAISED, BF_RECT);
    for (int i = 0; i < PageCount(); ++i) {
        TRect r = TabRect(i);
        if (r.Width() == 0) continue;
        const bool active = Pages(i) == FActivePage;
        // The active tab grows to both sides and up to the top edge. One row more at the bottom
        // covers the frame's upper line, so tab and page look joined.
        if (active) r = TRect{r.Left - ActiveLift, 0, r.Right + ActiveLift, r.Bottom + 1};
        c->Brush()->SetColor(Color());
        c->FillRect(r);
        TRect edge = r;
        c->DrawEdge(edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        c->Brush()->SetStyle(bsClear);
        // "&" underlines the tab's accelerator, as on every caption.
        TRect text = r;
        c->DrawText(Pages(i)->Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
        // The next tab's FillRect needs a solid brush again.
        c->Brush()->SetStyle(bsSolid);
    }
}

/*
 * Holds the rows of a report list and paints them itself, with a header above them. The geometry
 * follows from the row height, measured from the font, and from the index of the top row. Adding
 * or clearing rows goes through ItemsChanged, which refreshes the scroll bar and the whole window,
 * while a change to one row invalidates just its rectangle. Scrolling goes through ScrollTo, which
 * keeps the top row in range.
 */
#include "platform/windows/ListView.h"

#include <algorithm>

#include "platform/windows/WindowFrame.h"

namespace {
constexpr int CellIndent = 3;
}

// --- TListItem ----------------------------------------------------------------------------

TListView* TListItem::ListView() const { return FOwner->Owner(); }

void TListItem::SetCaption(const AnsiString& caption) {
    FCaption = caption;
    Update();
}

bool TListItem::Selected() const { return ListView()->FSelected == this; }

void TListItem::SetSelected(bool selected) {
    TListView* view = ListView();
    TListItem* previous = view->FSelected;
    // Leaves when nothing would change: selecting the selected row, or deselecting one that is not
    // selected. The latter keeps another row's selection intact.
    if (selected == (previous == this)) return;
    view->FSelected = selected ? this : nullptr;
    if (previous) previous->Update();
    Update();
}

void TListItem::MakeVisible(bool partialOK) {
    TListView* view = ListView();
    const int index = Index();
    // At least one row is assumed, since with 0 the scroll below would go one row past the wanted
    // one.
    const int rows = std::max(view->VisibleRowCount(), 1);
    if (index < view->FTopIndex) view->ScrollTo(index);
    else if (index >= view->FTopIndex + rows && !(partialOK && index == view->FTopIndex + rows))
        view->ScrollTo(index - rows + 1);
}

void TListItem::Update() {
    TListView* view = ListView();
    const TRect r = view->ItemRect(Index());
    if (!r.IsEmpty()) view->InvalidateRect(r, false);
}

// --- TListItems ---------------------------------------------------------------------------

TListItem* TListItems::Add() {
    // Count is taken before the row is appended, so it is the new row's index. Rows are held by
    // pointer, so a returned item stays valid while the list grows, until Clear.
    FItems.push_back(std::make_unique<TListItem>(this, Count()));
    FOwner->ItemsChanged();
    return FItems.back().get();
}

void TListItems::Clear() {
    // The selection points into the rows, so it is reset before they are destroyed.
    FOwner->FSelected = nullptr;
    FItems.clear();
    FOwner->FTopIndex = 0;
    FOwner->ItemsChanged();
}

// --- TListView ----------------------------------------------------------------------------

TListView::TListView(TComponent* owner) : TCustomControl(owner), FItems(std::make_unique<TListItems>(this)) {
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView() = default;

TListColumn& TListView::AddColumn() {
    FColumns.emplace_back();
    Invalidate();
    // The reference points into a vector: the next AddColumn may move the columns, so it should
    // not be kept across that call.
    return FColumns.back();
}

void TListView::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.BorderWidth = 2;
}

int TListView::RowHeight() const {
    if (FRowHeight > 0) return FRowHeight;
    // A screen context is used, so the height can be measured before the list has a window.
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    canvas.Font()->Assign(Font());
    FRowHeight = canvas.TextHeight("Wg") + 2;
    return FRowHeight;
}

void TListView::CMFontChangedList(TMessage& m) {
    // The cached height is dropped before the base handles the message, so a measurement made from
    // there on uses the new font.
    FRowHeight = -1;
    TCustomControl::Dispatch(m);
}

// With rows of 16 the header takes 20, so a client height of 146 holds 126 / 16 = 7 full rows. A
// window lower than its header gives 0.
int TListView::VisibleRowCount() const { return std::max((ClientHeight() - HeaderHeight()) / RowHeight(), 0); }

TRect TListView::ItemRect(int index) const {
    if (index < FTopIndex || index >= FItems->Count()) return TRect{};
    const int top = HeaderHeight() + (index - FTopIndex) * RowHeight();
    // A last row that is cut off at the bottom still gets its full rectangle; just rows that start
    // below the client area are empty.
    if (top >= ClientHeight()) return TRect{};
    return TRect{0, top, ClientWidth(), top + RowHeight()};
}

void TListView::ItemsChanged() {
    UpdateScrollBar();
    Invalidate();
}

void TListView::ScrollTo(int top) {
    // The last page stays filled: 20 rows with 7 visible allow a top index of at most 13.
    top = std::clamp(top, 0, std::max(FItems->Count() - VisibleRowCount(), 0));
    if (top == FTopIndex) return;
    FTopIndex = top;
    UpdateScrollBar();
    Invalidate();
}

void TListView::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // The range includes its end, so 20 rows give 19. With a page of 7 the bar's last position is
    // 19 - 7 + 1 = 13, the same limit as in ScrollTo.
    info.nMax = std::max(FItems->Count() - 1, 0);
    info.nPage = static_cast<unsigned>(std::max(VisibleRowCount(), 1));
    info.nPos = FTopIndex;
    SetScrollInfo(Handle(), SB_VERT, info, true);
}

void TListView::WMVScrollList(TMessage& m) {
    const int code = static_cast<int>(m.WParam & 0xFFFF);
    const int page = std::max(VisibleRowCount(), 1);
    switch (code) {
        case SB_LINEUP: return ScrollTo(FTopIndex - 1);
        case SB_LINEDOWN: return ScrollTo(FTopIndex + 1);
        case SB_PAGEUP: return ScrollTo(FTopIndex - page);
        case SB_PAGEDOWN: return ScrollTo(FTopIndex + page);
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            TScrollInfo info;
            info.fMask = SIF_TRACKPOS;
            // The position is asked from the bar because the message itself carries just 16 bits
            // of it.
            if (GetScrollInfo(Handle(), SB_VERT, info)) ScrollTo(info.nTrackPos);
            return;
        }
        default: return;
    }
}

void TListView::WMSizeList(TMessage& m) {
    // The base takes the new size first; the page size of the scroll bar depends on it.
    TCustomControl::Dispatch(m);
    UpdateScrollBar();
}

void TListView::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    const int header = HeaderHeight(), row = RowHeight();
    int x = 0;
    for (const TListColumn& column : FColumns) {
        TRect cell{x, 0, x + column.Width, header};
        canvas.Brush()->SetColor(clBtnFace);
        canvas.FillRect(cell);
        TRect edge = cell;
        canvas.DrawEdge(edge, EDGE_RAISED, BF_RECT);
        canvas.TextRect(cell, cell.Left + CellIndent, 2, column.Caption);
        x += column.Width;
    }
    for (int i = FTopIndex; i < FItems->Count(); ++i) {
        const int top = header + (i - FTopIndex) * row;
        if (top >= ClientHeight()) break;
        const TListItem* item = FItems->Item(i);
        const bool selected = item == FSelected;
        canvas.Brush()->SetColor(selected ? clHighlight : Color());
        canvas.Font()->SetColor(selected ? clHighlightText : Font()->Color());
        // Without FRowSelect the fill of a selected row has no width, so the space right of its
        // columns keeps the list's colour.
        canvas.FillRect(TRect{0, top, FRowSelect || !selected ? ClientWidth() : 0, top + row});
        int left = 0;
        for (int c = 0; c < ColumnCount(); ++c) {
            // Column 0 shows the caption and column c the sub-item c - 1; a row with fewer
            // sub-items than columns shows blanks.
            const AnsiString text = c == 0                              ? item->Caption()
                                    : c - 1 < item->SubItems()->Count() ? item->SubItems()->Get(c - 1)
                                                                        : AnsiString();
            const TRect cell{left, top, left + FColumns[static_cast<size_t>(c)].Width, top + row};
            canvas.TextRect(cell, cell.Left + CellIndent, top + 1, text);
            left = cell.Right;
        }
    }
}

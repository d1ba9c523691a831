/*
 * Lays out, paints and handles the mouse for a row of header sections that can be resized and
 * reordered. Positions are not stored: each is the sum of the widths before it, so a change of
 * width or order needs just a repaint. A left press starts one of two gestures, FTracking near a
 * border or FPressed inside a section; MouseMove advances it, and MouseUp clears it before calling
 * the event handlers. The control owns its sections, and the gesture fields merely point at them.
 */
#include "platform/windows/ComCtrls.h"

#include <algorithm>

// --- THeaderSection --------------------------------------------------------------------

int THeaderSection::Index() const { return FHeader->IndexOf(this); }

// Walks the sections up to this one, so the cost grows with the index; widths 50, 30 and 40 put
// the third at 80.
int THeaderSection::Left() const {
    int left = 0;
    for (int i = 0; i < FHeader->SectionCount(); ++i) {
        const THeaderSection* s = FHeader->Sections(i);
        if (s == this) break;
        left += s->FWidth;
    }
    return left;
}

void THeaderSection::SetText(const AnsiString& text) {
    if (text == FText) return;
    FText = text;
    FHeader->Invalidate();
}

void THeaderSection::SetWidth(int width) {
    // The upper bound is raised to FMinWidth when the maximum is smaller, because std::clamp needs
    // ordered bounds; the minimum then wins. With minimum 50 and maximum 30, any width becomes 50.
    width = std::clamp(width, FMinWidth, std::max(FMinWidth, FMaxWidth));
    if (width == FWidth) return;
    FWidth = width;
    FHeader->Invalidate();
}

void THeaderSection::SetMinWidth(int width) {
    FMinWidth = std::max(width, 0);
    if (FWidth < FMinWidth) SetWidth(FMinWidth);
}

void THeaderSection::SetMaxWidth(int width) {
    FMaxWidth = std::max(width, 0);
    if (FWidth > FMaxWidth) SetWidth(FMaxWidth);
}

void THeaderSection::SetStyle(THeaderSectionStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    FHeader->Invalidate();
}

// --- THeaderControl --------------------------------------------------------------------

THeaderControl::THeaderControl(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    // Paint covers the whole area, sections first and then the rest, so no background needs to be
    // erased beneath it.
    ControlStyle().Include(csOpaque);
}

THeaderControl::~THeaderControl() = default;

THeaderSection* THeaderControl::AddSection() {
    // Held by unique_ptr, so the returned pointer stays valid when the vector grows or is
    // reordered, until DeleteSection destroys the section.
    FSections.push_back(std::make_unique<THeaderSection>(this));
    Invalidate();
    return FSections.back().get();
}

void THeaderControl::DeleteSection(int index) {
    THeaderSection* section = Sections(index);
    // Both gesture pointers must be dropped before the erase, or the next mouse event would use a
    // destroyed section.
    if (section == FPressed) FPressed = nullptr;
    if (section == FTracking) FTracking = nullptr;
    FSections.erase(FSections.begin() + index);
    Invalidate();
}

void THeaderControl::MoveSection(int from, int to) {
    if (from == to) return;
    auto section = std::move(FSections.at(static_cast<size_t>(from)));
    FSections.erase(FSections.begin() + from);
    // The target counts in the list without the moved section, which makes it the final index:
    // moving 0 to 2 in A B C D gives B C D, then B C A D.
    to = std::clamp(to, 0, SectionCount());
    FSections.insert(FSections.begin() + to, std::move(section));
    Invalidate();
}

// Returns -1 for a section that isn't in this header.
int THeaderControl::IndexOf(const THeaderSection* section) const {
    for (int i = 0; i < SectionCount(); ++i)
        if (FSections[static_cast<size_t>(i)].get() == section) return i;
    return -1;
}

THeaderSection* THeaderControl::SectionAt(int x) const {
    int left = 0;
    for (const auto& s : FSections) {
        // The left edge belongs to the section and the right edge to the next one, so a section of
        // zero width is never hit. Points outside the row give null.
        if (x >= left && x < left + s->Width()) return s.get();
        left += s->Width();
    }
    return nullptr;
}

THeaderSection* THeaderControl::BorderAt(int x) const {
    // The last border nearest the pointer wins, so that a section shrunk to
    // nothing can be pulled open again.
    THeaderSection* found = nullptr;
    int right = 0;
    for (const auto& s : FSections) {
        right += s->Width();
        // Later matches overwrite earlier ones. With widths 100 and 0 both borders lie at 100, and
        // the second, empty section is the one returned.
        if (x >= right - BorderZone && x <= right + BorderZone) found = s.get();
    }
    return found;
}

void THeaderControl::SetStyle(THeaderStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void THeaderControl::Paint() {
    TCanvas* canvas = Canvas();
    int left = 0;
    for (const auto& s : FSections) {
        const TRect r{left, 0, left + s->Width(), Height()};
        left = r.Right;
        if (r.Width() <= 0) continue;
        // A pressed section looks sunken until the press turns into a drag. DrawSection may call
        // OnDrawSection inside this loop, so that handler must not add, delete or move sections.
        DrawSection(s.get(), r, s.get() == FPressed && !FDragging);
    }
    if (left < Width()) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(TRect{left, 0, Width(), Height()});
    }
}

void THeaderControl::DrawSection(THeaderSection* section, const TRect& rect, bool pressed) {
    TCanvas* canvas = Canvas();
    if (section->Style() == hsOwnerDraw) {
        // The frame is the control's; the owner paints inside it.
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(rect);
        if (FStyle == hsButtons) {
            TRect edge = rect;
            canvas->DrawEdge(edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        if (OnDrawSection) OnDrawSection(this, section, rect, pressed);
        return;
    }
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    TRect edge = rect;
    if (FStyle == hsButtons) canvas->DrawEdge(edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    canvas->Brush()->SetStyle(bsClear);
    // The caption sits 4 pixels in, and one more when pressed. Measuring the fixed "Wg" instead of
    // the text keeps captions of all sections at the same height.
    canvas->TextRect(rect, rect.Left + 4 + (pressed ? 1 : 0), (rect.Height() - canvas->TextHeight("Wg")) / 2,
                     section->Text());
    // The canvas is shared with the next section and the fill after the last one, so the clear
    // style must not stay on it.
    canvas->Brush()->SetStyle(bsSolid);
}

void THeaderControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        FPressX = x;
        FDragging = false;
        // Borders are tried first, so a press close to an edge resizes even though it also lies
        // inside a section.
        if (THeaderSection* border = BorderAt(x)) {
            FTracking = border;
            // Remembers how far from the border the press was, so that the border doesn't jump to
            // the pointer. For a section from 100 to 150 pressed at 152 the offset is 2, and
            // moving to 172 gives 172 - 2 - 100 = 70.
            FTrackOffset = x - border->Right();
            if (OnSectionTrack) OnSectionTrack(this, border, border->Width(), tsTrackBegin);
        } else if (THeaderSection* section = SectionAt(x); section && (section->AllowClick() || FDragReorder)) {
            FPressed = section;
            Invalidate();
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void THeaderControl::MouseMove(TShiftState shift, int x, int y) {
    if (FTracking) {
        const int width =
            std::clamp(x - FTrackOffset - FTracking->Left(), FTracking->MinWidth(), FTracking->MaxWidth());
        // Without FFullDrag the width is just reported to OnSectionTrack during the move, and
        // MouseUp applies it.
        if (FFullDrag) FTracking->SetWidth(width);
        if (OnSectionTrack) OnSectionTrack(this, FTracking, width, tsTrackMove);
    } else if (FPressed && FDragReorder && !FDragging && std::abs(x - FPressX) >= DragThreshold) {
        FDragging = true;
        Invalidate();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void THeaderControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FTracking) {
        THeaderSection* section = FTracking;
        FTracking = nullptr;
        // SetWidth applies the limits itself, so both handlers below are given the section with
        // its final width.
        section->SetWidth(x - FTrackOffset - section->Left());
        if (OnSectionTrack) OnSectionTrack(this, section, section->Width(), tsTrackEnd);
        if (OnSectionResize) OnSectionResize(this, section);
    } else if (button == mbLeft && FPressed) {
        THeaderSection* from = FPressed;
        FPressed = nullptr;
        const bool dragged = FDragging;
        FDragging = false;
        Invalidate();
        if (dragged) {
            THeaderSection* to = SectionAt(x);
            // A drop outside the row counts as one on the first section when left of it, otherwise
            // on the last.
            if (!to) to = x < 0 ? FSections.front().get() : FSections.back().get();
            bool allow = true;
            if (to != from && OnSectionDrag) OnSectionDrag(this, from, to, allow);
            // The dragged section takes the target's index: in A B C, dropping A on C gives B C A,
            // and dropping C on A gives C A B. The indexes are looked up after OnSectionDrag,
            // which can refuse the move by clearing allow.
            if (to != from && allow) MoveSection(IndexOf(from), IndexOf(to));
            // Runs after every drag, even one that was refused or ended on the section it began
            // with.
            if (OnSectionEndDrag) OnSectionEndDrag(this);
        }
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

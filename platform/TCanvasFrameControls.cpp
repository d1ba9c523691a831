// The platform's small frame controls in the classic look, pixel by pixel:
// check boxes, scroll arrows, the combo button and the size grip.
#include <algorithm>

#include "platform/TCanvas.h"

namespace {

// Leaves the brush solid and in `color`, as Frame does too. That is why DrawFrameControl puts all
// its painting between SaveDC and RestoreDC.
void Fill(TCanvas& c, const TRect& r, TColor color) {
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(color);
    c.FillRect(r);
}

void Frame(TCanvas& c, const TRect& r, TColor color) {
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(color);
    c.FrameRect(r);
}

// The check mark, 7 × 7, drawn in the middle of the box.
constexpr const char* CheckMark[] = {
    "......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X....",
};

void PaintCheck(TCanvas& c, const TRect& inner, TColor color) {
    // In the 9 × 9 inside of a sunken 13 × 13 box the offset is (9 − 7) / 2 = 1. A box smaller
    // than the mark can give a negative offset; the tests below then cut the mark off at the edges
    // of `inner`.
    const int left = inner.Left + (inner.Width() - 7) / 2;
    const int top = inner.Top + (inner.Height() - 7) / 2;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (CheckMark[y][x] == 'X' && x + left >= inner.Left && x + left < inner.Right && y + top >= inner.Top &&
                y + top < inner.Bottom)
                c.SetPixel(left + x, top + y, color);
}

// A solid triangle whose tip points `towards` (0 up, 1 down, 2 left,
// 3 right); its base is 2 × size − 1 pixels, size a quarter of the
// button's shorter side.
void PaintArrow(TCanvas& c, const TRect& r, unsigned towards, int dx, int dy, TColor color) {
    // A 16 × 16 button gives size 4 and so a base of 7 pixels. The lower bound of 1 keeps at least
    // a single dot on a tiny button.
    const int size = std::max(1, std::min(r.Width(), r.Height()) / 4);
    const int cx = (r.Left + r.Right) / 2 + dx;
    const int cy = (r.Top + r.Bottom) / 2 + dy;
    const bool vertical = towards <= 1;
    const bool forward = towards == 1 || towards == 3;
    for (int row = 0; row < size; ++row) {
        // Row 0 is the tip, and each further row is two pixels wider. With size 4 a downward arrow
        // has its tip at offset 3 − 0 − 2 = 1 and its base at 3 − 3 − 2 = −2; an upward one runs
        // from −2 to 1.
        const int at = (forward ? size - 1 - row : row) - size / 2;
        if (vertical) Fill(c, TRect{cx - row, cy + at, cx + row + 1, cy + at + 1}, color);
        else Fill(c, TRect{cx + at, cy - row, cx + at + 1, cy + row + 1}, color);
    }
}

// Three pairs of diagonal strokes in the bottom-right corner.
void PaintGrip(TCanvas& c, const TRect& r) {
    Fill(c, r, clBtnFace);
    for (int k = 0; k < 3; ++k) {
        // Strokes start 4, 8 and 12 pixels from the right edge: one highlight pixel, two of shadow
        // and one of bare face make up each step of 4.
        const int d = 4 * k + 3;
        for (int i = 0; i <= d && i < r.Width() && i < r.Height(); ++i) {
            const int x = r.Right - 1 - d + i;
            const int y = r.Bottom - 1 - i;
            if (x >= r.Left) c.SetPixel(x, y, clBtnHighlight);
            if (x + 1 < r.Right && x + 1 >= r.Left) c.SetPixel(x + 1, y, clBtnShadow);
            if (x + 2 < r.Right && x + 2 >= r.Left) c.SetPixel(x + 2, y, clBtnShadow);
        }
    }
}

}  // namespace

bool TCanvas::DrawFrameControl(const TRect& rect, unsigned kind, unsigned state) {
    if (!FHandle || rect.IsEmpty()) return false;
    // The painters change the brush and the arrow branch narrows the clip, so every path from here
    // on must reach RestoreDC.
    const int saved = SaveDC();
    const bool flat = state & DFCS_FLAT;
    const bool pushed = state & DFCS_PUSHED;
    const bool inactive = state & DFCS_INACTIVE;
    bool drawn = true;
    if (kind == DFC_BUTTON && (state & 0xFF) == DFCS_BUTTONCHECK) {
        TRect inner = rect;
        if (flat) {
            Frame(*this, rect, clBtnShadow);
            inner = TRect{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
        } else {
            DrawEdge(inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        }
        Fill(*this, inner, pushed || inactive ? clBtnFace : clWindow);
        if (state & DFCS_CHECKED) PaintCheck(*this, inner, inactive ? clGrayText : clWindowText);
    } else if (kind == DFC_SCROLL && (state & 0xFF) == DFCS_SCROLLSIZEGRIP) {
        PaintGrip(*this, rect);
    } else if (kind == DFC_SCROLL && (state & 0xFF) <= DFCS_SCROLLCOMBOBOX && (state & 0xFF) != 4) {
        const unsigned symbol = state & 0xFF;
        // The scroll symbols 0 to 3 are already PaintArrow's directions; the combo button borrows
        // the downward arrow.
        const unsigned towards = symbol == DFCS_SCROLLCOMBOBOX ? 1 : symbol;
        Fill(*this, rect, clBtnFace);
        if (flat || pushed) {
            Frame(*this, rect, clBtnShadow);
        } else {
            TRect edge = rect;
            DrawEdge(edge, EDGE_RAISED, BF_RECT);
        }
        // The glyph stays on the face, inside the edges.
        const int edge = flat || pushed ? 1 : 2;
        IntersectClipRect(TRect{rect.Left + edge, rect.Top + edge, rect.Right - edge, rect.Bottom - edge});
        const int shift = pushed ? 1 : 0;
        if (inactive) {
            // The highlight goes first, one pixel right and down, so that the shadow arrow covers
            // most of it and the rest looks engraved.
            PaintArrow(*this, rect, towards, shift + 1, shift + 1, clBtnHighlight);
            PaintArrow(*this, rect, towards, shift, shift, clBtnShadow);
        } else {
            PaintArrow(*this, rect, towards, shift, shift, clBtnText);
        }
    } else {
        // An unknown kind or symbol paints nothing and returns false, but still passes through
        // RestoreDC to drop the saved state.
        drawn = false;
    }
    RestoreDC(saved);
    return drawn;
}

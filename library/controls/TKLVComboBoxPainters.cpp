// The shared painters of the styled controls (declared in TKLVComboBox.h).
#include <algorithm>

#include "library/controls/TKLVComboBox.h"

namespace {

// The pen as a painter found it, put back when the painter ends.
class TPenKeeper {
public:
    // Reads the pen through the canvas's own pointer, so the canvas must outlive the keeper.
    // Create it before the first pen change, or the changed values are what gets restored.
    explicit TPenKeeper(TCanvas* canvas)
        : FPen(canvas->Pen()),
          FColor(FPen->Color()),
          FStyle(FPen->Style()),
          FMode(FPen->Mode()),
          FWidth(FPen->Width()) {}
    // Runs on every way out of the scope, which lets the painters return early without restoring
    // by hand.
    ~TPenKeeper() {
        FPen->SetColor(FColor);
        FPen->SetStyle(FStyle);
        FPen->SetMode(FMode);
        FPen->SetWidth(FWidth);
    }
    // A copy would put the same pen back a second time, over changes made in between.
    TPenKeeper(const TPenKeeper&) = delete;
    TPenKeeper& operator=(const TPenKeeper&) = delete;

private:
    // Must stay the first member: members are initialised in declaration order, and the others are
    // read through it.
    TPen* FPen;
    TColor FColor;
    TPenStyle FStyle;
    TPenMode FMode;
    int FWidth;
};

// The same guard for the brush, also used around single fills.
class TBrushKeeper {
public:
    explicit TBrushKeeper(TCanvas* canvas)
        : FBrush(canvas->Brush()), FColor(FBrush->Color()), FStyle(FBrush->Style()) {}
    ~TBrushKeeper() {
        FBrush->SetColor(FColor);
        // The style goes back after the colour, so a colour change that touched the style would be
        // undone as well.
        FBrush->SetStyle(FStyle);
    }
    TBrushKeeper(const TBrushKeeper&) = delete;
    TBrushKeeper& operator=(const TBrushKeeper&) = delete;

private:
    TBrush* FBrush;
    TColor FColor;
    TBrushStyle FStyle;
};

// Sets all four pen properties, so no caller depends on what the pen held before. It saves
// nothing: a TPenKeeper further up has to restore the pen.
void SolidPen(TCanvas* canvas, TColor color, TPenStyle style = psSolid) {
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(style);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(color);
}

void Line(TCanvas* canvas, int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// Callers rule out clNone first. Empty rectangles are accepted, so PaintFunctionBtn can pass
// margin strips without testing them.
void Fill(TCanvas* canvas, const TRect& r, TColor color) {
    if (r.IsEmpty()) return;
    TBrushKeeper keep(canvas);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

// `r` less `by` pixels on each requested side.
TRect Shrunk(const TRect& r, int by, bool left, bool top, bool right, bool bottom) {
    // The result can be empty or inverted for a small rectangle; callers rely on a later IsEmpty
    // test.
    return TRect{r.Left + (left ? by : 0), r.Top + (top ? by : 0), r.Right - (right ? by : 0),
                 r.Bottom - (bottom ? by : 0)};
}

bool IsCheckOrRadio(TKLVFunctionBtnSymbol s) {
    // Range test on the enumerators 1 to 5: a symbol inserted among them joins the group, and
    // reordering them breaks it.
    return s >= TKLVComboBox::fbsCheckboxChecked && s <= TKLVComboBox::fbsRadioUnchoosen;
}
bool IsRadio(TKLVFunctionBtnSymbol s) {
    return s == TKLVComboBox::fbsRadioChoosen || s == TKLVComboBox::fbsRadioUnchoosen;
}
// Also a range test, on the values 11 to 13.
bool IsTree(TKLVFunctionBtnSymbol s) { return s >= TKLVComboBox::fbsTreeBranch && s <= TKLVComboBox::fbsTreeExpanded; }

// The smallest widths (and heights) at which one and two pixels of the
// corners can be cut, by how many of the two sides are requested.
void MinimumSizes(bool first, bool second, int& forOne, int& forTwo) {
    // Each requested side gives up its cut pixels and one pixel must remain between: two sides
    // need 1+1+1=3 or 2+1+2=5, one side needs 2 or 3.
    const int sides = (first ? 1 : 0) + (second ? 1 : 0);
    forOne = sides == 2 ? 3 : sides == 1 ? 2 : 1;
    forTwo = sides == 2 ? 5 : sides == 1 ? 3 : 1;
}

// Draws the glyph into g, the area left inside the frame. Symbols that consist of their frame
// alone, such as the unchecked box, end in the default case. The pen is left changed for the
// caller's keeper.
void PaintSymbol(TCanvas* canvas, const TRect& g, TKLVFunctionBtnSymbol symbol, TColor color) {
    const int w = g.Width(), h = g.Height();
    switch (symbol) {
        case TKLVComboBox::fbsCheckboxChecked: {
            const int t = TKLVComboBox::ComputeDiagWidth(g, 25);
            const int e = TKLVComboBox::ComputeSquareEdgeLen(w, h, 20);
            // The edge rounds down to zero when the shorter side is under 5 pixels, and then no
            // tick is drawn.
            if (e <= 0) return;
            TRect b;
            // The tick is 3e wide and 2e high, centred. For a 13 by 13 area at 0,0, e is 2 and b
            // is {5,4,9,8}.
            b.Left = g.Left + (w - 3 * e) / 2 + e;
            b.Right = b.Left + 2 * e;
            b.Top = g.Top + (h - 2 * e) / 2;
            b.Bottom = b.Top + 2 * e;
            // The short stroke's square ends at b's lower left corner, here {3,6,5,8}, so the
            // falling and the rising band meet at (5,8).
            const TRect a{b.Left - e, b.Bottom - e, b.Left, b.Bottom};
            TKLVComboBox::DrawDiagBand(canvas, color, a, t, false);
            TKLVComboBox::DrawDiagBand(canvas, color, b, t, true);
            return;
        }
        case TKLVComboBox::fbsCheckboxTriState: {
            TRect inner = g;
            // A tenth is left free on each side: 13 pixels give an inset of 1. Below 10 pixels it
            // rounds to 0 and the block fills the area.
            const int dx = TKLVComboBox::ScaleDist(10, w), dy = TKLVComboBox::ScaleDist(10, h);
            if (dx > 0) inner.Left += dx, inner.Right -= dx;
            if (dy > 0) inner.Top += dy, inner.Bottom -= dy;
            Fill(canvas, inner, color);
            return;
        }
        case TKLVComboBox::fbsRadioChoosen: TKLVComboBox::PaintEllipse(canvas, g, clNone, color, color); return;
        case TKLVComboBox::fbsLeftArrow:
        case TKLVComboBox::fbsRightArrow:
        case TKLVComboBox::fbsTreeCollapsed: {
            const int t = TKLVComboBox::ComputeDiagWidth(g, 16);
            const int e = TKLVComboBox::ComputeSquareEdgeLen(w, h, 30);
            if (e <= 0) return;
            // Two squares of edge e lie above and below the middle line. A 20 by 20 area gives
            // e=6, x0=7 and cy=10, so the arrow spans x 7 to 13 and y 4 to 16.
            const int x0 = g.Left + (w - e) / 2, cy = (g.Top + g.Bottom) / 2;
            const TRect upper{x0, cy - e, x0 + e, cy}, lower{x0, cy, x0 + e, cy + e};
            const bool tipLeft = symbol == TKLVComboBox::fbsLeftArrow;
            // With the tip on the left both bands start at (x0, cy); otherwise both end at (x0+e,
            // cy). The collapsed tree node shares the right-pointing form.
            TKLVComboBox::DrawDiagBand(canvas, color, upper, t, tipLeft);
            TKLVComboBox::DrawDiagBand(canvas, color, lower, t, !tipLeft);
            return;
        }
        case TKLVComboBox::fbsUpArrow:
        case TKLVComboBox::fbsDownArrow:
        case TKLVComboBox::fbsTreeExpanded: {
            const int t = TKLVComboBox::ComputeDiagWidth(g, 16);
            const int e = TKLVComboBox::ComputeSquareEdgeLen(w, h, 30);
            if (e <= 0) return;
            // The left and right arrow turned by a quarter: the squares lie side by side and the
            // bands meet at cx, at the top for the up arrow and at the bottom for the others.
            const int y0 = g.Top + (h - e) / 2, cx = (g.Left + g.Right) / 2;
            const TRect leftHalf{cx - e, y0, cx, y0 + e}, rightHalf{cx, y0, cx + e, y0 + e};
            const bool tipUp = symbol == TKLVComboBox::fbsUpArrow;
            TKLVComboBox::DrawDiagBand(canvas, color, leftHalf, t, tipUp);
            TKLVComboBox::DrawDiagBand(canvas, color, rightHalf, t, !tipUp);
            return;
        }
        case TKLVComboBox::fbsXCross: {
            const int t = TKLVComboBox::ComputeDiagWidth(g, 20);
            const int e = TKLVComboBox::ComputeSquareEdgeLen(w, h, 80);
            // Both diagonals use one centred square, so they cross in its middle.
            const int left = (g.Left + g.Right - e) / 2, top = (g.Top + g.Bottom - e) / 2;
            const TRect square{left, top, left + e, top + e};
            TKLVComboBox::DrawDiagBand(canvas, color, square, t, true);
            TKLVComboBox::DrawDiagBand(canvas, color, square, t, false);
            return;
        }
        case TKLVComboBox::fbsDots: {
            const int d = TKLVComboBox::ScaleDist(40, w), dw = TKLVComboBox::ScaleDist(20, w),
                      dh = TKLVComboBox::ScaleDist(20, h);
            // Under 5 pixels of width or height a dot would round to nothing, so the symbol is
            // dropped.
            if (d <= 0 || dw <= 0 || dh <= 0) return;
            const int left = g.Left + (w - dw) / 2, top = g.Top + (h - dh) / 2;
            // The step is twice the dot's width, leaving a gap as wide as a dot. At a width of 20
            // the dots cover 0 to 4, 8 to 12 and 16 to 20.
            for (int shift : {-d, 0, d}) Fill(canvas, TRect{left + shift, top, left + shift + dw, top + dh}, color);
            return;
        }
        default: return;
    }
}

}  // namespace

// Multiplies before dividing to keep the fraction until the end: 40 percent of 20 is 8. The cap of
// 99 keeps the result below a positive size; a size of zero or less yields 0.
int TKLVComboBox::ScaleDist(int percent, int size) { return std::clamp(percent, 0, 99) * std::max(size, 1) / 100; }

// Rounds down and may return 0, which the tick and the arrows take as too small to draw. Unlike
// ScaleDist it allows the full 100 percent.
int TKLVComboBox::ComputeSquareEdgeLen(int width, int height, int percent) {
    const int shorter = std::min(width, height);
    if (shorter <= 0) return 0;
    return shorter * std::clamp(percent, 0, 100) / 100;
}

// At least 1, so a band keeps a visible line in a tiny area: 13 pixels at 16 percent give 2, and 3
// pixels give 1 instead of 0.
int TKLVComboBox::ComputeDiagWidth(const TRect& r, int percent) {
    return std::max(1, std::max(1, std::min(r.Width(), r.Height())) * percent / 100);
}

// Builds the band from nested closed outlines around one diagonal of r. Pass 0 is the diagonal
// itself, and each further pass moves the outline out by a pixel on both sides, so the band
// reaches thickness - 1 pixels beyond r. The pen is left in the band's colour.
void TKLVComboBox::DrawDiagBand(TCanvas* canvas, TColor color, const TRect& r, int thickness, bool rising) {
    SolidPen(canvas, color);
    const int l = r.Left, t = r.Top, rr = r.Right, b = r.Bottom;
    for (int i = 0; i < thickness; ++i) {
        // For {5,4,9,8}, pass 1 runs (4,8), (9,3), (10,4), (5,9) and back to its start.
        const TPoint risingPoints[] = {{l - i, b}, {rr, t - i}, {rr + i, t}, {l, b + i}, {l - i, b}};
        const TPoint fallingPoints[] = {{l - i, t}, {rr, b + i}, {rr + i, b}, {l, t - i}, {l - i, t}};
        canvas->Polyline(rising ? risingPoints : fallingPoints, 5);
    }
}

void TKLVComboBox::PaintEllipse(TCanvas* canvas, const TRect& r, TColor backColor, TColor frameColor,
                                TColor fillColor) {
    if (r.IsEmpty()) return;
    TPenKeeper pen(canvas);
    TBrushKeeper brush(canvas);
    // The background covers the whole rectangle, including the corners outside the ellipse, so it
    // has to come before the ellipse.
    if (backColor != clNone) Fill(canvas, r, backColor);
    if (frameColor == clNone && fillColor == clNone) return;
    // Without a frame the pen is made clear and black merely stands in, because clNone is no
    // drawable colour.
    SolidPen(canvas, frameColor == clNone ? clBlack : frameColor, frameColor == clNone ? psClear : psSolid);
    // A clear brush leaves the background visible inside the frame.
    if (fillColor == clNone) canvas->Brush()->SetStyle(bsClear);
    else canvas->Brush()->SetColor(fillColor);
    canvas->Ellipse(r);
}

// Draws an arm from each requested edge towards the middle. gapPercent is the share of the
// rectangle kept free in the centre, where the tree symbols place their arrow.
void TKLVComboBox::PaintTreeBranches(TCanvas* canvas, const TRect& r, TColor color, int gapPercent, bool left, bool top,
                                     bool right, bool bottom) {
    if (!(left || top || right || bottom) || color == clNone || r.IsEmpty()) return;
    TPenKeeper pen(canvas);
    SolidPen(canvas, color);
    int hv = r.Height() / 2, hh = r.Width() / 2;
    if (gapPercent > 0) {
        const int gap = std::min(gapPercent, 100);
        // Half of what the gap leaves, per arm: a height of 20 with a gap of 80 gives arms of 2
        // pixels. A gap of 100 gives 0 and no arm.
        hv = r.Height() * (100 - gap) / 200;
        hh = r.Width() * (100 - gap) / 200;
    }
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // One through line, because two halves would miss the middle pixel of an odd size: with a
    // height of 5 each arm covers 2 rows and row 2 stays open.
    if (top && bottom && gapPercent <= 0) {
        Line(canvas, cx, r.Top, cx, r.Bottom);
    } else if (hv > 0) {
        if (top) Line(canvas, cx, r.Top, cx, r.Top + hv);
        // Starts on the last row inside the rectangle, since r.Bottom is already outside, and runs
        // upwards.
        if (bottom) Line(canvas, cx, r.Bottom - 1, cx, r.Bottom - 1 - hv);
    }
    if (left && right && gapPercent <= 0) {
        Line(canvas, r.Left, cy, r.Right, cy);
    } else if (hh > 0) {
        if (left) Line(canvas, r.Left, cy, r.Left + hh, cy);
        if (right) Line(canvas, r.Right - 1, cy, r.Right - 1 - hh, cy);
    }
}

void TKLVComboBox::PaintControlEdges(TCanvas* canvas, const TRect& rect, TColor outerColor, TColor frameColor,
                                     int corners, bool bottomLine, bool rightLine, bool left, bool top, bool right,
                                     bool bottom, TPenStyle penStyle) {
    TPenKeeper pen(canvas);
    TRect r = rect;
    if (outerColor != clNone && (bottomLine || rightLine)) {
        SolidPen(canvas, outerColor);
        if (bottomLine) Line(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
        if (rightLine) Line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
    }
    // The row and column are given up even when outerColor is clNone, so the frame's place does
    // not depend on the colour.
    if (bottomLine) --r.Bottom;
    if (rightLine) --r.Right;
    const int x0 = r.Left, y0 = r.Top, x1 = r.Right, y1 = r.Bottom;
    // A corner is cut where both of its sides are requested; an open side keeps its corner square.
    const bool cutTopLeft = top && left, cutTopRight = top && right, cutBottomRight = bottom && right,
               cutBottomLeft = bottom && left;
    if (outerColor != clNone && corners > 0) {
        auto paint = [&](std::initializer_list<TPoint> points) {
            for (const TPoint& p : points) canvas->SetPixel(p.X, p.Y, outerColor);
        };
        // A cut of two takes three pixels in an L, the corner and its two neighbours; the frame's
        // diagonal then passes just inside them.
        const bool two = corners >= 2;
        if (cutTopLeft) two ? paint({{x0, y0}, {x0 + 1, y0}, {x0, y0 + 1}}) : paint({{x0, y0}});
        if (cutTopRight) two ? paint({{x1 - 1, y0}, {x1 - 2, y0}, {x1 - 1, y0 + 1}}) : paint({{x1 - 1, y0}});
        if (cutBottomRight)
            two ? paint({{x1 - 1, y1 - 1}, {x1 - 2, y1 - 1}, {x1 - 1, y1 - 2}}) : paint({{x1 - 1, y1 - 1}});
        if (cutBottomLeft) two ? paint({{x0, y1 - 1}, {x0 + 1, y1 - 1}, {x0, y1 - 2}}) : paint({{x0, y1 - 1}});
    }
    // Comes after the corner pixels: without a frame the cuts are still painted.
    if (frameColor == clNone || !(left || top || right || bottom)) return;
    SolidPen(canvas, frameColor, penStyle);
    // How far the straight lines stay away from a cut corner. The flags below turn it off at sides
    // that are not requested.
    const int a = corners >= 2 ? 2 : corners == 1 ? 1 : 0;
    const bool cut = corners > 0;
    const bool two = corners >= 2;
    const int l = left ? 1 : 0, t = top ? 1 : 0, rr = right ? 1 : 0, b = bottom ? 1 : 0;
    // The frame runs clockwise, and each segment leaves out the end point at which the next
    // begins. With x0=0, x1=10 and two-pixel cuts, the top covers 2 to 6, the diagonal (7,0) and
    // (8,1), and the right side starts at (9,2).
    if (top) Line(canvas, x0 + a * l, y0, x1 - (a * rr + 1), y0);
    if (cut && cutTopRight) two ? Line(canvas, x1 - 3, y0, x1 - 1, y0 + 2) : Line(canvas, x1 - 2, y0, x1 - 1, y0 + 1);
    if (right) Line(canvas, x1 - 1, y0 + a * t, x1 - 1, y1 - (a * b + 1));
    if (cut && cutBottomRight)
        two ? Line(canvas, x1 - 1, y1 - 3, x1 - 3, y1 - 1) : Line(canvas, x1 - 1, y1 - 2, x1 - 2, y1 - 1);
    if (bottom) Line(canvas, x1 - (a * rr + 1), y1 - 1, x0 + a * l, y1 - 1);
    if (cut && cutBottomLeft) two ? Line(canvas, x0 + 2, y1 - 1, x0, y1 - 3) : Line(canvas, x0 + 1, y1 - 1, x0, y1 - 2);
    if (left) Line(canvas, x0, y1 - (a * b + 1), x0, y0 + a * t);
    if (cut && cutTopLeft) two ? Line(canvas, x0, y0 + 2, x0 + 2, y0) : Line(canvas, x0, y0 + 1, x0 + 1, y0);
}

// Works from the outside in: margins, face, frame, symbol. Each step fixes the area of the next,
// and the symbol gets what the frame leaves.
void TKLVComboBox::PaintFunctionBtn(TCanvas* canvas, const TRect& r, TKLVFunctionBtnSymbol symbol, TColor backColor,
                                    TColor frameColor, TColor faceColor, TColor symbolColor, int corners, bool left,
                                    bool top, bool right, bool bottom) {
    if (r.Width() < 1 || r.Height() < 1) return;
    TPenKeeper pen(canvas);
    TBrushKeeper brush(canvas);
    corners = std::clamp(corners, 0, 2);
    int minW1, minW2, minH1, minH2;
    MinimumSizes(left, right, minW1, minW2);
    MinimumSizes(top, bottom, minH1, minH2);
    // Cuts are reduced when the button is too small for them: with all sides requested, a width of
    // 4 allows one pixel and a width of 2 none.
    if (r.Width() < minW1 || r.Height() < minH1) corners = 0;
    else if ((r.Width() < minW2 || r.Height() < minH2) && corners > 1) corners = 1;

    TRect s = r;
    // Boxes and radio buttons are drawn in a centred square: 20 by 12 gives a square from 4 to 16.
    if (IsCheckOrRadio(symbol)) {
        const int w = r.Width(), h = r.Height();
        if (w > h) {
            s.Left = r.Left + (w - h) / 2;
            s.Right = s.Left + h;
        } else if (h > w) {
            s.Top = r.Top + (h - w) / 2;
            s.Bottom = s.Top + w;
        }
        if (backColor != clNone) {
            // The square touches two opposite edges, so at least two of the four strips are empty
            // and Fill skips them.
            Fill(canvas, TRect{r.Left, r.Top, s.Left, r.Bottom}, backColor);
            Fill(canvas, TRect{s.Right, r.Top, r.Right, r.Bottom}, backColor);
            Fill(canvas, TRect{r.Left, r.Top, r.Right, s.Top}, backColor);
            Fill(canvas, TRect{r.Left, s.Bottom, r.Right, r.Bottom}, backColor);
        }
    }

    // A radio button's face is left to PaintEllipse, since a rectangle would spill over the
    // circle.
    if (faceColor != clNone && !IsRadio(symbol) && !s.IsEmpty()) {
        TRect f = s;
        // Held back by the frame's width so that the face does not colour the cut corners, which
        // nothing repaints when backColor is clNone.
        if (!IsTree(symbol) && corners > 0 && frameColor != clNone) f = Shrunk(s, 1, left, top, right, bottom);
        Fill(canvas, f, faceColor);
    }

    TRect g;
    if (IsTree(symbol)) {
        // The plain branch has no gap, which makes g empty and ends the painting before the
        // symbol. The other two keep the middle 80 percent free: of 20 pixels, g takes 2 to 18.
        const int gap = symbol == fbsTreeBranch ? 0 : 80;
        PaintTreeBranches(canvas, s, frameColor, gap, left, top, right, bottom);
        const int gw = s.Width() * gap / 100, gh = s.Height() * gap / 100;
        g.Left = s.Left + (s.Width() - gw) / 2;
        g.Top = s.Top + (s.Height() - gh) / 2;
        g.Right = g.Left + gw;
        g.Bottom = g.Top + gh;
    } else if (IsRadio(symbol)) {
        PaintEllipse(canvas, s, backColor, frameColor, faceColor);
        // Three pixels instead of two, so a ring of the face stays visible between the frame and
        // the dot.
        g = Shrunk(s, 3, left, top, right, bottom);
    } else {
        PaintControlEdges(canvas, s, backColor, frameColor, corners, false, false, left, top, right, bottom, psSolid);
        g = Shrunk(s, 2, left, top, right, bottom);
    }
    if (g.IsEmpty() || symbolColor == clNone) return;
    PaintSymbol(canvas, g, symbol, symbolColor);
}

// width and height go in as the limits and come back as the measured size; with wordWrap the
// incoming width decides where lines break. DT_CALCRECT measures without drawing.
bool TKLVComboBox::CalcTextRectSize(TCanvas* canvas, const AnsiString& text, int& width, int& height, bool wordWrap,
                                    bool showAccelChar) {
    if (text.empty()) {
        width = height = 0;
        return false;
    }
    // At least one pixel each, so callers may pass zeros.
    TRect r{0, 0, std::max(width, 1), std::max(height, 1)};
    unsigned format = DT_CALCRECT | DT_EXPANDTABS;
    if (wordWrap) format |= DT_WORDBREAK;
    // Without this flag an ampersand is taken as the accelerator mark and not shown itself.
    if (!showAccelChar) format |= DT_NOPREFIX;
    canvas->DrawText(text, r, format);
    width = r.Width();
    height = r.Height();
    return width > 0 && height > 0;
}

// Uses the same tab and prefix flags as CalcTextRectSize, so measured and painted text agree. The
// result says whether there was something to draw, not whether it fitted.
bool TKLVComboBox::PaintTextInRect(TCanvas* canvas, const AnsiString& text, const TRect& r, bool wordWrap,
                                   bool showAccelChar) {
    if (text.empty() || r.Width() <= 0 || r.Height() <= 0) return false;
    unsigned format = DT_EXPANDTABS | DT_VCENTER | DT_LEFT;
    if (wordWrap) format |= DT_WORDBREAK;
    if (!showAccelChar) format |= DT_NOPREFIX;
    // DrawText gets a copy, since r is const.
    TRect box = r;
    canvas->DrawText(text, box, format);
    return true;
}

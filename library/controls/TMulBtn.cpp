/*
 * Draws a push button by hand, with a bevel in four settable colours and a caption wrapped and
 * centred over several lines. The draw message reaches CNDrawItemMul, which hands its structure to
 * DrawItem; that attaches the supplied device context to FCanvas, paints the bevel for the current
 * state and calls DrawTextA for the caption. DrawTextA relies on the handle and font DrawItem has
 * set, so it must run within that call. Changes of colour, style or default state just ask for a
 * redraw.
 */
#include "library/controls/TMulBtn.h"

#include "library/foundation/TxTools.h"

TMulBtn::TMulBtn(TComponent* owner) : TButton(owner), FCanvas(std::make_unique<TCanvas>()) {
    SetOwnerDraw(true);
    SetTabStop(true);
}

TMulBtn::~TMulBtn() = default;

// Takes the field by reference so the four colour setters share one test, and setting the same
// colour again causes no redraw.
void TMulBtn::SetColour(TColor& field, TColor value) {
    if (field == value) return;
    field = value;
    Invalidate();
}

void TMulBtn::SetStyle(TButtonStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void TMulBtn::SetHighlightColor(TColor color) { SetColour(FHighlightColor, color); }
void TMulBtn::SetFaceColor(TColor color) { SetColour(FFaceColor, color); }
void TMulBtn::SetShadowColor(TColor color) { SetColour(FShadowColor, color); }
void TMulBtn::SetDkShadowColor(TColor color) { SetColour(FDkShadowColor, color); }

// The flag is kept because DrawItem draws the extra border if either it or the item state marks
// the button as default.
void TMulBtn::SetButtonStyle(bool isDefault) {
    TButton::SetButtonStyle(isDefault);
    if (isDefault == FIsDefault) return;
    FIsDefault = isDefault;
    Repaint();
}

void TMulBtn::CNDrawItemMul(TMessage& m) { DrawItem(*reinterpret_cast<const TDrawItemStruct*>(m.LParam)); }

void TMulBtn::CNMeasureItem(TMessage& m) {
    auto* item = reinterpret_cast<TMeasureItemStruct*>(m.LParam);
    item->ItemWidth = Width();
    item->ItemHeight = Height();
}

void TMulBtn::CMRepaint(TMessage&) { Invalidate(); }

// Two quick clicks are two presses, not a press and a double click.
void TMulBtn::WMLButtonDblClk(TMessage& m) { Perform(WM_LBUTTONDOWN, m.WParam, m.LParam); }

namespace {

// Needs at least one point, as the first is read without a test.
void Line(TCanvas& c, TColor color, std::initializer_list<TPoint> points) {
    c.Pen()->SetColor(color);
    auto it = points.begin();
    c.MoveTo(it->X, it->Y);
    for (++it; it != points.end(); ++it) c.LineTo(it->X, it->Y);
}

TRect Inflated(const TRect& r, int by) { return TRect{r.Left - by, r.Top - by, r.Right + by, r.Bottom + by}; }

}  // namespace

void TMulBtn::DrawItem(const TDrawItemStruct& item) {
    FCanvas->SetHandle(item.DC);
    // Gives the device context back on every way out, including an exception, since it belongs to
    // the sender of the message.
    struct TRelease {
        TCanvas* Canvas;
        ~TRelease() { Canvas->SetHandle(nullptr); }
    } release{FCanvas.get()};
    TCanvas& c = *FCanvas;
    TRect textRect = ClientRect();
    TRect frame = ClientRect();
    const bool pressed = item.ItemState & ODS_SELECTED;
    const bool isDefault = item.ItemState & ODS_DEFAULT;
    // Disabled wins over pressed, so a disabled button is drawn raised.
    const TButtonState state = !Enabled() ? bsDisabled : pressed ? bsDown : bsUp;
    // The text area ignores the default border, so the caption wraps the same with or without it.
    // A 100 by 30 button gets 4,4 to 96,26 in the end, or 5,5 to 97,27 while pressed.
    textRect = Inflated(textRect, -1);
    c.Pen()->SetWidth(1);
    c.Pen()->SetStyle(psSolid);
    c.Pen()->SetMode(pmCopy);
    if (FIsDefault || isDefault) {
        c.Pen()->SetColor(FDkShadowColor);
        c.Brush()->SetStyle(bsClear);
        c.Rectangle(frame);
        frame = Inflated(frame, -1);
    }
    c.Brush()->SetColor(FFaceColor);
    const int l = frame.Left, t = frame.Top, r = frame.Right, b = frame.Bottom;
    if (state == bsDown) {
        Line(c, FDkShadowColor, {{l, b}, {l, t}, {r, t}});
        c.Pen()->SetColor(FShadowColor);
        c.Rectangle(l + 1, t + 1, r, b);
        // Drawn after the rectangle, whose outline has the shadow colour on all four sides; this
        // recolours the bottom and right. The raised case recolours the left and top instead.
        Line(c, FHighlightColor, {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}});
        textRect = TRect{textRect.Left + 1, textRect.Top + 1, textRect.Right + 1, textRect.Bottom + 1};
        frame = TRect{frame.Left + 1, frame.Top + 1, frame.Right + 1, frame.Bottom + 1};
    } else {
        Line(c, FDkShadowColor, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}});
        c.Pen()->SetColor(FShadowColor);
        c.Rectangle(l, t, r - 1, b - 1);
        Line(c, FHighlightColor, {{l, b - 1}, {l, t}, {r - 1, t}});
    }
    textRect = Inflated(textRect, -3);
    frame = Inflated(frame, -3);
    // Must precede DrawTextA, which measures line breaks and heights with the canvas font.
    c.Font()->Assign(Font());
    DrawTextA(textRect, state);
    if (Focused()) {
        frame = Inflated(frame, 1);
        c.Pen()->SetColor(FDkShadowColor);
        c.Brush()->SetColor(FFaceColor);
        c.DrawFocusRect(frame);
    }
}

void TMulBtn::DrawTextA(const TRect& rect, TButtonState state) {
    TCanvas& c = *FCanvas;
    c.Brush()->SetStyle(bsClear);
    const AnsiString broken = TxTools(Caption()).AutoBreak(&c, rect.Width(), 8, true);
    TStringList lines;
    lines.SetText(broken);
    const int h = c.TextHeight("Wg");
    const int n = lines.Count();
    const TColor fontColor = c.Font()->Color();
    for (int i = 0; i < n; ++i) {
        // Centres the block of lines: for a rectangle from 4 to 26 and two lines of height 10,
        // they start at 5 and 15. A block too tall spills over equally above and below.
        TRect line{rect.Left, (rect.Top + rect.Bottom - h * n) / 2 + h * i, rect.Right, 0};
        line.Bottom = line.Top + h;
        const AnsiString text = lines.Strings(i);
        if (state == bsDisabled) {
            // The light copy goes first, set in by one pixel at the left and top, so the
            // shadow-coloured text lies over it and looks engraved.
            TRect raised{line.Left + 1, line.Top + 1, line.Right, line.Bottom};
            c.Font()->SetColor(clBtnHighlight);
            c.DrawText(text, raised, DT_SINGLELINE | DT_CENTER);
            c.Font()->SetColor(clBtnShadow);
            c.DrawText(text, line, DT_SINGLELINE | DT_CENTER);
            // Puts the saved colour back, so the canvas font leaves the loop as it came.
            c.Font()->SetColor(fontColor);
            continue;
        }
        c.DrawText(text, line, DT_SINGLELINE | DT_CENTER);
    }
}

#include "library/printui/PreviewToolGlyphs.h"

#include "platform/Pictures.h"
#include "platform/TCanvas.h"

namespace {

constexpr int Cell = 16;
// The ground: its colour is the bottom-left pixel's, which the button
// takes as transparent.
constexpr TColor Ground = clFuchsia;

struct TRysik {
    TCanvas& C;
    int X;  // the cell's left edge
    TColor Ink, Fill;

    void Triangle(int x1, int y1, int x2, int y2, int x3, int y3) const {
        const TPoint p[] = {{X + x1, y1}, {X + x2, y2}, {X + x3, y3}};
        C.Pen()->SetColor(Ink);
        C.Brush()->SetColor(Ink);
        C.Polygon(p, 3);
    }
    void Bar(int left, int top, int right, int bottom, TColor color) const {
        C.Brush()->SetColor(color);
        C.FillRect(TRect{X + left, top, X + right, bottom});
    }
    // A sheet of paper: white with a frame in the ink.
    void Sheet(int left, int top, int right, int bottom) const {
        C.Pen()->SetColor(Ink);
        C.Brush()->SetColor(Fill);
        C.Rectangle(X + left, top, X + right, bottom);
    }
    void Line(int x1, int y1, int x2, int y2) const {
        C.Pen()->SetColor(Ink);
        C.MoveTo(X + x1, y1);
        C.LineTo(X + x2, y2);
    }
};

void Draw(const TRysik& p, TPreviewGlyph Glyph) {
    switch (Glyph) {
        case TPreviewGlyph::FirstPage:
            p.Bar(3, 3, 5, 13, p.Ink);
            p.Triangle(12, 3, 12, 12, 6, 7);
            break;
        case TPreviewGlyph::PreviousPage: p.Triangle(10, 3, 10, 12, 5, 7); break;
        case TPreviewGlyph::NextPage: p.Triangle(6, 3, 6, 12, 11, 7); break;
        case TPreviewGlyph::LastPage:
            p.Triangle(4, 3, 4, 12, 10, 7);
            p.Bar(11, 3, 13, 13, p.Ink);
            break;
        case TPreviewGlyph::PageSize:
            // A whole page in view.
            p.Sheet(4, 1, 12, 15);
            for (int y = 4; y <= 11; y += 2) p.Line(6, y, 10, y);
            break;
        case TPreviewGlyph::PageWidth:
            // A page as wide as the view: arrows to both sides.
            p.Sheet(3, 3, 13, 15);
            p.Line(1, 1, 15, 1);
            p.Triangle(0, 1, 3, -2, 3, 4);
            p.Triangle(15, 1, 12, -2, 12, 4);
            for (int y = 6; y <= 12; y += 2) p.Line(5, y, 11, y);
            break;
        case TPreviewGlyph::Export:
            // A page going out into a file.
            p.Sheet(1, 1, 9, 13);
            p.Line(3, 4, 7, 4);
            p.Line(3, 6, 7, 6);
            p.Bar(8, 9, 12, 11, p.Ink);
            p.Triangle(11, 6, 15, 10, 11, 14);
            break;
        case TPreviewGlyph::Print:
            // A printer with its sheet.
            p.Sheet(4, 1, 12, 7);
            p.Bar(1, 6, 15, 12, p.Ink);
            p.Bar(3, 8, 5, 9, p.Fill);
            p.Sheet(4, 11, 12, 15);
            break;
        case TPreviewGlyph::Config:
            // A wheel of settings.
            p.C.Pen()->SetColor(p.Ink);
            p.C.Brush()->SetColor(p.Ink);
            p.C.Ellipse(p.X + 3, 3, p.X + 13, 13);
            p.Bar(7, 1, 9, 15, p.Ink);
            p.Bar(1, 7, 15, 9, p.Ink);
            p.C.Brush()->SetColor(p.Fill);
            p.C.Ellipse(p.X + 6, 6, p.X + 10, 10);
            break;
        case TPreviewGlyph::Exit:
            // A door and the way out.
            p.Sheet(2, 1, 9, 15);
            p.Bar(7, 7, 8, 9, p.Ink);
            p.Bar(9, 7, 13, 9, p.Ink);
            p.Triangle(12, 4, 15, 8, 12, 11);
            break;
    }
}

}  // namespace

TBitmap* NewPreviewGlyph(TPreviewGlyph Glyph) {
    auto* bitmap = new TBitmap(2 * Cell, Cell);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(Ground);
    c->FillRect(TRect{0, 0, 2 * Cell, Cell});
    Draw(TRysik{*c, 0, clNavy, clWhite}, Glyph);
    Draw(TRysik{*c, Cell, clGray, clBtnFace}, Glyph);
    return bitmap;
}

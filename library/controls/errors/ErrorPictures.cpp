/*
 * Draws the error window's icons in code, each on a square bitmap filled with a background colour
 * that becomes transparent at the end. ErrorPicture builds a Cairo path for the kind, fills it,
 * then lays a character or a white bar on top, so Cairo and the canvas draw on one surface. Kinds
 * without a case of their own get the stop sign.
 */
#include "library/controls/errors/ErrorPictures.h"

#include <cairo.h>

#include <cmath>

#include "library/foundation/EMException.h"

namespace {

constexpr int Size = 32;
// The background the window's transparency removes.
constexpr TColor Background = 0xFF00FF;

// Consumes the current path: cairo_fill clears it, so the next shape starts fresh.
void Fill(cairo_t* cr, TColor color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    cairo_fill(cr);
}

void Sign(TCanvas& canvas, const char* text, TColor color) {
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-20);
    canvas.Font()->SetStyle({fsBold});
    canvas.Font()->SetColor(color);
    // A clear brush keeps the text from painting a box over the shape beneath; the solid style
    // returns afterwards.
    canvas.Brush()->SetStyle(bsClear);
    const TSize size = canvas.TextExtent(text);
    canvas.TextOut((Size - size.cx) / 2, (Size - size.cy) / 2 + 2, text);
    canvas.Brush()->SetStyle(bsSolid);
}

void Octagon(cairo_t* cr) {
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees gives flat sides at top, bottom, left and right. The first
        // corner is about (29.9, 21.7), and radius 15 leaves the bitmap's corners as background.
        const double a = M_PI / 8 + i * M_PI / 4;
        const double x = Size / 2.0 + 15 * std::cos(a), y = Size / 2.0 + 15 * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace

std::unique_ptr<TBitmap> ErrorPicture(int iconKind) {
    auto bitmap = std::make_unique<TBitmap>(Size, Size);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(Background);
    canvas->FillRect(Rect(0, 0, Size, Size));
    cairo_t* cr = canvas->Handle()->Cairo();
    cairo_save(cr);
    switch (iconKind) {
        case EMException::IconWarning:
            cairo_move_to(cr, 16, 2);
            cairo_line_to(cr, 30, 29);
            cairo_line_to(cr, 2, 29);
            cairo_close_path(cr);
            Fill(cr, RGB(250, 200, 20));
            Sign(*canvas, "!", clBlack);
            break;
        case EMException::IconInformation:
            cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
            Fill(cr, RGB(30, 90, 200));
            Sign(*canvas, "i", clWhite);
            break;
        case EMException::IconQuestion:
            cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
            Fill(cr, RGB(30, 90, 200));
            Sign(*canvas, "?", clWhite);
            break;
        default:
            Octagon(cr);
            Fill(cr, RGB(210, 30, 30));
            cairo_rectangle(cr, 8, 14, 16, 4);
            Fill(cr, clWhite);
            break;
    }
    cairo_restore(cr);
    bitmap->SetTransparent(true);
    return bitmap;
}

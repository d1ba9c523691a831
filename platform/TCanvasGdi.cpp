// The canvas's operations that follow the platform's pixel rules: lines
// that leave their end point and are never smoothed, the XOR focus frame,
// three-dimensional edges, flood fills, text in a rectangle and saved
// states. Controls draw pixel maps that tests compare exactly, so on image
// contexts the one-unit pen is drawn pixel by pixel here.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/TCanvas.h"

namespace {

// The pixels of an image context, within its clip.
struct TPixels {
    // Points into the cairo surface itself, so it is to be used only between OpenPixels and
    // ClosePixels.
    unsigned char* Data = nullptr;
    int Stride = 0;
    TRect Clip;                              // the bounding box of the clip region
    const TDeviceContext* Region = nullptr;  // set when the clip is more than one rectangle

    // Get and Put check nothing themselves: a pixel must pass this test first. As Clip never
    // exceeds the surface, passing it also means that the address lies within the pixel data.
    bool Inside(int x, int y) const {
        return x >= Clip.Left && x < Clip.Right && y >= Clip.Top && y < Clip.Bottom &&
               (!Region || Region->ClipContains(x, y));
    }
    uint32_t Get(int x, int y) const {
        uint32_t p;
        std::memcpy(&p, Data + y * Stride + 4 * x, 4);
        return p & 0xFFFFFFu;
    }
    // The top byte is always written as 0xFF, so a pixel drawn here is opaque whatever was there
    // before; Get leaves that byte out, so comparisons and XOR work on the colour alone.
    void Put(int x, int y, uint32_t rgb) {
        const uint32_t p = 0xFF000000u | (rgb & 0xFFFFFFu);
        std::memcpy(Data + y * Stride + 4 * x, &p, 4);
    }
};

bool OpenPixels(TDeviceContext* dc, TPixels& pixels) {
    if (!dc || dc->Kind() != TDeviceKind::Image) return false;
    cairo_surface_t* surface = dc->Surface();
    // Cairo may hold back drawing, so it must be flushed before the pixels are read or changed
    // directly.
    cairo_surface_flush(surface);
    pixels.Data = cairo_image_surface_get_data(surface);
    pixels.Stride = cairo_image_surface_get_stride(surface);
    const TRect bounds{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    // With nothing of the clip on the surface, the empty rectangle makes Inside refuse every
    // pixel.
    if (!IntersectRect(pixels.Clip, bounds, dc->ClipRect())) pixels.Clip = TRect{};
    pixels.Region = dc->ClipRegion().size() == 1 ? nullptr : dc;
    return pixels.Data != nullptr;
}

// Tells cairo that the pixels changed behind its back; without it, later cairo drawing could work
// from stale contents. Every caller that has written pixels must end with it.
void ClosePixels(TDeviceContext* dc) { cairo_surface_mark_dirty(dc->Surface()); }

// Puts the colour in the surface's order, red highest: red 1, green 2, blue 3 become 0x010203.
uint32_t SurfaceRgb(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
}

void Plot(TPixels& p, int x, int y, uint32_t rgb, TPenMode mode) {
    if (!p.Inside(x, y)) return;
    switch (mode) {
        // XOR with the same colour twice gives the old pixel back, which DrawFocusRect relies on
        // as well.
        case pmXor: p.Put(x, y, p.Get(x, y) ^ rgb); break;
        case pmNot: p.Put(x, y, p.Get(x, y) ^ 0xFFFFFFu); break;
        default: p.Put(x, y, rgb); break;
    }
}

// Whether the n-th pixel of a styled line is drawn.
bool StyleDraws(TPenStyle style, int n) {
    switch (style) {
        case psDot: return n % 2 == 0;
        case psDash: return n % 8 < 6;
        // Six pixels on, two off, one on, two off: of each 11, numbers 0 to 5 and 8 are drawn.
        case psDashDot: return n % 11 < 6 || n % 11 == 8;
        case psDashDotDot: return n % 14 < 6 || n % 14 == 8 || n % 14 == 11;
        case psClear: return false;
        default: return true;
    }
}

void SetRgb(cairo_t* cairo, TColor color) {
    const TColor rgb = ColorToRGB(color);
    cairo_set_source_rgb(cairo, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

// A box of whole device units in one colour, on any context.
void Box(TDeviceContext* dc, int x, int y, int w, int h, TColor color) {
    // DrawEdge can ask for boxes of no width or height; they are dropped here.
    if (w <= 0 || h <= 0) return;
    cairo_t* cairo = dc->Cairo();
    cairo_save(cairo);
    SetRgb(cairo, color);
    cairo_rectangle(cairo, x, y, w, h);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

// The text with its accelerator marks taken out; `accel` receives the
// position of the marked character in the result (or npos).
AnsiString StripPrefix(const AnsiString& text, size_t& accel) {
    accel = AnsiString::npos;
    AnsiString out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // A lone '&' at the very end is dropped.
        if (i + 1 >= text.size()) break;
        // Only the first mark counts. "Save &As" becomes "Save As" with accel 5, while "A && B"
        // becomes "A & B" with no accelerator, as a doubled '&' stands for itself.
        if (text[i + 1] != '&' && accel == AnsiString::npos) accel = out.size();
        out += text[++i];
    }
    return out;
}

AnsiString ExpandTabs(const AnsiString& line) {
    AnsiString out;
    for (char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        // Fills up to the next multiple of eight characters, with at least one space: "ab" and a
        // tab gives six spaces, a tab at column 8 gives eight.
        do out += ' ';
        while (out.size() % 8 != 0);
    }
    return out;
}

struct TTextLine {
    AnsiString Text;
    size_t Accel = AnsiString::npos;
};

}  // namespace

// Draws from the pen position to (x, y) and moves the pen there. False means that nothing was
// drawn and the pen did not move, so the caller can still draw the whole line another way.
bool TCanvas::RasterLine(int x, int y) {
    TPixels p;
    if (FPen->Width() > 1 || !OpenPixels(FHandle, p)) return false;
    // 64 bits, because the difference of two extreme int coordinates would overflow an int.
    const int64_t fromX = FPenPos.X, fromY = FPenPos.Y, toX = x, toY = y;
    const TRect& c = p.Clip;
    // A line beside the clip shows nothing; a line longer than any surface
    // (outside values) goes to the vector path, which clips it first.
    if (std::max(fromX, toX) < c.Left || std::min(fromX, toX) >= c.Right || std::max(fromY, toY) < c.Top ||
        std::min(fromY, toY) >= c.Bottom || FPen->Style() == psClear) {
        // The pen moves even when nothing shows, since the next line starts from here.
        FPenPos = TPoint{x, y};
        return true;
    }
    const int64_t extent = std::max(std::abs(toX - fromX), std::abs(toY - fromY));
    constexpr int64_t LongestRasterLine = 65536;
    if (extent > LongestRasterLine) return false;
    const uint32_t rgb = SurfaceRgb(FPen->Color());
    int64_t x0 = fromX, y0 = fromY;
    const int64_t dx = std::abs(toX - x0), dy = -std::abs(toY - y0);
    const int64_t sx = x0 < toX ? 1 : -1, sy = y0 < toY ? 1 : -1;
    // Bresenham's error term, with dy kept negative. From (0, 0) to (4, 2) it starts at 4 − 2 = 2,
    // and the loop draws (0, 0), (1, 1), (2, 1) and (3, 2).
    int64_t err = dx + dy;
    // Stopping on reaching the end point leaves that pixel undrawn, so a line of no length draws
    // nothing. `n` also counts pixels outside the clip, so a dash pattern does not shift with the
    // clip; it starts anew with each line.
    for (int n = 0; x0 != toX || y0 != toY; ++n) {
        if (StyleDraws(FPen->Style(), n)) Plot(p, static_cast<int>(x0), static_cast<int>(y0), rgb, FPen->Mode());
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    ClosePixels(FHandle);
    FPenPos = TPoint{x, y};
    return true;
}

void TCanvas::Polyline(const TPoint* points, int count) {
    if (count < 2) return;
    // MoveTo and LineTo work through the pen position, so it is put back afterwards. Each segment
    // leaves its end point to the next one to draw, which keeps joints from being plotted twice in
    // XOR mode.
    const TPoint saved = FPenPos;
    MoveTo(points[0].X, points[0].Y);
    for (int i = 1; i < count; ++i) LineTo(points[i].X, points[i].Y);
    FPenPos = saved;
}

void TCanvas::Polygon(const TPoint* points, int count) {
    if (!FHandle || count < 2) return;
    if (FBrush->Style() == bsSolid) {
        if (Recording()) RecordUnsupported("TCanvas::Polygon");
        cairo_t* cairo = FHandle->Cairo();
        cairo_save(cairo);
        cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
        SetRgb(cairo, FBrush->Color());
        // The half unit puts the corners on pixel centres, in line with the pixels that the
        // outline goes through.
        cairo_move_to(cairo, points[0].X + 0.5, points[0].Y + 0.5);
        for (int i = 1; i < count; ++i) cairo_line_to(cairo, points[i].X + 0.5, points[i].Y + 0.5);
        cairo_close_path(cairo);
        cairo_fill(cairo);
        cairo_restore(cairo);
    }
    std::vector<TPoint> closed(points, points + count);
    // Repeating the first point draws the closing edge. The outline comes after the fill so that
    // it stays on top.
    closed.push_back(points[0]);
    Polyline(closed.data(), static_cast<int>(closed.size()));
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (!FHandle || right <= left || bottom <= top) return;
    if (Recording()) RecordUnsupported("TCanvas::Ellipse");
    cairo_t* cairo = FHandle->Cairo();
    cairo_save(cairo);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    const double w = right - left, h = bottom - top;
    cairo_translate(cairo, left + w / 2, top + h / 2);
    // One unit less than the rectangle leaves room for half of a one-unit pen on either side: for
    // a width of 10 the path runs from 0.5 to 9.5 and the stroke covers 0 to 10. The minimum keeps
    // the scale above zero for a width of 1, as cairo puts a context into its error state on a
    // scale of zero.
    cairo_scale(cairo, std::max(w - 1, 0.5) / 2, std::max(h - 1, 0.5) / 2);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    // Undoes the scale but keeps the path, which is not part of cairo's saved state. Stroking
    // under the scale would stretch the pen along with the circle.
    cairo_restore(cairo);
    cairo_save(cairo);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    if (FBrush->Style() == bsSolid) {
        SetRgb(cairo, FBrush->Color());
        cairo_fill_preserve(cairo);
    }
    if (FPen->Style() != psClear) {
        SetRgb(cairo, FPen->Color());
        cairo_set_line_width(cairo, std::max(FPen->Width(), 1));
        cairo_stroke(cairo);
    }
    // With a clear pen no stroke has used up the path, and it would be joined to whatever is drawn
    // next.
    cairo_new_path(cairo);
    cairo_restore(cairo);
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
    TPixels p;
    if (!OpenPixels(FHandle, p) || !p.Inside(x, y) || FBrush->Style() == bsClear) return;
    if (Recording()) RecordUnsupported("TCanvas::FloodFill");
    const uint32_t target = SurfaceRgb(color);
    const uint32_t fill = SurfaceRgb(FBrush->Color());
    // Tests Inside before `done`, as the index is valid only within the clip.
    auto fillable = [&](int px, int py, const std::vector<bool>& done) {
        if (!p.Inside(px, py)) return false;
        if (done[static_cast<size_t>((py - p.Clip.Top) * p.Clip.Width() + (px - p.Clip.Left))]) return false;
        const uint32_t here = p.Get(px, py);
        return style == fsSurface ? here == target : here != target;
    };
    // Remembers filled pixels, because their colour cannot tell: when the brush has the target
    // colour, or any colour but the border's, a filled pixel still looks fillable and the loop
    // would never end.
    std::vector<bool> done(static_cast<size_t>(p.Clip.Width()) * p.Clip.Height(), false);
    if (!fillable(x, y, done)) return;
    // Iterative: the size of the area never deepens a call stack.
    std::vector<TPoint> stack{{x, y}};
    while (!stack.empty()) {
        const TPoint at = stack.back();
        stack.pop_back();
        // A pixel can be pushed by several neighbours before its turn comes, so it is tested again
        // when taken off the stack.
        if (!fillable(at.X, at.Y, done)) continue;
        done[static_cast<size_t>((at.Y - p.Clip.Top) * p.Clip.Width() + (at.X - p.Clip.Left))] = true;
        p.Put(at.X, at.Y, fill);
        // Only the four direct neighbours are followed, so a border that is joined just at its
        // corners still holds the fill.
        stack.push_back({at.X + 1, at.Y});
        stack.push_back({at.X - 1, at.Y});
        stack.push_back({at.X, at.Y + 1});
        stack.push_back({at.X, at.Y - 1});
    }
    ClosePixels(FHandle);
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    TPixels p;
    if (rect.IsEmpty() || !OpenPixels(FHandle, p)) return;
    if (Recording()) RecordUnsupported("TCanvas::DrawFocusRect");
    auto flip = [&](int x, int y) {
        // The pattern hangs on surface coordinates, not on the rectangle's corner, so frames that
        // share an edge flip the same pixels of it.
        if ((x + y) % 2 == 0) Plot(p, x, y, 0xFFFFFFu, pmXor);
    };
    for (int x = rect.Left; x < rect.Right; ++x) {
        flip(x, rect.Top);
        // In a rectangle one unit high the bottom row is the top row; flipping it twice would undo
        // the frame. The test on the right column below does the same for a width of one.
        if (rect.Bottom - 1 > rect.Top) flip(x, rect.Bottom - 1);
    }
    // Starts and ends one row inside, as the corners were already flipped with the rows.
    for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
        flip(rect.Left, y);
        if (rect.Right - 1 > rect.Left) flip(rect.Right - 1, y);
    }
    ClosePixels(FHandle);
}

void TCanvas::DrawEdge(TRect& rect, unsigned edge, unsigned flags) {
    if (!FHandle) return;
    if (Recording()) RecordUnsupported("TCanvas::DrawEdge");
    // The light theme's three-dimensional colours.
    const TColor highlight = RGB(255, 255, 255), light = RGB(227, 227, 227), shadow = RGB(160, 160, 160),
                 dark = RGB(105, 105, 105);
    struct TRing {
        unsigned Raised, Sunken;
        TColor RaisedTopLeft, RaisedBottomRight, SunkenTopLeft, SunkenBottomRight;
    };
    // Outer ring first: each ring drawn shrinks `r` for the next. A ring that was not asked for
    // takes no room.
    const TRing rings[] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, light, dark, shadow, highlight},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, highlight, shadow, dark, light},
    };
    TRect r = rect;
    for (const TRing& ring : rings) {
        if (!(edge & (ring.Raised | ring.Sunken)) || r.IsEmpty()) continue;
        // Raised wins when an edge has both bits of a ring.
        const bool raised = edge & ring.Raised;
        const TColor topLeft = raised ? ring.RaisedTopLeft : ring.SunkenTopLeft;
        const TColor bottomRight = raised ? ring.RaisedBottomRight : ring.SunkenBottomRight;
        if (flags & BF_LEFT) Box(FHandle, r.Left, r.Top, 1, r.Height(), topLeft);
        if (flags & BF_TOP) Box(FHandle, r.Left, r.Top, r.Width(), 1, topLeft);
        // Right and bottom come after left and top, so they take the two corners they share with
        // them.
        if (flags & BF_RIGHT) Box(FHandle, r.Right - 1, r.Top, 1, r.Height(), bottomRight);
        if (flags & BF_BOTTOM) Box(FHandle, r.Left, r.Bottom - 1, r.Width(), 1, bottomRight);
        if (flags & BF_LEFT) ++r.Left;
        if (flags & BF_TOP) ++r.Top;
        if (flags & BF_RIGHT) --r.Right;
        if (flags & BF_BOTTOM) --r.Bottom;
    }
    // With EDGE_SUNKEN and all four sides, (0, 0, 13, 13) becomes (2, 2, 11, 11).
    if (flags & BF_ADJUST) rect = r;
}

// Splits the text into paragraphs, breaks these into lines, then either measures or draws them.
// The height returned counts all lines, including those the rectangle cuts off.
int TCanvas::DrawText(const AnsiString& text, TRect& rect, unsigned format) {
    const bool prefix = !(format & DT_NOPREFIX);
    std::vector<TTextLine> lines;
    auto addLine = [&](const AnsiString& raw) {
        TTextLine line;
        const AnsiString expanded = (format & DT_EXPANDTABS) ? ExpandTabs(raw) : raw;
        line.Text = prefix ? StripPrefix(expanded, line.Accel) : expanded;
        lines.push_back(line);
    };
    std::vector<AnsiString> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        AnsiString current;
        for (char c : text) {
            // Dropping the carriage return makes a CR LF pair one break. Empty paragraphs are kept
            // and take a line's height.
            if (c == '\r') continue;
            if (c == '\n') {
                paragraphs.push_back(current);
                current.clear();
                continue;
            }
            current += c;
        }
        paragraphs.push_back(current);
    }
    const int width = rect.Width();
    for (const AnsiString& paragraph : paragraphs) {
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            addLine(paragraph);
            continue;
        }
        // Word breaking: as many words as fit; a word wider than the
        // rectangle stands alone on its line.
        size_t start = 0;
        while (true) {
            size_t end = start, lastFit = AnsiString::npos;
            while (end <= paragraph.size()) {
                const size_t next = paragraph.find(' ', end);
                const size_t wordEnd = next == AnsiString::npos ? paragraph.size() : next;
                size_t accel;
                const AnsiString candidate = paragraph.substr(start, wordEnd - start);
                // Measured without the accelerator marks, as they take no room on the line.
                const AnsiString shown = prefix ? StripPrefix(candidate, accel) : candidate;
                // The first word is taken unmeasured, so every pass moves on even in a rectangle
                // of no width. At 10 units a character and a width of 70, "one two three" breaks
                // into "one two" (70) and "three", since all of it would need 130.
                if (lastFit != AnsiString::npos && TextWidth(shown) > width) break;
                lastFit = wordEnd;
                if (next == AnsiString::npos) break;
                end = next + 1;
            }
            addLine(paragraph.substr(start, lastFit - start));
            if (lastFit >= paragraph.size()) break;
            start = lastFit;
            while (start < paragraph.size() && paragraph[start] == ' ') ++start;
            // Spaces at the end of a paragraph do not open another line.
            if (start >= paragraph.size()) break;
        }
    }
    const int lineHeight = TextHeight("Wg");
    const int total = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& l : lines) widest = std::max(widest, TextWidth(l.Text));
        // Left and top stay as given. The width passed in has already served as the breaking width
        // above.
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + total;
        return total;
    }
    if (!FHandle) return total;
    int y = rect.Top;
    if (format & DT_SINGLELINE) {
        // A height of 20 and a line of 13 give (20 − 13) / 2 = 3 units above the text. DT_BOTTOM,
        // tested next, wins over this.
        if (format & DT_VCENTER) y = rect.Top + (rect.Height() - lineHeight) / 2;
        if (format & DT_BOTTOM) y = rect.Bottom - lineHeight;
    }
    const int saved = SaveDC();
    if (!(format & DT_NOCLIP)) IntersectClipRect(rect);
    for (const auto& line : lines) {
        const int w = TextWidth(line.Text);
        int x = rect.Left;
        if (format & DT_CENTER) x = rect.Left + (rect.Width() - w) / 2;
        if (format & DT_RIGHT) x = rect.Right - w;
        TextOut(x, y, line.Text);
        if (line.Accel != AnsiString::npos && line.Accel < line.Text.size()) {
            // The accelerator: its character again, underlined.
            const int before = TextWidth(line.Text.substr(0, line.Accel));
            const TFontStyles style = FFont->Style();
            FFont->SetStyle(TFontStyles(style).Include(fsUnderline));
            // A clear brush keeps the second drawing from painting the character's cell again.
            const TBrushStyle brush = FBrush->Style();
            FBrush->SetStyle(bsClear);
            TextOut(x + before, y, line.Text.substr(line.Accel, 1));
            FBrush->SetStyle(brush);
            FFont->SetStyle(style);
        }
        y += lineHeight;
    }
    RestoreDC(saved);
    return total;
}

// Returns the number of states now saved, which is the value RestoreDC takes to come back to this
// one.
int TCanvas::SaveDC() {
    TSavedState state;
    state.Clip = ClipRect();
    // ClipRect is a single rectangle, so a clip with pieces cut out can only be rebuilt from its
    // region.
    if (FHandle) state.Region = FHandle->ClipRegion();
    state.PenColor = FPen->Color();
    state.PenWidth = FPen->Width();
    state.PenStyle = FPen->Style();
    state.PenMode = FPen->Mode();
    state.BrushColor = FBrush->Color();
    state.BrushStyle = FBrush->Style();
    // A copy of its own, so that later changes to the canvas's font do not reach the saved state.
    state.Font = std::make_shared<TFont>();
    state.Font->Assign(FFont.get());
    FSaved.push_back(std::move(state));
    return static_cast<int>(FSaved.size());
}

// `saved` is what SaveDC returned, or -1 for the last state saved.
void TCanvas::RestoreDC(int saved) {
    // Counts back from the top: with three states saved, −1 means the third and −2 the second.
    if (saved < 0) saved = static_cast<int>(FSaved.size()) + 1 + saved;
    if (saved < 1 || saved > static_cast<int>(FSaved.size())) return;
    // Copied first, because the resize destroys this entry along with all those saved after it.
    const TSavedState state = FSaved[static_cast<size_t>(saved - 1)];
    FSaved.resize(static_cast<size_t>(saved - 1));
    if (FHandle) {
        // A clip that was the whole context goes back to no clip at all.
        if (state.Clip == FHandle->Bounds() && state.Region.size() == 1) FHandle->ResetClip();
        else if (state.Region.size() == 1) FHandle->SetClipRect(state.Clip);
        else FHandle->SetClipRegion(state.Region);
    }
    FPen->SetColor(state.PenColor);
    FPen->SetWidth(state.PenWidth);
    FPen->SetStyle(state.PenStyle);
    FPen->SetMode(state.PenMode);
    FBrush->SetColor(state.BrushColor);
    FBrush->SetStyle(state.BrushStyle);
    FFont->Assign(state.Font.get());
}

// --- The text background and block copies ------------------------------

bool TCanvas::BackgroundHeld() const {
    const TBackground& b = FBackground;
    // The override holds only while the brush has the colour and style noted by HoldBackground.
    // The first call after a change clears it, although the method is const, so putting the old
    // brush back later does not revive it.
    if (!b.ModeSet && !b.ColorSet) return false;
    if (b.BrushColor == FBrush->Color() && b.BrushStyle == FBrush->Style()) return true;
    FBackground = TBackground{};
    return false;
}

void TCanvas::HoldBackground() {
    // Runs before the caller sets its flag: a stale override is cleared first and the present
    // brush noted, while a valid one keeps its other half, so SetBkMode and SetBkColor can follow
    // each other in either order.
    if (!BackgroundHeld()) {
        FBackground.BrushColor = FBrush->Color();
        FBackground.BrushStyle = FBrush->Style();
    }
}

void TCanvas::SetBkMode(int mode) {
    // Other values are ignored and leave the present mode as it is.
    if (mode != OPAQUE && mode != TRANSPARENT) return;
    HoldBackground();
    FBackground.ModeSet = true;
    FBackground.Mode = mode;
}

void TCanvas::SetBkColor(TColor color) {
    HoldBackground();
    FBackground.ColorSet = true;
    FBackground.Color = color;
}

// Mode and colour fall back to the brush separately: after SetBkColor alone, the brush's style
// still decides the mode.
int TCanvas::BkMode() const {
    if (BackgroundHeld() && FBackground.ModeSet) return FBackground.Mode;
    return FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT;
}

TColor TCanvas::BkColor() const {
    if (BackgroundHeld() && FBackground.ColorSet) return FBackground.Color;
    return FBrush->Color();
}

// False means that the arguments were refused and nothing was copied.
bool TCanvas::BitBlt(int x, int y, int w, int h, TCanvas* source, int sx, int sy, uint32_t rop) {
    if (!FHandle || !source || !source->Handle() || rop != SRCCOPY || w <= 0 || h <= 0) return false;
    // Both rectangles have the same size, so the copy never scales.
    CopyRect(TRect{x, y, x + w, y + h}, source, TRect{sx, sy, sx + w, sy + h});
    return true;
}

#include "platform/TCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/Pictures.h"
#include "platform/detail/FontFaces.h"

// ---- font, pen, brush ------------------------------------------------------

void TFont::SetName(const AnsiString& name) {
    if (name == FName || name.empty()) return;
    FName = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == FHeight) return;
    FHeight = height;
    Changed();
}

int TFont::Size() const {
    // The platform's MulDiv rounds halves away from zero.
    const long long product = -static_cast<long long>(FHeight) * 72;
    const long long half = FPixelsPerInch / 2;
    return static_cast<int>(product >= 0 ? (product + half) / FPixelsPerInch : (product - half) / FPixelsPerInch);
}

void TFont::SetSize(int size) {
    const long long product = static_cast<long long>(size) * FPixelsPerInch;
    const long long rounded = product >= 0 ? (product + 36) / 72 : (product - 36) / 72;
    // A size whose height does not fit an int gets the largest that does.
    SetHeight(-static_cast<int>(std::clamp<long long>(rounded, -INT_MAX, INT_MAX)));
}

void TFont::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TFont::SetCharset(uint8_t charset) {
    if (charset == FCharset) return;
    FCharset = charset;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == FPitch) return;
    FPitch = pitch;
    Changed();
}

void TFont::SetOrientation(int tenthsOfDegree) {
    if (tenthsOfDegree == FOrientation) return;
    FOrientation = tenthsOfDegree;
    Changed();
}

void TFont::Assign(const TPersistent* source) {
    const auto* font = dynamic_cast<const TFont*>(source);
    if (!font) return TGraphicsObject::Assign(source);
    // One notice for the whole copy, as the platform sends.
    FName = font->FName;
    FHeight = font->FHeight;
    FPixelsPerInch = font->FPixelsPerInch;
    FColor = font->FColor;
    FStyle = font->FStyle;
    FCharset = font->FCharset;
    FPitch = font->FPitch;
    FOrientation = font->FOrientation;
    Changed();
}

void TPen::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TPen::SetWidth(int width) {
    width = std::max(width, 0);
    if (width == FWidth) return;
    FWidth = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TPen::SetMode(TPenMode mode) {
    if (mode == FMode) return;
    FMode = mode;
    Changed();
}

void TPen::Assign(const TPersistent* source) {
    const auto* pen = dynamic_cast<const TPen*>(source);
    if (!pen) return TGraphicsObject::Assign(source);
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    Changed();
}

void TBrush::SetColor(TColor color) {
    if (color == FColor && FStyle == bsSolid) return;
    FColor = color;
    FStyle = bsSolid;  // as the platform: a colour makes the brush solid
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TBrush::Assign(const TPersistent* source) {
    const auto* brush = dynamic_cast<const TBrush*>(source);
    if (!brush) return TGraphicsObject::Assign(source);
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
}

// ---- canvas ---------------------------------------------------------------

namespace {

void SetColour(cairo_t* cairo, TColor color) {
    const TColor rgb = ColorToRGB(color);
    cairo_set_source_rgb(cairo, GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0, GetBValue(rgb) / 255.0);
}

const TFontFaceInfo& FaceOf(const TFont& font) {
    return FindFontFace(AnsiToUtf8(font.Name()), font.Style().Contains(fsBold), font.Style().Contains(fsItalic));
}

// The em of the font in device units at the given vertical resolution, at
// most `limit`: a font taller than any surface can take would put the
// context into its error state and lose everything drawn after it.
double EmSize(const TFont& font, const TFontFaceInfo& face, int ppiY, double limit) {
    const double height = font.Height();
    double em = 12.0 * ppiY / 72.0;
    if (height < 0) em = -height;
    if (height > 0) em = height * face.UnitsPerEm / (face.Ascent + face.Descent);
    return std::min(em, limit);
}

// Without a context nothing is drawn, and measuring keeps to what an image
// surface takes.
constexpr double ContextlessEmLimit = 16384;
constexpr int ContextlessCoordinateLimit = 1 << 21;

int Clamped(int value, int limit) { return std::clamp(value, -limit, limit); }

TRect Clamped(const TRect& rect, int limit) {
    return TRect{Clamped(rect.Left, limit), Clamped(rect.Top, limit), Clamped(rect.Right, limit),
                 Clamped(rect.Bottom, limit)};
}

cairo_font_options_t* UnhintedOptions() {
    static cairo_font_options_t* options = [] {
        auto* o = cairo_font_options_create();
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        return o;
    }();
    return options;
}

}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {}

TCanvas::TCanvas(TDeviceContext* handle) : TCanvas() { FHandle = handle; }

TCanvas::~TCanvas() {
    for (const TMeasuringFont& measuring : FMeasuringFonts)
        if (measuring.Font) cairo_scaled_font_destroy(measuring.Font);
}

int TCanvas::PixelsPerInchX() const { return FHandle ? FHandle->PixelsPerInchX() : 96; }
int TCanvas::PixelsPerInchY() const { return FHandle ? FHandle->PixelsPerInchY() : 96; }

const TFontFaceInfo& TCanvas::Face() const {
    const unsigned style = FFont->Style().Bits() & 3u;  // bold and italic choose the face
    if (!FFace || style != FFaceStyle || FFaceName != FFont->Name()) {
        FFace = &FaceOf(*FFont);
        FFaceName = FFont->Name();
        FFaceStyle = style;
        FMeasuring = nullptr;
    }
    return *FFace;
}

double TCanvas::Em() const {
    return EmSize(*FFont, Face(), PixelsPerInchY(), FHandle ? FHandle->FontEmLimit() : ContextlessEmLimit);
}

int TCanvas::Limit() const { return FHandle ? FHandle->CoordinateLimit() : ContextlessCoordinateLimit; }

void TCanvas::CheckDrawn(const char* call) const {
    if (FHandle) FHandle->CheckDrawn(call);
}

TCanvas::TMeasuringFont& TCanvas::MeasuringFont() const {
    const TFontFaceInfo& face = Face();
    const double em = Em();
    if (FMeasuring && FMeasuring->Em == em) return *FMeasuring;
    for (TMeasuringFont& measuring : FMeasuringFonts)
        if (measuring.Font && measuring.Face == &face && measuring.Em == em) return *(FMeasuring = &measuring);
    TMeasuringFont& measuring = FMeasuringFonts[FMeasuringNext++ % FMeasuringFonts.size()];
    if (measuring.Font) cairo_scaled_font_destroy(measuring.Font);
    cairo_matrix_t fontMatrix, identity;
    cairo_matrix_init_scale(&fontMatrix, em, em);
    cairo_matrix_init_identity(&identity);
    measuring.Face = &face;
    measuring.Em = em;
    measuring.Font = cairo_scaled_font_create(face.Face, &fontMatrix, &identity, UnhintedOptions());
    measuring.Known.reset();
    return *(FMeasuring = &measuring);
}

double TCanvas::MeasureText(const AnsiString& text) const {
    if (text.empty()) return 0;
    TMeasuringFont& font = MeasuringFont();
    // The toy text layout places every character by its own unhinted
    // advance, without kerning, so a text is as wide as their sum, added
    // from the left as cairo adds them.
    double width = 0;
    for (const char c : text) {
        if (c == '\0') break;  // where the drawn text ends too
        const auto byte = static_cast<unsigned char>(c);
        if (!font.Known[byte]) {
            cairo_text_extents_t extents{};
            const std::string utf8 = AnsiToUtf8(AnsiString(1, c));
            cairo_scaled_font_text_extents(font.Font, utf8.c_str(), &extents);
            font.Advances[byte] = extents.x_advance;
            font.Known.set(byte);
        }
        width += font.Advances[byte];
    }
    return width;
}

int TCanvas::TextWidth(const AnsiString& text) {
    if (!FHandle) return 0;
    return static_cast<int>(std::lround(MeasureText(text)));
}

int TCanvas::TextHeight(const AnsiString&) {
    if (!FHandle) return 0;
    const auto& face = Face();
    return static_cast<int>(std::lround((face.Ascent + face.Descent) * Em() / face.UnitsPerEm));
}

TSize TCanvas::TextExtent(const AnsiString& text) { return TSize{TextWidth(text), TextHeight(text)}; }

void TCanvas::ApplyFont(cairo_t* cairo, double& ascent) const {
    const auto& face = Face();
    const double em = Em();
    cairo_set_font_face(cairo, face.Face);
    cairo_set_font_size(cairo, em);
    cairo_set_font_options(cairo, UnhintedOptions());
    ascent = face.Ascent * em / face.UnitsPerEm;
}

void TCanvas::FillBox(cairo_t* cairo, double x, double y, double width, double height, TColor color) const {
    SetColour(cairo, color);
    cairo_rectangle(cairo, x, y, width, height);
    cairo_fill(cairo);
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    DrawText(x, y, text, nullptr);
    CheckDrawn("TCanvas::TextOut");
}

void TCanvas::DrawText(int x, int y, const AnsiString& text, const TRect* clip) {
    if (!FHandle || text.empty()) return;
    x = Clamped(x, Limit());
    y = Clamped(y, Limit());
    if (Recording()) RecordText(x, y, text, clip);
    cairo_t* cairo = FHandle->Cairo();
    const auto& face = Face();
    const double em = Em();
    const double scale = em / face.UnitsPerEm;
    const double cell = (face.Ascent + face.Descent) * scale;
    const bool opaque = BkMode() == OPAQUE;
    const bool lines = FFont->Style().Contains(fsUnderline) || FFont->Style().Contains(fsStrikeOut);
    const int orientation = FFont->Orientation();
    // The width only when something needs it: a clip test, a background,
    // an underline.
    const double width = (clip || opaque || lines) ? MeasureText(text) : 0;
    // A clip only when the text does not lie inside it anyway (an upright
    // text inside its rectangle draws the same without one). Widths are
    // whole units, so a text placed by its width may pass the edge by less
    // than one.
    const bool clipped = clip && (orientation != 0 || x < clip->Left || y < clip->Top || x + width > clip->Right + 1 ||
                                  y + cell > clip->Bottom + 1);
    double ascent = 0;
    if (!clipped && orientation == 0 && !opaque && !lines) {
        // The common case. The text is set in the surface's own units (the
        // context's scale folded into the font size), because cairo sets
        // text under a scaled transform markedly slower; with unhinted
        // metrics the glyphs land where they would have.
        cairo_matrix_t base;
        cairo_get_matrix(cairo, &base);
        double ox = x, oy = y + em * face.Ascent / face.UnitsPerEm;
        cairo_user_to_device(cairo, &ox, &oy);
        cairo_identity_matrix(cairo);
        const auto& f = Face();
        cairo_set_font_face(cairo, f.Face);
        cairo_matrix_t fontMatrix;
        cairo_matrix_init_scale(&fontMatrix, em * base.xx, em * base.yy);
        cairo_set_font_matrix(cairo, &fontMatrix);
        cairo_set_font_options(cairo, UnhintedOptions());
        SetColour(cairo, FFont->Color());
        cairo_move_to(cairo, ox, oy);
        const std::string utf8 = AnsiToUtf8(text);
        cairo_show_text(cairo, utf8.c_str());
        cairo_set_matrix(cairo, &base);
        return;
    }
    cairo_save(cairo);
    if (clipped) {
        cairo_rectangle(cairo, clip->Left, clip->Top, std::max(clip->Width(), 0), std::max(clip->Height(), 0));
        cairo_clip(cairo);
    }
    cairo_translate(cairo, x, y);
    if (orientation != 0) cairo_rotate(cairo, -(orientation % 3600) * M_PI / 1800.0);
    if (opaque) FillBox(cairo, 0, 0, width, cell, BkColor());
    ApplyFont(cairo, ascent);
    SetColour(cairo, FFont->Color());
    cairo_move_to(cairo, 0, ascent);
    const std::string utf8 = AnsiToUtf8(text);
    cairo_show_text(cairo, utf8.c_str());
    // Lines of at least one device unit, so that they show at any size.
    if (FFont->Style().Contains(fsUnderline)) {
        const double thickness = std::max(face.UnderlineThickness * scale, 1.0);
        FillBox(cairo, 0, ascent - face.UnderlinePosition * scale, width, thickness, FFont->Color());
    }
    if (FFont->Style().Contains(fsStrikeOut)) {
        const double thickness = std::max(face.StrikeoutThickness * scale, 1.0);
        FillBox(cairo, 0, ascent - face.StrikeoutPosition * scale, width, thickness, FFont->Color());
    }
    cairo_restore(cairo);
}

void TCanvas::TextRect(const TRect& given, int x, int y, const AnsiString& text) {
    if (!FHandle) return;
    const TRect rect = Clamped(given, Limit());
    if (FBrush->Style() == bsSolid) FillRect(rect);
    const TBrushStyle style = FBrush->Style();
    FBrush->SetStyle(bsClear);
    try {
        DrawText(x, y, text, &rect);
    } catch (...) {
        FBrush->SetStyle(style);
        throw;
    }
    FBrush->SetStyle(style);
    CheckDrawn("TCanvas::TextRect");
}

void TCanvas::FillRect(const TRect& given) {
    if (!FHandle || FBrush->Style() == bsClear) return;
    const TRect rect = Clamped(given, Limit());
    if (rect.IsEmpty()) return;
    if (Recording()) RecordFill(rect, FBrush->Color());
    // No state to keep around it: the fill sets its own colour, as every
    // drawing call does, and leaves no path behind.
    FillBox(FHandle->Cairo(), rect.Left, rect.Top, rect.Width(), rect.Height(), FBrush->Color());
    CheckDrawn("TCanvas::FillRect");
}

void TCanvas::FrameRect(const TRect& given) {
    if (!FHandle) return;
    const TRect rect = Clamped(given, Limit());
    if (rect.IsEmpty()) return;
    if (Recording()) {
        // The frame's four one-unit sides.
        const int innerTop = std::min(rect.Top + 1, rect.Bottom), innerBottom = std::max(rect.Bottom - 1, innerTop);
        RecordFill(TRect{rect.Left, rect.Top, rect.Right, innerTop}, FBrush->Color());
        RecordFill(TRect{rect.Left, innerBottom, rect.Right, rect.Bottom}, FBrush->Color());
        RecordFill(TRect{rect.Left, innerTop, std::min(rect.Left + 1, rect.Right), innerBottom}, FBrush->Color());
        RecordFill(TRect{std::max(rect.Right - 1, rect.Left), innerTop, rect.Right, innerBottom}, FBrush->Color());
    }
    cairo_t* cairo = FHandle->Cairo();
    cairo_save(cairo);
    SetColour(cairo, FBrush->Color());
    cairo_rectangle(cairo, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_rectangle(cairo, rect.Left + 1, rect.Top + 1, std::max(rect.Width() - 2, 0), std::max(rect.Height() - 2, 0));
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cairo);
    cairo_restore(cairo);
    CheckDrawn("TCanvas::FrameRect");
}

namespace {

// The pen's width in device units: at least one, at most `limit`.
int StrokeWidth(const TPen& pen, int limit) { return std::clamp(pen.Width(), 1, limit); }

// `dashOffset` is how far into its dash pattern the stroke begins.
void SetPenStroke(cairo_t* cairo, const TPen& pen, int limit, double dashOffset = 0) {
    SetColour(cairo, pen.Color());
    const double width = StrokeWidth(pen, limit);
    cairo_set_line_width(cairo, width);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
    static const double dash[] = {6, 2};
    static const double dot[] = {1, 1};
    static const double dashDot[] = {6, 2, 1, 2};
    static const double dashDotDot[] = {6, 2, 1, 2, 1, 2};
    switch (pen.Style()) {
        case psDash: cairo_set_dash(cairo, dash, 2, dashOffset); break;
        case psDot: cairo_set_dash(cairo, dot, 2, dashOffset); break;
        case psDashDot: cairo_set_dash(cairo, dashDot, 4, dashOffset); break;
        case psDashDotDot: cairo_set_dash(cairo, dashDotDot, 6, dashOffset); break;
        default: cairo_set_dash(cairo, nullptr, 0, 0); break;
    }
}

TRect Grown(const TRect& rect, int by) {
    return TRect{rect.Left - by, rect.Top - by, rect.Right + by, rect.Bottom + by};
}

// The part of the segment from (x0, y0) to (x1, y1) inside `window`, as
// the fractions [from, to] of the way along it; false when none is.
bool ClipSegment(double x0, double y0, double x1, double y1, const TRect& window, double& from, double& to) {
    from = 0, to = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double steps[4] = {-dx, dx, -dy, dy};
    const double room[4] = {x0 - window.Left, window.Right - x0, y0 - window.Top, window.Bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (steps[i] == 0) {
            if (room[i] < 0) return false;
            continue;
        }
        const double t = room[i] / steps[i];
        if (steps[i] < 0) from = std::max(from, t);
        else to = std::min(to, t);
    }
    return from <= to;
}

}  // namespace

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (!FHandle) return;
    const int limit = PenLimit();
    // Edges beyond what shows move to just outside it: nothing visible
    // changes, and cairo does not lay out the dashes of edges far off the
    // page.
    const TRect window = StrokeWindow(StrokeWidth(*FPen, limit));
    left = std::clamp(left, window.Left, window.Right), right = std::clamp(right, window.Left, window.Right);
    top = std::clamp(top, window.Top, window.Bottom), bottom = std::clamp(bottom, window.Top, window.Bottom);
    if (Recording()) {
        if (FBrush->Style() == bsSolid) RecordFill(TRect{left, top, right, bottom}, FBrush->Color());
        if (FPen->Style() != psClear) {
            // The outline's centre line: the pen lies inside the rectangle.
            const int half = StrokeWidth(*FPen, limit) / 2;
            const int l = left + half, t = top + half, r = std::max(right - 1 - half, l),
                      b = std::max(bottom - 1 - half, t);
            RecordStroke({TPoint{l, t}, TPoint{r, t}, TPoint{r, b}, TPoint{l, b}}, true);
        }
    }
    cairo_t* cairo = FHandle->Cairo();
    cairo_save(cairo);
    if (FBrush->Style() == bsSolid) FillBox(cairo, left, top, right - left, bottom - top, FBrush->Color());
    if (FPen->Style() != psClear) {
        SetPenStroke(cairo, *FPen, limit);
        const double half = StrokeWidth(*FPen, limit) / 2.0;
        cairo_rectangle(cairo, left + half, top + half, right - left - 2 * half, bottom - top - 2 * half);
        cairo_stroke(cairo);
    }
    cairo_restore(cairo);
    CheckDrawn("TCanvas::Rectangle");
}

void TCanvas::MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
    const TPoint from = FPenPos;
    if (Recording() && FPen->Style() != psClear) {
        if (FPen->Mode() != pmCopy) RecordUnsupported("TCanvas::LineTo");
        else RecordStroke({from, TPoint{Clamped(x, Limit()), Clamped(y, Limit())}}, false);
    }
    // A one-unit pen on an image is drawn pixel by pixel (TCanvasGdi.cpp).
    if (RasterLine(x, y)) return;
    FPenPos = TPoint{x, y};
    if (!FHandle || FPen->Style() == psClear) return;
    const int limit = PenLimit();
    const int width = StrokeWidth(*FPen, limit);
    // Only the part that can show is stroked, its dashes where they would
    // have been: a line far past the page would have cairo lay out every
    // dash of it.
    const double x0 = from.X, y0 = from.Y, dx = double(x) - x0, dy = double(y) - y0;
    double start = 0, end = 1;
    if (!ClipSegment(x0, y0, x, y, StrokeWindow(width), start, end)) return;
    const double length = std::hypot(dx, dy);
    cairo_t* cairo = FHandle->Cairo();
    cairo_save(cairo);
    SetPenStroke(cairo, *FPen, limit, start * length);
    // Pixel centres, so that a one-unit line covers whole pixels.
    const double offset = (width % 2) ? 0.5 : 0;
    cairo_move_to(cairo, x0 + start * dx + offset, y0 + start * dy + offset);
    cairo_line_to(cairo, x0 + end * dx + offset, y0 + end * dy + offset);
    cairo_stroke(cairo);
    cairo_restore(cairo);
    CheckDrawn("TCanvas::LineTo");
}

int TCanvas::PenLimit() const {
    const TRect visible = FHandle ? FHandle->Visible() : TRect{};
    const long long page = 2LL * std::max(visible.Width(), visible.Height()) + 2;
    return static_cast<int>(std::min<long long>(Limit(), page));
}

TRect TCanvas::StrokeWindow(int width) const {
    const TRect visible = FHandle ? FHandle->Visible() : TRect{};
    return Grown(Clamped(visible, Limit()), width + 2);
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    const int limit = Limit();
    x = Clamped(x, limit);
    y = Clamped(y, limit);
    // In 64 bits: a graphic's own size may be anything up to the int range.
    auto far = [limit](int from, int size) {
        return static_cast<int>(std::min<long long>(static_cast<long long>(from) + size, limit));
    };
    StretchDraw(TRect{x, y, far(x, graphic->Width()), far(y, graphic->Height())}, graphic);
}

void TCanvas::StretchDraw(const TRect& given, TGraphic* graphic) {
    if (!FHandle || !graphic || graphic->Empty()) return;
    const TRect rect = Clamped(given, Limit());
    if (rect.IsEmpty()) return;
    if (Recording()) RecordPicture(rect, graphic);
    graphic->Draw(this, rect);
    CheckDrawn("TCanvas::StretchDraw");
}

void TCanvas::CopyRect(const TRect& given, TCanvas* source, const TRect& givenSource) {
    if (!FHandle || !source || !source->FHandle) return;
    const TRect rect = Clamped(given, Limit());
    const TRect sourceRect = Clamped(givenSource, source->Limit());
    if (rect.IsEmpty() || sourceRect.IsEmpty()) return;
    if (Recording()) RecordCopy(rect, source, sourceRect);
    cairo_t* cairo = FHandle->Cairo();
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_clip(cairo);
    cairo_translate(cairo, rect.Left, rect.Top);
    cairo_scale(cairo, static_cast<double>(rect.Width()) / sourceRect.Width(),
                static_cast<double>(rect.Height()) / sourceRect.Height());
    cairo_set_source_surface(cairo, source->FHandle->Surface(), -sourceRect.Left, -sourceRect.Top);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_FAST);
    cairo_paint(cairo);
    cairo_restore(cairo);
    CheckDrawn("TCanvas::CopyRect");
}

TRect TCanvas::ClipRect() const { return FHandle ? FHandle->ClipRect() : TRect{}; }

void TCanvas::SetClipRect(const TRect& clip) {
    if (FHandle) FHandle->SetClipRect(Clamped(clip, Limit()));
}

void TCanvas::IntersectClipRect(const TRect& clip) {
    if (FHandle) FHandle->IntersectClipRect(Clamped(clip, Limit()));
}

void TCanvas::ExcludeClipRect(const TRect& rect) {
    if (FHandle) FHandle->ExcludeClipRect(Clamped(rect, Limit()));
}

void TCanvas::SelectClipRgn(const TRegion* region) {
    if (!FHandle) return;
    if (!region) {
        FHandle->ResetClip();
        return;
    }
    std::vector<TRect> rects;
    for (const TRect& r : region->Rects) rects.push_back(Clamped(r, Limit()));
    FHandle->SetClipRegion(rects);
}

void TCanvas::ResetClip() {
    if (FHandle) FHandle->ResetClip();
}

TColor TCanvas::Pixel(int x, int y) const {
    if (!FHandle || FHandle->Kind() != TDeviceKind::Image) return clBlack;
    cairo_surface_t* surface = FHandle->Surface();
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return clBlack;
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Within the clip, as every drawing operation.
void TCanvas::SetPixel(int x, int y, TColor color) {
    if (!FHandle || FHandle->Kind() != TDeviceKind::Image) return;
    if (Recording()) RecordUnsupported("TCanvas::SetPixel");
    if (!FHandle->ClipContains(x, y)) return;
    cairo_surface_t* surface = FHandle->Surface();
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return;
    cairo_surface_flush(surface);
    unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const TColor rgb = ColorToRGB(color);
    const uint32_t pixel = 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
    std::memcpy(row + 4 * x, &pixel, 4);
    cairo_surface_mark_dirty(surface);
}

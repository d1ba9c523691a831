// What a canvas tells its context's drawing listener (DrawingRecorder.h):
// each call in the form a vector format keeps, in device units after the
// canvas's clamps. The pixels are drawn by the canvas as always; nothing
// here draws on the context itself.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/DrawingRecorder.h"
#include "platform/Pictures.h"
#include "platform/TCanvas.h"
#include "platform/detail/FontFaces.h"

namespace {

// A picture as the listener gets it: its own image of the target's size, so
// that any graphic (a bitmap, a JPEG, a replayed metafile) arrives as pixels.
std::unique_ptr<TDeviceContext> PicturePixels(const TRect& rect) {
    auto pixels = TDeviceContext::CreateImage(rect.Width(), rect.Height());
    cairo_t* cr = pixels->Cairo();
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
    return pixels;
}

// The largest picture kept as pixels of its own; a bigger one (outside sizes)
// leaves the page to its pixels.
constexpr long long LargestRecordedPicture = 16LL * 1024 * 1024;

}  // namespace

void TCanvas::RecordText(int x, int y, const AnsiString& text, const TRect* clip) const {
    TDrawingRecorder* recorder = Recording();
    const TFontStyles style = FFont->Style();
    const double em = Em();
    const auto& face = Face();
    const double cell = (face.Ascent + face.Descent) * em / face.UnitsPerEm;
    // The advances of the toy text layout the canvas draws with: every
    // character's own, without kerning, so a text's width is their sum.
    double measured[256];
    bool known[256] = {};
    std::vector<int> advances;
    advances.reserve(text.size());
    double sum = 0;
    long long placed = 0;
    for (unsigned char c : text) {
        if (!known[c]) {
            measured[c] = MeasureText(AnsiString(1, static_cast<char>(c)));
            known[c] = true;
        }
        sum += measured[c];
        const long long edge = std::llround(sum);
        advances.push_back(static_cast<int>(edge - placed));
        placed = edge;
    }
    if (BkMode() == OPAQUE) {
        if (FFont->Orientation() != 0) {
            recorder->Unsupported("TCanvas::TextOut");
            return;
        }
        const TRect box{x, y, static_cast<int>(x + placed), static_cast<int>(std::lround(y + cell))};
        if (clip) {
            TRect shown;
            if (IntersectRect(shown, box, *clip)) recorder->Fill(shown, BkColor());
        } else {
            recorder->Fill(box, BkColor());
        }
    }
    TRecordedFont font;
    font.Name = FFont->Name();
    font.EmHeight = static_cast<int>(std::lround(em));
    font.Bold = style.Contains(fsBold);
    font.Italic = style.Contains(fsItalic);
    font.Underline = style.Contains(fsUnderline);
    font.StrikeOut = style.Contains(fsStrikeOut);
    font.Orientation = FFont->Orientation() % 3600;
    font.Color = FFont->Color();
    recorder->Text(x, y, text, font, advances, clip);
}

void TCanvas::RecordFill(const TRect& rect, TColor color) const {
    if (rect.IsEmpty()) return;
    Recording()->Fill(rect, color);
}

void TCanvas::RecordStroke(const std::vector<TPoint>& points, bool closed) const {
    TRecordedPen pen;
    pen.Color = FPen->Color();
    pen.Width = std::clamp(FPen->Width(), 1, PenLimit());
    pen.Style = FPen->Style();
    Recording()->Stroke(points, closed, pen);
}

void TCanvas::RecordPicture(const TRect& rect, TGraphic* graphic) const {
    if (static_cast<long long>(rect.Width()) * rect.Height() > LargestRecordedPicture) {
        RecordUnsupported("TCanvas::StretchDraw");
        return;
    }
    auto pixels = PicturePixels(rect);
    TCanvas own(pixels.get());
    graphic->Draw(&own, TRect{0, 0, rect.Width(), rect.Height()});
    own.SetHandle(nullptr);
    Recording()->Picture(rect, *pixels);
}

void TCanvas::RecordCopy(const TRect& rect, TCanvas* source, const TRect& sourceRect) const {
    if (static_cast<long long>(rect.Width()) * rect.Height() > LargestRecordedPicture) {
        RecordUnsupported("TCanvas::CopyRect");
        return;
    }
    auto pixels = PicturePixels(rect);
    cairo_t* cr = pixels->Cairo();
    cairo_save(cr);
    cairo_scale(cr, static_cast<double>(rect.Width()) / sourceRect.Width(),
                static_cast<double>(rect.Height()) / sourceRect.Height());
    cairo_set_source_surface(cr, source->Handle()->Surface(), -sourceRect.Left, -sourceRect.Top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_FAST);
    cairo_paint(cr);
    cairo_restore(cr);
    Recording()->Picture(rect, *pixels);
}

void TCanvas::RecordUnsupported(const char* call) const { Recording()->Unsupported(call); }

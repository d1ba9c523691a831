// A field's layout and painting: its rectangle on the band's grid, the
// lines it prints (broken to its width when it asks for it), the space it
// needs, and its drawing on a canvas (graphic mode) or a character map
// (text mode). Text is measured on the band's measuring canvas, so layout
// never depends on the device that prints.

#include <algorithm>
#include <cmath>
#include <memory>

#include "library/foundation/TfTools.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintCharMap.h"
#include "platform/SysUtils.h"

namespace {

// Layout values are in tenths of a millimetre, 254 to the inch, and this turns them into device
// pixels. The division drops the fraction, so 100 at 600 ppi gives 60000 / 254 = 236. The long
// long parameter keeps the product from overflowing an int at high resolutions.
int ToDevice(long long value, int ppi) { return static_cast<int>(value * ppi / 254); }

int RoundInt(double value) { return static_cast<int>(TfTools::Round(value, 0)); }

// On equal indexes Lower returns a and Higher returns b. When a field begins and ends in the same
// column or row, both give that one item.
template <class Item>
Item* Lower(Item* a, Item* b) {
    return a->Index() <= b->Index() ? a : b;
}
template <class Item>
Item* Higher(Item* a, Item* b) {
    return a->Index() <= b->Index() ? b : a;
}

// Detaches a picture's change notice for a while.
class TQuietPicture {
public:
    // The initialiser saves the handler before the body clears it. The picture is only pointed to,
    // so it has to outlive this object.
    explicit TQuietPicture(TPicture* picture) : FPicture(picture), FSaved(picture->OnChange) {
        picture->OnChange = nullptr;
    }
    // Runs on each way out of the scope, exceptions included, so the handler cannot stay switched
    // off.
    ~TQuietPicture() { FPicture->OnChange = FSaved; }
    // A copy would put the saved handler back a second time, perhaps over a newer one.
    TQuietPicture(const TQuietPicture&) = delete;
    TQuietPicture& operator=(const TQuietPicture&) = delete;

private:
    TPicture* FPicture;
    TNotifyEvent FSaved;
};

}  // namespace

// Starts from the begin column and row alone, then moves one edge outward when the end item lies
// on the other side. Begin and end may therefore stand in either order. On a missing column or row
// the result is false and the rectangle stays at -1; for an empty area it is false too, but the
// rectangle is filled in.
bool TMPrintField::GetPosition(TRect& rect) const {
    rect = TRect{-1, -1, -1, -1};
    if (!FColBegin || !FColEnd || !FRowBegin || !FRowEnd) return false;
    rect.Left = FColBegin->GetLeft();
    rect.Right = rect.Left + FColBegin->GetRealWidth();
    // Only the left edge moves here: the right edge already belongs to the begin column, which is
    // the rightmost one in this case.
    if (FColEnd->Index() < FColBegin->Index()) rect.Left = FColEnd->GetLeft();
    if (FColEnd->Index() > FColBegin->Index()) rect.Right = FColEnd->GetLeft() + FColEnd->GetRealWidth();
    rect.Top = FRowBegin->GetTop();
    rect.Bottom = rect.Top + FRowBegin->GetRealHeight();
    if (FRowEnd->Index() < FRowBegin->Index()) rect.Top = FRowEnd->GetTop();
    if (FRowEnd->Index() > FRowBegin->Index()) rect.Bottom = FRowEnd->GetTop() + FRowEnd->GetRealHeight();
    return rect.Width() > 0 && rect.Height() > 0;
}

// Works like GetPosition, but with the character positions and sizes of the columns and rows, so
// the result counts cells of a character map.
bool TMPrintField::GetTextPosition(TRect& rect) const {
    rect = TRect{-1, -1, -1, -1};
    if (!FColBegin || !FColEnd || !FRowBegin || !FRowEnd) return false;
    rect.Left = FColBegin->GetTextLeft();
    rect.Right = rect.Left + FColBegin->GetRealTextWidth();
    if (FColEnd->Index() < FColBegin->Index()) rect.Left = FColEnd->GetTextLeft();
    if (FColEnd->Index() > FColBegin->Index()) rect.Right = FColEnd->GetTextLeft() + FColEnd->GetRealTextWidth();
    rect.Top = FRowBegin->GetTextTop();
    rect.Bottom = rect.Top + FRowBegin->GetRealTextHeight();
    if (FRowEnd->Index() < FRowBegin->Index()) rect.Top = FRowEnd->GetTextTop();
    if (FRowEnd->Index() > FRowBegin->Index()) rect.Bottom = FRowEnd->GetTextTop() + FRowEnd->GetRealTextHeight();
    return rect.Width() > 0 && rect.Height() > 0;
}

// Sums the columns and rows the field spans, both ends included and in either order. Width and
// height are independent: with no columns set the width stays 0 while the height is still
// computed. The unit is characters in text mode and tenths of a millimetre otherwise.
void TMPrintField::ComputeAvailableSpace(int& width, int& height, bool textMode) const {
    width = height = 0;
    TMPrintBand* band = GetBand();
    if (!band) return;
    if (FColBegin && FColEnd) {
        const int a = FColBegin->Index(), b = FColEnd->Index();
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) {
            TMPrintColumn* column = band->Columns()->GetColumns(i);
            width += textMode ? column->GetRealTextWidth() : column->GetRealWidth();
        }
    }
    if (FRowBegin && FRowEnd) {
        const int a = FRowBegin->Index(), b = FRowEnd->Index();
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) {
            TMPrintRow* row = band->Rows()->GetRows(i);
            height += textMode ? row->GetRealTextHeight() : row->GetRealHeight();
        }
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
}

// A negative height asks for the character height without internal leading, which is how a point
// size is defined. 10 points at 96 ppi give 960 / 72 = 13, set as -13. FStyle must not be null
// here; the callers check it first.
void TMPrintField::PrepareMeasuringFont(TCanvas* canvas) const {
    canvas->Font()->Assign(FStyle->Font());
    canvas->Font()->SetHeight(-(FStyle->Font()->Size() * canvas->PixelsPerInchY() / 72));
}

// Returns the number of printed lines and, when `lines` is given, fills it with them; null is for
// counting only. Without a band, without automatic breaking, with blank text, or in graphic mode
// without a style, the field's own lines are taken unbroken.
int TMPrintField::ComputeTrueLines(TStrings* lines, bool textMode) const {
    if (lines) lines->Clear();
    TMPrintBand* band = GetBand();
    auto copyLines = [&] {
        if (lines) lines->Assign(FLines.get());
        return FLines->Count();
    };
    if (!band || !FAutoBreak || Trim(FLines->Text()).empty()) return copyLines();
    int width = 0, height = 0;
    ComputeAvailableSpace(width, height, textMode);
    if (textMode) return AutoBreakLines(lines, width, nullptr);
    if (!FStyle) return copyLines();
    const bool turned = FRotation == frot90 || FRotation == frot270;
    // Text turned by 90 or 270 degrees runs along the field's height, so the height is the length
    // to break to, and the vertical resolution applies to it below.
    if (turned) width = height;
    TCanvas* canvas = band->MeasureCanvas();
    const int ppiX = canvas->PixelsPerInchX(), ppiY = canvas->PixelsPerInchY();
    // The font has to be set before the first TextWidth below, because the measuring canvas
    // belongs to the band and may hold another font.
    PrepareMeasuringFont(canvas);
    const int alongPpi = turned ? ppiY : ppiX;
    const int x = canvas->TextWidth("x") * 254 / alongPpi;
    // The left and right margins are multiples of the width of an "x" in the field's font, so they
    // grow with the font size. Margins wider than the field leave 0, not a negative width.
    width = std::max(width - RoundInt((FStyle->LeftMargin() + FStyle->RightMargin()) * x), 0);
    if (FStyle->CharSpacing() > 0) {
        // With fixed character spacing a line takes as many steps as fit, and one more if at least
        // half of it fits: width 90 and spacing 20 give (90 + 10) / 20 = 5 characters. The minimum
        // of 1 keeps the loop below moving forward.
        const int perLine = std::max(
            static_cast<int>(TfTools::RoundDown((width + FStyle->CharSpacing() / 2) / FStyle->CharSpacing(), 0)), 1);
        int count = 0;
        for (int i = 0; i < FLines->Count(); ++i) {
            const AnsiString entry = FLines->Strings(i);
            // Cuts at a fixed character count, without looking for spaces. An empty entry adds no
            // line.
            for (size_t at = 0; at < entry.size(); at += static_cast<size_t>(perLine)) {
                if (lines) lines->Add(entry.substr(at, static_cast<size_t>(perLine)));
                ++count;
            }
        }
        return count;
    }
    // Holds back a percentage of the width as reserve: with a factor of 5, a width of 1000 becomes
    // 950. Lines then break a little earlier than the field's edge.
    width -= FStyle->BreakFactor() * width / 100;
    return AutoBreakLines(lines, ToDevice(width, alongPpi), canvas);
}

// Breaks greedily, entry by entry, growing a piece one character at a time until it overflows and
// then falling back to the last space. With a canvas the width is in pixels, with null it is a
// number of characters. Entries are not joined, and an empty one adds no line.
int TMPrintField::AutoBreakLines(TStrings* lines, int width, TCanvas* canvas) const {
    int count = 0;
    auto emit = [&](const AnsiString& line) {
        if (lines) lines->Add(line);
        ++count;
    };
    for (int e = 0; e < FLines->Count(); ++e) {
        AnsiString text;
        for (char c : FLines->Strings(e)) {
            // Tabs become eight spaces before measuring, so they take part in the width and are
            // also places to break.
            if (c == '\t') text += "        ";
            else text += c;
        }
        size_t start = 0, i = 0;
        long lastSpace = -1;
        while (i < text.size()) {
            if (text[i] == ' ') lastSpace = static_cast<long>(i);
            const size_t length = i - start + 1;
            const AnsiString piece = text.substr(start, length);
            // The two limits differ: on a canvas a piece as wide as the limit already overflows,
            // while in text mode a piece of exactly `width` characters still fits.
            const bool overflow = canvas ? canvas->TextWidth(piece) >= width : static_cast<long>(length) > width;
            if (!overflow) {
                ++i;
                continue;
            }
            // k is how many characters at the end of the piece are left off the line. For "abc
            // def" and 5 characters, the overflow comes at i = 5 with length 6 and the space at 3,
            // so k = 3 and "abc" is emitted. Without a space only the overflowing character is
            // left off.
            size_t k = lastSpace >= 0 ? i - static_cast<size_t>(lastSpace) + 1 : 1;
            const bool clamped = k >= length;
            // At least one character leaves the text in each round, so the loop also ends when the
            // width is 0 or a single character is too wide.
            if (clamped) k = length - 1;
            const size_t emitted = length - k;
            emit(text.substr(start, emitted));
            // The next line starts after the space, which is printed on neither line. When the cut
            // was not made at a space, it starts right after what was emitted, so no character is
            // lost.
            start = lastSpace >= 0 && !clamped ? static_cast<size_t>(lastSpace) + 1 : start + emitted;
            i = start;
            lastSpace = -1;
        }
        if (start < text.size()) emit(text.substr(start));
    }
    return count;
}

// Measures the lines that ComputeTrueLines gives for the present width, so for a breaking field
// the height follows from the width it already has. A hidden field needs nothing. Text mode
// answers in characters and lines, graphic mode in tenths of a millimetre.
void TMPrintField::ComputeRequiredSpace(int& width, int& height, bool textMode) const {
    width = height = 0;
    if (FHidden) return;
    TStringList lines;
    const int count = ComputeTrueLines(&lines, textMode);
    if (textMode) {
        for (int i = 0; i < lines.Count(); ++i) width = std::max(width, static_cast<int>(lines.Strings(i).size()));
        height = count;
        return;
    }
    TMPrintBand* band = GetBand();
    if (!band || !FStyle) return;
    if (count > 0) {
        TCanvas* canvas = band->MeasureCanvas();
        // Set again here because ComputeTrueLines can return before it has prepared the canvas.
        PrepareMeasuringFont(canvas);
        const int ppiX = canvas->PixelsPerInchX(), ppiY = canvas->PixelsPerInchY();
        int textWidth = 0;
        if (FStyle->CharSpacing() > 0) {
            size_t longest = 0;
            for (int i = 0; i < lines.Count(); ++i) longest = std::max(longest, lines.Strings(i).size());
            textWidth = static_cast<int>(TfTools::RoundUp(longest * FStyle->CharSpacing(), 0));
        } else {
            int widest = 0;
            for (int i = 0; i < lines.Count(); ++i) widest = std::max(widest, canvas->TextWidth(lines.Strings(i)));
            // The extra pixel answers the break test, which treats a piece as wide as the limit as
            // too long. A widest line of 95 pixels at 96 ppi gives 96 * 254 / 96 = 254, which
            // converts back to 96 pixels, so the line still fits.
            textWidth = static_cast<int>(TfTools::RoundUp((widest + 1) * 254.0 / ppiX, 0));
        }
        const int x = std::max(canvas->TextWidth("x") * 254 / ppiX, 1);
        const int wg = std::max(static_cast<int>(TfTools::RoundUp(canvas->TextHeight("Wg") * 254.0 / ppiY, 0)), 1);
        const int step = std::max(RoundInt(wg * FStyle->Spacing()), 0);
        width = RoundInt((FStyle->LeftMargin() + FStyle->RightMargin()) * x) + textWidth;
        // The first line takes its full height and each further one only a step. With wg = 40 and
        // a spacing of 2 the step is 80, and three lines need 40 + 2 * 80 = 200, plus the margins,
        // which are multiples of wg.
        height =
            RoundInt((FStyle->TopMargin() + FStyle->BottomMargin()) * wg) + wg + (count > 1 ? (count - 1) * step : 0);
    }
    TGraphic* graphic = FPicture->Graphic();
    if (graphic && !graphic->Empty() && graphic->Width() > 0 && graphic->Height() > 0) {
        // Picture and text share the same area, so the larger of the two counts, not their sum.
        // FPPI is the resolution the picture is taken to have: 300 pixels at 300 make 254, one
        // inch.
        width = std::max(width, graphic->Width() * 254 / FPPI);
        height = std::max(height, graphic->Height() * 254 / FPPI);
    }
}

// Sets up the font for painting on a device, while PrepareMeasuringFont serves measuring and
// leaves out the rotation. Assign has to come first, as it would overwrite the height, orientation
// and name set after it.
void TMPrintField::PrepareFont(TFont* font, int resolution) const {
    if (!FStyle) return;
    const TFont* source = FStyle->Font();
    font->Assign(source);
    font->SetHeight(-(source->Size() * resolution / 72));
    static const int Escapements[] = {0, 900, 1800, 2700};
    // Orientation is in tenths of a degree, counterclockwise. The table is indexed by the rotation
    // itself, so its order must follow that of the enumeration.
    font->SetOrientation(Escapements[FRotation]);
    if (AnsiCompareText(source->Name(), "Default") == 0) font->SetName("MS Sans Serif");
    font->SetColor(source->Color());
}

// Takes the rectangle in tenths of a millimetre and draws in device pixels. `clip` is used to skip
// fields outside it and is handed to the owner-draw handler; it does not clip the drawing here.
// When it is null the canvas's own clip rectangle decides.
void TMPrintField::Paint(TCanvas* canvas, const TRect& rect, int xppi, int yppi, TMPrintContext context,
                         const TRect* clip) {
    TMPrintBand* band = GetBand();
    if (!band || !FColBegin || !FColEnd || !FRowBegin || !FRowEnd || rect.IsEmpty()) return;
    // Each edge is converted on its own, not as left plus width. Neighbouring fields that share an
    // edge so get the same pixel for it, without a gap or overlap from rounding.
    const TRect device{ToDevice(rect.Left, xppi), ToDevice(rect.Top, yppi), ToDevice(rect.Right, xppi),
                       ToDevice(rect.Bottom, yppi)};
    if (device.IsEmpty()) return;
    const TRect limit = clip ? *clip : canvas->ClipRect();
    if (device.Right < limit.Left || device.Left > limit.Right || device.Bottom < limit.Top ||
        device.Top > limit.Bottom)
        return;
    // An owner-drawn field leaves all drawing to the band's handler, background and frames
    // included. Without a handler nothing is drawn. The handler gets a copy of the rectangle,
    // still in layout units.
    if (FOwnerDraw) {
        if (band->OnOwnerDraw) {
            TRect fieldRect = rect;
            band->OnOwnerDraw(band, this, canvas, fieldRect, xppi, yppi, context, clip);
        }
        return;
    }
    if (FBackground) {
        canvas->Brush()->SetColor(FBackgroundColor);
        canvas->FillRect(device);
    }
    // The order matters: frames are drawn over the picture, and the text over both.
    PaintPicture(canvas, device, xppi, yppi, context);
    PaintFrames(canvas, device, xppi, yppi, context);
    PaintText(canvas, device, xppi, yppi, context);
}

// Draws the picture at its own size, aligned in the field and cut at the field's edges, not
// stretched to fill it. Transparent pictures are combined with the paper colour in memory, so the
// target gets one opaque bitmap and needs no transparency of its own.
void TMPrintField::PaintPicture(TCanvas* canvas, const TRect& device, int xppi, int yppi, TMPrintContext context) {
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty() || graphic->Width() <= 0 || graphic->Height() <= 0 ||
        context == pctxDriverNoRaster)
        return;
    // A picture 600 pixels wide at an FPPI of 300 is two inches, so it takes 1200 pixels on a 600
    // ppi device. The product is computed in long long because large pictures at printer
    // resolution can exceed an int.
    const int width = static_cast<int>(static_cast<long long>(graphic->Width()) * xppi / FPPI);
    const int height = static_cast<int>(static_cast<long long>(graphic->Height()) * yppi / FPPI);
    int left = device.Left, top = device.Top;
    if (FAlignmentH == maRightBottom) left = device.Right - width;
    if (FAlignmentH == maCenter) left = (device.Left + device.Right - width) / 2;
    if (FAlignmentV == maRightBottom) top = device.Bottom - height;
    if (FAlignmentV == maCenter) top = (device.Top + device.Bottom - height) / 2;
    const TRect placed{left, top, left + width, top + height};
    TRect visible;
    // `visible` is the part of the picture inside the field. The bitmaps below have just this
    // size, which bounds the memory when the picture is much larger than the field.
    if (!IntersectRect(visible, device, placed)) return;
    const TColor paper = FBackground ? FBackgroundColor : clWhite;
    auto* bitmapGraphic = dynamic_cast<TBitmap*>(graphic);
    if (!bitmapGraphic && !graphic->Transparent()) {
        // An opaque picture combined with the background is the picture
        // itself: drawn clipped to its visible part, so that a vector
        // target keeps it as it is (a JPEG stays a JPEG in a PDF).
        const TRect saved = canvas->ClipRect();
        canvas->IntersectClipRect(visible);
        canvas->StretchDraw(placed, graphic);
        canvas->SetClipRect(saved);
        return;
    }
    TColor key = paper;
    if (bitmapGraphic) {
        // Setting these properties counts as a change of the picture, and painting must not raise
        // its change notice.
        TQuietPicture quiet(FPicture.get());
        bitmapGraphic->SetTransparentMode(tmAuto);
        bitmapGraphic->SetTransparent(true);
        key = bitmapGraphic->TransparentColor();
    }
    TBitmap first(visible.Width(), visible.Height());
    // Filled with the key colour so that places the graphic leaves unpainted turn transparent
    // together with the key's own pixels.
    first.Canvas()->Brush()->SetColor(key);
    first.Canvas()->FillRect(TRect{0, 0, visible.Width(), visible.Height()});
    {
        // Stretched whole into the first bitmap, without its own key.
        TQuietPicture quiet(FPicture.get());
        const bool transparent = graphic->Transparent();
        // With transparency on, the stretch would leave out the key pixels; they have to arrive in
        // the bitmap as they are, to be keyed out in one place below. The former setting is put
        // back afterwards.
        graphic->SetTransparent(false);
        first.Canvas()->StretchDraw(TRect{placed.Left - visible.Left, placed.Top - visible.Top,
                                          placed.Right - visible.Left, placed.Bottom - visible.Top},
                                    graphic);
        graphic->SetTransparent(transparent);
    }
    if (graphic->Transparent()) {
        first.SetTransparentColor(key);
        first.SetTransparent(true);
    }
    TBitmap second(visible.Width(), visible.Height());
    second.Canvas()->Brush()->SetColor(paper);
    second.Canvas()->FillRect(TRect{0, 0, visible.Width(), visible.Height()});
    // Where the first bitmap is transparent, the paper colour stays visible.
    second.Canvas()->Draw(0, 0, &first);
    canvas->Draw(visible.Left, visible.Top, &second);
}

// FFrames holds left, top, right and bottom in that order, and here only says whether a side is
// drawn. Its thickness is the size of the outermost column or row, so a frame fills that grid
// line. Frames are filled rectangles, not pen lines.
void TMPrintField::PaintFrames(TCanvas* canvas, const TRect& device, int xppi, int yppi, TMPrintContext context) const {
    const bool driver = context == pctxDriver || context == pctxDriverNoRaster;
    canvas->Brush()->SetColor(FFrameColor);
    auto thickness = [driver](int size, int ppi, int limit) {
        // A side 2 units thick gives 2 * 96 / 254 = 0 pixels at 96 ppi: the screen still shows it
        // as 1 pixel, while a driver context leaves it out. The limit keeps a side from reaching
        // beyond the field.
        int t = std::min(ToDevice(size, ppi), limit);
        if (t < 1) t = driver ? 0 : 1;
        return t;
    };
    if (FFrames[0] > 0) {
        const int t = thickness(Lower(FColBegin, FColEnd)->GetRealWidth(), xppi, device.Width());
        if (t > 0) canvas->FillRect(TRect{device.Left, device.Top, device.Left + t, device.Bottom});
    }
    if (FFrames[2] > 0) {
        const int t = thickness(Higher(FColBegin, FColEnd)->GetRealWidth(), xppi, device.Width());
        if (t > 0) canvas->FillRect(TRect{device.Right - t, device.Top, device.Right, device.Bottom});
    }
    if (FFrames[1] > 0) {
        const int t = thickness(Lower(FRowBegin, FRowEnd)->GetRealHeight(), yppi, device.Height());
        if (t > 0) canvas->FillRect(TRect{device.Left, device.Top, device.Right, device.Top + t});
    }
    if (FFrames[3] > 0) {
        const int t = thickness(Higher(FRowBegin, FRowEnd)->GetRealHeight(), yppi, device.Height());
        if (t > 0) canvas->FillRect(TRect{device.Left, device.Bottom - t, device.Right, device.Bottom});
    }
}

namespace {

// A rotation as two device directions: along the text (U) and from one line
// to the next, which is also the text's downward side (V). Every placement
// of a rotated text follows from them.
struct TTextFrame {
    int ux, uy, vx, vy;
    // True when the text runs along the device's horizontal axis, upright or upside down.
    bool Across() const { return uy == 0; }
};

// Agrees with the counterclockwise angles in PrepareFont: at 90 degrees the text runs up and its
// next line lies to the right. In each case one part of U and one part of V is zero, which
// PaintText relies on when it adds the parts of V.
TTextFrame FrameOf(TMPrintFontRotation rotation) {
    switch (rotation) {
        case frot90: return {0, -1, 1, 0};
        case frot180: return {-1, 0, 0, -1};
        case frot270: return {0, 1, -1, 0};
        default: return {1, 0, 0, 1};
    }
}

// Where something `size` long starts in [lo, hi] along an axis it runs in
// direction `sign`: flush with the start or the end, or centred.
int Place(TMAlignment alignment, int lo, int hi, int size, int sign) {
    // With lo = 100, hi = 200 and size 30, the text starts at 170 in forward direction. Backward
    // it starts at 130 and runs down to 100.
    if (alignment == maRightBottom) return sign > 0 ? hi - size : lo + size;
    if (alignment == maCenter) return sign > 0 ? (lo + hi - size) / 2 : (lo + hi + size) / 2;
    return sign > 0 ? lo : hi;
}

// Takes `start` off the side of `area` that direction (dx, dy) starts from
// and `end` off the side it runs to.
void Shrink(TRect& area, int dx, int dy, int start, int end) {
    // For text turned by 90 degrees U is (0, -1), so the left margin comes off the bottom of the
    // area and the right margin off its top.
    if (dx > 0) {
        area.Left += start;
        area.Right -= end;
    }
    if (dx < 0) {
        area.Right -= start;
        area.Left += end;
    }
    if (dy > 0) {
        area.Top += start;
        area.Bottom -= end;
    }
    if (dy < 0) {
        area.Bottom -= start;
        area.Top += end;
    }
}

// The device rectangle less the text's margins, each on the device side the
// rotation turns it to: left and right along U, top and bottom along V.
TRect TextArea(const TRect& device, const TTextFrame& f, int left, int top, int right, int bottom) {
    TRect area = device;
    Shrink(area, f.ux, f.uy, left, right);
    Shrink(area, f.vx, f.vy, top, bottom);
    return area;
}

}  // namespace

// Margins and alignment are taken in the text's own directions and turned with it, so one set of
// formulas serves the four rotations. Lines may reach beyond the margins; only the device
// rectangle is given as the clip when writing directly.
void TMPrintField::PaintText(TCanvas* canvas, const TRect& device, int xppi, int yppi, TMPrintContext context) const {
    // A field that does not break its text paints its own lines as they
    // stand, without a copy.
    TStringList broken;
    const bool asTheyStand = !FAutoBreak || !GetBand() || !FStyle;
    const TStrings& lines = asTheyStand ? *FLines : broken;
    const int count = asTheyStand ? FLines->Count() : ComputeTrueLines(&broken, false);
    if (count == 0 || lines.Count() == 0 || !FStyle) return;
    // With a clear brush the text is written without a background box and leaves the picture and
    // frames under it visible.
    canvas->Brush()->SetStyle(bsClear);
    PrepareFont(canvas->Font(), yppi);
    const double cs = FStyle->CharSpacing();
    std::vector<int> widths;
    for (int i = 0; i < lines.Count(); ++i)
        widths.push_back(cs > 0 ? static_cast<int>(TfTools::RoundUp(lines.Strings(i).size() * cs * xppi / 254.0, 0))
                                : canvas->TextWidth(lines.Strings(i)));
    const int w = std::max(canvas->TextWidth("x"), 1);
    const int h = std::max(canvas->TextHeight("Wg"), 1);
    // A negative spacing is taken as 0, which puts the lines on top of each other instead of
    // running them backwards.
    const int step = std::max(RoundInt(h * FStyle->Spacing()), 0);
    const int block = h + (lines.Count() - 1) * step;
    const TTextFrame f = FrameOf(FRotation);
    const TRect area = TextArea(device, f, RoundInt(FStyle->LeftMargin() * w), RoundInt(FStyle->TopMargin() * h),
                                RoundInt(FStyle->RightMargin() * w), RoundInt(FStyle->BottomMargin() * h));
    const double charStep = cs * (f.Across() ? xppi : yppi) / 254;
    // The lines' block along V, each line along U.
    const int first = f.vx != 0 ? Place(FAlignmentV, area.Left, area.Right, block, f.vx)
                                : Place(FAlignmentV, area.Top, area.Bottom, block, f.vy);
    // Text through a bitmap for printer drivers that need it so.
    std::unique_ptr<TBitmap> raster;
    TColor key = clWhite;
    const bool rasterText = context == pctxDriver && FStyle->FontQuality() > 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const int lineWidth = widths[i];
        // One part of V is zero, so the sum is just the sign of the line direction. At 270
        // degrees, with first = 200 and a step of 20, the lines start at x = 200, 180 and 160.
        const int across = first + (f.vx + f.vy) * i * step;
        const int along = f.Across() ? Place(FAlignmentH, area.Left, area.Right, lineWidth, f.ux)
                                     : Place(FAlignmentH, area.Top, area.Bottom, lineWidth, f.uy);
        const int x = f.Across() ? along : across;
        const int y = f.Across() ? across : along;
        // The line's box runs W along U and h along V; a box wholly off the
        // device is not drawn.
        const int x2 = x + f.ux * lineWidth + f.vx * h, y2 = y + f.uy * lineWidth + f.vy * h;
        if (std::min(x, x2) > device.Right || std::max(x, x2) < device.Left || std::min(y, y2) > device.Bottom ||
            std::max(y, y2) < device.Top)
            continue;
        const AnsiString& line = lines.Strings(i);
        auto write = [&](TCanvas* target, const TRect& clipRect, int ox, int oy) {
            if (cs <= 0) return target->TextRect(clipRect, ox, oy, line);
            for (size_t k = 0; k < line.size(); ++k) {
                // Each position is computed from the start of the line, so rounding errors do not
                // add up: a step of 10.4 gives 0, 10, 21, 31.
                const int shift = RoundInt(charStep * static_cast<double>(k));
                target->TextRect(clipRect, ox + f.ux * shift, oy + f.uy * shift, AnsiString(1, line[k]));
            }
        };
        if (!rasterText) {
            write(canvas, device, x, y);
            continue;
        }
        // One strip is made for the first line that needs it and reused for the others, which is
        // why it is filled with the key colour again for each line.
        if (!raster) {
            raster = std::make_unique<TBitmap>(f.Across() ? device.Width() : h, f.Across() ? h : device.Height());
            // The key must differ from the text colour, or white text would be transparent itself.
            // ColorToRGB resolves system colours before the comparison.
            key = ColorToRGB(FStyle->Font()->Color()) == clWhite ? clBlack : clWhite;
            PrepareFont(raster->Canvas()->Font(), yppi);
            raster->Canvas()->Brush()->SetStyle(bsClear);
            raster->SetTransparentColor(key);
            raster->SetTransparent(true);
        }
        TCanvas* bitmapCanvas = raster->Canvas();
        bitmapCanvas->Brush()->SetColor(key);
        bitmapCanvas->FillRect(TRect{0, 0, raster->Width(), raster->Height()});
        bitmapCanvas->Brush()->SetStyle(bsClear);
        const TRect whole{0, 0, raster->Width(), raster->Height()};
        // The bitmap is the line's strip across the device; a line whose
        // downward side points back starts at the strip's far edge.
        if (f.Across()) {
            // At 180 degrees with h = 12 and y = 100, the line is written from the strip's bottom
            // edge and the strip is drawn at 88, so the text still starts at 100 on the device.
            const int back = f.vy > 0 ? 0 : raster->Height();
            write(bitmapCanvas, whole, x - device.Left, back);
            canvas->Draw(device.Left, y - back, raster.get());
        } else {
            const int back = f.vx > 0 ? 0 : raster->Width();
            write(bitmapCanvas, whole, back, y - device.Top);
            canvas->Draw(x - back, device.Top, raster.get());
        }
    }
}

// Writes the frames first and then the text into the character map, with `rect` counted in cells
// and its right and bottom edges exclusive. Text outside the rectangle is cut off cell by cell.
void TMPrintField::TextPaint(TMPrintCharMap* map, const TRect& rect) const {
    if (!FColBegin || !FColEnd || !FRowBegin || !FRowEnd) return;
    TMPrintColumn* leftColumn = FColBegin;
    TMPrintColumn* rightColumn = FColEnd;
    TMPrintRow* topRow = FRowBegin;
    TMPrintRow* bottomRow = FRowEnd;
    // PutFrame gets the line weights towards the left, top, right and bottom neighbours of a cell.
    // Positions for which the map gives no cell are skipped.
    auto put = [map](int column, int line, int l, int t, int r, int b) {
        if (TMPrintChar* cell = map->Chars(column, line)) cell->PutFrame(l, t, r, b);
    };
    const int height = rect.Height(), width = rect.Width();
    auto vertical = [&](int column, int weight, bool sideOn) {
        if (weight <= 0 || !sideOn || height < 2) return;
        for (int line = rect.Top; line < rect.Bottom; ++line) {
            const bool topCell = line == rect.Top && topRow->GetRealTextHeight() > 0;
            const bool bottomCell = line == rect.Bottom - 1 && bottomRow->GetRealTextHeight() > 0;
            put(column, line, 0, topCell ? 0 : weight, 0, bottomCell ? 0 : weight);
        }
    };
    auto horizontal = [&](int line, int weight, bool sideOn) {
        if (weight <= 0 || !sideOn || width < 2) return;
        for (int column = rect.Left; column < rect.Right; ++column) {
            const bool leftCell = column == rect.Left && leftColumn->GetRealTextWidth() > 0;
            const bool rightCell = column == rect.Right - 1 && rightColumn->GetRealTextWidth() > 0;
            put(column, line, leftCell ? 0 : weight, 0, rightCell ? 0 : weight, 0);
        }
    };
    vertical(rect.Left, FTextFrames[0], leftColumn->GetRealTextWidth() > 0);
    vertical(rect.Right - 1, FTextFrames[2], rightColumn->GetRealTextWidth() > 0);
    horizontal(rect.Top, FTextFrames[1], topRow->GetRealTextHeight() > 0);
    horizontal(rect.Bottom - 1, FTextFrames[3], bottomRow->GetRealTextHeight() > 0);

    TStringList lines;
    const int n = ComputeTrueLines(&lines, true);
    int firstLine = rect.Top;
    if (FAlignmentV == maRightBottom) firstLine = rect.Bottom - n;
    if (FAlignmentV == maCenter) firstLine = static_cast<int>(std::floor((rect.Top + rect.Bottom - n) / 2.0));
    const TFontStyles style = FStyle ? FStyle->TextModeStyle() : TFontStyles{};
    for (int i = 0; i < lines.Count(); ++i) {
        const int line = firstLine + i;
        if (line < rect.Top || line >= rect.Bottom) continue;
        const AnsiString text = lines.Strings(i);
        const int length = static_cast<int>(text.size());
        int column = rect.Left;
        // Text longer than the field starts left of it when right-aligned: 10 characters in
        // columns 0 to 6 start at -4, and the last six are shown.
        if (FAlignmentH == maRightBottom) column = rect.Right - length;
        if (FAlignmentH == maCenter) column = static_cast<int>(std::floor((rect.Left + rect.Right - length) / 2.0));
        for (int k = 0; k < length; ++k) {
            const int c = column + k;
            if (c < rect.Left || c >= rect.Right) continue;
            if (TMPrintChar* cell = map->Chars(c, line)) cell->PutCharacter(style, text[k]);
        }
    }
}

/*
 * Puts device-unit coordinates, a base transform and a clip region on top of a cairo surface. The
 * clip lives in two fields kept in step: a list of disjoint rectangles and their bounding box. A
 * clip change updates both and then goes through ApplyClip, which informs the recorder, if there
 * is one, and rebuilds cairo's clip from nothing. The base transform has to be in force before a
 * clip is applied, so construction and page breaks both go through Restart.
 */
#include "platform/DeviceContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/DrawingRecorder.h"
#include "platform/Exception.h"

namespace {

// cairo reports a failed creation through an error surface rather than a null pointer, so the
// status must be asked before use. The failed surface is released before the throw.
cairo_surface_t* CheckedSurface(cairo_surface_t* surface) {
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_destroy(surface);
    throw EOutOfMemory(u"Cannot create a drawing surface");
}

}  // namespace

std::unique_ptr<TDeviceContext> TDeviceContext::CreateImage(int width, int height, int ppiX, int ppiY) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto* surface = CheckedSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    auto context = std::make_unique<TDeviceContext>(TDeviceKind::Image, surface, width, height, ppiX, ppiY);
    cairo_surface_destroy(surface);  // the context holds its own reference
    return context;
}

std::unique_ptr<TDeviceContext> TDeviceContext::CreateScreenCompatible() { return CreateImage(1, 1, 96, 96); }

std::unique_ptr<TDeviceContext> TDeviceContext::CreateRecording(int width, int height, int ppiX, int ppiY) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    cairo_rectangle_t extents{0, 0, static_cast<double>(width), static_cast<double>(height)};
    // The alpha channel keeps unpainted parts transparent when the recording is replayed over
    // other drawing.
    auto* surface = CheckedSurface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    auto context = std::make_unique<TDeviceContext>(TDeviceKind::Recording, surface, width, height, ppiX, ppiY);
    cairo_surface_destroy(surface);
    return context;
}

TDeviceContext::TDeviceContext(TDeviceKind kind, cairo_surface_t* surface, int width, int height, int ppiX, int ppiY,
                               double scaleX, double scaleY, double originX, double originY)
    : FKind(kind),
      FSurface(cairo_surface_reference(surface)),
      FWidth(std::max(width, 1)),
      FHeight(std::max(height, 1)),
      FPpiX(std::max(ppiX, 1)),
      FPpiY(std::max(ppiY, 1)),
      FScaleX(scaleX),
      FScaleY(scaleY),
      FOriginX(originX),
      FOriginY(originY),
      FClip(Bounds()),
      FVisible(Bounds()) {
    FCairo = cairo_create(FSurface);
    // The destructor does not run when a constructor throws, so both references are given back
    // here.
    if (cairo_status(FCairo) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(FCairo);
        cairo_surface_destroy(FSurface);
        throw EOutOfMemory(u"Cannot create a drawing context");
    }
    Restart();
}

TDeviceContext::~TDeviceContext() {
    cairo_destroy(FCairo);
    cairo_surface_destroy(FSurface);
}

namespace {

constexpr double MaxSurfaceCoordinate = 1 << 21;
constexpr double MaxDeviceCoordinate = 1 << 24;
constexpr double MaxFontEm = 16384;

}  // namespace

int TDeviceContext::CoordinateLimit() const {
    const double scale = std::max(std::fabs(FScaleX), std::fabs(FScaleY));
    // The larger of the two scales decides, so the limit holds on both axes. At scale 2 it is
    // 2097152 / 2 = 1048576 device units; at 0.1 the quotient exceeds 2^24 and is clamped to it. A
    // zero scale must not reach the division.
    const double limit = scale > 0 ? MaxSurfaceCoordinate / scale : MaxDeviceCoordinate;
    return static_cast<int>(std::clamp(limit, 1.0, MaxDeviceCoordinate));
}

double TDeviceContext::FontEmLimit() const {
    const double scale = std::max(std::fabs(FScaleX), std::fabs(FScaleY));
    // The em has to fit in device units and in surface units: scale 4 gives 16384 / 4 = 4096,
    // while scale 0.5 leaves 16384.
    return scale > 1 ? MaxFontEm / scale : MaxFontEm;
}

// A cairo error sticks to the context, so one check after several operations still finds a failure
// in an earlier one.
void TDeviceContext::CheckDrawn(const char* call) const {
    const cairo_status_t status = cairo_status(FCairo);
    if (status == CAIRO_STATUS_SUCCESS) return;
    throw EInvalidGraphicOperation(UnicodeString(u"Drawing failed in ") + AnsiToUnicode(AnsiString(call)) +
                                   u" (cairo: " + AnsiToUnicode(AnsiString(cairo_status_to_string(status))) + u")");
}

void TDeviceContext::Restart() {
    ApplyBase();
    FClip = Bounds();
    FClipRects = {FClip};
    ApplyClip();
}

// Starting from the identity keeps repeated calls from adding up. Translating before scaling
// leaves the origin in surface units: with origin 36 and scale 0.5, device x 100 lands on 36 + 50
// = 86.
void TDeviceContext::ApplyBase() {
    cairo_identity_matrix(FCairo);
    cairo_translate(FCairo, FOriginX, FOriginY);
    cairo_scale(FCairo, FScaleX, FScaleY);
}

void TDeviceContext::SetRecorder(TDrawingRecorder* recorder) {
    FRecorder = recorder;
    if (FRecorder) FRecorder->Clip(FClip, FClip == Bounds());
}

void TDeviceContext::ApplyClip() {
    if (FRecorder) {
        // A listener knows one clip rectangle; a region of several cannot
        // be kept as a record, so the page keeps its pixels.
        if (FClipRects.size() > 1) FRecorder->Unsupported("TDeviceContext::ClipRegion");
        FRecorder->Clip(FClip, FClip == Bounds());
    }
    // cairo_clip can only narrow the clip in force, so without this reset a wider clip would never
    // take effect.
    cairo_reset_clip(FCairo);
    // The whole drawable area needs no clip of its own: a PDF page then
    // gets no clip around every operation (which costs cairo dearly when
    // it writes the page). On a PDF page the area is the page less its
    // margins; the margin is the origin of drawing, not a wall.
    if (FClipRects.size() == 1 && FClip == Bounds()) return;
    // An empty region gets a path without area, which makes cairo shut out all drawing.
    if (FClipRects.empty()) cairo_rectangle(FCairo, FClip.Left, FClip.Top, 0, 0);
    for (const TRect& r : FClipRects) cairo_rectangle(FCairo, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(FCairo);
}

namespace {

// `r` less `cut`: up to four pieces (above, below, left, right of it).
void Subtract(const TRect& r, const TRect& cut, std::vector<TRect>& out) {
    TRect common;
    if (!IntersectRect(common, r, cut)) {
        out.push_back(r);
        return;
    }
    // The upper and lower pieces take the full width and the side pieces just the height of the
    // overlap, so none overlap. Cutting (4,4,6,6) from (0,0,10,10) leaves areas 40, 40, 8 and 8,
    // which is 100 less 4. A cut covering `r` leaves nothing.
    const TRect pieces[] = {
        {r.Left, r.Top, r.Right, common.Top},
        {r.Left, common.Bottom, r.Right, r.Bottom},
        {r.Left, common.Top, common.Left, common.Bottom},
        {common.Right, common.Top, r.Right, common.Bottom},
    };
    for (const TRect& p : pieces)
        if (!p.IsEmpty()) out.push_back(p);
}

// Without rectangles the box has no size but still a position, given by `empty`.
TRect BoundingBox(const std::vector<TRect>& rects, TPoint empty) {
    if (rects.empty()) return TRect{empty.X, empty.Y, empty.X, empty.Y};
    TRect box = rects.front();
    for (const TRect& r : rects) {
        box.Left = std::min(box.Left, r.Left);
        box.Top = std::min(box.Top, r.Top);
        box.Right = std::max(box.Right, r.Right);
        box.Bottom = std::max(box.Bottom, r.Bottom);
    }
    return box;
}

}  // namespace

// Right and bottom edges are exclusive: a rectangle from 0 to 10 contains 9 but not 10.
bool TDeviceContext::ClipContains(int x, int y) const {
    for (const TRect& r : FClipRects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
}

void TDeviceContext::SetClipRect(const TRect& clip) {
    FClip = clip;
    FClipRects = {clip};
    // An empty or inverted rectangle becomes a box of no size at its left top corner, and the
    // emptied list makes ApplyClip shut everything out.
    if (FClip.IsEmpty()) {
        FClip = TRect{clip.Left, clip.Top, clip.Left, clip.Top};
        FClipRects.clear();
    }
    ApplyClip();
}

// Can only narrow the clip. Parts of disjoint rectangles stay disjoint, so no further splitting is
// needed.
void TDeviceContext::IntersectClipRect(const TRect& clip) {
    std::vector<TRect> kept;
    for (const TRect& r : FClipRects) {
        TRect common;
        if (IntersectRect(common, r, clip)) kept.push_back(common);
    }
    FClipRects = std::move(kept);
    FClip = BoundingBox(FClipRects, TPoint{clip.Left, clip.Top});
    ApplyClip();
}

void TDeviceContext::ExcludeClipRect(const TRect& clip) {
    if (clip.IsEmpty()) return;
    std::vector<TRect> kept;
    for (const TRect& r : FClipRects) Subtract(r, clip, kept);
    FClipRects = std::move(kept);
    // The old corner is read before FClip is overwritten, so a clip cut away entirely keeps its
    // position.
    FClip = BoundingBox(FClipRects, TPoint{FClip.Left, FClip.Top});
    ApplyClip();
}

void TDeviceContext::SetClipRegion(const std::vector<TRect>& rects) {
    // Overlapping rectangles are made disjoint, each losing what the ones
    // before it cover.
    std::vector<TRect> region;
    for (const TRect& given : rects) {
        TRect r;
        if (!IntersectRect(r, given, Bounds())) continue;
        std::vector<TRect> pieces{r};
        for (const TRect& taken : region) {
            // What is left of the new rectangle is cut by each one already taken: after
            // (0,0,10,10), a given (5,0,15,10) adds just (10,0,15,10). A duplicate adds nothing.
            std::vector<TRect> next;
            for (const TRect& p : pieces) Subtract(p, taken, next);
            pieces = std::move(next);
        }
        region.insert(region.end(), pieces.begin(), pieces.end());
    }
    FClipRects = std::move(region);
    FClip = BoundingBox(FClipRects, TPoint{});
    ApplyClip();
}

void TDeviceContext::ResetClip() {
    FClip = Bounds();
    FClipRects = {FClip};
    ApplyClip();
}

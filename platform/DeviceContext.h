#pragma once
// Device contexts: the surfaces a canvas draws on. There is one drawing
// stack for every target, cairo:
//
// - image surfaces (bitmaps, test pictures, the pixels of custom-painted
//   controls), one device unit a pixel;
// - PDF pages (TPdfDocument, PdfDocument.h), whose device units are pixels
//   of the input resolution the drawing code asks for, scaled to points and
//   moved to the page's margin by the context's base transform;
// - recording surfaces, the metafile that can be replayed onto any canvas.
//
// Every coordinate a canvas hands a context is in device units, and so is
// the clip. A context knows its resolution (what the platform answered for
// LOGPIXELSX and LOGPIXELSY), so layout code converts tenths of a millimetre
// the same way for every target.
//
// A context is not thread-safe; one thread draws on it at a time. A handle
// (a pointer to a context) can cross a shared-library boundary: Papyrel
// hands one out for the host to attach to a canvas of its own.

#include <memory>
#include <vector>

#include "platform/Exception.h"
#include "platform/Graphics.h"

class TDrawingRecorder;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

enum class TDeviceKind { Image, Pdf, Recording };

// Drawing that the surface could not do: cairo's context has gone into its
// error state, after which it draws nothing more.
BRL_PLATFORM_EXCEPTION(EInvalidGraphicOperation, Exception)

class TDeviceContext {
public:
    // An image of width × height pixels (at least 1 × 1), 24-bit colour,
    // black, at the given resolution.
    static std::unique_ptr<TDeviceContext> CreateImage(int width, int height, int ppiX = 96, int ppiY = 96);
    // The memory context compatible with the screen that layout measures on:
    // one pixel at 96 pixels per inch.
    static std::unique_ptr<TDeviceContext> CreateScreenCompatible();
    // A recording of width × height device units at the given resolution.
    static std::unique_ptr<TDeviceContext> CreateRecording(int width, int height, int ppiX, int ppiY);
    // A context drawing on somebody else's surface (a PDF page): device
    // units are scaled by (scaleX, scaleY) and moved by (originX, originY)
    // surface units. The surface is referenced, not taken over.
    TDeviceContext(TDeviceKind kind, cairo_surface_t* surface, int width, int height, int ppiX, int ppiY,
                   double scaleX = 1, double scaleY = 1, double originX = 0, double originY = 0);
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    TDeviceKind Kind() const { return FKind; }
    // Vector targets keep pictures as their sources (a JPEG stays a JPEG).
    bool IsVector() const { return FKind != TDeviceKind::Image; }
    cairo_t* Cairo() const { return FCairo; }
    cairo_surface_t* Surface() const { return FSurface; }
    int PixelsPerInchX() const { return FPpiX; }
    int PixelsPerInchY() const { return FPpiY; }
    // The drawable area in device units, from (0, 0).
    TRect Bounds() const { return TRect{0, 0, FWidth, FHeight}; }
    // The part of the surface that shows, in device units: the bounds,
    // unless the owner of the surface says more (a PDF page shows its
    // margins too).
    TRect Visible() const { return FVisible; }
    void SetVisible(const TRect& visible) { FVisible = visible; }

    // What a canvas may hand this context, in device units; larger values
    // are clamped before they reach cairo. cairo keeps a surface's
    // coordinates in 24.8 fixed point (about ±8.3 million surface units),
    // so coordinates and pen widths stay within ±2^21 surface units (and
    // ±2^24 device units, so that their differences fit an int); FreeType
    // refuses a glyph beyond 16 bits of pixels per em, so a font's em
    // stays within 16384 device and surface units.
    int CoordinateLimit() const;
    double FontEmLimit() const;

    // Raises EInvalidGraphicOperation, naming `call` and cairo's status,
    // when the context is in its error state.
    void CheckDrawn(const char* call) const;

    // The clip in device units: the bounds when nothing narrower is set.
    // The clip is a region (a union of rectangles once a rectangle was
    // cut out of it or a region selected); ClipRect is its bounding box.
    TRect ClipRect() const { return FClip; }
    const std::vector<TRect>& ClipRegion() const { return FClipRects; }
    bool ClipContains(int x, int y) const;
    void SetClipRect(const TRect& clip);
    void IntersectClipRect(const TRect& clip);
    void ExcludeClipRect(const TRect& clip);
    // The union of `rects` within the bounds; an empty list clips all away.
    void SetClipRegion(const std::vector<TRect>& rects);
    void ResetClip();

    // After a PDF page break: the same context draws on the next page, with
    // its base transform and clip set up again.
    void Restart();

    // The listener that hears every drawing call as well (DrawingRecorder.h),
    // or none; not owned. It hears the clip in force at once.
    void SetRecorder(TDrawingRecorder* recorder);
    TDrawingRecorder* Recorder() const { return FRecorder; }

private:
    void ApplyBase();
    void ApplyClip();

    TDeviceKind FKind;
    cairo_surface_t* FSurface = nullptr;
    cairo_t* FCairo = nullptr;
    int FWidth;
    int FHeight;
    int FPpiX;
    int FPpiY;
    double FScaleX, FScaleY, FOriginX, FOriginY;
    TRect FClip;
    std::vector<TRect> FClipRects;  // disjoint; their bounding box is FClip
    TRect FVisible;
    TDrawingRecorder* FRecorder = nullptr;
};

#pragma once
// A listener on a device context that hears what a canvas draws as drawing
// calls, while the context goes on drawing the pixels as always. A writer of
// a vector format (the enhanced metafile, EmfFile.h) keeps each call as a
// record of its own: texts stay texts with their fonts, fills and lines stay
// shapes, so that an outside reader can select, scale and search the page.
//
// Every coordinate is in the context's device units, as the canvas hands
// them to the context, after its clamps. A call the listener has no form for
// (a flood fill, a pixel, an exclusive-or pen, an ellipse) arrives as
// Unsupported; the listener then falls back on the pixels, which are always
// complete.

#include <vector>

#include "platform/Graphics.h"
#include "platform/Text.h"

// The font of a recorded text.
struct TRecordedFont {
    AnsiString Name;
    int EmHeight = 0;  // the character height (em) in device units
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Orientation = 0;  // tenths of a degree, counter-clockwise
    TColor Color = clBlack;
};

// The pen of a recorded line.
struct TRecordedPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

class TDrawingRecorder {
public:
    virtual ~TDrawingRecorder() = default;
    // `text` with the top-left corner of its cell at (x, y); `advances` holds
    // each character's advance in whole device units, summing to the text's
    // width. `clip`, when given, bounds this text alone.
    virtual void Text(int x, int y, const AnsiString& text, const TRecordedFont& font, const std::vector<int>& advances,
                      const TRect* clip) = 0;
    // A solid fill of the rectangle (right and bottom exclusive).
    virtual void Fill(const TRect& rect, TColor color) = 0;
    // A stroke through the points, in order; `closed` joins the last to the first.
    virtual void Stroke(const std::vector<TPoint>& points, bool closed, const TRecordedPen& pen) = 0;
    // A picture: `pixels` is an image context (DeviceContext.h) drawn into `rect`.
    virtual void Picture(const TRect& rect, const class TDeviceContext& pixels) = 0;
    // The clip now in force; `whole` when nothing narrower than the bounds is set.
    virtual void Clip(const TRect& clip, bool whole) = 0;
    // Drawing this listener cannot keep as a record of its own.
    virtual void Unsupported(const char* call) = 0;
};

#pragma once
// The canvas and its drawing tools. A canvas draws on a device context
// (DeviceContext.h: an image, a PDF page, a recording) with a font, a pen
// and a brush, the way the platform's canvas does:
//
// - Coordinates are device units of the context; a rectangle's right and
//   bottom edges are exclusive.
// - A font's Height is in device units: negative for the character height
//   (the em), positive for the cell height; Size is in points at the font's
//   PixelsPerInch (96 unless set), as on the screen. Orientation turns text
//   counter-clockwise in tenths of a degree.
// - Text is the system's 8-bit text (Windows-1250). It is measured and
//   drawn with unhinted advances, so a width is the same on every surface
//   of the same resolution and line breaking never depends on the target.
//   TextOut puts the top-left corner of the text cell at the given point;
//   a text extent's height is the font's cell height. Underline and
//   strike-out are drawn by the canvas, from the face's own metrics.
// - The brush fills (FillRect, the inside of Rectangle, the cell behind
//   TextOut unless the brush is clear); the pen strokes lines.
//
// Every setting is kept by the canvas and applied to each drawing call, so
// the context can be switched (SetHandle) at any time: a PDF writer hands
// out a fresh handle per page.
//
// Values beyond what the context can draw (DeviceContext.h: its coordinate
// limit and its font em limit) are clamped to it, and pens to twice the
// larger side of what shows; the settings keep what they were given.
// Lines and frames are stroked only where they can show, so that a line
// far past the page costs no more than one across it. A drawing call that still
// puts cairo's context into its error state raises
// EInvalidGraphicOperation naming the call and cairo's status: cairo draws
// nothing more on a context in that state, so the page is lost from there.

#include <array>
#include <bitset>
#include <memory>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Graphics.h"
#include "platform/TPersistent.h"
#include "platform/Text.h"

class TGraphic;
struct TFontFaceInfo;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

// A drawing tool with a change notice (the owner of a font hears of every
// change of it through OnChange).
class TGraphicsObject : public TPersistent {
    BRL_CLASS(TGraphicsObject, TPersistent)
    TNotifyEvent OnChange;

protected:
    void Changed() {
        if (OnChange) OnChange(this);
    }
};

class TFont : public TGraphicsObject {
    BRL_CLASS(TFont, TGraphicsObject)
    TFont() = default;

    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& name);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    // Points at PixelsPerInch, rounded as the platform rounds.
    int Size() const;
    void SetSize(int size);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi > 0 ? ppi : 96; }
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    uint8_t Charset() const { return FCharset; }
    void SetCharset(uint8_t charset);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);
    int Orientation() const { return FOrientation; }
    void SetOrientation(int tenthsOfDegree);

    void Assign(const TPersistent* source) override;

private:
    AnsiString FName = "MS Sans Serif";
    int FHeight = -11;
    int FPixelsPerInch = 96;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    uint8_t FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    int FOrientation = 0;
};

// How the pen's pixels meet those beneath: copied, or exclusive-or'ed
// with the pen's colour (drawing twice restores), or inverted.
enum TPenMode { pmCopy, pmXor, pmNot };

class TPen : public TGraphicsObject {
    BRL_CLASS(TPen, TGraphicsObject)
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode mode);
    void Assign(const TPersistent* source) override;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

// DrawText's flags.
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;

// DrawEdge's edges and sides.
constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_ADJUST = 0x2000;

enum TFillStyle { fsSurface, fsBorder };

// DrawFrameControl's kinds and states.
constexpr unsigned DFC_BUTTON = 4;
constexpr unsigned DFC_SCROLL = 3;
constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
constexpr unsigned DFCS_SCROLLUP = 0x0000;
constexpr unsigned DFCS_SCROLLDOWN = 0x0001;
constexpr unsigned DFCS_SCROLLLEFT = 0x0002;
constexpr unsigned DFCS_SCROLLRIGHT = 0x0003;
constexpr unsigned DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr unsigned DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr unsigned DFCS_INACTIVE = 0x0100;
constexpr unsigned DFCS_PUSHED = 0x0200;
constexpr unsigned DFCS_CHECKED = 0x0400;
constexpr unsigned DFCS_FLAT = 0x4000;

// SetBkMode's modes and BitBlt's one raster operation.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr uint32_t SRCCOPY = 0x00CC0020;

// A clip region: the union of its rectangles.
struct TRegion {
    std::vector<TRect> Rects;
};

class TBrush : public TGraphicsObject {
    BRL_CLASS(TBrush, TGraphicsObject)
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    void Assign(const TPersistent* source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

class TCanvas : public TPersistent {
    BRL_CLASS(TCanvas, TPersistent)
    // A canvas without a context measures nothing and draws nothing until
    // SetHandle gives it one.
    TCanvas();
    explicit TCanvas(TDeviceContext* handle);
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TDeviceContext* Handle() const { return FHandle; }
    void SetHandle(TDeviceContext* handle) { FHandle = handle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    // The context's resolution; 96 without a context.
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    TFont* Font() const { return FFont.get(); }
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }

    // The width in device units of `text` in the canvas's font (0 without a
    // context). Virtual so that tests can measure with a fixed pitch.
    virtual int TextWidth(const AnsiString& text);
    // The font's cell height.
    virtual int TextHeight(const AnsiString& text);
    TSize TextExtent(const AnsiString& text);

    void TextOut(int x, int y, const AnsiString& text);
    // TextOut clipped to `rect`; the brush fills the rectangle first unless
    // it is clear.
    void TextRect(const TRect& rect, int x, int y, const AnsiString& text);

    void FillRect(const TRect& rect);
    // A one-unit frame in the brush's colour.
    void FrameRect(const TRect& rect);
    // The pen's outline around the brush's fill.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const { return FPenPos; }

    // The graphic at its own size with its top-left corner at (x, y).
    void Draw(int x, int y, TGraphic* graphic);
    // The graphic scaled to fill `rect`.
    void StretchDraw(const TRect& rect, TGraphic* graphic);
    // Copies the pixels of `source`'s `sourceRect` into `rect` (a block copy).
    void CopyRect(const TRect& rect, TCanvas* source, const TRect& sourceRect);

    // The clip in device units (the context's bounds when none is set).
    TRect ClipRect() const;
    void SetClipRect(const TRect& clip);
    void IntersectClipRect(const TRect& clip);
    void ResetClip();

    // The colour of one pixel of an image context (clBlack elsewhere and
    // outside), and setting it.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // --- The platform's pixel rules on image contexts ----------------------
    // Lines are not smoothed and leave their end point; a one-unit pen on
    // an image is drawn pixel by pixel in the pen's mode and style.
    void Polyline(const TPoint* points, int count);
    void Polygon(const TPoint* points, int count);
    // The ellipse inscribed in the rectangle, outlined by the pen and filled by the brush.
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // fsSurface fills the area of `color` around (x, y); fsBorder the area
    // up to a border of `color`. Image contexts only.
    void FloodFill(int x, int y, TColor color, TFillStyle style);
    // Inverts every other pixel of the rectangle's outline: twice restores.
    void DrawFocusRect(const TRect& rect);
    // The platform's three-dimensional edges; BF_ADJUST moves `rect` inside them.
    void DrawEdge(TRect& rect, unsigned edge, unsigned flags);
    // Text in a rectangle: one line or word-broken, '&' marking the
    // accelerator unless DT_NOPREFIX. DT_CALCRECT only measures: `rect`
    // receives the text's extent. Returns the text's height.
    int DrawText(const AnsiString& text, TRect& rect, unsigned format);
    // The clip and the tools, saved and put back (the last saved first).
    int SaveDC();
    void RestoreDC(int saved);
    // Cuts a rectangle out of the clip; SelectClipRgn makes a region the
    // clip (none: the whole context).
    void ExcludeClipRect(const TRect& rect);
    void SelectClipRgn(const TRegion* region);
    // What is behind text: OPAQUE fills a text's cell with the background
    // colour, TRANSPARENT leaves it. Until the brush changes; then the
    // brush decides again (a solid brush is opaque in its own colour).
    void SetBkMode(int mode);
    void SetBkColor(TColor color);
    int BkMode() const;
    TColor BkColor() const;
    // Copies w × h pixels from (sx, sy) of `source` to (x, y); SRCCOPY only.
    bool BitBlt(int x, int y, int w, int h, TCanvas* source, int sx, int sy, uint32_t rop);
    // The platform's small controls in the classic look: a check box
    // (DFC_BUTTON) or a scroll arrow, combo button or size grip
    // (DFC_SCROLL), pushed, flat or inactive.
    bool DrawFrameControl(const TRect& rect, unsigned kind, unsigned state);

private:
    bool RasterLine(int x, int y);
    // The background override, valid while the brush stays as it was when
    // it was set.
    struct TBackground {
        bool ModeSet = false;
        bool ColorSet = false;
        int Mode = OPAQUE;
        TColor Color = clWhite;
        TColor BrushColor = clWhite;
        TBrushStyle BrushStyle = bsSolid;
    };
    mutable TBackground FBackground;
    bool BackgroundHeld() const;
    void HoldBackground();
    struct TSavedState {
        TRect Clip;
        std::vector<TRect> Region;
        TColor PenColor;
        int PenWidth;
        TPenStyle PenStyle;
        TPenMode PenMode;
        TColor BrushColor;
        TBrushStyle BrushStyle;
        std::shared_ptr<TFont> Font;
    };
    std::vector<TSavedState> FSaved;

private:
    void ApplyFont(cairo_t* cairo, double& ascent) const;
    // The context's coordinate limit (DeviceContext.h).
    int Limit() const;
    // The widest pen drawn: twice the larger side of what shows (a wider
    // one covers no more), within the coordinate limit.
    int PenLimit() const;
    // What shows of the context, grown by a stroke of `width` and a little.
    TRect StrokeWindow(int width) const;
    void CheckDrawn(const char* call) const;
    double MeasureText(const AnsiString& text) const;
    // The face and the measuring font of the current font, resolved again
    // only when the font's name, style or size changed since the last call:
    // layout measures thousands of texts in one font.
    const TFontFaceInfo& Face() const;
    double Em() const;
    struct TMeasuringFont;
    TMeasuringFont& MeasuringFont() const;
    void DrawText(int x, int y, const AnsiString& text, const TRect* clip);
    // The context's drawing listener (DrawingRecorder.h), if it has one, and
    // what each drawing call tells it (TCanvasRecording.cpp).
    TDrawingRecorder* Recording() const { return FHandle ? FHandle->Recorder() : nullptr; }
    void RecordText(int x, int y, const AnsiString& text, const TRect* clip) const;
    void RecordFill(const TRect& rect, TColor color) const;
    void RecordStroke(const std::vector<TPoint>& points, bool closed) const;
    void RecordPicture(const TRect& rect, TGraphic* graphic) const;
    void RecordCopy(const TRect& rect, TCanvas* source, const TRect& sourceRect) const;
    void RecordUnsupported(const char* call) const;
    void FillBox(cairo_t* cairo, double x, double y, double width, double height, TColor color) const;

    TDeviceContext* FHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    mutable const TFontFaceInfo* FFace = nullptr;
    mutable AnsiString FFaceName;
    mutable unsigned FFaceStyle = 0;
    // The measuring fonts of the last few fonts measured, each with the
    // advances of the characters measured in it so far: layout measures
    // every line it places, in a few fonts it goes back and forth between.
    struct TMeasuringFont {
        const TFontFaceInfo* Face = nullptr;
        double Em = 0;
        cairo_scaled_font_t* Font = nullptr;
        std::array<double, 256> Advances{};
        std::bitset<256> Known;
    };
    mutable std::array<TMeasuringFont, 4> FMeasuringFonts;
    mutable unsigned FMeasuringNext = 0;
    mutable TMeasuringFont* FMeasuring = nullptr;  // the current font's, when known
};

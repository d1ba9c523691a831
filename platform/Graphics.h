#pragma once
// The plain values of drawing: colours, rectangles, points, font styles and
// the pen and brush kinds. The drawing objects themselves live in
// TCanvas.h (canvas, font, pen, brush), DeviceContext.h (the surfaces) and
// Pictures.h (bitmaps, JPEG images, pictures).
//
// Colours as the drawing layer stores them: 0x00BBGGRR for a plain RGB
// colour (red in the low byte); a value with the top bit set
// (0x80000000 | index) names a system colour, resolved by ColorToRGB.

#include <algorithm>
#include <cstdint>

using TColor = int32_t;

// The top byte of a system colour.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// A system colour as its current RGB value (a fixed light theme here); any
// other colour unchanged.
TColor ColorToRGB(TColor color);

inline int GetRValue(TColor c) { return c & 0xFF; }
inline int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
inline TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TSize&) const = default;
};

// Edges, right and bottom exclusive as on the platform: a rectangle from
// (0, 0) to (10, 5) covers ten by five pixels.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }

// The common part of two rectangles; false (and an empty result) when
// they do not overlap.
inline bool IntersectRect(TRect& result, const TRect& a, const TRect& b) {
    result = TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom)};
    if (!result.IsEmpty()) return true;
    result = TRect{};
    return false;
}

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A small set of TFontStyle.
class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (auto s : styles) Include(s);
    }
    bool Contains(TFontStyle s) const { return FBits & Bit(s); }
    TFontStyles& Include(TFontStyle s) {
        FBits |= Bit(s);
        return *this;
    }
    TFontStyles& Exclude(TFontStyle s) {
        FBits &= ~Bit(s);
        return *this;
    }
    bool Empty() const { return FBits == 0; }
    unsigned Bits() const { return FBits; }
    static TFontStyles FromBits(unsigned bits) {
        TFontStyles s;
        s.FBits = bits & 0xFu;
        return s;
    }
    bool operator==(const TFontStyles&) const = default;

private:
    static unsigned Bit(TFontStyle s) { return 1u << s; }
    unsigned FBits = 0;
};

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Character sets the fonts carry; the drawing layer converts every text
// from the system's code page whatever the set says.
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t EASTEUROPE_CHARSET = 238;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

/*
 * Turns drawing calls into the bytes of metafile records and counts them. Text, Fill and Stroke
 * select the objects they need and then add the drawing record; the font, pen and brush each live
 * in one fixed slot and are created anew only when their description changes. Add appends to
 * FBytes and keeps FCount in step for the file header. Once Unsupported clears FComplete, the
 * drawing calls add nothing more, and the bytes no longer stand for the whole drawing.
 * EmfStretchDiBits builds a bitmap record on its own, for Picture and for pages stored as pixels.
 */
#include "platform/detail/EmfRecords.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/DeviceContext.h"

namespace {

constexpr uint32_t EMR_POLYLINE = 4;
constexpr uint32_t EMR_SETBKMODE = 18;
constexpr uint32_t EMR_SETTEXTCOLOR = 24;
constexpr uint32_t EMR_INTERSECTCLIPRECT = 30;
constexpr uint32_t EMR_SAVEDC = 33;
constexpr uint32_t EMR_RESTOREDC = 34;
constexpr uint32_t EMR_SELECTOBJECT = 37;
constexpr uint32_t EMR_CREATEBRUSHINDIRECT = 39;
constexpr uint32_t EMR_DELETEOBJECT = 40;
constexpr uint32_t EMR_RECTANGLE = 43;
constexpr uint32_t EMR_STRETCHDIBITS = 81;
constexpr uint32_t EMR_EXTCREATEFONTINDIRECTW = 82;
constexpr uint32_t EMR_EXTTEXTOUTW = 84;
constexpr uint32_t EMR_EXTCREATEPEN = 95;

// Entries of the metafile's handle table; entry 0 is reserved, so they start at 1.
constexpr uint32_t SlotFont = 1, SlotPen = 2, SlotBrush = 3;
// Stock objects have the top bit set, so they cannot clash with a slot, and they need no creating
// or deleting.
constexpr uint32_t StockNullBrush = 0x80000005, StockNullPen = 0x80000008, StockSystemFont = 0x8000000D;
constexpr uint32_t TRANSPARENT = 1;
constexpr uint32_t GM_COMPATIBLE = 1;
constexpr uint32_t ETO_CLIPPED = 0x4;
constexpr uint32_t PS_GEOMETRIC = 0x10000, PS_ENDCAP_FLAT = 0x200, PS_JOIN_MITER = 0x2000;
constexpr uint32_t DesignVectorSignature = 0x08007664;
constexpr uint32_t SRCCOPY = 0x00CC0020;
// The fixed part of the bitmap record, type and size included: 8 bytes, 16 of bounds and 14 fields
// of 4.
constexpr uint32_t StretchDiBitsSize = 80;
constexpr uint32_t BitmapInfoSize = 40;

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutI32(std::string& out, int32_t v) { Put32(out, static_cast<uint32_t>(v)); }
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void PutRect(std::string& out, const TRect& r) {
    PutI32(out, r.Left);
    PutI32(out, r.Top);
    PutI32(out, r.Right);
    PutI32(out, r.Bottom);
}
void PutFloat(std::string& out, float f) {
    uint32_t v;
    static_assert(sizeof v == sizeof f);
    std::memcpy(&v, &f, sizeof v);
    Put32(out, v);
}
void Pad4(std::string& out) {
    while (out.size() % 4) out += '\0';
}

// The colour as the format stores it: red in the low byte.
uint32_t ColorRef(TColor color) {
    // Red 0x12, green 0x34 and blue 0x56 become 0x00563412.
    const TColor rgb = ColorToRGB(color);
    return static_cast<uint32_t>(GetRValue(rgb)) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) |
           (static_cast<uint32_t>(GetBValue(rgb)) << 16);
}

uint32_t PenStyle(TPenStyle style) {
    switch (style) {
        case psDash: return 1;
        case psDot: return 2;
        case psDashDot: return 3;
        case psDashDotDot: return 4;
        case psClear: return 5;
        default: return 0;
    }
}

}  // namespace

// One record: its type and its body, the size put in front when it is added.
struct TEmfRecords::TRecord {
    uint32_t Type;
    std::string Body;
};

// The size counts the 8 bytes of type and size too: an object selection has a 4-byte body and is
// stored as 12. Bodies must come in multiples of four bytes, as the format requires of its
// records.
void TEmfRecords::Add(const TRecord& record) {
    Put32(FBytes, record.Type);
    Put32(FBytes, static_cast<uint32_t>(8 + record.Body.size()));
    FBytes += record.Body;
    ++FCount;
}

namespace {

std::string Select(uint32_t object) {
    std::string b;
    Put32(b, object);
    return b;
}

}  // namespace

// An object in use cannot be deleted: a stock one takes its place first.
void TEmfRecords::Retire(uint32_t slot, uint32_t stock) {
    Add({EMR_SELECTOBJECT, Select(stock)});
    Add({EMR_DELETEOBJECT, Select(slot)});
}

// The 92-byte font description is both the content of the record and the key that tells whether
// the font changed. The colour is not part of it, so a text that differs only in colour reuses the
// font. An empty FFont means that the slot was never filled and there is nothing to retire.
void TEmfRecords::SelectFont(const TRecordedFont& font) {
    std::string logfont;
    // A height of 0 would ask for a default size, so it is raised to 1.
    PutI32(logfont, -std::max(font.EmHeight, 1));  // negative: the character height
    PutI32(logfont, 0);
    PutI32(logfont, font.Orientation);
    PutI32(logfont, font.Orientation);
    PutI32(logfont, font.Bold ? 700 : 400);
    logfont += static_cast<char>(font.Italic);
    logfont += static_cast<char>(font.Underline);
    logfont += static_cast<char>(font.StrikeOut);
    logfont += static_cast<char>(EASTEUROPE_CHARSET);
    logfont += std::string(4, '\0');  // precisions, quality, pitch and family
    // At most 31 characters leave room for the ending zero in the 32-character field: "Arial"
    // takes 10 bytes and 54 zeros.
    const UnicodeString name = AnsiToUnicode(font.Name).substr(0, 31);
    for (char16_t c : name) Put16(logfont, c);
    logfont += std::string(64 - 2 * name.size(), '\0');
    if (logfont != FFont) {
        if (!FFont.empty()) Retire(SlotFont, StockSystemFont);
        std::string body;
        Put32(body, SlotFont);
        body += logfont;
        body += std::string(128 + 64 + 64, '\0');  // full name, style and script left to the reader
        Put32(body, DesignVectorSignature);
        Put32(body, 0);
        Add({EMR_EXTCREATEFONTINDIRECTW, body});
        FFont = logfont;
    }
    // Selected even when unchanged, because restoring the context in Clip brings back the
    // selections saved with it.
    Add({EMR_SELECTOBJECT, Select(SlotFont)});
}

void TEmfRecords::SelectPen(const TRecordedPen& pen) {
    std::string key;
    // The pen is geometric because a cosmetic one is limited to a width of one unit.
    Put32(key, PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PenStyle(pen.Style));
    Put32(key, static_cast<uint32_t>(pen.Width));
    Put32(key, 0);  // BS_SOLID
    Put32(key, ColorRef(pen.Color));
    Put32(key, 0);
    Put32(key, 0);  // no style entries of its own
    if (key != FPen) {
        if (!FPen.empty()) Retire(SlotPen, StockNullPen);
        std::string body;
        Put32(body, SlotPen);
        for (int i = 0; i < 4; ++i) Put32(body, 0);  // no pattern bitmap
        body += key;
        Add({EMR_EXTCREATEPEN, body});
        FPen = key;
    }
    // Selected again each time, because Fill leaves the null pen in use.
    Add({EMR_SELECTOBJECT, Select(SlotPen)});
}

void TEmfRecords::SelectNullPen() { Add({EMR_SELECTOBJECT, Select(StockNullPen)}); }

void TEmfRecords::SelectBrush(TColor color) {
    std::string key;
    Put32(key, 0);  // BS_SOLID
    Put32(key, ColorRef(color));
    Put32(key, 0);
    if (key != FBrush) {
        if (!FBrush.empty()) Retire(SlotBrush, StockNullBrush);
        std::string body;
        Put32(body, SlotBrush);
        body += key;
        Add({EMR_CREATEBRUSHINDIRECT, body});
        FBrush = key;
    }
    Add({EMR_SELECTOBJECT, Select(SlotBrush)});
}

void TEmfRecords::SetTextColor(TColor color) {
    std::string body;
    Put32(body, ColorRef(color));
    Add({EMR_SETTEXTCOLOR, body});
    std::string mode;
    // The default mode is opaque, which would paint a background box behind the characters.
    Put32(mode, TRANSPARENT);
    Add({EMR_SETBKMODE, mode});
}

void TEmfRecords::Text(int x, int y, const AnsiString& text, const TRecordedFont& font,
                       const std::vector<int>& advances, const TRect* clip) {
    if (!FComplete || text.empty()) return;
    SelectFont(font);
    SetTextColor(font.Color);
    const UnicodeString wide = AnsiToUnicode(text);
    // One advance a character: the wide text has as many as the 8-bit one.
    const size_t count = std::min(wide.size(), advances.size());
    long long width = 0;
    for (size_t i = 0; i < count; ++i) width += advances[i];
    const TRect bounds{x, y, static_cast<int>(x + width), y + font.EmHeight * 2};
    // Offsets count from the start of the record, so 76 includes the 8 bytes that Add puts in
    // front. Three characters take 6 bytes, padded to 8, so the advances begin at 84 and the
    // record is 96 long.
    constexpr uint32_t FixedSize = 76;
    const uint32_t stringBytes = static_cast<uint32_t>((count * 2 + 3) & ~size_t{3});
    std::string body;
    PutRect(body, clip ? *clip : bounds);
    Put32(body, GM_COMPATIBLE);
    PutFloat(body, 1.0f);
    PutFloat(body, 1.0f);
    PutI32(body, x);
    PutI32(body, y);
    Put32(body, static_cast<uint32_t>(count));
    Put32(body, FixedSize);
    Put32(body, clip ? ETO_CLIPPED : 0);
    PutRect(body, clip ? *clip : TRect{0, 0, -1, -1});
    Put32(body, FixedSize + stringBytes);
    for (size_t i = 0; i < count; ++i) Put16(body, wide[i]);
    Pad4(body);
    for (size_t i = 0; i < count; ++i) PutI32(body, advances[i]);
    Add({EMR_EXTTEXTOUTW, body});
}

void TEmfRecords::Fill(const TRect& rect, TColor color) {
    if (!FComplete || rect.IsEmpty()) return;
    SelectBrush(color);
    SelectNullPen();
    // Without a pen the format leaves out the right and bottom edges; one
    // unit more on each side fills exactly the rectangle.
    std::string body;
    PutRect(body, TRect{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
    Add({EMR_RECTANGLE, body});
}

void TEmfRecords::Stroke(const std::vector<TPoint>& points, bool closed, const TRecordedPen& pen) {
    // A single point or a clear pen leaves nothing to draw; no record is added and the page still
    // counts as complete.
    if (!FComplete || points.size() < 2 || pen.Style == psClear) return;
    SelectPen(pen);
    std::vector<TPoint> path = points;
    // A polyline record is an open figure, so a closed one repeats its first point: 4 corners are
    // written as 5 points.
    if (closed) path.push_back(points.front());
    TRect bounds{path[0].X, path[0].Y, path[0].X, path[0].Y};
    for (const TPoint& p : path) {
        bounds.Left = std::min(bounds.Left, p.X);
        bounds.Top = std::min(bounds.Top, p.Y);
        bounds.Right = std::max(bounds.Right, p.X);
        bounds.Bottom = std::max(bounds.Bottom, p.Y);
    }
    std::string body;
    PutRect(body, bounds);
    Put32(body, static_cast<uint32_t>(path.size()));
    for (const TPoint& p : path) {
        PutI32(body, p.X);
        PutI32(body, p.Y);
    }
    Add({EMR_POLYLINE, body});
}

void TEmfRecords::Picture(const TRect& rect, const TDeviceContext& pixels) {
    if (!FComplete) return;
    // EmfStretchDiBits returns a finished record with its type and size, so it bypasses Add and is
    // counted by hand.
    FBytes += EmfStretchDiBits(rect, pixels);
    ++FCount;
}

// An intersection can only narrow a clip, so a new clip first goes back to the state saved before
// the old one. FClipped tells that a save is open, and there is never more than one: clip A, clip
// B, then whole gives save, A, restore, save, B, restore.
void TEmfRecords::Clip(const TRect& clip, bool whole) {
    if (!FComplete) return;
    if (FClipped) {
        std::string body;
        PutI32(body, -1);
        Add({EMR_RESTOREDC, body});
        FClipped = false;
    }
    if (whole) return;
    Add({EMR_SAVEDC, std::string()});
    std::string body;
    PutRect(body, clip);
    Add({EMR_INTERSECTCLIPRECT, body});
    FClipped = true;
}

// Nothing here sets the flag back: one such call makes TEmfFile store the entire page as pixels.
void TEmfRecords::Unsupported(const char*) { FComplete = false; }

std::string EmfStretchDiBits(const TRect& dest, const TDeviceContext& image) {
    cairo_surface_t* surface = image.Surface();
    // Cairo requires a flush before the pixels are read directly, so that pending drawing is in
    // them.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t bitsSize = rowBytes * static_cast<uint32_t>(height);
    constexpr int ReferencePpi = 96;

    std::string out;
    Put32(out, EMR_STRETCHDIBITS);
    Put32(out, StretchDiBitsSize + BitmapInfoSize + bitsSize);
    PutRect(out, TRect{dest.Left, dest.Top, dest.Right - 1, dest.Bottom - 1});
    PutI32(out, dest.Left);
    PutI32(out, dest.Top);
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, width);
    PutI32(out, height);
    Put32(out, StretchDiBitsSize);
    Put32(out, BitmapInfoSize);
    Put32(out, StretchDiBitsSize + BitmapInfoSize);
    Put32(out, bitsSize);
    Put32(out, 0);  // DIB_RGB_COLORS
    Put32(out, SRCCOPY);
    PutI32(out, dest.Width());
    PutI32(out, dest.Height());
    Put32(out, BitmapInfoSize);
    PutI32(out, width);
    // A positive height marks the rows as bottom-up, which the loop below must match.
    PutI32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);  // BI_RGB
    Put32(out, bitsSize);
    // 96 dots an inch as pixels a metre, 3779 after the integer division.
    PutI32(out, ReferencePpi * 10000 / 254);
    PutI32(out, ReferencePpi * 10000 / 254);
    Put32(out, 0);
    Put32(out, 0);
    // Bottom-up 24-bit rows.
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Cairo's 32-bit pixel holds blue in its low byte, so the bytes leave as blue, green,
            // red, the order of a 24-bit bitmap; the top byte is dropped.
            const uint32_t p = row[x];
            out += static_cast<char>(p & 0xFF);
            out += static_cast<char>((p >> 8) & 0xFF);
            out += static_cast<char>((p >> 16) & 0xFF);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad) out += '\0';
    }
    return out;
}

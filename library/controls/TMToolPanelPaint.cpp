// The tool panel's painting: the clip area assembled in one 24-bit buffer
// over the background kept fixed to the window, each item with a glow of
// its state colour that fades from its parts to its edge.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "library/controls/NamedItems.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMPicList.h"
#include "library/controls/TMToolPanel.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TxTools.h"
#include "platform/TStrings.h"

namespace {

constexpr TRect NullRect{-1, -1, -1, -1};

bool IsNull(const TRect& r) { return r.Left == -1 && r.Top == -1 && r.Right == -1 && r.Bottom == -1; }

// A null rectangle must stay null: moved by 10 it would become 9,9,9,9 and pass for a real part.
void Offset(TRect& r, int dx, int dy) {
    if (IsNull(r)) return;
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// Rectangles that only share an edge count as touching, so at worst an item just outside the clip
// is painted for nothing.
bool Touches(const TRect& a, const TRect& b) {
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The buffer's pixels, written directly: the glow is computed per pixel
// and a canvas call per pixel would cost a hundred times more.
struct TPixels {
    explicit TPixels(TBitmap& bitmap) : Surface(bitmap.Surface()) {
        // Cairo requires a flush before its pixels are touched directly and a dirty mark
        // afterwards. Canvas drawing on the same bitmap has to wait until this object is gone.
        cairo_surface_flush(Surface);
        Data = cairo_image_surface_get_data(Surface);
        Stride = cairo_image_surface_get_stride(Surface);
        Width = cairo_image_surface_get_width(Surface);
        Height = cairo_image_surface_get_height(Surface);
    }
    ~TPixels() { cairo_surface_mark_dirty(Surface); }
    // The stride is in bytes and may be larger than four times the width, so rows are found by it
    // and not by Width.
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(Data + static_cast<ptrdiff_t>(y) * Stride); }
    cairo_surface_t* Surface;
    uint8_t* Data;
    int Stride, Width, Height;
};

// The glow's arithmetic, inline: a full repaint runs it for every pixel of
// every item, and a call per pixel through the library's exported functions
// costs more than the arithmetic itself.
inline int Combine(int value, int target, int percent) {
    // Linear blending in whole percent: from 200 toward 100 at 25 percent gives (200 * 75 + 100 *
    // 25) / 100 = 175.
    percent = std::clamp(percent, 0, 100);
    return std::clamp((value * (100 - percent) + target * percent) / 100, 0, 255);
}

inline int OutsideDistance(int x, int y, const TRect& r) {
    // The distance from a pixel in r to the nearest edge, counted from 1 for the border pixels,
    // and 0 for any pixel outside. For edges 0 and 10, both x = 0 and x = 9 give 1, and x = 10
    // gives 0.
    return std::max(std::min({x - r.Left + 1, r.Right - x, y - r.Top + 1, r.Bottom - y}), 0);
}

// sqrt(dx² + dy²) + 0.5, truncated, from a table for the distances an item
// of ordinary size has.
constexpr int RootTableSide = 128;
const std::vector<uint16_t>& RootTable() {
    // Built once, on first use, and shared by all panels. The entry for dx, dy is at dx * 128 +
    // dy, the same formula by which InsideDistance reads it.
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> t(RootTableSide * RootTableSide);
        for (int dx = 0; dx < RootTableSide; ++dx)
            for (int dy = 0; dy < RootTableSide; ++dy)
                t[dx * RootTableSide + dy] =
                    static_cast<uint16_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + 0.5);
        return t;
    }();
    return table;
}

inline int InsideDistance(int x, int y, const TRect& r) {
    // The distance from a pixel to the nearest pixel of r, 0 within it. Right is exclusive: with
    // Right = 10 the last column is 9, so x = 12 gives 3. Offsets of 3 and 4 together give 5.
    int dx = r.Left - x;
    if (dx <= 0) dx = x + 1 - r.Right;
    dx = std::max(dx, 0);
    int dy = r.Top - y;
    if (dy <= 0) dy = y + 1 - r.Bottom;
    dy = std::max(dy, 0);
    // Straight above, below or beside the part no root is needed, and larger offsets than the
    // table covers are computed directly.
    if (dx == 0) return dy;
    if (dy == 0) return dx;
    if (dx < RootTableSide && dy < RootTableSide) return RootTable()[dx * RootTableSide + dy];
    return static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + 0.5);
}

inline int GlowIntensity(int x, int y, const TRect& item, const TRect& p1, const TRect& p2, const TRect& p3) {
    // c is the distance to the item's edge, d that to the nearest part. The result is 100 on a
    // part and falls toward the edge: c = 4 and d = 12 give 25. Without any part d stays 10000, so
    // c = 20 gives 0 and there is no glow.
    const int c = OutsideDistance(x, y, item);
    if (c <= 0) return 0;
    int d = 10000;
    for (const TRect* p : {&p1, &p2, &p3})
        if (!IsNull(*p) && d > 0) d = std::min(d, InsideDistance(x, y, *p));
    if (d <= 0) return 100;
    return c * 100 / (c + d);
}

// Every pixel of `r` inside the buffer moves toward `color` by the
// percentage `intensity` gives it.
template <class Intensity>
void Blend(TBitmap& buffer, const TRect& r, TColor color, Intensity intensity) {
    const uint32_t rgb = static_cast<uint32_t>(color) & 0xFFFFFF;
    // TColor keeps red in its lowest byte, while the buffer's pixels have it in bits 16 to 23, so
    // the channels are taken apart in one order and put back in the other.
    const int tr = rgb & 0xFF, tg = (rgb >> 8) & 0xFF, tb = (rgb >> 16) & 0xFF;
    TPixels px(buffer);
    // Items may reach beyond the buffer, which covers just the clip area. Only the loops are
    // limited; intensity still gets the coordinates of r, so lookups in an item's map keep
    // matching.
    const int top = std::max(r.Top, 0), bottom = std::min(r.Bottom, px.Height);
    const int left = std::max(r.Left, 0), right = std::min(r.Right, px.Width);
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = px.Row(y);
        for (int x = left; x < right; ++x) {
            const int i = intensity(x, y);
            if (i <= 0) continue;
            const uint32_t p = row[x];
            const int red = Combine((p >> 16) & 0xFF, tr, i);
            const int green = Combine((p >> 8) & 0xFF, tg, i);
            const int blue = Combine(p & 0xFF, tb, i);
            row[x] = (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
        }
    }
}

}  // namespace

// The items of a panel have few shapes (one button size, a few title
// widths), and an item's glow depends only on its shape: one map of
// percentages per shape serves every item of it within a paint.
struct TMToolPanel::TGlowMaps {
    // The key holds the item's width and height and then four edges for each of three parts, 2 + 3
    // * 4 = 14 numbers.
    std::map<std::array<int, 14>, std::vector<uint8_t>> Maps;
    const std::vector<uint8_t>& Of(const TRect& item, const TRect& p1, const TRect& p2, const TRect& p3) {
        std::array<int, 14> key{item.Width(), item.Height()};
        int k = 2;
        for (const TRect* p : {&p1, &p2, &p3}) {
            const bool null = IsNull(*p);
            // Edges are taken relative to the item, so equal buttons at different places share one
            // map.
            key[k++] = null ? -1 : p->Left - item.Left;
            key[k++] = null ? -1 : p->Top - item.Top;
            key[k++] = null ? -1 : p->Right - item.Left;
            key[k++] = null ? -1 : p->Bottom - item.Top;
        }
        auto [it, added] = Maps.try_emplace(key);
        // A shape already seen is returned at once. References into a std::map stay valid when
        // further shapes are added.
        if (!added) return it->second;
        std::vector<uint8_t>& map = it->second;
        map.resize(static_cast<size_t>(std::max(item.Width(), 0)) * static_cast<size_t>(std::max(item.Height(), 0)));
        size_t at = 0;
        // Filled row by row from the item's top left corner; PaintItem's index formula relies on
        // this order.
        for (int y = item.Top; y < item.Bottom; ++y)
            for (int x = item.Left; x < item.Right; ++x)
                map[at++] = static_cast<uint8_t>(GlowIntensity(x, y, item, p1, p2, p3));
        return map;
    }
};

// These members give the inline arithmetic to callers outside, so both use the same formulas.
int TMToolPanel::CombineColorChannel(int value, int target, int percent) { return Combine(value, target, percent); }

int TMToolPanel::DistanceToNearestPointOutsideRect(int x, int y, const TRect& r) { return OutsideDistance(x, y, r); }

int TMToolPanel::DistanceToNearestPointInsideRect(int x, int y, const TRect& r) { return InsideDistance(x, y, r); }

int TMToolPanel::ComputeBgIntensity(int x, int y, const TRect& item, const TRect& p1, const TRect& p2,
                                    const TRect& p3) {
    return GlowIntensity(x, y, item, p1, p2, p3);
}

int TMToolPanel::ComputeDropTargetBgIntensity(int x, int y, const TRect& marker) {
    // The strength grows from the marker's edge to its middle. For a marker 8 wide and 40 high, h
    // is 4: the border pixels get 1 * 50 / 4 = 12 percent and the centre 50.
    const int h = std::min(marker.Width() / 2, marker.Height() / 2);
    if (h <= 0) return 0;
    const int d = OutsideDistance(x, y, marker);
    if (d <= 0) return 0;
    return d * 50 / h;
}

TBitmap* TMToolPanel::GetOrPrepareBackgroundBmp() {
    int w = 1, h = 1;
    if (HandleAllocated() && Visible()) {
        w = std::max(ClientWidth(), 1);
        h = std::max(ClientHeight(), 1);
    }
    // The bitmap is reused as long as the size matches. Colour and picture aren't compared, so a
    // change of either shows only after FBackgroundBmp has been dropped.
    if (FBackgroundBmp && FBackgroundBmp->Width() == w && FBackgroundBmp->Height() == h) return FBackgroundBmp.get();
    auto bitmap = std::make_unique<TBitmap>(w, h);
    TCanvas* canvas = bitmap->Canvas();
    const TRect all{0, 0, w, h};
    FBackgroundBmpColor = Color();
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(all);
    if (TGraphic* picture = FBackgroundPicture->Graphic(); picture && !picture->Empty())
        canvas->StretchDraw(all, picture);
    // Stored before the handler is called, so a request for the background from within OnDrawLogo
    // finds this bitmap and doesn't build another. The canvas pointer stays valid, as only
    // ownership moves.
    FBackgroundBmp = std::move(bitmap);
    if (OnDrawLogo) OnDrawLogo(this, canvas, all);
    return FBackgroundBmp.get();
}

void TMToolPanel::InvalidateButton(int index) {
    // Callers pass -1 for "no item", which is ignored here.
    if (!FButtons || index < 0 || index >= FButtons->Count()) return;
    TRect r;
    if (!FButtons->GetButtons(index)->GetTotalRect(r)) return;
    // One pixel more on each side, in content coordinates.
    InvalidateTotalRect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
}

void TMToolPanel::GetSectionSymbolPart(TRect& rect) const {
    // A square with 8 pixels above and below, but at least 6 wide: a header 24 high gets a side of
    // 8 at top 8. The rectangle is relative to the header's corner.
    const int side = std::max(FSectionHeight - 16, 6);
    const int top = (FSectionHeight - side) / 2;
    rect = TRect{8, top, 8 + side, top + side};
}

void TMToolPanel::GetSectionTitlePart(TCanvas* canvas, TRect& rect, int& textTop, const AnsiString& title) const {
    TRect symbol;
    GetSectionSymbolPart(symbol);
    const int w = title.empty() ? 0 : canvas->TextWidth(title);
    rect.Left = symbol.Right + 8;
    // A long title is cut 3 pixels before the row's end. The maximum keeps the width from going
    // below 0 in a very narrow row.
    rect.Right = std::max(std::min(rect.Left + w, FRowWidth - 3), rect.Left);
    rect.Top = 3;
    rect.Bottom = std::max(FSectionHeight - 3, rect.Top);
    // The text is centred first and the rectangle then cut to it. At height 24, text 14 high
    // starts at 5 and the rectangle is 5 to 19. Text 22 high starts at 1 while the rectangle keeps
    // 3 to 21, so textTop can lie above the clipped area.
    textTop = (rect.Top + rect.Bottom - FSectionTextHeight) / 2;
    rect.Top = std::max(rect.Top, textTop);
    rect.Bottom = std::min(rect.Bottom, textTop + FSectionTextHeight);
}

void TMToolPanel::GetNonsectionButtonParts(TCanvas* canvas, TRect& iconArea, TPoint& iconPos, TRect& text,
                                           TStrings* lines, TBrlListOfIntegers* lefts, TBrlListOfIntegers* tops,
                                           TRect& accel, const AnsiString& title) {
    // Lays out one button relative to its own corner, with a margin of 3 pixels. The text gets its
    // height first and the icon what is left. With bh = 60, s = 4, two lines of pitch 12 and text
    // height 14, tt is 26 and an icon 32 high is limited to 24, placed at 3 to 27 with the text at
    // 31 to 57.
    const int bw = FBtnWidth, bh = FBtnHeight, s = FIconTitleSpacing, lineCount = FLinesOfText;
    const int tw = std::max(bw - 6, 0);
    int tt = lineCount < 1 || tw < 1 ? 0 : (lineCount - 1) * FLinePitch + FButtonTextHeight;
    tt = std::max(std::min(tt, bh - 6), 0);
    const int iw = std::max(std::min(FIconWidth, bw - 6), 0);
    int ih = iw > 0 ? FIconHeight : 0;
    ih = tt > 0 ? std::min(ih, bh - tt - s - 6) : std::min(ih, bh - 6);
    iconArea.Left = (bw - iw) / 2;
    iconArea.Right = iconArea.Left + iw;
    iconArea.Top = (bh - ih - s - tt) / 2;
    iconArea.Bottom = iconArea.Top + ih;
    text.Left = (bw - tw) / 2;
    text.Right = text.Left + tw;
    text.Top = iconArea.Bottom + s;
    text.Bottom = text.Top + tt;
    // The icon at full size is centred on its area and may stick out of it: 32 high on 3 to 27
    // starts at -1. PaintItem copies only the part within the area.
    iconPos =
        TPoint{(iconArea.Left + iconArea.Right - FIconWidth) / 2, (iconArea.Top + iconArea.Bottom - FIconHeight) / 2};
    // With nothing to break into lines, the text area keeps its reserved size and lines, lefts and
    // tops stay empty.
    if (!HandleAllocated() || tw < 1 || tt < 1 || lineCount < 1 || title.empty()) return;
    TBrlListOfIntegers widths(100), accelData(100);
    int count = TxTools(title).AutoBreakEx(canvas, tw, 4, lines, &widths, &accelData, FShowAmps, lineCount);
    count = std::min(count, lineCount);
    int mw = 0;
    for (int k = 0; k < count; ++k) mw = std::max(mw, k < widths.GetCount() ? widths.GetValues(k) : 0);
    const int bhText = count < 1 || mw < 1 ? 0 : (count - 1) * FLinePitch + FButtonTextHeight;
    // The area shrinks to the lines actually there, so the glow gathers around the words and not
    // around the reserved space.
    if (mw < text.Width()) {
        text.Left = (text.Left + text.Right - mw) / 2;
        text.Right = text.Left + mw;
    }
    if (bhText < text.Height()) {
        text.Top = (text.Top + text.Bottom - bhText) / 2;
        text.Bottom = text.Top + bhText;
    }
    int y = std::max((text.Top + text.Bottom - bhText) / 2, text.Top);
    const bool underline =
        FShowAmps && FUnderlineTop >= 0 && FUnderlineTop < FUnderlineBottom && accelData.GetCount() >= 3;
    for (int k = 0; k < count; ++k) {
        const int width = k < widths.GetCount() ? widths.GetValues(k) : 0;
        const int x = std::max((text.Left + text.Right - width) / 2, text.Left);
        lefts->Add(x);
        tops->Add(y);
        // accelData holds the line of the underlined character and then its left and right offset
        // in that line. The mark is cut to the text area.
        if (underline && accelData.GetValues(0) == k) {
            accel =
                TRect{std::max(x + accelData.GetValues(1), text.Left), std::max(y + FUnderlineTop, text.Top),
                      std::min(x + accelData.GetValues(2), text.Right), std::min(y + FUnderlineBottom, text.Bottom)};
        }
        y += FLinePitch;
    }
}

void TMToolPanel::PrepareForButtonPainting(TCanvas* canvas, TRect& symbol, TRect& iconArea, TPoint& iconPos,
                                           TRect& text, TStrings* lines, TBrlListOfIntegers* lefts,
                                           TBrlListOfIntegers* tops, TRect& accel, const TRect& item, bool isSection,
                                           const AnsiString& title, bool enabled) {
    // The outputs are shared by all items of a paint, so what the previous item left in them is
    // cleared first.
    symbol = iconArea = text = accel = NullRect;
    iconPos = TPoint{0, 0};
    lines->Clear();
    lefts->Clear();
    tops->Clear();
    if (isSection) {
        // The font has to be set before anything is measured, and PaintItem then draws with the
        // same one.
        canvas->Font()->Assign(FSectionFont.get());
        GetSectionSymbolPart(symbol);
        Offset(symbol, item.Left, item.Top);
        if (title.empty()) return;
        int textTop;
        GetSectionTitlePart(canvas, text, textTop, title);
        Offset(text, item.Left, item.Top);
        lines->Add(title);
        lefts->Add(text.Left);
        tops->Add(item.Top + textTop);
        return;
    }
    // Assigned anew for each button, so the grey of a disabled one doesn't carry over to the next.
    canvas->Font()->Assign(Font());
    if (!enabled) canvas->Font()->SetColor(clGrayText);
    GetNonsectionButtonParts(canvas, iconArea, iconPos, text, lines, lefts, tops, accel, title);
    // The layout is relative to the button; everything moves to the item's place in the buffer.
    // The accelerator mark is often null and stays so.
    Offset(iconArea, item.Left, item.Top);
    iconPos.X += item.Left;
    iconPos.Y += item.Top;
    Offset(text, item.Left, item.Top);
    Offset(accel, item.Left, item.Top);
    for (int k = 0; k < lefts->GetCount(); ++k) lefts->SetValues(k, lefts->GetValues(k) + item.Left);
    for (int k = 0; k < tops->GetCount(); ++k) tops->SetValues(k, tops->GetValues(k) + item.Top);
}

void TMToolPanel::PaintItem(TBitmap& buffer, const TRect& itemRect, TMToolPanelButton* item, TColor color,
                            bool withSymbol, TStrings* lines, TBrlListOfIntegers* lefts, TBrlListOfIntegers* tops,
                            TGlowMaps& glow) {
    TCanvas* canvas = buffer.Canvas();
    TRect symbol, iconArea, text, accel;
    TPoint iconPos;
    // This comes first because the glow needs the parts' rectangles. Symbol, icon and text are
    // drawn after the glow and lie over it.
    PrepareForButtonPainting(canvas, symbol, iconArea, iconPos, text, lines, lefts, tops, accel, itemRect,
                             item->IsSection(), item->Title(), item->GetEnabled());
    const std::vector<uint8_t>& map = glow.Of(itemRect, symbol, iconArea, text);
    const int width = itemRect.Width();
    Blend(buffer, itemRect, color, [&](int x, int y) {
        return map[static_cast<size_t>(y - itemRect.Top) * static_cast<size_t>(width) +
                   static_cast<size_t>(x - itemRect.Left)];
    });
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    // The drag image of a section is painted without its expand symbol.
    if (item->IsSection() && withSymbol && !IsNull(symbol)) {
        TKLVComboBox::PaintFunctionBtn(
            canvas, symbol,
            item->GetIsCollapsedSection() ? TKLVComboBox::fbsTreeCollapsed : TKLVComboBox::fbsTreeExpanded, clNone,
            clNone, clNone, canvas->Font()->Color(), 0, false, false, false, false);
    }
    if (!item->IsSection() && !IsNull(iconArea) && FPictureList) {
        // A button without a picture name of its own looks its picture up by its name.
        const AnsiString name =
            named_items::TrimControls(item->PictureName().empty() ? item->Name() : item->PictureName());
        TMNamedPicture* picture = FPictureList->FindPicture(name);
        if (picture && picture->Picture()->Graphic() && FIconWidth > 0 && FIconHeight != 0) {
            // The part of the icon that falls within its area, in the icon's own coordinates. With
            // the icon at -1, 32 high, and the area 3 to 27, rows 4 to 28 are copied to 3.
            const TRect src{std::max(0, iconArea.Left - iconPos.X), std::max(0, iconArea.Top - iconPos.Y),
                            std::min(FIconWidth, iconArea.Right - iconPos.X),
                            std::min(FIconHeight, iconArea.Bottom - iconPos.Y)};
            const int dl = std::max(iconPos.X, iconArea.Left), dt = std::max(iconPos.Y, iconArea.Top);
            const TRect dst{dl, dt, dl + src.Width(), dt + src.Height()};
            if (src.Width() > 0 && src.Height() > 0) {
                TBitmap* res =
                    picture->GetBmpRes(item->GetEnabled() ? npeffNone : npeffGrayed, color, FIconWidth, FIconHeight);
                if (res) canvas->CopyRect(dst, res->Canvas(), src);
            }
        }
    }
    if (IsNull(text) || lines->Count() == 0) return;
    // The clip keeps an overlong line within the text area. It must be widened to the whole buffer
    // again below, or the next item would be cut off.
    canvas->SetClipRect(text);
    const int count = std::min({lines->Count(), lefts->GetCount(), tops->GetCount()});
    for (int k = 0; k < count; ++k) canvas->TextOut(lefts->GetValues(k), tops->GetValues(k), lines->Strings(k));
    if (!IsNull(accel)) {
        const TColor savedColor = canvas->Brush()->Color();
        const TBrushStyle savedStyle = canvas->Brush()->Style();
        // The underline is a filled bar in the text's colour; the brush gets its colour and style
        // back afterwards.
        canvas->Brush()->SetColor(canvas->Font()->Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(accel);
        canvas->Brush()->SetColor(savedColor);
        canvas->Brush()->SetStyle(savedStyle);
    }
    canvas->SetClipRect(TRect{0, 0, buffer.Width(), buffer.Height()});
}

void TMToolPanel::Paint() {
    TCanvas& target = *Canvas();
    const TRect clip = target.ClipRect();
    if (clip.Width() <= 0 || clip.Height() <= 0) return;
    TBitmap buffer(clip.Width(), clip.Height());
    TBitmap* background = GetOrPrepareBackgroundBmp();
    // Only the clip area is assembled. The background is copied by window position, without the
    // scroll offset, which is why it stays put while the items move.
    buffer.Canvas()->CopyRect(TRect{0, 0, clip.Width(), clip.Height()}, background->Canvas(), clip);
    TStringList lines;
    TBrlListOfIntegers lefts(100), tops(100);
    TGlowMaps glow;
    const int selected = GetSelBtn();
    const int hot = GetHotBtnIdx();
    for (int i = 0; i < FButtons->Count(); ++i) {
        TMToolPanelButton* item = FButtons->GetButtons(i);
        TRect r;
        if (!item->GetTotalRect(r)) continue;
        // From content to window coordinates, and below, by the clip's corner, to those of the
        // buffer. The test against the clip needs the window coordinates in between.
        TotalRect2ClientRect(r);
        if (!Touches(r, clip)) continue;
        Offset(r, -clip.Left, -clip.Top);
        // The selection outranks the hot state: 75 percent of the way to the selected colour, 100
        // during the click flash, against 25 for a hot item.
        const int percent = i == selected ? (FClickFlash ? 100 : 75) : i == hot ? 25 : 0;
        PaintItem(buffer, r, item, BrlShiftColor(FBgStdColor, FBgSelColor, percent, 0), true, &lines, &lefts, &tops,
                  glow);
    }
    // Painted after all items so that it lies over them. Its colour tells whether a drop at this
    // point would move anything.
    if (FDragging && selected >= 0 && !IsNull(FDragImage) && Touches(FDragImage, clip)) {
        TRect r = FDragImage;
        Offset(r, -clip.Left, -clip.Top);
        const TColor color =
            TColor(static_cast<uint32_t>(IsNull(FDropMarker) ? BgNoDropColor : BgDropColor) & 0xFFFFFF);
        PaintItem(buffer, r, FButtons->GetButtons(selected), color, false, &lines, &lefts, &tops, glow);
    }
    // The marker goes on last, over the drag image too; clNone as its colour turns it off.
    if (FDragging && !IsNull(FDropMarker) && Touches(FDropMarker, clip) && BgDropTargetColor != clNone) {
        TRect marker = FDropMarker;
        Offset(marker, -clip.Left, -clip.Top);
        Blend(buffer, marker, TColor(static_cast<uint32_t>(BgDropTargetColor) & 0xFFFFFF),
              [&](int x, int y) { return ComputeDropTargetBgIntensity(x, y, marker); });
    }
    // The finished buffer reaches the window in one step, so no half-painted state shows.
    target.Draw(clip.Left, clip.Top, &buffer);
}

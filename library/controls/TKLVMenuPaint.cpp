// The looks of the menu bar and its drop-downs: Classic (the system's
// highlight and three-dimensional edges) and Aero (flat fills mixed from
// the bar's colour toward SelBkColor). The measuring routines here feed
// the layout of both controls, so widths and heights come from one place.
#include <algorithm>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVMenu.h"
#include "library/controls/TMPicList.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/ImgList.h"
#include "platform/windows/Menus.h"

namespace {

constexpr TColor Gray808080 = TColor(0x808080);
constexpr TColor Dark7F = TColor(0x7F7F7F);
// The tone between light and dark, for the two corners of a rounded edge where the light side
// meets the dark one.
constexpr TColor ShadeBF = TColor(0xBFBFBF);

// The accelerator is underlined by a filled rectangle over the font's
// underscore rows; the font's own underline would mark the whole caption.
void PlainFont(TCanvas* canvas) {
    TFontStyles style = canvas->Font()->Style();
    style.Exclude(fsUnderline);
    style.Exclude(fsStrikeOut);
    canvas->Font()->SetStyle(style);
}

// Fills with the font's colour, so the underline matches the text even on a highlighted row.
// Callers draw captions with a clear brush and go on using the brush colour afterwards, so the
// local guard puts back both colour and style when the function leaves.
void FillUnderline(TCanvas* canvas, const TRect& r) {
    const TColor color = canvas->Brush()->Color();
    const TBrushStyle style = canvas->Brush()->Style();
    struct TRestore {
        TCanvas* Canvas;
        TColor Color;
        TBrushStyle Style;
        ~TRestore() {
            Canvas->Brush()->SetColor(Color);
            Canvas->Brush()->SetStyle(Style);
        }
    } restore{canvas, color, style};
    canvas->Brush()->SetColor(canvas->Font()->Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
}

// Draws an open polyline through the points, of which there must be at least one. Only the pen's
// colour is set here; mode, style and width are whatever the caller left. To close a figure, the
// first point has to be repeated at the end.
void Line(TCanvas* canvas, std::initializer_list<TPoint> points, TColor color) {
    canvas->Pen()->SetColor(color);
    auto it = points.begin();
    canvas->MoveTo(it->X, it->Y);
    for (++it; it != points.end(); ++it) canvas->LineTo(it->X, it->Y);
}

}  // namespace

// --- The bar ------------------------------------------------------------------------------

void TKLVMenu::SizeOrPaintItem(TCanvas* canvas, int x, int y, int& width, int height, char& accelChar, bool paint,
                               const AnsiString& caption) {
    // Measuring leaves the canvas font as it is; only a painting call strips the underline and
    // strikeout.
    if (paint) PlainFont(canvas);
    int from = -1, to = -1;
    // The canvas goes along only when painting, because the accelerator's pixel span is needed
    // only then. A measuring call keeps from and to at -1.
    const AnsiString shown = ProcessAmpText(caption, true, accelChar, paint ? canvas : nullptr, &from, &to);
    const int top = (height - canvas->TextHeight("Wg")) / 2 + y;
    // The text starts one pixel inside the margin, and the width below allows the same on the
    // right: with margins of 16 and a text of 30 pixels, 17 + 30 + 17 = 64.
    const int left = x + FMargins + 1;
    if (paint) {
        canvas->TextOut(left, top, shown);
        if (from >= 0 && from < to)
            FillUnderline(canvas, TRect{left + from, top + FUnderlineTop, left + to, top + FUnderlineBottom});
    }
    width = 2 * FMargins + canvas->TextWidth(shown) + 2;
}

// Right and Bottom are the last column and row drawn on, not one past them, so callers pass a
// rectangle shrunk by one. Raised puts white at the top and left and black at the bottom and
// right; sunken swaps the two.
void TKLVMenu::DrawMenuItemEdge(TCanvas* canvas, const TRect& r, bool raised) {
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    Line(canvas, {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}}, raised ? clWhite : clBlack);
    Line(canvas, {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}}, raised ? clBlack : clWhite);
}

void TKLVMenu::DrawMenuItemAeroEdge(TCanvas* canvas, const TRect& r, TColor color) {
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    Line(canvas, {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}},
         color);
}

// Draws square edges first, then reworks each corner: the outer five pixels or so are overpainted
// in the brush colour, a 2 by 2 block inside is cleared, and a diagonal is drawn one pixel further
// in. The brush must therefore be solid and hold the colour behind the item, or the corners show
// as spots.
void TKLVMenu::DrawMenuItemRoundedEdge(TCanvas* canvas, const TRect& r, bool raised) {
    const TColor light = raised ? clWhite : Dark7F;
    const TColor dark = raised ? Dark7F : clWhite;
    const TColor back = canvas->Brush()->Color();
    const int left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
    canvas->Pen()->SetMode(pmCopy);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    Line(canvas, {{left, bottom}, {left, top}, {right, top}}, light);
    Line(canvas, {{right, top}, {right, bottom}, {left, bottom}}, dark);
    Line(canvas, {{left, top + 4}, {left, top}, {left + 5, top}}, back);
    // FillRect leaves out its right and bottom limits, so this clears columns left + 1 and left +
    // 2. The blocks of the right-hand corners start at right - 2 to cover the mirrored columns
    // right - 2 and right - 1.
    canvas->FillRect(TRect{left + 1, top + 1, left + 3, top + 3});
    Line(canvas, {{left + 1, top + 4}, {left + 1, top + 3}, {left + 3, top + 1}, {left + 5, top + 1}}, light);
    Line(canvas, {{right, top + 4}, {right, top}, {right - 5, top}}, back);
    canvas->FillRect(TRect{right - 2, top + 1, right, top + 3});
    Line(canvas, {{right - 1, top + 4}, {right - 1, top + 3}, {right - 3, top + 1}, {right - 5, top + 1}}, ShadeBF);
    Line(canvas, {{right, bottom - 4}, {right, bottom}, {right - 5, bottom}}, back);
    canvas->FillRect(TRect{right - 2, bottom - 2, right, bottom});
    Line(canvas, {{right - 1, bottom - 4}, {right - 1, bottom - 3}, {right - 3, bottom - 1}, {right - 5, bottom - 1}},
         dark);
    Line(canvas, {{left, bottom - 4}, {left, bottom}, {left + 5, bottom}}, back);
    canvas->FillRect(TRect{left + 1, bottom - 2, left + 3, bottom});
    Line(canvas, {{left + 1, bottom - 4}, {left + 1, bottom - 3}, {left + 3, bottom - 1}, {left + 5, bottom - 1}},
         ShadeBF);
}

void TKLVMenu::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const TRect clip = canvas->ClipRect();
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(clip);
    // The border is a band directly below the captions, shortened by FBorderMargins at both ends.
    // It is cut to the clip rectangle and skipped when nothing of it needs repainting.
    if (FBorderWidth > 0) {
        TRect band{FBorderMargins, FBarHeight, ClientWidth() - FBorderMargins, FBarHeight + FBorderWidth};
        TRect cut;
        if (IntersectRect(cut, band, clip)) {
            canvas->Brush()->SetColor(FBorderColor);
            canvas->FillRect(cut);
        }
    }
    TMenuItem* items = FMenuTemplate ? FMenuTemplate->Items() : nullptr;
    if (!items) return;
    // The Tag holds an index into all children, hidden ones included, so the loop below must count
    // with the same index and skip hidden items without renumbering.
    const int selected = static_cast<int>(items->Tag());
    const bool focused = Focused();
    const bool captured = GetCapture() == (HandleAllocated() ? Handle() : 0);
    const TColor fontColor = Font()->Color();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (!item->Visible()) continue;
        const TRect r = RootItemRect(i);
        if (r.Right < clip.Left || r.Left > clip.Right) continue;
        const bool disabled = !item->Enabled();
        const bool isSelected = i == selected;
        const bool isHot = i == FHotIndex && captured;
        canvas->Brush()->SetColor(Color());
        // Aero tints the selected item while the bar has the focus, and more weakly the hot one
        // while the bar holds the mouse capture. Classic uses the system highlight only as long as
        // no drop-down is open; after that the sunken edge below marks the item. While an item
        // runs, neither style fills.
        if (FMenuDrawStyle == mendsAero) {
            canvas->Font()->SetColor(disabled ? FDisabledFgColor : fontColor);
            if (!GetExecuting() && isSelected && focused) canvas->Brush()->SetColor(Mix(20));
            else if (!GetExecuting() && isHot) canvas->Brush()->SetColor(Mix(10));
        } else if (isSelected && focused && FSubMenus.empty() && !GetExecuting()) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->Font()->SetColor(disabled ? clGrayText : clHighlightText);
        } else {
            canvas->Font()->SetColor(disabled ? clGrayText : fontColor);
        }
        // The whole clip area already has the bar's colour, so only a differing background is
        // filled.
        if (canvas->Brush()->Color() != Color()) canvas->FillRect(r);
        int width = r.Width();
        char accel;
        // With a clear brush the text keeps the fill behind it instead of painting its own box.
        // The brush must be solid again before the edges, since rounded corners are filled with
        // it.
        canvas->Brush()->SetStyle(bsClear);
        SizeOrPaintItem(canvas, r.Left + 1, 0, width, r.Height(), accel, true, item->Caption());
        canvas->Brush()->SetStyle(bsSolid);
        // The edge routines draw on Right and Bottom themselves, hence one less than the item's
        // exclusive limits.
        const TRect edge{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
        if (FMenuDrawStyle == mendsAero) {
            if (!GetExecuting() && isSelected && focused && FSubMenus.empty())
                DrawMenuItemAeroEdge(canvas, edge, Mix(30));
            continue;
        }
        canvas->Font()->SetColor(fontColor);
        // Back to the bar's colour even if the item was highlighted, because the rounded edge
        // erases its corners with the brush colour.
        canvas->Brush()->SetColor(Color());
        if (disabled) continue;
        // Selection wins over hovering: a selected item is sunken, with or without the focus, and
        // a merely hot one is raised.
        const bool sunken = isSelected;
        if (!sunken && !isHot) continue;
        if (FRoundedEdges) DrawMenuItemRoundedEdge(canvas, edge, !sunken);
        else DrawMenuItemEdge(canvas, edge, !sunken);
    }
}

// --- The drop-down ------------------------------------------------------------------------

namespace {

// A picture of an image list on the row's background: drawn into a bitmap
// filled with the brush colour, whose bottom-left pixel then counts as the
// picture's transparent colour (the list's own mask cannot say which of its
// colours a drawn picture leaves as background). Disabled, every other
// pixel turns to its grey.
void PaintListImage(TCanvas* canvas, const TRect& rect, TCustomImageList& images, int index, bool disabled) {
    // Pixels read back are plain RGB values, so a system colour has to be resolved before it can
    // be compared with them.
    const TColor background = ColorToRGB(canvas->Brush()->Color());
    TBitmap bitmap(images.Width(), images.Height());
    bitmap.Canvas()->Brush()->SetColor(background);
    bitmap.Canvas()->FillRect(TRect{0, 0, images.Width(), images.Height()});
    // Always drawn as enabled; the loop below does the greying itself, after the transparent
    // pixels have been sorted out.
    images.Draw(bitmap.Canvas(), 0, 0, index, true);
    const TColor transparent = bitmap.Canvas()->Pixel(0, images.Height() - 1);
    for (int y = 0; y < images.Height(); ++y)
        for (int x = 0; x < images.Width(); ++x) {
            const TColor pixel = bitmap.Canvas()->Pixel(x, y);
            // Tested before the greying, so the background keeps its colour in a disabled row too.
            // Every pixel of the corner's colour counts, also those inside the picture.
            if (pixel == transparent) {
                if (transparent != background) bitmap.Canvas()->SetPixel(x, y, background);
            } else if (disabled) {
                // The plain average of the three channels: pure red (255, 0, 0) becomes 85, 85,
                // 85.
                const int grey = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3;
                bitmap.Canvas()->SetPixel(x, y, RGB(grey, grey, grey));
            }
        }
    if (images.Width() == rect.Width() && images.Height() == rect.Height()) canvas->Draw(rect.Left, rect.Top, &bitmap);
    else canvas->StretchDraw(rect, &bitmap);
}

}  // namespace

// Measures or paints one row from the same offsets, so the layout and the picture agree. When
// painting, width comes in as the row's width and limits the separator line; when measuring it is
// only a result. Without pictures, margins of 16, a text of 50 pixels and a text height of 13 give
// 17 + 50 + 16 + 6 + 1 = 90.
void TKLVSubMenu::SizeOrPaintItem(TCanvas* canvas, int x, int y, int& width, int height, char& accelChar, bool paint,
                                  const AnsiString& caption, int imageIndex, bool disabled, TCustomImageList* images,
                                  TMNamedPicture* picture) {
    const bool aero = FMenu->MenuDrawStyle() == mendsAero;
    int x1 = x + (aero ? 2 : 1);
    const int x2 = x + width - (aero ? 2 : 1);
    int textLeft = x + FMenu->Margins() + 1;
    if (paint) PlainFont(canvas);
    int from = -1, to = -1;
    const AnsiString shown = TKLVMenu::ProcessAmpText(caption, true, accelChar, paint ? canvas : nullptr, &from, &to);
    if (FHasPictures) {
        // The picture column fits into the margin if that is wide enough. With margins of 40 and
        // icons of 16 it is 33 wide and the text stays at x + 41; with margins of 16 it is 16 wide
        // and pushes the text from x + 17 to x + 24. Rows without a picture shift as well, so all
        // captions line up.
        const int c = std::max(FMenu->Margins() - 7, FMenu->IconWidth());
        const int iw = FMenu->IconWidth(), ih = FMenu->IconHeight();
        const TRect r{x + 3 + (c - iw) / 2, y + (height - ih) / 2, x + 3 + (c - iw) / 2 + iw,
                      y + (height - ih) / 2 + ih};
        // A named picture takes precedence over the image list. The list is not tried when the
        // named picture yields no bitmap.
        if (paint && picture) {
            if (TBitmap* res = picture->GetBmpRes(disabled ? npeffGrayed : npeffNone, canvas->Brush()->Color(), iw, ih))
                canvas->Draw(r.Left, r.Top, res);
        } else if (paint && images && imageIndex >= 0 && imageIndex < images->Count()) {
            PaintListImage(canvas, r, *images, imageIndex, disabled);
        }
        textLeft = std::max(textLeft, x + c + 8);
        x1 = std::max(x1, x + c + 5);
    }
    // A separator line starts to the right of the picture column. Measured, it reports a width of
    // 0 and so never widens the list.
    if (caption == "-") {
        if (paint && x2 >= x1) {
            const int ly = y + height / 2;
            if (aero) {
                Line(canvas, {{x1, ly}, {x2, ly}}, canvas->Font()->Color());
            } else {
                Line(canvas, {{x1, ly}, {x2, ly}}, Gray808080);
                Line(canvas, {{x1, ly + 1}, {x2, ly + 1}}, clWhite);
            }
        }
        if (!paint) width = 0;
        return;
    }
    if (paint) {
        const TBrushStyle style = canvas->Brush()->Style();
        canvas->Brush()->SetStyle(bsClear);
        // Centred with the stored FTextHeight rather than a fresh measurement, so that field must
        // match the font in use. The underline rows come from the bar.
        const int top = y + (height - FTextHeight) / 2;
        canvas->TextOut(textLeft, top, shown);
        canvas->Brush()->SetStyle(style);
        if (from >= 0 && from < to)
            FillUnderline(canvas, TRect{textLeft + from, top + FMenu->UnderlineTop(), textLeft + to,
                                        top + FMenu->UnderlineBottom()});
        return;
    }
    // Room after the text for the arrow of a nested list.
    width = textLeft + canvas->TextWidth(shown) + FMenu->Margins() + FTextHeight / 2 + 1 - x;
}

// Takes the canvas font's colour, so it has to be called while that still holds the row's text
// colour. The arrow sits at the right end of the rectangle, centred vertically.
void TKLVSubMenu::DrawArrow(TCanvas* canvas, const TRect& r) {
    if (FMenu->MenuDrawStyle() == mendsAero) {
        const int side = FTextHeight;
        const int top = (r.Top + r.Bottom - side) / 2;
        TKLVComboBox::PaintFunctionBtn(canvas, TRect{r.Right - 1 - side, top, r.Right - 1, top + side},
                                       TKLVComboBox::fbsRightArrow, clNone, clNone, clNone, canvas->Font()->Color(), 0,
                                       false, false, false, false);
        return;
    }
    // A text height of 13 gives a triangle 6 high and 3 wide. Below a text height of 4 there is no
    // inside left to fill, and nothing is drawn.
    const int s = FTextHeight / 2;
    if (s < 2) return;
    const int w = std::max(FTextHeight / 4, 2);
    const int x = r.Right - s - 1;
    const int y = r.Top + (r.Height() - s) / 2;
    const TColor color = canvas->Font()->Color();
    Line(canvas, {{x, y}, {x, y + s}, {x + w, y + s / 2}, {x, y}}, color);
    const TColor brush = canvas->Brush()->Color();
    canvas->Brush()->SetColor(color);
    // The fill spreads until it meets the outline's colour, so the outline must be closed and in
    // the same colour. The width of at least 2 keeps the starting column x + 1 left of the tip.
    canvas->FloodFill(x + 1, y + s / 2, color, fsBorder);
    canvas->Brush()->SetColor(brush);
}

void TKLVSubMenu::DrawScrollBtn(TCanvas* canvas, const TRect& rect, bool down, TColor symbolColor, TColor frameColor,
                                TColor backColor) {
    TKLVComboBox::PaintFunctionBtn(canvas, rect, down ? TKLVComboBox::fbsDownArrow : TKLVComboBox::fbsUpArrow, clNone,
                                   frameColor, backColor, symbolColor, 0, false, down, false, !down);
}

void TKLVSubMenu::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(FMenu->Font());
    const TRect clip = canvas->ClipRect();
    canvas->Brush()->SetColor(FMenu->Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(clip);
    int w, h;
    CanAutoSize(w, h);
    // The area inside the frame, in client coordinates: with a frame of 3, a control 106 high
    // leaves 100.
    const TRect content{0, 0, 2 * FInnerMargin + FContentWidth, Height() - 2 * FFrame};
    const bool aero = FMenu->MenuDrawStyle() == mendsAero;
    const bool executing = FMenu->GetExecuting();
    // Only the last open drop-down shows the full selection mark. In Classic the levels above it
    // keep just a sunken edge, in Aero the tint without the frame.
    const bool deepest = FMenu->GetSubMenuCount() > 0 && FMenu->GetSubMenu(FMenu->GetSubMenuCount() - 1) == this;
    const bool captured = HandleAllocated() && GetCapture() == Handle();
    const TColor fontColor = FMenu->Font()->Color();
    const int selected = static_cast<int>(FItem->Tag());
    TCustomImageList* images = GetParentImages();
    for (int i = 0; i < FItem->Count(); ++i) {
        TMenuItem* child = FItem->Items(i);
        if (!child->Visible()) continue;
        const TRect r = ItemRect(i);
        // Limits count as touching, so a row that merely borders on the area is painted too rather
        // than missed.
        const auto touches = [&](const TRect& a) {
            return r.Left <= a.Right && a.Left <= r.Right && r.Top <= a.Bottom && a.Top <= r.Bottom;
        };
        if (!touches(content) || !touches(clip)) continue;
        const bool line = child->IsLine();
        const bool disabled = !child->Enabled();
        const bool usable = !disabled && !line;
        canvas->Brush()->SetColor(FMenu->Color());
        if (aero) {
            // Separators take their line colour from the font, which is why it is set for them as
            // well.
            canvas->Font()->SetColor(line ? FMenu->Mix(40) : disabled ? FMenu->DisabledFgColor() : fontColor);
            if (!executing && i == selected && usable) canvas->Brush()->SetColor(FMenu->Mix(20));
            else if (!executing && i == FHotIndex && captured && usable) canvas->Brush()->SetColor(FMenu->Mix(10));
        } else if (i == selected && deepest && !executing) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->Font()->SetColor(disabled ? clGrayText : clHighlightText);
        } else {
            canvas->Font()->SetColor(disabled ? clGrayText : fontColor);
        }
        if (canvas->Brush()->Color() != FMenu->Color()) canvas->FillRect(r);
        int width = r.Width();
        char accel;
        SizeOrPaintItem(canvas, r.Left, r.Top, width, r.Height(), accel, true, child->Caption(), child->ImageIndex(),
                        disabled, FHasPictures ? images : nullptr,
                        FHasPictures ? GetNamedPicture(child->Name()) : nullptr);
        const TRect edge{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
        // Before the font colour is reset below, so the arrow matches the caption on a highlighted
        // row.
        if (CanDropDown(child)) DrawArrow(canvas, edge);
        if (aero) {
            if (!executing && i == selected && deepest && usable)
                TKLVMenu::DrawMenuItemAeroEdge(canvas, edge, FMenu->Mix(30));
            continue;
        }
        canvas->Font()->SetColor(fontColor);
        canvas->Brush()->SetColor(FMenu->Color());
        if (!usable) continue;
        const bool sunken = i == selected;
        if (!sunken && !(i == FHotIndex && captured)) continue;
        if (FMenu->RoundedEdges()) TKLVMenu::DrawMenuItemRoundedEdge(canvas, edge, !sunken);
        else TKLVMenu::DrawMenuItemEdge(canvas, edge, !sunken);
    }
    // After the rows, so that the buttons cover what has scrolled beneath them. In FHotIndex, -2
    // stands for the up button and -3 for the down button, apart from the row indices. A direction
    // that cannot scroll further shows its arrow in the disabled colour.
    if (IsScrollable()) {
        for (bool down : {false, true}) {
            const TRect b = ScrollBtnRect(down);
            const bool hot = FHotIndex == (down ? -3 : -2);
            const TColor back =
                aero && CanScroll(down) && hot && !executing && captured ? FMenu->Mix(10) : FMenu->Color();
            DrawScrollBtn(canvas, b, down, CanScroll(down) ? fontColor : FMenu->DisabledFgColor(),
                          aero ? FMenu->Mix(50) : Gray808080, back);
        }
    }
    // The frame comes last because row fills and scroll buttons may reach the edge of the content.
    if (aero)
        TKLVMenu::DrawMenuItemAeroEdge(canvas, TRect{content.Left, content.Top, content.Right - 1, content.Bottom - 1},
                                       FMenu->Mix(50));
}

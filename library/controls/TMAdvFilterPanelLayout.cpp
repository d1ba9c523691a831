// The filter panel's layout: the height every button shares, the natural
// width of each button from its parts, the rows they wrap into, and where
// each part of a button lies.
#include <algorithm>

#include "library/controls/TMAdvFilterPanel.h"
#include "platform/TCanvas.h"

namespace {

// Upper limits in pixels for the measured parts, so one long string cannot claim unlimited width.
// MinTextSpace is applied after the text limit and may exceed it.
constexpr int MaxShortcutWidth = 256;
constexpr int MaxCaptionWidth = 1024;
constexpr int MaxTextWidth = 2048;

struct TFontMetrics {
    int Height = 1;
    int DotWidth = 1;
};

// Leaves the given font selected in the canvas, which CalculateBtnRects relies on. Both results
// are at least 1.
TFontMetrics Measure(TCanvas& canvas, const TFont* font) {
    canvas.Font()->Assign(font);
    return {std::max(canvas.TextHeight("Wg"), 1), std::max(canvas.TextWidth("."), 1)};
}

// Centres a part between top and bottom without leaving them: a height of 16 in 10 to 34 gives 14
// to 30, while a height of 40 is cut to 10 to 34.
int Centred(int top, int bottom, int height, int& outBottom) {
    const int t = std::max((top + bottom - height) / 2, top);
    outBottom = std::min(t + height, bottom);
    return t;
}

}  // namespace

void TMAdvFilterPanel::GetElementSpacing(int& contentHeight, int& gap, int& margin) const {
    // With a tallest part of 16 the gap is 1 and the button is 16 + 2 + 4 = 22 high; at 40 the gap
    // grows to 2. The font heights are those stored by the last CalculateBtnRects.
    contentHeight = std::max({FIconHeight, FShortcutHeight, FCaptionHeight, FTextHeight, FBtnCloseSize, 0});
    gap = contentHeight < 16 ? 1 : contentHeight / 16;
    margin = 2;
}

int TMAdvFilterPanel::ButtonHeight() const {
    int h, g, m;
    GetElementSpacing(h, g, m);
    return h + 2 * g + 2 * m;
}

// Measures on a screen-compatible context, so it works before the window exists. The client width
// then counts as 0, which gives every button zero width until a later layout.
void TMAdvFilterPanel::CalculateBtnRects() {
    const int clientWidth = HandleAllocated() ? ClientWidth() : 0;
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    const TFontMetrics shortcutFont = Measure(canvas, FShortcutFont.get());
    const TFontMetrics captionFont = Measure(canvas, FCaptionFont.get());
    const TFontMetrics textFont = Measure(canvas, Font());
    // Measured in Font, still selected by the Measure call just above; an editable text reserves
    // this room for typing.
    const int editSpace = std::max(canvas.TextWidth("m."), 1);
    // Stored before GetElementSpacing, which derives the common height from these fields.
    FShortcutHeight = shortcutFont.Height;
    FCaptionHeight = captionFont.Height;
    FTextHeight = textFont.Height;

    int h, g, m;
    GetElementSpacing(h, g, m);
    const int height = h + 2 * g + 2 * m;
    int x = FBtnHorzSpace;
    int y = FBtnVertSpace;
    for (int i = 0; i < FButtons->Count(); ++i) {
        TMFilterButton* b = FButtons->GetButtons(i);
        // Each part present adds its width and one gap. With a gap of 1, a caption of 50, a text
        // of 30 and a cross of 16 make 3 + 51 + 31 + 17 + 2 = 104.
        int width = m + g;
        b->ShortcutWidth = 0;
        if (!b->ShortcutText().empty()) {
            canvas.Font()->Assign(FShortcutFont.get());
            b->ShortcutWidth = std::min(canvas.TextWidth(b->ShortcutText()) + shortcutFont.DotWidth, MaxShortcutWidth);
        }
        if (b->ShortcutWidth > 0) width += b->ShortcutWidth + g;
        if (FIconWidth > 0 && FIconHeight > 0 && b->GetNamedPicture()) width += FIconWidth + g;
        b->CaptionWidth = 0;
        if (!b->Caption().empty()) {
            canvas.Font()->Assign(FCaptionFont.get());
            b->CaptionWidth = std::min(canvas.TextWidth(b->Caption()) + captionFont.DotWidth, MaxCaptionWidth);
        }
        if (b->CaptionWidth > 0) width += b->CaptionWidth + g;
        int text = 0;
        if (b->Text().empty()) {
            text = b->Editable() ? std::clamp(editSpace, 0, MaxTextWidth) : 0;
        } else {
            canvas.Font()->Assign(Font());
            text =
                std::min(canvas.TextWidth(b->Text()) + (b->Editable() ? editSpace : textFont.DotWidth), MaxTextWidth);
        }
        text = std::max(text, b->MinTextSpace());
        if (text > 0) width += text + g;
        if (FBtnCloseSize > 0 && b->ShowCloseBtn()) width += FBtnCloseSize + g;
        width += m;
        width = std::max(std::min(width, clientWidth - 2 * FBtnHorzSpace), 0);

        // The first button of a row stays in it, however wide.
        if (x != FBtnHorzSpace && x + width + FBtnHorzSpace > clientWidth) {
            x = FBtnHorzSpace;
            y += FBtnVertSpace + height;
        }
        b->BtnRect = TRect{x, y, x + width, y + height};
        x = b->BtnRect.Right + FBtnHorzSpace;
    }
    if (FRightAlignButtons && HandleAllocated() && clientWidth > 0) PlaceRightAligned(clientWidth);
}

// Walks backwards so each row fills from the right edge while keeping its order; a changed Top
// marks the next row. In a width of 200, buttons at 8 to 68 and 76 to 136 move to 64 to 124 and
// 132 to 192.
void TMAdvFilterPanel::PlaceRightAligned(int clientWidth) {
    int right = 0;
    int rowTop = -1;
    for (int i = FButtons->Count() - 1; i >= 0; --i) {
        TMFilterButton* b = FButtons->GetButtons(i);
        if (b->BtnRect.Top != rowTop) {
            rowTop = b->BtnRect.Top;
            right = clientWidth - FBtnHorzSpace;
        }
        const int width = b->BtnRect.Width();
        b->BtnRect.Left = right - width;
        b->BtnRect.Right = right;
        right = b->BtnRect.Left - FBtnHorzSpace;
    }
}

// Needs the rectangle and part widths from CalculateBtnRects. One edge moves in from the left past
// shortcut, picture and caption, the other from the right past the cross, and the text gets what
// remains. Absent parts get zero width.
void TMAdvFilterPanel::RecalculateBtnParts(TRect& shortcut, TRect& picture, TRect& caption, TRect& text, TRect& close,
                                           const TMFilterButton* button) const {
    int h, g, m;
    GetElementSpacing(h, g, m);
    const TRect& r = button->BtnRect;
    const auto vertical = [&r](TRect& part, int height) { part.Top = Centred(r.Top, r.Bottom, height, part.Bottom); };
    vertical(shortcut, FShortcutHeight);
    vertical(picture, FIconHeight);
    vertical(caption, FCaptionHeight);
    vertical(text, FTextHeight);
    vertical(close, FBtnCloseSize);

    // For a button from 8 to 112 with a gap of 1, the edges start at 11 and 109. A cross of 16
    // takes 93 to 109, a caption of 50 takes 11 to 61, and the text keeps 62 to 92.
    int d = std::min(r.Left + m + g, r.Right);
    int c = std::max(r.Right - m - g, r.Left);
    shortcut.Left = shortcut.Right = d;
    if (button->ShortcutWidth > 0) {
        shortcut.Right = std::min(d + button->ShortcutWidth, c);
        d = std::min(shortcut.Right + g, c);
    }
    picture.Left = picture.Right = d;
    if (FIconWidth > 0 && FIconHeight > 0 && button->GetNamedPicture()) {
        picture.Right = std::min(d + FIconWidth, r.Right);
        d = std::min(picture.Right + g, r.Right);
    }
    close.Left = close.Right = c;
    if (FBtnCloseSize > 0 && button->ShowCloseBtn()) {
        close.Left = std::max(c - FBtnCloseSize, r.Left);
        c = std::max(close.Left - g, r.Left);
    }
    caption.Left = caption.Right = d;
    if (button->CaptionWidth > 0) {
        caption.Right = std::min(d + button->CaptionWidth, c);
        // The text starts a gap after the caption's end, as the widths reserve it.
        d = std::min(caption.Right + g, c);
    }
    text.Left = d;
    text.Right = c;
}

int TMAdvFilterPanel::NeedsHeightForFilterButtons(int rows) const {
    // Two rows of height 22 with a space of 8 need 2 * 30 + 8 = 68. A panel without buttons counts
    // as one row.
    if (rows > 0 || FButtons->Count() == 0) return std::max(rows, 1) * (ButtonHeight() + FBtnVertSpace) + FBtnVertSpace;
    return FButtons->GetButtons(FButtons->Count() - 1)->BtnRect.Bottom + FBtnVertSpace;
}

// Rows wrap at the client width, so the content is never reported as wider than that.
int TMAdvFilterPanel::GetTotalWidth() const { return ClientWidth(); }

int TMAdvFilterPanel::GetTotalHeight() const { return std::max(NeedsHeightForFilterButtons(0), ClientRect().Height()); }

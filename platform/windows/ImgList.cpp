#include "platform/windows/ImgList.h"

#include <functional>

#include "platform/TCanvas.h"

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetSize(int width, int height) {
    FWidth = std::max(width, 1);
    FHeight = std::max(height, 1);
    Clear();
}

int TCustomImageList::AddImages(TBitmap* image, const std::function<bool(int x, int y)>& transparent) {
    if (!image || image->Width() < FWidth || image->Height() < FHeight) return -1;
    const int first = Count();
    TCanvas* source = image->Canvas();
    for (int left = 0; left + FWidth <= image->Width(); left += FWidth) {
        TImage one;
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                one.Pixels.push_back(source->Pixel(left + x, y));
                one.Opaque.push_back(!transparent(left + x, y));
            }
        FImages.push_back(std::move(one));
    }
    return first;
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
    TCanvas* m = mask ? mask->Canvas() : nullptr;
    return AddImages(image, [m](int x, int y) { return m && m->Pixel(x, y) == clWhite; });
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
    TCanvas* c = image ? image->Canvas() : nullptr;
    const TColor key = ColorToRGB(maskColor);
    return AddImages(image, [c, key](int x, int y) { return c->Pixel(x, y) == key; });
}

void TCustomImageList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FImages.erase(FImages.begin() + index);
    for (int& o : FOverlays) o = o == index ? -1 : o > index ? o - 1 : o;
}

void TCustomImageList::Clear() {
    FImages.clear();
    for (int& o : FOverlays) o = -1;
}

bool TCustomImageList::Overlay(int index, int overlay) {
    if (index < 0 || index >= Count() || overlay < 0 || overlay > 3) return false;
    FOverlays[overlay] = index;
    return true;
}

void TCustomImageList::DrawOne(TCanvas* canvas, int x, int y, const TImage& image, bool enabled, bool transparent) {
    const TColor highlight = ColorToRGB(clBtnHighlight);
    const TColor shadow = ColorToRGB(clBtnShadow);
    for (int py = 0; py < FHeight; ++py)
        for (int px = 0; px < FWidth; ++px) {
            const size_t i = static_cast<size_t>(py * FWidth + px);
            if (!image.Opaque[i]) {
                if (!transparent) canvas->SetPixel(x + px, y + py, FBkColor);
                continue;
            }
            if (enabled) canvas->SetPixel(x + px, y + py, image.Pixels[i]);
        }
    if (enabled) return;
    for (const TColor colour : {highlight, shadow}) {
        const int shift = colour == highlight ? 1 : 0;
        for (int py = 0; py < FHeight; ++py)
            for (int px = 0; px < FWidth; ++px)
                if (image.Opaque[static_cast<size_t>(py * FWidth + px)])
                    canvas->SetPixel(x + px + shift, y + py + shift, colour);
    }
}

bool TCustomImageList::DrawStyled(TCanvas* canvas, int x, int y, int index, unsigned style, bool enabled) {
    if (!canvas || index < 0 || index >= Count()) return false;
    const bool transparent = (style & ILD_TRANSPARENT) || FBkColor == clNone;
    DrawOne(canvas, x, y, FImages[static_cast<size_t>(index)], enabled, transparent);
    const unsigned overlay = (style >> 8) & 0xF;
    if (overlay >= 1 && overlay <= 4) {
        const int o = FOverlays[overlay - 1];
        if (o >= 0) DrawOne(canvas, x, y, FImages[static_cast<size_t>(o)], enabled, true);
    }
    return true;
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
    DrawStyled(canvas, x, y, index, ILD_NORMAL, enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* canvas, int x, int y, int index, int overlay, bool enabled) {
    if (overlay < 0 || overlay > 3) return;
    DrawStyled(canvas, x, y, index, INDEXTOOVERLAYMASK(static_cast<unsigned>(overlay) + 1), enabled);
}

bool ImageList_Draw(TCustomImageList* list, int index, TCanvas* canvas, int x, int y, unsigned style) {
    return list && list->DrawStyled(canvas, x, y, index, style, true);
}

bool ImageList_SetOverlayImage(TCustomImageList* list, int index, int overlay) {
    return list && overlay >= 1 && overlay <= 4 && list->Overlay(index, overlay - 1);
}

/*
 * Keeps bitmaps of one size, each a copy made by Add, and draws one by index, as it is or in grey.
 */
#include "platform/windows/ImgList.h"

#include "platform/TCanvas.h"

TCustomImageList::TCustomImageList(TComponent* owner, int width, int height)
    : TComponent(owner), FWidth(width), FHeight(height) {}

TCustomImageList::~TCustomImageList() = default;

int TCustomImageList::Add(const TBitmap* bitmap) {
    auto image = std::make_unique<TBitmap>(FWidth, FHeight);
    image->Canvas()->Brush()->SetColor(clWhite);
    // White stays wherever the given bitmap does not reach; a null bitmap adds a plain white
    // image.
    image->Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
    if (bitmap) image->Canvas()->Draw(0, 0, const_cast<TBitmap*>(bitmap));
    FImages.push_back(std::move(image));
    return Count() - 1;
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
    if (!canvas || index < 0 || index >= Count()) return;
    TBitmap* image = FImages[static_cast<size_t>(index)].get();
    if (enabled) {
        canvas->Draw(x, y, image);
        return;
    }
    for (int py = 0; py < FHeight; ++py)
        for (int px = 0; px < FWidth; ++px) {
            const TColor c = image->Canvas()->Pixel(px, py);
            // The weights add up to 100, so grey stays within 0 to 255: pure red gives 255 * 30 /
            // 100 = 76.
            const int grey = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
            canvas->SetPixel(x + px, y + py, RGB(grey, grey, grey));
        }
}

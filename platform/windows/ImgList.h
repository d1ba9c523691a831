#pragma once
// An image list: pictures of one size kept by index, drawn enabled or
// greyed. Only what the controls draw with: adding bitmaps and drawing one.

#include <memory>
#include <vector>

#include "platform/Pictures.h"
#include "platform/TComponent.h"

class TCustomImageList : public TComponent {
    BRL_CLASS(TCustomImageList, TComponent)
    TCustomImageList(TComponent* owner, int width = 16, int height = 16);
    ~TCustomImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return static_cast<int>(FImages.size()); }
    // The bitmap is copied at the list's size, its top-left part.
    int Add(const TBitmap* bitmap);
    void Clear() { FImages.clear(); }
    // Draws image `index` with its top-left corner at (x, y); a disabled
    // image is drawn grey. Nothing for an index outside the list.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

private:
    int FWidth;
    int FHeight;
    std::vector<std::unique_ptr<TBitmap>> FImages;
};

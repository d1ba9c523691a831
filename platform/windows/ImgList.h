#pragma once
// A list of small pictures of one size, each with its mask, drawn
// transparently, greyed for disabled controls, or with one of four overlay
// pictures on top.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Pictures.h"
#include "platform/TComponent.h"

// ImageList_Draw's styles; the overlay (1 … 4) goes in bits 8 to 11.
constexpr unsigned ILD_NORMAL = 0x0000;
constexpr unsigned ILD_TRANSPARENT = 0x0001;
constexpr unsigned INDEXTOOVERLAYMASK(unsigned overlay) { return overlay << 8; }

class TCustomImageList : public TComponent {
    BRL_CLASS(TCustomImageList, TComponent)
    explicit TCustomImageList(TComponent* owner);
    ~TCustomImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size empties the list.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(FImages.size()); }
    // Behind the masked pixels when a picture is drawn without
    // ILD_TRANSPARENT; clNone draws transparently always.
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor color) { FBkColor = color; }

    // A bitmap as wide as several pictures adds each of them; the index of
    // the first is returned, -1 when the bitmap is narrower than one. The
    // mask's white pixels are transparent; without a mask none are.
    int Add(TBitmap* image, TBitmap* mask);
    // The pixels of `maskColor` are transparent.
    int AddMasked(TBitmap* image, TColor maskColor);
    void Delete(int index);
    void Clear();
    // Makes picture `index` overlay number 0 … 3.
    bool Overlay(int index, int overlay);

    // Enabled: the picture's opaque pixels. Disabled: its shape embossed,
    // the button highlight one pixel right and down, the button shadow on top.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
    void DrawOverlay(TCanvas* canvas, int x, int y, int index, int overlay, bool enabled = true);
    // The platform's drawing call behind both.
    bool DrawStyled(TCanvas* canvas, int x, int y, int index, unsigned style, bool enabled);

private:
    struct TImage {
        std::vector<TColor> Pixels;
        std::vector<bool> Opaque;
    };
    int AddImages(TBitmap* image, const std::function<bool(int x, int y)>& transparent);
    void DrawOne(TCanvas* canvas, int x, int y, const TImage& image, bool enabled, bool transparent);

    int FWidth = 16;
    int FHeight = 16;
    TColor FBkColor = clNone;
    std::vector<TImage> FImages;
    int FOverlays[4] = {-1, -1, -1, -1};
};

bool ImageList_Draw(TCustomImageList* list, int index, TCanvas* canvas, int x, int y, unsigned style);
// Overlay numbers here are 1 … 4, as INDEXTOOVERLAYMASK takes them.
bool ImageList_SetOverlayImage(TCustomImageList* list, int index, int overlay);

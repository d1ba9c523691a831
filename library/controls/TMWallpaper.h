#pragma once
// The wallpaper painter: a background picture behind the cells of the
// controls registered with it, drawn over the control's background colour
// as it is or blended into it, once or tiled, anchored at the control or at
// its form (so neighbouring controls show one continuous picture). A
// blended picture depends on the background colour, so a few prepared
// bitmaps are kept, one per colour.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Pictures.h"
#include "platform/TComponent.h"

class TControl;
class TMWallpaper;

enum TMWallpaperMethod { wpNone = 0, wpFill = 1, wpCopy = 2, wpMix = 3 };

// Called when the wallpaper lets a control go; it must unregister it.
using TMWallpaperDetach = std::function<void(TMWallpaper* wallpaper)>;

class TMWallpaper : public TComponent {
    BRL_CLASS(TMWallpaper, TComponent)
    explicit TMWallpaper(TComponent* owner);
    ~TMWallpaper() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* picture) { FPicture->Assign(picture); }
    bool FormPosition() const { return FFormPosition; }
    void SetFormPosition(bool value);
    bool Tile() const { return FTile; }
    void SetTile(bool value);
    TMWallpaperMethod Method() const { return FMethod; }
    void SetMethod(TMWallpaperMethod method);
    int BmpBufferSize() const { return FBmpBufferSize; }
    void SetBmpBufferSize(int size);
    int Intensity() const { return FIntensity; }
    void SetIntensity(int value);
    int Treshold() const { return FTreshold; }
    void SetTreshold(int value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    void RegisterControl(TControl* control, TMWallpaperDetach detach);
    void UnregisterControl(TControl* control);
    bool IsRegistered(const TControl* control) const;
    // Paints `rect` of `canvas`; `origin` is the client position of the
    // control that the rectangle's top-left corner stands for.
    void PaintControlBackground(TControl* control, TCanvas* canvas, const TRect& rect, const TPoint& origin,
                                TColor bkColor);

    void InvalidateControls();
    void DetachControls();
    void Changed();
    TBitmap* FindBmp(TColor bkColor);
    TBitmap* CreateBmp(TColor bkColor);
    void DeleteBmps();
    int CachedBitmaps() const { return static_cast<int>(FBmps.size()); }
    // The picture's colour blended into the background colour.
    TColor ModifyColor(TColor base, TColor pict) const;
    int ModifyOneColor(int base, int pict) const;

private:
    struct TMWPBmp {
        TColor Color;
        std::unique_ptr<TBitmap> Bitmap;
    };
    struct TMWPCtrl {
        TControl* Control;
        TMWallpaperDetach Detach;
    };

    std::unique_ptr<TPicture> FPicture;
    bool FFormPosition = false;
    bool FTile = false;
    TMWallpaperMethod FMethod = wpCopy;
    int FBmpBufferSize = 10;
    int FIntensity = 100;
    int FTreshold = 0;
    bool FTransparent = false;
    std::vector<TMWPCtrl> FControls;
    std::vector<TMWPBmp> FBmps;  // oldest first
};

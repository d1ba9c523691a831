/*
 * Paints a picture behind registered controls and keeps ready-made bitmaps of it, one for each
 * background colour in use. A paint request goes through PaintControlBackground, which resolves
 * the colour, takes a bitmap from FindBmp or has CreateBmp build one, and copies the parts that
 * fall inside the rectangle. The property setters that alter the look, and the picture's own
 * change notice, end in Changed, which drops the bitmaps and has the controls redrawn. Controls
 * are held as plain pointers, so a control has to be unregistered before it is destroyed.
 */
#include "library/controls/TMWallpaper.h"

#include <cairo.h>

#include <algorithm>

#include "platform/windows/Controls.h"

TMWallpaper::TMWallpaper(TComponent* owner) : TComponent(owner), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange = [this](TObject*) { Changed(); };
}

// The order matters: Destroying comes first so that PaintControlBackground turns requests away,
// then the picture loses its handler so it cannot call Changed on a dying object, and the detach
// callbacks run while all members still exist.
TMWallpaper::~TMWallpaper() {
    Destroying();
    FPicture->OnChange = nullptr;
    DetachControls();
    DeleteBmps();
}

void TMWallpaper::SetFormPosition(bool value) {
    if (value == FFormPosition) return;
    FFormPosition = value;
    Changed();
}

void TMWallpaper::SetTile(bool value) {
    if (value == FTile) return;
    FTile = value;
    Changed();
}

void TMWallpaper::SetMethod(TMWallpaperMethod method) {
    if (method == FMethod) return;
    FMethod = method;
    Changed();
}

// The minimum of 1 is what lets CreateBmp trim the list and still return the bitmap it has just
// added. Shrinking evicts from the front and needs no repaint.
void TMWallpaper::SetBmpBufferSize(int size) {
    FBmpBufferSize = std::max(size, 1);
    while (static_cast<int>(FBmps.size()) > FBmpBufferSize) FBmps.erase(FBmps.begin());
}

// A negative value pushes the result away from the picture's colour instead of towards it.
void TMWallpaper::SetIntensity(int value) {
    value = std::clamp(value, -100, 100);
    if (value == FIntensity) return;
    FIntensity = value;
    Changed();
}

void TMWallpaper::SetTreshold(int value) {
    value = std::clamp(value, 0, 100);
    if (value == FTreshold) return;
    FTreshold = value;
    Changed();
}

void TMWallpaper::SetTransparent(bool value) {
    if (value == FTransparent) return;
    FTransparent = value;
    Changed();
}

// A null control, an empty callback or a second registration is ignored, so the first callback
// stays in force.
void TMWallpaper::RegisterControl(TControl* control, TMWallpaperDetach detach) {
    if (!control || !detach || IsRegistered(control)) return;
    FControls.push_back(TMWPCtrl{control, std::move(detach)});
    control->Invalidate();
}

// The control must still be alive here, since it is asked to redraw without the wallpaper.
void TMWallpaper::UnregisterControl(TControl* control) {
    std::erase_if(FControls, [control](const TMWPCtrl& c) { return c.Control == control; });
    if (control) control->Invalidate();
}

bool TMWallpaper::IsRegistered(const TControl* control) const {
    return std::any_of(FControls.begin(), FControls.end(),
                       [control](const TMWPCtrl& c) { return c.Control == control; });
}

void TMWallpaper::InvalidateControls() {
    for (const auto& c : FControls) c.Control->Invalidate();
}

void TMWallpaper::DetachControls() {
    while (!FControls.empty()) {
        TControl* first = FControls.front().Control;
        // The callback is copied because unregistering erases its list entry, which would destroy
        // the function while it runs.
        TMWallpaperDetach detach = FControls.front().Detach;
        detach(this);
        // A callback that does not unregister would keep this loop going.
        if (!FControls.empty() && FControls.front().Control == first) UnregisterControl(first);
    }
}

void TMWallpaper::Changed() {
    // The picture's change notice that this may cause comes back here once,
    // and then finds the transparency already set.
    if (TGraphic* g = FPicture->Graphic(); g && !g->InheritsFrom("TMetafile") && !g->InheritsFrom("TIcon"))
        g->SetTransparent(FTransparent);
    // The bitmaps hold the old picture and settings, so they go before the controls are told to
    // repaint.
    DeleteBmps();
    InvalidateControls();
}

// Works on the low byte of each argument. With base 100, picture 200 and intensity 50 the result
// is 150; with intensity -50 it is 50. The threshold then mirrors a result that strays too far
// towards black or white: base 100, picture 0, intensity 100 and threshold 50 give 0, which is
// under 50, so it becomes 200. A threshold of 0 never mirrors.
int TMWallpaper::ModifyOneColor(int base, int pict) const {
    const int c = base & 0xFF, p = pict & 0xFF;
    int d = std::clamp((c * 100 + (p - c) * FIntensity) / 100, 0, 255);
    if (c < 128) {
        if (c * FTreshold / 100 > d) d = 2 * c - d;
    } else if ((255 - c) * FTreshold / 100 > 255 - d) {
        d = 2 * c - d;
    }
    return std::clamp(d, 0, 255);
}

TColor TMWallpaper::ModifyColor(TColor base, TColor pict) const {
    return RGB(ModifyOneColor(base, pict), ModifyOneColor(base >> 8, pict >> 8),
               ModifyOneColor(base >> 16, pict >> 16));
}

// A hit swaps the entry one place towards the end, so a lookup changes the order. The returned
// pointer stays owned by the list and is good until that entry is evicted or the list is cleared.
TBitmap* TMWallpaper::FindBmp(TColor bkColor) {
    for (size_t i = 0; i < FBmps.size(); ++i) {
        if (FBmps[i].Color != bkColor) continue;
        // Frequently used colours drift to the end, away from eviction.
        if (i + 1 < FBmps.size()) {
            std::swap(FBmps[i], FBmps[i + 1]);
            return FBmps[i + 1].Bitmap.get();
        }
        return FBmps[i].Bitmap.get();
    }
    return nullptr;
}

TBitmap* TMWallpaper::CreateBmp(TColor bkColor) {
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty()) return nullptr;
    TMWPBmp entry{bkColor, nullptr};
    try {
        entry.Bitmap = std::make_unique<TBitmap>(graphic->Width(), graphic->Height());
        TCanvas* canvas = entry.Bitmap->Canvas();
        // Filling first lets the background show through transparent parts. Blending keeps those
        // pixels as they are, because equal base and picture values give the same value back.
        canvas->Brush()->SetColor(bkColor);
        canvas->FillRect(Rect(0, 0, graphic->Width(), graphic->Height()));
        canvas->Draw(0, 0, graphic);
        if (FMethod == wpMix) {
            cairo_surface_t* s = entry.Bitmap->Surface();
            // Cairo needs pending drawing flushed before its pixels are touched directly, and the
            // surface marked dirty afterwards.
            cairo_surface_flush(s);
            unsigned char* data = cairo_image_surface_get_data(s);
            const int stride = cairo_image_surface_get_stride(s);
            uint32_t lastIn = 0, lastOut = 0;
            // Without this flag a black first pixel would match the initial lastIn and take the
            // unset lastOut.
            bool have = false;
            for (int x = 0; x < entry.Bitmap->Width(); ++x)
                for (int y = 0; y < entry.Bitmap->Height(); ++y) {
                    auto* p = reinterpret_cast<uint32_t*>(data + y * stride) + x;
                    const uint32_t in = *p & 0xFFFFFFu;
                    // Runs of one colour reuse the last result, sparing three channel calculations
                    // per pixel.
                    if (!have || in != lastIn) {
                        // The pixel holds red in bits 16 to 23, while TColor holds it in the low
                        // byte, so the channels are swapped on the way in and back again below.
                        const TColor mixed = ModifyColor(bkColor, RGB((in >> 16) & 0xFF, (in >> 8) & 0xFF, in & 0xFF));
                        lastOut = 0xFF000000u | (GetRValue(mixed) << 16) | (GetGValue(mixed) << 8) | GetBValue(mixed);
                        lastIn = in;
                        have = true;
                    }
                    *p = lastOut;
                }
            cairo_surface_mark_dirty(s);
        }
    } catch (const Exception&) {
        // Nothing has been stored yet, so the next paint simply tries again.
        return nullptr;
    }
    FBmps.push_back(std::move(entry));
    while (static_cast<int>(FBmps.size()) > FBmpBufferSize) FBmps.erase(FBmps.begin());
    return FBmps.empty() ? nullptr : FBmps.back().Bitmap.get();
}

void TMWallpaper::DeleteBmps() { FBmps.clear(); }

void TMWallpaper::PaintControlBackground(TControl* control, TCanvas* canvas, const TRect& rect, const TPoint& origin,
                                         TColor bkColor) {
    if (ComponentState().Contains(csDestroying) || !control || control->ComponentState().Contains(csDestroying)) return;
    // With wpNone not even the background colour is painted.
    if (FMethod == wpNone || rect.Width() <= 0 || rect.Height() <= 0) return;
    TGraphic* graphic = FPicture->Graphic();
    if (FMethod == wpFill || !graphic || graphic->Empty()) {
        canvas->Brush()->SetColor(bkColor);
        canvas->FillRect(rect);
        return;
    }
    // Resolved before the lookup, so the list is keyed by real RGB values and the blending gets
    // true channels.
    bkColor = ColorToRGB(bkColor);
    TBitmap* bitmap = FindBmp(bkColor);
    if (!bitmap) bitmap = CreateBmp(bkColor);
    if (!bitmap) return;

    TPoint anchor = control->ClientOrigin();
    if (FFormPosition) {
        const TControl* top = control;
        while (top->Parent()) top = top->Parent();
        anchor = top->ClientOrigin();
    }
    // Subtracting the anchor gives the position within the wallpaper. For a control 40 pixels into
    // its form and an origin of 10, a.Left is 50 with FormPosition and 10 without.
    const TPoint screen = control->ClientToScreen(origin);
    const TRect a{screen.X - anchor.X, screen.Y - anchor.Y, screen.X - anchor.X + rect.Width(),
                  screen.Y - anchor.Y + rect.Height()};
    const int bw = bitmap->Width(), bh = bitmap->Height();
    const int firstI = a.Left / bw, lastI = a.Right / bw, firstJ = a.Top / bh, lastJ = a.Bottom / bh;
    // Clips one picture cell against the area. With bw 100 and an area from 30 to 250, cell 0
    // gives its columns 30 to 100 to the first 70 pixels, cell 1 is copied whole to 70 to 170, and
    // cell 2 gives its first 50 columns to the rest.
    auto copyCell = [&](int i, int j) {
        const TRect z{i * bw, j * bh, i * bw + bw, j * bh + bh};
        const TRect source{std::max(0, a.Left - z.Left), std::max(0, a.Top - z.Top),
                           bw - std::max(0, z.Right - a.Right), bh - std::max(0, z.Bottom - a.Bottom)};
        const TRect dest{rect.Left + std::max(0, z.Left - a.Left), rect.Top + std::max(0, z.Top - a.Top),
                         rect.Right - std::max(0, a.Right - z.Right), rect.Bottom - std::max(0, a.Bottom - z.Bottom)};
        if (source.Left > source.Right || source.Top > source.Bottom || dest.Left > dest.Right ||
            dest.Top > dest.Bottom)
            return;
        canvas->CopyRect(dest, bitmap->Canvas(), source);
    };
    if (FTile) {
        for (int i = firstI; i <= lastI; ++i)
            for (int j = firstJ; j <= lastJ; ++j) copyCell(i, j);
        return;
    }
    canvas->Brush()->SetColor(bkColor);
    canvas->FillRect(rect);
    // An untiled picture occupies cell 0, so an area starting in a later cell shows plain
    // background.
    if (firstI != 0 || firstJ != 0) return;
    copyCell(0, 0);
}

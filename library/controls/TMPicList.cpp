/*
 * Keeps a list of named pictures and renders them on request at a given size, effect and
 * background colour, with another picture laid over if wanted. GetBmpRes looks in the picture's
 * own cache, newest use first, and otherwise draws the picture over black and over white.
 * BlendRenderedPixel recovers colour and transparency from the two and puts the result on the
 * background. A change of the picture empties its cache, so a bitmap handed out lasts only until
 * then or until newer renderings push it out.
 */
#include "library/controls/TMPicList.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "library/controls/NamedItems.h"
#include "library/foundation/EMCtrlsError.h"
#include "platform/SysUtils.h"

namespace {

constexpr int ErrIllegalCharacter = 551;
constexpr int ErrLeadingDigit = 552;
constexpr int ErrNameUsed = 553;
constexpr int ErrNotAdded = 554;
constexpr int ErrIndexOutOfRange = 555;
constexpr int ErrNotFound = 556;

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// The three bitmaps of one rendering: the picture over black and over white.
std::unique_ptr<TBitmap> Backdrop(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

uint32_t* Row(cairo_surface_t* surface, int y) {
    // The step from row to row is the surface's stride in bytes, which may be more than four times
    // the width.
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       y * cairo_image_surface_get_stride(surface));
}

// The surface keeps red in the high colour byte, TColor in the low one: 0xFF102030 becomes the
// TColor 0x302010.
TColor FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
uint32_t ToPixel(TColor c) {
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Metafiles and icons are drawn as they are; the Transparent flag is switched on only for other
// graphics.
bool DrawsThroughTransparency(const TGraphic* graphic) {
    return !graphic->InheritsFrom("TMetafile") && !graphic->InheritsFrom("TIcon");
}

}  // namespace

// What differs between the two drawings is the backdrop showing through, so the mean difference m
// runs from 0 for opaque to 255 for empty. Black giving (100, 0, 0) and white (227, 127, 127)
// means m = 127 and a true red of 100 * 255 / 128 = 199. The effect is applied to that colour
// before blending, so the background is not tinted.
TColor BlendRenderedPixel(TColor overBlack, TColor overWhite, TColor background, TMNamedPictureEffect effect) {
    const int r0 = Clamp255(GetRValue(overBlack)), g0 = Clamp255(GetGValue(overBlack)),
              b0 = Clamp255(GetBValue(overBlack));
    // Holds the differences at zero or above where a channel came out darker over white than over
    // black.
    const int r1 = std::max(Clamp255(GetRValue(overWhite)), r0), g1 = std::max(Clamp255(GetGValue(overWhite)), g0),
              b1 = std::max(Clamp255(GetBValue(overWhite)), b0);
    const int m = Clamp255(((r1 - r0) + (g1 - g0) + (b1 - b0)) / 3);
    const int rb = GetRValue(background), gb = GetGValue(background), bb = GetBValue(background);
    // Nothing of the picture shows here, and going on would divide by 255 - m, which is zero.
    if (m == 255) return RGB(rb, gb, bb);
    int r = r0, g = g0, b = b0;
    if (m > 0) {
        // Mended: the colour taken back out of its coverage can exceed 255
        // when the channels disagree; it is kept at 255 instead of wrapping.
        r = std::min(r0 * 255 / (255 - m), 255);
        g = std::min(g0 * 255 / (255 - m), 255);
        b = std::min(b0 * 255 / (255 - m), 255);
    }
    if (effect == npeffGrayed || effect == npeffHighlighted) {
        // The weights add up to 256, so the shift by 8 gives a brightness from 0 to 255.
        int t = 77 * r + 150 * g + 29 * b;
        if (t < 0) t += 255;
        t = Clamp255(t >> 8);
        if (effect == npeffGrayed) {
            // Squeezes the brightness into 64 to 223, so grayed pictures lose both black and
            // white.
            r = g = b = t * 159 / 255 + 64;
        } else {
            // Black becomes (0, 90, 160) and white (223, 223, 223), with the shades between
            // running from blue to light gray.
            r = t * 223 / 255;
            g = t * 133 / 255 + 90;
            b = t * 63 / 255 + 160;
        }
    }
    if (m > 0) {
        r = (r * (255 - m) + rb * m) / 255;
        g = (g * (255 - m) + gb * m) / 255;
        b = (b * (255 - m) + bb * m) / 255;
    }
    return RGB(r, g, b);
}

// --- TMNamedPicture ------------------------------------------------------------------

TMNamedPicture::TMNamedPicture(TCollection* collection)
    : TCollectionItem(collection), FPicture(std::make_unique<TPicture>()) {
    FPicture->OnChange = [this](TObject* sender) { PictureChanged(sender); };
    TMNamedPictures* pictures = GetNamedPictures();
    if (!pictures) return;
    for (int n = 1;; ++n) {
        const AnsiString candidate = "NamedPicture" + std::to_string(n);
        if (pictures->Find(candidate)) continue;
        try {
            SetName(candidate);
        } catch (const Exception&) {
            // The picture stays unnamed.
        }
        break;
    }
}

TMNamedPicture::~TMNamedPicture() {
    // Cut off first, so that freeing the picture cannot call back into an item being destroyed.
    FPicture->OnChange = nullptr;
    FPicture.reset();
    ClearCache();
    FBmpResList.reset();
}

AnsiString TMNamedPicture::ValidateName(const AnsiString& name) {
    return named_items::Validate(name, ErrIllegalCharacter, ErrLeadingDigit);
}

bool TMNamedPicture::IsTheSameName(const AnsiString& a, const AnsiString& b) {
    return named_items::IsTheSameName(a, b);
}

TMNamedPictures* TMNamedPicture::GetNamedPictures() const { return dynamic_cast<TMNamedPictures*>(Collection()); }

// An empty name is allowed for several items; another must be unique in the collection. The checks
// come before the assignment, so an exception leaves the old name in place.
void TMNamedPicture::SetName(const AnsiString& name) {
    const AnsiString trimmed = named_items::TrimControls(name);
    if (trimmed == FName) return;
    const AnsiString valid = ValidateName(trimmed);
    if (TMNamedPictures* pictures = GetNamedPictures(); pictures && !valid.empty()) {
        for (int i = 0; i < pictures->Count(); ++i) {
            const auto* other = pictures->GetNamedPictures(i);
            if (other != this && other->HasName(valid)) throw EMCtrlsError(ErrNameUsed, name);
        }
    }
    FName = valid;
    Changed(false);
}

void TMNamedPicture::SetPicture(const TPicture* picture) {
    ClearCache();
    FPicture->Assign(picture);
    Changed(true);
}

void TMNamedPicture::PictureChanged(TObject*) {
    ClearCache();
    Changed(true);
}

void TMNamedPicture::Assign(const TPersistent* source) {
    if (!source || !source->InheritsFrom("TMNamedPicture")) return TCollectionItem::Assign(source);
    const auto* other = static_cast<const TMNamedPicture*>(source);
    TMNamedPictures* pictures = GetNamedPictures();
    struct TUpdateBlock {
        TCollection* Collection;
        explicit TUpdateBlock(TCollection* c) : Collection(c) {
            if (Collection) Collection->BeginUpdate();
        }
        ~TUpdateBlock() {
            if (Collection) Collection->EndUpdate();
        }
    } block(pictures);
    // A name already present in this collection is not taken over: the copy stays unnamed instead
    // of failing. The same goes for a name that SetName rejects.
    if (pictures && pictures->Find(other->Name())) {
        SetName("");
    } else {
        try {
            SetName(other->Name());
        } catch (const Exception&) {
            SetName("");
        }
    }
    SetPicture(other->Picture());
}

AnsiString TMNamedPicture::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

AnsiString TMNamedPicture::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    return Collection()->GetNamePath() + "." + FName;
}

void TMNamedPicture::ClearCache() {
    // Empties the list but keeps the list object, because GetBmpRes holds a reference to it across
    // this call.
    if (!FBmpResList) return;
    while (!FBmpResList->empty()) FBmpResList->pop_back();
}

// The bitmap returned belongs to the cache and must not be freed by the caller. A negative width
// or height means the graphic's own; with no graphic or an empty area the result is null.
TBitmap* TMNamedPicture::GetBmpRes(TMNamedPictureEffect effect, TColor color, int width, int height,
                                   TMNamedPicture* overlay) {
    TGraphic* graphic = FPicture ? FPicture->Graphic() : nullptr;
    if (!graphic) return nullptr;
    if (width < 0) width = graphic->Width();
    if (height < 0) height = graphic->Height();
    if (!FBmpResList) FBmpResList = std::make_unique<std::vector<std::unique_ptr<TMNamedPictureBmpRes>>>();
    AnsiString overlayName;
    TGraphic* overlayGraphic = nullptr;
    if (overlay) {
        overlayName = named_items::TrimControls(overlay->Name());
        overlayGraphic = overlay->Picture()->Graphic();
        // The overlay's name is part of the cache key, so an overlay without one is left out, as
        // is one with nothing to draw.
        if (overlayName.empty() || !overlayGraphic || overlayGraphic->Width() <= 0 || overlayGraphic->Height() <= 0) {
            overlayName.clear();
            overlayGraphic = nullptr;
        }
    }
    if (graphic->Width() <= 0 || graphic->Height() <= 0 || width <= 0 || height <= 0) return nullptr;
    // System colours are resolved first, so the cache compares the colours really used.
    const TColor background = ColorToRGB(color);

    auto& list = *FBmpResList;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& entry = *list[i];
        if (entry.ResEffect == effect && entry.ResColor == background && entry.ResBitmap->Width() == width &&
            entry.ResBitmap->Height() == height && entry.ResOverlayName == overlayName) {
            // Moves the hit to the front and shifts those before it back by one: A, B, C with a
            // hit on C becomes C, A, B.
            std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
                        list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return list.front()->ResBitmap.get();
        }
        // No entry matched and the cache is full, so the one longest unused makes room. The loop
        // must end here, as entry now refers to a freed element.
        if (i + 1 == list.size() && list.size() >= CacheSize) {
            list.pop_back();
            break;
        }
    }

    // Switching to transparent is a change of the picture: it empties the
    // cache, as any other change does.
    if (DrawsThroughTransparency(graphic) && !graphic->Transparent()) {
        graphic->SetTransparent(true);
        ClearCache();
    }
    if (overlayGraphic && DrawsThroughTransparency(overlayGraphic) && !overlayGraphic->Transparent()) {
        overlayGraphic->SetTransparent(true);
        overlay->ClearCache();
    }

    auto result = std::make_unique<TBitmap>(width, height);
    auto overBlack = Backdrop(width, height, clBlack);
    auto overWhite = Backdrop(width, height, clWhite);
    // Both drawings get the overlay too, so their difference shows the transparency of picture and
    // overlay together.
    for (TBitmap* backdrop : {overBlack.get(), overWhite.get()}) {
        backdrop->Canvas()->StretchDraw(Rect(0, 0, width, height), graphic);
        if (overlayGraphic) backdrop->Canvas()->StretchDraw(Rect(0, 0, width, height), overlayGraphic);
    }
    cairo_surface_t* black = overBlack->Surface();
    cairo_surface_t* white = overWhite->Surface();
    cairo_surface_t* out = result->Surface();
    // Cairo must finish pending drawing before the pixels are touched directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(black);
    cairo_surface_flush(white);
    cairo_surface_flush(out);
    for (int y = 0; y < height; ++y) {
        const uint32_t* b = Row(black, y);
        const uint32_t* w = Row(white, y);
        uint32_t* o = Row(out, y);
        for (int x = 0; x < width; ++x)
            o[x] = ToPixel(BlendRenderedPixel(FromPixel(b[x]), FromPixel(w[x]), background, effect));
    }
    cairo_surface_mark_dirty(out);

    auto entry = std::make_unique<TMNamedPictureBmpRes>();
    entry->ResBitmap = std::move(result);
    entry->ResEffect = effect;
    entry->ResColor = background;
    entry->ResOverlayName = overlayName;
    // Entries are held by pointer, so moving them within the list leaves the bitmaps where they
    // are.
    list.insert(list.begin(), std::move(entry));
    return list.front()->ResBitmap.get();
}

// --- TMNamedPictures -------------------------------------------------------------------

TMNamedPictures::TMNamedPictures(TMPicList* owner) : TCollection(CollectionItemFactory<TMNamedPicture>(), owner) {}

// The items go while this is still a TMNamedPictures, so their dynamic_cast to it still works.
TMNamedPictures::~TMNamedPictures() { Clear(); }

TMNamedPicture* TMNamedPictures::GetNamedPictures(int index) const {
    if (index < 0 || index >= Count()) throw EMCtrlsError(ErrIndexOutOfRange, std::to_string(index));
    return static_cast<TMNamedPicture*>(Items(index));
}

void TMNamedPictures::SetNamedPictures(int index, const TMNamedPicture* picture) {
    GetNamedPictures(index)->Assign(picture);
}

TMNamedPicture* TMNamedPictures::Add() {
    auto* item = dynamic_cast<TMNamedPicture*>(TCollection::Add());
    if (!item) throw EMCtrlsError(ErrNotAdded, "");
    return item;
}

TMNamedPicture* TMNamedPictures::Find(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        auto* item = static_cast<TMNamedPicture*>(Items(i));
        if (TMNamedPicture::IsTheSameName(item->Name(), name)) return item;
    }
    return nullptr;
}

// For callers that need the picture: it throws where Find returns null.
TMNamedPicture* TMNamedPictures::ByName(const AnsiString& name) const {
    TMNamedPicture* item = Find(name);
    if (!item) throw EMCtrlsError(ErrNotFound, name);
    return item;
}

// --- TMPicList -------------------------------------------------------------------------

TMPicList::TMPicList(TComponent* owner) : TComponent(owner), FPictures(std::make_unique<TMNamedPictures>(this)) {}

TMPicList::~TMPicList() = default;

// Replaces the contents only; the list object stays the same.
void TMPicList::SetPictures(const TMNamedPictures* pictures) { FPictures->Assign(pictures); }

TMNamedPicture* TMPicList::PictureByName(const AnsiString& name) const { return FPictures->ByName(name); }

TMNamedPicture* TMPicList::FindPicture(const AnsiString& name) const { return FPictures->Find(name); }

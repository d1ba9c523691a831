#pragma once
// The named picture list: pictures kept under names that the controls
// refer to, rendered at the size a painter asks for, blended onto its
// background, greyed or highlighted. Each picture keeps its last sixteen
// renderings, the most recently used first, so painting the same button
// again costs one look-up.
//
// Names follow the rule of the library's collections: trimmed of codes
// 0 to 32, letters, digits and underscore only, no leading digit, unique
// in the collection ignoring case; an empty name matches nothing.

#include <memory>
#include <vector>

#include "platform/Pictures.h"
#include "platform/TCollection.h"
#include "platform/TComponent.h"

enum TMNamedPictureEffect { npeffNone = 0, npeffGrayed = 1, npeffHighlighted = 2 };

class TMNamedPictures;
class TMPicList;

// One rendering kept by a picture.
struct TMNamedPictureBmpRes {
    std::unique_ptr<TBitmap> ResBitmap;
    TMNamedPictureEffect ResEffect = npeffNone;
    TColor ResColor = 0;  // RGB, system colours resolved
    AnsiString ResOverlayName;
};

class TMNamedPicture : public TCollectionItem {
    BRL_CLASS(TMNamedPicture, TCollectionItem)
    // The renderings a picture keeps.
    static constexpr size_t CacheSize = 16;

    explicit TMNamedPicture(TCollection* collection);
    ~TMNamedPicture() override;

    // The trimmed name; EMCtrlsError 551 (a character outside letters,
    // digits and underscore) or 552 (a leading digit).
    static AnsiString ValidateName(const AnsiString& name);
    static bool IsTheSameName(const AnsiString& a, const AnsiString& b);
    bool HasName(const AnsiString& name) const { return IsTheSameName(FName, name); }

    const AnsiString& Name() const { return FName; }
    // EMCtrlsError 551, 552, or 553 when another picture has the name.
    void SetName(const AnsiString& name);
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* picture);

    void Assign(const TPersistent* source) override;
    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;
    TMNamedPictures* GetNamedPictures() const;

    // The picture at width × height (negative: its own size) with `overlay`
    // over it, blended onto `color` with `effect`. Owned by the cache: valid
    // until this picture's next rendering request or change. Null when
    // there is nothing to render.
    TBitmap* GetBmpRes(TMNamedPictureEffect effect, TColor color, int width, int height,
                       TMNamedPicture* overlay = nullptr);
    // The renderings kept now (for tests and diagnostics).
    size_t CachedRenderings() const { return FBmpResList ? FBmpResList->size() : 0; }

private:
    void PictureChanged(TObject* sender);
    void ClearCache();

    std::unique_ptr<std::vector<std::unique_ptr<TMNamedPictureBmpRes>>> FBmpResList;
    AnsiString FName;
    std::unique_ptr<TPicture> FPicture;
};

class TMNamedPictures : public TCollection {
    BRL_CLASS(TMNamedPictures, TCollection)
    explicit TMNamedPictures(TMPicList* owner);
    ~TMNamedPictures() override;

    // EMCtrlsError 555 outside 0..Count-1.
    TMNamedPicture* GetNamedPictures(int index) const;
    void SetNamedPictures(int index, const TMNamedPicture* picture);
    // EMCtrlsError 554 when no item came.
    TMNamedPicture* Add();
    TMNamedPicture* Find(const AnsiString& name) const;
    // EMCtrlsError 556 when none has the name.
    TMNamedPicture* ByName(const AnsiString& name) const;
    // A change of an item is reported to nobody: the controls read the
    // pictures when they paint.
    void Update(TCollectionItem*) override {}
};

class TMPicList : public TComponent {
    BRL_CLASS(TMPicList, TComponent)
    explicit TMPicList(TComponent* owner);
    ~TMPicList() override;

    TMNamedPictures* Pictures() const { return FPictures.get(); }
    void SetPictures(const TMNamedPictures* pictures);
    TMNamedPicture* PictureByName(const AnsiString& name) const;
    TMNamedPicture* FindPicture(const AnsiString& name) const;

private:
    std::unique_ptr<TMNamedPictures> FPictures;
};

// One pixel of a rendering from the picture drawn over black and over
// white, onto the background, with the effect (all three RGB). A channel
// that the un-premultiplying pushes above 255 is kept at 255.
TColor BlendRenderedPixel(TColor overBlack, TColor overWhite, TColor background, TMNamedPictureEffect effect);

// The named picture list: names, the rendering rule, the cache.
#include <gtest/gtest.h>

#include "library/controls/TMPicList.h"
#include "library/foundation/EMCtrlsError.h"

namespace {

// Tests how a named picture is blended, how its renderings are cached and which names it may
// carry. ErrorOf turns a thrown EMCtrlsError into its number and returns 0 if nothing was thrown;
// other exceptions pass through and fail the test. KeyedBitmap supplies a picture with one
// transparent and one coloured pixel. Pictures are added to a list, given a graphic or a name, and
// then asked for a rendering through GetBmpRes or looked up by name.
int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EMCtrlsError& e) {
        return e.GetNumber();
    }
    return 0;
}

// Two pixels: the left one is the lower-left key colour (transparent),
// the right one `color`.
std::unique_ptr<TBitmap> KeyedBitmap(TColor color) {
    auto b = std::make_unique<TBitmap>(2, 1);
    b->Canvas()->SetPixel(0, 0, clFuchsia);
    b->Canvas()->SetPixel(1, 0, color);
    return b;
}

}  // namespace

TEST(NamedPictureRendering, ThePixelRule) {
    // OverBlack and OverWhite are the same pixel drawn on a black and on a white ground. The mean
    // difference m of their channels tells how much ground shows through: 0 is opaque, 255 fully
    // transparent. Effects work on the brightness: grayed squeezes it into 64 to 223, so black
    // gives 64 and white 223.
    struct TCase {
        const char* Name;
        TColor OverBlack, OverWhite, Background;
        TMNamedPictureEffect Effect;
        TColor Expected;
    };
    const TCase cases[] = {
        {"fully transparent shows the background", RGB(0, 0, 0), RGB(255, 255, 255), RGB(10, 20, 30), npeffGrayed,
         RGB(10, 20, 30)},
        {"opaque keeps its colour", RGB(12, 34, 56), RGB(12, 34, 56), clWhite, npeffNone, RGB(12, 34, 56)},
        {"grayed white", clWhite, clWhite, clBlack, npeffGrayed, RGB(223, 223, 223)},
        {"grayed black", clBlack, clBlack, clWhite, npeffGrayed, RGB(64, 64, 64)},
        {"highlighted white", clWhite, clWhite, clBlack, npeffHighlighted, RGB(223, 223, 223)},
        {"highlighted black", clBlack, clBlack, clWhite, npeffHighlighted, RGB(0, 90, 160)},
        // Half covered: m = 127; 40 × 255 / 128 = 79, blended back with the
        // background (100 × 127 + 79 × 128) / 255 = 89.
        {"half covered", RGB(40, 40, 40), RGB(167, 167, 167), RGB(100, 100, 100), npeffNone, RGB(89, 89, 89)},
        // Unequal channels: m = (55 + 255 + 255) / 3 = 188; red would be
        // 200 × 255 / 67 = 761 and is kept at 255: (255 × 67 + 0 × 188) / 255 = 67.
        {"an overflowing channel stops at 255", RGB(200, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), npeffNone,
         RGB(67, 0, 0)},
        {"white over black is read as its maximum", RGB(50, 50, 50), RGB(20, 20, 20), clWhite, npeffNone,
         RGB(50, 50, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TColor got = BlendRenderedPixel(c.OverBlack, c.OverWhite, c.Background, c.Effect);
        // Compared channel by channel, so that a failure names the channel that is off.
        EXPECT_EQ(GetRValue(got), GetRValue(c.Expected));
        EXPECT_EQ(GetGValue(got), GetGValue(c.Expected));
        EXPECT_EQ(GetBValue(got), GetBValue(c.Expected));
    }
}

TEST(NamedPictureRendering, ABitmapsKeyColourShowsTheBackground) {
    TMPicList list(nullptr);
    TMNamedPicture* p = list.Pictures()->Add();
    p->Picture()->SetGraphic(KeyedBitmap(clRed).get());
    // Passing -1 for width and height asks for the picture's own size, here 2 × 1.
    TBitmap* plain = p->GetBmpRes(npeffNone, clBlue, -1, -1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Width(), 2);
    EXPECT_EQ(plain->Canvas()->Pixel(0, 0), clBlue);
    EXPECT_EQ(plain->Canvas()->Pixel(1, 0), clRed);
    TBitmap* grayed = p->GetBmpRes(npeffGrayed, clBlue, -1, -1);
    // Red: t = 77 × 255 >> 8 = 76; 76 × 159 / 255 + 64 = 111.
    EXPECT_EQ(grayed->Canvas()->Pixel(1, 0), RGB(111, 111, 111));
    // A width of 0 gives no bitmap at all, not an empty one.
    EXPECT_EQ(p->GetBmpRes(npeffNone, clBlue, 0, 5), nullptr);
    EXPECT_EQ(list.Pictures()->Add()->GetBmpRes(npeffNone, clBlue, 4, 4), nullptr) << "no graphic";
}

TEST(NamedPictureRendering, TheCacheKeepsSixteenMostRecentlyUsedFirst) {
    TMPicList list(nullptr);
    TMNamedPicture* p = list.Pictures()->Add();
    p->Picture()->SetGraphic(KeyedBitmap(clRed).get());
    p->GetBmpRes(npeffNone, RGB(0, 0, 0), 2, 1);  // makes the picture transparent once
    std::vector<TBitmap*> first;
    // Colour 0 was rendered just before, so the first round is a hit and the loop ends with
    // exactly sixteen entries.
    for (int i = 0; i < 16; ++i) first.push_back(p->GetBmpRes(npeffNone, RGB(i, 0, 0), 2, 1));
    EXPECT_EQ(p->CachedRenderings(), 16u);
    // The hit also makes colour 0 the most recently used. Without it, colour 0 would be the oldest
    // and the next new rendering would drop it.
    EXPECT_EQ(p->GetBmpRes(npeffNone, RGB(0, 0, 0), 2, 1), first[0]) << "a hit is the same bitmap";
    p->GetBmpRes(npeffNone, RGB(99, 0, 0), 2, 1);  // the seventeenth: drops colour 1, now the oldest
    EXPECT_EQ(p->CachedRenderings(), 16u);
    // Colours 2 and 0 are still the same bitmaps, so only the least recently used entry was given
    // up.
    EXPECT_EQ(p->GetBmpRes(npeffNone, RGB(2, 0, 0), 2, 1), first[2]);
    EXPECT_EQ(p->GetBmpRes(npeffNone, RGB(0, 0, 0), 2, 1), first[0]);
    p->Picture()->SetGraphic(KeyedBitmap(clLime).get());
    EXPECT_EQ(p->CachedRenderings(), 0u) << "a new picture empties the cache";
}

TEST(NamedPictureNames, ValidationAndLookUp) {
    TMPicList list(nullptr);
    TMNamedPicture* a = list.Pictures()->Add();
    TMNamedPicture* b = list.Pictures()->Add();
    TMNamedPicture* c = list.Pictures()->Add();
    EXPECT_EQ(a->Name(), "NamedPicture1");
    EXPECT_EQ(b->Name(), "NamedPicture2");
    EXPECT_EQ(c->Name(), "NamedPicture3");
    a->SetName("Save");
    // Renaming the first picture freed number 1, and a new picture takes the lowest free number,
    // not the next one up.
    EXPECT_EQ(list.Pictures()->Add()->Name(), "NamedPicture1");

    // Look-up ignores case as well as blanks and tabs around the name.
    EXPECT_EQ(list.FindPicture("  sAVE \t"), a);
    EXPECT_EQ(list.FindPicture(""), nullptr);
    struct TCase {
        const char* NewName;
        int Error;
    };
    // 552 stands for a leading digit, 551 for a character that is not allowed and 553 for a name
    // taken by another picture, whatever its case.
    const TCase cases[] = {{"1st", 552}, {"with-hyphen", 551}, {"NamedPicture2", 553}, {"namedpicture3", 553}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.NewName);
        EXPECT_EQ(ErrorOf([&] { a->SetName(t.NewName); }), t.Error);
        EXPECT_EQ(a->Name(), "Save") << "a failed rename keeps the old name";
    }
    // A picture does not clash with itself, so changing only the case of its own name is allowed.
    a->SetName("SAVE");
    EXPECT_EQ(a->Name(), "SAVE");
    // An empty name is accepted, unlike the bad names above.
    b->SetName("");
    EXPECT_EQ(b->Name(), "");
    EXPECT_EQ(list.FindPicture(""), nullptr) << "an unnamed picture is found by no name";
    EXPECT_EQ(ErrorOf([&] { list.PictureByName("missing"); }), 556);
    // The list holds four pictures here, so index 9 is out of range.
    EXPECT_EQ(ErrorOf([&] { list.Pictures()->GetNamedPictures(9); }), 555);
    EXPECT_EQ(a->GetNamePath().substr(a->GetNamePath().size() - 5), ".SAVE");
}

TEST(NamedPictureNames, ACopyTakesTheNameOnlyWhenItIsFree) {
    TMPicList source(nullptr), target(nullptr);
    TMNamedPicture* s = source.Pictures()->Add();
    s->SetName("Print");
    s->Picture()->SetGraphic(KeyedBitmap(clRed).get());
    TMNamedPicture* t = target.Pictures()->Add();
    // Assign brings over the name along with the graphic. Names need to be unique only within one
    // list, so source and target can both hold "Print".
    t->Assign(s);
    EXPECT_EQ(t->Name(), "Print");
    EXPECT_EQ(t->Picture()->Width(), 2);
    TMNamedPicture* second = target.Pictures()->Add();
    second->Assign(s);
    // A clash does not make Assign throw; the copy is left without a name.
    EXPECT_EQ(second->Name(), "") << "the name is taken in the target";
}

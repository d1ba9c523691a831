// Pictures of an image list drawn on a canvas: transparent through their
// masks, embossed when disabled, with an overlay on top; exact pixel maps.
#include <gtest/gtest.h>

#include <map>

#include "platform/windows/ImgList.h"

namespace {

using Map = std::vector<std::string>;

// A 3 × 3 picture from letters: r red, b blue, m the mask colour.
std::unique_ptr<TBitmap> Picture(const Map& rows) {
    const std::map<char, TColor> colours{{'r', clRed}, {'b', clBlue}, {'m', clFuchsia}};
    // The first row sets the width, so the other rows must be no longer than it.
    auto bmp = std::make_unique<TBitmap>(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            bmp->Canvas()->SetPixel(static_cast<int>(x), static_cast<int>(y), colours.at(rows[y][x]));
    return bmp;
}

Map PixelsOf(TCanvas& c, int w, int h) {
    // The button shadow is a system colour, so it is turned into the RGB value that a pixel reads
    // back as. A colour not in the map shows as "?".
    const std::map<TColor, char> letters{
        {clWhite, '.'}, {clRed, 'r'}, {clBlue, 'b'}, {clGreen, 'g'}, {ColorToRGB(clBtnShadow), 's'}};
    Map rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const auto it = letters.find(c.Pixel(x, y));
            row += it == letters.end() ? '?' : it->second;
        }
        rows.push_back(row);
    }
    return rows;
}

class ImageListDrawing : public testing::Test {
protected:
    void SetUp() override {
        // The size must be set before the strip is added, as it decides the cut: 6 columns at 3
        // each make two pictures.
        list.SetSize(3, 3);
        // Two pictures side by side in one strip: a red corner and a blue dot.
        auto strip = Picture({"rrmmmm", "rmmmbm", "mmmmmm"});
        ASSERT_EQ(list.AddMasked(strip.get(), clFuchsia), 0);
        ASSERT_EQ(list.Count(), 2);
        // Green is in neither picture, so a "g" in a map means a pixel that no drawing touched.
        canvas.Brush()->SetColor(clGreen);
        canvas.FillRect(Rect(0, 0, 5, 5));
    }
    TCustomImageList list{nullptr};
    std::unique_ptr<TDeviceContext> context = TDeviceContext::CreateImage(5, 5);
    // Declared after the context it draws on, so it is destroyed first.
    TCanvas canvas{context.get()};
};

}  // namespace

TEST_F(ImageListDrawing, EnabledPicturesShowOnlyTheirOpaquePixels) {
    EXPECT_TRUE(ImageList_Draw(&list, 0, &canvas, 1, 1, ILD_TRANSPARENT));
    EXPECT_EQ(PixelsOf(canvas, 5, 5), (Map{"ggggg", "grrgg", "grggg", "ggggg", "ggggg"}));
    EXPECT_FALSE(ImageList_Draw(&list, 2, &canvas, 0, 0, ILD_NORMAL)) << "no third picture";
}

TEST_F(ImageListDrawing, ABackgroundColourFillsTheMaskUnlessTransparent) {
    list.SetBkColor(clWhite);
    ImageList_Draw(&list, 1, &canvas, 0, 0, ILD_NORMAL);
    // The two squares share pixel (2, 2). It stays white from the first drawing, because the
    // transparent one leaves its masked pixels alone.
    ImageList_Draw(&list, 1, &canvas, 2, 2, ILD_TRANSPARENT);
    EXPECT_EQ(PixelsOf(canvas, 5, 5), (Map{"...gg", ".b.gg", "...gg", "gggbg", "ggggg"}));
}

TEST_F(ImageListDrawing, DisabledPicturesAreEmbossed) {
    // Only the picture's shape counts, not its red: the opaque (0, 0), (1, 0) and (0, 1) give
    // shadow at (1, 1), (2, 1) and (1, 2), and white at (2, 2), (3, 2) and (2, 3).
    list.Draw(&canvas, 1, 1, 0, false);
    EXPECT_EQ(PixelsOf(canvas, 5, 5), (Map{"ggggg", "gssgg", "gs..g", "gg.gg", "ggggg"}))
        << "the shadow over the highlight one pixel right and down";
}

TEST_F(ImageListDrawing, AnOverlayIsDrawnOnTop) {
    ASSERT_TRUE(ImageList_SetOverlayImage(&list, 1, 1));
    EXPECT_FALSE(ImageList_SetOverlayImage(&list, 1, 5)) << "overlays are 1 to 4";
    ImageList_Draw(&list, 0, &canvas, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    // Overlays count from 0 here but from 1 in the mask, so this 0 is the overlay set as 1 above.
    list.DrawOverlay(&canvas, 2, 2, 0, 0);
    EXPECT_EQ(PixelsOf(canvas, 5, 5), (Map{"rrggg", "rbggg", "ggrrg", "ggrbg", "ggggg"}));
    list.Delete(1);
    ImageList_Draw(&list, 0, &canvas, 2, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    // With the overlay still drawn, the second row would read "rbrbg".
    EXPECT_EQ(PixelsOf(canvas, 5, 2), (Map{"rrrrg", "rbrgg"})) << "a deleted overlay is no longer drawn";
}

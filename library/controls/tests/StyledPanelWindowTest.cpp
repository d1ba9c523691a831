// The styled panel painted in its window: the ring's cut corners take the
// form's colour, and without a border width there is no ring.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "library/controls/TKLVPanel.h"
#include "platform/windows/Forms.h"

namespace {

// Qt keeps red in the high byte of a QRgb, TColor keeps it in the low one, so the channels are
// repacked through RGB; alpha is dropped. The result compares directly with constants such as
// clTeal.
TColor PixelOf(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

}  // namespace

TEST(StyledPanelWindow, RingCornersTakeTheParentsColour) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
    struct TCase {
        int BorderWidth;
        TColor Corner;
    };
    const TCase cases[] = {{0, clYellow}, {2, clTeal}};
    // Each case builds its own form and panel, so nothing painted at width 0 can linger in the
    // case with width 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BorderWidth);
        TForm form(nullptr);
        form.SetColor(clTeal);
        form.SetBounds(0, 0, 100, 80);
        auto* panel = new TKLVPanel(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetParentBackground(false);
        panel->SetColor(clYellow);
        panel->SetBorderWidth(c.BorderWidth);
        panel->SetRoundedCorner(2);
        panel->SetBounds(10, 10, 40, 30);
        panel->SetParent(&form);
        form.Show();
        Application->ProcessMessages();
        const QImage image = panel->Widget()->grab().toImage();
        EXPECT_EQ(PixelOf(image, 0, 0), c.Corner);
        // The panel is 40 × 30, so (39, 29) is its last pixel, the corner diagonally opposite (0,
        // 0).
        EXPECT_EQ(PixelOf(image, 39, 29), c.Corner);
        // With a rounding of 2, x = 2 on the top edge lies just past the cut corner.
        EXPECT_EQ(PixelOf(image, 2, 0), clYellow) << "the ring itself is the panel's colour";
        EXPECT_EQ(PixelOf(image, 20, 15), clYellow);
    }
}

// The fifteen symbols of the function button in the classic and the Aero
// look, side by side in one picture kept as a reference.
#include <gtest/gtest.h>

#include <QImage>

#include "library/controls/TKLVComboBox.h"
#include "platform/windows/tests/WindowsTestSupport.h"

TEST(FunctionButtonGallery, TheFifteenSymbolsInBothLooks) {
    constexpr int Cell = 17, Gap = 3, Count = 15;
    auto context = TDeviceContext::CreateImage(Gap + Count * (Cell + Gap), Gap + 2 * (Cell + Gap));
    TCanvas canvas(context.get());
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(context->Bounds());
    struct TLook {
        TColor Back, Frame, Face, Symbol;
        int Corners;
    };
    // Classic: a square frame in the button shadow on the button face;
    // Aero: cut corners in the focus colour on white.
    const TLook looks[] = {{clBtnFace, clBtnShadow, clBtnFace, clBtnText, 0},
                           {clBtnFace, TColor(0xD77800), clWhite, TColor(0x505050), 2}};
    for (int row = 0; row < 2; ++row)
        for (int s = 0; s < Count; ++s) {
            const int left = Gap + s * (Cell + Gap), top = Gap + row * (Cell + Gap);
            const TLook& l = looks[row];
            TKLVComboBox::PaintFunctionBtn(&canvas, Rect(left, top, left + Cell, top + Cell),
                                           static_cast<TKLVComboBox::TKLVFunctionBtnSymbol>(s), l.Back, l.Frame, l.Face,
                                           l.Symbol, l.Corners, true, true, true, true);
        }
    const TRect b = context->Bounds();
    QImage image(b.Width(), b.Height(), QImage::Format_RGB32);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor c = canvas.Pixel(x, y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    windows_test::ExpectLikeReference(image, "library/controls/tests/reference/function-button-gallery");
}

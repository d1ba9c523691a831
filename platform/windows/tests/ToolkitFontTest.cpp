// The toolkit's own text (the memo) uses the canvas's faces and ems, so a
// text measured on our canvas fits what the toolkit draws.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <cmath>

#include "platform/windows/StdCtrls.h"
#include "platform/windows/detail/WindowBridge_p.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

// Gives a memo a row of faces and heights and compares the QFont its widget ends up with against a
// TCanvas that is assigned the same font. The memo has to be shown first, as its QPlainTextEdit is
// what the fonts are read from. Family and pixel size must match exactly, text width and line
// height to within a pixel.
TEST(ToolkitFonts, TheMemoMeasuresAsTheCanvasDoes) {
    StartOffscreen();
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(0, 0, 200, 100);
    // Takes the memo off its form's font, so that the face and height set in the loop are its own.
    memo->SetParentFont(false);
    form.Show();
    Application->ProcessMessages();
    auto* edit = dynamic_cast<QPlainTextEdit*>(memo->Widget());
    ASSERT_NE(edit, nullptr);
    struct TCase {
        const char* Face;
        int Height;
        const char* Family;
    };
    const TCase cases[] = {{"Arial", -11, "Liberation Sans"},         {"Arial", -12, "Liberation Sans"},
                           {"Arial", -13, "Liberation Sans"},         {"Courier New", -12, "Liberation Mono"},
                           {"MS Sans Serif", -11, "Liberation Sans"}, {"Times New Roman", -13, "Liberation Serif"}};
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas canvas(screen.get());
    const AnsiString text = "Zażółć gęślą jaźń 1234,56 zł";
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.Face) + " " + std::to_string(k.Height));
        memo->Font()->SetName(k.Face);
        memo->Font()->SetHeight(k.Height);
        const QFont qt = edit->font();
        EXPECT_EQ(QFontInfo(qt).family().toStdString(), k.Family) << "the face alias table chose the face";
        // A negative height is the em size in pixels: -11 must give a QFont of 11 pixels.
        EXPECT_EQ(qt.pixelSize(), -k.Height);
        canvas.Font()->Assign(memo->Font());
        const QFontMetricsF metrics(qt);
        const double ours = canvas.TextWidth(text);
        // Qt measures in fractions of a pixel, so a difference of up to one is accepted.
        EXPECT_LE(std::fabs(metrics.horizontalAdvance(brassel_windows_detail::ToQt(text)) - ours), 1.0);
        EXPECT_LE(std::fabs(metrics.height() - canvas.TextHeight("Wg")), 1.0) << "the same cell";
    }
}

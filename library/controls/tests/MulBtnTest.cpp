// The multi-line button drawn in its window.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "library/controls/TMulBtn.h"
#include "platform/windows/Forms.h"

namespace {

// Draws a multi-line button offscreen and judges it by the pixels of the grabbed image. Grab
// renders the widget, RowsWith runs a colour test over it through PixelOf and returns the matching
// rows from top to bottom, so front and back of the result are the upper and lower ends of what
// was drawn. Mouse sends Qt events straight to the widget to press and release it. Tests set the
// font to red first, so that the caption stands out from the edges and the face.
TColor PixelOf(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The rows of the image that hold a pixel `matches` accepts.
std::vector<int> RowsWith(const QImage& image, const std::function<bool(TColor)>& matches) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (matches(PixelOf(image, x, y))) {
                // One match is enough; leaving the inner loop keeps each row in the list once.
                rows.push_back(y);
                break;
            }
    return rows;
}

// Text is smoothed: a pixel of red text is one where red clearly leads.
bool Reddish(TColor c) { return GetRValue(c) > GetGValue(c) + 80; }

class MulBtn : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before Initialize: Qt picks its platform when the application object is
        // created and ignores later changes.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Application->Initialize();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        button = new TMulBtn(form.get());
        button->SetBounds(10, 10, 80, 60);
        button->Font()->SetName("Arial");
        button->Font()->SetHeight(-12);
        button->SetParent(form.get());
        form->Show();
        // Lets the pending show and layout events run before a test grabs the widget.
        Application->ProcessMessages();
    }
    QImage Grab() { return button->Widget()->grab().toImage(); }
    // The point (20, 20) lies inside the 80 × 60 button. A release reports no button held any
    // more, the other types report the left one; sendEvent returns only after the widget has
    // handled the event.
    void Mouse(QEvent::Type type) {
        const QPointF p(20, 20);
        QMouseEvent e(type, p, button->Widget()->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button->Widget(), &e);
    }
    std::unique_ptr<TForm> form;
    // Created with the form as its owner, so it is not deleted here and must not be used once the
    // form is gone.
    TMulBtn* button = nullptr;
};

}  // namespace

TEST_F(MulBtn, ALongCaptionIsWrappedAndCentredLineByLine) {
    button->Font()->SetColor(clRed);
    button->SetCaption("one");
    const std::vector<int> one = RowsWith(Grab(), Reddish);
    button->SetCaption("one two three four");
    const std::vector<int> four = RowsWith(Grab(), Reddish);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(four.empty());
    // The red rows must span more than twice the height of a single line, which two lines close
    // together would not reach.
    EXPECT_GT(four.back() - four.front(), 2 * (one.back() - one.front())) << "several lines";
    const int middle = (one.front() + one.back()) / 2;
    // A few pixels of play are needed because "one" has no tall letters while the longer caption
    // has, and because the halves are rounded.
    EXPECT_NEAR((four.front() + four.back()) / 2, middle, 3) << "the block stays centred";
}

TEST_F(MulBtn, PressedDrawsOnePixelLowerRight) {
    button->Font()->SetColor(clRed);
    button->SetCaption("Go");
    // Both states are grabbed before anything is compared, and the button is released again first.
    const QImage up = Grab();
    Mouse(QEvent::MouseButtonPress);
    const QImage down = Grab();
    Mouse(QEvent::MouseButtonRelease);
    // The focused button is the one Enter presses: its outer ring is the
    // dark frame, the edges lie inside it.
    EXPECT_TRUE(button->IsDefault());
    // System colours are constants, not RGB values; ColorToRGB resolves them so that they can be
    // compared with pixels.
    EXPECT_EQ(PixelOf(up, 0, 0), ColorToRGB(clWindowFrame));
    EXPECT_EQ(PixelOf(up, 1, 1), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(down, 1, 1), ColorToRGB(clWindowFrame)) << "the dark edge moves to the top left";
    const auto upRows = RowsWith(up, Reddish), downRows = RowsWith(down, Reddish);
    ASSERT_FALSE(upRows.empty());
    ASSERT_FALSE(downRows.empty());
    // The top row of the caption must move down by exactly one.
    EXPECT_EQ(downRows.front(), upRows.front() + 1);
}

TEST_F(MulBtn, ADisabledCaptionIsEmbossedWhateverTheFontColour) {
    button->Font()->SetColor(clRed);
    button->SetCaption("Off");
    button->SetEnabled(false);
    const QImage image = Grab();
    // The font is still red, so a single reddish row would mean that the disabled caption used the
    // font's colour.
    EXPECT_TRUE(RowsWith(image, Reddish).empty());
    const TColor shadowColour = ColorToRGB(clBtnShadow);
    const std::vector<int> shadow = RowsWith(image, [&](TColor c) { return c == shadowColour; });
    EXPECT_GT(shadow.size(), 4u) << "the caption in the shadow colour";
}

TEST_F(MulBtn, TwoQuickClicksAreTwoClicksAndStyleKeepsTheLook) {
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    Mouse(QEvent::MouseButtonPress);
    Mouse(QEvent::MouseButtonRelease);
    // Qt reports the second press of a quick pair as a double click instead of a press, so the
    // button has to treat it as a press or the second click would be lost.
    Mouse(QEvent::MouseButtonDblClick);
    Mouse(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);
    button->SetCaption("Same");
    const QImage before = Grab();
    button->SetStyle(bsCommandLink);
    // QImage compares the contents, so the look must be the same pixel for pixel.
    EXPECT_EQ(Grab(), before);
}

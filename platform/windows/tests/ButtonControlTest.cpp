// The check box's and the radio button's caption stands on the control's
// face, whatever colours the mark was painted in.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/windows/CheckBoxes.h"
#include "platform/windows/Forms.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

TEST(ButtonControl, TheCaptionOfACheckedOrUncheckedRadioButtonStandsOnTheFace) {
    StartOffscreen();
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 80);
        auto* radio = new TRadioButton(&form);
        radio->SetBounds(10, 10, 260, 20);
        radio->SetCaption("Eksport ponowny");
        radio->SetParent(&form);
        radio->SetChecked(checked);
        form.Show();
        Application->ProcessMessages();
        const QImage image = radio->Widget()->grab().toImage();
        // The caption's part, right of the mark: mostly the face's colour,
        // neither a black bar nor a white patch.
        const TColor face = ColorToRGB(radio->Color());
        int onFace = 0, all = 0;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 20; x < 130; ++x, ++all)
                if (PixelOf(image, x, y) == face) ++onFace;
        EXPECT_GT(onFace * 2, all) << onFace << " of " << all << " pixels on the face";
    }
}

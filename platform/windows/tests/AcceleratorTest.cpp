// A caption's "&" is drawn as the underline of the letter after it, never as
// itself, on speed buttons and tabs as on every other caption.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <set>

#include "platform/windows/Buttons.h"
#include "platform/windows/Forms.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// The form's pixels with one control on it, made by Make with the caption.
QImage Picture(const std::function<void(TForm&, const char*)>& make, const char* caption) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 120);
    make(form, caption);
    form.Show();
    Application->ProcessMessages();
    return form.Widget()->grab().toImage();
}

// Where the text's ink is inside a rectangle: the columns and the rows that
// hold a dark pixel (the faces and edges around are light or grey).
struct TInk {
    std::set<int> Columns, Rows;
};

TInk InkOf(const QImage& image, const QRect& inside) {
    TInk ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 80) {
                ink.Columns.insert(x);
                ink.Rows.insert(y);
            }
    return ink;
}

struct TMaker {
    std::function<void(TForm&, const char*)> Make;
    QRect Inside;  // the caption's part of the control, edges left out
};

}  // namespace

TEST(Accelerators, AnAmpersandUnderlinesTheNextLetterOfASpeedButtonOrATab) {
    StartOffscreen();
    const TMaker makers[] = {
        {[](TForm& form, const char* caption) {
             auto* button = new TSpeedButton(&form);
             button->SetBounds(10, 10, 140, 26);
             button->SetCaption(caption);
             button->SetParent(&form);
         },
         QRect(14, 13, 132, 20)},
        {[](TForm& form, const char* caption) {
             auto* pages = new TPageControl(&form);
             pages->SetBounds(10, 10, 200, 90);
             pages->SetParent(&form);
             auto* sheet = new TTabSheet(&form);
             sheet->SetCaption(caption);
             sheet->SetPageControl(pages);
         },
         QRect(14, 12, 50, 18)},
    };
    for (const TMaker& m : makers) {
        const QImage markedPicture = Picture(m.Make, "&Wiersze");
        const TInk marked = InkOf(markedPicture, m.Inside);
        const TInk plain = InkOf(Picture(m.Make, "Wiersze"), m.Inside);
        ASSERT_FALSE(plain.Rows.empty());
        // The letters' rows alone, above the underline.
        QRect letters = m.Inside;
        letters.setBottom(*plain.Rows.rbegin());
        // The marked letter is drawn on its own, so its edge may shade one
        // column more.
        const std::set<int> columns = InkOf(markedPicture, letters).Columns;
        EXPECT_NEAR(*columns.begin(), *plain.Columns.begin(), 1) << "no \"&\" is drawn before the letters";
        EXPECT_EQ(*columns.rbegin(), *plain.Columns.rbegin()) << "and they end where they did";
        ASSERT_FALSE(marked.Rows.empty());
        EXPECT_GT(*marked.Rows.rbegin(), *plain.Rows.rbegin()) << "the accelerator is underlined below the letters";
        const TInk doubled = InkOf(Picture(m.Make, "A&&B"), m.Inside);
        const TInk single = InkOf(Picture(m.Make, "AB"), m.Inside);
        EXPECT_GT(doubled.Columns.size(), single.Columns.size()) << "\"&&\" is one \"&\", drawn";
        EXPECT_EQ(*doubled.Rows.rbegin(), *single.Rows.rbegin()) << "and underlines nothing";
    }
}

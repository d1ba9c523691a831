// A caption's "&" is drawn as the underline of the letter after it, never as
// itself, on speed buttons, tabs and menu items as on every other caption;
// an open menu's marked letter chooses its item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/Buttons.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"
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

// Shows the menu and runs Look on the open popup from inside its loop. A
// popup that Look left open is still there at the next tick of the loop:
// that tick tells and closes it.
bool StaysOpen(TPopupMenu& menu, const std::function<void(TPopupMenu&)>& look) {
    bool looked = false, stayed = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        TPopupMenu* open = TPopupMenu::ActivePopup();
        if (!open) return;
        if (!looked) {
            // Look may run the loop itself: no tick may come inside it.
            timer.stop();
            looked = true;
            look(*open);
            timer.start();
            return;
        }
        timer.stop();
        // A popup that closed itself may still be the active one until its
        // loop has ended, which a busy machine can leave for a later tick.
        stayed = open->Showing();
        if (stayed) open->CloseUp();
    });
    timer.start();
    menu.Popup(20, 20);
    EXPECT_TRUE(looked) << "the menu opened";
    return stayed;
}

void AddItem(TPopupMenu& menu, const char* caption, std::vector<std::string>* clicked = nullptr) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(caption);
    if (clicked) item->OnClick = [clicked, item](TObject*) { clicked->push_back(item->Caption()); };
    menu.Items()->Add(item);
}

// The popup's picture and its first item's rectangle in it.
struct TMenuPicture {
    QImage Image;
    QRect Item;
    int Width = 0;
};

TMenuPicture MenuPicture(const char* caption) {
    TPopupMenu menu(nullptr);
    AddItem(menu, caption);
    TMenuPicture picture;
    StaysOpen(menu, [&](TPopupMenu& open) {
        picture.Image = open.PopupWidget()->grab().toImage();
        const TRect r = open.ItemRect(0);
        picture.Item = QRect(r.Left, r.Top, r.Width(), r.Height());
        picture.Width = open.PopupBounds().Width();
    });
    return picture;
}

void SendChar(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(widget, &release);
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

TEST(Accelerators, AMenuItemUnderlinesItsLetterAndIsMeasuredWithoutTheAmpersand) {
    StartOffscreen();
    const TMenuPicture marked = MenuPicture("&Wiersze");
    const TMenuPicture plain = MenuPicture("Wiersze");
    ASSERT_FALSE(marked.Image.isNull());
    EXPECT_EQ(marked.Width, plain.Width) << "the \"&\" takes no room";
    const TInk plainInk = InkOf(plain.Image, plain.Item);
    ASSERT_FALSE(plainInk.Rows.empty());
    QRect letters = marked.Item;
    letters.setBottom(*plainInk.Rows.rbegin());
    const std::set<int> columns = InkOf(marked.Image, letters).Columns;
    ASSERT_FALSE(columns.empty());
    EXPECT_NEAR(*columns.begin(), *plainInk.Columns.begin(), 1) << "no \"&\" is drawn before the letters";
    EXPECT_EQ(*columns.rbegin(), *plainInk.Columns.rbegin()) << "and they end where they did";
    EXPECT_GT(*InkOf(marked.Image, marked.Item).Rows.rbegin(), *plainInk.Rows.rbegin())
        << "the accelerator is underlined below the letters";

    const TMenuPicture doubled = MenuPicture("A&&B");
    const TMenuPicture single = MenuPicture("AB");
    EXPECT_GT(doubled.Width, single.Width) << "\"&&\" is one \"&\", measured";
    const TInk doubledInk = InkOf(doubled.Image, doubled.Item), singleInk = InkOf(single.Image, single.Item);
    EXPECT_GT(doubledInk.Columns.size(), singleInk.Columns.size()) << "and drawn";
    EXPECT_EQ(*doubledInk.Rows.rbegin(), *singleInk.Rows.rbegin()) << "and underlines nothing";
}

TEST(Accelerators, AnOpenMenusMarkedLetterChoosesItsItem) {
    StartOffscreen();
    struct TCase {
        const char* Name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;
        std::vector<std::string> Clicked;
        bool StillOpen;
    };
    const TCase cases[] = {
        {"a letter alone", {{Qt::Key_U, Qt::NoModifier}}, {"Dr&uk"}, false},
        {"Alt with the letter", {{Qt::Key_N, Qt::AltModifier}}, {"&Nowy"}, false},
        {"a capital letter", {{Qt::Key_N, Qt::ShiftModifier}}, {"&Nowy"}, false},
        // Two items share K: each press steps to the next, Enter chooses.
        {"a shared letter steps", {{Qt::Key_K, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, {"&Kopiuj"}, false},
        {"a shared letter twice",
         {{Qt::Key_K, Qt::NoModifier}, {Qt::Key_K, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}},
         {"&Koniec"},
         false},
        // A key queued behind the chosen item's letter doesn't take the choice back.
        {"a letter, then Esc at once",
         {{Qt::Key_U, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}},
         {"Dr&uk"},
         false},
        {"a disabled item's letter", {{Qt::Key_Z, Qt::NoModifier}}, {}, true},
        {"a letter no item marks", {{Qt::Key_W, Qt::NoModifier}}, {}, true},
        {"the letter after \"&&\" is no mark", {{Qt::Key_B, Qt::NoModifier}}, {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> clicked;
        TPopupMenu menu(nullptr);
        for (const char* caption : {"&Nowy", "&Kopiuj", "-", "Dr&uk", "&Koniec", "&Zapisz", "A&&B"})
            AddItem(menu, caption, &clicked);
        menu.Items()->Items(5)->SetEnabled(false);
        const bool stillOpen = StaysOpen(menu, [&](TPopupMenu& open) {
            for (const auto& [key, mods] : c.Keys) {
                QString text = key == Qt::Key_Return   ? QString("\r")
                               : key == Qt::Key_Escape ? QString("\x1b")
                                                       : QString(QChar(char16_t('a' + (key - Qt::Key_A))));
                if (mods & Qt::ShiftModifier) text = text.toUpper();
                SendChar(open.PopupWidget(), key, mods, text);
            }
            Application->ProcessMessages();
        });
        EXPECT_EQ(clicked, c.Clicked);
        EXPECT_EQ(stillOpen, c.StillOpen);
    }
}

// The owner-drawn menu bar on the offscreen platform with real toolkit keys
// and mouse events: Alt+letter actions of the form, the arrows through a
// three-level template, the focus handed back, the click gesture's limits
// on the fake clock, the drop-downs clamped into the form and scrolling,
// the placement that a window system refuses, and both looks.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "library/controls/TKLVMenu.h"
#include "library/controls/TMPicList.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "platform/windows/ImgList.h"
#include "platform/windows/Menus.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace {

using bars_test::Key;

// A template of three levels:
//   &Plik:   &Nowy, -, &Eksport (&CSV, &XML), &Koniec
//   &Edycja: &Kopiuj, &Wklej
//   &Pomoc (a leaf, sharing its letter with Plik)
//   &Lista:  40 items
class MenuBar : public testing::Test {
protected:
    static void SetUpTestSuite() { windows_test::StartOffscreen(); }
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        edit = new TEdit(form.get());
        edit->SetBounds(10, 250, 100, 21);
        edit->SetParent(form.get());
        menu = std::make_unique<TMainMenu>(nullptr);
        TMenuItem* file = Add(menu->Items(), "&Plik");
        Add(file, "&Nowy", "Nowy");
        Add(file, "-");
        TMenuItem* exportItem = Add(file, "&Eksport");
        Add(exportItem, "&CSV", "CSV");
        Add(exportItem, "&XML", "XML");
        Add(file, "&Koniec", "Koniec");
        TMenuItem* editItem = Add(menu->Items(), "&Edycja");
        Add(editItem, "&Kopiuj", "Kopiuj");
        Add(editItem, "&Wklej", "Wklej");
        Add(menu->Items(), "&Pomoc", "Pomoc");
        TMenuItem* list = Add(menu->Items(), "&Lista");
        for (int i = 0; i < 40; ++i) Add(list, "Pozycja " + std::to_string(i + 1), "L" + std::to_string(i + 1));
        bar = new TKLVMenu(form.get());
        bar->SetParent(form.get());
        bar->SetMenuTemplate(menu.get());
        form->Show();
        edit->SetFocus();
        Settle();
    }
    void TearDown() override {
        TKLVSubMenu::PlacementFilter = nullptr;
        form.reset();
    }
    TMenuItem* Add(TMenuItem* parent, const std::string& caption, const std::string& run = "") {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(caption);
        if (!run.empty()) item->OnClick = [this, run](TObject*) { ran.push_back(run); };
        parent->Add(item);
        return item;
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    void Alt(Qt::Key key) {
        Key(QApplication::focusWidget() ? FindControl(GetFocus()) : edit, key, Qt::AltModifier);
        Settle();
    }
    void Press(Qt::Key key) {
        Key(bar, key);
        Settle();
    }
    // The captions of the items open along the path, level by level.
    std::string Path() {
        std::string path;
        for (int level = 0; level <= bar->GetSubMenuCount(); ++level) {
            TMenuItem* s = bar->GetSelectedMenuItem(level);
            path += (level ? " > " : "") + (s ? s->Caption() : std::string("?"));
        }
        return path;
    }
    QImage GrabForm() {
        Settle();
        return form->Widget()->grab().toImage();
    }
    std::unique_ptr<TForm> form;
    std::unique_ptr<TMainMenu> menu;
    TEdit* edit = nullptr;
    TKLVMenu* bar = nullptr;
    std::vector<std::string> ran;
};

}  // namespace

TEST_F(MenuBar, RootItemsGetWidthsAndAltLetterActionsOnTheForm) {
    ASSERT_NE(bar->ShortcutActions(), nullptr);
    EXPECT_EQ(bar->ShortcutActions()->ActionCount(), 4);
    EXPECT_EQ(bar->ShortcutActions()->Actions(0)->ShortCutKey(), TextToShortCut("Alt+P"));
    EXPECT_EQ(bar->RootItemRect(1).Left, bar->RootItemRect(0).Right);
    EXPECT_GT(bar->RootItemRect(0).Width(), 2 * bar->Margins());
    EXPECT_EQ(bar->Height(), bar->BarHeight());
}

TEST_F(MenuBar, AUniqueLetterOpensItsItemAndASharedOneStepsWithoutOpening) {
    Alt(Qt::Key_E);
    EXPECT_TRUE(bar->Focused());
    EXPECT_EQ(bar->GetSubMenuCount(), 1);
    EXPECT_EQ(Path(), "&Edycja > &Kopiuj");
    // Plik and Pomoc share P: each press selects the next of them, closed.
    Alt(Qt::Key_P);
    EXPECT_EQ(bar->GetSubMenuCount(), 0);
    EXPECT_EQ(bar->GetSelectedMenuItem(0)->Caption(), "&Pomoc");
    Alt(Qt::Key_P);
    EXPECT_EQ(bar->GetSelectedMenuItem(0)->Caption(), "&Plik");
    EXPECT_TRUE(ran.empty());
}

TEST_F(MenuBar, ArrowsWalkTheLevelsAndRightClosesTheDeepest) {
    Alt(Qt::Key_E);
    Press(Qt::Key_Left);
    // The open drop-down follows the selection.
    EXPECT_EQ(Path(), "&Plik > &Nowy");
    // Down passes over the separator.
    Press(Qt::Key_Down);
    EXPECT_EQ(Path(), "&Plik > &Eksport");
    Press(Qt::Key_Return);
    EXPECT_EQ(Path(), "&Plik > &Eksport > &CSV");
    Press(Qt::Key_Right);
    EXPECT_EQ(Path(), "&Plik > &Eksport");
    EXPECT_EQ(bar->GetSubMenuCount(), 1);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    EXPECT_EQ(Path(), "&Plik > &Koniec");
    Press(Qt::Key_Return);
    EXPECT_EQ(ran, (std::vector<std::string>{"Koniec"}));
    // A typed letter of the open level runs its item.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    QApplication::sendEvent(bar->Widget(), &letter);
    Settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"Koniec", "Nowy"}));
}

TEST_F(MenuBar, EscapeGoesBackALevelThenHandsTheFocusBack) {
    Alt(Qt::Key_E);
    ASSERT_EQ(bar->GetSubMenuCount(), 1);
    Press(Qt::Key_Escape);
    EXPECT_EQ(bar->GetSubMenuCount(), 0);
    EXPECT_TRUE(bar->Focused());
    Press(Qt::Key_Escape);
    EXPECT_TRUE(edit->Focused());
    // With OnDefocus only the event hears of it.
    std::vector<TWinControl*> told;
    bar->OnDefocus = [&](TKLVMenu*, TWinControl* target) { told.push_back(target); };
    Alt(Qt::Key_E);
    Press(Qt::Key_Tab);
    EXPECT_EQ(told, (std::vector<TWinControl*>{edit}));
    EXPECT_TRUE(bar->Focused());
}

TEST_F(MenuBar, LosingTheFocusClosesTheDropDownsAndRegainingItReopensThem) {
    Alt(Qt::Key_E);
    Press(Qt::Key_Down);
    edit->SetFocus();
    Settle();
    EXPECT_EQ(bar->GetSubMenuCount(), 0);
    EXPECT_FALSE(bar->MenuTimerActive());
    bar->SetFocus();
    Settle();
    EXPECT_EQ(Path(), "&Edycja > &Wklej");
}

TEST_F(MenuBar, ALeafRunsOnReleaseOnlyWhenThePointerStayedAndThePressWasRecent) {
    windows_test::TFakeClock clock;
    const TRect r = bar->RootItemRect(2);
    const int x = r.Left + 5, y = r.Height() / 2;
    struct TCase {
        const char* What;
        int MoveX;
        uint32_t WaitMs;
        bool Runs;
    };
    const TCase cases[] = {
        {"still", 0, 0, true},    {"two pixels", 2, 0, true},   {"three pixels: 9 is more than 5", 3, 0, false},
        {"999 ms", 0, 999, true}, {"a second", 0, 1000, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ran.clear();
        bars_test::Press(bar, x, y);
        clock.Advance(c.WaitMs);
        bars_test::Move(bar, x + c.MoveX, y);
        bars_test::Release(bar, x + c.MoveX, y);
        Settle();
        EXPECT_EQ(ran.size(), c.Runs ? 1u : 0u);
    }
}

TEST_F(MenuBar, ClickingTheOpenRootItemClosesItAndAgainOpensIt) {
    const TRect r = bar->RootItemRect(1);
    const int x = r.Left + 5, y = r.Height() / 2;
    bars_test::Press(bar, x, y);
    bars_test::Release(bar, x, y);
    EXPECT_EQ(bar->GetSubMenuCount(), 1);
    bars_test::Press(bar, x, y);
    bars_test::Release(bar, x, y);
    EXPECT_EQ(bar->GetSubMenuCount(), 0);
    bars_test::Press(bar, x, y);
    EXPECT_EQ(bar->GetSubMenuCount(), 1);
}

TEST_F(MenuBar, ADropDownIsClampedIntoTheFormAndALongOneScrolls) {
    bar->DoSelectItem(0, 3, true);
    ASSERT_EQ(bar->GetSubMenuCount(), 1);
    TKLVSubMenu* list = bar->GetSubMenu(0);
    EXPECT_TRUE(list->IsScrollable());
    EXPECT_EQ(list->BoundsRect().Bottom, form->ClientHeight());
    EXPECT_EQ(list->Top(), bar->BarHeight());
    // Holding Down stops at the last item; a new press wraps to the first.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    for (int i = 0; i < 45; ++i) QApplication::sendEvent(bar->Widget(), &held);
    EXPECT_EQ(bar->GetSelectedMenuItem(1)->Caption(), "Pozycja 40");
    EXPECT_EQ(list->ScrollPos(), list->ScrollRange());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(bar->Widget(), &release);
    Press(Qt::Key_Down);
    EXPECT_EQ(bar->GetSelectedMenuItem(1)->Caption(), "Pozycja 1");
    EXPECT_EQ(list->ScrollPos(), 0);

    // A narrow form: the drop-down ends at its right edge.
    form->SetClientWidth(bar->RootItemRect(3).Right + 5);
    bar->DoSelectItem(0, 3, false);
    bar->DoSelectItem(0, 3, true);
    list = bar->GetSubMenu(0);
    EXPECT_LE(list->BoundsRect().Right, form->ClientWidth());
}

TEST_F(MenuBar, ARefusedPlacementIsAskedAgainAtMostOnceInThreeSeconds) {
    windows_test::TFakeClock clock;
    // A window system that always puts the drop-down 5 pixels lower.
    TKLVSubMenu::PlacementFilter = [](TKLVSubMenu*, TRect& r) {
        r.Top += 5;
        r.Bottom += 5;
    };
    bar->SetFocus();
    bar->DoSelectItem(0, 1, true);
    TKLVSubMenu* sub = bar->GetSubMenu(0);
    const int first = sub->PlacementCount();
    for (int tick = 0; tick < 10; ++tick) {
        clock.Advance(100);
        sub->SetSubmenuPosAndSize(false, false);
    }
    // One retry after the first refusal, then silence for three seconds.
    EXPECT_EQ(sub->PlacementCount(), first + 1);
    clock.Advance(3000);
    sub->SetSubmenuPosAndSize(false, false);
    EXPECT_EQ(sub->PlacementCount(), first + 2);
}

TEST_F(MenuBar, BothLooksWithAThreeLevelPathOpen) {
    TMPicList pictures(nullptr);
    TMNamedPicture* picture = pictures.Pictures()->Add();
    picture->SetName("CSV");
    // White round a square: the corner colour is the transparent one.
    TBitmap icon(16, 16);
    icon.Canvas()->Brush()->SetColor(clWhite);
    icon.Canvas()->FillRect(TRect{0, 0, 16, 16});
    icon.Canvas()->Brush()->SetColor(TColor(0x3070D0));
    icon.Canvas()->FillRect(TRect{3, 3, 13, 13});
    picture->Picture()->SetGraphic(&icon);
    bar->PictureList = &pictures;
    // The pictures are matched by component name.
    bar->GetSelectedMenuItem(-1)->Items(0)->Items(2)->Items(0)->SetName("CSV");
    struct TCase {
        TKLVMenuDrawStyle Style;
        const char* Reference;
    };
    const TCase cases[] = {
        {mendsClassic, "library/controls/tests/reference/menu-bar-classic"},
        {mendsAero, "library/controls/tests/reference/menu-bar-aero"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reference);
        bar->SetMenuDrawStyle(c.Style);
        bar->SetFocus();
        Settle();
        menu->Items()->Items(0)->SetTag(0);
        bar->DoSelectItem(0, 0, true);
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
        ASSERT_EQ(bar->GetSubMenuCount(), 2);
        EXPECT_TRUE(bar->GetSubMenu(1)->HasPictures());
        windows_test::ExpectLikeReference(GrabForm(), c.Reference);
        bar->CloseUp(0);
    }
    bar->PictureList = nullptr;
}

// Pictures from an image list: the drop-down shows the images its item or
// the nearest ancestor names, each child by its image index; the bottom-left
// pixel of a drawn picture is its transparent colour, and a disabled
// child's picture is grey.
TEST_F(MenuBar, ImageListPicturesWithTheBottomLeftPixelTransparent) {
    const TColor Magenta = RGB(255, 0, 255), Blue = RGB(0x20, 0x40, 0xC0), Red = RGB(0xE0, 0x20, 0x20);
    auto picture = [&](TBitmap& image, TColor colour) {
        // A filled square on magenta; no mask, so the list itself keeps the
        // magenta and only the corner rule can take it away.
        image.SetSize(16, 16);
        image.Canvas()->Brush()->SetColor(Magenta);
        image.Canvas()->FillRect(TRect{0, 0, 16, 16});
        image.Canvas()->Brush()->SetColor(colour);
        image.Canvas()->FillRect(TRect{4, 4, 12, 12});
    };
    TCustomImageList images(nullptr);
    TBitmap blue, red;
    picture(blue, Blue);
    picture(red, Red);
    ASSERT_EQ(images.Add(&blue, nullptr), 0);
    ASSERT_EQ(images.Add(&red, nullptr), 1);

    TMenuItem* file = menu->Items()->Items(0);
    TMenuItem* exportItem = file->Items(2);
    // The root's images serve every level below it that names none.
    menu->Items()->SetSubMenuImages(&images);
    file->Items(0)->SetImageIndex(0);  // Nowy
    file->Items(3)->SetImageIndex(1);  // Koniec, disabled
    file->Items(3)->SetEnabled(false);
    exportItem->Items(1)->SetImageIndex(1);  // XML
    exportItem->Items(0)->SetImageIndex(7);  // CSV: beyond the list, no picture

    bar->SetMenuDrawStyle(mendsClassic);
    bar->SetFocus();
    Settle();
    file->SetTag(0);
    bar->DoSelectItem(0, 0, true);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    ASSERT_EQ(bar->GetSubMenuCount(), 2);
    EXPECT_TRUE(bar->GetSubMenu(0)->HasPictures());
    EXPECT_TRUE(bar->GetSubMenu(1)->HasPictures());
    EXPECT_EQ(bar->GetSubMenu(1)->GetParentImages(), &images);
    const QImage shot = GrabForm();
    int magenta = 0, blueSeen = 0, redSeen = 0, greySeen = 0;
    const int redGrey = (GetRValue(Red) + GetGValue(Red) + GetBValue(Red)) / 3;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const TColor p = windows_test::PixelOf(shot, x, y);
            magenta += p == Magenta;
            blueSeen += p == Blue;
            redSeen += p == Red;
            greySeen += p == RGB(redGrey, redGrey, redGrey);
        }
    EXPECT_EQ(magenta, 0);    // the corner colour became the row's background
    EXPECT_EQ(blueSeen, 64);  // Nowy
    EXPECT_EQ(redSeen, 64);   // XML
    EXPECT_GE(greySeen, 64);  // Koniec, disabled
    windows_test::ExpectLikeReference(shot, "library/controls/tests/reference/menu-bar-image-list");
    bar->CloseUp(0);

    // A nearer item's images win over the root's; without any the column
    // goes.
    TCustomImageList own(nullptr);
    TBitmap ownPicture;
    picture(ownPicture, Blue);
    own.Add(&ownPicture, nullptr);
    exportItem->SetSubMenuImages(&own);
    file->SetSubMenuImages(nullptr);
    file->SetTag(0);
    bar->DoSelectItem(0, 0, true);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    ASSERT_EQ(bar->GetSubMenuCount(), 2);
    EXPECT_EQ(bar->GetSubMenu(1)->GetParentImages(), &own);
    EXPECT_EQ(bar->GetSubMenu(0)->GetParentImages(), &images);
    bar->CloseUp(0);
    menu->Items()->SetSubMenuImages(nullptr);
    exportItem->SetSubMenuImages(nullptr);
    for (int i = 0; i < file->Count(); ++i) file->Items(i)->SetImageIndex(-1);
    bar->DoSelectItem(0, 0, true);
    ASSERT_GE(bar->GetSubMenuCount(), 1);
    EXPECT_FALSE(bar->GetSubMenu(0)->HasPictures());
    bar->CloseUp(0);
}

TEST(MenuItemImages, AFreedImageListLeavesTheItemWithout) {
    TMenuItem item(nullptr);
    auto images = std::make_unique<TCustomImageList>(nullptr);
    item.SetSubMenuImages(images.get());
    EXPECT_EQ(item.SubMenuImages(), images.get());
    images.reset();
    EXPECT_EQ(item.SubMenuImages(), nullptr);
}

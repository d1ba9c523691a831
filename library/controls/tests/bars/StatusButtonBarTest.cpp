// The status-button bar in its window: layout and scrolling, painting in
// both styles, the mouse rules, the shortcut actions on the form and the
// help menu, driven by real toolkit events on the offscreen platform.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "library/controls/TMStatusButtonBar.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/Menus.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/WindowFrame.h"

using namespace bars_test;
using windows_test::PixelOf;

namespace {

// Drives a status-button bar on a real form with mouse and key events and checks its geometry,
// pixels, clicks, shortcut actions and help menu. The bar subclass counts its invalidations, which
// the update-bracket test uses to tell whether a layout followed. The fixture turns element
// numbers into rectangles and points for the mouse events and grabs the bar as an image. Popup
// menus run a loop of their own, so a probe has to be started before the menu opens; it then
// inspects and closes the menu from inside that loop.
class TCountingBar : public TMStatusButtonBar {
public:
    using TMStatusButtonBar::TMStatusButtonBar;
    int Invalidated = 0;
    void Invalidate() override {
        ++Invalidated;
        TMStatusButtonBar::Invalidate();
    }
};

class StatusBar : public testing::Test {
protected:
    // The bsSingle border keeps the size grip away, so widths depend on the buttons alone unless a
    // test sets another border. The bar and the probe get the form as their owner, and the fixture
    // deletes just the form.
    void SetUp() override {
        windows_test::StartOffscreen();
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsSingle);
        form->SetBounds(50, 200, 400, 120);
        bar = new TCountingBar(form.get());
        bar->SetParent(form.get());
        probe = new TLoopProbe(form.get());
        probe->SetBounds(0, 0, 1, 1);
        probe->SetParent(form.get());
    }
    void TearDown() override { form.reset(); }
    // No name is set here, yet Name() and ButtonByName answer with this same text; the tests rely
    // on that to tell which button was clicked.
    TMStatusButton* AddButton(const AnsiString& text, TShortCut shortCut = 0) {
        TMStatusButton* b = bar->Buttons()->Add();
        b->SetText(text);
        b->SetShortCut(shortCut);
        return b;
    }
    void Show() {
        form->Show();
        Application->ProcessMessages();
    }
    // Takes a button index or one of the bar's Element constants, such as a scroll arrow. The bar
    // computes just the left and right edges, and the rectangle spans the full client height.
    TRect ElementRect(int element) {
        int left = 0, right = 0;
        bar->ComputeButtonPosition(element, left, right);
        return TRect{left, 0, right, bar->ClientHeight()};
    }
    TPoint Centre(int element) {
        const TRect r = ElementRect(element);
        return TPoint{(r.Left + r.Right) / 2, r.Bottom / 2};
    }
    // Pending messages are handled first, so that the image shows the state after the last change
    // and not the one before it.
    QImage Grab() {
        Application->ProcessMessages();
        return bar->Widget()->grab().toImage();
    }
    // Opens the help menu by `open` and reads it from inside its loop.
    struct TSeenMenu {
        bool Opened = false;
        std::vector<std::string> Captions, Hints;
        std::vector<int> Widths;
        TPoint Point;
        QImage Image;
    };
    // The call to open does not return while the menu is up, so the reading happens in the probe's
    // check. The check answers false until a popup is active, then copies what it needs and closes
    // the menu, which lets open return. If no menu appears, Opened stays false, and that is how
    // the tests prove that a click opened nothing.
    TSeenMenu SeeHelpMenu(const std::function<void()>& open) {
        TSeenMenu seen;
        probe->Check = [&] {
            TPopupMenu* menu = TPopupMenu::ActivePopup();
            if (!menu) return false;
            seen.Opened = true;
            seen.Point = menu->PopupPoint();
            for (int i = 0; i < menu->Items()->Count(); ++i) {
                seen.Captions.push_back(menu->Items()->Items(i)->Caption());
                seen.Hints.push_back(menu->Items()->Items(i)->Hint());
                seen.Widths.push_back(menu->ItemRect(i).Width());
            }
            seen.Image = menu->PopupWidget()->grab().toImage();
            menu->CloseUp();
            return true;
        };
        probe->Start();
        open();
        Application->ProcessMessages();
        probe->Stop();
        // The check refers to the local variable seen, so it must not outlive this call.
        probe->Check = nullptr;
        return seen;
    }
    // Measures with the bar's own font, in bold where the shortcut is meant, so that the expected
    // widths follow the font of the machine instead of fixed numbers.
    int TextWidth(const AnsiString& text, bool bold) {
        auto screen = TDeviceContext::CreateScreenCompatible();
        TCanvas c(screen.get());
        c.Font()->Assign(bar->Font());
        if (bold) c.Font()->SetStyle(TFontStyles{fsBold});
        return c.TextWidth(text);
    }

    std::unique_ptr<TForm> form;
    TCountingBar* bar = nullptr;
    TLoopProbe* probe = nullptr;
};

// Gives the expected background tint: the base colour shifted by a percentage with the focus frame
// colour, resolved to plain RGB so that it can be compared with a pixel. The painting test uses 5
// for a default button, 10 for a hot one and 20 for a pressed one.
TColor Shift(TColor base, int percent) {
    return ColorToRGB(BrlShiftColor(base, DefaultAeroColorFocusFrame, percent, 0));
}

}  // namespace

TEST_F(StatusBar, ButtonWidthsAndTheExactFit) {
    AddButton("Zapisz", ShortCut(VK_F2, {}));
    AddButton("Dalej");
    AddButton("Koniec");
    Show();
    EXPECT_EQ(bar->ButtonWidth(1), 2 * bar->MarginLR() + TextWidth("Dalej", false))
        << "no shortcut, no shortcut column";
    // The shortcut column is as wide as the bold shortcut text plus an underscore, which serves as
    // the gap before the caption.
    EXPECT_EQ(bar->ButtonWidth(0), 2 * bar->MarginLR() + TextWidth("F2_", true) + TextWidth("Zapisz", false));

    const int need = bar->NeedsWidth();
    form->SetClientWidth(need);
    Application->ProcessMessages();
    ASSERT_EQ(bar->Width(), need);
    EXPECT_FALSE(bar->ScrollBtnsVisible()) << "the buttons need exactly the width there is";

    form->SetClientWidth(need - 1);
    Application->ProcessMessages();
    EXPECT_TRUE(bar->ScrollBtnsVisible()) << "one pixel over brings both scroll buttons";
    // The limit is made up of the one missing pixel, the two scroll buttons that now take room,
    // and one pixel more. The five steps below must end exactly there and not run past it.
    EXPECT_EQ(bar->MaxScrollShift(), 2 * bar->ScrollButtonWidth() + 2);
    for (int i = 0; i < 5; ++i) bar->DoScroll(true);
    EXPECT_EQ(bar->ScrollOffset(), bar->MaxScrollShift());
}

TEST_F(StatusBar, NothingVisibleMeansNothingToHit) {
    AddButton("Ukryty")->SetVisible(false);
    // Together with the hidden button at index 0 this makes 129 buttons, so the last one has index
    // 128. It is the one left visible and has a caption, yet the total stays 0.
    for (int i = 0; i < 128; ++i) AddButton("");
    bar->Buttons()->GetButtons(128)->SetText("Za daleko");
    for (int i = 1; i < 128; ++i) bar->Buttons()->GetButtons(i)->SetVisible(false);
    Show();
    EXPECT_EQ(bar->TotalWidth(), 0) << "index 128 is never measured";
    EXPECT_FALSE(bar->ScrollBtnsVisible());
    bool enabled = true;
    for (int x : {3, 20, 100}) EXPECT_EQ(bar->ButtonHit(x, 5, enabled), -1);
}

TEST_F(StatusBar, TheSizeGripOnlyOnASizeableForm) {
    struct TCase {
        TFormBorderStyle Style;
        bool Grip;
        int GripPart;
    };
    const TCase cases[] = {{bsSingle, false, 2}, {bsSizeable, true, GetSystemMetrics(SM_CXVSCROLL)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Style);
        // Starts again with a new form and bar for each case, and assigning the new form frees the
        // previous one. Without it the second case would add its twenty buttons to those of the
        // first.
        SetUp();
        form->SetBorderStyle(c.Style);
        for (int i = 0; i < 20; ++i) AddButton("Przycisk");
        Show();
        EXPECT_EQ(bar->HasSizeGrip(), c.Grip);
        EXPECT_EQ(bar->GripPartWidth(), c.GripPart);
        // Two pixels in from the corner lies within even the 2-pixel part that a form without a
        // grip has, so no button may answer there in either case.
        const TPoint corner{bar->ClientWidth() - 2, bar->ClientHeight() - 2};
        const TPoint screen = bar->ClientToScreen(corner);
        // WM_NCHITTEST carries screen coordinates, hence the conversion above. The answer
        // HTBOTTOMRIGHT makes the window system treat the spot as the form's sizing corner.
        EXPECT_EQ(bar->Perform(WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y)) == HTBOTTOMRIGHT, c.Grip);
        bool enabled = true;
        EXPECT_EQ(bar->ButtonHit(corner.X, corner.Y, enabled), -1);
    }
}

TEST_F(StatusBar, AHeldArrowRepeatsOnTheClock) {
    windows_test::TFakeClock clock;
    for (int i = 0; i < 12; ++i) AddButton("Przycisk " + std::to_string(i));
    form->SetClientWidth(200);
    Show();
    ASSERT_TRUE(bar->ScrollBtnsVisible());
    const TPoint arrow = Centre(TMStatusButtonBar::ElementScrollLast);
    Press(bar, arrow.X, arrow.Y);
    EXPECT_EQ(bar->ScrollOffset(), 16) << "one step at once";
    // The first repeat after 500 ms, then every tick with a step grown by a tenth.
    const int expected[] = {16, 16, 16, 16, 16, 32, 49, 67, 86};
    // The offset is read before the clock moves, so the five 16s stand for 0 to 400 ms. At 500 ms
    // the first repeat adds 16 and gives 32. Then the step grows by a tenth, cut to a whole number
    // each time: 17, 18 and 19 give 49, 67 and 86.
    for (int offset : expected) {
        EXPECT_EQ(bar->ScrollOffset(), offset);
        clock.Advance(100);
        Application->ProcessMessages();
    }
    const int reached = bar->ScrollOffset();
    const TPoint inside = Centre(TMStatusButtonBar::ElementViewport);
    // The mouse button is still held here; moving off the arrow has to be enough to stop the
    // repetition, because the release comes after the check.
    Move(bar, inside.X, inside.Y);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(100);
        Application->ProcessMessages();
    }
    EXPECT_EQ(bar->ScrollOffset(), reached) << "leaving the arrow stops the repetition";
    Release(bar, inside.X, inside.Y);
}

TEST_F(StatusBar, PressAndReleaseRules) {
    TMStatusButton* first = AddButton("Pierwszy");
    TMStatusButton* second = AddButton("Drugi");
    Show();
    std::vector<std::string> clicks;
    bool barHandles = false;
    // The bar's handler is asked first, and the button's own OnClick follows only if handled stays
    // false. The variable barHandles lets the same handler play both parts.
    bar->OnButtonClick = [&](TMStatusButtonBar*, TMStatusButton* b, bool& handled) {
        clicks.push_back("bar " + b->Name());
        handled = barHandles;
    };
    for (TMStatusButton* b : {first, second})
        b->OnClick = [&clicks](TMStatusButton* button, bool& handled) {
            clicks.push_back("own " + button->Name());
            handled = true;
        };
    const TPoint a = Centre(0), b = Centre(1);

    Press(bar, a.X, a.Y);
    Move(bar, b.X, b.Y);
    EXPECT_FALSE(bar->ShownPressed()) << "shown released away from it";
    Release(bar, b.X, b.Y);
    EXPECT_TRUE(clicks.empty()) << "released elsewhere clicks nothing";

    Press(bar, a.X, a.Y);
    Move(bar, b.X, b.Y);
    Move(bar, a.X, a.Y);
    EXPECT_TRUE(bar->ShownPressed());
    Release(bar, a.X, a.Y);
    EXPECT_EQ(clicks, (std::vector<std::string>{"bar Pierwszy", "own Pierwszy"}));

    clicks.clear();
    barHandles = true;
    Press(bar, b.X, b.Y);
    Release(bar, b.X, b.Y);
    EXPECT_EQ(clicks, (std::vector<std::string>{"bar Drugi"})) << "the bar's handler took the click";

    clicks.clear();
    second->SetEnabled(false);
    // A press on a disabled button must not take the mouse capture either, as the check after the
    // release shows.
    Press(bar, b.X, b.Y);
    Release(bar, b.X, b.Y);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(bar->MouseCapture());
}

TEST_F(StatusBar, PaintingInBothStyles) {
    // Fixes the blank margin on both sides of the content. The pixels probed at Right - 3 and
    // Right - 4 then fall on the background and not on a letter.
    bar->SetMarginLR(6);
    AddButton("Zapisz", ShortCut(VK_F2, {}));
    AddButton(
        "Domy\x9cl"
        "ny",
        ShortCut(VK_RETURN, {}))
        ->SetShowAsDefault(true);
    // The caption is split because the c after the escape would be read as another hex digit. The
    // button is both default and disabled, to show that disabled wins.
    TMStatusButton* off = AddButton(
        "Wy\xb3\xb9"
        "czony",
        ShortCut(VK_ESCAPE, {}));
    off->SetShowAsDefault(true);
    off->SetEnabled(false);
    Show();
    // The spare 40 pixels keep the scroll buttons away, so the three rectangles taken below stay
    // valid for the whole test.
    form->SetClientWidth(bar->NeedsWidth() + 40);
    Application->ProcessMessages();
    const int mid = bar->ClientHeight() / 2;
    const TRect plain = ElementRect(0), byDefault = ElementRect(1), disabled = ElementRect(2);

    const QImage classic = Grab();
    windows_test::ExpectLikeReference(classic, "library/controls/tests/reference/status-bar-classic");
    EXPECT_EQ(PixelOf(classic, byDefault.Right - 4, mid), Shift(clBtnFace, 5)) << "the default button is tinted";
    EXPECT_EQ(PixelOf(classic, byDefault.Left + 1, mid), ColorToRGB(DefaultAeroColorFocusFrame));
    EXPECT_EQ(PixelOf(classic, disabled.Right - 4, mid), ColorToRGB(clBtnFace)) << "a disabled default is plain";
    EXPECT_EQ(PixelOf(classic, disabled.Left, mid), ColorToRGB(clGrayText));
    EXPECT_EQ(PixelOf(classic, disabled.Left + 1, mid), ColorToRGB(clGrayText));

    Move(bar, plain.Left + 2, mid, Qt::NoButton);
    EXPECT_EQ(bar->HotElement(), 0);
    EXPECT_EQ(PixelOf(Grab(), plain.Right - 3, mid), ColorToRGB(clBtnFace)) << "Classic shows no hot colour";
    Press(bar, plain.Left + 2, mid);
    const QImage pressed = Grab();
    int compared = 0;
    // Each inner pixel of the normal image must appear one to the right and one down in the
    // pressed one. The loops stop short of the right and bottom edges so that x + 1 and y + 1 stay
    // inside the frame. The earlier classic image can serve as the base although the button is now
    // hot, because Classic paints no hot colour.
    for (int y = 1; y < bar->ClientHeight() - 2; ++y)
        for (int x = plain.Left + 1; x < plain.Right - 2; ++x, ++compared)
            ASSERT_EQ(PixelOf(pressed, x + 1, y + 1), PixelOf(classic, x, y)) << x << "," << y;
    EXPECT_GT(compared, 0) << "the pressed content moved one pixel right and down";
    Release(bar, plain.Left + 2, mid);

    bar->SetControlDrawStyle(klvcdsAero);
    Application->ProcessMessages();
    Move(bar, plain.Left + 2, mid, Qt::NoButton);
    const QImage hot = Grab();
    windows_test::ExpectLikeReference(hot, "library/controls/tests/reference/status-bar-aero-hot");
    EXPECT_EQ(PixelOf(hot, plain.Right - 3, mid), Shift(clBtnFace, 10));
    Press(bar, plain.Left + 2, mid);
    EXPECT_EQ(PixelOf(Grab(), plain.Right - 3, mid), Shift(clBtnFace, 20));
    Release(bar, plain.Left + 2, mid);
}

TEST_F(StatusBar, RightClickAndTheHelpShortCutOpenTheHelpMenu) {
    bar->SetHelpShortCut(ShortCut(VK_F1, {}));
    AddButton("Zapisz", ShortCut(VK_F2, {}));
    AddButton("Ukryty", ShortCut(VK_F1 + 2, {}))->SetVisible(false);
    TMStatusButton* amp = AddButton("&Drukuj", ShortCut(VK_F1 + 3, {}));
    // With ShowAmp the ampersand marks the access letter and drops out of the menu caption. The
    // button after it does not set the flag, so its ampersand is kept as written.
    amp->SetShowAmp(true);
    TMStatusButton* asWritten = AddButton(
        "&Podgl\xb9"
        "d");
    asWritten->SetShortCutText("Ctrl+P");
    // A description takes the place of the caption in the help menu, so this entry reads Zamyka
    // okno and not Koniec.
    AddButton("Koniec", ShortCut(VK_ESCAPE, {}))->SetDescription("Zamyka okno");
    Show();
    const std::vector<std::string> captions{"Zapisz", "Drukuj",
                                            "&Podgl\xb9"
                                            "d",
                                            "Zamyka okno"};
    const std::vector<std::string> hints{"F2", "F4", "Ctrl+P", "Esc"};

    const TPoint p = Centre(0);
    TSeenMenu seen = SeeHelpMenu([&] {
        Press(bar, p.X, p.Y, Qt::RightButton);
        // Two pixels off in both directions still count as a click; the later case with three
        // pixels in one direction does not.
        Release(bar, p.X + 2, p.Y - 2, Qt::RightButton);
    });
    ASSERT_TRUE(seen.Opened);
    EXPECT_EQ(seen.Captions, captions) << "the visible buttons in index order";
    EXPECT_EQ(seen.Hints, hints);
    for (int w : seen.Widths) EXPECT_EQ(w, bar->HelpCaptionColumn() + bar->HelpShortCutColumn() + 4);
    EXPECT_GT(bar->HelpCaptionColumn(), TextWidth("Zamyka okno", false)) << "the caption column fits the widest";
    windows_test::ExpectLikeReference(seen.Image, "library/controls/tests/reference/status-bar-help-menu");
    // The menu stands above the point of release, not of the press: four entries, one menu height
    // each, are taken off its screen position. The form starts at y = 200, which leaves room for
    // them.
    EXPECT_EQ(seen.Point.Y, bar->ClientToScreen(TPoint{p.X + 2, p.Y - 2}).Y - 4 * GetSystemMetrics(SM_CYMENU));

    seen = SeeHelpMenu([&] { Key(form.get(), Qt::Key_F1); });
    EXPECT_TRUE(seen.Opened) << "the help shortcut";
    EXPECT_EQ(seen.Captions, captions);

    seen = SeeHelpMenu([&] {
        Press(bar, p.X, p.Y, Qt::RightButton);
        Move(bar, p.X + 3, p.Y, Qt::RightButton);
        Release(bar, p.X + 3, p.Y, Qt::RightButton);
    });
    EXPECT_FALSE(seen.Opened) << "a right click moved by 3 pixels";

    // Right is the first pixel past button 0, and that is where the separator lies.
    const TPoint separator{ElementRect(0).Right, p.Y};
    seen = SeeHelpMenu([&] {
        Press(bar, separator.X, separator.Y, Qt::RightButton);
        Release(bar, separator.X, separator.Y, Qt::RightButton);
    });
    EXPECT_FALSE(seen.Opened) << "a right click on a separator";
}

TEST_F(StatusBar, TheHelpMenuNearTheScreensTopStartsAtZero) {
    // Twelve entries need more height than there is above a bar in an 80-pixel form at the top of
    // the screen. The computed top would be negative, so it has to be limited to 0.
    form->SetBounds(0, 0, 600, 80);
    for (int i = 0; i < 12; ++i) AddButton("B" + std::to_string(i));
    Show();
    const TSeenMenu seen = SeeHelpMenu([&] { bar->DoShowHelp(0, 0); });
    ASSERT_TRUE(seen.Opened);
    EXPECT_EQ(seen.Captions.size(), 12u);
    EXPECT_EQ(seen.Point.Y, 0);
}

TEST_F(StatusBar, TheShortCutsAreActionsOfTheForm) {
    Show();
    EXPECT_EQ(bar->ShortCutActions(), nullptr) << "no help shortcut and no button shortcut";
    std::vector<std::string> clicked;
    const auto counted = [&](TMStatusButton* b) {
        b->OnClick = [&clicked](TMStatusButton* button, bool& handled) {
            clicked.push_back(button->Name());
            handled = true;
        };
        return b;
    };
    // The dialogs' four hidden navigation buttons and the main window's three.
    struct TKey {
        const char* Name;
        TShortCut ShortCut;
        bool Visible;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
    };
    // The numbers are shortcut codes, a virtual key plus modifier bits: 113 is F2, and 16397 is
    // 16384 for Ctrl plus 13 for Enter. The first four buttons are hidden and must still answer
    // their keys.
    const TKey keys[] = {
        {"PrevCtrl", 38, false, Qt::Key_Up, Qt::NoModifier},
        {"NextCtrl", 40, false, Qt::Key_Down, Qt::NoModifier},
        {"Enter", 13, false, Qt::Key_Return, Qt::NoModifier},
        {"CtrlEnter", 16397, false, Qt::Key_Return, Qt::ControlModifier},
        {"Zapisz", 113, true, Qt::Key_F2, Qt::NoModifier},
        {"Drukuj", scAlt | 113, true, Qt::Key_F2, Qt::AltModifier},
        {"Anuluj", 27, true, Qt::Key_Escape, Qt::NoModifier},
    };
    for (const auto& k : keys) {
        TMStatusButton* b = counted(AddButton(k.Name, k.ShortCut));
        b->SetVisible(k.Visible);
    }
    ASSERT_NE(bar->ShortCutActions(), nullptr) << "a layout change made the list";
    EXPECT_EQ(bar->ShortCutActions()->GetOwner(), form.get());
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Name);
        clicked.clear();
        // The key goes to the form and not to the bar, which shows that the shortcuts work without
        // the bar having the focus.
        Key(form.get(), k.Key, k.Mods);
        EXPECT_EQ(clicked, (std::vector<std::string>{k.Name}));
    }

    // A button that declines lets the key go on to the form.
    AddButton("Odmowa", ShortCut(VK_F1 + 4, {}));
    // KeyPreview lets the form's OnKeyDown see the key. The new button has no OnClick, so nothing
    // sets handled and F5 has to arrive at the form once.
    form->SetKeyPreview(true);
    int formSaw = 0;
    form->OnKeyDown = [&](TObject*, int& key, TShiftState) { formSaw += key == VK_F1 + 4; };
    Key(form.get(), Qt::Key_F5);
    EXPECT_EQ(formSaw, 1);

    // A button disabled since the last rebuild keeps its action, which declines.
    clicked.clear();
    bar->ButtonByName("Zapisz")->SetEnabled(false);
    Key(form.get(), Qt::Key_F2);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(StatusBar, TheHelpActionComesFirst) {
    bar->SetHelpShortCut(ShortCut(VK_F1, {}));
    Show();
    AddButton("Pomoc", ShortCut(VK_F1, {}));
    TCustomActionList* list = bar->ShortCutActions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ActionCount(), 2);
    // ImageIndex tells the two actions apart, since both have the same shortcut: -1 marks the help
    // action, and 0 is the index of the button.
    EXPECT_EQ(list->Actions(0)->ImageIndex(), -1);
    EXPECT_EQ(list->Actions(0)->ShortCutKey(), ShortCut(VK_F1, {}));
    EXPECT_EQ(list->Actions(1)->ImageIndex(), 0);
    EXPECT_EQ(list->Actions(1)->ShortCutKey(), ShortCut(VK_F1, {}));
    bar->Buttons()->Clear();
    bar->SetHelpShortCut(0);
    bar->UpdateButton(-1);
    EXPECT_EQ(bar->ShortCutActions(), nullptr) << "nothing left to answer: the list goes";
}

TEST_F(StatusBar, UpdateBracketsRelayOutOnlyForVisibleChanges) {
    TMStatusButton* b = AddButton("Zapisz", ShortCut(VK_F2, {}));
    b->SetText("Zapisz teraz");  // a caption of its own, which renaming leaves alone
    Show();
    struct TCase {
        const char* What;
        std::function<void()> Change;
        bool Relayout;
    };
    // The cases run in this order on one button, so each starts from what the one before left
    // behind. The last case hides the button and shows it again, which proves that the end state
    // is compared with the state at the beginning, rather than the setters being counted.
    const TCase cases[] = {
        {"name, description, parameter",
         [&] {
             b->SetName("Inna");
             b->SetDescription("Opis");
             b->SetParam(3);
         },
         false},
        {"caption", [&] { b->SetText("Zapisz wszystko"); }, true},
        {"shortcut text", [&] { b->SetShortCutText("Ctrl+S"); }, true},
        {"a flag", [&] { b->SetShowAsDefault(true); }, true},
        {"shortcut", [&] { b->SetShortCut(ShortCut(VK_F1 + 2, {})); }, true},
        {"changed and changed back",
         [&] {
             b->SetVisible(false);
             b->SetVisible(true);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        bar->Invalidated = 0;
        // Two nested brackets show that the inner end does nothing and the layout waits for the
        // outer one. The counter is cleared just before, so that earlier cases do not count.
        bar->Buttons()->BeginUpdate();
        bar->Buttons()->BeginUpdate();
        c.Change();
        bar->Buttons()->EndUpdate();
        EXPECT_EQ(bar->Invalidated, 0) << "nothing before the outermost end";
        bar->Buttons()->EndUpdate();
        EXPECT_EQ(bar->Invalidated > 0, c.Relayout);
    }
}

TEST_F(StatusBar, SortingByNameAndByTheProgramsOrder) {
    for (const char* name : {"Cecha", "alfa", "Beta"}) AddButton(name);
    // The expected order ignores case; comparing by character code would put the capitals Beta and
    // Cecha ahead of alfa.
    bar->SortButtons();
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) order.push_back(bar->Buttons()->GetButtons(i)->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"alfa", "Beta", "Cecha"}));
    // The handler receives the outcome of the name comparison and may change it. Turning its sign
    // reverses the order and brings Cecha to the front.
    bar->OnCompareButtons = [](TMStatusButtonBar*, TMStatusButton*, TMStatusButton*, int& result) { result = -result; };
    bar->SortButtons();
    EXPECT_EQ(bar->Buttons()->GetButtons(0)->Name(), "Cecha");
}

TEST_F(StatusBar, ChoosingAHelpEntryClicksItsButton) {
    std::vector<std::string> clicked;
    for (const char* name : {"Pierwszy", "Drugi", "Trzeci"})
        AddButton(name)->OnClick = [&clicked](TMStatusButton* button, bool& handled) {
            clicked.push_back(button->Name());
            handled = true;
        };
    bar->Buttons()->GetButtons(1)->SetEnabled(false);
    Show();
    // Down twice skips the disabled entry; Enter chooses, as the user's keys do.
    probe->Check = [&] {
        TPopupMenu* menu = TPopupMenu::ActivePopup();
        if (!menu) return false;
        // The key events need the control behind the popup's widget, which is found through the
        // handle stored in a widget property. Until it can be found the check answers false.
        auto* popup = FindControl(static_cast<HWND>(menu->PopupWidget()->property("brlHandle").toULongLong()));
        if (!popup) return false;
        // Nothing is selected when the menu opens, so the first Down goes to Pierwszy and the
        // second passes over the disabled Drugi to Trzeci.
        Key(popup, Qt::Key_Down);
        Key(popup, Qt::Key_Down);
        Key(popup, Qt::Key_Return);
        return true;
    };
    probe->Start();
    bar->DoShowHelp(0, 0);
    probe->Stop();
    EXPECT_EQ(clicked, (std::vector<std::string>{"Trzeci"}));
    EXPECT_EQ(TPopupMenu::ActivePopup(), nullptr);
}

TEST_F(StatusBar, AProgramsMenuStandsAboveItsButton) {
    AddButton("Pierwszy");
    TMStatusButton* second = AddButton("Drugi");
    Show();
    TPopupMenu menu(nullptr);
    for (const char* caption : {"Jeden", "Dwa"}) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(caption);
        menu.Items()->Add(item);
    }
    bool shown = false;
    probe->Check = [&] {
        TPopupMenu* open = TPopupMenu::ActivePopup();
        if (!open) return false;
        shown = true;
        open->CloseUp();
        return true;
    };
    probe->Start();
    // Returns after the probe has closed the menu, so the position and animation can be read from
    // the menu afterwards.
    second->DoPopupMenu(&menu, false);
    probe->Stop();
    ASSERT_TRUE(shown);
    const TPoint expected = bar->ClientToScreen(TPoint{ElementRect(1).Left, 0});
    EXPECT_EQ(menu.PopupPoint().X, expected.X);
    // The menu has two entries, so its top lies two menu heights above the bar's top edge, and not
    // above the screen's. Its left edge lines up with the button.
    EXPECT_EQ(menu.PopupPoint().Y, std::max(expected.Y - 2 * GetSystemMetrics(SM_CYMENU), 0));
    EXPECT_EQ(menu.MenuAnimation(), static_cast<unsigned>(maBottomToTop));

    shown = false;
    second->SetEnabled(false);
    second->DoPopupMenu(&menu, true);
    EXPECT_FALSE(shown) << "a disabled button shows no menu";
}

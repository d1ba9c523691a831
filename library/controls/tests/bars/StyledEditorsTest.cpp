// The styled edit and picker in the Classic style are the standard
// controls: typed text, its limit and change events, and the picker's
// date in both directions. In the Aero style the library paints the ring
// on the window's border.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QImage>
#include <QTest>
#include <algorithm>

#include "library/controls/TKLVEdit.h"
#include "library/controls/TKLVPanel.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "platform/Text.h"

TEST(StyledEditors, ClassicIsTheStandardEditor) {
    windows_test::StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 120);
    auto* edit = new TKLVEdit(&form);
    edit->SetParent(&form);
    // The limit is what cuts the twelve typed characters down to five below.
    edit->SetMaxLength(5);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    auto* picker = new TKLVDateTimePicker(&form);
    picker->SetParent(&form);
    picker->SetTop(40);
    // Set before OnChange is assigned further down, so this change isn't counted in picked.
    picker->SetDateTime(EncodeDate(2026, 12, 17));
    form.Show();
    Application->ProcessMessages();

    EXPECT_EQ(edit->ControlDrawStyle(), klvcdsClassic);
    EXPECT_EQ(edit->StyleElements(), 0u) << "no application style repaints it";
    edit->SetFocus();
    // Twelve key strokes arrive, "Zapis" fits, and the seven refused ones raise no change event,
    // hence 5. SetText then replaces the whole text in a single change, which makes 6.
    QTest::keyClicks(edit->Widget(), "Zapisz teraz");
    EXPECT_EQ(edit->Text(), "Zapis") << "typed through the toolkit, up to the limit";
    EXPECT_EQ(changes, 5);
    edit->SetText("ab");
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(changes, 6);

    EXPECT_EQ(picker->Text(), "2026-12-17");
    int picked = 0;
    picker->OnChange = [&](TObject*) { ++picked; };
    // Setting the date on the toolkit's widget takes the way a user's choice would: it has to
    // reach DateTime and raise OnChange once. The assertion stops the test if the widget is of
    // another class, before the pointer is used.
    auto* widget = dynamic_cast<QDateTimeEdit*>(picker->Widget());
    ASSERT_NE(widget, nullptr);
    widget->setDate(QDate(2027, 1, 2));
    EXPECT_EQ(picker->DateTime(), EncodeDate(2027, 1, 2));
    EXPECT_EQ(picked, 1);
}

TEST(StyledEditors, TheMemosLinesAreItsText) {
    windows_test::StartOffscreen();
    struct TCase {
        bool Windowed;
    };
    // The first pass edits a memo whose form was never shown, the second one on a visible form;
    // the lines have to behave the same in both.
    for (const TCase c : {TCase{false}, TCase{true}}) {
        SCOPED_TRACE(c.Windowed);
        TForm form(nullptr);
        auto* memo = new TKLVMemo(&form);
        memo->SetParent(&form);
        if (c.Windowed) form.Show();
        // Both kinds of line break are accepted in one text, and the final one ends "druga"
        // without starting a third line.
        memo->SetText("pierwsza\r\ndruga\n");
        TStrings* lines = memo->Lines();
        ASSERT_EQ(lines->Count(), 2) << "no empty line after the last break";
        EXPECT_EQ(lines->Get(0), "pierwsza");
        // The list goes from pierwsza, druga to pierwsza, druga, trzecia and then to druga,
        // trzecia. Reading it back through Text joins the lines with a bare line feed and puts
        // none at the end.
        lines->Add("trzecia");
        lines->Delete(0);
        EXPECT_EQ(memo->Text(), "druga\ntrzecia");
        lines->Clear();
        EXPECT_EQ(lines->Count(), 0);
        // Deleting from an empty list raises an error instead of being ignored.
        EXPECT_THROW(lines->Delete(0), EListError);
    }
}

namespace {

// A form with an Aero edit that has the focus, one without it, a disabled
// one, an Aero memo, a picker and a borderless Aero edit.
struct TAeroForm {
    TForm Form{nullptr};
    TKLVEdit* Focused;
    TKLVEdit* Unfocused;
    TKLVEdit* Disabled;
    TKLVEdit* Borderless;
    TKLVMemo* Memo;
    TKLVDateTimePicker* Picker;
    // The controls are placed and styled first, then the form is shown, and the focus is set last
    // because it needs a visible window. The repeated message rounds let focus changes and the
    // repaints they cause settle before a test looks.
    TAeroForm() {
        windows_test::StartOffscreen();
        Form.SetBounds(0, 0, 300, 200);
        Focused = Add<TKLVEdit>(10, 10, "w centrum");
        Unfocused = Add<TKLVEdit>(10, 40, "bez fokusu");
        Disabled = Add<TKLVEdit>(10, 70, "wyłączony");
        Disabled->SetEnabled(false);
        Borderless = Add<TKLVEdit>(10, 100, "bez ramki");
        // Comes after Add has already set the Aero style, so the border is taken from an edit that
        // was Aero with one.
        Borderless->SetBorderStyle(bsNoBorder);
        Memo = Add<TKLVMemo>(150, 10, "");
        // Replaces the one-line height of 21 that Add gives to everything it creates.
        Memo->SetBounds(150, 10, 120, 80);
        Memo->SetText("pierwsza\r\ndruga");
        Picker = new TKLVDateTimePicker(&Form);
        Picker->SetParent(&Form);
        Picker->SetBounds(150, 110, 120, 21);
        Picker->SetDateTime(EncodeDate(2026, 12, 17));
        Picker->SetControlDrawStyle(klvcdsAero);
        Form.Show();
        Focused->SetFocus();
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
    // Gives every control the same 120 by 21 size, which the tests rely on in their pixel
    // positions. The literals are UTF-8 while the controls take ANSI text, hence the conversion
    // for names with Polish letters. The form is the owner as well as the parent, so the caller
    // doesn't delete the result.
    template <class T>
    T* Add(int left, int top, const char* text) {
        auto* c = new T(&Form);
        c->SetParent(&Form);
        c->SetBounds(left, top, 120, 21);
        c->SetText(Utf8ToAnsi(text));
        c->SetControlDrawStyle(klvcdsAero);
        return c;
    }
    // Pictures the whole form, so a control's pixel has to be looked up with its offset, as At
    // does.
    QImage Grab() {
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
        return Form.Widget()->grab().toImage();
    }
};

// Takes a point relative to the control. Left and Top count from the parent, so this holds for
// controls placed directly on the form; one inside a panel would need the panel's offset too.
TColor At(const QImage& image, const TControl* c, int x, int y) {
    return windows_test::PixelOf(image, c->Left() + x, c->Top() + y);
}

}  // namespace

TEST(StyledEditors, TheAeroRingTellsFocusAndCutsItsCornersToTheParentsColour) {
    TAeroForm f;
    const QImage image = f.Grab();
    const TColor form = ColorToRGB(f.Form.Color());
    const TColor white = ColorToRGB(clWindow);
    struct TCase {
        const char* What;
        const TControl* Control;
        int X, Y;
        TColor Expected;
    };
    // Must match the size that Add sets. The frame is probed at the middle of the top edge, x =
    // 60, away from the cut corners, and the last row is y = 20.
    const int w = 120, h = 21;
    // Colours are written blue, green, red from the high byte down. The corners and the bottom row
    // of the focused edit expect the form's colour, so the ring has to paint them as background
    // and not as frame.
    const TCase cases[] = {
        {"focused frame", f.Focused, w / 2, 0, ColorToRGB(TColor(0xD77800))},
        {"focused cut corner", f.Focused, 0, 0, form},
        {"focused bottom row", f.Focused, w / 2, h - 1, form},
        {"unfocused frame in its own colour", f.Unfocused, w / 2, 0, white},
        {"unfocused cut corner", f.Unfocused, 0, 0, form},
        {"disabled frame", f.Disabled, w / 2, 0, ColorToRGB(TColor(0xA0A0A0))},
        {"memo frame", f.Memo, 60, 0, white},
        {"memo cut corner", f.Memo, 0, 0, form},
        {"picker cut corner", f.Picker, 0, 0, form},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(At(image, c.Control, c.X, c.Y), c.Expected);
    }
    // The border ring is the window's own: the client is two pixels in.
    EXPECT_EQ(f.Focused->ClientWidth(), w - 4);
    // Without a border the Aero edit is the Classic one.
    EXPECT_EQ(f.Borderless->ClientWidth(), w);
    // The style is still set to Aero here; it is the missing border that keeps it from being
    // active.
    EXPECT_FALSE(f.Borderless->AeroActive());
    windows_test::ExpectLikeReference(image, "library/controls/tests/reference/styled-editors-aero", 24);
}

TEST(StyledEditors, TheFocusFrameFollowsTheFocusAndTheClassicStyleGivesTheBorderBack) {
    TAeroForm f;
    // From here on the field names are the wrong way round: Unfocused has the focus and Focused
    // has lost it.
    f.Unfocused->SetFocus();
    QImage image = f.Grab();
    EXPECT_EQ(At(image, f.Unfocused, 60, 0), ColorToRGB(TColor(0xD77800)));
    EXPECT_EQ(At(image, f.Focused, 60, 0), ColorToRGB(clWindow));
    // The edit keeps the focus while its style changes. The client gets back the two pixels on
    // each side that the ring took, 116 to 120.
    f.Unfocused->SetControlDrawStyle(klvcdsClassic);
    EXPECT_EQ(f.Unfocused->ClientWidth(), 120);
    // The toolkit's own frame again, not the ring's.
    image = f.Grab();
    // The two colours ruled out are the ring's focused and unfocused ones, so a leftover ring is
    // caught in either state.
    EXPECT_NE(At(image, f.Unfocused, 60, 0), ColorToRGB(TColor(0xD77800)));
    EXPECT_NE(At(image, f.Unfocused, 60, 0), ColorToRGB(clWindow));
}

TEST(StyledEditors, ADisabledAeroEditShowsTheColourTheParentRuleFindsWithItsTextInTheDisabledColour) {
    windows_test::StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* coloured = new TKLVPanel(&form);
    coloured->SetParent(&form);
    coloured->SetBounds(150, 0, 140, 60);
    // Makes the panel paint its own colour instead of its parent's background, which gives the
    // search a colour to find.
    coloured->SetParentBackground(false);
    coloured->SetColor(TColor(0x80E0F0));
    // A panel the rule passes over: the form behind it answers.
    auto* passed = new TKLVPanel(&form);
    passed->SetParent(&form);
    passed->SetBounds(0, 80, 140, 60);
    passed->SetParentBackground(false);
    passed->SetColor(TColor(0x2020F0));
    passed->SetIgnoreAsParentColor(true);
    struct TCase {
        const char* What;
        TWinControl* Parent;
        TColor Expected;
    };
    // The third row expects the same colour as the first, though its panel is red: the passed-over
    // panel must not answer.
    const TCase cases[] = {
        {"on the form", &form, ColorToRGB(form.Color())},
        {"on a panel of its own colour", coloured, ColorToRGB(TColor(0x80E0F0))},
        {"on a panel passed over", passed, ColorToRGB(form.Color())},
    };
    form.Show();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Created on a form that is already visible, then styled and disabled, so the colours have
        // to follow changes made to a live window. The parent is also the owner and frees the
        // edit.
        auto* edit = new TKLVEdit(c.Parent);
        edit->SetParent(c.Parent);
        edit->SetBounds(10, 10, 120, 21);
        edit->SetText(Utf8ToAnsi("wyłączony"));
        edit->SetControlDrawStyle(klvcdsAero);
        edit->SetEnabled(false);
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
        const QImage image = edit->Widget()->grab().toImage();
        // The client's right end, past the text, and the ring's fill.
        EXPECT_EQ(windows_test::PixelOf(image, 120 - 8, 10), c.Expected);
        EXPECT_EQ(windows_test::PixelOf(image, 1, 10), c.Expected);
        // Smoothed glyphs blend the text colour into the background: their
        // darkest pixel is the text colour itself, never the black of an
        // enabled edit.
        int darkest = 255;
        // The ranges leave out the two-pixel ring and cover the start of the text. Red alone
        // stands for brightness; if no text were drawn, the result would be the background's red,
        // 0xF0 on the coloured panel.
        for (int y = 2; y < 19; ++y)
            for (int x = 2; x < 60; ++x)
                darkest = std::min<int>(darkest, GetRValue(windows_test::PixelOf(image, x, y)));
        // The margin is wider upwards because smoothing can leave even the darkest pixel slightly
        // lighter than the text colour, while a clearly darker one would mean the wrong colour.
        EXPECT_GE(darkest, int(GetRValue(DefaultAeroColorDisabledText)) - 2);
        EXPECT_LE(darkest, int(GetRValue(DefaultAeroColorDisabledText)) + 8);
    }
}

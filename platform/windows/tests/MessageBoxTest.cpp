// The layer's message box answered with keys while it is shown.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

TEST(MessageBoxForm, ButtonsDefaultsAndEscapeFollowTheFlags) {
    StartOffscreen();
    struct TCase {
        const char* Name;
        int Flags;
        Qt::Key Key;
        int Answer;
    };
    // The flags choose both the buttons and the default. MB_DEFBUTTON2 makes No the default of Yes
    // and No, and MB_DEFBUTTON3 makes Ignore the default of the last set, so Enter gives IDNO and
    // IDIGNORE.
    const TCase cases[] = {
        {"OK alone: Esc is OK", MB_OK, Qt::Key_Escape, IDOK},
        {"Esc cancels", MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
        {"Enter takes the first by default", MB_YESNOCANCEL, Qt::Key_Return, IDYES},
        {"the second as default", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {"the third as default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, Qt::Key_Return, IDIGNORE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunningClock clock;
        TTimer timer(nullptr);
        timer.SetInterval(20);
        // MessageBox does not return until it is answered, so the key has to come from a timer
        // that fires inside its loop.
        timer.OnTimer = [&](TObject*) {
            QWidget* focused = QApplication::focusWidget();
            // As long as no widget has the focus there is nothing to send the key to, and the next
            // tick tries again.
            if (!focused) return;
            // Switched off before the key is sent, so that each box gets one key.
            timer.SetEnabled(false);
            QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier);
            QApplication::sendEvent(focused, &press);
        };
        EXPECT_EQ(Application->MessageBox(u"Question?", u"Box", c.Flags), c.Answer);
    }
}

namespace {

// What a shown box holds, read from inside its modal loop.
struct TBoxSeen {
    int Width = 0, Height = 0;
    TRect Text;
    int ButtonsTop = 0;
    std::vector<std::string> Buttons;
    bool Icon = false;
};

// Shows a box, reads it from a timer tick inside its modal loop and closes it from there, so the
// call returns by itself.
TBoxSeen LookAt(const UnicodeString& text, int flags) {
    TBoxSeen seen;
    TRunningClock clock;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        // The box is found through the control that has the focus. Until there is one, the tick
        // leaves the timer running.
        TWinControl* focused = FindControl(GetFocus());
        TCustomForm* box = focused ? focused->ParentForm() : nullptr;
        if (!box) return;
        timer.SetEnabled(false);
        seen.Width = box->Width();
        seen.Height = box->Height();
        // Buttons are collected in the order of the form's controls, which the tests compare as it
        // is. ButtonsTop is that of the last button found, and Text that of the last label.
        for (int i = 0; i < box->ControlCount(); ++i) {
            TControl* c = box->Controls(i);
            if (auto* b = dynamic_cast<TButton*>(c)) {
                seen.Buttons.push_back(AnsiToUtf8(b->Caption()));
                seen.ButtonsTop = b->Top();
            }
            if (dynamic_cast<TLabel*>(c)) seen.Text = c->BoundsRect();
            if (dynamic_cast<TImage*>(c)) seen.Icon = true;
        }
        // A box of Yes and No has no Esc.
        box->SetModalResult(mrCancel);
    };
    Application->MessageBox(text, u"Box", flags);
    return seen;
}

// The height a text takes in the box's font at a width.
int TextHeight(const UnicodeString& text, int width) {
    TForm form(nullptr);
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas c(screen.get());
    c.Font()->Assign(form.Font());
    // The rectangle starts without a height. DT_CALCRECT draws nothing and sets the rectangle to
    // the room the text takes when broken at the given width.
    TRect r{0, 0, width, 0};
    c.DrawText(UnicodeToAnsi(text), r, DT_WORDBREAK | DT_CALCRECT);
    return r.Height();
}

}  // namespace

// A long message (an FTP server's refusal with its whole reply) makes the
// box wider and taller, never wider than the screen, with the whole text
// above the buttons; the buttons speak Polish and the question shows its icon.
TEST(MessageBoxForm, TheBoxFitsItsTextWithinTheScreenInThePolishOfTheProgramWithItsIcon) {
    StartOffscreen();
    UnicodeString longText = u"Błąd połączenia z serwerem FTP ftp.sklep.example.pl:21: ";
    // Twelve sentences of 67 characters, over 800 in all, too long to stay on one line.
    for (int i = 0; i < 12; ++i) longText += u"530 Login incorrect, the server refused the user and its password. ";
    const TBoxSeen shortBox = LookAt(u"Zapisano.", MB_OK);
    const TBoxSeen longBox = LookAt(longText, MB_OK | MB_ICONERROR);
    EXPECT_GT(longBox.Width, shortBox.Width);
    EXPECT_LE(longBox.Width, Screen->Width());
    EXPECT_LE(longBox.Height, Screen->Height());
    EXPECT_GT(longBox.Height, shortBox.Height);
    // Measured at the width the label really got, so the check holds whatever width the box has
    // chosen.
    EXPECT_GE(longBox.Text.Height(), TextHeight(longText, longBox.Text.Width())) << "the whole text is shown";
    EXPECT_LE(longBox.Text.Bottom, longBox.ButtonsTop) << "the text stands above the OK button";
    EXPECT_TRUE(longBox.Icon);
    EXPECT_FALSE(shortBox.Icon) << "no icon flag, no icon";

    const TBoxSeen question = LookAt(u"Czy rzeczywiście zamknąć program?", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(question.Buttons, (std::vector<std::string>{"&Tak", "&Nie"}));
    EXPECT_TRUE(question.Icon);
    EXPECT_EQ(LookAt(u"?", MB_YESNOCANCEL).Buttons, (std::vector<std::string>{"&Tak", "&Nie", "Anuluj"}));
    // Przerwij and Ponów begin with the same letter, so the second has its accelerator on the o.
    // The captions are compared with the & in them, which fixes these letters too.
    EXPECT_EQ(LookAt(u"?", MB_ABORTRETRYIGNORE).Buttons, (std::vector<std::string>{"&Przerwij", "P&onów", "&Ignoruj"}));
}

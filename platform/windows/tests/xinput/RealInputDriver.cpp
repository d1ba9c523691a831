// Runs the window layer on a real X server (the test starts one) and feeds
// it real input through xdotool; prints what the controls received, one
// scenario after another:
//
//   scenario <name>
//   <control>:<what>
//
// The X server stamps every event as xdotool makes it, and holds the mouse
// for the window a button went down in, so the events may wait in the
// queue while xdotool runs and still carry their timing and grab.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/windows/Buttons.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"
#include "platform/windows/Menus.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

using xinput::Centre;
using xinput::Drain;
using xinput::XDo;

namespace {

std::vector<std::string> Trace;

class TProbe : public TCustomControl {
public:
    TProbe(TComponent* owner, const char* name) : TCustomControl(owner) {
        SetName(name);
        SetTabStop(true);
    }

protected:
    void Dispatch(TMessage& m) override {
        if (m.Msg == WM_GETDLGCODE) {
            m.Result = ClaimKeys ? DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS : 0;
            return;
        }
        if (m.Msg == WM_SETFOCUS) Note("focus");
        TCustomControl::Dispatch(m);
    }
    void KeyDown(int& key, TShiftState) override { Note("KeyDown " + std::to_string(key) + Repeat()); }
    void KeyUp(int& key, TShiftState) override { Note("KeyUp " + std::to_string(key)); }
    void KeyPress(char& key) override { Typed += key; }
    void MouseDown(TMouseButton, TShiftState shift, int x, int y) override {
        Note(std::string(shift.Contains(ssDouble) ? "double " : "down ") + Point(x, y));
    }
    void MouseMove(TShiftState shift, int x, int y) override {
        // Only moves with the button held and outside the control matter.
        if (!shift.Contains(ssLeft) || (x >= 0 && y >= 0 && x < Width() && y < Height())) return;
        const bool captured = GetCapture() == Handle();
        if (!FOutsideNoted) Note(std::string("move outside") + (captured ? " captured" : ""));
        FOutsideNoted = true;
    }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override {
        FOutsideNoted = false;
        Note("up " + std::string(x < 0 || y < 0 || x >= Width() || y >= Height() ? "outside" : "inside"));
    }

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Note(const std::string& what) { Trace.push_back(std::string(Name()) + ":" + what); }
    std::string Repeat() const { return LastKeyRepeated ? " repeat" : ""; }
    bool FOutsideNoted = false;

public:
    // The characters its KeyPress received, as Windows-1250 bytes.
    AnsiString Typed;
    static inline bool LastKeyRepeated = false;
    // Whether the probes take Tab, arrows, Enter and Esc themselves.
    static inline bool ClaimKeys = true;
};

// Drains until the scenario's last event has come (see xinput::DrainUntil).
void DrainUntil(const std::string& prefix, int count = 1) { xinput::DrainUntil(Trace, prefix, count); }

void Report(const char* scenario) {
    std::printf("scenario %s\n", scenario);
    for (const auto& line : Trace) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    Trace.clear();
}

// Every character the X keyboard makes reaches an edit, a memo and a
// custom control's KeyPress as itself: the table through the Polish
// layout, whose AltGr letters and dead keys have no virtual key of their own.
int Typing() {
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 600, 300);
    auto* edit = new TEdit(form);
    edit->SetBounds(20, 20, 560, 24);
    edit->SetParent(form);
    auto* memo = new TMemo(form);
    memo->SetBounds(20, 60, 560, 80);
    memo->SetParent(form);
    auto* probe = new TProbe(form, "probe");
    probe->SetBounds(20, 160, 560, 100);
    probe->SetParent(form);
    form->Show();
    xinput::WaitUntilExposed(form);
    if (!xinput::SetLayout("pl")) std::printf("setxkbmap failed\n");
    const std::string scratch = "/tmp/brassel-typing-" + std::to_string(getpid()) + ".txt";
    auto typeInto = [&](TWinControl* target, const char* scenario, const std::function<AnsiString()>& text) {
        XDo("mousemove " + Centre(target));
        target->SetFocus();
        Drain();
        const std::string typed = xinput::TypeTable(scratch, [&] { return Utf16ToUtf8(AnsiToUnicode(text())); });
        std::printf("scenario %s\ntyped:%s\n", scenario, typed.c_str());
        std::fflush(stdout);
    };
    typeInto(edit, "edit", [&] { return edit->Text(); });
    typeInto(memo, "memo", [&] { return memo->Text(); });
    typeInto(probe, "custom control", [&] { return probe->Typed; });
    delete form;
    return 0;
}

// Alt with a caption's accelerator chooses the tab or clicks the speed
// button, and types nothing into the edit that has the focus.
int Accelerators() {
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 420, 300);
    auto* edit = new TEdit(form);
    edit->SetBounds(20, 20, 200, 24);
    edit->SetParent(form);
    auto* pages = new TPageControl(form);
    pages->SetBounds(20, 60, 380, 150);
    pages->SetParent(form);
    for (const char* caption : {"&Pierwsza", "&Druga"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
    }
    auto* rows = new TSpeedButton(form);
    rows->SetBounds(20, 230, 100, 24);
    rows->SetCaption("&Wiersze");
    rows->SetParent(form);
    rows->OnClick = [](TObject*) { Trace.push_back("speed:click"); };
    form->Show();
    xinput::WaitFor([&] { return form->Widget()->windowHandle() && form->Widget()->windowHandle()->isExposed(); });
    XDo("mousemove " + Centre(edit));
    edit->SetFocus();
    xinput::WaitFor([&] { return form->Widget()->windowHandle()->isActive() && edit->Focused(); });
    XDo("key alt+d");
    xinput::WaitFor([&] { return pages->ActivePageIndex() == 1; });
    XDo("key alt+w");
    DrainUntil("speed:click");
    // A letter no caption marks, then a plain one: only the plain one types.
    XDo("key alt+q q");
    xinput::WaitFor([&] { return !edit->Text().empty(); });
    Trace.push_back("page:" + std::to_string(pages->ActivePageIndex()));
    Trace.push_back("edit:" + std::string(edit->Text()));
    Report("accelerators");

    // An open menu's marked letter chooses its item, alone or with Alt. The
    // Esc typed after it finds the choice made (or, without one, closes
    // the menu, and the report shows that nothing was chosen).
    TPopupMenu menu(nullptr);
    for (const char* caption : {"&Nowy", "Dr&uk", "&Koniec"}) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(caption);
        item->OnClick = [caption](TObject*) { Trace.push_back(std::string("menu:") + caption); };
        menu.Items()->Add(item);
    }
    for (const char* keys : {"u Escape", "alt+k Escape"}) {
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            TPopupMenu* open = TPopupMenu::ActivePopup();
            QWidget* popup = open ? open->PopupWidget() : nullptr;
            if (!popup || !popup->windowHandle() || !popup->windowHandle()->isExposed() ||
                QApplication::activePopupWidget() != popup)
                return;
            timer.stop();
            XDo(std::string("key ") + keys);
        });
        timer.start();
        menu.Popup(150, 150);
    }
    Report("menu");
    delete form;
    return 0;
}

// A password edit shows a star for each character typed and lets nothing
// be copied or cut out of it; the program still reads what was typed.
int Password() {
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 420, 200);
    auto make = [form](int top) {
        auto* e = new TEdit(form);
        e->SetBounds(20, top, 300, 24);
        e->SetParent(form);
        return e;
    };
    TEdit* secret = make(20);
    secret->SetPasswordChar('*');
    TEdit* stars = make(60);  // the picture the secret must make
    TEdit* plain = make(100);
    plain->SetText("jawne");
    form->Show();
    xinput::WaitUntilExposed(form);
    XDo("mousemove " + Centre(secret));
    secret->SetFocus();
    xinput::WaitFor([&] { return form->Widget()->windowHandle()->isActive() && secret->Focused(); });
    XDo("type --delay 8 'Tajne#Haslo1'");
    xinput::WaitFor([&] { return secret->Text().size() >= 12; });
    // The plain text goes to the clipboard first: a copy out of the secret
    // that worked would replace it.
    plain->SetFocus();
    xinput::WaitFor([&] { return plain->Focused(); });
    XDo("key ctrl+a ctrl+c");
    xinput::WaitFor([] { return QApplication::clipboard()->text() == "jawne"; });
    secret->SetFocus();
    xinput::WaitFor([&] { return secret->Focused(); });
    XDo("key ctrl+a ctrl+c ctrl+x");
    Drain();
    plain->SetFocus();
    xinput::WaitFor([&] { return plain->Focused(); });
    XDo("key End ctrl+v");
    xinput::WaitFor([&] { return plain->Text().size() > 5; });
    stars->SetText(AnsiString(secret->Text().size(), '*'));
    // The same style sheet as the secret's, so that only the text can differ.
    auto* secretWidget = dynamic_cast<QLineEdit*>(secret->Widget());
    stars->Widget()->setStyleSheet(secretWidget->styleSheet());
    Drain();
    auto picture = [](TEdit* e) {
        const QPixmap p = e->Widget()->grab();
        return p.toImage().convertToFormat(QImage::Format_RGB32);
    };
    std::printf("scenario password\ntext:%s\nshown:%s\nclipboard:%s\nplain:%s\npicture:%s\n",
                std::string(secret->Text()).c_str(), secretWidget->displayText().toStdString().c_str(),
                QApplication::clipboard()->text().toStdString().c_str(), std::string(plain->Text()).c_str(),
                picture(secret) == picture(stars) ? "stars" : "other");
    std::fflush(stdout);
    delete form;
    return 0;
}

std::string WindowId(TForm* form) { return std::to_string(form->Widget()->winId()); }

std::string Size(TControl* c) { return std::to_string(c->Width()) + "x" + std::to_string(c->Height()); }

// The window manager's sizes become the form's (the test runs openbox): a
// sizable form follows a resize and a maximize with its aligned and
// anchored children; a single-border form tells the manager it keeps its
// size and cannot be maximized.
int WindowManager() {
    auto* sizable = new TForm(nullptr);
    sizable->SetBounds(40, 60, 400, 300);
    auto* client = new TProbe(sizable, "client");
    client->SetParent(sizable);
    client->SetAlign(alClient);
    auto* corner = new TButton(sizable);
    corner->SetBounds(300, 250, 80, 24);
    corner->SetParent(sizable);
    corner->SetAnchors(TAnchors{akRight, akBottom});
    client->SetVisible(true);
    auto* fixed = new TForm(nullptr);
    fixed->SetBorderStyle(bsSingle);
    fixed->SetBounds(500, 60, 300, 200);
    for (TForm* f : {sizable, fixed}) {
        f->Show();
        xinput::WaitFor([f] { return f->Widget()->windowHandle() && f->Widget()->windowHandle()->isExposed(); });
    }
    auto report = [&](const char* scenario) {
        const char* states[] = {"normal", "minimized", "maximized"};
        std::printf("scenario %s\nsizable:%s %s\nclient:%s\ncorner:%d,%d\nfixed:%s %s\n", scenario,
                    Size(sizable).c_str(), states[sizable->WindowState()], Size(client).c_str(),
                    sizable->ClientWidth() - corner->Left(), sizable->ClientHeight() - corner->Top(),
                    Size(fixed).c_str(), states[fixed->WindowState()]);
        std::fflush(stdout);
    };
    report("shown");

    // The manager takes the requests in turn: once the sizable form has its
    // new size, the fixed one's request has been answered too.
    XDo("windowsize " + WindowId(fixed) + " 500 400 windowsize " + WindowId(sizable) + " 600 450");
    xinput::WaitFor([&] { return sizable->Width() == 600 && sizable->Height() == 450; });
    report("sized");

    auto doubleClickTitle = [](TForm* f) {
        const TPoint title = f->ClientToScreen(TPoint{f->ClientWidth() / 2, -8});
        XDo("mousemove " + std::to_string(title.X) + " " + std::to_string(title.Y) + " click --repeat 2 --delay 80 1");
    };
    doubleClickTitle(fixed);
    doubleClickTitle(sizable);
    xinput::WaitFor([&] { return sizable->WindowState() == wsMaximized && sizable->Width() > 900; });
    report("maximized");
    doubleClickTitle(sizable);
    xinput::WaitFor([&] { return sizable->WindowState() == wsNormal && sizable->Width() == 600; });
    report("restored");

    const std::string allowed = "xprop -id " + WindowId(fixed) + " _NET_WM_ALLOWED_ACTIONS";
    if (FILE* p = popen(allowed.c_str(), "r")) {
        char line[1024] = {};
        if (std::fgets(line, sizeof line, p)) std::printf("scenario allowed\nactions:%s", line);
        pclose(p);
    }
    delete fixed;
    delete sizable;

    // A form placed at the work area's corner: its bounds are its client's,
    // so the frame the manager puts round it would lie past the work area;
    // once the frame is known the form is moved in. A move of the user's
    // past the edge afterwards stays as it is.
    auto* placed = new TForm(nullptr);
    placed->SetBounds(0, 0, 200, 100);
    placed->Show();
    QWidget* w = placed->Widget();
    const QRect work = w->screen()->availableGeometry();
    xinput::WaitFor([w, work] { return w->frameGeometry() != w->geometry() && work.contains(w->frameGeometry()); });
    const QRect frame = w->frameGeometry();
    std::printf("scenario placed\nframe:%d,%d\nbounds:%s\n", frame.x() - work.x(), frame.y() - work.y(),
                placed->Left() == w->geometry().x() && placed->Top() == w->geometry().y() ? "the client's" : "other");
    std::fflush(stdout);
    XDo("windowmove " + WindowId(placed) + " 300 -40");
    xinput::WaitFor([placed] { return placed->Top() < 0; });
    // A few more rounds, in which a fit would have moved it back.
    for (int i = 0; i < 30; ++i) {
        Application->ProcessMessages();
        usleep(10000);
    }
    std::printf("scenario moved\nframe:%s\n", work.contains(w->frameGeometry()) ? "inside" : "past the top");
    std::printf("bounds:%s\n",
                placed->Left() == w->geometry().x() && placed->Top() == w->geometry().y() ? "the client's" : "other");
    delete placed;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    if (argc > 1 && std::string(argv[1]) == "typing") return Typing();
    if (argc > 1 && std::string(argv[1]) == "window-manager") return WindowManager();
    if (argc > 1 && std::string(argv[1]) == "accelerators") return Accelerators();
    if (argc > 1 && std::string(argv[1]) == "password") return Password();
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    auto* a = new TProbe(form, "a");
    a->SetBounds(20, 20, 150, 100);
    a->SetParent(form);
    auto* b = new TProbe(form, "b");
    b->SetBounds(200, 20, 150, 100);
    b->SetParent(form);
    auto* button = new TButton(form);
    button->SetCaption("&Szczeg\xF3\xB3y");
    button->SetBounds(20, 200, 120, 26);
    button->SetParent(form);
    button->OnClick = [](TObject*) { Trace.push_back("button:click"); };
    b->OnMouseWheel = [](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        Trace.push_back("b:wheel " + std::to_string(delta));
        handled = true;
    };
    // The key data of each key: bit 30 says the key was down already.
    Application->OnMessage = [](TMessage& m, HWND, bool&) {
        if (m.Msg == WM_KEYDOWN) TProbe::LastKeyRepeated = m.LParam & KF_REPEAT_BIT;
    };
    form->SetActiveControl(a);
    form->Show();
    xinput::WaitUntilExposed(form);
    XDo("mousemove " + Centre(a));
    a->SetFocus();
    Drain();
    Trace.clear();

    XDo("key KP_Add KP_Subtract KP_Multiply KP_Divide");
    DrainUntil("a:KeyUp 111");
    Report("keypad");

    XDo("keydown a sleep 1.5 keyup a");
    DrainUntil("a:KeyUp 65");
    Report("held");

    b->SetFocus();
    XDo("mousemove " + Centre(a) + " click 5");
    DrainUntil("b:wheel");
    Report("wheel");

    XDo("mousemove " + Centre(a) + " mousedown 1 mousemove 900 700 mousemove 950 720 mouseup 1");
    DrainUntil("a:up");
    Report("drag");

    // The double-click time is 500 ms: 300 ms apart is a double click,
    // 800 ms apart two single ones.
    XDo("mousemove " + Centre(a) + " click --repeat 2 --delay 300 1 sleep 1 click --repeat 2 --delay 800 1");
    DrainUntil("a:up", 4);
    Report("clicks");

    // Tab walks the tab stops in tab order when the control leaves it to
    // the form; Alt with the accelerator presses the button.
    TProbe::ClaimKeys = false;
    a->SetFocus();
    Drain();
    Trace.clear();
    XDo("key Tab");
    Drain();
    XDo("key Tab");
    Drain();
    XDo("key alt+s");
    DrainUntil("button:click");
    Report("dialog keys");

    Application->OnMessage = nullptr;
    delete form;
    return 0;
}

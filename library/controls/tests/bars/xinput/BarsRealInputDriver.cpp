// The bars on a real X server (the test starts one) with real keys and the
// wheel from xdotool; prints what they did, one scenario after another:
//
//   scenario <name>
//   clicked:<button>   a status button's click
//   panel:<position>   the filter panel's vertical scroll position
//   focus:<name>       the control that has the focus
//   order:<names>      the tool panel's items after a drag
//   dragging:<0|1>     whether the tool panel is still dragging
//   scrolled:<0|1>     whether the tool panel scrolled while the pointer
//                      rested at its bottom edge (and then whether it went
//                      on after the release)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "library/controls/TMAdvFilterPanel.h"
#include "library/controls/TMStatusButtonBar.h"
#include "library/controls/TMToolPanel.h"
#include "platform/windows/ActnList.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

using xinput::Centre;
using xinput::Drain;
using xinput::XDo;

namespace {

std::vector<std::string> Trace;

void Report(const char* scenario) {
    std::printf("scenario %s\n", scenario);
    for (const auto& line : Trace) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    Trace.clear();
}

}  // namespace

int main() {
    Application->Initialize();
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    auto* edit = new TEdit(form);
    edit->SetName("edit");
    edit->SetBounds(10, 10, 100, 21);
    edit->SetParent(form);
    auto* panel = new TMAdvFilterPanel(form);
    panel->SetBounds(10, 60, 300, 60);
    panel->SetParent(form);
    for (int i = 0; i < 30; ++i) {
        TMFilterButton* b = panel->Buttons()->Add();
        b->SetCaption("Filtr" + std::to_string(i + 1));
        b->SetText("wartosc");
    }
    auto* tools = new TMToolPanel(form);
    tools->SetBounds(10, 130, 300, 100);
    tools->SetParent(form);
    tools->Buttons()->BeginUpdate();
    for (const char* name : {"A", "a1", "a2", "a3", "a4"}) {
        TMToolPanelButton* b = tools->Buttons()->Add();
        b->SetName(name);
        b->SetIsSection(name[0] == 'A');
    }
    tools->Buttons()->EndUpdate();
    auto* bar = new TMStatusButtonBar(form);
    bar->SetParent(form);
    // The dialogs' four hidden navigation buttons and the main window's three.
    struct TKey {
        const char* Name;
        TShortCut Key;
        bool Visible;
    };
    const TKey keys[] = {
        {"PrevCtrl", ShortCut(VK_UP, {}), false},  {"NextCtrl", ShortCut(VK_DOWN, {}), false},
        {"Enter", ShortCut(VK_RETURN, {}), false}, {"CtrlEnter", ShortCut(VK_RETURN, {ssCtrl}), false},
        {"Zapisz", ShortCut(VK_F2, {}), true},     {"Drukuj", ShortCut(VK_F2, {ssAlt}), true},
        {"Anuluj", ShortCut(VK_ESCAPE, {}), true},
    };
    for (const TKey& k : keys) {
        TMStatusButton* b = bar->Buttons()->Add();
        b->SetText(k.Name);
        b->SetShortCut(k.Key);
        b->SetVisible(k.Visible);
        b->OnClick = [](TMStatusButton* button, bool& handled) {
            Trace.push_back("clicked:" + button->Name());
            handled = true;
        };
    }
    form->SetActiveControl(edit);
    form->Show();
    xinput::WaitUntilExposed(form);
    // With no window manager the keys go to the window under the pointer;
    // the first key waits until the window has the keyboard, which a loaded
    // machine can give it later than the first drain; the bound is one for
    // a keyboard that never comes.
    XDo("mousemove " + Centre(edit));
    edit->SetFocus();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!form->Widget()->windowHandle()->isActive() && std::chrono::steady_clock::now() < deadline) Drain();
    Drain();
    Trace.clear();

    int pressed = 0;
    for (const char* key : {"Up", "Down", "Return", "ctrl+Return", "F2", "alt+F2", "Escape"}) {
        XDo(std::string("key ") + key);
        xinput::DrainUntil(Trace, "clicked:", ++pressed);
    }
    Report("bar keys");

    // The wheel over the panel scrolls it although the edit keeps the focus.
    XDo("mousemove " + Centre(panel));
    Drain();
    XDo("mousemove_relative 3 3");
    Drain();
    XDo("click 5");
    xinput::WaitFor([&] { return panel->VertScrollBar()->Position() != 0; });
    Trace.push_back("panel:" + std::to_string(panel->VertScrollBar()->Position()));
    TWinControl* focused = FindControl(GetFocus());
    Trace.push_back("focus:" + std::string(focused ? focused->Name() : "none"));
    Report("wheel");

    // A drag in the tool panel: press on a1, move in steps to the right
    // half of a3 and let go there; the toolkit's own capture goes before
    // the release arrives, and the drop must still happen.
    auto screenCentre = [&](const char* name, int dx) {
        TRect r;
        tools->ButtonByName(name)->GetTotalRect(r);
        tools->TotalRect2ClientRect(r);
        const TPoint p = tools->ClientToScreen(TPoint{(r.Left + r.Right) / 2 + dx, (r.Top + r.Bottom) / 2});
        return std::to_string(p.X) + " " + std::to_string(p.Y);
    };
    XDo("mousemove " + screenCentre("a1", 0));
    Drain();
    XDo("mousedown 1");
    Drain();
    XDo("mousemove " + screenCentre("a1", 4));
    Drain();
    XDo("mousemove " + screenCentre("a3", 0));
    Drain();
    XDo("mousemove " + screenCentre("a3", 10));
    xinput::WaitFor([&] { return tools->InDragMode(); });
    Trace.push_back(std::string("dragging:") + (tools->InDragMode() ? "1" : "0"));
    XDo("mouseup 1");
    xinput::WaitFor([&] { return !tools->InDragMode(); });
    std::string order;
    for (int i = 0; i < tools->Buttons()->Count(); ++i)
        order += (i ? "," : "") + tools->Buttons()->GetButtons(i)->Name();
    Trace.push_back("order:" + order);
    Trace.push_back(std::string("dragging:") + (tools->InDragMode() ? "1" : "0"));
    Report("tool drag");

    // Held at the bottom edge during a drag, the panel scrolls on its own
    // timer until the button comes up; after that it stays.
    tools->Buttons()->BeginUpdate();
    for (int i = 0; i < 30; ++i) tools->Buttons()->Add()->SetName("b" + std::to_string(i + 1));
    tools->Buttons()->EndUpdate();
    Drain();
    const int top = tools->VertScrollBar()->Position();
    const TPoint edge = tools->ClientToScreen(TPoint{tools->ClientWidth() / 2, tools->ClientHeight() - 2});
    XDo("mousemove " + screenCentre("a2", 0));
    Drain();
    XDo("mousedown 1");
    Drain();
    XDo("mousemove " + screenCentre("a2", 6));
    Drain();
    XDo("mousemove " + std::to_string(edge.X) + " " + std::to_string(edge.Y));
    // The panel's timer runs on the real clock: pump until it has ticked
    // (or give up after a long while, which the test then reports).
    for (int i = 0; i < 300 && tools->VertScrollBar()->Position() == top; ++i) {
        Drain();
        usleep(10000);
    }
    Trace.push_back(std::string("dragging:") + (tools->InDragMode() ? "1" : "0"));
    Trace.push_back(std::string("scrolled:") + (tools->VertScrollBar()->Position() > top ? "1" : "0"));
    XDo("mouseup 1");
    xinput::WaitFor([&] { return !tools->InDragMode(); });
    const int released = tools->VertScrollBar()->Position();
    for (int i = 0; i < 30; ++i) {
        Drain();
        usleep(10000);
    }
    Trace.push_back(std::string("dragging:") + (tools->InDragMode() ? "1" : "0"));
    Trace.push_back(std::string("scrolled:") + (tools->VertScrollBar()->Position() != released ? "1" : "0"));
    Report("tool auto-scroll");

    delete form;
    return 0;
}

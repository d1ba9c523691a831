// Runs the editors' popups and the combo box's list on a real X server (the
// test starts one) and feeds them real clicks and keys through xdotool;
// prints what happened, one scenario after another:
//
//   scenario <name>
//   <what>
//
// A popup of the editors is a window that never takes the focus, so a
// click outside it lands on the form; the combo box's list is a popup of
// the toolkit that takes the mouse, so a click outside only closes it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMEditor.h"
#include "library/controls/TMInplaceEdit.h"
#include "library/controls/TMPopupCalendar.h"
#include "library/controls/TMPopupListbox.h"
#include "platform/windows/Forms.h"

namespace {

std::vector<std::string> Trace;

void Note(const std::string& what) { Trace.push_back(what); }

bool XDo(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// Takes every event the server has sent meanwhile.
void Drain() {
    for (int i = 0; i < 20; ++i) {
        QApplication::sync();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Application->ProcessMessages();
    }
}

std::string At(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

std::string Centre(TControl* c) { return At(c->ClientToScreen(TPoint{c->Width() / 2, c->Height() / 2})); }

// A screen point of the form that no control covers.
std::string Outside(TForm* form) { return At(form->ClientToScreen(TPoint{380, 280})); }

void Report(const char* scenario) {
    std::printf("scenario %s\n", scenario);
    for (const auto& line : Trace) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    Trace.clear();
}

bool Shown(TWinControl* popup) { return popup && popup->Widget() && popup->Widget()->isVisible(); }

}  // namespace

int main() {
    Application->Initialize();
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 420, 320);

    auto* list = new TMEditor(form);
    list->SetBounds(20, 20, 150, 22);
    list->SetParent(form);
    list->SetEditStyle(mesDrop);
    TStringList items;
    for (const char* item : {"Alfa", "Beta", "Gamma"}) items.Add(item);
    list->SetDropList(&items);
    list->SetText("Alfa");
    list->OnAcceptText = [](TMCustomGrid*, int, int, const AnsiString& value, int) { Note("list:taken " + value); };

    auto* calendar = new TMEditor(form);
    calendar->SetBounds(20, 60, 150, 22);
    calendar->SetParent(form);
    calendar->SetEditStyle(mesCalendar);
    calendar->OnPrepareCalendar = [](TMCustomGrid*, int, int, TMCalendarData& data) {
        data.Date = EncodeDate(2026, 3, 12);
    };
    calendar->OnAcceptDateTime = [](TMCustomGrid*, int, int, TDateTime) { Note("calendar:taken"); };

    auto* combo = new TKLVComboBox(form);
    combo->SetBounds(220, 20, 150, 21);
    combo->SetParent(form);
    for (const char* item : {"one", "two", "three"}) combo->Items()->Add(item);
    combo->SetItemIndex(0);
    combo->OnChange = [combo](TObject*) { Note("combo:change " + std::to_string(combo->ItemIndex())); };
    combo->OnCloseUp = [](TObject*) { Note("combo:closeup"); };

    form->SetActiveControl(list);
    form->Show();
    for (int i = 0; i < 200 && !(form->Widget()->windowHandle() && form->Widget()->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    XDo("mousemove " + Centre(list));
    list->SetFocus();
    Drain();
    Trace.clear();

    // Alt+Down opens the list, a click outside closes it without a value.
    XDo("key alt+Down");
    Drain();
    TMInplaceEdit* listEditor = list->MInplaceEditor();
    Note(std::string("open ") + (Shown(listEditor->PopupList()) ? "shown" : "hidden"));
    XDo("mousemove " + Outside(form) + " click 1");
    Drain();
    Note(std::string("after click ") + (Shown(listEditor->PopupList()) ? "shown" : "hidden"));
    Note("text " + std::string(listEditor->Text()));
    Report("list outside");

    // A click on an item takes it.
    XDo("key alt+Down");
    Drain();
    TMPopupListbox* popup = listEditor->PopupList();
    const int itemHeight = popup ? popup->ItemHeight() : 0;
    if (popup) XDo("mousemove " + At(popup->ClientToScreen(TPoint{20, itemHeight * 2 + itemHeight / 2})) + " click 1");
    Drain();
    Note(std::string("after click ") + (Shown(popup) ? "shown" : "hidden"));
    Report("list item");

    calendar->SetFocus();
    Drain();
    Trace.clear();
    XDo("key alt+Down");
    Drain();
    TMInplaceEdit* calendarEditor = calendar->MInplaceEditor();
    Note(std::string("open ") + (Shown(calendarEditor->PopupCalendar()) ? "shown" : "hidden"));
    XDo("mousemove " + Outside(form) + " click 1");
    Drain();
    Note(std::string("after click ") + (Shown(calendarEditor->PopupCalendar()) ? "shown" : "hidden"));
    Report("calendar outside");

    // The combo box: a click on the field opens its list, a click outside
    // closes it without a choice, a click on an item takes it.
    XDo("mousemove " + Centre(combo) + " click 1");
    Drain();
    Note(std::string("open ") + (combo->DroppedDown() ? "dropped" : "closed"));
    XDo("mousemove " + Outside(form) + " click 1");
    Drain();
    Note(std::string("after click ") + (combo->DroppedDown() ? "dropped" : "closed"));
    Note(std::string("focus ") + (GetFocus() == combo->Handle() ? "combo" : "elsewhere"));
    XDo("mousemove " + Centre(combo) + " click 1");
    Drain();
    TWinControl* drop = combo->DropDownWindow();
    const int h = combo->ItemHeight();
    if (drop) XDo("mousemove " + At(drop->ClientToScreen(TPoint{20, h + h / 2})) + " click 1");
    Drain();
    Note(std::string("after item ") + (combo->DroppedDown() ? "dropped" : "closed") + " " +
         std::to_string(combo->ItemIndex()));
    XDo("key F4");
    Drain();
    XDo("key Down Return");
    Drain();
    Note(std::string("after keys ") + (combo->DroppedDown() ? "dropped" : "closed") + " " +
         std::to_string(combo->ItemIndex()));
    Report("combo");

    delete form;
    return 0;
}

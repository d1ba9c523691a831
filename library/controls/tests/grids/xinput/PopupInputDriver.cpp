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
#include <unistd.h>
#include <cstdio>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMEditor.h"
#include "library/controls/TMHeader.h"
#include "library/controls/TMInplaceEdit.h"
#include "library/controls/TMPopupCalendar.h"
#include "library/controls/TMPopupListbox.h"
#include "library/controls/TMTextGrid.h"
#include "platform/windows/Forms.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

std::vector<std::string> Trace;

void Note(const std::string& what) { Trace.push_back(what); }

using xinput::Centre;
using xinput::Drain;
using xinput::WaitFor;
using xinput::XDo;

std::string At(TPoint p) { return std::to_string(p.X) + " " + std::to_string(p.Y); }

// A screen point of the form that no control covers.
std::string Outside(TForm* form) { return At(form->ClientToScreen(TPoint{380, 280})); }

void Report(const char* scenario) {
    std::printf("scenario %s\n", scenario);
    for (const auto& line : Trace) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    Trace.clear();
}

bool Shown(TWinControl* popup) { return popup && popup->Widget() && popup->Widget()->isVisible(); }

std::string PictureFolder;

// How many colours the screen shows where the popup's window stands.
size_t ColoursUnder(TWinControl* popup, QImage& screen) {
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect r = popup->Widget()->geometry();
    std::set<QRgb> colours;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (screen.valid(x, y)) colours.insert(screen.pixel(x, y));
    return colours.size();
}

// Takes a picture of the whole screen with the popup open, keeps it in the
// picture folder and tells whether the popup shows in it: more than a few
// colours where its window stands. A window can be shown before it has
// been painted, later still on a loaded machine, so the picture is taken
// again until the popup shows or the wait's bound has passed.
void Picture(TWinControl* popup, const char* name) {
    if (!Shown(popup)) return Note(std::string(name) + " not shown");
    QImage screen;
    size_t colours = 0;
    WaitFor([&] { return (colours = ColoursUnder(popup, screen)) > 3; });
    if (!PictureFolder.empty()) screen.save(QString::fromStdString(PictureFolder + "/" + name + ".png"));
    Note(std::string(name) + (colours > 3 ? " pictured" : " blank"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) PictureFolder = argv[1];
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

    // A header over a grid: its border and its sections dragged for real.
    auto* header = new TMHeader(form);
    header->SetParent(form);
    header->SetAlign(alNone);
    header->SetBounds(20, 150, 300, 20);
    header->SetLastSectionAdjust(false);
    header->SetDragReorder(true);
    for (const char* name : {"A", "B", "C"}) {
        TMSection* s = header->Sections()->Add();
        s->SetName(name);
        s->SetTitle(name);
        s->SetSize(name[0] == 'A' ? 60 : name[0] == 'B' ? 80 : 100);
    }
    auto* grid = new TMTextGrid(form);
    grid->SetBounds(20, 170, 300, 100);
    grid->SetParent(form);
    grid->SetHeader(header);

    form->SetActiveControl(list);
    form->Show();
    xinput::WaitUntilExposed(form);
    XDo("mousemove " + Centre(list));
    // With no window manager the keys go to the window under the pointer,
    // which a loaded machine can make active later than the first drain.
    list->SetFocus();
    WaitFor([&] { return form->Widget()->windowHandle()->isActive() && list->Focused(); });
    Trace.clear();

    // Alt+Down opens the list, a click outside closes it without a value.
    TMInplaceEdit* listEditor = list->MInplaceEditor();
    XDo("key alt+Down");
    WaitFor([&] { return Shown(listEditor->PopupList()); });
    Note(std::string("open ") + (Shown(listEditor->PopupList()) ? "shown" : "hidden"));
    Picture(listEditor->PopupList(), "xvfb-popup-list");
    XDo("mousemove " + Outside(form) + " click 1");
    WaitFor([&] { return !Shown(listEditor->PopupList()); });
    Note(std::string("after click ") + (Shown(listEditor->PopupList()) ? "shown" : "hidden"));
    Note("text " + std::string(listEditor->Text()));
    Report("list outside");

    // A click on an item takes it.
    XDo("key alt+Down");
    WaitFor([&] { return Shown(listEditor->PopupList()); });
    TMPopupListbox* popup = listEditor->PopupList();
    const int itemHeight = popup ? popup->ItemHeight() : 0;
    if (popup) XDo("mousemove " + At(popup->ClientToScreen(TPoint{20, itemHeight * 2 + itemHeight / 2})) + " click 1");
    WaitFor([&] { return !Shown(popup); });
    Note(std::string("after click ") + (Shown(popup) ? "shown" : "hidden"));
    Report("list item");

    calendar->SetFocus();
    WaitFor([&] { return calendar->Focused(); });
    Trace.clear();
    TMInplaceEdit* calendarEditor = calendar->MInplaceEditor();
    XDo("key alt+Down");
    WaitFor([&] { return Shown(calendarEditor->PopupCalendar()); });
    Note(std::string("open ") + (Shown(calendarEditor->PopupCalendar()) ? "shown" : "hidden"));
    Picture(calendarEditor->PopupCalendar(), "xvfb-popup-calendar");
    XDo("mousemove " + Outside(form) + " click 1");
    WaitFor([&] { return !Shown(calendarEditor->PopupCalendar()); });
    Note(std::string("after click ") + (Shown(calendarEditor->PopupCalendar()) ? "shown" : "hidden"));
    Report("calendar outside");

    // The combo box: a click on the field opens its list, a click outside
    // closes it without a choice, a click on an item takes it.
    XDo("mousemove " + Centre(combo) + " click 1");
    WaitFor([&] { return combo->DroppedDown(); });
    Note(std::string("open ") + (combo->DroppedDown() ? "dropped" : "closed"));
    Picture(combo->DropDownWindow(), "xvfb-combo-list");
    XDo("mousemove " + Outside(form) + " click 1");
    WaitFor([&] { return !combo->DroppedDown(); });
    Note(std::string("after click ") + (combo->DroppedDown() ? "dropped" : "closed"));
    Note(std::string("focus ") + (GetFocus() == combo->Handle() ? "combo" : "elsewhere"));
    XDo("mousemove " + Centre(combo) + " click 1");
    WaitFor([&] { return combo->DroppedDown(); });
    TWinControl* drop = combo->DropDownWindow();
    const int h = combo->ItemHeight();
    if (drop) XDo("mousemove " + At(drop->ClientToScreen(TPoint{20, h + h / 2})) + " click 1");
    WaitFor([&] { return !combo->DroppedDown(); });
    Note(std::string("after item ") + (combo->DroppedDown() ? "dropped" : "closed") + " " +
         std::to_string(combo->ItemIndex()));
    XDo("key F4");
    WaitFor([&] { return combo->DroppedDown(); });
    XDo("key Down Return");
    WaitFor([&] { return !combo->DroppedDown(); });
    Note(std::string("after keys ") + (combo->DroppedDown() ? "dropped" : "closed") + " " +
         std::to_string(combo->ItemIndex()));
    Report("combo");

    TWinControl* headerWindow = header->HeaderControl();
    const int y = header->Height() / 2;
    auto point = [&](int x) { return At(headerWindow->ClientToScreen(TPoint{x, y})); };
    XDo("mousemove " + point(60) + " mousedown 1 mousemove " + point(70) + " mousemove " + point(80) + " mousemove " +
        point(90) + " mouseup 1");
    WaitFor([&] { return header->Sections()->GetSections(0)->Size() != 60; });
    Note("A " + std::to_string(header->Sections()->GetSections(0)->Size()) + " column " +
         std::to_string(grid->ColWidths(0)));
    XDo("mousemove " + point(20) + " mousedown 1 mousemove " + point(60) + " mousemove " + point(150) + " mousemove " +
        point(250) + " mouseup 1");
    WaitFor([&] { return header->Sections()->GetSections(0)->Name() != "A"; });
    std::string order;
    for (int i = 0; i < header->Sections()->Count(); ++i)
        order += std::string(header->Sections()->GetSections(i)->Name());
    Note("order " + order);
    Report("header");

    // A cell's editor takes every character the keyboard makes, on the
    // Polish layout with AltGr and dead keys too.
    auto* cell = new TMEditor(form);
    cell->SetBounds(220, 60, 180, 22);
    cell->SetParent(form);
    if (!xinput::SetLayout("pl")) Note("setxkbmap failed");
    XDo("mousemove " + Centre(cell));
    cell->SetFocus();
    cell->SetEditorMode(true);
    WaitFor([&] { return cell->InplaceEditor() && cell->InplaceEditor()->Focused(); });
    auto edited = [&] {
        TInplaceEdit* editor = cell->InplaceEditor();
        return Utf16ToUtf8(AnsiToUnicode(editor ? editor->Text() : AnsiString()));
    };
    const std::string scratch = PictureFolder + "/popup-typing-" + std::to_string(getpid()) + ".txt";
    Note("typed:" + xinput::TypeTable(scratch, edited));
    Report("cell");

    delete form;
    return 0;
}

// Runs the print preview window on a real X server (the test starts one)
// and presses real keys on it through xdotool; prints, scenario after
// scenario, what the preview shows afterwards:
//
//   scenario <name>
//   zoom:<percent>
//   page:<the page panel's text>
//
// With "band-editor FOLDER" the same for the band editor, stored maximized;
// with "field-lines" it types the table of characters into the field
// dialog's lines ("typed:TEXT").
// With "text-preview" it shows a text-mode printout and scrolls it with
// the arrows ("text:", "row:", "focus:").
// With "band-editor-cell FOLDER" it works the band editor's first cell
// editor with real keys (see BandEditorCell).
// With "band-editor-fit FOLDER [PICTURE]" it opens the band editor with
// bounds stored larger than the screen (see BandEditorFit).
// With "band-editor-typing FOLDER" it types into the band editor as it
// opens (see BandEditorTyping).
// With "error-window" it shows the error a refused field name raises and
// closes it once with Enter and once with Esc ("message:", "focus:",
// "closed:").
// With "window-manager FOLDER" it runs the preview under the window manager
// the test started instead, its registry in the folder:
//
//   state:<normal|maximized>  form:<left>,<top> <width>x<height>
//   width:<the form's width>  margin:<what the preview leaves right,below>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "library/controls/TMTextGrid.h"
#include "library/controls/errors/TFmBrlErrorDetails.h"
#include "library/controls/errors/TMExceptionDialog.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "library/printui/TFmMPrintBandEditor.h"
#include "library/printui/TFmMPrinterPreviewDlg.h"
#include "library/printui/TFmPrintFieldDialogs.h"
#include "library/printui/TMPrintPreview.h"
#include "library/printui/TMPrintTextPreview.h"
#include "platform/Registry.h"
#include "platform/windows/InplaceEdit.h"
#include "platform/windows/StatusPanels.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

using xinput::Drain;
using xinput::WaitFor;
using xinput::XDo;

// Presses the keys and takes events until what the preview shows has
// changed: every key pressed here changes the zoom or the page, and a
// loaded machine may hand the keys over late.
void Press(TFmMPrinterPreviewDlg* form, const std::string& keys) {
    const int zoom = form->Preview->Zoom();
    const AnsiString page = form->PanPage->Caption();
    XDo("key " + keys);
    WaitFor([&] { return form->Preview->Zoom() != zoom || form->PanPage->Caption() != page; });
}

void Report(const char* scenario, TFmMPrinterPreviewDlg* form) {
    std::printf("scenario %s\nzoom:%d\npage:%s\n", scenario, form->Preview->Zoom(), form->PanPage->Caption().c_str());
    std::fflush(stdout);
}

// A band of one field that shows a text.
std::unique_ptr<TMPrintBand> TextBand() {
    auto band = std::make_unique<TMPrintBand>(nullptr);
    band->Columns()->Add()->SetWidth(1500);
    band->Rows()->Add()->SetHeight(100);
    TMPrintField* field = band->Fields()->Add();
    field->SetColBegin(band->Columns()->GetColumns(0));
    field->SetColEnd(band->Columns()->GetColumns(0));
    field->SetRowBegin(band->Rows()->GetRows(0));
    field->SetRowEnd(band->Rows()->GetRows(0));
    field->GetLines()->SetText("Strona");
    return band;
}

std::string Bounds(TControl* c) {
    return std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " + std::to_string(c->Width()) + "x" +
           std::to_string(c->Height());
}

// What the window and its contents measure: the form's bounds and state,
// and how much of the form's client area the preview leaves to the right
// and below.
void ReportWindow(const char* scenario, TFmMPrinterPreviewDlg* form) {
    const char* states[] = {"normal", "minimized", "maximized"};
    const TRect r = form->Preview->BoundsRect();
    std::printf("scenario %s\nstate:%s\nform:%s\nwidth:%d\nmargin:%d,%d\n", scenario, states[form->WindowState()],
                Bounds(form).c_str(), form->Width(), form->ClientWidth() - r.Right, form->ClientHeight() - r.Bottom);
    std::fflush(stdout);
}

std::string Window(TForm* form) { return std::to_string(form->Widget()->winId()); }

// The preview under a window manager (the test runs openbox): it opens in
// the stored state, follows the manager's maximize, restore, size and move,
// and stores the bounds it really has.
int WindowManager(const std::string& folder) {
    TRegistry::SetStoreRoot(folder);
    auto band = TextBand();
    TMPrinter printer(nullptr);
    printer.OnBuildDoc = [&band](TObject*, TMPrintDocument* doc) {
        auto* page = new TMPrintPage(doc, nullptr);
        TRect rect{200, 200, 1700, 300};
        page->AddBandImage(band.get(), rect, TMPrintRecordDescription{}, maLeftTop, maLeftTop, false, false);
    };
    auto form = std::make_unique<TFmMPrinterPreviewDlg>(nullptr, &printer);
    // Nothing stored yet: the preview opens maximized.
    form->ReadSettings();
    form->PrepareDocument(false);
    form->Show();
    WaitFor([&] { return form->WindowState() == wsMaximized && form->Width() > 900; });
    ReportWindow("opened", form.get());

    // A double click on the title bar restores it, as the manager does.
    const TPoint title = form->ClientToScreen(TPoint{form->ClientWidth() / 2, -8});
    XDo("mousemove " + std::to_string(title.X) + " " + std::to_string(title.Y) + " click --repeat 2 --delay 80 1");
    WaitFor([&] { return form->WindowState() == wsNormal && form->Width() < 900; });
    ReportWindow("restored", form.get());

    XDo("windowsize " + Window(form.get()) + " 640 480");
    WaitFor([&] { return form->Width() == 640 && form->Height() == 480; });
    const int before = form->Left();
    XDo("windowmove " + Window(form.get()) + " 120 90");
    // The manager may put its frame where the window was asked for: the
    // form's bounds are wherever the window really is.
    WaitFor([&] { return form->Left() != before && form->Widget()->geometry().x() == form->Left(); });
    ReportWindow("sized", form.get());

    form->WriteSettings();
    TRegistry registry(HKEY_CURRENT_USER);
    std::printf("scenario stored\n");
    if (registry.OpenKeyReadOnly(TFmMPrinterPreviewDlg::PreviewRegistryKey)) {
        std::printf("stored:%d,%d %dx%d max %d\n", registry.ReadInteger("Left"), registry.ReadInteger("Top"),
                    registry.ReadInteger("Width"), registry.ReadInteger("Height"), registry.ReadInteger("Maximized"));
        std::printf("real:%s\n", Bounds(form.get()).c_str());
    }
    std::fflush(stdout);
    form.reset();
    return 0;
}

// Bounds a run before stored for the band editor, in a store in the folder.
void StoreBandEditorBounds(const std::string& folder, int left, int top, int width, int height) {
    TRegistry::SetStoreRoot(folder);
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(TFmMPrintBandEditor::RegistryKey, true)) return;
    const std::pair<const char*, int> bounds[] = {{"Left", left}, {"Top", top}, {"Width", width}, {"Height", height}};
    for (const auto& [name, value] : bounds) registry.WriteInteger(name, value);
}

// The band editor on the band as a user opens it: its stored settings read,
// shown and drawn.
std::unique_ptr<TFmMPrintBandEditor> OpenBandEditor(TMPrintBand* band) {
    auto editor = std::make_unique<TFmMPrintBandEditor>(nullptr, band, nullptr, nullptr, nullptr, false);
    editor->ReadSettings();
    editor->Show();
    xinput::WaitUntilExposed(editor.get());
    return editor;
}

// The band editor under the window manager: stored maximized, it opens
// so, follows a restore and a size with its status bar at its foot, and
// stores the bounds it has.
int BandEditorWindowManager(const std::string& folder) {
    TRegistry::SetStoreRoot(folder);
    {
        TRegistry registry(HKEY_CURRENT_USER);
        if (registry.OpenKey(TFmMPrintBandEditor::RegistryKey, true)) registry.WriteInteger("Maximized", 1);
    }
    auto band = TextBand();
    auto editor = std::make_unique<TFmMPrintBandEditor>(nullptr, band.get(), nullptr, nullptr, nullptr, false);
    editor->ReadSettings();
    editor->Show();
    TForm* form = editor.get();
    auto report = [&](const char* scenario) {
        const char* states[] = {"normal", "minimized", "maximized"};
        const TRect bar = editor->StatusBar->BoundsRect();
        std::printf("scenario %s\nstate:%s\nform:%s\nwidth:%d\nmargin:%d,%d\n", scenario, states[form->WindowState()],
                    Bounds(form).c_str(), form->Width(), form->ClientWidth() - bar.Right,
                    form->ClientHeight() - bar.Bottom);
        std::fflush(stdout);
    };
    WaitFor([&] { return form->WindowState() == wsMaximized && form->Width() > 900; });
    report("editor opened");
    const TPoint title = form->ClientToScreen(TPoint{form->ClientWidth() / 2, -8});
    XDo("mousemove " + std::to_string(title.X) + " " + std::to_string(title.Y) + " click --repeat 2 --delay 80 1");
    WaitFor([&] { return form->WindowState() == wsNormal && form->Width() < 900; });
    XDo("windowsize " + Window(form) + " 700 520");
    WaitFor([&] { return form->Width() == 700 && form->Height() == 520; });
    report("editor sized");
    editor->WriteSettings();
    TRegistry registry(HKEY_CURRENT_USER);
    std::printf("scenario editor stored\n");
    if (registry.OpenKeyReadOnly(TFmMPrintBandEditor::RegistryKey))
        std::printf("stored:%d,%d %dx%d max %d\nreal:%s\n", registry.ReadInteger("Left"), registry.ReadInteger("Top"),
                    registry.ReadInteger("Width"), registry.ReadInteger("Height"), registry.ReadInteger("Maximized"),
                    Bounds(form).c_str());
    std::fflush(stdout);
    editor.reset();
    return 0;
}

// The band editor's field dialog takes every character the keyboard makes
// (the Polish layout, AltGr, dead keys) into its lines.
int FieldLinesTyping() {
    auto dialog = std::make_unique<TFmPrintLines>(nullptr);
    dialog->Show();
    WaitFor([&] { return dialog->Widget()->windowHandle() && dialog->Widget()->windowHandle()->isExposed(); });
    if (!xinput::SetLayout("pl")) std::printf("setxkbmap failed\n");
    XDo("mousemove " + xinput::Centre(dialog->Memo));
    dialog->Memo->SetFocus();
    WaitFor([&] { return dialog->Memo->Focused(); });
    const std::string scratch = "/tmp/printui-typing-" + std::to_string(getpid()) + ".txt";
    const std::string typed =
        xinput::TypeTable(scratch, [&] { return Utf16ToUtf8(AnsiToUnicode(dialog->Memo->Text())); });
    std::printf("scenario field lines\ntyped:%s\n", typed.c_str());
    std::fflush(stdout);
    dialog.reset();
    return 0;
}

// A text-mode printout opens in the text preview, whose arrows scroll it
// line by line and keep the focus:
//
//   scenario <name>
//   text:<1 when the preview is the text preview>
//   shown:<the document it shows is the printer's text document: 1>
//   row:<the vertical scroll position>  focus:<1 while the preview has it>
int TextPreview() {
    auto band = std::make_unique<TMPrintBand>(nullptr);
    band->Columns()->Add()->SetTextWidth(40);
    band->Rows()->Add()->SetTextHeight(1);
    TMPrintField* field = band->Fields()->Add();
    field->SetColBegin(band->Columns()->GetColumns(0));
    field->SetColEnd(band->Columns()->GetColumns(0));
    field->SetRowBegin(band->Rows()->GetRows(0));
    field->SetRowEnd(band->Rows()->GetRows(0));
    TMPrinter printer(nullptr);
    printer.PrintOptions = mpoText;
    printer.OnBuildDoc = [&band](TObject*, TMPrintDocument* doc) {
        doc->SetTextHeight(60);
        for (int i = 0; i < 4; ++i) {
            auto* page = new TMPrintPage(doc, nullptr);
            for (int line = 0; line < 60; line += 2) {
                band->Fields()->GetFields(0)->GetLines()->SetText("Wiersz " + IntToStr(i * 60 + line));
                TRect rect{2, line, 42, line + 1};
                page->AddBandImage(band.get(), rect, TMPrintRecordDescription{}, maLeftTop, maLeftTop, false, false);
            }
        }
    };
    auto form = std::make_unique<TFmMPrinterPreviewDlg>(nullptr, &printer);
    form->SetWindowState(wsNormal);
    form->SetBounds(20, 20, 700, 500);
    form->PrepareDocument(false);
    form->Show();
    xinput::WaitUntilExposed(form.get());
    TMPrintPreview* preview = form->Preview;
    const TPoint p = preview->ClientToScreen(TPoint{preview->Width() / 2, preview->Height() / 2});
    XDo("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click 1");
    WaitFor([&] { return preview->Focused(); });
    Drain();
    auto report = [&](const char* scenario) {
        std::printf("scenario %s\ntext:%d\nshown:%d\nrow:%d\nfocus:%d\n", scenario,
                    dynamic_cast<TMPrintTextPreview*>(form->Preview) != nullptr ? 1 : 0,
                    form->Preview->PrintDoc() == printer.TextDoc ? 1 : 0, form->Preview->VertScrollBar()->Position(),
                    form->Preview->Focused() ? 1 : 0);
        std::fflush(stdout);
    };
    report("text opened");
    for (const char* key : {"Down", "Down", "Up"}) {
        const int before = preview->VertScrollBar()->Position();
        XDo(std::string("key ") + key);
        WaitFor([&] { return preview->VertScrollBar()->Position() != before; });
        report(key);
    }
    // Back to the graphic document: the graphic preview takes its place.
    printer.PrintOptions = mpoGraphic;
    form->PrepareDocument(false);
    std::printf("scenario graphic again\ntext:%d\n", dynamic_cast<TMPrintTextPreview*>(form->Preview) != nullptr);
    std::fflush(stdout);
    form.reset();
    return 0;
}

// The band editor's property grid under real keys, at the scale the test
// gives: which column the first cell editor lies over, Esc after typing in
// the cell leaving the cell and the next closing the window, and the
// bounds stored afterwards ("cell:", "first esc:", "second esc:",
// "stored:").
int BandEditorCell(const std::string& folder) {
    StoreBandEditorBounds(folder, 20, 20, 700, 520);
    auto band = TextBand();
    auto editor = OpenBandEditor(band.get());
    TMTextGrid* grid = editor->GrProperties;
    WaitFor([&] { return grid->EditorMode() && grid->InplaceEditor() && grid->InplaceEditor()->Visible(); });
    TInplaceEdit* cell = grid->InplaceEditor();
    auto column = [&] {
        if (!cell || !grid->EditorMode() || !cell->Visible()) return std::string("none");
        const TRect value = grid->CellRect(1, grid->Row());
        const int middle = cell->Left() + cell->Width() / 2;
        if (middle >= value.Left && middle < value.Right) return std::string("value");
        const TRect name = grid->CellRect(0, grid->Row());
        return middle >= name.Left && middle < name.Right ? std::string("property") : std::string("elsewhere");
    };
    std::printf("scenario cell\ncell:%s\n", column().c_str());
    std::fflush(stdout);
    TMPrintField* field = band->Fields()->GetFields(0);
    if (cell) {
        // The screen's pixels are the scale's times the window's.
        QWidget* w = cell->Widget();
        const QPoint centre = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)) * w->devicePixelRatioF();
        XDo("mousemove " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) + " click 1");
        WaitFor([&] { return editor->ActiveControl() == cell; });
        XDo("key ctrl+a type X");
        WaitFor([&] { return cell->Text() == "X"; });
    }
    auto state = [&](const char* what) {
        std::printf("%s:name %s, window %s\n", what, field->Name().c_str(), editor->Visible() ? "open" : "closed");
        std::fflush(stdout);
    };
    XDo("key Escape");
    WaitFor([&] { return !cell || cell->Text() != "X" || !editor->Visible(); });
    state("first esc");
    XDo("key Escape");
    WaitFor([&] { return !editor->Visible(); });
    state("second esc");
    editor->WriteSettings();
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(TFmMPrintBandEditor::RegistryKey))
        std::printf("stored:%d,%d %dx%d\n", registry.ReadInteger("Left"), registry.ReadInteger("Top"),
                    registry.ReadInteger("Width"), registry.ReadInteger("Height"));
    std::fflush(stdout);
    editor.reset();
    return 0;
}

std::string ScreenRect(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The band editor with bounds stored larger than the screen, as a size
// stored at a smaller scale or on a larger screen is, once the window
// manager's frame has come: where its frame, its client area and its status
// bar lie on the screen, and whether the form scrolls; the screen's picture
// goes to the file named.
//
//   work:<the work area>  frame:<the frame>  client:<the client area>
//   bar:<the status bar>  scrolls:<0 or 1>   (x,y WxH in the screen's
//   coordinates)
int BandEditorFit(const std::string& folder, const std::string& picture) {
    StoreBandEditorBounds(folder, 40, 30, 1400, 1000);
    auto band = TextBand();
    auto editor = OpenBandEditor(band.get());
    QWidget* w = editor->Widget();
    const QRect work = w->screen()->availableGeometry();
    // The frame comes a little after the window is mapped, and the form is
    // fitted again then.
    WaitFor([&] { return w->frameGeometry() != w->geometry(); });
    WaitFor([&] { return work.contains(w->frameGeometry()); });
    // The window's timer writes the status texts.
    WaitFor([&] { return !editor->StatusBar->PanelText(3).empty(); });
    Drain();
    QWidget* bar = editor->StatusBar->Widget();
    const QRect client(w->mapToGlobal(QPoint(0, 0)), w->size());
    const QRect shownBar(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    std::printf("scenario band editor fit\nwork:%s\nframe:%s\nclient:%s\nbar:%s\nscrolls:%d\n",
                ScreenRect(work).c_str(), ScreenRect(w->frameGeometry()).c_str(), ScreenRect(client).c_str(),
                ScreenRect(shownBar).c_str(), editor->Scrolls() ? 1 : 0);
    std::fflush(stdout);
    if (!picture.empty()) QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(picture));
    editor.reset();
    return 0;
}

// The band editor of a band of two fields as it opens, typed into with
// real keys before anything is clicked: whether a cell editor is drawn,
// and over which column, where the focus is, and, after "Nowe" and Enter,
// the first field's name and the item the list shows current.
//
//   drawn:<value|property|elsewhere|none>  focus:<cell|items|properties|other>
//   name:<the first field's name>  current:<the current item's name>
int BandEditorTyping(const std::string& folder) {
    TRegistry::SetStoreRoot(folder);
    auto band = TextBand();
    TMPrintField* second = band->Fields()->Add();
    second->SetColBegin(band->Columns()->GetColumns(0));
    second->SetColEnd(band->Columns()->GetColumns(0));
    second->SetRowBegin(band->Rows()->GetRows(0));
    second->SetRowEnd(band->Rows()->GetRows(0));
    auto editor = OpenBandEditor(band.get());
    TMTextGrid* grid = editor->GrProperties;
    WaitFor([&] { return grid->EditorMode() && grid->InplaceEditor() && grid->InplaceEditor()->Visible(); });
    WaitFor([&] { return editor->Widget()->isActiveWindow() && editor->ActiveControl(); });
    TInplaceEdit* cell = grid->InplaceEditor();
    auto drawn = [&] {
        if (!cell || !grid->EditorMode() || !cell->Visible()) return std::string("none");
        const int middle = cell->Left() + cell->Width() / 2;
        const TRect value = grid->CellRect(1, grid->Row()), name = grid->CellRect(0, grid->Row());
        if (middle >= value.Left && middle < value.Right) return std::string("value");
        return middle >= name.Left && middle < name.Right ? std::string("property") : std::string("elsewhere");
    };
    // The grid lays its columns out to its header after a message of its own.
    WaitFor([&] { return drawn() == "value"; });
    TWinControl* active = editor->ActiveControl();
    std::printf("scenario band editor typing\ndrawn:%s\nfocus:%s\n", drawn().c_str(),
                active && active == cell         ? "cell"
                : active == editor->GrItems      ? "items"
                : active == editor->GrProperties ? "properties"
                                                 : "other");
    std::fflush(stdout);
    TMPrintField* first = band->Fields()->GetFields(0);
    XDo("type --delay 30 Nowe");
    WaitFor([&] { return cell && cell->Text() == "Nowe"; });
    XDo("key Return");
    WaitFor([&] { return first->Name() != "Field1" || editor->GrItems->GetSelRow() != 0; });
    const int row = editor->GrItems->GetSelRow();
    std::printf("name:%s\ncurrent:%s\n", first->Name().c_str(),
                row >= 0 && row < band->Fields()->Count() ? band->Fields()->GetFields(row)->Name().c_str() : "none");
    std::fflush(stdout);
    editor.reset();
    return 0;
}

// The error window of a refused field name: what it says, where the focus
// is once it is up, and that Enter and Esc each close it.
int ErrorWindowKeys() {
    for (const char* key : {"Return", "Escape"}) {
        EMPrintError error(921, "Pole_\xBF");
        TMExceptionDialog dialog(nullptr);
        QTimer timer;
        timer.setInterval(20);
        TFmBrlErrorDetails* shown = nullptr;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* window = dynamic_cast<TFmBrlErrorDetails*>(Screen->ActiveForm());
            QWidget* w = window ? window->Widget() : nullptr;
            if (!w || !w->windowHandle() || !w->windowHandle()->isExposed() || !w->isActiveWindow()) return;
            timer.stop();
            shown = window;
            TWinControl* focused = window->ActiveControl();
            // The lines of the message on one line of the report.
            std::string message = Utf16ToUtf8(AnsiToUnicode(window->MessageBox->Text()));
            for (size_t at; (at = message.find_first_of("\r\n")) != std::string::npos;)
                message.replace(at, message.find_first_not_of("\r\n", at) - at, " / ");
            std::printf("scenario %s\nmessage:%s\nfocus:%s\n", key, message.c_str(),
                        focused == window->OkButton     ? "OK"
                        : focused == window->MessageBox ? "message"
                                                        : "other");
            std::fflush(stdout);
            XDo(std::string("key ") + key);
        });
        timer.start();
        // A window the key did not close stays until the test's bound ends
        // the program.
        dialog.ShowException(&error);
        std::printf("closed:%s\n", shown ? "yes" : "never shown");
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    if (argc > 2 && std::string(argv[1]) == "window-manager") return WindowManager(argv[2]);
    if (argc > 2 && std::string(argv[1]) == "band-editor") return BandEditorWindowManager(argv[2]);
    if (argc > 1 && std::string(argv[1]) == "field-lines") return FieldLinesTyping();
    if (argc > 1 && std::string(argv[1]) == "text-preview") return TextPreview();
    if (argc > 1 && std::string(argv[1]) == "error-window") return ErrorWindowKeys();
    if (argc > 2 && std::string(argv[1]) == "band-editor-cell") return BandEditorCell(argv[2]);
    if (argc > 2 && std::string(argv[1]) == "band-editor-typing") return BandEditorTyping(argv[2]);
    if (argc > 2 && std::string(argv[1]) == "band-editor-fit") return BandEditorFit(argv[2], argc > 3 ? argv[3] : "");
    auto band = TextBand();
    TMPrinter printer(nullptr);
    // Three pages, the second with two sub-pages: four cells side by side
    // at most, so that page moves have somewhere to go.
    printer.OnBuildDoc = [&band](TObject*, TMPrintDocument* doc) {
        for (int i = 0; i < 3; ++i) {
            auto* page = new TMPrintPage(doc, nullptr);
            TRect rect{200, 200, 1700, 300};
            page->AddBandImage(band.get(), rect, TMPrintRecordDescription{}, maLeftTop, maLeftTop, false, false);
            if (i == 1)
                for (int s = 0; s < 2; ++s) new TMPrintPage(doc, page);
        }
    };
    auto form = std::make_unique<TFmMPrinterPreviewDlg>(nullptr, &printer);
    form->SetWindowState(wsNormal);
    form->SetBounds(20, 20, 900, 700);
    form->PrepareDocument(false);
    form->Show();
    xinput::WaitUntilExposed(form.get());
    const TPoint p = form->Preview->ClientToScreen(TPoint{form->Preview->Width() / 2, form->Preview->Height() / 2});
    XDo("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
    form->Preview->SetFocus();
    form->Preview->SetZoom(100);
    Drain();
    Report("start", form.get());

    Press(form.get(), "KP_Add");
    Report("keypad plus", form.get());
    form->Preview->SetZoom(100);
    Press(form.get(), "KP_Subtract");
    Report("keypad minus", form.get());
    Press(form.get(), "KP_Multiply");
    Report("keypad star", form.get());
    Press(form.get(), "KP_Divide");
    Report("keypad slash", form.get());

    form->Preview->SetZoom(100);
    Drain();
    Press(form.get(), "Next");
    Report("page down", form.get());
    Press(form.get(), "ctrl+End");
    Report("ctrl end", form.get());

    // Without the window's handler the preview's own factor steps.
    form->Preview->OnSetNextZoom = nullptr;
    form->Preview->SetZoom(100);
    Press(form.get(), "KP_Subtract");
    Report("own minus", form.get());
    form.reset();
    return 0;
}

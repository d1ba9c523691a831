/*
 * Shows a printer's document in a modal preview with a tool bar, a zoom box and a status bar. The
 * printer owns the graphic and text documents; PrepareDocument picks one, has it rebuilt where
 * needed and hands it to Preview, which CreatePreview replaces when the kind changes. Zoom runs in
 * a circle: the box calls SetZoom, and the preview's OnZoomChange writes the result back into the
 * box. Window bounds must be restored before the document is prepared, because the first zoom
 * depends on the window state. Handlers always go through the Preview member, as the object behind
 * it may be exchanged.
 */
#include "library/printui/TFmMPrinterPreviewDlg.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "library/printui/PreviewToolGlyphs.h"
#include "library/printui/TMPrintPreview.h"
#include "library/printui/TMPrintTextPreview.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/windows/ActnList.h"
#include "platform/windows/StdCtrls.h"

namespace {

constexpr int ToolButtonSize = 25;

// A tool button with its picture, or with a caption where it has none.
TSpeedButton* ToolButton(TFmMPrinterPreviewDlg* form, TWinControl* parent, int& left, const char* caption,
                         const char* hint, void (TFmMPrinterPreviewDlg::*click)(TObject*),
                         std::optional<TPreviewGlyph> glyph = std::nullopt) {
    // The form owns the button and its click handler captures the form, so the captured pointer
    // lives as long as the button.
    auto* button = new TSpeedButton(form);
    button->SetParent(parent);
    button->SetBounds(left, 2, ToolButtonSize, ToolButtonSize);
    button->SetFlat(true);
    // The picture holds two images side by side, for the normal and the disabled state.
    button->SetNumGlyphs(2);
    if (glyph) {
        // The new bitmap belongs to this block and is freed at its end.
        const std::unique_ptr<TBitmap> picture(NewPreviewGlyph(*glyph));
        button->SetGlyph(picture.get());
    } else {
        button->SetCaption(caption);
    }
    button->SetHint(Ansi(hint));
    button->SetShowHint(true);
    button->OnClick = [form, click](TObject* sender) { (form->*click)(sender); };
    // `left` is a running position shared by the calls: the order in which buttons and panels are
    // made is their order on the bar.
    left += ToolButtonSize;
    return button;
}

TPanel* ToolPanel(TFmMPrinterPreviewDlg* form, TWinControl* parent, int& left, int width) {
    auto* panel = new TPanel(form);
    panel->SetParent(parent);
    panel->SetBounds(left, 2, width, ToolButtonSize);
    panel->SetBevelOuter(bvNone);
    left += width;
    return panel;
}

}  // namespace

TFmMPrinterPreviewDlg::TFmMPrinterPreviewDlg(TComponent* owner, TMPrinter* printer) : TForm(owner), Printer(printer) {
    // Must precede CreatePreview, which copies the form's OnMouseWheel handler set in here; the
    // English texts need the controls as well.
    BuildComponents();
    CreatePreview(false);
    if (EMException::Language == 1) ApplyEnglishTexts();
    // Comes last so that the printer's own title replaces the Polish or English caption; a title
    // of blanks counts as none.
    if (Printer && !Trim(Printer->PreviewTitle).empty()) SetCaption(Printer->PreviewTitle);
}

void TFmMPrinterPreviewDlg::CreatePreview(bool text) {
    // Noted before the old preview goes: the new one takes the focus if the old one had it or if
    // this is the first.
    const bool active = Preview == nullptr || ActiveControl() == Preview;
    // The form must not keep a deleted control as its active one.
    if (Preview != nullptr && ActiveControl() == Preview) SetActiveControl(nullptr);
    delete Preview;
    // Made without an owner, so this form deletes it, here on a change of kind and in the
    // destructor. Everything set on the old preview is lost, so the handlers are attached anew and
    // PrepareDocument sets document, font and zoom again.
    Preview = text ? new TMPrintTextPreview(nullptr) : new TMPrintPreview(nullptr);
    Preview->SetParent(this);
    Preview->SetAlign(alClient);
    Preview->SetTabOrder(0);
    Preview->SetTabStop(true);
    Preview->OnUpdatePosition = [this](TMAutoScrollingControl* s, int h, int v) { PreviewUpdatePosition(s, h, v); };
    Preview->OnTrackPosition = [this](TMAutoScrollingControl* s, int h, int v) { PreviewTrackPosition(s, h, v); };
    Preview->OnSetNextZoom = [this](TMPrintPreview* s, bool in) { PreviewSetNextZoom(s, in); };
    Preview->OnZoomChange = [this](TObject* s) { PreviewZoomChange(s); };
    Preview->OnKeyDown = [this](TObject* s, int& key, TShiftState shift) { PreviewKeyDown(s, key, shift); };
    // The focused preview takes every wheel turn before its form would;
    // the form's handler goes first, as a form's own wheel handling does.
    Preview->OnMouseWheel = OnMouseWheel;
    if (active) SetActiveControl(Preview);
}

TFmMPrinterPreviewDlg::~TFmMPrinterPreviewDlg() { delete Preview; }

void TFmMPrinterPreviewDlg::BuildComponents() {
    SetCaption(Ansi("Podgląd wydruku"));
    SetClientWidth(DesignedClientWidth);
    SetClientHeight(DesignedClientHeight);
    Constraints()->SetMinHeight(300);
    Constraints()->SetMinWidth(624);
    SetBorderIcons((1u << biSystemMenu) | (1u << biMaximize));
    SetColor(clGray);
    Font()->SetName("Arial");
    Font()->SetHeight(-13);
    Font()->SetCharset(EASTEUROPE_CHARSET);
    OnMouseWheel = [this](TObject* s, TShiftState shift, int delta, TPoint p, bool& handled) {
        FormMouseWheel(s, shift, delta, p, handled);
    };

    PanTools = new TPanel(this);
    PanTools->SetParent(this);
    PanTools->SetAlign(alTop);
    PanTools->SetHeight(30);
    PanTools->SetBevelOuter(bvNone);
    PanTools->SetParentFont(false);
    PanTools->Font()->SetName("Arial");
    PanTools->Font()->SetHeight(-12);
    int left = 2;
    SbHelp = ToolButton(this, PanTools, left, "?", "Informacja - F1", &TFmMPrinterPreviewDlg::SbHelpClick);
    // The help button is hidden and `left` goes back to 2, so the first-page button takes its
    // place.
    SbHelp->SetVisible(false);
    left = 2;
    SbFirstPage = ToolButton(this, PanTools, left, "", "Pierwsza strona - Ctrl + PgUp",
                             &TFmMPrinterPreviewDlg::SbFirstPageClick, TPreviewGlyph::FirstPage);
    SbPreviousPage = ToolButton(this, PanTools, left, "", "Poprzednia strona - PgUp",
                                &TFmMPrinterPreviewDlg::SbPreviousPageClick, TPreviewGlyph::PreviousPage);
    PanPage = ToolPanel(this, PanTools, left, 80);
    PanPage->SetHint(Ansi("Nr strony"));
    PanPage->SetShowHint(true);
    PanPage->SetParentFont(false);
    // The panel gets its own copy of the bar's font, so that bold applies to the page number
    // alone.
    PanPage->Font()->Assign(PanTools->Font());
    PanPage->Font()->SetStyle(TFontStyles{fsBold});
    SbNextPage = ToolButton(this, PanTools, left, "", "Następna strona - PgDn", &TFmMPrinterPreviewDlg::SbNextPageClick,
                            TPreviewGlyph::NextPage);
    SbLastPage = ToolButton(this, PanTools, left, "", "Ostatnia strona - Ctrl + PgDn",
                            &TFmMPrinterPreviewDlg::SbLastPageClick, TPreviewGlyph::LastPage);
    left += 6;
    SbPageSize = ToolButton(this, PanTools, left, "", "Cała strona - prawy /", &TFmMPrinterPreviewDlg::SbPageSizeClick,
                            TPreviewGlyph::PageSize);
    SbPageWidth = ToolButton(this, PanTools, left, "", "Szerokość strony - prawa *",
                             &TFmMPrinterPreviewDlg::SbPageWidthClick, TPreviewGlyph::PageWidth);
    PanZoom = ToolPanel(this, PanTools, left, 160);
    CbZoom = new TCustomComboBox(this);
    CbZoom->SetParent(PanZoom);
    CbZoom->SetStyle(csDropDown);
    CbZoom->SetBounds(110, 1, 46, 22);
    // Four characters hold the largest zoom, 1000, and keep the number small enough for
    // ZoomBoxNumber.
    CbZoom->SetMaxLength(4);
    CbZoom->SetTabStop(false);
    CbZoom->SetHint(Ansi("dowolne powiększenie od 10 do 1000 %"));
    CbZoom->SetShowHint(true);
    // Must stay in falling order: PreviewSetNextZoom walks this list to find the neighbouring
    // step.
    for (const char* zoom : {"500", "400", "250", "200", "125", "100", "64", "50", "32", "25", "16", "10"})
        CbZoom->Items()->Add(zoom);
    CbZoom->OnChange = [this](TObject* s) { CbZoomChange(s); };
    CbZoom->OnExit = [this](TObject* s) { CbZoomExit(s); };
    CbZoom->OnKeyPress = [this](TObject* s, char& key) { CbZoomKeyPress(s, key); };
    LblZoom = new TLabel(this);
    LblZoom->SetParent(PanZoom);
    LblZoom->SetBounds(4, 5, 104, 16);
    LblZoom->SetCaption(Ansi("&Powiększenie %:"));
    LblZoom->SetFocusControl(CbZoom);
    LblZoom->SetHint(Ansi("zmiana powiększenia: prawy + / -"));
    LblZoom->SetShowHint(true);
    left += 6;
    SbExport = ToolButton(this, PanTools, left, "", "Eksport do pliku - F3", &TFmMPrinterPreviewDlg::SbExportClick,
                          TPreviewGlyph::Export);
    SbPrint =
        ToolButton(this, PanTools, left, "", "Wydruk - F4", &TFmMPrinterPreviewDlg::SbPrintClick, TPreviewGlyph::Print);
    SbConfig = ToolButton(this, PanTools, left, "", "Konfiguracja - F5", &TFmMPrinterPreviewDlg::SbConfigClick,
                          TPreviewGlyph::Config);
    SbExit =
        ToolButton(this, PanTools, left, "", "Wyjście - Esc", &TFmMPrinterPreviewDlg::SbExitClick, TPreviewGlyph::Exit);

    StatBar = new TMStatusButtonBar(this);
    StatBar->SetParent(this);
    StatBar->SetAlign(alBottom);
    struct TButtonDesign {
        const char* Name;
        const char* Text;
        int Key;
    };
    // Name is the fixed key by which FindButton and HasName look a button up; Text alone is
    // translated. The sums give F3, F4 and F5, matching the hints of the tool buttons.
    const TButtonDesign buttons[] = {
        {"Eksport", "Eksport", VK_F1 + 2},
        {"Wydruk", "Wydruk", VK_F1 + 3},
        {"Ustawienia", "Ustawienia", VK_F1 + 4},
        {"Wyjscie", "Wyjście", VK_ESCAPE},
    };
    for (const TButtonDesign& design : buttons) {
        TMStatusButton* button = StatBar->Buttons()->Add();
        button->SetName(design.Name);
        button->SetText(Ansi(design.Text));
        button->SetShortCut(ShortCut(design.Key, {}));
    }
    StatBar->OnButtonClick = [this](TMStatusButtonBar* s, TMStatusButton* b, bool& handled) {
        StatBarButtonClick(s, b, handled);
    };
}

void TFmMPrinterPreviewDlg::ApplyEnglishTexts() {
    SetCaption("Print preview");
    const char* texts[][2] = {
        {"Eksport", "Export"}, {"Wydruk", "Print"}, {"Ustawienia", "Settings"}, {"Wyjscie", "Exit"}};
    // Names stay as they are, so StatBarButtonClick works the same in both languages.
    for (const auto& text : texts)
        if (TMStatusButton* button = StatBar->FindButton(text[0])) button->SetText(text[1]);
    LblZoom->SetCaption("&Zoom %:");
    LblZoom->SetHint("Zoom change: right + / -");
    SbHelp->SetHint("Information - F1");
    SbFirstPage->SetHint("First page - Ctrl + PgUp");
    SbPreviousPage->SetHint("Previous page - PgUp");
    PanPage->SetHint("Page no / count");
    SbNextPage->SetHint("Next page - PgDn");
    SbLastPage->SetHint("Last page - Ctrl + PgDn");
    SbPageSize->SetHint("Page size - right /");
    SbPageWidth->SetHint("Page width - right *");
    CbZoom->SetHint("manual zoom adjust 10..1000 %");
    SbExport->SetHint("Export to file - F3");
    SbPrint->SetHint("Print - F4");
    SbConfig->SetHint("Settings - F5");
    SbExit->SetHint("Exit - Esc");
}

void TFmMPrinterPreviewDlg::ReadSettings() {
    const int screenWidth = Screen->Width(), screenHeight = Screen->Height();
    // The defaults: the present size cut to the screen, centred and maximized. They stand when the
    // key is missing or its bounds are incomplete.
    int width = std::clamp(Width(), 0, screenWidth);
    int height = std::clamp(Height(), 0, screenHeight);
    int left = (screenWidth - width) / 2;
    int top = (screenHeight - height) / 2;
    bool maximized = true;
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(PreviewRegistryKey)) {
        auto integer = [&registry](const char* name) { return registry.GetDataType(name) == rdInteger; };
        // All four bounds must be there as integers or none is used, so a stored position is never
        // mixed with a default size.
        if (integer("Left") && integer("Top") && integer("Width") && integer("Height")) {
            // The size is limited first, which keeps the upper bound for the position from going
            // negative. On a screen 1920 wide, a saved width of 800 limits Left to 1120, so a
            // saved 1500 becomes 1120 and the whole window is visible.
            width = std::clamp(registry.ReadInteger("Width"), 0, screenWidth);
            height = std::clamp(registry.ReadInteger("Height"), 0, screenHeight);
            left = std::clamp(registry.ReadInteger("Left"), 0, screenWidth - width);
            top = std::clamp(registry.ReadInteger("Top"), 0, screenHeight - height);
            if (integer("Maximized")) maximized = registry.ReadInteger("Maximized") != 0;
        }
    }
    // The bounds are set before the state, so that a maximized window has them to return to.
    SetBounds(left, top, width, height);
    SetWindowState(maximized ? wsMaximized : wsNormal);
}

void TFmMPrinterPreviewDlg::WriteSettings() {
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(PreviewRegistryKey, true)) return;
    auto write = [&registry](const char* name, int value) {
        if (registry.ValueExists(name)) registry.DeleteValue(name);
        registry.WriteInteger(name, value);
    };
    write("Maximized", WindowState() == wsMaximized ? 1 : 0);
    // A maximized window covers the screen, so its bounds are not stored; those of an earlier
    // normal window stay in the registry.
    if (WindowState() != wsNormal) return;
    write("Left", Left());
    write("Top", Top());
    write("Width", Width());
    write("Height", Height());
}

// `refresh` is false for the first showing, which builds everything anew, and true after a change
// of settings, which rebuilds what the printer reports as outdated.
void TFmMPrinterPreviewDlg::PrepareDocument(bool refresh) {
    // The preview lets go of its document before the printer clears or rebuilds it.
    Preview->SetPrintDoc(nullptr);
    // On a refresh the printer already holds the settings just made in the dialog.
    if (!refresh) Printer->ReadConfig();
    const bool text =
        Printer->PrintOptions == mpoText || (Printer->PrintOptions == mpoBoth && Printer->PreviewPrefersText);
    // A text-mode printout shows in the text preview.
    if (text != (dynamic_cast<TMPrintTextPreview*>(Preview) != nullptr)) CreatePreview(text);
    TMPrintDocument* document = nullptr;
    if (text) {
        // The document not shown is cleared when it is out of date, and otherwise kept for a later
        // switch of kind.
        if (!refresh || Printer->GraphicDocNeedsRebuild()) Printer->ClearGraphicDoc();
        // A document without pages counts as not built, as after a switch from the graphic preview
        // when this one had been cleared.
        if (!refresh || Printer->TextDocNeedsRebuild() || Printer->TextDoc->GetPageCount() == 0)
            Printer->RebuildTextDoc();
        document = Printer->TextDoc;
    } else {
        if (!refresh || Printer->TextDocNeedsRebuild()) Printer->ClearTextDoc();
        if (!refresh || Printer->GraphicDocNeedsRebuild() || Printer->GraphicDoc->GetPageCount() == 0)
            Printer->RebuildGraphicDoc();
        document = Printer->GraphicDoc;
    }
    Preview->SetPrintDoc(document);
    // Every preparation starts at the first page, also after a change of settings.
    Preview->MoveToPage(0);
    Preview->HorzScrollBar()->SetLineDiv(Printer->ScrollDiv());
    Preview->VertScrollBar()->SetLineDiv(Printer->ScrollDiv());
    Preview->SetFont(Printer->TextFont());
    Preview->SetFactor(Printer->Factor());
    // For a maximized window of 800 on a screen of 1920, a preview 792 wide is reckoned as 792 +
    // 1120 = 1912; without that the page would be fitted to the small width.
    int width = Preview->Width();
    // Before the maximized form is shown the preview still has its
    // designed width; it will have the screen's extra width too.
    if (WindowState() == wsMaximized) width += Screen->Width() - Width();
    Preview->SetZoom(Preview->CalculateZoomForPage(width, false));
}

void TFmMPrinterPreviewDlg::UpdateExportState() {
    bool enabled = true;
    if (Printer->OnGetExportTypes) {
        // The flags start as false, so a handler that sets none of them disables export. Without a
        // handler export stays enabled.
        bool metafile = false, pdf = false, mail = false, plain = false;
        Printer->OnGetExportTypes(metafile, pdf, mail, plain);
        enabled = metafile || pdf || mail || plain;
    }
    // The status bar button and the tool button are switched together, as both lead to
    // SbExportClick.
    if (TMStatusButton* button = StatBar->FindButton("Eksport")) button->SetEnabled(enabled);
    SbExport->SetEnabled(enabled);
}

void TFmMPrinterPreviewDlg::SbFirstPageClick(TObject*) { Preview->MoveToPage(0); }
void TFmMPrinterPreviewDlg::SbPreviousPageClick(TObject*) { Preview->MoveByNPages(-1); }
void TFmMPrinterPreviewDlg::SbNextPageClick(TObject*) { Preview->MoveByNPages(1); }

void TFmMPrinterPreviewDlg::SbLastPageClick(TObject*) {
    // One past the last page: the bar stops at its end, which shows the last.
    if (Preview->PrintDoc()) Preview->MoveToPage(Preview->PrintDoc()->GetPageCount());
}

void TFmMPrinterPreviewDlg::SbPageSizeClick(TObject*) {
    // The smaller of the two zooms lets the page fit both ways: 120 by width and 70 by height
    // gives 70.
    Preview->SetZoom(std::min(Preview->CalculateZoomForPage(Preview->Width(), false),
                              Preview->CalculateZoomForPage(Preview->Height(), true)));
}

void TFmMPrinterPreviewDlg::SbPageWidthClick(TObject*) {
    Preview->SetZoom(Preview->CalculateZoomForPage(Preview->Width(), false));
}

void TFmMPrinterPreviewDlg::SbExportClick(TObject*) { Printer->Export(Preview); }
void TFmMPrinterPreviewDlg::SbPrintClick(TObject*) { Printer->SmartPrint(Preview); }

void TFmMPrinterPreviewDlg::SbConfigClick(TObject*) {
    // A false answer means nothing changed, and the page and zoom in view are kept.
    if (Printer->ModalConfig()) PrepareDocument(true);
}

// The result just ends the modal run; ExecutePreviewDialogWindow does not look at it.
void TFmMPrinterPreviewDlg::SbExitClick(TObject*) { SetModalResult(mrCancel); }
void TFmMPrinterPreviewDlg::SbHelpClick(TObject*) {}

// Reads the digits and ignores the rest, so "50 %" gives 50; -1 means the box holds no digit.
int TFmMPrinterPreviewDlg::ZoomBoxNumber() const {
    const AnsiString digits = TxTools(Trim(CbZoom->Text())).DelAnyOtherChar("0123456789");
    // Four digits at most: the number always fits.
    return digits.empty() ? -1 : StrToIntDef(digits, -1);
}

void TFmMPrinterPreviewDlg::CbZoomChange(TObject*) {
    // Moving through the open list does not zoom at every row.
    if (CbZoom->DroppedDown()) return;
    const int n = ZoomBoxNumber();
    // A number below the minimum is passed over silently, as it may be the start of a longer one:
    // "1" on the way to "150". One above the maximum can only grow, so it beeps at once.
    if (n >= TMPrintPreview::MinZoom && n <= TMPrintPreview::MaxZoom) Preview->SetZoom(n);
    else if (n > TMPrintPreview::MaxZoom) MessageBeep(0);
}

void TFmMPrinterPreviewDlg::CbZoomExit(TObject*) {
    const int n = ZoomBoxNumber();
    // A box without a number goes back to showing the zoom in force.
    if (n < 0) return PreviewZoomChange(Preview);
    Preview->SetZoom(n);
}

void TFmMPrinterPreviewDlg::CbZoomKeyPress(TObject*, char& key) {
    if (key == '\r') {
        // Leaving the box fires CbZoomExit, which applies the number, so nothing is applied here.
        SetActiveControl(Preview);
        key = 0;
    } else if (key == 27) {
        // The old zoom is written back before the focus moves; otherwise CbZoomExit would apply
        // the text that Esc is meant to discard.
        PreviewZoomChange(Preview);
        SetActiveControl(Preview);
    }
}

void TFmMPrinterPreviewDlg::PreviewSetNextZoom(TMPrintPreview*, bool zoomIn) {
    const int zoom = Preview->Zoom();
    TStrings* items = CbZoom->Items();
    const int count = items->Count();
    for (int step = 0; step < count; ++step) {
        // Zooming in walks the falling list from its small end, zooming out from its large end, so
        // the first match is the nearest step. From 110, in gives 125 and out gives 100; past
        // either end nothing happens.
        const int i = zoomIn ? count - 1 - step : step;
        const int value = StrToIntDef(items->Strings(i), -1);
        if (value < 0) continue;
        if (zoomIn ? value > zoom : value < zoom) return Preview->SetZoom(value);
    }
}

void TFmMPrinterPreviewDlg::PreviewZoomChange(TObject*) { CbZoom->SetText(IntToStr(Preview->Zoom())); }

// Uses the position passed in, not the preview's current one. Pages come back 0-based: 2 and 3 of
// 12 show as "3..4 / 12", a single page as "3 / 12".
void TFmMPrinterPreviewDlg::PreviewTrackPosition(TObject*, int, int vPos) {
    int first = 0, last = 0;
    Preview->VerticalPositionToPageRange(first, last, vPos);
    AnsiString text = IntToStr(first + 1);
    if (last > first) text += ".." + IntToStr(last + 1);
    if (Preview->PrintDoc() && Preview->PrintDoc()->GetPageCount() > 0)
        text += " / " + IntToStr(Preview->PrintDoc()->GetPageCount());
    PanPage->SetCaption(text);
}

void TFmMPrinterPreviewDlg::PreviewUpdatePosition(TObject* sender, int hPos, int vPos) {
    PreviewTrackPosition(sender, hPos, vPos);
    // Painted at once, so that the page number keeps up while further scroll messages are still
    // arriving.
    PanPage->Repaint();
    PreviewZoomChange(sender);
}

void TFmMPrinterPreviewDlg::PreviewKeyDown(TObject*, int& key, TShiftState shift) {
    if (key == VK_ESCAPE && !shift.Contains(ssShift) && !shift.Contains(ssAlt)) SbExitClick(this);
}

bool TFmMPrinterPreviewDlg::PreviewActive() const { return ActiveControl() == Preview; }

void TFmMPrinterPreviewDlg::StatBarButtonClick(TMStatusButtonBar*, TMStatusButton* button, bool& handled) {
    // The shortcuts act only while the preview has the focus. Esc in the zoom box therefore
    // restores the number there and does not close the window.
    if (!PreviewActive() || !button) return;
    // Set beforehand because each action returns directly; the last line takes it back when no
    // name matched.
    handled = true;
    if (button->HasName("Eksport")) return SbExportClick(this);
    if (button->HasName("Wydruk")) return SbPrintClick(this);
    if (button->HasName("Ustawienia")) return SbConfigClick(this);
    if (button->HasName("Wyjscie")) return SbExitClick(this);
    handled = false;
}

void TFmMPrinterPreviewDlg::FormMouseWheel(TObject*, TShiftState, int wheelDelta, TPoint, bool& handled) {
    if (!Preview->VertScrollBar()->IsScrollBarVisible() || !PreviewActive()) return;
    // Turning the wheel up gives a positive delta and lowers the position: one notch of 120 moves
    // from 500 to 380.
    Preview->VertScrollBar()->SetPosition(Preview->VertScrollBar()->Position() - wheelDelta);
    handled = true;
}

void ExecutePreviewDialogWindow(TMPrinter* printer) {
    auto form = std::make_unique<TFmMPrinterPreviewDlg>(nullptr, printer);
    // The saved state comes first because PrepareDocument asks whether the window is maximized
    // when it computes the zoom.
    form->ReadSettings();
    form->PrepareDocument(false);
    form->UpdateExportState();
    form->ShowModal();
    // The form still exists after the modal run, so its final state and bounds can be read and
    // stored.
    form->WriteSettings();
}

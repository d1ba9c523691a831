/*
 * Builds three modal dialogs in code and runs each through a free function that fills the
 * controls, waits for ShowModal and hands the result back. In the page-range form the numbers live
 * in FromPage, ToPage and Copies; the edits are a view of them, parsed and rewritten when the
 * focus leaves. PageCount must be set before those setters run, because they clamp against it. The
 * settings form works on two levels: More... changes the platform's printer at once, while
 * margins, scrolling and a plain queue choice wait for OK. The small helpers at the top place the
 * controls and then shift them to fit the measured captions.
 */
#include "library/printui/TFmMPrintPageRange.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "library/foundation/EMException.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrinter.h"
#include "platform/Printer.h"
#include "platform/SysUtils.h"
#include "platform/windows/StdCtrls.h"

// BtnMoreClick tests this before calling it, since calling an empty std::function throws
// std::bad_function_call.
std::function<bool()> PrinterSetupPresenter;

namespace {

// Read at each call, so a dialog takes the language in force while it is built; every value other
// than 1 gives the Polish texts.
bool English() { return EMException::Language == 1; }

// The texts of the design in the language of the class library.
AnsiString Text(const char* polish, const char* english) { return English() ? Ansi(english) : Ansi(polish); }

// The form is the owner that frees the label, the parent is the control it sits in. The focus
// control gets the focus when the user types the caption's & letter with Alt.
TLabel* MakeLabel(TForm* form, TWinControl* parent, int left, int top, const AnsiString& caption,
                  TWinControl* focus = nullptr) {
    auto* label = new TLabel(form);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetCaption(caption);
    label->SetFocusControl(focus);
    return label;
}

TEdit* MakeEdit(TForm* form, TWinControl* parent, int left, int top, int width) {
    auto* edit = new TEdit(form);
    edit->SetParent(parent);
    edit->SetBounds(left, top, width, 23);
    edit->SetTabStop(true);
    return edit;
}

// With a result other than mrNone a click closes the modal form without any handler; with mrNone
// the closing is left to OnClick.
TButton* MakeButton(TForm* form, int left, int top, const AnsiString& caption, int modalResult) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(left, top, 75, 25);
    button->SetCaption(caption);
    button->SetModalResult(modalResult);
    button->SetTabStop(true);
    return button;
}

void DialogLook(TForm* form, const char* caption, const char* englishCaption, int width, int height, int fontHeight) {
    form->SetCaption(English() ? Ansi(englishCaption) : Ansi(caption));
    form->SetBorderStyle(bsSingle);
    // One bit per icon: the system menu alone gives a close box but no minimize or maximize
    // button.
    form->SetBorderIcons(1u << biSystemMenu);
    form->SetPosition(poScreenCenter);
    form->Font()->SetName("MS Sans Serif");
    form->Font()->SetHeight(fontHeight);
    // The client area is sized, not the outer window, so the designed coordinates fit whatever
    // frame the system draws.
    form->SetClientWidth(width);
    form->SetClientHeight(height);
}

// A row of controls as designed, each moved right of the one before it
// where a caption measured in the fonts this machine has reaches past its
// place (a label measures itself); answers the row's right edge.
int FlowRow(std::initializer_list<TControl*> row) {
    constexpr int gap = 6;
    // -1 stands for "no control yet": the first control keeps its place, and an empty row answers
    // -1.
    int right = -1;
    for (TControl* c : row) {
        // Controls move right, never left, so the list must be given in left-to-right order. With
        // a label at 8 measuring 150, right is 158: an edit designed at 140 goes to 164 and ends
        // at 214, and a label designed at 196 then goes to 220.
        if (right >= 0 && c->Left() < right + gap) c->SetLeft(right + gap);
        right = c->Left() + c->Width();
    }
    return right;
}

// The form widened so that a control ending at `right` keeps its margin.
void WidenTo(TForm* form, int right) {
    constexpr int margin = 8;
    // The form grows but never shrinks. A row ending at 280 needs 288 and leaves a width of 289
    // alone; one ending at 296 makes it 304.
    if (right + margin > form->ClientWidth()) form->SetClientWidth(right + margin);
}

// The edit's number: its trimmed text, or `fallback` when that is not one.
int EditNumber(const TEdit* edit, int fallback) { return StrToIntDef(Trim(edit->Text()), fallback); }

// The edit's digits only, as a number in 0 … `max` (0 when there are none).
int MarginNumber(const TEdit* edit, int max) {
    // Signs and letters are dropped rather than rejected: "-5" reads as 5 and "1a2" as 12.
    const AnsiString digits = TxTools(Trim(edit->Text())).DelAnyOtherChar("0123456789");
    // Two characters at most reach here from the edit; a pasted long run of
    // digits is still a number past the limit, never an overflow.
    const int n = digits.empty() ? 0 : digits.size() > 3 ? max : StrToIntDef(digits, 0);
    // With a limit of 39, "7" stays 7 and "60" becomes 39. The limit must not be negative; the
    // callers pass 99, or 99 less a number already held to 0 … 99.
    return std::clamp(n, 0, max);
}

}  // namespace

// --- TFmMPrintPageRange ----------------------------------------------------------------

TFmMPrintPageRange::TFmMPrintPageRange(TComponent* owner, bool exportMode) : TForm(owner) {
    DialogLook(this, "Podaj zakres stron", "Enter page range", 289, 81, -15);
    // The form sees each key before the focused edit does, which lets FormKeyPress turn Enter into
    // a step to the next field.
    SetKeyPreview(true);
    OnKeyPress = [this](TObject* s, char& key) { FormKeyPress(s, key); };
    // The edits are made before the labels, because each label takes its edit as focus control and
    // the member pointers hold nothing until they are assigned here.
    EdFromPage = MakeEdit(this, this, 140, 8, 50);
    EdToPage = MakeEdit(this, this, 230, 8, 50);
    EdCopies = MakeEdit(this, this, 140, 40, 50);
    LblFromPage = MakeLabel(
        this, this, 8, 12,
        exportMode ? Text("Eksport od &strony", "Export &from page") : Text("Wydruk od &strony", "Print &from page"),
        EdFromPage);
    LblToPage = MakeLabel(this, this, 196, 12, Text("&do strony", "&to page"), EdToPage);
    LblCopies = MakeLabel(this, this, 8, 44, Text("&Ile kopii", "Cop&ies"), EdCopies);
    // No modal result here: BtnOKClick has to bring the numbers into range before the form may
    // close.
    BtnOK = MakeButton(this, 60, 48, "&OK", mrNone);
    BtnCancel = MakeButton(this, 150, 48, Text("&Anuluj", "&Cancel"), mrCancel);
    BtnCancel->SetCancel(true);
    EdFromPage->OnExit = [this](TObject* s) { EdFromPageExit(s); };
    EdToPage->OnExit = [this](TObject* s) { EdToPageExit(s); };
    EdCopies->OnExit = [this](TObject* s) { EdCopiesExit(s); };
    BtnOK->OnClick = [this](TObject* s) { BtnOKClick(s); };
    WidenTo(this, FlowRow({LblFromPage, EdFromPage, LblToPage, EdToPage}));
    FlowRow({LblCopies, EdCopies});
    // The copies stand under the first page, as designed.
    const int editsLeft = std::max(EdFromPage->Left(), EdCopies->Left());
    // Taken when the copies caption pushed its edit further right than the first page's. With
    // EdCopies at 156 and EdFromPage at 140 the rest of the upper row moves by 16; EdToPage goes
    // from 230 to 246, ends at 296, and the form widens to 304.
    if (EdFromPage->Left() != editsLeft) {
        const int shift = editsLeft - EdFromPage->Left();
        for (TControl* c : std::initializer_list<TControl*>{EdFromPage, LblToPage, EdToPage})
            c->SetLeft(c->Left() + shift);
        WidenTo(this, EdToPage->Left() + EdToPage->Width());
    }
    EdCopies->SetLeft(editsLeft);
    // The copies controls are hidden, not left out, so the OK handler and the caller can use them
    // in both modes. The buttons keep their designed top of 48, in the space the copies row would
    // take.
    if (exportMode) {
        LblCopies->SetVisible(false);
        EdCopies->SetVisible(false);
        return;
    }
    // The copies edit covers 40 to 63 and would overlap buttons at 48. Growing by its height of 23
    // puts them at 71 and makes the client area 104 high.
    const int grow = EdCopies->Height();
    SetClientHeight(ClientHeight() + grow);
    BtnOK->SetTop(BtnOK->Top() + grow);
    BtnCancel->SetTop(BtnCancel->Top() + grow);
}

// Takes a 0-based page. The upper limit is applied last, so a PageCount of 0 gives -1, where
// std::clamp would be undefined with its bounds reversed. Of 10 pages with the range 2 to 4, a
// from-page of 6 gives 6 to 6.
void TFmMPrintPageRange::SetFromPage(int value) {
    value = std::min(std::max(value, 0), LastPage());
    FromPage = value;
    if (ToPage < value) ToPage = value;
}

// The mirror of SetFromPage: the value set last wins and the other end follows. With the range 5
// to 8, a to-page of 3 gives 3 to 3.
void TFmMPrintPageRange::SetToPage(int value) {
    value = std::min(std::max(value, 0), LastPage());
    ToPage = value;
    if (value < FromPage) FromPage = value;
}

// 0 or a negative number becomes 1, and 250 becomes 100.
void TFmMPrintPageRange::SetCopies(int value) { Copies = std::clamp(value, 1, MaxCopies); }

// Both edits are rewritten, since setting one end of the range may have moved the other.
void TFmMPrintPageRange::ShowPages() {
    EdFromPage->SetText(IntToStr(FromPage + 1));
    EdToPage->SetText(IntToStr(ToPage + 1));
}

void TFmMPrintPageRange::EdFromPageExit(TObject*) {
    // The edit counts from 1, so "5" means page 4 here. Text that is no number falls back to
    // FromPage + 1, which the -1 turns into the old page; "0" gives -1, is clamped to 0 and shows
    // as 1 again.
    SetFromPage(EditNumber(EdFromPage, FromPage + 1) - 1);
    ShowPages();
}

void TFmMPrintPageRange::EdToPageExit(TObject*) {
    SetToPage(EditNumber(EdToPage, ToPage + 1) - 1);
    ShowPages();
}

void TFmMPrintPageRange::EdCopiesExit(TObject*) {
    // Copies need no shift by one; unreadable text keeps the old count.
    SetCopies(EditNumber(EdCopies, Copies));
    EdCopies->SetText(IntToStr(Copies));
}

void TFmMPrintPageRange::BtnOKClick(TObject* sender) {
    EdFromPageExit(sender);
    EdToPageExit(sender);
    EdCopiesExit(sender);
    // Set after the three handlers have put the clamped numbers into the fields, because
    // ExecutePageRangeDialogWindow reads the fields and not the edits.
    SetModalResult(mrOk);
}

void TFmMPrintPageRange::FormKeyPress(TObject*, char& key) {
    if (key != '\r') return;
    // Enter is swallowed, as a single-line edit would answer it with a beep. Moving the focus
    // below also fires the OnExit of the edit being left, which corrects its number.
    key = 0;
    TWinControl* active = ActiveControl();
    if (active == EdFromPage) return SetActiveControl(EdToPage);
    // Hidden in export mode, EdCopies cannot take the focus, so the step goes straight to OK. The
    // cast gives the two branches a common type.
    if (active == EdToPage) return SetActiveControl(EdCopies->Visible() ? static_cast<TWinControl*>(EdCopies) : BtnOK);
    if (active == EdCopies) return SetActiveControl(BtnOK);
}

// Pages go in and out 0-based. After a cancel the three references keep what the caller passed.
bool ExecutePageRangeDialogWindow(int& fromPage, int& toPage, int pageCount, bool exportMode, int& copies) {
    auto form = std::make_unique<TFmMPrintPageRange>(nullptr, exportMode);
    // Must come before the setters: with the default count of 1 they would clamp every page to 0.
    form->PageCount = pageCount;
    form->SetFromPage(fromPage);
    // Set second, so the to-page decides when the caller's range is reversed: 7 and 3 of 10 pages
    // first become 7 to 7, then 3 to 3.
    form->SetToPage(toPage);
    form->SetCopies(copies);
    // The edits are filled one by one here because ShowPages is private to the form.
    form->EdFromPage->SetText(IntToStr(form->FromPage + 1));
    form->EdToPage->SetText(IntToStr(form->ToPage + 1));
    form->EdCopies->SetText(IntToStr(form->Copies));
    form->SetActiveControl(form->EdFromPage);
    if (form->ShowModal() != mrOk) return false;
    fromPage = form->FromPage;
    toPage = form->ToPage;
    copies = form->Copies;
    return true;
}

// --- TFmMPrintExportType ---------------------------------------------------------------

TFmMPrintExportType::TFmMPrintExportType(TComponent* owner) : TForm(owner) {
    DialogLook(this, "Wybierz typ eksportu", "Choose export type", 243, 171, -15);
    LbFormat = new TCustomListBox(this);
    LbFormat->SetParent(this);
    LbFormat->SetBounds(8, 28, 227, 100);
    LbFormat->SetItemHeight(16);
    LbFormat->SetTabStop(true);
    LblFormat = MakeLabel(this, this, 8, 8, Text("&Format pliku eksportu:", "Export file format"), LbFormat);
    // Nothing has to be checked on OK, so the button closes the form by its own result.
    BtnOK = MakeButton(this, 40, 138, "&OK", mrOk);
    BtnOK->SetDefault(true);
    BtnCancel = MakeButton(this, 128, 138, Text("&Anuluj", "&Cancel"), mrCancel);
    BtnCancel->SetCancel(true);
}

// Answers the position of the chosen name in `names`, as the rows are added in that order. Cancel
// gives -1, and so does OK with no row selected.
int ExecuteExportTypeDialogWindow(const std::vector<AnsiString>& names) {
    auto form = std::make_unique<TFmMPrintExportType>(nullptr);
    for (const AnsiString& name : names) form->LbFormat->Items()->Add(name);
    form->LbFormat->ItemsChanged();
    form->SetActiveControl(form->LbFormat);
    if (form->ShowModal() != mrOk) return -1;
    return form->LbFormat->ItemIndex();
}

// --- TFmMPrintCfg ----------------------------------------------------------------------

TFmMPrintCfg::TFmMPrintCfg(TComponent* owner) : TForm(owner) {
    // The settings form has no English caption of its own.
    DialogLook(this, "Ustawienia wydruku", "Ustawienia wydruku", 387, 169, -13);
    PanDriver = new TPanel(this);
    PanDriver->SetParent(this);
    PanDriver->SetAlign(alTop);
    PanDriver->SetHeight(121);
    PanDriver->SetBevelOuter(bvNone);
    CbDriver = new TCustomComboBox(this);
    CbDriver->SetParent(PanDriver);
    CbDriver->SetBounds(80, 6, 220, 21);
    LblDriver = MakeLabel(this, PanDriver, 8, 9, Text("&Sterownik:", "&Driver:"), CbDriver);
    SbMore = new TSpeedButton(this);
    SbMore->SetParent(PanDriver);
    SbMore->SetBounds(306, 5, 75, 23);
    SbMore->SetCaption(Text("&Więcej...", "&More..."));
    SbMore->OnClick = [this](TObject* s) { BtnMoreClick(s); };
    LblMarg = MakeLabel(this, PanDriver, 8, 36,
                        Text("Martwe marginesy [w % szerokości / wysokości całej strony]:",
                             "Dead margins (% width/height of whole page):"));
    LblMarg->Font()->SetStyle(TFontStyles{fsUnderline});
    // Holds the addresses of the form's pointer members, so that one loop can create the controls
    // and store them in the fields.
    struct TMarginDesign {
        TLabel** Label;
        TEdit** Edit;
        const char* Polish;
        const char* English;
    };
    const TMarginDesign margins[] = {{&LblMargL, &EdMargL, "&Lewy:", "&Left:"},
                                     {&LblMargT, &EdMargT, "&Górny:", "&Top:"},
                                     {&LblMargR, &EdMargR, "&Prawy:", "&Right:"},
                                     {&LblMargB, &EdMargB, "&Dolny:", "&Bottom:"}};
    // Four columns 94 pixels apart: labels at 8, 102, 196 and 290, each edit 48 to the right of
    // its label, the last one ending at 368.
    int left = 8;
    for (const TMarginDesign& m : margins) {
        *m.Edit = MakeEdit(this, PanDriver, left + 48, 54, 30);
        (*m.Edit)->SetMaxLength(2);
        (*m.Edit)->OnChange = [this](TObject* s) { EdMargChange(s); };
        *m.Label = MakeLabel(this, PanDriver, left, 58, Text(m.Polish, m.English), *m.Edit);
        left += 94;
    }
    TbDiv = new TTrackBar(this);
    TbDiv->SetParent(PanDriver);
    TbDiv->SetBounds(200, 84, 120, 34);
    // Five steps, from 0 at "fast" to 4 at "smooth"; the position is exchanged unchanged with the
    // printer's ScrollDiv.
    TbDiv->SetRange(0, 4);
    TbDiv->SetPageSize(1);
    TbDiv->SetFrequency(1);
    TbDiv->SetTickMarks(tmBottomRight);
    LblPrev = MakeLabel(this, PanDriver, 8, 92, Text("Pr&zewijanie okna podglądu:", "Preview &scrolling:"), TbDiv);
    LblFast = MakeLabel(this, PanDriver, 160, 92, Text("szybkie", "fast"));
    LblSlow = MakeLabel(this, PanDriver, 324, 92, Text("płynne", "smooth"));
    BtnOK = MakeButton(this, 110, 134, "&OK", mrOk);
    BtnOK->SetDefault(true);
    BtnCancel = MakeButton(this, 200, 134, Text("&Anuluj", "&Cancel"), mrCancel);
    BtnCancel->SetCancel(true);
    // The margin heading stands alone in its row, so its edge is computed directly. The widest of
    // the four rows then decides the form's width.
    int right = std::max(FlowRow({LblDriver, CbDriver, SbMore}), LblMarg->Left() + LblMarg->Width());
    right = std::max(right, FlowRow({LblMargL, EdMargL, LblMargT, EdMargT, LblMargR, EdMargR, LblMargB, EdMargB}));
    // The labels name the track bar's ends, so it stays between them.
    right = std::max(right, FlowRow({LblPrev, LblFast, TbDiv, LblSlow}));
    WidenTo(this, right);
}

// The order left, top, right, bottom is also the index order of the printer's dead margins, and it
// puts opposite sides two apart. An index outside 0 … 3 gives nullptr.
TEdit* TFmMPrintCfg::MarginEdit(int index) const {
    TEdit* const edits[] = {EdMargL, EdMargT, EdMargR, EdMargB};
    return index >= 0 && index < 4 ? edits[index] : nullptr;
}

void TFmMPrintCfg::EdMargChange(TObject* sender) {
    // Showing the corrected numbers changes the edits again.
    if (FAdjusting) return;
    FAdjusting = true;
    // Finds which margin was edited; index ends at 4 when the sender is none of them, and nothing
    // is changed.
    int index = 0;
    while (index < 4 && MarginEdit(index) != sender) ++index;
    if (index < 4) {
        TEdit* edit = MarginEdit(index);
        // The opposite side: 0 pairs with 2 (left, right) and 1 with 3 (top, bottom).
        TEdit* partner = MarginEdit((index + 2) % 4);
        // The side being typed wins and the partner gets what is left of 99: typing 70 on the left
        // cuts a right margin of 40 to 29. An emptied edit becomes "0".
        const int n = MarginNumber(edit, 99);
        edit->SetText(IntToStr(n));
        partner->SetText(IntToStr(MarginNumber(partner, 99 - n)));
    }
    FAdjusting = false;
}

void TFmMPrintCfg::BtnMoreClick(TObject*) {
    TPrinter* printer = Printer();
    if (!printer) return;
    const int selected = CbDriver->ItemIndex();
    // The queue picked in the list is made current first, so that the setup opens for that
    // printer. This takes effect at once and is not undone by a later Cancel.
    if (selected >= 0 && selected != printer->PrinterIndex()) {
        printer->SetPrinterIndex(selected);
        PrinterChanged = true;
    }
    if (PrinterSetupPresenter && PrinterSetupPresenter()) PrinterChanged = true;
    const int current = printer->PrinterIndex();
    // The setup may itself have switched printers; the list follows when the index is one of its
    // rows.
    if (current != CbDriver->ItemIndex() && current >= 0 && current < CbDriver->Items()->Count()) {
        CbDriver->SetItemIndex(current);
        PrinterChanged = true;
    }
}

// True tells the caller to refresh: after OK, even with nothing altered, and after Cancel when
// More... had already changed the printer.
bool ExecuteConfigDialogWindow(TMPrinter* printer) {
    auto form = std::make_unique<TFmMPrintCfg>(nullptr);
    TPrinter* platform = Printer();
    if (platform) {
        for (const AnsiString& name : platform->Printers()) form->CbDriver->Items()->Add(name);
        form->CbDriver->SetItemIndex(platform->PrinterIndex());
        form->SetActiveControl(form->CbDriver);
    } else {
        // Without a platform printer the margins and the scrolling can still be edited. The first
        // margin gets the focus, since a disabled list cannot take it.
        form->CbDriver->SetEnabled(false);
        form->SbMore->SetEnabled(false);
        form->SetActiveControl(form->EdMargL);
    }
    // Filling an edit runs EdMargChange, so a stored pair above 99 is cut while it is shown: left
    // 60 and right 50 appear as 49 and 50.
    for (int i = 0; i < 4; ++i) form->MarginEdit(i)->SetText(IntToStr(printer->GetDeadMargins(i)));
    form->TbDiv->SetPosition(printer->ScrollDiv());
    if (form->ShowModal() != mrOk) return form->PrinterChanged;
    const int selected = form->CbDriver->ItemIndex();
    if (platform && selected >= 0 && selected < static_cast<int>(platform->Printers().size()) &&
        selected != platform->PrinterIndex())
        platform->SetPrinterIndex(selected);
    for (int i = 0; i < 4; ++i) printer->SetDeadMargins(i, EditNumber(form->MarginEdit(i), 0));
    printer->SetScrollDiv(form->TbDiv->Position());
    // Written last, so that the saved configuration holds the margins and scrolling just set.
    printer->WriteConfig();
    return true;
}

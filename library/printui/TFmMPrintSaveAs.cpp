/*
 * Runs one form in two modes: writing a band into a project file or reading a band out of one.
 * SaveExecute and LoadExecute set the mode, fill in the path and run the form, and change the
 * caller's path and name after OK alone. Choosing a file leads through SbFileClick to
 * LoadBandNames, which fills the name list. The write or read itself happens in BtnOKClick, which
 * closes the form once it has succeeded. All steps share one Project object, so each sets its path
 * before using it.
 */
#include "library/printui/TFmMPrintSaveAs.h"

#include "library/foundation/EMException.h"
#include "library/print/TMPrintProject.h"
#include "library/printui/PrintUiChoosers.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

// The project has no owner and belongs to the unique_ptr, so it goes with the form. The band is
// borrowed: it must outlive the form, which never frees it.
TFmMPrintSaveAs::TFmMPrintSaveAs(TComponent* owner, TMPrintBand* band)
    : TForm(owner), Project(std::make_unique<TMPrintProject>(nullptr)), Band(band) {
    SetCaption("Save band to project file");
    SetBorderStyle(bsSingle);
    SetBorderIcons(1u << biSystemMenu);
    SetPosition(poScreenCenter);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-13);
    SetClientWidth(386);
    SetClientHeight(107);
    EdFile = new TEdit(this);
    EdFile->SetParent(this);
    EdFile->SetBounds(96, 8, 253, 23);
    // The path cannot be typed; it comes from the caller or the file chooser. Ctrl+Enter in the
    // field opens the chooser from the keyboard.
    EdFile->SetReadOnly(true);
    EdFile->SetTabStop(true);
    EdFile->OnKeyDown = [this](TObject* s, int& key, TShiftState shift) { EdFileKeyDown(s, key, shift); };
    SbFile = new TSpeedButton(this);
    SbFile->SetParent(this);
    SbFile->SetBounds(353, 8, 25, 24);
    SbFile->SetCaption("...");
    SbFile->OnClick = [this](TObject* s) { SbFileClick(s); };
    CbName = new TCustomComboBox(this);
    CbName->SetParent(this);
    CbName->SetBounds(96, 40, 282, 23);
    CbName->SetTabStop(true);
    LblFile = new TLabel(this);
    LblFile->SetParent(this);
    LblFile->SetBounds(8, 12, 80, 16);
    LblFile->SetCaption("&File path:");
    LblFile->SetFocusControl(EdFile);
    LblName = new TLabel(this);
    LblName->SetParent(this);
    LblName->SetBounds(8, 44, 80, 16);
    LblName->SetCaption("Band &name:");
    LblName->SetFocusControl(CbName);
    // Carries no modal result, unlike Cancel, because BtnOKClick closes the form itself after a
    // successful write or read.
    BtnOK = new TButton(this);
    BtnOK->SetParent(this);
    BtnOK->SetBounds(104, 74, 81, 27);
    BtnOK->SetCaption("&OK");
    BtnOK->SetDefault(true);
    BtnOK->SetTabStop(true);
    BtnOK->OnClick = [this](TObject* s) { BtnOKClick(s); };
    BtnCancel = new TButton(this);
    BtnCancel->SetParent(this);
    BtnCancel->SetBounds(200, 74, 81, 27);
    BtnCancel->SetCaption("&Cancel");
    BtnCancel->SetCancel(true);
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetTabStop(true);
}

// Defined here, where TMPrintProject is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TFmMPrintSaveAs::~TFmMPrintSaveAs() = default;

void TFmMPrintSaveAs::LoadBandNames(const AnsiString& path) {
    CbName->Items()->Clear();
    try {
        Project->SetPath(path);
        Project->ReadBandNames(CbName->Items());
    } catch (const Exception& e) {
        // Shown here and gone: a wrong file leaves an empty list.
        EMException::ShowExceptionNow(&e);
    }
    // When saving, the name typed or passed in stays as it is and the list merely offers the names
    // already in the file.
    if (SaveMode) return;
    // A load takes only a band of the file: the field shows the first of
    // them, or nothing, never a name left from before.
    if (CbName->Items()->Count() > 0) CbName->SetItemIndex(0);
    else CbName->SetText("");
}

void TFmMPrintSaveAs::SbFileClick(TObject*) {
    TPrintUiFileRequest request;
    request.Save = SaveMode;
    request.Filter = Filter;
    request.FileName = EdFile->Text();
    if (SaveMode) {
        request.DefaultExt = "rvp";
    } else {
        request.FileMustExist = true;
    }
    // A chooser closed without a choice ends here, path and list unchanged.
    if (!PrintUiFileChooser || !PrintUiFileChooser(request)) return;
    EdFile->SetText(SaveMode ? Trim(request.FileName) : request.FileName);
    // The same trimmed path is used by BtnOKClick, so the listed names and the later read or write
    // refer to one file.
    LoadBandNames(Trim(EdFile->Text()));
}

void TFmMPrintSaveAs::EdFileKeyDown(TObject* sender, int& key, TShiftState shift) {
    // Ctrl+Enter with no other modifier opens the chooser; plain Enter is left to the default
    // button.
    if (key == VK_RETURN && shift.Contains(ssCtrl) && !shift.Contains(ssAlt) && !shift.Contains(ssShift)) {
        key = 0;
        SbFileClick(sender);
    }
}

void TFmMPrintSaveAs::BtnOKClick(TObject*) {
    // Set again because LoadBandNames is skipped for an empty starting path, so the project need
    // not hold the path in the field.
    Project->SetPath(Trim(EdFile->Text()));
    if (SaveMode) {
        // The validated name goes back into the box first: it is what gets written, and
        // SaveExecute later reads it from there.
        CbName->SetText(TMPrintProject::ValidateBandName(CbName->Text()));
        Project->WriteBand(Band, CbName->Text());
    } else {
        const int index = CbName->ItemIndex();
        // With no band selected there is nothing to read, so the form stays open without a
        // message.
        if (index < 0 || index >= CbName->Items()->Count()) return;
        Project->ReadBand(Band, CbName->Items()->Strings(index), true);
    }
    // An exception from the write or read leaves the handler before this line, which is what keeps
    // the dialog open.
    SetModalResult(mrOk);
}

bool TFmMPrintSaveAs::SaveExecute(TMPrintBand* band, AnsiString& path, AnsiString& name) {
    auto form = std::make_unique<TFmMPrintSaveAs>(nullptr, band);
    // The mode must be set before LoadBandNames runs, since that decides whether the name in the
    // box survives.
    form->SaveMode = true;
    // This style lets the user type a new name besides picking a listed one.
    form->CbName->SetStyle(csDropDown);
    form->SetCaption("Save band to project file");
    form->EdFile->SetText(Trim(path));
    form->CbName->SetText(name);
    // An empty path is not tried, so a first save does not open with an error message.
    if (!Trim(path).empty()) form->LoadBandNames(form->EdFile->Text());
    if (form->ShowModal() != mrOk) return false;
    path = Trim(form->EdFile->Text());
    name = Trim(form->CbName->Text());
    return true;
}

bool TFmMPrintSaveAs::LoadExecute(TMPrintBand* band, AnsiString& path, AnsiString& name) {
    auto form = std::make_unique<TFmMPrintSaveAs>(nullptr, band);
    form->SaveMode = false;
    form->SetCaption("Load band from project file");
    form->EdFile->SetText(Trim(path));
    // The list accepts only its entries, and it is still empty here: the
    // name given cannot be shown; the file's first band will be.
    if (!Trim(path).empty()) form->LoadBandNames(form->EdFile->Text());
    if (form->ShowModal() != mrOk) return false;
    path = Trim(form->EdFile->Text());
    const int index = form->CbName->ItemIndex();
    // BtnOKClick closes the form in this mode only with a valid row; the empty name covers an
    // index of -1.
    name = index >= 0 ? form->CbName->Items()->Strings(index) : AnsiString();
    return true;
}

#pragma once
// The small modal forms the printer component opens when no handler of its
// own replaces them: the page range with the number of copies, the choice
// of an export type, and the printer settings (the print queue, the four
// dead margins, the preview's scrolling). Each is made with no owner for
// one modal run and freed afterwards, also when an exception passes.
//
// The page-range setters keep the range consistent whatever order the
// edits are left in: a from-page past the to-page pulls the to-page along,
// and the other way round; pages are 0-based, the edits show them 1-based.
// The margin edits keep each pair of one direction at 99 per cent at most.

#include <functional>
#include <vector>

#include "platform/windows/Buttons.h"
#include "platform/windows/Forms.h"
#include "platform/windows/ListBox.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/TrackBar.h"

class TMPrinter;
class TLabel;
class TPanel;

class TFmMPrintPageRange : public TForm {
    BRL_CLASS(TFmMPrintPageRange, TForm)
    static constexpr int MaxCopies = 100;
    TFmMPrintPageRange(TComponent* owner, bool exportMode);

    TLabel* LblFromPage;
    TEdit* EdFromPage;
    TLabel* LblToPage;
    TEdit* EdToPage;
    TLabel* LblCopies;
    TEdit* EdCopies;
    TButton* BtnOK;
    TButton* BtnCancel;

    int PageCount = 1;
    int FromPage = 0;
    int ToPage = 0;
    int Copies = 1;

    void SetFromPage(int value);
    void SetToPage(int value);
    void SetCopies(int value);
    void EdFromPageExit(TObject* sender);
    void EdToPageExit(TObject* sender);
    void EdCopiesExit(TObject* sender);
    void BtnOKClick(TObject* sender);
    void FormKeyPress(TObject* sender, char& key);

private:
    int LastPage() const { return PageCount - 1; }
    void ShowPages();
};

class TFmMPrintExportType : public TForm {
    BRL_CLASS(TFmMPrintExportType, TForm)
    explicit TFmMPrintExportType(TComponent* owner);

    TLabel* LblFormat;
    TCustomListBox* LbFormat;
    TButton* BtnOK;
    TButton* BtnCancel;
};

class TFmMPrintCfg : public TForm {
    BRL_CLASS(TFmMPrintCfg, TForm)
    explicit TFmMPrintCfg(TComponent* owner);

    TPanel* PanDriver;
    TLabel* LblDriver;
    TCustomComboBox* CbDriver;
    TSpeedButton* SbMore;
    TLabel* LblMarg;
    TLabel* LblMargL;
    TLabel* LblMargT;
    TLabel* LblMargR;
    TLabel* LblMargB;
    TEdit* EdMargL;
    TEdit* EdMargT;
    TEdit* EdMargR;
    TEdit* EdMargB;
    TLabel* LblPrev;
    TLabel* LblFast;
    TTrackBar* TbDiv;
    TLabel* LblSlow;
    TButton* BtnOK;
    TButton* BtnCancel;

    // The print queue or its setup was changed from inside the dialog.
    bool PrinterChanged = false;

    TEdit* MarginEdit(int index) const;
    void BtnMoreClick(TObject* sender);
    void EdMargChange(TObject* sender);

private:
    bool FAdjusting = false;
};

// The modal runs; the seam of the print engine calls them.
bool ExecutePageRangeDialogWindow(int& fromPage, int& toPage, int pageCount, bool exportMode, int& copies);
int ExecuteExportTypeDialogWindow(const std::vector<AnsiString>& names);
bool ExecuteConfigDialogWindow(TMPrinter* printer);

// The platform's printer setup, for "More...": true when a setting was
// changed. Empty until a setup window exists; then nothing changes.
extern std::function<bool()> PrinterSetupPresenter;

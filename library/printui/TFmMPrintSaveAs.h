#pragma once
// The dialog that writes a band into a band project file under a chosen
// name, or reads a named band from a file into a band. The name list shows
// the bands of the chosen file; a band is written under its plain-letter
// name, which the name box shows before the dialog closes. An error of
// reading or writing keeps the dialog open.

#include <memory>

#include "platform/windows/Buttons.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"

class TMPrintBand;
class TMPrintProject;

class TFmMPrintSaveAs : public TForm {
    BRL_CLASS(TFmMPrintSaveAs, TForm)
    static constexpr const char* Filter = "Rivelto projects (*.rvp)|*.rvp|All files (*.*)|*.*";
    TFmMPrintSaveAs(TComponent* owner, TMPrintBand* band);
    ~TFmMPrintSaveAs() override;

    TLabel* LblFile;
    TEdit* EdFile;
    TSpeedButton* SbFile;
    TLabel* LblName;
    TCustomComboBox* CbName;
    TButton* BtnOK;
    TButton* BtnCancel;

    std::unique_ptr<TMPrintProject> Project;
    TMPrintBand* Band;
    bool SaveMode = false;

    static bool SaveExecute(TMPrintBand* band, AnsiString& path, AnsiString& name);
    static bool LoadExecute(TMPrintBand* band, AnsiString& path, AnsiString& name);
    void LoadBandNames(const AnsiString& path);
    void SbFileClick(TObject* sender);
    void BtnOKClick(TObject* sender);
    void EdFileKeyDown(TObject* sender, int& key, TShiftState shift);
};

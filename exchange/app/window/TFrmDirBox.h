#pragma once
// The folder chooser of the main window's folder fields. Besides picking a
// folder it creates a missing one (after asking), creates a sub-folder of
// the one shown, and removes an empty folder. The caller writes the start
// folder into EdtDir, shows the dialog modally and, on OK, reads the folder
// list's current folder.
//
// Paths are the system's, with "/" separators; a name typed for a new
// sub-folder is joined to its base by JoinInFolder's rules, so it names a
// folder under the base and nothing else. A root (the file system's or a
// mounted drive's) is where removal stops.

#include "platform/windows/Forms.h"

class TKLVEdit;
class TDirectoryListBox;
class TDriveComboBox;
class TLabel;
class TButton;

class TFrmDirBox : public TForm {
    BRL_CLASS(TFrmDirBox, TForm)
    explicit TFrmDirBox(TComponent* AOwner);

    void FormShow(TObject* Sender);
    void DirListBoxChange(TObject* Sender);
    void DriveComboBoxChange(TObject* Sender);
    void BtnOKClick(TObject* Sender);
    void BtnCancelClick(TObject* Sender);
    void EdPodFolderChange(TObject* Sender);
    void BtnPodFolderClick(TObject* Sender);
    void BtnUsunClick(TObject* Sender);

    TKLVEdit* EdtDir = nullptr;
    TDirectoryListBox* DirListBox = nullptr;
    TLabel* Label1 = nullptr;
    TDriveComboBox* DriveComboBox = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;
    TKLVEdit* EdPodFolder = nullptr;
    TButton* BtnPodFolder = nullptr;
    TButton* BtnUsun = nullptr;

private:
    // Moves the list, answering whether the folder was there to move to.
    bool PrzejdzDo(const AnsiString& Folder);
};

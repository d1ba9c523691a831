/*
 * A modal dialog for choosing a folder by typing a path, walking the folder list or changing the
 * drive; it can also create a folder or remove an empty one. The path field is both input and
 * result: the caller's text is taken up when the dialog shows, and a change in the list is copied
 * into it. Moves of the list go through PrzejdzDo, which reports failure as false. OK closes the
 * dialog only for a folder that exists or has just been created.
 */
#include "exchange/app/window/TFrmDirBox.h"

#include <unistd.h>

#include "library/controls/TKLVEdit.h"
#include "library/foundation/TxTools.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/windows/FileCtrl.h"
#include "platform/windows/StdCtrls.h"

namespace {

constexpr int PytanieTakNie = 36;
constexpr int TylkoOk = 0;
constexpr int OdpowiedzTak = 6;

AnsiString BezKoncowegoSeparatora(AnsiString Sciezka) {
    // A lone separator is the root and must stay, so only longer paths are shortened.
    if (Sciezka.size() > 1 && (Sciezka.back() == '/' || Sciezka.back() == '\\')) Sciezka.pop_back();
    return Sciezka;
}

// The list takes the system's "/" paths; a path typed the other way round
// means the same folder.
AnsiString NaUkosniki(AnsiString Sciezka) {
    for (char& c : Sciezka)
        if (c == '\\') c = '/';
    return Sciezka;
}

TButton* Przycisk(TFrmDirBox* Okno, const char* Tekst, int Lewy, int Gora, int Szerokosc, TNotifyEvent Obsluga) {
    // The window owns the button, so nothing here deletes it.
    auto* b = new TButton(Okno);
    b->SetParent(Okno);
    b->SetCaption(Ansi(Tekst));
    b->SetBounds(Lewy, Gora, Szerokosc, 25);
    b->OnClick = std::move(Obsluga);
    return b;
}

}  // namespace

TFrmDirBox::TFrmDirBox(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(Ansi("Wskaż folder źródłowy"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(420);

    EdtDir = new TKLVEdit(this);
    EdtDir->SetParent(this);
    EdtDir->SetBounds(8, 8, 344, 21);
    DirListBox = new TDirectoryListBox(this);
    DirListBox->SetParent(this);
    DirListBox->SetBounds(8, 36, 344, 250);
    DirListBox->OnChange = [this](TObject* s) { DirListBoxChange(s); };
    Label1 = new TLabel(this);
    Label1->SetParent(this);
    Label1->SetCaption("Dysk:");
    Label1->SetBounds(8, 297, 40, 17);
    DriveComboBox = new TDriveComboBox(this);
    DriveComboBox->SetParent(this);
    DriveComboBox->SetBounds(52, 294, 300, 22);
    DriveComboBox->OnChange = [this](TObject* s) { DriveComboBoxChange(s); };
    EdPodFolder = new TKLVEdit(this);
    EdPodFolder->SetParent(this);
    EdPodFolder->SetBounds(8, 324, 200, 21);
    EdPodFolder->OnChange = [this](TObject* s) { EdPodFolderChange(s); };
    BtnPodFolder = Przycisk(this, "Utwórz podfolder", 216, 322, 136, [this](TObject* s) { BtnPodFolderClick(s); });
    // Starts disabled because the name field is empty; EdPodFolderChange enables it once there is
    // text.
    BtnPodFolder->SetEnabled(false);
    BtnUsun = Przycisk(this, "Usuń (pusty) folder", 8, 354, 160, [this](TObject* s) { BtnUsunClick(s); });
    BtnOK = Przycisk(this, "OK", 196, 388, 75, [this](TObject* s) { BtnOKClick(s); });
    BtnCancel = Przycisk(this, "Anuluj", 277, 388, 75, [this](TObject* s) { BtnCancelClick(s); });
    // Esc closes the dialog as "Anuluj" does, whichever control has the keys.
    BtnCancel->SetCancel(true);
    // Enter takes the path typed into the field, as "OK" does.
    BtnOK->SetDefault(true);
    // The starting folder is handled on showing, not here, so the caller can fill EdtDir after
    // construction.
    OnShow = [this](TObject* s) { FormShow(s); };
}

// Only an input or output error, such as a folder that cannot be read, becomes false; other
// exceptions pass on to the caller.
bool TFrmDirBox::PrzejdzDo(const AnsiString& Folder) {
    try {
        DirListBox->SetDirectory(Folder);
        return true;
    } catch (const EInOutError&) {
        return false;
    }
}

void TFrmDirBox::FormShow(TObject*) {
    const AnsiString folder = EdtDir->Text();
    // A missing or unreadable starting folder is not reported: the field then takes the folder the
    // list already stands in.
    if (!folder.empty() && DirectoryExists(folder) && PrzejdzDo(NaUkosniki(folder))) return;
    EdtDir->SetText(DirListBox->Directory());
}

void TFrmDirBox::DirListBoxChange(TObject*) {
    EdtDir->SetText(DirListBox->Directory());
    // Keeps the drive box in step when the list moves to another drive.
    DriveComboBox->SetDrive(DirListBox->Directory());
}

void TFrmDirBox::DriveComboBoxChange(TObject*) {
    // The comparison stops the two handlers from answering each other: when DirListBoxChange has
    // set the drive box, the drives are equal and nothing moves. It also keeps the current folder
    // when the same drive is picked again.
    if (DirListBox->Drive() != DriveComboBox->Drive()) PrzejdzDo(DriveComboBox->Drive());
}

void TFrmDirBox::BtnOKClick(TObject*) {
    const AnsiString folder = EdtDir->Text();
    if (!folder.empty() && DirectoryExists(folder)) {
        // The result is not tested, since the path is known to exist; the dialog accepts it even
        // if the list cannot enter it.
        PrzejdzDo(NaUkosniki(folder));
        SetModalResult(mrOk);
        return;
    }
    if (TxTools::MsgBox(Ansi("Podany katalog jeszcze nie istnieje. Czy chcesz, aby został założony?"), "Uwaga",
                        PytanieTakNie) != OdpowiedzTak)
        return;
    // An empty path names no folder: it is refused like one that cannot be made.
    if (folder.empty() || !ForceDirectories(folder) || !PrzejdzDo(NaUkosniki(folder))) {
        TxTools::MsgBox(Ansi("Nie można założyć katalogu o takiej nazwie"), "", TylkoOk);
        // No modal result is set, so the dialog stays open for another path. The same holds when
        // the question is answered with anything but yes.
        return;
    }
    SetModalResult(mrOk);
}

void TFrmDirBox::BtnCancelClick(TObject*) { SetModalResult(mrCancel); }

void TFrmDirBox::EdPodFolderChange(TObject*) { BtnPodFolder->SetEnabled(!EdPodFolder->Text().empty()); }

void TFrmDirBox::BtnPodFolderClick(TObject*) {
    const AnsiString nazwa = EdPodFolder->Text();
    if (nazwa.empty()) return;
    AnsiString sciezka;
    // The parent is the path in the field, which may have been typed and differ from the folder in
    // the list. Its final separator is cut before joining.
    if (!JoinInFolder(BezKoncowegoSeparatora(EdtDir->Text()), nazwa, sciezka)) {
        TxTools::MsgBox(Ansi("Błąd tworzenia folderu ") + nazwa, "Informacja", TylkoOk);
        return;
    }
    // Tested first because creating a folder that exists would not tell the user that the name is
    // taken.
    if (DirectoryExists(sciezka)) {
        TxTools::MsgBox(Ansi("Wskazany folder już istnieje"), "Informacja", TylkoOk);
        return;
    }
    if (!ForceDirectories(sciezka) || !PrzejdzDo(NaUkosniki(sciezka))) {
        TxTools::MsgBox(Ansi("Błąd tworzenia folderu ") + sciezka, "Informacja", TylkoOk);
        return;
    }
    // Takes the path as the list reports it, which may be written differently from the one joined
    // above.
    EdtDir->SetText(DirListBox->Directory());
    EdPodFolder->SetText("");
    // Reads the folders again after the change on disk.
    DirListBox->ReadDirectory();
}

void TFrmDirBox::BtnUsunClick(TObject*) {
    // Works on the folder in the list, not on a path typed into the field.
    const AnsiString folder = BezKoncowegoSeparatora(DirListBox->Directory());
    // The root and the top of the drive have no parent to move to and are left alone without a
    // message.
    if (folder.empty() || folder == "/" || folder == DirListBox->Drive()) return;
    const size_t ostatni = folder.rfind('/');
    if (ostatni == AnsiString::npos) return;
    // "/dane/stare" gives the parent "/dane" and the name "stare". For "/dane" the last slash is
    // at 0, where substr would give an empty parent, so "/" is used.
    const AnsiString rodzic = ostatni == 0 ? AnsiString("/") : folder.substr(0, ostatni);
    const AnsiString nazwa = folder.substr(ostatni + 1);
    // The list leaves the folder before it is removed, so that it does not stand in one that no
    // longer exists.
    PrzejdzDo(rodzic);
    // rmdir removes only an empty folder.
    if (rmdir(SystemPath(folder).c_str()) == 0) {
        EdtDir->SetText(DirListBox->Directory());
        DirListBox->ReadDirectory();
        return;
    }
    TxTools::MsgBox(Ansi("Nie można usunąć podfolderu ") + nazwa, "Informacja", TylkoOk);
    // The folder is still there, so the list returns to it after the message.
    PrzejdzDo(folder);
}

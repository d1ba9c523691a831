// The main window's helpers of its configuration fields: the folder
// choosers beside the folder fields, the 7-Zip folder's check, the limit
// fields' check on leaving them, and the switches that enable the fields a
// box governs.
#include "exchange/app/window/KonwersjeOkna.h"
#include "exchange/app/window/TFrmDirBox.h"
#include "exchange/app/window/TFrmMain.h"
#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVEdit.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"
#include "platform/windows/FileCtrl.h"
#include "platform/windows/StdCtrls.h"

namespace {
constexpr int Ostrzezenie = 48;
constexpr int Informacja = 64;
constexpr int NajwiekszyLimit = 999999999;
// A field gives up this width and 2 more for the gap, 24 in all.
constexpr int SzerokoscPrzycisku = 22;

// What a chooser does when the dialog fails.
enum class TBladWyboru { Przekaz, Zaloguj, KomunikatWyjatku };

// Przycisk is both the button's name and the key by which WybierzFolder finds the row. Start names
// the field whose text opens the dialog, Cel the field that takes the chosen folder. Tekst is used
// only when the error is logged or shown, so it is empty for Przekaz.
struct TWyborFolderu {
    const char* Przycisk;
    const char* Start;
    const char* Cel;
    TBladWyboru Blad;
    const char* Tekst;
};

// The button handlers keep pointers to these rows, so the table has to live as long as the window.
const TWyborFolderu Wybory[] = {
    {"SBKatalogImportu", "EdImportDir", "EdImportDir", TBladWyboru::Zaloguj,
     "UWAGA: Nie udało się ustawić katalogu wymiany danych, Exception: "},
    {"SBKatalogArchiwalny", "EdArchiwumDir", "EdArchiwumDir", TBladWyboru::Przekaz, ""},
    // The sent-state folder starts where the archive is, as operators keep both together.
    {"SBStany", "EdArchiwumDir", "EdStany", TBladWyboru::Przekaz, ""},
    {"SbKatalogPSCP", "EdKatalogPscp", "EdKatalogPscp", TBladWyboru::Przekaz, ""},
    {"SbDodKat", "EdImportDir", "EdDodKat", TBladWyboru::Zaloguj,
     "UWAGA: Nie udało się ustawić katalogu dodatkowych plików, Exception: "},
    {"SbKatalogLokalnyPdf", "EdKatalogLokalnyPdf", "EdKatalogLokalnyPdf", TBladWyboru::Zaloguj,
     "UWAGA: Nie udało się ustawić katalogu dodatkowych plików, Exception: "},
    {"Sb7Zip", "Ed7Zip", "Ed7Zip", TBladWyboru::KomunikatWyjatku,
     "UWAGA: Nie udało się ustawić katalogu programu 7-Zip"},
};

const char* const PolaLimitow[] = {"EdLimitEksp", "EdLimitPotw", "EdLimitImp", "EdLimitImpErr", "EdLimitTowarow"};

}  // namespace

bool TFrmMain::PokazWyborFolderuModalnie(TFrmDirBox& Okno) { return Okno.ShowModal() == mrOk; }

// The field is narrowed first and the button placed by its new width, so the pair fills the
// field's old space: a field at 100, 300 wide, shrinks to 276 and the button takes 378 to 400. A
// second call for the same field would narrow it again. A height of 0 means the field's own;
// visibility is copied once and not followed later.
TButton* TFrmMain::PrzyciskObok(TControl* Cel, const char* Nazwa, const char* Tekst, int Wysokosc) {
    Cel->SetWidth(Cel->Width() - SzerokoscPrzycisku - 2);
    auto* b = new TButton(this);
    b->SetName(Nazwa);
    b->SetParent(Cel->Parent());
    b->SetCaption(Ansi(Tekst));
    b->SetBounds(Cel->Left() + Cel->Width() + 2, Cel->Top(), SzerokoscPrzycisku, Wysokosc ? Wysokosc : Cel->Height());
    b->SetVisible(Cel->Visible());
    return b;
}

void TFrmMain::ZbudujWybory() {
    for (const TWyborFolderu& w : Wybory) {
        const TWyborFolderu* wybor = &w;
        PrzyciskObok(Kontrolka<TKLVEdit>(w.Cel), w.Przycisk, "...")->OnClick = [this, wybor](TObject*) {
            WybierzFolder(wybor->Przycisk);
        };
    }
    TButton* info = PrzyciskObok(Kontrolka<TControl>("CbZipImport"), "SBInfoZipImport", "?", 19);
    info->OnClick = [](TObject*) {
        TxTools::MsgBox(Ansi("Gdy wybrana ta opcja to z serwera ftp ściągane są tylko pliki z rozszerzeniem *.zip"),
                        "Informacja", Informacja);
    };

    Kontrolka<TKLVEdit>("Ed7Zip")->OnExit = [this](TObject*) {
        // An empty folder is accepted without a warning when the field is left.
        if (!Trim(Kontrolka<TKLVEdit>("Ed7Zip")->Text()).empty()) Sprawdz7Zip();
    };
    // The name is captured by value, as the handler runs long after the loop has ended.
    for (const char* n : PolaLimitow) Kontrolka<TKLVEdit>(n)->OnExit = [this, n](TObject*) { SprawdzLimit(n); };
    TKLVCheckBox* domyslny = Kontrolka<TKLVCheckBox>("CbDomyslnyPortFTP");
    domyslny->OnClick = [this](TObject*) { CbDomyslnyPortFTPClick(); };
    TKLVCheckBox* pdf = Kontrolka<TKLVCheckBox>("CbPdfNaFtp");
    pdf->OnClick = [this](TObject*) { UstawPolaPdfNaFtp(); };
    pdf->OnExit = [this](TObject*) { UstawPolaPdfNaFtp(); };
    for (const char* r : {"RbWszystkie", "RbKategorie", "RbAsortymenty", "RbGrupy", "RBWgWysylajNaSI"})
        Kontrolka<TControl>(r)->OnClick = [this](TObject*) { UstawFiltryTowarow(); };
}

// Finds the row by the button's name and does nothing for an unknown one. A cancelled dialog
// leaves the target field as it was.
void TFrmMain::WybierzFolder(const char* Przycisk) {
    const TWyborFolderu* w = nullptr;
    for (const TWyborFolderu& x : Wybory)
        if (AnsiString(x.Przycisk) == Przycisk) w = &x;
    if (!w) return;
    TKLVEdit* cel = Kontrolka<TKLVEdit>(w->Cel);
    AnsiString start = Kontrolka<TKLVEdit>(w->Start)->Text();
    // The local PDF folder starts at the exchange folder while it has none.
    if (AnsiString(w->Przycisk) == "SbKatalogLokalnyPdf" && start.empty())
        start = Kontrolka<TKLVEdit>("EdImportDir")->Text();
    try {
        TFrmDirBox okno(nullptr);
        okno.EdtDir->SetText(start);
        if (PokazWyborFolderu(okno)) cel->SetText(okno.DirListBox->Directory());
    } catch (const Exception& e) {
        // Rethrowing also skips the 7-Zip check below; the other two ways carry on after
        // reporting.
        if (w->Blad == TBladWyboru::Przekaz) throw;
        if (w->Blad == TBladWyboru::Zaloguj) DodajKomunikat(Ansi(w->Tekst) + e.GetAnsiMessage(), 2, false);
        else KomunikatWyjatku(&e, Ansi(w->Tekst));
    }
    // Runs after a cancelled or failed choice too, and then checks the folder already in the
    // field, even an empty one.
    if (AnsiString(w->Przycisk) == "Sb7Zip") Sprawdz7Zip();
}

// Only warns: the text stays in the field and the caller is not told the outcome.
void TFrmMain::Sprawdz7Zip() {
    if (JestProgram7z(Kontrolka<TKLVEdit>("Ed7Zip")->Text())) return;
    TxTools::MsgBox(
        Ansi("W wybranym katalogu nie ma programu 7-Zip (7zz ani 7z).\nAby można było używać opcji pakowania "
             "plików należy wskazać poprawny katalog."),
        "UWAGA", Ostrzezenie);
}

void TFrmMain::SprawdzLimit(const char* Pole) {
    TKLVEdit* e = Kontrolka<TKLVEdit>(Pole);
    // A result of 0 or 999999999 leaves the text alone, while -1 or 1000000000 empties the field.
    const int limit = KonwersjeOkna::LimitZTekstu(e->Text());
    if (limit < 0 || limit > NajwiekszyLimit) e->SetText("");
}

// Ticking the box overwrites the port with 21 and locks the field. Clearing it only unlocks the
// field, so a port typed earlier does not come back.
void TFrmMain::CbDomyslnyPortFTPClick() {
    TKLVEdit* port = Kontrolka<TKLVEdit>("EdPortFTP");
    const bool domyslny = Kontrolka<TKLVCheckBox>("CbDomyslnyPortFTP")->Checked();
    port->SetEnabled(!domyslny);
    if (domyslny) port->SetText("21");
}

// Only enables or disables, so the folders typed in are kept while the box is off. The list
// includes the chooser's button, which ZbudujWybory has to create before this runs.
void TFrmMain::UstawPolaPdfNaFtp() {
    const bool wlaczone = Kontrolka<TKLVCheckBox>("CbPdfNaFtp")->Checked();
    for (const char* n : {"EdKatalogLokalnyPdf", "EdKatalogZdalnyPdf", "SbKatalogLokalnyPdf"})
        Kontrolka<TControl>(n)->SetEnabled(wlaczone);
}

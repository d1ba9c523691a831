// Every window of the window program an operator meets, on a real X server
// with a window manager (the test starts both, and the toolkit's scale is
// the environment's QT_SCALE_FACTOR): each is shown as it first comes up,
// its picture taken from the server into the folder given ("NAME.png"),
// and its captions measured in the fonts the machine has. For each window
// it prints
//
//   window NAME
//   scrolls
//   cut:<a caption its control cannot hold, or a control past its parent,
//        or the window's frame past the screen's work area>
//   overlap:<two captions whose controls cover each other>
//
// "scrolls" comes for a form fitted into a work area too small for it.
// The main window comes last: it is the application's main form, and
// closing it ends the modal loops the others run in. The date, the folders
// and the texts are fixed, so the pictures do not depend on when or where
// the test runs.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "exchange/app/window/TFrmDirBox.h"
#include "exchange/app/window/TFrmMain.h"
#include "exchange/app/window/TFrmPostepFTP.h"
#include "exchange/app/window/tests/BazaOkna.h"
#include "exchange/net/TFmKLVFTPProgress.h"
#include "exchange/print/TFmKLVLuznyTekst.h"
#include "exchange/print/TFmKLVWyborAdresuKontrahenta.h"
#include "exchange/print/TFmKLVWydrukDokOkno.h"
#include "library/controls/TKLVEdit.h"
#include "library/controls/errors/TMExceptionDialog.h"
#include "library/foundation/EMFileError.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "library/print/tests/PrintTestSupport.h"
#include "library/printui/TFmMPrintBandEditor.h"
#include "library/printui/TFmMPrintPageRange.h"
#include "library/printui/TFmMPrinterPreviewDlg.h"
#include "library/printui/TFmPrintFieldDialogs.h"
#include "outside/business/window/TFmKLVProgressOkno.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/ListBox.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/CaptionFaults.h"

namespace {

TDateTime StalaData() { return EncodeDate(2026, 3, 14) + EncodeTime(9, 26, 53, 0); }

std::string Folder;

// Runs the loop until the condition holds. The bound is one for a state
// that never comes, long enough for a busy two-core machine.
bool Czekaj(const std::function<bool()>& AWarunek, std::chrono::milliseconds Najdluzej = std::chrono::minutes(2)) {
    const auto koniec = std::chrono::steady_clock::now() + Najdluzej;
    for (;;) {
        Application->ProcessMessages();
        if (AWarunek()) return true;
        if (std::chrono::steady_clock::now() >= koniec) return false;
        usleep(10000);
    }
}

bool Odsloniete(TForm* AOkno) {
    return AOkno && AOkno->Visible() && AOkno->Widget()->windowHandle() && AOkno->Widget()->windowHandle()->isExposed();
}

std::string Prostokat(const QRect& AProstokat) {
    return std::to_string(AProstokat.x()) + "," + std::to_string(AProstokat.y()) + " " +
           std::to_string(AProstokat.width()) + "x" + std::to_string(AProstokat.height());
}

// Whether the window lies on the screen's work area with the window
// manager's frame. The frame comes a little after the window is mapped,
// and a form fitted into the work area is fitted again then.
void Ramka(TForm* AOkno) {
    QWidget* w = AOkno->Widget();
    const QRect ekran = w->screen()->availableGeometry();
    if (!Czekaj([w] { return w->frameGeometry() != w->geometry(); })) std::printf("cut:no frame came\n");
    if (!Czekaj([w, ekran] { return ekran.contains(w->frameGeometry()); }))
        std::printf("cut:the frame %s past the work area %s\n", Prostokat(w->frameGeometry()).c_str(),
                    Prostokat(ekran).c_str());
    if (AOkno->Scrolls()) std::printf("scrolls\n");
}

// The window's picture as the X server shows it, and what its captions need.
void Obejrzyj(TForm* AOkno, const std::string& ANazwa) {
    std::printf("window %s\n", ANazwa.c_str());
    if (!Czekaj([AOkno] { return Odsloniete(AOkno); })) std::printf("cut:never shown\n");
    Ramka(AOkno);
    // A few more rounds, so the last paints have reached the server.
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        usleep(10000);
    }
    QGuiApplication::primaryScreen()
        ->grabWindow(AOkno->Widget()->winId())
        .save(QString::fromStdString(Folder + "/" + ANazwa + ".png"));
    const windows_test::TCaptionFaults bledy = windows_test::CaptionFaultsOf(AOkno);
    for (const std::string& b : bledy.Cut) std::printf("cut:%s\n", b.c_str());
    for (const std::string& b : bledy.Overlapping) std::printf("overlap:%s\n", b.c_str());
    std::fflush(stdout);
}

// A window shown without a loop of its own, looked at and closed.
void Pokazane(TForm& AOkno, const std::string& ANazwa) {
    AOkno.Show();
    Obejrzyj(&AOkno, ANazwa);
    AOkno.Hide();
}

// AWywolanie shows a window in a modal loop of its own: it is looked at
// from a timer of that loop once it is on the screen, then cancelled.
void Modalne(const std::string& ANazwa, const std::function<void()>& AWywolanie) {
    bool obejrzane = false;
    TTimer sonda(nullptr);
    sonda.SetInterval(20);
    sonda.OnTimer = [&](TObject*) {
        auto* okno = dynamic_cast<TForm*>(Screen->ActiveForm());
        if (!Odsloniete(okno)) return;
        sonda.SetEnabled(false);
        Obejrzyj(okno, ANazwa);
        obejrzane = true;
        okno->SetModalResult(mrCancel);
    };
    sonda.SetEnabled(true);
    AWywolanie();
    if (!obejrzane) std::printf("window %s\ncut:never shown\n", ANazwa.c_str());
}

// The document print dialog of a stocktake, its richest kind.
void DialogWydruku() {
    TKLVWyborWydruku wybor;
    wybor.Opisy = {"Remanent", "Remanent wg cen"};
    wybor.PanelRemanentu = wybor.PanelNiezerowych = true;
    wybor.RozniceRemanentu = 3;
    Modalne("wydruk_dokumentu", [&] { TFmKLVWydrukDokOkno::Pokaz(wybor); });
}

void OknaDrukarki() {
    TFmMPrintCfg ustawienia(nullptr);
    Pokazane(ustawienia, "ustawienia_wydruku");
    TFmMPrintPageRange zakres(nullptr, false);
    zakres.PageCount = 5;
    Pokazane(zakres, "zakres_stron");
    // The kinds of export a graphic printout offers, as the preview asks.
    Modalne("typ_eksportu", [] {
        ExecuteExportTypeDialogWindow({"EMF", "PDF", Utf8ToAnsi("PDF na e-mail"), Utf8ToAnsi("Tekst")});
    });
}

// The preview of a three-page document, at the size a restored preview
// has, so the picture stays small.
void Podglad() {
    auto pasmo = GraphicTextBand("Strona raportu", 1500, 100);
    TMPrinter drukarka(nullptr);
    drukarka.OnBuildDoc = [&pasmo](TObject*, TMPrintDocument* ADok) { AddRecords(ADok, pasmo.get(), 3); };
    TFmMPrinterPreviewDlg podglad(nullptr, &drukarka);
    podglad.PrepareDocument(false);
    podglad.SetBounds(40, 40, 640, 480);
    Pokazane(podglad, "podglad");
}

void EdytorPasma() {
    auto pasmo = GraphicTextBand("Nazwa towaru", 1500, 100);
    TFmMPrintBandEditor edytor(nullptr, pasmo.get(), nullptr, nullptr, nullptr, false);
    Pokazane(edytor, "edytor_pasma");
    TFmPrintLines linie(nullptr);
    linie.Memo->SetText(Utf8ToAnsi("Zażółć %NrDok (100%)"));
    Pokazane(linie, "pole_linie");
    TFmPrintPicture obraz(nullptr);
    Pokazane(obraz, "pole_obraz");
}

// The folder chooser in a folder of fixed name with two subfolders.
void WyborFolderu() {
    const std::string wymiana = "/tmp/feldgate-obrazy-okien";
    mkdir(wymiana.c_str(), 0700);
    for (const char* nazwa : {"/alfa", "/beta"}) mkdir((wymiana + nazwa).c_str(), 0700);
    TFrmDirBox okno(nullptr);
    okno.EdtDir->SetText(wymiana);
    Pokazane(okno, "wybor_folderu");
}

void Komunikaty() {
    Modalne("pytanie", [] {
        Application->MessageBox(u"Czy rzeczywiście zamknąć program?", u"Feldgate",
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    });
    Exception przyczyna(u"Brak miejsca na dysku");
    EMFileError blad(2, &przyczyna);
    TMExceptionDialog okno(nullptr);
    Modalne("blad", [&] { okno.ShowException(&blad); });
}

void OknaWydrukuDokumentu() {
    Modalne("luzny_tekst", [] {
        AnsiString tekst = Utf8ToAnsi("Dostawa w piątek");
        TFmKLVLuznyTekst::Pokaz(tekst, "Uwagi", "Tekst 2");
    });
    TFmKLVWyborAdresuKontrahenta adresy(nullptr);
    adresy.LblKontrahent->SetCaption(Utf8ToAnsi("Hurtownia Żbik sp. z o.o."));
    for (const char* a : {"Magazyn 1, ul. Polna 3, 00-950 Warszawa", "Magazyn 2, ul. Łąkowa 12, 30-001 Kraków"})
        adresy.LbAdresy->Items()->Add(Utf8ToAnsi(a));
    adresy.LbAdresy->SetItemIndex(0);
    Pokazane(adresy, "wybor_adresu");
    TFmKLVProgressOkno postep(nullptr, true, 1000, [](TFmKLVProgress*, bool&) {});
    postep.SetCaption("Eksport do PDF");
    postep.SetTekst1("Raport");
    postep.SetTekst2("Strona 2 z 5");
    Pokazane(postep, "postep_pdf");
    TFmKLVFTPProgress kolejka(nullptr);
    TFrmPostepFTP ftp(nullptr, &kolejka);
    kolejka.Komunikat(Utf8ToAnsi("Łączenie z ftp.example"), "...", 101);
    kolejka.Komunikat("", "OK", 102);
    kolejka.Komunikat(Utf8ToAnsi("Rozpoczynam wysyłanie pliku: zam_01.xml"), "...", 101);
    kolejka.Komunikat("", "34 %", 102);
    ftp.Odbierz();
    Pokazane(ftp, "postep_ftp");
}

// The main window's configuration view, each of its pages, and the
// messages-only view.
void OknoGlowne() {
    TBazaOkna baza(Folder, "sqlite");
    auto* okno = new TFrmMain(nullptr, {"BAZA=Test"});
    for (const char* pole : {"EdImportDir", "EdStany"}) okno->Kontrolka<TKLVEdit>(pole)->SetText("/srv/wymiana");
    okno->Show();
    Obejrzyj(okno, "okno_konfiguracja");
    const std::pair<TTabSheet*, const char*> strony[] = {
        {okno->TabEksport, "okno_eksport"}, {okno->TabImport, "okno_import"}, {okno->TabUsluga, "okno_usluga"}};
    for (const auto& [strona, nazwa] : strony) {
        okno->PageControl->SetActivePage(strona);
        Obejrzyj(okno, nazwa);
    }
    okno->PageControl->SetActivePage(okno->TabKonfig);
    okno->KomunikatyClick(nullptr);
    Obejrzyj(okno, "okno_komunikaty");
    delete okno;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    Folder = argv[1];
    setenv("LOGS_DIRECTORY", Folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
    TRegistry::SetStoreRoot(Folder);
    Application->Initialize();
    // A steady caret, so the focused field looks the same in every picture.
    QApplication::setCursorFlashTime(0);
    SetClockSource(TClockSource{nullptr, nullptr, &StalaData});
    DialogWydruku();
    OknaDrukarki();
    Podglad();
    EdytorPasma();
    WyborFolderu();
    Komunikaty();
    OknaWydrukuDokumentu();
    OknoGlowne();
    return 0;
}

// The main window on a real X server with a tray host (the test starts
// both and runs this program on them; a process has one window system and
// the other window tests run the offscreen one). It walks the window's
// three states and writes a picture of each into the folder it is given:
//   configuring   the window as the operator first sees it;
//   messages-only the tray icon right-clicked with the pointer (xdotool),
//                 "Komunikaty" chosen in the tray menu;
//   (then "Minimalizuj" takes it back to the tray)
//   closing       the icon right-clicked again, "Zakończ" chosen: the
//                 question it asks, answered Yes, which ends the program.
// Each step reports one line ("tray 1", "menu 1" ...) on standard output,
// and each click where it pointed ("klik x y width height"). Between the
// first two, the table of characters is typed into a field of the window
// and the field's text reported ("wpisane:TEXT").
// With "folder" after the folder it runs the folder chooser there instead.
// With "bez-tray" after the folder it runs on a display without a tray
// host instead: the window's hide step, and whether it is still shown.
// The date is fixed and the folders of the test are replaced by fixed
// texts, so the pictures do not depend on when or where it runs.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <string>

#include "exchange/app/window/TFrmDirBox.h"
#include "exchange/app/window/TFrmMain.h"
#include "exchange/app/window/tests/BazaOkna.h"
#include "library/controls/TKLVEdit.h"
#include "library/controls/TMStatusButtonBar.h"
#include "platform/Clock.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/FileCtrl.h"
#include "platform/windows/Menus.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

TDateTime StalaData() { return EncodeDate(2026, 3, 14) + EncodeTime(9, 26, 53, 0); }

// Runs the loop until the condition holds, at most about three seconds.
bool Czekaj(const std::function<bool()>& Warunek) {
    for (int i = 0; i < 300; ++i) {
        Application->ProcessMessages();
        if (Warunek()) return true;
        usleep(10000);
    }
    return false;
}

// What the X server shows of a window: its own pixels, not a fresh rendering.
void Zapisz(QWidget* Okno, const std::string& Plik) {
    Czekaj([Okno] { return Okno->windowHandle() && Okno->windowHandle()->isExposed(); });
    // A few more rounds, so the last paints have reached the server.
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        usleep(10000);
    }
    QGuiApplication::primaryScreen()->grabWindow(Okno->winId()).save(QString::fromStdString(Plik));
}

void Raport(const char* Krok, bool Wynik) {
    std::printf("%s %d\n", Krok, Wynik ? 1 : 0);
    std::fflush(stdout);
}

// A right click of the pointer on the tray icon; the menu it opens is
// answered from inside its loop with the given item.
bool WybierzZMenuTray(TFrmMain& Okno, TMenuItem* Pozycja) {
    bool otwarte = false;
    TTimer sonda(nullptr);
    sonda.SetInterval(20);
    sonda.OnTimer = [&](TObject*) {
        TPopupMenu* menu = TPopupMenu::ActivePopup();
        if (!menu) return;
        sonda.SetEnabled(false);
        otwarte = true;
        menu->CloseUp(Pozycja);
    };
    // A host that has just embedded the icon may not pass the first click
    // on yet: a few tries, each given its time.
    for (int proba = 0; proba < 5 && !otwarte; ++proba) {
        const TIkonaTray::TObszar o = Okno.Tray()->Obszar();
        const std::string klik = "xdotool mousemove " + std::to_string(o.X + o.Szerokosc / 2) + " " +
                                 std::to_string(o.Y + o.Wysokosc / 2) + " click 3";
        std::printf("klik %d %d %d %d\n", o.X, o.Y, o.Szerokosc, o.Wysokosc);
        if (std::system(klik.c_str()) != 0) return false;
        Czekaj([&] { return otwarte; });
    }
    return otwarte;
}

}  // namespace

// With no tray host on the display: the window started with database and
// identity runs its hide step and stays on the screen.
int BezTray(TBazaOkna&) {
    auto* okno = new TFrmMain(nullptr, {"BAZA=Test", "IDENT=admin"});
    okno->Show();
    Raport("krok", Czekaj([okno] { return !okno->TimerHide->Enabled(); }));
    Raport("widoczne", Czekaj([okno] {
               return okno->Visible() && okno->Widget()->windowHandle() &&
                      okno->Widget()->windowHandle()->isExposed() && okno->TrybKomunikatow();
           }));
    delete okno;
    return 0;
}

// The folder chooser under the pointer and the keys: a double click on a
// folder's line opens it, and Esc closes the dialog with the result
// cancel. Reports "folder NAME" and "result N".
int WyborFolderu(const std::string& Folder) {
    for (const char* nazwa : {"alfa", "beta"}) mkdir((Folder + "/" + nazwa).c_str(), 0700);
    auto* okno = new TFrmDirBox(nullptr);
    okno->EdtDir->SetText(Utf8ToAnsi(Folder));
    okno->Show();
    Czekaj([okno] { return okno->Widget()->windowHandle() && okno->Widget()->windowHandle()->isExposed(); });
    TDirectoryListBox* lista = okno->DirListBox;
    // The line of "beta", the last one, found where the list shows it.
    const int ostatnia = lista->Items()->Count() - 1;
    int y = -1;
    for (int i = 0; i < lista->Height() && y < 0; ++i)
        if (lista->ItemAtPos(TPoint{20, i}) == ostatnia) y = i + 4;
    const TPoint punkt = lista->ClientToScreen(TPoint{30, y});
    xinput::XDo("mousemove " + std::to_string(punkt.X) + " " + std::to_string(punkt.Y) +
                " click --repeat 2 --delay 150 1");
    Czekaj([lista] {
        return lista->Directory().size() > 5 && lista->Directory().substr(lista->Directory().size() - 5) == "/beta";
    });

    const AnsiString katalog = lista->Directory();
    std::printf("folder %s\n", katalog.substr(katalog.rfind('/') + 1).c_str());
    lista->SetFocus();
    xinput::XDo("key Escape");
    Czekaj([okno] { return okno->ModalResult() != mrNone; });
    std::printf("result %d\n", okno->ModalResult());
    delete okno;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string folder = argv[1];
    setenv("LOGS_DIRECTORY", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    Application->Initialize();
    // A steady caret, so the focused field looks the same in every picture.
    QApplication::setCursorFlashTime(0);
    SetClockSource(TClockSource{nullptr, nullptr, &StalaData});
    TBazaOkna baza(folder, "sqlite");
    if (argc > 2 && std::string(argv[2]) == "bez-tray") return BezTray(baza);
    if (argc > 2 && std::string(argv[2]) == "folder") return WyborFolderu(folder);

    auto* okno = new TFrmMain(nullptr, {"BAZA=Test"});
    for (const char* pole : {"EdImportDir", "EdStany"}) okno->Kontrolka<TKLVEdit>(pole)->SetText("/srv/wymiana");
    okno->Show();
    Zapisz(okno->Widget(), folder + "/okno_konfiguracja.png");

    // What the operator types into a field arrives as typed: the table of
    // characters on the Polish layout, then the field as it was.
    auto* pole = okno->Kontrolka<TKLVEdit>("EdImportDir");
    if (!xinput::SetLayout("pl")) std::printf("setxkbmap failed\n");
    pole->SetText("");
    xinput::XDo("mousemove " + xinput::Centre(pole));
    pole->SetFocus();
    xinput::Drain();
    const std::string wpisane =
        xinput::TypeTable(folder + "/tabela.txt", [pole] { return Utf16ToUtf8(AnsiToUnicode(pole->Text())); });
    std::printf("wpisane:%s\n", wpisane.c_str());
    pole->SetText("/srv/wymiana");

    // To the tray, as the hide step puts it there.
    okno->Hide();
    Raport("tray", okno->IkonaTray(TOperacjaTrayIkony::Dodaj) && Czekaj([okno] {
                       // Placed by the host: until then it stands at the corner.
                       const TIkonaTray::TObszar o = okno->Tray()->Obszar();
                       return o.Szerokosc > 0 && (o.X > 0 || o.Y > 0);
                   }));
    Raport("menu", WybierzZMenuTray(*okno, okno->Komunikaty));
    Raport("komunikaty", Czekaj([okno] { return okno->Visible() && okno->TrybKomunikatow(); }));
    Zapisz(okno->Widget(), folder + "/okno_tylko_komunikaty.png");
    // "Minimalizuj" takes the window back to the tray without a question.
    bool obsluzony = false;
    okno->StatusButtonBarButtonClick(okno->StatusButtonBar, okno->StatusButtonBar->ButtonByName("Zamknij"), obsluzony);
    Raport("minimalizuj", Czekaj([okno] { return !okno->Visible() && !okno->TrybKomunikatow(); }));

    // "Zakończ": the question, pictured as it waits, then Yes.
    bool pytanie = false;
    TTimer odpowiedz(nullptr);
    odpowiedz.SetInterval(50);
    odpowiedz.OnTimer = [&](TObject*) {
        QWidget* okienko = QApplication::activeModalWidget();
        if (!okienko || !okienko->isVisible() || okienko == okno->Widget()) return;
        odpowiedz.SetEnabled(false);
        pytanie = true;
        std::printf("pytanie %s\n", okienko->windowTitle().toStdString().c_str());
        Zapisz(okienko, folder + "/okno_zamykanie.png");
        // No is the default: back to Yes with the keyboard, then take it.
        const std::string klawisze =
            "xdotool windowfocus --sync " + std::to_string(okienko->winId()) + " key shift+Tab Return";
        if (std::system(klawisze.c_str()) != 0) std::printf("xdotool key failed\n");
    };
    odpowiedz.SetEnabled(true);
    // The question comes up inside the menu's answer; the timer waits for it.
    Raport("menu", WybierzZMenuTray(*okno, okno->Zakoncz));
    Raport("pytanie", pytanie);
    Raport("koniec", Application->Terminated());
    delete okno;
    return 0;
}

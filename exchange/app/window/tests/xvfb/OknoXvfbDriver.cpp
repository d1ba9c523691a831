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
// With "skala" after the folder (run at QT_SCALE_FACTOR=2 on a screen too
// low for the window) it reaches what the fitted window cut off: the wheel
// and the pointer on its scroll bar, then a press of a button that was
// out of view.
// The date is fixed and the folders of the test are replaced by fixed
// texts, so the pictures do not depend on when or where it runs.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cmath>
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
#include "platform/windows/StdCtrls.h"
#include "platform/windows/WindowFrame.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

TDateTime StalaData() { return EncodeDate(2026, 3, 14) + EncodeTime(9, 26, 53, 0); }

// Runs the loop until the condition holds. The bound is one for a state
// that never comes, long enough for a busy two-core machine.
bool Czekaj(const std::function<bool()>& Warunek, std::chrono::milliseconds Najdluzej = std::chrono::minutes(2)) {
    const auto koniec = std::chrono::steady_clock::now() + Najdluzej;
    for (;;) {
        Application->ProcessMessages();
        if (Warunek()) return true;
        if (std::chrono::steady_clock::now() >= koniec) return false;
        usleep(10000);
    }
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
    // on yet: a few tries, each given ten seconds, more than a busy machine
    // takes to open the menu of a click that came through.
    for (int proba = 0; proba < 5 && !otwarte; ++proba) {
        const TIkonaTray::TObszar o = Okno.Tray()->Obszar();
        const std::string klik = "xdotool mousemove " + std::to_string(o.X + o.Szerokosc / 2) + " " +
                                 std::to_string(o.Y + o.Wysokosc / 2) + " click 3";
        std::printf("klik %d %d %d %d\n", o.X, o.Y, o.Szerokosc, o.Wysokosc);
        if (std::system(klik.c_str()) != 0) return false;
        Czekaj([&] { return otwarte; }, std::chrono::seconds(10));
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

// Where xdotool points for a point of the screen in the toolkit's
// coordinates: at a scale factor the server's pixels are that many times
// smaller.
std::string Fizycznie(QWidget* Okno, QPoint Punkt) {
    const double skala = Okno->devicePixelRatioF();
    return std::to_string(std::lround(Punkt.x() * skala)) + " " + std::to_string(std::lround(Punkt.y() * skala));
}

// The window fitted into a screen too low for it: whether it lies on the
// screen whole, frame included ("miesci"), scrolls ("przewija") and cuts
// off the connection test's button ("ukryty"); the wheel over it scrolls
// ("kolko"); presses on its scroll bar's page below the thumb bring the
// button into view ("widoczny") and the button bar at the foot ("pasek");
// the pointer then presses the button ("klik").
int Skala(TBazaOkna&) {
    auto* okno = new TFrmMain(nullptr, {"BAZA=Test"});
    okno->Show();
    QWidget* w = okno->Widget();
    Czekaj([w] { return w->windowHandle() && w->windowHandle()->isExposed(); });
    // The window manager's frame comes after the window is mapped.
    xinput::WaitFor([w] { return w->frameGeometry() != w->geometry(); });
    const QRect ekran = w->screen()->availableGeometry();
    xinput::WaitFor([w, ekran] { return ekran.contains(w->frameGeometry()); });
    const QRect ramka = w->frameGeometry();
    std::printf("ramka %d %d %d %d ekran %d %d %d %d\n", ramka.x(), ramka.y(), ramka.width(), ramka.height(), ekran.x(),
                ekran.y(), ekran.width(), ekran.height());
    Raport("miesci", ekran.contains(ramka));
    Raport("przewija", okno->Scrolls());
    auto* przycisk = okno->Kontrolka<TButton>("BTestFTP");
    auto widac = [okno](TControl* c) {
        const TPoint p = okno->ScreenToClient(c->Parent()->ClientToScreen(TPoint{c->Left(), c->Top()}));
        return p.X >= 0 && p.Y >= 0 && p.X + c->Width() <= okno->ClientWidth() &&
               p.Y + c->Height() <= okno->ClientHeight();
    };
    Raport("ukryty", !widac(przycisk));

    const TPoint srodek = okno->ClientToScreen(TPoint{okno->ClientWidth() / 2, okno->ClientHeight() / 2});
    xinput::XDo("mousemove " + Fizycznie(w, QPoint(srodek.X, srodek.Y)) + " click 5");
    xinput::WaitFor([okno] { return okno->VertScrollPosition() > 0; });
    Raport("kolko", okno->VertScrollPosition() > 0);

    // Just above the bar's lower arrow lies its page below the thumb, until
    // the thumb reaches the end. The presses end once the button and the
    // button bar are in view, not on a press that moves nothing: that one
    // would be told only by waiting out the bound of a wait.
    const TRect pasek = GetWindowParts(okno->Handle()).VScroll;
    const QPoint strona = w->mapToGlobal(QPoint(pasek.Left + pasek.Width() / 2, pasek.Bottom - pasek.Width() - 3));
    for (int proba = 0; proba < 6 && !(widac(przycisk) && widac(okno->StatusButtonBar)); ++proba) {
        const int przed = okno->VertScrollPosition();
        xinput::XDo("mousemove " + Fizycznie(w, strona) + " click 1");
        xinput::WaitFor([okno, przed] { return okno->VertScrollPosition() != przed; });
        if (okno->VertScrollPosition() == przed) break;
        // Not two presses in the double-click time.
        usleep(600000);
    }
    std::printf("pozycja %d\n", okno->VertScrollPosition());
    Raport("widoczny", widac(przycisk));
    Raport("pasek", widac(okno->StatusButtonBar));

    bool nacisniety = false;
    przycisk->OnClick = [&nacisniety](TObject*) { nacisniety = true; };
    const TPoint p = przycisk->ClientToScreen(TPoint{przycisk->Width() / 2, przycisk->Height() / 2});
    xinput::XDo("mousemove " + Fizycznie(w, QPoint(p.X, p.Y)) + " click 1");
    xinput::WaitFor([&nacisniety] { return nacisniety; });
    Raport("klik", nacisniety);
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

    // A path typed into the field and Enter: OK, the list on that folder.
    okno = new TFrmDirBox(nullptr);
    okno->EdtDir->SetText(Utf8ToAnsi(Folder));
    okno->Show();
    Czekaj([okno] { return okno->Widget()->windowHandle() && okno->Widget()->windowHandle()->isExposed(); });
    okno->EdtDir->SetFocus();
    Czekaj([okno] { return okno->EdtDir->Focused(); });
    okno->EdtDir->SetText(Utf8ToAnsi(Folder + "/alfa"));
    xinput::XDo("key Return");
    Czekaj([okno] { return okno->ModalResult() != mrNone; });
    const AnsiString wpisany = okno->DirListBox->Directory();
    std::printf("enter %d %s\n", okno->ModalResult(), wpisany.substr(wpisany.rfind('/') + 1).c_str());
    delete okno;
    return 0;
}

// The window shown and running its loop until the test ends the X server
// under it: the toolkit then ends the program ("gotowe 1" once shown).
int EkranGinie() {
    auto* okno = new TFrmMain(nullptr, {"BAZA=Test"});
    okno->Show();
    Raport("gotowe",
           Czekaj([okno] { return okno->Widget()->windowHandle() && okno->Widget()->windowHandle()->isExposed(); }));
    Application->Run();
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
    if (argc > 2 && std::string(argv[2]) == "skala") return Skala(baza);
    if (argc > 2 && std::string(argv[2]) == "ekran-ginie") return EkranGinie();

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

// The main window's commands beyond the editor: the page visit after an
// export, the FTP test of the settings on the screen, installing and
// removing the service of this database, and the resend of all lists.
#include <unistd.h>

#include <algorithm>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/InstalacjaUslugi.h"
#include "exchange/app/session/OdwiedzanieStrony.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "exchange/app/session/UslugaSystemd.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/window/KonwersjeOkna.h"
#include "exchange/app/window/TFrmMain.h"
#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TKonfig.h"
#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVEdit.h"
#include "library/foundation/TxTools.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/FileSystem.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/SpinEdit.h"
#include "platform/windows/StdCtrls.h"

namespace {
constexpr int Informacja = 64;
constexpr int Ostrzezenie = 48;
constexpr int PytanieTakNie = 36;
// Larger than the plain question by 256, the flag that makes the second button the default, so
// pressing Enter without reading answers No.
constexpr int PytanieTakNieDomyslnieNie = 292;
constexpr int OdpowiedzTak = 6;
// The one failure FTPTestClick tells apart from the others, so that its message can name the
// remote folder.
constexpr int BrakKatalogu = -100;

// The window owns the button and the tab only shows it. The width is the measured caption plus 24,
// but at least 200: a caption 150 wide gives 200, one 230 wide gives 254.
TButton* Przycisk(TFrmMain* Okno, TTabSheet* Zakladka, const char* Nazwa, const char* Tekst, int Lewy, int Gora,
                  TNotifyEvent Obsluga) {
    auto* b = new TButton(Okno);
    b->SetName(Nazwa);
    b->SetParent(Zakladka);
    b->SetCaption(Ansi(Tekst));
    // As wide as its caption needs in the fonts this machine has, never
    // narrower than the others.
    auto ekran = TDeviceContext::CreateScreenCompatible();
    TCanvas miara(ekran.get());
    // The measuring canvas must have the button's font before the text is measured, or the width
    // would be that of another font. DT_CALCRECT draws nothing and only sizes the rectangle.
    miara.Font()->Assign(b->Font());
    TRect r{0, 0, 0, 0};
    miara.DrawText(b->Caption(), r, DT_SINGLELINE | DT_CALCRECT);
    b->SetBounds(Lewy, Gora, std::max(200, r.Width() + 24), 25);
    b->OnClick = std::move(Obsluga);
    return b;
}
}  // namespace

// readlink puts no terminating zero after the path, so the string is built from the returned
// length. A failed call returns -1 and gives an empty path.
AnsiString TFrmMain::SciezkaProgramu() {
    char bufor[4096];
    const ssize_t n = readlink("/proc/self/exe", bufor, sizeof bufor - 1);
    return n > 0 ? Utf8ToAnsi(std::string(bufor, static_cast<size_t>(n))) : AnsiString();
}

void TFrmMain::ZbudujPolecenia() {
    // The buttons are 25 high, so this top edge leaves 15 pixels below them: a page 600 high puts
    // them at 560 to 585. It is worked out once, when the buttons are built.
    const int dol = PageControl->DisplayRect().Height() - 40;
    Przycisk(this, TabKonfig, "BTestFTP", "Test połączenia", 8, dol, [this](TObject* s) { FTPTestClick(s); });
    Przycisk(this, TabEksport, "BEksportWszystkiego", "Eksport ponowny wszystkich wykazów", 8, dol,
             [this](TObject* s) { BEksportWszystkiegoClick(s); });
    Przycisk(this, TabUsluga, "BInstalacjaUslugi", "Instalacja usługi", 8, 120,
             [this](TObject* s) { BInstalacjaUslugiClick(s); });
    // The button before it starts at 8 and ends at 208 at its least width, which leaves a gap of
    // 12.
    Przycisk(this, TabUsluga, "BUsunUsluge", "Usunięcie usługi", 220, 120, [this](TObject* s) { BUsunUslugeClick(s); });
}

void TFrmMain::OdwiedzStrone() {
    const AnsiString strona = FWymiana->Konfiguracja->Strona;
    if (strona.empty()) {
        DodajKomunikat(Ansi("UWAGA! Niepoprawny adres strony ") + strona, 2, false);
        return;
    }
    const AnsiString adres = TFeldgateServiceThread::AdresStrony(strona);
    // The result is an error text, empty when the visit succeeded. It is wrapped in an Exception
    // that is never thrown, only because KomunikatWyjatku takes one.
    const std::string blad = OdwiedzAdres(AnsiToUtf8(adres));
    if (blad.empty()) return;
    const Exception e(Utf8ToAnsi(blad));
    KomunikatWyjatku(&e, Ansi("Błąd podczas odwiedzania strony: ") + adres);
}

// Fills a separate configuration from the fields on the screen, so settings not yet saved can be
// tried and the kept ones stay as they are. The outcome goes to the log, and to a box unless the
// test threw nothing and ended with 0, when the box alone reports success.
void TFrmMain::FTPTestClick(TObject*) {
    auto tekst = [this](const char* n) { return Kontrolka<TKLVEdit>(n)->Text(); };
    TKonfig ustawienia;
    ustawienia.Host = tekst("EdHostFTP");
    ustawienia.Uzytkownik = tekst("EdUserFTP");
    ustawienia.Haslo = tekst("EdHasloFTP");
    ustawienia.Port = KonwersjeOkna::LiczbaZTekstu(tekst("EdPortFTP"), 21);
    ustawienia.Pasywny = Kontrolka<TKLVCheckBox>("CbTrybPasywny")->Checked();
    ustawienia.KatalogZdalny = tekst("EdFolderFTP");
    ustawienia.TimeoutOdczytu = KonwersjeOkna::LiczbaZTekstu(tekst("EdTimeoutFTP"), 30000);
    // A combo box with nothing chosen has the index -1, which is raised to 0 here; for the TLS
    // version below, the same case becomes 2.
    ustawienia.TrybTLS = TrybTLSZKonfiguracji(std::max(0, Kontrolka<TKLVComboBox>("CbSzyfrowanieFTP")->ItemIndex()));
    const int wersja = Kontrolka<TKLVComboBox>("CbTLSWersja")->ItemIndex();
    ustawienia.WersjaTLS = SkIntKLVKonfig::MetodaTLS(wersja < 0 ? 2 : wersja);
    ustawienia.Dodzwaniane = 0;
    DodajKomunikat(Ansi("Test połączenia z serwerem ftp: ") + ustawienia.Host, 2, false);

    AnsiString komunikaty, bledy;
    // Starts as a failure, so a test that ends without setting the result is not reported as a
    // success.
    int wynik = -1;
    try {
        TDmFtpBK::TestujPolaczenie(0, &wynik, &bledy, ustawienia);
    } catch (const Exception& e) {
        komunikaty += e.GetAnsiMessage() + "\n";
        KomunikatWyjatku(&e, Ansi("Błąd podczas testu ftp "));
        // Set again because the test may already have written its result before it threw.
        wynik = -1;
    } catch (...) {
        wynik = -1;
    }
    // Looked at whatever the result is: error texts are logged even when the test ends with 0 and
    // the box then reports success.
    if (!bledy.empty()) {
        DodajKomunikat("UWAGA! " + bledy, 0, false);
        komunikaty += bledy + "\n";
    }
    if (wynik == 0) {
        TxTools::MsgBox(Ansi("Połączenie powiodło się"), Ansi("Test połączenia"), Informacja);
        return;
    }
    if (wynik == BrakKatalogu)
        komunikaty += "Nie znaleziono katalogu " + ustawienia.KatalogZdalny + " na serwerze ftp.\n";
    else komunikaty += Ansi("Połączenie nie udane.");
    DodajKomunikat(Ansi("Błędy podczas testu połączenia z serwerem ftp: ") + komunikaty, 0, false);
    TxTools::MsgBox(Ansi("Połączenie nie powiodło się:\n\n") + komunikaty, "UWAGA", Ostrzezenie);
}

// The delay comes from the field on the screen, the other values from the exchange session.
// Without a database object the path of its file is passed as empty.
void TFrmMain::BInstalacjaUslugiClick(TObject*) {
    const AnsiString plikBazy = FWymiana->BazaDanych ? FWymiana->BazaDanych->PlikBazy : AnsiString();
    ZainstalujUslugeBazy(*FWymiana->Konfiguracja, plikBazy, SciezkaProgramu(),
                         Kontrolka<TCSpinEdit>("SpOpoznienieUslugi")->Value());
}

void TFrmMain::BUsunUslugeClick(TObject*) {
    // The question shows the service's name, while the removal is given the connection name it is
    // derived from.
    const AnsiString nazwa = NazwaUslugiBazy(FWymiana->Konfiguracja->NazwaPolacznia);
    if (TxTools::MsgBox(Ansi("Usunąć teraz usługę ") + nazwa + "?", "", PytanieTakNie) != OdpowiedzTak) return;
    UsunUslugeBazy(FWymiana->Konfiguracja->NazwaPolacznia);
}

// Only deletes the state file; no export is started from here. Any answer but Yes leaves
// everything as it was.
void TFrmMain::BEksportWszystkiegoClick(TObject*) {
    if (TxTools::MsgBox(Ansi("Ta operacja spowoduje, że program usunie plik stan.xml\ni wykona ponowną wysyłke "
                             "wszystkich wykazów z bazy Kelvora7.\n\nCzy jesteś pewnien?"),
                        "Uwaga!", PytanieTakNieDomyslnieNie) != OdpowiedzTak)
        return;
    const AnsiString sciezka = SciezkaStanu();
    // With no state file there is nothing to delete, so the command ends without a message.
    if (!FileExists(sciezka)) return;
    if (DeleteFile(sciezka)) {
        DodajKomunikat(Ansi("Usunięto plik stan - w celu wykonania ponownej wysyłki wykazów. (") + sciezka + ")", 2,
                       false);
        return;
    }
    DodajKomunikat(Ansi("Nie udało się usunąć pliku: (") + sciezka + ")", 2, false);
    TxTools::MsgBox(Ansi("Nie udało się usunąć pliku ") + sciezka, Ansi("Błąd podczas usuwania"), Ostrzezenie);
}

/*
 * Runs the program's main window: it builds the controls, connects the exchange session, sends
 * messages to the log file and the memo, and moves between configuring, hiding in the tray and
 * showing messages alone. Construction goes controls, log, session, and that order matters because
 * a message needs both the memo and the open log. UruchomWymiane then starts TimerImpEksp, whose
 * ticks run exports and imports through FHarmonogram in the window's own thread, so a long run
 * holds the window up. FTrybKomunikatow, FIkonaWTray and FZamykanie decide together what showing
 * and closing the window do, so they have to be set before FormShow or Close is called.
 */
#include "exchange/app/window/TFrmMain.h"

#include <climits>

#include <QCursor>
#include <QWidget>
#include <cstdio>

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/TOnKomunikat.h"
#include "exchange/app/session/KluczeStartu.h"
#include "exchange/app/session/WymianaDanych.h"
#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVEdit.h"
#include "library/controls/TMHeader.h"
#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/TMExeVersion.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVListaAsortymentow.h"
#include "outside/business/TDmKLVListaFormPlatnosciTillro.h"
#include "outside/business/TDmKLVListaKategorii.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/connection/TDmKLVDBGraphEnvResources.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/DeviceContext.h"
#include "platform/FileSystem.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/Menus.h"
#include "platform/windows/PageControl.h"

namespace {

// The memo's background: the colour of an info tip.
constexpr TColor KolorPodpowiedzi = 0xE1FFFF;
constexpr int PytanieTakNie = 292;  // Yes and No, question symbol, No the default
// Callers compare against this one value, so any other answer from the box counts as No.
constexpr int OdpowiedzTak = 6;

// Tabs appear in the order of these calls. The window is the owner, so callers keep the pointer
// without freeing it.
TTabSheet* Zakladka(TFrmMain* okno, TPageControl* strony, const char* tekst) {
    auto* zakladka = new TTabSheet(okno);
    zakladka->SetCaption(Ansi(tekst));
    zakladka->SetPageControl(strony);
    return zakladka;
}

// The menu owns the item. A caption of "-" makes a separator, which is passed without a handler.
TMenuItem* Pozycja(TPopupMenu* menu, const char* tekst, bool wlaczona, TNotifyEvent obsluga) {
    auto* pozycja = new TMenuItem(menu);
    pozycja->SetCaption(Ansi(tekst));
    pozycja->SetEnabled(wlaczona);
    pozycja->OnClick = std::move(obsluga);
    menu->Items()->Add(pozycja);
    return pozycja;
}

// The name is the key by which HasName and ButtonByName find the button later, so it must stay the
// same even where the visible text is changed.
void Przycisk(TMStatusButtonBar* pasek, const char* nazwa, const char* tekst, TShortCut skrot) {
    TMStatusButton* przycisk = pasek->Buttons()->Add();
    przycisk->SetName(nazwa);
    przycisk->SetText(Ansi(tekst));
    przycisk->SetShortCut(skrot);
}

}  // namespace

// A failed connection does not raise out of here: FormCreate returns early, the remaining steps
// still run, and the creator learns of the failure from Zamykanie() and PowodZamkniecia().
TFrmMain::TFrmMain(TComponent* AOwner, const std::vector<AnsiString>& Parametry) : TForm(AOwner) {
    ZbudujOkno();
    OtworzPlikLogu();
    // The lambda looks at FPlikLogu when it is called, so a log that could not be opened is
    // tolerated. These texts go to the file alone, not to the memo.
    FUtrataEkranu = std::make_unique<TUtrataEkranu>([this](const AnsiString& Tekst, int Poziom) {
        if (FPlikLogu) FPlikLogu->Zapisz(Tekst, Poziom);
    });
    // This is normally the memo's first line, the one UstawMenuTray discounts when it asks for
    // more than one.
    DodajKomunikat("Uruchomiono program w wersji: " + TMExeVersion().GetFileVersion(), 2, false);
    // Once as the form is built and once after it, as the retail windows do.
    TKLVBazaDanych::ZastosujNowyWygladKontrolek(this, PodstylOkna);
    TKLVBazaDanych::ZastosujNowyWygladKontrolek(this, PodstylOkna);
    FormCreate(Parametry);
    TDmKLVDBGraphEnvResources::CreateGlobalResources();
    TKLVBazaDanych::ZastosujNowyWygladKontrolek(this, PodstylOkna);
}

TFrmMain::~TFrmMain() {
    // The timers must not reach a window on its way out.
    if (TimerImpEksp) TimerImpEksp->SetEnabled(false);
    if (TimerHide) TimerHide->SetEnabled(false);
    // FTray is tested because IkonaTray would otherwise create an icon object just to delete its
    // icon. It has to happen here, while the window handle and the log still exist.
    if (FTray) IkonaTray(TOperacjaTrayIkony::Usun);
    TDmKLVDBGraphEnvResources::DestroyGlobalResources();
}

void TFrmMain::SetParent(TWinControl* AParent) {
    TForm::SetParent(AParent);
    if (AParent) TKLVBazaDanych::ZastosujNowyWygladKontrolek(this, PodstylOkna);
}

// The session does not exist yet while this runs. The handlers and scheduler callbacks set here
// therefore reach FWymiana through this at call time and must not copy it now.
void TFrmMain::ZbudujOkno() {
    SetCaption("KLV  < - > Sklep Internetowy");
    SetBorderStyle(bsSingle);
    SetClientWidth(548);
    SetClientHeight(730);
    Font()->SetName("Arial");
    Font()->SetHeight(-12);

    StatusButtonBar = new TMStatusButtonBar(this);
    StatusButtonBar->SetParent(this);
    StatusButtonBar->SetHeight(20);
    StatusButtonBar->SetAlign(alBottom);
    // Room between a caption and the separator after it: at one pixel the
    // last letter ("Zamknij") touches the line.
    StatusButtonBar->SetMarginLR(4);
    Przycisk(StatusButtonBar, "OK", "Rozpocznij wymianę danych", 113);
    Przycisk(StatusButtonBar, "ZapiszKonfig", "Zapisz konfig", 32881);
    Przycisk(StatusButtonBar, "Zamknij", "Zamknij", 27);
    // The pane's button clicks all arrive at one handler, which tells them apart by name.
    StatusButtonBar->OnButtonClick = [this](TMStatusButtonBar* s, TMStatusButton* b, bool& h) {
        StatusButtonBarButtonClick(s, b, h);
    };

    PageControl = new TPageControl(this);
    PageControl->SetParent(this);
    PageControl->SetAlign(alClient);
    TabKonfig = Zakladka(this, PageControl, "Konfiguracja");
    TabEksport = Zakladka(this, PageControl, "Eksport");
    TabImport = Zakladka(this, PageControl, "Import");
    TabKomunikaty = Zakladka(this, PageControl, "Komunikaty");
    TabUsluga = Zakladka(this, PageControl, "Usługa");
    PageControl->SetActivePage(TabKonfig);
    PageControl->OnChange = [this](TObject* s) { PageControlChange(s); };

    HKomunikaty = new TMHeader(this);
    HKomunikaty->SetParent(TabKomunikaty);
    HKomunikaty->SetAlign(alTop);
    struct {
        const char* tytul;
        int szerokosc;
    } sekcje[] = {{"Godzina", 60}, {"Operacja", 380}};
    for (const auto& s : sekcje) {
        TMSection* sekcja = HKomunikaty->Sections()->Add();
        sekcja->SetTitle(s.tytul);
        sekcja->SetTitleAlignment(maCenter);
        sekcja->SetSize(s.szerokosc);
    }
    Memo = new TKLVMemo(this);
    Memo->SetParent(TabKomunikaty);
    Memo->SetAlign(alClient);
    Memo->SetScrollBars(ssVertical);
    Memo->SetReadOnly(true);
    Memo->SetColor(KolorPodpowiedzi);

    TrayPopupMenu = new TPopupMenu(this);
    // Both of these items start disabled: UstawMenuTray enables the first once there are messages,
    // SchowajDoTray the second once the window has gone to the tray.
    Komunikaty = Pozycja(TrayPopupMenu, "Komunikaty", false, [this](TObject* s) { KomunikatyClick(s); });
    Przywroc =
        Pozycja(TrayPopupMenu, "Przywróć (przerwij komunikację)", false, [this](TObject* s) { PrzywrocClick(s); });
    Pozycja(TrayPopupMenu, "-", true, nullptr);
    Zakoncz = Pozycja(TrayPopupMenu, "Zakończ", true, [this](TObject* s) { ZakonczClick(s); });

    TimerHide = new TTimer(this);
    TimerHide->SetEnabled(false);
    // One millisecond is enough to let FormShow return first; the window is then hidden from the
    // message loop and not from inside its own showing.
    TimerHide->SetInterval(1);
    TimerHide->OnTimer = [this](TObject* s) { TimerHideTimer(s); };
    TimerImpEksp = new TTimer(this);
    TimerImpEksp->SetEnabled(false);
    TimerImpEksp->SetInterval(1000);
    TimerImpEksp->OnTimer = [this](TObject* s) { TimerImpEkspTimer(s); };

    // The steps depend on each other through control names: ZbudujDialogi finds the payment
    // mapping box by name and uses it at once, so the step that creates it must come earlier.
    ZbudujKonfiguracje();
    ZbudujPolecenia();
    ZbudujWybory();
    ZbudujListy();
    ZbudujDialogi();

    OnShow = [this](TObject* s) { FormShow(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    // Closing the main window ends the program.
    OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };

    // Minutes and seconds are added into seconds: 5 minutes and 30 seconds give 5 * 60 + 30 = 330.
    // Without a session or a configuration the answer is 0.
    FHarmonogram.InterwalEksportu = [this] {
        const SkIntKLVKonfig* k = FWymiana ? FWymiana->Konfiguracja : nullptr;
        return k ? k->CoIleEksport * 60.0 + k->CoIleSekundEksport : 0.0;
    };
    FHarmonogram.InterwalImportu = [this] {
        const SkIntKLVKonfig* k = FWymiana ? FWymiana->Konfiguracja : nullptr;
        return k ? k->CoIleImport * 60.0 + k->CoIleSekundImport : 0.0;
    };
    // Unlike the interval callbacks these do not test FWymiana. They rely on the scheduler being
    // ticked after UruchomWymiane, which itself needs the session.
    FHarmonogram.Eksport = [this] { FWymiana->WykonajEksport(); };
    FHarmonogram.Import = [this] { FWymiana->WykonajImport(); };
    FHarmonogram.KomunikatWyjatku = [this](const Exception* E, const AnsiString& P) { KomunikatWyjatku(E, P); };
}

void TFrmMain::FormCreate(const std::vector<AnsiString>& Parametry) {
    FWymiana = std::make_unique<WymianaDanych>([this] { OdwiedzStrone(); });
    // Set before Polacz so that messages logged while connecting already reach the log and the
    // memo.
    FWymiana->UstawLog(
        [this](const AnsiString& Tekst, int Poziom, bool Pokaz) { DodajKomunikat(Tekst, Poziom, Pokaz); });
    // Only the plain keys; without "CZEKAJ=" there is no delay.
    TKluczeStartu klucze;
    CzytajKluczeStartu(Parametry, false, klucze);
    FNazwaPolacznia = klucze.Baza;
    FUzytkownik = klucze.Ident;
    const AnsiString wersja = TMExeVersion().GetFileVersion();
    bool polaczono = false;
    // A connection that raises (an unknown database or user) fails like one
    // that answers false: a window without its session must not stay open.
    try {
        // Both the database and the identity are needed for a direct start; if either is blank,
        // both are passed empty. The hide flag is raised before connecting, and a wait of 30
        // becomes 30 * 1000 = 30000 ms.
        if (!Trim(FNazwaPolacznia).empty() && !Trim(FUzytkownik).empty()) {
            FUkryjPoPokazaniu = true;
            // The window's thread waits, as the start delay asks.
            if (klucze.Czekaj > 0) Sleep(static_cast<uint32_t>(klucze.Czekaj) * 1000u);
            polaczono = FWymiana->Polacz(wersja, FNazwaPolacznia, FUzytkownik);
        } else {
            polaczono = FWymiana->Polacz(wersja, "", "");
        }
    } catch (const Exception& e) {
        // The exception's text is kept as the reason, and the general message further down is used
        // just when no such text was stored.
        FPowodZamkniecia = KLVTekstWyjatku(&e, "");
        polaczono = false;
    }
    if (!polaczono) {
        if (FPowodZamkniecia.empty()) FPowodZamkniecia = Ansi("Nie udało się połączyć z bazą: ") + FNazwaPolacznia;
        DodajKomunikat(FPowodZamkniecia, 0, false);
        // The window was never shown and its entry runs no loop for it
        // (Zamykanie): closing it, which ends the application, would leave
        // the application ended for every window after it in the process,
        // whose menus and modal loops would then end as they open.
        FZamykanie = true;
        // Leaving here means the category and assortment lists stay null and the editor is never
        // filled, so code that uses them must not run on a window whose Zamykanie() is true.
        FWymiana->UsunEksporterIImporter();
        return;
    }
    // After connecting, a name held by the configuration replaces the one from the command line,
    // which may have been blank. The caption and the tray tip both use the result.
    if (FWymiana->Konfiguracja && !FWymiana->Konfiguracja->NazwaPolacznia.empty())
        FNazwaPolacznia = FWymiana->Konfiguracja->NazwaPolacznia;
    SetCaption(Caption() + " (Baza:" + FNazwaPolacznia + ")");
    FListaKategorii = std::make_unique<TDmKLVListaKategorii>(nullptr, FWymiana->Wykazy, false);
    FListaAsortymentow = std::make_unique<TDmKLVListaAsortymentow>(nullptr, FWymiana->Wykazy, false);
    PokazKonfiguracje();
}

// The file object is kept in a local until it has opened, so a non-null FPlikLogu always means an
// open log.
void TFrmMain::OtworzPlikLogu() {
    if (FPlikLogu) return;
    auto plik = std::make_unique<TPlikLoguProgramu>();
    if (plik->Otworz()) FPlikLogu = std::move(plik);
}

// The file gets the text as it came, while the memo gets it with its paths rewritten by
// SciezkiZUkosnikami. The tray menu is updated last because it depends on the memo's new line
// count.
void TFrmMain::DodajKomunikat(const AnsiString& Tekst, int Poziom, bool) {
    if (!FPlikLogu) return;
    FPlikLogu->Zapisz(Tekst, Poziom);
    PokazKomunikat(TPlikLoguProgramu::SciezkiZUkosnikami(Tekst));
    UstawMenuTray();
}

// Old lines are dropped before the new text is added. With 1003 lines the three oldest go and 1000
// stay; a message that wraps can then exceed the limit until the next call trims again.
void TFrmMain::PokazKomunikat(const AnsiString& Tekst) {
    TStrings* linie = Memo->Lines();
    while (linie->Count() > LiniiPamieci) linie->Delete(0);
    int godzina = 0, minuta = 0, sekunda = 0, ms = 0;
    DecodeTime(Now(), godzina, minuta, sekunda, ms);
    char tekst[16];
    std::snprintf(tekst, sizeof tekst, " %02u:%02u:%02u", static_cast<unsigned>(godzina), static_cast<unsigned>(minuta),
                  static_cast<unsigned>(sekunda));
    AnsiString kolumna = tekst;
    // Widths are measured on a screen-compatible device with the window's font, so this works
    // before the memo has been painted.
    auto ekran = TDeviceContext::CreateScreenCompatible();
    TCanvas miara(ekran.get());
    miara.Font()->Assign(Font());
    while (miara.TextWidth(kolumna) < SzerokoscGodziny) kolumna += ' ';
    // A text longer than the memo is wide goes on over lines of its own
    // that start under the text, not under the time: the column stays the
    // time's alone. It breaks between words, inside a word only when one
    // is longer than the line.
    // A memo not laid out yet (its first lines) has no width to go by.
    const int szerokosc = Memo->ClientWidth() < NajwezszyMemo ? INT_MAX : Memo->ClientWidth() - ZapasLiniiKomunikatu;
    // A client width of 520 leaves 520 - 32 = 488 pixels for the text. Below 200 the width is
    // INT_MAX, which turns wrapping off.
    AnsiString poczatek = kolumna + "| ", reszta = Tekst;
    if (szerokosc == INT_MAX || miara.TextWidth(poczatek + reszta) <= szerokosc) {
        linie->Add(poczatek + reszta);
        if (Visible()) Memo->Repaint();
        return;
    }
    // Blanks are added until they are at least as wide as the time column, so the bars of
    // continuation lines line up to within one blank.
    AnsiString pusta;
    while (miara.TextWidth(pusta) < miara.TextWidth(kolumna)) pusta += ' ';
    // With "abc def ghi" too wide, rfind finds the blank at 7 and tries "abc def", then the one at
    // 3 and tries "abc". The rest, " def ghi", loses its leading blank and starts the next line.
    while (!reszta.empty()) {
        size_t ile = reszta.size();
        // Keeping at least one character guarantees progress, even if that character alone is
        // wider than the line.
        while (ile > 1 && miara.TextWidth(poczatek + reszta.substr(0, ile)) > szerokosc) {
            const size_t odstep = reszta.rfind(' ', ile - 1);
            // A blank at position 0 is not taken as a break: it would give an empty piece and the
            // loop would never end. Without a usable blank the piece shrinks by one character at a
            // time.
            ile = odstep != AnsiString::npos && odstep > 0 ? odstep : ile - 1;
        }
        linie->Add(poczatek + reszta.substr(0, ile));
        reszta = reszta.substr(ile);
        if (!reszta.empty() && reszta[0] == ' ') reszta.erase(0, 1);
        poczatek = pusta + "| ";
    }
    if (Visible()) Memo->Repaint();
}

void TFrmMain::UstawMenuTray() { Komunikaty->SetEnabled(Memo->Lines()->Count() > 1); }

// The icon object is made on first use, as it needs the window's handle. After an exception it is
// discarded, so the next call starts with a new one, and the false answer makes SchowajDoTray keep
// the window visible.
bool TFrmMain::IkonaTray(TOperacjaTrayIkony Operacja) {
    try {
        if (!FTray) FTray = std::make_unique<TIkonaTray>(Handle());
        FIkonaWTray = FTray->Wykonaj(Operacja, PodpowiedzTray(FNazwaPolacznia));
    } catch (const Exception& e) {
        FTray.reset();
        KomunikatWyjatku(&e, Ansi("Błąd podczas obsługi ikonki na pasku narzędziowym"));
        FIkonaWTray = false;
    }
    return FIkonaWTray;
}

void TFrmMain::ObslugaIkonyTray(TMessage& Wiadomosc) {
    // Just the release of the right button opens the menu; the icon's other mouse events are
    // ignored here.
    if (Wiadomosc.LParam != TrayPrawyPuszczony) return;
    const QPoint kursor = QCursor::pos();
    if (QWidget* okno = Widget()) okno->activateWindow();
    TrayPopupMenu->Popup(kursor.x(), kursor.y());
}

// The tray message is still passed on to TForm after it has been handled.
void TFrmMain::WndProc(TMessage& Message) {
    if (Message.Msg == TrayWiadomosc) ObslugaIkonyTray(Message);
    TForm::WndProc(Message);
}

void TFrmMain::KomunikatWyjatku(const Exception* E, const AnsiString& Prefiks) {
    DodajKomunikat(KLVTekstWyjatku(E, Prefiks), 0, false);
}

void TFrmMain::KomunikatyClick(TObject*) {
    // Raised before FormShow is called below, because that method reads the flag to decide which
    // tabs to hide. TimerImpEksp is left alone, so the exchange goes on.
    FTrybKomunikatow = true;
    Komunikaty->SetEnabled(false);
    Przywroc->SetEnabled(false);
    Zakoncz->SetEnabled(true);
    IkonaTray(TOperacjaTrayIkony::Zmien);
    PageControl->SetActivePage(TabKomunikaty);
    Memo->Repaint();
    StatusButtonBar->ButtonByName("OK")->SetVisible(false);
    StatusButtonBar->ButtonByName("ZapiszKonfig")->SetVisible(false);
    // Just the caption changes. The button is still named "Zamknij" and still calls Close, which
    // FormCloseQuery turns into hiding while this mode and the tray icon are both active.
    StatusButtonBar->ButtonByName("Zamknij")->SetText("Minimalizuj");
    // The other tabs go before the window shows; a window shown already
    // hears no second OnShow.
    FormShow(this);
    Show();
}

void TFrmMain::PrzywrocClick(TObject*) {
    DodajKomunikat(Ansi("Rozpoczęto przywracanie programu z pracy w tray-u"), 3, false);
    // Scheduled exchange is stopped first, so that no tick starts while the configuration is being
    // edited.
    ZatrzymajWymiane();
    Komunikaty->SetEnabled(false);
    Przywroc->SetEnabled(true);
    Zakoncz->SetEnabled(true);
    FTrybKomunikatow = false;
    FormShow(this);
    // Comes after FormShow, which has just made the configuration tab visible again.
    PageControl->SetActivePage(TabKonfig);
    StatusButtonBar->ButtonByName("OK")->SetVisible(true);
    StatusButtonBar->ButtonByName("ZapiszKonfig")->SetVisible(true);
    StatusButtonBar->ButtonByName("Zamknij")->SetText("Zamknij");
    // The export run clears what it used; the boxes show what is left.
    Kontrolka<TKLVCheckBox>("CbEWymusTowary")->SetChecked(FWymiana->Konfiguracja->WymusTowary);
    Kontrolka<TKLVCheckBox>("CbWymusKontrahenci")->SetChecked(FWymiana->Konfiguracja->WymusKontrahentow);
    // With Rozlaczaj set, the session is connected again here before the editor is shown.
    if (FWymiana->Konfiguracja && FWymiana->Konfiguracja->Rozlaczaj) FWymiana->PolaczPonownie();
    Show();
    if (QWidget* okno = Widget()) okno->activateWindow();
}

void TFrmMain::ZakonczClick(TObject*) {
    if (TxTools::MsgBox(Ansi("Czy rzeczywiście zamknąć program?"), "UWAGA", PytanieTakNie) != OdpowiedzTak) return;
    DodajKomunikat(Ansi("Właczono zamykanie programu"), 2, false);
    // The timer goes off before the application is told to end, so no new exchange is started on
    // the way out.
    ZatrzymajWymiane();
    Application->Terminate();
    // The close rule asks no second question once the answer was Yes.
    FZamykanie = true;
    Close();
}

void TFrmMain::StatusButtonBarButtonClick(TMStatusButtonBar*, TMStatusButton* Button, bool& Handled) {
    // Tested before the tab check below, so closing works from the messages tab too, where the
    // other two buttons do nothing.
    if (Button->HasName("Zamknij")) {
        DodajKomunikat(Ansi("Rozpoczęto zamykanie programu ..."), 3, false);
        Handled = true;
        Close();
        return;
    }
    if (PageControl->ActivePage() == TabKomunikaty) return;
    if (Button->HasName("ZapiszKonfig")) {
        Handled = true;
        ZapiszKonfiguracje();
        return;
    }
    // The conditions are evaluated in order: a hidden window does not save, and a failed save
    // leaves the window open with the exchange not started.
    if (Button->HasName("OK") && Visible() && ZapiszKonfiguracje()) {
        // The window goes away before the start, because UruchomWymiane may run a whole exchange
        // before it returns.
        SchowajDoTray();
        UruchomWymiane(0);
        UstawMenuTray();
    }
}

// A window hidden with no icon to bring it back would run the exchange
// unseen until it is killed: without a notification area it shows the
// messages, its close asks as the tray's "Zakończ" does, and the log says why.
void TFrmMain::SchowajDoTray() {
    // An icon added earlier is reused: restoring the window does not remove it, so a second trip
    // to the tray must not add another.
    if (!FIkonaWTray) IkonaTray(TOperacjaTrayIkony::Dodaj);
    UstawMenuTray();
    Przywroc->SetEnabled(true);
    Zakoncz->SetEnabled(true);
    if (FIkonaWTray) {
        Hide();
        return;
    }
    DodajKomunikat(Ansi("Brak obszaru powiadomień (tray): ikona nie może być pokazana, okno pozostaje widoczne"), 1,
                   false);
    KomunikatyClick(this);
    // KomunikatyClick has just renamed the button to "Minimalizuj". Without an icon, closing does
    // not hide the window but asks about ending the program, so the old caption is put back.
    StatusButtonBar->ButtonByName("Zamknij")->SetText("Zamknij");
}

void TFrmMain::PageControlChange(TObject*) {
    const bool komunikaty = PageControl->ActivePage() == TabKomunikaty;
    if (komunikaty) IkonaTray(TOperacjaTrayIkony::Zmien);
    StatusButtonBar->ButtonByName("OK")->SetEnabled(!komunikaty);
    StatusButtonBar->ButtonByName("ZapiszKonfig")->SetEnabled(!komunikaty);
}

// Besides being the OnShow handler this is called directly on a change of mode, so it must be safe
// to repeat. The start-up hide is armed a single time, as its flag is cleared at once.
void TFrmMain::FormShow(TObject*) {
    for (TTabSheet* t : {TabKonfig, TabEksport, TabImport, TabUsluga}) t->SetTabVisible(!FTrybKomunikatow);
    if (FUkryjPoPokazaniu) {
        TimerHide->SetEnabled(true);
        FUkryjPoPokazaniu = false;
    }
}

void TFrmMain::FormCloseQuery(TObject*, bool& CanClose) {
    // All three conditions are needed. Without the icon, hiding would leave no way back, so the
    // close goes on to the question instead.
    if (FTrybKomunikatow && Visible() && FIkonaWTray) {
        CanClose = false;
        FTrybKomunikatow = false;
        Hide();
        UstawMenuTray();
        Przywroc->SetEnabled(true);
        Zakoncz->SetEnabled(true);
        return;
    }
    // FZamykanie is tested first, so no box appears when the user has already agreed or the
    // start-up connection failed.
    if (!FZamykanie &&
        TxTools::MsgBox(Ansi("Czy rzeczywiście zamknąć program?"), "UWAGA", PytanieTakNie) != OdpowiedzTak) {
        DodajKomunikat(Ansi("Rozpoczęto zamykanie programu. "), 3, false);
        CanClose = false;
        return;
    }
    ZatrzymajWymiane();
    CanClose = true;
}

void TFrmMain::TimerHideTimer(TObject*) {
    SchowajDoTray();
    // Makes the hide step a one-time event, and does so before UruchomWymiane, which can take
    // long.
    TimerHide->SetEnabled(false);
    UruchomWymiane(0);
}

// A folder "C:\dane" and a name "stan" give "C:\dane\stan.xml". The configuration must exist;
// UruchomWymiane checks that before calling.
AnsiString TFrmMain::SciezkaStanu() const {
    const SkIntKLVKonfig* k = FWymiana->Konfiguracja;
    return k->KatStanow + "\\" + k->NazwaStanu + ".xml";
}

bool TFrmMain::UruchomWymiane(unsigned Opoznienie) {
    // The delay blocks the window's thread; both callers here pass 0.
    if (Opoznienie > 0) Sleep(Opoznienie);
    FWymiana->Inicjuj();
    FHarmonogram.Zeruj();
    // With the timer already running, the session and scheduler have been reset but no extra tick
    // is made.
    if (TimerImpEksp->Enabled()) return true;
    const SkIntKLVKonfig* k = FWymiana->Konfiguracja;
    // A missing state file or a forced resend makes the first tick happen at once instead of a
    // second later. The null test comes first because SciezkaStanu reads through the
    // configuration.
    if (k && (!FileExists(SciezkaStanu()) || k->WymusKontrahentow || k->WymusTowary)) TimerImpEkspTimer(this);
    TimerImpEksp->SetEnabled(true);
    return true;
}

bool TFrmMain::ZatrzymajWymiane() {
    TimerImpEksp->SetEnabled(false);
    return true;
}

void TFrmMain::TimerImpEkspTimer(TObject*) {
    // Off for the length of the tick, so that a run longer than the one-second interval cannot be
    // entered again by the timer.
    TimerImpEksp->SetEnabled(false);
    // The timer runs again after the tick, also when it ends by an exception.
    struct TWznow {
        TTimer* Timer;
        ~TWznow() { Timer->SetEnabled(true); }
    } wznow{TimerImpEksp};
    FHarmonogram.Tik();
}

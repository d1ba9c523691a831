#pragma once
// Feldgate's main window in window mode. It keeps the window log
// (PlikLoguProgramu.h) and the messages tab from its construction on and
// owns the program's one exchange session, which it connects at its
// creation: with a database and an identity on the command line directly,
// else through the retail package's own choice. A failed connection closes
// the window and ends the program without asking.
//
// Its three states: configuring (shown, every tab, the exchange stopped);
// in the tray (hidden, its one-second timer running the exports and
// imports in the window's thread); messages-only (shown from the tray with
// the messages tab alone while the timer keeps running). The tray icon
// reaches the window as its callback message (IkonaTray.h) through the
// window's own message dispatch.

#include <functional>
#include <memory>
#include <vector>

#include "exchange/app/PlikLoguProgramu.h"
#include "exchange/app/session/THarmonogramOkna.h"
#include "exchange/app/window/IkonaTray.h"
#include "exchange/app/window/UtrataEkranu.h"
#include "platform/windows/Forms.h"

class WymianaDanych;
class TBrlSetOfIntegers;
class TDmKLVListaElementow;
class TDmKLVListaKategorii;
class TDmKLVListaAsortymentow;
class TDmKLVListaFormPlatnosciTillro;
class TKLVFormyPlatnosci;
class TButton;
class TControl;
class TPageControl;
class TTabSheet;
class TMHeader;
class TKLVMemo;
class TMStatusButtonBar;
class TMStatusButton;
class TPopupMenu;
class TMenuItem;
class TTimer;
class TIkonaTray;
class Exception;
class SkIntKLVKonfig;
class TFrmDirBox;

class TFrmMain : public TForm {
    BRL_CLASS(TFrmMain, TForm)
    // The memo keeps this many lines before it takes a new one.
    static constexpr int LiniiPamieci = 1000;
    // The time column of a memo line is at least this wide in the window's font.
    static constexpr int SzerokoscGodziny = 54;
    // What a memo line leaves of the memo's width: the scroll bar and the
    // editor's margins.
    static constexpr int ZapasLiniiKomunikatu = 32;
    static constexpr int NajwezszyMemo = 200;
    // The retail product's look the window asks for.
    static constexpr int PodstylOkna = 1;

    // Parametry: the program's parameters, without its name.
    TFrmMain(TComponent* AOwner, const std::vector<AnsiString>& Parametry);
    ~TFrmMain() override;

    // The log callback of window mode: the message's line in the log file
    // and on the messages tab. Without a log file (it could not be opened)
    // nothing is kept, in either.
    void DodajKomunikat(const AnsiString& Tekst, int Poziom, bool Pokaz);
    // One line of the messages memo.
    void PokazKomunikat(const AnsiString& Tekst);
    // Opens the log file unless it is open; leaves it null on failure.
    void OtworzPlikLogu();
    // The tray icon: add, change or delete; whether it worked is kept.
    bool IkonaTray(TOperacjaTrayIkony Operacja);
    // The tray icon's callback message.
    void ObslugaIkonyTray(TMessage& Wiadomosc);
    // One SEVERE line about a caught exception (none: not of the platform's class).
    void KomunikatWyjatku(const Exception* E, const AnsiString& Prefiks);

    // Starts the exchange after Opoznienie ms; stops it. Both answer true.
    bool UruchomWymiane(unsigned Opoznienie);
    bool ZatrzymajWymiane();
    // The scheduler's tick and the hide step, the timers' handlers.
    void TimerImpEkspTimer(TObject* Sender);
    void TimerHideTimer(TObject* Sender);

    // The handlers of the window's own controls.
    void PageControlChange(TObject* Sender);
    void StatusButtonBarButtonClick(TMStatusButtonBar* Sender, TMStatusButton* Button, bool& Handled);
    void KomunikatyClick(TObject* Sender);
    void PrzywrocClick(TObject* Sender);
    void ZakonczClick(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    void WndProc(TMessage& Message) override;
    // A new parent (not none) gets the retail look applied again.
    void SetParent(TWinControl* AParent) override;

    // The configuration editor: the fill of every control from the
    // session's configuration (once, after the connection), and the save,
    // false when a check failed (one box and one log line name them all;
    // nothing is changed).
    void PokazKonfiguracje();
    bool ZapiszKonfiguracje();
    void UstawFiltryTowarow();
    void RegulaEmail();
    // The current user's autostart entry of this database.
    void ZapiszAutostart();
    void UsunAutostart();
    // Whether it exists; IleCzekac's number comes from it when it holds one.
    bool OdczytajAutostart(int& Czekaj);

    // The commands of the tabs: the page visit after an export, the FTP
    // test of what the screen holds, the service of this database, the
    // resend of every list.
    void OdwiedzStrone();
    void FTPTestClick(TObject* Sender);
    void BInstalacjaUslugiClick(TObject* Sender);
    void BUsunUslugeClick(TObject* Sender);
    void BEksportWszystkiegoClick(TObject* Sender);

    // The folder chooser of a folder field's button, by the button's name.
    void WybierzFolder(const char* Przycisk);
    // How the chooser is shown: modally, true for OK. Tests answer it.
    std::function<bool(TFrmDirBox& Okno)> PokazWyborFolderu = PokazWyborFolderuModalnie;
    void Sprawdz7Zip();
    // Leaving a limit field: a value outside 0 to 999999999 empties it.
    void SprawdzLimit(const char* Pole);
    void CbDomyslnyPortFTPClick();
    // The categories and assortments pickers (the retail package's
    // multi-select window over the whole table); the kept lists below hold
    // the choice for display, an empty one standing for every row.
    void SbKategorieClick(TObject* Sender);
    void SbAsortymentClick(TObject* Sender);
    TDmKLVListaKategorii* ListaKategorii() const { return FListaKategorii.get(); }
    TDmKLVListaAsortymentow* ListaAsortymentow() const { return FListaAsortymentow.get(); }
    // The goods-group picker: the retail package's window of the saved goods
    // filters; a confirmed group filters the export.
    void SbGrupaClick(TObject* Sender);
    // The payment-form mapping dialog over a copy of the configuration's
    // mapping, kept only when the dialog is confirmed; its button is enabled
    // exactly while the mapping box is checked.
    void SbMapowanieFormPlatnosciClick(TObject* Sender);
    void UstawMapowaniePlatnosci();
    // The services-import wizard, which changes the configuration's
    // services settings itself.
    void SbUslugiClick(TObject* Sender);
    // The forms the mapping dialog offers and the assortments the wizard
    // reads: each made and read on first use, kept for the window's life.
    TKLVFormyPlatnosci* FormyPlatnosci();
    TDmKLVListaFormPlatnosciTillro* FormyPlatnosciTillro();
    TDmKLVListaAsortymentow* AsortymentyUslug();
    void UstawPolaPdfNaFtp();

    // A control of the window by its name, or none.
    template <class T>
    T* Kontrolka(const char* Nazwa) const {
        return dynamic_cast<T*>(FindComponent(Nazwa));
    }
    // The running program file (the window runs inside the program).
    static AnsiString SciezkaProgramu();

    TPlikLoguProgramu* PlikLogu() const { return FPlikLogu.get(); }
    WymianaDanych* Wymiana() const { return FWymiana.get(); }
    // The start-up connection failed: the window closes without the question.
    bool Zamykanie() const { return FZamykanie; }
    // Why the start-up connection failed, as the log has it.
    const AnsiString& PowodZamkniecia() const { return FPowodZamkniecia; }
    // The window goes to the notification area right after its first showing.
    bool UkryjPoPokazaniu() const { return FUkryjPoPokazaniu; }
    bool TrybKomunikatow() const { return FTrybKomunikatow; }
    bool IkonaWTray() const { return FIkonaWTray; }
    const THarmonogramOkna& Harmonogram() const { return FHarmonogram; }

    TPageControl* PageControl = nullptr;
    TTabSheet* TabKonfig = nullptr;
    TTabSheet* TabEksport = nullptr;
    TTabSheet* TabImport = nullptr;
    TTabSheet* TabKomunikaty = nullptr;
    TTabSheet* TabUsluga = nullptr;
    TMHeader* HKomunikaty = nullptr;
    TKLVMemo* Memo = nullptr;
    TMStatusButtonBar* StatusButtonBar = nullptr;
    TPopupMenu* TrayPopupMenu = nullptr;
    TMenuItem* Komunikaty = nullptr;
    TMenuItem* Przywroc = nullptr;
    TMenuItem* Zakoncz = nullptr;
    TTimer* TimerHide = nullptr;
    TTimer* TimerImpEksp = nullptr;
    TIkonaTray* Tray() const { return FTray.get(); }

private:
    class TUklad;
    struct TPowiazanie {
        std::function<void(SkIntKLVKonfig&)> Pokaz;
        std::function<void(SkIntKLVKonfig&)> Zapisz;
    };
    void Powiaz(std::function<void(SkIntKLVKonfig&)> Pokaz, std::function<void(SkIntKLVKonfig&)> Zapisz);
    // The configuration tabs, one step per tab; the FTP connection's fields
    // and the goods filters are steps of their tabs.
    void ZbudujKonfiguracje();
    void ZbudujZakladkeKonfiguracji();
    void ZbudujPolaPolaczeniaFTP(TUklad& u);
    void ZbudujZakladkeEksportu();
    void ZbudujFiltryTowarow(TUklad& u);
    void ZbudujZakladkeImportu();
    void ZbudujZakladkeUslugi();
    void ZbudujPolecenia();
    void ZbudujWybory();
    void ZbudujListy();
    void ZbudujDialogi();
    // A small button right of a control, which narrows to make room for it.
    TButton* PrzyciskObok(TControl* Cel, const char* Nazwa, const char* Tekst, int Wysokosc = 0);
    // Refills a kept list from the set and shows it in its field.
    void PokazWybrane(TDmKLVListaElementow& Lista, const TBrlSetOfIntegers& Zbior, const char* Pole, const char* Wiele);
    template <class TPelnaLista>
    void WybierzZListy(TDmKLVListaElementow& Lista, TBrlSetOfIntegers& Zbior, const char* Pole, const char* Wiele);
    static bool PokazWyborFolderuModalnie(TFrmDirBox& Okno);
    AnsiString BledyKonfiguracji() const;
    static bool JestProgram7z(AnsiString Folder);
    void ZbudujOkno();
    void FormCreate(const std::vector<AnsiString>& Parametry);
    // "Komunikaty" is offered once the memo holds more than its first line.
    void UstawMenuTray();
    // The window goes to the notification area while the exchange runs;
    // where none takes the icon, it stays with the messages instead.
    void SchowajDoTray();
    AnsiString SciezkaStanu() const;

    std::vector<TPowiazanie> FPowiazania;
    std::unique_ptr<TPlikLoguProgramu> FPlikLogu;
    // After the log, which it writes to.
    std::unique_ptr<TUtrataEkranu> FUtrataEkranu;
    std::unique_ptr<WymianaDanych> FWymiana;
    std::unique_ptr<TIkonaTray> FTray;
    // After the session: they read through its hub, so they go first.
    std::unique_ptr<TDmKLVListaKategorii> FListaKategorii;
    std::unique_ptr<TDmKLVListaAsortymentow> FListaAsortymentow;
    std::unique_ptr<TKLVFormyPlatnosci> FFormyPlatnosci;
    std::unique_ptr<TDmKLVListaFormPlatnosciTillro> FFormyPlatnosciTillro;
    std::unique_ptr<TDmKLVListaAsortymentow> FAsortymentyUslug;
    THarmonogramOkna FHarmonogram;
    AnsiString FNazwaPolacznia;
    AnsiString FUzytkownik;
    bool FIkonaWTray = false;
    bool FTrybKomunikatow = false;
    bool FZamykanie = false;
    AnsiString FPowodZamkniecia;
    bool FUkryjPoPokazaniu = false;
};

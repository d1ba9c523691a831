#pragma once
// Feldgate's main window in window mode. It keeps the window log
// (PlikLoguProgramu.h) from its construction on and owns the program's one
// exchange session, which it connects at its creation: with a database and
// an identity on the command line directly, else through the retail
// package's own choice. A failed connection closes the window and ends the
// program without asking.

#include <memory>
#include <vector>

#include "exchange/app/PlikLoguProgramu.h"
#include "platform/windows/Forms.h"

class WymianaDanych;

class TFrmMain : public TForm {
    BRL_CLASS(TFrmMain, TForm)
    // Parametry: the program's parameters, without its name.
    TFrmMain(TComponent* AOwner, const std::vector<AnsiString>& Parametry);
    ~TFrmMain() override;

    // The log callback of window mode: the message's line in the log file.
    // Without a log file (it could not be opened) nothing is kept.
    void DodajKomunikat(const AnsiString& Tekst, int Poziom, bool Pokaz);
    // Opens the log file unless it is open; leaves it null on failure.
    void OtworzPlikLogu();

    TPlikLoguProgramu* PlikLogu() const { return FPlikLogu.get(); }
    WymianaDanych* Wymiana() const { return FWymiana.get(); }
    // The start-up connection failed: the window closes without the question.
    bool Zamykanie() const { return FZamykanie; }
    // The window goes to the notification area right after its first showing.
    bool UkryjPoPokazaniu() const { return FUkryjPoPokazaniu; }

private:
    void FormCreate(const std::vector<AnsiString>& Parametry);

    std::unique_ptr<TPlikLoguProgramu> FPlikLogu;
    std::unique_ptr<WymianaDanych> FWymiana;
    AnsiString FNazwaPolacznia;
    AnsiString FUzytkownik;
    bool FZamykanie = false;
    bool FUkryjPoPokazaniu = false;
};

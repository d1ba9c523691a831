#pragma once
// The progress window on the window layer: the title, two lines of text
// and a stop button ("Przerwij", also Esc); a timer of the window's modal
// loop calls the handler until it is done. Built into the window module.
#include <exception>

#include "outside/business/TFmKLVProgress.h"
#include "platform/windows/Forms.h"

class TButton;
class TLabel;
class TTimer;

class TFmKLVProgressOkno : public TForm, public TFmKLVProgress {
    BRL_CLASS(TFmKLVProgressOkno, TForm)
    TFmKLVProgressOkno(TComponent* AOwner, bool APrzerywalne, int AInterwal, const TObsluga& AObsluga);

    void SetTekst1(const AnsiString& ATekst) override;
    void SetTekst2(const AnsiString& ATekst) override;
    bool CzyPrzerwac() override { return FPrzerwij; }

    // The installed window's call (TFmKLVProgress::TOkno).
    static void Pokaz(TDmKLVWDWykazy* AWykazy, bool APrzerywalne, int AInterwal, const AnsiString& ATytul,
                      const TObsluga& AObsluga);

    TLabel* LblTekst1 = nullptr;
    TLabel* LblTekst2 = nullptr;
    TButton* BtnPrzerwij = nullptr;
    TTimer* Czasomierz = nullptr;

private:
    void Krok();

    TObsluga FObsluga;
    bool FPrzerwij = false;
    bool FZakonczono = false;
    std::exception_ptr FBlad;
};

// Makes this window the business package's progress window.
void ZainstalujOknoPostepu();

#include "outside/business/window/TFmKLVProgressOkno.h"

#include <algorithm>

#include "platform/windows/ExtCtrls.h"
#include "platform/windows/StdCtrls.h"

TFmKLVProgressOkno::TFmKLVProgressOkno(TComponent* AOwner, bool APrzerywalne, int AInterwal, const TObsluga& AObsluga)
    : TForm(AOwner), FObsluga(AObsluga) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(320);
    SetClientHeight(APrzerywalne ? 108 : 66);
    LblTekst1 = new TLabel(this);
    LblTekst1->SetParent(this);
    LblTekst1->SetBounds(12, 12, 296, 17);
    LblTekst2 = new TLabel(this);
    LblTekst2->SetParent(this);
    LblTekst2->SetBounds(12, 36, 296, 17);
    if (APrzerywalne) {
        BtnPrzerwij = new TButton(this);
        BtnPrzerwij->SetParent(this);
        BtnPrzerwij->SetBounds(120, 70, 81, 27);
        BtnPrzerwij->SetCaption("Przerwij");
        BtnPrzerwij->SetTabStop(true);
        // The press only asks: the handler stops at its next step.
        BtnPrzerwij->SetCancel(true);
        BtnPrzerwij->OnClick = [this](TObject*) { FPrzerwij = true; };
    }
    Czasomierz = new TTimer(this);
    Czasomierz->SetInterval(static_cast<unsigned>(std::max(AInterwal, 1)));
    Czasomierz->OnTimer = [this](TObject*) { Krok(); };
    OnShow = [this](TObject*) { Czasomierz->SetEnabled(true); };
    // Closing the window before the work is done is a stop request: the
    // handler finishes at its next step and closes it.
    OnCloseQuery = [this](TObject*, bool& AMoznaZamknac) {
        if (FZakonczono) return;
        FPrzerwij = true;
        AMoznaZamknac = false;
    };
}

void TFmKLVProgressOkno::SetTekst1(const AnsiString& ATekst) { LblTekst1->SetCaption(ATekst); }

void TFmKLVProgressOkno::SetTekst2(const AnsiString& ATekst) { LblTekst2->SetCaption(ATekst); }

void TFmKLVProgressOkno::Krok() {
    // A step may take long and pump messages of its own: no second step
    // may start inside it.
    Czasomierz->SetEnabled(false);
    bool koniec = false;
    try {
        FObsluga(this, koniec);
    } catch (...) {
        // Nothing may leave a timer of the modal loop: the error waits
        // until the window has closed.
        FBlad = std::current_exception();
        koniec = true;
    }
    if (koniec) {
        FZakonczono = true;
        SetModalResult(mrOk);
    } else Czasomierz->SetEnabled(true);
}

void TFmKLVProgressOkno::Pokaz(TDmKLVWDWykazy*, bool APrzerywalne, int AInterwal, const AnsiString& ATytul,
                               const TObsluga& AObsluga) {
    TFmKLVProgressOkno okno(nullptr, APrzerywalne, AInterwal, AObsluga);
    okno.SetCaption(ATytul);
    okno.ShowModal();
    if (okno.FBlad) std::rethrow_exception(okno.FBlad);
}

void ZainstalujOknoPostepu() { TFmKLVProgress::UstawOkno(&TFmKLVProgressOkno::Pokaz); }

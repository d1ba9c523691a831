#pragma once
// The free-text prompt of a printout: the operator edits the proposed text
// of one free text under its caption and confirms or cancels.
#include "platform/windows/Forms.h"

class TButton;
class TEdit;
class TLabel;

class TFmKLVLuznyTekst : public TForm {
    BRL_CLASS(TFmKLVLuznyTekst, TForm)
    explicit TFmKLVLuznyTekst(TComponent* AOwner);

    // Shows ATekst for editing under APodpis, with ATytul as the window's
    // title; false when cancelled, else true with the edited text in ATekst.
    static bool Pokaz(AnsiString& ATekst, const AnsiString& APodpis, const AnsiString& ATytul);

    TLabel* LblPodpis = nullptr;
    TEdit* EdTekst = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnAnuluj = nullptr;
};

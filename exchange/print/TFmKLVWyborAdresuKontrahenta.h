#pragma once
// The choice among a customer's additional addresses, one line per address
// (its name and the whole address), for the address fields of a printout.
#include "platform/windows/Forms.h"

class TButton;
class TDmKLVKontrahent;
class TLabel;
class TCustomListBox;

class TFmKLVWyborAdresuKontrahenta : public TForm {
    BRL_CLASS(TFmKLVWyborAdresuKontrahenta, TForm)
    explicit TFmKLVWyborAdresuKontrahenta(TComponent* AOwner);

    // Fills the list with AKontrahent's addresses (as many as its address
    // count says) and AIndeks's line chosen; false when cancelled or when
    // there is nothing to choose, else true with the chosen index in AIndeks.
    static bool Pokaz(TDmKLVKontrahent* AKontrahent, int& AIndeks);
    void Wypelnij(const TDmKLVKontrahent& AKontrahent);

    TLabel* LblKontrahent = nullptr;
    TCustomListBox* LbAdresy = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnAnuluj = nullptr;
};

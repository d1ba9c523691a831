#pragma once
// The charge record module: one row of Oplata, a charge a document can
// carry (an interest note names the one it charges), with its name and
// comment.

#include "outside/business/TDmKLVElement.h"

class TDmKLVOplata : public TDmKLVElement {
    BRL_CLASS(TDmKLVOplata, TDmKLVElement)
    TDmKLVOplata(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    AnsiString GetKomentarz() const { return GetTekst("Komentarz"); }

protected:
    AnsiString Tabela() const override { return "Oplata"; }
    AnsiString PoleId() const override { return "OplataId"; }
};

#pragma once
// The user record module: one row of Uzytkownik (login, full name, cashier
// number), or a shop's copy of it (SklepUzytkownik).

#include "outside/business/TDmKLVElement.h"
#include "platform/SysUtils.h"

class TDmKLVUzytkownik : public TDmKLVElement {
    BRL_CLASS(TDmKLVUzytkownik, TDmKLVElement)
    TDmKLVUzytkownik(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetIdentyfikator() const { return GetTekst("Login"); }
    AnsiString GetNazwisko() const { return GetTekst("Nazwisko"); }
    // The cashier number is kept as text; one that is no number counts as 0.
    int GetNrKasjera() const { return StrToIntDef(Trim(GetTekst("NrKasjera")), 0); }

protected:
    AnsiString Tabela() const override { return "Uzytkownik"; }
    AnsiString PoleId() const override { return "UzId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepUzytkownik"; }
};

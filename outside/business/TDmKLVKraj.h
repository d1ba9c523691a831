#pragma once
// The country record module: one row of Kraj (two-letter code, name, EU
// membership).

#include "outside/business/TDmKLVElement.h"

class TDmKLVKraj : public TDmKLVElement {
    BRL_CLASS(TDmKLVKraj, TDmKLVElement)
    TDmKLVKraj(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}
    // The flag (a read-only module) is accepted for the callers' sake.
    TDmKLVKraj(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool /*ATylkoOdczyt*/) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetKod() const { return GetTekst("Kod"); }
    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    bool GetUE() const { return GetFlaga("UE"); }
    void SetKod(const AnsiString& A) { SetTekst("Kod", A); }
    void SetNazwa(const AnsiString& A) { SetTekst("Nazwa", A); }
    int GetWalId() const { return GetInt("WalId", -1); }
    void SetWalId(int A) { SetInt("WalId", A); }

    // The country of that code (exactly as stored), with its name in
    // ANazwa; of that name, with its code in AKod. The id, or -1.
    static int ZnajdzKrajPoKodzie(TDmKLVWDWykazy* AWykazy, const AnsiString& AKod, AnsiString& ANazwa);
    static int ZnajdzKrajPoNazwie(TDmKLVWDWykazy* AWykazy, const AnsiString& ANazwa, AnsiString& AKod);

protected:
    AnsiString Tabela() const override { return "Kraj"; }
    AnsiString PoleId() const override { return "KrajId"; }
};

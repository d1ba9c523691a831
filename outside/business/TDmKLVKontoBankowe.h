#pragma once
// The bank-account record module of the shop's own accounts: one row of
// KontoBankowe (number, name, account type, bank), or a shop's copy of it
// (SklepKontoBankowe), which names its bank by the shop's id.

#include "outside/business/TDmKLVElement.h"

class TDmKLVKontoBankowe : public TDmKLVElement {
    BRL_CLASS(TDmKLVKontoBankowe, TDmKLVElement)
    TDmKLVKontoBankowe(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetNumer() const { return GetTekst("Numer"); }
    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    int GetTyp() const { return GetInt("Typ", 0); }
    int GetBankId() const { return GetInt("BankId", -1); }
    // Of a shop's copy: the shop's id of its bank; -1 none.
    int GetSklepBankId() const { return GetKopiaZeSklepu() ? GetBankId() : -1; }

    // Whether shop ASklepId's copy of its account AId is kept here.
    static bool CzySklepKontoBankoweIstnieje(TDmKLVWDWykazy* AWykazy, int ASklepId, int AId);

    // The number as printed: its letters and digits only, a leading pair of
    // letters (the country) kept with the two check digits, then groups of
    // four separated by blanks ("PL61 1090 1014 ...").
    static AnsiString FormatujNrKonta(const AnsiString& ANumer);

protected:
    AnsiString Tabela() const override { return "KontoBankowe"; }
    AnsiString PoleId() const override { return "KontoId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepKontoBankowe"; }
};

// The name of an account type: 0 "rachunek bieżący", 1 "rachunek VAT",
// 2 "rachunek walutowy"; any other empty.
AnsiString NazwaTypuKontaBankowego(int ATyp);

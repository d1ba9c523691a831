#pragma once
// A customer's bank accounts (table KontoBankoweKontr) and the banks they
// belong to (table Bank, found by the 8-digit settlement number inside a
// Polish account number; a shop's copies of its banks in SklepBank).
//
// An account of a customer that is not stored yet carries a negative
// customer id; the customer's list writes it when the customer is written,
// with the customer's new id.
#include <memory>
#include <vector>

#include "outside/business/TDmKLVElement.h"

class TDmKLVKontoBankoweKontr : public TDmKLVElement {
    BRL_CLASS(TDmKLVKontoBankoweKontr, TDmKLVElement)
    TDmKLVKontoBankoweKontr(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetNumer() const { return GetTekst("Numer"); }
    void SetNumer(const AnsiString& A) { SetTekst("Numer", A); }
    int GetKontrId() const { return GetInt("KontrId", -1); }
    void SetKontrId(int A) { SetInt("KontrId", A); }
    int GetBankId() const { return GetInt("BankId", -1); }
    void SetBankId(int A) { SetInt("BankId", A); }
    // The account is confirmed in the VAT register.
    bool GetWykazVat() const { return GetFlaga("WykazVat"); }
    void SetWykazVat(bool A) { SetInt("WykazVat", A ? 1 : 0); }
    // The customer's default account.
    bool GetDomyslne() const { return GetFlaga("Domyslne"); }
    void SetDomyslne(bool A) { SetInt("Domyslne", A ? 1 : 0); }

protected:
    AnsiString Tabela() const override { return "KontoBankoweKontr"; }
    AnsiString PoleId() const override { return "KontoId"; }
};

class TDmKLVListaKontBankowychKontr {
public:
    explicit TDmKLVListaKontBankowychKontr(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

    // Reads the customer's stored accounts, in the order of their ids.
    void Wczytaj(int AKontrId);
    int GetIlosc() const { return static_cast<int>(FKonta.size()); }
    TDmKLVKontoBankoweKontr* GetKonto(int AIndeks) const { return FKonta.at(AIndeks).get(); }
    // The list takes the account over.
    void DodajElement(TDmKLVKontoBankoweKontr* AKonto) { FKonta.emplace_back(AKonto); }
    // The id of the account with that number (compared by its digits); 0
    // when the list has none (an account not yet stored counts with -1).
    int ZnajdzKontoBankowePoNumerze(const AnsiString& ANumer) const;
    // Writes the accounts not yet stored, for the customer's id.
    void Zapisz(int AKontrId);

private:
    TDmKLVWDWykazy* FWykazy;
    std::vector<std::unique_ptr<TDmKLVKontoBankoweKontr>> FKonta;
};

class TDmKLVBank : public TDmKLVElement {
    BRL_CLASS(TDmKLVBank, TDmKLVElement)
    TDmKLVBank(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    AnsiString GetAdres() const { return GetTekst("Adres"); }

protected:
    AnsiString Tabela() const override { return "Bank"; }
    AnsiString PoleId() const override { return "BankId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepBank"; }
};

class TDmKLVListaBankow {
public:
    // The bank of that settlement number; -1 when none.
    static int WyszukajBankWgNrRozliczeniaBanku(TDmKLVWDWykazy* AWykazy, const AnsiString& ANrRozliczeniowy);
};

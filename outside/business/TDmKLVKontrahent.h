#pragma once
// The customer record module: one row of Kontrahent. A customer that is a
// shop of the network has a row in Sklep (SklepId = KontrId) with its shop
// number and serial number; the retail installation's own shop is named in
// Instalacja.

#include "outside/business/TDmKLVElement.h"

class TDmKLVKontrahent : public TDmKLVElement {
    BRL_CLASS(TDmKLVKontrahent, TDmKLVElement)
    TDmKLVKontrahent(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);

    // Reads the customer that stands for a shop. (-1, -1, -1) is the
    // installation's own shop; otherwise ASklepId names the shop (the other
    // two arguments are accepted for the callers' sake). EKLVExceptionBase
    // when there is no such shop.
    void UstawJakDlaSklepu(int ASklepId, int AOpcja1, int AOpcja2);
    // The shop number of the shop read by UstawJakDlaSklepu; -1 when the
    // record read is no shop.
    int GetNrSklepu() const { return FNrSklepu; }
    // Its serial number text.
    const AnsiString& GetNrSeryjnySklepu() const { return FNrSeryjny; }

    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    AnsiString GetNIP() const { return GetTekst("NIP"); }
    AnsiString GetEMail() const { return GetTekst("EMail"); }
    bool GetAktywny() const { return GetFlaga("Aktywny"); }
    bool GetOsobaFizyczna() const { return GetFlaga("OsobaFizyczna"); }

    void Odczytaj(int AId) override;

    // --- What the order import reads of a customer ---------------------------
    // The description of a meaning (KontrOpis, number 0); empty when none.
    AnsiString GetOpisy(int AZnaczenie) const;
    // A field of the customer's numbered address (KontrAdres); empty when
    // none.
    AnsiString GetPoleAdresu(int AIndeks, int ATypPola) const;
    // The customer's personal data were erased.
    bool CzyOsobaZapomniana() const { return CzyJestPole("Zapomniany") && GetFlaga("Zapomniany"); }
    // The customer's country id, and its name in AKraj; -1 (empty) when none.
    static int ZnajdzKontrahentKrajIdDlaKontrId(TDmKLVWDWykazy* AWykazy, int AKontrId, AnsiString& AKraj);
    // How the customer settles by periods; 0 when not at all.
    static int OdczytajObslugeOkresuRozliczeniowego(TDmKLVWDWykazy* AWykazy, int AKontrId);

protected:
    AnsiString Tabela() const override { return "Kontrahent"; }
    AnsiString PoleId() const override { return "KontrId"; }

private:
    int FNrSklepu = -1;
    AnsiString FNrSeryjny;
};

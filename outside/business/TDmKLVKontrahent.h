#pragma once
// The customer record module: one row of Kontrahent. A customer that is a
// shop of the network has a row in Sklep (SklepId = KontrId) with its shop
// number and serial number; the retail installation's own shop is named in
// Instalacja.

#include <map>
#include <vector>

#include "outside/business/TDmKLVElement.h"

// The meaning numbers of a customer's descriptions (KontrOpis.Znaczenie)
// and the field kinds of an additional address (KontrAdres.Pole).
using TKLVZnaczenieKontrOpis = int;
using TKLVTypPolaAdresuKontr = int;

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

    // --- What the customers' list file reads ----------------------------------
    bool GetDostawca() const { return GetFlaga("Dostawca"); }
    bool GetProducent() const { return GetFlaga("Producent"); }
    bool GetOdbiorca() const { return GetFlaga("Odbiorca"); }
    // The contact kind: 0 temporary, 1 regular, 2 by contract.
    int GetStaly() const { return GetInt("Staly"); }
    // Whether the customer is a shop of the network (it has a Sklep row).
    bool GetSklep() const { return FNrSklepu >= 0; }
    const AnsiString& GetNrSeryjny() const { return FNrSeryjny; }
    AnsiString GetNaPrzelewie1() const { return GetTekst("NaPrzelewie1"); }
    AnsiString GetNaPrzelewie2() const { return GetTekst("NaPrzelewie2"); }
    AnsiString GetSkrot() const { return GetTekst("Skrot"); }
    AnsiString GetUlica() const { return GetTekst("Ulica"); }
    AnsiString GetNrDomu() const { return GetTekst("NrDomu"); }
    AnsiString GetNrLokalu() const { return GetTekst("NrLokalu"); }
    // The street line as one field: the street, then a blank and the house
    // number, then "/" and the flat number, each when there is one.
    AnsiString GetUlicaPoStaremu() const;
    AnsiString GetMiasto() const { return GetTekst("Miasto"); }
    AnsiString GetKod() const { return GetTekst("KodPocztowy"); }
    AnsiString GetPoczta() const { return GetTekst("Poczta"); }
    AnsiString GetBank() const { return GetTekst("Bank"); }
    AnsiString GetKonto() const { return GetTekst("Konto"); }
    AnsiString GetTelefon() const { return GetTekst("Telefon"); }
    AnsiString GetFax() const { return GetTekst("Fax"); }
    AnsiString GetKodKontrahenta() const { return GetTekst("KodKontrahenta"); }
    AnsiString GetNrAnalityki() const { return GetTekst("NrAnalityki"); }
    AnsiString GetKodKarty() const { return GetTekst("KodKarty"); }
    double GetPunktyLojalnosciowe() const { return GetLiczba("PunktyLojalnosciowe"); }
    double GetRabatOdbiorcy() const { return GetLiczba("RabatOdbiorcy"); }
    // Option ANr of the customer's option bits (0: consent to the
    // processing of personal data).
    bool GetWartoscOpcji(int ANr) const { return ANr >= 0 && ANr < 31 && ((GetInt("Opcje") >> ANr) & 1) != 0; }
    int GetPoziomCenSprzedazy() const { return GetInt("PoziomCen"); }
    int GetFormaPlatnosciOdbiorcy() const { return GetInt("FormaPlatOdb", -1); }
    int GetTerminPlatnosciOdbiorcy() const { return GetInt("TerminPlatOdb"); }
    bool GetCzynnyPodatnikVat() const { return GetFlaga("CzynnyVat"); }
    bool GetCzynnyPodatnikUE() const { return GetFlaga("CzynnyUE"); }
    bool GetCzynnyPodatnikNonUE() const { return GetFlaga("CzynnyNonUE"); }
    bool GetOdbiorcaPlatnik() const { return GetFlaga("Platnik"); }
    bool GetBlokadaSprzedazy() const { return GetFlaga("BlokadaSprzedazy"); }
    int GetKontrahentKrajId() const { return GetInt("KrajId", -1); }

    // The authorised persons, in their order.
    int GetIloscOsob() const { return static_cast<int>(FOsoby.size()); }
    AnsiString GetOsoby(int AIndeks) const;
    // The description of that meaning; empty when the customer has none.
    AnsiString GetOpisy(TKLVZnaczenieKontrOpis AZnaczenie) const;
    // Field AKind of additional address AIndeks (0-based); empty when the
    // address or the field is missing.
    AnsiString GetPoleAdresu(int AIndeks, TKLVTypPolaAdresuKontr ARodzaj) const;

    // The FTP account text of description 1: nine fields joined by ";" in
    // this order: host, port, passive flag, login, password, a number, TLS
    // mode, TLS version, a second flag. The password is the one field that
    // may hold ";": the fields around it are counted from both ends. The
    // TLS mode is 0 none, 1 implicit, 2 required, 3 explicit; the TLS
    // version is the FTP settings' code (3 TLS 1.0, 4 TLS 1.1, 5 TLS 1.2).
    // An empty or short text gives empty texts and zeros.
    static void DekodujPolaczenieFTP(const AnsiString& ATekst, AnsiString& AHost, int& APort, bool& APasywny,
                                     AnsiString& ALogin, AnsiString& AHaslo, int& ALiczba, int& ATrybTLS,
                                     int& AWersjaTLS, bool& AFlaga);
    static AnsiString KodujPolaczenieFTP(const AnsiString& AHost, int APort, bool APasywny, const AnsiString& ALogin,
                                         const AnsiString& AHaslo, int ALiczba, int ATrybTLS, int AWersjaTLS,
                                         bool AFlaga);
    // A coded date text (17 digits, year to millisecond) as a date-time;
    // the platform's Exception for anything else.
    static TDateTime DekodujDateUrodzeniaZKontrOpis(const AnsiString& ATekst);

    // --- What the order import reads of a customer ---------------------------
    // The customer's personal data were erased.
    bool CzyOsobaZapomniana() const { return CzyJestPole("Zapomniany") && GetFlaga("Zapomniany"); }
    // The customer's country id, and its name in AKraj; -1 (empty) when none.
    static int ZnajdzKontrahentKrajIdDlaKontrId(TDmKLVWDWykazy* AWykazy, int AKontrId, AnsiString& AKraj);
    // How the customer settles by periods; 0 when not at all.
    static int OdczytajObslugeOkresuRozliczeniowego(TDmKLVWDWykazy* AWykazy, int AKontrId);
    // Whether the customer has an e-mail address (TDmKLVKontrahentEMail.cpp).
    static bool CzyKontrahentMaZdefiniowanyEMail(TDmKLVWDWykazy* AWykazy, int AKontrId);

protected:
    AnsiString Tabela() const override { return "Kontrahent"; }
    AnsiString PoleId() const override { return "KontrId"; }

private:
    void WczytajOpisyIAdresy(int AId);

    int FNrSklepu = -1;
    AnsiString FNrSeryjny;
    std::vector<AnsiString> FOsoby;
    std::map<int, AnsiString> FOpisy;                    // meaning -> text
    std::map<std::pair<int, int>, AnsiString> FAdresy;  // (address, field) -> text
};

#pragma once
// The customer record module: one row of Kontrahent. A customer that is a
// shop of the network has a row in Sklep (SklepId = KontrId) with its shop
// number and serial number; the retail installation's own shop is named in
// Instalacja.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "outside/business/TDmKLVElement.h"

// The meaning numbers of a customer's descriptions (KontrOpis.Znaczenie)
// and the field kinds of an additional address (KontrAdres.Pole).
using TKLVZnaczenieKontrOpis = int;
using TKLVTypPolaAdresuKontr = int;
// A customer's VAT taxpayer status: 0 not registered, 1 active, 2 exempt, 3
// the shop's own fourth state, kept as sent.
using TKLVStatusPodatnikaVat = int;

class TDmKLVListaKontBankowychKontr;

// What the loyalty accounts of a customer say: a customer with an active
// card is a regular customer.
struct TKLVKontaLojalnosciowe {
    bool StalyKlient = false;
    bool CzyKlientToStalyKlient() const { return StalyKlient; }
};

class TDmKLVKontrahent : public TDmKLVElement {
    BRL_CLASS(TDmKLVKontrahent, TDmKLVElement)
    TDmKLVKontrahent(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);
    ~TDmKLVKontrahent() override;

    // Reads the customer that stands for a shop. A negative ASklepId is the
    // installation's own shop; otherwise ASklepId names the shop. ADzien, when
    // 1 or more, is a day (whole days of a TDateTime): the shop's name, tax
    // number and address are then the ones in force on that day
    // (TKLVHistoryczneDaneKontrahenta.h). The last argument is accepted for
    // the callers' sake. EKLVExceptionBase when there is no such shop.
    void UstawJakDlaSklepu(int ASklepId, int ADzien, int AOpcja2);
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
    // The whole address in one line (GenerujAdres).
    AnsiString GetAdres() const {
        return GenerujAdres(GetUlica(), GetKod(), GetMiasto(), GetPoczta(), GetNrDomu(), GetNrLokalu());
    }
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
    TKLVStatusPodatnikaVat GetCzynnyPodatnikVat() const { return GetInt("CzynnyVat"); }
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
    // The same join under the name the order import uses.
    static AnsiString ZakodujPolaczenieFTP(const AnsiString& AHost, int APort, bool APasywny, const AnsiString& ALogin,
                                           const AnsiString& AHaslo, int ALiczba, int ATrybTLS, int AWersjaTLS,
                                           bool AFlaga) {
        return KodujPolaczenieFTP(AHost, APort, APasywny, ALogin, AHaslo, ALiczba, ATrybTLS, AWersjaTLS, AFlaga);
    }
    // A coded date text (17 digits, year to millisecond) as a date-time;
    // the platform's Exception for anything else.
    static TDateTime DekodujDateUrodzeniaZKontrOpis(const AnsiString& ATekst);
    // Whether a shop of the head office's network uses warehouse AMagId
    // (Magazyn.SklepId), a shop other than AInnyNiz (-1: any): ASklep gets
    // that shop's id, ANazwa its name and AAktywny whether the warehouse is
    // active; on false they are untouched. AOpcje is accepted for the
    // callers' sake. A failed read raises.
    static bool CzyMagIdUzywanyPrzezSklep(TDmKLVWDWykazy* AWykazy, int AMagId, int AInnyNiz, int& ASklep,
                                          AnsiString& ANazwa, bool& AAktywny, int AOpcje);

    // --- What the order import reads of a customer ---------------------------
    // The customer's personal data were erased.
    bool CzyOsobaZapomniana() const { return CzyJestPole("Zapomniany") && GetFlaga("Zapomniany"); }
    // The customer's country id, and its name in AKraj; -1 (empty) when none.
    static int ZnajdzKontrahentKrajIdDlaKontrId(TDmKLVWDWykazy* AWykazy, int AKontrId, AnsiString& AKraj);
    // How the customer settles by periods; 0 when not at all.
    static int OdczytajObslugeOkresuRozliczeniowego(TDmKLVWDWykazy* AWykazy, int AKontrId);
    // Whether the customer has an e-mail address (TDmKLVKontrahentEMail.cpp).
    static bool CzyKontrahentMaZdefiniowanyEMail(TDmKLVWDWykazy* AWykazy, int AKontrId);

    // --- What the order import writes of a customer --------------------------
    // Besides the row: the descriptions and additional-address fields set
    // here, the shop row of a network shop and the bank accounts of the
    // list; a new customer gets its id first, and the accounts with it.
    // --- What the document printout reads (TDmKLVKontrahentWydruk.cpp) -------
    // The stored description of a kind of customer AKontrId; empty when none.
    static AnsiString OdczytajOpisKontrahenta(TDmKLVWDWykazy* AWykazy, int AKontrId, TKLVZnaczenieKontrOpis AZnaczenie);
    // Stores it (replacing the one of that kind) in the caller's transaction
    // when one is open; the flag and the last text are accepted for the
    // callers' sake.
    static void AktualizujOpisKontrahenta(TDmKLVWDWykazy* AWykazy, int AKontrId, TKLVZnaczenieKontrOpis AZnaczenie,
                                          const AnsiString& ATekst, bool AFlaga, const AnsiString& AInny);
    // "Ulica 1/2": the street, then the house number, then "/" and the flat
    // number; the numbers only when given.
    static AnsiString GenerujUlicaPoStaremu(const AnsiString& AUlica, const AnsiString& ANrDomu,
                                            const AnsiString& ANrLokalu);
    // The street line, then a blank and the postal code and the town, the
    // further part (a post office) after a comma when given.
    static AnsiString GenerujAdres(const AnsiString& AUlica, const AnsiString& AKod, const AnsiString& AMiasto,
                                   const AnsiString& ADalej, const AnsiString& ANrDomu, const AnsiString& ANrLokalu);
    // The print fields of a customer behind a keyword prefix ("Kth",
    // "Firma" ...): true when the text after the "%" at APozycja is APrefiks
    // and one of the field names, longest first; AWynik then holds the
    // field's text and APozycja stands on its last character. Otherwise
    // false and APozycja unchanged. Without a record (null) a field name is
    // still recognised and gives the empty text. The document and the payer switch are
    // accepted for the callers' sake. The names: Nazwa, Skrot, NIP, Ulica,
    // KodKontrahenta, Kod, Miasto, Adres, Telefon, Fax, EMail, Bank, Konto,
    // AKonto (the account number without blanks, for the transfer form),
    // BKonto (the bank's name and a blank, likewise), NaPrzelewie1,
    // NaPrzelewie2.
    static bool ObsluzTekstSpecWydrukuDlaKontrahenta(const TDmKLVKontrahent* AKontrahent, AnsiString& AWynik,
                                                     const AnsiString& ATekst, int& APozycja,
                                                     const AnsiString& APrefiks, const class TDmKLVDokument* ADokument,
                                                     bool APlatnik);

    void OtworzNowy() override;
    void ZapiszZmiany() override;

    void SetNazwa(const AnsiString& A) { SetTekst("Nazwa", A); }
    void SetSkrot(const AnsiString& A) { SetTekst("Skrot", A); }
    void SetNaPrzelewie1(const AnsiString& A) { SetTekst("NaPrzelewie1", A); }
    void SetNaPrzelewie2(const AnsiString& A) { SetTekst("NaPrzelewie2", A); }
    void SetUlica(const AnsiString& A) { SetTekst("Ulica", A); }
    void SetNrDomu(const AnsiString& A) { SetTekst("NrDomu", A); }
    void SetNrLokalu(const AnsiString& A) { SetTekst("NrLokalu", A); }
    void SetKod(const AnsiString& A) { SetTekst("KodPocztowy", A); }
    void SetPoczta(const AnsiString& A) { SetTekst("Poczta", A); }
    void SetMiasto(const AnsiString& A) { SetTekst("Miasto", A); }
    void SetNIP(const AnsiString& A) { SetTekst("NIP", A); }
    void SetTelefon(const AnsiString& A) { SetTekst("Telefon", A); }
    void SetFax(const AnsiString& A) { SetTekst("Fax", A); }
    void SetEMail(const AnsiString& A) { SetTekst("EMail", A); }
    void SetKodKontrahenta(const AnsiString& A) { SetTekst("KodKontrahenta", A); }
    void SetNrAnalityki(const AnsiString& A) { SetTekst("NrAnalityki", A); }
    void SetKonto(const AnsiString& A) { SetTekst("Konto", A); }
    void SetBank(const AnsiString& A) { SetTekst("Bank", A); }
    void SetDostawca(bool A) { SetInt("Dostawca", A ? 1 : 0); }
    void SetDostawcaPlatnik(bool A) { SetInt("DostawcaPlatnik", A ? 1 : 0); }
    bool GetDostawcaPlatnik() const { return CzyJestPole("DostawcaPlatnik") && GetFlaga("DostawcaPlatnik"); }
    void SetProducent(bool A) { SetInt("Producent", A ? 1 : 0); }
    void SetOdbiorca(bool A) { SetInt("Odbiorca", A ? 1 : 0); }
    void SetOdbiorcaPlatnik(bool A) { SetInt("Platnik", A ? 1 : 0); }
    void SetStaly(int A) { SetInt("Staly", A); }
    void SetOsobaFizyczna(bool A) { SetInt("OsobaFizyczna", A ? 1 : 0); }
    void SetBlokadaSprzedazy(bool A) { SetInt("BlokadaSprzedazy", A ? 1 : 0); }
    void SetAktywny(bool A) { SetInt("Aktywny", A ? 1 : 0); }
    void SetRabatOdbiorcy(double A) { SetLiczba("RabatOdbiorcy", A); }
    void SetWartoscOpcji(int ANr, bool AWartosc);
    void SetPoziomCenSprzedazy(int A) { SetInt("PoziomCen", A); }
    void SetFormaPlatnosciOdbiorcy(int A) { SetInt("FormaPlatOdb", A); }
    void SetTerminPlatnosciOdbiorcy(int A) { SetInt("TerminPlatOdb", A); }
    void SetKontrahentKrajId(int A) { SetInt("KrajId", A); }
    void SetCzynnyPodatnikVat(TKLVStatusPodatnikaVat A) { SetInt("CzynnyVat", A); }
    void SetCzynnyPodatnikUE(bool A) { SetInt("CzynnyUE", A ? 1 : 0); }
    void SetCzynnyPodatnikNonUE(bool A) { SetInt("CzynnyNonUE", A ? 1 : 0); }
    // Whether the customer is a shop of the network, with its number and
    // serial number: a shop row is written for a shop with a number; a
    // customer marked as no shop keeps a shop row it has (other records of
    // the network refer to it).
    void SetSklep(bool A) {
        FSklepUstawiony = true;
        FJestSklepem = A;
    }
    void SetNrSklepu(int A) {
        FSklepUstawiony = true;
        FNrSklepu = A;
    }
    void SetNrSeryjny(const AnsiString& A) {
        FSklepUstawiony = true;
        FNrSeryjny = A;
    }

    // The loyalty card: code, active flag, validity date, discount level.
    bool GetKartaAktywna() const { return CzyJestPole("KartaAktywna") && GetFlaga("KartaAktywna"); }
    TDateTime GetTerminWaznosciKarty() const { return CzyJestPole("TerminKarty") ? GetData("TerminKarty") : 0; }
    int GetPoziomRabatu() const { return CzyJestPole("PoziomRabatu") ? GetInt("PoziomRabatu") : 0; }
    void SetDaneKartyPoStaremu(const AnsiString& AKod, bool AAktywna, TDateTime ATermin, int APoziom);
    TKLVKontaLojalnosciowe GetKontaLoj() const;
    // The number of person types of a natural person.
    int GetIleTypowOsob() const { return CzyJestPole("IleTypowOsob") ? GetInt("IleTypowOsob") : 0; }
    // The customer's protection status: three flags; the second one
    // protects every field of the customer from changes by imports.
    void DekodujKCStatus(bool& APierwsza, bool& ADruga, bool& ATrzecia) const;

    void SetOpisy(TKLVZnaczenieKontrOpis AZnaczenie, const AnsiString& ATekst);
    void SetPoleAdresu(int AIndeks, TKLVTypPolaAdresuKontr ARodzaj, const AnsiString& ATekst);
    // The bank accounts, read on first use; the list is written with the
    // customer.
    TDmKLVListaKontBankowychKontr* GetKontaBankKontr();
    // A bank account number as the retail system accepts it: 26 digits (a
    // leading "PL" and blanks allowed) whose IBAN check sum is right.
    static bool SprawdzNrKontaBankowego(const AnsiString& ANumer);
    // The date as the 17-digit text that DekodujDateUrodzeniaZKontrOpis reads.
    static AnsiString ZakodujDateUrodzeniaDoKontrOpis(TDateTime AData);

protected:
    AnsiString Tabela() const override { return "Kontrahent"; }
    AnsiString PoleId() const override { return "KontrId"; }

private:
    void WczytajOpisyIAdresy(int AId);
    TKMQuery& ZapytanieOpisowIAdresow() const;

    void ZapiszOpisyAdresyISklep(int AId);

    int FNrSklepu = -1;
    bool FSklepUstawiony = false;
    bool FJestSklepem = false;
    std::set<int> FOpisyZmienione;
    std::set<std::pair<int, int>> FAdresyZmienione;
    std::unique_ptr<TDmKLVListaKontBankowychKontr> FKonta;
    AnsiString FNrSeryjny;
    std::vector<AnsiString> FOsoby;
    std::map<int, AnsiString> FOpisy;                   // meaning -> text
    std::map<std::pair<int, int>, AnsiString> FAdresy;  // (address, field) -> text
};

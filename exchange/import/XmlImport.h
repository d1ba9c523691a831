#pragma once
// The import object of one import run: everything the run's orders share
// (the configuration, the lists hub, the log, caches of warehouses, users
// and customers loaded once per run, the payment forms) and every operation
// of the order import, from reading one order file to writing one order.
//
// Order files are outside input, so the reading follows three rules:
// - The file's text is parsed as XML first; entity and character
//   references are decoded once, in the values, by the parser. A value can
//   therefore never become markup: "&lt;kontrahent_id&gt;" in a name stays
//   a name, "&lt;?" never cuts text out as a processing instruction.
// - Every text reaches SQL as a literal made by TxTools::ToDBField, which
//   reads back on the connected engine as exactly the bytes it was given.
// - One order is one unit: whatever fails inside it because of the order
//   (a business object, a value the database refuses, a bad value the checks
//   let through) refuses that order, with its reason in the reject file,
//   after its transaction was rolled back; the run goes on with the next
//   order. A reason never carries the database driver's text (the log does).
// - A fault of the database itself (the connection lost, the server gone, a
//   time-out, a lock) is no fault of the order: its transaction is rolled
//   back and the exception goes on, so the file stays in the import folder
//   as it was and the next run reads it again.
// - Every order is stored with the file that wrote it (PlikZrodlowy: its
//   name and a key of the exchange, the folder, the name and the bytes),
//   in the order's own transaction. A file read again, by this exchange
//   wherever its folder now is or by another service from the same folder,
//   after a fault, a kill or a full disk, finds the orders it wrote itself
//   present and takes them as done; an order present from another file (the shop
//   sent it twice) is refused as present. A second writer that stored the
//   same shop order first, found by the unique key of the shop's order id,
//   is told apart the same way.
//
// The operations are spread over files by job: XmlImportPlik.cpp (object,
// caches, reading a file), XmlImportNaglowek.cpp (header validation),
// XmlImportOdrzucone.cpp (reject file), XmlImportDokument.cpp (writing one
// order), XmlImportKontrahent.cpp (customer, warehouse, shop),
// XmlImportWaluta.cpp (currency), XmlImportElementy.cpp (header elements),
// XmlImportTeksty.cpp (texts and realising document), XmlImportPozycje.cpp
// (positions), XmlImportOpisy.cpp (description texts),
// XmlImportPomocnicze.cpp (earlier-order lookup, position texts, payer),
// XmlImportPochodzenie.cpp (the file each order came from),
// XmlImportDopasowanie.cpp (customer matching), XmlImportKontrahentZapis.cpp
// (the customer record from the order), XmlImportZmianyKontrahenta.cpp (which
// fields the import may change), XmlImportKraje.cpp (countries),
// XmlImportPodatnik.cpp (tax status and bank account), XmlImportAdresy.cpp
// (delivery and invoice addresses), XmlImportUslugi.cpp (service positions and
// service goods) and XmlImportReceptury.cpp (recipes from components).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exchange/app/TOnKomunikat.h"
#include "library/foundation/TBrlList.h"
#include "outside/utility/TQXmlNode.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

class SkIntKLVKonfig;
class TAtomicFileWriter;
class TDmKLVDokument;
class TDmKLVEDI;
class TDmKLVKontrahent;
class TDmKLVTowar;
class TDmKLVWDWykazy;
struct TDanePozycjiZamowienia;
class TKMQuery;
class TMFile;

// One cached customer.
struct XmlKontrahent {
    AnsiString NIP;
    AnsiString EMail;
    AnsiString Nazwa;
    AnsiString Miasto;
    // The shop's customer code; empty when it has none.
    AnsiString ExId;
    bool Aktywny = false;
};

// The delivery charge of an order.
struct TSkIntDaneDostawyDoPozycjiZam {
    AnsiString Nazwa;
    long double WartoscBrutto = 0;
};

// The commission of an order.
struct TSkIntDaneProwizjiDoPozycjiZam {
    AnsiString Nazwa;
    long double WartoscBrutto = 0;
    double Procent = 0;  // a fraction of the order's gross total
};

// What the customer element of an order says of the customer's tax status
// and bank account, gathered for the steps after the element walk.
struct TDanePodatkoweKontrahenta {
    AnsiString Konto;
    bool KontoZweryfikowane = false;
    int StatusVat = -1;
    int StatusUE = -1;
    int StatusNonUE = -1;
    TDateTime DataVat = 0;
    TDateTime DataUE = 0;
    TDateTime DataNonUE = 0;
    AnsiString KodKraju;
    AnsiString NazwaKraju;
};

// The working record of one order being written.
struct DaneImportuZamowienia {
    std::unique_ptr<TDmKLVDokument> Dokument;
    std::vector<std::unique_ptr<TDmKLVDokument>> Receptury;
    int ExDokId = -1;
    bool DoUsuniecia = false;
    int DokIdIstniejacego = -1;
    int KontrId = -1;
    int MagId = -1;
    int SklepId = -1;
    const TQXmlNode* WezelDanychDostawy = nullptr;
    const TQXmlNode* WezelDanychFakturyVat = nullptr;
    int WalId = -1;
    long double Kurs = 1.0L;
    AnsiString NrTabeli;
    TDateTime DataKursu = 0;
    TDateTime DataZamowienia = 0;
    bool Walutowe = false;
    bool FormaUstawiona = false;
    AnsiString NazwaZMapowania;
    int ParametrZMapowania = -1;
    long double KwotaRozliczenia = 0;
    long double KwotaPlatnosci = 0;
    bool WystawFakture = false;
    TSkIntDaneDostawyDoPozycjiZam Dostawa;
    TSkIntDaneProwizjiDoPozycjiZam Prowizja;
};

class XmlImport {
public:
    // Loads the warehouse, customer and user caches; their failures are
    // reported and passed on.
    XmlImport(SkIntKLVKonfig* AKonfig, TDmKLVWDWykazy* AWykazy, TOnKomunikat AOnKomunikat);
    ~XmlImport();
    XmlImport(const XmlImport&) = delete;
    XmlImport& operator=(const XmlImport&) = delete;

    void Loguj(const AnsiString& Tekst, int Poziom);
    void LogujWyjatek(const Exception* Wyjatek, const AnsiString& Tekst);
    // Whether a log line reaches anyone: the lines of every order and
    // position that go nowhere else are built only then.
    bool CzyLogJestSluchany() const { return static_cast<bool>(OnKomunikat); }

    // --- The run's side ------------------------------------------------------
    void InicjujDane();
    int SpiszPliki(TStrings* Lista, const AnsiString& Rozszerzenie);
    // Renames a listed file whose name the 8-bit text cannot hold to one it
    // can (NowaNazwa); false, logged once per name, when that failed.
    bool PrzemianujNaZapisywalna(const std::string& Folder, const std::string& Nazwa, AnsiString& NowaNazwa);
    // False when the text is no order file or does not parse; otherwise
    // true, with AOdrzucone set when an order was refused.
    bool ImportujPlik(TMFile* Plik, bool& AOdrzucone);
    // The same for the file's bytes as read: line ends dropped and, in a
    // file declared UTF-8, bytes that are no character marked for the order
    // that holds them (XmlImportBajty.cpp).
    bool ImportujBajty(std::string Bajty, bool& AOdrzucone);
    // The same for a text already read (the file's text with its line ends
    // dropped, before the code set conversion).
    bool ImportujTekst(AnsiString Tekst, bool& AOdrzucone);
    // Refuses the order when a value holds a byte ImportujBajty marked.
    bool OdrzucBledneBajty(TQXmlNode& Zamowienie);
    bool SprawdzZnacznikDane(const AnsiString& Tekst);
    bool ImportujDokumenty(TQXmlNode Dane);
    // Why the last file ImportujTekst read is no order file (empty when it
    // was one): for the log line of the file set aside.
    AnsiString PrzyczynaBleduPliku;
    // Whether that file's first element is well-formed and closed: such a
    // file is complete however wrong it is, and is set aside at once rather
    // than waited for as one still in the writing.
    bool PlikDomkniety = false;
    // The reject file; false, writing nothing, without a refused order. A
    // write that fails raises, with the system's error in
    // BladZapisuOdrzuconych.
    bool ZapiszOdrzucone(TAtomicFileWriter* Plik);
    void ZapiszWezel(const TQXmlNode& Wezel, TAtomicFileWriter* Plik, int Glebokosc);
    int BladZapisuOdrzuconych = 0;

    // --- Caches --------------------------------------------------------------
    bool CzyMagazyn(int Id) const { return Magazyny.Contains(Id); }
    bool CzyUzytkownik(int Id) const { return Uzytkownicy.Contains(Id); }
    bool CzyKontrahent(int Id) const { return Kontrahenci.count(Id) > 0; }
    bool CzyTowarWBuforze(int Id);
    bool KontrahenciDlaExId(const AnsiString& ExId, TBrlSetOfIntegers& Zbior) const;

    // --- Header validation ---------------------------------------------------
    bool SprawdzNaglowek(TQXmlNode& Zamowienie);
    // The header check's steps; each adds what it finds to the findings.
    struct TUwagiNaglowka;
    void SprawdzIdDokumentu(TUwagiNaglowka& Uwagi);
    void SprawdzSklepZamowienia(TUwagiNaglowka& Uwagi);
    void SprawdzMagazynUzytkownikaICeny(TUwagiNaglowka& Uwagi);
    void SprawdzPlatnoscZamowienia(TUwagiNaglowka& Uwagi);
    void SprawdzKontrahentaZamowienia(TUwagiNaglowka& Uwagi);
    void SprawdzPozycjeZamowienia(TUwagiNaglowka& Uwagi);
    void ZglosUwagiNaglowka(TQXmlNode& Zamowienie, const TUwagiNaglowka& Uwagi);
    void BrakiNowegoKontrahenta(const TQXmlNode& Zamowienie, bool ZKodem, AnsiString& Braki);
    int SklepPoNrSeryjnym(const AnsiString& NrSeryjny);
    int SklepPoNrSklepu(int NrSklepu);
    int ZnajdzPodobnegoKontrahenta(const TQXmlNode* NowyKontrahent) const;
    static bool CzyNiepustyZnacznik(const TQXmlNode& Wezel, const AnsiString& Nazwa);
    static AnsiString WartoscZnacznika(const TQXmlNode& Wezel, const AnsiString& Nazwa);

    // --- One order -----------------------------------------------------------
    bool ImportujDokument(TQXmlNode& Zamowienie);
    int ZnajdzKontrahenta(const TQXmlNode* NowyKontrahent, bool Luzne);
    int ZapiszKontrahenta(int KontrId, const TQXmlNode* NowyKontrahent, const TQXmlNode* DaneDostawy,
                          const TQXmlNode* DaneFaktury);
    // Its steps: the file's elements into the customer's fields, by group;
    // each group answers true for an element it knows.
    struct TZapisKontrahenta;
    void UstawDaneKontrahenta(TDmKLVKontrahent* Kontrahent, int KontrId, const TQXmlNode& Elementy);
    bool UstawPoleKontrahenta(TZapisKontrahenta& Zapis);
    bool UstawRodzajKontrahenta(TZapisKontrahenta& Zapis);
    bool UstawNazweIAdresKontrahenta(TZapisKontrahenta& Zapis);
    bool UstawKontaktIKodyKontrahenta(TZapisKontrahenta& Zapis);
    bool UstawWarunkiIPodatekKontrahenta(TZapisKontrahenta& Zapis);
    bool DataZPliku(const AnsiString& Nazwa, const AnsiString& Wartosc, TDateTime& Wynik);
    void UstawPolaczenieFTP(TDmKLVKontrahent* Kontrahent, const AnsiString& Nazwa, const AnsiString& Wartosc);
    TSkIntDaneDostawyDoPozycjiZam CzytajDaneDostawy(const TQXmlNode& Zamowienie) const;
    TSkIntDaneProwizjiDoPozycjiZam CzytajDaneProwizji(const TQXmlNode& Zamowienie) const;
    bool DodajUslugiZamowienia(TDmKLVDokument* Dokument, const TSkIntDaneDostawyDoPozycjiZam& Dostawa,
                               const TSkIntDaneProwizjiDoPozycjiZam& Prowizja);
    bool DodajPozycjeZamowienia(const TQXmlNode& Pozycje, TDmKLVDokument* Dokument,
                                std::vector<std::unique_ptr<TDmKLVDokument>>& Receptury);
    void DodajRecepture(const TQXmlNode& Skladniki, TDmKLVDokument* Dokument, int IndeksPozycji,
                        std::vector<std::unique_ptr<TDmKLVDokument>>& Receptury);
    int ZnajdzTowarPoKodzie(const AnsiString& Kod);
    // The steps of one goods position: its goods item (-1, logged, when the
    // position names none), whether the database has it (logged when not),
    // the card's prices (the card price of the document's level answered),
    // the position's values, and the recipe of its components.
    int TowarPozycji(const TQXmlNode& Pozycja);
    bool TowarIstniejeWBazie(int TowId);
    double UstawCenyZKartyTowaru(TDmKLVTowar& Towar, TDmKLVDokument* Dokument);
    void UstawWartosciPozycji(const TDanePozycjiZamowienia& Dane, double CenaKarty, int TowId, TDmKLVDokument* Dokument,
                              bool Walutowe);
    void DodajSkladnikiPozycji(const TQXmlNode& Pozycja, const TDanePozycjiZamowienia& Dane, TDmKLVTowar& Towar,
                               int TowId, TDmKLVDokument* Dokument,
                               std::vector<std::unique_ptr<TDmKLVDokument>>& Receptury);

    // --- Customers from orders -----------------------------------------------
    bool MoznaZmienicPole(TDmKLVKontrahent* Kontrahent, int Pole);
    bool MoznaZmienicOsobeFizyczna(TDmKLVKontrahent* Kontrahent);
    int ZnajdzLubZalozKraj(const AnsiString& Kod, const AnsiString& Nazwa);
    void UstawPodatnikaIKonto(TDmKLVKontrahent* Kontrahent, int KontrId, const TDanePodatkoweKontrahenta& Dane);
    // Its steps: the NIP checked, the taxpayer statuses from the order (a new
    // customer without a VAT status from the register or its country), the
    // bank account.
    void SprawdzNipKontrahenta(TDmKLVKontrahent* Kontrahent);
    void UstawStatusyPodatnika(TDmKLVKontrahent* Kontrahent, const TDanePodatkoweKontrahenta& Dane);
    void UstawStatusyNowegoPodatnika(TDmKLVKontrahent* Kontrahent, const TDanePodatkoweKontrahenta& Dane);
    void DodajKontoBankowe(TDmKLVKontrahent* Kontrahent, int KontrId, const TDanePodatkoweKontrahenta& Dane);
    void ZapiszAdres(TDmKLVKontrahent* Kontrahent, const TQXmlNode* Wezel, bool Dostawa);

    // --- Service positions and recipes ---------------------------------------
    void DodajPozycjeUslugi(TDmKLVDokument* Dokument, int TowId, long double Brutto);
    int ZnajdzLubZalozUsluge(const AnsiString& Nazwa);
    int ZalozUsluge(const AnsiString& Nazwa);
    int AsortymentUslug();
    bool GenerujKodUslugi(const AnsiString& Nazwa, AnsiString& Kod);
    int ZapiszUsluge(const AnsiString& Nazwa, const AnsiString& Kod, int AsId);
    bool UtworzRecepture(const TQXmlNode* Skladniki, TDmKLVDokument* Dokument, int IndeksPozycji,
                         std::vector<std::unique_ptr<TDmKLVDokument>>* Receptury);
    bool DodajSkladnikiReceptury(const TQXmlNode* Pozycje, TDmKLVDokument* Receptura, int IndeksPozycji);
    bool DodajPozycjeReceptury(TDmKLVDokument* Receptura, int TowId, long double Ilosc, bool Produkt,
                               const AnsiString& Tekst0, const AnsiString& Tekst13);
    void UstawTekstyZamowienia(const TQXmlNode& Opis, TDmKLVDokument* Dokument);
    int ZnajdzDokIdDlaExDokId(int ExDokId);
    void DodajTekstPoz(int DokId, int Kolejnosc, int Tekst);
    void UstawPlatnikaZamowienia(TDmKLVDokument* Dokument);
    static void ZwolnijDokumenty(std::vector<std::unique_ptr<TDmKLVDokument>>* Lista);

    // The orders this import object wrote (created or cancelled).
    int Zapisane = 0;
    // The order file being read, as the orders written from it record it
    // (an empty key records nothing). The run sets it before each file
    // from the file's digests (UstalPochodzenie), records the delivery as
    // finished once the file has left the folder (ZakonczPochodzenie) and
    // forgets it (ZapomnijPochodzenie). XmlImportPochodzenie.cpp says how a
    // delivery is known.
    struct TPochodzeniePliku {
        AnsiString NazwaPliku;
        // What the orders written from it record: the exchange's half and
        // the folder's half, or the key of the delivery's stored orders when
        // another reader began it.
        AnsiString Skrot;
        // This delivery's key as each reader known to have taken part in
        // the file's deliveries would make it, this reader's own first: a
        // stored key that shares a half with one of them is the delivery's.
        std::vector<AnsiString> Czytelnicy;
        // The file's deliveries finished before this one.
        int Wczesniejsze = 0;
    };
    TPochodzeniePliku PlikZrodlowy;
    void UstalPochodzenie(const AnsiString& NazwaPliku, const AnsiString& SkrotTresci, const AnsiString& SkrotFolderu,
                          const AnsiString& SkrotDawny = AnsiString());
    void ZakonczPochodzenie();
    void ZapomnijPochodzenie();
    // The retail database's serial number and the connection's name.
    AnsiString TozsamoscWymiany() const;
    // Inside the order's transaction: the order came from PlikZrodlowy (and
    // the first order stored from a file records its reader when nothing
    // did yet).
    void ZapiszPochodzenie(int DokId);
    // After that transaction's commit: what it recorded is stored.
    void PochodzenieZatwierdzone();
    // Whether the stored order DokId came from PlikZrodlowy.
    bool ZPlikuZrodlowego(int DokId);
    int MaxFormaPlat = 4;
    TQXmlNode Odrzucone;
    AnsiString TransmisjaId;
    SkIntKLVKonfig* Konfig;
    TDmKLVWDWykazy* Wykazy;
    TOnKomunikat OnKomunikat;
    TBrlSetOfIntegers Magazyny{100};
    TBrlSetOfIntegers Uzytkownicy{100};
    // By id, in id order (the similar-customer search takes the first).
    std::map<int, XmlKontrahent> Kontrahenci;
    // The ids of a lower-case e-mail, of a shop's customer code, in the
    // order the load read them. Most runs match every order by its id, so
    // the two are made from the loaded customers at the first search that
    // needs them, not for each of the database's customers at every load.
    using TIndeksKontrahentow = std::map<AnsiString, std::vector<int>>;
    const TIndeksKontrahentow& KontrahenciPoEMail() const;
    const TIndeksKontrahentow& KontrahenciPoExId() const;
    // The loaded customers in the order the load read them.
    std::vector<std::map<int, XmlKontrahent>::const_iterator> KolejnoscKontrahentow;
    mutable std::unique_ptr<TIndeksKontrahentow> FKontrahenciPoEMail;
    mutable std::unique_ptr<TIndeksKontrahentow> FKontrahenciPoExId;
    TStringList NazwyFormPlatnosci;
    bool SklepWSieci = false;
    std::set<int> ReplikowanePolaKth;
    AnsiString NazwaDanychDostawy;
    AnsiString NazwaDanychFaktury;

private:
    void ZapiszLinie(TAtomicFileWriter* Plik, const AnsiString& Linia);
    void WczytajMagazyny();
    void WczytajKontrahentow();
    void WczytajUzytkownikow();
    void WyczyscKontrahentow();
    bool Odrzuc(TQXmlNode& Zamowienie, const AnsiString& Przyczyna, int Poziom = plWarning);
    bool OdrzucJakoIstniejacy(TQXmlNode& Zamowienie, int ExDokId);
    // An order this file wrote before its read was stopped: done.
    bool PrzyjmijZapisanyWczesniej(int ExDokId);
    bool ObsluzWyjatek(TQXmlNode& Zamowienie, const Exception& E, int ExDokId);
    bool ZapiszDokument(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane);
    bool UstalKontrahenta(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane);
    void UstalMagazyn(const TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane);
    bool UstalSklep(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane);
    bool UstalWalute(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane);
    void UstawWaluteDokumentu(DaneImportuZamowienia& Dane);
    void UstawElementyNaglowka(const TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane);
    void UstawFormePlatnosci(const AnsiString& Wartosc, DaneImportuZamowienia& Dane);
    void UstawTerminPlatnosci(const AnsiString& Wartosc, DaneImportuZamowienia& Dane);
    void UstawTekstyIDokumentRealizujacy(DaneImportuZamowienia& Dane);
    void PrzesunDateZOkresuZamknietego(DaneImportuZamowienia& Dane);
    void ZapiszWTransakcji(DaneImportuZamowienia& Dane);
    void EksportujDoEDI(DaneImportuZamowienia& Dane);

    // The shop found by serial number for the order being imported: the
    // header check and the order's setting up ask for the same one.
    struct TSklepZamowienia {
        bool Znany = false;
        AnsiString NrSeryjny;
        int SklepId = -1;
    };
    TSklepZamowienia FSklepZamowienia;
    // The earlier copy of the order being imported (its shop order id
    // ExDokId, the document found, -1 for none), read in the same statement
    // as the order's shop by serial number: every order asks both, and one
    // read outside the order's transaction costs the engine a lock cycle and
    // the link a check of the schema. Taken once, by the order's first
    // lookup of its earlier copy; any later lookup reads the database again.
    struct TWczesniejszaKopia {
        bool Znana = false;
        int ExDokId = -1;
        int DokId = -1;
    };
    TWczesniejszaKopia FWczesniejszaKopia;
    // The last closed day (0: no period closed) as the order's shop lookup
    // read it, in the same row; the order's two questions about its date
    // use it. Unknown (an order without a serial number), they read it.
    struct TKoniecOkresu {
        bool Znany = false;
        TDateTime Koniec = 0;
    };
    TKoniecOkresu FKoniecOkresu;
    bool WOkresieZamknietym(TDateTime AData);
    bool PrzesunZaOkresZamkniety(TDateTime& AData);
    // The shop order id of the order being imported; -1 before its dok_id
    // is read and when it has none that is a number.
    int FExDokIdZamowienia = -1;
    // The earlier copy, when the shop lookup read it for ExDokId; false
    // (ADokId untouched) when it must be read.
    bool WezWczesniejszaKopie(int ExDokId, int& ADokId);
    // The query of a lookup that every order makes (its shop, an earlier
    // copy of it), kept by text from one order of the run to the next with
    // its parameter made and typed; ANowe: made now, to be set up. Each
    // lookup closes it before it returns.
    TKMQuery& ZapytanieZachowane(const AnsiString& ATekst, bool& ANowe);
    std::map<AnsiString, std::unique_ptr<TKMQuery>> FZapytaniaZachowane;
    // The insert of every order's origin (ZapiszPochodzenie), kept likewise.
    std::unique_ptr<TKMQuery> FZapisPochodzenia;
    // The EDI export of the run's orders (EksportujDoEDI).
    std::unique_ptr<TDmKLVEDI> FEdi;
    // The text being read carries ImportujBajty's markers.
    bool FZnaczoneBajty = false;
    // Names PrzemianujNaZapisywalna could not rename, reported once a run.
    std::set<std::string> FNieprzemianowane;
    // The key of the file being read, as its deliveries are counted.
    AnsiString FSkrotPliku;
    // Whether FSkrotPliku is among the file's recorded readers already.
    bool FCzytelnikZapisany = false;
    // Records this reader as one of the file's, once.
    void ZapiszSiebieJakoCzytelnika();
    // Records a reader's key for the file (XmlImportPochodzenie.cpp).
    void ZapiszCzytelnika(const AnsiString& Klucz);
    // The keys of earlier versions for the delivery being read, moved to
    // its key of this version.
    void PrzeniesDawneKlucze(const AnsiString& DawnyFolderu, const AnsiString& DawnyPlikuWSciezce,
                             const std::set<AnsiString>& DawneZakonczone);
};

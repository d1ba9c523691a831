#include "outside/retaildb/TKLVSchematBazy.h"

#include <map>
#include <set>

#include "library/data/TKMQuery.h"
#include "library/data/TMCustomDBLink.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVRodzajBleduBazy.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

// Column types: I integer, D date-time, F floating, Tn text of n characters.
struct TTabela {
    const char* Nazwa;
    const char* Kolumny;               // "Name type, Name type, ..."
    const char* Klucz;                 // primary key columns
    std::vector<const char*> Indeksy;  // "name: columns"
};

// The tables in the order of creation, each with all its columns, keys and
// indexes. The first block is the base the exchange reads and writes; the
// later blocks are the tables each further feature brought.
const std::vector<TTabela>& Tabele() {
    static const std::vector<TTabela> tabele = {
        // TrybCentrali 1: the installation is a retail network's head office,
        // whose shops send it their documents and use some of its warehouses.
        {"Instalacja", "InstId I, NrSeryjny T40, SklepId I, WersjaSchematu I, TrybCentrali I", "InstId", {}},
        {"Uzytkownik",
         "UzId I, Login T40, Nazwisko T80, NrKasjera T10, Aktywny I, Zmiana D, "
         // The warehouse the order import books a user's orders on.
         "MagId I",
         "UzId",
         {"Uzytkownik_Login: Login"}},
        // A shop's copies of its users (a shop's cash report names its
        // cashier by the shop's id).
        {"SklepUzytkownik", "SklepId I, SklepUzId I, Login T40, Nazwisko T80, NrKasjera T10", "SklepId, SklepUzId", {}},
        // A shop's copies of its warehouses, which its documents name.
        {"SklepMagazyn", "SklepId I, SklepMagId I, Nazwa T60", "SklepId, SklepMagId", {}},
        // A shop's copies of its cash desks, of its bank accounts (naming
        // their banks by the shop's ids) and of those banks.
        {"SklepKasa", "SklepId I, SklepKasaId I, Numer I, Nazwa T40", "SklepId, SklepKasaId", {}},
        {"SklepKontoBankowe",
         "SklepId I, SklepKontoId I, Numer T40, Nazwa T60, Typ I, BankId I",
         "SklepId, SklepKontoId",
         {}},
        {"SklepBank",
         "SklepId I, SklepBankId I, NrRozliczeniowy T8, Nazwa T120, Adres T120",
         "SklepId, SklepBankId",
         {}},
        {"Vat", "VatId I, Nazwa T20, Stawka F, Zwolniona I, Zmiana D", "VatId", {}},
        // Skrot1 and Skrot100: the short names of the unit and of its
        // hundredth, which an amount in words ends with.
        {"Waluta", "WalId I, Kod T3, Nazwa T40, Kurs F, Aktywny I, Zmiana D, Skrot1 T10, Skrot100 T10", "WalId", {}},
        {"FormaPlatnosci", "FormaPlat I, Nazwa T40, Rodzaj I, ZmianaDozwolona I, Aktywny I, Zmiana D", "FormaPlat", {}},
        // The point-of-sale program's own payment forms.
        {"FormaPlatnosciTillro", "FormaPlatTillro I, Nazwa T40, Aktywny I, Zmiana D", "FormaPlatTillro", {}},
        {"Zasob", "Tabela I, Id I, Typ T40, Sciezka T255", "Tabela, Id", {}},
        // A warehouse may name the customer that issues its documents.
        // WystawcaId: the customer its documents are issued in the name of;
        // SklepId: the shop of a head office's network that uses it.
        {"Magazyn", "MagId I, Nazwa T60, Aktywny I, Zmiana D, WystawcaId I, SklepId I", "MagId", {}},
        {"Jednostka", "JmId I, Nazwa T10, Precyzja I, Zmiana D", "JmId", {}},
        {"Kraj",
         "KrajId I, Kod T2, Nazwa T60, UE I, "
         // The country's currency, for customers the order import creates.
         "WalId I",
         "KrajId",
         {}},
        {"Kontrahent",
         "KontrId I, Nazwa T120, NIP T20, Ulica T80, NrDomu T10, NrLokalu T10, KodPocztowy T10, Miasto T60, "
         "KrajId I, EMail T80, Telefon T30, Odbiorca I, Dostawca I, Producent I, Staly I, OsobaFizyczna I, "
         "Aktywny I, Zmiana D, "
         // What the customers' list file reads beyond the base columns.
         "NaPrzelewie1 T120, NaPrzelewie2 T120, Skrot T40, Poczta T60, Bank T80, Konto T40, Fax T30, "
         "KodKontrahenta T40, NrAnalityki T20, KodKarty T40, PunktyLojalnosciowe F, RabatOdbiorcy F, Opcje I, "
         "PoziomCen I, FormaPlatOdb I, TerminPlatOdb I, CzynnyVat I, CzynnyUE I, CzynnyNonUE I, Platnik I, "
         "BlokadaSprzedazy I, "
         // The order import's payer, period and protection columns.
         "PlatnikId I, ObslugaOkresu I, Zapomniany I, "
         // The card, payer, person-type and protection columns of the
         // customers the order import creates.
         "DostawcaPlatnik I, KartaAktywna I, TerminKarty D, PoziomRabatu I, IleTypowOsob I, KCStatus I",
         "KontrId",
         {"Kontrahent_Zmiana: Zmiana", "Kontrahent_NIP: NIP"}},
        {"KontrOpis",
         "KontrId I, Znaczenie I, Nr I, Tekst T255",
         "KontrId, Znaczenie, Nr",
         {"KontrOpis_Znaczenie: Znaczenie, Tekst"}},
        {"Sklep", "SklepId I, NrSklepu I, NrSeryjny T40, Zmiana D", "SklepId", {"Sklep_NrSeryjny: NrSeryjny"}},
        {"Asortyment", "AsId I, Nazwa T60, NadAsId I, KatId I, Zmiana D, Rodzaj I", "AsId", {}},
        {"Grupa", "GrupaId I, Nazwa T60, Opis T255, Zmiana D", "GrupaId", {}},
        {"Kategoria", "KatId I, Nazwa T60, Zmiana D", "KatId", {}},
        {"Towar",
         "TowId I, Kod T40, Nazwa T120, JmId I, VatId I, GrupaId I, AsId I, KatId I, TypTowaru I, CenaDet F, "
         "CenaHurt F, CenaEw F, CenaZak F, WysylajNaSI I, Aktywny I, Zmiana D, "
         // What the goods' list file reads beyond the base columns.
         "KodSklepu T40, PrefPlu I, CKU T40, Skrot T40, SledzeniePartii I, Indeks1 T40, Indeks2 T40, Waga I, "
         "Wysokosc I, Szerokosc I, Glebokosc I, IleWZgrzewce F, IleNaPalecie F, Skladowanie I, IleWCalosci F, "
         "KodCN T20, PodlegaOO I, PodlegaMPP I, StatusZam I, NowoscOd D, NowoscPrzez I, KosztTransportu F, "
         "KosztPrzechowywania F, KosztInny F, MinCenaSpTILLRO F, AktywnySI I, NazwaSI T120, CenaNoc F, CenaDod F, "
         "Marza F, NocNarzut F, HurtRabat F, RabatKasowy F, JakieZmianyCen I, OpakId I, IleWOpak F, Tandem I, "
         "ArtId I, ProducentId I, Opis1 T255, Opis2 T255, Opis3 T255, Opis4 T255, Notatki T255, "
         "UwagiDoDostaw T255, NrDrukarki I, PlikZdjecia T255, TrwaPromocja I, StaraCenaDet F, StaraCenaHurt F, "
         "StaraCenaDod F, StaraCenaNoc F, NajnizszaCenaDet F, NajnizszaCenaHurt F, NajnizszaCenaDod F, "
         "NajnizszaCenaNoc F, Gramatura F, IloscGlownegoSkladnika F, WysylajNaKasy I, "
         // The key under which a printout merges the lines of goods that
         // print as one (null: never merged).
         "IdScalania I, "
         // The goods' place in the warehouse and their country of origin.
         "Lokalizacja T40, KrajPochodzenia T60, "
         // The decimals the goods' quantities are written with.
         "FormatIlosci I",
         "TowId",
         {"Towar_Zmiana: Zmiana", "Towar_Kod: Kod"}},
        {"Istw",
         "TowId I, MagId I, StanMag F, BlokadaMag F, CenaMag F, StanMin F, StanMax F, RezerwacjaMag F, Zmiana D",
         "TowId, MagId",
         {"Istw_Zmiana: Zmiana"}},
        {"SklepTowar",
         "SklepId I, SklepTowId I, TowId I, Zmiana D",
         "SklepId, SklepTowId",
         {"SklepTowar_TowId: TowId", "SklepTowar_Zmiana: Zmiana"}},
        {"SklepIstw",
         "SklepId I, SklepTowId I, MagId I, StanMag F, StanMin F, StanMax F, RezerwacjaMag F",
         "SklepId, SklepTowId, MagId",
         {}},
        {"Dok",
         "DokId I, TypDok I, NrDok T40, Data D, DataDod D, DataPom D, KontrId I, PlatnikId I, MagId I, UzId I, "
         "WalId I, FormaPlat I, Netto F, Brutto F, Opcja1 I, Opcja2 I, Opcja3 I, Param1 I, PoprzedniDokId I, "
         "Aktywny I, Zmiana D, "
         // The order import's amounts, states and currency.
         "NrDokUzytkownika T40, PoziomCen I, RabatProcentowy F, DoZaplaty F, Podatek F, Razem F, StatusZamOdb I, "
         "ZamOdbBlokujeStany I, CenySprzedazyBrutto I, StatusPotwierdzenia I, WalIdPlatnosci I, Kurs F, "
         "NrTabeli T40, DataKursu D, NettoWal F, PodatekWal F, BruttoWal F, "
         // The sale kind and purchase type a settling document's printout
         // reads (whether its e-invoice variant prints).
         "RodzajSprzedazy I, TypZakupu I, "
         // A printout's reminder, settlement and payment-type states, how a
         // return stands to its receipt, and a production plan's state.
         "StatusWezwania I, RozliczenieSieciowe I, TypPlatnosciBank I, TypPlatnosci I, TypPlatnosciRavencol I, "
         "RodzajZakupu I, InterpretacjaZwrotu I, StatusPlanuProdukcji I, "
         // The cash desk and the bank account a printout names.
         "KasaId I, KBId I, "
         // The payment term in days, what has been paid and the amount paid
         // in other forms, for the invoices still due.
         "TerminPlat I, Zaplacono F, Kwota12 F, "
         // The first free amount: the interest rate in per cent a settling
         // document charges on late payments.
         "Kwota1 F, "
         // A production calculation's batches of the recipe (Param1 holds
         // the run's), and whether it prints as the recipe.
         "Param2 I, WydrukJakoReceptura I, "
         // The external customer, and the number among the day's documents
         // that orders a compensation's settlements of one day.
         "ExtKontrId I, KolejnyWDniu I, "
         // How a receipt of goods settles its returnable packaging, and an
         // invoice's advance kind (1 an advance invoice, 2 a final one).
         "JakRozliczacOpakowania I, FakturaZaliczkowa I, "
         // A flat-rate farmer's VAT invoice: 1 the current form, 2 the
         // earlier one, 0 none.
         "FakturaVatRR I, "
         // The sale's contract, account and sale-type kinds, an instalment
         // invoice, and the e-invoice's sending status, kind and issue time.
         "RodzajKontraktu I, RodzajRachunkuKlienta I, TypSprzedazy I, TypSprzedazyKlienta I, FakturaRatalna I, "
         "StatusWysylkiKSeF I, RodzajWysylkiKSeF I, DataWystKSeF D, "
         // The version of the issuer's data the document was issued with.
         "DaneWystId I",
         "DokId",
         {"Dok_Typ: TypDok, Opcja2, Param1", "Dok_Zmiana: Zmiana", "Dok_Kontr: KontrId",
          // The order confirmations' correlated sub-selects.
          "Dok_Potwierdzenie: TypDok, Opcja2, Opcja3"}},
        // The versions of an issuer's data, one per change, that documents
        // name as the data they were issued with.
        {"DaneWystawcy",
         "DaneWystId I, KontrId I, Nazwa T120, NIP T20, Ulica T80, NrDomu T10, NrLokalu T10, KodPocztowy T10, "
         "Miasto T60",
         "DaneWystId",
         {}},
        // A customer's earlier name, tax number and address, each row in
        // force until the day DataDo on which they changed.
        {"KontrHistoria",
         "KontrId I, DataDo D, Nazwa T120, NIP T20, Ulica T80, NrDomu T10, NrLokalu T10, KodPocztowy T10, Miasto T60",
         "KontrId, DataDo",
         {}},
        // The customers a document concerns, for the lists by customer.
        {"DokKontr", "DokId I, KontrId I", "DokId, KontrId", {"DokKontr_Kontr: KontrId"}},
        {"TekstDok", "DokId I, Znaczenie I, Tekst T255", "DokId, Znaczenie", {"TekstDok_Znaczenie: Znaczenie, Tekst"}},
        {"PozDok",
         "DokId I, Kolejnosc I, TowId I, IloscPlus F, IloscMinus F, IleWZgrzewce F, Cena F, VatId I, "
         // The order import's position amounts and states.
         "TypPozycji I, Stawka I, PoziomCenDomyslnej I, CenaDomyslna F, RabatProcentowy F, CenaPrzedRabatem F, "
         "IloscOpakowan F, Netto F, Podatek F, Brutto F, CenaWal F, NettoWal F, PodatekWal F, BruttoWal F, "
         // The retail price when the position was made and the quantity
         // counted (null: none entered).
         "CenaDet F, IloscRzeczywista F",
         "DokId, Kolejnosc",
         {"PozDok_TowId: TowId"}},
        {"TekstPoz", "DokId I, Kolejnosc I, Znaczenie I, Tekst T255", "", {"TekstPoz_Dok: DokId, Kolejnosc"}},
        // Which order file wrote an imported web-shop order: the file's name
        // for people, and the digest of the folder, the name and the bytes it
        // was read with. Written in the order's own transaction, so a file read
        // again after any interruption knows its own orders.
        {"DokPlikImportu", "DokId I, NazwaPliku T255, SkrotPliku T64", "DokId", {"DokPlikImportu_Skrot: SkrotPliku"}},
        // The order files whose reading was finished (the file left the
        // import folder), one row per delivery: the same bytes under the same
        // name delivered again are another delivery, whose orders are refused
        // as present. Under the name after "/", the readers of a file, one
        // row each. Every order file's reading looks its name up here.
        {"PlikImportu",
         "SkrotPliku T64, NazwaPliku T255",
         "",
         {"PlikImportu_Skrot: SkrotPliku", "PlikImportu_Nazwa: NazwaPliku"}},
        {"SklepDok",
         "SklepId I, SklepDokId I, DokId I, TypDok I, NrDok T40, Data D, DataDod D, DataPom D, KontrId I, "
         "Opcja1 I, Zmiana D, "
         // What the order confirmations read of the shop copies: flags,
         // shop order number, payer and user; and the amounts a printout of
         // the copy shows.
         "Opcja2 I, Param1 I, PlatnikId I, UzId I, Netto F, Podatek F, Razem F, "
         // The shop's warehouse, cash desk and bank account, by the shop's
         // own ids.
         "MagId I, KasaId I, KBId I, "
         // The version of the issuer's data the copy was issued with.
         "DaneWystId I, "
         // The document it corrects or follows, among the same shop's copies.
         "PoprzedniSklepId I, PoprzedniSklepDokId I",
         "SklepId, SklepDokId",
         {"SklepDok_DokId: DokId",
          // The binding of shop copies: copies not yet bound, by type and flag.
          "SklepDok_Typ: TypDok, Opcja2, DokId, Param1"}},
        {"SklepTekstDok", "SklepId I, SklepDokId I, Znaczenie I, Tekst T255", "SklepId, SklepDokId, Znaczenie", {}},
        // A document's additional data: the interest an interest note
        // computed per late document, and the e-invoice receipt with the
        // invoices it confirms.
        {"DokOdsetki",
         "DokId I, Lp I, NrDok T40, DataOd D, DataDo D, Zadluzenie F, Procent F, Odsetki F, Nazwa T120",
         "DokId, Lp",
         {}},
        {"DokUPO",
         "DokId I, NazwaPodmiotuPrzyjmujacego T255, NumerReferencyjny T80, IdentyfikatorPodatkowyPodmiotu T20, "
         "SkrotZlozonejStruktury T120, NazwaPlikuXSD T120, KodFormularza T40",
         "DokId",
         {}},
        {"DokUPOPozycja",
         "DokId I, Lp I, NumerKSeFDokumentu T80, NumerFaktury T40, SkrotDokumentu T120, DataPrzeslaniaDokumentu D, "
         "DataPrzyjeciaDokumentu D",
         "DokId, Lp",
         {}},
        // The goods' warehouse batches and the document positions' movements
        // of them (meaning 0: the position took goods from the batch).
        // A batch's delivery (its number and day), expiry, supplier, four
        // further descriptions, net purchase price and what was delivered of
        // it and is still left.
        {"PrtMag",
         "PMId I, TowId I, NrPartii T40, NrDostawy T40, DataDostawy D, DataWaznosci D, DostawcaId I, "
         "DodOpis1 T60, DodOpis2 T60, DodOpis3 T60, DodOpis4 T60, CenaNettoZakupu F, Dostarczono F, Pozostalo F",
         "PMId, TowId",
         {}},
        {"RozPrtMag",
         "PMId I, TowId I, DokId I, Kolejnosc I, Znaczenie I, Ilosc F",
         "",
         {"RozPrtMag_Dok: DokId, Kolejnosc"}},
        // A position's press and station data (SklepId -1: a central
        // document): the kind, the issue number and supplement as
        // "number/supplement", the dispenser and hose of a station's sale,
        // and how many press deliveries a return settles, listed in
        // PozDokRozliczeniePartii by the delivery's document and position.
        {"PozDokDodatkowe",
         "DokId I, SklepId I, Kolejnosc I, Rodzaj I, NrWydaniaIDodatek T60, Dystrybutor T20, KodWeza T20, "
         "IleRozliczen I",
         "DokId, SklepId, Kolejnosc",
         {}},
        {"PozDokRozliczeniePartii",
         "DokId I, SklepId I, Kolejnosc I, Nr I, PrtDokId I, PrtKolejnosc I",
         "DokId, SklepId, Kolejnosc, Nr",
         {}},
        // The excise values of positions, one per excise group.
        {"GrupaAkcyzowa", "GrupaAkcId I, Kod T20, Nazwa T60", "GrupaAkcId", {}},
        {"PozDokAkcyza", "DokId I, Kolejnosc I, GrupaAkcId I, Wartosc F", "DokId, Kolejnosc, GrupaAkcId", {}},
        {"SklepPozDokAkcyza",
         "SklepId I, SklepDokId I, Kolejnosc I, GrupaAkcId I, Wartosc F",
         "SklepId, SklepDokId, Kolejnosc, GrupaAkcId",
         {}},
        {"SklepPozDok",
         "SklepId I, SklepDokId I, Kolejnosc I, SklepTowId I, IloscPlus F, IloscMinus F, IleWZgrzewce F, "
         // The position's price and amounts as the shop's document has them.
         "Cena F, Stawka I, Netto F, Podatek F, Brutto F",
         "SklepId, SklepDokId, Kolejnosc",
         {}},
        {"Parametr", "Nr I, Wartosc T255, Zmiana D", "Nr", {}},
        {"KonfigParametr", "Sekcja T100, Kolejnosc I, Nazwa T100, Wartosc T255", "Sekcja, Kolejnosc", {}},
        // The goods classification the shop gets: the categories of a goods
        // group and the parameter values it filters on (-1: none chosen), the
        // goods parameters with their value lists, the parameters of each
        // category in its order, and the articles.
        {"GrupaKategoria", "GrupaId I, KatId I", "GrupaId, KatId", {}},
        {"GrupaFiltr", "GrupaId I, ParId I, Wartosc I", "GrupaId, ParId, Wartosc", {}},
        {"ParametrTow", "ParId I, Nazwa T60, Typ I, WartoscMin I, WartoscMax I, Zmiana D", "ParId", {}},
        {"ParametrTowWartosc", "ParId I, Kolejnosc I, Tekst T60, Wartosc I", "ParId, Kolejnosc", {}},
        {"KategoriaParametr", "KatId I, Kolejnosc I, ParId I, WartDom I", "KatId, Kolejnosc", {}},
        {"Artykul", "ArtId I, Nazwa T120, Zmiana D", "ArtId", {}},

        // Customers and goods in full: a customer's persons and additional
        // (numbered) addresses, and a goods item's extra codes, suppliers,
        // pictures, parameters and product-data parameters.
        {"KontrOsoba", "KontrId I, Nr I, Nazwisko T80", "KontrId, Nr", {}},
        {"KontrAdres", "KontrId I, Nr I, Pole I, Tekst T255", "KontrId, Nr, Pole", {}},
        {"TowKod", "TowId I, Nr I, Kod T40, Ilosc F, Skrot T40, PoziomCen I, PrefPlu I", "TowId, Nr", {}},
        {"TowDostawca", "TowId I, Nr I, KontrId I", "TowId, Nr", {}},
        // The picture's bytes as hexadecimal digits: a text column reads the
        // same on both engines.
        {"TowZdjecie", "TowId I, Nr I, Nazwa T100, Rozszerzenie T10, Dane T7000000", "TowId, Nr", {}},
        {"TowParametr", "TowId I, ParamId I, Wartosc I", "TowId, ParamId", {}},
        {"GrupaWB", "GrupaWBId I, Nazwa T80, Kolejnosc I", "GrupaWBId", {}},
        {"ParametrWB", "ParamWBId I, GrupaWBId I, Nazwa T80, Kolejnosc I", "ParamWBId", {}},
        {"TowWartoscWB", "TowId I, ParamWBId I, Tekst T255", "TowId, ParamWBId", {}},

        // The web-shop order import.
        // The shops an order is meant for.
        {"DokSklep", "DokId I, SklepId I", "DokId, SklepId", {}},
        // Rate tables of the foreign currencies, by day.
        {"KursWaluty", "WalId I, Data D, Kurs F, NrTabeli T40", "WalId, Data", {}},
        // Closed accounting periods: every date up to the latest one is closed.
        {"OkresZamkniety", "DataDo D", "DataDo", {}},
        // Amounts settled on documents.
        {"Zaplata", "DokId I, Kwota F, Data D", "", {"Zaplata_Dok: DokId"}},

        // What the order import creates besides the order: a customer's bank
        // accounts and the banks by settlement number, the shipping kinds and
        // couriers of the logistics dictionary, and the own code numbering of
        // goods.
        {"Bank", "BankId I, NrRozliczeniowy T8, Nazwa T120, Adres T120", "BankId", {"Bank_Nr: NrRozliczeniowy"}},
        {"KontoBankoweKontr",
         "KontoId I, KontrId I, Numer T40, BankId I, WykazVat I, Domyslne I",
         "KontoId",
         {"KontoBankoweKontr_Kontr: KontrId"}},
        {"RodzajWysylki", "Id I, Nazwa T100", "Id", {}},
        {"Kurier", "Id I, Nazwa T100", "Id", {}},
        // Own codes of configuration Konfig: Prefiks and the number, at
        // least Dlugosc digits, from Nastepny up to Ostatni.
        {"NumeracjaKodow", "Konfig I, Prefiks T10, Nastepny I, Ostatni I, Dlugosc I", "Konfig", {}},

        // What the order confirmations read: the links of realising
        // positions to the order positions they realise (central and shop
        // copies), the documents a document settles, the users' e-mail
        // configurations and signatures.
        {"PozDokPowiazanie", "DokId I, Kolejnosc I, Nr I, PowDokId I, PowKolejnosc I", "DokId, Kolejnosc, Nr", {}},
        {"SklepPozDokPowiazanie",
         "SklepId I, SklepDokId I, Kolejnosc I, Nr I, PowDokId I, PowKolejnosc I",
         "SklepId, SklepDokId, Kolejnosc, Nr",
         {}},
        // SklepId -1: the settling document is a central one. The later
        // columns are what a printout of a settling document reads of each
        // settlement: the amounts settled, paid and still to pay, the
        // auxiliary amounts, and what the settlement is for.
        {"DokRozliczenie",
         "DokId I, SklepId I, Nr I, RozDokId I, RozSklepId I, RozTypDok I, "
         "Rozliczenie F, DodRozliczenie F, PomRozliczenie F, Zaplacono F, ZaplaconoPodatek F, DoZaplaty F, Saldo F, "
         "ZaCo T255, KomentarzWB T255, "
         // A bank settlement's commission and interest and the row's options.
         "Prowizja F, Odsetki F, Opcja2 I, Opcja6 I",
         "DokId, SklepId, Nr",
         {}},
        // The supplements of a pay document, in order of Nr (SklepId -1: a
        // central document): what each is for and its amount.
        {"DokDodatekWynagrodzenia", "DokId I, SklepId I, Nr I, Opis T120, Kwota F", "DokId, SklepId, Nr", {}},
        // The invoices a correction corrects (SklepId -1: a central
        // correction), in order of Nr.
        {"DokFakturaKorygowana", "DokId I, SklepId I, Nr I, NrDok T40, Data D, DataReal D", "DokId, SklepId, Nr", {}},
        // What a final invoice still asks to be paid once its advances are
        // taken off, per VAT rate (SklepId -1: a central document).
        {"DokRozbicieZaplaty",
         "DokId I, SklepId I, VatId I, Stawka I, Netto F, Podatek F",
         "DokId, SklepId, VatId",
         {}},
        // A cash report's components of its vouchers (Rodzaj 0) and cards
        // (1) with their amounts over the report's period.
        {"RaportSkladnikFormy",
         "SklepId I, DokId I, Rodzaj I, Kolejnosc I, Nazwa T40, Otwarcie F, Zamkniecie F, Rozliczenie F, Odbiory F, "
         "Wplaty F, Wyplaty F, WyplatyBank F, WyplatyZwroty F",
         "SklepId, DokId, Rodzaj, Kolejnosc",
         {}},
        // The account of a configuration: its server, port, TLS mode (0 STARTTLS,
        // 1 TLS from the start), login, protected password, sender address and
        // the certificate authorities to trust (empty: the system's).
        {"KonfigEmail",
         "KonfId I, UzId I, Rodzaj I, TEZIId I, Serwer T255, Port I, TrybTLS I, Uzytkownik T255, Haslo T512, "
         "Nadawca T255, PlikCA T255",
         "KonfId",
         {"KonfigEmail_Uz: UzId, Rodzaj"}},
        {"PodpisEmail",
         "PodpisId I, UzId I, Rodzaj I, Domyslny I, Temat T255, Tresc T2000, Podpis T2000",
         "PodpisId",
         {}},

        // The records a document's printout names beside the document: its
        // cash desk and the shop's bank accounts (their banks are the table
        // Bank), the captions of the free texts by document type, and the
        // notes and coins a safe operation counts, per currency symbol
        // (SklepId -1: a central document).
        {"Kasa", "KasaId I, Numer I, Nazwa T40", "KasaId", {}},
        {"Oplata", "OplataId I, Nazwa T40, Komentarz T255", "OplataId", {}},
        // The services a restaurant prints instead of what it served, by kind.
        {"UslugaGastro", "Rodzaj I, Kolejnosc I, TowId I", "Rodzaj, Kolejnosc", {}},
        {"KontoBankowe", "KontoId I, Numer T40, Nazwa T60, Typ I, BankId I", "KontoId", {}},
        {"ListaTekstowDok", "Rodzaj I, TypDok I, Nr I, Nazwa T60", "Rodzaj, TypDok, Nr", {}},
        {"DokNominal",
         "DokId I, SklepId I, Kolejnosc I, Symbol T5, Nominal F, Ilosc I",
         "DokId, SklepId, Kolejnosc",
         {}},
    };
    return tabele;
}

// Both engines read these type names alike; SQLite gives them the affinity
// its ODBC driver reports the columns by.
std::string Typ(const std::string& AKod) {
    if (AKod == "I") return "integer";
    if (AKod == "F") return "double precision";
    if (AKod == "D") return "timestamp";
    return "varchar(" + AKod.substr(1) + ")";
}

std::string BezSpacji(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The parts of a list "a, b, c", without their blanks.
std::vector<std::string> Czesci(const std::string& ALista) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < ALista.size()) {
        size_t end = ALista.find(',', start);
        if (end == std::string::npos) end = ALista.size();
        out.push_back(BezSpacji(ALista.substr(start, end - start)));
        start = end + 1;
    }
    return out;
}

struct TKolumna {
    std::string Nazwa;
    std::string Typ;  // as the engines write it
};

std::vector<TKolumna> KolumnyTabeli(const TTabela& ATabela) {
    std::vector<TKolumna> out;
    for (const std::string& kolumna : Czesci(ATabela.Kolumny)) {
        const size_t blank = kolumna.find(' ');
        out.push_back({kolumna.substr(0, blank), Typ(kolumna.substr(blank + 1))});
    }
    return out;
}

struct TIndeks {
    std::string Nazwa;
    std::string Kolumny;
};

// An index of the table list, "name: columns".
TIndeks Indeks(const std::string& AOpis) {
    const size_t colon = AOpis.find(':');
    return {AOpis.substr(0, colon), BezSpacji(AOpis.substr(colon + 1))};
}

}  // namespace

std::vector<std::string> TabeleSchematu() {
    std::vector<std::string> out;
    for (const TTabela& t : Tabele()) out.push_back(t.Nazwa);
    return out;
}

namespace {

// The unique keys beyond the primary ones: name, table, columns, the rows
// they hold for. A web-shop order's shop id is the key of the import's
// "already present" check, so that a second writer of the same order meets
// a refused insert instead of storing it twice.
struct TKluczUnikalny {
    const char* Nazwa;
    const char* Tabela;
    const char* Kolumny;
    const char* Warunek;
};

const std::vector<TKluczUnikalny>& KluczeUnikalne() {
    static const std::vector<TKluczUnikalny> klucze = {
        {"Dok_ZamowienieSklepu", "Dok", "Param1", "TypDok = 49 and Opcja2 = 1 and Param1 > 0"},
    };
    return klucze;
}

bool KluczCalkowityJednejKolumny(const TTabela& ATabela) {
    const std::string klucz = ATabela.Klucz;
    if (klucz.empty() || klucz.find(',') != std::string::npos) return false;
    const std::string kolumny = std::string(", ") + ATabela.Kolumny + ",";
    return kolumny.find(", " + klucz + " I,") != std::string::npos;
}

std::string SqlTabeli(const TTabela& ATabela) {
    std::string sql = std::string("create table ") + ATabela.Nazwa + " (";
    bool first = true;
    for (const TKolumna& k : KolumnyTabeli(ATabela)) {
        if (!first) sql += ", ";
        sql += k.Nazwa + " " + k.Typ;
        first = false;
    }
    if (ATabela.Klucz[0]) sql += std::string(", primary key (") + ATabela.Klucz + ")";
    return sql + ")";
}

std::string SqlIndeksu(const TTabela& ATabela, const TIndeks& AIndeks) {
    return "create index " + AIndeks.Nazwa + " on " + ATabela.Nazwa + " (" + AIndeks.Kolumny + ")";
}

std::string SekwencjaTabeli(const TTabela& ATabela) {
    return TKLVBazaDanych::NazwaSekwencji(ATabela.Nazwa, ATabela.Klucz);
}

// New ids on PostgreSQL come from a sequence (SQLite gives its row ids);
// owned by the key, it goes when the table is dropped.
bool PotrzebujeSekwencji(const TTabela& ATabela, TKLVSilnik ASilnik) {
    return ASilnik == TKLVSilnik::Postgresql && KluczCalkowityJednejKolumny(ATabela);
}

std::string SqlSekwencji(const TTabela& ATabela) {
    return "create sequence " + SekwencjaTabeli(ATabela) + " owned by " + ATabela.Nazwa + "." + ATabela.Klucz;
}

std::string SqlKluczaUnikalnego(const TKluczUnikalny& AKlucz) {
    return std::string("create unique index ") + AKlucz.Nazwa + " on " + AKlucz.Tabela + " (" + AKlucz.Kolumny +
           ") where " + AKlucz.Warunek;
}

}  // namespace

std::vector<std::string> SchematBazy(TKLVSilnik ASilnik) {
    std::vector<std::string> out;
    for (const TTabela& t : Tabele()) {
        out.push_back(SqlTabeli(t));
        for (const char* index : t.Indeksy) out.push_back(SqlIndeksu(t, Indeks(index)));
        if (PotrzebujeSekwencji(t, ASilnik)) out.push_back(SqlSekwencji(t));
    }
    for (const TKluczUnikalny& k : KluczeUnikalne()) out.push_back(SqlKluczaUnikalnego(k));
    return out;
}

namespace {

// Runs a step of the database as it is.
struct TBezNazwy {
    template <class Krok>
    void operator()(const std::string&, const Krok& AKrok) const {
        AKrok();
    }
};

// AKrok in one transaction, rolled back when it fails. ANazwij runs the
// transaction's start and its commit, each with what it does, as a caller
// that names every refused statement runs those (the upgrade).
template <class Krok, class Nazwij = TBezNazwy>
void WJednejTransakcji(TMCustomDBLink* ALink, const Krok& AKrok, const std::string& ACo = std::string(),
                       const Nazwij& ANazwij = Nazwij()) {
    ANazwij("start the transaction of " + ACo, [&] { ALink->StartTransaction(); });
    try {
        AKrok();
        ANazwij("commit " + ACo, [&] { ALink->Commit(); });
    } catch (...) {
        ALink->Rollback();
        throw;
    }
}

// The rows of a catalogue query, every name in lower case: PostgreSQL's
// catalogue folds the unquoted names, SQLite's keeps them as written.
std::vector<std::vector<std::string>> NazwyKatalogu(TMCustomDBLink* ALink, const std::string& ASql) {
    TKMQuery q(nullptr);
    q.SetLink(ALink);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(ASql);
    q.Open();
    std::vector<std::vector<std::string>> out;
    for (; !q.GetEof(); q.Next()) {
        std::vector<std::string>& wiersz = out.emplace_back();
        for (int i = 0; i < q.GetFields()->Count(); ++i)
            wiersz.push_back(AnsiLowerCase(q.GetFields()->GetFields(i)->GetAsString()));
    }
    return out;
}

// What the engine's catalogue holds, every name in lower case: the tables
// (and views, which take no new column either) with their columns, the
// indexes and the sequences.
struct TKatalog {
    std::map<std::string, std::set<std::string>> Kolumny;
    std::set<std::string> Indeksy;
    std::set<std::string> Sekwencje;

    bool MaTabele(const std::string& ATabela) const { return Kolumny.count(AnsiLowerCase(ATabela)) != 0; }
    bool MaKolumne(const std::string& ATabela, const std::string& AKolumna) const {
        const auto t = Kolumny.find(AnsiLowerCase(ATabela));
        return t != Kolumny.end() && t->second.count(AnsiLowerCase(AKolumna)) != 0;
    }
    bool MaIndeks(const std::string& AIndeks) const { return Indeksy.count(AnsiLowerCase(AIndeks)) != 0; }
    bool MaSekwencje(const std::string& ASekwencja) const { return Sekwencje.count(AnsiLowerCase(ASekwencja)) != 0; }
};

TKatalog CzytajKatalog(TMCustomDBLink* ALink, TKLVSilnik ASilnik) {
    const bool sqlite = ASilnik == TKLVSilnik::Sqlite;
    TKatalog katalog;
    for (const auto& w : NazwyKatalogu(ALink, sqlite ? "select m.name, c.name from sqlite_master m, "
                                                       "pragma_table_info(m.name) c where m.type in ('table', 'view')"
                                                     : "select table_name, column_name from information_schema.columns "
                                                       "where table_schema = current_schema()"))
        katalog.Kolumny[w.at(0)].insert(w.at(1));
    for (const auto& w : NazwyKatalogu(ALink, sqlite ? "select name from sqlite_master where type = 'index'"
                                                     : "select indexname from pg_indexes "
                                                       "where schemaname = current_schema()"))
        katalog.Indeksy.insert(w.at(0));
    if (sqlite) return katalog;
    for (const auto& w : NazwyKatalogu(ALink,
                                       "select sequence_name from information_schema.sequences "
                                       "where sequence_schema = current_schema()"))
        katalog.Sekwencje.insert(w.at(0));
    return katalog;
}

bool CzyKolumnaKlucza(const TTabela& ATabela, const std::string& AKolumna) {
    for (const std::string& k : Czesci(ATabela.Klucz))
        if (AnsiSameText(k, AKolumna)) return true;
    return false;
}

[[noreturn]] void NieDoDodania(const std::string& ACo, const AnsiString& APowod) {
    throw EKLVExceptionBase("cannot " + ACo + ": " + APowod + "; the upgrade was rolled back, nothing was changed");
}

// Why the database refused a statement, in its own words: each of the
// driver's records as "[state] text" on one line. The link's own message
// names only the step that failed ("statement execution error", in the
// library's language), which tells a user nothing to mend.
AnsiString PowodBazy(const Exception& AWyjatek) {
    AnsiString powod;
    AnsiString stany;
    for (const TKLVRekordSterownika& r : RekordySterownika(AWyjatek)) {
        if (r.Tekst.empty()) {
            if (!r.Stan.empty()) stany += (stany.empty() ? "" : ", ") + r.Stan;
            continue;
        }
        powod += (powod.empty() ? "" : " ") + ("[" + r.Stan + "] ") + OneLine(r.Tekst);
    }
    if (!powod.empty()) return powod;
    if (!CzyBladBazy(AWyjatek)) return AWyjatek.GetAnsiMessage();
    // A failure the driver put no words to is still told as one, so that
    // the line does not end where its reason should be.
    return stany.empty() ? AnsiString("the database gave no reason")
                         : "the database gave no reason beyond the state " + stany;
}

// Each step of the upgrade that the database can refuse runs through here,
// ACo saying what it was doing ("add the index X to the table Y", "commit
// the upgrade"): a refused one fails the whole upgrade in one line that
// names it with the database's reason.
template <class Krok>
void Dodaj(const std::string& ACo, const Krok& AKrok) {
    try {
        AKrok();
    } catch (const Exception& e) {
        NieDoDodania(ACo, PowodBazy(e));
    }
}

std::string CoKolumna(const TTabela& ATabela, const TKolumna& AKolumna) {
    return "add the column " + AKolumna.Nazwa + " to the table " + ATabela.Nazwa;
}

// A key column cannot join the primary key of a table that exists, and a
// column of the key that took null in every row would be no key at all.
void DodajKolumne(TMCustomDBLink* ALink, const TTabela& ATabela, const TKolumna& AKolumna) {
    if (CzyKolumnaKlucza(ATabela, AKolumna.Nazwa))
        NieDoDodania(CoKolumna(ATabela, AKolumna),
                     "it belongs to the table's primary key, which an existing table cannot gain");
    Dodaj(CoKolumna(ATabela, AKolumna), [&] {
        ALink->ExecSQL(
            std::string("alter table ") + ATabela.Nazwa + " add column " + AKolumna.Nazwa + " " + AKolumna.Typ,
            nullptr);
    });
}

// A sequence given to a table that has rows would hand out their keys
// again: it starts after the largest.
void DodajSekwencje(TMCustomDBLink* ALink, const TTabela& ATabela) {
    const std::string sekwencja = SekwencjaTabeli(ATabela);
    Dodaj("add the sequence " + sekwencja + " to the table " + ATabela.Nazwa,
          [&] { ALink->ExecSQL(SqlSekwencji(ATabela), nullptr); });
    Dodaj("start the sequence " + sekwencja + " after the largest " + ATabela.Klucz + " of the table " + ATabela.Nazwa,
          [&] {
              ALink->ExecSQL("select setval('" + sekwencja + "', greatest((select max(" + ATabela.Klucz + ") from " +
                                 ATabela.Nazwa + "), 0) + 1, false)",
                             nullptr);
          });
}

void UzupelnijKolumny(TMCustomDBLink* ALink, const TTabela& ATabela, const TKatalog& AKatalog,
                      TKLVUzupelnienieSchematu& ADodane) {
    for (const TKolumna& k : KolumnyTabeli(ATabela)) {
        if (AKatalog.MaKolumne(ATabela.Nazwa, k.Nazwa)) continue;
        DodajKolumne(ALink, ATabela, k);
        ADodane.Kolumny.push_back(std::string(ATabela.Nazwa) + "." + k.Nazwa);
    }
}

// The table, or the columns of it, the indexes and the sequence that the
// catalogue lacks.
void UzupelnijTabele(TMCustomDBLink* ALink, TKLVSilnik ASilnik, const TTabela& ATabela, const TKatalog& AKatalog,
                     TKLVUzupelnienieSchematu& ADodane) {
    if (AKatalog.MaTabele(ATabela.Nazwa)) {
        UzupelnijKolumny(ALink, ATabela, AKatalog, ADodane);
    } else {
        Dodaj(std::string("add the table ") + ATabela.Nazwa, [&] { ALink->ExecSQL(SqlTabeli(ATabela), nullptr); });
        ADodane.Tabele.push_back(ATabela.Nazwa);
    }
    for (const char* opis : ATabela.Indeksy) {
        const TIndeks indeks = Indeks(opis);
        if (AKatalog.MaIndeks(indeks.Nazwa)) continue;
        Dodaj("add the index " + indeks.Nazwa + " to the table " + ATabela.Nazwa,
              [&] { ALink->ExecSQL(SqlIndeksu(ATabela, indeks), nullptr); });
        ADodane.Indeksy.push_back(indeks.Nazwa);
    }
    if (PotrzebujeSekwencji(ATabela, ASilnik) && !AKatalog.MaSekwencje(SekwencjaTabeli(ATabela))) {
        DodajSekwencje(ALink, ATabela);
        ADodane.Sekwencje.push_back(SekwencjaTabeli(ATabela));
    }
}

void UzupelnijKluczUnikalny(TMCustomDBLink* ALink, const TKluczUnikalny& AKlucz, const TKatalog& AKatalog,
                            TKLVUzupelnienieSchematu& ADodane) {
    if (AKatalog.MaIndeks(AKlucz.Nazwa)) return;
    Dodaj(std::string("add the unique index ") + AKlucz.Nazwa + " to the table " + AKlucz.Tabela,
          [&] { ALink->ExecSQL(SqlKluczaUnikalnego(AKlucz), nullptr); });
    ADodane.Indeksy.push_back(AKlucz.Nazwa);
}

}  // namespace

void UtworzSchemat(TMCustomDBLink* ALink, TKLVSilnik ASilnik) {
    WJednejTransakcji(ALink, [&] {
        for (const std::string& sql : SchematBazy(ASilnik)) ALink->ExecSQL(sql, nullptr);
    });
}

TKLVUzupelnienieSchematu UaktualnijSchemat(TMCustomDBLink* ALink, TKLVSilnik ASilnik) {
    TKLVUzupelnienieSchematu dodane;
    // The transaction's start, the read of the catalogue and the commit can
    // be refused as any statement can (a commit on SQLite, while another
    // program holds a read transaction on the file, once the busy wait is
    // over), and are named as they are.
    WJednejTransakcji(
        ALink,
        [&] {
            TKatalog katalog;
            Dodaj("read the tables, columns, indexes and sequences the database holds",
                  [&] { katalog = CzytajKatalog(ALink, ASilnik); });
            for (const TTabela& t : Tabele()) UzupelnijTabele(ALink, ASilnik, t, katalog, dodane);
            for (const TKluczUnikalny& k : KluczeUnikalne()) UzupelnijKluczUnikalny(ALink, k, katalog, dodane);
        },
        "the upgrade", [](const std::string& ACo, const auto& AKrok) { Dodaj(ACo, AKrok); });
    return dodane;
}

void UsunSchemat(TMCustomDBLink* ALink, TKLVSilnik /*ASilnik*/) {
    const std::vector<std::string> tables = TabeleSchematu();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) ALink->ExecSQL("drop table if exists " + *it, nullptr);
}

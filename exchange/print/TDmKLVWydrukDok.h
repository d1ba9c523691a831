#pragma once
// The document printout data module: one instance prints one retail
// document. Everything a band field of a print template can print is
// reached through it, and its field resolvers turn the field texts into the
// printed texts and amounts:
// - the field language (TDmKLVWydrukDokJezykPol.cpp): the keyword test, the
//   free texts the operator types in, nested blocks and bracket readers;
// - the expression evaluator (TDmKLVWydrukDokWyrazenia.cpp) with its
//   conditions, pairs and row sums;
// - the numeric resolver (TDmKLVWydrukDokWartoscPola.cpp) with one name set
//   per context, each a table in its testing order (detail/);
// - the amount rights and the date parts (TDmKLVWydrukDokUprawnienia.cpp);
// - the text resolver (TDmKLVWydrukDokTekstPola.cpp) with its keyword table.
//
// Three rules hold throughout:
// 1. A reader's position stands on the last character its caller consumed;
//    the reader first steps on and leaves the position on the last
//    character of its construct.
// 2. A value that a resolver inserts is never read as template text again:
//    the expanded text keeps values apart from template text (see
//    TKLVTekstPola.h), so a goods name holding "%PozLP" prints as stored.
// 3. A rights test never hides a value: it clears FWynikOkreslony and the
//    caller decides what to print.
//
// The module's members carry the names of the printout module as a whole;
// the resolvers' own names for some of them map like this:
//
// | resolver name                 | member                       |
// |-------------------------------|------------------------------|
// | KwotyDostepne                 | FWynikOkreslony              |
// | KursWaluty                    | FKurs                        |
// | StawkaRR                      | FStawkaVat                   |
// | SumaNettoCennika              | FSumaCennika1                |
// | SumaBruttoCennika             | FSumaCennika2                |
// | Dokument                      | FDokument                    |
// | DokumentOryginalny            | FDokumentPowiazany           |
// | DokumentPomocniczy            | FDokumentZbiorczy            |
// | DokumentRozliczanyBiezacy     | FDokumentPozycji             |
// | TypDok                        | FTypDok                      |
// | Kontrahent                    | FKontrahent                  |
// | FakturyZaliczkowe             | FFakturyZaliczkowe           |
// | IndeksStawki                  | FIndeksStawki                |
// | WybraneStawkiVat              | FStawkiDoWydruku             |
// | WybranePozycje, ...2          | FPozycjeWydruku, ...2        |
// | DrugiePasmoPozycji            | FDrugiePasmoLinii            |
// | WybraneDokumentyRozliczane    | FRozliczaneDoWydruku         |
// | WybranePozycjeRozliczane      | FWspolrzedne                 |
// | WierszPartii                  | FWierszPartii                |
// | DokDoZaplatyBiezacy           | FPlatnosciNaDzien            |
// | WydrukCennika                 | FCennik                      |
// | PoziomCennika                 | FPoziomCennika               |
// | MarzaSprzedazyNetto           | FMarzaSpNetto                |
// | Duplikat                      | FDuplikat                    |
// | Akcyza                        | FWartoscAkcyzy               |
// | Ilosc1, Ilosc2                | FSumaIlosciUjemnych, ...Dodatnich |
// | ZaplataZaObrotOpakowaniami    | FZaplataObrOpak              |
// | ZaplaconoNaDzienWystawienia   | FZaplaconoNaDzienWystawienia |
// | ZaplaconoVatNaDzienWystawienia| FZaplaconoVatNaDzienWystawienia |
// | NettoZSWW ... IloscBezSWW     | FNettoZSWW ... FIloscBezSWW  |
// | KompensataPozostalo           | FKompensataPozostalo         |
// | WydrukBezDialogow             | FTrybWsadowy                 |
// | LuzneTekstyPobrane, LuzneTeksty | FLuznyTekstPobrany, FLuzneTeksty |
// | AdresyOsobFizycznych          | FPrawo268                    |
// | WybranyAdresKontrahenta       | FWybranyAdres                |
// | AdresKontrahentaWybrany       | FAdresWybrany                |
// | KodWalutyDomyslnej            | FKodWalutyDomyslnej          |
// | Skrot1WalutyDomyslnej         | FSlownieJednostka            |
// | Skrot100WalutyDomyslnej       | FSlownieCzescSetna           |
// | RozliczaDokumentZakupu        | FFakturaZakupowa             |
//
// Wydrukuj prints one document: the template its kind selects, the band
// project the template choice gives, band loading, document building, and
// the printer module's output. A test may install a printing of its own
// with UstawDrukowanie in its place.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "exchange/print/TKLVOdsetki.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "library/foundation/TBrlList.h"
#include "library/print/TMPrinter.h"
#include "outside/business/TKLVRozliczanaDostawaPrasy.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVBank;
class TDmKLVDokKursy;
class TDmKLVDokument;
class TDmKLVKasa;
class TKLVListyTekstowDok;
class TKLVRozliczenieFaktury;
class TDmKLVKontoBankowe;
class TDmKLVKontrahent;
class TDmKLVMagazyn;
class TDmKLVUzytkownik;
class TMPrintField;
class TMPrintBand;
class TKLVPasmaWydruku;
class TDmKLVPozycjeDok;
class TDmKLVDrukarka;
class TDmKLVWDWykazy;
struct TKLVPozycjaUPOzKSeF;
class TKLVFakturyZaliczkowe;
class TKLVOknaWydruku;
class TKLVSzczegoloweFormyPlatnosci;
struct TKLVDostawaPaliwa;
struct TKLVStanZbiornikaLubWeza;
struct TKLVDrukWalRec;
struct TKLVDokDoZaplaty;
struct TKLVElementWyrazenia;
struct TKLVNazwaWKontekscie;
class TKLVTypDokumentu;
struct TKLVWyrazenieParsowane;
class TKLVPamiecWyrazen;
class TKLVPamiecPol;
struct TKLVPlanPola;
struct TKLVWierszCennika;
struct TKLVWierszPartii;
struct TKLVSlowoRekordu;
struct TKLVDaneFakturyKorygowanej;
struct TKLVWartoscWGrupieAkcyzowej;
class TKLVFormyPlatnosci;
class TKLVNominaly;
struct TKLVNominal;
class TDmKLVPartieDokumentu;
class TDmKLVElement;
class TObject;
class TFmKLVProgress;
class TMPrintDocument;
class TMPrintPage;
class TMPrintRow;
struct TMPrintRecordDescription;

// The record of a serial printout (several documents in one run).
struct TKLVWydrukSeryjny;

class TDmKLVWydrukDok {
public:
    // Print modes: 0 preview then print (without preview when the chosen
    // line says so), 1 a text file, 2 a PDF the printer module names, 3 a
    // print without preview, 4 a PDF into a target (no window unless the
    // choice needs options), 5 the same with the window when several
    // templates fit. Any other mode is mode 0.
    static constexpr int TrybPodglad = 0;
    static constexpr int TrybPlikTekstowy = 1;
    static constexpr int TrybPdf = 2;
    static constexpr int TrybDrukBezPodgladu = 3;
    static constexpr int TrybPdfDoPliku = 4;
    static constexpr int TrybPdfZOknem = 5;

    using TZdarzenie = std::function<void(TObject* ASender)>;
    // Prints ADokument (read, not owned) by the template its kind selects,
    // as a price list when ACennik. AWyjscie: the text file of mode 1, the
    // target folder or file of modes 4 and 5; ANazwaZadania: the job name of
    // modes 2, 4 and 5 (the document's number when empty). Returns the PDF
    // file of modes 2, 4 and 5; "" when nothing was chosen to print.
    static AnsiString Wydrukuj(TDmKLVDokument* ADokument, bool ACennik, int ATryb, const TZdarzenie& AZdarzenie1,
                               const TZdarzenie& AZdarzenie2, const AnsiString& AWyjscie,
                               const AnsiString& ANazwaZadania, bool ABezDialogu, TKLVWydrukSeryjny* ASeryjny);

    // The callers' form: ANazwaPliku the job name, AKatalog the target,
    // AFlaga1 the price list, AFlaga2 no dialog; ASciezka gets the result.
    // An installed printing (UstawDrukowanie) takes the call instead.
    static void Wydrukuj(TDmKLVDokument* ADokument, int ATryb, const AnsiString& ANazwaPliku,
                         const AnsiString& AKatalog, bool AFlaga1, bool AFlaga2, TKLVWydrukSeryjny* ASeryjny,
                         int AWartosc1, int AWartosc2, AnsiString& ASciezka);

    using TDrukowanie = std::function<void(
        TDmKLVDokument* ADokument, int ATryb, const AnsiString& ANazwaPliku, const AnsiString& AKatalog, bool AFlaga1,
        bool AFlaga2, TKLVWydrukSeryjny* ASeryjny, int AWartosc1, int AWartosc2, AnsiString& ASciezka)>;
    // Installs the printing (an empty function removes it); returns the one
    // installed before.
    static TDrukowanie UstawDrukowanie(TDrukowanie ADrukowanie);

    // The print kind (0 none, 1 price list, 2 stocktaking, 3 sales
    // correction, 4 and 5 the kinds with difference options, 6 any other
    // document, 7 the e-invoice receipt), the merge mode (0 none, 1 purchase
    // side, 2 sale side) and the template name that the document selects.
    void UstalRodzajWydruku(int& ARodzaj, int& AScalanie, AnsiString& ASzablon);
    // Whether the printed document names its buyer's identifier: the
    // payer's (texts 213 and 162) when a payer other than the customer
    // pays, else the customer's (texts 212 and 93); blanks alone count as
    // none. A VAT-RR invoice without one prints its other template.
    static bool CzyMaIdentyfikatorNabywcy(const TDmKLVWydrukDok& AWydruk);
    static bool CzyBrakIdentyfikatoraNabywcy(const TDmKLVWydrukDok& AWydruk);
    // Merges the document's lines of goods with one merge key and one VAT
    // rate into the first of them (merge mode 1 purchase side, 2 sale side,
    // 0 nothing); lines whose quantities cancel keep their summed values.
    void ScalPozycje(int ATryb);
    // The price list of the document's goods that the user picks (the
    // document's own goods start picked): one line per goods in name order,
    // with the price of the chosen price level, the quantity the document
    // holds of it, and the net and gross totals. A cancelled pick ends the
    // printout silently.
    void PrzygotujCennikZDokumentu();
    // The records a printout of a stored document reads: the customer and
    // the payer, a correction's corrected parties, the issuer and the
    // company, the user, the warehouse, the cash desk and the bank account,
    // the user's rights.
    void WczytajDaneDokumentu();
    // The personal-data rule: an erased person never prints; a natural
    // person only for a user holding right 268; a company always.
    bool CzyPokazacDaneOsoby(const TDmKLVKontrahent& AKontrahent) const;
    // Which VAT rows, positions and settled documents print, and the
    // configuration the bands follow; before the bands are read.
    void PrzygotujDaneWydruku();
    // Appends to FIdWalut and FKursyWalut the currencies of ADokument not
    // collected yet, each with its rate times 10000, rounded.
    void ZbierzKursyWalut(TDmKLVDokument* ADokument);
    // The flight data of a receipt whose number is stored in its text 29
    // (a shop serving air travellers; types 8 and 36).
    void PrzygotujDaneLotu();
    // The texts and sums that depend on the document's type: the numbers
    // of the following and the corrected documents, the lists of settled
    // deliveries, returns and discrepancies, a complaint's documents, the
    // quantity sums, the quantities a collective document gathers from
    // the documents it settles, and the receipt numbers.
    void PrzygotujDaneTypuDokumentu();
    // Before the parties are read: a purchase's excise groups, and the rate
    // of a purchase in a foreign currency or the one its delivery took over
    // from the document it follows.
    void PrzygotujGrupyAkcyzowe();
    void PrzygotujKursZakupu();
    // A restaurant's document (its services mode not 0): every position of
    // a service's VAT rate, in it and in the related document, is folded
    // into one position of that service's goods valued at their net total.
    void ZastapPozycjeUslugamiGastro();

    // A module over ADokument (may be null) with every member at its
    // construction value; the related records are the caller's to set.
    TDmKLVWydrukDok(TDmKLVDokument* ADokument, bool ACennik);
    virtual ~TDmKLVWydrukDok();
    TDmKLVWydrukDok(const TDmKLVWydrukDok&) = delete;
    TDmKLVWydrukDok& operator=(const TDmKLVWydrukDok&) = delete;

    // The printer set-up of this printout, called by the printer module
    // before its output: the chosen definition line's orientation (when it
    // gives one) on the system's printer, and its dead margins (-1 keeps
    // the printer's own) on the module's printer component.
    void UstawMarginesyDrukarki(TDmKLVDrukarka* ADrukarka) const;

    // --- Accessors ---------------------------------------------------------------
    // The lists hub of FDokument; null without a document.
    TDmKLVWDWykazy* GetWykazy() const;
    // The positions of FDokumentPozycji, else of FDokumentZbiorczy, else of
    // FDokument; null without any.
    TDmKLVPozycjeDok* GetPozycje() const;
    // The positions of that document's currency view; null without a view.
    TDmKLVPozycjeDok* GetPozycjeWalutowe() const;
    // The currency view's document of FDokumentZbiorczy (when set) or else
    // of FDokument; that document itself without a view.
    TDmKLVDokument* GetDokumentWalutowy() const;
    void WyczyscLuzneTeksty();
    // The current position's fuel delivery, respectively tank or hose state,
    // decoded afresh at every call into the module's record.
    TKLVDostawaPaliwa* GetDostawaPaliwa();
    TKLVStanZbiornikaLubWeza* GetStanZbiornikaLubWeza();

    // --- Field language ----------------------------------------------------------
    bool CzyNazwaPola(const AnsiString& ATekst, int& APozycja, const AnsiString& ANazwa, bool AFormatDozwolony,
                      bool* AUzytoFormatu) const;
    AnsiString PobierzLuznyTekst(const AnsiString& ATekst, int& APozycja, int ARodzaj, bool AWariantKontrahenta,
                                 bool ABezPytania);
    AnsiString RozwinBlok(const AnsiString& ATekst, int& APozycja, bool* AMaPolaVat, bool* AMaPolaPozycji,
                          bool* AMaPolaRozliczen);
    AnsiString CzytajWyrazenieWNawiasie(const AnsiString& ATekst, int& APozycja) const;
    AnsiString CzytajArgumentyWNawiasie(const AnsiString& ATekst, int& APozycja) const;
    int CzytajArgumentLiczbowy(const AnsiString& ATekst, int& APozycja) const;

    // --- Expressions ---------------------------------------------------------------
    // The expression after APozycja up to the ")" that closes its level;
    // returns FWynikOkreslony (every amount used may be shown).
    bool ObliczWyrazenie(long double& AWynik, const AnsiString& ATekst, int& APozycja, int ATyp);
    bool SprawdzWarunek(const AnsiString& ATekst, int& APozycja, int AKontekst);
    bool ObliczDwaWyrazenia(const AnsiString& ATekst, int& APozycja, long double& APierwsze, long double& ADrugie,
                            int ATyp);
    // Evaluates parsed items in place up to the first without an operator
    // (the list is consumed).
    long double ObliczElementyWyrazenia(TKLVElementWyrazenia* AElementy);

    // --- Rights and date parts --------------------------------------------------
    bool CzyMaUprawnienie(bool AScisle) const;
    // The same for the printed document, of type ATypDok.
    bool CzyMaUprawnienie(bool AScisle, int ATypDok) const;

    // --- Numeric fields -------------------------------------------------------------
    // The value of variable ANazwa in context AKontekst; EKLVPrintError 4009
    // for a name the context does not define.
    long double WartoscPola(std::string_view ANazwa, int AKontekst, bool ABezPrzeliczenia);
    // A named amount of a related document: "KWOTA1_3" is free amount 1 of
    // related document 3.
    long double WartoscPolaDokumentuPowiazanego(const AnsiString& ATekst);

    // --- Text fields -------------------------------------------------------------------
    // The out-flags of one expansion (all false, NrKopii -1, at entry).
    struct TFlagiRozwiniecia {
        bool MaPolaStron = false;
        int NrKopii = -1;
        bool MaPolaVat = false;
        bool MaPolaPozycji = false;
        bool MaPolaRozliczen = false;
        bool MaPolaZaliczek = false;
        bool MaPolaFaktur = false;
        bool MaPolaAkcyzy = false;
        bool MaPolaRozliczeniaOpakowan = false;
        bool MaPolaPlatnosciNaDzien = false;
        bool MaPolaOdsetek = false;
        bool DopisanoDuplikat = false;
        bool DopisanoUsuniecie = false;
        bool MaPolaUPO = false;
    };
    // Expands ATekst in place; true when at least one keyword was handled.
    bool RozwinTekstPola(AnsiString& ATekst, TFlagiRozwiniecia& AFlagi, bool AZagniezdzony);
    // The same over a text whose earlier inserted values stay literal (the
    // copy blocks and the record fields expanded again at band events).
    bool RozwinTekstPola(TKLVTekstPola& ATekst, TFlagiRozwiniecia& AFlagi, bool AZagniezdzony);
    // How many field texts the module keeps with a plan of their keywords.
    size_t IloscPlanowPol() const;

    // --- Record fields ------------------------------------------------------------
    // Expands the position keywords (Poz..., Prt...) of a lines-band field
    // for the current position; the caller has made the position current
    // and holds the goods buffer on ATowId. ALp is the line number printed.
    // APole (may be null) gets the alignment of "PozKodAuto".
    void PolePozycji(TMPrintField* APole, AnsiString& ATekst, int ALp, int ATowId);
    // The same over a text whose earlier inserted values stay literal.
    void PolePozycji(TMPrintField* APole, TKLVTekstPola& ATekst, int ALp, int ATowId);
    // Replaces "%Strona" by APage and "%IleStron" by APages.
    void PoleStrony(AnsiString& ATekst, const AnsiString& AStrona, const AnsiString& AIleStron);
    void PoleStrony(TKLVTekstPola& ATekst, const AnsiString& AStrona, const AnsiString& AIleStron);
    // The record fields of the other bands, ANr the record's number: the
    // price list's lines (the current row of FWierszeCennika, the goods
    // buffer on ATowId), the packaging settlement (FDokumentPozycji on its
    // position, the buffer on its goods), the payments due
    // (FPlatnosciNaDzien), the interest (FOdsetki) and the VAT breakdown
    // (FIndeksStawki).
    void PoleCennika(TMPrintField* APole, TKLVTekstPola& ATekst, int ALp, int ATowId);
    void PoleRozliczeniaOpakowan(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    void PolePlatnosciNaDzien(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    void PoleOdsetek(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    // The e-invoice receipt's fields: the receipt's own (every record) and
    // those of its current entry (FUPOzKSeF).
    void PoleUPOzKSeF(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    void PoleRozbiciaVat(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    // The settlement band's fields (the printed document's settled list on
    // the record's entry), the advance, corrected-invoice and excise bands'
    // fields (ANr selects the record) and the GTU band's evidence marks.
    void PoleRozliczen(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    void PolaZaliczek(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    void PolaFaktur(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    void PolaAkcyzy(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    void PolaOznaczenGTU(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr);
    // A cash report's lines per currency of FIdWalut, of kind AKind (0 the
    // names, 8 the rates, 1 to 24 the amounts the documents combine), in the
    // home currency when AWDomowej, else in each currency.
    void PoleRZKWaluty(bool AFormat, unsigned ARodzaj, bool AWDomowej, AnsiString& AWynik);
    // The short name "RozTypDok" prints for a settled document's type.
    static AnsiString SkrotTypuDokRozliczanego(int ATyp);
    // The customer record of the id, read once per printout.
    TDmKLVKontrahent* PodajKontrahenta(int AKontrId);
    // The payment forms, read from the database on first use.
    TKLVFormyPlatnosci& FormyPlatnosci();
    // Keeps only the copy blocks of copy ANrKopii, expanded.
    void PoleKopii(AnsiString& ATekst, int ANrKopii);
    void PoleKopii(TKLVTekstPola& ATekst, int ANrKopii);

    // --- Data caches --------------------------------------------------------------
    // The stock of the goods in the warehouse; 0 for a negative warehouse or
    // goods it does not stock. The warehouse's rows are read once.
    long double WczytajStanyMagazynowe(int ATowId, int AMagId);
    // The goods' logistic figure ACo: 0 pieces in a whole pack (4 places,
    // 1 when none), 1 weight, 2 width, 3 height, 4 depth (the stored whole
    // number / 1000, 3 places, 0 when negative); 0 for goods not stored or
    // another ACo. All goods are read once.
    long double WczytajDaneLogistyczne(int ATowId, int ACo);
    // The first note line of the goods, trimmed; empty without notes. The
    // notes of all goods are read once.
    AnsiString WczytajNotatkiTowarow(int ATowId);
    // The goods' additional codes in their stored order, the main code of
    // the goods the buffer stands on first when AZKodemGlownym, separated by
    // CR LF when AJedenWLinii else by ", ", at most ANajwyzej codes when it
    // is above 0. The codes of all goods are read once.
    AnsiString WczytajKodyDodatkowe(int ATowId, bool AZKodemGlownym, bool AJedenWLinii, int ANajwyzej);
    // A sum over the settled documents whose list positions are in
    // FRozliczaneDoWydruku, of kind ARodzaj (0 to 15: the figure the SUM...
    // names of a settled document add); the list's position is restored.
    long double SumaDokumentowRozliczanych(int ARodzaj);
    // The goods' code for orders, else its main code; read once per goods.
    AnsiString PodajKodTowaruDlaZamowien(int ATowId);
    // The goods' grammage truncated to a whole number; read once per goods
    // (a failed read is not remembered).
    int GramaturaTowaru(int ATowId);
    // Whether the document prints its e-invoice band variants: e-invoicing
    // on, with configuration parameter 421 set to 1 the payer (else the
    // customer) holds description 170, and the document is a sale of type
    // 33 or 34 of a sale kind other than 7 or a purchase of type 31 or 32 of
    // purchase type 3.
    bool CzyDrukKSeF();
    // Selects currency list AIndeks of the document's payments due and gives
    // its number of entries in AIlosc; false (AIlosc untouched) without
    // payments due or such a list.
    bool UstawListeDoZaplaty(int AIndeks, int& AIlosc);
    // The lowest recent sale price of the goods buffer's current goods of
    // kind AKind (1 retail, 2 wholesale, 3 night, 4 additional; any other
    // 0), gross at the VAT rate when ABrutto, rounded to 2 places.
    long double NajnizszaCenaSprzedazy(int ARodzaj, bool ABrutto, short AStawka);

    // --- Rate, address and amount-in-words fields ---------------------------
    AnsiString PoleAdresyKontrahenta(const AnsiString& ATekst, int& APozycja, int ANrPola, bool ACalyAdres,
                                     bool AUlica);
    AnsiString PlatnoscKwotaSlownie(long double AKwota) const;
    bool CzyZamowienieSklepuZAdresemDodatkowym() const;
    static AnsiString PoleKodyTowaru(const AnsiString& ATekst, int& APozycja, bool& AG, bool& AV, int& ANumer);
    static AnsiString KodBezWagi(const AnsiString& AKod, bool& ASzablon);

    // --- Rate fields and the people, accounts and payment keywords ----------
    // The text of kind ARodzaj (0 rate, 1 currency code, 2 the code or the
    // home currency's, 3 table number, 4 rate date, 5 and 6 the unit's and
    // the hundredth's short names, 7 currency id) of the rate slot whose
    // meaning is the argument after the "(" at APozycja; the position ends
    // on its ")". The rates are the printed document's, or for a purchase
    // the rates of the document that converts it.
    AnsiString PoleKursyWalut(const AnsiString& ATekst, int& APozycja, int ARodzaj);
    AnsiString TekstKursuWaluty(TDmKLVDokKursy* AKursy, int AZnaczenie, int ARodzaj);
    // The block after the "{" at APozycja: "(n);(expression)}", the amount
    // in words in the currency of rate slot n.
    AnsiString KursyKwotaSlownie(const AnsiString& ATekst, int& APozycja, int ATyp);
    // The text lists of the printed document's type (list kind 0), read on
    // the first call; null without a document.
    TKLVListyTekstowDok* GetListyTekstow();
    // The printed document's invoice settlement, made and refreshed on the
    // first call; null without a document.
    TKLVRozliczenieFaktury* GetRozliczenieFaktury();

    // The records the people, account and payment keywords read (null:
    // absent; a record counts only once read or copied from a shop) and
    // the rate texts prepared for them.
    TDmKLVUzytkownik* FUzytkownik = nullptr;
    TDmKLVUzytkownik* FKasjer = nullptr;
    TDmKLVMagazyn* FMagazyn = nullptr;
    TDmKLVMagazyn* FMagazynDocelowy = nullptr;
    TDmKLVKasa* FKasa = nullptr;
    TDmKLVKontoBankowe* FKontoBankowe = nullptr;
    TDmKLVKontoBankowe* FKontoBankoweNastepne = nullptr;
    TDmKLVBank* FBank = nullptr;
    TDmKLVBank* FBankNastepny = nullptr;
    TDateTime FDataKursu = 0;
    AnsiString FKodWalutyKursu;
    AnsiString FNrTabeliKursu;
    TDateTime FDataDodKursu = 0;
    AnsiString FPlatnosciNaKasie;
    AnsiString FDokumentyNaReklamacji;

    // The corrected document's customer and payer, the print permissions
    // of the four parties, and the receipt, flight, interest and recipe
    // texts the band loader prepares for the correction and document-text
    // keywords.
    TDmKLVKontrahent* FKontrahentKorygowany = nullptr;
    TDmKLVKontrahent* FPlatnikKorygowany = nullptr;
    bool FPokazKontrahentaKorygowanego = true;
    bool FPokazPlatnika = true;
    bool FPokazPlatnikaKorygowanego = true;
    bool FMaDanePlatnika = false;
    bool FPoprzedniMaDanePlatnika = false;
    int FParam396 = 0;
    int FParam397 = 0;
    AnsiString FNrUnikatowe, FNrParagonu, FNrParagonuFiskalnego, FNrParagonowZDatami, FTekstNrKarty;
    AnsiString FZaleglePlatnosci, FNazwaOdsetek, FKomentarzOdsetek;
    AnsiString FLotnisko, FNrLotu, FNrKartyPokladowej, FNazwaKrajuTransakcji;
    long double FGramatura = 0, FIloscGlownegoSkladnika = 0, FProcentGlownegoSkladnika = 0;
    // --- Bands (TDmKLVWydrukDokPasma.cpp) -------------------------------------
    // A band field whose keywords are expanded again at a band event: the
    // text band loading left in it and the event's kind (0 pages, 1 copies,
    // 2 VAT rows, 3 positions, 4 settlements, 5 advances, 6 corrected
    // invoices, 7 excise, 8 packaging, 9 payments due, 10 e-invoice receipt,
    // 11 interest).
    struct TPoleOdroczone {
        TMPrintField* Pole = nullptr;
        // The values band loading inserted stay literal at every event.
        TKLVTekstPola Tekst;
        int Rodzaj = 0;
    };
    // The band component of that name ("GNaglowek" ... "TOdsetki").
    TMPrintBand& Pasmo(const AnsiString& ANazwa) const;
    // Reads the bands of the template at ASciezka into the components, each
    // picking its variant by the document's data, and expands every field
    // once; EKLVPrintError 4010 when no band of either mode is found.
    void WczytajPasma(const AnsiString& ASciezka);
    void UsunPolaOdroczone() { FPolaOdroczone.clear(); }
    // Empties the additional-address fields of APasmo (the ones it has).
    static void WyczyscAdresDodatkowy(TMPrintBand* APasmo);
    // Adds to a header band the first-page line with the company's BDO
    // registry number below its leftmost, topmost filled field (a band
    // without one gets none); a template that has the line already keeps its
    // row and field and gets the text again.
    static void DodajNumerBDO(TMPrintBand* APasmo, TDmKLVWDWykazy* AWykazy);
    // The batch numbers of the receipt positions a receipt-settling
    // invoice's positions come from, by position order number.
    void WczytajNumeryPartiiParagonow();
    static void ZapytanieONumeryPartii(int ADokId, int AKolejnosc, AnsiString& ASql);
    // The band conditions: which optional bands are loaded and placed.
    bool CzyDrukowacZawsze() const { return true; }
    bool CzyRozliczaFakture();
    bool CzyTypDok34Lub37() const;
    bool CzyZamowienieSklepuMaTekst() const;
    bool CzyZamowienieSklepuZTekstem() const { return CzyZamowienieSklepuMaTekst(); }

    // --- Building and band events (TDmKLVWydrukDokBudowa.cpp, ...Zdarzenia.cpp)
    // Lays the loaded bands of the document's mode out on ADokument, an
    // empty print document; may run more than once for one printout.
    void ZbudujDokument(TMPrintDocument* ADokument, TFmKLVProgress* APostep = nullptr);
    // The header and footer of every new page.
    void PrintDocNewPage(TMPrintDocument* ASender, TMPrintPage* AStrona, int ANr, const AnsiString& ATytul, int& AGora,
                         int& ADol);
    // Blank the customer's, respectively the payer's, half of the
    // customer-data correction band.
    void UkryjKorekteOdbiorcy(TMPrintBand* APasmo);
    void UkryjKorektePlatnika(TMPrintBand* APasmo);
    // The band events the module binds on its bands.
    void BNaglowekStopkaPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BNaglowekStopkaModification(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BPasmaRestore(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BLiniePlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BLinie2Placement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BRozbiciePlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BRozliczeniePlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BZaliczkiPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BAkcyzaPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BFakturyPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BRozlOpakPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BPlatNaDzienPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BOdsetkiPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BUPOzKSeFPlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void BGTUTypDokV7Placement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    void GPodsumowaniePlacement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis);
    // The switching code of a lines-band row (0 none, 1 to 16) and whether
    // a band holds a batch row (codes 10 to 12).
    static int KodWierszaLinii(const TMPrintRow* AWiersz);
    static bool CzyPasmoMaWierszePartii(const TMPrintBand* APasmo);
    // Whether the current position carries a sugar, respectively an
    // alcohol, fee that the lines show.
    bool CzyPozycjaZOplataCukrowa();
    bool CzyPozycjaZOplataAlkoholowa();

    TFmKLVProgress* FPostep = nullptr;
    TMPrintBand* FPasmoNaglowka = nullptr;
    TMPrintBand* FPasmoStopki = nullptr;
    // The batches of the printed positions and the print lines of the
    // lines band being placed.
    std::unique_ptr<TDmKLVPartieDokumentu> FPartie;
    // Which halves of the customer-data correction band print.
    bool FKorektaDanychOdbiorcy = false;
    bool FKorektaDanychPlatnika = false;
    // Line numbers count printed lines, not positions.
    bool FLpWgWierszyWydruku = false;
    // Where fees are shown (configuration 100): 1 the lines, 2 the
    // summary, 3 both.
    int FPrezentacjaOplat = 0;
    // The interest entries of an interest note, in print order.
    std::vector<TKLVOdsetki> FWyliczoneOdsetki;

    std::vector<TPoleOdroczone> FPolaOdroczone;
    // The components that hold at least one field after loading, in the
    // order their fields were expanded.
    std::vector<TMPrintBand*> FWczytanePasma;
    TMPrintOptions FOpcjeDruku = mpoBoth;
    int FLiczbaKopii = 1;
    // Whether GLinie, GLinie2, TLinie, TLinie2 hold a batch row.
    std::array<int, 4> FPasmaLiniiZPartiami{};
    // The variant choices of the print-data preparation: the vehicle data
    // (configuration 690), a position with a percentage discount, a position
    // with its actual quantity entered; and the GTU band mode (configuration
    // 798). All stay false in price-list mode.
    bool FWariantPojazdu = false;
    bool FJestRabat = false;
    bool FJestIloscRzeczywista = false;
    int FTrybPasmaGTU = 0;

    // --- Members (read and written directly by the resolvers and handlers) ---
    TDmKLVDokument* FDokument = nullptr;
    TDmKLVDokument* FDokumentPowiazany = nullptr;
    TDmKLVDokument* FDokumentZbiorczy = nullptr;
    TDmKLVDokument* FDokumentPozycji = nullptr;
    // Documents 2 to 17 of the related-document fields; slot 0 is document 2.
    std::array<TDmKLVDokument*, 16> FDokumentyPowiazane{};
    TDmKLVDokument* FFaktura = nullptr;
    int FTypDok = -1;
    TDmKLVKontrahent* FKontrahent = nullptr;
    TDmKLVKontrahent* FPlatnik = nullptr;
    TDmKLVKontrahent* FFirma = nullptr;
    TDmKLVKontrahent* FSklep = nullptr;
    TDmKLVKontrahent* FExtKontrahent = nullptr;
    TKLVFakturyZaliczkowe* FFakturyZaliczkowe = nullptr;
    const TKLVDokDoZaplaty* FPlatnosciNaDzien = nullptr;
    // The interest entry of the interest band's record (null: none).
    const TKLVOdsetki* FOdsetki = nullptr;
    // The e-invoice receipt entry of the receipt band's current record.
    const TKLVPozycjaUPOzKSeF* FUPOzKSeF = nullptr;
    // Of a compensation: the settled list's index of the n-th liability and
    // receivable (key n - 1) and the sums of both sides.
    bool FKompensata = false;
    // Set by "Zobow" for the rest of a settlement field: amounts turn sign.
    bool FZnakZobowiazania = false;
    std::map<int, int> FIndeksZobowiazan, FIndeksNaleznosci;
    long double FZobowSumaKwot = 0, FNalezSumaKwot = 0;
    std::vector<TKLVDaneFakturyKorygowanej>* FFakturyKorygowane = nullptr;
    std::vector<TKLVWartoscWGrupieAkcyzowej>* FGrupyAkcyzowe = nullptr;
    AnsiString FOznaczeniaV7, FOznaczeniaV7Zakup;
    // The rate text of a corrected document and its correction, joined by
    // "/" when they differ; printed for a VAT row of rate 0.
    AnsiString FTekstStawekKorekty;
    // The windows a resolver may open; null: every window is cancelled.
    TKLVOknaWydruku* FOkna = nullptr;

    bool FWynikOkreslony = true;
    long double FKurs = 1.0L;
    short FStawkaVat = 0;
    int FIndeksStawki = 0;
    TBrlSetOfIntegers FStawkiDoWydruku{100};
    TBrlSetOfIntegers FPozycjeWydruku{100};
    TBrlSetOfIntegers FPozycjeWydruku2{100};
    TBrlSetOfIntegers FRozliczaneDoWydruku{100};
    TBrlSetOfCoords FWspolrzedne{200};
    bool FDrugiePasmoLinii = false;
    bool FWierszPartii = false;
    // The batch of the batch sub-line being placed (read while
    // FWierszPartii); null: no batch.
    const TKLVWierszPartii* FPartia = nullptr;

    bool FCennik = false;
    int FPoziomCennika = 0;
    // The price list's rows (goods id, quantity, price, VAT id) and the
    // current one.
    std::vector<TKLVWierszCennika>* FWierszeCennika = nullptr;
    int FWierszCennika = -1;
    // The lines the price list of a document prints.
    std::vector<TKLVWierszCennika> FCennikZDokumentu;
    long double FSumaCennika1 = 0;
    long double FSumaCennika2 = 0;

    bool FTrybWsadowy = false;
    bool FDuplikat = false;
    // Print options (the template choice hands them over, TFmKLVWydrukDok.h)
    // and the chosen definition line's printer settings.
    bool FTylkoRoznice = true;
    int FRozniceRemanentu = 2;
    int FTylkoNiezerowe = 1;
    long double FWartoscRoznicy = 0;
    bool FDrukBezPodgladu = false;
    bool FOrientacjaUstalona = false;
    bool FPoziomo = false;
    // Dead margins left, top, right, bottom in percent; -1 keeps the
    // printer's own.
    std::array<int, 4> FMarginesy{-1, -1, -1, -1};
    int FFormularzLewy = 0;
    int FFormularzGorny = 0;
    bool FOznaczUsuniety = false;
    bool FKSeFWlaczony = false;
    TDateTime FCzasWydruku = 0;
    std::array<bool, 10> FLuznyTekstPobrany{};
    std::array<AnsiString, 10> FLuzneTeksty;
    bool FPrawo74 = false;
    bool FPrawo268 = false;
    int FWybranyAdres = -1;
    bool FAdresWybrany = false;
    bool FFakturaZakupowa = false;

    int FIdWalutyDomyslnej = -1;
    AnsiString FNazwaWalutyDomyslnej;
    AnsiString FKodWalutyDomyslnej;
    AnsiString FSlownieJednostka;
    AnsiString FSlownieCzescSetna;

    long double FMarzaSpNetto = 0;
    long double FWartoscAkcyzy = 0;
    double FSumaIlosciUjemnych = 0;
    double FSumaIlosciDodatnich = 0;
    long double FZaplataObrOpak = 0;
    long double FZaplaconoNaDzienWystawienia = 0;
    long double FZaplaconoVatNaDzienWystawienia = 0;
    long double FPozostaloNaDzienWystawienia = 0;
    // Configuration 142: a price-change document leaves out its positions
    // of quantity 0.
    bool FParam142 = false;
    long double FNettoZSWW = 0, FBruttoDetZSWW = 0, FIloscZSWW = 0;
    long double FNettoBezSWW = 0, FBruttoDetBezSWW = 0, FIloscBezSWW = 0;
    long double FKompensataPozostalo = 0;
    // The warehouse whose stock is loaded (-1 none) and its stock by goods.
    int FMagIdStanow = -1;
    std::map<int, long double> FStanyMagazynowe;
    bool FLogistykaWczytana = false;
    std::map<int, std::array<long double, 5>> FLogistyka;
    // The goods' first note lines and additional codes, once loaded.
    bool FNotatkiWczytane = false;
    std::map<int, AnsiString> FNotatkiTowarow;
    bool FKodyDodatkoweWczytane = false;
    std::map<int, std::vector<AnsiString>> FKodyDodatkowe;
    std::map<int, AnsiString> FKodyDlaZamowien;
    std::map<int, int> FGramatury;
    // The customer orders the printed document realises: their quantities
    // and dates, keyed by the position's number when
    // FZamowieniaWgKolejnosci, else (the quantities) by goods id.
    std::map<int, long double> FIlosciZZamowien;
    std::map<int, TDateTime> FDatyZamowien;
    bool FZamowieniaWgKolejnosci = false;
    // A position's number -> the batch numbers of the receipt position it
    // comes from (receipt invoices).
    std::map<int, std::vector<AnsiString>> FNumeryPartii;
    // The press deliveries the returns of the printout settle, each read once.
    std::vector<TKLVRozliczanaDostawaPrasy> FDostawyPrasy;

    // Texts prepared when the module is built.
    AnsiString FNrDostawy, FNrZwrotu, FNrFakturyDostawy, FListaWZ, FListaZwrotow, FListaRozbieznosci, FNrWydania;
    // The Euro sign of the code page.
    AnsiString FSymbolWaluty = "\x80";
    bool FPokazKontrahenta = true;
    bool FZawszeRamkaPlatnika = false;
    // Document type -> the number of settled documents of that type.
    std::map<int, int> FLiczbaRozliczanychWgTypu;
    // Of a cash report: the components of its vouchers and of its cards.
    TKLVSzczegoloweFormyPlatnosci* FSzczegoloweBony = nullptr;
    TKLVSzczegoloweFormyPlatnosci* FSzczegoloweKarty = nullptr;
    std::vector<TKLVDrukWalRec*>* FListaWalut = nullptr;
    // Of a safe operation: its denominations and those of its first currency.
    TKLVNominaly* FNominaly = nullptr;
    const std::vector<TKLVNominal>* FNominalyWaluty = nullptr;
    // Of a cash report: the currencies its documents carry, each once, and
    // each one's rate times 10000, rounded.
    std::vector<int> FIdWalut, FKursyWalut;

private:
    // The home currency's id, name, code and the short names of its unit
    // and hundredth that amounts in words end with.
    void WczytajWaluteDomyslna();
    void PrzygotujNumeryNastepnych();
    void PrzygotujListyRozliczanych();
    void PrzygotujDokumentyReklamacji();
    void PrzygotujSumyIlosci();
    void PrzygotujWyliczoneOdsetki();
    void PrzygotujDaneReceptury();
    void ZbierzIlosciRozliczanych();
    void PrzygotujNumeryParagonow();
    void PrzygotujFaktureRozliczajaca();
    void PrzygotujOplateOdsetek();
    void PrzygotujPlatnosciParagonow();
    void PrzygotujPlatnosciParagonu();
    void PrzygotujSzczegoloweFormyPlatnosci();
    // The steps of PrzygotujDaneWydruku, in their order.
    void ResetujDaneWydruku();
    void WczytajKonfiguracjeWydruku();
    void UstalKrajTransakcji();
    void WybierzStawkiDoWydruku();
    void WybierzPozycjeDoWydruku();
    void WybierzRozliczaneDoWydruku();
    void PrzygotujFakturyKorygowane();
    void PrzygotujDaneWgRodzaju();
    void PrzygotujDaneZamowien();
    // By the document's kind: a cash report's related documents, cashier,
    // payment-form components and currencies; an invoice's returnable
    // packaging; a correction's currency and rate texts; a cash or bank
    // document's settled purchase and a compensation's sums; a receipt
    // invoice's packaging.
    void PrzygotujRaportKasowy();
    void PrzygotujFaktureSprzedazy();
    void PrzygotujKorekteSprzedazy();
    void PrzygotujPlatnoscIKompensate();
    void PrzygotujOpakowaniaParagonow();
    // The advances and the payment split of an invoice that settles
    // advances, and of a correction of one.
    void PrzygotujZaliczkiFaktury();
    void PrzygotujZaliczkiKorekty();
    // Whether a document s that settles d of kind ATypRozliczanego was
    // entered before the printed compensation.
    bool CzyRozliczonyWczesniej(int ATypRozliczanego, const TDmKLVDokument& ARozliczajacy) const;
    // Adds the positions of the settled entry AIndeks (document ADokument) to
    // FWspolrzedne.
    void DodajPozycjeRozliczanego(int AIndeks, TDmKLVDokument& ADokument);
    // A stocktaking position prints by the chosen differences, the minimal
    // value difference and the non-zero option; a printed one adds to the
    // sums of goods with and without a first index.
    bool CzyPominacPozycjeRemanentu(const TDmKLVPozycjeDok& APozycje) const;
    void SumujPozycjeRemanentu(const TDmKLVPozycjeDok& APozycje);
    // The bank account of a transfer's following document, the target
    // warehouse of a transfer between warehouses, the document a correction
    // leads to (a silent stop without one) and the invoice it corrects.
    void PrzygotujKontoNastepnego();
    void PrzygotujMagazynDocelowy();
    void PrzygotujDokumentKorygowany();
    void PrzygotujFakturePoprzednia();
    std::unique_ptr<TDmKLVDokument> FWlasnaFaktura;
    // Of a flat-rate farmer's invoice and its correction: the rate data,
    // the collective document of the purchases it settles (with the
    // invoice a correction's purchase was settled by) and the one VAT rate
    // that bears tax.
    void PrzygotujDokumentZbiorczy();
    void PrzygotujKursDokumentuZbiorczego();
    void ZbierzDokumentZbiorczy(bool AVatRR);
    void DodajRozliczanyDoZbiorczego(TDmKLVDokument& AZbiorczy, TDmKLVDokument& AE, bool AVatRR, bool& AWalutowy);
    void UstalStawkeVatZakupu();
    std::unique_ptr<TDmKLVDokument> FWlasnyDokumentZbiorczy;
    // Of a bank settlement: the commission and interest payments of the
    // settled documents added as rows of their own, and the balance.
    void PrzygotujProwizjeIOdsetki();
    // The customer and the payer (the customer when there is none), and of
    // a correction document the parties' data it corrects and which halves
    // of the customer-data correction band print.
    void WczytajKontrahentow();
    void WczytajDaneKorygowanychStron();
    // The company as of the document's day; the cash desk, the bank account
    // and its bank that the document names.
    void WczytajFirme();
    void WczytajKaseIKonto();
    // The document this one corrects or follows; null when it names none.
    std::unique_ptr<TDmKLVDokument> WczytajPoprzedni() const;

    // Frees ARekord when the module owns it.
    void ZwolnijRekord(const TDmKLVElement* ARekord);
    // Binds the band events on the module's bands.
    void PodepnijZdarzenia();

    std::unique_ptr<TKLVPasmaWydruku> FPasma;
    // The user and warehouse records WczytajDaneDokumentu read.
    std::vector<std::unique_ptr<TDmKLVElement>> FWlasneRekordy;
    std::unique_ptr<TKLVDostawaPaliwa> FDostawaPaliwa;
    std::unique_ptr<TKLVFormyPlatnosci> FFormyPlatnosci;
    std::map<int, std::unique_ptr<TDmKLVKontrahent>> FKontrahenci;
    std::unique_ptr<TKLVStanZbiornikaLubWeza> FStanZbiornika;
    std::unique_ptr<TKLVListyTekstowDok> FListyTekstow;
    std::unique_ptr<TKLVRozliczenieFaktury> FRozliczenieFaktury;
    // The currency list and the denominations the kind choice made (the
    // public pointers may also point at a caller's own).
    std::unique_ptr<std::vector<TKLVDrukWalRec*>> FWlasnaListaWalut;
    std::unique_ptr<TKLVNominaly> FWlasneNominaly;
    std::unique_ptr<TKLVSzczegoloweFormyPlatnosci> FWlasneBony, FWlasneKarty;
    // The excise groups PrzygotujGrupyAkcyzowe listed (FGrupyAkcyzowe may
    // also point at a caller's own).
    std::unique_ptr<std::vector<TKLVWartoscWGrupieAkcyzowej>> FWlasneGrupyAkcyzowe;
    // The rate of the document's first rate slot, its currency's code and
    // sign, and its date become the printed rate.
    void PrzejmijKurs();
    // The rates of the other types; a sale's or correction's customer's
    // invoices due soon or overdue; the excise value of a purchase.
    void PrzygotujKurs();
    void PrzygotujZaleglePlatnosci();
    void PrzygotujWartoscAkcyzy();
    // The cash report's related documents (FDokumentyPowiazane) that the
    // print data preparation read.
    std::array<std::unique_ptr<TDmKLVDokument>, 16> FWlasnePowiazane;
    // The advance invoices (FFakturyZaliczkowe) and the corrected invoices
    // (FFakturyKorygowane).
    std::unique_ptr<TKLVFakturyZaliczkowe> FWlasneZaliczki;
    std::unique_ptr<std::vector<TKLVDaneFakturyKorygowanej>> FWlasneFakturyKorygowane;
    // Of a cash document: the list of its currency amounts, with the
    // home-currency rest last; of a safe operation: its denominations.
    void PrzygotujWalutyKasowe();
    void WczytajNominaly();

    // The expression after APozycja, parsed once for the module's life and
    // kept by its text (or, past the kept ones' limits, parsed into
    // AJednorazowe); APozycja ends on its ")".
    const TKLVWyrazenieParsowane& WyrazenieParsowane(const AnsiString& ATekst, int& APozycja,
                                                     std::unique_ptr<TKLVWyrazenieParsowane>& AJednorazowe);
    std::unique_ptr<TKLVPamiecWyrazen> FPamiecWyrazen;
    // The expression one keyword's handler is expected to read first, right
    // after the keyword's name in ATekst: given to WyrazenieParsowane from a
    // field's plan (Wyrazenie set), or noted by it for a plan being made
    // (Wyrazenie null until then). Set for one handler's run.
    struct TWskazowkaWyrazenia {
        const AnsiString* Tekst = nullptr;
        int Pozycja = -1;
        const TKLVWyrazenieParsowane* Wyrazenie = nullptr;
        int Koniec = -1;
    };
    TWskazowkaWyrazenia FWskazowka;
    // The field texts' plans (detail/TKLVPlanyPol_p.h), kept for the
    // module's life as the expressions they name are.
    std::unique_ptr<TKLVPamiecPol> FPamiecPol;
    long double SumujWyrazenie(const TKLVWyrazenieParsowane& AWyrazenie, int ATyp);
    long double ObliczRaz(const TKLVWyrazenieParsowane& AWyrazenie, int AKontekst);
    // The value of a name resolved for its context (WartoscPola once the
    // name is resolved); ANazwaPodana is the name as written.
    // ATypy keeps the printed document's type for the names of one
    // evaluation.
    long double WartoscNazwy(const TKLVNazwaWKontekscie& ANazwa, std::string_view ANazwaPodana, bool ABezPrzeliczenia,
                             TKLVTypDokumentu& ATypy);
    bool OczekujWarunku(const AnsiString& ATekst, int& APozycja, AnsiString& AWarunek, int AKodBledu) const;
    void RozwinTekst(TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo, TFlagiRozwiniecia& AFlagi, bool AZagniezdzony,
                     bool& AObsluzono);
    // RozwinTekst's scan of AZrodlo from AOd on, trying the keyword table at
    // every "%"; with APlan it notes the keywords it finds there.
    void SkanujTekst(TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo, TFlagiRozwiniecia& AFlagi, bool AZagniezdzony,
                     bool& AObsluzono, int AOd, TKLVPlanPola* APlan);
    // The same by a plan of the text: its keywords' handlers run where they
    // stand, the text between them goes over as it is.
    void WykonajPlan(const TKLVPlanPola& APlan, TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo,
                     TFlagiRozwiniecia& AFlagi, bool AZagniezdzony, bool& AObsluzono);
    // The block after the "{" at APozycja of AZrodlo (inserted values
    // literal), expanded as nested text; true into AMaPolaPozycji when the
    // expansion wrote position keywords back.
    TKLVTekstPola RozwinBlokTekstu(const TKLVTekstPola& AZrodlo, int& APozycja, bool& AMaPolaPozycji);
    // A record resolver's scan over AZrodlo into AWynik with the keywords
    // ASlowa; AGlebokosc counts the "PozGdy(" blocks around it. RozwinSlowo
    // tries the keywords after APozycja (as after a "%" there) and runs the
    // first that matches; PoleRekordu expands ATekst in place.
    bool RozwinSlowo(const std::vector<TKLVSlowoRekordu>& ASlowa, TMPrintField* APole, TKLVTekstPola& AWynik,
                     const TKLVTekstPola& AZrodlo, int& APozycja, int ANr, int ATowId, int AGlebokosc);
    void PoleRekordu(const std::vector<TKLVSlowoRekordu>& ASlowa, TMPrintField* APole, TKLVTekstPola& ATekst, int ANr,
                     int ATowId);
    void RozwinRekord(const std::vector<TKLVSlowoRekordu>& ASlowa, TMPrintField* APole, TKLVTekstPola& AWynik,
                      const TKLVTekstPola& AZrodlo, int ANr, int ATowId, int AGlebokosc);
    friend struct TKLVKontekstSlowa;
    friend struct TKLVKontekstRekordu;
};

// One part of a date as a fixed-width number: 0 day, 1 month, 2 two-digit
// year, any other value the four-digit year.
AnsiString TekstCzesciDaty(int ACzesc, TDateTime AData);

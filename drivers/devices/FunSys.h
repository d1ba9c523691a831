#pragma once
// The system-printer session: no device and no fiscal memory. It collects a
// receipt's lines and deposits in memory and prints every document (receipt,
// cash-out, cash-in, shift close, shift open) on an ordinary printer through
// the print engine, from a band template whose field texts hold tokens that
// are replaced by the document's data (FunSysBuild.cpp builds the document,
// FunSysTokens.cpp expands the tokens).
//
// The session is a data module built in code: the printer component
// `Drukarka` and seven bands, empty until a template is read into them
// before each document.

#include <memory>
#include <vector>

#include "outside/utility/records/DataBufBase.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class DF_SYSTEM_LIB;
class TMPrintBand;
class TMPrintDocument;
class TMPrinter;
class TBrlSetOfIntegers;
struct TMPrintRecordDescription;

// Every amount is kept in whole grosze from the moment it comes in: a
// double holds grosze exactly only up to about 7·10^13, far below the
// largest amount a document shows, and sums of rounded doubles drift
// further. An 80-bit amount from the host is turned into grosze once
// (GroszeSys) and everything after is whole-number arithmetic.
using TGroszeSys = long long;

// One buffered receipt line.
class TowarRec : public DataRecBase {
public:
    AnsiString NazwaTow;
    AnsiString Jednostka;
    short StawkaVat = -1;  // hundredths of a percent; -1 exempt, -2 deposit
    long double Ilosc = 0;
    TGroszeSys Cena = 0;
    TGroszeSys RabatTow = 0;   // positive a discount, negative a surcharge
    short RodzajPozycji = -1;  // 0 sale, 1 returned deposit, 2 sold deposit
    // Quantity times price before the discount, and the line's value after
    // it (both negative for a returned deposit), worked out once when the
    // line came in.
    TGroszeSys Wartosc = 0;
    TGroszeSys WartoscPozycji = 0;
};

class TowarBuf : public DataBufBase {
public:
    void KopiujRec(const DataRecBase& from, DataRecBase& to) override;
    std::unique_ptr<DataRecBase> NowyRec() override { return std::make_unique<TowarRec>(); }
    // The stored line at `index`; null outside the buffer.
    const TowarRec* Linia(int index) const;
};

// The document kinds, and the template file of each.
enum TRodzajDokumentuSys { rdParagon = 0, rdWyplata = 1, rdWplata = 2, rdZamkniecie = 3, rdOtwarcie = 4 };

struct TKonfigSys {
    int MarginesLewo = 0;
    int MarginesPrawo = 0;
    int MarginesGora = 0;
    int MarginesDol = 0;
    int SzerokoscDruku = 500;  // tenths of a millimetre
    AnsiString Drukarka;
    AnsiString Nagl[6];
    int DaneKontrahenta = 0;
};

struct TDaneKoncoweSys {
    TGroszeSys DoZaplaty = 0;
    TGroszeSys Gotowka = 0, Karta = 0, Czek = 0, Bon = 0;
    int NrSys = 0;
    TGroszeSys Dalsze[4] = {0, 0, 0, 0};
    AnsiString Tekst;
};

struct TWplataSys {
    TGroszeSys WplKwota = 0;
    AnsiString WplKasjer, WplOdKogo, WplTytul;
};

struct TWyplataSys {
    TGroszeSys WypKwota = 0;
    AnsiString WypKasjer, WypKomu, WypTytul;
};

// The euro rate prints with two places like the amounts, so it is kept in
// hundredths as they are.
struct TZamkniecieSys {
    TGroszeSys ZPrzychod = 0, ZRozchod = 0, ZGotowka = 0, ZKarta = 0, ZCzek = 0, ZBon = 0, ZWplaty = 0,
               ZKaucjaPobrana = 0, ZWyplaty = 0, ZKaucjaZwrocona = 0, ZStanKasy = 0;
    int ZIloscParagonow = 0, ZIloscAnulowanych = 0, ZIloscStorno = 0;
    TGroszeSys ZKwotaZliczona = 0, ZPln = 0, ZEuro = 0, ZKursEuro = 0, ZDalsza = 0;
    AnsiString ZTekst;
};

// The amounts a document can show with their grosze: below 10^15 in
// magnitude. Beyond them the columns run together, so such an amount (or
// one that is no number) is refused with "Kwota poza zakresem", and so is
// a sum of accepted amounts that reaches them.
constexpr long double NajwiekszaKwotaSys = 1e15L;
constexpr TGroszeSys NajwiekszeGroszeSys = 100'000'000'000'000'000LL;
// Refuses a number beyond those amounts (a quantity, too).
void SprawdzKwoteSys(long double amount);
// The amount in whole grosze, rounded half away from zero; refused as
// SprawdzKwoteSys refuses it, and when it rounds up to the limit.
TGroszeSys GroszeSys(long double amount);
// The sum of two accepted amounts; refused when it reaches the limit.
TGroszeSys SumaGroszySys(TGroszeSys a, TGroszeSys b);
// An amount as the documents print it: a minus sign when it is negative,
// the whole zloty without thousands separators, the system's decimal
// separator and two places ("-1234,05", "0,00").
AnsiString KwotaSys(TGroszeSys grosze);

// The line value: quantity times price rounded to the grosz, less the
// discount; negative for a returned deposit (kind 1). Refused when the
// product or the value reaches the limit.
TGroszeSys WartoscPozycjiSys(int kind, long double quantity, long double price, TGroszeSys discount);

class TDF_SYSTEM_SES : public TComponent {
    BRL_CLASS(TDF_SYSTEM_SES, TComponent)
    // Reads the settings (a numeric one that is no whole number raises the
    // conversion error) and the cashier, and prepares the printer.
    TDF_SYSTEM_SES(DF_SYSTEM_LIB* lib, int hostContext);
    // The data module as a form would make it: no library, no line buffer,
    // nothing asked of a host.
    explicit TDF_SYSTEM_SES(TComponent* owner);
    ~TDF_SYSTEM_SES() override;

    // ---- The form's components (owned by the session) ----
    TMPrinter* Drukarka = nullptr;
    TMPrintBand* BLinia = nullptr;
    TMPrintBand* BNaglowek = nullptr;
    TMPrintBand* BRozbicie = nullptr;
    TMPrintBand* BPodsumowanie = nullptr;
    TMPrintBand* BLiniaBackup = nullptr;
    TMPrintBand* BRozbicieBackup = nullptr;
    TMPrintBand* BOpis = nullptr;

    DF_SYSTEM_LIB* Lib = nullptr;
    int KontekstHosta = 0;
    // The host's receipt-open flag; read and written by the export layer only.
    unsigned char ParagonOtwarty = 0;

    int NrKasy = 0;
    int NrKasjera = 0;
    AnsiString Kasjer;
    TKonfigSys KONFIG;
    std::unique_ptr<TowarBuf> TowarBufor;
    TDaneKoncoweSys DaneKoncowe;
    TWplataSys Wplata;
    TWyplataSys Wyplata;
    TZamkniecieSys Zamkniecie;
    int RodzajDokumentu = rdParagon;
    AnsiString NIP;
    bool JestKontr = false;
    AnsiString KthNazwa;
    AnsiString KthAdres;
    AnsiString NrDok;

    // ---- Operations ----
    bool SprzedazTowaru(const AnsiString& name, const AnsiString& unit, short rate, long double quantity,
                        long double price, long double discount, short kind);
    bool SprzedazOpakowania(const AnsiString& name, bool returned, long double quantity, long double price);
    // A storno takes off the receipt the last line that has every value the
    // storno names, and its value off the total; the breakdown and the
    // deposits are worked out from the lines that are left. Refused, with
    // nothing changed, when no line has them all or when a sum would reach
    // the limit without the line.
    bool AnulowanieSprzedazyTowaru(const AnsiString& name, const AnsiString& unit, short rate, long double quantity,
                                   long double price, long double discount, short kind);
    bool AnulowanieSprzedazyOpakowania(const AnsiString& name, bool returned, long double quantity, long double price);
    void ZakonczenieTransakcji(int nrSys, const AnsiString& text, long double cash, long double card,
                               long double cheque, long double voucher, long double further1, long double further2,
                               long double further3, long double further4);
    void PokwitowanieWplaty(const AnsiString& first, const AnsiString& second, long double amount,
                            const AnsiString& third);
    void PokwitowanieWyplaty(const AnsiString& first, const AnsiString& second, long double amount,
                             const AnsiString& third);
    void ZamkniecieZmianyKasjera(int receipts, int cancelled, const long double (&amounts)[11], int stornoLines,
                                 const long double (&more)[5], const AnsiString& text);
    void OtwarcieZmianyKasjera();
    bool PodajStawki(int* states, short* rates);
    void UstawNIP(const AnsiString& text) { NIP = text; }
    void UstawKthNazwa(const AnsiString& text) { KthNazwa = text; }
    void UstawKthAdres(const AnsiString& text) { KthAdres = text; }
    void UstawNrDok(const AnsiString& text) { NrDok = text; }
    void UstawJestKontr(bool flag) { JestKontr = flag; }
    // Drops what a receipt collected (lines, total, deposits, buyer data),
    // so that the next receipt prints only its own lines.
    void WyczyscParagon();

    // ---- Templates ----
    // The general and the specific template folder ("…\Dokumenty\" and its
    // subfolder named by the host), as LoadTemplate finds them.
    void TemplateFolders(AnsiString& general, AnsiString& specific) const;
    AnsiString TemplatePath(const AnsiString& general, const AnsiString& specific) const;
    void LoadTemplate();

    // ---- The print engine's events (FunSysBuild.cpp) ----
    void DrukarkaReadConfig(TObject* sender);
    void DrukarkaPageRange(TObject* sender, bool& ok, int& fromPage, int& toPage, int pageCount, bool exportMode,
                           int& copies);
    void DrukarkaBuildDoc(TObject* sender, TMPrintDocument* printDoc);
    void BOpisPlacement(TMPrintBand* sender, TMPrintDocument* printDoc, TMPrintRecordDescription& description);
    void BNaglowekPlacement(TMPrintBand* sender, TMPrintDocument* printDoc, TMPrintRecordDescription& description);
    void BLiniaPlacement(TMPrintBand* sender, TMPrintDocument* printDoc, TMPrintRecordDescription& description);
    void BRozbiciePlacement(TMPrintBand* sender, TMPrintDocument* printDoc, TMPrintRecordDescription& description);
    void BPodsumowaniePlacement(TMPrintBand* sender, TMPrintDocument* printDoc, TMPrintRecordDescription& description);

    // ---- Tokens (FunSysTokens.cpp) ----
    bool ExpandFieldText(AnsiString& text, int recordIndex, bool line, bool rate);
    static bool MatchToken(const AnsiString& text, int& position, const char* name);
    static AnsiString RateLabel(short rate, bool withPercent);

    // The VAT breakdown of the buffered lines, kept until the build ends.
    void ComputeBreakdown();
    // Refuses a line that would bring the breakdown sum it counts in (its
    // rate's, the exempt sales', the deposits') to the limit.
    void CheckBreakdownSum(const TowarRec& line) const;
    // Refuses the storno of the line at `index` when the sum it counts in,
    // added up in the order the other lines came in, would reach the limit
    // on the way.
    void CheckBreakdownSumWithout(int index) const;
    // The sum of the group's lines but the one at `skipped`, refused when
    // it reaches the limit on the way.
    TGroszeSys CheckedGroupSum(int group, int skipped) const;
    // The VAT breakdown of the receipt being built (empty outside the build).
    // After the rates come the exempt sales, the deposits sold and the
    // deposits returned (negative).
    std::unique_ptr<TBrlSetOfIntegers> StawkiRozbicia;
    std::vector<TGroszeSys> SumyBrutto;
    std::vector<TGroszeSys> SumyVat;

private:
    // The line as it joins the receipt; refused when it cannot be shown.
    static TowarRec NowaLinia(const AnsiString& name, const AnsiString& unit, short rate, long double quantity,
                              long double price, long double discount, short kind);
    // The index of the last buffered line with every value of `wanted`;
    // -1 when there is none.
    int ZnajdzLinie(const TowarRec& wanted) const;
    void CreateComponents();
    void ReadConfig();
    void ReadCashier();
    void PrintDocument();
    void PlaceFixedBand(TMPrintBand* band, bool summary);
    void PlaceRunBand(TMPrintBand* band, TMPrintBand* backup, int recordIndex, bool line);
};

#pragma once
// The positions of one document, held in memory by the document module
// (TDmKLVDokument::GetPozycje) and written with it: table PozDok, and the
// position texts of TekstPoz by meaning. One position is the current one;
// Dodaj appends a position and makes it current, SetIndeks moves.
//
// Amounts: a position keeps its net unit price after discount, its net
// value, tax and gross value. The setters work as on an invoice: the net
// value is price times quantity, the tax the net value times the rate, each
// rounded to two places half away from zero; VAT rates are in hundredths of
// a percent as table Vat holds them, -1 the exempt rate, which bears no tax.
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "outside/business/TKLVDodatkoweDanePozycji.h"

#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVTowar;
class TKLVBazaDanych;

struct TKLVPozycjaDok {
    int TowId = -1;
    int TypPozycji = 0;
    int VatId = -1;
    int Stawka = 0;  // hundredths of a percent (Vat.Stawka); -1 exempt
    int PoziomCenDomyslnej = 1;
    double CenaDomyslna = 0;
    double Ilosc = 0;
    double IloscMinus = 0;  // the outgoing quantity of a receipt-like position
    double IloscOpakowan = 0;
    double RabatProcentowy = 0;
    double CenaPrzedRabatem = 0;
    double CenaNetto = 0;
    double Netto = 0;
    double Podatek = 0;
    double Brutto = 0;
    // The net unit retail price of the goods when the position was made.
    double CenaDet = 0;
    // The warehouse price when the position carries one; else the stock
    // row's (GetCenaMag).
    std::optional<double> CenaMag;
    // The quantity counted, when one was entered (a stocktake's).
    std::optional<double> IloscRzeczywista;
    std::optional<TKLVDodatkoweDanePozycji> DodatkoweDane;
    std::map<int, AnsiString> Teksty;  // by meaning
    // The figures of the position in the document's foreign currency, when
    // the document has a currency view.
    bool Walutowa = false;
    double CenaWal = 0;
    double NettoWal = 0;
    double PodatekWal = 0;
    double BruttoWal = 0;
    // Of a stored position read back (Wczytaj): its number in the document,
    // its units per collective pack, and the order positions it realises
    // (document id, position number), in link order.
    int Kolejnosc = 0;
    double IleWZgrzewce = 0;
    std::vector<std::pair<int, int>> Powiazania;
    // The goods type and batch tracking the position was given (a service
    // the printout makes); -1: as its goods have them.
    int TypTowaru = -1;
    int SledzeniePartii = -1;
};

class TKMQuery;

class TDmKLVPozycjeDok {
public:
    explicit TDmKLVPozycjeDok(TDmKLVDokument* ADokument) : FDokument(ADokument) {}

    // Appends a position of the goods; it becomes the current one.
    void Dodaj(int ATowId);
    // Room for AIlosc more positions, for a caller that knows how many it
    // will add: the positions are not moved again as they come.
    void Rezerwuj(int AIlosc);
    int GetIloscPozycji() const { return static_cast<int>(FPozycje.size()); }
    // The current position's index; -1 without positions.
    int GetIndeks() const { return FIndeks; }
    // EListError outside 0..GetIloscPozycji()-1.
    void SetIndeks(int AIndeks);
    const TKLVPozycjaDok& Pozycja(int AIndeks) const;
    TKLVPozycjaDok& Biezaca();
    const TKLVPozycjaDok& Biezaca() const;

    void SetTypPozycji(int ATyp) { Biezaca().TypPozycji = ATyp; }
    int GetTypPozycji() const { return Biezaca().TypPozycji; }
    // Copies the goods' kind, VAT rate and retail price to the current
    // position. The warehouse and the flag are accepted for the callers'
    // sake.
    void AktualizujTypStawkeICeny(TDmKLVTowar* ATowar, int AMagId, bool AFlaga);
    // Takes the VAT rates ATowar read from table Vat for this document, when
    // the document has read none yet: a document made with a goods module
    // of its own need not read the table twice.
    void PrzyjmijStawkiVat(const TDmKLVTowar& ATowar);
    void UstawCeneDomyslna(int APoziomCen, double ACena);
    void SetTekstyPoz(int AZnaczenie, const AnsiString& ATekst);
    AnsiString GetTekstyPoz(int AZnaczenie) const;
    // The amount the current position's text of meaning AZnaczenie holds
    // ("." or "," as the decimal mark); false for an empty or unreadable
    // text.
    bool DekodujKwoteZTekstuPoz(int AZnaczenie, long double& AKwota) const;
    // The sale prices before a price change, in its text of meaning 63: up
    // to four amounts separated by ";" (a missing one is 0); false when the
    // text is empty or its first amount cannot be read.
    bool DekodujCenySprzedazyPrzedZmiana(long double (&ACeny)[4]) const;
    int GetStawka() const { return Biezaca().Stawka; }
    // The position's VAT rate by its id in table Vat; -1 when not known.
    int GetVatId() const { return Biezaca().VatId; }
    double GetRabatProcentowy() const { return Biezaca().RabatProcentowy; }
    // The document the positions belong to (may be null).
    TDmKLVDokument* GetDokument() const { return FDokument; }
    // The net part of a gross amount at a rate (unrounded).
    static double BruttoDoNetto(int AStawka, double ABrutto);
    // Price before discount, quantity, discount percent, packages and the
    // outgoing part of the quantity: the net unit price is the price less
    // the discount, rounded to two places; the position moves AIlosc less
    // AIloscMinus.
    void UstawJakFakture(double ACenaPrzedRabatem, double AIlosc, double ARabat, double AOpakowania,
                         double AIloscMinus);
    // Unit price, net value, quantity, packages, outgoing part: the value as
    // given.
    void UstawJakFakturePrzezWartosc(double ACena, double ANetto, double AIlosc, double AOpakowania,
                                     double AIloscMinus);
    // The current position's net value and tax in the price and quantity
    // part the selector names: 3 x part (0 whole, 1 plus, 2 minus) + price
    // (0 the document's, 1 retail, 2 warehouse). The document's price of
    // the whole quantity gives the stored amounts; every other selector is
    // price times quantity, and the tax that net times the rate, each
    // rounded to two places half away from zero.
    void NettoIPodatek(int AWKtorejCenie, double& ANetto, double& APodatek) const;
    double GetCenaPoRabacie() const { return Biezaca().CenaNetto; }
    double GetCenaPrzedRabatem() const { return Biezaca().CenaPrzedRabatem; }
    double GetCenaDet() const { return Biezaca().CenaDet; }
    // The incoming and the outgoing part of the quantity (the effective
    // quantity is their difference).
    double GetIloscPlus() const { return Biezaca().Ilosc + Biezaca().IloscMinus; }
    double GetIloscMinus() const { return Biezaca().IloscMinus; }
    bool GetWpisanoIloscRzeczywista() const { return Biezaca().IloscRzeczywista.has_value(); }
    double GetIloscRzeczywista() const { return Biezaca().IloscRzeczywista.value_or(0); }
    bool GetCzySaDodatkoweDanePozycji() const { return Biezaca().DodatkoweDane.has_value(); }
    // EListError when the position has none.
    const TKLVDodatkoweDanePozycji& GetDodatkoweDanePozycji() const;

    // --- Recipe positions ------------------------------------------------------
    // The current position's goods, sequence number (1-based, as stored)
    // and default price.
    int GetTowId() const { return Biezaca().TowId; }
    // Positions read back keep their stored number; new ones are numbered
    // as they will be stored, in order from 1.
    int GetKolejnosc() const { return Biezaca().Kolejnosc > 0 ? Biezaca().Kolejnosc : FIndeks + 1; }
    double GetCenaDomyslna() const { return Biezaca().CenaDomyslna; }
    // The warehouse price of the current position's goods in the document's
    // warehouse (Istw.CenaMag); 0 without a stock row.
    double GetCenaMag() const;
    // While one lives, GetCenaMag of these positions (and of copies made
    // meanwhile) answers from the stock rows read when it began: one
    // statement for a few hundred goods instead of one per position, for a
    // pass that asks every position its price (a printout summing the
    // margin). Once it is gone a read sees the price as it is then; goods it
    // did not read (a position changed since) and another warehouse are read
    // as without it.
    class TCenyMagPrzebiegu {
    public:
        explicit TCenyMagPrzebiegu(const TDmKLVPozycjeDok& APozycje);
        ~TCenyMagPrzebiegu();
        TCenyMagPrzebiegu(const TCenyMagPrzebiegu&) = delete;
        TCenyMagPrzebiegu& operator=(const TCenyMagPrzebiegu&) = delete;

        struct TCeny {
            int MagId = -1;
            std::unordered_map<int, double> PoTowarze;  // every goods read, 0 without a stock row
        };

    private:
        const TDmKLVPozycjeDok& FPozycje;
        std::shared_ptr<const TCeny> FCeny;
        std::weak_ptr<const TCeny> FPoprzednie;
    };
    // As on a goods receipt: the net unit price, the incoming quantity, a
    // flag accepted for the callers' sake, the outgoing quantity. The
    // position moves the incoming less the outgoing quantity; its net value
    // is the price times both parts together.
    void UstawJakPZ(double ACena, double AIloscPlus, int AOpcje, double AIloscMinus);
    // The same by values: the value of the incoming and of the outgoing
    // part. The net value is their difference, the unit price that value
    // over the quantity that moves (the incoming part's price when nothing
    // moves).
    void UstawJakPZPrzezWartosc(double AWartoscPlus, double AIloscPlus, int AOpcje, double AWartoscMinus,
                                double AIloscMinus);
    // The unit price of a value over a quantity (0 for no quantity).
    static double ObliczCeneNetto(double AIlosc, double AWartosc);
    void SetCenaDet(double ACena) { Biezaca().CenaDet = ACena; }
    void SetCenaMag(double ACena) { Biezaca().CenaMag = ACena; }
    // Removes the current position. The position after it becomes current,
    // or the new last one when it was the last; -1 when none is left.
    void UsunBiezaca();
    // Sums the positions into the document (TDmKLVDokument::WysumujPozycje);
    // the other arguments are accepted for the callers' sake.
    void WysumujPozycjeDokumentu(bool AFlaga, void* APostep, int AOpcja1, int AOpcja2, int AProcent, void* AVat);

    bool GetZmienione() const { return FZmienione; }

    // --- Stored positions read back (TDmKLVPozycjeDokOdczyt.cpp) --------------
    // Replaces the positions with the stored ones of the document (a shop
    // copy of ASklepId when it is 0 or more, the goods mapped to the central
    // ids), in position order, with their links, and for a central document
    // their prices and amounts; nothing counts as changed.
    void Wczytaj(TKLVBazaDanych* ABaza, int ADokId, int ASklepId);
    // The quantity the position moves (IloscPlus - IloscMinus).
    double GetIloscEfektywna() const { return Biezaca().Ilosc; }
    double GetIleWZgrzewce() const { return Biezaca().IleWZgrzewce; }
    int GetIlePowiazanychPozycji() const { return static_cast<int>(Biezaca().Powiazania.size()); }
    int GetDokIdPowiazanejPozycji(int AIndeks) const;
    int GetKolejnoscPowiazanejPozycji(int AIndeks) const;
    void Wyczysc();
    // Replaces the stored positions of the document, with their texts (a
    // document written for the first time has none to replace); answers how
    // many texts were cut to the 255 characters a retail text holds.
    int Zapisz(TKLVBazaDanych* ABaza, int ADokId, bool ANowyDokument);

    // --- Positions gathered from other documents ----------------------------
    // Removes every position (the event is accepted for the callers' sake).
    void UsunWszystkie(void* AZdarzenie);
    // The current position of AZ onto the current one here: prices, rate,
    // quantities, values and texts; with ANegacja quantities and values
    // change sign. The copy is numbered anew and realises no order.
    void KopiujBiezacaPozycje(const TDmKLVPozycjeDok* AZ, bool ANegacja);
    // Orders the positions by their goods, positions of one goods in the
    // order they had; the first becomes current.
    void Uporzadkuj();
    // The current position's VAT rate (hundredths of a percent, -1 exempt)
    // with the VAT id of that rate; its goods type and batch tracking.
    void SetStawka(int AStawka);
    void SetTypTowaru(int ATyp) { Biezaca().TypTowaru = ATyp; }
    int GetTypTowaru() const { return Biezaca().TypTowaru; }
    void SetSledzeniePartii(int ASledzenie) { Biezaca().SledzeniePartii = ASledzenie; }
    int GetSledzeniePartii() const { return Biezaca().SledzeniePartii; }

private:
    int StawkaVat(int AVatId);

    TDmKLVDokument* FDokument;
    std::vector<TKLVPozycjaDok> FPozycje;
    std::map<int, int> FStawki;  // VatId -> rate, read once per document
    // The read of a goods' warehouse price, prepared once and kept for every
    // position a printout asks it for (copies of the positions share it).
    mutable std::shared_ptr<TKMQuery> FZapytanieCenyMag;
    // The prices of the pass that reads them all at once, while it lasts.
    mutable std::weak_ptr<const TCenyMagPrzebiegu::TCeny> FCenyPrzebiegu;
    int FIndeks = -1;
    bool FZmienione = false;
};

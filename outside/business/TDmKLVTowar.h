#pragma once
// The goods record module: one row of Towar, or a shop's goods row
// (SklepTowar, keyed by the shop's own goods id).
//
// Beside the row it reads, on first use after each Odczytaj, the goods'
// extra codes (TowKod), suppliers (TowDostawca), own values of category
// parameters (TowParametr), product-data values (TowWartoscWB) and
// pictures (TowZdjecie, names only: each picture's bytes come on demand).
//
// A caller that reads many goods in a known order (the goods list writer)
// announces the ids first (ZapowiedzOdczyty). The module then reads the row
// and, when first asked, each sub-table for the next BlokOdczytu announced
// ids in one statement per table, and answers each read from those rows (a
// picture's bytes are still read one picture at a time): a read by id costs a statement per goods item and table, which is most of
// a large list's time. The values are the ones a read by id gives (the same
// columns, the same per-goods order); an id the block does not hold is read
// alone.

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "outside/business/TDmKLVElement.h"

class TDmKLVListaElementow;
class TKLVTowZdjecia;
class TKLVWartosciWiseBase;

// The goods' prices from before a running promotion, in the storage order
// retail, wholesale, additional, night.
struct TKLVTowStareCeny {
    bool Trwa = false;
    long double Ceny[4] = {0, 0, 0, 0};
    bool CzyTrwaPromocja() const { return Trwa; }
};

class TDmKLVTowar : public TDmKLVElement {
    BRL_CLASS(TDmKLVTowar, TDmKLVElement)
    TDmKLVTowar(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);
    // The template (a module to copy settings from) is accepted for the
    // callers' sake.
    TDmKLVTowar(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, TDmKLVTowar* AWzor);
    ~TDmKLVTowar() override;

    void Odczytaj(int AId) override;
    void OdczytajKopieZeSklepu(int ASklepId, int AId, bool AZablokuj) override;
    void OtworzNowy() override;
    // Drops what was read ahead: the module's own write would outdate it.
    void ZapiszZmiany() override;

    // The ids the caller will read next, in its order; an empty list ends
    // the reading ahead. Blocks hold up to BlokOdczytu ids: a statement of
    // that many ids stays well inside every engine's limits. AKolumny: the
    // columns of Towar the caller reads of those goods, TowId among them
    // (all by default); a block holds only those, so asking one of its goods
    // for another column raises, as for a column the table lacks. A goods
    // item read alone has every column.
    void ZapowiedzOdczyty(std::vector<int> AIdsy, const AnsiString& AKolumny = "*");
    static constexpr int BlokOdczytu = 500;
    // Whether the database still holds the goods item.
    bool CzyIstnieje(int AId) const;

    AnsiString GetKod() const { return GetTekst("Kod"); }
    AnsiString GetKodGlowny() const { return GetTekst("Kod"); }
    AnsiString GetNazwa() const { return GetTekst("Nazwa"); }
    int GetTypTowaru() const { return GetInt("TypTowaru"); }
    // Whether goods of the type move stock: every type but the services (1).
    static bool CzyTypTowaruZmieniaStan(int ATyp) { return ATyp != 1; }
    double GetCenaHurt() const { return GetLiczba("CenaHurt"); }
    double GetCenaEw() const { return GetLiczba("CenaEw"); }
    // --- Prices and kinds the order import reads -----------------------------
    int GetVatId() const { return GetInt("VatId", -1); }

    // --- What the goods' list file reads ----------------------------------------
    int GetPrefPlu() const { return GetInt("PrefPlu"); }
    AnsiString GetKodSklepu() const { return GetTekst("KodSklepu"); }
    AnsiString GetCKU() const { return GetTekst("CKU"); }
    bool GetAktywny() const { return GetFlaga("Aktywny"); }
    AnsiString GetSkrot() const { return GetTekst("Skrot"); }
    // 0 none, 1 to 6 the batch-tracking kinds (3: by carton; 5 pattern and
    // 6 recipe for the order import).
    int GetSledzeniePartii() const { return GetInt("SledzeniePartii"); }
    // The VAT rate's id (Vat.VatId).
    short GetStawka() const { return static_cast<short>(GetInt("VatId")); }
    // The VAT rates as table Vat held them when this module first read a
    // goods item (VatId -> Stawka rounded); null before that read.
    const std::map<int, int>* GetStawkiVatZTabeli() const { return FStawkiWczytane ? &FStawkiZTabeli : nullptr; }
    AnsiString GetIndeks1() const { return GetTekst("Indeks1"); }
    AnsiString GetIndeks2() const { return GetTekst("Indeks2"); }
    int GetAsId() const { return GetInt("AsId", -1); }
    int GetJMId() const { return GetInt("JmId", -1); }
    int GetWaga() const { return GetInt("Waga"); }
    int GetWysokosc() const { return GetInt("Wysokosc"); }
    int GetSzerokosc() const { return GetInt("Szerokosc"); }
    int GetGlebokosc() const { return GetInt("Glebokosc"); }
    double GetIleWZgrzewce() const { return GetLiczba("IleWZgrzewce"); }
    // The grammage of the goods (0 when not stored).
    double GetGramatura() const { return GetLiczba("Gramatura"); }
    // How much of its main component a recipe product takes (0: none kept).
    double GetIloscGlownegoSkladnika() const { return GetLiczba("IloscGlownegoSkladnika"); }
    double GetIleNaPalecie() const { return GetLiczba("IleNaPalecie"); }
    // How the goods is stored: 0 on pallets, 1 loose, 2 in layers.
    int GetSkladowanie() const { return GetInt("Skladowanie"); }
    double GetIleWCalosci() const { return GetLiczba("IleWCalosci"); }
    AnsiString GetKodCN() const { return GetTekst("KodCN"); }
    bool GetPodlegaOO() const { return GetFlaga("PodlegaOO"); }
    bool GetPodlegaMPP() const { return GetFlaga("PodlegaMPP"); }
    int GetStatusZam() const { return GetInt("StatusZam"); }
    TDateTime GetNowoscOd() const { return GetData("NowoscOd"); }
    int GetNowoscPrzez() const { return GetInt("NowoscPrzez"); }
    double GetKosztTransportu() const { return GetLiczba("KosztTransportu"); }
    double GetKosztPrzechowywania() const { return GetLiczba("KosztPrzechowywania"); }
    double GetKosztInny() const { return GetLiczba("KosztInny"); }
    bool GetUstawionoMinCenaSpTILLRO() const { return !Pole("MinCenaSpTILLRO").Null; }
    long double GetMinCenaSpTILLRO() const { return GetLiczba("MinCenaSpTILLRO"); }
    bool GetAktywnySklepInternetowy() const { return GetFlaga("AktywnySI"); }
    AnsiString GetNazwaSklepInternetowy() const { return GetTekst("NazwaSI"); }
    // Prices are stored net.
    long double GetCenaDet() const { return GetLiczba("CenaDet"); }
    long double GetCenaNoc() const { return GetLiczba("CenaNoc"); }
    long double GetCenaDod() const { return GetLiczba("CenaDod"); }
    double GetMarza() const { return GetLiczba("Marza"); }
    double GetNocNarzut() const { return GetLiczba("NocNarzut"); }
    double GetHurtRabat() const { return GetLiczba("HurtRabat"); }
    double GetRabatKasowy() const { return GetLiczba("RabatKasowy"); }
    int GetJakieZmianyCen() const { return GetInt("JakieZmianyCen"); }
    int GetOpakId() const { return GetInt("OpakId", -1); }
    double GetIleWOpak() const { return GetLiczba("IleWOpak"); }
    bool GetTandem() const { return GetFlaga("Tandem"); }
    int GetArtId() const { return GetInt("ArtId", -1); }
    int GetKatId() const { return GetInt("KatId", -1); }
    int GetProducent() const { return GetInt("ProducentId", -1); }
    AnsiString GetOpis1() const { return GetTekst("Opis1"); }
    AnsiString GetOpis2() const { return GetTekst("Opis2"); }
    AnsiString GetOpis3() const { return GetTekst("Opis3"); }
    AnsiString GetOpis4() const { return GetTekst("Opis4"); }
    AnsiString GetNotatki() const { return GetTekst("Notatki"); }
    AnsiString GetUwagiDoDostaw() const { return GetTekst("UwagiDoDostaw"); }
    int GetNrDrukarki() const { return GetInt("NrDrukarki"); }
    AnsiString GetPlikZdjecia() const { return GetTekst("PlikZdjecia"); }
    TDateTime GetZmiana() const { return GetData("Zmiana"); }

    TKLVTowStareCeny GetStareCeny() const;

    // --- What the order import writes of a new goods item --------------------
    // A module made with the template constructor is a new record at once.
    void SetTypTowaru(int A) { SetInt("TypTowaru", A); }
    void SetKodGlowny(const AnsiString& A) { SetTekst("Kod", A); }
    void SetNazwa(const AnsiString& A) { SetTekst("Nazwa", A); }
    // The VAT rate in hundredths of a percent: the goods get the taxed rate
    // of table Vat with that value; EKLVExceptionBase when there is none.
    void SetStawka(int AStawka);
    void SetAsId(int A) { SetInt("AsId", A); }
    // The tills flag; the web-shop mark (WysylajNaSI) is a column of its own,
    // which a goods selection of the export filters on.
    void SetWysylacNaKasy(bool A) { SetInt("WysylajNaKasy", A ? 1 : 0); }
    void SetAktywny(bool A) { SetInt("Aktywny", A ? 1 : 0); }
    void SetJakieZmianyCen(int A) { SetInt("JakieZmianyCen", A); }
    // The first goods item (by id) of exactly that name; -1 when none.
    static int ZnajdzTowarPoNazwie(TDmKLVWDWykazy* AWykazy, const AnsiString& ANazwa);
    // The lowest prices of the last 30 days, in the storage order retail,
    // wholesale, additional, night.
    void GetNajnizszeCenySprzedazy(long double (&ACeny)[4]) const;

    // The extra codes, in their order.
    int GetIloscKodowDodatkowych();
    AnsiString GetKodyDodatkowe(int AIndeks);
    double GetIlosciWKodachDodatkowych(int AIndeks);
    AnsiString GetSkrotyKodowDodatkowych(int AIndeks);
    int GetPoziomyCenKodowDodatkowych(int AIndeks);
    int GetPrefPluKodowDodatkowych(int AIndeks);

    // The suppliers, in their order (id: the supplier's customer id); the
    // list belongs to the module.
    TDmKLVListaElementow* GetDostawcy();
    // The goods' own value of a category parameter; false when it has none.
    bool CzyJestWartoscParametru(int AParamId, int& AWartosc);
    // The goods' product-data values; they belong to the module.
    TKLVWartosciWiseBase* GetWartosciWiseBase();
    // The goods' pictures; they belong to the module.
    TKLVTowZdjecia* GetZdjecia();

protected:
    AnsiString Tabela() const override { return "Towar"; }
    AnsiString PoleId() const override { return "TowId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepTowar"; }
    void PrzedZapisemNowego() override;

private:
    struct TKodDodatkowy {
        AnsiString Kod;
        double Ilosc = 0;
        AnsiString Skrot;
        int PoziomCen = 0;
        int PrefPlu = 0;
    };
    struct TBlokOdczytu;
    void ZapomnijDodatki();
    const TKodDodatkowy* Kod(int AIndeks);
    void WczytajStawkiVat();
    // The announced row of AId, reading its block first when no block holds
    // it; null when AId was not announced or its block lacks it.
    const TWierszRekordu* WierszZBloku(int AId);
    void WczytajBlok(size_t APoczatek);
    // Whether the record read last came from the block, so its sub-tables
    // come from there too.
    bool ZBloku() const;
    TBlokOdczytu& Blok() const { return *FBlok; }
    void WczytajKodyBloku();
    void WczytajDostawcowBloku();
    void WczytajParametryBloku();
    void WczytajWartosciWBBloku();
    void WczytajZdjeciaBloku();

    bool FStawkiWczytane = false;
    std::map<int, int> FStawkiZTabeli;  // VatId -> Vat.Stawka as stored, rounded
    bool FKodyWczytane = false;
    std::vector<TKodDodatkowy> FKody;
    bool FParametryWczytane = false;
    std::vector<std::pair<int, int>> FParametry;  // parameter id, value
    std::unique_ptr<TDmKLVListaElementow> FDostawcy;
    std::unique_ptr<TKLVWartosciWiseBase> FWartosciWB;
    std::unique_ptr<TKLVTowZdjecia> FZdjecia;
    std::vector<int> FZapowiedziane;
    AnsiString FKolumnyZapowiedzi = "*";
    std::unordered_map<int, size_t> FPozycjeZapowiedzi;  // id -> first place in FZapowiedziane
    std::unique_ptr<TBlokOdczytu> FBlok;
    bool FZBloku = false;
};

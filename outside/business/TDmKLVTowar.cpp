#include "outside/business/TDmKLVTowar.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMParam.h"
#include "library/data/TMParams.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVParametryWiseBase.h"
#include "outside/business/TKLVTowZdjecia.h"
#include "outside/business/detail/OdczytyZachowane_p.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// The goods item's id as the statement's parameter, typed by ATabela's
// column, so that every goods item runs the same statement text; the rows
// of one goods item are few.
void UstawTowId(TKMQuery& AZapytanie, const AnsiString& ATabela, int ATowId) {
    AZapytanie.SetBoundedResult(true);
    AZapytanie.SetTypeTable(ATabela);
    TMParam* towId = AZapytanie.ParamByName("TowId");
    towId->SetTypeField("TowId");
    towId->SetAsInteger(ATowId);
}

class TListaDostawcowTowaru : public TDmKLVListaElementow {
public:
    explicit TListaDostawcowTowaru(TDmKLVWDWykazy* AWykazy) : TDmKLVListaElementow(nullptr, AWykazy, false) {}
    int TowId = -1;
    // The goods' suppliers as a block read them, in the select's order.
    void UstawWiersze(const std::vector<std::pair<int, AnsiString>>& AWiersze) { PrzyjmijWiersze(AWiersze); }

protected:
    AnsiString Zapytanie() const override {
        return "select D.KontrId, K.Nazwa from TowDostawca D left join Kontrahent K on K.KontrId = D.KontrId "
               "where D.TowId = :TowId";
    }
    void UstawParametry(TKMQuery& AZapytanie) const override { UstawTowId(AZapytanie, "TowDostawca", TowId); }
    AnsiString DomyslneSortowanie() const override { return "D.Nr"; }
};

// One read-ahead statement over the block's ids, open while it lives:
// AIdsy bound to the markers of the block's list, typed by ATabela's TowId;
// a block is small. A list of markers is one text for every block of its
// length, kept by the hub from one block (one order's goods) to the next; a
// list of ids written out is a text of its own, read once.
class TOdczytBloku {
public:
    TOdczytBloku(TDmKLVWDWykazy* AWykazy, TKLVBazaDanych* ABaza, const AnsiString& ASQL, const AnsiString& ATabela,
                 const std::vector<int>& AIdsy) {
        bool nowy = true;
        if (AIdsy.empty()) {
            FWlasne = std::make_unique<TKMQuery>(nullptr);
            ABaza->PowiazQuery(FWlasne.get());
            FWlasne->SetForwardOnly(true);
            FWlasne->SetBoundedResult(true);
            FWlasne->GetSQL()->SetText(ASQL);
            FZapytanie = FWlasne.get();
            FKolumny = &FWlasneKolumny;
        } else {
            klv_detail::TOdczytZachowany& odczyt = AWykazy->GetOdczytyZachowane()->Odczyt(ABaza, ASQL, nowy);
            FZapytanie = odczyt.Zapytanie.get();
            FKolumny = &odczyt.Kolumny;
        }
        TMParams* params = FZapytanie->GetParams();
        if (nowy) {
            FZapytanie->SetTypeTable(ATabela);
            for (size_t i = 0; i < AIdsy.size(); ++i) params->GetParams(static_cast<int>(i))->SetTypeField("TowId");
        }
        for (size_t i = 0; i < AIdsy.size(); ++i) params->GetParams(static_cast<int>(i))->SetAsInteger(AIdsy[i]);
        FZapytanie->Open();
    }
    // A kept read holds no cursor between blocks.
    ~TOdczytBloku() { FZapytanie->Close(); }
    TOdczytBloku(const TOdczytBloku&) = delete;
    TOdczytBloku& operator=(const TOdczytBloku&) = delete;

    TKMQuery& Zapytanie() { return *FZapytanie; }
    // The record keys of its columns as last worked out for its text.
    std::shared_ptr<const TKLVKolumnyRekordu>& Kolumny() { return *FKolumny; }

private:
    std::unique_ptr<TKMQuery> FWlasne;
    std::shared_ptr<const TKLVKolumnyRekordu> FWlasneKolumny;
    TKMQuery* FZapytanie = nullptr;
    std::shared_ptr<const TKLVKolumnyRekordu>* FKolumny = nullptr;
};

// The lengths a block's list of ids is padded to: small blocks of about the
// same size (an order's goods) run one prepared statement instead of a text
// of their own each. A longer block (a walk over many goods) runs seldom
// enough to list its ids in the text.
constexpr size_t DlugosciListy[] = {10, 20, 50};

// A long block names its range alone while the range holds fewer than nine
// ids per eight of the block. A row of another goods item costs about as
// much to fetch and drop as a row the block wants, and a listed id costs a
// tenth or so more than a row of the range, so the range stops paying at
// about a tenth more rows than the block wants (the export benchmark's
// block reads by the spacing of the ids, both engines). A sparser block
// lists its ids.
constexpr long long ZakresNaBlok = 9, IdsyBloku = 8;

}  // namespace

// The rows of one block of announced goods. Each sub-table is read on the
// first request of any goods item of the block, so a writer that never
// asks for a sub-table never reads it.
struct TDmKLVTowar::TBlokOdczytu {
    std::unordered_set<int> Idsy;
    // Up to the longest of DlugosciListy ids: ":Id0, :Id1, ...", one marker
    // for each of IdsyListy, the block's ids with the last one repeated up to
    // the next of DlugosciListy (a repeated id adds no row to an "in" list).
    // More ids: the range alone (TylkoZakres), or "1, 2, 3" (ids of our own
    // set, never outside text) with IdsyListy empty.
    AnsiString ListaIdsy;
    std::vector<int> IdsyListy;
    // A long list also names the range its ids span: PostgreSQL plans a long
    // "in" list as one probe of the index per id, which it prices above a
    // scan of a small table, so without the range each block of a walk would
    // read a whole sub-table and the walk would grow with the square of the
    // goods. The range selects no other row.
    AnsiString ZakresIdsy;
    // A long block whose ids fill most of the range they span (a walk in id
    // order) names the range alone, its two ends bound in IdsyListy: one
    // scan of the index instead of a descent per id, which deepens as the
    // table grows, and one prepared text for every such block instead of a
    // list planned anew per block. The range may hold goods of other blocks;
    // their rows are dropped as they come.
    bool TylkoZakres = false;
    // "AKolumna in (...)", with the range when the list has one, or the
    // bound range alone.
    AnsiString Warunek(const AnsiString& AKolumna) const {
        if (TylkoZakres) return AKolumna + " between :IdOd and :IdDo";
        AnsiString warunek = AKolumna + " in (" + ListaIdsy + ")";
        if (!ZakresIdsy.empty()) warunek += " and " + AKolumna + ZakresIdsy;
        return warunek;
    }
    // Whether a row of goods item AId belongs to the block.
    bool Nalezy(int AId) const { return !TylkoZakres || Idsy.count(AId) != 0; }
    // Hands on every row of a read of the block whose goods item (ATowId)
    // is one of the block's: a read of the range alone brings those of
    // other goods too.
    template <typename TWiersz>
    void KazdyWiersz(TKMQuery& AQ, const TMField* ATowId, TWiersz AWiersz) const {
        for (; !AQ.GetEof(); AQ.Next())
            if (const int id = ATowId->GetAsInteger(); Nalezy(id)) AWiersz(id);
    }
    std::unordered_map<int, TWierszRekordu> Wiersze;
    bool KodyWczytane = false;
    std::unordered_map<int, std::vector<TKodDodatkowy>> Kody;
    bool DostawcyWczytani = false;
    std::unordered_map<int, std::vector<std::pair<int, AnsiString>>> Dostawcy;
    bool ParametryWczytane = false;
    std::unordered_map<int, std::vector<std::pair<int, int>>> Parametry;
    bool WartosciWBWczytane = false;
    std::unordered_map<int, std::vector<std::pair<int, AnsiString>>> WartosciWB;
    bool ZdjeciaWczytane = false;
    std::unordered_map<int, std::vector<TKLVNazwaZdjecia>> Zdjecia;
};

TDmKLVTowar::TDmKLVTowar(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

TDmKLVTowar::TDmKLVTowar(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, TDmKLVTowar* /*AWzor*/)
    : TDmKLVElement(AOwner, AWykazy) {
    TDmKLVElement::OtworzNowy();
}

TDmKLVTowar::~TDmKLVTowar() = default;

void TDmKLVTowar::ZapomnijDodatki() {
    FZBloku = false;
    FKodyWczytane = false;
    FKody.clear();
    FParametryWczytane = false;
    FParametry.clear();
    FDostawcy.reset();
    FWartosciWB.reset();
    FZdjecia.reset();
}

void TDmKLVTowar::WczytajStawkiVat() {
    // One read per module: a writer that reuses the module for every goods
    // item asks for the rates once.
    if (FStawkiWczytane) return;
    // A handful of rates: one round trip, no server-side cursor. Every
    // module asks the same, so the hub keeps the read.
    TKLVBazaDanych* db = GetBazaDanych();
    bool nowy = false;
    TKMQuery& q = *GetWykazy()->GetOdczytyZachowane()->Odczyt(db, "select VatId, Stawka from Vat", nowy).Zapytanie;
    q.Open();
    const TKMQueryCloser zamknij(q);
    std::map<int, long double> rates;
    FStawkiZTabeli.clear();
    // Rates are stored in hundredths of a per cent, the exempt rate as -1.
    for (; !q.GetEof(); q.Next()) {
        const long double stored = q.FieldByName("Stawka")->GetAsFloat();
        const int vatId = q.FieldByName("VatId")->GetAsInteger();
        rates[vatId] = stored > 0 ? stored / 100.0L : 0.0L;
        FStawkiZTabeli[vatId] = static_cast<int>(std::lround(q.FieldByName("Stawka")->GetAsFloat()));
    }
    UstawStawkiVat(rates);
    FStawkiWczytane = true;
}

void TDmKLVTowar::Odczytaj(int AId) {
    ZapomnijDodatki();
    WczytajStawkiVat();
    if (const TWierszRekordu* row = WierszZBloku(AId)) {
        PrzyjmijWiersz(AId, *row);
        FZBloku = true;
        return;
    }
    TDmKLVElement::Odczytaj(AId);
}

void TDmKLVTowar::OdczytajKopieZeSklepu(int ASklepId, int AId, bool AZablokuj) {
    // A copy's id is the shop's own: nothing read for a central goods item,
    // alone or in a block, belongs to it.
    ZapomnijDodatki();
    TDmKLVElement::OdczytajKopieZeSklepu(ASklepId, AId, AZablokuj);
}

void TDmKLVTowar::ZapiszZmiany() {
    FBlok.reset();
    FZBloku = false;
    TDmKLVElement::ZapiszZmiany();
}

void TDmKLVTowar::ZapowiedzOdczyty(std::vector<int> AIdsy, const AnsiString& AKolumny) {
    FBlok.reset();
    FZBloku = false;
    FZapowiedziane = std::move(AIdsy);
    FKolumnyZapowiedzi = AKolumny;
    FPozycjeZapowiedzi.clear();
    for (size_t i = 0; i < FZapowiedziane.size(); ++i) FPozycjeZapowiedzi.emplace(FZapowiedziane[i], i);
}

const TDmKLVElement::TWierszRekordu* TDmKLVTowar::WierszZBloku(int AId) {
    if (!FBlok || !FBlok->Idsy.count(AId)) {
        const auto announced = FPozycjeZapowiedzi.find(AId);
        if (announced == FPozycjeZapowiedzi.end()) return nullptr;
        WczytajBlok(announced->second);
    }
    // A goods item missing from its block (gone, or not yet stored when the
    // block was read) is asked for alone, which says what the database holds now.
    const auto row = FBlok->Wiersze.find(AId);
    return row == FBlok->Wiersze.end() ? nullptr : &row->second;
}

void TDmKLVTowar::WczytajBlok(size_t APoczatek) {
    auto block = std::make_unique<TBlokOdczytu>();
    const size_t end = std::min(FZapowiedziane.size(), APoczatek + BlokOdczytu);
    for (size_t i = APoczatek; i < end; ++i)
        if (block->Idsy.insert(FZapowiedziane[i]).second) block->IdsyListy.push_back(FZapowiedziane[i]);
    const auto dlugosc = std::find_if(std::begin(DlugosciListy), std::end(DlugosciListy),
                                      [&](size_t ADlugosc) { return ADlugosc >= block->IdsyListy.size(); });
    if (dlugosc == std::end(DlugosciListy)) {
        const auto [najmniejszy, najwiekszy] = std::minmax_element(block->IdsyListy.begin(), block->IdsyListy.end());
        const int od = *najmniejszy, ido = *najwiekszy;
        if ((static_cast<long long>(ido) - od + 1) * IdsyBloku <
            ZakresNaBlok * static_cast<long long>(block->IdsyListy.size())) {
            block->TylkoZakres = true;
            block->IdsyListy = {od, ido};
        } else {
            for (int towId : block->IdsyListy)
                block->ListaIdsy += (block->ListaIdsy.empty() ? "" : ", ") + IntToStr(towId);
            block->ZakresIdsy = " between " + IntToStr(od) + " and " + IntToStr(ido);
            block->IdsyListy.clear();
        }
    } else if (!block->IdsyListy.empty()) {
        block->IdsyListy.resize(*dlugosc, block->IdsyListy.back());
        for (size_t i = 0; i < block->IdsyListy.size(); ++i)
            block->ListaIdsy += (i == 0 ? ":Id" : ", :Id") + IntToStr(static_cast<int>(i));
    }
    FBlok.reset();
    TKLVBazaDanych* db = GetBazaDanych();
    TOdczytBloku odczyt(GetWykazy(), db,
                        "select " + FKolumnyZapowiedzi + " from Towar where " + block->Warunek("TowId"), "Towar",
                        block->IdsyListy);
    TKMQuery& q = odczyt.Zapytanie();
    TMField* id = q.FieldByName("TowId");
    const TKolumnyWiersza& columns = KolumnyZapytania(q, odczyt.Kolumny());
    block->KazdyWiersz(q, id, [&](int towId) { block->Wiersze.emplace(towId, WierszZapytania(q, columns)); });
    FBlok = std::move(block);
}

bool TDmKLVTowar::ZBloku() const { return FZBloku && FBlok && FBlok->Idsy.count(GetId()); }

void TDmKLVTowar::WczytajKodyBloku() {
    if (Blok().KodyWczytane) return;
    TKLVBazaDanych* db = GetBazaDanych();
    TOdczytBloku odczyt(GetWykazy(), db,
                        "select TowId, Kod, Ilosc, Skrot, PoziomCen, PrefPlu from TowKod where " +
                            Blok().Warunek("TowId") + " order by TowId, Nr",
                        "TowKod", Blok().IdsyListy);
    TKMQuery& q = odczyt.Zapytanie();
    TMField* towId = q.FieldByName("TowId");
    TMField* kod = q.FieldByName("Kod");
    TMField* ilosc = q.FieldByName("Ilosc");
    TMField* skrot = q.FieldByName("Skrot");
    TMField* poziom = q.FieldByName("PoziomCen");
    TMField* plu = q.FieldByName("PrefPlu");
    Blok().KazdyWiersz(q, towId, [&](int id) {
        TKodDodatkowy k;
        k.Kod = kod->GetAsString();
        k.Ilosc = ilosc->GetAsFloat();
        k.Skrot = skrot->GetAsString();
        k.PoziomCen = poziom->GetAsInteger();
        k.PrefPlu = plu->GetAsInteger();
        Blok().Kody[id].push_back(std::move(k));
    });
    Blok().KodyWczytane = true;
}

void TDmKLVTowar::WczytajDostawcowBloku() {
    if (Blok().DostawcyWczytani) return;
    TKLVBazaDanych* db = GetBazaDanych();
    TOdczytBloku odczyt(GetWykazy(), db,
                        "select D.TowId, D.KontrId, K.Nazwa from TowDostawca D left join Kontrahent K on K.KontrId = "
                        "D.KontrId where " +
                            Blok().Warunek("D.TowId") + " order by D.TowId, D.Nr",
                        "TowDostawca", Blok().IdsyListy);
    TKMQuery& q = odczyt.Zapytanie();
    Blok().KazdyWiersz(q, q.GetFields()->GetFields(0), [&](int id) {
        Blok().Dostawcy[id].emplace_back(q.GetFields()->GetFields(1)->GetAsInteger(),
                                         q.GetFields()->GetFields(2)->GetAsString());
    });
    Blok().DostawcyWczytani = true;
}

void TDmKLVTowar::WczytajParametryBloku() {
    if (Blok().ParametryWczytane) return;
    TKLVBazaDanych* db = GetBazaDanych();
    TOdczytBloku odczyt(GetWykazy(), db,
                        "select TowId, ParamId, Wartosc from TowParametr where " + Blok().Warunek("TowId"),
                        "TowParametr", Blok().IdsyListy);
    TKMQuery& q = odczyt.Zapytanie();
    TMField* towId = q.FieldByName("TowId");
    TMField* paramId = q.FieldByName("ParamId");
    TMField* wartosc = q.FieldByName("Wartosc");
    Blok().KazdyWiersz(
        q, towId, [&](int id) { Blok().Parametry[id].emplace_back(paramId->GetAsInteger(), wartosc->GetAsInteger()); });
    Blok().ParametryWczytane = true;
}

void TDmKLVTowar::WczytajWartosciWBBloku() {
    if (Blok().WartosciWBWczytane) return;
    TKLVBazaDanych* db = GetBazaDanych();
    TOdczytBloku odczyt(GetWykazy(), db,
                        "select TowId, ParamWBId, Tekst from TowWartoscWB where " + Blok().Warunek("TowId") +
                            " order by TowId, ParamWBId",
                        "TowWartoscWB", Blok().IdsyListy);
    TKMQuery& q = odczyt.Zapytanie();
    TMField* towId = q.FieldByName("TowId");
    TMField* paramId = q.FieldByName("ParamWBId");
    TMField* tekst = q.FieldByName("Tekst");
    Blok().KazdyWiersz(
        q, towId, [&](int id) { Blok().WartosciWB[id].emplace_back(paramId->GetAsInteger(), tekst->GetAsString()); });
    Blok().WartosciWBWczytane = true;
}

bool TDmKLVTowar::CzyIstnieje(int AId) const {
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select TowId from Towar where TowId = :TowId");
    UstawTowId(q, "Towar", AId);
    q.Open();
    return !q.GetEof();
}

void TDmKLVTowar::OtworzNowy() {
    ZapomnijDodatki();
    TDmKLVElement::OtworzNowy();
}

TKLVTowStareCeny TDmKLVTowar::GetStareCeny() const {
    TKLVTowStareCeny old;
    old.Trwa = GetFlaga("TrwaPromocja");
    old.Ceny[0] = GetLiczba("StaraCenaDet");
    old.Ceny[1] = GetLiczba("StaraCenaHurt");
    old.Ceny[2] = GetLiczba("StaraCenaDod");
    old.Ceny[3] = GetLiczba("StaraCenaNoc");
    return old;
}

void TDmKLVTowar::GetNajnizszeCenySprzedazy(long double (&ACeny)[4]) const {
    ACeny[0] = GetLiczba("NajnizszaCenaDet");
    ACeny[1] = GetLiczba("NajnizszaCenaHurt");
    ACeny[2] = GetLiczba("NajnizszaCenaDod");
    ACeny[3] = GetLiczba("NajnizszaCenaNoc");
}

const TDmKLVTowar::TKodDodatkowy* TDmKLVTowar::Kod(int AIndeks) {
    GetIloscKodowDodatkowych();
    if (AIndeks < 0 || AIndeks >= static_cast<int>(FKody.size())) return nullptr;
    return &FKody[AIndeks];
}

int TDmKLVTowar::GetIloscKodowDodatkowych() {
    if (!FKodyWczytane && ZBloku()) {
        WczytajKodyBloku();
        const auto found = Blok().Kody.find(GetId());
        FKody = found == Blok().Kody.end() ? std::vector<TKodDodatkowy>() : found->second;
        FKodyWczytane = true;
    }
    if (!FKodyWczytane) {
        FKody.clear();
        TKMQuery q(nullptr);
        GetBazaDanych()->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(
            "select Kod, Ilosc, Skrot, PoziomCen, PrefPlu from TowKod where TowId = :TowId order by Nr");
        UstawTowId(q, "TowKod", GetId());
        q.Open();
        for (; !q.GetEof(); q.Next()) {
            TKodDodatkowy k;
            k.Kod = q.FieldByName("Kod")->GetAsString();
            k.Ilosc = q.FieldByName("Ilosc")->GetAsFloat();
            k.Skrot = q.FieldByName("Skrot")->GetAsString();
            k.PoziomCen = q.FieldByName("PoziomCen")->GetAsInteger();
            k.PrefPlu = q.FieldByName("PrefPlu")->GetAsInteger();
            FKody.push_back(k);
        }
        FKodyWczytane = true;
    }
    return static_cast<int>(FKody.size());
}

AnsiString TDmKLVTowar::GetKodyDodatkowe(int AIndeks) {
    const TKodDodatkowy* k = Kod(AIndeks);
    return k ? k->Kod : AnsiString();
}

double TDmKLVTowar::GetIlosciWKodachDodatkowych(int AIndeks) {
    const TKodDodatkowy* k = Kod(AIndeks);
    return k ? k->Ilosc : 0;
}

AnsiString TDmKLVTowar::GetSkrotyKodowDodatkowych(int AIndeks) {
    const TKodDodatkowy* k = Kod(AIndeks);
    return k ? k->Skrot : AnsiString();
}

int TDmKLVTowar::GetPoziomyCenKodowDodatkowych(int AIndeks) {
    const TKodDodatkowy* k = Kod(AIndeks);
    return k ? k->PoziomCen : 0;
}

int TDmKLVTowar::GetPrefPluKodowDodatkowych(int AIndeks) {
    const TKodDodatkowy* k = Kod(AIndeks);
    return k ? k->PrefPlu : 0;
}

TDmKLVListaElementow* TDmKLVTowar::GetDostawcy() {
    if (!FDostawcy) {
        auto list = std::make_unique<TListaDostawcowTowaru>(GetWykazy());
        list->TowId = GetId();
        if (ZBloku()) {
            WczytajDostawcowBloku();
            const auto found = Blok().Dostawcy.find(GetId());
            list->UstawWiersze(found == Blok().Dostawcy.end() ? std::vector<std::pair<int, AnsiString>>()
                                                              : found->second);
        } else {
            list->WczytajZBazy();
        }
        FDostawcy = std::move(list);
    }
    return FDostawcy.get();
}

bool TDmKLVTowar::CzyJestWartoscParametru(int AParamId, int& AWartosc) {
    if (!FParametryWczytane && ZBloku()) {
        WczytajParametryBloku();
        const auto found = Blok().Parametry.find(GetId());
        FParametry = found == Blok().Parametry.end() ? std::vector<std::pair<int, int>>() : found->second;
        FParametryWczytane = true;
    }
    if (!FParametryWczytane) {
        FParametry.clear();
        TKMQuery q(nullptr);
        GetBazaDanych()->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select ParamId, Wartosc from TowParametr where TowId = :TowId");
        UstawTowId(q, "TowParametr", GetId());
        q.Open();
        for (; !q.GetEof(); q.Next())
            FParametry.emplace_back(q.FieldByName("ParamId")->GetAsInteger(), q.FieldByName("Wartosc")->GetAsInteger());
        FParametryWczytane = true;
    }
    for (const auto& [id, value] : FParametry)
        if (id == AParamId) {
            AWartosc = value;
            return true;
        }
    return false;
}

TKLVWartosciWiseBase* TDmKLVTowar::GetWartosciWiseBase() {
    if (!FWartosciWB) {
        FWartosciWB = std::make_unique<TKLVWartosciWiseBase>();
        if (ZBloku()) {
            WczytajWartosciWBBloku();
            const auto found = Blok().WartosciWB.find(GetId());
            if (found != Blok().WartosciWB.end())
                for (const auto& [id, text] : found->second) FWartosciWB->Dodaj(id, text);
            return FWartosciWB.get();
        }
        TKMQuery q(nullptr);
        GetBazaDanych()->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select ParamWBId, Tekst from TowWartoscWB where TowId = :TowId order by ParamWBId");
        UstawTowId(q, "TowWartoscWB", GetId());
        q.Open();
        for (; !q.GetEof(); q.Next())
            FWartosciWB->Dodaj(q.FieldByName("ParamWBId")->GetAsInteger(), q.FieldByName("Tekst")->GetAsString());
    }
    return FWartosciWB.get();
}

TKLVTowZdjecia* TDmKLVTowar::GetZdjecia() {
    if (FZdjecia) return FZdjecia.get();
    FZdjecia = std::make_unique<TKLVTowZdjecia>(GetWykazy());
    if (ZBloku()) {
        WczytajZdjeciaBloku();
        const auto found = Blok().Zdjecia.find(GetId());
        FZdjecia->PrzyjmijOdczytane(GetId(),
                                    found == Blok().Zdjecia.end() ? std::vector<TKLVNazwaZdjecia>() : found->second);
    }
    return FZdjecia.get();
}

void TDmKLVTowar::WczytajZdjeciaBloku() {
    if (Blok().ZdjeciaWczytane) return;
    TKLVBazaDanych* db = GetBazaDanych();
    TOdczytBloku odczyt(GetWykazy(), db,
                        "select TowId, Nr, Nazwa, Rozszerzenie from TowZdjecie where " + Blok().Warunek("TowId") +
                            " order by TowId, Nr",
                        "TowZdjecie", Blok().IdsyListy);
    TKMQuery& q = odczyt.Zapytanie();
    TMField* towId = q.FieldByName("TowId");
    TMField* nr = q.FieldByName("Nr");
    TMField* nazwa = q.FieldByName("Nazwa");
    TMField* rozszerzenie = q.FieldByName("Rozszerzenie");
    Blok().KazdyWiersz(q, towId, [&](int id) {
        Blok().Zdjecia[id].push_back({nr->GetAsInteger(), nazwa->GetAsString(), rozszerzenie->GetAsString()});
    });
    Blok().ZdjeciaWczytane = true;
}

void TDmKLVTowar::SetStawka(int AStawka) {
    const int vatId = klv_detail::JednaLiczba(
        GetBazaDanych(), "select min(VatId) as VatId from Vat where Zwolniona = 0 and Stawka = " + IntToStr(AStawka),
        "VatId", -1);
    if (vatId < 0) throw EKLVExceptionBase(Ansi("Brak stawki VAT ") + IntToStr(AStawka));
    SetInt("VatId", vatId);
}

int TDmKLVTowar::ZnajdzTowarPoNazwie(TDmKLVWDWykazy* AWykazy, const AnsiString& ANazwa) {
    return klv_detail::JednaLiczba(
        AWykazy->BazaDanych, "select min(TowId) as TowId from Towar where Nazwa = " + TxTools(ANazwa).ToDBField(-1),
        "TowId", -1);
}

void TDmKLVTowar::PrzedZapisemNowego() {
    // A goods item is sent again when it changed: a new one is changed now.
    SetData("Zmiana", GetBazaDanych()->PobierzCzasSerwera());
}

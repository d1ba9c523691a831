#include "outside/business/TDmKLVTowar.h"

#include <map>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVParametryWiseBase.h"
#include "outside/business/TKLVTowZdjecia.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// The goods item's id as the statement's parameter, typed by ATabela's
// column, so that every goods item runs the same statement text.
void UstawTowId(TKMQuery& AZapytanie, const AnsiString& ATabela, int ATowId) {
    AZapytanie.SetTypeTable(ATabela);
    TMParam* towId = AZapytanie.ParamByName("TowId");
    towId->SetTypeField("TowId");
    towId->SetAsInteger(ATowId);
}

class TListaDostawcowTowaru : public TDmKLVListaElementow {
public:
    explicit TListaDostawcowTowaru(TDmKLVWDWykazy* AWykazy) : TDmKLVListaElementow(nullptr, AWykazy, false) {}
    int TowId = -1;

protected:
    AnsiString Zapytanie() const override {
        return "select D.KontrId, K.Nazwa from TowDostawca D left join Kontrahent K on K.KontrId = D.KontrId "
               "where D.TowId = :TowId";
    }
    void UstawParametry(TKMQuery& AZapytanie) const override { UstawTowId(AZapytanie, "TowDostawca", TowId); }
    AnsiString DomyslneSortowanie() const override { return "D.Nr"; }
};

}  // namespace

TDmKLVTowar::TDmKLVTowar(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TDmKLVElement(AOwner, AWykazy) {}

TDmKLVTowar::TDmKLVTowar(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, TDmKLVTowar* /*AWzor*/)
    : TDmKLVElement(AOwner, AWykazy) {
    TDmKLVElement::OtworzNowy();
}

TDmKLVTowar::~TDmKLVTowar() = default;

void TDmKLVTowar::ZapomnijDodatki() {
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
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select VatId, Stawka from Vat");
    q.Open();
    std::map<int, long double> rates;
    // Rates are stored in hundredths of a per cent, the exempt rate as -1.
    for (; !q.GetEof(); q.Next()) {
        const long double stored = q.FieldByName("Stawka")->GetAsFloat();
        rates[q.FieldByName("VatId")->GetAsInteger()] = stored > 0 ? stored / 100.0L : 0.0L;
    }
    UstawStawkiVat(rates);
    FStawkiWczytane = true;
}

void TDmKLVTowar::Odczytaj(int AId) {
    ZapomnijDodatki();
    WczytajStawkiVat();
    TDmKLVElement::Odczytaj(AId);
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
        list->WczytajZBazy();
        FDostawcy = std::move(list);
    }
    return FDostawcy.get();
}

bool TDmKLVTowar::CzyJestWartoscParametru(int AParamId, int& AWartosc) {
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
    if (!FZdjecia) FZdjecia = std::make_unique<TKLVTowZdjecia>(GetWykazy());
    return FZdjecia.get();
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

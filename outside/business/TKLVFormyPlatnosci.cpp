/*
 * Loads the payment forms into a list and answers lookups by id, name and position from it, so
 * OdczytajZBazy has to run before they can find a form. CzyToKompensata stands apart: it queries
 * the database on each call and needs no list. The lookups return pointers into the list, which
 * must not be kept across another read.
 */
#include "outside/business/TKLVFormyPlatnosci.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {
constexpr int RodzajKompensata = 5;
}  // namespace

TKLVFormyPlatnosci::TKLVFormyPlatnosci(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

void TKLVFormyPlatnosci::OdczytajZBazy() {
    if (!FWykazy || !FWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select FormaPlat, Nazwa, Rodzaj, ZmianaDozwolona from FormaPlatnosci order by FormaPlat");
    q.Open();
    // Emptied only once the query is open, so a failure up to that point leaves the earlier forms
    // in place.
    FFormy.clear();
    for (; !q.GetEof(); q.Next()) {
        TKLVFormaPlatnosci f;
        f.Id = q.FieldByName("FormaPlat")->GetAsInteger();
        f.Nazwa = q.FieldByName("Nazwa")->GetAsString();
        f.Rodzaj = q.FieldByName("Rodzaj")->GetAsInteger();
        f.ZmianaDozwolona = q.FieldByName("ZmianaDozwolona")->GetAsInteger() != 0;
        FFormy.push_back(f);
    }
}

const TKLVFormaPlatnosci* TKLVFormyPlatnosci::ZnajdzPoId(int AId) const {
    for (const auto& f : FFormy)
        if (f.Id == AId) return &f;
    return nullptr;
}

const TKLVFormaPlatnosci* TKLVFormyPlatnosci::ZnajdzPoNazwie(const AnsiString& ANazwa) const {
    // Of names that differ only in case, the one with the lowest id wins, because the list is in
    // id order.
    for (const auto& f : FFormy)
        if (AnsiSameText(f.Nazwa, ANazwa)) return &f;
    return nullptr;
}

int TKLVFormyPlatnosci::GetMaxId() const {
    int max = -1;
    for (const auto& f : FFormy)
        if (f.Id > max) max = f.Id;
    return max;
}

void TKLVFormyPlatnosci::WypelnijListeNazwami(TStrings* AList) const {
    if (!AList) return;
    AList->Clear();
    for (const auto& f : FFormy) AList->Add(f.Nazwa);
}

AnsiString TKLVFormyPlatnosci::GetSkroty(int AIndeks) const {
    static const char* const skroty[] = {"GOT", "PRZ", "KAR", "KRE", "INN"};
    const int rodzaj = FFormy.at(AIndeks).Rodzaj;
    // Kind 5, compensation, lies past the table and gets "INN", as does an unknown or negative
    // kind.
    return rodzaj >= 0 && rodzaj < 5 ? skroty[rodzaj] : "INN";
}

AnsiString TKLVFormyPlatnosci::TekstyNaDokumentach(int AFormaId, int ATermin, TDateTime AData) const {
    const TKLVFormaPlatnosci* forma = ZnajdzPoId(AFormaId);
    if (forma == nullptr) return AnsiString();
    if (ATermin <= 0) return forma->Nazwa;
    // Dates count in days, so adding the term gives the due date: 14 days from 1 March is 15
    // March.
    return forma->Nazwa + ", termin " + IntToStr(ATermin) + " dni (do " +
           TdtTools(AData + ATermin).ToString(TdtTools::fmt4YDate) + ")";
}

bool TKLVFormyPlatnosci::CzyToKompensata(TDmKLVWDWykazy* AWykazy, int AFormaId) {
    if (!AWykazy || !AWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Rodzaj from FormaPlatnosci where FormaPlat = " + IntToStr(AFormaId));
    q.Open();
    // The end test comes first, so the field is read only when a row was found.
    return !q.GetEof() && q.FieldByName("Rodzaj")->GetAsInteger() == RodzajKompensata;
}

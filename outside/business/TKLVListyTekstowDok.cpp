/*
 * Reads the captions for one list kind and document type into a map keyed by their number, from
 * which NazwaOpisu answers. Until Odczytaj has run, every caption is empty.
 */
#include "outside/business/TKLVListyTekstowDok.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

TKLVListyTekstowDok::TKLVListyTekstowDok(TDmKLVWDWykazy* AWykazy, int ARodzaj, int ATypDok, int)
    : FWykazy(AWykazy), FRodzaj(ARodzaj), FTypDok(ATypDok) {}

void TKLVListyTekstowDok::Odczytaj() {
    FNazwy.clear();
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Nr, Nazwa from ListaTekstowDok where Rodzaj = " + IntToStr(FRodzaj) +
                        " and TypDok = " + IntToStr(FTypDok));
    q.Open();
    // Rows may come in any order, since the map sorts by number; a repeated number keeps the
    // caption read last.
    for (; !q.GetEof(); q.Next()) FNazwy[q.FieldByName("Nr")->GetAsInteger()] = q.FieldByName("Nazwa")->GetAsString();
}

AnsiString TKLVListyTekstowDok::NazwaOpisu(int AIndeks) const {
    const auto found = FNazwy.find(AIndeks);
    return found == FNazwy.end() ? AnsiString() : found->second;
}

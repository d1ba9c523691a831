/*
 * Keeps a list of currencies, each with its own denominations, filled from the database or by hand
 * through DodajWalute; both ways go through the same find-or-add step, so a symbol occurs once.
 */
#include "outside/business/TKLVNominaly.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

// Needs a non-null FWykazy, which the default constructor argument does not give. Rows of one
// currency need not be adjacent, and two rows of the same value stay two entries.
void TKLVNominaly::ZaladujZDokumentu(int ADokId, int ASklepId) {
    FWaluty.clear();
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Symbol, Nominal, Ilosc from DokNominal where DokId = " + IntToStr(ADokId) +
                        " and SklepId = " + IntToStr(ASklepId) + " order by Kolejnosc");
    q.Open();
    for (; !q.GetEof(); q.Next())
        DodajWalute(q.FieldByName("Symbol")->GetAsString())
            .push_back({static_cast<long double>(q.FieldByName("Nominal")->GetAsFloat()),
                        q.FieldByName("Ilosc")->GetAsInteger()});
}

// The reference points into FWaluty, so adding another currency or reloading can invalidate it;
// use it at once, as the loading loop does.
TKLVNominalyWaluty& TKLVNominaly::DodajWalute(const AnsiString& ASymbol) {
    for (TWaluta& w : FWaluty)
        if (w.Symbol == ASymbol) return w.Nominaly;
    FWaluty.push_back({ASymbol, {}});
    return FWaluty.back().Nominaly;
}

AnsiString TKLVNominaly::GetSymbolWaluty(int AIndeks) const {
    if (AIndeks < 0 || AIndeks >= static_cast<int>(FWaluty.size())) return AnsiString();
    return FWaluty[static_cast<size_t>(AIndeks)].Symbol;
}

const TKLVNominalyWaluty* TKLVNominaly::GetNominalyWaluty(const AnsiString& ASymbol) const {
    for (const TWaluta& w : FWaluty)
        if (w.Symbol == ASymbol) return &w.Nominaly;
    return nullptr;
}

/*
 * Loads the services of one kind with their VAT rates and serves them by position.
 * WczytajUslugiGastro has to run first, since until then the list is empty and each index is
 * refused.
 */
#include "outside/business/TKLVUslugiGastro.h"

#include <cmath>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

void TKLVUslugiGastro::WczytajUslugiGastro(bool /*AFlaga*/) {
    // A repeated load replaces the list.
    FUslugi.clear();
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select U.TowId, V.Stawka from UslugaGastro U join Towar T on T.TowId = U.TowId "
        "join Vat V on V.VatId = T.VatId where U.Rodzaj = " +
        IntToStr(FRodzaj) + " order by U.Kolejnosc");
    q.Open();
    // Stawka arrives as a floating-point number; rounding to the nearest integer keeps a value
    // such as 2299.9999 from being cut to 2299.
    for (; !q.GetEof(); q.Next())
        FUslugi.push_back({q.FieldByName("TowId")->GetAsInteger(),
                           static_cast<int>(std::lround(q.FieldByName("Stawka")->GetAsFloat()))});
}

// Both getters go through this check, so a bad index ends in an exception that names it.
const TKLVUslugiGastro::TUsluga& TKLVUslugiGastro::Usluga(int AIndeks) const {
    if (AIndeks < 0 || AIndeks >= GetIloscUslug())
        throw EListError(Ansi("Indeks usługi poza zakresem: ") + IntToStr(AIndeks));
    return FUslugi[static_cast<size_t>(AIndeks)];
}

int TKLVUslugiGastro::GetTowId(int AIndeks) const { return Usluga(AIndeks).TowId; }
int TKLVUslugiGastro::GetStawka(int AIndeks) const { return Usluga(AIndeks).Stawka; }

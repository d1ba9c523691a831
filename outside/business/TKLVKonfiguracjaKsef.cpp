/*
 * Looks up a single configuration parameter to tell whether e-invoice handling is on, querying the
 * database anew on each call.
 */
#include "outside/business/TKLVKonfiguracjaKsef.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

bool TKLVKonfiguracjaKsef::CzyObslugaKSeFWlaczona(TDmKLVWDWykazy* AWykazy) {
    if (AWykazy == nullptr || AWykazy->BazaDanych == nullptr || !AWykazy->BazaDanych->GetPolaczenieAktywne())
        return false;
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select Wartosc from KonfigParametr where Sekcja = 'KSeF' and Nazwa = 'ObslugaWlaczona' order by Kolejnosc");
    q.Open();
    // Only the first row by Kolejnosc counts; spaces around the value are ignored, and anything
    // but "1" means off.
    return !q.GetEof() && Trim(q.FieldByName("Wartosc")->GetAsString()) == "1";
}

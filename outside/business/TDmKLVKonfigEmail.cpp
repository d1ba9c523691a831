#include "outside/business/TDmKLVKonfigEmail.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

TDmKLVKonfigEmail::TDmKLVKonfigEmail(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, int /*AId*/)
    : TDmKLVElement(AOwner, AWykazy) {}

bool TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(TDmKLVWDWykazy* AWykazy, int& AKonfId, int AUzId,
                                                  TKLVEmailTypKonfiguracji ARodzaj) {
    AKonfId = -1;
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select KonfId from KonfigEmail where UzId = " + IntToStr(AUzId) +
                        " and Rodzaj = " + IntToStr(ARodzaj) + " order by KonfId");
    q.Open();
    if (!q.GetEof()) AKonfId = q.FieldByName("KonfId")->GetAsInteger();
    return AKonfId >= 0;
}

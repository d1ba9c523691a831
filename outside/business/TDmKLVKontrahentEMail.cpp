/*
 * Answers whether a customer's stored e-mail holds more than blanks, with one query on Kontrahent.
 */
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

bool TDmKLVKontrahent::CzyKontrahentMaZdefiniowanyEMail(TDmKLVWDWykazy* AWykazy, int AKontrId) {
    if (AKontrId < 0) return false;
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select EMail from Kontrahent where KontrId = " + IntToStr(AKontrId));
    q.Open();
    // An unknown customer, an empty e-mail and one of blanks all give false; GetEof is tested
    // before the field is read.
    return !q.GetEof() && !Trim(q.FieldByName("EMail")->GetAsString()).empty();
}

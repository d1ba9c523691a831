/*
 * Fills a caller's set with ids linked to the group: each public method builds a select for the
 * current GetId, and Wypisz adds the first column of its rows.
 */
#include "outside/business/TDmKLVGrupa.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/TBrlList.h"
#include "outside/connection/TKLVBazaDanych.h"

void TDmKLVGrupa::Wypisz(TBrlSetOfIntegers* AZbior, const AnsiString& ASQL) const {
    if (!AZbior) return;
    // Emptied before the query, so a read that raises leaves no ids of an earlier call.
    AZbior->Clear();
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(ASQL);
    q.Open();
    for (; !q.GetEof(); q.Next()) AZbior->Add(q.GetFields()->GetFields(0)->GetAsInteger());
}

void TDmKLVGrupa::SpiszKategorie(TBrlSetOfIntegers* AKategorie) const {
    Wypisz(AKategorie, "select KatId from GrupaKategoria where GrupaId = " + IntToStr(GetId()));
}

void TDmKLVGrupa::WypiszFiltrowaneParametry(TBrlSetOfIntegers* AParametry) const {
    Wypisz(AParametry, "select distinct ParId from GrupaFiltr where GrupaId = " + IntToStr(GetId()));
}

void TDmKLVGrupa::WypiszWartosciParametru(TBrlSetOfIntegers* AWartosci, int AParId) const {
    // The bound drops the -1 row: stored values -1, 4 and 7 give 4 and 7.
    Wypisz(AWartosci, "select Wartosc from GrupaFiltr where GrupaId = " + IntToStr(GetId()) +
                          " and ParId = " + IntToStr(AParId) + " and Wartosc >= 0");
}

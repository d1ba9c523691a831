/*
 * Looks up e-mail signatures with one short query per call and keeps nothing between calls.
 */
#include "outside/business/TDmKLVPodpisEmail.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

int TDmKLVPodpisEmail::DomyslnyPodpisUzytkownika(TDmKLVWDWykazy* AWykazy, TKLVEmailTypKonfiguracji ARodzaj) {
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select PodpisId from PodpisEmail where Domyslny <> 0 and UzId = " + IntToStr(AWykazy->BazaDanych->UzId) +
        " and Rodzaj = " + IntToStr(ARodzaj) + " order by PodpisId");
    q.Open();
    // If several signatures are marked as default, the one with the lowest PodpisId wins.
    return q.GetEof() ? -1 : q.FieldByName("PodpisId")->GetAsInteger();
}

void TDmKLVPodpisEmail::PobierzTekst(TDmKLVWDWykazy* AWykazy, int APodpisId, int ACzesc, AnsiString& ATekst) {
    static const char* const Kolumny[] = {"Temat", "Tresc", "Podpis"};
    ATekst.clear();
    // ACzesc picks the column name out of Kolumny, so a value outside 0 to 2 has to stop here,
    // before the array is indexed; ATekst is already empty by then.
    if (ACzesc < 0 || ACzesc > 2) return;
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(AnsiString("select ") + Kolumny[ACzesc] +
                        " as Tekst from PodpisEmail where PodpisId = " + IntToStr(APodpisId));
    q.Open();
    if (!q.GetEof()) ATekst = q.FieldByName("Tekst")->GetAsString();
}

/*
 * Reads a goods parameter through the base class, then fills its value list from a second query in
 * order-number sequence.
 */
#include "outside/business/TDmKLVParametr.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/connection/TKLVBazaDanych.h"

void TDmKLVParametr::Odczytaj(int AId) {
    TDmKLVElement::Odczytaj(AId);
    // Emptied first, so that a repeated read doesn't append to the values of the record before.
    FWartosci.Wyczysc();
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Kolejnosc, Tekst, Wartosc from ParametrTowWartosc where ParId = " + IntToStr(AId) +
                        " order by Kolejnosc");
    q.Open();
    for (; !q.GetEof(); q.Next())
        FWartosci.Dodaj(q.FieldByName("Tekst")->GetAsString(), q.FieldByName("Wartosc")->GetAsInteger());
}

/*
 * Loads the stored components of one payment form kind for a given cash report into FSkladniki.
 * The indexed getters then read that list through a bounds-checked access, so an index outside it
 * raises std::out_of_range.
 */
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

void TKLVSzczegoloweFormyPlatnosci::ZaladujZDokumentow(bool AFlaga1, int ASklepId, int ARaportId,
                                                       const std::array<int, 16>& AIdDokumentow, bool AFlaga2) {
    (void)AFlaga1;
    (void)AFlaga2;
    (void)AIdDokumentow;
    // A default-constructed object has no FWykazy, so loading it raises here instead of following
    // a null pointer.
    if (!FWykazy || !FWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select Nazwa, Otwarcie, Zamkniecie, Rozliczenie, Odbiory, Wplaty, Wyplaty, WyplatyBank, WyplatyZwroty "
        "from RaportSkladnikFormy where SklepId = " +
        IntToStr(ASklepId) + " and DokId = " + IntToStr(ARaportId) + " and Rodzaj = " + IntToStr(FRodzaj) +
        " order by Kolejnosc");
    q.Open();
    // The old components are dropped after the query has opened, so a failure to open it leaves
    // the previous list in place.
    FSkladniki.clear();
    // The lambda holds the query by reference and so reads the row the loop currently stands on.
    auto kwota = [&q](const char* APole) -> long double { return q.FieldByName(APole)->GetAsFloat(); };
    for (; !q.GetEof(); q.Next()) {
        TKLVSkladnikFormyPlatnosci s;
        s.Nazwa = q.FieldByName("Nazwa")->GetAsString();
        s.Otwarcie = kwota("Otwarcie");
        s.Zamkniecie = kwota("Zamkniecie");
        s.Rozliczenie = kwota("Rozliczenie");
        s.Odbiory = kwota("Odbiory");
        s.Wplaty = kwota("Wplaty");
        s.Wyplaty = kwota("Wyplaty");
        s.WyplatyBank = kwota("WyplatyBank");
        s.WyplatyZwroty = kwota("WyplatyZwroty");
        FSkladniki.push_back(s);
    }
}

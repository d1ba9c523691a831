/*
 * Looks up one delivered position, first in the caller's list and then in the database, and copies
 * the result to the output arguments. Shop, document and position order together form the key. A
 * row that is read is appended to the list, so the next call with the same key runs no query; a
 * document that is not found is not remembered and is queried again.
 */
#include "outside/business/TKLVRozliczanaDostawaPrasy.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDodatkoweDanePozycji.h"
#include "outside/connection/TKLVBazaDanych.h"

bool TKLVRozliczanaDostawaPrasy::ZnajdzLubDodaj(std::vector<TKLVRozliczanaDostawaPrasy>* ALista,
                                                TDmKLVWDWykazy* AWykazy, int ASklepId, int ADokId, int AKolejnosc,
                                                AnsiString& ANrDostawy, TDateTime& ADataDostawy, int& ANrWydania,
                                                AnsiString& ADodatek, int) {
    // All negative shop ids become -1, so -1 and -5 share one list entry and both read table Dok.
    const int sklep = ASklepId < 0 ? -1 : ASklepId;
    const TKLVRozliczanaDostawaPrasy* znaleziona = nullptr;
    for (const TKLVRozliczanaDostawaPrasy& d : *ALista)
        if (d.SklepId == sklep && d.DokId == ADokId && d.Kolejnosc == AKolejnosc) znaleziona = &d;
    if (znaleziona == nullptr) {
        TKMQuery q(nullptr);
        AWykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        const AnsiString dok = IntToStr(ADokId);
        const AnsiString kolejnosc = IntToStr(AKolejnosc);
        // A left join, so a document without a row of additional position data is still found and
        // keeps issue number 0 and an empty supplement.
        const AnsiString wydanie = " left join PozDokDodatkowe P on P.DokId = " + dok +
                                   " and P.SklepId = " + IntToStr(sklep) + " and P.Kolejnosc = " + kolejnosc;
        q.GetSQL()->SetText(sklep < 0 ? "select D.NrDok, D.Data, P.NrWydaniaIDodatek from Dok D" + wydanie +
                                            " where D.DokId = " + dok
                                      : "select D.NrDok, D.Data, P.NrWydaniaIDodatek from SklepDok D" + wydanie +
                                            " where D.SklepId = " + IntToStr(sklep) + " and D.SklepDokId = " + dok);
        q.Open();
        if (q.GetEof()) return false;
        TKLVRozliczanaDostawaPrasy nowa;
        nowa.SklepId = sklep;
        nowa.DokId = ADokId;
        nowa.Kolejnosc = AKolejnosc;
        nowa.NrDostawy = Trim(q.FieldByName("NrDok")->GetAsString());
        nowa.DataDostawy = q.FieldByName("Data")->GetIsNull() ? 0 : q.FieldByName("Data")->GetAsDateTime();
        TMField* opis = q.FieldByName("NrWydaniaIDodatek");
        if (!opis->GetIsNull())
            TKLVDodatkoweDanePozycji::DekodujNrWydaniaIDodatek(nowa.NrWydania, nowa.Dodatek, Trim(opis->GetAsString()));
        ALista->push_back(nowa);
        // The pointer into the vector holds until the list next grows, so it is used at once and
        // not kept.
        znaleziona = &ALista->back();
    }
    // The outputs are first written here, which is why the early return above leaves them
    // untouched.
    ANrDostawy = znaleziona->NrDostawy;
    ADataDostawy = znaleziona->DataDostawy;
    ANrWydania = znaleziona->NrWydania;
    ADodatek = znaleziona->Dodatek;
    return true;
}

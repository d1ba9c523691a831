/*
 * Turns each added order into an issue document. WykonajRealizacjeZamowienia hands the orders one
 * by one to Realizuj, which first checks the session, the order's realizing text and its
 * positions, then writes the issue, its amounts, its positions and the order's back reference in
 * one transaction. Refusals are reported through OnKomunikat and a false result, while an
 * exception ends the run, so the orders after it are not tried.
 */
#include "outside/business/TKLVRealizacjaZamowieniaOdb.h"

#include <memory>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "platform/Exception.h"

TKLVRealizacjaZamowieniaOdb::TKLVRealizacjaZamowieniaOdb(TDmKLVWDWykazy* AWykazy, bool /*ACalkowita*/)
    : FWykazy(AWykazy) {}

void TKLVRealizacjaZamowieniaOdb::DodajZamowienie(TDmKLVDokument* AZamowienie) {
    // A null order is dropped here, so the loop and Realizuj can use the pointers unchecked. The
    // caller keeps the documents alive until the run ends.
    if (AZamowienie) FZamowienia.push_back(AZamowienie);
}

void TKLVRealizacjaZamowieniaOdb::WyczyscZamowienia() {
    FZamowienia.clear();
    FOstrzezenie = false;
}

void TKLVRealizacjaZamowieniaOdb::Komunikat(const AnsiString& ATekst, int AWartosc, bool ABlad) {
    if (OnKomunikat) OnKomunikat(ATekst, Ansi("Realizacja zamówienia"), AWartosc, ABlad);
}

bool TKLVRealizacjaZamowieniaOdb::WykonajRealizacjeZamowienia() {
    FOstrzezenie = false;
    // With no orders added the result is false, so an empty run does not count as success.
    bool wszystkie = !FZamowienia.empty();
    for (TDmKLVDokument* zamowienie : FZamowienia)
        if (!Realizuj(zamowienie)) wszystkie = false;
    return wszystkie;
}

bool TKLVRealizacjaZamowieniaOdb::Realizuj(TDmKLVDokument* AZamowienie) {
    TKLVBazaDanych* db = FWykazy ? FWykazy->BazaDanych : nullptr;
    if (!db || !db->GetPolaczenieAktywne()) throw EKLVExceptionBase(Ansi("Brak połączenia z bazą"));
    const int zamId = AZamowienie->GetId();
    // A filled text marks the order as done, so a second run does not issue it again. This refusal
    // leaves FOstrzezenie alone and is logged without the error flag.
    if (!AZamowienie->GetTekst(KLV_ZNTX_DOKUMENT_REALIZUJACY).empty()) {
        Komunikat(Ansi("Zamówienie ma już dokument realizujący"), zamId, false);
        return false;
    }

    // Every position must name a goods the buffer holds as active.
    TKLVBuforTowarow* bufor = FWykazy->GetBuforTowarow();
    int pozycji = 0;
    {
        TKMQuery q(nullptr);
        db->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select TowId from PozDok where DokId = " + IntToStr(zamId) + " order by Kolejnosc");
        q.Open();
        for (; !q.GetEof(); q.Next()) {
            ++pozycji;
            const int towId = q.FieldByName("TowId")->GetAsInteger();
            // UstawSieNaTowarze has to come first, as Pole reads the goods the buffer then stands
            // on. The first bad position ends the check before anything is written.
            if (!bufor->UstawSieNaTowarze(towId) || bufor->Pole("Aktywny")->GetAsInteger() == 0) {
                FOstrzezenie = true;
                Komunikat(Ansi("Brak aktywnego towaru o identyfikatorze ") + IntToStr(towId), zamId, true);
                return false;
            }
        }
    }
    if (pozycji == 0) {
        FOstrzezenie = true;
        Komunikat(Ansi("Zamówienie nie ma pozycji"), zamId, true);
        return false;
    }

    int id = -1;
    db->WTransakcji([&] {
        TDmKLVDokument wydanie(nullptr, FWykazy);
        wydanie.OtworzNowy();
        wydanie.SetTypDok(KLV_TYPDOK_WYDANIE_REALIZACJI);
        wydanie.SetKontrId(AZamowienie->GetKontrId());
        wydanie.SetInt("PoprzedniDokId", zamId);
        wydanie.SetInt("Aktywny", 1);
        wydanie.SetData("Data", db->PobierzCzasSerwera());
        wydanie.SetData("Zmiana", db->PobierzCzasSerwera());
        wydanie.ZapiszZmiany();
        // The id is taken after ZapiszZmiany because the statements below need it, both as the key
        // and for the number: id 57 gives WZ/57.
        id = wydanie.GetId();
        // The whole order is issued, position for position: its amounts are
        // the issue's.
        db->ExecSQL("update Dok set NrDok = 'WZ/" + IntToStr(id) +
                    "', Netto = (select Z.Netto from Dok Z where Z.DokId = " + IntToStr(zamId) +
                    "), Podatek = (select Z.Podatek from Dok Z where Z.DokId = " + IntToStr(zamId) +
                    "), Razem = (select Z.Razem from Dok Z where Z.DokId = " + IntToStr(zamId) +
                    ") where DokId = " + IntToStr(id));
        db->ExecSQL(
            "insert into PozDok (DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId, Stawka, "
            "Netto, Podatek, Brutto) select " +
            IntToStr(id) +
            ", Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId, Stawka, Netto, Podatek, Brutto "
            "from PozDok where DokId = " +
            IntToStr(zamId));
        // Set in the same transaction as the issue, so the document and the mark that blocks
        // another one are stored together.
        AZamowienie->SetTekst(KLV_ZNTX_DOKUMENT_REALIZUJACY, IntToStr(id));
        AZamowienie->ZapiszZmiany();
    });
    FDokumenty.push_back(id);
    Komunikat(Ansi("Utworzono dokument realizujący WZ/") + IntToStr(id), zamId, false);
    return true;
}

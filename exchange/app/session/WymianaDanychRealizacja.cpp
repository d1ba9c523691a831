// The automatic realization of waiting web-shop orders before each export.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVRealizacjaZamowieniaOdb.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "outside/connection/TKLVBazaDanych.h"

// Called from WykonajEksport while the exchange lock is held. RealizujAutomatycznie 0 turns it
// off, 2 narrows the search, and other values take all matching orders.
void WymianaDanych::RealizujZamowieniaAutomatycznie() {
    if (Konfiguracja->RealizujAutomatycznie == 0) return;
    TBrlSetOfIntegers zamowienia(100);
    if (!SzukajZamowienDoRealizacji(&zamowienia)) return;
    // The first pass loads all goods and sets the flag; later passes fetch only the changed ones.
    if (Konfiguracja->TowaryWBuforze) {
        Wykazy->WczytajZmienioneTowaryDoBufora(false);
    } else {
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        Konfiguracja->TowaryWBuforze = true;
    }
    // One document object is reused for all orders. An exception from Odczytaj leaves the loop and
    // ends the run, while errors of the realization itself are caught per order.
    TDmKLVDokument dokument(nullptr, Wykazy);
    for (int i = 0; i < zamowienia.GetCount(); ++i) {
        dokument.Odczytaj(zamowienia.GetValues(i));
        RealizujZamowienie(&dokument);
    }
}

bool WymianaDanych::SzukajZamowienDoRealizacji(TBrlSetOfIntegers* Zamowienia) {
    TBrlSetOfIntegers zewnetrzne(100);
    TKLVZamowienieOdbiorcyUtils::SpiszZntxZewnetrznychSerwisow(&zewnetrzne);
    Zamowienia->Clear();
    // A failed search is logged and not raised, so the export still follows; ids added before the
    // failure stay in the set and are realized.
    try {
        AnsiString sql =
            "select d.DokId from Dok d where d.Aktywny <> 0 and d.TypDok = 49 and d.Opcja1 = 6 and d.Opcja2 = 1";
        // Mode 2 also requires a text with Znaczenie 281 on the order.
        if (Konfiguracja->RealizujAutomatycznie == 2)
            sql += " and exists (select 1 from TekstDok t where t.DokId = d.DokId and t.Znaczenie = 281)";
        // Leaves out orders holding a non-empty text under one of the ids collected in zewnetrzne.
        sql +=
            " and not exists (select 1 from TekstDok t where t.DokId = d.DokId and t.Tekst <> '' and t.Znaczenie in " +
            TDmKLVWDWykazy::SpiszIdsyDoSQL(zewnetrzne) + ")";
        // isnull makes a missing text 29 equal to an empty one, so both let the order through.
        sql +=
            " and isnull((select top 1 t.Tekst from TekstDok t where t.DokId = d.DokId and t.Znaczenie = 29), '') = ''";
        TKMQuery q(nullptr);
        BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(sql);
        q.Open();
        for (; !q.GetEof(); q.Next()) Zamowienia->Add(q.FieldByName("DokId")->GetAsInteger());
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, Ansi("Błąd podczas wyszukiwania zamówień do automatycznej realizacji"));
    }
    return Zamowienia->GetCount() > 0;
}

// A new realization object serves each order, so nothing carries over from the one before; an
// Exception is logged with the document number and the caller's loop goes on.
void WymianaDanych::RealizujZamowienie(TDmKLVDokument* Zamowienie) {
    auto realizacja = std::make_unique<TKLVRealizacjaZamowieniaOdb>(Wykazy, true);
    const AnsiString id = IntToStr(Zamowienie->GetId());
    try {
        Komunikat(Ansi("Wykonywanie auto realizacji dla zamówienia ZamId: ") + id, plFinest);
        realizacja->DodajZamowienie(Zamowienie);
        realizacja->OnKomunikat = [this](const AnsiString& Tekst, const AnsiString& Prefiks, int Wartosc, bool Blad) {
            return KomunikatRealizacji(Tekst, Prefiks, Wartosc, Blad);
        };
        if (realizacja->WykonajRealizacjeZamowienia()) {
            Komunikat(Ansi("Zamówienie zostało zrealizowane, ZamId: ") + id, plInfo);
        } else {
            const AnsiString linia = Ansi("Zamówienie nie zostało zrealizowane, ZamId: ") + id;
            Komunikat(linia, plFinest);
            // An unrealized order is logged at the finest level, and again as a warning only if
            // the realization reports one.
            if (realizacja->GetOstrzezenie()) Komunikat(linia, plWarning);
        }
        // The document belongs to the caller, which reads the next order into it, so the
        // realization is emptied before it ends.
        realizacja->WyczyscZamowienia();
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, Ansi("Błąd automatycznej realizacji zamówienia: ") + Zamowienie->GetNrDok());
    }
}

bool WymianaDanych::KomunikatRealizacji(const AnsiString& Tekst, const AnsiString& Prefiks, int /*Wartosc*/,
                                        bool Blad) {
    // Prefix "A" and text "b" are logged as "A : b". The answer is true even for an error, and
    // Wartosc is ignored.
    Komunikat(Prefiks + " : " + Tekst, Blad ? plSevere : plFine);
    return true;
}

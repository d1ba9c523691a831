// The payment-form mapping: web-shop payment names to the retail and
// point-of-sale payment forms, stored as the rows of table Zasob whose
// Tabela is 1151 (Typ: the retail form; Sciezka: the name, ";" and the
// point-of-sale form), and the copies the mapping dialog edits.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/SkIntKLVKonfig_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/utility/TKLVShoperFPlatnosci.h"
#include "platform/TList.h"
#include "platform/TStrings.h"

namespace {

// Turns a text into the form in which it is joined into an SQL statement; both text columns of the
// insert below go through it.
AnsiString Literal(const AnsiString& tekst) { return TxTools(tekst).ToDBField(-1); }

}  // namespace

// Rebuilds the mapping from the table. Rows without a name are skipped, and when two rows carry
// the same name the one read later wins.
void SkIntKLVKonfig::WczytajFormyPlatnosci(TDmKLVWDWykazy* Wykazy) {
    MapaFormPlatnosci.clear();
    // Read at every load: the session keeps the read, of the two columns
    // the mapping needs (each column read costs its description and field).
    Wykazy->BazaDanych->CzytajZachowane(
        "select Typ, Sciezka from Zasob where Tabela = " + IntToStr(KLV_ZASOB_FORMY_PLATNOSCI),
        [&](TKMQuery& zapytanie) {
            TStringList pola;
            for (; !zapytanie.GetEof(); zapytanie.Next()) {
                TxTools(zapytanie.FieldByName("Sciezka")->GetAsString()).ParseLineFields(&pola, ';');
                const AnsiString nazwa = pola.GetCount() > 0 ? pola.Get(0) : AnsiString();
                if (nazwa.empty()) continue;
                int tillro = -1;
                // The form is -1 when the second field is missing or is no whole number; the reset
                // covers whatever a failed parse left in the variable. "Karta;12" gives the name
                // "Karta" and 12, while "Karta" alone gives -1.
                if (pola.GetCount() < 2 || !CzytajLiczbeCalkowita(pola.Get(1), tillro)) tillro = -1;
                MapaFormPlatnosci[nazwa] = {nazwa, zapytanie.FieldByName("Typ")->GetAsInteger(), tillro};
            }
        });
}

// Replaces the stored mapping as a whole: the old rows go first, then each entry is inserted with
// an Id counted from 0, so an entry's Id may differ from one save to the next.
void SkIntKLVKonfig::ZapiszFormyPlatnosci(TDmKLVWDWykazy* Wykazy) {
    TKLVBazaDanych& baza = *Wykazy->BazaDanych;
    baza.WTransakcji([&] {
        baza.ExecSQL("delete from Zasob where Tabela = " + IntToStr(KLV_ZASOB_FORMY_PLATNOSCI));
        int numer = 0;
        for (const auto& [nazwa, forma] : MapaFormPlatnosci) {
            baza.ExecSQL("insert into Zasob (Tabela, Id, Typ, Sciezka) values (" + IntToStr(KLV_ZASOB_FORMY_PLATNOSCI) +
                         ", " + IntToStr(numer++) + ", " + Literal(IntToStr(forma.FormaPlatnosciId)) + ", " +
                         Literal(nazwa + ";" + IntToStr(forma.FormaPlatnosciTillroId)) + ")");
        }
    });
}

// The result points into the mapping, null for an unknown name. Loading or taking over a list
// clears the mapping, so don't keep the pointer across those calls.
const TSkIntFormaPlatnosci* SkIntKLVKonfig::ZnajdzFormePlatnosci(const AnsiString& Nazwa) const {
    const auto it = MapaFormPlatnosci.find(Nazwa);
    return it == MapaFormPlatnosci.end() ? nullptr : &it->second;
}

// Fills the list with copies, so edits reach the mapping only through FormyPlatnosciZListy.
// Entries already in the list are deleted first, so it must hold only objects it owns.
void SkIntKLVKonfig::FormyPlatnosciDoListy(TList* Lista) const {
    if (!Lista) return;
    ZwolnijListeFormPlatnosci(Lista);
    int numer = 0;
    for (const auto& [nazwa, forma] : MapaFormPlatnosci) {
        auto wpis = std::make_unique<TKLVShoperFPlatnosci>();
        wpis->Czysc();
        wpis->Nr = numer++;
        wpis->Nazwa = nazwa;
        wpis->Opis.clear();
        wpis->Aktywna = true;
        wpis->FormaPlatnosciId = forma.FormaPlatnosciId;
        wpis->FormaPlatnosciTillroId = forma.FormaPlatnosciTillroId;
        wpis->Zmieniona = false;
        // The list keeps a bare pointer and owns the entry from here on; ZwolnijListeFormPlatnosci
        // frees it.
        Lista->Add(wpis.release());
    }
}

// The list replaces the whole mapping, and a null list leaves it empty. For a repeated name the
// last entry wins. The entries are copied and stay the list's.
void SkIntKLVKonfig::FormyPlatnosciZListy(const TList* Lista) {
    MapaFormPlatnosci.clear();
    if (!Lista) return;
    for (int i = 0; i < Lista->Count(); ++i) {
        const auto* wpis = static_cast<const TKLVShoperFPlatnosci*>(Lista->Items(i));
        if (!wpis) continue;
        MapaFormPlatnosci[wpis->Nazwa] = {wpis->Nazwa, wpis->FormaPlatnosciId, wpis->FormaPlatnosciTillroId};
    }
}

void ZwolnijListeFormPlatnosci(TList* Lista) {
    if (!Lista) return;
    // The list holds untyped pointers, so the cast is what lets delete run the right destructor.
    for (int i = 0; i < Lista->Count(); ++i) delete static_cast<TKLVShoperFPlatnosci*>(Lista->Items(i));
    Lista->Clear();
}

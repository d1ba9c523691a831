// The readers of the shop data and of the six plain dictionaries: units of
// measure, VAT rates, payment forms, currencies, warehouses and users.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/export/detail/CzytnikSlownika_p.h"
#include "exchange/format/XmlEksport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaJednostek.h"
#include "outside/business/TDmKLVListaMagazynow.h"
#include "outside/business/TDmKLVListaUzytkownikow.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/SysUtils.h"

using czytnik::PrzekazZmiany;
using czytnik::ZRaportem;

namespace {

// A forward-only query on the retail database, open on its first row.
std::unique_ptr<TKMQuery> OtworzZapytanie(TDmKLVWDWykazy* Wykazy, const AnsiString& SQL) {
    // The unique_ptr owns the query, so it is freed on leaving the caller's scope even when a
    // column read throws halfway through the rows.
    auto q = std::make_unique<TKMQuery>(nullptr);
    Wykazy->BazaDanych->PowiazQuery(q.get());
    q->GetSQL()->SetText(SQL);
    // Both callers only step with Next until GetEof and never go back to an earlier row. A caller
    // that needed a second pass would have to open the query again.
    q->SetForwardOnly(true);
    q->Open();
    q->First();
    return q;
}

}  // namespace

// Overwrites BiezaceDaneSklepu field by field from numbered configuration parameters, then
// compares the whole record with WyslaneDaneSklepu. The record outlives the call, so a field that
// is not assigned in a run still holds its earlier value.
void SklIntEksporter::EksportujDaneSklepu() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu danych sklepu ", "UWAGA: Błąd podczas eksportu danych sklepu", [&] {
        // The reload has to come before the first Parametr call, or the record would be filled
        // from the old configuration. The time is stamped before the load, so a change saved while
        // the load runs is not older than the stamp.
        if (TDmKLVWDWykazy::SprawdzWBazieCzyZmienionoKonfiguracje(FWykazy->BazaDanych,
                                                                  FKonfig->CzasWczytaniaKonfiguracji)) {
            FKonfig->CzasWczytaniaKonfiguracji = Now();
            FWykazy->WczytajKonfiguracje();
        }
        auto p = [this](int Nr) { return FWykazy->Parametr(Nr, true)->GetAsString(); };
        DaneSklepu& d = BiezaceDaneSklepu;
        d.nazwa1 = p(474) + " " + p(475);
        d.ulica = p(476);
        // The flat number is added only behind a house number: "Polna", "5" and "3" give "Polna
        // 5/3", without the flat "Polna 5", and without the house number just "Polna", even if a
        // flat is set. The three parts also go out separately below.
        if (!p(482).empty()) {
            d.ulica.append(" ").append(p(482));
            if (!p(483).empty()) d.ulica.append("/").append(p(483));
        }
        d.nazwa_ulicy = p(476);
        d.nr_domu = p(482);
        d.nr_lokalu = p(483);
        d.kod_pocztowy = p(477);
        d.miasto = p(478);
        d.poczta = p(495);
        d.wojewodztwo = p(492);
        d.powiat = p(493);
        d.gmina = p(494);
        d.kod_kraju = p(498);
        // Cleared first because the record is kept between runs; otherwise a negative id or a
        // failed read would leave the previous country's name in place.
        d.nazwa_kraju.clear();
        if (const int krajId = FWykazy->Parametr(497, true)->GetAsInteger(); krajId >= 0) {
            // A country that cannot be read leaves the name empty; the shop
            // data still goes.
            TDmKLVKraj kraj(nullptr, FWykazy);
            try {
                kraj.Odczytaj(krajId);
                d.nazwa_kraju = kraj.GetNazwa();
            } catch (const Exception&) {
                Komunikat(Ansi("Nie udało się odcztać kraju o KrajId: ") + IntToStr(krajId), plInfo);
            }
        }
        d.email = p(479);
        d.telefon = p(480);
        d.fax = p(481);
        d.bank1 = p(484);
        d.konto1 = p(485);
        d.nip = p(486);
        // A negative number is not taken over, and nr_sklepu then stays as it was.
        if (const int nrSklepu = FWykazy->Parametr(487, true)->GetAsInteger(); nrSklepu >= 0) d.nr_sklepu = nrSklepu;
        d.nr_seryjny = FKonfig->NumerSeryjny();

        // The comparison needs every field above already set. WyslaneDaneSklepu is only read here;
        // this method does not mark the data as sent.
        if (CzyZmienioneDaneSklepu(BiezaceDaneSklepu, WyslaneDaneSklepu)) {
            Komunikat("Generowanie danych sklepu", plInfo);
            Formater->DodajDaneSklepu(BiezaceDaneSklepu);
        }
    });
}

// Loading, comparing and handing over all run inside ZRaportem, so an exception while reading the
// list also skips PrzekazZmiany, and a half-read set of units is never compared with the sent one.
void SklIntEksporter::EksportujJednostki() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu jednostek miary ", "UWAGA: Błąd podczas eksportu jednostek miary",
              [&] {
                  // Released before the load so that the current set is built from this read
                  // alone; a unit deleted from the database must not linger in it.
                  Biezace.Jednostki.Zwolnij();
                  TDmKLVListaJednostek lista(nullptr, FWykazy, false);
                  lista.WczytajZBazy();
                  for (int i = 0; i < lista.GetIlosc(); ++i) {
                      // The getters take no index and answer for the position set here, so this
                      // call has to come before any of them.
                      lista.SetPozycja(i);
                      Biezace.Jednostki.Dodaj(
                          lista.GetId(),
                          std::make_unique<DaneJednostki>(lista.GetId(), false, lista.GetNazwa(), lista.GetPrecyzja()));
                  }
                  // The callback receives the records PrzekazZmiany picks from the two sets, not
                  // the whole current set. The text before it is the noun for the logged count.
                  PrzekazZmiany(*this, Biezace.Jednostki, Wyslane.Jednostki, " jednostek",
                                [&](const auto& Rekordy) { Formater->DodajJednostki(Rekordy); });
              });
}

// Only the database read runs under the ZRaportem messages; the release before it and the
// comparison after it stand outside, unlike in the units' reader.
void SklIntEksporter::EksportujStawkiVat() {
    Biezace.Stawki.Zwolnij();
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu stawek VAT ", "UWAGA: Błąd podczas eksportu stawek VAT", [&] {
        auto q = OtworzZapytanie(FWykazy, "select Stawka from Vat");
        for (; !q->GetEof(); q->Next()) {
            const int stawka = q->FieldByName("Stawka")->GetAsInteger();
            // A stored -1 marks the exempt rate and is no percentage: it is handed on as 0.0 with
            // the flag set, not as -0.01. Other values are divided by 100.0, so 2300 gives 23.0
            // and 550 gives 5.5, where a whole-number division would give 5. The undivided number
            // stays the record's id.
            const bool zwolniona = stawka == -1;
            Biezace.Stawki.Dodaj(
                stawka, std::make_unique<DaneStawki>(stawka, false, NazwaStawkiVat(static_cast<int16_t>(stawka), true),
                                                     zwolniona ? 0.0 : stawka / 100.0, zwolniona));
        }
        q->Close();
    });
    // The VAT reader logs no count.
    PrzekazZmiany(*this, Biezace.Stawki, Wyslane.Stawki, nullptr,
                  [&](const auto& Rekordy) { Formater->DodajStawkiVat(Rekordy); });
}

// Because ids are positions, removing a form renumbers those behind it: of the forms 0, 1 and 2,
// dropping the first leaves 0 and 1 holding other names and no form 2. The loop must therefore
// keep the order in which the list was read.
void SklIntEksporter::EksportujFormyPlatnosci() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu form płatności ", "UWAGA: Błąd podczas eksportu form płatności",
              [&] {
                  Biezace.Platnosci.Zwolnij();
                  TKLVFormyPlatnosci formy(FWykazy);
                  formy.OdczytajZBazy();
                  // A form's id is its position: the shop knows the forms by
                  // their order.
                  for (int i = 0; i < formy.GetIlosc(); ++i)
                      Biezace.Platnosci.Dodaj(
                          i, std::make_unique<DanePlatnosci>(i, false, formy.GetNazwy(i), formy.GetSkroty(i), true));
                  PrzekazZmiany(*this, Biezace.Platnosci, Wyslane.Platnosci, " form płatności",
                                [&](const auto& Rekordy) { Formater->DodajFormyPlatnosci(Rekordy); });
              });
}

// Inactive currencies are filtered out by the select, so a currency switched off is missing from
// the current set just as a deleted one is. As with the VAT rates, the comparison stands outside
// ZRaportem.
void SklIntEksporter::EksportujWaluty() {
    Biezace.Waluty.Zwolnij();
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu walut", "UWAGA: Błąd podczas eksportu walut", [&] {
        auto q =
            OtworzZapytanie(FWykazy, "select WalId, Kod, Nazwa, Kurs from Waluta where Aktywny <> 0 order by WalId");
        for (; !q->GetEof(); q->Next()) {
            const int id = q->FieldByName("WalId")->GetAsInteger();
            // The record takes the name before the code, the reverse of the select's column order.
            // Both are texts, so swapping them would still compile.
            Biezace.Waluty.Dodaj(id, std::make_unique<DaneWaluty>(id, false, q->FieldByName("Nazwa")->GetAsString(),
                                                                  q->FieldByName("Kod")->GetAsString(),
                                                                  q->FieldByName("Kurs")->GetAsFloat()));
        }
        q->Close();
    });
    PrzekazZmiany(*this, Biezace.Waluty, Wyslane.Waluty, " walut",
                  [&](const auto& Rekordy) { Formater->DodajWaluty(Rekordy); });
}

// Follows the same steps as the units' reader. The only text carried over for a warehouse is its
// Opis, so a change to other warehouse data does not alter the record.
void SklIntEksporter::EksportujMagazyny() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu magazynow", "UWAGA: Błąd podczas eksportu magazynow", [&] {
        Biezace.Magazyny.Zwolnij();
        TDmKLVListaMagazynow lista(nullptr, FWykazy, false);
        lista.WczytajZBazy();
        for (int i = 0; i < lista.GetIlosc(); ++i) {
            lista.SetPozycja(i);
            Biezace.Magazyny.Dodaj(lista.GetId(), std::make_unique<DaneMagazyn>(lista.GetId(), false, lista.GetOpis()));
        }
        PrzekazZmiany(*this, Biezace.Magazyny, Wyslane.Magazyny, " magazynów",
                      [&](const auto& Rekordy) { Formater->DodajMagazyny(Rekordy); });
    });
}

void SklIntEksporter::EksportujUzytkownikow() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu użytkowników", "UWAGA: Błąd podczas eksportu użytkowników", [&] {
        Biezace.Uzytkownicy.Zwolnij();
        TDmKLVListaUzytkownikow lista(nullptr, FWykazy, false);
        lista.WczytajZBazy();
        for (int i = 0; i < lista.GetIlosc(); ++i) {
            lista.SetPozycja(i);
            // The cast is not checked at run time: it holds only as long as this list contains
            // nothing but TDmKLVUzytkownik elements. The element is read in full before the
            // position moves on.
            auto* u = static_cast<TDmKLVUzytkownik*>(lista.GetElement());
            // The cashier number is carried as text, so 7 becomes "7".
            Biezace.Uzytkownicy.Dodaj(u->GetId(),
                                      std::make_unique<DaneUzytkownika>(u->GetId(), false, u->GetIdentyfikator(),
                                                                        u->GetNazwisko(), IntToStr(u->GetNrKasjera())));
        }
        PrzekazZmiany(*this, Biezace.Uzytkownicy, Wyslane.Uzytkownicy, " użytkowników",
                      [&](const auto& Rekordy) { Formater->DodajUzytkownikow(Rekordy); });
    });
}

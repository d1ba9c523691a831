// The document-level keywords of people, accounts, payment and currency:
// tried after the customer, number, date and e-invoice keywords and before
// the document texts and amounts. A keyword whose record is absent (never
// read and no shop copy) prints nothing and still counts as handled. Also
// the free texts' captions, from the text lists of the document's type.
#include <memory>

#include "exchange/print/TKLVNazwyOpcjiWydruku.h"
#include "exchange/print/detail/TKLVSlowaTekstu_p.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKasa.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVUzytkownik.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/TKLVListyTekstowDok.h"
#include "outside/business/TKLVNazwyDokumentu.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

using K = TKLVKontekstSlowa;
using M = TDmKLVWydrukDok;

// Indexes for the document's GetTekst. KasjerNazwisko reads the first one directly; the other four
// travel as Arg to PoleTekstuDokumentu. This 31 is a text index, unrelated to the document type 31
// compared in OpisPlatnosci.
constexpr int ZntxKasjer = 31;
constexpr int ZntxTaryfaCelna = 262;
constexpr int ZntxMiejsceZaladunku = 263;
constexpr int ZntxMiejsceDocelowe = 264;
constexpr int ZntxGrupyGTU = 235;
// Receipts name their cashier in a text when no user record is at hand.
constexpr int TypParagonu = 54;
// The warehouse price level.
constexpr int PoziomCenyMagazynowej = 6;
// The stocktaking options only mean something on a stocktake.
constexpr int TypRemanentu = 16;

// Null is tested first, so the getters run on a real record. A record still marked new fails as
// well, unless it is a shop copy.
bool Obecny(const TDmKLVElement* ARekord) {
    return ARekord != nullptr && (!ARekord->GetNowy() || ARekord->GetKopiaZeSklepu());
}

AnsiString Data(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }

// The account number's capital letters and digits run together.
AnsiString BezFormatu(const AnsiString& ANumer) {
    // Works on single ASCII characters and keeps their order, so "PL 12-34" gives "PL1234".
    // Lower-case letters are dropped too: "pl 12" gives "12".
    AnsiString wynik;
    for (char c : ANumer)
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) wynik += c;
    return wynik;
}

// Prints one value of one record. ARekord names the module's field and the pointer is fetched at
// print time, so the keyword table holds no record of its own. Callers write R out because
// deduction would fail on the lambda, which then converts to the function pointer.
template <typename R>
void ZRekordu(K& k, R* M::*ARekord, AnsiString (*AWartosc)(const R&)) {
    const R* r = k.Modul.*ARekord;
    if (Obecny(r)) k.Dopisz(AWartosc(*r));
}

// Appends one keyword. AArg lets several names share a handler, which reads it back as
// k.Slowo.Arg. The place in the list matters where one name begins another, so the order of the
// calls is part of the behaviour.
void DodajSlowo(std::vector<TKLVSlowo>& ASlowa, const AnsiString& ANazwa, TKLVObslugaSlowa AObsluga, int AArg = 0,
                bool AFormat = false) {
    TKLVSlowo s;
    s.Nazwa = ANazwa;
    s.Obsluga = AObsluga;
    s.Arg = AArg;
    s.Format = AFormat;
    ASlowa.push_back(s);
}

// One of the two accounts: Arg 0 the document's, 1 the second.
const TDmKLVKontoBankowe* Konto(K& k) {
    // Returns null for an absent record as well as for a null pointer, so the handlers need just
    // one test before printing.
    const TDmKLVKontoBankowe* konto = k.Slowo.Arg == 0 ? k.Modul.FKontoBankowe : k.Modul.FKontoBankoweNastepne;
    return Obecny(konto) ? konto : nullptr;
}
const TDmKLVBank* Bank(K& k) {
    // The bank is checked apart from the account: with an account record but no bank record the
    // number still prints and the bank's name and address stay blank.
    const TDmKLVBank* bank = k.Slowo.Arg == 0 ? k.Modul.FBank : k.Modul.FBankNastepny;
    return Obecny(bank) ? bank : nullptr;
}

// Registers one account's whole set of names. The suffix goes in the middle of
// "NrKontaBankowego2BezFormatu" and at the end of the others. AKonto is stored in Arg, from which
// Konto and Bank pick the record, so the same handlers serve both accounts.
void DodajKonta(std::vector<TKLVSlowo>& s, const AnsiString& APrzyrostek, int AKonto) {
    auto dodaj = [&](const AnsiString& ANazwa, TKLVObslugaSlowa AObsluga) {
        TKLVSlowo slowo;
        slowo.Nazwa = ANazwa;
        slowo.Obsluga = AObsluga;
        slowo.Arg = AKonto;
        s.push_back(slowo);
    };
    // Must come before the plain number: "NrKontaBankowego2" is the beginning of
    // "NrKontaBankowego2BezFormatu" and would be matched first.
    dodaj("NrKontaBankowego" + APrzyrostek + "BezFormatu", [](K& k) {
        if (const auto* konto = Konto(k)) k.Dopisz(BezFormatu(konto->GetNumer()));
    });
    dodaj("NrKontaBankowego" + APrzyrostek, [](K& k) {
        if (const auto* konto = Konto(k)) k.Dopisz(TDmKLVKontoBankowe::FormatujNrKonta(konto->GetNumer()));
    });
    // Two names for one value: both print the account's GetNazwa.
    for (const char* n : {"NazwaKontaBankowego", "OpisKontaBankowego"})
        dodaj(n + APrzyrostek, [](K& k) {
            if (const auto* konto = Konto(k)) k.Dopisz(konto->GetNazwa());
        });
    dodaj("TypKontaBankowego" + APrzyrostek, [](K& k) {
        if (const auto* konto = Konto(k)) k.Dopisz(NazwaTypuKontaBankowego(konto->GetTyp()));
    });
    dodaj("NazwaBanku" + APrzyrostek, [](K& k) {
        if (const auto* bank = Bank(k)) k.Dopisz(bank->GetNazwa());
    });
    dodaj("AdresBanku" + APrzyrostek, [](K& k) {
        if (const auto* bank = Bank(k)) k.Dopisz(bank->GetAdres());
    });
}

// A date of the module in five forms: Arg 10 x source + part (4 the date,
// else the part of TekstCzesciDaty); source 0 the rate's date, 1 the
// internal invoice's.
void PoleDatyKursu(K& k) {
    // Arg 4 prints the whole of FDataKursu; Arg 12 splits into source 1 and part 2, so part 2 of
    // FDataDodKursu goes to TekstCzesciDaty.
    const TDateTime data = k.Slowo.Arg / 10 == 0 ? k.Modul.FDataKursu : k.Modul.FDataDodKursu;
    const int czesc = k.Slowo.Arg % 10;
    k.Dopisz(czesc == 4 ? Data(data) : TekstCzesciDaty(czesc, data));
}
// Builds five names around the middle word: "Waluta" and "Kursu" give WalutaDataKursu,
// WalutaDzienKursu and so on, while "FaktWewn" with an empty ending gives FaktWewnData. One local
// record is refilled and copied into the list each time.
void DodajDaty(std::vector<TKLVSlowo>& s, const char* APoczatek, const char* AKoniec, int AZrodlo) {
    // The position in this array is the part number given to TekstCzesciDaty, so reordering it
    // would print the wrong part under a name.
    const char* czesci[] = {"Dzien", "Miesiac", "Rok2", "Rok4"};
    TKLVSlowo slowo;
    slowo.Obsluga = PoleDatyKursu;
    slowo.Nazwa = AnsiString(APoczatek) + "Data" + AKoniec;
    slowo.Arg = AZrodlo * 10 + 4;
    s.push_back(slowo);
    for (int c = 0; c < 4; ++c) {
        slowo.Nazwa = AnsiString(APoczatek) + czesci[c] + AKoniec;
        slowo.Arg = AZrodlo * 10 + c;
        s.push_back(slowo);
    }
}

// The five "Kursy...(" keywords differ by Arg alone: 0 the rate, 1 the currency code, 2 the code
// or PLN, 3 the table number, 4 the rate's date. The field's text and position go along because
// these names end in an open bracket.
void PoleKursow(K& k) { k.Dopisz(k.Modul.PoleKursyWalut(k.Tekst, k.Pozycja, k.Slowo.Arg)); }

// Arg 0 the heading, 1 numbers with dates, 2 numbers, 3 dates.
void PoleTabelKursow(K& k) {
    if (k.Dok() == nullptr) return;
    AnsiString tabele, daty;
    // One lookup fills both lists, and its last argument asks for dates beside the numbers, for
    // Arg 1 alone. When it returns false nothing prints, not even the heading, so a document
    // without rate tables leaves no lone caption.
    if (!TDmKLVWaluta::OdczytajNazwyTabelIDatyWalDlaDok(k.Dok(), -1, tabele, daty, k.Slowo.Arg == 1)) return;
    if (k.Slowo.Arg == 0) return k.Dopisz("Nr tabel wal.:");
    k.Dopisz(k.Slowo.Arg == 3 ? daty : tabele);
}

// The second band of lines has its own list of printed items, so the count follows whichever band
// is being printed.
int DoWydruku(K& k) {
    return k.Modul.FDrugiePasmoLinii ? k.Modul.FPozycjeWydruku2.GetCount() : k.Modul.FPozycjeWydruku.GetCount();
}
int Wszystkich(K& k) {
    // A document without an item list counts as zero items.
    const TDmKLVPozycjeDok* pozycje = k.Modul.GetPozycje();
    return pozycje != nullptr ? pozycje->GetIloscPozycji() : 0;
}

// Arg 0 printed, 1 all, 2 left out; nothing in a price list.
void PoleLiczbyPozycji(K& k) {
    if (k.Modul.FCennik) return;
    // With 12 items on the document and 9 in the printed list, the three keywords give 9, 12 and
    // 3.
    const int wynik = k.Slowo.Arg == 0 ? DoWydruku(k) : k.Slowo.Arg == 1 ? Wszystkich(k) : Wszystkich(k) - DoWydruku(k);
    k.Dopisz(IntToStr(wynik));
}

void PoleTekstuDokumentu(K& k) {
    if (k.Dok() != nullptr) k.Dopisz(k.Dok()->GetTekst(k.Slowo.Arg));
}

TKLVFormyPlatnosci& Formy(K& k) { return k.Modul.FormyPlatnosci(); }

}  // namespace

// Fills the caller's list in the order in which names are to be tried. A new keyword that begins
// with an existing name has to be added above it, as NazwaTypuPlatnosciBank stands above
// NazwaTypuPlatnosci.
void DodajSlowaOsobIPlatnosci(std::vector<TKLVSlowo>& s) {
    // User, cashier, warehouses and cash desk.
    DodajSlowo(s, "Priorytet", [](K& k) {
        // The priority is held in the document's general Param1 field.
        if (k.Dok() != nullptr) k.Dopisz(IntToStr(k.Dok()->GetParam1()));
    });
    DodajSlowo(s, "Autor", [](K& k) {
        ZRekordu<TDmKLVUzytkownik>(k, &M::FUzytkownik, [](const TDmKLVUzytkownik& u) { return u.GetNazwisko(); });
    });
    DodajSlowo(s, "Identyfikator", [](K& k) {
        ZRekordu<TDmKLVUzytkownik>(k, &M::FUzytkownik, [](const TDmKLVUzytkownik& u) { return u.GetIdentyfikator(); });
    });
    // Takes the user from the database connection, while Autor and Identyfikator take theirs from
    // the FUzytkownik record. Both links on the way are tested for null.
    DodajSlowo(s, "Uzytkownik", [](K& k) {
        TDmKLVWDWykazy* wykazy = k.Modul.GetWykazy();
        if (wykazy != nullptr && wykazy->BazaDanych != nullptr) k.Dopisz(wykazy->BazaDanych->Uzytkownik);
    });
    DodajSlowo(s, "KasjerNazwisko", [](K& k) {
        // The cashier's record wins whenever it is present. The text is a fallback for document
        // type 54, and a text of nothing but spaces prints nothing.
        if (Obecny(k.Modul.FKasjer)) return k.Dopisz(k.Modul.FKasjer->GetNazwisko());
        if (k.Dok() == nullptr || k.Dok()->GetTypDok() != TypParagonu) return;
        const AnsiString kasjer = Trim(k.Dok()->GetTekst(ZntxKasjer));
        if (!kasjer.empty()) k.Dopisz(kasjer);
    });
    DodajSlowo(s, "KasjerIdentyfikator", [](K& k) {
        ZRekordu<TDmKLVUzytkownik>(k, &M::FKasjer, [](const TDmKLVUzytkownik& u) { return u.GetIdentyfikator(); });
    });
    // Stands above "Magazyn", which is the beginning of this name.
    DodajSlowo(s, "MagazynKoncowy", [](K& k) {
        ZRekordu<TDmKLVMagazyn>(k, &M::FMagazynDocelowy, [](const TDmKLVMagazyn& m) { return m.GetNazwa(); });
    });
    DodajSlowo(s, "Magazyn", [](K& k) {
        ZRekordu<TDmKLVMagazyn>(k, &M::FMagazyn, [](const TDmKLVMagazyn& m) { return m.GetNazwa(); });
    });
    DodajSlowo(s, "NrKasy", [](K& k) {
        ZRekordu<TDmKLVKasa>(k, &M::FKasa, [](const TDmKLVKasa& c) { return IntToStr(c.GetNumer()); });
    });

    // The second account before the first: "NrKontaBankowego" is a prefix
    // of "NrKontaBankowego2".
    DodajKonta(s, "2", 1);
    DodajKonta(s, "", 0);

    // Payment, prices and rates.
    DodajSlowo(s, "DataTerminuPlatnosci", [](K& k) {
        const TDmKLVDokument* d = k.Dok();
        if (d == nullptr) return;
        // The due date is worked out from the document's type, both its dates and its payment
        // term.
        k.Dopisz(Data(TDmKLVDokument::UstalDatePlatnosci(d->GetTypDok(), d->GetData(), d->GetDataDod(),
                                                         d->GetTerminPlatnosci())));
    });
    DodajSlowo(s, "OpisPlatnosci", [](K& k) {
        const TDmKLVDokument* d = k.Dok();
        if (d == nullptr) return;
        // Module types 31 and 32 hand GetDataDod to the payment description; the other types hand
        // over GetData.
        const bool zakup = k.Modul.FTypDok == 31 || k.Modul.FTypDok == 32;
        k.Dopisz(Formy(k).TekstyNaDokumentach(d->GetFormaPlatnosci(), d->GetTerminPlatnosci(),
                                              zakup ? d->GetDataDod() : d->GetData()));
    });
    DodajSlowo(s, "FormaPlatnosci", [](K& k) {
        if (k.Dok() == nullptr) return;
        TKLVFormyPlatnosci& formy = Formy(k);
        // Searches the list by Id, then takes the short name by the position found, since Id and
        // position are different numbers. An Id that is not in the list prints nothing.
        for (int i = 0; i < formy.GetIlosc(); ++i)
            if (formy.GetForma(i).Id == k.Dok()->GetFormaPlatnosci()) return k.Dopisz(formy.GetSkroty(i));
    });
    DodajSlowo(s, "PlatnosciNaKasie", [](K& k) { k.Dopisz(k.Modul.FPlatnosciNaKasie); });
    DodajSlowo(s, "PoziomCen", [](K& k) {
        if (k.Dok() == nullptr) return;
        const int poziom = k.Dok()->GetPoziomCen();
        const AnsiString nazwa = NazwaPoziomuCen(poziom);
        // Level 6 has its general name passed on to NazwaPoziomuCenMag together with the module's
        // lists; other levels print the general name as it is.
        k.Dopisz(poziom == PoziomCenyMagazynowej ? NazwaPoziomuCenMag(nazwa, k.Modul.GetWykazy()) : nazwa);
    });
    // This keyword reads a plain field of the module, so it needs no document, unlike the
    // neighbours that test k.Dok().
    DodajSlowo(s, "StawkaRR", [](K& k) { k.Dopisz(NazwaStawkiVat(k.Modul.FStawkaVat, false)); });
    DodajSlowo(s, "WalutaKurs", [](K& k) { k.Dopisz(TekstKursu(k.Modul.FKurs, true)); });
    DodajDaty(s, "Waluta", "Kursu", 0);
    DodajSlowo(s, "WalutaNazwa", [](K& k) { k.Dopisz(Trim(k.Modul.FKodWalutyKursu)); });
    DodajSlowo(s, "KodWalutyDomyslnej", [](K& k) { k.Dopisz(k.Modul.FKodWalutyDomyslnej); });
    // The bracket is part of the name. It keeps "KursyKodWaluty(" from matching the beginning of
    // this longer name, so these two do not depend on their order.
    DodajSlowo(s, "KursyKodWalutyLubPLN(", PoleKursow, 2);
    DodajSlowo(s, "PlatnoscKodWaluty", [](K& k) {
        if (k.Dok() != nullptr) k.Dopisz(k.Dok()->GetKodWalutyPlatnosci());
    });
    DodajSlowo(s, "KursyKodWaluty(", PoleKursow, 1);
    DodajSlowo(s, "KursyKurs(", PoleKursow, 0);
    DodajSlowo(s, "KursyNrTabeli(", PoleKursow, 3);
    DodajSlowo(s, "KursyDataKursu(", PoleKursow, 4);
    DodajSlowo(s, "OpisNumerTabeliWal", PoleTabelKursow, 0);
    // Kept above "NumerTabeliWal", its own beginning.
    DodajSlowo(s, "NumerTabeliWalZData", PoleTabelKursow, 1);
    DodajSlowo(s, "NumerTabeliWal", PoleTabelKursow, 2);
    DodajSlowo(s, "DatyKursowWal", PoleTabelKursow, 3);

    // Internal invoice, counts and states.
    DodajSlowo(s, "FaktWewnNr", [](K& k) { k.Dopisz(Trim(k.Modul.FNrTabeliKursu)); });
    DodajDaty(s, "FaktWewn", "", 1);
    DodajSlowo(s, "WydrukowanychPozycji", PoleLiczbyPozycji, 0);
    DodajSlowo(s, "WszystkichPozycji", PoleLiczbyPozycji, 1);
    DodajSlowo(s, "PominietychPozycji", PoleLiczbyPozycji, 2);
    // The price list test comes first, so a price list prints no status even when a document is at
    // hand. The next two keywords follow the same rule.
    DodajSlowo(s, "StatusReklamacjiTekst", [](K& k) {
        if (!k.Modul.FCennik && k.Dok() != nullptr) k.Dopisz(NazwaStatusuReklamacji(k.Dok()->GetStatusReklamacji()));
    });
    DodajSlowo(s, "StatusWezwaniaDoZaplaty", [](K& k) {
        if (!k.Modul.FCennik && k.Dok() != nullptr)
            k.Dopisz(NazwaStatusuWezwaniaDoZaplaty(k.Dok()->GetStatusWezwaniaDoZaplaty()));
    });
    DodajSlowo(s, "DokumentyNaReklamacji", [](K& k) {
        if (!k.Modul.FCennik) k.Dopisz(k.Modul.FDokumentyNaReklamacji);
    });

    // Payment types, transport, customs and marks.
    DodajSlowo(s, "RozliczenieSieciowe", [](K& k) {
        // With a document there is always an answer, "tak" or "nie"; without one the place stays
        // blank.
        if (k.Dok() != nullptr) k.Dopisz(k.Dok()->GetRozliczenieSieciowe() ? "tak" : "nie");
    });
    DodajSlowo(s, "NazwaTypuPlatnosciBank", [](K& k) {
        if (k.Dok() != nullptr) k.Dopisz(NazwaTypuPlatnosciBank(k.Dok()->GetTypPlatnosciBank()));
    });
    DodajSlowo(s, "NazwaTypuPlatnosci", [](K& k) {
        if (k.Dok() != nullptr) k.Dopisz(NazwaTypuPlatnosci(k.Dok()->GetTypPlatnosci()));
    });
    DodajSlowo(s, "NaleznoscRodzPlatn", [](K& k) {
        if (k.Dok() == nullptr) return;
        // Zero means the customer owes the shop; any other value means the shop owes the customer.
        k.Dopisz(k.Dok()->GetRodzajPlatnosci() != 0 ? "sklepu wobec kontrahenta" : "kontrahenta wobec sklepu");
    });
    // The one keyword in this list registered with Format set, as its handler passes k.Format to
    // TekstKwoty. The cost is the document's amount number 2.
    DodajSlowo(
        s, "KosztTransportu",
        [](K& k) {
            if (k.Dok() != nullptr) k.Dopisz(TekstKwoty(k.Dok()->GetKwota(2), k.Format));
        },
        0, true);
    DodajSlowo(s, "GrupyGTU", PoleTekstuDokumentu, ZntxGrupyGTU);
    DodajSlowo(s, "NrTaryfyCelnej", PoleTekstuDokumentu, ZntxTaryfaCelna);
    DodajSlowo(s, "MiejsceZaladunku", PoleTekstuDokumentu, ZntxMiejsceZaladunku);
    DodajSlowo(s, "MiejsceDocelowe", PoleTekstuDokumentu, ZntxMiejsceDocelowe);
    DodajSlowo(s, "OznaczenieDowoduSprzedazy", [](K& k) { k.Dopisz(k.Modul.FOznaczeniaV7); });
    DodajSlowo(s, "OznaczenieDowoduZakupu", [](K& k) { k.Dopisz(k.Modul.FOznaczeniaV7Zakup); });

    // Print options chosen for this printout.
    DodajSlowo(s, "CenaCennika", [](K& k) {
        // A negative level wraps to a large one, which names level 0.
        if (k.Modul.FCennik) k.Dopisz(NazwaPoziomuCennika(static_cast<unsigned>(k.Modul.FPoziomCennika)));
    });
    // On any document type other than 16 this keyword and the next print nothing.
    DodajSlowo(s, "WydrukPozZeWzglNaRoznice", [](K& k) {
        if (k.Modul.FTypDok == TypRemanentu) k.Dopisz(NazwaWydrukuRemanentu(k.Modul.FRozniceRemanentu));
    });
    DodajSlowo(s, "WydrukTylkoStanNieZerowych", [](K& k) {
        if (k.Modul.FTypDok == TypRemanentu) k.Dopisz(NazwaWydrukuNiezerowych(k.Modul.FTylkoNiezerowe));
    });
}

// Loads the text lists on first use and keeps them in the module, which owns them; callers borrow
// the pointer. Null means there is no document. Later calls return the same lists without
// comparing the document's type again.
TKLVListyTekstowDok* TDmKLVWydrukDok::GetListyTekstow() {
    if (FDokument == nullptr) return nullptr;
    if (!FListyTekstow) {
        auto listy = std::make_unique<TKLVListyTekstowDok>(GetWykazy(), 0, FDokument->GetTypDok(), 0);
        listy->Odczytaj();
        // Stored only after Odczytaj has returned, so if reading throws, the field stays empty and
        // the next call tries again.
        FListyTekstow = std::move(listy);
    }
    return FListyTekstow.get();
}

// Registers Tekst10Opis down to Tekst1Opis, with the number in the name kept as Arg.
void DodajOpisyTekstow(std::vector<TKLVSlowo>& s) {
    for (int n = 10; n >= 1; --n)
        DodajSlowo(
            s, "Tekst" + IntToStr(n) + "Opis",
            [](K& k) {
                TKLVListyTekstowDok* listy = k.Modul.GetListyTekstow();
                // Names count from 1 and the list from 0, so Tekst10Opis asks for caption 9.
                if (listy != nullptr) k.Dopisz(listy->NazwaOpisu(k.Slowo.Arg - 1));
            },
            n);
}

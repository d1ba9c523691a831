// The record fields of the price list's lines, the packaging settlement,
// the payments due, the interest and the VAT breakdown: each band's
// handler makes its record current and hands every marked field here.
#include <cmath>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVOdsetki.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/detail/TKLVPolaRekordu_p.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TKLVDodatkoweDaneDok.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/business/TKLVTekstyKwot.h"

namespace {

using K = TKLVKontekstRekordu;

AnsiString Data(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }

// Makes a handler that prints one named field of the current goods. The closure keeps the bare
// pointer, so APole must outlive the static tables; string literals do.
auto Towar(const char* APole) {
    return [APole](K& k) { k.Dopisz(k.Towar(APole)); };
}
// Makes a handler for an amount expression; AKontekst tells Wyrazenie which set of values the
// expression works on. When Wyrazenie returns false nothing is printed, so a zero does not appear
// in place of a missing result.
auto Kwota(int AKontekst) {
    return [AKontekst](K& k) {
        long double v = 0;
        if (k.Wyrazenie(AKontekst, v)) k.Dopisz(TekstKwoty(v, k.Format));
    };
}
// The same scheme as Kwota, but the result goes through the quantity formatting.
auto Ilosc(int AKontekst) {
    return [AKontekst](K& k) {
        long double v = 0;
        if (k.Wyrazenie(AKontekst, v)) k.Dopisz(TekstIlosci(v, k.Format));
    };
}
void Numer(K& k) { k.Dopisz(IntToStr(k.Nr)); }

// The goods keywords the price list and the packaging settlement share,
// after the prefix: Nazwa ... KodAuto, then Kody( (of AKodyTowaru), then
// Indeks1 ... KodCN.
void DodajTowar(TKLVSlowaRekordu& s, const AnsiString& APrefiks, bool AKodSklepu, int (*AKodyTowaru)(K&)) {
    // Joins the prefix and the ending, so "Cen" with "Kody(" becomes "CenKody(". These names are
    // all registered with formatting off.
    auto dodaj = [&](const char* AKoncowka, std::function<void(K&)> AObsluga) {
        s.push_back({APrefiks + AKoncowka, false, std::move(AObsluga)});
    };
    dodaj("Nazwa", Towar("Nazwa"));
    dodaj("ArtNazwa", polarekordu::NazwaArtykulu);
    dodaj("Asortyment", Towar("Asortyment"));
    dodaj("Kategoria", polarekordu::Kategoria);
    dodaj("Skrot", Towar("Skrot"));
    dodaj("KodZWaga", Towar("Kod"));
    // This keyword and KodAuto share one helper and differ only in the flag passed to it.
    dodaj("KodBezWagi", [](K& k) { polarekordu::KodBezWagi(k, false); });
    dodaj("KodAuto", [](K& k) { polarekordu::KodBezWagi(k, true); });
    // AKodyTowaru is called when the field prints, not when the table is built, because the goods
    // id changes with every record.
    dodaj("Kody(", [AKodyTowaru](K& k) { polarekordu::Kody(k, AKodyTowaru(k)); });
    dodaj("Indeks1", Towar("Indeks1"));
    dodaj("Indeks2", Towar("Indeks2"));
    dodaj("Opis1", Towar("Opis1"));
    dodaj("Opis2", Towar("Opis2"));
    dodaj("Opis3", Towar("Opis3"));
    dodaj("Opis4", Towar("Opis4"));
    // The price list asks for this keyword; the packaging settlement leaves it out.
    if (AKodSklepu) dodaj("KodSklepu", Towar("KodSklepu"));
    dodaj("CKU", Towar("CKU"));
    dodaj("KodCN", Towar("KodCN"));
}

// Needs FWierszeCennika set and FWierszCennika within it; neither is tested here, so the price
// list's band must choose its row before printing fields.
const TKLVWierszCennika& WierszCennika(K& k) {
    return (*k.Modul.FWierszeCennika)[static_cast<size_t>(k.Modul.FWierszCennika)];
}

const TKLVSlowaRekordu& SlowaCennika() {
    // Built once, on the first call, and shared by all later printouts. The handlers therefore
    // keep no module or record and reach both through the context they are given.
    static const TKLVSlowaRekordu slowa = [] {
        TKLVSlowaRekordu s;
        s.push_back({"CenLP", false, Numer});
        // The price list's goods id comes in the context, from the ATowId given to PoleCennika.
        DodajTowar(s, "Cen", true, [](K& k) { return k.TowId; });
        s.push_back(
            {"CenNotatki", false, [](K& k) { k.Dopisz(k.Modul.WczytajNotatkiTowarow(WierszCennika(k).TowId)); }});
        s.push_back({"CenJM", false, Towar("JM")});
        s.push_back({"CenStawka", false, [](K& k) {
                         // The row's rate code is first turned into its percentage value, then
                         // scaled by 100. Rounding matters here: a product of 22.9999 becomes 23,
                         // where a plain cast would cut it to 22.
                         const long double procent = ProcentStawkiVat(static_cast<short>(WierszCennika(k).Stawka));
                         k.Dopisz(NazwaStawkiVat(static_cast<int16_t>(std::lround(procent * 100)), true));
                     }});
        // The number is the expression context: 3 for quantities and 2 for amounts here, 22 and 21
        // in the packaging settlement.
        s.push_back({"CenIlosc(", true, Ilosc(3)});
        s.push_back({"CenKwota(", true, Kwota(2)});
        return s;
    }();
    return slowa;
}

const TKLVSlowaRekordu& SlowaRozliczeniaOpakowan() {
    static const TKLVSlowaRekordu slowa = [] {
        TKLVSlowaRekordu s;
        s.push_back({"RozOpLP", false, Numer});
        s.push_back({"RozOpNrDok", false, [](K& k) {
                         // The number and date belong to the document the current item comes from,
                         // FDokumentPozycji, not to the printed FDokument. Without that document
                         // both stay blank.
                         if (k.Modul.FDokumentPozycji != nullptr) k.Dopisz(k.Modul.FDokumentPozycji->GetNrDok());
                     }});
        s.push_back({"RozOpData", false, [](K& k) {
                         if (k.Modul.FDokumentPozycji != nullptr) k.Dopisz(Data(k.Modul.FDokumentPozycji->GetData()));
                     }});
        s.push_back({"RozOpId", false, Towar("TowId")});
        // The goods id is read from the current item, since PoleRozliczeniaOpakowan passes -1
        // instead of an id.
        DodajTowar(s, "RozOp", false, [](K& k) { return k.Poz().GetTowId(); });
        s.push_back({"RozOpNotatki", false, [](K& k) { k.Dopisz(k.Modul.WczytajNotatkiTowarow(k.Poz().GetTowId())); }});
        s.push_back({"RozOpJM", false, Towar("JM")});
        // The item's rate goes to NazwaStawkiVat as it is, without the conversion the price list
        // makes.
        s.push_back({"RozOpStawka", false,
                     [](K& k) { k.Dopisz(NazwaStawkiVat(static_cast<int16_t>(k.Poz().GetStawka()), false)); }});
        s.push_back({"RozOpIlosc(", true, Ilosc(22)});
        s.push_back({"RozOpKwota(", true, Kwota(21)});
        return s;
    }();
    return slowa;
}

// A payments-due entry's field; nothing without an entry.
template <typename F>
std::function<void(K&)> PoleWpisu(F AWartosc) {
    // The entry's pointer is read from the module at print time, so one handler serves each entry
    // in turn.
    return [AWartosc](K& k) {
        if (k.Modul.FPlatnosciNaDzien != nullptr) AWartosc(k, *k.Modul.FPlatnosciNaDzien);
    };
}
// An entry fills the columns of its own side and leaves the other side blank. A receivable of 500
// with 200 still unpaid prints 500 in PNDWartoscNalez, 200 in PNDPozostaloNalez and nothing in the
// two Zobow columns.
std::function<void(K&)> KwotaStrony(bool ANaleznosc, bool APozostalo) {
    return PoleWpisu([ANaleznosc, APozostalo](K& k, const TKLVDokDoZaplaty& e) {
        if (e.Naleznosc == ANaleznosc) k.Dopisz(TekstKwoty(APozostalo ? e.PozostaloDoZaplaty : e.Wartosc, k.Format));
    });
}

const TKLVSlowaRekordu& SlowaPlatnosciNaDzien() {
    using E = const TKLVDokDoZaplaty&;
    static const TKLVSlowaRekordu slowa = {
        {"PNDLP", false, Numer},
        {"PNDKodWaluty", false,
         [](K& k) {
             // The currency comes from the document's list of payments grouped by currency, not
             // from the entry. The list is asked for only after the document confirms it has one.
             TDmKLVDokument* d = k.Modul.FDokument;
             if (d != nullptr && d->CzyJestListaDokDoZaplaty()) k.Dopisz(d->GetListaDokDoZaplatyWgWalut()->KodWaluty);
         }},
        {"PNDNrDok", false, PoleWpisu([](K& k, E e) { k.Dopisz(e.NrDok); })},
        {"PNDData", false, PoleWpisu([](K& k, E e) { k.Dopisz(Data(e.Data)); })},
        {"PNDTermin", false, PoleWpisu([](K& k, E e) { k.Dopisz(Data(e.Termin)); })},
        {"PNDDniSpoznienia", false, PoleWpisu([](K& k, E e) {
             // An entry due today or later has no days of delay, so zero and negative values leave
             // the field blank.
             if (e.DniSpoznienia > 0) k.Dopisz(IntToStr(e.DniSpoznienia));
         })},
        {"PNDWartoscZobow", true, KwotaStrony(false, false)},
        {"PNDPozostaloZobow", true, KwotaStrony(false, true)},
        {"PNDWartoscNalez", true, KwotaStrony(true, false)},
        {"PNDPozostaloNalez", true, KwotaStrony(true, true)},
        {"PNDKwota(", true, Kwota(25)},
        {"PNDSumaKwot(", true,
         [](K& k) {
             // The sum walks every entry; the record's own entry is current
             // again for the fields after it.
             const TKLVDokDoZaplaty* wpis = k.Modul.FPlatnosciNaDzien;
             long double v = 0;
             bool jest = false;
             // Evaluating context 26 moves FPlatnosciNaDzien through the entries. If it throws,
             // the pointer is put back before the exception goes on, so the module is not left on
             // some other entry.
             try {
                 jest = k.Wyrazenie(26, v);
             } catch (...) {
                 k.Modul.FPlatnosciNaDzien = wpis;
                 throw;
             }
             k.Modul.FPlatnosciNaDzien = wpis;
             // Without a result nothing prints, but the current entry has been restored by then in
             // either case.
             if (jest) k.Dopisz(TekstKwoty(v, k.Format));
         }},
    };
    return slowa;
}

template <typename F>
std::function<void(K&)> PoleOdsetek(F AWartosc) {
    // Wraps a field of the current interest record and prints nothing without one. It shares its
    // name with the class method below, which reaches these handlers through SlowaOdsetek.
    return [AWartosc](K& k) {
        if (k.Modul.FOdsetki != nullptr) AWartosc(k, *k.Modul.FOdsetki);
    };
}

const TKLVSlowaRekordu& SlowaOdsetek() {
    using E = const TKLVOdsetki&;
    // ODLP differs from the other running numbers: it prints the record's own Lp and falls back to
    // the band's number when there is no record.
    static const TKLVSlowaRekordu slowa = {
        {"ODLP", false, [](K& k) { k.Dopisz(IntToStr(k.Modul.FOdsetki != nullptr ? k.Modul.FOdsetki->Lp : k.Nr)); }},
        {"ODNrDok", false, PoleOdsetek([](K& k, E e) { k.Dopisz(e.NrDok); })},
        {"ODDataOd", false, PoleOdsetek([](K& k, E e) { k.Dopisz(Data(e.DataOd)); })},
        {"ODDataDo", false, PoleOdsetek([](K& k, E e) { k.Dopisz(Data(e.DataDo)); })},
        {"ODDni", false, PoleOdsetek([](K& k, E e) {
             // Both end days count, and the time of day is cut off before subtracting. From 1 to
             // 31 March gives 30 + 1 = 31 days; the same day at both ends gives 1.
             k.Dopisz(IntToStr(static_cast<int>(std::trunc(e.DataDo)) - static_cast<int>(std::trunc(e.DataOd)) + 1));
         })},
        {"ODZadluzenie", true, PoleOdsetek([](K& k, E e) { k.Dopisz(TekstKwoty(e.Zadluzenie, k.Format)); })},
        {"ODOdsetki", true, PoleOdsetek([](K& k, E e) { k.Dopisz(TekstKwoty(e.Odsetki, k.Format)); })},
        {"ODZadlIOdsetki", true,
         PoleOdsetek([](K& k, E e) { k.Dopisz(TekstKwoty(e.Zadluzenie + e.Odsetki, k.Format)); })},
        {"ODProcent", true, PoleOdsetek([](K& k, E e) { k.Dopisz(TekstKwoty(e.Procent, k.Format)); })},
        {"ODNazwa", false, PoleOdsetek([](K& k, E e) { k.Dopisz(e.Nazwa); })},
    };
    return slowa;
}

const TKLVSlowaRekordu& SlowaUPOzKSeF() {
    using U = TKLVDaneUPOzKSeF;
    using E = TKLVPozycjaUPOzKSeF;
    // Makes a handler for a field of the confirmation as a whole, kept in the document's
    // additional data. Nothing prints without a document or while Jest is false.
    auto upo = [](AnsiString U::*APole) {
        return [APole](K& k) {
            if (k.Modul.FDokument == nullptr) return;
            const U& u = k.Modul.FDokument->GetDodatkoweDaneDok().GetDaneUPOZKsef();
            if (u.Jest) k.Dopisz(u.*APole);
        };
    };
    // Makes a handler for the current entry, FUPOzKSeF, so these keywords change from line to line
    // while those built by upo stay the same for the whole document.
    auto wpis = [](auto AWartosc) {
        return [AWartosc](K& k) {
            if (k.Modul.FUPOzKSeF != nullptr) k.Dopisz(AWartosc(*k.Modul.FUPOzKSeF));
        };
    };
    auto czas = [](TDateTime ACzas) { return TdtTools(ACzas).ToString(TdtTools::fmt4YDateTime); };
    // The static table outlives the local helpers that build it, which is why the handlers capture
    // the member pointer, the value function and czas by copy.
    static const TKLVSlowaRekordu slowa = {
        {"UKFNazwaPodmiotuPrzyjmujacego", false, upo(&U::NazwaPodmiotuPrzyjmujacego)},
        {"UKFNumerReferencyjny", false, upo(&U::NumerReferencyjny)},
        {"UKFIdentyfikatorPodatkowyPodmiotu", false, upo(&U::IdentyfikatorPodatkowyPodmiotu)},
        {"UKFSkrotZlozonejStruktury", false, upo(&U::SkrotZlozonejStruktury)},
        {"UKFNazwaPlikuXSD", false, upo(&U::NazwaPlikuXSD)},
        {"UKFKodFormularza", false, upo(&U::KodFormularza)},
        {"UKFLP", false, Numer},
        {"UKFNumerKSeFDokumentu", false, wpis([](const E& e) { return e.NumerKSeFDokumentu; })},
        {"UKFNumerFaktury", false, wpis([](const E& e) { return e.NumerFaktury; })},
        {"UKFDataPrzeslaniaDokumentu", false, wpis([czas](const E& e) { return czas(e.DataPrzeslaniaDokumentu); })},
        {"UKFDataPrzyjeciaDokumentu", false, wpis([czas](const E& e) { return czas(e.DataPrzyjeciaDokumentu); })},
        {"UKFSkrotDokumentu", false, wpis([](const E& e) { return e.SkrotDokumentu; })},
    };
    return slowa;
}

const TKLVSlowaRekordu& SlowaRozbiciaVat() {
    static const TKLVSlowaRekordu slowa = {
        {"VatLP", false, Numer},
        {"VatStawka", false,
         [](K& k) {
             TDmKLVDokument* d = k.Modul.FDokument;
             const int i = k.Modul.FIndeksStawki;
             // FIndeksStawki must point at a row of the document's breakdown; an index below 0 or
             // past the last row prints nothing, so the row access that follows stays in range.
             if (d == nullptr || i < 0 || i >= d->GetRozbicie()->GetIloscStawek()) return;
             const int stawka = d->GetRozbicie()->Wiersze()[static_cast<size_t>(i)].Stawka;
             const AnsiString& korekta = k.Modul.FTekstStawekKorekty;
             // The correction text replaces the rate's name only when the rate is 0 and the text
             // is not empty. A row with a non-zero rate keeps its own name even if the text is
             // set.
             k.Dopisz(stawka != 0 || korekta.empty() ? NazwaStawkiVat(static_cast<int16_t>(stawka), false) : korekta);
         }},
        {"VatKwota(", true, Kwota(9)},
    };
    return slowa;
}

}  // namespace

// The only one of these six methods that passes a goods id; the rest pass -1, as their handlers
// take what they need from the module's current record.
void TDmKLVWydrukDok::PoleCennika(TMPrintField* APole, TKLVTekstPola& ATekst, int ALp, int ATowId) {
    PoleRekordu(SlowaCennika(), APole, ATekst, ALp, ATowId);
}

void TDmKLVWydrukDok::PoleRozliczeniaOpakowan(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaRozliczeniaOpakowan(), APole, ATekst, ANr, -1);
}

// The band must point FPlatnosciNaDzien at the entry first. With a null pointer the entry's own
// fields stay blank, while PNDLP and PNDKodWaluty can still print.
void TDmKLVWydrukDok::PolePlatnosciNaDzien(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaPlatnosciNaDzien(), APole, ATekst, ANr, -1);
}

void TDmKLVWydrukDok::PoleOdsetek(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaOdsetek(), APole, ATekst, ANr, -1);
}

void TDmKLVWydrukDok::PoleUPOzKSeF(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaUPOzKSeF(), APole, ATekst, ANr, -1);
}

// The row is chosen by FIndeksStawki, which has to be set before the call; ANr is handed over
// separately as the band's number.
void TDmKLVWydrukDok::PoleRozbiciaVat(TMPrintField* APole, TKLVTekstPola& ATekst, int ANr) {
    PoleRekordu(SlowaRozbiciaVat(), APole, ATekst, ANr, -1);
}

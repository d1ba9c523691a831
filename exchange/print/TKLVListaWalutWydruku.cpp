/*
 * Collects a document's currency amounts into a list of rows and turns the list into column texts
 * for the printout. PrzygotujListeWalut fills the list, and the Tekst functions each walk it in
 * the same order, so their entries line up across columns; only TekstTabelKursow can drop some.
 * The rows are allocated with new and held by plain pointers, so WyczyscListeWalut has to be
 * called before the list is discarded.
 */
#include "exchange/print/TKLVListaWalutWydruku.h"

#include <functional>
#include <map>
#include <memory>

#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVListaWalut.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/business/TKLVWalutyDokumentu.h"

namespace {

// The separator depends on the row number and not on the text so far, so an empty text keeps its
// place: codes "PLN", "" and "USD" with "/" give "PLN//USD". A null list gives an empty text.
AnsiString Kolumna(const TKLVListaWalut* ALista, const AnsiString& ASeparator,
                   const std::function<AnsiString(const TKLVDrukWalRec&)>& ATekst) {
    AnsiString wynik;
    if (ALista == nullptr) return wynik;
    for (int i = 0; const TKLVDrukWalRec* w = ElementListyWalut(*ALista, i); ++i) {
        if (i > 0) wynik += ASeparator;
        wynik += ATekst(*w);
    }
    return wynik;
}

bool Domowa(const TKLVDrukWalRec& AW) { return AW.WalId == -1; }

bool CzyKodEuro(const AnsiString& AKod) {
    const AnsiString kod = Trim(AKod);
    if (kod.size() < 3) return false;
    // Clearing bit 0x20 turns a small letter into a capital ('e' 0x65 into 'E' 0x45). Only the
    // first three characters count, so "eur" and "EUR1" both match.
    for (size_t i = 0; i < 3; ++i)
        if ((kod[i] & ~0x20) != "EUR"[i]) return false;
    return true;
}

// The date and table of currency AWalId's rate.
void DataITabelaKursu(const TKLVWalutyDokumentu& AWaluty, const TDmKLVDokKursy* AKursy, int AWalId, TDateTime AData,
                      bool AFlagaKursu, TDateTime& ADataKursu, AnsiString& ANrTabeli) {
    // Cleared first, so a currency without a rate entry leaves date 0 and no table, which the
    // columns print as "-".
    ADataKursu = 0;
    ANrTabeli.clear();
    // Without the document's own rates, the date and table are looked up for AData. The rate found
    // is discarded; the row's rate comes from AWaluty.
    if (AKursy == nullptr) {
        long double kurs = 0;
        TDmKLVWaluta::UstalKursINrTabeliWgDatyDlaWaluty(AWaluty.GetWykazy(), AWalId, kurs, ANrTabeli, ADataKursu, AData,
                                                        AFlagaKursu);
        return;
    }
    int k = -1;
    if (!AKursy->ZnajdzKolejneZnaczenieWaluty(k, AWalId, 0)) return;
    ADataKursu = AKursy->GetData(k);
    ANrTabeli = AKursy->GetNrTabeli(k);
}

}  // namespace

void DodajWaluteDoListy(TKLVListaWalut& ALista, int AWalId, const AnsiString& ANazwa, const AnsiString& AKod,
                        long double AKwotaWal, long double AKurs, long double AKwotaPLN, TDateTime ADataKursu,
                        const AnsiString& ANrTabeli, int AIndeks) {
    auto* w = new TKLVDrukWalRec{AWalId, ANazwa, AKod, AKwotaWal, AKurs, AKwotaPLN, ADataKursu, ANrTabeli};
    // An index of -1 or one past the end appends, so the caller may ask for place 1 in a list that
    // holds one row or none.
    if (AIndeks < 0 || AIndeks >= static_cast<int>(ALista.size())) ALista.push_back(w);
    else ALista.insert(ALista.begin() + AIndeks, w);
}

// Null past the end is what stops the loops over the list.
TKLVDrukWalRec* ElementListyWalut(const TKLVListaWalut& ALista, int AIndeks) {
    if (AIndeks < 0 || AIndeks >= static_cast<int>(ALista.size())) return nullptr;
    return ALista[static_cast<size_t>(AIndeks)];
}

// APozycjaPLN places the home-currency row: negative first, positive last, zero not at all. False
// means no currency had an amount, and the list is untouched. True does not promise a row, as
// AIdPLN's own entry is skipped. Rows are added to what ALista holds, while the euro places count
// from its front, so it should come in empty.
bool PrzygotujListeWalut(TKLVListaWalut& ALista, const TKLVWalutyDokumentu& AWaluty, const TDmKLVDokKursy* AKursy,
                         TDateTime AData, bool AFlagaKursu, int APozycjaPLN, long double AKwotaPLN, int AIdPLN,
                         const AnsiString& ANazwaPLN, const AnsiString& AKodPLN) {
    // Maps a currency id to its index in AWaluty. Entries with both amounts zero are left out, and
    // an id that occurs twice keeps its first entry.
    std::map<int, int> wpisy;
    for (int i = 0; i < AWaluty.GetIlosc(); ++i)
        if (AWaluty.GetDokKwota(i) != 0 || AWaluty.GetWalKwota(i) != 0) wpisy.try_emplace(AWaluty.GetWalId(i), i);
    if (wpisy.empty()) return false;

    auto domowa = [&] { DodajWaluteDoListy(ALista, -1, ANazwaPLN, AKodPLN, AKwotaPLN, 1, AKwotaPLN, 0, "", -1); };
    if (APozycjaPLN < 0) domowa();
    auto waluty = std::make_unique<TDmKLVListaWalut>(nullptr, AWaluty.GetWykazy());
    // The rows follow this list's order by code, not the order in AWaluty.
    waluty->UstawPoleSortowania("Kod");
    waluty->UstawSortowanieRosnace(true);
    waluty->Tryb = 2;
    waluty->WczytajZBazy();
    for (int w = 0; w < waluty->GetIlosc(); ++w) {
        waluty->SetPozycja(w);
        const int id = waluty->GetId();
        const auto wpis = wpisy.find(id);
        // The home currency has its row from domowa, so its entry here would print it twice.
        if (id == AIdPLN || wpis == wpisy.end()) continue;
        const int i = wpis->second;
        // Several euro codes each go to the front, the later before the
        // earlier.
        const int indeks = CzyKodEuro(waluty->Pole("Kod")) ? (APozycjaPLN < 0 ? 1 : 0) : -1;
        TDateTime data = 0;
        AnsiString tabela;
        DataITabelaKursu(AWaluty, AKursy, id, AData, AFlagaKursu, data, tabela);
        // With the home row first, "CHF" is appended and "EUR" then goes to index 1, giving home,
        // EUR, CHF.
        DodajWaluteDoListy(ALista, id, waluty->Pole("Nazwa"), waluty->Pole("Kod"), AWaluty.GetWalKwota(i),
                           AWaluty.GetKurs(i), AWaluty.GetDokKwota(i), data, tabela, indeks);
    }
    waluty.reset();
    if (APozycjaPLN > 0) domowa();
    return true;
}

void WyczyscListeWalut(TKLVListaWalut* ALista) {
    if (ALista == nullptr) return;
    // Deletes the rows but not the list object, which can be filled again.
    while (!ALista->empty()) {
        delete ALista->back();
        ALista->pop_back();
    }
}

AnsiString TekstKodowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator, [](const TKLVDrukWalRec& w) { return w.Kod; });
}

AnsiString TekstKursowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator,
                   [](const TKLVDrukWalRec& w) { return Domowa(w) ? AnsiString("-") : TekstKursu(w.Kurs, true); });
}

AnsiString TekstDatKursowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator, [](const TKLVDrukWalRec& w) {
        // A rate date is a day count held as a floating number, so "no date" is tested as below
        // 0.1 and not as equal to 0.
        if (Domowa(w) || w.DataKursu < 0.1) return AnsiString("-");
        return TdtTools(w.DataKursu).ToString(TdtTools::fmt4YDate);
    });
}

AnsiString TekstKwotWalutowych(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator,
                   [](const TKLVDrukWalRec& w) { return Domowa(w) ? AnsiString("-") : TekstKwoty(w.KwotaWal, true); });
}

AnsiString TekstKwotPLN(const TKLVListaWalut* ALista, const AnsiString& ASeparator) {
    return Kolumna(ALista, ASeparator, [](const TKLVDrukWalRec& w) { return TekstKwoty(w.KwotaPLN, true); });
}

// With ABezPowtorzen, rows without a table and repeated tables are skipped, ignoring letter case,
// so the entries no longer line up with the other columns. Tables "", "12/A", "12/a", "7/B" joined
// with ", " give "12/A, 7/B"; without it they give "-, 12/A, 12/a, 7/B".
AnsiString TekstTabelKursow(const TKLVListaWalut* ALista, const AnsiString& ASeparator, bool ABezPowtorzen) {
    AnsiString wynik;
    if (ALista == nullptr) return wynik;
    std::vector<AnsiString> uzyte;
    for (int i = 0; const TKLVDrukWalRec* w = ElementListyWalut(*ALista, i); ++i) {
        const AnsiString t = Trim(w->NrTabeli);
        if (ABezPowtorzen) {
            if (t.empty()) continue;
            bool powtorzona = false;
            for (const AnsiString& u : uzyte) powtorzona = powtorzona || AnsiCompareText(u, t) == 0;
            if (powtorzona) continue;
            uzyte.push_back(t);
        }
        // The row number cannot decide the separator here, because the first rows may have been
        // skipped.
        if (!Trim(wynik).empty()) wynik += ASeparator;
        wynik += t.empty() ? AnsiString("-") : t;
    }
    return wynik;
}

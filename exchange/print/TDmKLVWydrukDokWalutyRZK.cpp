// The cash report's lines per currency: the currencies' names and rates,
// and the amounts that the report's documents combine per currency.
#include <memory>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaWalut.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/business/TKLVWalutyDokumentu.h"

namespace {

// One document of the combination: its number (1 the report, 2 to 17 the
// related documents) and its sign.
struct TSkladnik {
    int Dokument;
    int Znak;
};

// The documents each amount kind combines; the first one must be there.
const std::vector<TSkladnik>& Skladniki(unsigned ARodzaj) {
    // Built on the first call and indexed directly by the amount kind. Entries 0 and 8 stay empty
    // because PoleRZKWaluty answers those kinds before it asks for a list.
    static const std::vector<std::vector<TSkladnik>> rodzaje = [] {
        std::vector<std::vector<TSkladnik>> r(25);
        r[1] = {{1, 1}};
        r[2] = {{2, 1}};
        r[3] = {{2, 1}, {1, -1}};
        // Kind 3 is document 2 minus the report: with 500 in document 2 and 300 in the report, the
        // line shows 200.
        r[4] = {{3, 1}};
        r[5] = {{2, 1}, {1, -1}, {3, -1}};
        r[6] = {{4, 1}};
        r[7] = {{3, 1}, {4, -1}};
        r[9] = {{5, 1}};
        r[10] = {{6, 1}};
        r[11] = {{7, 1}};
        r[12] = {{8, 1}};
        r[13] = {{3, 1}, {1, 1}};
        const std::vector<TSkladnik> sprzedaz = {{2, 1},   {1, -1},  {4, -1}, {5, -1},  {6, 1},   {7, 1},
                                                 {8, 1},   {9, -1},  {10, 1}, {11, -1}, {12, -1}, {13, -1},
                                                 {14, -1}, {15, -1}, {16, 1}, {17, -1}};
        r[14] = sprzedaz;
        // The takings leave out the refunds (document 7).
        for (const TSkladnik& s : sprzedaz)
            if (s.Dokument != 7) r[15].push_back(s);
        // Kinds 16 to 24 each show a single document, 9 to 17: kind 16 reads document 9, kind 24
        // document 17.
        for (int n = 16; n <= 24; ++n) r[static_cast<size_t>(n)] = {{n - 7, 1}};
        return r;
    }();
    // A static empty list, so that the returned reference stays valid for a kind above 24.
    static const std::vector<TSkladnik> brak;
    return ARodzaj < rodzaje.size() ? rodzaje[ARodzaj] : brak;
}

}  // namespace

// Kind 0 gives the currency names, kind 8 the rates, and other kinds a signed sum per currency.
// Lines follow the order of FIdWalut.
void TDmKLVWydrukDok::PoleRZKWaluty(bool AFormat, unsigned ARodzaj, bool AWDomowej, AnsiString& AWynik) {
    AWynik.clear();
    if (FIdWalut.empty() && ARodzaj != 0) {
        AWynik = " - ";
        return;
    }
    auto dopiszLinie = [&AWynik](bool& APierwsza, const AnsiString& ALinia) {
        if (!APierwsza) AWynik += "\r\n";
        AWynik += ALinia;
        APierwsza = false;
    };
    bool pierwsza = true;
    if (ARodzaj == 0) {
        if (FIdWalut.empty()) {
            AWynik = "Waluty";
            return;
        }
        auto lista = std::make_unique<TDmKLVListaWalut>(nullptr, GetWykazy());
        lista->Tryb = 0;
        lista->WczytajZBazy();
        // An id that the list doesn't find gets no line at all.
        for (int id : FIdWalut)
            if (lista->ZnajdzElement(id, -1))
                dopiszLinie(pierwsza, "[" + Trim(lista->Pole("Kod")) + "] " + Trim(lista->Pole("Nazwa")));
        return;
    }
    if (ARodzaj == 8) {
        // Rates are paired with currencies by position and held in ten-thousandths, so 43215
        // becomes 4.3215; a currency beyond the end of FKursyWalut gets 0.
        for (size_t q = 0; q < FIdWalut.size(); ++q)
            dopiszLinie(pierwsza, TekstKursu(q < FKursyWalut.size() ? FKursyWalut[q] / 10000.0L : 0, true));
        return;
    }
    const std::vector<TSkladnik>& skladniki = Skladniki(ARodzaj);
    if (skladniki.empty()) return;
    auto dokument = [this](int ANumer) {
        // Related documents start at number 2, so number 2 is element 0 and number 17 element 15.
        return ANumer == 1 ? FDokument : FDokumentyPowiazane[static_cast<size_t>(ANumer - 2)];
    };
    // Without the leading document the field stays empty, whereas a later one that is absent just
    // adds nothing to the sum.
    if (dokument(skladniki.front().Dokument) == nullptr) return;
    for (int waluta : FIdWalut) {
        double w = 0;
        for (const TSkladnik& s : skladniki) {
            TDmKLVDokument* d = dokument(s.Dokument);
            if (d == nullptr) continue;
            TKLVWalutyDokumentu* kwoty = d->GetWaluty();
            const int i = kwoty->IndeksWaluty(waluta);
            if (i < 0) continue;
            w += s.Znak * static_cast<double>(AWDomowej ? kwoty->GetDokKwota(i) : kwoty->GetWalKwota(i));
        }
        // Written even when no document holds the currency, so each currency keeps its line, with
        // a sum of 0.
        dopiszLinie(pierwsza, TekstKwoty(w, AFormat));
    }
}

/*
 * Reads the batches a stored document's positions take goods from and turns them into a list of
 * print lines. Wczytaj groups the batch rows by position number and files them under position
 * indexes; UtworzIndeksPozycjiWydruku then flattens the chosen positions and their batches into
 * FIndeks, and UstawSieNaPozycjiWydruku looks a line up there. Wczytaj leaves FIndeks alone, so
 * the index has to be built again after the batches change.
 */
#include "outside/business/TDmKLVPartieDokumentu.h"

#include <algorithm>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// The batches of document ADokId's movements of meaning 0, by the moving
// position's number.
std::map<int, std::vector<TKLVWierszPartii>> PartieDokumentu(TKLVBazaDanych* ABaza, int ADokId) {
    // A position number without movements gets no key, which is how the caller tells that a
    // position has no batches of its own.
    std::map<int, std::vector<TKLVWierszPartii>> partie;
    TKMQuery q(nullptr);
    ABaza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select R.Kolejnosc, R.Ilosc, P.NrPartii, P.NrDostawy, P.DataDostawy, P.DataWaznosci, P.CenaNettoZakupu, "
        "P.Dostarczono, P.Pozostalo, P.DodOpis1, P.DodOpis2, P.DodOpis3, P.DodOpis4, K.Nazwa, K.NIP "
        "from RozPrtMag R join PrtMag P on P.PMId = R.PMId and P.TowId = R.TowId "
        "left join Kontrahent K on K.KontrId = P.DostawcaId where R.DokId = " +
        IntToStr(ADokId) + " and R.Znaczenie = 0 order by R.Kolejnosc, R.PMId");
    q.Open();
    for (; !q.GetEof(); q.Next()) {
        auto tekst = [&q](const char* APole) {
            TMField* pole = q.FieldByName(APole);
            return pole->GetIsNull() ? AnsiString() : Trim(pole->GetAsString());
        };
        auto liczba = [&q](const char* APole) {
            TMField* pole = q.FieldByName(APole);
            return pole->GetIsNull() ? 0.0 : pole->GetAsFloat();
        };
        auto data = [&q](const char* APole) {
            TMField* pole = q.FieldByName(APole);
            return pole->GetIsNull() ? TDateTime(0) : pole->GetAsDateTime();
        };
        TKLVWierszPartii p;
        p.NrPartii = tekst("NrPartii");
        p.NrDostawy = tekst("NrDostawy");
        p.DataDostawy = data("DataDostawy");
        p.DataWaznosci = data("DataWaznosci");
        p.Dostawca = tekst("Nazwa");
        p.NIPDostawcy = tekst("NIP");
        const char* opisy[] = {"DodOpis1", "DodOpis2", "DodOpis3", "DodOpis4"};
        for (int i = 0; i < 4; ++i) p.DodOpis[i] = tekst(opisy[i]);
        p.Ilosc = liczba("Ilosc");
        p.CenaNettoZakupu = liczba("CenaNettoZakupu");
        p.Dostarczono = liczba("Dostarczono");
        p.Pozostalo = liczba("Pozostalo");
        // Rows arrive ordered by Kolejnosc and PMId, so appending keeps each position's batches in
        // ascending PMId order.
        partie[q.FieldByName("Kolejnosc")->GetAsInteger()].push_back(p);
    }
    return partie;
}

}  // namespace

void TDmKLVPartieDokumentu::Wczytaj(TKLVBazaDanych* ABaza, const TDmKLVPozycjeDok* APozycje, int ADokId,
                                    int ADokIdPowiazany) {
    FPartie.clear();
    // The old batches are already dropped here, so a call refused for its arguments leaves no
    // batches rather than stale ones.
    if (ABaza == nullptr || APozycje == nullptr || ADokId < 0) return;
    const auto wlasne = PartieDokumentu(ABaza, ADokId);
    std::map<int, std::vector<TKLVWierszPartii>> powiazane;
    if (ADokIdPowiazany >= 0) powiazane = PartieDokumentu(ABaza, ADokIdPowiazany);
    for (int i = 0; i < APozycje->GetIloscPozycji(); ++i) {
        const TKLVPozycjaDok& p = APozycje->Pozycja(i);
        // A position without a positive number is matched by its place: the third one (i = 2) with
        // Kolejnosc 0 looks for number 3.
        const int numer = p.Kolejnosc > 0 ? p.Kolejnosc : i + 1;
        auto it = wlasne.find(numer);
        // The two sources are never mixed for one position: a single batch of its own is enough to
        // ignore those of the related document.
        if (it == wlasne.end()) {
            it = powiazane.find(numer);
            if (it == powiazane.end()) continue;
        }
        FPartie[i] = it->second;
    }
}

const std::vector<TKLVWierszPartii>* TDmKLVPartieDokumentu::PartiePozycji(int AIndeksPozycji) const {
    auto it = FPartie.find(AIndeksPozycji);
    return it == FPartie.end() ? nullptr : &it->second;
}

const TKLVWierszPartii* TDmKLVPartieDokumentu::Partia(int AIndeksPozycji, int ANr) const {
    const auto* partie = PartiePozycji(AIndeksPozycji);
    if (partie == nullptr || ANr < 0 || ANr >= static_cast<int>(partie->size())) return nullptr;
    return &(*partie)[static_cast<size_t>(ANr)];
}

int TDmKLVPartieDokumentu::UtworzIndeksPozycjiWydruku(TDmKLVPozycjeDok* APozycje, const TBrlSetOfIntegers& ADoWydruku,
                                                      int AZPartiami, bool, bool, bool) {
    FIndeks.clear();
    const int ile = APozycje != nullptr ? APozycje->GetIloscPozycji() : 0;
    int lp = 0;
    for (int i = 0; i < ADoWydruku.GetCount(); ++i) {
        const int pozycja = ADoWydruku.GetValues(i);
        // Numbers outside the document are passed over before lp grows, so the printed ordinals
        // have no gaps.
        if (pozycja < 0 || pozycja >= ile) continue;
        // If position 4 is printed second and has two batches, it yields {4, 1, -1}, {4, 1, 0} and
        // {4, 1, 1}: the -1 marks the position's own line, and its batch lines share its ordinal.
        FIndeks.push_back({pozycja, lp, -1});
        if (AZPartiami != 0)
            if (const auto* partie = PartiePozycji(pozycja))
                for (int p = 0; p < static_cast<int>(partie->size()); ++p) FIndeks.push_back({pozycja, lp, p});
        ++lp;
    }
    return static_cast<int>(FIndeks.size());
}

bool TDmKLVPartieDokumentu::UstawSieNaPozycjiWydruku(int ANr, TDmKLVPozycjeDok* APozycje, int& ALp,
                                                     int& APartia) const {
    if (APozycje == nullptr || ANr < 0 || ANr >= static_cast<int>(FIndeks.size())) return false;
    const TWiersz& w = FIndeks[static_cast<size_t>(ANr)];
    // Positions may have been removed since the index was built; this check answers false where
    // SetIndeks would raise.
    if (w.Pozycja >= APozycje->GetIloscPozycji()) return false;
    APozycje->SetIndeks(w.Pozycja);
    ALp = w.Lp;
    APartia = w.Partia;
    return true;
}

AnsiString TDmKLVPartieDokumentu::PobierzNumeryPartiiPowiazaneZPozycja(const TDmKLVPozycjeDok* APozycje,
                                                                       bool AJedenRaz) const {
    const auto* partie = APozycje != nullptr ? PartiePozycji(APozycje->GetIndeks()) : nullptr;
    if (partie == nullptr) return AnsiString();
    std::vector<AnsiString> numery;
    for (const TKLVWierszPartii& p : *partie) {
        if (p.NrPartii.empty()) continue;
        // The search runs over the numbers gathered so far, so a repeated number stays at the
        // place of its first occurrence.
        if (AJedenRaz && std::find(numery.begin(), numery.end(), p.NrPartii) != numery.end()) continue;
        numery.push_back(p.NrPartii);
    }
    AnsiString wynik;
    for (const AnsiString& n : numery) wynik += (wynik.empty() ? "" : ", ") + n;
    return wynik;
}

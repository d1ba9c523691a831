#include "outside/business/TDmKLVPartieDokumentu.h"

#include <algorithm>

#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVPozycjeDok.h"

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
        if (pozycja < 0 || pozycja >= ile) continue;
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
        if (AJedenRaz && std::find(numery.begin(), numery.end(), p.NrPartii) != numery.end()) continue;
        numery.push_back(p.NrPartii);
    }
    AnsiString wynik;
    for (const AnsiString& n : numery) wynik += (wynik.empty() ? "" : ", ") + n;
    return wynik;
}

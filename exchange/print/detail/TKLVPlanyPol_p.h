#pragma once
// The field texts a printout has expanded, each kept once by its text with
// the keywords its scan found: where each one stands, which table entry it
// is, where its name ends, and the expression its handler read first. A
// template expands the same fields for every page, copy and row, and trying
// the keyword table at every "%" costs more than most handlers.
//
// A plan holds only what follows from the text and the keyword table: the
// handlers run at every expansion as before, so every value, condition and
// error is the module's and the document's of that moment. A text is
// planned only where its scan depends on nothing else: no "%" of it met a
// keyword whose recognition the printout decides (a customer keyword, or
// one whose condition held or would have mattered); such a text is kept as
// one to scan every time. A handler that ends elsewhere than it did when
// the plan was made (a block whose end the printout decides) hands the rest
// of the text back to the scan.
//
// A plan names kept expressions, which the module keeps for its life, and
// entries of the program's keyword table; past the limits texts are scanned
// every time.
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Text.h"

struct TKLVSlowo;
struct TKLVWyrazenieParsowane;

// One keyword of a planned text.
struct TKLVKrokPlanu {
    int Procent;  // the place of its "%"
    const TKLVSlowo* Slowo;
    int KoniecNazwy;  // the name's last character
    bool Format;
    // Where its handler ended: the scan goes on after it.
    int Dalej;
    // The kept expression the handler read right after the name, null for
    // none, with the place of its ")".
    const TKLVWyrazenieParsowane* Wyrazenie;
    int KoniecWyrazenia;
};

struct TKLVPlanPola {
    AnsiString Tekst;
    // False: a text the scan reads every time.
    bool Planowany = false;
    std::vector<TKLVKrokPlanu> Kroki;
};

class TKLVPamiecPol {
public:
    // The plan kept for exactly this text, scanned nested or not; null when
    // none is.
    const TKLVPlanPola* Znajdz(std::string_view ATekst, bool AZagniezdzony) const {
        const auto& mapa = FPlany[AZagniezdzony ? 1 : 0];
        const auto found = mapa.find(ATekst);
        return found != mapa.end() ? found->second.get() : nullptr;
    }
    // Whether another text would still be kept.
    bool Miejsce(size_t ADlugosc) const {
        return FPlany[0].size() + FPlany[1].size() < MaksPlanow && FZnakow + ADlugosc <= MaksZnakow;
    }
    void Zachowaj(std::unique_ptr<TKLVPlanPola> APlan, bool AZagniezdzony) {
        if (!Miejsce(APlan->Tekst.size()) || Znajdz(APlan->Tekst, AZagniezdzony) != nullptr) return;
        FZnakow += APlan->Tekst.size();
        const std::string_view klucz = APlan->Tekst;
        FPlany[AZagniezdzony ? 1 : 0].emplace(klucz, std::move(APlan));
    }
    size_t Ilosc() const { return FPlany[0].size() + FPlany[1].size(); }
    // The texts kept with a plan, not as ones to scan.
    size_t IloscPlanowanych() const {
        size_t ilosc = 0;
        for (const auto& mapa : FPlany)
            for (const auto& [tekst, plan] : mapa) ilosc += plan->Planowany ? 1 : 0;
        return ilosc;
    }

    static constexpr size_t MaksPlanow = 4096;
    static constexpr size_t MaksZnakow = 256 * 1024;

private:
    // Keyed by a view of the kept plan's own text.
    std::array<std::unordered_map<std::string_view, std::unique_ptr<TKLVPlanPola>>, 2> FPlany;
    size_t FZnakow = 0;
};

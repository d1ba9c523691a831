#include "outside/business/TKLVNominaly.h"

TKLVNominalyWaluty& TKLVNominaly::DodajWalute(const AnsiString& ASymbol) {
    for (TWaluta& w : FWaluty)
        if (w.Symbol == ASymbol) return w.Nominaly;
    FWaluty.push_back({ASymbol, {}});
    return FWaluty.back().Nominaly;
}

AnsiString TKLVNominaly::GetSymbolWaluty(int AIndeks) const {
    if (AIndeks < 0 || AIndeks >= static_cast<int>(FWaluty.size())) return AnsiString();
    return FWaluty[static_cast<size_t>(AIndeks)].Symbol;
}

const TKLVNominalyWaluty* TKLVNominaly::GetNominalyWaluty(const AnsiString& ASymbol) const {
    for (const TWaluta& w : FWaluty)
        if (w.Symbol == ASymbol) return &w.Nominaly;
    return nullptr;
}

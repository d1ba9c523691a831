/*
 * Runs a step handler through the installed window function or, with none installed, in a plain
 * loop on the calling thread.
 */
#include "outside/business/TFmKLVProgress.h"

#include <utility>

namespace {

TFmKLVProgress::TOkno& Okno() {
    // Built on first use, so it is ready even for an UstawOkno call during static initialisation.
    static TFmKLVProgress::TOkno okno;
    return okno;
}

}  // namespace

void TFmKLVProgress::PokazZObslugaWTimerze(TDmKLVWDWykazy* AWykazy, bool APrzerywalne, int AInterwal,
                                           const AnsiString& ATytul, const TObsluga& AObsluga) {
    if (Okno()) return Okno()(AWykazy, APrzerywalne, AInterwal, ATytul, AObsluga);
    bool koniec = false;
    while (!koniec) AObsluga(nullptr, koniec);
}

TFmKLVProgress::TOkno TFmKLVProgress::UstawOkno(TOkno AOkno) { return std::exchange(Okno(), std::move(AOkno)); }

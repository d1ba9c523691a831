#pragma once
// The printout's windows on the window layer: the free-text prompt and the
// address choice as real dialogs.
#include "exchange/print/TKLVOknaWydruku.h"

class TKLVOknaWydrukuOkienne : public TKLVOknaWydruku {
public:
    bool PokazLuznyTekst(AnsiString& ATekst, const AnsiString& APodpis, const AnsiString& ATytul) override;
    bool WybierzAdresKontrahenta(TDmKLVKontrahent* AKontrahent, int& AIndeks) override;
};

// Makes these windows the program's.
void ZainstalujOknaWydruku();

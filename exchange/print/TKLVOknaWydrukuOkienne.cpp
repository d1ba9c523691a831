/*
 * Forwards both window requests to the dialogs' Pokaz functions.
 */
#include "exchange/print/TKLVOknaWydrukuOkienne.h"

#include "exchange/print/TFmKLVLuznyTekst.h"
#include "exchange/print/TFmKLVWyborAdresuKontrahenta.h"

bool TKLVOknaWydrukuOkienne::PokazLuznyTekst(AnsiString& ATekst, const AnsiString& APodpis, const AnsiString& ATytul) {
    return TFmKLVLuznyTekst::Pokaz(ATekst, APodpis, ATytul);
}

bool TKLVOknaWydrukuOkienne::WybierzAdresKontrahenta(TDmKLVKontrahent* AKontrahent, int& AIndeks) {
    return TFmKLVWyborAdresuKontrahenta::Pokaz(AKontrahent, AIndeks);
}

void ZainstalujOknaWydruku() {
    // Static, because UstawProgramu keeps only the address, which must stay valid after this
    // function returns; a repeated call installs the same object.
    static TKLVOknaWydrukuOkienne okna;
    TKLVOknaWydruku::UstawProgramu(&okna);
}

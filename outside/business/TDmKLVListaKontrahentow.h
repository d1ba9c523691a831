#pragma once
// The list of customers of chosen kinds: receivers (Odbiorca), regular
// customers (a loyalty card code), producers, suppliers, the shops of the
// network (a Sklep row) and the others (none of these). A customer is listed
// when one of its kinds is switched on; with FiltrZmienioneOd set, only when
// it changed at or after that time. Inactive customers are listed too: the
// web shop learns from them that they are gone.
//
// Columns beyond id and name: NrSklepu (empty for a customer that is no
// shop), Zmiana.

#include <cstdint>

#include "outside/business/TDmKLVListaElementow.h"
#include "platform/SysUtils.h"

class TDmKLVListaKontrahentow : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaKontrahentow, TDmKLVListaElementow)
    using TDmKLVListaElementow::TDmKLVListaElementow;

    TDateTime FiltrZmienioneOd = 0;  // 0: no time limit
    // Accepted for the callers' sake; the time limit alone selects changes.
    int FiltrTryb = 0;
    bool FiltrOdbiorcy = true;
    bool FiltrStali = true;
    bool FiltrProducenci = true;
    bool FiltrDostawcy = true;
    bool FiltrSklepy = true;
    bool FiltrPozostali = true;
    // Further filters of the retail program's customer list, accepted for
    // the callers' sake.
    bool FiltrOpcjaA = false;
    bool FiltrOpcjaB = false;
    bool FiltrOpcjaC = false;
    int FiltrLiczba = 0;

protected:
    AnsiString Zapytanie() const override;
    AnsiString DomyslneSortowanie() const override { return "KontrId"; }
};

#pragma once
// The list of goods that a selection chooses: all goods, those of some
// categories or assortments, those of one goods group, or those carrying the
// mark that sends them to the web shop; with FiltrZmienioneOd set, only
// those changed at or after that time. Inactive goods are listed too: the
// web shop learns from them that they are gone.

#include <cstdint>
#include <memory>

#include "outside/business/TDmKLVListaElementow.h"
#include "platform/SysUtils.h"

class TBrlSetOfIntegers;
class TDmKLVElement;

class TDmKLVListaTowarow : public TDmKLVListaElementow {
    BRL_CLASS(TDmKLVListaTowarow, TDmKLVListaElementow)
    TDmKLVListaTowarow(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool AZWyborem);
    ~TDmKLVListaTowarow() override;

    TDateTime FiltrZmienioneOd = 0;                       // 0: no time limit
    int FiltrId = -1;                                     // 0 or more: that goods alone
    const TBrlSetOfIntegers* FiltrKategorie = nullptr;    // none: no such filter
    const TBrlSetOfIntegers* FiltrAsortymenty = nullptr;  // none: no such filter
    const TBrlSetOfIntegers* FiltrZbior = nullptr;        // none: no such filter; else these ids only
    bool FiltrWysylajNaSI = false;
    // The goods group to select by, read by its Odczytaj; owned by the
    // list. Unread (id -1): no such filter.
    std::unique_ptr<TDmKLVElement> FiltrGrupa;
    // Filters of the retail program's goods list, accepted for the callers'
    // sake: the time limit alone selects changes.
    int FiltrTryb = 0;
    uint8_t FiltrOpcje1 = 0;
    uint8_t FiltrOpcje2 = 0;
    uint64_t FiltrOpcje64 = 0;
    int FiltrLiczba = 0;
    bool FiltrZnacznik = false;

protected:
    AnsiString Zapytanie() const override;
    AnsiString DomyslneSortowanie() const override { return "TowId"; }
};

/*
 * Loads the saved groups, lets the installed window pick one by id and reads AGrupa from the
 * database only after a confirmed choice.
 */
#include "outside/business/TFmKLVZapisFiltraTowarow.h"

#include "outside/business/TDmKLVListaGrup.h"

TFmKLVZapisFiltraTowarow::TOkno TFmKLVZapisFiltraTowarow::Okno;

bool TFmKLVZapisFiltraTowarow::WskazIOdczytajFiltr(TDmKLVGrupa* AGrupa) {
    if (!Okno || !AGrupa) return false;
    TDmKLVListaGrup grupy(nullptr, AGrupa->GetWykazy(), true);
    grupy.WczytajZBazy();
    int id = AGrupa->GetOdczytany() ? AGrupa->GetId() : -1;
    if (!Okno(grupy, id)) return false;
    AGrupa->Odczytaj(id);
    return true;
}

#pragma once
// The invoices a correction corrects, as its printout lists them: number,
// issue date and sale date of each. A correction keeps them in table
// DokFakturaKorygowana; one that keeps none corrects the document it
// follows.
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

struct TKLVDaneFakturyKorygowanej {
    bool JestInfo = false;
    AnsiString NrDok;
    TDateTime Data = 0;
    TDateTime DataReal = 0;
    bool GetCzyJestInfo() const { return JestInfo; }

    using TLista = std::vector<TKLVDaneFakturyKorygowanej>;
    static void WyczyscListe(TLista* ALista) {
        if (ALista != nullptr) ALista->clear();
    }
    static int IleFaktur(const TLista* ALista) { return ALista != nullptr ? static_cast<int>(ALista->size()) : 0; }
    // Appends the invoices stored for the correction ADokId (of shop
    // ASklepId, -1 a central one), in their stored order. Raises what the
    // database session raises.
    static void OdczytajZBazy(TDmKLVWDWykazy* AWykazy, TLista* ALista, int ASklepId, int ADokId);
    // Appends the document APoprzedniDokId (of shop ASklepId, -1 a central
    // one) that a correction of ADataKorekty follows, unless it names none
    // (below 1) or was issued after the correction, which it then cannot
    // correct. Raises what reading the document raises.
    static void NaprawiajDlaFakturyKorygujacej(TDmKLVWDWykazy* AWykazy, TLista* ALista, int ASklepId,
                                               int APoprzedniDokId, TDateTime ADataKorekty);
};

/*
 * Reduces a kind's current records to their differences from the sent state, and merges such
 * differences back into it. PorownajZeStanem edits both indexes: new, changed and removed records
 * stay in Biezace, and the removed ones are also marked in Wyslane. AktualizujStan relies on those
 * removal marks to decide what leaves Wyslane.
 */
#pragma once
// The change detection and the merge of one dictionary kind. The kind is the
// record class; articles, which carry no removal mark, are the one special
// case.
#include <type_traits>

#include "exchange/export/SklIntEksporter.h"

template <class T>
void SklIntEksporter::PorownajZeStanem(TIndeksWlasny<T>& Biezace, TIndeksWlasny<T>& Wyslane) {
    constexpr bool MaZnacznikUsuniecia = !std::is_same_v<T, DaneArtykulu>;
    TBrlSetOfIntegers usuniete(100);
    if constexpr (MaZnacznikUsuniecia) {
        for (int i = 0; i < Wyslane.GetCount(); ++i) {
            const int id = Wyslane.GetKeys(i);
            if (Biezace.Zawiera(id)) continue;
            T* wyslany = Wyslane.GetPointers(i);
            wyslany->do_usuniecia = true;
            usuniete.Add(id);
            Biezace.Dodaj(id, std::make_unique<T>(*wyslany));
        }
    }
    for (int i = 0; i < Biezace.GetCount();) {
        const int id = Biezace.GetKeys(i);
        const T* wyslany = Wyslane.Znajdz(id);
        // A removed record's copy equals its marked original, so without usuniete it would be
        // dropped as unchanged.
        if (!wyslany || usuniete.Contains(id) || !Biezace.GetPointers(i)->SaRowne(*wyslany)) {
            ++i;
            continue;
        }
        // i stays put, as the next record moves into the freed position.
        Biezace.Usun(id);
    }
}

template <class T>
void SklIntEksporter::AktualizujStan(const TIndeksWlasny<T>& Biezace, TIndeksWlasny<T>& Wyslane) {
    for (int i = 0; i < Biezace.GetCount(); ++i) {
        const int id = Biezace.GetKeys(i);
        const T& rekord = *Biezace.GetPointers(i);
        T* wyslany = Wyslane.Znajdz(id);
        if constexpr (!std::is_same_v<T, DaneArtykulu>) {
            if (wyslany && rekord.do_usuniecia) {
                Wyslane.Usun(id);
                continue;
            }
        }
        if (wyslany) *wyslany = rekord;
        else Wyslane.Dodaj(id, std::make_unique<T>(rekord));
    }
}

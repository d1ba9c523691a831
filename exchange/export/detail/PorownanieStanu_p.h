#pragma once
// The change detection and the merge of one dictionary kind. The kind is the
// record class; articles, which carry no removal mark, are the one special
// case.
#include <type_traits>

#include "exchange/export/SklIntEksporter.h"

template <class T>
void SklIntEksporter::PorownajZeStanem(TIndeksWlasny<T>& Biezace, TIndeksWlasny<T>& Wyslane) {
    constexpr bool MaZnacznikUsuniecia = !std::is_same_v<T, DaneArtykulu>;
    TBrlSetOfIntegers Usuniete(100);
    if constexpr (MaZnacznikUsuniecia) {
        for (int i = 0; i < Wyslane.GetCount(); ++i) {
            const int Id = Wyslane.GetKeys(i);
            if (Biezace.Zawiera(Id)) continue;
            T* Wyslany = Wyslane.GetPointers(i);
            Wyslany->do_usuniecia = true;
            Usuniete.Add(Id);
            Biezace.Dodaj(Id, std::make_unique<T>(*Wyslany));
        }
    }
    for (int i = 0; i < Biezace.GetCount();) {
        const int Id = Biezace.GetKeys(i);
        const T* Wyslany = Wyslane.Znajdz(Id);
        if (!Wyslany || Usuniete.Contains(Id) || !Biezace.GetPointers(i)->SaRowne(*Wyslany)) {
            ++i;
            continue;
        }
        Biezace.Usun(Id);
    }
}

template <class T>
void SklIntEksporter::AktualizujStan(const TIndeksWlasny<T>& Biezace, TIndeksWlasny<T>& Wyslane) {
    for (int i = 0; i < Biezace.GetCount(); ++i) {
        const int Id = Biezace.GetKeys(i);
        const T& Rekord = *Biezace.GetPointers(i);
        T* Wyslany = Wyslane.Znajdz(Id);
        if constexpr (!std::is_same_v<T, DaneArtykulu>) {
            if (Wyslany && Rekord.do_usuniecia) {
                Wyslane.Usun(Id);
                continue;
            }
        }
        if (Wyslany) *Wyslany = Rekord;
        else Wyslane.Dodaj(Id, std::make_unique<T>(Rekord));
    }
}

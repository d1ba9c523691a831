#pragma once
// A list writer as a flat table: one rule per element number, looked up in
// constant time while the definition's group is visited by position. A rule
// is either the element's text (the element is always written) or a fill of
// the node (children, a value, or nothing) that answers false to leave the
// element out. The rules see one context: what the writer works with for
// the record being written.
//
// A table fills either nodes of the element tree (TQXmlNode) or, for the
// goods, a packed item (TWezelPakietu) that takes each element as it comes.
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/IElement.h"
#include "exchange/format/detail/Renderowanie_p.h"
#include "exchange/format/detail/TPakietTowaru_p.h"
#include "outside/utility/TQXmlNode.h"

namespace detail {

template <class TKontekst, class TCel = TQXmlNode>
struct TRegulaElementu {
    using TTekst = AnsiString (*)(TKontekst&);
    using TWypelnienie = bool (*)(TKontekst&, TCel&);

    int Numer = -1;
    TTekst Tekst = nullptr;
    TWypelnienie Wypelnienie = nullptr;

    TRegulaElementu() = default;
    TRegulaElementu(int ANumer, TTekst ATekst) : Numer(ANumer), Tekst(ATekst) {}
    TRegulaElementu(int ANumer, TWypelnienie AWypelnienie) : Numer(ANumer), Wypelnienie(AWypelnienie) {}
};

template <class TKontekst, class TCel = TQXmlNode>
class TTabelaElementow {
public:
    using TRegula = TRegulaElementu<TKontekst, TCel>;

    TTabelaElementow(std::initializer_list<TRegula> Reguly) {
        for (const TRegula& regula : Reguly) {
            if (regula.Numer >= static_cast<int>(FReguly.size())) FReguly.resize(regula.Numer + 1);
            FReguly[regula.Numer] = regula;
        }
    }

    // The element's rule; null for a number without one.
    const TRegula* Regula(const IElement& E) const {
        const int numer = E.Id();
        if (numer < 0 || numer >= static_cast<int>(FReguly.size())) return nullptr;
        const TRegula& regula = FReguly[numer];
        return regula.Tekst || regula.Wypelnienie ? &regula : nullptr;
    }

    // Fills the element's node by its rule; false for a number without one.
    bool Wypelnij(TKontekst& K, const IElement& E, TCel& W) const {
        const TRegula* regula = Regula(E);
        if (!regula) return false;
        if (regula->Tekst) {
            W.setValue(regula->Tekst(K));
            return true;
        }
        return regula->Wypelnienie(K, W);
    }

    // The group's elements, each under the target node.
    void DodajElementy(const GrupaPol& Grupa, TCel& Cel, TKontekst& K) const {
        if constexpr (std::is_same_v<TCel, TWezelPakietu>) {
            for (const IElement* dziecko : Grupa.ElementyWedlugPozycji()) DodajDoPakietu(*dziecko, Cel, K);
        } else {
            DodajElementyGrupy(Grupa, Cel, [&](const IElement& E, TCel& W) { return Wypelnij(K, E, W); });
        }
    }

    // Under the target node, one node named after the group, holding the
    // group's elements.
    void DodajWezel(const GrupaPol& Grupa, TCel& Cel, TKontekst& K) const {
        if constexpr (std::is_same_v<TCel, TWezelPakietu>) {
            TWezelPakietu wezel = Cel.Dziecko(Grupa);
            DodajElementy(Grupa, wezel, K);
            wezel.Zamknij();
        } else {
            Cel.addNodePtr(Wezel(Grupa, K).release());
        }
    }

    // One node named after the group, holding the group's elements.
    std::unique_ptr<TQXmlNode> Wezel(const GrupaPol& Grupa, TKontekst& K) const {
        return WezelGrupy(Grupa, [&](const IElement& E, TQXmlNode& W) { return Wypelnij(K, E, W); });
    }

private:
    // A text goes in as a leaf at once; a fill gets an element that it may
    // give a value or children, or leave out.
    void DodajDoPakietu(const IElement& E, TWezelPakietu& Cel, TKontekst& K) const {
        const TRegula* regula = Regula(E);
        if (!regula) return;
        if (regula->Tekst) {
            Cel.Lisc(E, regula->Tekst(K));
            return;
        }
        TWezelPakietu wezel = Cel.Dziecko(E);
        if (regula->Wypelnienie(K, wezel)) wezel.Zamknij();
        else wezel.Cofnij();
    }

    std::vector<TRegula> FReguly;  // by element number
};

// Sets the node's value; true, for rules that write the element.
template <class TCel>
bool Ustaw(TCel& W, const AnsiString& Tekst) {
    W.setValue(Tekst);
    return true;
}

// An element written without a value: the shop reads it, this system has
// nothing for it.
template <class TKontekst>
AnsiString BezWartosci(TKontekst&) {
    return AnsiString();
}

// What every writer's rules share: the configuration's texts and number
// formats, and the definition for the sub-lists.
struct TKontekstZapisu {
    const SkIntKLVKonfig& Konfig;
    const DefinicjePol& Definicja;

    AnsiString Flaga(bool Wartosc) const { return Wartosc ? Konfig.TekstTak : Konfig.TekstNie; }
};

// The context of one record of a dictionary, a sub-list entry or the shop.
template <class TRekord>
struct TRekordWZapisie : TKontekstZapisu {
    const TRekord& R;
};

// A sub-list: under the target node one node per entry, named after the
// group `Numer` and filled by the table with the entry's context; nothing
// when the definition lacks the group. Pobierz(i, Wpis) gives entry i and
// answers false to leave it out.
template <class TWpis, class TCel, class TPobierz>
void DodajPodliste(const TKontekstZapisu& Zapis, int Numer, TCel& Cel, int Ilosc, TPobierz&& Pobierz,
                   const TTabelaElementow<TRekordWZapisie<TWpis>, TCel>& Tabela) {
    const GrupaPol* grupa = Zapis.Definicja.ZnajdzGrupe(Numer);
    if (!grupa) return;
    for (int i = 0; i < Ilosc; ++i) {
        TWpis wpis{};
        if (!Pobierz(i, wpis)) continue;
        TRekordWZapisie<TWpis> k{Zapis, wpis};
        Tabela.DodajWezel(*grupa, Cel, k);
    }
}

}  // namespace detail

#pragma once
// A walk over an element tree in document order with a stack of its own, for
// every writer that turns a tree into lines: a tree from outside may be as
// deep as the parse allows, and one built by a program deeper still, so no
// writer walks it by recursion.

#include <vector>

#include "outside/utility/TQXmlNode.h"

enum class TQXmlKrok {
    Lisc,       // an element without children
    Otwarcie,   // the start of an element with children
    Zamkniecie  // its end, after all its children
};

// Odwiedz(node, parent or null, index among the parent's children, depth,
// step) is called for every node. For a leaf or an opening it answers whether
// the walk takes the node: false skips the node whole (its children and its
// closing too), so a caller can leave nodes out or write one in its own way.
// The answer to a closing is not read.
template <class TOdwiedz>
void PrzejdzDrzewo(const TQXmlNode& Korzen, int GlebokoscKorzenia, TOdwiedz&& Odwiedz) {
    struct TPoziom {
        const TQXmlNode* Wezel;
        int NastepneDziecko;
    };
    auto wejdz = [&](const TQXmlNode& Wezel, const TQXmlNode* Rodzic, int Indeks, int Glebokosc,
                     std::vector<TPoziom>& Stos) {
        if (Wezel.getCount() == 0) {
            Odwiedz(Wezel, Rodzic, Indeks, Glebokosc, TQXmlKrok::Lisc);
            return;
        }
        if (Odwiedz(Wezel, Rodzic, Indeks, Glebokosc, TQXmlKrok::Otwarcie)) Stos.push_back({&Wezel, 0});
    };
    std::vector<TPoziom> stos;
    wejdz(Korzen, nullptr, 0, GlebokoscKorzenia, stos);
    while (!stos.empty()) {
        TPoziom& szczyt = stos.back();
        const int glebokosc = GlebokoscKorzenia + static_cast<int>(stos.size()) - 1;
        if (szczyt.NastepneDziecko < szczyt.Wezel->getCount()) {
            const int indeks = szczyt.NastepneDziecko++;
            const TQXmlNode* rodzic = szczyt.Wezel;
            wejdz(rodzic->getNode(indeks), rodzic, indeks, glebokosc + 1, stos);
            continue;
        }
        const TQXmlNode* wezel = szczyt.Wezel;
        stos.pop_back();
        const TQXmlNode* rodzic = stos.empty() ? nullptr : stos.back().Wezel;
        Odwiedz(*wezel, rodzic, rodzic ? stos.back().NastepneDziecko - 1 : 0, glebokosc, TQXmlKrok::Zamkniecie);
    }
}

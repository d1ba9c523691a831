#pragma once
// What every list writer does with a group of the definition: visit its
// children by position and let the caller pick each child's value by number.
#include <memory>
#include <string>

#include "exchange/format/IElement.h"
#include "outside/utility/TQXmlNode.h"

namespace detail {

inline AnsiString Liczba(int Wartosc) { return std::to_string(Wartosc); }

// Wartosc(element, node) names nothing: the node comes named after the child;
// it sets the node's value (or adds its children) and answers false for a
// number it has no rule for, which then gives no node.
template <class TWartosc>
void DodajElementyGrupy(const GrupaPol& Grupa, TQXmlNode& Cel, TWartosc&& Wartosc) {
    for (const IElement* dziecko : Grupa.ElementyWedlugPozycji()) {
        auto wezel = std::make_unique<TQXmlNode>(dziecko->Nazwa());
        if (Wartosc(*dziecko, *wezel)) Cel.addNodePtr(wezel.release());
    }
}

// One node named after the group, holding the group's elements.
template <class TWartosc>
std::unique_ptr<TQXmlNode> WezelGrupy(const GrupaPol& Grupa, TWartosc&& Wartosc) {
    auto wezel = std::make_unique<TQXmlNode>(Grupa.Nazwa());
    DodajElementyGrupy(Grupa, *wezel, std::forward<TWartosc>(Wartosc));
    return wezel;
}

}  // namespace detail

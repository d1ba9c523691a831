#pragma once
#include <span>

class DefinicjePol;

// One row of a built-in file definition, in the order the builder adds it.
namespace detail {
struct WierszDefinicji {
    int Numer;
    int Rodzic;
    bool Grupa;
    // Only with the lowest prices switched on in the retail configuration.
    bool TylkoNajnizszeCeny;
    const char* IdPola;
    const char* Nazwa;
};

// Adds the rows in order; rows for the lowest prices only when asked.
void DodajWiersze(DefinicjePol& Definicja, std::span<const WierszDefinicji> Wiersze, bool NajnizszeCeny);
}  // namespace detail

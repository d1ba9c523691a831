/*
 * Gathers each item in one reused string, then copies it behind the previous one in the current
 * block. The views handed out point into the blocks, which are not resized once allocated.
 */
#include "exchange/format/TPakietyTowarow.h"

#include <algorithm>
#include <cstring>
#include <utility>

TPakietyTowarow::TPakietyTowarow(TPakietyTowarow&& Inne) noexcept { Zamien(Inne); }

TPakietyTowarow& TPakietyTowarow::operator=(TPakietyTowarow&& Inne) noexcept {
    if (this != &Inne) {
        Zwolnij();
        Zamien(Inne);
    }
    return *this;
}

// FNowy is not swapped: an item still being packed stays with its own object.
void TPakietyTowarow::Zamien(TPakietyTowarow& Inne) noexcept {
    FBloki.swap(Inne.FBloki);
    std::swap(FWolne, Inne.FWolne);
    std::swap(FIleWolnych, Inne.FIleWolnych);
    FPakiety.swap(Inne.FPakiety);
}

std::string& TPakietyTowarow::Nowy() {
    FNowy.clear();
    return FNowy;
}

void TPakietyTowarow::Dodaj() {
    const size_t dlugosc = FNowy.size();
    // An item is not split between blocks; what is left of the old block stays unused.
    if (dlugosc > FIleWolnych) {
        // An item larger than a block gets a block of its own size.
        const size_t rozmiar = std::max(RozmiarBloku, dlugosc);
        FBloki.push_back(std::make_unique_for_overwrite<char[]>(rozmiar));
        FWolne = FBloki.back().get();
        FIleWolnych = rozmiar;
    }
    if (dlugosc) std::memcpy(FWolne, FNowy.data(), dlugosc);
    FPakiety.emplace_back(FWolne, dlugosc);
    FWolne += dlugosc;
    FIleWolnych -= dlugosc;
    FNowy.clear();
}

void TPakietyTowarow::Zwolnij() {
    // Swapping with a temporary gives the memory back, which clear() would not.
    std::vector<std::string_view>().swap(FPakiety);
    std::vector<std::unique_ptr<char[]>>().swap(FBloki);
    FWolne = nullptr;
    FIleWolnych = 0;
}

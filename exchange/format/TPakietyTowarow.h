#pragma once
// The packed goods items of a list (detail::TWezelPakietu), kept one after
// another in blocks of a megabyte. A hundred thousand goods as as many
// strings of their own would lie scattered over the heap between the rows
// that every statement's driver allocates and frees, and the allocator's
// work on each of those rows grows with the pieces it has to step over: the
// list's cost would stop being linear in its goods.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TPakietyTowarow {
public:
    TPakietyTowarow() = default;
    // The source is left empty; its items stay valid in the target, since
    // the blocks move and do not change place.
    TPakietyTowarow(TPakietyTowarow&& Inne) noexcept;
    TPakietyTowarow& operator=(TPakietyTowarow&& Inne) noexcept;

    // The next item's bytes, empty: the caller packs into it, then Dodaj
    // keeps it. Its capacity stays from item to item.
    std::string& Nowy();
    // Keeps what was packed into Nowy() as the next item.
    void Dodaj();

    size_t Ilosc() const { return FPakiety.size(); }
    bool CzyPuste() const { return FPakiety.empty(); }
    // Valid until Zwolnij; Indeks below Ilosc().
    std::string_view operator[](size_t Indeks) const { return FPakiety[Indeks]; }
    // Drops every item and frees its blocks.
    void Zwolnij();

private:
    static constexpr size_t RozmiarBloku = size_t(1) << 20;
    void Zamien(TPakietyTowarow& Inne) noexcept;

    std::vector<std::unique_ptr<char[]>> FBloki;
    char* FWolne = nullptr;  // where the last block's unused bytes begin
    size_t FIleWolnych = 0;
    std::vector<std::string_view> FPakiety;
    std::string FNowy;
};

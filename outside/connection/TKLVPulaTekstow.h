#pragma once
// A pool of texts. A text added as shared is kept once: added again, it gets
// the number it got the first time; a text that is its goods item's own (a
// code, a name) is only kept, since looking it up would cost a place in the
// table for nothing. The empty text is always shared. The numbers are 32
// bits and stay valid until Wyczysc. The
// texts lie one after another, each after its length, in blocks of a
// megabyte, found again through an open-addressed table of their numbers:
// no heap object and no node per text, so a pool of a million short texts
// costs little more than their bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TKLVPulaTekstow {
public:
    // The text's number; std::length_error when the pool is full (4 GiB).
    uint32_t Dodaj(std::string_view ATekst, bool AWspolny = true);
    std::string_view Tekst(uint32_t ANumer) const;
    size_t Ilosc() const { return FIlosc; }
    void Wyczysc();

private:
    static constexpr unsigned BityMiejsca = 20;
    static constexpr size_t RozmiarBloku = size_t(1) << BityMiejsca;

    uint32_t Zapisz(std::string_view ATekst);
    void Wstaw(uint32_t ANumer);
    void Powieksz();

    struct TBlok {
        std::unique_ptr<char[]> Znaki;
        size_t Rozmiar = 0;
        size_t Zajete = 0;
    };
    std::vector<TBlok> FBloki;
    std::vector<uint32_t> FTablica;  // number + 1 by hash, 0 for a free place
    std::vector<uint32_t> FWspolne;  // the shared texts' numbers, for a larger table
    size_t FIlosc = 0;
};

/*
 * Packs texts into large byte blocks and hands out 32-bit numbers that encode where each lies.
 * Dodaj first probes the hash table for a shared text and appends through Zapisz only on a miss;
 * Tekst decodes a number straight back to its bytes. The table holds numbers alone, so each
 * comparison while probing reads the text from its block.
 */
#include "outside/connection/TKLVPulaTekstow.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

// A length below 255 takes one byte; a longer one 255 and four bytes.
constexpr unsigned char DlugaDlugosc = 0xFF;

size_t RozmiarDlugosci(size_t ADlugosc) { return ADlugosc < DlugaDlugosc ? 1 : 5; }

}  // namespace

// The high 12 bits pick the block, the low 20 the offset: 2097157 is block 2, offset 5. The view
// points into the block's own array, which stays put when FBloki grows, so it holds until Wyczysc.
std::string_view TKLVPulaTekstow::Tekst(uint32_t ANumer) const {
    const TBlok& blok = FBloki[ANumer >> BityMiejsca];
    const char* p = blok.Znaki.get() + (ANumer & (RozmiarBloku - 1));
    // Without the unsigned cast a length such as 200 could turn negative and become a huge size.
    size_t dlugosc = static_cast<unsigned char>(*p++);
    if (dlugosc == DlugaDlugosc) {
        uint32_t d;
        std::memcpy(&d, p, sizeof d);
        p += sizeof d;
        dlugosc = d;
    }
    return std::string_view(p, dlugosc);
}

uint32_t TKLVPulaTekstow::Dodaj(std::string_view ATekst, bool AWspolny) {
    if (!AWspolny && !ATekst.empty()) {
        ++FIlosc;
        return Zapisz(ATekst);
    }
    // Keeps the table at most half full, so a probe always meets a free place; the 512th shared
    // text still fits 1024 places, the 513th doubles them.
    if (2 * (FWspolne.size() + 1) > FTablica.size()) Powieksz();
    const size_t maska = FTablica.size() - 1;
    size_t i = std::hash<std::string_view>()(ATekst) & maska;
    for (; FTablica[i] != 0; i = (i + 1) & maska)
        if (Tekst(FTablica[i] - 1) == ATekst) return FTablica[i] - 1;
    const uint32_t numer = Zapisz(ATekst);
    FTablica[i] = numer + 1;
    FWspolne.push_back(numer);
    ++FIlosc;
    return numer;
}

uint32_t TKLVPulaTekstow::Zapisz(std::string_view ATekst) {
    if (ATekst.size() > UINT32_MAX) throw std::length_error("text pool: text too long");
    const size_t potrzeba = RozmiarDlugosci(ATekst.size()) + ATekst.size();
    if (FBloki.empty() || FBloki.back().Rozmiar - FBloki.back().Zajete < potrzeba) {
        // A text larger than a block gets a block of its own, which it
        // starts, so its number still names a block and a place in it.
        if (FBloki.size() >= (size_t(1) << (32 - BityMiejsca))) throw std::length_error("text pool full");
        TBlok blok;
        blok.Rozmiar = std::max(RozmiarBloku, potrzeba);
        blok.Znaki = std::make_unique_for_overwrite<char[]>(blok.Rozmiar);
        FBloki.push_back(std::move(blok));
    }
    TBlok& blok = FBloki.back();
    // The offset fits 20 bits because an oversized block is full after its one text.
    const uint32_t numer = static_cast<uint32_t>(((FBloki.size() - 1) << BityMiejsca) | blok.Zajete);
    char* p = blok.Znaki.get() + blok.Zajete;
    if (ATekst.size() < DlugaDlugosc) {
        *p++ = static_cast<char>(ATekst.size());
    } else {
        *p++ = static_cast<char>(DlugaDlugosc);
        const uint32_t d = static_cast<uint32_t>(ATekst.size());
        std::memcpy(p, &d, sizeof d);
        p += sizeof d;
    }
    if (!ATekst.empty()) std::memcpy(p, ATekst.data(), ATekst.size());
    blok.Zajete += potrzeba;
    return numer;
}

void TKLVPulaTekstow::Wstaw(uint32_t ANumer) {
    const size_t maska = FTablica.size() - 1;
    size_t i = std::hash<std::string_view>()(Tekst(ANumer)) & maska;
    while (FTablica[i] != 0) i = (i + 1) & maska;
    FTablica[i] = ANumer + 1;
}

// The size stays a power of two, which the masks rely on. Wstaw needs no comparison, as the shared
// texts are already distinct.
void TKLVPulaTekstow::Powieksz() {
    FTablica.assign(std::max<size_t>(1024, 2 * FTablica.size()), 0);
    for (const uint32_t numer : FWspolne) Wstaw(numer);
}

// Swapping with empty vectors gives the memory back, which clear() would keep as capacity.
void TKLVPulaTekstow::Wyczysc() {
    std::vector<TBlok>().swap(FBloki);
    std::vector<uint32_t>().swap(FTablica);
    std::vector<uint32_t>().swap(FWspolne);
    FIlosc = 0;
}

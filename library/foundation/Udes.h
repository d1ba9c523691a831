#pragma once
// The block transform behind TdesTools: the DES algorithm with its published
// tables, rounds and key schedule, read through three bit conventions of the
// library's own. With every convention switched off the transform is the
// published DES, which is how its tables and rounds are proven; the cipher
// classes always use the library's conventions, so their output differs from
// standard DES for the same key and block.

#include <array>
#include <cstdint>

struct TDesConventions {
    // Bit n of a byte string (n from 1) is bit (n-1) mod 8 of byte (n-1) div 8,
    // counted from the least significant bit (the published order counts from
    // the most significant one).
    bool LowBitFirst;
    // Each shift step of the key halves moves bit p to p+1 and bit 28 to 1.
    bool RotateUp;
    // S-box input b1..b6: row b1 + 2*b6, column b2 + 2*b3 + 4*b4 + 8*b5; the
    // entry's least significant bit goes to the first output bit.
    bool LowBitSBoxIndex;
};

inline constexpr TDesConventions DesLibraryConventions{true, true, true};
inline constexpr TDesConventions DesStandardConventions{false, false, false};

// Sixteen round keys of 48 bits; bit n of a round key is bit n-1 of its value.
struct TDesKeySchedule {
    std::array<std::uint64_t, 16> Subkeys{};
};

// The cipher context of TdesTools: two key schedules, whether each key has
// been set, and the mode (false: single, true: encrypt-decrypt-encrypt).
struct TDesContext {
    std::array<TDesKeySchedule, 2> Schedules{};
    std::array<bool, 2> KeySet{};
    bool Triple = false;
};

void DesMakeKeySchedule(const std::uint8_t key[8], TDesKeySchedule& schedule,
                        const TDesConventions& conventions = DesLibraryConventions);

// One block through the 16 rounds; decryption runs the round keys backwards.
// `in` and `out` may be the same buffer.
void DesCryptBlock(const TDesKeySchedule& schedule, const std::uint8_t in[8], std::uint8_t out[8], bool decrypt,
                   const TDesConventions& conventions = DesLibraryConventions);

// The four output bits of S-box `box` (0..7) for six input bits, bit k-1 of
// `sixBits` being b_k; bit k-1 of the result is output bit k.
unsigned DesSBoxLookup(int box, unsigned sixBits, const TDesConventions& conventions = DesLibraryConventions);

// Key `which` (0: key 1, 1: key 2) of the context.
void DesSetKey(TDesContext& context, int which, const std::uint8_t key[8],
               const TDesConventions& conventions = DesLibraryConventions);
// One block in the context's mode, in place: single uses key 1; triple runs
// E1 D2 E1 to encrypt and D1 E2 D1 to decrypt.
void DesEncryptBlock(const TDesContext& context, std::uint8_t block[8],
                     const TDesConventions& conventions = DesLibraryConventions);
void DesDecryptBlock(const TDesContext& context, std::uint8_t block[8],
                     const TDesConventions& conventions = DesLibraryConventions);

/*
 * Encrypts and decrypts 8-byte blocks with DES, holding each bit in an array element of its own so
 * that the tables can index bits directly. DesMakeKeySchedule turns a key into sixteen subkeys,
 * and DesCryptBlock feeds them to Feistel one per round, with DesSBoxLookup as the substitution
 * step. DesSetKey fills the schedules of a context, over which DesEncryptBlock and DesDecryptBlock
 * chain one or three passes. A key has to be set before its blocks are processed, and with the
 * same conventions, since these shape both the subkeys and the reading of the block.
 */
#include "library/foundation/Udes.h"

namespace {

// Tables as published, bit numbers counted from 1.
constexpr int kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                          35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                          46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// The first 24 entries are all 28 or less and the last 24 all above it, so each subkey takes its
// lower half from c and its upper half from d.
constexpr int kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The steps add up to 28, one full turn of a 28-bit half over the sixteen rounds.
constexpr int kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr int kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
                         14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
                         27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};

// Undoes kIP: entry 1 there brings input bit 58 to position 1, and entry 58 here sends position 1
// back to bit 58.
constexpr int kIPInverse[64] = {40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
                                62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
                                51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};

// Widens 32 bits to 48 by using the two edge bits of every group of four twice, wrapping around
// from 32 to 1.
constexpr int kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
                        16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr int kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr unsigned char kS[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

// Bit strings one bit per element; element 0 stays unused so that the
// indexes are the bit numbers of the tables.
template <int N>
using Bits = std::array<std::uint8_t, N + 1>;

// A first byte of 0x01 sets bit 1 with lowBitFirst and bit 8 without it. Pack has to use the same
// order for the bytes to come back unchanged.
Bits<64> Unpack(const std::uint8_t bytes[8], bool lowBitFirst) {
    Bits<64> bits{};
    for (int n = 1; n <= 64; ++n) {
        const int bit = (n - 1) % 8;
        const int shift = lowBitFirst ? bit : 7 - bit;
        bits[n] = (bytes[(n - 1) / 8] >> shift) & 1;
    }
    return bits;
}

void Pack(const Bits<64>& bits, std::uint8_t bytes[8], bool lowBitFirst) {
    // The bits are ORed in below, so anything left in the buffer would show through.
    for (int i = 0; i < 8; ++i) bytes[i] = 0;
    for (int n = 1; n <= 64; ++n) {
        const int bit = (n - 1) % 8;
        const int shift = lowBitFirst ? bit : 7 - bit;
        bytes[(n - 1) / 8] |= static_cast<std::uint8_t>(bits[n] << shift);
    }
}

void RotateHalf(Bits<28>& half, bool up) {
    if (up) {
        const std::uint8_t last = half[28];
        // Runs from the top down so that each element is read before it is overwritten; the other
        // direction below runs from the bottom up for the same reason.
        for (int p = 28; p > 1; --p) half[p] = half[p - 1];
        half[1] = last;
        return;
    }
    const std::uint8_t first = half[1];
    for (int p = 1; p < 28; ++p) half[p] = half[p + 1];
    half[28] = first;
}

// The round function: expand the right half, mix in the subkey, replace each six bits by four
// through an S-box, then permute. It need not be reversible, because DesCryptBlock only XORs its
// result into the left half.
void Feistel(const Bits<32>& right, std::uint64_t subkey, const TDesConventions& conventions, Bits<32>& result) {
    Bits<48> mixed{};
    for (int i = 1; i <= 48; ++i) mixed[i] = right[kE[i - 1]] ^ ((subkey >> (i - 1)) & 1);
    Bits<32> substituted{};
    for (int box = 0; box < 8; ++box) {
        unsigned six = 0;
        // Bit k of the group lands at bit k-1 of the number, the layout DesSBoxLookup expects
        // under either convention.
        for (int k = 1; k <= 6; ++k) six |= static_cast<unsigned>(mixed[6 * box + k]) << (k - 1);
        const unsigned four = DesSBoxLookup(box, six, conventions);
        for (int k = 1; k <= 4; ++k) substituted[4 * box + k] = (four >> (k - 1)) & 1;
    }
    for (int i = 1; i <= 32; ++i) result[i] = substituted[kP[i - 1]];
}

}  // namespace

// The conventions change both the cell chosen and the order of its bits. For box 0 and sixBits 2
// only b2 is set: the library's reading takes row 0, column 1 and returns 4, while the published
// one takes row 0, column 8, finds 3 and returns it mirrored as 12.
unsigned DesSBoxLookup(int box, unsigned sixBits, const TDesConventions& conventions) {
    const auto b = [sixBits](int k) { return (sixBits >> (k - 1)) & 1u; };
    const unsigned char(&table)[4][16] = kS[box & 7];
    if (conventions.LowBitSBoxIndex) return table[b(1) + 2 * b(6)][b(2) + 2 * b(3) + 4 * b(4) + 8 * b(5)];
    const unsigned entry = table[2 * b(1) + b(6)][8 * b(2) + 4 * b(3) + 2 * b(4) + b(5)];
    // The published order sends the entry's most significant bit to the first output bit.
    return ((entry & 1) << 3) | ((entry & 2) << 1) | ((entry & 4) >> 1) | ((entry & 8) >> 3);
}

// kPC1 skips bits 8, 16 and so on up to 64, so one bit of each key byte has no effect: the highest
// with LowBitFirst, the lowest without it.
void DesMakeKeySchedule(const std::uint8_t key[8], TDesKeySchedule& schedule, const TDesConventions& conventions) {
    const Bits<64> keyBits = Unpack(key, conventions.LowBitFirst);
    Bits<28> c{};
    Bits<28> d{};
    for (int i = 1; i <= 28; ++i) {
        c[i] = keyBits[kPC1[i - 1]];
        d[i] = keyBits[kPC1[28 + i - 1]];
    }
    for (int round = 0; round < 16; ++round) {
        // The halves are not reset between rounds, so the shifts accumulate: by the third subkey
        // they have turned by 1 + 1 + 2 = 4 places.
        for (int step = 0; step < kShifts[round]; ++step) {
            RotateHalf(c, conventions.RotateUp);
            RotateHalf(d, conventions.RotateUp);
        }
        std::uint64_t subkey = 0;
        for (int i = 1; i <= 48; ++i) {
            const int n = kPC2[i - 1];
            const std::uint8_t bit = n <= 28 ? c[n] : d[n - 28];
            subkey |= static_cast<std::uint64_t>(bit) << (i - 1);
        }
        schedule.Subkeys[round] = subkey;
    }
}

void DesCryptBlock(const TDesKeySchedule& schedule, const std::uint8_t in[8], std::uint8_t out[8], bool decrypt,
                   const TDesConventions& conventions) {
    // The whole block is unpacked before Pack clears the output, which is what lets both be one
    // buffer.
    const Bits<64> input = Unpack(in, conventions.LowBitFirst);
    Bits<32> left{};
    Bits<32> right{};
    for (int i = 1; i <= 32; ++i) {
        left[i] = input[kIP[i - 1]];
        right[i] = input[kIP[32 + i - 1]];
    }
    for (int round = 0; round < 16; ++round) {
        // Decryption is the same sixteen rounds with the subkeys taken from 15 down to 0.
        const std::uint64_t subkey = schedule.Subkeys[decrypt ? 15 - round : round];
        Bits<32> f{};
        Feistel(right, subkey, conventions, f);
        for (int i = 1; i <= 32; ++i) {
            // Held aside because the old right bit must first move to the left half. Feistel has
            // already read the complete old right half, so updating bit by bit does not disturb
            // it.
            const std::uint8_t newRight = left[i] ^ f[i];
            left[i] = right[i];
            right[i] = newRight;
        }
    }
    // The preoutput is R16 L16.
    Bits<64> preoutput{};
    // Leaving the halves crossed makes the network its own inverse, so that reversing the subkeys
    // is enough to decrypt.
    for (int i = 1; i <= 32; ++i) {
        preoutput[i] = right[i];
        preoutput[32 + i] = left[i];
    }
    Bits<64> output{};
    for (int i = 1; i <= 64; ++i) output[i] = preoutput[kIPInverse[i - 1]];
    Pack(output, out, conventions.LowBitFirst);
}

void DesSetKey(TDesContext& context, int which, const std::uint8_t key[8], const TDesConventions& conventions) {
    // Any value of which other than 0 selects the second key.
    const int slot = which == 0 ? 0 : 1;
    DesMakeKeySchedule(key, context.Schedules[slot], conventions);
    context.KeySet[slot] = true;
}

void DesEncryptBlock(const TDesContext& context, std::uint8_t block[8], const TDesConventions& conventions) {
    const TDesKeySchedule& key1 = context.Schedules[0];
    DesCryptBlock(key1, block, block, false, conventions);
    if (!context.Triple) return;
    // The middle pass runs backwards, so with two equal keys it cancels the first and triple mode
    // gives the same result as single.
    DesCryptBlock(context.Schedules[1], block, block, true, conventions);
    DesCryptBlock(key1, block, block, false, conventions);
}

// Mirrors DesEncryptBlock pass by pass, last one first. The mode and both keys must be those used
// to encrypt, or the block does not come back.
void DesDecryptBlock(const TDesContext& context, std::uint8_t block[8], const TDesConventions& conventions) {
    const TDesKeySchedule& key1 = context.Schedules[0];
    DesCryptBlock(key1, block, block, true, conventions);
    if (!context.Triple) return;
    DesCryptBlock(context.Schedules[1], block, block, false, conventions);
    DesCryptBlock(key1, block, block, true, conventions);
}

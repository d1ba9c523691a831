/*
 * Computes the check code a byte at a time from tables built at compile time; CountCrc16 runs a
 * fresh TCrc16 over the text, so its calls share no state.
 */
#include "drivers/posnet/TCrc16.h"

#include <array>

namespace {

constexpr uint16_t Polynomial = 0x1021;

// The standard table of the polynomial, split into its high and low bytes
// so that one step is two look-ups and two exclusive-ors.
struct TCrcTables {
    std::array<uint8_t, 256> High{};
    std::array<uint8_t, 256> Low{};
};

constexpr TCrcTables MakeTables() {
    TCrcTables tables;
    for (int i = 0; i < 256; ++i) {
        // Entry 1 starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth carries,
        // leaving 0x1021.
        uint16_t entry = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = (entry & 0x8000) != 0;
            entry = static_cast<uint16_t>(entry << 1);
            if (carry) entry ^= Polynomial;
        }
        tables.High[i] = static_cast<uint8_t>(entry >> 8);
        tables.Low[i] = static_cast<uint8_t>(entry & 0xFF);
    }
    return tables;
}

constexpr TCrcTables Tables = MakeTables();
static_assert(Tables.High[1] == 0x10 && Tables.High[2] == 0x20 && Tables.High[3] == 0x30);
static_assert(Tables.Low[1] == 0x21 && Tables.Low[2] == 0x42 && Tables.Low[3] == 0x63);

}  // namespace

void TCrc16::Update(uint8_t byte) {
    const uint8_t index = static_cast<uint8_t>((FValue >> 8) ^ byte);
    // The old low byte moves into the high half. Both halves are single bytes, so the value stays
    // within 16 bits: from 0, byte 0x01 gives 0x1021.
    const uint32_t high = Tables.High[index] ^ (FValue & 0xFF);
    FValue = (high << 8) | Tables.Low[index];
}

uint32_t CountCrc16(AnsiString text) {
    TCrc16 crc;
    for (const char c : text) crc.Update(static_cast<uint8_t>(c));
    return crc.GetCrc();
}

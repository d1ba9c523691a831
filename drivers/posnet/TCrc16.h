#pragma once
// The check code of every Posnet command frame: CRC-16/XMODEM (polynomial
// 0x1021, initial value 0, most significant bit first, no reflection, no
// final exclusive-or), by table. Its check value over "123456789" is 0x31C3.

#include <cstdint>

#include "platform/Text.h"

class TCrc16 {
public:
    TCrc16() = default;

    void Reset() { FValue = 0; }
    // Folds one byte, taken as its unsigned value.
    void Update(uint8_t byte);
    // The code so far, 0 to 65535.
    uint32_t GetCrc() const { return FValue; }

private:
    uint32_t FValue = 0;
};

// The check code of every byte of the text, in order; 0 for an empty text.
uint32_t CountCrc16(AnsiString text);

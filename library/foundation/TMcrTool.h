#pragma once
// The library's own byte-stream scrambler: a lagged subtract-with-borrow
// generator over a 64-byte table keyed by a text, chained through the
// previous cipher byte. Converting returns a check value over the plain
// bytes, so encoding and decoding with tools made from the same key agree on
// it. The table's start values, the key mixing and the generator's lags are
// fixed constants of this file and never change between builds: changing
// any of them makes everything scrambled before unreadable.

#include <cstdint>

#include "platform/TObject.h"
#include "platform/Text.h"

class TMcrTool : public TObject {
    BRL_CLASS(TMcrTool, TObject)
    explicit TMcrTool(const AnsiString& key);

    // Start values, key mixing; index 63, borrow cleared.
    void Init(const AnsiString& key);

    // Members start .. start+count-1 of the fixed start-value sequence, low
    // byte of each, to buffer[0..count-1]. A count of 0 or less writes
    // nothing; a negative start counts as 0.
    static void WriteFNs(void* buffer, int start, int count);
    // The key's bytes at start .. start+7, counted modulo the key's length,
    // as 0-255; all 0 for an empty key.
    static void GetPVals(int values[8], const AnsiString& key, int start);
    // XOR of the four values chosen by `indexes` (each 0..7), all eight bits
    // inverted when `invert` is set.
    static int Crc4PVals(const int values[8], const int indexes[4], bool invert);

    // The next byte of the generator.
    unsigned char GetRndVal();
    unsigned char ConvertByte(unsigned char byte, unsigned char previousCipherByte);
    // Folds `byte` into two of the three sums chosen by position mod 3.
    static void CntCrc(int& sum1, int& sum2, int& sum3, int position, unsigned char byte);

    // Converts `length` bytes from `source` (or the buffer itself when
    // null) into `buffer`, encoding or decoding; the generator carries on
    // from earlier calls. Returns sum3 * 65536 + sum2 + sum1 over the plain
    // bytes. Nothing is converted, and 0 returned, without a buffer.
    int Convert(void* buffer, int length, bool decode, const void* source = nullptr);
    static int SimpleConvert(const AnsiString& key, void* buffer, int length, bool decode,
                             const void* source = nullptr);

    // Most significant byte first.
    static void Write4Bytes(void* buffer, std::uint32_t value);
    static std::uint32_t Read4Bytes(const void* buffer);

private:
    unsigned char FTable[64] = {};
    std::int32_t FIndex = 63;
    std::uint8_t FBorrow = 0;
};

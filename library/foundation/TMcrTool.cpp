/*
 * XORs each byte with a generated byte and the previous cipher byte, and folds the plain bytes
 * into a check value. Init mixes the key into the table; each converted byte then takes one
 * GetRndVal step, which overwrites a table entry. The output therefore depends on how many bytes
 * the tool has converted since Init, and a decoder has to follow the encoder's calls in the same
 * order and lengths. SimpleConvert starts from a fresh tool each time.
 */
#include "library/foundation/TMcrTool.h"

namespace {

// The start-value sequence is the Fibonacci numbers 1, 2, 3, 5, 8, ...; their
// low bytes repeat with a period of 384.
constexpr int kFibonacciLowBytePeriod = 384;

// Which four of a group's eight key values each of the group's four table
// bytes takes, and (bit g) whether group g inverts them.
constexpr int kKeyChoices[4][4] = {{0, 1, 2, 7}, {1, 3, 4, 6}, {2, 4, 5, 7}, {0, 3, 5, 6}};
// Read from the lowest bit: the last digit, 3, is binary 0011, so groups 0 and 1 invert and groups
// 2 and 3 do not.
constexpr unsigned kInvertPattern = 0xA5C3;

// The generator takes the bytes 24 and 55 places above the index.
constexpr int kLagNear = 24;
constexpr int kLagFar = 55;

}  // namespace

TMcrTool::TMcrTool(const AnsiString& key) { Init(key); }

void TMcrTool::Init(const AnsiString& key) {
    // Overwrites the whole table, so Init on a used tool restarts the stream as a new tool would.
    WriteFNs(FTable, 0, 64);
    for (int group = 0; group < 16; ++group) {
        int values[8];
        GetPVals(values, key, 8 * group);
        const bool invert = (kInvertPattern >> group) & 1;
        for (int j = 0; j < 4; ++j) {
            FTable[4 * group + j] ^= static_cast<unsigned char>(Crc4PVals(values, kKeyChoices[j], invert));
        }
    }
    FIndex = 63;
    FBorrow = 0;
}

void TMcrTool::WriteFNs(void* buffer, int start, int count) {
    if (buffer == nullptr || count <= 0) return;
    if (start < 0) start = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    unsigned char current = 1;
    unsigned char next = 2;
    // Whole periods are skipped: start 385 advances one step and the output begins with 2.
    for (int i = 0; i < start % kFibonacciLowBytePeriod; ++i) {
        const unsigned char after = static_cast<unsigned char>(current + next);
        current = next;
        next = after;
    }
    for (int i = 0; i < count; ++i) {
        out[i] = current;
        const unsigned char after = static_cast<unsigned char>(current + next);
        current = next;
        next = after;
    }
}

void TMcrTool::GetPVals(int values[8], const AnsiString& key, int start) {
    const long long length = static_cast<long long>(key.size());
    for (int i = 0; i < 8; ++i) {
        if (length == 0) {
            values[i] = 0;
            continue;
        }
        // Short keys wrap: with 5 bytes, start 8 begins at byte 3. A negative remainder is moved
        // up, so position -1 becomes 4.
        long long position = (static_cast<long long>(start) + i) % length;
        if (position < 0) position += length;
        values[i] = static_cast<unsigned char>(key[static_cast<std::size_t>(position)]);
    }
}

int TMcrTool::Crc4PVals(const int values[8], const int indexes[4], bool invert) {
    int result = 0;
    for (int k = 0; k < 4; ++k) result ^= values[indexes[k] & 7];
    if (invert) result ^= 0xFF;
    return result & 0xFF;
}

unsigned char TMcrTool::GetRndVal() {
    // FIndex falls by one each step, so these entries are the bytes made 24 and 55 steps earlier,
    // or start values at first. Index 63 reads entries 23 and 54.
    const int difference = FTable[(FIndex + kLagNear) & 63] - FTable[(FIndex + kLagFar) & 63] - FBorrow;
    unsigned char byte;
    // Keeps the magnitude rather than the value modulo 256: 10 - 30 gives byte 20 and a borrow.
    // Zero sets the borrow too.
    if (difference <= 0) {
        FBorrow = 1;
        byte = static_cast<unsigned char>(-difference);
    } else {
        FBorrow = 0;
        byte = static_cast<unsigned char>(difference);
    }
    FTable[FIndex] = byte;
    FIndex = FIndex == 0 ? 63 : FIndex - 1;
    return byte;
}

// XOR undoes itself, so the same call encodes and decodes, given equal generator state and the
// same previous cipher byte.
unsigned char TMcrTool::ConvertByte(unsigned char byte, unsigned char previousCipherByte) {
    return static_cast<unsigned char>(byte ^ previousCipherByte ^ GetRndVal());
}

void TMcrTool::CntCrc(int& sum1, int& sum2, int& sum3, int position, unsigned char byte) {
    switch (((position % 3) + 3) % 3) {
        case 0:
            sum1 ^= byte;
            sum2 ^= byte;
            break;
        case 1:
            sum1 ^= byte;
            sum3 ^= byte;
            break;
        default:
            sum2 ^= byte;
            sum3 ^= byte;
            break;
    }
}

int TMcrTool::Convert(void* buffer, int length, bool decode, const void* source) {
    if (buffer == nullptr) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    const auto* in = source != nullptr ? static_cast<const unsigned char*>(source) : out;
    int sum1 = 0;
    int sum2 = 0;
    int sum3 = 0;
    // The chain and the sums restart with each call while the generator runs on, so data must be
    // decoded in the pieces it was encoded in.
    unsigned char previous = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char input = in[i];
        if (!decode) CntCrc(sum1, sum2, sum3, i, input);
        const unsigned char output = ConvertByte(input, previous);
        if (decode) CntCrc(sum1, sum2, sum3, i, output);
        // Chains on the cipher byte, which is the input when decoding and the output when
        // encoding.
        previous = decode ? input : output;
        out[i] = output;
    }
    // Plain bytes 1, 2, 4 give sums 3, 5 and 6, so the result is 6 * 65536 + 8 = 393224.
    return sum3 * 65536 + sum2 + sum1;
}

int TMcrTool::SimpleConvert(const AnsiString& key, void* buffer, int length, bool decode, const void* source) {
    TMcrTool tool(key);
    return tool.Convert(buffer, length, decode, source);
}

// Shifting makes the byte order independent of the machine, and the buffer needs no alignment.
void TMcrTool::Write4Bytes(void* buffer, std::uint32_t value) {
    auto* out = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

std::uint32_t TMcrTool::Read4Bytes(const void* buffer) {
    const auto* in = static_cast<const unsigned char*>(buffer);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | in[i];
    return value;
}

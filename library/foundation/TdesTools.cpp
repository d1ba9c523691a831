/*
 * Encrypts bytes block by block and writes each cipher byte as decimal digits, then reads those
 * digits back. The mode flag and both keys live in one context object that the encrypting and
 * decrypting methods share. Text encryption runs through the binary path, while the two decrypting
 * methods have their own loops, because one cuts blocks at zero bytes and the other keeps and
 * counts them. Nothing is carried from one block to the next.
 */
#include "library/foundation/TdesTools.h"

#include <cstdint>
#include <cstring>

#include "library/foundation/Udes.h"

namespace {

constexpr std::size_t kBlockDigits = 24;

// One block as its 24 digits.
void AppendDigits(AnsiString& out, const std::uint8_t block[8]) {
    for (int i = 0; i < 8; ++i) {
        const unsigned value = block[i];
        // The leading zeros are kept so that block positions can be computed: 7 gives "007" and
        // 207 gives "207".
        out += static_cast<char>('0' + value / 100);
        out += static_cast<char>('0' + value / 10 % 10);
        out += static_cast<char>('0' + value % 10);
    }
}

enum class TBlockRead { Ok, NotDigit, TooLarge };

// Reads the 24 digits of block `index`; the first fault of the block wins.
TBlockRead ReadBlock(const AnsiString& digits, std::size_t index, std::uint8_t block[8]) {
    // The caller has already checked that the length is a multiple of 24, so the whole group lies
    // inside the text.
    const char* group = digits.data() + index * kBlockDigits;
    for (int i = 0; i < 8; ++i, group += 3) {
        unsigned value = 0;
        for (int k = 0; k < 3; ++k) {
            const char c = group[k];
            if (c < '0' || c > '9') return TBlockRead::NotDigit;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        // Three digits reach 999, and without this test the cast below would turn 256 into 0.
        if (value > 255) return TBlockRead::TooLarge;
        block[i] = static_cast<std::uint8_t>(value);
    }
    return TBlockRead::Ok;
}

}  // namespace

TdesTools::TdesTools(bool triple, const AnsiString& key1, const AnsiString& key2)
    : FContext(std::make_unique<TDesContext>()) {
    SetTriple(triple);
    SetKeys(key1, key2);
}

// Defined here because the header only declares TDesContext, and unique_ptr needs the complete
// type to delete it.
TdesTools::~TdesTools() = default;

void TdesTools::SetTriple(bool triple) { FContext->Triple = triple; }

bool TdesTools::Triple() const { return FContext->Triple; }

unsigned char TdesTools::ToUpperPl(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 'a' + 'A');
    switch (byte) {
        case 156: return 140;  // ś
        case 159: return 143;  // ź
        case 179: return 163;  // ł
        case 185: return 165;  // ą
        case 191: return 175;  // ż
        case 230: return 198;  // ć
        case 234: return 202;  // ę
        case 241: return 209;  // ń
        case 243: return 211;  // ó
        default: return byte;
    }
}

void TdesTools::SetKeys(const AnsiString& key1, const AnsiString& key2) {
    std::uint8_t keyBlock[16] = {};
    for (std::size_t i = 0; i < 16; ++i) {
        // With "a" and "B" as first characters, byte 0 is 65 XOR 66 = 3. Characters after the
        // sixteenth have no effect.
        if (i < key1.size()) keyBlock[i] ^= ToUpperPl(static_cast<unsigned char>(key1[i]));
        if (i < key2.size()) keyBlock[i] ^= ToUpperPl(static_cast<unsigned char>(key2[i]));
    }
    DesSetKey(*FContext, 0, keyBlock);
    DesSetKey(*FContext, 1, keyBlock + 8);
}

AnsiString TdesTools::EncryptToStr(const AnsiString& text, bool emptyStaysEmpty) const {
    return BinaryEncryptToStr(text.data(), static_cast<int>(text.size()), emptyStaysEmpty);
}

AnsiString TdesTools::BinaryEncryptToStr(const void* bytes, int length, bool emptyStaysEmpty) const {
    // A null pointer or a length of zero or less counts as empty input, so the source is not read.
    const std::size_t size = bytes != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
    // Rounds up to whole blocks: 8 bytes take one block, 9 take two and give 48 digits.
    std::size_t blocks = (size + 7) / 8;
    if (size == 0 && !emptyStaysEmpty) blocks = 1;
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    AnsiString out;
    out.reserve(blocks * kBlockDigits);
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint8_t block[8] = {};
        const std::size_t first = k * 8;
        const std::size_t count = size - first < 8 ? size - first : 8;
        if (count > 0) std::memcpy(block, source + first, count);
        DesEncryptBlock(*FContext, block);
        AppendDigits(out, block);
    }
    return out;
}

AnsiString TdesTools::DecryptFromStr(const AnsiString& digits, bool& ok) const {
    ok = false;
    // An empty text passes this test, runs no block and succeeds with an empty result.
    if (digits.size() % kBlockDigits != 0) return AnsiString();
    AnsiString out;
    const std::size_t blocks = digits.size() / kBlockDigits;
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint8_t block[8];
        if (ReadBlock(digits, k, block) != TBlockRead::Ok) return AnsiString();
        DesDecryptBlock(*FContext, block);
        for (std::uint8_t byte : block) {
            // Leaves only this block; the next one is still decrypted and appended.
            if (byte == 0) break;
            out += static_cast<char>(byte);
        }
    }
    ok = true;
    return out;
}

int TdesTools::BinaryDecryptFromStr(const AnsiString& digits, void* buffer, int size, bool& ok) const {
    ok = false;
    if (digits.size() % kBlockDigits != 0) return 0;
    auto* target = static_cast<std::uint8_t*>(buffer);
    int count = 0;
    const std::size_t blocks = digits.size() / kBlockDigits;
    for (std::size_t k = 0; k < blocks; ++k) {
        std::uint8_t block[8];
        const TBlockRead read = ReadBlock(digits, k, block);
        if (read == TBlockRead::NotDigit) return count;
        if (read == TBlockRead::TooLarge) return 0;
        DesDecryptBlock(*FContext, block);
        for (std::uint8_t byte : block) {
            // Counting goes on past `size`, so a result above `size` tells the caller that the
            // buffer holds only the beginning.
            if (target != nullptr && count < size) target[count] = byte;
            ++count;
        }
    }
    ok = true;
    return count;
}

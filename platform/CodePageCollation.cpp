// A fixed Polish collation of Windows-1250 text, never the machine's locale.
// Three levels, each deciding only when the ones before it tie over the whole
// text: the letter (Polish alphabet, ą its own letter after a), then accents
// that Polish does not know as letters (é sorts with e, after it), then case
// (lower before upper). Anything neither letter nor digit sorts first, by its
// Unicode value, then the digits, then the letters.
#include <array>
#include <cstdint>

#include "platform/CodePageTables.h"
#include "platform/Text.h"

namespace {

using namespace codepage;

constexpr std::u16string_view kAlphabet = u"aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż";
constexpr uint16_t kDigitBase = 0x3000;
constexpr uint16_t kLetterBase = 0x3100;

struct Weights {
    std::array<uint16_t, 256> letter{};
    std::array<uint16_t, 256> accent{};
    std::array<uint8_t, 256> upper{};
};

constexpr char16_t PlainLetterOf(char16_t lower) {
    if (lower == 0xDF) return u's';  // ß
    char base = BaseLetter(lower);
    return base >= 'a' && base <= 'z' ? char16_t(base) : 0;
}

constexpr Weights BuildWeights() {
    Weights w;
    for (unsigned b = 0; b < 256; ++b) {
        char16_t ch = Windows1250ToUnicode(static_cast<unsigned char>(b));
        char16_t lower = UnicodeLower(ch);
        w.upper[b] = lower != ch;
        if (ch >= u'0' && ch <= u'9') {
            w.letter[b] = kDigitBase + (ch - u'0');
            continue;
        }
        if (size_t pos = kAlphabet.find(lower); pos != kAlphabet.npos) {
            w.letter[b] = static_cast<uint16_t>(kLetterBase + pos);
            continue;
        }
        if (char16_t plain = PlainLetterOf(lower)) {
            w.letter[b] = static_cast<uint16_t>(kLetterBase + kAlphabet.find(plain));
            w.accent[b] = lower;
            continue;
        }
        w.letter[b] = ch;  // never reaches kDigitBase: the page's highest character is U+2122
    }
    return w;
}

constexpr Weights kWeights = BuildWeights();

int Compare(std::string_view a, std::string_view b, bool caseCounts) {
    auto at = [](std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); };
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        uint16_t x = kWeights.letter[at(a, i)], y = kWeights.letter[at(b, i)];
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < n; ++i) {
        uint16_t x = kWeights.accent[at(a, i)], y = kWeights.accent[at(b, i)];
        if (x != y) return x < y ? -1 : 1;
    }
    if (!caseCounts) return 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t x = kWeights.upper[at(a, i)], y = kWeights.upper[at(b, i)];
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

int AnsiCompareStr(std::string_view a, std::string_view b) { return Compare(a, b, true); }
int AnsiCompareText(std::string_view a, std::string_view b) { return Compare(a, b, false); }
bool AnsiSameText(std::string_view a, std::string_view b) { return a.size() == b.size() && Compare(a, b, false) == 0; }

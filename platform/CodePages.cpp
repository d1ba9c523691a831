// Conversions between the code sets of the system. Single-byte pages go
// through fixed tables, byte to byte where both sides are single-byte, so an
// export or import pays one table look-up per character.
#include <array>

#include "platform/CodePageTables.h"
#include "platform/Text.h"

namespace {

using namespace codepage;

constexpr char16_t kReplacement = 0xFFFD;
constexpr int kPageCount = 6;

constexpr int Index(TCodePage page) { return static_cast<int>(page); }
static_assert(Index(TCodePage::Windows1250) == 0 && Index(TCodePage::Iso8859_2) == 1 && Index(TCodePage::Cp852) == 2 &&
              Index(TCodePage::Mazovia) == 3 && Index(TCodePage::Utf8) == 5);

constexpr bool IsSingleByte(TCodePage page) { return page != TCodePage::Utf8; }

constexpr char16_t ToUnicode(TCodePage page, unsigned char byte) {
    if (byte < 0x80) return byte;
    switch (page) {
        case TCodePage::Windows1250: return kWindows1250[byte - 0x80];
        case TCodePage::Iso8859_2: return kIso8859_2[byte - 0x80];
        case TCodePage::Cp852: return kCp852[byte - 0x80];
        case TCodePage::Mazovia: return kMazovia[byte - 0x80];
        case TCodePage::Ascii:
        case TCodePage::Utf8: break;
    }
    return kReplacement;
}

inline constexpr std::array<ReverseTable, 4> kReverse = {ReverseTable{kWindows1250}, ReverseTable{kIso8859_2},
                                                         ReverseTable{kCp852}, ReverseTable{kMazovia}};

// 0 when the page has no byte for the character (0 itself only comes from U+0000).
constexpr unsigned char FromUnicode(TCodePage page, char16_t ch) {
    if (ch < 0x80) return static_cast<unsigned char>(ch);
    if (page == TCodePage::Ascii) return static_cast<unsigned char>(BaseLetter(ch));
    if (page == TCodePage::Utf8) return 0;
    return kReverse[Index(page)].Find(ch);
}

// Byte-to-byte tables for every pair of single-byte pages; 0 at a high byte
// marks a character the target lacks.
using ByteMap = std::array<unsigned char, 256>;

constexpr ByteMap BuildByteMap(TCodePage from, TCodePage to) {
    ByteMap map{};
    for (unsigned b = 0; b < 256; ++b) map[b] = FromUnicode(to, ToUnicode(from, static_cast<unsigned char>(b)));
    return map;
}

constexpr auto BuildByteMaps() {
    std::array<std::array<ByteMap, kPageCount>, kPageCount> maps{};
    for (int from = 0; from < kPageCount; ++from) {
        for (int to = 0; to < kPageCount; ++to) {
            if (IsSingleByte(TCodePage(from)) && IsSingleByte(TCodePage(to)))
                maps[from][to] = BuildByteMap(TCodePage(from), TCodePage(to));
        }
    }
    return maps;
}

inline constexpr auto kByteMaps = BuildByteMaps();

constexpr ByteMap kFoldWindows1250 = [] {
    ByteMap map{};
    for (unsigned b = 0; b < 256; ++b) {
        char base = BaseLetter(Windows1250ToUnicode(static_cast<unsigned char>(b)));
        map[b] = base ? static_cast<unsigned char>(base) : static_cast<unsigned char>(b);
    }
    return map;
}();

std::string MapBytes(std::string_view text, const ByteMap& map, char fallback) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        unsigned char m = map[b];
        out[i] = (m == 0 && b != 0) ? fallback : static_cast<char>(m);
    }
    return out;
}

void AppendUtf8(std::string& out, char16_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
        return;
    }
    if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        return;
    }
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
}

// The length of the run of ASCII bytes at the start of the text. ASCII is
// the same bytes in every page and in UTF-8, and most text is ASCII, so
// runs of it are copied whole (which also keeps files of many megabytes
// quick to convert in an unoptimised build).
size_t AsciiRun(std::string_view text) {
    size_t n = 0;
    while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80) ++n;
    return n;
}

// Every table character lies in the BMP and is no surrogate, so the UTF-8
// form is written straight from the table.
std::string SingleByteToUtf8(std::string_view text, TCodePage from) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    while (!text.empty()) {
        const size_t ascii = AsciiRun(text);
        out.append(text.data(), ascii);
        text.remove_prefix(ascii);
        for (; !text.empty() && static_cast<unsigned char>(text.front()) >= 0x80; text.remove_prefix(1))
            AppendUtf8(out, ToUnicode(from, static_cast<unsigned char>(text.front())));
    }
    return out;
}

bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// A character outside the BMP is one character: one fallback byte, not two.
std::string Utf16ToSingleByte(std::u16string_view text, TCodePage to, char fallback) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t ch = text[i];
        if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            out.push_back(fallback);
            ++i;
            continue;
        }
        unsigned char b = FromUnicode(to, ch);
        out.push_back((b == 0 && ch != 0) ? fallback : static_cast<char>(b));
    }
    return out;
}

// A UTF-8 sequence never holds an ASCII byte, so the text decodes the same
// piece by piece between its ASCII runs.
std::string Utf8ToSingleByte(std::string_view text, TCodePage to, char fallback) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const size_t ascii = AsciiRun(text);
        out.append(text.data(), ascii);
        text.remove_prefix(ascii);
        size_t other = 0;
        while (other < text.size() && static_cast<unsigned char>(text[other]) >= 0x80) ++other;
        if (other == 0) continue;
        out += Utf16ToSingleByte(Utf8ToUtf16(text.substr(0, other)), to, fallback);
        text.remove_prefix(other);
    }
    return out;
}

}  // namespace

char16_t CodePageCharToUnicode(TCodePage page, unsigned char byte) { return ToUnicode(page, byte); }

bool UnicodeToCodePageChar(TCodePage page, char16_t ch, unsigned char& byte) {
    unsigned char b = FromUnicode(page, ch);
    if (b == 0 && ch != 0) return false;
    byte = b;
    return true;
}

std::string ConvertCodePage(std::string_view text, TCodePage from, TCodePage to, char fallback) {
    if (from == to) return std::string(text);
    if (from == TCodePage::Utf8) return Utf8ToSingleByte(text, to, fallback);
    if (to == TCodePage::Utf8) return SingleByteToUtf8(text, from);
    return MapBytes(text, kByteMaps[Index(from)][Index(to)], fallback);
}

UnicodeString AnsiToUnicode(std::string_view ansi) {
    UnicodeString out(ansi.size(), u'\0');
    for (size_t i = 0; i < ansi.size(); ++i) out[i] = Windows1250ToUnicode(static_cast<unsigned char>(ansi[i]));
    return out;
}

AnsiString UnicodeToAnsi(std::u16string_view text, char fallback) {
    return Utf16ToSingleByte(text, TCodePage::Windows1250, fallback);
}

std::string AnsiToUtf8(std::string_view ansi) { return SingleByteToUtf8(ansi, TCodePage::Windows1250); }

AnsiString Utf8ToAnsi(std::string_view utf8, char fallback) {
    return Utf8ToSingleByte(utf8, TCodePage::Windows1250, fallback);
}

AnsiString Ansi(std::string_view utf8Literal) { return Utf8ToAnsi(utf8Literal); }

namespace {

// Byte to base letter for the Polish letters, 0 for every other byte.
const std::array<char, 256>& PolishBases() {
    static const std::array<char, 256> bases = [] {
        std::array<char, 256> map{};
        const std::u16string_view letters = u"ĄąĆćĘęŁłŃńÓóŚśŹźŻż";
        const std::string_view plain = "AaCcEeLlNnOoSsZzZz";
        for (size_t i = 0; i < letters.size(); ++i) {
            unsigned char byte = 0;
            if (UnicodeToCodePageChar(TCodePage::Windows1250, letters[i], byte)) map[byte] = plain[i];
        }
        return map;
    }();
    return bases;
}

}  // namespace

bool IsPolishLetter(char c) { return PolishBases()[static_cast<unsigned char>(c)] != 0; }

char PolishLetterBase(char c) {
    const char base = PolishBases()[static_cast<unsigned char>(c)];
    return base ? base : c;
}

AnsiString FoldPolishToAscii(std::string_view ansi) { return MapBytes(ansi, kFoldWindows1250, '?'); }

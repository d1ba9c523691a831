// Case of Windows-1250 text from fixed tables, so it never follows the
// machine's locale. A letter whose other case the page lacks (ß, µ) stays.
#include <array>

#include "platform/CodePageTables.h"
#include "platform/Text.h"

namespace {

using namespace codepage;
using CaseMap = std::array<char, 256>;

template <typename Change>
constexpr CaseMap BuildCaseMap(Change change) {
    CaseMap map{};
    for (unsigned b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        unsigned char other = kWindows1250Reverse.Find(change(Windows1250ToUnicode(byte)));
        map[b] = static_cast<char>(other ? other : byte);
    }
    return map;
}

constexpr CaseMap kUpper = BuildCaseMap(UnicodeUpper);
constexpr CaseMap kLower = BuildCaseMap(UnicodeLower);

AnsiString MapCase(std::string_view text, const CaseMap& map) {
    AnsiString out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = map[static_cast<unsigned char>(text[i])];
    return out;
}

}  // namespace

char AnsiUpperChar(char c) { return kUpper[static_cast<unsigned char>(c)]; }
char AnsiLowerChar(char c) { return kLower[static_cast<unsigned char>(c)]; }
AnsiString AnsiUpperCase(std::string_view ansi) { return MapCase(ansi, kUpper); }
AnsiString AnsiLowerCase(std::string_view ansi) { return MapCase(ansi, kLower); }

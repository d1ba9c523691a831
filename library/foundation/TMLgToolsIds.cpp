// Identifier rules of the string database: validation, the builders offered
// to translation tooling, and unique numbered variants.
#include <algorithm>
#include <cctype>

#include "library/foundation/TMLgTools.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"
#include "platform/Text.h"

namespace {

// The byte is tested as unsigned and against 128 first, so bytes above ASCII are refused whatever
// the locale says about them, and isalnum never receives a negative value.
bool IsIdChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 128 && (std::isalnum(u) || c == '_');
}

// Unlike ValidateId, this neither folds Polish letters nor puts an underscore before a leading
// digit, so callers must fold first and the result may start with a digit.
AnsiString KeepIdChars(const AnsiString& text) {
    AnsiString kept;
    for (const char c : text)
        if (IsIdChar(c)) kept += c;
    return kept;
}

// Trimmed, cut to `length` and trimmed again.
AnsiString Part(const AnsiString& text, int length) { return Trim(Trim(text).substr(0, static_cast<size_t>(length))); }

// Whether the ID ends with "_" and `digits` digits.
bool EndsNumbered(const AnsiString& id, int digits) {
    const size_t suffix = static_cast<size_t>(digits) + 1;
    if (id.size() < suffix) return false;
    const size_t start = id.size() - suffix;
    if (id[start] != '_') return false;
    return std::all_of(id.begin() + static_cast<std::ptrdiff_t>(start) + 1, id.end(), IsAsciiDigit);
}

// The number must not have more than `digits` digits, or the unsigned subtraction wraps round. For
// 7 with three digits, two zeros are added and the ending is "_007".
AnsiString Numbered(const AnsiString& base, int number, int digits) {
    AnsiString text = IntToStr(number);
    return base + "_" + AnsiString(static_cast<size_t>(digits) - text.size(), '0') + text;
}

// The validated ID itself, else the first free numbered variant of its base
// (the last one when all are taken). True when a numbered variant was taken.
bool MakeUnique(AnsiString& id, TStringList& taken, int digits, int highest) {
    int index;
    if (!taken.Find(id, index)) return false;
    // An existing number is dropped before counting, so a taken "Main_001" leads to "Main_002"
    // when that is free, not to "Main_001_001".
    const AnsiString base = EndsNumbered(id, digits) ? id.substr(0, id.size() - static_cast<size_t>(digits) - 1) : id;
    for (int number = 1; number <= highest; ++number) {
        const AnsiString candidate = Numbered(base, number, digits);
        if (taken.Find(candidate, index)) continue;
        id = candidate;
        return true;
    }
    id = Numbered(base, highest, digits);
    return true;
}

}  // namespace

AnsiString TMLgTools::ValidateId(const AnsiString& Id) {
    AnsiString result;
    for (char c : Id) {
        c = PolishLetterBase(c);
        if (!IsIdChar(c)) continue;
        // The test looks at the result, not the input, so a digit that comes first only after
        // dropped characters is covered too: "-7a" gives "_7a".
        if (result.empty() && IsAsciiDigit(c)) result += '_';
        result += c;
    }
    return result;
}

AnsiString TMLgTools::ValidateDescriptionText(const AnsiString& Text) {
    AnsiString result;
    for (const char c : Text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 33 && u <= 126) result += c;
    }
    return result;
}

AnsiString TMLgTools::MakeStringIdFromOriginalText(const UnicodeString& Text, int MaxLength) {
    size_t start = 0;
    size_t end = Text.size();
    while (start < end && Text[start] <= u' ') ++start;
    while (end > start && Text[end - 1] <= u' ') --end;
    // Folding works on single Windows-1250 bytes, so the conversion has to come before it, and the
    // filter after it, or Polish letters would be lost.
    const AnsiString ansi = UnicodeToAnsi(Text.substr(start, end - start));
    const AnsiString id = KeepIdChars(FoldPolishToAscii(ansi));
    return Trim(id.substr(0, static_cast<size_t>(std::max(MaxLength, 1))));
}

AnsiString TMLgTools::MakeStringIdFromDFMProperty(const AnsiString& First, const AnsiString& Second, int ItemIndex,
                                                  const AnsiString& Third, const AnsiString& Last, int PartLength) {
    const int length = std::max(PartLength, 1);
    AnsiString id = Part(First, length);
    const AnsiString second = Part(Second, length);
    // The index is added whole, outside PartLength: "Form", "Items", 2 and "Caption" with length 4
    // give "FormItem2Capt".
    if (!second.empty()) id += second + (ItemIndex < 0 ? Part(Third, length) : IntToStr(ItemIndex));
    return id + Part(Last, length);
}

AnsiString TMLgTools::MakeStringIdFromContext(const AnsiString& Context, int PartLength, int MaxLength) {
    const size_t partLength = static_cast<size_t>(std::max(PartLength, 1));
    // A limit below one part is raised to the part length, so the last word's piece is never
    // shortened by the limit.
    const size_t maxLength = std::max(static_cast<size_t>(std::max(MaxLength, 0)), partLength);
    AnsiString id;
    size_t end = Context.size();
    while (id.size() < maxLength) {
        while (end > 0 && !IsIdChar(Context[end - 1])) --end;
        if (end == 0) break;
        size_t start = end;
        while (start > 0 && IsIdChar(Context[start - 1])) --start;
        AnsiString piece = Context.substr(start, std::min(end - start, partLength));
        const size_t room = maxLength - id.size();
        // The piece that overflows loses its front, keeping the characters next to the text
        // already built. "MainForm.Button.Caption" with 3 and 8 gives "Cap", "ButCap", then
        // "aiButCap".
        if (piece.size() > room) piece.erase(0, piece.size() - room);
        id = piece + id;
        end = start;
    }
    return id;
}

bool TMLgTools::MakeModuleIdUnique(AnsiString& ModuleId) {
    ModuleId = ValidateId(ModuleId);
    TStringList taken;
    // Find needs a sorted list, and ignoring case matches how records are compared, so IDs
    // differing only in case count as taken.
    taken.SetSorted(true);
    taken.SetCaseSensitive(false);
    EnumModules(&taken);
    return MakeUnique(ModuleId, taken, 3, 999);
}

bool TMLgTools::MakeStringIdUniqueInModule(AnsiString& StringId, const AnsiString& ModuleId) {
    // Validation comes before the search because records hold validated IDs. The highest number
    // below must fit the digit count, as 99999 fits five.
    StringId = ValidateId(StringId);
    TStringList taken;
    taken.SetSorted(true);
    taken.SetCaseSensitive(false);
    EnumStringsInModule(&taken, ModuleId);
    return MakeUnique(StringId, taken, 5, 99999);
}

// The string tool's text editing, finding, comparing, padding, numbers, hex
// digits, code pages, message box, and the unit's two free functions.
#include "library/foundation/TxTools.h"

#include <algorithm>
#include <string>

#include "library/foundation/EMCatalogue.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/TObject.h"
#include "platform/Text.h"

// Implements the byte-level half of the string tool: edits that build a new text, searches,
// comparisons, padding, number and hex conversion, code pages and the message box, plus two free
// helpers. The instance methods read the held text and return a copy or a fact, so calls can come
// in any order. Edits scan the source once and pass characters through Put or PutText, while
// single-character variants mostly delegate to the text ones. Searches share MatchesAt and InSet,
// and the Contains methods rest on the Find methods. The only shared state is the two static
// members defined here.
int TxTools::DBLiterals = 0;
TxTools::TMsgBoxEvent TxTools::OnMsgBox;

namespace {

// An empty set matches no character, so the "any" operations then find nothing and the "any other"
// ones accept everything.
bool InSet(const AnsiString& set, char c) { return set.find(c) != AnsiString::npos; }

// Results built character by character take no NUL bytes.
void Put(AnsiString& out, char c) {
    if (c != '\0') out += c;
}

void PutText(AnsiString& out, const AnsiString& text) {
    for (char c : text) Put(out, c);
}

// Plain arithmetic on a-z, independent of the locale; bytes above 127 pass through unchanged.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameChar(char a, char b, bool ignoreCase) { return a == b || (ignoreCase && AsciiUpper(a) == AsciiUpper(b)); }

// Does no bounds check of its own: callers must ensure pos + part.size() does not exceed
// text.size(). An empty part matches anywhere.
bool MatchesAt(const AnsiString& text, size_t pos, const AnsiString& part, bool ignoreCase) {
    for (size_t k = 0; k < part.size(); ++k)
        if (!SameChar(text[pos + k], part[k], ignoreCase)) return false;
    return true;
}

// string::compare promises only the sign of its result, so this reduces it to exactly -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

// The length as a signed 64-bit number, so that comparing it with a negative int position does not
// turn that position into a huge unsigned one.
int64_t Length(const AnsiString& text) { return static_cast<int64_t>(text.size()); }

}  // namespace

// --- Replacing -----------------------------------------------------------

AnsiString TxTools::InsStr(int pos, const AnsiString& text) const {
    // Exactly one of two paths inserts the text: the loop when pos is inside, the line after the
    // loop otherwise. With "abc", position 1 and "X" the result is "aXbc"; position 3 or -1 gives
    // "abcX".
    const bool inside = pos >= 0 && pos < Length(FValue);
    AnsiString out;
    for (int64_t i = 0; i < Length(FValue); ++i) {
        // The position is compared with the index in the held text, not in the output, so dropped
        // NULs before it do not shift the insertion point.
        if (inside && i == pos) PutText(out, text);
        Put(out, FValue[i]);
    }
    if (!inside) PutText(out, text);
    return out;
}

// A NUL given as c inserts nothing, because PutText filters it out.
AnsiString TxTools::InsChar(int pos, char c) const { return InsStr(pos, AnsiString(1, c)); }

// Works like InsStr, but the character at pos is left out, so an empty text deletes it. Outside
// the text nothing is replaced and the text is appended.
AnsiString TxTools::CharNo2Str(int pos, const AnsiString& text) const {
    const bool inside = pos >= 0 && pos < Length(FValue);
    AnsiString out;
    for (int64_t i = 0; i < Length(FValue); ++i) {
        if (inside && i == pos) PutText(out, text);
        else Put(out, FValue[i]);
    }
    if (!inside) PutText(out, text);
    return out;
}

AnsiString TxTools::CharNo2Char(int pos, char c) const { return CharNo2Str(pos, AnsiString(1, c)); }

AnsiString TxTools::Chars2Str(char c, const AnsiString& text) const {
    AnsiString out;
    for (char ch : FValue) {
        if (ch == c) PutText(out, text);
        else Put(out, ch);
    }
    return out;
}

// A NUL replacement deletes the matching characters, since Put discards it; AnyChar2Char behaves
// the same way.
AnsiString TxTools::Chars2Char(char c, char replacement) const {
    AnsiString out;
    for (char ch : FValue) Put(out, ch == c ? replacement : ch);
    return out;
}

AnsiString TxTools::AnyChar2Str(const AnsiString& set, const AnsiString& text) const {
    AnsiString out;
    for (char ch : FValue) {
        if (InSet(set, ch)) PutText(out, text);
        else Put(out, ch);
    }
    return out;
}

AnsiString TxTools::AnyChar2Char(const AnsiString& set, char c) const {
    AnsiString out;
    for (char ch : FValue) Put(out, InSet(set, ch) ? c : ch);
    return out;
}

AnsiString TxTools::Chars2Chars(const AnsiString& source, const AnsiString& target) const {
    // Trimming the source to the target's length keeps target[at] in range. With source "abc" and
    // target "xy", a becomes x, b becomes y, and c stays as it is.
    const AnsiString from = source.substr(0, std::min(source.size(), target.size()));
    AnsiString out;
    for (char ch : FValue) {
        // Looks up the original character once and never maps the result again, so source "ab"
        // with target "ba" swaps the two letters.
        const size_t at = from.find(ch);
        Put(out, at == AnsiString::npos ? ch : target[at]);
    }
    return out;
}

AnsiString TxTools::Str2Str(const AnsiString& oldText, const AnsiString& newText, bool ignoreCase) const {
    // An empty oldText is found at 0 in a non-empty text, so newText is then put in front.
    const int at = FindStr(oldText, ignoreCase, 0);
    // Returns the held text itself, so NUL bytes survive here, while the rebuilt copy below loses
    // them.
    if (at < 0) return FValue;
    AnsiString out;
    for (int i = 0; i < at; ++i) Put(out, FValue[i]);
    PutText(out, newText);
    for (size_t i = at + oldText.size(); i < FValue.size(); ++i) Put(out, FValue[i]);
    return out;
}

AnsiString TxTools::NoPl() const {
    AnsiString out;
    for (char c : FValue) Put(out, PolishLetterBase(c));
    return out;
}

// --- Deleting and extracting -----------------------------------------------

AnsiString TxTools::DelCharsFrom(int pos, int count) const {
    // Clamping pos before adding the count is what leaves the count whole: position -2 with count
    // 3 deletes the first three characters. The 64-bit sum cannot overflow for large arguments.
    const int64_t from = std::max(pos, 0);
    const int64_t to = from + std::max(count, 0);
    AnsiString out;
    for (int64_t i = 0; i < Length(FValue); ++i)
        if (i < from || i >= to) Put(out, FValue[i]);
    return out;
}

AnsiString TxTools::DelCharNo(int pos) const { return DelCharsFrom(pos, 1); }

AnsiString TxTools::ExtractFrom(int pos, int count) const {
    int64_t from = pos;
    int64_t n = count;
    // The part of the range before the text uses up some of the count: position -2 with count 3
    // leaves n = 1, the first character only. If n falls to 0 or below, the loop does not run and
    // the result is empty.
    if (from < 0) {
        n += from;
        from = 0;
    }
    AnsiString out;
    for (int64_t i = from; i < Length(FValue) && i < from + n; ++i) Put(out, FValue[i]);
    return out;
}

AnsiString TxTools::DelChars(char c) const {
    AnsiString out;
    for (char ch : FValue)
        if (ch != c) Put(out, ch);
    return out;
}

AnsiString TxTools::DelAnyChar(const AnsiString& set) const {
    AnsiString out;
    for (char ch : FValue)
        if (!InSet(set, ch)) Put(out, ch);
    return out;
}

AnsiString TxTools::DelAnyOtherChar(const AnsiString& set) const {
    AnsiString out;
    for (char ch : FValue)
        if (InSet(set, ch)) Put(out, ch);
    return out;
}

AnsiString TxTools::DelControlCodes() const {
    AnsiString out;
    for (char ch : FValue) {
        // The unsigned cast matters where char is signed: Polish letters above 127 would otherwise
        // be negative and be removed as control codes.
        const auto code = static_cast<unsigned char>(ch);
        if (code >= 32 && code != 127) out += ch;
    }
    return out;
}

// --- Finding, containing, counting -------------------------------------------

int TxTools::FindStr(const AnsiString& text, bool ignoreCase, int start) const {
    const int64_t from = std::max(start, 0);
    // This test comes before the one for an empty search text, so even an empty text is not found
    // in an empty value or from a start at the end.
    if (from >= Length(FValue)) return -1;
    if (text.empty()) return static_cast<int>(from);
    // The loop condition keeps the whole candidate inside the held text, which MatchesAt relies
    // on.
    for (int64_t i = from; i + Length(text) <= Length(FValue); ++i)
        if (MatchesAt(FValue, i, text, ignoreCase)) return static_cast<int>(i);
    return -1;
}

// A NUL is never found: it is no character of the text in the library's eyes.
int TxTools::FindChar(char c, int start) const {
    if (c == '\0') return -1;
    for (int64_t i = std::max(start, 0); i < Length(FValue); ++i)
        if (FValue[i] == c) return static_cast<int>(i);
    return -1;
}

int TxTools::FindAnyChar(const AnsiString& set, int start) const {
    for (int64_t i = std::max(start, 0); i < Length(FValue); ++i)
        if (InSet(set, FValue[i])) return static_cast<int>(i);
    return -1;
}

// Unlike FindChar this does not skip NULs: a NUL in the held text counts as a character outside
// the set unless the set contains it.
int TxTools::FindAnyOtherChar(const AnsiString& set, int start) const {
    for (int64_t i = std::max(start, 0); i < Length(FValue); ++i)
        if (!InSet(set, FValue[i])) return static_cast<int>(i);
    return -1;
}

bool TxTools::FindCharNotContained(char& c) const {
    bool seen[256] = {};
    for (char ch : FValue) seen[static_cast<unsigned char>(ch)] = true;
    // Starts at 1, so NUL is never offered as a free character. When all 255 codes occur, c is
    // left untouched.
    for (int code = 1; code <= 255; ++code) {
        if (seen[code]) continue;
        c = static_cast<char>(code);
        return true;
    }
    return false;
}

// An empty search text counts as contained in any non-empty value, although CountStr reports 0 for
// it.
bool TxTools::ContainsStr(const AnsiString& text, bool ignoreCase) const { return FindStr(text, ignoreCase, 0) != -1; }
bool TxTools::ContainsChar(char c) const { return FindChar(c, 0) != -1; }
bool TxTools::ContainsAnyChar(const AnsiString& set) const { return FindAnyChar(set, 0) != -1; }
bool TxTools::ContainsAnyOtherChar(const AnsiString& set) const { return FindAnyOtherChar(set, 0) != -1; }

int TxTools::CountStr(const AnsiString& text, bool ignoreCase) const {
    if (text.empty() || text.size() > FValue.size()) return 0;
    int count = 0;
    size_t i = 0;
    while (i + text.size() <= FValue.size()) {
        if (!MatchesAt(FValue, i, text, ignoreCase)) {
            ++i;
            continue;
        }
        ++count;
        // Skips the whole match so that matches do not overlap: "aa" is counted twice in "aaaa",
        // not three times.
        i += text.size();
    }
    return count;
}

int TxTools::CountChar(char c) const {
    if (c == '\0') return 0;
    return static_cast<int>(std::count(FValue.begin(), FValue.end(), c));
}

int TxTools::CountAnyChar(const AnsiString& set) const {
    return static_cast<int>(std::count_if(FValue.begin(), FValue.end(), [&](char ch) { return InSet(set, ch); }));
}

int TxTools::CountAnyOtherChar(const AnsiString& set) const {
    return static_cast<int>(std::count_if(FValue.begin(), FValue.end(), [&](char ch) { return !InSet(set, ch); }));
}

// --- Comparing ----------------------------------------------------------------

int TxTools::Compare(const AnsiString& text, bool ignoreCase) const {
    if (!ignoreCase) return Sign(FValue.compare(text));
    // Folding to upper case can change the order as well as equality: "a" (97) sorts after "_"
    // (95) by bytes, but before it once folded to "A" (65).
    return Sign(AnsiUpperCase(FValue).compare(AnsiUpperCase(text)));
}

int TxTools::NCompare(const AnsiString& text, int n, bool ignoreCase) const {
    if (n <= 0) return 0;
    const size_t limit = static_cast<size_t>(n);
    // Both texts are cut to at most n bytes first; one shorter than n is compared as it is, so a
    // proper prefix sorts lower. "abc" and "abd" are equal for n = 2.
    return TxTools(FValue.substr(0, limit)).Compare(text.substr(0, limit), ignoreCase);
}

int TxTools::NCompare(const AnsiString& a, const AnsiString& b, int n, bool ignoreCase) {
    return TxTools(a).NCompare(b, n, ignoreCase);
}

int TxTools::NCompareFrom(int start, const AnsiString& text, int n, bool ignoreCase) const {
    // ExtractFrom shortens the piece for a negative start and drops NULs, while text is still cut
    // to n: start -1 with n = 3 compares two held characters with up to three of text.
    return TxTools(ExtractFrom(start, n)).NCompare(text, n, ignoreCase);
}

// --- Padding --------------------------------------------------------------------

AnsiString TxTools::PadLeft(char c, int minimum, int maximum) const {
    const size_t low = static_cast<size_t>(std::max(minimum, 0));
    // The maximum is raised to the minimum when it is smaller, so minimum 5 with maximum 3 acts as
    // 5 and 5. With maximum 4, "1234567" becomes "4567".
    const size_t high = std::max(static_cast<size_t>(std::max(maximum, 0)), low);
    if (FValue.size() > high) return FValue.substr(FValue.size() - high);
    if (FValue.size() >= low) return FValue;
    return AnsiString(low - FValue.size(), c) + FValue;
}

AnsiString TxTools::PadRight(char c, int minimum, int maximum) const {
    const size_t low = static_cast<size_t>(std::max(minimum, 0));
    const size_t high = std::max(static_cast<size_t>(std::max(maximum, 0)), low);
    if (FValue.size() > high) return FValue.substr(0, high);
    if (FValue.size() >= low) return FValue;
    return FValue + AnsiString(low - FValue.size(), c);
}

// --- Unsigned numbers at fixed positions -------------------------------------------

bool TxTools::DecodeSubStringToUnsignedInt(uint32_t& value, int start, int count, const char* chars, int length) {
    // Cleared first so that each failure return leaves 0. A count of 0 within range succeeds with
    // 0.
    value = 0;
    // The sum is taken in 64 bits so that a large start plus count cannot overflow and pass the
    // test.
    if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > length) return false;
    if (count > 0 && !chars) return false;
    // Held in 64 bits: the check after each digit keeps it within 32 bits, so the next
    // multiplication by ten cannot wrap. Leading zeros cost nothing, however many there are.
    uint64_t result = 0;
    for (int i = start; i < start + count; ++i) {
        const char c = chars[i];
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<uint64_t>(c - '0');
        // A wrapped value would be a plainly wrong number: refuse it instead.
        if (result > UINT32_MAX) return false;
    }
    value = static_cast<uint32_t>(result);
    return true;
}

bool TxTools::EncodeUnsignedIntToSubString(int pos, int width, char* buffer, uint32_t value) {
    const std::string digits = std::to_string(value);
    // The digits include at least "0", so a width of 0 fails for any value.
    if (width < 0 || digits.size() > static_cast<size_t>(width)) return false;
    if (pos < 0 || !buffer) return false;
    // The buffer's size is not known here; the caller must provide at least pos + width bytes.
    // Value 42 with width 5 writes "00042".
    char* out = buffer + pos;
    const size_t zeros = static_cast<size_t>(width) - digits.size();
    std::fill(out, out + zeros, '0');
    std::copy(digits.begin(), digits.end(), out + zeros);
    return true;
}

uint32_t TxTools::SubStringToUnsignedInt(int start, int count) const {
    uint32_t value = 0;
    if (DecodeSubStringToUnsignedInt(value, start, count, FValue.data(), static_cast<int>(FValue.size()))) return value;
    throw Exception(EMLanguageText("[TxTools::SubStringToUnsignedInt] Invalid text format",
                                   "[TxTools::SubStringToUnsignedInt] Zły format analizowanego tekstu"));
}

// --- Hexadecimal ----------------------------------------------------------------

char TxTools::Hex2Char(int value, bool upperCase) {
    // Only the low four bits count, so 31 gives the digit for 15.
    const int digit = value & 0xF;
    if (digit < 10) return static_cast<char>('0' + digit);
    return static_cast<char>((upperCase ? 'A' : 'a') + digit - 10);
}

int TxTools::Char2Hex(char c, bool& ok) {
    // Since ok is never set back to true, a caller can decode several characters in a row and test
    // it once at the end.
    if (!ok) return 0;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    ok = false;
    return 0;
}

AnsiString TxTools::FromHexN(uint32_t value, int digits, bool upperCase) {
    const int n = std::min(digits, 8);
    AnsiString out;
    // Goes from the highest requested digit down. Value 0x1A with 4 digits gives "001A"; 0x123
    // with 2 digits gives "23", losing the higher digit. A count of 0 or less gives an empty text.
    for (int k = n - 1; k >= 0; --k) out += Hex2Char(static_cast<int>((value >> (4 * k)) & 0xF), upperCase);
    return out;
}

uint32_t TxTools::ToHexN(int digits, bool& ok) const {
    // A digit count below 1 yields 0 without clearing ok.
    if (!ok || digits < 1) return 0;
    // Eight hex digits fill 32 bits exactly, so the accumulation below cannot overflow. Characters
    // after the first n are ignored.
    const int n = std::min(digits, 8);
    if (Length(FValue) < n) {
        ok = false;
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        const int digit = Char2Hex(FValue[i], ok);
        if (!ok) return 0;
        // For "1F" with two digits the value goes from 1 to 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

// --- Code pages ------------------------------------------------------------------

namespace {

AnsiString UpToNul(std::string text) {
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

}  // namespace

AnsiString TxTools::ToOEM() const { return UpToNul(ConvertCodePage(FValue, TCodePage::Windows1250, TCodePage::Cp852)); }

AnsiString TxTools::FromOEM() const {
    return UpToNul(ConvertCodePage(FValue, TCodePage::Cp852, TCodePage::Windows1250));
}

// Converts a single UTF-16 unit, so half of a surrogate pair is handled on its own. An empty
// conversion gives NUL.
char TxTools::ConvertWchartToChar(char16_t c) {
    const AnsiString converted = UnicodeToAnsi(std::u16string_view(&c, 1));
    return converted.empty() ? '\0' : converted[0];
}

char16_t TxTools::ConvertCharToWchart(char c) {
    const UnicodeString converted = AnsiToUnicode(std::string_view(&c, 1));
    return converted.empty() ? u'\0' : converted[0];
}

// --- Message box -------------------------------------------------------------------

int TxTools::MsgBox(const AnsiString& text, const AnsiString& caption, int flags) {
    if (OnMsgBox) {
        // Preset so that a handler which leaves the result alone answers as Cancel.
        int result = IDCANCEL;
        OnMsgBox(result, text, caption, flags);
        return result;
    }
    return ShowMessageBox(AnsiToUnicode(text), AnsiToUnicode(caption), flags);
}

// --- Free functions -------------------------------------------------------------------

bool IsNameOfObjectParentClass(const TObject* object, std::string_view className, bool selfCounts) {
    if (!object) return false;
    const TClassInfo* own = object->ClassInfo();
    // The object's own class is decided before the walk, so a match there returns selfCounts at
    // once and the ancestors are not consulted.
    if (className == own->Name) return selfCounts;
    for (const TClassInfo* c = own->Parent; c; c = c->Parent)
        if (className == c->Name) return true;
    return false;
}

TColor BrlShiftColor(TColor color, TColor target, int shift, int reflection) {
    const TColor from = ColorToRGB(color);
    const TColor to = ColorToRGB(target);
    shift = std::clamp(shift, 0, 100);
    reflection = std::clamp(reflection, 0, 100);
    TColor result = 0;
    // Handles the three colour channels in turn, at bits 0, 8 and 16; the top byte of the result
    // stays 0.
    for (int bits = 0; bits <= 16; bits += 8) {
        const int a = (from >> bits) & 0xFF;
        const int b = (to >> bits) & 0xFF;
        // Linear blend in whole percent: shift 0 keeps a, shift 100 gives b. From 100 toward 0
        // with shift 25 the result is 7500 / 100 = 75.
        int f = std::clamp((a * 100 + (b - a) * shift) / 100, 0, 255);
        // Mirror a move that lands too near black or white.
        if (a < 128 && a * reflection / 100 > f) f = 2 * a - f;
        // Mirrors around the starting value. With reflection 50, a channel of 200 moved to 255 has
        // no room left, less than the required 55 * 50 / 100 = 27, so it becomes 400 - 255 = 145.
        // Reflection 0 turns mirroring off.
        if (a >= 128 && (255 - a) * reflection / 100 > 255 - f) f = 2 * a - f;
        result |= std::clamp(f, 0, 255) << bits;
    }
    return result;
}

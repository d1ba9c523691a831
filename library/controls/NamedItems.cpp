/*
 * Turns user text into names and compares them. Validate and IsTheSameName both trim through
 * TrimControls first, so outer blanks affect neither validity nor equality, while NameFromTitle
 * drops unusable characters instead of refusing them.
 */
#include "library/controls/NamedItems.h"

#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/TxTools.h"

namespace named_items {

namespace {
const AnsiString NameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

AnsiString TrimControls(const AnsiString& text) {
    // The unsigned casts matter: where char is signed, letters above code 127 would count as
    // negative and be trimmed away.
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

AnsiString Validate(const AnsiString& name, int illegalCharacter, int leadingDigit) {
    const AnsiString trimmed = TrimControls(name);
    // Characters are checked before the leading digit, so "1-a" raises illegalCharacter. An empty
    // result passes both checks.
    if (trimmed.find_first_not_of(NameCharacters) != AnsiString::npos) throw EMCtrlsError(illegalCharacter, name);
    if (!trimmed.empty() && IsDigit(trimmed[0])) throw EMCtrlsError(leadingDigit, name);
    return trimmed;
}

bool IsTheSameName(const AnsiString& a, const AnsiString& b) {
    const AnsiString ta = TrimControls(a), tb = TrimControls(b);
    if (ta.empty() || tb.empty()) return false;
    return AnsiSameText(ta, tb);
}

AnsiString NameFromTitle(const AnsiString& title) {
    const AnsiString plain = TxTools(title).NoPl();
    AnsiString name;
    for (char c : plain)
        if (NameCharacters.find(c) != AnsiString::npos) name += c;
    // "2. Dom" becomes "2Dom", then "_2Dom".
    if (!name.empty() && IsDigit(name[0])) name.insert(name.begin(), '_');
    return name;
}

}  // namespace named_items

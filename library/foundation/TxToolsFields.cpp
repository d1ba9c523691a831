// Words and separated fields of the string tool.
#include "library/foundation/TxTools.h"
#include "platform/TStrings.h"

namespace {

bool IsSeparator(const AnsiString& separators, char c) { return separators.find(c) != AnsiString::npos; }

}  // namespace

// The counter moves on only at the first separator after a word, so leading, repeated and mixed
// separators make no empty words: "  a, b" split at space and comma gives a for n 0 and b for n 1.
// An n past the last word gives an empty string.
AnsiString TxTools::SelectWord(int n, const AnsiString& separators) const {
    if (separators.empty()) return FValue;
    AnsiString word;
    int counter = 0;
    bool afterSeparator = true;
    for (char c : FValue) {
        if (IsSeparator(separators, c)) {
            if (!afterSeparator) ++counter;
            afterSeparator = true;
            continue;
        }
        if (counter > n) break;
        if (counter == n) word += c;
        afterSeparator = false;
    }
    return word;
}

AnsiString TxTools::SelectWordEx(int n, bool& missing, const AnsiString& separators) const {
    missing = false;
    AnsiString field;
    int counter = 0;
    bool hasPrevious = false;
    char previous = '\0';
    for (char c : FValue) {
        if (IsSeparator(separators, c)) {
            // A run of different separators is one boundary; the same one
            // twice encloses an empty field.
            const bool endsField = !hasPrevious || c == previous || !IsSeparator(separators, previous);
            // A separator as the very first character closes an empty field 0. In "a, b" the space
            // closes nothing and b is field 1; in "a,,b" the second comma closes an empty field 1.
            if (endsField) {
                if (counter == n) return field;
                ++counter;
            }
        } else if (counter == n) {
            field += c;
        }
        previous = c;
        hasPrevious = true;
    }
    // "a," still has an empty field 1 behind its separator, while an empty value has no field 0.
    if (!FValue.empty() && counter == n) return field;
    missing = true;
    return AnsiString();
}

AnsiString TxTools::SelectWordEx(const AnsiString& text, int n, bool& missing, const AnsiString& separators) {
    return TxTools(text).SelectWordEx(n, missing, separators);
}

int TxTools::ParseLineFields(TStrings* list, char separator) const {
    if (!list) return 0;
    list->Clear();
    AnsiString field;
    for (char c : FValue) {
        if (c != separator) {
            field += c;
            continue;
        }
        list->Add(field);
        field.clear();
    }
    // Unlike SelectWordEx, a trailing separator adds no empty item: "a;;b;" gives a, an empty item
    // and b.
    if (!field.empty()) list->Add(field);
    return list->GetCount();
}

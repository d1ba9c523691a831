#pragma once
// The naming rule every named item of the controls shares (pictures,
// header sections, buttons): a name is trimmed of codes 0 to 32, holds only
// letters, digits and underscore, does not begin with a digit, and matches
// another name ignoring case; an empty name matches nothing. Each item kind
// raises EMCtrlsError with its own numbers.

#include "platform/Text.h"

namespace named_items {

// Codes 0 to 32 off both ends.
AnsiString TrimControls(const AnsiString& text);
// The trimmed name; EMCtrlsError `illegalCharacter` or `leadingDigit`
// with the caller's untrimmed name.
AnsiString Validate(const AnsiString& name, int illegalCharacter, int leadingDigit);
bool IsTheSameName(const AnsiString& a, const AnsiString& b);
// A name made from a title: Polish letters made plain, other characters
// outside the alphabet dropped, "_" before a leading digit.
AnsiString NameFromTitle(const AnsiString& title);

}  // namespace named_items

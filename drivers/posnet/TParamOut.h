#pragma once
// One parameter of a Posnet command: a two-letter name and its value as the
// printer reads it. The value is fixed when the parameter is built.
//
// A text value never carries the frame's own marks: TAB, STX, ETX and "#"
// in it become blanks, so that no host text (an item name, a tax number)
// can end a field or the frame early, or forge a check code. Line feeds,
// which the shift report uses to break its lines, pass.

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TParamOut {
public:
    TParamOut() = default;
    TParamOut(const char* name, int value);
    TParamOut(const char* name, const AnsiString& value);
    TParamOut(const char* name, bool value);
    // "yyyy-mm-dd", or with `dateOnly` false "yyyy-mm-dd,hh:nn:ss".
    TParamOut(const char* name, TDateTime value, bool dateOnly);
    // Fixed notation with `places` decimals and "." whatever the locale.
    TParamOut(const char* name, long double value, int places);
    // A bare literal would pick the flag form: say AnsiString.
    TParamOut(const char* name, const char* value) = delete;

    const AnsiString& getName() const { return FName; }
    const AnsiString& getValue() const { return FValue; }

private:
    AnsiString FName;
    AnsiString FValue;
};

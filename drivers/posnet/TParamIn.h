#pragma once
// One field of a Posnet reply as received: the parameter's name followed at
// once by its value ("to1" is parameter "to" with value "1"). The readers
// take the name under which the field was found and read what follows it.

#include "platform/Text.h"

class TParamIn {
public:
    explicit TParamIn(AnsiString text) : FText(std::move(text)) {}

    const AnsiString& getText() const { return FText; }
    // The text after the name's length.
    AnsiString getString(const AnsiString& name) const;
    // The value as a decimal number with "." or ",", rounded to 2 places; a
    // text that is not a number, or a negative one, raises the class
    // library's number error.
    long double getDouble(const AnsiString& name) const;
    // getDouble rounded half away from zero to a whole number.
    int getInt(const AnsiString& name) const;
    // True exactly for the value "T".
    bool getBool(const AnsiString& name) const { return getString(name) == "T"; }

private:
    AnsiString FText;
};

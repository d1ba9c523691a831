#pragma once
// Text helpers of the utility package for XML that arrives as a plain text
// (the answers of web services read outside any tree).

#include "platform/Text.h"

class TKLVXmlNode {
public:
    // The text with the five predefined entities and the decimal and
    // hexadecimal character references decoded. With AUtf8 the text is
    // UTF-8 and a character reference becomes its UTF-8 bytes; otherwise it
    // is a system text and a reference becomes its Windows-1250 byte ('?'
    // when the code page has none). An unknown or unterminated reference
    // stays as it stands.
    static AnsiString OdczytajString(const AnsiString& AText, bool AUtf8);
};

#pragma once
// Text types and code pages. The system's own 8-bit texts hold Windows-1250
// bytes; UTF-16 texts are what messages and window texts use. Every code-page
// conversion of the system lives in this module.

#include <string>
#include <string_view>

using AnsiString = std::string;        // Windows-1250 bytes, 0-based byte positions
using UnicodeString = std::u16string;  // UTF-16

// The code sets the system reads and writes.
enum class TCodePage {
    Windows1250,
    Iso8859_2,
    Cp852,    // the OEM code page of Polish consoles ("Latin II")
    Mazovia,  // Polish letters on top of code page 437
    Ascii,    // Polish letters folded to their plain Latin letters
    Utf8,
};

// UTF-8 and UTF-16, lossless; a malformed UTF-8 sequence becomes U+FFFD.
UnicodeString Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The length (1 to 4) of the well-formed UTF-8 character that starts at
// `pos`, or 0 when the bytes there are none: a stray continuation byte, a cut
// or overlong sequence, a surrogate or a code point beyond U+10FFFF.
int Utf8CharLength(std::string_view text, size_t pos);
// Whether every byte of the text is part of a well-formed UTF-8 character.
bool IsWellFormedUtf8(std::string_view text);

// Windows-1250 and Unicode. A character that Windows-1250 cannot hold becomes
// `fallback`.
UnicodeString AnsiToUnicode(std::string_view ansi);
AnsiString UnicodeToAnsi(std::u16string_view text, char fallback = '?');
std::string AnsiToUtf8(std::string_view ansi);
AnsiString Utf8ToAnsi(std::string_view utf8, char fallback = '?');

// Text from outside that is UTF-8 when written today and may be
// Windows-1250 when written earlier (a file a person edits, a command line):
// converted from UTF-8 when it is well-formed UTF-8, else taken as the
// Windows-1250 bytes it already is. Polish text in Windows-1250 is never
// well-formed UTF-8 in practice: a small letter after a plain one is a stray
// continuation byte.
AnsiString Utf8OrAnsiToAnsi(std::string_view text, char fallback = '?');

// Source files are UTF-8: every literal the system shows as 8-bit text goes
// through this one helper, e.g. Ansi("Wystąpił błąd").
AnsiString Ansi(std::string_view utf8Literal);

// One character of a single-byte code page as Unicode, and back (returns
// false when the page has no byte for the character). Not for Utf8.
char16_t CodePageCharToUnicode(TCodePage page, unsigned char byte);
bool UnicodeToCodePageChar(TCodePage page, char16_t ch, unsigned char& byte);

// Any code set to any other. Characters the target cannot hold become
// `fallback`; towards Ascii the Polish letters are folded first (ą to a, Ł to L).
std::string ConvertCodePage(std::string_view text, TCodePage from, TCodePage to, char fallback = '?');

// The eighteen Polish letters, Ą Ć Ę Ł Ń Ó Ś Ź Ż and their small forms, as
// Windows-1250 bytes, and the plain Latin letter each becomes without its
// accent (Ł to L, ź to z); PolishLetterBase gives any other byte unchanged.
bool IsPolishLetter(char c);
char PolishLetterBase(char c);

// '0' to '9', whatever the locale says.
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Windows-1250 letters to plain ASCII letters: ą→a, Ś→S, ł→l and so on; every
// other byte unchanged.
AnsiString FoldPolishToAscii(std::string_view ansi);

// Case of Windows-1250 text, Polish letters included, independent of the
// machine's locale.
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
AnsiString AnsiUpperCase(std::string_view ansi);
AnsiString AnsiLowerCase(std::string_view ansi);

// A fixed Polish collation of Windows-1250 texts (a < ą < b < c < ć …),
// independent of the machine's locale. Result below 0, 0 or above 0.
int AnsiCompareStr(std::string_view a, std::string_view b);   // case counts
int AnsiCompareText(std::string_view a, std::string_view b);  // case ignored
bool AnsiSameText(std::string_view a, std::string_view b);

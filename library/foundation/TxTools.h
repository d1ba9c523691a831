#pragma once
// The string tool: a small value object over one 8-bit text (Windows-1250).
// Callers build one around the text they work on and call one operation; the
// held text never changes, every operation answers with an edited copy or a
// fact about it.
//
// Conventions of every operation:
// - a character is one byte; positions and counts are 0-based int;
// - a "set" is a text whose characters form a set (order and repetition do
//   not matter);
// - the operations that build their result character by character
//   (replacing, deleting, extracting, inserting) drop NUL bytes: a NUL
//   contributes nothing to such a result;
// - the substring operations with an ignore-case flag take only A-Z and a-z
//   as equal; Compare and its kin upper-case both texts the Windows-1250 way
//   (Polish letters included) before comparing bytes.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/Graphics.h"
#include "platform/Text.h"

class TBrlListOfIntegers;
class TCanvas;
class TObject;
class TStrings;

class TxTools {
public:
    // The MsgBox hook: (result, text, caption, flags). The result comes preset
    // to 2 (Cancel); whatever the handler leaves there is MsgBox's answer.
    using TMsgBoxEvent = std::function<void(int& result, const AnsiString& text, const AnsiString& caption, int flags)>;

    // The dialect of ToDBField: 1 the character-function form, 2 the MySQL
    // form, 3 the PostgreSQL form, anything else the standard form. Set once at
    // start-up, if at all; read without a lock.
    static int DBLiterals;
    // When set, MsgBox asks it instead of showing a box. Set once at start-up.
    static TMsgBoxEvent OnMsgBox;

    explicit TxTools(const AnsiString& value) : FValue(value) {}
    TxTools(const TxTools&) = default;
    TxTools& operator=(const TxTools&) = default;

    const AnsiString& Value() const { return FValue; }

    // --- Replacing ------------------------------------------------------
    // A position outside 0..length-1 appends at the end.
    AnsiString InsStr(int pos, const AnsiString& text) const;
    AnsiString InsChar(int pos, char c) const;
    AnsiString CharNo2Str(int pos, const AnsiString& text) const;
    AnsiString CharNo2Char(int pos, char c) const;
    AnsiString Chars2Str(char c, const AnsiString& text) const;
    AnsiString Chars2Char(char c, char replacement) const;
    AnsiString AnyChar2Str(const AnsiString& set, const AnsiString& text) const;
    AnsiString AnyChar2Char(const AnsiString& set, char c) const;
    // Each character found among the first n source characters (n the shorter
    // length) becomes the target character at the same place; first match wins.
    AnsiString Chars2Chars(const AnsiString& source, const AnsiString& target) const;
    // Only the first occurrence; the text unchanged when there is none.
    AnsiString Str2Str(const AnsiString& oldText, const AnsiString& newText, bool ignoreCase) const;
    // Polish letters to their plain Latin letters (Ą to A, ż to z …).
    AnsiString NoPl() const;

    // --- Deleting and extracting -----------------------------------------
    // A negative position counts from 0 with the count unchanged; a count of
    // 0 or less, or a position at or past the end, deletes nothing.
    AnsiString DelCharsFrom(int pos, int count) const;
    AnsiString DelCharNo(int pos) const;
    // A negative position p yields the first count+p characters.
    AnsiString ExtractFrom(int pos, int count) const;
    AnsiString DelChars(char c) const;
    AnsiString DelAnyChar(const AnsiString& set) const;
    AnsiString DelAnyOtherChar(const AnsiString& set) const;
    AnsiString DelControlCodes() const;  // codes below 32 and 127

    // --- Finding, containing, counting (-1 when nothing is found) ---------
    // A start at or past the end finds nothing; a negative start counts as 0.
    int FindStr(const AnsiString& text, bool ignoreCase, int start) const;
    int FindChar(char c, int start) const;
    int FindAnyChar(const AnsiString& set, int start) const;
    int FindAnyOtherChar(const AnsiString& set, int start) const;
    // The lowest code 1..255 absent from the text; false when all occur.
    bool FindCharNotContained(char& c) const;
    bool ContainsStr(const AnsiString& text, bool ignoreCase) const;
    bool ContainsChar(char c) const;
    bool ContainsAnyChar(const AnsiString& set) const;
    bool ContainsAnyOtherChar(const AnsiString& set) const;
    // Non-overlapping, from the left; an empty search text counts 0.
    int CountStr(const AnsiString& text, bool ignoreCase) const;
    int CountChar(char c) const;
    int CountAnyChar(const AnsiString& set) const;
    int CountAnyOtherChar(const AnsiString& set) const;

    // --- Comparing (below 0, 0, above 0; bytes compared unsigned) ---------
    int Compare(const AnsiString& text, bool ignoreCase) const;
    int NCompare(const AnsiString& text, int n, bool ignoreCase) const;
    int NCompareFrom(int start, const AnsiString& text, int n, bool ignoreCase) const;
    static int NCompare(const AnsiString& a, const AnsiString& b, int n, bool ignoreCase);

    // --- Words and fields --------------------------------------------------
    // Word n (from 0); runs of separators and leading separators are one
    // boundary or none. An empty separator set gives the whole text.
    AnsiString SelectWord(int n, const AnsiString& separators) const;
    // Field n: a repeated identical separator encloses an empty field, a run
    // of different ones is one boundary; `missing` tells the text has fewer.
    AnsiString SelectWordEx(int n, bool& missing, const AnsiString& separators) const;
    static AnsiString SelectWordEx(const AnsiString& text, int n, bool& missing, const AnsiString& separators);
    // Clears the list and adds every field, empty ones included, except an
    // empty last one. Returns the list's count (0 without a list).
    int ParseLineFields(TStrings* list, char separator) const;

    // --- Padding -------------------------------------------------------------
    // Padded to `minimum` with `c`; a text longer than `maximum` is cut to it
    // (PadLeft keeps the last characters, PadRight the first).
    AnsiString PadLeft(char c, int minimum, int maximum) const;
    AnsiString PadRight(char c, int minimum, int maximum) const;

    // --- Unsigned numbers at fixed positions -----------------------------------
    // `count` decimal digits from `start` of `chars` (`length` bytes). False
    // (value 0) when they run past the end, are not all digits or exceed 32 bits.
    static bool DecodeSubStringToUnsignedInt(uint32_t& value, int start, int count, const char* chars, int length);
    // Writes `value` right-aligned, zero-filled, into buffer[pos .. pos+width-1]
    // without a terminator; false (nothing written) when it does not fit.
    static bool EncodeUnsignedIntToSubString(int pos, int width, char* buffer, uint32_t value);
    // Raises Exception "[TxTools::SubStringToUnsignedInt] …" on failure.
    uint32_t SubStringToUnsignedInt(int start, int count) const;

    // --- Hexadecimal -------------------------------------------------------------
    static char Hex2Char(int value, bool upperCase);
    // 0..15; an invalid character clears `ok`; `ok` false on entry gives 0.
    static int Char2Hex(char c, bool& ok);
    static AnsiString FromHexN(uint32_t value, int digits, bool upperCase);
    uint32_t ToHexN(int digits, bool& ok) const;

    // --- Code pages --------------------------------------------------------------
    // Windows-1250 to the OEM page (CP852) and back; the result ends at the
    // first NUL.
    AnsiString ToOEM() const;
    AnsiString FromOEM() const;
    static char ConvertWchartToChar(char16_t c);
    static char16_t ConvertCharToWchart(char c);

    // --- SQL string literals --------------------------------------------------
    static bool DBPrintableChar(char c);
    // Cut to `maxLength` characters when that is 0 or more, then written in the
    // dialect DBLiterals selects. NUL bytes are dropped in every dialect.
    AnsiString ToDBField(int maxLength) const;
    AnsiString Chars2StrMySQL() const;
    AnsiString Chars2StrPostgre() const;
    AnsiString ToASEParam() const;

    // --- Paths -----------------------------------------------------------------
    // Text operations on a path written with "\" or "/" separators and an
    // optional drive ("C:"); they touch no file system.
    static AnsiString MakePath(const AnsiString& drive, const AnsiString& directory, const AnsiString& name,
                               const AnsiString& extension);
    AnsiString Drive() const;
    AnsiString Directory() const;
    AnsiString FileName() const;
    AnsiString FileExtension() const;
    bool IsFileMask() const;

    // --- System folders (8-bit texts; the file system sees UTF-8) --------------
    static AnsiString SystemDirectory();   // the machine's shared data folder
    static AnsiString WindowsDirectory();  // the user's configuration folder
    static AnsiString TempDirectory();     // with its trailing separator
    static AnsiString CurrentDirectory();
    static bool SetCurrentDirectoryA(const AnsiString& path);

    // --- Line breaking -------------------------------------------------------
    // The text with "\r\n" where lines must break to fit `width` pixels on the
    // canvas; with `accelerators`, "&" marks are measured as they are shown.
    AnsiString AutoBreak(TCanvas* canvas, int width, int tabSpaces, bool accelerators) const;
    // The same by a count of characters.
    AnsiString AutoBreakText(int chars, int tabSpaces) const;
    // Fills the lists given (each may be null) with the lines, their widths and
    // the accelerator's (line, width before, width with it); returns the number
    // of lines. The last line `maxLines` allows is never broken by width.
    int AutoBreakEx(TCanvas* canvas, int width, int tabSpaces, TStrings* lines, TBrlListOfIntegers* lineWidths,
                    TBrlListOfIntegers* accelData, bool accelerators, int maxLines) const;

    // --- Message box -------------------------------------------------------------
    // Flags and button codes are the platform's message-box values.
    static int MsgBox(const AnsiString& text, const AnsiString& caption, int flags);

private:
    AnsiString FValue;
};

// Whether the object's class or an ancestor is called `className` (exact,
// case-sensitive). The object's own class answers `selfCounts`; no object
// answers false.
bool IsNameOfObjectParentClass(const TObject* object, std::string_view className, bool selfCounts);

// Moves each channel of `color` toward `target` by `shift` percent, mirrored
// to the other side of the channel when it would go past `reflection`
// percent of its room. A plain RGB colour (top byte 0).
TColor BrlShiftColor(TColor color, TColor target, int shift, int reflection);

#pragma once
// The encoded text: the one form in which every translatable text of the
// library is stored, filed and exchanged with hosts. It is 8-bit text
// (Windows-1250) with backslash escapes, keywords in any case:
//   \\  one backslash        \ENDL  CR LF          \TAB  TAB
//   \ARG  the caller's number in decimal
//   \HEXhhhh  the UTF-16 character hhhh
//   \IF(cond)text{\ELIF(cond)text}[\ELSE:text]\ENDIF  the first branch whose
//        condition holds; blocks nest
// A condition compares two integer formulas with <, <=, = or ==, >=, >, or
// tests one formula for being non-zero; a formula uses decimal constants, A
// for the number, + - * / %, unary minus and parentheses.
//
// Reading never fails: a backslash that starts no escape ends the decoding
// of its text, an invalid \HEX adds nothing, a block without \ENDIF swallows
// the rest of the text, a malformed condition is false and a malformed
// formula (or a division by zero) is 0.
//
// The members are static and keep no state; the string database class
// offers them as its own static members by deriving from this class.
// Positions are 0-based character indexes into the encoded text.

#include <cstdint>

#include "platform/Text.h"

class TMLgEncodedText {
public:
    // Decodes back to `text` exactly, except that every line end (CR, LF,
    // CR LF, LF CR) comes back as CR LF.
    static AnsiString EcodeStringNoPar(const UnicodeString& text);
    static UnicodeString DecodeString(const AnsiString& text, int number);

    // `start` is just after "\IF("; returns the chosen branch, still
    // encoded, and sets `endPos` just after the block's "\ENDIF" (the end of
    // the text when there is none).
    static AnsiString ExtractConditionalText(const AnsiString& text, int start, int number, int& endPos);
    // The end of the block whose condition starts at `start`, found without
    // evaluating anything.
    static void SkipConditionalText(const AnsiString& text, int start, int& endPos);
    // Evaluates the condition starting at `start`; `endPos` is just after its
    // closing ")" (at a backslash or the end of the text the result is false).
    static bool CheckCondition(const AnsiString& text, int start, int number, int& endPos);
    static void SkipCondition(const AnsiString& text, int start, int& endPos);
    static std::int32_t ComputeFormula(const AnsiString& formula, int number);
};

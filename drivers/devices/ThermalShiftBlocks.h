#pragma once
// The Euro and full cashier shift reports "#f" of the thermal families that
// print them (Innova, Torell): the block of 18 lines after the cashier's
// name, of which two to four carry the Euro payment and the further
// payment, and the group of four amounts that stands in place of the
// vouchers. Where the vouchers are positive they lead both; otherwise the
// Euro line leads. The system's decimal separator goes into the Euro line
// in one of the two layouts only, which one the family says.

#include <array>

#include "platform/Text.h"

class DF_THERMAL_SES;

struct TKLVShiftBlock {
    int ThirdFlag = 0;                // the third digit of the report's head
    AnsiString Lines;                 // the block, each line ended by CR
    std::array<AnsiString, 4> Group;  // four amounts already written
};

// "%.2LfEuro*%.2Lf" of amount and rate, with "." as separator, or with the
// system's one (PoprawSeparatorDziesietny) when asked.
AnsiString KLVEuroLine(long double euroAmount, long double euroRate, bool systemSeparator);

// Twelve empty lines, the two Euro lines, four empty lines.
TKLVShiftBlock KLVEuroShiftBlock(const DF_THERMAL_SES& session, long double vouchers, long double euroValue,
                                 long double euroAmount, long double euroRate, bool separatorWithVouchers);

// Twelve empty lines, the four lines of the Euro and the further payment
// (`extraLine` already cut and converted, printed only for a positive
// `extraAmount`), then `tail` (two more lines).
TKLVShiftBlock KLVFullShiftBlock(const DF_THERMAL_SES& session, long double vouchers, long double euroValue,
                                 long double euroAmount, long double euroRate, long double extraAmount,
                                 const AnsiString& extraLine, const AnsiString& tail);

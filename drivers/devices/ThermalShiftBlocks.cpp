/*
 * Builds the part of a cashier shift report that depends on the payments: lines ended by CR, four
 * amounts and a digit counting the payment kinds present. Positive vouchers take the first place
 * in lines and amounts and push the Euro payment to the second; otherwise the Euro payment moves
 * up. An absent payment leaves its line empty but keeps its CR, so later lines hold their
 * position.
 */
#include "drivers/devices/ThermalShiftBlocks.h"

#include "drivers/framework/DF_THERMAL_SES.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVFormat.h"

namespace {

constexpr int EmptyLinesBeforeGroup = 12;
const AnsiString Zero = "0.00";

}  // namespace

AnsiString KLVEuroLine(long double euroAmount, long double euroRate, bool systemSeparator) {
    // An amount of 10 at a rate of 4.5 gives "10.00Euro*4.50".
    AnsiString line = KLVFormatTranslation(nullptr, "%.2LfEuro*%.2Lf", euroAmount, euroRate);
    if (systemSeparator) PoprawSeparatorDziesietny(line.data());
    return line;
}

TKLVShiftBlock KLVEuroShiftBlock(const DF_THERMAL_SES& s, long double vouchers, long double euroValue,
                                 long double euroAmount, long double euroRate, bool separatorWithVouchers) {
    const bool vouchersFirst = vouchers > 0;
    // The system's separator is used when the two flags agree: positive vouchers with true, or
    // none with false. Otherwise the point stays.
    const AnsiString euro =
        euroAmount > 0 ? KLVEuroLine(euroAmount, euroRate, vouchersFirst == separatorWithVouchers) : AnsiString();
    TKLVShiftBlock block;
    block.ThirdFlag = (vouchers != 0 ? 1 : 0) + (euroAmount > 0 ? 1 : 0);
    block.Lines = AnsiString(EmptyLinesBeforeGroup, '\r');
    // Both branches hold exactly two CRs, so the block has 12 + 2 + 4 = 18 lines.
    block.Lines += vouchersFirst ? "\r" + euro + "\r" : euro + "\r\r";
    block.Lines += AnsiString(4, '\r');
    block.Group =
        vouchersFirst
            ? std::array<AnsiString, 4>{s.Kwota(vouchers), euroAmount > 0 ? s.Kwota(euroValue) : Zero, Zero, Zero}
            : std::array<AnsiString, 4>{euroAmount != 0 ? s.Kwota(euroValue) : Zero, Zero, Zero, Zero};
    return block;
}

TKLVShiftBlock KLVFullShiftBlock(const DF_THERMAL_SES& s, long double vouchers, long double euroValue,
                                 long double euroAmount, long double euroRate, long double extraAmount,
                                 const AnsiString& extraLine, const AnsiString& tail) {
    const bool vouchersFirst = vouchers > 0;
    const AnsiString euro = euroAmount > 0 ? KLVEuroLine(euroAmount, euroRate, vouchersFirst) : AnsiString();
    const AnsiString extra = extraAmount > 0 ? extraLine : AnsiString();
    TKLVShiftBlock block;
    block.ThirdFlag = (vouchers != 0 ? 1 : 0) + (euroAmount > 0 ? 1 : 0) + (extraAmount > 0 ? 1 : 0);
    block.Lines = AnsiString(EmptyLinesBeforeGroup, '\r');
    // Four CRs in either branch; with the twelve before and the two lines of the tail that makes
    // 18 again.
    block.Lines += vouchersFirst ? "\r" + euro + "\r" + extra + "\r\r" : euro + "\r" + extra + "\r\r\r";
    block.Lines += tail;
    const AnsiString euroText = euroAmount > 0 ? s.Kwota(euroValue) : Zero;
    const AnsiString extraText = extraAmount > 0 ? s.Kwota(extraAmount) : Zero;
    block.Group = vouchersFirst
                      ? std::array<AnsiString, 4>{s.Kwota(vouchers), euroText, extraText, Zero}
                      : std::array<AnsiString, 4>{euroAmount != 0 ? s.Kwota(euroValue) : Zero, extraText, Zero, Zero};
    return block;
}

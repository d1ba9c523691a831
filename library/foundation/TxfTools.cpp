/*
 * Wraps one long double and hands parsing, formatting and rounding to TfTools and TfToolsCore, so
 * the rules for digits and places are theirs and only the choice of rounding direction and
 * separator is made here.
 */
#include "library/foundation/TxfTools.h"

#include "library/foundation/TfTools.h"
#include "library/foundation/TfToolsCore.h"

using namespace TfToolsCore;

TxfTools TxfTools::FromString(const AnsiString& text, int places, bool negativeAllowed) {
    return TxfTools(TfTools::FromString(text, places, negativeAllowed).Value());
}

TxfTools TxfTools::FromDBField(const AnsiString& text) { return TxfTools(ReadDBField<long double>(text)); }

AnsiString TxfTools::ToString(int minDecimals, int maxDecimals) const {
    return WithLocaleSeparator(FixedText(FValue, minDecimals, maxDecimals));
}

// Uses the same FixedText as ToString but leaves out the locale separator, so the two texts must
// not be swapped.
AnsiString TxfTools::ToDBField(int minDecimals, int maxDecimals) const {
    return FixedText(FValue, minDecimals, maxDecimals);
}

long double TxfTools::Round(long double value, int places) {
    return TfToolsCore::Round(value, places, TRoundDirection::Nearest);
}

long double TxfTools::RoundDown(int places) const { return TfToolsCore::Round(FValue, places, TRoundDirection::Down); }

long double TxfTools::RoundUp(int places) const { return TfToolsCore::Round(FValue, places, TRoundDirection::Up); }

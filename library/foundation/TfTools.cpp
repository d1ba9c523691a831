/*
 * Reads numbers typed by users or stored in database texts, and writes and rounds them, leaving
 * the digit work to the shared templates in TfToolsCore. What it adds is input checking, bilingual
 * errors and the choice between the locale's separator and a plain point.
 */
#include "library/foundation/TfTools.h"

#include <cfloat>
#include <cmath>

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/TfToolsCore.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

using namespace TfToolsCore;

namespace {

[[noreturn]] void RaiseError(const char* english, const char* polish) {
    throw Exception(EMLanguageText(english, polish));
}

}  // namespace

TfTools TfTools::FromString(const AnsiString& text, int places, bool negativeAllowed) {
    places = Clamp(places, 0, 12);
    AnsiString work = Trim(text);
    // Both marks become the decimal separator, so digit grouping is not supported: "1,234.5" would
    // hold two of them.
    for (char& c : work)
        if (c == '.' || c == ',') c = FormatSettings.DecimalSeparator;

    // Read in the wider type so that the range test comes before the cast to double.
    long double read = 0;
    // A number beyond the range of a double is no number a user can enter.
    if (!TryStrToFloat(work, read) || !std::isfinite(read) || std::fabs(read) > DBL_MAX)
        RaiseError("[TfTools] Numeric value entering error", "[TfTools] Błąd wprowadzania wartości liczbowej");
    const double value = static_cast<double>(read);
    // The sign is tested before rounding, so -0.001 is refused even where two places would make it
    // 0.
    if (!negativeAllowed && value < 0)
        RaiseError("[TfTools] The numeric value is less than zero",
                   "[TfTools] Wprowadzona wartość liczbowa jest ujemna");
    return TfTools(Round(value, places));
}

TfTools TfTools::FromDBField(const AnsiString& text) { return TfTools(ReadDBField<double>(text)); }

AnsiString TfTools::ToString(int minDecimals, int maxDecimals) const {
    return WithLocaleSeparator(FixedText(FValue, minDecimals, maxDecimals));
}

AnsiString TfTools::ToDBField(int minDecimals, int maxDecimals) const {
    return FixedText(FValue, minDecimals, maxDecimals);
}

double TfTools::Round(double value, int places) { return TfToolsCore::Round(value, places, TRoundDirection::Nearest); }

double TfTools::RoundDown(double value, int places) { return TfToolsCore::Round(value, places, TRoundDirection::Down); }

double TfTools::RoundUp(double value, int places) { return TfToolsCore::Round(value, places, TRoundDirection::Up); }

#include "drivers/posnet/TParamIn.h"

#include <climits>

#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"

AnsiString TParamIn::getString(const AnsiString& name) const {
    return name.size() < FText.size() ? FText.substr(name.size()) : AnsiString();
}

long double TParamIn::getDouble(const AnsiString& name) const {
    return TxfTools::FromString(getString(name), 2, false).Value();
}

int TParamIn::getInt(const AnsiString& name) const {
    const long double value = TxfTools::Round(getDouble(name), 0);
    // A printer number beyond the integer range is a reply the driver
    // cannot use, not a value to wrap.
    if (value > INT_MAX) throw Exception(Ansi("[TfTools] Błąd wprowadzania wartości liczbowej"));
    return static_cast<int>(value);
}

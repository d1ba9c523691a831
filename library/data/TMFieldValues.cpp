// The field's values: reads and writes through the dataset's value
// operations, the conversions between the five value kinds, the SQL literal
// forms and the comparison of two fields.
#include <cmath>
#include <limits>
#include <utility>

#include "library/data/TMCustomDataSet.h"
#include "library/data/TMField.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

// What a null or unbound date-time field reads as: 1 January 1970.
constexpr TDateTime kNullDateTime = 25569.0;

// The value of one hexadecimal digit, so 'c' gives 12; -1 marks any other character, since 0 is a
// valid digit.
int HexDigit(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The platform's integer reading with default 0: leading blanks, a sign, then
// decimal digits within the signed 32-bit range, or at most 8 hexadecimal
// digits after "$", "x", "X", "0x" or "0X" (the sign applied to the 32-bit
// pattern). Nothing may follow.
int ReadIntegerOrZero(const AnsiString& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    // One sign at most is consumed, plus or minus; in "+-5" the second sign then fails the digit
    // test and the result is 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Blanks, a sign or a prefix with no digit after them read as 0.
    if (i >= s.size()) return 0;
    if (hex) {
        // Leading zeros count towards the 8 digits, so "$000000001" is refused although its value
        // would fit.
        if (s.size() - i > 8) return 0;
        uint32_t value = 0;
        for (; i < s.size(); ++i) {
            const int digit = HexDigit(s[i]);
            if (digit < 0) return 0;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        // Unsigned negation wraps instead of overflowing: "-$1" becomes the pattern FFFFFFFF,
        // which is -1 as an int, and "-$FFFFFFFF" becomes 1.
        if (negative) value = 0u - value;
        return static_cast<int>(value);
    }
    // The negative side reaches one further: "-2147483648" is read in full, while "2147483648"
    // gives 0.
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!IsAsciiDigit(s[i])) return 0;
        value = value * 10 + static_cast<uint64_t>(s[i] - '0');
        // Testing after every digit keeps the value at or below the limit before the next
        // multiplication by 10, so even a very long digit string cannot overflow the 64-bit value.
        if (value > limit) return 0;
    }
    // The sign is applied in 64 bits because 2147483648 does not fit an int until it is negated.
    return negative ? static_cast<int>(-static_cast<int64_t>(value)) : static_cast<int>(value);
}

// A whole number as a 32-bit integer; EConvertError beyond that range, so
// that a value too large for the integer column is reported, not wrapped.
template <typename T>
int WholeToInteger(T whole) {
    // The condition is written as a negated "inside the range" test so that NaN, for which both
    // comparisons are false, raises too. The cast below is undefined for a value outside the
    // range, so it must stay behind this test.
    if (!(whole >= static_cast<T>(std::numeric_limits<int>::min()) &&
          whole <= static_cast<T>(std::numeric_limits<int>::max())))
        throw EConvertError(u"Number out of the integer range");
    return static_cast<int>(whole);
}

// Runs one conversion step; a failure becomes EMDataError `code` about the
// field, with the failure as its cause.
template <typename Step>
auto Convert(int code, const AnsiString& fieldName, Step step) -> decltype(step()) {
    // Exceptions that do not derive from Exception pass through unchanged, without the code and
    // the field name.
    try {
        return step();
    } catch (const Exception& e) {
        throw EMDataError(code, fieldName, &e);
    }
}

// Serves both for comparing two values and for reducing a library comparison result of any size to
// -1, 0 or 1. Two values that are neither greater nor less, NaN included, give 0.
template <typename T>
int Sign(T a, T b) {
    if (a > b) return 1;
    if (a < b) return -1;
    return 0;
}

}  // namespace

// ---- The dataset's stored values ----

TMFieldType TMField::StorageType(const TMCustomDataSet* ADataSet) const {
    // The kind in which the dataset keeps the value. Reads and writes must choose the dataset
    // operation by this type, not by FDataType directly, since the two declared types can differ.
    return ADataSet->UseFieldDBTypes() ? FDBType : FDataType;
}

bool TMField::StoredNull(TMCustomDataSet* ds, bool previous) const {
    // Callers test FDSIndex first, so that the -1 of an unbound field does not reach the dataset.
    return previous ? ds->WasPreviousFieldNull(FDSIndex, FDBIndex) : ds->IsCurrentFieldNull(FDSIndex, FDBIndex);
}

// The previous value in the kind its storage keeps it in, as ReadCurrent
// answers the current one; false for null or an unbound field.
bool TMField::ReadPrevious(TMCurrentValue& AValue) const {
    // The dataset check comes before the index test, so a failing check raises for an unbound
    // field as well.
    TMCustomDataSet* ds = CheckedDataSet(true);
    if (FDSIndex < 0 || StoredNull(ds, true)) return false;
    // Kind tells the caller which member of AValue was filled; the Read methods switch on it to
    // pick their conversion.
    AValue.Kind = StorageType(ds);
    switch (AValue.Kind) {
        case mftInteger: AValue.Integer = ds->GetPreviousIntegerFieldValue(FDSIndex, FDBIndex); break;
        case mftFloat: AValue.Float = ds->GetPreviousFloatFieldValue(FDSIndex, FDBIndex); break;
        case mftExtended: AValue.Extended = ds->GetPreviousExtendedFieldValue(FDSIndex, FDBIndex); break;
        case mftDateTime: AValue.DateTime = ds->GetPreviousDateTimeFieldValue(FDSIndex, FDBIndex); break;
        default: AValue.String = ds->GetPreviousStringFieldValue(FDSIndex, FDBIndex); break;
    }
    return true;
}

// ---- Reading ----

AnsiString TMField::ReadString(bool previous) const {
    // Like the other Read methods, fetches the value in its storage kind first and converts it
    // once afterwards. A text value comes back as stored, so a date kept in a text column appears
    // in its compressed form, while a date-time column is written out with a four-digit year.
    TMCurrentValue v;
    if (!(previous ? ReadPrevious(v) : ReadCurrent(v))) return {};
    switch (v.Kind) {
        case mftInteger: return IntegerToString(v.Integer);
        case mftFloat: return FloatToString(v.Float);
        case mftExtended: return ExtendedToString(v.Extended);
        case mftDateTime: return DateTimeToString(v.DateTime);
        // The explicit move is needed to avoid a copy, because a member of a local variable is not
        // moved implicitly on return.
        default: return std::move(v.String);
    }
}

// The route to an integer depends on the storage kind: a float of 2.7 is rounded to 3, a date-time
// of 25569.75 is cut to 25569, and the text "2.7" gives 0 because the point is not a digit.
int TMField::ReadInteger(bool previous) const {
    TMCurrentValue v;
    if (!(previous ? ReadPrevious(v) : ReadCurrent(v))) return 0;
    switch (v.Kind) {
        case mftString: return StringToInteger(v.String);
        case mftFloat: return FloatToInteger(v.Float);
        case mftExtended: return ExtendedToInteger(v.Extended);
        case mftDateTime: return DateTimeToInteger(v.DateTime);
        default: return v.Integer;
    }
}

// Null gives 0 here just as a stored 0 does, so a caller that must tell them apart asks GetIsNull
// or GetWasNull.
double TMField::ReadFloat(bool previous) const {
    TMCurrentValue v;
    if (!(previous ? ReadPrevious(v) : ReadCurrent(v))) return 0;
    switch (v.Kind) {
        case mftString: return StringToFloat(v.String);
        case mftInteger: return IntegerToFloat(v.Integer);
        case mftExtended: return ExtendedToFloat(v.Extended);
        case mftDateTime: return DateTimeToFloat(v.DateTime);
        default: return v.Float;
    }
}

long double TMField::ReadExtended(bool previous) const {
    TMCurrentValue v;
    if (!(previous ? ReadPrevious(v) : ReadCurrent(v))) return 0;
    switch (v.Kind) {
        case mftString: return StringToExtended(v.String);
        case mftInteger: return IntegerToExtended(v.Integer);
        case mftFloat: return FloatToExtended(v.Float);
        case mftDateTime: return DateTimeToExtended(v.DateTime);
        default: return v.Extended;
    }
}

TDateTime TMField::ReadDateTime(bool previous) const {
    TMCurrentValue v;
    // The default differs from the 0 of the numeric reads, because 0 as a date-time is a day in
    // 1899.
    if (!(previous ? ReadPrevious(v) : ReadCurrent(v))) return kNullDateTime;
    switch (v.Kind) {
        // Text from storage is parsed in the compressed form, the one SetAsDateTime writes into a
        // text column. SetAsString parses the four-digit-year form instead, so the two parsers
        // cannot be swapped.
        case mftString: return StringFieldToDateTime(v.String);
        case mftInteger: return IntegerToDateTime(v.Integer);
        case mftFloat: return FloatToDateTime(v.Float);
        case mftExtended: return ExtendedToDateTime(v.Extended);
        default: return v.DateTime;
    }
}

// The public getters differ only in the flag: false reads the current value and true the previous
// one, with the same conversions for both.
AnsiString TMField::GetAsString() const { return ReadString(false); }
int TMField::GetAsInteger() const { return ReadInteger(false); }
double TMField::GetAsFloat() const { return ReadFloat(false); }
long double TMField::GetAsExtended() const { return ReadExtended(false); }
TDateTime TMField::GetAsDateTime() const { return ReadDateTime(false); }
AnsiString TMField::GetPreviousString() const { return ReadString(true); }
int TMField::GetPreviousInteger() const { return ReadInteger(true); }
double TMField::GetPreviousFloat() const { return ReadFloat(true); }
long double TMField::GetPreviousExtended() const { return ReadExtended(true); }
TDateTime TMField::GetPreviousDateTime() const { return ReadDateTime(true); }

bool TMField::GetIsNull() const {
    TMCustomDataSet* ds = CheckedDataSet(false);
    // An unbound field counts as null, and the short circuit keeps its negative index away from
    // the dataset.
    return FDSIndex < 0 || StoredNull(ds, false);
}

bool TMField::GetWasNull() const {
    TMCustomDataSet* ds = CheckedDataSet(true);
    return FDSIndex < 0 || StoredNull(ds, true);
}

// ---- Writing ----

void TMField::SetNull() {
    TMCustomDataSet* ds = CheckedDataSet(false);
    // Setting null on a field that is already null ends here, so it raises no read-only error and
    // sends no notification.
    if (FDSIndex < 0 || StoredNull(ds, false)) return;
    ds->CheckNotReadOnly();
    ds->SetCurrentFieldNull(FDSIndex, FDBIndex);
    NotifyChange(ds);
}

// Converts the text to the storage kind and leaves the comparison, the store and the notification
// to the matching Change method. A conversion that raises does so before anything is stored, so
// the old value stays. Empty text does not make the field null: an integer column gets 0.
void TMField::SetAsString(const AnsiString& Value) {
    TMCustomDataSet* ds = CheckedDataSet(false);
    // An unbound field ignores the write before any conversion, so even unreadable text raises
    // nothing here.
    if (FDSIndex < 0) return;
    switch (StorageType(ds)) {
        case mftInteger: ChangeInteger(StringToInteger(Value)); return;
        case mftFloat: ChangeFloat(StringToFloat(Value)); return;
        case mftExtended: ChangeExtended(StringToExtended(Value)); return;
        case mftDateTime: ChangeDateTime(StringToDateTime(Value)); return;
        default: ChangeString(Value); return;
    }
}

void TMField::SetAsInteger(int Value) {
    TMCustomDataSet* ds = CheckedDataSet(false);
    if (FDSIndex < 0) return;
    switch (StorageType(ds)) {
        case mftString: ChangeString(IntegerToString(Value)); return;
        case mftFloat: ChangeFloat(IntegerToFloat(Value)); return;
        case mftExtended: ChangeExtended(IntegerToExtended(Value)); return;
        // The integer is a day number: 25569 becomes 1 January 1970 at midnight.
        case mftDateTime: ChangeDateTime(IntegerToDateTime(Value)); return;
        default: ChangeInteger(Value); return;
    }
}

void TMField::SetAsFloat(double Value) {
    TMCustomDataSet* ds = CheckedDataSet(false);
    if (FDSIndex < 0) return;
    switch (StorageType(ds)) {
        case mftString: ChangeString(FloatToString(Value)); return;
        // Rounding comes before the comparison with the stored value, so writing 3.2 to an integer
        // column that holds 3 counts as no change.
        case mftInteger: ChangeInteger(FloatToInteger(Value)); return;
        case mftExtended: ChangeExtended(FloatToExtended(Value)); return;
        case mftDateTime: ChangeDateTime(FloatToDateTime(Value)); return;
        default: ChangeFloat(Value); return;
    }
}

void TMField::SetAsExtended(long double Value) {
    TMCustomDataSet* ds = CheckedDataSet(false);
    if (FDSIndex < 0) return;
    switch (StorageType(ds)) {
        case mftString: ChangeString(ExtendedToString(Value)); return;
        case mftInteger: ChangeInteger(ExtendedToInteger(Value)); return;
        // Digits beyond double precision are lost here, and a finite value too large for a double
        // raises 315 instead of being stored as infinity.
        case mftFloat: ChangeFloat(ExtendedToFloat(Value)); return;
        case mftDateTime: ChangeDateTime(ExtendedToDateTime(Value)); return;
        default: ChangeExtended(Value); return;
    }
}

void TMField::SetAsDateTime(TDateTime Value) {
    TMCustomDataSet* ds = CheckedDataSet(false);
    if (FDSIndex < 0) return;
    switch (StorageType(ds)) {
        // The compressed form must be used here, since ReadDateTime parses a text column in that
        // form.
        case mftString: ChangeString(DateTimeToStringField(Value)); return;
        case mftInteger: ChangeInteger(DateTimeToInteger(Value)); return;
        case mftFloat: ChangeFloat(DateTimeToFloat(Value)); return;
        case mftExtended: ChangeExtended(DateTimeToExtended(Value)); return;
        default: ChangeDateTime(Value); return;
    }
}

// Index() is the field's place in its collection, not the dataset or result column index used for
// the value. Callers notify after the store, so a listener that reads the field gets the new
// value.
void TMField::NotifyChange(TMCustomDataSet* ds) { ds->NotifyInterfaces(mdiaFieldChange, Index()); }

void TMField::ChangeString(const AnsiString& Value) {
    TMCustomDataSet* ds = GetDataSet();
    if (!ds || FDSIndex < 0) return;
    // The null test has to come first: a null field given empty text must become a non-null empty
    // text, and a comparison of values alone could take the two for equal.
    if (!ds->IsCurrentFieldNull(FDSIndex, FDBIndex) && ds->GetCurrentStringFieldValue(FDSIndex, FDBIndex) == Value)
        return;
    // The read-only check follows the comparison, so writing back an unchanged value to a
    // read-only dataset raises nothing.
    ds->CheckNotReadOnly();
    ds->SetCurrentStringFieldValue(FDSIndex, FDBIndex, Value);
    NotifyChange(ds);
}

void TMField::ChangeInteger(int Value) {
    TMCustomDataSet* ds = GetDataSet();
    if (!ds || FDSIndex < 0) return;
    // Writing 0 to a null field is a change, since null only reads as 0; it is stored and
    // reported.
    if (!ds->IsCurrentFieldNull(FDSIndex, FDBIndex) && ds->GetCurrentIntegerFieldValue(FDSIndex, FDBIndex) == Value)
        return;
    ds->CheckNotReadOnly();
    ds->SetCurrentIntegerFieldValue(FDSIndex, FDBIndex, Value);
    NotifyChange(ds);
}

void TMField::ChangeFloat(double Value) {
    TMCustomDataSet* ds = GetDataSet();
    if (!ds || FDSIndex < 0) return;
    // The comparison is exact, with no tolerance, so a difference in the last bit is a change. NaN
    // equals nothing, so writing it again stores and notifies each time.
    if (!ds->IsCurrentFieldNull(FDSIndex, FDBIndex) && ds->GetCurrentFloatFieldValue(FDSIndex, FDBIndex) == Value)
        return;
    ds->CheckNotReadOnly();
    ds->SetCurrentFloatFieldValue(FDSIndex, FDBIndex, Value);
    NotifyChange(ds);
}

void TMField::ChangeExtended(long double Value) {
    TMCustomDataSet* ds = GetDataSet();
    if (!ds || FDSIndex < 0) return;
    // The comparison runs in long double, so a difference too small for a double still counts as a
    // change.
    if (!ds->IsCurrentFieldNull(FDSIndex, FDBIndex) && ds->GetCurrentExtendedFieldValue(FDSIndex, FDBIndex) == Value)
        return;
    ds->CheckNotReadOnly();
    ds->SetCurrentExtendedFieldValue(FDSIndex, FDBIndex, Value);
    NotifyChange(ds);
}

void TMField::ChangeDateTime(TDateTime Value) {
    TMCustomDataSet* ds = GetDataSet();
    if (!ds || FDSIndex < 0) return;
    // The time of day takes part, as the fraction of the day: 25569.0 and 25569.5 are different
    // values.
    if (!ds->IsCurrentFieldNull(FDSIndex, FDBIndex) && ds->GetCurrentDateTimeFieldValue(FDSIndex, FDBIndex) == Value)
        return;
    ds->CheckNotReadOnly();
    ds->SetCurrentDateTimeFieldValue(FDSIndex, FDBIndex, Value);
    NotifyChange(ds);
}

// ---- Conversions ----

int TMField::StringToInteger(const AnsiString& Value) const { return ReadIntegerOrZero(Value); }

// Surrounding blanks are trimmed before parsing, and a failure is raised as 302 with the field's
// name.
double TMField::StringToFloat(const AnsiString& Value) const {
    return Convert(302, FFieldName, [&] { return TfTools::FromString(Trim(Value), 12, true).Value(); });
}

long double TMField::StringToExtended(const AnsiString& Value) const {
    return Convert(303, FFieldName, [&] { return TxfTools::FromString(Trim(Value), 12, true).Value(); });
}

TDateTime TMField::StringToDateTime(const AnsiString& Value) const {
    return Convert(304, FFieldName, [&] { return TdtTools::FromString(Value, TdtTools::fmt4YDateTime).Value(); });
}

// Has its own code, 322 against 304, so the error shows which of the two text forms could not be
// read.
TDateTime TMField::StringFieldToDateTime(const AnsiString& Value) const {
    return Convert(322, FFieldName,
                   [&] { return TdtTools::FromString(Value, TdtTools::fmtDateTimeCompressed).Value(); });
}

AnsiString TMField::IntegerToString(int Value) const {
    return Convert(305, FFieldName, [&] { return IntToStr(Value); });
}

// Every 32-bit integer is exact in a double, so these widening conversions have no failing step to
// wrap in Convert.
double TMField::IntegerToFloat(int Value) const { return Value; }
long double TMField::IntegerToExtended(int Value) const { return Value; }
TDateTime TMField::IntegerToDateTime(int Value) const { return Value; }

AnsiString TMField::FloatToString(double Value) const {
    return Convert(309, FFieldName, [&] { return TfTools(Value).ToString(0, 12); });
}

int TMField::FloatToInteger(double Value) const {
    // The range is tested after rounding: 2147483647.4 rounds to 2147483647 and passes, while 1e10
    // raises 310.
    return Convert(310, FFieldName, [&] { return WholeToInteger(TfTools::Round(Value, 0)); });
}

long double TMField::FloatToExtended(double Value) const { return Value; }
TDateTime TMField::FloatToDateTime(double Value) const { return Value; }

AnsiString TMField::ExtendedToString(long double Value) const {
    return Convert(313, FFieldName, [&] { return TxfTools(Value).ToString(0, 12); });
}

int TMField::ExtendedToInteger(long double Value) const {
    return Convert(314, FFieldName, [&] { return WholeToInteger(TxfTools::Round(Value, 0)); });
}

double TMField::ExtendedToFloat(long double Value) const {
    return Convert(315, FFieldName, [&] {
        const double result = static_cast<double>(Value);
        // A finite value that turned infinite has left the double range, as 1e400 does where long
        // double is wider. A value that was infinite or NaN to begin with passes unchanged.
        if (std::isinf(result) && std::isfinite(Value)) throw EConvertError(u"Number out of the double range");
        return result;
    });
}

TDateTime TMField::ExtendedToDateTime(long double Value) const {
    return Convert(316, FFieldName, [&] {
        const double result = static_cast<double>(Value);
        // The same test as in ExtendedToFloat, because a date-time is held as a double; the code
        // and the message differ.
        if (std::isinf(result) && std::isfinite(Value)) throw EConvertError(u"Number out of the date-time range");
        return result;
    });
}

AnsiString TMField::DateTimeToString(TDateTime Value) const {
    return Convert(317, FFieldName, [&] { return TdtTools(Value).ToString(TdtTools::fmt4YDateTime); });
}

AnsiString TMField::DateTimeToStringField(TDateTime Value) const {
    return Convert(321, FFieldName, [&] { return TdtTools(Value).ToString(TdtTools::fmtDateTimeCompressed); });
}

int TMField::DateTimeToInteger(TDateTime Value) const {
    // The fraction is the time of day, so it is cut off rather than rounded: 25569.75, six in the
    // evening, stays day 25569 and does not become the next day.
    return Convert(318, FFieldName, [&] { return WholeToInteger(std::trunc(Value)); });
}

double TMField::DateTimeToFloat(TDateTime Value) const { return Value; }
long double TMField::DateTimeToExtended(TDateTime Value) const { return Value; }

// ---- SQL literals ----

AnsiString TMField::ToStringSQL(int Len) const {
    // Null must be caught before the read, because GetAsString would return empty text and the
    // literal would no longer say null. The other SQL methods test first for the same reason.
    if (GetIsNull()) return "null";
    return TxTools(GetAsString()).ToDBField(Len);
}

AnsiString TMField::ToIntegerSQL() const {
    if (GetIsNull()) return "null";
    // Without the test above a null would be written as 0. Text that is no whole number does come
    // out as 0, through StringToInteger.
    return IntToStr(GetAsInteger());
}

AnsiString TMField::ToFloatSQL(int MinDecimals, int MaxDecimals) const {
    if (GetIsNull()) return "null";
    return TfTools(GetAsFloat()).ToDBField(MinDecimals, MaxDecimals);
}

AnsiString TMField::ToExtendedSQL(int MinDecimals, int MaxDecimals) const {
    if (GetIsNull()) return "null";
    return TxfTools(GetAsExtended()).ToDBField(MinDecimals, MaxDecimals);
}

AnsiString TMField::ToDateTimeSQL(TdtTools::TdtFormat Format) const {
    // A null would otherwise be written as 1 January 1970, the value GetAsDateTime gives for it.
    if (GetIsNull()) return "null";
    return TdtTools(GetAsDateTime()).ToDBField(Format);
}

// ---- Comparison ----

int TMField::Compare(const TMField* Other, bool IgnoreCase) const {
    // Other must not be null. Both fields are asked before either answer is used, so a closed or
    // empty dataset on either side raises even when the other field is null.
    const bool thisNull = GetIsNull();
    const bool otherNull = Other->GetIsNull();
    if (thisNull && otherNull) return 0;
    if (otherNull) return 1;
    if (thisNull) return -1;

    // The declared types choose how to compare, not the storage types; the getters below convert
    // from whatever the storage holds.
    const TMFieldType a = FDataType;
    const TMFieldType b = Other->FDataType;
    // A date-time counts as real because its value is a number of days with a fraction, so it can
    // be compared with a float as a double.
    const auto isReal = [](TMFieldType t) { return t == mftFloat || t == mftExtended || t == mftDateTime; };
    // One text field is enough to compare both as text: an integer 10 against the text "9" gives
    // -1, because "1" sorts before "9".
    if (a == mftString || b == mftString) {
        const AnsiString x = GetAsString();
        const AnsiString y = Other->GetAsString();
        if (IgnoreCase) return Sign(AnsiCompareText(x, y), 0);
        return Sign(x.compare(y), 0);
    }
    // Two extended fields are compared at full width; going through double could make values equal
    // that differ only in their last digits.
    if (a == mftExtended && b == mftExtended) return Sign(GetAsExtended(), Other->GetAsExtended());
    if (a == mftDateTime && b == mftDateTime) return Sign(GetAsDateTime(), Other->GetAsDateTime());
    // Reached by two floats or by a mix of real types, which meet as doubles; an extended value
    // beyond the double range raises 315 here.
    if (isReal(a) && isReal(b)) return Sign(GetAsFloat(), Other->GetAsFloat());
    // At least one side is an integer field here, and the other is converted by GetAsInteger: 3
    // against a float of 3.4 gives 0, and a float beyond the integer range raises 310.
    return Sign(GetAsInteger(), Other->GetAsInteger());
}

/*
 * Holds one parameter of a statement: its name, its settings and a value kept in four slots (text,
 * integer, extended, date-time), each with a valid flag. A typed setter clears all flags, fills
 * one slot and records the data type; a getter of another type converts from that slot and keeps
 * the result in its own. Changes of settings or attachments are reported to the owning TMParams
 * list. Definition and buffer objects belong to the parameter once they are assigned to it.
 */
#include "library/data/TMParam.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/data/TMParams.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whole part of a number, toward zero, when it fits in an int.
bool TruncToInt(long double value, int& result) {
    if (!std::isfinite(value)) return false;
    const long double whole = std::trunc(value);
    // The range is tested after truncation, so 2147483647.9 still gives 2147483647, while
    // 2147483648.0 is refused. Without the test the cast would be undefined for values out of
    // range.
    if (whole < -2147483648.0L || whole > 2147483647.0L) return false;
    result = static_cast<int>(whole);
    return true;
}

// The name a column name gives: plain Latin letters, name characters only,
// "_" before a leading digit.
AnsiString NameFromColumn(const AnsiString& column) {
    AnsiString name;
    for (char c : TxTools(column).NoPl())
        if (TMParam::IsAnotherNameChar(c)) name += c;
    // ValidateName refuses a leading digit, so a column "2nd" becomes "_2nd".
    if (!name.empty() && IsAsciiDigit(name[0])) name.insert(name.begin(), '_');
    return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// Link attachments

void TMCustomParamDef::AssignDefToParam() {
    // The parameter takes ownership of this object and releases its former definition. The
    // identity test is essential: resetting the owner to the pointer it already holds would
    // destroy the object in use.
    if (!FParam || FParam->FParamDef.get() == this) return;
    FParam->FParamDef.reset(this);
    FParam->LayoutChanged();
}

void TMCustomParamDef::ResetParamDefinitions(TMParams* AParams) {
    if (!AParams) return;
    for (int i = 0; i < AParams->Count(); ++i) AParams->GetParams(i)->FParamDef.reset();
    // The list is notified once after the loop, not once per parameter.
    AParams->LayoutChanged();
}

void TMCustomParamDef::ResetParamDefinition(TMParam* AParam) {
    if (!AParam || !AParam->FParamDef) return;
    AParam->FParamDef.reset();
    AParam->LayoutChanged();
}

void TMCustomParamBuf::AssignBufToParam() {
    if (!FParam || FParam->FParamBuf.get() == this) return;
    FParam->FParamBuf.reset(this);
    // Buffers have their own notification; replacing one does not count as a change of layout.
    FParam->BuffersChanged();
}

void TMCustomParamBuf::ResetParamBuffers(TMParams* AParams) {
    if (!AParams) return;
    for (int i = 0; i < AParams->Count(); ++i) AParams->GetParams(i)->FParamBuf.reset();
    AParams->BuffersChanged();
}

void TMCustomParamBuf::ResetParamBuffer(TMParam* AParam) {
    if (!AParam || !AParam->FParamBuf) return;
    AParam->FParamBuf.reset();
    AParam->BuffersChanged();
}

// ---------------------------------------------------------------------------
// Construction and name

TMParam::TMParam(TCollection* ACollection) : TCollectionItem(ACollection) {}

TMParam::~TMParam() {
    FValueField = nullptr;
    // The buffer goes before the definition, the order in which the bulk update also drops them.
    FParamBuf.reset();
    FParamDef.reset();
}

// Null for a parameter without a collection or in one of another class; the notifications below
// then do nothing.
TMParams* TMParam::GetParams() const { return dynamic_cast<TMParams*>(Collection()); }

void TMParam::LayoutChanged() const {
    if (TMParams* params = GetParams()) params->LayoutChanged();
}

void TMParam::BuffersChanged() const {
    if (TMParams* params = GetParams()) params->BuffersChanged();
}

bool TMParam::IsTheSameName(const AnsiString& A, const AnsiString& B) {
    // Names of other lengths never match (case does not change a length), and
    // a name that trims to nothing matches none; neither test copies a name,
    // because a list is searched by name for every value set.
    if (A.size() != B.size()) return false;
    // Control characters count as blank too. The cast keeps bytes above 127 from turning negative
    // where char is signed, which would make them look blank.
    const auto blank = [](const AnsiString& AName) {
        return std::all_of(AName.begin(), AName.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    };
    if (blank(A) || blank(B)) return false;
    return AnsiSameText(A, B);
}

bool TMParam::IsFirstNameChar(char C) { return IsAsciiLetter(C) || C == '_'; }

bool TMParam::IsAnotherNameChar(char C) { return IsAsciiLetter(C) || IsAsciiDigit(C) || C == '_'; }

// Returns the trimmed name. An empty name passes, "1a" fails on its first character and "a-b" on
// the illegal one; the error carries the name as it was given.
AnsiString TMParam::ValidateName(const AnsiString& AName) {
    const AnsiString name = Trim(AName);
    for (char c : name)
        if (!IsAnotherNameChar(c)) throw EMDataError(EMDataError::ParamNameIllegalChar, AName);
    if (!name.empty() && IsAsciiDigit(name[0])) throw EMDataError(EMDataError::ParamNameIllegalFirstChar, AName);
    return name;
}

void TMParam::SetName(const AnsiString& AName) {
    const AnsiString name = Trim(AName);
    if (name == FName) return;
    ValidateName(AName);
    // Several parameters may be unnamed, so only a non-empty name is checked against the list. The
    // comparison ignores case: "Id" is refused beside "ID", but a parameter may change the case of
    // its own name.
    if (!name.empty() && Collection()) {
        for (int i = 0; i < Collection()->Count(); ++i) {
            const auto* other = static_cast<const TMParam*>(Collection()->Items(i));
            if (other != this && IsTheSameName(other->FName, name))
                throw EMDataError(EMDataError::ParamNameUsed, AName);
        }
    }
    // The type field follows the name as long as the two are equal. With both "ID", renaming to
    // "NO" changes both; a type field "CUST_ID" stays. It must be compared before FName is
    // overwritten.
    if (FTypeField == FName) FTypeField = name;
    FName = name;
    Changed();
}

// Takes the name as it stands, without trimming, validation or a search for duplicates, so the
// caller has to supply a valid and unique one.
void TMParam::SetNewName(const AnsiString& AName) {
    if (AName == FName) return;
    if (FTypeField == FName) FTypeField = AName;
    FName = AName;
    Changed();
}

AnsiString TMParam::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

AnsiString TMParam::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    return Collection()->GetNamePath() + "." + FName;
}

// ---------------------------------------------------------------------------
// Settings

void TMParam::SetOption(TMParamOption AOption) {
    // Every option other than mpoMacro is stored as mpoInput.
    const TMParamOption option = AOption == mpoMacro ? mpoMacro : mpoInput;
    if (option == FParamOption) return;
    FParamOption = option;
    LayoutChanged();
}

void TMParam::SetLongDataOption(TMParamLongDataOption AOption) {
    if (AOption == FLongDataOption) return;
    FLongDataOption = AOption;
    LayoutChanged();
}

void TMParam::SetBoundAsText(bool AValue) {
    if (AValue == FBoundAsText) return;
    FBoundAsText = AValue;
    LayoutChanged();
}

void TMParam::SetValueDataSet(TMCustomDataSet* ADataSet) {
    if (ADataSet == FValueDataSet) return;
    FValueDataSet = ADataSet;
    LayoutChanged();
}

void TMParam::SetTypeTable(const AnsiString& AText) {
    AnsiString text = Trim(AText);
    if (text == FTypeTable) return;
    FTypeTable = std::move(text);
    LayoutChanged();
}

void TMParam::SetTypeField(const AnsiString& AText) {
    const AnsiString text = Trim(AText);
    if (text == FTypeField) return;
    // Stored before the naming below, so that SetName sees a type field that differs from the
    // empty name and keeps the column name unaltered.
    FTypeField = text;
    if (FName.empty()) {
        const AnsiString name = NameFromColumn(text);
        const TMParams* params = GetParams();
        // If the list already has a parameter of the derived name, this one stays unnamed.
        if (!params || !params->Find(name)) {
            try {
                SetName(name);
            } catch (const Exception&) {
                // A column whose name makes no parameter name leaves the
                // parameter unnamed.
            }
        }
    }
    Changed();
}

// ---------------------------------------------------------------------------
// Value

void TMParam::SetNull() {
    // The slots and the data type stay as they are; the typed getters test FIsNull first and
    // return their defaults. A null parameter cannot remain a macro.
    if (FParamOption == mpoMacro) FParamOption = mpoInput;
    FIsNull = true;
}

// A valid text slot is returned without looking at the null state, so after SetAsString("x") and
// SetNull this still gives "x" while GetAsString gives an empty text.
AnsiString TMParam::GetText() const { return FSlots.TextValid ? FSlots.Text : GetAsString(); }

void TMParam::SetText(const AnsiString& AText) {
    // Unlike SetAsString this leaves the null state and the parameter option alone, so a macro
    // stays a macro, and it also works on a long data parameter.
    InvalidateSlots();
    FSlots.Text = AText;
    FSlots.TextValid = true;
    FDataType = mftString;
}

bool TMParam::ReadsDefault() const { return FIsNull || FLongDataOption != plongdataNone; }

// Picks the slot to convert from. The slot of the data type wins over slots that were merely
// filled by a conversion: after SetAsInteger(5) and GetAsString, a float is still read from the
// integer, not from the cached "5". The fixed order below applies when that slot is not valid.
TMParam::TSource TMParam::ValueSource() const {
    switch (FDataType) {
        case mftString:
            if (FSlots.TextValid) return srcText;
            break;
        case mftInteger:
            if (FSlots.IntegerValid) return srcInteger;
            break;
        case mftFloat:
        case mftExtended:
            if (FSlots.ExtendedValid) return srcExtended;
            break;
        case mftDateTime:
            if (FSlots.DateTimeValid) return srcDateTime;
            break;
    }
    if (FSlots.TextValid) return srcText;
    if (FSlots.IntegerValid) return srcInteger;
    if (FSlots.ExtendedValid) return srcExtended;
    if (FSlots.DateTimeValid) return srcDateTime;
    return srcNone;
}

// Never answers srcText, because GetAsString has already returned a valid text before it asks.
TMParam::TSource TMParam::StringSource() const {
    if (FDataType == mftInteger && FSlots.IntegerValid) return srcInteger;
    if ((FDataType == mftFloat || FDataType == mftExtended) && FSlots.ExtendedValid) return srcExtended;
    if (FDataType == mftDateTime && FSlots.DateTimeValid) return srcDateTime;
    if (FSlots.IntegerValid) return srcInteger;
    if (FSlots.ExtendedValid) return srcExtended;
    if (FSlots.DateTimeValid) return srcDateTime;
    return srcNone;
}

// Always throws, so a getter that calls it neither stores nor returns a value.
void TMParam::ConversionError(int ANumber, const Exception* ACause) const { throw EMDataError(ANumber, FName, ACause); }

AnsiString TMParam::GetAsString() const {
    if (ReadsDefault()) return AnsiString();
    if (FSlots.TextValid) return FSlots.Text;
    AnsiString value;
    switch (StringSource()) {
        case srcInteger: value = std::to_string(FSlots.Integer); break;
        case srcExtended: value = TxfTools(FSlots.Extended).ToString(0, 12); break;
        case srcDateTime: value = TdtTools(FSlots.DateTime).ToString(TdtTools::fmtDateTimeCompressed); break;
        default: break;
    }
    // Keeps the conversion for the next call, so even this const getter writes to the parameter.
    // FDataType is untouched and still names the slot that was set.
    FSlots.Text = value;
    FSlots.TextValid = true;
    return value;
}

int TMParam::GetAsInteger() const {
    if (ReadsDefault()) return 0;
    if (FSlots.IntegerValid) return FSlots.Integer;
    int value = 0;
    switch (ValueSource()) {
        case srcText: try { value = StrToInt(Trim(FSlots.Text));
            } catch (const Exception& e) {
                ConversionError(351, &e);
            }
            break;
        case srcExtended:
            // The fraction is cut off, not rounded: 7.9 gives 7 and -7.9 gives -7. The extended
            // slot keeps 7.9, so reading it as an integer loses nothing for later reads.
            if (!TruncToInt(FSlots.Extended, value)) ConversionError(351, nullptr);
            break;
        case srcDateTime:
            // The whole part of a date-time counts days, so the time of day is dropped.
            if (!TruncToInt(FSlots.DateTime, value)) ConversionError(351, nullptr);
            break;
        default: break;
    }
    // Reached only after a successful conversion, or with 0 when no slot was valid.
    FSlots.Integer = value;
    FSlots.IntegerValid = true;
    return value;
}

long double TMParam::GetAsExtended() const {
    if (ReadsDefault()) return 0;
    if (FSlots.ExtendedValid) return FSlots.Extended;
    long double value = 0;
    switch (ValueSource()) {
        case srcText: try { value = TxfTools::FromString(Trim(FSlots.Text), 12, true).Value();
            } catch (const Exception& e) {
                ConversionError(353, &e);
            }
            break;
        case srcInteger: value = FSlots.Integer; break;
        case srcDateTime: value = FSlots.DateTime; break;
        default: break;
    }
    FSlots.Extended = value;
    FSlots.ExtendedValid = true;
    return value;
}

// Shares the extended slot and narrows the result; a float has no slot of its own.
double TMParam::GetAsFloat() const { return static_cast<double>(GetAsExtended()); }

TDateTime TMParam::GetAsDateTime() const {
    if (ReadsDefault()) return 0;
    if (FSlots.DateTimeValid) return FSlots.DateTime;
    TDateTime value = 0;
    switch (ValueSource()) {
        case srcText: try { value = TdtTools::FromString(FSlots.Text, TdtTools::fmtDateTimeCompressed).Value();
            } catch (const Exception& e) {
                ConversionError(372, &e);
            }
            break;
        case srcInteger: value = FSlots.Integer; break;
        case srcExtended: value = static_cast<TDateTime>(FSlots.Extended); break;
        default: break;
    }
    FSlots.DateTime = value;
    FSlots.DateTimeValid = true;
    return value;
}

void TMParam::InvalidateSlots() {
    // Only the flags are cleared. The old values remain in the slots, but the readers test the
    // flag first.
    FSlots.TextValid = false;
    FSlots.IntegerValid = false;
    FSlots.ExtendedValid = false;
    FSlots.DateTimeValid = false;
}

bool TMParam::BeginTypedSet() {
    // A long data parameter ignores typed values without an error. The setters must stop on false,
    // and must fill their slot after this call, since it clears the flags.
    if (FLongDataOption != plongdataNone) return false;
    if (FParamOption == mpoMacro) FParamOption = mpoInput;
    FIsNull = false;
    InvalidateSlots();
    return true;
}

void TMParam::SetAsString(const AnsiString& AValue) {
    if (!BeginTypedSet()) return;
    FSlots.Text = AValue;
    FSlots.TextValid = true;
    FDataType = mftString;
}

void TMParam::SetAsInteger(int AValue) {
    if (!BeginTypedSet()) return;
    FSlots.Integer = AValue;
    FSlots.IntegerValid = true;
    FDataType = mftInteger;
}

void TMParam::SetAsFloat(double AValue) {
    if (!BeginTypedSet()) return;
    FSlots.Extended = AValue;
    FSlots.ExtendedValid = true;
    // Float and extended values land in the same slot; only the data type tells them apart.
    FDataType = mftFloat;
}

void TMParam::SetAsExtended(long double AValue) {
    if (!BeginTypedSet()) return;
    FSlots.Extended = AValue;
    FSlots.ExtendedValid = true;
    FDataType = mftExtended;
}

void TMParam::SetAsDateTime(TDateTime AValue) {
    if (!BeginTypedSet()) return;
    FSlots.DateTime = AValue;
    FSlots.DateTimeValid = true;
    FDataType = mftDateTime;
}

int TMParam::GetLongDataLength() const {
    if (FIsNull || FLongDataOption == plongdataNone) return 0;
    return FLongDataLength;
}

void TMParam::SetLongDataLength(int ALength) {
    if (FLongDataOption == plongdataNone) return;
    if (FParamOption == mpoMacro) FParamOption = mpoInput;
    FIsNull = false;
    // A negative length is stored as 0, and setting any length ends the null state.
    FLongDataLength = ALength < 0 ? 0 : ALength;
}

// ---------------------------------------------------------------------------
// Copying

void TMParam::Assign(const TPersistent* Source) {
    const auto* source =
        IsNameOfObjectParentClass(Source, "TMParam", true) ? dynamic_cast<const TMParam*>(Source) : nullptr;
    if (!source) {
        // Null or an object of another class is left to the base class.
        TCollectionItem::Assign(Source);
        return;
    }
    FDataType = source->FDataType;
    FIsNull = source->FIsNull;
    // The valid flags are copied with the values, so conversions already made by the source need
    // not be repeated.
    FSlots = source->FSlots;
    // Read through the getter, which gives 0 for a null source or one without long data.
    FLongDataLength = source->GetLongDataLength();
    FParamOption = source->FParamOption;
    FLongDataOption = source->FLongDataOption;
    FTypeTable = source->FTypeTable;
    FTypeField = source->FTypeField;
    FBoundAsText = source->FBoundAsText;
    FValueDataSet = source->FValueDataSet;
    // One notification covers the fields above, which were set directly. Definition, buffer and
    // value field are not copied; they stay those of this parameter.
    LayoutChanged();

    const TMParams* params = GetParams();
    // Names must stay unique in the target list, so a copy whose name is taken there loses its
    // name but keeps the copied value and settings.
    if (params && params->Find(source->FName)) {
        FName.clear();
        Changed();
        return;
    }
    try {
        SetName(source->FName);
    } catch (const Exception&) {
        // A source name that SetName refuses does not fail the copy; the parameter just ends up
        // unnamed.
        FName.clear();
        Changed();
    }
}

#pragma once
// One column of a dataset: its name, declared type, binding to a result
// column, editor settings and events, and typed access to the column's value
// in the dataset's current record. A field stores no value; every read and
// write goes to its dataset's value operations with the field's two indexes.
//
// A null value reads as the empty text, 0, or 1 January 1970 for date-times;
// GetIsNull tells null apart.

#include <functional>
#include <memory>

#include "library/foundation/TMEditStyle.h"
#include "library/foundation/TMFieldType.h"
#include "library/foundation/TdtTools.h"
#include "platform/SysUtils.h"
#include "platform/TCollection.h"
#include "platform/TStrings.h"
#include "platform/Text.h"

class TBrlSetOfIntegers;
class TMCustomDataSet;
struct TMCurrentValue;
class TMField;
class TMFields;

using TMFieldGetTextEvent = std::function<void(TMField* Sender, AnsiString& Text, bool DisplayText)>;
using TMFieldSetTextEvent = std::function<void(TMField* Sender, const AnsiString& Value, int DropPos)>;
using TMFieldNotifyEvent = std::function<void(TMField* Sender)>;
using TMFieldSetDateTimeEvent = std::function<void(TMField* Sender, TDateTime Value)>;
using TMFieldPrepareCalendarEvent = std::function<void(TMField* Sender, TMCalendarData& CalData)>;
using TMFieldGetBoldDaysEvent = std::function<void(TMField* Sender, int Year, int Month, TBrlSetOfIntegers* BoldDays)>;
using TMFieldBtnClickEvent = std::function<void(TMField* Sender, bool& Down)>;
using TMFieldGetCheckStateEvent = std::function<void(TMField* Sender, bool& AChecked, bool& AEnabled)>;
using TMFieldGetEditStyleEvent = std::function<void(TMField* Sender, TMEditStyle& AEditStyle, bool& AAllowEdit)>;

class TMField : public TCollectionItem {
    BRL_CLASS(TMField, TCollectionItem)
    explicit TMField(TCollection* ACollection);
    // A field bound to an open dataset closes that dataset first.
    ~TMField() override;

    void Assign(const TPersistent* Source) override;
    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;

    // --- Names -----------------------------------------------------------------
    const AnsiString& GetFieldName() const { return FFieldName; }
    // Stores the name trimmed. EMDataError 342 (bound to an open dataset),
    // 332, 333 (invalid name), 334 (another field of the list has it).
    void SetName(const AnsiString& AName);
    bool HasName(const AnsiString& AName) const { return IsTheSameName(FFieldName, AName); }
    // The name trimmed; 332 for a character outside A-Z a-z 0-9 _, 333 for a
    // leading digit. The empty name is valid.
    static AnsiString ValidateName(const AnsiString& AName);
    // A valid name made of any text: Polish letters folded, other disallowed
    // characters dropped, "_" in front of a leading digit, "_" for nothing left.
    static AnsiString CreateValidName(const AnsiString& AName);
    // Trimmed, case ignored; an empty name matches nothing.
    static bool IsTheSameName(const AnsiString& A, const AnsiString& B);
    // The result column's name; the field's own name while it is unbound and
    // no column name is known.
    AnsiString GetDBColumnName() const;

    // --- Settings ----------------------------------------------------------------
    TMFieldType GetDataType() const { return FDataType; }
    // Sets DataType and DBType; 342 on a field bound to an open dataset.
    void SetType(TMFieldType AType);
    TMFieldType GetDBType() const { return FDBType; }
    int GetDBIndex() const { return FDBIndex; }
    int GetDSIndex() const { return FDSIndex; }
    bool GetImported() const { return FImported; }
    int GetEditLimit() const { return FEditLimit; }
    void SetEditLimit(int AEditLimit);  // negative becomes 0
    // Made at the first ask: a query makes a field for every column at every
    // open, and few fields ever have a drop list.
    TStringList* GetDropList() const;
    void SetDropList(const TStringList* AList);  // copies the lines; null is ignored
    int GetDropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int ARows);  // below 1 becomes 1
    TMAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TMAlignment AAlignment) { FAlignment = AAlignment; }

    // --- Context -------------------------------------------------------------------
    TCollection* GetFields() const { return Collection(); }
    TMCustomDataSet* GetDataSet() const;
    // EMDataError 331 (no dataset), 341 (closed), 343 (empty, unless allowed).
    void CheckDataSet(bool AllowEmpty) const;

    // --- Values of the current record ------------------------------------------------
    bool GetIsNull() const;
    bool GetWasNull() const;  // of the previous value; an empty dataset is allowed
    void SetNull();
    AnsiString GetAsString() const;
    int GetAsInteger() const;
    double GetAsFloat() const;
    long double GetAsExtended() const;
    TDateTime GetAsDateTime() const;
    void SetAsString(const AnsiString& Value);
    void SetAsInteger(int Value);
    void SetAsFloat(double Value);
    void SetAsExtended(long double Value);
    void SetAsDateTime(TDateTime Value);
    AnsiString GetPreviousString() const;
    int GetPreviousInteger() const;
    double GetPreviousFloat() const;
    long double GetPreviousExtended() const;
    TDateTime GetPreviousDateTime() const;

    // --- SQL literals ("null" for a null value) -----------------------------------------
    AnsiString ToStringSQL(int Len) const;
    AnsiString ToIntegerSQL() const;
    AnsiString ToFloatSQL(int MinDecimals, int MaxDecimals) const;
    AnsiString ToExtendedSQL(int MinDecimals, int MaxDecimals) const;
    AnsiString ToDateTimeSQL(TdtTools::TdtFormat Format) const;

    // -1, 0 or 1: this field's current value against Other's; null sorts first.
    int Compare(const TMField* Other, bool IgnoreCase) const;

    // Tells the dataset's interfaces that this field's value changed.
    void Refresh();

    // --- Editor operations, for the controls and the data interface -------------------
    AnsiString GetEditText();
    void SetEditText(const AnsiString& Value);
    AnsiString GetDisplayText();
    void RetrieveEditStyle(TMEditStyle& AEditStyle, bool& AAllowEdit);
    void GetDropList(TStrings* List, int& Rows);
    void SetFromDropList(const AnsiString& Value, int Index);
    void SetFromDateTimeEditor(TDateTime Value);
    void PrepareCalendar(TMCalendarData& CalData);
    void GetBoldDays(int Year, int Month, TBrlSetOfIntegers* BoldDays);
    void RiseBtnClickEvent(bool& Down);
    void GetCheckState(bool& AChecked, bool& AEnabled);

    // Published settings without rules of their own.
    int Param = 0;
    AnsiString EditMask;
    TMEditStyle EditStyle = mesEdit;
    bool AllowEdit = true;

    TMFieldGetTextEvent OnGetText;
    TMFieldSetTextEvent OnSetText;
    TMFieldNotifyEvent OnPrepareDropList;
    TMFieldSetDateTimeEvent OnSetDateTime;
    TMFieldPrepareCalendarEvent OnPrepareCalendar;
    TMFieldGetBoldDaysEvent OnGetBoldDays;
    TMFieldBtnClickEvent OnBtnClick;
    TMFieldGetCheckStateEvent OnGetCheckState;
    TMFieldGetEditStyleEvent OnGetEditStyle;

protected:
    // Store one value of the storage type: nothing when the value is already
    // there (not null and equal); else the read-only check (344), the store
    // and mdiaFieldChange.
    void ChangeString(const AnsiString& Value);
    void ChangeInteger(int Value);
    void ChangeFloat(double Value);
    void ChangeExtended(long double Value);
    void ChangeDateTime(TDateTime Value);

    // The conversions between the five value kinds. Each turns a failure of
    // its step into EMDataError with its own code and the field's name.
    int StringToInteger(const AnsiString& Value) const;  // never fails: 0
    double StringToFloat(const AnsiString& Value) const;
    long double StringToExtended(const AnsiString& Value) const;
    TDateTime StringToDateTime(const AnsiString& Value) const;       // the four-digit-year form
    TDateTime StringFieldToDateTime(const AnsiString& Value) const;  // the compressed form
    AnsiString IntegerToString(int Value) const;
    double IntegerToFloat(int Value) const;
    long double IntegerToExtended(int Value) const;
    TDateTime IntegerToDateTime(int Value) const;
    AnsiString FloatToString(double Value) const;
    int FloatToInteger(double Value) const;
    long double FloatToExtended(double Value) const;
    TDateTime FloatToDateTime(double Value) const;
    AnsiString ExtendedToString(long double Value) const;
    int ExtendedToInteger(long double Value) const;
    double ExtendedToFloat(long double Value) const;
    TDateTime ExtendedToDateTime(long double Value) const;
    AnsiString DateTimeToString(TDateTime Value) const;       // the four-digit-year form
    AnsiString DateTimeToStringField(TDateTime Value) const;  // the compressed form
    int DateTimeToInteger(TDateTime Value) const;
    double DateTimeToFloat(TDateTime Value) const;
    long double DateTimeToExtended(TDateTime Value) const;

private:
    friend class TMFields;
    // SetName for a new field's valid name that no field of its list bears:
    // a query names a field for every column at every open, and its list
    // has checked the name already.
    void SetNewName(const AnsiString& AValidName);
    // Every setting and event as a new field has it: such a field can stand
    // in for a new one of its name.
    bool HasNewFieldSettings() const;

    TMFields* FieldList() const;
    void CloseBoundDataSet();
    // CheckDataSet, answering the dataset.
    TMCustomDataSet* CheckedDataSet(bool AllowEmpty) const;
    TMFieldType StorageType(const TMCustomDataSet* ADataSet) const;

    // Whether the dataset's stored value of this field, current or previous, is null.
    bool StoredNull(TMCustomDataSet* ADataSet, bool APrevious) const;

    // The current value through the dataset's one-step read (331, 341, 343
    // as CheckDataSet raises them); false for null or an unbound field.
    bool ReadCurrent(TMCurrentValue& AValue) const;
    // The previous value, likewise.
    bool ReadPrevious(TMCurrentValue& AValue) const;
    AnsiString ReadString(bool APrevious) const;
    int ReadInteger(bool APrevious) const;
    double ReadFloat(bool APrevious) const;
    long double ReadExtended(bool APrevious) const;
    TDateTime ReadDateTime(bool APrevious) const;
    void NotifyChange(TMCustomDataSet* ADataSet);

    mutable const TCollection* FListOf = nullptr;
    mutable TMFields* FList = nullptr;
    int FDBIndex = -1;
    bool FImported = false;
    int FDSIndex = -1;
    AnsiString FFieldName;
    AnsiString FDBColumnName;
    TMFieldType FDataType = mftString;
    TMFieldType FDBType = mftString;
    TMAlignment FAlignment = maLeftTop;
    int FEditLimit = 0;
    mutable std::unique_ptr<TStringList> FDropList;
    int FDropDownRows = 7;
};

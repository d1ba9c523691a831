// The field's names, settings, copying and editor operations. Its values and
// conversions live in TMFieldValues.cpp.
#include "library/data/TMField.h"
#include "platform/Text.h"

#include <algorithm>
#include <string_view>

#include "library/data/TMCurrentValue.h"
#include "library/data/TMCustomDataSet.h"
#include "library/data/TMFields.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TxTools.h"
#include "platform/TStrings.h"

namespace {

// ASCII letters, digits and the underscore: every column of every opened
// query is asked, so by ranges rather than by a search of the list.
bool IsAllowedNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// A field joins without a name, so the list's name lookup stays as it is.
TMField::TMField(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Making the list is itself a change of settings: HasNewFieldSettings is false once FDropList
// exists, even with no lines in it, so an added field asked for its list is deleted rather than
// kept aside by ResetDSIndexes.
TStringList* TMField::GetDropList() const {
    if (!FDropList) FDropList = std::make_unique<TStringList>();
    return FDropList.get();
}

TMField::~TMField() {
    CloseBoundDataSet();
    // Last, once nothing can look a name up while this field is still listed.
    if (TMFields* list = FieldList()) list->NamesChanged();
}

void TMField::CloseBoundDataSet() {
    TMCustomDataSet* dataSet = GetDataSet();
    // ResetDSIndexes sets FDSIndex to -1 before it deletes an added field, so that field's
    // destructor returns here and does not close the dataset a second time.
    if (FDSIndex < 0 || !dataSet || !dataSet->GetActive()) return;
    // Closing frees the added fields; this one is on its way out already.
    FImported = false;
    try {
        // ResetDSIndexes deletes or sets aside only fields with FImported set. With the flag
        // cleared, this half-destroyed field just loses its binding and is neither deleted twice
        // nor put among the spares.
        dataSet->SetActive(false);
    } catch (...) {
        // A destructor cannot pass the closing error on.
    }
}

TMFields* TMField::FieldList() const {
    // Asked on every value read: the cast is made again only when the field
    // is in another collection than last time.
    TCollection* collection = Collection();
    if (collection != FListOf) {
        FListOf = collection;
        // A null result is kept as well, so a field in some other kind of collection does not
        // repeat the failed cast on every read.
        FList = dynamic_cast<TMFields*>(collection);
    }
    return FList;
}

TMCustomDataSet* TMField::GetDataSet() const {
    const TMFields* list = FieldList();
    return list ? list->GetDataSet() : nullptr;
}

void TMField::CheckDataSet(bool AllowEmpty) const { CheckedDataSet(AllowEmpty); }

TMCustomDataSet* TMField::CheckedDataSet(bool AllowEmpty) const {
    TMCustomDataSet* dataSet = GetDataSet();
    // The order decides the error: 331 without a dataset, then 341 when closed, then 343 when
    // empty. The later checks need the pointer the first one has proved.
    if (!dataSet) throw EMDataError(EMDataError::FieldWithoutDataSet, "");
    if (!dataSet->GetActive()) throw EMDataError(EMDataError::DataSetNotActive, "");
    if (!AllowEmpty && dataSet->GetIsEmpty()) throw EMDataError(EMDataError::DataSetEmpty, "");
    return dataSet;
}

// Beside the checks, so that a walk's read of a cell makes one call into the
// set after checks made in place.
bool TMField::ReadCurrent(TMCurrentValue& AValue) const {
    // Emptiness is allowed at this point because ReadCurrentField reports it in its result, which
    // saves a separate question to the dataset.
    TMCustomDataSet* ds = CheckedDataSet(true);
    // An unbound field has no cell to read: it raises 343 on an empty set like a bound one, and
    // otherwise reads as null.
    if (FDSIndex < 0) {
        if (ds->GetIsEmpty()) throw EMDataError(EMDataError::DataSetEmpty, "");
        return false;
    }
    switch (ds->ReadCurrentField(FDSIndex, FDBIndex, FDataType, FDBType, AValue)) {
        case TMCurrentRead::Empty: throw EMDataError(EMDataError::DataSetEmpty, "");
        case TMCurrentRead::Null: return false;
        default: return true;
    }
}

// ---- Copying and naming in the designer ----

void TMField::Assign(const TPersistent* Source) {
    if (!Source) return;
    const auto* source =
        IsNameOfObjectParentClass(Source, "TMField", true) ? dynamic_cast<const TMField*>(Source) : nullptr;
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    TMFields* list = FieldList();
    // A name given up leaves the list's lookup too.
    auto ClearName = [&] {
        if (FFieldName.empty()) return;
        FFieldName.clear();
        if (list) list->NamesChanged();
    };
    // Names stay unique in a list: copying a field within its own list finds the source's name
    // taken and leaves the copy nameless.
    if (list && list->Find(source->FFieldName)) {
        ClearName();
    } else {
        // SetName can still refuse, for instance with 342 on a field bound to an open dataset. The
        // name is then cleared, not left as it was.
        try {
            SetName(source->FFieldName);
        } catch (const std::exception&) {
            ClearName();
        }
    }
    try {
        SetType(source->FDataType);
    } catch (const std::exception&) {
        // The type stays as it was.
    }
    Param = source->Param;
    SetEditLimit(source->FEditLimit);
    EditMask = source->EditMask;
    EditStyle = source->EditStyle;
    AllowEdit = source->AllowEdit;
    SetDropDownRows(source->FDropDownRows);
    // A list is made only when the source has one. Otherwise an existing list is emptied but not
    // freed, so a pointer got earlier from GetDropList stays valid.
    if (source->FDropList) GetDropList()->Assign(source->FDropList.get());
    else if (FDropList) FDropList->Assign(std::make_unique<TStringList>().get());
}

AnsiString TMField::GetDisplayName() const {
    if (FFieldName.empty()) return TCollectionItem::GetDisplayName();
    return FFieldName;
}

AnsiString TMField::GetNamePath() const {
    if (FFieldName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    return Collection()->GetNamePath() + "." + FFieldName;
}

// ---- Names ----

AnsiString TMField::ValidateName(const AnsiString& AName) {
    const AnsiString name = Trim(AName);
    for (char c : name)
        if (!IsAllowedNameChar(c)) throw EMDataError(EMDataError::FieldNameIllegalChar, AName);
    // The digit test sees the trimmed name, so " 1a" fails with 333, while the error carries the
    // text as it was given.
    if (!name.empty() && IsAsciiDigit(name[0])) throw EMDataError(EMDataError::FieldNameIllegalFirstChar, AName);
    return name;
}

AnsiString TMField::CreateValidName(const AnsiString& AName) {
    // Most column names are valid as they stand, and such a name has no
    // Polish letter to replace.
    if (!AName.empty() && !IsAsciiDigit(AName[0]) && std::all_of(AName.begin(), AName.end(), IsAllowedNameChar))
        return AName;
    AnsiString name;
    // "2 nd-x" becomes "2ndx" here and "_2ndx" below. Different texts can end as the same name;
    // mode 3 of AssignDBField tells such columns apart with "_1", "_2".
    for (char c : TxTools(AName).NoPl())
        if (IsAllowedNameChar(c)) name.push_back(c);
    if (name.empty()) return "_";
    if (IsAsciiDigit(name[0])) return "_" + name;
    return name;
}

bool TMField::IsTheSameName(const AnsiString& A, const AnsiString& B) {
    const std::string_view a = TFieldNameIndex::TrimmedView(A);
    const std::string_view b = TFieldNameIndex::TrimmedView(B);
    // Without this test two nameless fields would count as namesakes.
    if (a.empty() || b.empty()) return false;
    return AnsiSameText(a, b);
}

void TMField::SetName(const AnsiString& AName) {
    const AnsiString trimmed = Trim(AName);
    // The comparison is exact, so a change of case alone goes on. Setting the same name again
    // returns before the open check and is allowed on an open dataset.
    if (trimmed == FFieldName) return;
    TMCustomDataSet* dataSet = GetDataSet();
    if (FDSIndex >= 0 && dataSet) dataSet->CheckNotActive();
    // Validation and the search for a namesake both come before the store, so a refused name
    // leaves the field and the list's lookup unchanged.
    const AnsiString name = ValidateName(trimmed);
    TMFields* fields = FieldList();
    const TCollection* list = Collection();
    if (!name.empty() && fields) {
        const TMField* other = fields->Find(name);
        if (other && other != this) throw EMDataError(334, AName);
    } else if (!name.empty() && list) {
        // A plain collection has no name lookup, so its items are compared one by one. The cast
        // relies on all of them being TMField.
        for (int i = 0; i < list->Count(); ++i) {
            const auto* other = static_cast<const TMField*>(list->Items(i));
            if (other != this && IsTheSameName(other->FFieldName, name))
                throw EMDataError(EMDataError::FieldNameUsed, AName);
        }
    }
    // Taken before the store overwrites the old name. A first name is only reported to the lookup
    // as given; a replaced or cleared one must also stop being found, hence NamesChanged.
    const bool firstName = FFieldName.empty();
    FFieldName = name;
    if (!fields) return;
    if (firstName) fields->NameGiven(this);
    else fields->NamesChanged();
}

void TMField::SetNewName(const AnsiString& AValidName) {
    FFieldName = AValidName;
    if (TMFields* fields = FieldList()) fields->NameGiven(this);
}

bool TMField::HasNewFieldSettings() const {
    const bool noEvents = !OnGetText && !OnSetText && !OnPrepareDropList && !OnSetDateTime && !OnPrepareCalendar &&
                          !OnGetBoldDays && !OnBtnClick && !OnGetCheckState && !OnGetEditStyle;
    // These values must match the initial ones in the class. A setting added there needs a test
    // here, or a spare would carry it into the next opening. The data type is left out because
    // AddImported and BindAsRemembered set it anew.
    return noEvents && Param == 0 && EditMask.empty() && EditStyle == mesEdit && AllowEdit && !FDropList &&
           FAlignment == maLeftTop && FEditLimit == 0 && FDropDownRows == 7;
}

AnsiString TMField::GetDBColumnName() const {
    if (!FDBColumnName.empty()) return FDBColumnName;
    // A bound field whose column name is empty answers the empty text, not its own name.
    if (FDBIndex < 0) return FFieldName;
    return {};
}

// ---- Settings ----

void TMField::SetType(TMFieldType AType) {
    if (AType == FDataType) return;
    TMCustomDataSet* dataSet = GetDataSet();
    if (FDSIndex >= 0 && dataSet) dataSet->CheckNotActive();
    FDataType = AType;
    // Both types move together until TMFields::Bind puts the result column's type in FDBType.
    FDBType = AType;
}

void TMField::SetEditLimit(int AEditLimit) { FEditLimit = AEditLimit < 0 ? 0 : AEditLimit; }

void TMField::SetDropList(const TStringList* AList) {
    if (AList) GetDropList()->Assign(AList);
}

void TMField::SetDropDownRows(int ARows) { FDropDownRows = ARows < 1 ? 1 : ARows; }

void TMField::Refresh() {
    if (TMCustomDataSet* dataSet = GetDataSet()) dataSet->NotifyInterfaces(mdiaFieldChange, Index());
}

// ---- Editor operations ----

AnsiString TMField::GetEditText() {
    if (!OnGetText) return GetAsString();
    AnsiString text;
    // The handler starts from an empty text and must supply all of it; the field's value is not
    // read for it.
    OnGetText(this, text, false);
    return text;
}

AnsiString TMField::GetDisplayText() {
    if (!OnGetText) return GetAsString();
    AnsiString text;
    OnGetText(this, text, true);
    return text;
}

void TMField::SetEditText(const AnsiString& Value) {
    // The position -1 marks text that was not picked from the drop list. With a handler nothing is
    // stored here, so storing is up to the handler.
    if (OnSetText) OnSetText(this, Value, -1);
    else SetAsString(Value);
}

void TMField::SetFromDropList(const AnsiString& Value, int Index) {
    if (OnSetText) OnSetText(this, Value, Index);
    else SetAsString(Value);
}

void TMField::SetFromDateTimeEditor(TDateTime Value) {
    if (OnSetDateTime) OnSetDateTime(this, Value);
    else SetAsDateTime(Value);
}

void TMField::RetrieveEditStyle(TMEditStyle& AEditStyle, bool& AAllowEdit) {
    AEditStyle = EditStyle;
    AAllowEdit = AllowEdit;
    // The handler gets the field's own settings to start from, and its changes go to the caller
    // only.
    if (OnGetEditStyle) OnGetEditStyle(this, AEditStyle, AAllowEdit);
}

void TMField::GetDropList(TStrings* List, int& Rows) {
    // Runs before the copy so that a handler can still fill the list or change the row count for
    // this very drop-down.
    if (OnPrepareDropList) OnPrepareDropList(this);
    if (List) List->SetText(FDropList ? FDropList->Text() : AnsiString());
    Rows = FDropDownRows;
}

void TMField::PrepareCalendar(TMCalendarData& CalData) {
    if (OnPrepareCalendar) OnPrepareCalendar(this, CalData);
}

void TMField::GetBoldDays(int Year, int Month, TBrlSetOfIntegers* BoldDays) {
    if (OnGetBoldDays) OnGetBoldDays(this, Year, Month, BoldDays);
}

void TMField::RiseBtnClickEvent(bool& Down) {
    // The value is stored before the event, so the handler already reads the new state. If the
    // store raises, the event does not come; a later change of Down does not alter the stored
    // value.
    if (EditStyle == mesRightCheck || EditStyle == mesLeftCheck) SetAsInteger(Down ? 1 : 0);
    if (OnBtnClick) OnBtnClick(this, Down);
}

void TMField::GetCheckState(bool& AChecked, bool& AEnabled) {
    try {
        // Any value but 0 counts as checked, -1 included; null and a read that raises count as
        // unchecked.
        AChecked = !GetIsNull() && GetAsInteger() != 0;
    } catch (const std::exception&) {
        AChecked = false;
    }
    AEnabled = true;
    // Called outside the try block, so an exception from the handler reaches the caller.
    if (OnGetCheckState) OnGetCheckState(this, AChecked, AEnabled);
}

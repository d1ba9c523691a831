/*
 * Holds one named configuration value as text and converts it to and from strings, integers,
 * floats and dates on request. The typed setters go through Encode and the getters through Decode,
 * where a handler may replace the default conversion; both defaults meet in the one stored text.
 * Names are trimmed, checked and kept unique within the collection, with the owning set's index
 * updated before the name itself changes. The editor calls build on the same getters and setters
 * unless a handler takes over. Setters report through Changed, and Assign brackets its copy in one
 * collection update.
 */
#include "library/foundation/TMCfgParam.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/TMCfgParams.h"
#include "library/foundation/TMConfig.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

// A digit passes this test in any position; that it may not come first is checked separately.
const AnsiString NameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// Takes a handler out of its slot for the length of one call, so that the
// handler's own use of the parameter meets the default behaviour, and puts it
// back however the call ends.
template <class Event>
class TDetachedEvent {
public:
    // A moved-from handler is not guaranteed to be empty, so the slot is nulled explicitly. Encode
    // and Decode test the slot to choose between handler and default.
    explicit TDetachedEvent(Event& Slot) : FSlot(Slot), FHandler(std::move(Slot)) { FSlot = nullptr; }
    TDetachedEvent(const TDetachedEvent&) = delete;
    TDetachedEvent& operator=(const TDetachedEvent&) = delete;
    // Overwrites whatever the slot holds by then, so a handler assigned during the call does not
    // last. The slot is a reference into the parameter, which therefore has to outlive the call.
    ~TDetachedEvent() { FSlot = std::move(FHandler); }

    const Event& Handler() const { return FHandler; }

private:
    Event& FSlot;
    Event FHandler;
};

// A value that cannot be formatted becomes empty text, which DefaultEncode then stores, so the
// setter itself does not raise for it.
AnsiString FloatText(double Value) {
    try {
        return TfTools(Value).ToString(0, 12);
    } catch (const Exception&) {
        return "";
    }
}

AnsiString ExtendedText(long double Value) {
    try {
        return TxfTools(Value).ToString(0, 12);
    } catch (const Exception&) {
        return "";
    }
}

AnsiString DateTimeText(TDateTime Value) {
    try {
        return TdtTools(Value).ToString(TdtTools::fmtDateTimeCompressed);
    } catch (const Exception&) {
        return "";
    }
}

// Unreadable text reads as 0, in line with the integer case, where StrToIntDef falls back to 0 as
// well.
double ReadFloat(const AnsiString& Text) {
    try {
        return TfTools::FromString(Text, 12, true).Value();
    } catch (const Exception&) {
        return 0;
    }
}

long double ReadExtended(const AnsiString& Text) {
    try {
        return TxfTools::FromString(Text, 12, true).Value();
    } catch (const Exception&) {
        return 0;
    }
}

TDateTime ReadDateTime(const AnsiString& Text) {
    try {
        return TdtTools::FromString(Text, TdtTools::fmtDateTimeCompressed).Value();
    } catch (const Exception&) {
        return 0;
    }
}

// The name a parameter without one takes from its title.
AnsiString NameFromTitle(const AnsiString& Title) {
    // The underscore makes a leading digit acceptable to CheckName: a filtered "2nd" becomes
    // "_2nd". An empty result stays empty, which stands for no name.
    AnsiString name = TxTools(TxTools(Title).NoPl()).DelAnyOtherChar(NameChars);
    if (!name.empty() && IsAsciiDigit(name.front())) name = "_" + name;
    return name;
}

bool IsCheckStyle(TMEditStyle Style) { return Style == mesRightCheck || Style == mesLeftCheck; }

}  // namespace

TMCfgParam::TMCfgParam(TCollection* Collection) : TCollectionItem(Collection) { Changed(true); }

// Made on first use, even through a const parameter, so that parameters without a list carry none.
// Once made, the list is kept, and the reference stays good as long as the parameter lives.
TStringList& TMCfgParam::DropList() const {
    if (!FDropList) FDropList = std::make_unique<TStringList>();
    return *FDropList;
}

// Leaves the index first, so that no lookup can return a parameter being destroyed. Data is then
// offered to the configuration's OnDeleteData; without a configuration or handler nothing is done
// with it here.
TMCfgParam::~TMCfgParam() {
    if (TMCfgParams* params = GetCfgParams()) params->Unindex(this);
    if (!Data) return;
    TMConfig* config = GetConfig();
    if (config && config->OnDeleteData) config->OnDeleteData(config, Data);
}

// Null when the parameter belongs to no collection or to one of another class; callers have to
// test for it.
TMCfgParams* TMCfgParam::GetCfgParams() const { return dynamic_cast<TMCfgParams*>(Collection()); }

TMConfig* TMCfgParam::GetConfig() const {
    const TMCfgParams* params = GetCfgParams();
    return params ? params->GetConfig() : nullptr;
}

// ---- Names ----

namespace {

// The name without the blanks and control characters around it, as Trim
// gives it, without a copy: every lookup of a set's parameter by name comes
// here once per parameter, so a copy per comparison made loading a set of
// n parameters cost n squared allocations.
std::string_view Trimmed(std::string_view text) {
    // The end is cut first, so an all-blank text reaches end 0 and the second loop stops at once.
    // For " ab " end becomes 3 and start 1, giving "ab". The unsigned casts keep bytes above 127
    // from comparing as negative and being cut as blanks. The result points into the caller's text
    // and must not outlive it.
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    size_t start = 0;
    while (start < end && static_cast<unsigned char>(text[start]) <= ' ') ++start;
    return text.substr(start, end - start);
}

// EMCtrlsError 521 or 522, carrying `Given`, for a trimmed name that is not
// a valid one.
void CheckName(std::string_view Name, const AnsiString& Given) {
    // Characters are checked before the leading digit, so "1-a" gives 521 and "1a" gives 522. An
    // empty name passes both.
    if (Name.find_first_not_of(NameChars) != std::string_view::npos) throw EMCtrlsError(521, Given);
    if (!Name.empty() && IsAsciiDigit(Name.front())) throw EMCtrlsError(522, Given);
}

}  // namespace

std::string_view TMCfgParam::TrimmedName(std::string_view Name) { return Trimmed(Name); }

// The same rules as CheckName, answered without raising. The name must already be trimmed, since a
// blank counts as an invalid character.
bool TMCfgParam::IsValidTrimmedName(std::string_view Name) {
    return Name.find_first_not_of(NameChars) == std::string_view::npos && (Name.empty() || !IsAsciiDigit(Name.front()));
}

// Blank input comes back as an empty name. An error carries the text as given, blanks included,
// unlike in SetName.
AnsiString TMCfgParam::ValidateName(const AnsiString& Name) {
    const std::string_view trimmed = Trimmed(Name);
    CheckName(trimmed, Name);
    return AnsiString(trimmed);
}

// Ignores case. Two empty names do not match, so parameters without a name never clash with each
// other.
bool TMCfgParam::IsTheSameName(const AnsiString& A, const AnsiString& B) {
    const std::string_view a = Trimmed(A);
    const std::string_view b = Trimmed(B);
    if (a.empty() || b.empty()) return false;
    return AnsiSameText(a, b);
}

bool TMCfgParam::IsNameTakenByAnother(const AnsiString& Name) const {
    if (const TMCfgParams* params = GetCfgParams()) return params->FirstNamed(Name, this) != nullptr;
    // A parameter in some other collection has no index to ask.
    if (!Collection()) return false;
    // Compares one by one, skipping this parameter and items of other classes.
    for (int i = 0; i < Collection()->Count(); ++i) {
        const auto* other = dynamic_cast<const TMCfgParam*>(Collection()->Items(i));
        if (other && other != this && IsTheSameName(other->FName, Name)) return true;
    }
    return false;
}

// Every check that can refuse the name comes before the first change, so a refused name leaves
// name, title and index as they were.
void TMCfgParam::SetName(const AnsiString& Value) {
    const std::string_view trimmed = Trimmed(Value);
    // An exact comparison: changing "width" to "Width" goes on, and is no clash because the
    // uniqueness checks leave this parameter out.
    if (trimmed == FName) return;
    const AnsiString name(trimmed);
    // The error carries the name trimmed.
    CheckName(trimmed, name);
    TMCfgParams* params = GetCfgParams();
    if (!params) {
        if (!name.empty() && IsNameTakenByAnother(name)) throw EMCtrlsError(523, Value);
    } else {
        // One key serves the check and the index: every parameter a load
        // adds comes through here.
        const TMCfgParams::TNameKey key(name);
        if (params->FirstNamed(key, name, this)) throw EMCtrlsError(523, Value);
        params->Reindex(this, key);
    }
    // The title follows the name while both are empty or the same, so this has to be tested before
    // FName changes. With name and title "Width", renaming to "Height" changes both; a title "Line
    // width" stays. A title emptied under an existing name stays empty too.
    if ((FTitle.empty() && FName.empty()) || IsTheSameName(FTitle, FName)) FTitle = name;
    FName = name;
    Changed(false);
}

void TMCfgParam::SetTitle(const AnsiString& Value) {
    if (Value == FTitle) return;
    FTitle = Value;
    // Only a parameter without a name takes one from its title. FTitle is already set by now, so
    // SetName finds a title that differs from the empty name and leaves it alone.
    if (FName.empty()) {
        const AnsiString derived = NameFromTitle(Value);
        const TMCfgParams* params = GetCfgParams();
        // A derived name already in use is passed over quietly. Without an owning set SetName
        // makes that check itself, and its error ends in the handler below.
        if (!params || !params->Find(derived)) {
            try {
                SetName(derived);
            } catch (const Exception&) {
                // A title that yields no valid name leaves the parameter without one.
            }
        }
    }
    Changed(false);
}

AnsiString TMCfgParam::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

AnsiString TMCfgParam::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    return Collection()->GetNamePath() + "." + FName;
}

// Counts the visible parameters in front of this one: in visible, hidden, visible the third gets
// 1. A hidden parameter, or one without a collection, gives -1.
int TMCfgParam::GetVisibleIndex() const {
    if (!FVisible || !Collection()) return -1;
    int index = 0;
    for (int i = 0; i < Collection()->Count(); ++i) {
        const TCollectionItem* item = Collection()->Items(i);
        if (item == this) return index;
        const auto* param = dynamic_cast<const TMCfgParam*>(item);
        if (param && param->FVisible) ++index;
    }
    return -1;
}

// ---- The value ----

void TMCfgParam::SetValue(const AnsiString& Value) {
    // Storing the same text again reports no change.
    if (Value == FValue) return;
    FValue = Value;
    Changed(false);
}

void TMCfgParam::Encode(TMFieldType DataType, const AnsiString& AString, int AInteger, double AFloat,
                        long double AExtended, TDateTime ADateTime) {
    if (!OnEncode) {
        DefaultEncode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
        return;
    }
    // With the slot empty, a handler can call SetAsString or another typed setter to store its
    // result; that call reaches DefaultEncode instead of the handler again.
    TDetachedEvent<TMCfgParamEncodeEvent> detached(OnEncode);
    detached.Handler()(this, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

void TMCfgParam::Decode(TMFieldType DataType, AnsiString& AString, int& AInteger, double& AFloat,
                        long double& AExtended, TDateTime& ADateTime) {
    if (!OnDecode) {
        DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
        return;
    }
    // Only OnDecode is detached, so the handler can read the stored text through GetAsString,
    // while a typed setter called from it still goes through OnEncode.
    TDetachedEvent<TMCfgParamDecodeEvent> detached(OnDecode);
    detached.Handler()(this, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

namespace {
// The decode outputs, preset as every typed getter hands them to OnDecode.
struct TDecodeOutputs {
    AnsiString s;
    int i = 0;
    double f = 0;
    long double x = 0;
    TDateTime dt = 0;
};
}  // namespace

// DataType tells the decoder which output counts, and the getter returns just that one. An output
// the handler leaves untouched comes back as its preset, here empty text and in the numeric
// getters 0.
AnsiString TMCfgParam::GetAsString() {
    TDecodeOutputs v;
    Decode(mftString, v.s, v.i, v.f, v.x, v.dt);
    return v.s;
}

int TMCfgParam::GetAsInteger() {
    TDecodeOutputs v;
    Decode(mftInteger, v.s, v.i, v.f, v.x, v.dt);
    return v.i;
}

double TMCfgParam::GetAsFloat() {
    TDecodeOutputs v;
    Decode(mftFloat, v.s, v.i, v.f, v.x, v.dt);
    return v.f;
}

long double TMCfgParam::GetAsExtended() {
    TDecodeOutputs v;
    Decode(mftExtended, v.s, v.i, v.f, v.x, v.dt);
    return v.x;
}

TDateTime TMCfgParam::GetAsDateTime() {
    TDecodeOutputs v;
    Decode(mftDateTime, v.s, v.i, v.f, v.x, v.dt);
    return v.dt;
}

// Each setter fills the argument that its DataType names and passes neutral values for the rest,
// so an OnEncode handler has to look at DataType first.
void TMCfgParam::SetAsString(const AnsiString& Value) { Encode(mftString, Value, 0, 0, 0, 0); }
void TMCfgParam::SetAsInteger(int Value) { Encode(mftInteger, "", Value, 0, 0, 0); }
void TMCfgParam::SetAsFloat(double Value) { Encode(mftFloat, "", 0, Value, 0, 0); }
void TMCfgParam::SetAsExtended(long double Value) { Encode(mftExtended, "", 0, 0, Value, 0); }
void TMCfgParam::SetAsDateTime(TDateTime Value) { Encode(mftDateTime, "", 0, 0, 0, Value); }

void TMCfgParam::DefaultEncode(TMFieldType DataType, const AnsiString& AString, int AInteger, double AFloat,
                               long double AExtended, TDateTime ADateTime) {
    switch (DataType) {
        case mftInteger: SetValue(IntToStr(AInteger)); return;
        case mftFloat: SetValue(FloatText(AFloat)); return;
        case mftExtended: SetValue(ExtendedText(AExtended)); return;
        case mftDateTime: SetValue(DateTimeText(ADateTime)); return;
        case mftString: break;
    }
    // Reached for strings and for any type without a case of its own.
    SetValue(AString);
}

// Writes only the output that DataType names. The stored text does not remember its type: "abc"
// read as an integer gives 0 and read as a string gives "abc".
void TMCfgParam::DefaultDecode(TMFieldType DataType, AnsiString& AString, int& AInteger, double& AFloat,
                               long double& AExtended, TDateTime& ADateTime) {
    switch (DataType) {
        case mftInteger: AInteger = StrToIntDef(FValue, 0); return;
        case mftFloat: AFloat = ReadFloat(FValue); return;
        case mftExtended: AExtended = ReadExtended(FValue); return;
        case mftDateTime: ADateTime = ReadDateTime(FValue); return;
        case mftString: break;
    }
    AString = FValue;
}

// ---- What an editor grid asks ----

AnsiString TMCfgParam::EditText(bool DisplayText) {
    // The handler starts from empty text, not from the value, and what it leaves is the answer. It
    // stays in its slot during the call, so it should read the value through GetAsString;
    // GetEditText would call it again.
    if (!OnGetText) return GetAsString();
    AnsiString text;
    OnGetText(this, text, DisplayText);
    return text;
}

AnsiString TMCfgParam::GetEditText() { return EditText(false); }

UnicodeString TMCfgParam::GetDisplayText() { return AnsiToUnicode(EditText(true)); }

// DropPos is the index of the chosen list entry, or -1 for text that was typed in. The default
// ignores it and stores the text alone.
void TMCfgParam::SetText(const AnsiString& Text, int DropPos) {
    if (OnSetText) OnSetText(this, Text, DropPos);
    else SetAsString(Text);
}

void TMCfgParam::SetEditText(const AnsiString& Text) { SetText(Text, -1); }

void TMCfgParam::SetFromDropList(const AnsiString& Text, int Index) { SetText(Text, Index); }

void TMCfgParam::GetDropList(TStrings* Strings, int& DropDownRows) {
    // Runs before the copy, so a handler can fill DropList at the moment it is needed. Without
    // Strings only the row count is handed out.
    if (OnPrepareDropList) OnPrepareDropList(this);
    if (Strings) Strings->SetText(DropList().Text());
    DropDownRows = FDropDownRows;
}

void TMCfgParam::SetFromDateTimeEditor(TDateTime DT) {
    if (OnSetDateTime) OnSetDateTime(this, DT);
    else SetAsDateTime(DT);
}

void TMCfgParam::PrepareCalendar(TMCalendarData& CalData) {
    if (OnPrepareCalendar) OnPrepareCalendar(this, CalData);
}

void TMCfgParam::GetBoldDays(int Year, int Month, TBrlSetOfIntegers* BoldDays) {
    if (OnGetBoldDays) OnGetBoldDays(this, Year, Month, BoldDays);
}

void TMCfgParam::RiseBtnClickEvent(bool& Down) {
    // The value is stored before OnBtnClick runs, so the handler already reads the new state.
    // Other edit styles leave the value to the handler.
    if (IsCheckStyle(FEditStyle)) SetAsInteger(Down ? 1 : 0);
    if (OnBtnClick) OnBtnClick(this, Down);
}

void TMCfgParam::GetCheckState(bool& AChecked, bool& AEnabled) {
    // Any value other than 0 counts as checked, and text that is no number reads as 0, thus
    // unchecked. The handler sees these presets and may override both.
    AChecked = GetAsInteger() != 0;
    AEnabled = true;
    if (OnGetCheckState) OnGetCheckState(this, AChecked, AEnabled);
}

// ---- Settings ----

void TMCfgParam::SetAlignment(TMAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Changed(false);
}

// Reports a change of all items, because showing or hiding one parameter shifts the visible index
// of those behind it.
void TMCfgParam::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    Changed(true);
}

void TMCfgParam::SetEditLimit(int Value) {
    FEditLimit = std::max(Value, 0);
    Changed(false);
}

void TMCfgParam::SetEditMask(const AnsiString& Value) {
    FEditMask = Value;
    Changed(false);
}

void TMCfgParam::SetEditStyle(TMEditStyle Value) {
    FEditStyle = Value;
    Changed(false);
}

void TMCfgParam::SetAllowEdit(bool Value) {
    FAllowEdit = Value;
    Changed(false);
}

void TMCfgParam::SetDropList(const TStrings* Value) {
    // Null leaves the list as it is, and the parameter's own list is not assigned to itself.
    if (Value && Value != FDropList.get()) DropList().Assign(Value);
    Changed(false);
}

void TMCfgParam::SetDropDownRows(int Value) {
    // At least one row, so 0 and negative values become 1.
    FDropDownRows = std::max(Value, 1);
    Changed(false);
}

// ---- Assign ----

// A name that another parameter of this collection already holds is not
// taken: the copy stays without a name rather than breaking uniqueness. This
// parameter's own name does not count as taken, so assigning a parameter from
// one of the same name keeps the name.
void TMCfgParam::AssignName(const TMCfgParam& Source) {
    if (IsNameTakenByAnother(Source.FName)) {
        SetName("");
        return;
    }
    // A source name that SetName refuses leaves this parameter without a name, and the rest of the
    // assignment goes on.
    try {
        SetName(Source.FName);
    } catch (const Exception&) {
        SetName("");
    }
}

// Copies name, value, title and settings. Data and the event handlers stay behind: a shared Data
// pointer would be offered to OnDeleteData once for each parameter.
void TMCfgParam::Assign(const TPersistent* Source) {
    const auto* source =
        IsNameOfObjectParentClass(Source, "TMCfgParam", true) ? dynamic_cast<const TMCfgParam*>(Source) : nullptr;
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (source == this) return;

    TCollection* collection = Collection();
    // Holds the collection's update open over the whole copy. Each BeginUpdate needs its
    // EndUpdate, hence the one in the catch block before the error travels on.
    if (collection) collection->BeginUpdate();
    try {
        // The name comes first because SetName may change the title along with it; the source's
        // title, copied afterwards, then stands.
        AssignName(*source);
        FValue = source->FValue;
        FTitle = source->FTitle;
        FAlignment = source->FAlignment;
        FVisible = source->FVisible;
        FTag = source->FTag;
        FEditLimit = source->FEditLimit;
        FEditMask = source->FEditMask;
        FEditStyle = source->FEditStyle;
        FAllowEdit = source->FAllowEdit;
        // Neither list made yet: both are empty, and stay unmade.
        if (FDropList || source->FDropList) DropList().Assign(&source->DropList());
        FDropDownRows = source->FDropDownRows;
    } catch (...) {
        if (collection) collection->EndUpdate();
        throw;
    }
    if (collection) collection->EndUpdate();
}

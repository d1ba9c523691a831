#pragma once
// One named configuration parameter. Its value is always one text; the typed
// accessors encode into it and decode from it, by default in fixed,
// locale-independent forms (except the decimal separator of written numbers),
// or through the parameter's own OnEncode / OnDecode. Everything else it
// carries (title, visibility, alignment, edit style, mask, limit, drop list and
// the editor events) is what a parameter grid needs to show and edit it.
//
// Changes are reported through the collection: a change of this parameter
// repaints its row in every grid attached to the configuration, a change of
// the whole set (construction, visibility) makes the grids recount their rows.

#include <functional>
#include <memory>
#include <string_view>

#include "library/foundation/TMEditStyle.h"
#include "library/foundation/TMFieldType.h"
#include "platform/SysUtils.h"
#include "platform/TCollection.h"
#include "platform/TStrings.h"
#include "platform/Text.h"

class TBrlSetOfIntegers;
class TMCfgParam;
class TMCfgParams;
class TMConfig;

using TMCfgParamGetTextEvent = std::function<void(TMCfgParam* Sender, AnsiString& Text, bool DisplayText)>;
using TMCfgParamSetTextEvent = std::function<void(TMCfgParam* Sender, const AnsiString& Text, int DropPos)>;
using TMCfgParamNotifyEvent = std::function<void(TMCfgParam* Sender)>;
using TMCfgParamSetDateTimeEvent = std::function<void(TMCfgParam* Sender, TDateTime DT)>;
using TMCfgParamPrepareCalendarEvent = std::function<void(TMCfgParam* Sender, TMCalendarData& CalData)>;
using TMCfgParamBtnClickEvent = std::function<void(TMCfgParam* Sender, bool& Down)>;
using TMCfgParamGetCheckStateEvent = std::function<void(TMCfgParam* Sender, bool& AChecked, bool& AEnabled)>;
// Only the argument of DataType is meaningful; the others are 0 or empty.
using TMCfgParamEncodeEvent =
    std::function<void(TMCfgParam* Sender, TMFieldType DataType, const AnsiString& AString, int AInteger, double AFloat,
                       long double AExtended, TDateTime ADateTime)>;
// The outputs come preset to the empty text, 0 and date-time 0; the caller
// reads only the one of DataType.
using TMCfgParamDecodeEvent =
    std::function<void(TMCfgParam* Sender, TMFieldType DataType, AnsiString& AString, int& AInteger, double& AFloat,
                       long double& AExtended, TDateTime& ADateTime)>;
using TMCfgParamGetBoldDaysEvent =
    std::function<void(TMCfgParam* Sender, int Year, int Month, TBrlSetOfIntegers* BoldDays)>;

class TMCfgParam : public TCollectionItem {
    BRL_CLASS(TMCfgParam, TCollectionItem)
    // Joins `Collection` (may be null) and reports a change of the whole set.
    explicit TMCfgParam(TCollection* Collection);
    // Hands a non-null Data to the configuration's OnDeleteData.
    ~TMCfgParam() override;

    // The owning parameter list and its configuration; null when none.
    TMCfgParams* GetCfgParams() const;
    TMConfig* GetConfig() const;

    // --- Names ---------------------------------------------------------------
    // The trimmed name. EMCtrlsError 521 for a character other than A-Z, a-z,
    // 0-9 and "_", else 522 when it begins with a digit; both carry `Name` as
    // given. The empty name is valid.
    static AnsiString ValidateName(const AnsiString& Name);
    // The name as ValidateName trims it, without a copy, and whether such a
    // trimmed name is valid, without raising.
    static std::string_view TrimmedName(std::string_view Name);
    static bool IsValidTrimmedName(std::string_view Name);
    // Case ignored, Polish letters included; false when either trimmed text is
    // empty, so the empty name never matches anything.
    static bool IsTheSameName(const AnsiString& A, const AnsiString& B);
    bool HasName(const AnsiString& AName) const { return IsTheSameName(FName, AName); }

    const AnsiString& GetName() const { return FName; }
    // Trimmed and validated (521, 522); EMCtrlsError 523 when another
    // parameter of the collection has the name in any letter case. A title
    // that was empty with the name, or equal to the old name, follows it.
    void SetName(const AnsiString& Value);
    const AnsiString& GetTitle() const { return FTitle; }
    // A parameter without a name takes one derived from the title (Polish
    // letters folded, other characters dropped, "_" before a leading digit)
    // when that name is free; a name error leaves it without.
    void SetTitle(const AnsiString& Value);

    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;
    // Among the visible parameters of the collection; -1 when invisible or
    // outside a collection.
    int GetVisibleIndex() const;

    // --- The value -------------------------------------------------------------
    const AnsiString& GetValue() const { return FValue; }
    // Reports a change only when the text differs.
    void SetValue(const AnsiString& Value);

    // Through OnDecode / OnEncode when set, else the default forms. The event
    // is detached while it runs, so a handler that calls a typed accessor of
    // the same parameter gets the default form; it is re-attached also when
    // it raises, and its error passes on. The default forms never raise: a
    // text that does not convert reads as 0, 0.0 or date-time 0.
    AnsiString GetAsString();
    void SetAsString(const AnsiString& Value);
    int GetAsInteger();
    void SetAsInteger(int Value);
    double GetAsFloat();
    void SetAsFloat(double Value);
    long double GetAsExtended();
    void SetAsExtended(long double Value);
    TDateTime GetAsDateTime();
    void SetAsDateTime(TDateTime Value);

    // The fixed forms: integers in decimal; doubles and extended numbers with
    // up to 12 decimals, trailing zeros dropped, the locale's decimal
    // separator ("." and "," both read back); date-times as the 17 digits
    // yyyymmddhhnnsszzz; any other type as the text itself.
    void DefaultEncode(TMFieldType DataType, const AnsiString& AString, int AInteger, double AFloat,
                       long double AExtended, TDateTime ADateTime);
    // Sets only the output of DataType.
    void DefaultDecode(TMFieldType DataType, AnsiString& AString, int& AInteger, double& AFloat, long double& AExtended,
                       TDateTime& ADateTime);

    // --- What an editor grid asks --------------------------------------------
    // OnGetText (the text preset empty) when set, else GetAsString.
    AnsiString GetEditText();
    UnicodeString GetDisplayText();
    // OnSetText (DropPos -1, or the chosen line) when set, else SetAsString.
    void SetEditText(const AnsiString& Text);
    void SetFromDropList(const AnsiString& Text, int Index);
    // OnPrepareDropList, then `Strings` holds the drop list's lines.
    void GetDropList(TStrings* Strings, int& DropDownRows);
    // OnSetDateTime when set, else SetAsDateTime.
    void SetFromDateTimeEditor(TDateTime DT);
    void PrepareCalendar(TMCalendarData& CalData);
    void GetBoldDays(int Year, int Month, TBrlSetOfIntegers* BoldDays);
    // A check style stores "1" for Down, else "0"; then OnBtnClick.
    void RiseBtnClickEvent(bool& Down);
    // Checked for any nonzero integer; OnGetCheckState may change both.
    void GetCheckState(bool& AChecked, bool& AEnabled);

    TMAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TMAlignment Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);  // a change of the whole set
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }  // reports nothing
    int GetEditLimit() const { return FEditLimit; }
    void SetEditLimit(int Value);  // negative values become 0
    const AnsiString& GetEditMask() const { return FEditMask; }
    void SetEditMask(const AnsiString& Value);
    TMEditStyle GetEditStyle() const { return FEditStyle; }
    void SetEditStyle(TMEditStyle Value);
    bool GetAllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool Value);
    TStrings* GetDropList() const { return &DropList(); }
    void SetDropList(const TStrings* Value);  // copied; null keeps the lines
    int GetDropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value);  // values below 1 become 1

    // From another TMCfgParam: the name when no other parameter of this
    // collection holds it (else none), and every setting but the events and
    // Data. Anything else goes to the platform's Assign.
    void Assign(const TPersistent* Source) override;

    // The application's own pointer; the parameter never frees it.
    void* Data = nullptr;

    TMCfgParamGetTextEvent OnGetText;
    TMCfgParamSetTextEvent OnSetText;
    TMCfgParamNotifyEvent OnPrepareDropList;
    TMCfgParamSetDateTimeEvent OnSetDateTime;
    TMCfgParamPrepareCalendarEvent OnPrepareCalendar;
    TMCfgParamBtnClickEvent OnBtnClick;
    TMCfgParamGetCheckStateEvent OnGetCheckState;
    TMCfgParamEncodeEvent OnEncode;
    TMCfgParamDecodeEvent OnDecode;
    TMCfgParamGetBoldDaysEvent OnGetBoldDays;

private:
    void Encode(TMFieldType DataType, const AnsiString& AString, int AInteger, double AFloat, long double AExtended,
                TDateTime ADateTime);
    void Decode(TMFieldType DataType, AnsiString& AString, int& AInteger, double& AFloat, long double& AExtended,
                TDateTime& ADateTime);
    AnsiString EditText(bool DisplayText);
    void SetText(const AnsiString& Text, int DropPos);
    void AssignName(const TMCfgParam& Source);
    // Whether another parameter of the collection has the name.
    bool IsNameTakenByAnother(const AnsiString& Name) const;
    // The drop list, made when first asked for: most parameters (every one
    // a configuration load makes) never have one.
    TStringList& DropList() const;

    AnsiString FName;
    AnsiString FValue;
    AnsiString FTitle;
    TMAlignment FAlignment = maLeftTop;
    bool FVisible = true;
    int FTag = 0;
    int FEditLimit = 0;
    AnsiString FEditMask;
    TMEditStyle FEditStyle = mesEdit;
    bool FAllowEdit = true;
    mutable std::unique_ptr<TStringList> FDropList;
    int FDropDownRows = 7;
};

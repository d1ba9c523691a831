#pragma once
// The link between one control and one dataset. The control creates it,
// binds it to a dataset and hears every notification of that dataset through
// it; it also reads and writes field values through it by field name. The
// interface holds no data and owns nothing.

#include <functional>

#include "library/data/TMCustomDataSet.h"
#include "library/foundation/TMEditStyle.h"
#include "platform/SysUtils.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TControl;
class TMDataInterface;
class TStrings;

using TMDataInterfaceNotifyEvent =
    std::function<void(TMDataInterface* Sender, TMDataInterfaceAction Action, int Param)>;

class TMDataInterface : public TComponent {
    BRL_CLASS(TMDataInterface, TComponent)
    TMDataInterface(TComponent* AOwner, TControl* AControl);
    // Unbinds first, so the handler still hears mdiaDetach.
    ~TMDataInterface() override;

    // The control served; kept for the owner.
    TControl* GetControl() const { return FControl; }
    TMCustomDataSet* GetDataSet() const { return FDataSet; }
    // Detaches from the bound dataset (mdiaDetach while it is still bound),
    // then attaches to the new one (mdiaAttach once it is bound). Nothing
    // when ADataSet is the bound dataset.
    void SetDataSet(TMCustomDataSet* ADataSet);
    // Passes the notification to OnNotify when it comes from the bound dataset.
    void NotifyOwner(const TMCustomDataSet* Sender, TMDataInterfaceAction Action, int Param);

    // Field operations by name. Reads need a bound, open, non-empty dataset
    // and give empty text (or do nothing) otherwise or for an unknown field;
    // writes also need the dataset not to be read-only and silently do
    // nothing otherwise.
    AnsiString GetEditText(const AnsiString& FieldName);
    AnsiString GetDisplayText(const AnsiString& FieldName);
    void SetEditText(const AnsiString& FieldName, const AnsiString& Value);
    void GetDropList(const AnsiString& FieldName, TStrings* List, int& Rows);
    void SetFromDropList(const AnsiString& FieldName, const AnsiString& Value, int Index);
    void SetFromDateTimeEditor(const AnsiString& FieldName, TDateTime Value);
    void PrepareCalendar(const AnsiString& FieldName, TMCalendarData& CalData);
    void RiseBtnClickEvent(const AnsiString& FieldName, bool& Down);

    TMDataInterfaceNotifyEvent OnNotify;

private:
    friend class TMCustomDataSet;

    // The named field when the dataset is usable (and writable when asked).
    TMField* UsableField(const AnsiString& FieldName, bool Writable) const;

    TControl* FControl;
    TMCustomDataSet* FDataSet = nullptr;
};

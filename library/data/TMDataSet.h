#pragma once
// The in-memory record set: the program defines the fields by hand, opens the
// set and inserts, appends, edits, exchanges and deletes rows; nothing is read
// from or written to a database. Every opening starts empty; closing drops
// every row.

#include <memory>

#include "library/data/TMCustomDataSet.h"
#include "platform/SysUtils.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TMFieldValueList;
struct TMFieldValueRow;

class TMDataSet : public TMCustomDataSet {
    BRL_CLASS(TMDataSet, TMCustomDataSet)
    explicit TMDataSet(TComponent* AOwner);
    ~TMDataSet() override;

    // The user data of the current row; null when closed or empty.
    void* GetData() override;
    // Nothing when closed or empty.
    void SetData(void* D) override;
    // A handle of the current row, for UseExternalIndex; null when closed or
    // on no row.
    void* GetExternalIndexData() override;
    // While a handle is in use, field values come from that row and the
    // cursor stays where it is; null ends it. Returns the previous handle.
    void* UseExternalIndex(void* AIndexData) override;

    // The number of fields the rows were laid out for; 0 while closed.
    int GetOpenFieldCount() const { return FFieldCount; }

    // The cells of the current row (the external row while one is in use),
    // by the fields' dataset indexes, for a program that fills a set of its
    // own in bulk; null when closed or empty. A cell written here must hold
    // its field's kind (int for an integer, double for a float or a
    // date-time, long double for an extended, text for a string, empty for
    // null), and no interface hears of the change.
    TMFieldValueRow* GetCurrentRow();

protected:
    int DoGetCount() override;
    void DoInsert() override;
    void DoAppend() override;
    void DoDelete() override;
    void DoExchange(int APosition) override;
    void DoActivate() override;
    void DoDeactivate() override;
    void DoSetPosition(int APosition) override;
    int GetRealPosition() override { return GetCurrPos(); }

    bool IsCurrentFieldNull(int DSIndex, int DBIndex) override;
    AnsiString GetCurrentStringFieldValue(int DSIndex, int DBIndex) override;
    int GetCurrentIntegerFieldValue(int DSIndex, int DBIndex) override;
    double GetCurrentFloatFieldValue(int DSIndex, int DBIndex) override;
    long double GetCurrentExtendedFieldValue(int DSIndex, int DBIndex) override;
    TDateTime GetCurrentDateTimeFieldValue(int DSIndex, int DBIndex) override;
    TMCurrentRead ReadCurrentField(int DSIndex, int DBIndex, TMFieldType ADataType, TMFieldType ADBType,
                                   TMCurrentValue& AValue) override;
    void SetCurrentFieldNull(int DSIndex, int DBIndex) override;
    void SetCurrentStringFieldValue(int DSIndex, int DBIndex, const AnsiString& Value) override;
    void SetCurrentIntegerFieldValue(int DSIndex, int DBIndex, int Value) override;
    void SetCurrentFloatFieldValue(int DSIndex, int DBIndex, double Value) override;
    void SetCurrentExtendedFieldValue(int DSIndex, int DBIndex, long double Value) override;
    void SetCurrentDateTimeFieldValue(int DSIndex, int DBIndex, TDateTime Value) override;

private:
    // -1 without rows; the cursor limited to the rows otherwise.
    int GetCurrPos() const;

    int FCursor = -1;
    int FFieldCount = 0;
    std::unique_ptr<TMFieldValueList> FRows;
};

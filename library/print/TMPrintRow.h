#pragma once
// Band rows: the vertical divisions of a band's grid, with a graphic height
// (tenths of a millimetre) and a text-mode height (lines). A row can grow
// to fit the fields that ask for it (AdjustRows): it keeps the list of
// those fields and, before each record is placed, becomes as high as the
// highest of them needs, never lower than its default height.

#include <vector>

#include "library/print/TMPrintBandItem.h"

class TMPrintRows;
class TMPrintField;

class TMPrintRow : public TMPrintBandItem {
    BRL_CLASS(TMPrintRow, TMPrintBandItem)
    explicit TMPrintRow(TCollection* collection);
    ~TMPrintRow() override;

    bool Active() const { return FActive; }
    void SetActive(bool active);
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int height);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    int DefaultHeight() const { return FDefaultHeight; }
    void SetDefaultHeight(int height) { FDefaultHeight = height < 0 ? 0 : height; }
    int DefaultTextHeight() const { return FDefaultTextHeight; }
    void SetDefaultTextHeight(int height) { FDefaultTextHeight = height < 0 ? 0 : height; }

    int GetRealHeight() const { return FActive ? FHeight : 0; }
    int GetRealTextHeight() const { return FActive ? FTextHeight : 0; }
    int GetTop() const;
    int GetTextTop() const;
    TMPrintRows* GetRows() const;
    TMPrintBand* GetBand() const;

    const std::vector<TMPrintField*>& AutoAdjustingFields() const { return FAutoAdjustingFields; }
    void ClearAutoAdjustingFields() { FAutoAdjustingFields.clear(); }
    void SaveAutoAdjustingFields();
    void AdjustToFields(TMPrintField* const* fields, int count, bool textMode, bool fromDefault);
    void AutoAdjustToFields(bool textMode, bool fromDefault);
    // A field that goes leaves every list.
    void ForgetField(const TMPrintField* field);

    void Assign(const TPersistent* source) override;

private:
    // Changed(true) without rebuilding the lists.
    void ChangedKeepingLists();

    bool FActive = true;
    int FTextHeight = 1;
    int FDefaultTextHeight = 1;
    int FHeight = 100;
    int FDefaultHeight = 100;
    std::vector<TMPrintField*> FAutoAdjustingFields;
};

class TMPrintRows : public TMPrintBandItems {
    BRL_CLASS(TMPrintRows, TMPrintBandItems)
    explicit TMPrintRows(TMPrintBand* band);

    TMPrintRow* GetRows(int index) const { return static_cast<TMPrintRow*>(ItemAt(index)); }
    void SetRows(int index, const TMPrintRow* row) { GetRows(index)->Assign(row); }
    TMPrintRow* Add() { return static_cast<TMPrintRow*>(AddItem()); }
    TMPrintRow* Find(const AnsiString& name) const { return static_cast<TMPrintRow*>(FindItem(name)); }
    TMPrintRow* ByName(const AnsiString& name) const { return static_cast<TMPrintRow*>(ItemByName(name)); }
    void Update(TCollectionItem* item) override;

    int DisableSavingCount() const { return FDisableSavingCount; }
    void DisableSavingAutoAdjustFields() { ++FDisableSavingCount; }
    void EnableSavingAutoAdjustFields() { --FDisableSavingCount; }

private:
    int FDisableSavingCount = 0;
};

#pragma once
// Band columns: the horizontal divisions of a band's grid. A column has a
// graphic width (tenths of a millimetre) and a text-mode width
// (characters), the defaults the band restores, and can be switched off,
// when it takes no space. A field's span binds two columns (either order).

#include "library/print/TMPrintBandItem.h"

class TMPrintColumns;

class TMPrintColumn : public TMPrintBandItem {
    BRL_CLASS(TMPrintColumn, TMPrintBandItem)
    explicit TMPrintColumn(TCollection* collection);
    // Fields that end on this column move that end one column toward the
    // other; a field spanning only this column loses its columns.
    ~TMPrintColumn() override;

    bool Active() const { return FActive; }
    void SetActive(bool active);
    int TextWidth() const { return FTextWidth; }
    void SetTextWidth(int width);
    int Width() const { return FWidth; }
    void SetWidth(int width);
    int DefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int width) { FDefaultWidth = width < 0 ? 0 : width; }
    int DefaultTextWidth() const { return FDefaultTextWidth; }
    void SetDefaultTextWidth(int width) { FDefaultTextWidth = width < 0 ? 0 : width; }

    int GetRealWidth() const { return FActive ? FWidth : 0; }
    int GetRealTextWidth() const { return FActive ? FTextWidth : 0; }
    int GetLeft() const;
    int GetTextLeft() const;
    TMPrintColumns* GetColumns() const;
    TMPrintBand* GetBand() const;

    void Assign(const TPersistent* source) override;

private:
    bool FActive = true;
    int FTextWidth = 1;
    int FWidth = 100;
    int FDefaultWidth = 100;
    int FDefaultTextWidth = 1;
};

class TMPrintColumns : public TMPrintBandItems {
    BRL_CLASS(TMPrintColumns, TMPrintBandItems)
    explicit TMPrintColumns(TMPrintBand* band);

    TMPrintColumn* GetColumns(int index) const { return static_cast<TMPrintColumn*>(ItemAt(index)); }
    void SetColumns(int index, const TMPrintColumn* column) { GetColumns(index)->Assign(column); }
    TMPrintColumn* Add() { return static_cast<TMPrintColumn*>(AddItem()); }
    TMPrintColumn* Find(const AnsiString& name) const { return static_cast<TMPrintColumn*>(FindItem(name)); }
    TMPrintColumn* ByName(const AnsiString& name) const { return static_cast<TMPrintColumn*>(ItemByName(name)); }
    void Update(TCollectionItem* item) override;
};

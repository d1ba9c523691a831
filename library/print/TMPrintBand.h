#pragma once
// The band: one band layout, a grid of columns and rows, text styles and
// fields placed on the grid. The application's form or data module owns its
// bands; the print document places records of a band on pages, calling the
// band's events so that the application fills the fields for each record;
// the band paints its fields for previews.
//
// A band owns its four collections, and a canvas on a memory context
// compatible with the screen on which fields measure their text, so that
// layout never depends on, or touches, the output device.
//
// Streaming: a band is stored as the component stream of a TMPrintBand
// (WriteToStream / ReadFromStream, TMPrintBandStream.cpp), with its
// columns, rows and styles before its fields, because a streamed field
// refers to them by index.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/print/TMPrintColumn.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintRow.h"
#include "library/print/TMPrintStyle.h"
#include "library/print/TMPrintTypes.h"
#include "platform/TComponent.h"

class TMCustomDataSet;
class TMField;
class TMPrintCharMap;

// The window that edits a band while it is open. The band tells it of every
// change of one of its items, so that the window repaints that item; the
// print engine knows the window only through this interface, because the
// windows live in the controls library.
class TMPrintBandEditorHooks {
public:
    virtual ~TMPrintBandEditorHooks() = default;
    virtual void InvalidateSelection(TCollectionItem* item) = 0;
};

class TMPrintBand : public TComponent {
    BRL_CLASS(TMPrintBand, TComponent)
    explicit TMPrintBand(TComponent* owner);
    ~TMPrintBand() override;

    TMPrintColumns* Columns() const { return FColumns.get(); }
    TMPrintRows* Rows() const { return FRows.get(); }
    TMPrintStyles* Styles() const { return FStyles.get(); }
    TMPrintFields* Fields() const { return FFields.get(); }
    void SetColumns(const TMPrintColumns* columns);
    void SetRows(const TMPrintRows* rows);
    void SetStyles(const TMPrintStyles* styles);
    void SetFields(const TMPrintFields* fields);

    bool TextCondensed() const { return FTextCondensed; }
    void SetTextCondensed(bool condensed);
    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }
    // Marks the band modified and lets an attached editor repaint the item.
    void InvalidateDesignPreview(TCollectionItem* item);
    // The editor window open on the band, or none. Set and cleared by the
    // project that opens the editor; a band freed while a window is still
    // attached frees that window.
    TMPrintBandEditorHooks* Editor() const { return FEditor; }
    void SetEditor(TMPrintBandEditorHooks* editor) { FEditor = editor; }

    TMPrintBandPlacementEvent OnPlacement;
    TMPrintBandPlacementEvent OnModification;
    TMPrintBandPlacementEvent OnRestore;
    TMPrintBandOwnerDrawEvent OnOwnerDraw;

    // The design position of a component on its form (kept through reads).
    int DesignLeft = 0;
    int DesignTop = 0;

    int GetTotalWidth() const;
    int GetTotalHeight() const;
    int GetTextTotalWidth() const;
    int GetTextTotalHeight() const;

    void ClearAll();
    void ForceAssign(const TMPrintBand* source);

    TMPrintColumn* FindColumn(const AnsiString& name) const { return FColumns->Find(name); }
    TMPrintRow* FindRow(const AnsiString& name) const { return FRows->Find(name); }
    TMPrintField* FindField(const AnsiString& name) const { return FFields->Find(name); }
    TMPrintStyle* FindStyle(const AnsiString& name) const { return FStyles->Find(name); }
    TMPrintColumn* ColumnByName(const AnsiString& name) const { return FColumns->ByName(name); }
    TMPrintRow* RowByName(const AnsiString& name) const { return FRows->ByName(name); }
    TMPrintField* FieldByName(const AnsiString& name) const { return FFields->ByName(name); }
    TMPrintStyle* StyleByName(const AnsiString& name) const { return FStyles->ByName(name); }

    void TextPaint(TMPrintCharMap* map, int x, int y) const;
    void Paint(TCanvas* canvas, int x, int y, int xppi, int yppi, TMPrintContext context, const TRect* clip) const;

    void StoreDefaultColumnWidths();
    void RestoreDefaultColumnWidths();
    void StoreDefaultRowHeights();
    void RestoreDefaultRowHeights();
    void AdjustColumnsToNewWidth(int newWidth);

    void BindFieldsByName(TMCustomDataSet* dataSet);
    void UnbindFields() { BindFieldsByName(nullptr); }
    void PrepareBoundFields();

    // The canvas the layout measures text on, made when first asked for: a
    // band that is only read, copied or written never measures.
    TCanvas* MeasureCanvas() const;

    // The component stream of the band ("TPF0", class, name, properties).
    // Written against an ancestor (the band a descendant form inherits), it
    // holds only what differs from the ancestor's.
    std::string WriteToStream(const TMPrintBand* ancestor = nullptr) const;
    // Reads a band's stream into this band (its current items first
    // removed; for a descendant's stream, the band starts as a copy of the
    // ancestor it was written against); EReadError for a stream that is
    // damaged or not a band's. Afterwards the defaults are stored and every
    // row rebuilds its list.
    void ReadFromStream(std::string_view stream, const TMPrintBand* ancestor = nullptr);
    // After reading: defaults stored, rows' lists rebuilt.
    void ReadState();

    void SaveAllAutoAdjustingFields();
    // While a stream is read: rows rebuild their lists once at the end.
    bool Reading() const { return FReading; }

private:
    bool FReading = false;
    bool FModified = false;
    TMPrintBandEditorHooks* FEditor = nullptr;
    mutable std::unique_ptr<TDeviceContext> FMeasureContext;
    mutable std::unique_ptr<TCanvas> FMeasureCanvas;
    std::unique_ptr<TMPrintColumns> FColumns;
    std::unique_ptr<TMPrintRows> FRows;
    std::unique_ptr<TMPrintFields> FFields;
    std::unique_ptr<TMPrintStyles> FStyles;
    bool FTextCondensed = false;
    std::vector<TMPrintField*> FBoundFields;
    std::vector<TMField*> FBoundDataFields;
};

#pragma once
// The band editor: the modal window in which an operator edits one band's
// rows, columns, text styles and fields. A list shows the items of one
// kind, a grid the current item's properties, and two pages the band as it
// prints in text mode and in graphic mode; the active page decides which
// properties are edited. While it is open the window is the band's editor,
// so every change of an item repaints that item and reaches the change
// notification. Size, splitter position and the last mode are kept in the
// current user's registry.
//
// The property table behind the grid (TFmMPrintBandEditorProps.cpp) reads
// typed values by the rules of each property: a text that does not fit a
// flag, an integer, an alignment or a rotation leaves the value as it was;
// an unreadable decimal and an unknown name raise, and the item keeps its
// value.

#include <functional>
#include <memory>

#include "library/controls/TMCustomGrid.h"
#include "library/foundation/TMEditStyle.h"
#include "library/print/TMPrintBand.h"
#include "platform/windows/Buttons.h"
#include "platform/windows/CheckBoxes.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/Forms.h"

class TMPrintProject;
class TMPrinter;
class TMPrintDocument;
class TMHeader;
class TMTextGrid;
class TKLVComboBox;
class TLabel;
class TPanel;
class TSplitter;
class TScrollBox;
class TStatusBar;
class TStrings;
class TMPrintBandTextPreview;
class TMPrintBandGraphPreview;

// The properties the grid can show; 0 ends a kind's list.
enum TMPrintBandEditorProp {
    mbepNone,
    mbepRowName,
    mbepRowActive,
    mbepRowTextHeight,
    mbepRowHeight,
    mbepColumnName,
    mbepColumnActive,
    mbepColumnTextWidth,
    mbepColumnWidth,
    mbepStyleName,
    mbepStyleFont,
    mbepStyleSpacing,
    mbepStyleLeftMargin,
    mbepStyleRightMargin,
    mbepStyleTopMargin,
    mbepStyleBottomMargin,
    mbepStyleFontQuality,
    mbepStyleBold,
    mbepStyleItalic,
    mbepStyleUnderline,
    mbepStyleStrikeOut,
    mbepStyleBreakFactor,
    mbepStyleCharSpacing,
    mbepFieldName,
    mbepFieldLines,
    mbepFieldTextFrameLeft,
    mbepFieldTextFrameTop,
    mbepFieldTextFrameRight,
    mbepFieldTextFrameBottom,
    mbepFieldAlignmentH,
    mbepFieldAlignmentV,
    mbepFieldRotation,
    mbepFieldColBegin,
    mbepFieldColEnd,
    mbepFieldRowBegin,
    mbepFieldRowEnd,
    mbepFieldStyle,
    mbepFieldFrameLeft,
    mbepFieldFrameTop,
    mbepFieldFrameRight,
    mbepFieldFrameBottom,
    mbepFieldFrameColor,
    mbepFieldBackground,
    mbepFieldBackgroundColor,
    mbepFieldPicture,
    mbepFieldPPI,
    mbepFieldOwnerDraw,
    mbepFieldAutoBreak,
    mbepFieldAdjustRows,
    mbepFieldStoreDetails,
    mbepFieldFinallyHidden,
};

// The two pages of the editor. A tab strip of two buttons over two panels,
// kept inside this window until the window layer has a page control.
class TBandEditorPages : public TWinControl {
    BRL_CLASS(TBandEditorPages, TWinControl)
    explicit TBandEditorPages(TComponent* owner);

    TPanel* Page(int index) const { return FPages[index]; }
    TSpeedButton* Tab(int index) const { return FTabs[index]; }
    int ActivePageIndex() const { return FActive; }
    // Asks OnChanging first when `notify`; OnChange follows the change.
    void SetActivePageIndex(int index, bool notify = false);
    void SetTabVisible(int index, bool visible);

    std::function<void(TObject* sender, bool& allow)> OnChanging;
    TNotifyEvent OnChange;

private:
    void Arrange();
    TPanel* FStrip;
    TPanel* FPages[2];
    TSpeedButton* FTabs[2];
    int FActive = 1;
};

class TFmMPrintBandEditor : public TForm, public TMPrintBandEditorHooks {
    BRL_CLASS(TFmMPrintBandEditor, TForm)
    static constexpr const char* RegistryKey = "Software\\Varnholt\\Rivelto\\Designer\\BandEditor";

    TFmMPrintBandEditor(TComponent* owner, TMPrintBand* band, TObject* sender, TNotifyEvent onChange,
                        TMPrintProject* project, bool graphicOnly);
    ~TFmMPrintBandEditor() override;

    TPanel* PanCtrls;
    TSpeedButton* SbRows;
    TSpeedButton* SbColumns;
    TSpeedButton* SbStyles;
    TSpeedButton* SbFields;
    TCheckBox* CbCondensed;
    TLabel* LblZoom;
    TKLVComboBox* CbZoom;
    TPanel* PanItems;
    TMHeader* HdItems;
    TMTextGrid* GrItems;
    TSpeedButton* SbNew;
    TSpeedButton* SbDel;
    TSpeedButton* SbUp;
    TSpeedButton* SbDown;
    TPanel* PamProperties;
    TMHeader* HdProperties;
    TMTextGrid* GrProperties;
    TSpeedButton* SbExit;
    TSpeedButton* SbPrint;
    TSplitter* Splitter;
    TBandEditorPages* PgCtrl;
    TPanel* TsText;
    TPanel* TsGraph;
    TScrollBox* SBText;
    TScrollBox* SBGraph;
    TStatusBar* StatusBar;
    TTimer* Timer;

    // --- the window ---
    void ReadSettings();
    void WriteSettings();
    void SetCurrSelection(TCollectionItem* item);
    bool GetTextMode() const;
    void BeginUpdate();
    void EndUpdate();
    bool GetUpdating() const { return FUpdateCount > 0; }
    void InvalidateSelection(TCollectionItem* item) override;
    void DescribeSelection();
    void DescribePosition();
    void ReselectSomething();
    void RecreateItemList();
    void RecreatePropList();
    void HidePropList(bool remember);
    void PrepareZoomCombo();
    void ReturnToPrevControl();
    void BuildTestDoc(TMPrinter* printer, TMPrintDocument* doc);

    TMPrintBand* Band() const { return FBand; }
    TCollectionItem* CurrSelection() const { return FCurrSelection; }
    int ItemKind() const { return FItemKind; }
    bool GraphicOnly() const { return FGraphicOnly; }
    TMPrintBandTextPreview* TextPreview() const { return FTextPreview.get(); }
    TMPrintBandGraphPreview* GraphPreview() const { return FGraphPreview.get(); }
    int PropRow(int kind) const { return FPropRow[kind]; }
    // The cursor's place for DescribePosition, in screen pixels; the
    // platform's cursor unless a test puts one.
    std::function<TPoint()> CursorPos;

    // --- the property table ---
    TMPrintBandEditorProp PropRowToProperty(int row) const;
    int GetPropRowCount() const;
    static AnsiString PropName(TMPrintBandEditorProp prop);
    static void GetPropEditStyle(TMPrintBandEditorProp prop, TMEditStyle& style, bool& allowEdit);
    void GetPropDropList(TStrings* list, TMPrintBandEditorProp prop) const;
    AnsiString RowPropText(TMPrintRow* row, TMPrintBandEditorProp prop, bool shown) const;
    AnsiString ColumnPropText(TMPrintColumn* column, TMPrintBandEditorProp prop, bool shown) const;
    AnsiString FieldPropText(TMPrintField* field, TMPrintBandEditorProp prop, bool shown) const;
    AnsiString StylePropText(TMPrintStyle* style, TMPrintBandEditorProp prop, bool shown) const;
    void RowPropAcceptText(TMPrintRow* row, TMPrintBandEditorProp prop, const AnsiString& text, int selIdx);
    void ColumnPropAcceptText(TMPrintColumn* column, TMPrintBandEditorProp prop, const AnsiString& text, int selIdx);
    void FieldPropAcceptText(TMPrintField* field, TMPrintBandEditorProp prop, const AnsiString& text, int selIdx);
    void StylePropAcceptText(TMPrintStyle* style, TMPrintBandEditorProp prop, const AnsiString& text, int selIdx);
    void RowPropButtonClick(TMPrintRow* row, TMPrintBandEditorProp prop, bool down);
    void ColumnPropButtonClick(TMPrintColumn* column, TMPrintBandEditorProp prop, bool down);
    void FieldPropButtonClick(TMPrintField* field, TMPrintBandEditorProp prop, bool down);
    void StylePropButtonClick(TMPrintStyle* style, TMPrintBandEditorProp prop, bool down);
    static bool ShowColorDlg(TColor& color);
    // The 16 custom colours the colour dialog offers.
    static const char* const CustomColors[16];

    // --- handlers ---
    void TimerTimer(TObject* sender);
    void CbZoomCloseUp(TObject* sender);
    void CbZoomExit(TObject* sender);
    void CbCondensedClick(TObject* sender);
    void PgCtrlChanging(TObject* sender, bool& allow);
    void PgCtrlChange(TObject* sender);
    void SbItemKindClick(TObject* sender);
    void GrItemsGetText(TMCustomGrid* sender, int col, int row, AnsiString& text);
    void GrItemsSelectCell(TObject* sender);
    void GrEnter(TObject* sender);
    void SbNewClick(TObject* sender);
    void SbDelClick(TObject* sender);
    void SbUpClick(TObject* sender);
    void SbDownClick(TObject* sender);
    void SbPrintClick(TObject* sender);
    void SbExitClick(TObject* sender);
    void DoWindowCloseExecute(TObject* sender);
    bool ActiveControlWantsEscape();
    void GrPropertiesNavigation(TMCustomGrid* sender, TMGridNavigation nav, int& col, int& row, int& leftCol,
                                int& topRow, bool& edMode, bool& handled);
    void GrPropertiesAcceptText(TMCustomGrid* sender, int col, int row, const AnsiString& value, int selIdx);
    void GrPropertiesButtonClick(TMCustomGrid* sender, int col, int row, bool& down);
    void GrPropertiesGetDropList(TMCustomGrid* sender, int col, int row, TStrings* strings, int& dropDownRows);
    void GrPropertiesGetEditStyle(TMCustomGrid* sender, int col, int row, TMEditStyle& style, bool& allowEdit);
    void GrPropertiesGetEditText(TMCustomGrid* sender, int col, int row, AnsiString& text);
    void GrPropertiesGetText(TMCustomGrid* sender, int col, int row, AnsiString& text);

private:
    void SetCondensedBox();
    int KindCount(int kind) const;
    TCollectionItem* KindItem(int kind, int index) const;
    int IndexOfCurrent() const;
    TSpeedButton* KindButton(int kind) const;
    AnsiString ItemPropText(TMPrintBandEditorProp prop, bool shown) const;
    void FormKeyDown(TObject* sender, int& key, TShiftState shift);
    void StartOnTheOpenCell();

    int FPropRow[4] = {0, 0, 0, 0};
    int FUpdateCount = 0;
    TCollectionItem* FCurrSelection = nullptr;
    TMPrintBand* FBand;
    TObject* FSender;
    TNotifyEvent FOnChange;
    TMPrintProject* FProject;
    int FItemKind = 3;
    TCollectionItem* FLastRow = nullptr;
    TCollectionItem* FLastColumn = nullptr;
    TCollectionItem* FLastField = nullptr;
    TCollectionItem* FLastStyle = nullptr;
    TWinControl* FLastGrid = nullptr;
    std::unique_ptr<TMPrintBandTextPreview> FTextPreview;
    std::unique_ptr<TMPrintBandGraphPreview> FGraphPreview;
    bool FGraphicOnly = false;
    // The stored bounds did not fit this screen's work area (a smaller
    // one, a larger scale) and were fitted for this run only: they are not
    // written back.
    bool FBoundsFitted = false;
};

// The modal run that TMPrintProject::ShowBandEditor reaches through the
// print engine's seam: the window is the band's editor while it is open.
void ExecuteBandEditorWindow(TMPrintProject* project, TMPrintBand* band);

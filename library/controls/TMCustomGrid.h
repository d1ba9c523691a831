#pragma once
// The class library's grid base: a virtual-data grid that stores no cell
// contents. Every question about a cell (text, colours, alignment, edit
// style, check state, tree level) goes through a virtual Do/Get operation
// whose base fires the published event of that purpose; the text grid, the
// data grid and the editors answer by overriding them.
//
// On the platform grid it adds: a column count and row count of its own
// that may be 0 (the platform grid keeps at least one of each), a current
// cell read through GetSelCol/GetSelRow that reports the cell being entered
// while OnSelectCell runs, multi-row selection with an anchor, one row
// height computed from the fonts of up to ten text lines, and columns
// bound to the active sections of a header, scrolling with it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "library/controls/KLVControlStyle.h"
#include "library/controls/TMPicList.h"
#include "library/controls/TMSections.h"
#include "library/controls/TMWallpaper.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TMEditStyle.h"
#include "library/foundation/TMGridMode.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"
#include "platform/windows/Grids.h"

class TMCustomGrid;

// The answer of CellHit: what part of a cell a point is on.
struct TMCellHit {
    bool InBorder = false;
    bool OnVertLine = false;
    bool OnHorzLine = false;
    bool InFirstColTab = false;
    bool InTree = false;
    bool OnTreeButton = false;
    bool InCheckArea = false;
    bool OnCheckbox = false;
    bool OnStateImage = false;
    bool OnImage = false;
    int Line = -1;  // the text line, -1 when not on the text
};

enum TMGridMultiRowCode { mgmrNone, mgmrAddRow, mgmrOnlyRow, mgmrToggleRow, mgmrAddRange, mgmrOnlyRange };

using TMGridGetTextEvent = std::function<void(TMCustomGrid* sender, int col, int row, AnsiString& text)>;
using TMGridGetAlignmentEvent = std::function<void(TMCustomGrid* sender, int col, int row, TMAlignment& al)>;
using TMGridGetColorsEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, TColor& bg, TColor& fg, bool highlighted)>;
using TMGridGetCheckStateEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, bool& checked, bool& enabled)>;
using TMGridGetCheckStateExEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, bool& checked, bool& enabled, bool& grayed)>;
using TMGridGetCheckTriStateEvent = std::function<void(TMCustomGrid* sender, int col, int row, bool& checked,
                                                       bool& triState, bool& enabled, bool& grayed)>;
using TMGridGetEditStyleEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, TMEditStyle& style, bool& allowEdit)>;
using TMGridGetEditLimitEvent = std::function<void(TMCustomGrid* sender, int col, int row, int& limit)>;
using TMGridChangeFontEvent = std::function<void(TMCustomGrid* sender, int col, int row, TFont* font)>;
using TMGridCellClickEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, int x, int y, TMouseButton button, TShiftState shift)>;
using TMGridGetTreeNodeStateEvent =
    std::function<void(TMCustomGrid* sender, int row, int& level, bool& hasChildren, bool& isExpanded)>;
using TMGridExpandOrCollapseTreeBranchEvent =
    std::function<void(TMCustomGrid* sender, int row, int& selRow, bool expand)>;
using TMGridNavigationEvent = std::function<void(TMCustomGrid* sender, TMGridNavigation nav, int& col, int& row,
                                                 int& leftCol, int& topRow, bool& edMode, bool& handled)>;
using TMGridAcceptTextEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, const AnsiString& value, int selIdx)>;
using TMGridButtonClickEvent = std::function<void(TMCustomGrid* sender, int col, int row, bool& down)>;
using TMGridGetGraphicNamesEvent =
    std::function<void(TMCustomGrid* sender, int& graphic1Width, int& graphic1Height, AnsiString& graphic1Name,
                       AnsiString& mask1Name, bool& makeGraphic1Grayed, int& graphic2Width, int& graphic2Height,
                       AnsiString& graphic2Name, AnsiString& mask2Name, bool& makeGraphic2Grayed, int col, int row)>;

using TMGridAcceptDateTimeEvent = std::function<void(TMCustomGrid* sender, int col, int row, TDateTime value)>;
using TMGridGetDropListEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, TStrings* strings, int& dropDownRows)>;
using TMGridPrepareCalendarEvent = std::function<void(TMCustomGrid* sender, int col, int row, TMCalendarData& calData)>;
using TMGridGetBoldDaysEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, int year, int month, TBrlSetOfIntegers* boldDays)>;

using TMGridGetImagesEvent = std::function<void(TMCustomGrid* sender, int row, int& statPic, int& statMask, int& pic,
                                                int& mask, bool highlighted)>;
using TMGridGetImagesExEvent =
    std::function<void(TMCustomGrid* sender, int col, int row, bool& showStatPic, bool& showPic, int& statPic,
                       int& statMask, int& pic, int& mask, bool highlighted)>;

using TMGridOwnerDrawImagesSpaceEvent = std::function<void(TMCustomGrid* sender, int& neededSpace, int col, int row)>;
using TMGridOwnerDrawImagesPaintEvent =
    std::function<void(TMCustomGrid* sender, TCanvas* canvas, const TRect& r, int col, int row, bool highlighted)>;

class TMInplaceEdit;

class TMCustomGrid : public TCustomGrid {
    BRL_CLASS(TMCustomGrid, TCustomGrid)
    static constexpr int MaxLinesPerRow = 10;

    explicit TMCustomGrid(TComponent* owner);
    explicit TMCustomGrid(HWND parentWindow);
    ~TMCustomGrid() override;

    // --- Properties ---------------------------------------------------------------------
    int Cols() const { return FCols; }
    int Rows() const { return FRows; }
    TMGridMode Mode() const { return FMode; }
    void SetMode(TMGridMode mode);
    TMGridStyle Style() const { return FStyle; }
    void SetStyle(TMGridStyle style);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool ThumbTracking() const { return FThumbTracking; }
    void SetThumbTracking(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    bool ShowEmptySelection() const { return FShowEmptySelection; }
    void SetShowEmptySelection(bool value);
    bool AlwaysWantChars() const { return FAlwaysWantChars; }
    void SetAlwaysWantChars(bool value) { FAlwaysWantChars = value; }
    bool Report() const { return FReport; }
    void SetReport(bool value) { FReport = value; }
    int GridLineSize() const { return FGridLineSize; }
    void SetGridLineSize(int size);
    bool ShowHorizontalLine() const { return FShowHorizontalLine; }
    void SetShowHorizontalLine(bool value);
    bool ShowVerticalLine() const { return FShowVerticalLine; }
    void SetShowVerticalLine(bool value);
    TColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(TColor color);
    bool AutoRowHeight() const { return FAutoRowHeight; }
    void SetAutoRowHeight(bool value);
    int LinesPerRow() const { return FLinesPerRow; }
    void SetLinesPerRow(int lines);
    int RowHeight() const { return DefaultRowHeight(); }
    // A different height turns AutoRowHeight off.
    void SetRowHeight(int height);
    int GraphicHeightReserve() const { return FGraphicHeightReserve; }
    void SetGraphicHeightReserve(int value);
    bool GraphicVerticalLayout() const { return FGraphicVerticalLayout; }
    void SetGraphicVerticalLayout(bool value);
    bool UniformImageBackground() const { return FUniformImageBackground; }
    void SetUniformImageBackground(bool value);
    TMPicList* PictureList() const { return FPictureList; }
    void SetPictureList(TMPicList* list);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* images);
    TCustomImageList* StateImages() const { return FStateImages; }
    void SetStateImages(TCustomImageList* images);
    int CheckboxWidth() const { return FCheckboxWidth; }
    void SetCheckboxWidth(int width);
    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style);
    TColor AeroColor(TKLVAeroColor which) const { return FAero.Get(which); }
    void SetAeroColor(TKLVAeroColor which, TColor value) { FAero.Set(*this, which, value, TKLVAeroRepaint::Standard); }
    TMWallpaper* Wallpaper() const { return FWallpaper; }
    void SetWallpaper(TMWallpaper* wallpaper);
    void WallpaperDetach(TMWallpaper* wallpaper);
    TMCustomHeader* Header() const { return FHeaderLink ? FHeaderLink->Header() : nullptr; }
    void SetHeader(TMCustomHeader* header);
    // The text line being painted or measured now.
    int PaintedLine() const { return FPaintedLine; }
    // The line the cell callbacks answer for (the editor paints the other
    // lines of a multi-line cell round the one it edits).
    void SetPaintedLine(int line) { FPaintedLine = line; }
    int TextLineHeight(int line) const { return FTextLineHeights[static_cast<size_t>(line)]; }
    // How many fonts the line heights have been measured in.
    int MeasuredFontCount() const { return static_cast<int>(FMeasuredFonts.size()); }

    // --- Updates and invalidation -------------------------------------------------------
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void InvalidateCellEx(int col, int row);
    void InvalidateColEx(int col);
    void InvalidateRowEx(int row);
    void Invalidate() override;
    bool MIsActiveControl();

    // --- Row height and header binding --------------------------------------------------
    void ComputeTextLineHeights();
    void AutoAdjustRowHeight();
    int CalcVisibleMaxRowCount();
    void AdjustToHeader();
    bool IsAdjustedToHeader();
    void SlaveNotify(TMSlave* slave, TMSlaveNotification notification, int index);
    void SlaveGetSize(TMSlave* slave, int& width, int& height);
    void SetBounds(int left, int top, int width, int height) override;

    // --- Multi-row selection ------------------------------------------------------------
    bool IsRowMultiSelected(int row);
    int GetMultiSelectedRowCount();
    int GetMultiSelectedRows(int index);
    int MRAnchor() const { return FMRAnchor; }
    void SetMRAnchor(int row);
    void MultiSelectRow(int row, bool select, bool exclusive);
    void MultiSelectAll(bool select);
    void MultiSelectRange(int from, int to, bool clearOthers, bool select);

    // --- Mouse (TMCustomGridMouse.cpp) ------------------------------------------------
    // The cell under a client (screen) point; a column or row outside the
    // grid becomes -1 and the answer is whether both are valid.
    bool ClientToCell(int x, int y, int& col, int& row);
    bool ScreenToCell(int x, int y, int& col, int& row);
    int PressedCol() const { return FPressedCol; }
    int PressedRow() const { return FPressedRow; }

    // --- Navigation (TMCustomGridNavigation.cpp) ----------------------------------------
    // Every user move of the current cell: the hook may change the target,
    // then the selection step applies to the row reached.
    void Navigate(TMGridNavigation nav, bool rowChangeOnly = false, TMGridMultiRowCode code = mgmrNone,
                  bool setAnchor = false);
    virtual void DoNavigation(TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow, bool& edMode);
    virtual void DefaultNavigation(TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow, bool& edMode);
    TWinControl* FindNextControlForParent(TWinControl* parent, TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent);
    void SetFocus() override;
    // A cell button or box was clicked: true when it took the value.
    bool EditButtonClick(int col, bool down);
    virtual void DoEditButtonClick(int col, int row, bool& down);
    // Closes the editor without taking its text.
    void CancelEditor();
    virtual void DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx);

    // --- The editor's side of editing (TMCustomGridEditing.cpp) ---------------------------
    // Cancels the editor, then navigates mgnEditCancelled.
    void DiscardEditor();
    // Hides the editor taking its text, then goes on to the next cell.
    void HideEditorGoForward();
    void HideEditorNoMove();
    // The editor reads its cell's style, check state and borders again.
    void UpdateEditorContents();
    void EditorChanged();
    // Whether the open editor has its list or calendar dropped down.
    bool GetExtendedEdition();
    AnsiString CurrentEditorText(int col, int row);
    // A list choice and a calendar date of the current cell.
    void DropSelect(int index, const AnsiString& value);
    void DateTimeSelect(TDateTime value);
    void GetDropList(TStrings* strings, int& dropDownRows);
    void PrepareCalendar(TMCalendarData& calData);
    void GetBoldDays(int year, int month, TBrlSetOfIntegers* boldDays);
    // The editor of the grid, once it was made.
    TMInplaceEdit* MInplaceEditor() const;
    virtual void DoAcceptDateTime(int col, int row, TDateTime value);
    virtual void DoGetDropList(int col, int row, TStrings* strings, int& dropDownRows);
    virtual void DoPrepareCalendar(int col, int row, TMCalendarData& calData);
    virtual void DoGetBoldDays(int col, int row, int year, int month, TBrlSetOfIntegers* boldDays);
    virtual void DoGetEditMask(int col, int row, AnsiString& mask);
    // Which image-list images a cell shows and their indices (-1: none):
    // OnGetImagesEx, else for column 0 OnGetImages.
    virtual void DoGetImages(int col, int row, bool& showStatPic, bool& showPic, int& statPic, int& statMask, int& pic,
                             int& mask, bool highlighted);
    // The space of a cell's owner-drawn images or named pictures; true
    // when there is any (then the image lists are not used for it).
    virtual bool DoOwnerDrawImagesGetSpace(int& space, int col, int row);
    // Paints them into their space; false when there was nothing to paint.
    virtual bool DoOwnerDrawImagesPaint(TCanvas* canvas, const TRect& r, int col, int row, bool highlighted);
    // The border of a cell that has one (GetCellBorderWidths): sunken in the
    // classic look, the control edges in Aero.
    virtual void DoPaintCellBorder(TCanvas* canvas, const TRect& r, TColor color);
    // Fills a part of a cell in its colour, or lets the wallpaper paint it
    // so that the picture scrolls with the cells; `origin` is the client
    // point the rectangle's top-left corner stands for.
    virtual void DoPaintBackground(TCanvas* canvas, const TRect& r, TPoint origin, TColor color);

    // --- Virtual operations -------------------------------------------------------------
    virtual TColor BackgroundColor(bool highlighted);
    virtual TColor ForegroundColor(bool highlighted);
    virtual TBrlSetOfIntegers* InternalMultiSelectedRows();
    virtual void InternalMultiSelectRow(int row, bool select);
    virtual void BeforeGroupPaint() {}
    virtual void AfterGroupPaint() {}
    virtual bool GetCellBorderWidths(int (&widths)[4], int col, int row);
    virtual bool CanProcessKeyDown(int key, TShiftState shift);
    virtual void ExpandOrCollapseTreeBranch(int row, bool expand);
    virtual void LastChanceAdjustAutoRowHeight(int&) {}
    virtual void GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed);
    virtual int GetEditedLine(int col, int row);
    virtual void DoChangeFont(int col, int row, TFont* font);
    virtual void DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit);
    virtual void DoCellClick(int col, int row, int x, int y, TMouseButton button, TShiftState shift);
    virtual void DoGetText(int col, int row, AnsiString& text);
    virtual void DoGetEditText(int col, int row, AnsiString& text);
    virtual void DoGetAlignment(int col, int row, TMAlignment& al);
    virtual void DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted);
    virtual void DoGetCellStatus(int col, int row, bool& highlighted, bool& focused, bool& focusWholeRow);
    virtual int GetSelCol();
    virtual int GetSelRow();
    virtual void SetSelCol(int value);
    virtual void SetSelRow(int value);
    virtual void SetCols(int value);
    virtual void SetRows(int value);
    virtual int GetTreeButtonSize();
    virtual bool TreeCapable();
    virtual int GetTreeNodeLevelAndState(int row, bool& hasChildren, bool& isExpanded);
    virtual int GetFirstColTab() { return 0; }
    // The tree squares of a row, one per level, taken from content's left.
    void PaintTreeStructure(TCanvas* canvas, TRect& content, int row, bool highlighted, bool focused);
    virtual void DoPaintTreeStructure(TCanvas* canvas, const TRect& r, int row, bool branchUp, bool branchDown,
                                      bool branchRight, bool hasChildren, bool expanded, bool highlighted,
                                      bool focused);
    // The check box of a cell in its rectangle: the look of the draw style.
    virtual void DoPaintCheckbox(TCanvas* canvas, const TRect& r, int col, int row, bool checked, bool triState,
                                 bool grayed, bool pressed);
    void DefaultPaintCheckbox(TCanvas* canvas, const TRect& r, int col, int row, bool checked, bool triState,
                              bool grayed, bool pressed);
    // What of the cell (col, row) the client point falls on, laid out as
    // the paint lays it; false when the point is outside the cell.
    virtual bool CellHit(int x, int y, int col, int row, TMCellHit& hit);
    virtual bool IsClickableCellArea(const TMCellHit& hit);

    // --- Events -------------------------------------------------------------------------
    TNotifyEvent OnSelectCell;
    TMGridNavigationEvent OnNavigation;
    TMGridButtonClickEvent OnButtonClick;
    TNotifyEvent OnAfterEdit;
    TMGridAcceptTextEvent OnAcceptText;
    TNotifyEvent OnTopLeftChanged;
    TNotifyEvent OnSizeChanged;
    TMGridGetTextEvent OnGetText;
    TMGridGetTextEvent OnGetEditText;
    TMGridGetAlignmentEvent OnGetAlignment;
    TMGridGetColorsEvent OnGetColors;
    TMGridGetCheckStateEvent OnGetCheckState;
    TMGridGetCheckStateExEvent OnGetCheckStateEx;
    TMGridGetCheckTriStateEvent OnGetCheckTriState;
    TMGridGetEditStyleEvent OnGetEditStyle;
    TMGridGetEditLimitEvent OnGetEditedLine;
    TMGridGetEditLimitEvent OnGetEditLimit;
    TMGridGetTextEvent OnGetEditMask;
    TMGridAcceptDateTimeEvent OnAcceptDateTime;
    TMGridGetDropListEvent OnGetDropList;
    TMGridPrepareCalendarEvent OnPrepareCalendar;
    TMGridGetBoldDaysEvent OnGetBoldDays;
    TNotifyEvent OnEditorChange;
    TMGridChangeFontEvent OnChangeFont;
    TMGridCellClickEvent OnCellClick;
    TMGridGetTreeNodeStateEvent OnGetTreeNodeState;
    TMGridExpandOrCollapseTreeBranchEvent OnExpandOrCollapseTreeBranch;
    TMGridGetGraphicNamesEvent OnGetGraphicNames;
    TMGridGetImagesEvent OnGetImages;
    TMGridOwnerDrawImagesSpaceEvent OnOwnerDrawImagesGetSpace;
    TMGridOwnerDrawImagesPaintEvent OnOwnerDrawImagesPaint;
    TMGridGetImagesExEvent OnGetImagesEx;
    // Which tree levels of a row go on below it (flags 0 to level); true
    // when it filled them, else the grid scans the rows below itself.
    std::function<bool(int row, unsigned char* treeBranches, int allocated, int level)> OnTreeBranches;
    std::function<void(bool& result, int key, TShiftState shift)> OnCanProcessKeyDown;

    // How many repaint requests reached the window (for the bulk-change
    // promise: one selection change of many rows is one repaint).
    int RepaintRequests() const { return FRepaintRequests; }
    const TRect& LastRepaintRect() const { return FLastRepaintRect; }

protected:
    bool SelectCell(int col, int row) override;
    bool CanGridAcceptKey(int key, TShiftState shift) override;
    bool CanEditShow() override;
    TInplaceEdit* CreateEditor() override;
    AnsiString GetEditText(int col, int row) override;
    // Empty unless the cell is editable.
    AnsiString GetEditMask(int col, int row) override;
    // The first assigned of OnGetCheckTriState, OnGetCheckStateEx and
    // OnGetCheckState, on the values given.
    void FireCheckStateEvents(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed);
    bool EditorTextWanted() override { return !FCancelling; }
    // The current cell is editable: a text style that allows editing.
    bool CurrentCellEditable(TMEditStyle* style = nullptr);
    // The current cell's length limit: 0 (none) unless the cell is editable.
    int GetEditLimit() override;
    virtual void DoGetEditLimit(int col, int row, int& limit);
    // Hands a changed text to DoAcceptEditText; a cancelled edit hands none.
    void SetEditText(int col, int row, const AnsiString& text) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void DoEnter() override;
    void DoExit() override;
    void WMGetDlgCode(TMessage& m);
    void MWMChar(TMessage& m);
    // The editor's text reaches the data when the editor closes, not at
    // every change: EN_CHANGE is answered here and goes no further.
    void MWMCommand(TMessage& m);
    void WMAfterGridEnter(TMessage& m);
    void WMGridHandleCreated(TMessage& m);
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void Paint() override;
    void TopLeftChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Only marks the double click pending: the grid reports it through
    // OnCellClick and mgnDblClick, never OnDblClick.
    void DblClick() override;
    void CreateWnd() override;
    TRect ClientRect() const override;
    // The cell's text, aligned within the cell less a margin.
    void PaintCellText(TCanvas* canvas, const TRect& rect, const AnsiString& text, TMAlignment al);

    void WMAdjustToHeader(TMessage& m);
    void WMAdjustHeader(TMessage& m);
    void GridCMFontChanged(TMessage& m);
    void GridCMEnabledChanged(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
    BRL_MESSAGE(WM_CHAR, MWMChar)
    BRL_MESSAGE(WM_COMMAND, MWMCommand)
    BRL_MESSAGE(WM_USER + 403, WMAfterGridEnter)
    BRL_MESSAGE(WM_USER + 404, WMGridHandleCreated)
    BRL_MESSAGE(WM_USER + 401, WMAdjustToHeader)
    BRL_MESSAGE(WM_USER + 402, WMAdjustHeader)
    BRL_MESSAGE(CM_FONTCHANGED, GridCMFontChanged)
    BRL_MESSAGE(CM_ENABLEDCHANGED, GridCMEnabledChanged)
    BRL_MESSAGE_MAP_END(TCustomGrid)

private:
    // The image-list images of a cell: whether each shows, its indices and
    // the widths they take.
    struct TCellImages {
        bool ShowStat = false, ShowPic = false;
        int StatPic = -1, StatMask = -1, Pic = -1, Mask = -1;
        int StatWidth() const;
        int PicWidth() const;
        TCustomImageList* StateList = nullptr;
        TCustomImageList* PicList = nullptr;
    };
    TCellImages CellImages(int col, int row, bool highlighted);
    // The two named pictures of a cell as OnGetGraphicNames gives them.
    struct TGraphicNames {
        int Width[2], Height[2];
        AnsiString Name[2], Mask[2];
        bool Grayed[2] = {false, false};
        bool Shown(int i) const { return Width[i] > 0 && Height[i] > 0; }
    };
    TGraphicNames GraphicNames(int col, int row);
    void PaintCellImages(TCanvas* canvas, const TCellImages& images, int left, const TRect& content, TColor bg);
    void Init();
    void InvalidateArea(int col, int row, bool wholeCol, bool wholeRow);
    // Marks a repaint of part of the window, counting it; a bulk change
    // collects them into one.
    void RequestRepaint(const TRect& rect);
    void FireSelectCell();
    void RepaintFocusParts();
    bool TreeKey(int key, TShiftState shift);
    void KeyTableMove(int key, TShiftState shift);
    int PageStep(int from, bool forward, bool columns);

    int FPressedCol = -1, FPressedRow = -1;
    bool FDblClickPending = false;
    int FCheckboxWidth;
    std::unique_ptr<TBrlSetOfIntegers> FMultiSelected;
    int FMRAnchor = -1;
    bool FHideSelection = true;
    bool FShowEmptySelection = false;
    bool FAlwaysWantChars = false;
    bool FReadOnly = false;
    int FUpdateCount = 0;
    TMGridMode FMode = mgmNormal;
    TMGridStyle FStyle = mgsCellSelect;
    bool FThumbTracking = false;
    int FPendingCol = -1, FPendingRow = -1;
    bool FSelectGuard = false;
    int FCols = 0;
    int FRows = 0;
    bool FAutoRowHeight = true;
    int FLinesPerRow = 1;
    TCustomImageList* FStateImages = nullptr;
    TCustomImageList* FImages = nullptr;
    TMSlave* FHeaderLink = nullptr;
    int FGridLineSize = 1;
    bool FShowHorizontalLine = true;
    bool FShowVerticalLine = true;
    TColor FGridLineColor = clBtnFace;
    mutable int FLastControlWidth = -1;
    mutable int FLastClientWidth = -1;
    TMWallpaper* FWallpaper = nullptr;
    bool FReport = false;
    int FTextLineHeights[MaxLinesPerRow] = {};
    // The measuring canvas, kept, and the "Wg" height of each font it has
    // measured, so that a paint does not build a canvas to measure.
    std::unique_ptr<TDeviceContext> FMeasureContext;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    std::map<std::tuple<std::string, int, int, unsigned, int, int>, int> FMeasuredFonts;
    int FPaintedLine = 0;
    TRect FPaintedGridRect{0, 0, 0, 0};
    bool FInPaint = false;
    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    TKLVAeroColors FAero;
    int FGraphicHeightReserve = 16;
    bool FGraphicVerticalLayout = false;
    bool FUniformImageBackground = false;
    TMPicList* FPictureList = nullptr;
    // A bulk selection change in progress: its repaints wait for its end.
    int FBulkLevel = 0;
    bool FBulkRepaintDue = false;
    TRect FBulkRect{0, 0, 0, 0};
    int FRepaintRequests = 0;
    TRect FLastRepaintRect{0, 0, 0, 0};
    bool FDestroying = false;
    bool FCancelling = false;
    bool FAccepting = false;
};

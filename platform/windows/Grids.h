#pragma once
// The platform's grid: columns of their own widths, rows of one height, a
// current cell and a scrolled view, painted cell by cell through DrawCell.
// It is narrow because only the class library's grid stands on it: no
// fixed rows or columns, no grid lines of its own (width 0), no default
// drawing, and three options.
//
// - The current cell (Col, Row) moves only after SelectCell agreed, and
//   is then scrolled into view.
// - TopRow and LeftCol are the first visible row and column; every change
//   of them calls TopLeftChanged. The window's own scroll bars go by rows
//   and columns; a bar that appears narrows the client area, and the view
//   is laid out again on the WM_SIZE that follows.
// - The left button selects the cell under the pointer; while it is held,
//   moving selects the cell under it and timer 1 scrolls when the pointer
//   is above or below the cells.

#include <vector>

#include "platform/windows/Controls.h"
#include "platform/windows/InplaceEdit.h"
#include "platform/windows/WindowFrame.h"

enum TGridOption { goEditing, goTabs, goThumbTracking };

class TGridOptions {
public:
    TGridOptions() = default;
    TGridOptions(std::initializer_list<TGridOption> options) {
        for (auto o : options) Include(o);
    }
    bool Contains(TGridOption o) const { return FBits & (1u << o); }
    TGridOptions& Include(TGridOption o) {
        FBits |= 1u << o;
        return *this;
    }
    TGridOptions& Exclude(TGridOption o) {
        FBits &= ~(1u << o);
        return *this;
    }
    bool operator==(const TGridOptions&) const = default;

private:
    unsigned FBits = 0;
};

enum TGridDrawStateFlag { gdSelected, gdFocused };

class TGridDrawState {
public:
    bool Contains(TGridDrawStateFlag f) const { return FBits & (1u << f); }
    TGridDrawState& Include(TGridDrawStateFlag f) {
        FBits |= 1u << f;
        return *this;
    }

private:
    unsigned FBits = 0;
};

struct TGridCoord {
    int X = -1;
    int Y = -1;
};

// One direction of the view: where the cells end within the client area
// (GridBoundary), how far the client area goes (GridExtent), the first
// shown cell and the last one shown whole.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;
    int GridBoundary = 0;
    int GridExtent = 0;
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;
    int GridCellCount = 0;
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

class TCustomGrid : public TCustomControl {
    BRL_CLASS(TCustomGrid, TCustomControl)
    static constexpr uintptr_t SelectingTimer = 1;
    static constexpr unsigned SelectingInterval = 60;

    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    int ColCount() const { return static_cast<int>(FColWidths.size()); }
    // At least 1.
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int count);
    int FixedCols() const { return 0; }
    int FixedRows() const { return 0; }
    int ColWidths(int col) const { return FColWidths.at(static_cast<size_t>(col)); }
    void SetColWidths(int col, int width);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int GridLineWidth() const { return 0; }
    bool DefaultDrawing() const { return false; }
    const TGridOptions& Options() const { return FOptions; }
    void SetOptions(const TGridOptions& options);

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    void SetCol(int col) { MoveCurrent(col, FRow); }
    void SetRow(int row) { MoveCurrent(FCol, row); }
    // Both at once: one SelectCell question.
    void FocusCell(int col, int row) { MoveCurrent(col, row); }
    int TopRow() const { return FTopRow; }
    void SetTopRow(int row) { MoveTopLeft(FLeftCol, row); }
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int col) { MoveTopLeft(col, FTopRow); }
    // The rows (columns) shown whole from TopRow (LeftCol); at least 1
    // while any of one shows.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // The largest TopRow (LeftCol) that still fills the view.
    int MaxTopRow() const;
    int MaxLeftCol() const;

    // The editor host. The grid opens its editor on the current cell when
    // CanEditShow agrees; a typed character or F2 opens it with goEditing.
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool value) {
        if (value) ShowEditor();
        else HideEditor();
    }
    virtual void ShowEditor();
    // Hands the editor's text to SetEditText, then hides it.
    virtual void HideEditor();
    // Reloads the editor from GetEditText.
    virtual void InvalidateEditor();
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

    TRect CellRect(int col, int row) const;
    // The cell at a client point; -1 for a coordinate past the cells.
    TGridCoord MouseCoord(int x, int y) const;
    void CalcDrawInfo(TGridDrawInfo& info) const;

protected:
    // Asked before the current cell moves there; false keeps it.
    virtual bool SelectCell(int col, int row);
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    virtual void TopLeftChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    // Whether a key the grid would take is welcome now.
    virtual bool CanGridAcceptKey(int key, TShiftState shift);
    virtual bool CanEditShow();
    virtual TInplaceEdit* CreateEditor();
    virtual AnsiString GetEditText(int col, int row);
    // The edit mask of a cell (EditMask.h); empty: none.
    virtual AnsiString GetEditMask(int col, int row);
    virtual void SetEditText(int col, int row, const AnsiString& text);
    // Whether the editor's text is checked against its mask before it is
    // handed on; a text about to be dropped need not be.
    virtual bool EditorTextWanted() { return true; }
    // 0: no limit.
    virtual int GetEditLimit();
    // Lays the editor on the current cell.
    void PlaceEditor();
    // The view changed size: the bars and the view follow.
    virtual void ClientSizeChanged();

    void Paint() override;
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    void MoveCurrent(int col, int row);
    void MoveTopLeft(int leftCol, int topRow);
    // Scrolls so that the current cell shows whole.
    void ClampInView();
    void UpdateScrollRange();
    bool Selecting() const { return FSelecting; }
    // Ends the selecting state and kills its timer.
    void StopSelecting();

    void WMGetDlgCode(TMessage& m);
    void WMVScroll(TMessage& m);
    void WMHScroll(TMessage& m);
    void WMTimer(TMessage& m);
    void WMSize(TMessage& m);
    void WMKillFocus(TMessage& m);
    void WMSetFocus(TMessage& m);
    void WMChar(TMessage& m);
    // The editor's EN_CHANGE: its text goes to SetEditText at once.
    void WMCommand(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_CHAR, WMChar)
    BRL_MESSAGE(WM_COMMAND, WMCommand)
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
    BRL_MESSAGE(WM_VSCROLL, WMVScroll)
    BRL_MESSAGE(WM_HSCROLL, WMHScroll)
    BRL_MESSAGE(WM_TIMER, WMTimer)
    BRL_MESSAGE(WM_SIZE, WMSize)
    BRL_MESSAGE(WM_KILLFOCUS, WMKillFocus)
    BRL_MESSAGE(WM_SETFOCUS, WMSetFocus)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    friend class TInplaceEdit;
    void InvalidateCell(int col, int row);
    int ScrollTarget(int code, int bar, int current, int page, int max);

    std::vector<int> FColWidths{64};
    int FRowCount = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    TGridOptions FOptions;
    int FCol = 0;
    int FRow = 0;
    int FTopRow = 0;
    int FLeftCol = 0;
    bool FSelecting = false;
    int FLastMouseY = 0;
    int FLastMouseX = 0;
    bool FUpdatingBars = false;
    bool FEditorMode = false;
    TInplaceEdit* FInplaceEdit = nullptr;
};

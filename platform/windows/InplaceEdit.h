#pragma once
// The in-place edit a grid lays over its current cell: a one-line edit
// box of the toolkit with the selection, read-only and length limit a
// grid sets. The keys that move between cells (Up, Down, Page Up, Page
// Down, Tab, Esc, Enter) go on to the grid, so the grid decides.
//
// An edit mask (EditMask.h) shapes what may be typed; ValidateEdit checks
// the text against it before the grid takes it. The formatting rectangle
// keeps the text inside margins, and PaintWindow paints under the text, so
// a derived editor draws its buttons and borders around it. The mouse
// reaches the toolkit's edit after MouseDown/MouseMove/MouseUp unless a
// derived editor consumes the message in WndProc.

#include "platform/EditMask.h"
#include "platform/windows/Controls.h"

class TCustomGrid;

class TInplaceEdit : public TWinControl {
    BRL_CLASS(TInplaceEdit, TWinControl)
    explicit TInplaceEdit(TCustomGrid* grid);
    ~TInplaceEdit() override;

    TCustomGrid* Grid() const { return FGrid; }
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    int SelStart() const;
    int SelLength() const;
    void SetSel(int start, int length);
    void SelectAll();
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // 0: no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    const AnsiString& EditMask() const { return FEditMask; }
    void SetEditMask(const AnsiString& mask);
    // Raises (ValidateError) when a mask is set and the text does not fit it.
    void ValidateEdit();
    // The text as shown, blanks of the mask included.
    AnsiString ShownText() const;
    // The text keeps inside these margins of the client area (the
    // formatting rectangle: left, top, right, bottom).
    void SetTextRect(const TRect& rect);
    TRect TextRect() const { return FTextRect; }
    // Mask, limit and text from the grid's current cell.
    virtual void UpdateContents();
    // A character typed on the grid that opened the editor: it replaces
    // the whole text, as a typed character replaces a selection.
    void TypeChar(char c);
    // Called after every change of the text; the grid then hears
    // WM_COMMAND with EN_CHANGE.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void WndProc(TMessage& message) override;
    // A text that does not fit the mask: the platform's own error; the
    // class library raises its own.
    virtual void ValidateError();
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    // The text changed (by the user or by the program).
    virtual void Change();
    void WMGetDlgCodeEdit(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeEdit)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    friend class TInplaceEditWidget;
    void Apply();
    void PaintUnderText(TCanvas& canvas) { PaintWindow(canvas); }

    TCustomGrid* FGrid;
    AnsiString FText;
    bool FReadOnly = false;
    int FMaxLength = 0;
    AnsiString FEditMask;
    TEditMask FMask;
    TRect FTextRect{0, 0, 0, 0};
    bool FTextRectSet = false;
};

#pragma once
// The in-place edit a grid lays over its current cell: a one-line edit
// box of the toolkit with the selection, read-only and length limit a
// grid sets. The keys that move between cells (Up, Down, Page Up, Page
// Down, Tab, Esc, Enter) go on to the grid, so the grid decides.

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
    // A character typed on the grid that opened the editor: it replaces
    // the whole text, as a typed character replaces a selection.
    void TypeChar(char c);
    // Called after every change of the text.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    // The text changed (by the user or by the program).
    virtual void Change();
    void WMGetDlgCodeEdit(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeEdit)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    void Apply();

    TCustomGrid* FGrid;
    AnsiString FText;
    bool FReadOnly = false;
    int FMaxLength = 0;
};

#pragma once
// The platform's combo box: a field that shows the selected item and a
// list of the items that drops down below it. In the list styles the field
// cannot be typed into; the items are plain text or drawn by the control
// (csOwnerDrawFixed, DrawItem), all of one height. In csDropDown the field
// is a one-line text the user types into (MaxLength characters at most,
// 0: no limit): the selection is the item equal to the text, or none, and
// every typed change is a change (OnChange); a text set by the program is
// not. The field's text is edited by the combo box itself, so its keys
// take the layer's one pipeline and the combo box stays the control that
// has the focus.
//
// - The dropped list is a toolkit popup: it takes the keyboard and the
//   mouse from the form, and a press outside it closes it without a choice
//   (the press itself goes nowhere else). Its keys still reach the combo
//   box through the layer's key pipeline, as if typed on the field, so the
//   form's shortcuts and dialog keys see them and can ask DroppedDown().
// - The combo box tells itself what happened as its parent would reflect
//   it: CN_COMMAND with the notification in the high word of WParam
//   (CBN_DROPDOWN before the list shows, CBN_SELCHANGE when a choice
//   changed the selection, CBN_EDITCHANGE when typing changed the text,
//   CBN_CLOSEUP once the list is hidden). The base handling turns them
//   into DropDown, Change and Click (a typed change is no click).
// - The window is as high as its field. SetWindowPos takes a height
//   measured from the top of the field to the bottom of the dropped list,
//   as the platform's combo windows do: the part below the field is the
//   list's room. Without it the list is DropDownCount items high.

#include <memory>

#include "platform/TStrings.h"
#include "platform/windows/Controls.h"
#include "platform/windows/ListBox.h"

// The notifications of a combo box (the high word of CN_COMMAND's WParam).
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_EDITCHANGE = 5;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;

enum TComboBoxStyle { csDropDownList, csOwnerDrawFixed, csDropDown };

// The screen rectangle of the monitor nearest to a screen point.
TRect MonitorRectNearest(TPoint screenPoint);

class TComboDropDown;

class TCustomComboBox : public TCustomControl {
    BRL_CLASS(TCustomComboBox, TCustomControl)
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TStrings* Items() const;
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    AnsiString Text() const { return FText; }
    void SetText(const AnsiString& text);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    // The height of a list item.
    virtual int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = length < 0 ? 0 : length; }
    // The selected part of the typed text (csDropDown): its start, which
    // the caret stands at or after, and its length.
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }
    void SetSelStart(int start);
    void SetSelLength(int length);
    void SelectAll();
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int count) { FDropDownCount = count < 1 ? 1 : count; }

    bool DroppedDown() const;
    void SetDroppedDown(bool dropped);
    // The dropped list's window, made on the first drop (null before).
    TWinControl* DropDownWindow() const;
    // The list item under the mouse or the keys while the list is open.
    int DropDownIndex() const;

    // Moves the window; `height` reaches from the field's top to the
    // bottom of the dropped list.
    void SetWindowPos(int left, int top, int width, int height);

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;

    // The window's own answer to the keys KeyDown and KeyPress left.
    void DefaultHandler(TMessage& message) override;

protected:
    // Paints one item of the list or of the field (index -1: none) on a
    // canvas whose brush and font colour fit the state; an owner-drawn
    // combo box draws it itself.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    // The canvas DrawItem paints on (the field's or the list's).
    TCanvas* ItemCanvas() const { return FItemCanvas; }
    virtual void DropDown();
    virtual void Change();

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoEnter() override;
    void DoExit() override;
    void CNCommand(TMessage& m);
    void WMGetDlgCodeCombo(TMessage& m);
    void WMKillFocusCombo(TMessage& m);
    void CMCancelModeCombo(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CN_COMMAND, CNCommand)
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeCombo)
    BRL_MESSAGE(WM_KILLFOCUS, WMKillFocusCombo)
    BRL_MESSAGE(CM_CANCELMODE, CMCancelModeCombo)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    friend class TComboDropDown;
    void Notify(int code);
    // Selects by the user's choice: CBN_SELCHANGE when it changed.
    void Choose(int index);
    // Hides the list; `accept` takes its highlighted item.
    void CloseUp(bool accept);
    bool ListKey(int key, TShiftState shift);
    void SelectByChar(char c);
    bool Editable() const { return FStyle == csDropDown; }
    // The typed text's keys: true when the key was the field's.
    bool EditKey(int key, TShiftState shift);
    void TypeChar(char c);
    // Replaces the selected part with `text` and tells of the change.
    void ReplaceSelection(const AnsiString& text);
    // The caret moves to `position`; with `extend`, the selection's other
    // end stays where it was.
    void MoveCaret(int position, bool extend);
    void PaintText(TCanvas& canvas, const TRect& field);
    void PaintItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state);
    int ListRoom() const;

    std::unique_ptr<TStrings> FItems;
    int FItemIndex = -1;
    AnsiString FText;
    TComboBoxStyle FStyle = csDropDownList;
    int FItemHeight = 16;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    int FSelStart = 0;
    int FSelLength = 0;
    int FCaret = 0;     // the caret: FSelStart or FSelStart + FSelLength
    int FListRoom = 0;  // from SetWindowPos; 0: DropDownCount items
    TComboDropDown* FDropDown = nullptr;
    TCanvas* FItemCanvas = nullptr;
};

#pragma once
// The filter panel: a scrolling control that shows a set of filters as a
// flowing row of buttons, one per TMFilterButton.
//
// The panel owns the buttons, the picture list, the fonts of the shortcut
// and caption parts and the click and close events; it lays the buttons out
// in rows of equal height that wrap at the client width and scroll
// vertically. The painting, the mouse and the in-place editor build on it.

#include <functional>
#include <memory>

#include "library/controls/TMAutoScrollingControl.h"
#include "library/controls/TMFilterButtons.h"
#include "platform/windows/Forms.h"

class TMPicList;
class TPopupMenu;
class TMenuItem;
class TMFilterEdit;

// Where an in-place edit of a filter text stands.
enum TMFilterEditStatus { fesInit = 0, fesEdit = 1, fesExit = 2, fesCancel = 3 };

// Asks the panel to end editing. WParam: 1 gives the focus back to the
// control that had it before, 0 leaves it. LParam: 0 ends editing, else the
// index + 1 of the editable button to edit next.
constexpr UINT WM_MADVFILTERPANELEDITLOSTFOCUS = WM_USER + 498;

using TMAdvFilterButtonEvent = std::function<void(TObject* sender, TMFilterButton* filterButton)>;
// Asks for the menu item `index` of a button: leaving endOfItems true ends the list.
using TMAdvFilterPanelGetBtnMenuItemEvent = std::function<void(TObject* sender, TMFilterButton* filterButton, int index,
                                                               bool& endOfItems, int& itemValue, AnsiString& itemText)>;
using TMAdvFilterPanelBtnMenuItemClickEvent =
    std::function<void(TObject* sender, TMFilterButton* filterButton, int itemValue)>;
// A right click: the button under it, or none over empty space, in client coordinates.
using TMAdvFilterPanelMenuPopupEvent = std::function<void(TObject* sender, TMFilterButton* filterButton, int x, int y)>;
using TMAdvFilterButtonEditEvent = std::function<void(TObject* sender, TMFilterButton* filterButton,
                                                      const AnsiString& text, TMFilterEditStatus editStatus)>;
// A key typed in the editor: a handler that moves `btnIdx` to another
// editable button sends the editor there.
using TMAdvFilterButtonNavEvent = std::function<void(TObject* sender, int& btnIdx, char16_t key)>;

class TMAdvFilterPanel : public TMAutoScrollingControl {
    BRL_CLASS(TMAdvFilterPanel, TMAutoScrollingControl)
    explicit TMAdvFilterPanel(TComponent* owner);
    ~TMAdvFilterPanel() override;

    TMFilterButtons* Buttons() const { return FButtons.get(); }
    // Copies the given collection; nothing for none.
    void SetButtons(const TMFilterButtons* buttons);
    // EMCtrlsError 536 when none has the name.
    TMFilterButton* ButtonByName(const AnsiString& name) const { return FButtons->ByName(name); }
    TMFilterButton* FindButton(const AnsiString& name) const { return FButtons->Find(name); }

    TMPicList* PictureList() const { return FPictureList; }
    void SetPictureList(TMPicList* list);

    int BtnHorzSpace() const { return FBtnHorzSpace; }
    void SetBtnHorzSpace(int value);  // 1..100
    int BtnVertSpace() const { return FBtnVertSpace; }
    void SetBtnVertSpace(int value);  // 1..100
    int BtnCloseSize() const { return FBtnCloseSize; }
    void SetBtnCloseSize(int value);  // 7..100
    int IconWidth() const { return FIconWidth; }
    void SetIconWidth(int value);  // 1..100
    int IconHeight() const { return FIconHeight; }
    void SetIconHeight(int value);  // 1..100
    int RoundedEdges() const { return FRoundedEdges; }
    void SetRoundedEdges(int value);  // 0..2
    bool RightAlignButtons() const { return FRightAlignButtons; }
    void SetRightAlignButtons(bool value);
    TFont* ShortcutFont() const { return FShortcutFont.get(); }
    void SetShortcutFont(const TFont* font) { FShortcutFont->Assign(font); }
    TFont* CaptionFont() const { return FCaptionFont.get(); }
    void SetCaptionFont(const TFont* font) { FCaptionFont->Assign(font); }

    // The content height H, the gap G between parts and the inner margin M
    // of every button, which is H + 2G + 2M high.
    void GetElementSpacing(int& contentHeight, int& gap, int& margin) const;
    int ButtonHeight() const;
    // Measures every button and places it in its row.
    void CalculateBtnRects();
    // The five parts of one button, in content coordinates.
    void RecalculateBtnParts(TRect& shortcut, TRect& picture, TRect& caption, TRect& text, TRect& close,
                             const TMFilterButton* button) const;
    // The height `rows` rows need; 0 rows: the height of the buttons laid out.
    int NeedsHeightForFilterButtons(int rows) const;
    int GetTotalWidth() const override;
    int GetTotalHeight() const override;

    TColor HotCloseColor() const { return FHotCloseColor; }
    void SetHotCloseColor(TColor value) { SetPaintColor(FHotCloseColor, value); }
    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor value) { SetPaintColor(FButtonColor, value); }
    TColor AccentedColor() const { return FAccentedColor; }
    void SetAccentedColor(TColor value) { SetPaintColor(FAccentedColor, value); }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value) { SetPaintColor(FFrameColor, value); }
    TColor FocusColor = TColor(14120960);
    TColor MenuColor = clBtnFace;
    AnsiString CloseFilterHint;
    bool SmartMouseWheel = true;

    struct TButtonColors {
        TColor Frame, Fill, CrossBack, CrossGlyph;
    };
    // The colours of one button in the given state.
    TButtonColors AdjustButtonColors(const TMFilterButton* button, bool hot, bool hotOnCross, bool pressed,
                                     bool pressedOnCross) const;
    // The button under the pointer and the one held down (-1: none), each
    // with whether it is on the cross; the mouse sets them.
    int HotIndex() const { return FHotIndex; }
    bool HotOnCross() const { return FHotOnCross; }
    int PressedIndex() const { return FPressedIndex; }
    void SetPressed(int index, bool onCross);

    enum TMFilterButtonPart { fbpNone = 0, fbpShortcut, fbpPicture, fbpCaption, fbpText, fbpClose };
    static bool RectHit(int x, int y, const TRect& r);
    // Client coordinates: only points where the panel's own window is on top.
    bool TestPanelHit(int x, int y);
    // The index of the button under a client point (-1: none), the part hit
    // and whether the button is cut by the top or bottom of the client area.
    int TestBtnHit(int x, int y, TMFilterButtonPart& part, bool& partlyHidden);
    // Lights a button (-1: none) and shows its hint, or the cross's.
    void SetHighlightedBtn(int index, bool onCross);
    // Holds the mouse while the pointer is over the panel, and takes the
    // application's wheel messages for itself while a bar can scroll.
    void BeginBetterMouseCapture();
    void EndBetterMouseCapture(bool keepCapture);
    // Shows the press of a button for 100 ms on the platform clock.
    void EmulateBtnClick(int index, bool onCross, bool update);
    static constexpr int PressShownMs = 100;
    // Brings a button into view.
    void ScrollBtnInView(int index);
    bool CanFocus() const override { return false; }

    TMAdvFilterButtonEvent OnFilterButtonClick;
    TMAdvFilterButtonEvent OnFilterButtonClose;
    TMAdvFilterPanelMenuPopupEvent OnFilterPanelMenuPopup;
    TMAdvFilterPanelGetBtnMenuItemEvent OnGetBtnMenuItem;
    TMAdvFilterPanelBtnMenuItemClickEvent OnBtnMenuItemClick;
    // The start, every change and the end of an in-place edit. With a
    // handler the panel stores nothing: the handler applies the text.
    TMAdvFilterButtonEditEvent OnFilterButtonEdit;
    TMAdvFilterButtonNavEvent OnGetNextFilterEditOnKey;

    TFont* MenuFont() const { return FMenuFont.get(); }
    void SetMenuFont(const TFont* font) { FMenuFont->Assign(font); }
    // The button's menu of values, from OnGetBtnMenuItem, under the button;
    // false when no item came. Returns when the menu closes.
    bool ShowBtnMenu(TMFilterButton* button);
    // Pops a menu up at a client point held inside the client area; a plain
    // menu is kept from the visual style's menu hook.
    void PopupMenuAtClientPoint(TPopupMenu* menu, int x, int y, bool plainMenu);
    // Measures (keeping the widest caption) or paints one item; its caption
    // width (the widest when painting) + 6.
    int SizeOrPaintBtnMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, bool paint, bool selected);
    // The menu shown last, until the next one or the panel goes.
    TPopupMenu* BtnMenu() const { return FBtnMenu.get(); }

    // Repaints one button (-1 or out of range: nothing).
    virtual void InvalidateBtn(int index);
    void CalcAutoRange() override;

    // The one operation that opens the editor on an editable button, moves
    // it to another or (index -1) closes it; Refocus gives the focus back to
    // the control that had it before editing began.
    void SetFilterEdit(int index, bool refocus, bool caretToEnd);
    void DoCloseEdit() { SetFilterEdit(-1, true, false); }
    // Cancels the edit (of `button` only, when given); false when there was
    // nothing to cancel.
    bool CancelEdit(TMFilterButton* button, bool refocus);
    // The open editor, or none.
    TMFilterEdit* FilterEdit() const { return FEditor; }
    // Lays the editor over its button's text part; editing ends when the
    // button is gone.
    void AdjustEditorBounds();
    void ScrollEditorInView();
    // The next editable button from the edited one, wrapping; -1 for none.
    int FindNextFilterEdit(bool forward) const;
    int GetNextFilterEditOnKey(char16_t key);

    // The mouse and the menus open and close the editor through these,
    // never moving the focus themselves.
    virtual bool OpenEditor(TMFilterButton* button, bool caretToEnd);
    virtual void CloseEditor();
    virtual bool ShowButtonMenu(TMFilterButton* button) { return ShowBtnMenu(button); }
    virtual void PressEmulation(TMFilterButton* button, bool onCross, bool update);

protected:
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& message) override;
    void UpdatePosition() override;
    void WMMAdvFilterPanelEditLostFocus(TMessage& message);
    // Every scroll repaints the client area.
    bool CanScrollControlImage() const override { return false; }
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TMFilterEdit;
    void SetLayoutValue(int& field, int value, int low, int high);
    void SetPaintColor(TColor& field, TColor value);
    bool IsValidIndex(int index) const { return FButtons && index >= 0 && index < FButtons->Count(); }
    void PaintButton(TCanvas& canvas, int index);
    bool IsWorking() const;
    void WheelHook(TMessage& message, HWND window, bool& handled);
    void BtnMenuItemClick(TObject* sender);
    void FontsChanged(TObject*);
    void PlaceRightAligned(int clientWidth);

    std::unique_ptr<TMFilterButtons> FButtons;
    // Owned; freed through SetFilterEdit, which clears the field first.
    TMFilterEdit* FEditor = nullptr;
    std::unique_ptr<TFont> FShortcutFont;
    std::unique_ptr<TFont> FCaptionFont;
    std::unique_ptr<TFont> FMenuFont;
    std::unique_ptr<TPopupMenu> FBtnMenu;
    TMFilterButton* FMenuButton = nullptr;
    int FMenuWidest = 0;
    TNotifyEvent FSavedFontChange;
    TMPicList* FPictureList = nullptr;
    int FBtnHorzSpace = 8;
    int FBtnVertSpace = 8;
    int FBtnCloseSize = 16;
    int FIconWidth = 16;
    int FIconHeight = 16;
    int FRoundedEdges = 2;
    bool FRightAlignButtons = false;
    TColor FHotCloseColor = clBlack;
    TColor FButtonColor = TColor(16777215);
    TColor FAccentedColor = TColor(15196159);
    TColor FFrameColor = TColor(10526880);
    int FHotIndex = -1;
    bool FHotOnCross = false;
    int FPressedIndex = -1;
    bool FPressedOnCross = false;
    // Where the pointer first reached a button (-1: unset).
    int FHoverX = -1;
    int FHoverY = -1;
    bool FWheelHooked = false;
    TMessageEvent FSavedMessageHook;
    // Heights of "Wg" in the shortcut font, the caption font and Font.
    int FShortcutHeight = 1;
    int FCaptionHeight = 1;
    int FTextHeight = 1;
};

#pragma once
// The bar of named function-key buttons at the bottom of a window.
//
// Each button shows an optional picture, its shortcut text in bold and its
// caption; thin strips separate the buttons, and when they do not fit two
// arrow buttons scroll them sideways (a held arrow repeats on window timer
// 1). The bar is a status-bar window of two parts: part 0, drawn by the bar
// itself, holds every button; part 1 is the size grip's room, as wide as a
// vertical scroll bar on a sizeable form and 2 pixels otherwise.
//
// Positions and repaints address a button by its collection index (0..127)
// or one of the element codes below. The keyboard side (shortcut actions on
// the form, the help menu) is in TMStatusButtonBarHelp.cpp.

#include <memory>
#include <vector>

#include "library/controls/KLVControlStyle.h"
#include "library/controls/TMStatusButtons.h"
#include "platform/windows/StatusBar.h"

class TMPicList;
class TPopupMenu;
class TMenuItem;
class TCustomActionList;
class TBasicAction;

using TMStatusButtonBarClickEvent =
    std::function<void(TMStatusButtonBar* sender, TMStatusButton* button, bool& handled)>;
using TMStatusButtonBarCompareEvent =
    std::function<void(TMStatusButtonBar* sender, TMStatusButton* button1, TMStatusButton* button2, int& result)>;

class TMStatusButtonBar : public TStatusBarWindow {
    BRL_CLASS(TMStatusButtonBar, TStatusBarWindow)
    static constexpr int ElementButtonArea = 1000;
    static constexpr int ElementScrollFirst = 1001;  // towards the first button
    static constexpr int ElementScrollLast = 1002;   // towards the last button
    static constexpr int ElementViewport = 1003;
    static constexpr int StoredWidths = 128;
    static constexpr uintptr_t ScrollTimerId = 1;
    static constexpr unsigned ScrollTimerPeriod = 100;
    static constexpr int PressShownMs = 50;

    explicit TMStatusButtonBar(TComponent* owner);
    ~TMStatusButtonBar() override;

    TMStatusButtons* Buttons() const { return FButtons.get(); }
    void SetButtons(const TMStatusButtons* buttons);
    TShortCut HelpShortCut() const { return FHelpShortCut; }
    void SetHelpShortCut(TShortCut value) { FHelpShortCut = value; }
    TColor SeparatorColor() const { return FSeparatorColor; }
    void SetSeparatorColor(TColor value);
    TColor DisabledFgColor() const { return FDisabledFgColor; }
    void SetDisabledFgColor(TColor value);
    int MarginPic() const { return FMarginPic; }
    void SetMarginPic(int value);  // 1..100
    int MarginLR() const { return FMarginLR; }
    void SetMarginLR(int value);  // 1..100
    int MarginTB() const { return FMarginTB; }
    void SetMarginTB(int value);  // 0..100
    int SeparatorWidth() const { return FSeparatorWidth; }
    void SetSeparatorWidth(int value);  // 0..10
    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle value);
    TColor AeroColorFocusFrame() const { return FAeroColorFocusFrame; }
    void SetAeroColorFocusFrame(TColor value);
    TFont* MenuFont() const { return FMenuFont.get(); }
    void SetMenuFont(const TFont* font) { FMenuFont->Assign(font); }
    TColor MenuColor() const { return FMenuColor; }
    void SetMenuColor(TColor value) { FMenuColor = value; }
    TMPicList* PictureList() const { return FPictureList; }
    void SetPictureList(TMPicList* list);
    int PictureWidth() const { return FPictureWidth; }
    void SetPictureWidth(int value);
    int PictureHeight() const { return FPictureHeight; }
    void SetPictureHeight(int value);

    TMStatusButtonBarClickEvent OnButtonClick;
    TNotifyEvent OnHelpPopup;
    TMStatusButtonBarCompareEvent OnCompareButtons;

    // EMCtrlsError 536 when no button has the name.
    TMStatusButton* ButtonByName(const AnsiString& name) const;
    TMStatusButton* FindButton(const AnsiString& name) const;
    bool DoButtonClick(TMStatusButton* button);
    // Shows the button pressed for 50 ms (a blocking sleep on the clock).
    void EmulateButtonPressed(TMStatusButton* button);
    void SortButtons();
    int NeedsWidth() const;
    bool ComputeButtonPosition(int index, int& left, int& right) const;
    int ButtonHit(int x, int y, bool& enabled) const;
    // One element, or with a negative index a new layout of the whole bar.
    void UpdateButton(int index);

    int MaxScrollShift() const;
    bool ScrollBtnsVisible() const { return MaxScrollShift() > 0; }
    bool CanScroll(bool forward) const;
    void DoScroll(bool forward);
    void SetTimedScroll(bool forward, int interval);
    void ResetTimedScroll();
    void DoTimedScroll();
    int ScrollArrowHeight() const;
    int ScrollButtonWidth() const { return 2 * ScrollArrowHeight(); }
    int ScrollOffset() const { return FScrollOffset; }
    int ScrollStep() const { return FScrollStep; }

    void AdjustBarHeight();
    void SetParts();
    void ComputeButtons(bool measure);
    int SizeOrPaintButton(TMStatusButton* button, TCanvas* canvas, const TRect& rect, bool paint, bool pressed,
                          bool hot);
    void PaintSeparator(TCanvas* canvas, const TRect& rect);
    void PaintScrollButton(bool right, bool enabled, TCanvas* canvas, const TRect& rect, bool pressed, bool hot);

    // Measured widths and layout, as the last ComputeButtons left them.
    int ButtonWidth(int index) const;
    int TotalWidth() const { return FTotalWidth; }
    int GripPartWidth() const { return FGripPartWidth; }
    int ButtonPartWidth() const { return FButtonPartWidth; }
    bool HasSizeGrip() const { return FSizeGrip; }
    int HotElement() const { return FHotElement; }
    int PressedElement() const { return FPressedElement; }
    bool ShownPressed() const { return FShownPressed; }

    // The keyboard side and the help menu (TMStatusButtonBarHelp.cpp).
    void SetShortCuts();
    TCustomActionList* ShortCutActions() const { return FActionList; }
    void ActionExecute(TBasicAction* action, bool& handled);
    void DoShowHelp(int x, int y);
    bool DoPrepareHelpMenu();
    TPopupMenu* HelpMenu() const { return FHelpMenu.get(); }
    void ClearButtonHelps();
    void AddButtonHelp(TMStatusButton* button);
    void InsertButtonHelp(int index, TMStatusButton* button);
    void HelpMenuMeasureItem(TObject* sender, TCanvas* canvas, int& width, int& height);
    void HelpMenuDrawItem(TObject* sender, TCanvas* canvas, const TRect& rect, bool selected);
    int SizeOrPaintMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, bool paint, bool selected);
    void PopupButtonMenu(TMStatusButton* button, TPopupMenu* menu, bool unstyled);
    int HelpCaptionColumn() const { return FHelpCaptionWidth; }
    int HelpShortCutColumn() const { return FHelpShortCutWidth; }

protected:
    unsigned StatusBarStyle() const override;
    // Remembers whether the window was made with a size grip.
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

    void WMSizeBar(TMessage& m);
    void WMGetDlgCodeBar(TMessage& m);
    void WMTimerBar(TMessage& m);
    void CMColorChangedBar(TMessage& m);
    void CMFontChangedBar(TMessage& m);
    void CNDrawItemBar(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_SIZE, WMSizeBar)
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeBar)
    BRL_MESSAGE(WM_TIMER, WMTimerBar)
    BRL_MESSAGE(CM_COLORCHANGED, CMColorChangedBar)
    BRL_MESSAGE(CM_SYSCOLORCHANGE, CMColorChangedBar)
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChangedBar)
    BRL_MESSAGE(CN_DRAWITEM, CNDrawItemBar)
    BRL_MESSAGE_MAP_END(TStatusBarWindow)

private:
    void RecreateWnd();
    void SetClamped(int& field, int value, int low, int high);
    TRect ElementRect(int index) const;
    bool ElementLeftRight(int index, int& left, int& right) const;
    void SetHot(int element);
    void SetPressed(int element, bool shown);
    void UpdateCapture();
    void ForgetRightPress() { FRightPress = TPoint{-1, -1}; }
    bool NearRightPress(int x, int y) const;
    void FreeShortCutActions();
    // Shows the menu with its bottom near the point; `unstyled` lifts the
    // visual style's menu hook meanwhile.
    void PopupAbove(TPopupMenu* menu, int x, int y, bool unstyled);

    std::unique_ptr<TMStatusButtons> FButtons;
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<TFont> FMenuFont;
    std::unique_ptr<TPopupMenu> FHelpMenu;
    TCustomActionList* FActionList = nullptr;
    TShortCut FHelpShortCut = 0;
    TColor FSeparatorColor = clBtnShadow;
    TColor FDisabledFgColor = clGrayText;
    int FMarginPic = 1;
    int FMarginLR = 1;
    int FMarginTB = 0;
    int FSeparatorWidth = 1;
    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    TColor FAeroColorFocusFrame = DefaultAeroColorFocusFrame;
    TColor FMenuColor = clBtnFace;
    TMPicList* FPictureList = nullptr;
    int FPictureWidth = 16;
    int FPictureHeight = 16;

    int FTextHeight = 1;
    int FUnderlineTop = -1;
    int FUnderlineBottom = -1;
    bool FSizeGrip = false;
    int FGripPartWidth = 3;
    int FButtonPartWidth = 5;
    int FWidths[StoredWidths] = {};
    int FTotalWidth = 0;
    int FScrollOffset = 0;
    int FScrollStep = 16;
    bool FTimerRunning = false;
    bool FTimedForward = false;
    int FTimedInterval = 1000;
    uint32_t FTimedArmed = 0;
    int FPressedElement = -1;
    bool FShownPressed = false;
    int FHotElement = -1;
    TPoint FRightPress{-1, -1};
    int FHelpCaptionWidth = 0;
    int FHelpShortCutWidth = 0;
};

#pragma once
// The owner-drawn menu bar and its drop-downs.
//
// The bar shows the top items of an ordinary TMainMenu (its template) as a
// row of captions and opens their item lists as drop-down panels of its
// own, child windows of the bar's parent, so that they stay inside the
// form. The template is the one source of truth: the bar keeps no copy of
// the item tree, and the selection of every level lives in the Tag of the
// item whose children form that level, so it survives closing and
// reopening. The bar takes the focus while in use, routes every key to the
// deepest drop-down, turns the template's "&" accelerators into Alt+letter
// actions of its form, and gives the focus back to the control that had it.
// Leaf items run on release, not on press, and only when the pointer stayed
// put and the press was recent.
//
// The text helpers (the font's underscore rows, captions with "&" marks)
// are used without a bar by every owner-drawn caption of the library.

#include <functional>
#include <memory>
#include <vector>

#include "platform/TCanvas.h"
#include "platform/windows/Controls.h"

class TMainMenu;
class TMenuItem;
class TMPicList;
class TMNamedPicture;
class TCustomImageList;
class TCustomAction;
class TCustomActionList;
class TBasicAction;
class TBrlListOfIntegers;
class TKLVSubMenu;

enum TKLVMenuDrawStyle { mendsClassic = 0, mendsAero = 1 };

class TKLVMenu;
using TKLVMenuDefocusEvent = std::function<void(TKLVMenu* sender, TWinControl* controlToFocus)>;
using TKLVMenuExecutionEvent = std::function<void(TKLVMenu* sender, TMenuItem* option)>;

class TKLVMenu : public TCustomControl {
    BRL_CLASS(TKLVMenu, TCustomControl)
    explicit TKLVMenu(TComponent* owner);
    ~TKLVMenu() override;

    // The height of "Wg_" (at least 1) and the underscore's first dark row
    // and the first white row after it, counted from a line's top.
    static void ComputeFontSizes(const TFont* font, int& textHeight, int& underlineTop, int& underlineBottom);
    // The caption as shown: "&" before the accelerator is removed, "&&"
    // becomes "&", a trailing "&" goes. With a canvas, the accelerator's
    // span [from, to) in the shown text's pixels. Without `processAmp` the
    // text comes back unchanged.
    static AnsiString ProcessAmpText(const AnsiString& text, bool processAmp, char& accelChar, TCanvas* canvas,
                                     int* underlineFrom, int* underlineTo);

    TMainMenu* MenuTemplate() const { return FMenuTemplate; }
    void SetMenuTemplate(TMainMenu* menu);
    TMPicList* PictureList = nullptr;
    int Margins() const { return FMargins; }
    void SetMargins(int value);  // 0..1000
    int IconWidth() const { return FIconWidth; }
    void SetIconWidth(int value);  // 1..100
    int IconHeight() const { return FIconHeight; }
    void SetIconHeight(int value);  // 1..100
    bool RoundedEdges() const { return FRoundedEdges; }
    void SetRoundedEdges(bool value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);  // 0..10
    int BorderMargins() const { return FBorderMargins; }
    void SetBorderMargins(int value);  // 0..10000
    int SeparatorHeight() const { return FSeparatorHeight; }
    void SetSeparatorHeight(int value);  // 1..99
    TKLVMenuDrawStyle MenuDrawStyle() const { return FMenuDrawStyle; }
    void SetMenuDrawStyle(TKLVMenuDrawStyle style);
    int MoreHeight() const { return FMoreHeight; }
    void SetMoreHeight(int value);  // 0..100
    TColor SelBkColor() const { return FSelBkColor; }
    void SetSelBkColor(TColor value);
    TColor DisabledFgColor() const { return FDisabledFgColor; }
    void SetDisabledFgColor(TColor value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    TKLVMenuDefocusEvent OnDefocus;
    TKLVMenuExecutionEvent OnBeforeExecute;
    TKLVMenuExecutionEvent OnAfterExecute;

    // The item selected at a level (the template's Items for a negative
    // one), or none.
    TMenuItem* GetSelectedMenuItem(int level);
    int GetSubMenuCount() const { return static_cast<int>(FSubMenus.size()); }
    TKLVSubMenu* GetSubMenu(int index) const { return FSubMenus.at(static_cast<size_t>(index)); }
    TRect RootItemRect(int index) const;
    TMenuItem* TestMouseHit(int x, int y);
    // The deepest open drop-down under a point of the parent's client area.
    TKLVSubMenu* FindMouseHitSubMenu(int x, int y) const;
    bool GetExecuting() const { return FExecuting > 0; }
    int BarHeight() const { return FBarHeight; }
    int UnderlineTop() const { return FUnderlineTop; }
    int UnderlineBottom() const { return FUnderlineBottom; }
    // The Alt+letter actions on the parent form, one per root item.
    TCustomActionList* ShortcutActions() const { return FShortcutActions; }

    // The one operation that changes the selection, opens and closes
    // drop-downs and runs items.
    void DoSelectItem(int level, int index, bool activate);
    void CloseUp(int level);
    // Reopens the drop-downs that were open at the last close.
    void DropDown();
    void ResetItemClick();
    void BeginItemClick(int level, int index, int x, int y);
    bool ContinueItemClick(int level, int index, int x, int y);
    bool EndItemClick(int level, int index, int x, int y);
    static constexpr int ClickSlopSquared = 5;
    static constexpr uint32_t ClickLimitMs = 1000;
    static constexpr uintptr_t MenuTimer = 1;
    static constexpr unsigned MenuTimerMs = 100;
    bool MenuTimerActive() const { return FTimerActive; }
    void ComputeItemWidthsAndHeights(bool force);

    // Painting.
    void SizeOrPaintItem(TCanvas* canvas, int x, int y, int& width, int height, char& accelChar, bool paint,
                         const AnsiString& caption);
    static void DrawMenuItemEdge(TCanvas* canvas, const TRect& rect, bool raised);
    static void DrawMenuItemRoundedEdge(TCanvas* canvas, const TRect& rect, bool raised);
    static void DrawMenuItemAeroEdge(TCanvas* canvas, const TRect& rect, TColor color);
    // p percent of the way from Color to SelBkColor.
    TColor Mix(int percent) const;

protected:
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void WndProc(TMessage& message) override;
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyUp(int& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TKLVSubMenu;
    void SetSized(int& field, int value, int low, int high);
    bool IsWorking() const;
    void BeginExecuting(TMenuItem* item);
    void EndExecuting(TMenuItem* item);
    void RunItem(TMenuItem* item, int level, int index);
    void StartMenuTimer();
    void StopMenuTimer();
    void WMMenuTimer(TMessage& message);
    void StorePrevControl(HWND window);
    void RefocusPrevControl();
    void BringSubMenusToTop(bool doIt);
    void ActionExecute(TBasicAction* action, bool& handled);
    void UpdateShortcutActions();
    void InvalidateLevelItem(int level, int index, bool update);
    void BackOneLevel();
    // Steps from the selection of a level's items to the next selectable one.
    void SelectByAccel(int level, TMenuItem* parent, const TBrlListOfIntegers& accels, char key);
    void FontChange(TObject* sender);

    TMainMenu* FMenuTemplate = nullptr;
    int FMargins = 16;
    int FIconWidth = 16;
    int FIconHeight = 16;
    bool FRoundedEdges = false;
    int FBorderWidth = 0;
    int FBorderMargins = 0;
    int FSeparatorHeight = 9;
    TKLVMenuDrawStyle FMenuDrawStyle = mendsClassic;
    int FMoreHeight = 2;
    TColor FSelBkColor = TColor(0xD77800);
    TColor FDisabledFgColor = clGrayText;
    TColor FBorderColor = clBtnShadow;
    TNotifyEvent FPrevFontChange;
    std::unique_ptr<TBrlListOfIntegers> FItemWidths;
    std::unique_ptr<TBrlListOfIntegers> FAccelChars;
    int FBarHeight = 29;
    int FHotIndex = -1;
    int FHoverStartX = -1, FHoverStartY = -1;
    int FUnderlineTop = 0, FUnderlineBottom = 1;
    int FTextHeight = 1;
    std::vector<TKLVSubMenu*> FSubMenus;
    std::unique_ptr<TBrlListOfIntegers> FLastPath;
    TCustomActionList* FShortcutActions = nullptr;
    std::vector<std::unique_ptr<TCustomAction>> FActions;
    int FExecuting = 0;
    bool FTimerActive = false;
    int FRepeatKey = 0;
    TWinControl* FPrevControl = nullptr;
    int FClickLevel = -1, FClickIndex = -1, FClickX = -1, FClickY = -1;
    uint32_t FClickTime = 0;
};

// One drop-down: the children of one selected item, below the bar or to
// the right of the previous drop-down, clamped into the bar's parent and
// scrolling with two buttons when taller than the room.
class TKLVSubMenu : public TCustomControl {
    BRL_CLASS(TKLVSubMenu, TCustomControl)
    TKLVSubMenu(TComponent* owner, TKLVMenu* menu, int level, TMenuItem* item);
    ~TKLVSubMenu() override;

    static bool CanDropDown(const TMenuItem* item);
    TMNamedPicture* GetNamedPicture(const AnsiString& name) const;
    // The first SubMenuImages of the shown item or of one of its ancestors.
    TCustomImageList* GetParentImages() const;
    TKLVMenu* Menu() const { return FMenu; }
    int Level() const { return FLevel; }
    TMenuItem* Item() const { return FItem; }
    const TBrlListOfIntegers& AccelChars() const { return *FAccelChars; }
    bool CanFocus() const override { return false; }

    TRect ItemRect(int index) const;
    TRect ScrollBtnRect(bool down);
    bool IsScrollable() const { return FScrollRange > 0; }
    bool CanScroll(bool down) const;
    void DoScroll(bool down);
    static constexpr int ScrollStep = 16;
    int ScrollPos() const { return FScrollPos; }
    int ScrollRange() const { return FScrollRange; }
    bool ScrollSelectionIntoView();
    bool MoveSelectionToVisibleRange();
    void CorrectSelPos();
    void ComputeMenuNeededSize();
    void SetSubmenuPosAndSize(bool recompute, bool force);
    bool IsMouseHitSubMenu(int x, int y);
    TMenuItem* TestMouseHitSubMenu(int x, int y, bool& hitUp, bool& hitDown);
    void SetTimedScroll(bool down, int delay);
    void ResetTimedScroll() { FTimedScroll = false; }
    void DoTimedScroll();
    bool TimedScroll() const { return FTimedScroll; }
    bool HasPictures() const { return FHasPictures; }
    int ItemHeight() const { return FItemHeight; }

    // How the window system placed a requested rectangle; the default takes
    // it as asked. A test puts a refusing one here.
    static inline std::function<void(TKLVSubMenu* subMenu, TRect& bounds)> PlacementFilter;
    int PlacementCount() const { return FPlacementCount; }
    static constexpr uint32_t PlacementRetryMs = 3000;

    void SizeOrPaintItem(TCanvas* canvas, int x, int y, int& width, int height, char& accelChar, bool paint,
                         const AnsiString& caption, int imageIndex, bool disabled, TCustomImageList* images,
                         TMNamedPicture* picture);
    void DrawArrow(TCanvas* canvas, const TRect& rect);
    static void DrawScrollBtn(TCanvas* canvas, const TRect& rect, bool down, TColor symbolColor, TColor frameColor,
                              TColor backColor);

protected:
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& message) override;

private:
    int RowHeight(int index) const;
    bool HasPicture(const TMenuItem* child, const TCustomImageList* images) const;
    bool IsSelectable(int index) const;
    TRect HotRect(int hot);
    void ApplyBounds(const TRect& bounds);

    TKLVMenu* FMenu;
    int FLevel;
    TMenuItem* FItem;
    std::unique_ptr<TBrlListOfIntegers> FAccelChars;
    std::unique_ptr<TBrlListOfIntegers> FItemWidths;
    int FTextHeight = 1;
    int FItemHeight = 1;
    int FSeparatorHeight = 9;
    int FScrollBtnHeight = 10;
    int FMinWidth = 0;
    int FInnerMargin = 0;
    int FFrame = 3;
    int FContentWidth = 0;
    bool FHasPictures = false;
    int FHotIndex = -1;
    int FHoverStartX = -1, FHoverStartY = -1;
    int FMaxHeight = 0, FMaxWidth = 0;
    int FScrollPos = 0;
    int FScrollRange = 0;
    TRect FLastRequest{-1, -1, -1, -1};
    TRect FLastActual{-1, -1, -1, -1};
    uint32_t FLastPlaced = 0;
    int FPlacementCount = 0;
    bool FTimedScroll = false;
    bool FTimedScrollDown = false;
    int FTimedScrollDelay = 1000;
    uint32_t FTimedScrollStart = 0;
};

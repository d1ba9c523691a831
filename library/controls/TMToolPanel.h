#pragma once
// The tool panel: a launch pad of large buttons, each an icon over a few
// lines of title, in rows that wrap at the panel's width and grouped under
// section headers that collapse.
//
// The layout is counters, not rectangles: every item knows how many section
// headers and completed rows lie before it and its column, and its
// rectangle follows from those and the sizes, so a relayout of any number
// of items is one pass. The buttons of a collapsed section keep their
// counters but take no room. Painting assembles the clip area in one 24-bit
// buffer over a background kept fixed to the window, with a soft glow of
// the state colour round each item's parts. The user selects with the mouse
// or the arrows, activates with a double click (the panel's own, 500 ms on
// the platform clock) or Enter, and moves buttons or whole sections with
// Shift and an arrow or by dragging.
//
// Names follow NamedItems.h with the status buttons' numbers 531-536; the
// index and add errors are the tool buttons' 545 and 547.

#include <functional>
#include <memory>

#include "library/controls/TMAutoScrollingControl.h"
#include "platform/Pictures.h"
#include "platform/TCollection.h"

class TMPicList;
class TMToolPanel;
class TMToolPanelButtons;
class TStrings;
class TBrlListOfIntegers;

class TMToolPanelButton : public TCollectionItem {
    BRL_CLASS(TMToolPanelButton, TCollectionItem)
    static constexpr int ErrIllegalCharacter = 531;
    static constexpr int ErrLeadingDigit = 532;
    static constexpr int ErrNameUsed = 533;
    static constexpr int ErrNameNotFound = 536;
    static constexpr int ErrIndexOutOfRange = 545;
    static constexpr int ErrNotAdded = 547;

    explicit TMToolPanelButton(TCollection* collection);
    ~TMToolPanelButton() override;

    static bool IsTheSameName(const AnsiString& a, const AnsiString& b);
    static AnsiString ValidateName(const AnsiString& name);
    bool HasName(const AnsiString& name) const { return IsTheSameName(FName, name); }

    const AnsiString& Name() const { return FName; }
    // EMCtrlsError 531, 532 or 533 with the name as given; a failed rename
    // changes nothing. A title equal to the old name follows the name.
    void SetName(const AnsiString& value);
    const AnsiString& Title() const { return FTitle; }
    // An unnamed button takes a name made from its title when it can.
    void SetTitle(const AnsiString& value);
    AnsiString Hint;
    const AnsiString& PictureName() const { return FPictureName; }
    void SetPictureName(const AnsiString& value);
    // A section header is always enabled.
    bool GetEnabled() const { return FIsSection || FEnabled; }
    void SetEnabled(bool value);
    bool IsSection() const { return FIsSection; }
    void SetIsSection(bool value);
    bool GetIsCollapsedSection() const { return FIsSection && FCollapsed; }
    // A collapse is refused while a button of this section is selected.
    void SetIsCollapsedSection(bool value);

    TMToolPanelButtons* GetButtons() const;
    TMToolPanel* GetToolPanel() const;
    // The section header this item belongs to (itself for a header), -1: none.
    int FindOwnSection() const;
    int CountButtonsInSection() const;
    // In content coordinates; false for an empty rectangle (a hidden
    // button) or without a panel (all edges -1).
    bool GetTotalRect(TRect& rect) const;
    void GetSectionBoundary(TRect& rect) const;

    // Layout outputs.
    int SectionsAbove() const { return FSectionsAbove; }
    int RowsAbove() const { return FRowsAbove; }
    int Column() const { return FColumn; }
    bool Hidden() const { return FHidden; }

    void Assign(const TPersistent* source) override;
    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;

private:
    friend class TMToolPanelButtons;
    AnsiString FName;
    AnsiString FTitle;
    AnsiString FPictureName;
    bool FEnabled = true;
    bool FIsSection = false;
    bool FCollapsed = false;
    int FSectionsAbove = 0;
    int FRowsAbove = 0;
    int FColumn = 0;
    bool FHidden = false;
};

class TMToolPanelButtons : public TCollection {
    BRL_CLASS(TMToolPanelButtons, TCollection)
    explicit TMToolPanelButtons(TMToolPanel* panel);
    ~TMToolPanelButtons() override;

    TMToolPanel* Panel() const { return FPanel; }
    // EMCtrlsError 545 outside 0..Count-1; writing copies into the item.
    TMToolPanelButton* GetButtons(int index) const;
    void SetButtons(int index, const TMToolPanelButton* button);
    // A new item, which lays the panel out; EMCtrlsError 547 when none came.
    TMToolPanelButton* Add();
    TMToolPanelButton* Find(const AnsiString& name) const;
    // EMCtrlsError 536 when none has the name.
    TMToolPanelButton* ByName(const AnsiString& name) const;
    // The layout pass with `inRow` buttons to a row; the item count.
    int ComputeButtonPlacement(int inRow);
    // The first item whose rectangle holds a content point, or none.
    TMToolPanelButton* TestButtonAtPoint(int x, int y) const;

    void Update(TCollectionItem* item) override;

private:
    friend class TMToolPanelButton;
    TMToolPanel* FPanel;
};

using TMToolPanelDrawLogoEvent = std::function<void(TObject* sender, TCanvas* canvas, const TRect& backgroundRect)>;
using TMToolPanelCanMoveEvent =
    std::function<void(TObject* sender, bool& canMove, int btnIdxFrom, int btnIdxTo, int distance)>;
using TMToolPanelMovedEvent = std::function<void(TObject* sender, int btnIdxFrom, int btnIdxTo, int distance)>;
using TMToolPanelCanBeginDragEvent = std::function<void(TObject* sender, bool& canBeginDrag, int btnIdxFrom)>;
using TMToolPanelButtonEvent = std::function<void(TObject* sender, TMToolPanelButton* panelBtn, int btnIdx)>;
using TMToolPanelButtonDeleteEvent = std::function<void(TObject* sender, TMToolPanelButton* panelBtn)>;
using TMToolPanelActionEvent =
    std::function<void(TObject* sender, TMToolPanelButton* panelBtn, int btnIdx, TShiftState shift)>;
using TMToolPanelClickEvent =
    std::function<void(TObject* sender, TMouseButton mouseButton, TShiftState shift, int scrX, int scrY)>;

enum TMToolPanelHowToMove { tphmLeft = 0, tphmRight, tphmUp, tphmDown, tphmToPoint };

class TMToolPanel : public TMAutoScrollingControl {
    BRL_CLASS(TMToolPanel, TMAutoScrollingControl)
    explicit TMToolPanel(TComponent* owner);
    ~TMToolPanel() override;

    TMToolPanelButtons* Buttons() const { return FButtons.get(); }
    void SetButtons(const TMToolPanelButtons* buttons);
    TMToolPanelButton* ButtonByName(const AnsiString& name) const { return FButtons->ByName(name); }
    TMToolPanelButton* FindButton(const AnsiString& name) const { return FButtons->Find(name); }
    TPicture* BackgroundPicture() const { return FBackgroundPicture.get(); }
    void SetBackgroundPicture(const TPicture* picture) { FBackgroundPicture->Assign(picture); }
    TFont* SectionFont() const { return FSectionFont.get(); }
    void SetSectionFont(const TFont* font);

    int BtnWidth() const { return FBtnWidth; }
    void SetBtnWidth(int value);  // 10..1000
    int BtnHeight() const { return FBtnHeight; }
    void SetBtnHeight(int value);  // 10..1000
    int SectionHeight() const { return FSectionHeight; }
    void SetSectionHeight(int value);  // 10..1000
    int IconTitleSpacing() const { return FIconTitleSpacing; }
    void SetIconTitleSpacing(int value);  // 0..100
    int IconWidth() const { return FIconWidth; }
    void SetIconWidth(int value);  // 4..1000
    int IconHeight() const { return FIconHeight; }
    void SetIconHeight(int value);  // 4..1000
    int BtnHorzSpace() const { return FBtnHorzSpace; }
    void SetBtnHorzSpace(int value);  // at least 1
    int BtnVertSpace() const { return FBtnVertSpace; }
    void SetBtnVertSpace(int value);  // at least 1
    int LinesOfText() const { return FLinesOfText; }
    void SetLinesOfText(int value);  // 0..10
    bool ShowAmps() const { return FShowAmps; }
    void SetShowAmps(bool value);
    TMPicList* PictureList() const { return FPictureList; }
    void SetPictureList(TMPicList* list);
    TColor BgStdColor() const { return FBgStdColor; }
    void SetBgStdColor(TColor value);
    TColor BgSelColor() const { return FBgSelColor; }
    void SetBgSelColor(TColor value);
    TColor BgDropColor = TColor(14741712);
    TColor BgNoDropColor = TColor(14733552);
    TColor BgDropTargetColor = TColor(14149575);
    bool EnableBtnPlacement = true;

    TMToolPanelDrawLogoEvent OnDrawLogo;
    TMToolPanelCanMoveEvent OnCanMoveButton;
    TMToolPanelMovedEvent OnButtonMoved;
    TMToolPanelCanBeginDragEvent OnCanBeginDrag;
    TMToolPanelButtonEvent OnSectionExpandOrCollapse;
    TMToolPanelButtonDeleteEvent OnButtonDelete;
    TMToolPanelActionEvent OnButtonAction;
    TMToolPanelClickEvent OnPanelClick;

    // Layout.
    int RowWidth() const { return FRowWidth; }
    int MaxButtonsInRow() const;
    int GetTotalWidth() const override;
    int GetTotalHeight() const override;
    void CalcAutoRange() override;
    void ComputeTextAccelParams();
    int SectionTextHeight() const { return FSectionTextHeight; }
    int ButtonTextHeight() const { return FButtonTextHeight; }
    int LinePitch() const { return FLinePitch; }
    int UnderlineTop() const { return FUnderlineTop; }
    int UnderlineBottom() const { return FUnderlineBottom; }
    void Invalidate() override;

    // Painting.
    TBitmap* GetOrPrepareBackgroundBmp();
    void DestroyBackgroundBmp() { FBackgroundBmp.reset(); }
    void InvalidateButton(int index);
    void PrepareForButtonPainting(TCanvas* canvas, TRect& symbol, TRect& iconArea, TPoint& iconPos, TRect& text,
                                  TStrings* lines, TBrlListOfIntegers* lefts, TBrlListOfIntegers* tops, TRect& accel,
                                  const TRect& item, bool isSection, const AnsiString& title, bool enabled);
    void GetNonsectionButtonParts(TCanvas* canvas, TRect& iconArea, TPoint& iconPos, TRect& text, TStrings* lines,
                                  TBrlListOfIntegers* lefts, TBrlListOfIntegers* tops, TRect& accel,
                                  const AnsiString& title);
    void GetSectionSymbolPart(TRect& rect) const;
    void GetSectionTitlePart(TCanvas* canvas, TRect& rect, int& textTop, const AnsiString& title) const;
    static int ComputeBgIntensity(int x, int y, const TRect& item, const TRect& p1, const TRect& p2, const TRect& p3);
    static int ComputeDropTargetBgIntensity(int x, int y, const TRect& marker);
    static int DistanceToNearestPointOutsideRect(int x, int y, const TRect& r);
    static int DistanceToNearestPointInsideRect(int x, int y, const TRect& r);
    static int CombineColorChannel(int value, int target, int percent);

    // Selection and state.
    int GetSelBtn() const;
    void SetSelBtn(int index);
    void ScrollButtonInView(int index);
    int GetHotBtnIdx();
    void SetHotBtnIdx(int index);
    bool IsSelBtnClicked();
    bool ClickFlash() const { return FClickFlash; }
    static constexpr int ClickFlashMs = 50;
    static constexpr uint32_t DoubleClickMs = 500;
    bool EmulateSelBtnClick();
    bool DoClickSelBtn(TShiftState shift, bool flash);

    // Moving.
    bool CanMoveSelBtn(int& endIndex, int& distance, TMToolPanelHowToMove how, int x, int y, TRect* marker = nullptr);
    bool CommitMoveSelBtn(int endIndex, int distance);
    bool MoveButtonLeft(bool checkOnly) { return MoveButton(tphmLeft, checkOnly); }
    bool MoveButtonRight(bool checkOnly) { return MoveButton(tphmRight, checkOnly); }
    bool MoveButtonUp(bool checkOnly) { return MoveButton(tphmUp, checkOnly); }
    bool MoveButtonDown(bool checkOnly) { return MoveButton(tphmDown, checkOnly); }

    // Dragging, in client coordinates.
    bool BeginOrContinueDragMode(int x, int y);
    bool EndDragMode(int x, int y);
    bool InDragMode();
    const TRect& DropMarkerRect() const { return FDropMarker; }
    const TRect& DragImageRect() const { return FDragImage; }
    static constexpr uintptr_t AutoScrollTimer = 1;
    static constexpr unsigned AutoScrollMs = 60;
    int AutoScrollState() const { return FAutoScroll; }

    // Client coordinates; none under another window.
    TMToolPanelButton* TestButtonHit(int x, int y, bool& onSymbol);

protected:
    void Paint() override;
    bool CanScrollControlImage() const override { return false; }
    bool ShouldEraseControlBackground() const override { return false; }
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& message) override;

private:
    friend class TMToolPanelButton;
    void SetLayoutSize(int& field, int value, int low, int high);
    void SetPaintSize(int& field, int value, int low, int high);
    bool IsWorking() const;
    bool MoveButton(TMToolPanelHowToMove how, bool checkOnly);
    void BeginSelBtnClicked();
    void EndSelBtnClicked();
    void AdjustMouseCapture();
    void StopAutoScroll();
    void WMTimerScrollInDragMode(TMessage& message);
    // The glow of one item shape, kept for the items of the same shape.
    struct TGlowMaps;
    void PaintItem(TBitmap& buffer, const TRect& itemRect, TMToolPanelButton* item, TColor color, bool withSymbol,
                   TStrings* lines, TBrlListOfIntegers* lefts, TBrlListOfIntegers* tops, TGlowMaps& glow);
    void SelectLine(bool forward);
    // Mouse tracking.
    void NotifyMouseWasMoved(int x, int y, bool& inside);
    void NotifyMouseButtonIsDown(int x, int y, bool left, bool& inside, bool& doubleClick);
    void NotifyMouseLButtonDoubleClickWasHandled();
    void NotifyMouseButtonIsUp(int x, int y, bool left, bool& inside, bool& clicked, bool& moved);

    bool FEndingDrag = false;
    std::unique_ptr<TMToolPanelButtons> FButtons;
    std::unique_ptr<TPicture> FBackgroundPicture;
    std::unique_ptr<TFont> FSectionFont;
    int FBtnWidth = 64;
    int FBtnHeight = 64;
    int FSectionHeight = 32;
    int FIconTitleSpacing = 3;
    int FIconWidth = 32;
    int FIconHeight = 32;
    int FBtnHorzSpace = 8;
    int FBtnVertSpace = 8;
    int FLinesOfText = 1;
    bool FShowAmps = false;
    TMPicList* FPictureList = nullptr;
    std::unique_ptr<TBitmap> FBackgroundBmp;
    TColor FBackgroundBmpColor = clNone;
    TColor FBgStdColor = TColor(13684944);
    TColor FBgSelColor = TColor(16773087);
    int FRowWidth = 64;
    int FSectionTextHeight = 1;
    int FButtonTextHeight = 1;
    int FLinePitch = 1;
    int FUnderlineTop = -1;
    int FUnderlineBottom = -1;
    int FSelIndex = -1;
    bool FSelPressed = false;
    bool FClickFlash = false;
    int FHotIndex = -1;
    int FPressX = -1, FPressY = -1;
    bool FDragging = false;
    TRect FDropMarker{-1, -1, -1, -1};
    TRect FDragImage{-1, -1, -1, -1};
    int FAutoScroll = 0;
    int FLastMouseX = -1, FLastMouseY = -1;
    int FLastLeftX = -1, FLastLeftY = -1;
    int64_t FLastLeftTick = -1;
    bool FLeftPressedInside = false;
    bool FClickCompleted = false;
    bool FMovedAway = false;
};

#pragma once
// The page control and its tab sheets: a row of tabs along the top, one tab
// per sheet whose tab is visible, and below it the active sheet, the only
// one shown. A sheet is a plain container; the controls of a page are its
// children.
//
// The operator changes the page by a click on a tab or by SelectNextPage:
// both ask OnChanging first (which may refuse) and tell OnChange after.
// Setting the active page from code asks and tells nobody, so a form that
// arranges its own pages does not hear its own moves.
//
// Hiding the active sheet's tab moves the page control to the next sheet
// with a visible tab (or none), so a page without a tab is never shown.

#include <functional>
#include <vector>

#include "platform/windows/Controls.h"

class TPageControl;

class TTabSheet : public TWinControl {
    BRL_CLASS(TTabSheet, TWinControl)
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    // Puts the sheet last in the page control (none takes it out).
    void SetPageControl(TPageControl* pageControl);
    // The position among all sheets of the page control, -1 without one.
    int PageIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool visible);

protected:
    void CMTextChangedSheet(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_TEXTCHANGED, CMTextChangedSheet)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

// AllowChange comes in true; false keeps the current page.
using TTabChangingEvent = std::function<void(TObject* sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
    BRL_CLASS(TPageControl, TCustomControl)
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int index) const { return FPages.at(static_cast<size_t>(index)); }
    TTabSheet* ActivePage() const { return FActivePage; }
    // A sheet of another page control, or one whose tab is hidden, is
    // refused (the page stays as it was).
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
    void SetActivePageIndex(int index);
    // The operator's move to the next (or previous) sheet with a visible
    // tab, wrapping round; false when OnChanging refused or no other page
    // has a tab.
    bool SelectNextPage(bool goForward);

    // The strip of tabs, and each visible tab's rectangle (empty for a
    // sheet whose tab is hidden).
    int TabHeight() const;
    TRect TabRect(int pageIndex) const;
    // The sheet whose tab is at a client point, or none.
    TTabSheet* PageAtPos(TPoint p) const;
    // Where the active sheet lies.
    TRect DisplayRect() const;

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void AlignControls(TControl* changed, TRect& rect) override;
    void CMDialogCharPages(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_DIALOGCHAR, CMDialogCharPages)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void TabVisibilityChanged(TTabSheet* page);
    // The operator's choice: OnChanging, the move, OnChange.
    bool ChangeTo(TTabSheet* page);
    void ShowActive();
    TTabSheet* NextWithTab(TTabSheet* from, bool goForward) const;
    int TabWidth(const TTabSheet* page) const;

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

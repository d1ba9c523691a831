#pragma once
// The list view in its report style: columns with captions and widths,
// rows of a caption and sub-items, one selected row, painted by the layer
// with a header line and the window's vertical scroll bar. Rows are kept
// by the object, so a list without a window can be filled and read.

#include <memory>
#include <vector>

#include "platform/TStrings.h"
#include "platform/windows/Controls.h"

class TListView;
class TListItems;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

struct TListColumn {
    AnsiString Caption;
    int Width = 50;
};

class TListItem {
public:
    TListItem(TListItems* owner, int index) : FOwner(owner), FIndex(index) {}
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& caption);
    // Changes to the sub-items show at the next paint (or Update).
    TStrings* SubItems() const { return FSubItems.get(); }
    int Index() const { return FIndex; }
    bool Selected() const;
    void SetSelected(bool selected);
    // Scrolls the row into view; `partialOK` false makes it fully visible.
    void MakeVisible(bool partialOK);
    // Repaints the row's rectangle now.
    void Update();
    TListView* ListView() const;

private:
    TListItems* FOwner;
    // Rows are only appended or all cleared, so an index never changes.
    int FIndex;
    AnsiString FCaption;
    std::unique_ptr<TStrings> FSubItems = std::make_unique<TStringList>();
};

class TListItems {
public:
    explicit TListItems(TListView* owner) : FOwner(owner) {}
    TListItem* Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TListItem* Item(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    void Clear();
    TListView* Owner() const { return FOwner; }

private:
    friend class TListItem;
    TListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
};

class TListView : public TCustomControl {
    BRL_CLASS(TListView, TCustomControl)
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle style) { FViewStyle = style; }
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool click) { FColumnClick = click; }
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool select) { FRowSelect = select; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TListColumn& Column(int index) { return FColumns.at(static_cast<size_t>(index)); }
    TListColumn& AddColumn();
    TListItems* Items() const { return FItems.get(); }
    TListItem* Selected() const { return FSelected; }
    int TopIndex() const { return FTopIndex; }
    // Rows that fit wholly below the header.
    int VisibleRowCount() const;
    int RowHeight() const;
    // The row's rectangle in client coordinates (empty when scrolled away).
    TRect ItemRect(int index) const;

protected:
    void Paint() override;
    void CreateParams(TCreateParams& params) override;
    void WMVScrollList(TMessage& m);
    void WMSizeList(TMessage& m);
    void CMFontChangedList(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_VSCROLL, WMVScrollList)
    BRL_MESSAGE(WM_SIZE, WMSizeList)
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChangedList)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    friend class TListItem;
    friend class TListItems;
    void ItemsChanged();
    void ScrollTo(int top);
    void UpdateScrollBar();
    int HeaderHeight() const { return RowHeight() + 4; }

    TViewStyle FViewStyle = vsIcon;
    bool FColumnClick = true;
    bool FRowSelect = false;
    bool FReadOnly = false;
    std::vector<TListColumn> FColumns;
    std::unique_ptr<TListItems> FItems;
    TListItem* FSelected = nullptr;
    int FTopIndex = 0;
    // Measured once per font.
    mutable int FRowHeight = -1;
};

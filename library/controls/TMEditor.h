#pragma once
// The single-cell editors: edit boxes made of a grid of exactly one cell,
// whose in-place editor is the visible edit field, so that one value gets
// every edit style of the grids (mask and limit, ellipsis button, up and
// down buttons, drop-down list, calendar, check box).
//
// TMEditor keeps the value and its settings in its own properties, each
// answer refined by the grid's events; TMDataEditor shows and edits one
// field of a dataset and follows the dataset through a data interface.

#include <memory>

#include "library/controls/TMCustomGrid.h"
#include "library/data/TMDataInterface.h"

class TMField;

using TKLVControlGetDisabledColors = std::function<void(TWinControl* sender, TColor& fgColor, TColor& bgColor)>;

class TMCustomEditor : public TMCustomGrid {
    BRL_CLASS(TMCustomEditor, TMCustomGrid)
    explicit TMCustomEditor(TComponent* owner);
    explicit TMCustomEditor(HWND parentWindow);

    // The published AutoSize: the grid's automatic row height.
    bool GetMAutoSize() const { return AutoRowHeight(); }
    void SetMAutoSize(bool value);
    // Repaints the cell and refreshes the open editor.
    void ResetView();
    void GetCellColors(TColor& fg, TColor& bg, bool highlighted);

    void SetBounds(int left, int top, int width, int height) override;
    TColor BackgroundColor(bool highlighted) override;
    TColor ForegroundColor(bool highlighted) override;
    bool GetCellBorderWidths(int (&widths)[4], int col, int row) override;
    void LastChanceAdjustAutoRowHeight(int& height) override { height += 1; }
    void DoGetCellStatus(int col, int row, bool& highlighted, bool& focused, bool& focusWholeRow) override;
    // One column and one row, whatever is asked.
    void SetCols(int value) override;
    void SetRows(int value) override;

    TKLVControlGetDisabledColors OnGetDisabledColors;

protected:
    void CreateWnd() override;

private:
    void Init();
};

class TMEditor : public TMCustomEditor {
    BRL_CLASS(TMEditor, TMCustomEditor)
    explicit TMEditor(TComponent* owner);
    explicit TMEditor(HWND parentWindow);
    ~TMEditor() override;

    TMAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TMAlignment value);
    int EditLimit() const { return FEditLimit; }
    void SetEditLimit(int value) { FEditLimit = value; }
    const AnsiString& EditMask() const { return FEditMask; }
    void SetEditMask(const AnsiString& value) { FEditMask = value; }
    TMEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TMEditStyle value);
    bool AllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool value) { FAllowEdit = value; }
    int DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int value) { FDropDownRows = value; }
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& value);
    TStringList* DropList() const { return FDropList.get(); }
    // Copies the items.
    void SetDropList(const TStrings* list);

    void DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) override;
    void DoEditButtonClick(int col, int row, bool& down) override;
    void GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) override;
    void DoAcceptDateTime(int col, int row, TDateTime value) override;
    void DoGetDropList(int col, int row, TStrings* strings, int& dropDownRows) override;
    void DoPrepareCalendar(int col, int row, TMCalendarData& calData) override;
    void DoGetBoldDays(int col, int row, int year, int month, TBrlSetOfIntegers* boldDays) override;
    void DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) override;
    void DoGetEditLimit(int col, int row, int& limit) override;
    void DoGetText(int col, int row, AnsiString& text) override;
    void DoGetEditText(int col, int row, AnsiString& text) override;
    void DoGetEditMask(int col, int row, AnsiString& mask) override;
    void DoGetAlignment(int col, int row, TMAlignment& al) override;
    void DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) override;

private:
    TMAlignment FAlignment = maLeftTop;
    int FEditLimit = 0;
    AnsiString FEditMask;
    TMEditStyle FEditStyle = mesEdit;
    bool FAllowEdit = true;
    int FDropDownRows = 7;
    AnsiString FText;
    std::unique_ptr<TStringList> FDropList;
};

class TMDataEditor : public TMCustomEditor {
    BRL_CLASS(TMDataEditor, TMCustomEditor)
    explicit TMDataEditor(TComponent* owner);
    explicit TMDataEditor(HWND parentWindow);
    ~TMDataEditor() override;

    TMCustomDataSet* GetDataSet() const;
    void SetDataSet(TMCustomDataSet* dataSet);
    const AnsiString& FieldName() const { return FFieldName; }
    // Trimmed and checked as a field name (EMDataError); no refresh.
    void SetFieldName(const AnsiString& name);
    TMField* GetField() const;
    void DataInterfaceNotify(TMDataInterface* sender, TMDataInterfaceAction action, int index);

    void DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) override;
    void DoEditButtonClick(int col, int row, bool& down) override;
    void GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) override;
    void DoAcceptDateTime(int col, int row, TDateTime value) override;
    void DoGetDropList(int col, int row, TStrings* strings, int& dropDownRows) override;
    void DoPrepareCalendar(int col, int row, TMCalendarData& calData) override;
    void DoGetBoldDays(int col, int row, int year, int month, TBrlSetOfIntegers* boldDays) override;
    void DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) override;
    void DoGetEditLimit(int col, int row, int& limit) override;
    void DoGetText(int col, int row, AnsiString& text) override;
    void DoGetEditText(int col, int row, AnsiString& text) override;
    void DoGetEditMask(int col, int row, AnsiString& mask) override;
    void DoGetAlignment(int col, int row, TMAlignment& al) override;
    void DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) override;

private:
    void Init();
    // The cell 0, 0 with its field in a bound, open, non-empty dataset.
    TMField* AvailableField(int col, int row) const;
    bool DataSetUsable() const;

    AnsiString FFieldName;
    std::unique_ptr<TMDataInterface> FDataInterface;
};

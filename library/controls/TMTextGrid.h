#pragma once
// The grids that forms place: the text grid, whose cells all come from
// event handlers, and the data grid, one row per record of a dataset and
// one column per active section of its header, the cell of a column being
// the field named like the section.
//
// The data grid visits other records only inside the dataset's
// scroll-update brackets, so the dataset's current record is back where it
// was after every cell question; its multi-row selection is the dataset's
// bookmarks; it follows the dataset's notices through a data interface.

#include <memory>
#include <vector>

#include "library/controls/TMCustomGrid.h"
#include "library/data/TMDataInterface.h"

class TMField;

class TMTextGrid : public TMCustomGrid {
    BRL_CLASS(TMTextGrid, TMCustomGrid)
    using TMCustomGrid::TMCustomGrid;
};

class TMDataGrid;
using TMDataGridFieldByColumnEvent =
    std::function<void(TMDataGrid* sender, TMField*& field, TMCustomDataSet* dataSet, int col)>;

class TMDataGrid : public TMCustomGrid {
    BRL_CLASS(TMDataGrid, TMCustomGrid)
    explicit TMDataGrid(TComponent* owner);
    ~TMDataGrid() override;

    TMCustomDataSet* GetDataSet() const;
    void SetDataSet(TMCustomDataSet* dataSet);
    TMField* DoGetFieldByColumn(TMCustomDataSet* dataSet, int col);
    // The dataset with a scroll-update bracket opened, or none (updating,
    // no dataset, or a closed one).
    TMCustomDataSet* BeginScrollUpdate();
    void EndScrollUpdate(TMCustomDataSet* dataSet);
    void DataInterfaceNotify(TMDataInterface* sender, TMDataInterfaceAction action, int index);

    TMDataGridFieldByColumnEvent OnGetFieldByColumn;

    void Invalidate() override;
    TBrlSetOfIntegers* InternalMultiSelectedRows() override;
    void InternalMultiSelectRow(int row, bool select) override;
    void BeforeGroupPaint() override;
    void AfterGroupPaint() override;
    void DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) override;
    void DoEditButtonClick(int col, int row, bool& down) override;
    void GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) override;
    void DoChangeFont(int col, int row, TFont* font) override;
    void DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) override;
    void DoGetText(int col, int row, AnsiString& text) override;
    void DoGetEditText(int col, int row, AnsiString& text) override;
    void DoGetEditLimit(int col, int row, int& limit) override;
    void DoGetAlignment(int col, int row, TMAlignment& al) override;
    void DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) override;
    void DoGetImages(int col, int row, bool& showStatPic, bool& showPic, int& statPic, int& statMask, int& pic,
                     int& mask, bool highlighted) override;
    void SetSelRow(int value) override;
    void SetRows(int value) override;

protected:
    bool SelectCell(int col, int row) override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;

private:
    bool Active() const;
    // Runs `work` with the dataset on `row`, inside a scroll-update bracket
    // that is closed also when the work raises; false when the row's
    // record was not reached.
    template <class Work>
    bool WithRecord(int row, Work work);
    TMField* FieldOf(TMCustomDataSet* dataSet, int col);

    std::vector<TMField*> FColumnFields;
    TMCustomDataSet* FPaintedDataSet = nullptr;
    TMDataInterface* FDataInterface = nullptr;
    bool FMovingDataSet = false;
};

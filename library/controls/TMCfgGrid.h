#pragma once
// The parameter grid: one row per visible parameter of a configuration,
// its title in one column and its value in another, edited with the
// editor its edit style names. It holds nothing itself; every answer comes
// from the parameter of the row and every edit goes back into it, whose
// change notices repaint every grid on the same configuration.

#include "library/controls/TMCustomGrid.h"
#include "library/foundation/TMConfig.h"

class TMCfgGrid : public TMCustomGrid, public TMCfgGridLink {
    BRL_CLASS(TMCfgGrid, TMCustomGrid)
    explicit TMCfgGrid(TComponent* owner);
    explicit TMCfgGrid(HWND parentWindow);
    ~TMCfgGrid() override;

    TMConfig* Config() const { return FConfig; }
    void SetConfig(TMConfig* config) override;
    int TitleColumn() const { return FTitleColumn; }
    void SetTitleColumn(int column);
    int ValueColumn() const { return FValueColumn; }
    void SetValueColumn(int column);
    bool HeaderAlignment() const { return FHeaderAlignment; }
    void SetHeaderAlignment(bool value);
    // The row-th visible parameter, or none.
    TMCfgParam* RowToParam(int row) const;

    void ReapplyEditState() override;
    void InvalidateRowEx(int row) override { TMCustomGrid::InvalidateRowEx(row); }
    void AdjustToConfig() override;

    void DoNavigation(TMGridNavigation nav, int& col, int& row, int& leftCol, int& topRow, bool& edMode) override;
    void DoAcceptEditText(int col, int row, const AnsiString& value, int selIdx) override;
    void DoEditButtonClick(int col, int row, bool& down) override;
    void GetCheckState(int col, int row, bool& checked, bool& triState, bool& enabled, bool& grayed) override;
    int GetEditedLine(int col, int row) override;
    void DoChangeFont(int col, int row, TFont* font) override;
    void DoGetEditStyle(int col, int row, TMEditStyle& style, bool& allowEdit) override;
    void DoGetText(int col, int row, AnsiString& text) override;
    void DoGetEditText(int col, int row, AnsiString& text) override;
    void DoGetAlignment(int col, int row, TMAlignment& al) override;
    void DoGetColors(int col, int row, TColor& bg, TColor& fg, bool highlighted) override;
    void SetRows(int value) override;

private:
    void Init();
    // The grid's or the configuration's read-only state.
    bool ReadOnlyState() const;

    TMConfig* FConfig = nullptr;
    int FTitleColumn = 0;
    int FValueColumn = 1;
    bool FHeaderAlignment = false;
};

#include "library/foundation/TMConfig.h"

#include <vector>

TMConfig::TMConfig(TComponent* AOwner) : TComponent(AOwner), FParams(std::make_unique<TMCfgParams>(this)) {
    FParams->SetPropName("Params");
}

TMConfig::~TMConfig() {
    // Each grid's SetConfig(null) takes it off the list; working on a copy
    // keeps the walk safe whatever the grid does to the list meanwhile.
    std::vector<TMCfgGridLink*> grids;
    for (int i = 0; i < FGrids.GetCount(); ++i) grids.push_back(GetGrids(i));
    for (TMCfgGridLink* grid : grids) grid->SetConfig(nullptr);
    FGrids.Clear();
    // Freed while the list is still reachable, for an OnDeleteData handler
    // that looks at the configuration.
    FParams->BeginUpdate();
    FParams->Clear();
}

void TMConfig::SetReadOnly(bool Value) {
    FReadOnly = Value;
    for (int i = 0; i < FGrids.GetCount(); ++i) GetGrids(i)->ReapplyEditState();
}

void TMConfig::SetParams(const TMCfgParams* Value) {
    if (Value && Value != FParams.get()) FParams->Assign(Value);
}

void TMConfig::ParamChanged(TMCfgParam* Param) {
    if (Param && !Param->GetVisible()) return;
    for (int i = 0; i < FGrids.GetCount(); ++i) {
        TMCfgGridLink* grid = GetGrids(i);
        if (Param) grid->InvalidateRowEx(Param->GetVisibleIndex());
        else grid->AdjustToConfig();
    }
}

TMCfgGridLink* TMConfig::GetGrids(int Index) const { return static_cast<TMCfgGridLink*>(FGrids.GetItems(Index)); }

void TMConfig::AttachGrid(TMCfgGridLink* Grid) {
    if (Grid) FGrids.Add(Grid);
}

void TMConfig::DetachGrid(TMCfgGridLink* Grid) {
    for (int i = FGrids.GetCount() - 1; i >= 0; --i)
        if (GetGrids(i) == Grid) FGrids.Delete(i);
}

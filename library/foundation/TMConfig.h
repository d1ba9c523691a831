#pragma once
// A configuration: a non-visual component holding one named, typed parameter
// set, and the parameter grids that show it. Grids live with the controls,
// above this layer, so a configuration knows them only through the small
// interface TMCfgGridLink that the grid implements.

#include <functional>
#include <memory>

#include "library/foundation/TBrlList.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMCfgParams.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TMConfig;

// What a configuration asks of a grid attached to it.
class TMCfgGridLink {
public:
    virtual ~TMCfgGridLink() = default;
    // The grid's own attachment. It leaves the old configuration's list
    // (DetachGrid), joins the new one's (AttachGrid) and recounts its rows;
    // the configuration calls it with null when it goes away.
    virtual void SetConfig(TMConfig* Config) = 0;
    // The read-only state changed: the grid switches its mode to static and
    // back to the mode it had, so that it re-applies its editing state.
    virtual void ReapplyEditState() = 0;
    // Repaints one row (a visible index of the parameter list).
    virtual void InvalidateRowEx(int Row) = 0;
    // Sets its row count to the visible parameter count, or repaints when
    // that is unchanged.
    virtual void AdjustToConfig() = 0;
};

// Sender is the configuration; the parameter that held Data is going away.
using TMConfigDeleteDataEvent = std::function<void(TMConfig* Sender, void* Data)>;

class TMConfig : public TComponent {
    BRL_CLASS(TMConfig, TComponent)
    explicit TMConfig(TComponent* AOwner);
    // Detaches every grid, then frees the parameters (OnDeleteData sees each
    // non-null Data once).
    ~TMConfig() override;

    bool GetReadOnly() const { return FReadOnly; }
    // Every attached grid re-applies its editing state.
    void SetReadOnly(bool Value);

    TMCfgParams* GetParams() const { return FParams.get(); }
    // Copies a non-null list: the parameters are cleared and each source
    // parameter is added and assigned in turn.
    void SetParams(const TMCfgParams* Value);

    // From the parameter list's Update: a visible parameter repaints its row
    // in every grid, null (the whole set) makes every grid recount its rows;
    // an invisible parameter reaches no grid.
    void ParamChanged(TMCfgParam* Param);

    TMCfgParam* FindParam(const AnsiString& Name) const { return FParams->Find(Name); }
    TMCfgParam* ParamByName(const AnsiString& Name) const { return FParams->ByName(Name); }

    int GetGridCount() const { return FGrids.GetCount(); }
    // Clamped to the list like every positional access of TBrlList.
    TMCfgGridLink* GetGrids(int Index) const;
    // For the grids' SetConfig only. The configuration never frees a grid.
    void AttachGrid(TMCfgGridLink* Grid);
    void DetachGrid(TMCfgGridLink* Grid);  // every occurrence

    TMConfigDeleteDataEvent OnDeleteData;

private:
    bool FReadOnly = false;
    TBrlList FGrids{8};
    std::unique_ptr<TMCfgParams> FParams;
};

#include "library/foundation/TMCfgParams.h"

#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/TMConfig.h"
#include "platform/SysUtils.h"

TMCfgParams::TMCfgParams(TMConfig* Config)
    : TCollection(CollectionItemFactory<TMCfgParam>(), Config), FConfig(Config) {}

TMCfgParams::~TMCfgParams() {
    // Freed here, while this is still a parameter list, so that each
    // parameter still finds its configuration's OnDeleteData; the open update
    // block keeps the notices of a list that is going away from the grids.
    BeginUpdate();
    Clear();
}

TMCfgParam* TMCfgParams::Add() {
    auto* param = dynamic_cast<TMCfgParam*>(TCollection::Add());
    if (!param) throw EMCtrlsError(524, "");
    return param;
}

TMCfgParam* TMCfgParams::GetParams(int Index) const {
    if (Index < 0 || Index >= Count()) throw EMCtrlsError(525, IntToStr(Index));
    return dynamic_cast<TMCfgParam*>(Items(Index));
}

void TMCfgParams::SetParams(int Index, const TMCfgParam* Value) {
    TMCfgParam* param = GetParams(Index);
    if (param) param->Assign(Value);
    else Items(Index)->Assign(Value);
}

int TMCfgParams::GetVisibleCount() const {
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        const TMCfgParam* param = GetParams(i);
        if (param && param->GetVisible()) ++count;
    }
    return count;
}

TMCfgParam* TMCfgParams::Find(const AnsiString& Name) const {
    for (int i = 0; i < Count(); ++i) {
        TMCfgParam* param = GetParams(i);
        if (param && param->HasName(Name)) return param;
    }
    return nullptr;
}

TMCfgParam* TMCfgParams::ByName(const AnsiString& Name) const {
    TMCfgParam* param = Find(Name);
    if (!param) throw EMCtrlsError(526, Name);
    return param;
}

void TMCfgParams::Update(TCollectionItem* Item) {
    if (!FConfig) return;
    if (!Item) {
        FConfig->ParamChanged(nullptr);
        return;
    }
    if (auto* param = dynamic_cast<TMCfgParam*>(Item)) FConfig->ParamChanged(param);
}

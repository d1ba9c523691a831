#pragma once
// The ordered parameter list of one configuration. It owns its parameters,
// finds them by name without regard to letter case, and turns the
// collection's change notices into the configuration's ParamChanged.

#include "library/foundation/TMCfgParam.h"
#include "platform/TCollection.h"
#include "platform/Text.h"

class TMConfig;

class TMCfgParams : public TCollection {
    BRL_CLASS(TMCfgParams, TCollection)
    // `Config` (may be null) is the owner and hears of every change.
    explicit TMCfgParams(TMConfig* Config);
    // Frees the parameters, telling nobody but OnDeleteData.
    ~TMCfgParams() override;

    TMConfig* GetConfig() const { return FConfig; }

    // A new parameter at the end; EMCtrlsError 524 when none was added.
    TMCfgParam* Add();
    // EMCtrlsError 525 (the index in decimal) outside 0..Count()-1.
    TMCfgParam* GetParams(int Index) const;
    // The same check, then the parameter at Index assigns from Value.
    void SetParams(int Index, const TMCfgParam* Value);
    int GetVisibleCount() const;
    // The first parameter whose name is the same (TMCfgParam::IsTheSameName);
    // null when none, and always for the empty name.
    TMCfgParam* Find(const AnsiString& Name) const;
    // Find, or EMCtrlsError 526 with the name.
    TMCfgParam* ByName(const AnsiString& Name) const;

    // A change of one parameter, or of the whole set when Item is null.
    void Update(TCollectionItem* Item) override;

private:
    TMConfig* FConfig;
};

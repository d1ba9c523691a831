#pragma once
// The ordered parameter list of one configuration. It owns its parameters,
// finds them by name without regard to letter case, and turns the
// collection's change notices into the configuration's ParamChanged.
//
// The named parameters are indexed by name, so that a lookup, and the check
// that makes a new name unique, costs the same for a set of a hundred
// parameters as for a set of one. Each parameter keeps its own entry in step
// with its name (SetName, and its destructor for a delete or a clear); the
// index holds no positions, so an insert or a move of a parameter leaves it
// as it is. A lookup folds the name into a buffer on the stack and asks the
// index with that view, so finding a parameter allocates nothing.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    friend class TMCfgParam;
    // The key of a name: trimmed, and each character folded to the one the
    // collation holds the same, so that two names have one key exactly when
    // TMCfgParam::IsTheSameName holds. Empty for the empty name. Folded in
    // place for the names a configuration holds, on the heap beyond that.
    class TNameKey {
    public:
        explicit TNameKey(std::string_view Name);
        std::string_view View() const { return FLong.empty() ? std::string_view(FShort.data(), FSize) : FLong; }
        bool Empty() const { return View().empty(); }

    private:
        std::array<char, 64> FShort;
        size_t FSize = 0;
        std::string FLong;
    };

    // The first parameter in list order but `Except` (may be null) whose name
    // is the same as `Name`; null for the empty name.
    TMCfgParam* FirstNamed(const AnsiString& Name, const TMCfgParam* Except) const;
    // The same, for a name whose key the caller has made already.
    TMCfgParam* FirstNamed(const TNameKey& Key, const AnsiString& Name, const TMCfgParam* Except) const;
    // For TMCfgParam only: its entry moves from its present name to the name
    // of NewKey, or leaves the index when it goes away.
    void Reindex(TMCfgParam* Param, const TNameKey& NewKey);
    void Unindex(TMCfgParam* Param);

    // Hashes a key and the view of one alike, so that a lookup needs no key
    // of its own.
    struct TKeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view Key) const { return std::hash<std::string_view>{}(Key); }
    };

    TMConfig* FConfig;
    // The named parameters by the key of their name; unnamed ones are not in
    // it, as the empty name never matches.
    std::unordered_multimap<std::string, TMCfgParam*, TKeyHash, std::equal_to<>> FByName;
};

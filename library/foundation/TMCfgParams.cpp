#include "library/foundation/TMCfgParams.h"

#include <array>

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

TMCfgParam* TMCfgParams::Find(const AnsiString& Name) const { return FirstNamed(Name, nullptr); }

TMCfgParam* TMCfgParams::ByName(const AnsiString& Name) const {
    TMCfgParam* param = Find(Name);
    if (!param) throw EMCtrlsError(526, Name);
    return param;
}

// ---- The name index ----

namespace {

// For each character, the lowest one the collation holds the same when case
// is ignored. The collation compares two texts of one length character by
// character (a text of another length is never the same), so folding each
// character gives two names one key exactly when they are the same.
const std::array<char, 256>& FoldedCharacters() {
    static const std::array<char, 256> folded = [] {
        std::array<char, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char self = static_cast<char>(b);
            table[b] = self;
            for (int lower = 0; lower < b; ++lower) {
                const char other = static_cast<char>(lower);
                if (AnsiSameText(std::string_view(&self, 1), std::string_view(&other, 1))) {
                    table[b] = other;
                    break;
                }
            }
        }
        return table;
    }();
    return folded;
}

}  // namespace

TMCfgParams::TNameKey::TNameKey(std::string_view Name) {
    // Trimmed as IsTheSameName trims: blanks and control characters.
    size_t end = Name.size();
    while (end > 0 && static_cast<unsigned char>(Name[end - 1]) <= ' ') --end;
    size_t start = 0;
    while (start < end && static_cast<unsigned char>(Name[start]) <= ' ') ++start;
    const std::array<char, 256>& folded = FoldedCharacters();
    const std::string_view trimmed = Name.substr(start, end - start);
    char* out = FShort.data();
    if (trimmed.size() > FShort.size()) {
        FLong.assign(trimmed);
        out = FLong.data();
    } else {
        FSize = trimmed.size();
    }
    for (size_t i = 0; i < trimmed.size(); ++i) out[i] = folded[static_cast<unsigned char>(trimmed[i])];
}

TMCfgParam* TMCfgParams::FirstNamed(const AnsiString& Name, const TMCfgParam* Except) const {
    return FirstNamed(TNameKey(Name), Name, Except);
}

TMCfgParam* TMCfgParams::FirstNamed(const TNameKey& Key, const AnsiString& Name, const TMCfgParam* Except) const {
    if (Key.Empty()) return nullptr;
    TMCfgParam* first = nullptr;
    int firstIndex = -1;
    const auto [from, to] = FByName.equal_range(Key.View());
    for (auto it = from; it != to; ++it) {
        TMCfgParam* param = it->second;
        if (param == Except || !param->HasName(Name)) continue;
        if (!first) {
            first = param;
            continue;
        }
        // SetName keeps names unique, so two candidates do not occur; should
        // they, the lookup still answers as a walk through the list would.
        if (firstIndex < 0) firstIndex = first->Index();
        const int index = param->Index();
        if (index < firstIndex) {
            first = param;
            firstIndex = index;
        }
    }
    return first;
}

void TMCfgParams::Reindex(TMCfgParam* Param, const TNameKey& NewKey) {
    // The new entry first: should it fail, the index is as it was.
    if (!NewKey.Empty()) FByName.emplace(std::string(NewKey.View()), Param);
    Unindex(Param);
}

void TMCfgParams::Unindex(TMCfgParam* Param) {
    const TNameKey key(Param->GetName());
    if (key.Empty()) return;
    const auto [from, to] = FByName.equal_range(key.View());
    for (auto it = from; it != to; ++it) {
        if (it->second == Param) {
            FByName.erase(it);
            return;
        }
    }
}

void TMCfgParams::Update(TCollectionItem* Item) {
    if (!FConfig) return;
    if (!Item) {
        FConfig->ParamChanged(nullptr);
        return;
    }
    if (auto* param = dynamic_cast<TMCfgParam*>(Item)) FConfig->ParamChanged(param);
}

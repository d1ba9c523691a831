#include "library/data/TMParams.h"

#include <atomic>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "library/data/TMCustomDataSet.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TxTools.h"

namespace {

// A statement text cut into what stays as it is and the parameter names;
// each piece is a range of the text, so cutting copies nothing.
struct TPiece {
    bool IsName;
    size_t Begin;  // of the name without its colon, or of the text to copy
    size_t Length;
    // A dropped "?" stood here and the texts on both sides must stay apart.
    bool SpaceBefore = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One pass over the text; every step moves on by at least one character and
// every search starts where the last one ended, so the scan is linear.
class TStatementScanner {
public:
    explicit TStatementScanner(const AnsiString& text) : FText(text) {}

    std::vector<TPiece> Scan() {
        while (FPos < FText.size()) Step();
        return std::move(FPieces);
    }

private:
    void Step() {
        const char c = FText[FPos];
        if (!MayStartSomething(c)) return CopyOrdinaryRun();
        if (c == '\'' || c == '"') return CopyQuoted(c);
        if (StartsWith("--")) return CopyThrough(FText.find('\n', FPos + 2), 1);
        if (StartsWith("/*")) return CopyThrough(FText.find("*/", FPos + 2), 2);
        if (c == '?') return DropMarker();
        if (StartsWith("::")) return CopyThrough(FPos, 2);
        if (c == ':' && FPos + 1 < FText.size() && TMParam::IsFirstNameChar(FText[FPos + 1])) return TakeName();
        CopyThrough(FPos, 1);
    }

    // Only these characters may begin a literal, an identifier, a comment,
    // a marker, a cast or a name; a run of any others is text as it stands,
    // copied in one piece rather than tried against every form.
    static bool MayStartSomething(char c) {
        return c == '\'' || c == '"' || c == '-' || c == '/' || c == '?' || c == ':';
    }

    void CopyOrdinaryRun() {
        size_t end = FPos + 1;
        while (end < FText.size() && !MayStartSomething(FText[end])) ++end;
        AddText(FPos, end - FPos);
        FPos = end;
    }

    bool StartsWith(std::string_view token) const {
        return std::string_view(FText).substr(FPos, token.size()) == token;
    }

    // A literal or quoted identifier runs to the next quote of its kind; a
    // doubled quote is a closing and an opening one, so it stays inside.
    void CopyQuoted(char quote) { CopyThrough(FText.find(quote, FPos + 1), 1); }

    // Copies up to `end` and the `tail` characters found there; to the end of
    // the text when `end` is npos.
    void CopyThrough(size_t end, size_t tail) {
        const size_t stop = end == AnsiString::npos ? FText.size() : std::min(FText.size(), end + tail);
        AddText(FPos, stop - FPos);
        FPos = stop;
    }

    // Only the list's own markers may reach the executed text. Taking the
    // "?" out must not join its neighbours into something else ("-?-" into
    // a comment, ":?a" into a name), so a space keeps them apart unless one
    // of them is a blank already.
    void DropMarker() {
        const bool blankBefore = FPos == 0 || IsBlank(FText[FPos - 1]) || FText[FPos - 1] == '?';
        ++FPos;
        const bool blankAfter = FPos >= FText.size() || IsBlank(FText[FPos]);
        if (blankBefore || blankAfter) return;
        FPieces.push_back({false, FPos, 0, true});
    }

    void TakeName() {
        size_t end = FPos + 1;
        while (end < FText.size() && TMParam::IsAnotherNameChar(FText[end])) ++end;
        FPieces.push_back({true, FPos + 1, end - FPos - 1});
        FPos = end;
    }

    void AddText(size_t begin, size_t length) {
        if (!FPieces.empty() && !FPieces.back().IsName && FPieces.back().Begin + FPieces.back().Length == begin) {
            FPieces.back().Length += length;
            return;
        }
        FPieces.push_back({false, begin, length});
    }

    const AnsiString& FText;
    size_t FPos = 0;
    std::vector<TPiece> FPieces;
};

// Parameter names are compared without case. Every name a list can hold is
// made of ASCII letters, digits and underscores (TMParam::ValidateName), so
// the upper-case form is an exact key for that comparison.
AnsiString NameKey(std::string_view name) {
    AnsiString key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

}  // namespace

namespace {

unsigned NewParamsSerial() {
    static std::atomic<unsigned> last{0};
    return ++last;
}

}  // namespace

TMParams::TMParams(TPersistent* AOwner)
    : TCollection(CollectionItemFactory<TMParam>(), AOwner), FSerial(NewParamsSerial()) {}

void TMParams::Update(TCollectionItem* AItem) {
    ++FLayoutVersion;
    TCollection::Update(AItem);
}

void TMParams::CheckIndex(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) IndexOutOfBounds(AIndex);
}

void TMParams::IndexOutOfBounds(int AIndex) {
    throw EMDataError(EMDataError::ParamIndexOutOfBounds, std::to_string(AIndex));
}

void TMParams::SetParams(int AIndex, const TMParam* AParam) {
    CheckIndex(AIndex);
    GetParams(AIndex)->Assign(AParam);
}

TMParam* TMParams::Add() {
    auto* param = dynamic_cast<TMParam*>(TCollection::Add());
    if (!param) throw EMDataError(EMDataError::ParamNotAdded, AnsiString());
    return param;
}

TMParam* TMParams::Find(const AnsiString& AName) const {
    for (int i = 0; i < Count(); ++i) {
        auto* param = static_cast<TMParam*>(Items(i));
        if (param->HasName(AName)) return param;
    }
    return nullptr;
}

TMParam* TMParams::ByName(const AnsiString& AName) const {
    TMParam* param = Find(AName);
    if (!param) throw EMDataError(EMDataError::ParamNotFound, AName);
    return param;
}

bool TMParams::OwnerIsQuery() const { return IsNameOfObjectParentClass(GetOwner(), "TKMQuery", true); }

// The list as the last adjustment left it is its own fixed point: nothing to
// free and nothing to add for the same text, so the result is the same. With
// or without an index list a scan gives the same text and indexes unless it
// meets a macro (kept as its name without a list, refused with one), so a
// query whose text was adjusted when it was set runs without a second scan.
bool TMParams::SameAsAdjusted(const AnsiString& AText, bool AIndexed, bool AKeepNames) const {
    if (!FAdjustedValid || FAdjusted.KeepNames != AKeepNames) return false;
    if (FAdjusted.Indexed != AIndexed && FAdjusted.Macro) return false;
    if (static_cast<size_t>(Count()) != FAdjusted.Names.size() || FAdjusted.Text != AText) return false;
    for (int i = 0; i < Count(); ++i) {
        const TMParam* param = static_cast<const TMParam*>(Items(i));
        if (param->GetName() != FAdjusted.Names[static_cast<size_t>(i)] ||
            param->GetParamOption() != FAdjusted.Options[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

AnsiString TMParams::AdjustToQueryText(const AnsiString& AText, TBrlListOfIntegers* AIndexList, bool AKeepNames) {
    if (!AIndexList) return Adjust(AText, nullptr, AKeepNames);
    std::vector<int> indexes;
    // The list holds what the scan reached, a refused macro's call too.
    auto copy = [&] {
        AIndexList->Clear();
        for (int index : indexes) AIndexList->Add(index);
    };
    try {
        AnsiString out = Adjust(AText, &indexes, AKeepNames);
        copy();
        return out;
    } catch (...) {
        copy();
        throw;
    }
}

AnsiString TMParams::AdjustToQueryText(const AnsiString& AText, std::vector<int>& AIndexes, bool AKeepNames) {
    return Adjust(AText, &AIndexes, AKeepNames);
}

AnsiString TMParams::Adjust(const AnsiString& AText, std::vector<int>* AIndexList, bool AKeepNames) {
    if (SameAsAdjusted(AText, AIndexList != nullptr, AKeepNames)) {
        if (AIndexList) AIndexList->assign(FAdjusted.Indexes.begin(), FAdjusted.Indexes.end());
        return FAdjusted.Result;
    }
    FAdjustedValid = false;
    const std::vector<TPiece> pieces = TStatementScanner(AText).Scan();
    auto nameOf = [&](const TPiece& piece) { return std::string_view(AText).substr(piece.Begin, piece.Length); };

    std::unordered_set<AnsiString> used;
    for (const TPiece& piece : pieces)
        if (piece.IsName) used.insert(NameKey(nameOf(piece)));

    // Pruning: parameters the text does not name, and later namesakes.
    // Names are looked up by key, so a statement of thousands of parameters
    // costs no more per parameter than one of three.
    std::unordered_map<AnsiString, int> firstOfName;
    std::vector<bool> drop(static_cast<size_t>(Count()), false);
    for (int i = 0; i < Count(); ++i) {
        const AnsiString& name = GetParams(i)->GetName();
        const AnsiString key = NameKey(name);
        const bool named = !Trim(name).empty() && used.count(key) > 0;
        drop[static_cast<size_t>(i)] = !named || !firstOfName.emplace(key, i).second;
    }
    for (int i = Count() - 1; i >= 0; --i)
        if (drop[static_cast<size_t>(i)]) Delete(i);

    // Completing: a macro for every name the list does not have yet. The
    // key set already proves the name new, which SetName would otherwise
    // check against every parameter of the list.
    std::unordered_map<AnsiString, int> indexOf;
    for (int i = 0; i < Count(); ++i) indexOf.emplace(NameKey(GetParams(i)->GetName()), i);
    for (const TPiece& piece : pieces) {
        if (!piece.IsName) continue;
        const AnsiString key = NameKey(nameOf(piece));
        if (indexOf.count(key)) continue;
        indexOf.emplace(key, Count());
        Add()->SetNewName(AnsiString(nameOf(piece)));
    }

    if (AIndexList) AIndexList->clear();
    FAdjusted.Indexes.clear();
    bool macro = false;
    AnsiString out;
    out.reserve(AText.size());
    for (const TPiece& piece : pieces) {
        if (piece.SpaceBefore) out += ' ';
        if (!piece.IsName) {
            out.append(AText, piece.Begin, piece.Length);
            continue;
        }
        const int index = indexOf.at(NameKey(nameOf(piece)));
        const TMParam* param = GetParams(index);
        if (param->GetParamOption() == mpoMacro) {
            if (AIndexList) throw EMDataError(EMDataError::ParamValueMissing, param->GetName());
            macro = true;
            out += ':';
            out += nameOf(piece);
            continue;
        }
        if (AKeepNames) {
            out += ':';
            out += nameOf(piece);
        } else {
            out += '?';
        }
        if (AIndexList) AIndexList->push_back(index);
        FAdjusted.Indexes.push_back(index);
    }
    FAdjusted.Text = AText;
    FAdjusted.KeepNames = AKeepNames;
    FAdjusted.Indexed = AIndexList != nullptr;
    FAdjusted.Macro = macro;
    FAdjusted.Names.clear();
    FAdjusted.Options.clear();
    for (int i = 0; i < Count(); ++i) {
        FAdjusted.Names.push_back(GetParams(i)->GetName());
        FAdjusted.Options.push_back(GetParams(i)->GetParamOption());
    }
    FAdjusted.Result = out;
    FAdjustedValid = true;
    return out;
}

void TMParams::BindParamsWithValueFields(TBrlListOfIntegers* AIndexList, TMCustomDataSet* ADataSet) {
    std::vector<bool> chosen(static_cast<size_t>(Count()), AIndexList == nullptr);
    if (AIndexList) {
        for (int k = 0; k < AIndexList->GetCount(); ++k) {
            const int index = AIndexList->GetValues(k);
            if (index >= 0 && index < Count()) chosen[static_cast<size_t>(index)] = true;
        }
    }
    BindChosenWithValueFields(chosen, ADataSet);
}

void TMParams::BindParamsWithValueFields(const std::vector<int>& AIndexes, TMCustomDataSet* ADataSet) {
    // Straight from the markers, without a set of them made first: a
    // parameter named twice finds the same field twice.
    for (int index : AIndexes) {
        if (index >= 0 && index < Count()) BindWithValueField(GetParams(index), ADataSet);
    }
}

void TMParams::BindChosenWithValueFields(const std::vector<bool>& AChosen, TMCustomDataSet* ADataSet) {
    const std::vector<bool>& chosen = AChosen;
    for (int i = 0; i < Count(); ++i) {
        if (chosen[static_cast<size_t>(i)]) BindWithValueField(GetParams(i), ADataSet);
    }
}

void TMParams::BindWithValueField(TMParam* AParam, TMCustomDataSet* ADataSet) {
    AParam->SetValueField(nullptr);
    TMCustomDataSet* dataSet = AParam->GetValueDataSet() ? AParam->GetValueDataSet() : ADataSet;
    if (dataSet) AParam->SetValueField(dataSet->FindField(AParam->GetName()));
}

void TMParams::UnbindParamsFromValueFields() {
    for (int i = 0; i < Count(); ++i) GetParams(i)->SetValueField(nullptr);
}

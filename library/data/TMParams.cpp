#include "library/data/TMParams.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "library/data/TMCustomDataSet.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TxTools.h"

namespace {

// A statement text cut into what stays as it is and the parameter names.
struct TPiece {
    bool IsName;
    AnsiString Text;  // the name without its colon, or the text to copy
};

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
        if (c == '\'' || c == '"') return CopyQuoted(c);
        if (StartsWith("--")) return CopyThrough(FText.find('\n', FPos + 2), 1);
        if (StartsWith("/*")) return CopyThrough(FText.find("*/", FPos + 2), 2);
        if (c == '?') {
            ++FPos;
            return;
        }
        if (StartsWith("::")) return CopyThrough(FPos, 2);
        if (c == ':' && FPos + 1 < FText.size() && TMParam::IsFirstNameChar(FText[FPos + 1])) return TakeName();
        CopyThrough(FPos, 1);
    }

    bool StartsWith(std::string_view token) const { return std::string_view(FText).substr(FPos).starts_with(token); }

    // A literal or quoted identifier runs to the next quote of its kind; a
    // doubled quote is a closing and an opening one, so it stays inside.
    void CopyQuoted(char quote) { CopyThrough(FText.find(quote, FPos + 1), 1); }

    // Copies up to `end` and the `tail` characters found there; to the end of
    // the text when `end` is npos.
    void CopyThrough(size_t end, size_t tail) {
        const size_t stop = end == AnsiString::npos ? FText.size() : std::min(FText.size(), end + tail);
        AddText(FText.substr(FPos, stop - FPos));
        FPos = stop;
    }

    void TakeName() {
        size_t end = FPos + 1;
        while (end < FText.size() && TMParam::IsAnotherNameChar(FText[end])) ++end;
        FPieces.push_back({true, FText.substr(FPos + 1, end - FPos - 1)});
        FPos = end;
    }

    void AddText(const AnsiString& text) {
        if (!FPieces.empty() && !FPieces.back().IsName) {
            FPieces.back().Text += text;
            return;
        }
        FPieces.push_back({false, text});
    }

    const AnsiString& FText;
    size_t FPos = 0;
    std::vector<TPiece> FPieces;
};

bool NameListHolds(const std::vector<TPiece>& pieces, const AnsiString& name) {
    for (const TPiece& piece : pieces)
        if (piece.IsName && TMParam::IsTheSameName(piece.Text, name)) return true;
    return false;
}

}  // namespace

TMParams::TMParams(TPersistent* AOwner) : TCollection(CollectionItemFactory<TMParam>(), AOwner) {}

void TMParams::CheckIndex(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) throw EMDataError(385, std::to_string(AIndex));
}

TMParam* TMParams::GetParams(int AIndex) const {
    CheckIndex(AIndex);
    return static_cast<TMParam*>(Items(AIndex));
}

void TMParams::SetParams(int AIndex, const TMParam* AParam) {
    CheckIndex(AIndex);
    GetParams(AIndex)->Assign(AParam);
}

TMParam* TMParams::Add() {
    auto* param = dynamic_cast<TMParam*>(TCollection::Add());
    if (!param) throw EMDataError(384, AnsiString());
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
    if (!param) throw EMDataError(386, AName);
    return param;
}

bool TMParams::OwnerIsQuery() const { return IsNameOfObjectParentClass(GetOwner(), "TKMQuery", true); }

AnsiString TMParams::AdjustToQueryText(const AnsiString& AText, TBrlListOfIntegers* AIndexList, bool AKeepNames) {
    const std::vector<TPiece> pieces = TStatementScanner(AText).Scan();

    // Pruning: parameters the text does not name, and later namesakes.
    for (int i = Count() - 1; i >= 0; --i) {
        const TMParam* param = GetParams(i);
        bool drop = !NameListHolds(pieces, param->GetName());
        for (int j = 0; !drop && j < i; ++j) drop = GetParams(j)->HasName(param->GetName());
        if (drop) Delete(i);
    }

    // Completing: a macro for every name the list does not have yet.
    for (const TPiece& piece : pieces) {
        if (!piece.IsName || Find(piece.Text)) continue;
        Add()->SetName(piece.Text);
    }

    if (AIndexList) AIndexList->Clear();
    AnsiString out;
    out.reserve(AText.size());
    for (const TPiece& piece : pieces) {
        if (!piece.IsName) {
            out += piece.Text;
            continue;
        }
        const TMParam* param = Find(piece.Text);
        if (param->GetParamOption() == mpoMacro) {
            if (AIndexList) throw EMDataError(388, param->GetName());
            out += ":" + piece.Text;
            continue;
        }
        out += AKeepNames ? ":" + piece.Text : AnsiString("?");
        if (AIndexList) AIndexList->Add(param->Index());
    }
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
    for (int i = 0; i < Count(); ++i) {
        if (!chosen[static_cast<size_t>(i)]) continue;
        TMParam* param = GetParams(i);
        param->SetValueField(nullptr);
        TMCustomDataSet* dataSet = param->GetValueDataSet() ? param->GetValueDataSet() : ADataSet;
        if (dataSet) param->SetValueField(dataSet->FindField(param->GetName()));
    }
}

void TMParams::UnbindParamsFromValueFields() {
    for (int i = 0; i < Count(); ++i) GetParams(i)->SetValueField(nullptr);
}

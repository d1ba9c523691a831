#include "library/print/TMPrintBandItem.h"

#include <cctype>
#include <string>
#include <string_view>
#include <unordered_set>

#include "library/print/TMPrintBand.h"

namespace {

std::string_view TrimmedControls(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
    return text.substr(first, last - first);
}

AnsiString TrimControls(const AnsiString& text) { return AnsiString(TrimmedControls(text)); }

bool NameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

TMPrintBandItem::TMPrintBandItem(TCollection* collection, const TMPrintItemKind& kind)
    : TCollectionItem(collection), FKind(kind) {}

// Every item a band gets is compared with each item already there, so the
// comparison trims without copying.
bool TMPrintBandItem::IsTheSameName(const AnsiString& a, const AnsiString& b) {
    const std::string_view ta = TrimmedControls(a), tb = TrimmedControls(b);
    if (ta.empty() || tb.empty()) return false;
    return AnsiSameText(ta, tb);
}

AnsiString TMPrintBandItem::ValidateName(const AnsiString& name) const {
    const AnsiString trimmed = TrimControls(name);
    for (char c : trimmed)
        if (!NameCharacter(c)) throw EMPrintError(FKind.IllegalCharacters, name);
    if (!trimmed.empty() && trimmed[0] >= '0' && trimmed[0] <= '9') throw EMPrintError(FKind.BeginsWithIllegal, name);
    return trimmed;
}

void TMPrintBandItem::SetName(const AnsiString& name) {
    const AnsiString trimmed = TrimControls(name);
    if (trimmed == FName) return;
    const AnsiString valid = ValidateName(trimmed);
    if (!valid.empty() && Collection()) {
        for (int i = 0; i < Collection()->Count(); ++i) {
            auto* other = static_cast<TMPrintBandItem*>(Collection()->Items(i));
            if (other != this && IsTheSameName(other->FName, valid)) throw EMPrintError(FKind.NameUsed, name);
        }
    }
    FName = valid;
    Changed(false);
}

TMPrintBandItem* TMPrintBandItem::FindInCollection(const AnsiString& name) const {
    if (!Collection()) return nullptr;
    for (int i = 0; i < Collection()->Count(); ++i) {
        auto* item = static_cast<TMPrintBandItem*>(Collection()->Items(i));
        if (IsTheSameName(item->FName, name)) return item;
    }
    return nullptr;
}

void TMPrintBandItem::GiveGeneratedName() {
    if (!Collection()) return;
    // The names taken, once: a generated name is ASCII, and so is every
    // valid name, so plain upper case compares them as the rules do.
    std::unordered_set<std::string> taken;
    for (int i = 0; i < Collection()->Count(); ++i) {
        std::string name = TrimControls(static_cast<TMPrintBandItem*>(Collection()->Items(i))->FName);
        for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        taken.insert(std::move(name));
    }
    for (int n = 1;; ++n) {
        AnsiString candidate = AnsiString(FKind.Prefix) + std::to_string(n);
        std::string upper = candidate;
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (taken.count(upper)) continue;
        try {
            SetName(candidate);
        } catch (const Exception&) {
        }
        return;
    }
}

void TMPrintBandItem::AssignName(const AnsiString& sourceName) {
    if (Collection() && FindInCollection(sourceName)) return;
    try {
        SetName(sourceName);
    } catch (const Exception&) {
    }
}

AnsiString TMPrintBandItem::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

AnsiString TMPrintBandItem::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    return Collection()->GetNamePath() + "." + FName;
}

TMPrintBandItems::TMPrintBandItems(TCollectionItemFactory factory, TMPrintBand* band, const TMPrintItemKind& kind)
    : TCollection(std::move(factory), nullptr), FBand(band), FKind(kind) {}

TPersistent* TMPrintBandItems::GetOwner() const { return FBand; }

TMPrintBandItem* TMPrintBandItems::ItemAt(int index) const {
    if (index < 0 || index >= Count()) throw EMPrintError(FKind.IndexOutOfBounds, std::to_string(index));
    return static_cast<TMPrintBandItem*>(Items(index));
}

TMPrintBandItem* TMPrintBandItems::AddItem() {
    TCollectionItem* item = nullptr;
    try {
        item = Add();
    } catch (const EInvalidOperation&) {
        item = nullptr;
    }
    if (!item) throw EMPrintError(FKind.NotAdded, AnsiString());
    return static_cast<TMPrintBandItem*>(item);
}

TMPrintBandItem* TMPrintBandItems::FindItem(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        auto* item = static_cast<TMPrintBandItem*>(Items(i));
        if (TMPrintBandItem::IsTheSameName(item->Name(), name)) return item;
    }
    return nullptr;
}

TMPrintBandItem* TMPrintBandItems::ItemByName(const AnsiString& name) const {
    if (auto* item = FindItem(name)) return item;
    throw EMPrintError(FKind.NotFound, name);
}

#include "library/print/TMPrintBandItem.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// n when the name is "<prefix>n" as a generated name writes it (the prefix
// in any case, n from 1 without leading zeros), else 0. Valid names are
// ASCII, so comparing the prefix in plain upper case is what the rules do.
int GeneratedNumber(std::string_view name, std::string_view prefix) {
    const std::string_view trimmed = TrimmedControls(name);
    if (trimmed.size() <= prefix.size()) return 0;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (AsciiUpper(trimmed[i]) != AsciiUpper(prefix[i])) return 0;
    const std::string_view digits = trimmed.substr(prefix.size());
    // More digits than a count of items can reach are never the first free.
    if (digits[0] == '0' || digits.size() > 9) return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

TMPrintBandItem::TMPrintBandItem(TCollection* collection, const TMPrintItemKind& kind)
    : TCollectionItem(collection), FKind(kind) {}

// A collection that is itself going away is no longer a band's collection
// here (its own part is gone), and its count goes with it.
TMPrintBandItem::~TMPrintBandItem() {
    if (TMPrintBandItems* items = KindsCollection()) items->CountName(FName, -1);
}

TMPrintBandItems* TMPrintBandItem::KindsCollection() const {
    auto* items = dynamic_cast<TMPrintBandItems*>(Collection());
    return items && &items->Kind() == &FKind ? items : nullptr;
}

void TMPrintBandItem::Rename(AnsiString name) {
    TMPrintBandItems* items = KindsCollection();
    if (items) items->CountName(FName, -1);
    FName = std::move(name);
    if (items) items->CountName(FName, +1);
}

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
    Rename(valid);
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
    TMPrintBandItems* items = KindsCollection();
    const int n = items ? items->FirstFreeNumber() : FirstFreeNumberByWalk();
    // Valid and free by construction, so what SetName would check holds.
    Rename(AnsiString(FKind.Prefix) + std::to_string(n));
    Changed(false);
}

// For an item in a collection of another kind: the numbers taken are marked
// in one walk. Only 1 … count + 1 can be the first free one: the other items
// take at most count of them.
int TMPrintBandItem::FirstFreeNumberByWalk() const {
    const int count = Collection()->Count();
    std::vector<bool> taken(static_cast<size_t>(count) + 2, false);
    for (int i = 0; i < count; ++i) {
        const int n = GeneratedNumber(static_cast<TMPrintBandItem*>(Collection()->Items(i))->FName, FKind.Prefix);
        if (n > 0 && n <= count + 1) taken[static_cast<size_t>(n)] = true;
    }
    int n = 1;
    while (taken[static_cast<size_t>(n)]) ++n;
    return n;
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

void TMPrintBandItems::CountName(const AnsiString& name, int change) {
    const int n = GeneratedNumber(name, FKind.Prefix);
    if (n <= 0) return;
    int& holders = FHoldersOfNumber[n];
    holders += change;
    if (holders > 0) return;
    FHoldersOfNumber.erase(n);
    FNoneFreeBelow = std::min(FNoneFreeBelow, n);
}

int TMPrintBandItems::FirstFreeNumber() {
    while (FHoldersOfNumber.count(FNoneFreeBelow)) ++FNoneFreeBelow;
    return FNoneFreeBelow;
}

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

/*
 * Finds a field by name through a hash table of views into the fields' own names, with linear
 * probing. Find builds the table on first use after an invalidation, Named extends a built one,
 * and both trim the name before it reaches Hash and Add. Hash works on folded bytes, so names that
 * AnsiSameText calls equal start at the same slot.
 */
#include "library/data/FieldNameIndex.h"

#include <algorithm>
#include <array>

#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "platform/Text.h"

namespace {

// Derived from AnsiSameText itself, so the index can never disagree with
// the comparison it stands in for: the collation compares texts position by
// position, so one-byte classes decide every length.
std::array<unsigned char, 256> BuildFoldTable() {
    std::array<unsigned char, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        const char self = static_cast<char>(b);
        table[b] = static_cast<unsigned char>(b);
        // Counting up from 0 makes the lowest equal byte stand for its class: if 65 ('A') is the
        // lowest byte equal to 97 ('a'), both fold to 65.
        for (unsigned c = 0; c < b; ++c) {
            const char other = static_cast<char>(c);
            if (AnsiSameText(std::string_view(&self, 1), std::string_view(&other, 1))) {
                table[b] = static_cast<unsigned char>(c);
                break;
            }
        }
    }
    return table;
}

}  // namespace

unsigned char TFieldNameIndex::Fold(unsigned char Byte) {
    static const std::array<unsigned char, 256> table = BuildFoldTable();
    return table[Byte];
}

std::string_view TFieldNameIndex::TrimmedView(std::string_view Name) {
    // Without the cast, bytes from 128 up would be negative where char is signed, and would be
    // trimmed as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!Name.empty() && blank(Name.front())) Name.remove_prefix(1);
    while (!Name.empty() && blank(Name.back())) Name.remove_suffix(1);
    return Name;
}

size_t TFieldNameIndex::Hash(std::string_view Name) {
    size_t hash = 14695981039346656037ull;
    for (char c : Name) {
        hash ^= Fold(static_cast<unsigned char>(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

void TFieldNameIndex::Reset(size_t Count) {
    // Doubling from 16 keeps the size a power of two, which the probe mask needs: 8 names get 16
    // slots, 9 get 32.
    size_t size = 16;
    while (size < 2 * Count) size *= 2;
    if (FSlots.size() < size) FSlots.resize(size);
    // A table grown for a wide read stays so; only its slots are emptied.
    std::fill(FSlots.begin(), FSlots.end(), TSlot{});
    FUsed = 0;
}

void TFieldNameIndex::Add(TMField* Field, std::string_view Name) {
    // The ninth name in 16 slots (2 * 9 > 16) moves all to 32. Doubling needs a table that is not
    // empty, which Build's Reset ensures.
    if (2 * (FUsed + 1) > FSlots.size()) {
        std::vector<TSlot> old;
        old.swap(FSlots);
        FSlots.resize(old.size() * 2);
        FUsed = 0;
        for (const TSlot& slot : old)
            if (slot.Field) Add(slot.Field, slot.Name);
    }
    const size_t hash = Hash(Name);
    const size_t mask = FSlots.size() - 1;
    // Ends because at least half the slots stay free.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        TSlot& slot = FSlots[i];
        if (!slot.Field) {
            slot = TSlot{Field, Name, hash};
            ++FUsed;
            return;
        }
        // The hash spares most text comparisons; the text decides when hashes collide.
        if (slot.Hash == hash && AnsiSameText(slot.Name, Name)) return;
    }
}

void TFieldNameIndex::Build(const TMFields& List) {
    Reset(static_cast<size_t>(List.Count()));
    for (int i = 0; i < List.Count(); ++i) {
        auto* field = static_cast<TMField*>(List.Items(i));
        const std::string_view name = TrimmedView(field->GetFieldName());
        if (!name.empty()) Add(field, name);
    }
    // Set last, so a build that throws leaves the index to be built again.
    FValid = true;
}

void TFieldNameIndex::Named(TMField* Field, std::string_view Name) {
    // The next Find builds from the whole list, this field included.
    if (!FValid) return;
    const std::string_view name = TrimmedView(Name);
    // An earlier namesake keeps answering, as Build would leave it.
    if (!name.empty()) Add(Field, name);
}

TMField* TFieldNameIndex::Find(const TMFields& List, std::string_view Name) {
    const std::string_view name = TrimmedView(Name);
    if (name.empty()) return nullptr;
    if (!FValid) Build(List);
    const size_t hash = Hash(name);
    const size_t mask = FSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        // Slots are never freed singly, so a free one proves the name absent.
        if (!slot.Field) return nullptr;
        if (slot.Hash == hash && AnsiSameText(slot.Name, name)) return slot.Field;
    }
}

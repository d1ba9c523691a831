#include "library/data/FieldNameIndex.h"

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
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!Name.empty() && blank(Name.front())) Name.remove_prefix(1);
    while (!Name.empty() && blank(Name.back())) Name.remove_suffix(1);
    return Name;
}

size_t TFieldNameIndex::THash::operator()(std::string_view Name) const {
    size_t hash = 14695981039346656037ull;
    for (char c : Name) {
        hash ^= Fold(static_cast<unsigned char>(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool TFieldNameIndex::TSame::operator()(std::string_view A, std::string_view B) const { return AnsiSameText(A, B); }

void TFieldNameIndex::Build(const TMFields& List) {
    FByName.clear();
    FByName.reserve(static_cast<size_t>(List.Count()));
    for (int i = 0; i < List.Count(); ++i) {
        auto* field = static_cast<TMField*>(List.Items(i));
        const std::string_view name = TrimmedView(field->GetFieldName());
        // The first field of a name answers, as a walk from the front would.
        if (!name.empty()) FByName.emplace(name, field);
    }
    FValid = true;
}

void TFieldNameIndex::Named(TMField* Field, std::string_view Name) {
    if (!FValid) return;
    const std::string_view name = TrimmedView(Name);
    // An earlier namesake keeps answering, as Build would leave it.
    if (!name.empty()) FByName.emplace(name, Field);
}

TMField* TFieldNameIndex::Find(const TMFields& List, std::string_view Name) {
    const std::string_view name = TrimmedView(Name);
    if (name.empty()) return nullptr;
    if (!FValid) Build(List);
    const auto found = FByName.find(name);
    return found == FByName.end() ? nullptr : found->second;
}

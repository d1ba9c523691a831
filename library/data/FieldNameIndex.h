#pragma once
// A field list's lookup by name in one probe. Names compare as
// TMField::IsTheSameName says (trimmed, case and the collation's case rules
// ignored, an empty name matches nothing); the index hashes a folded form of
// each name, built once per field list and dropped whenever a field joins,
// leaves or is renamed, so that binding the columns of a wide result costs
// one probe per column instead of a comparison with every field. A field
// that joins without a name, or takes its first name, is added to a built
// index in place: a query that opens adds one field per column, and
// building the index anew for each would cost every column again.
//
// The table is an open-addressed array that keeps its size when it is
// dropped: a kept read that opens again and again indexes its fields anew
// at every open without asking the heap for anything.

#include <cstddef>
#include <string_view>
#include <vector>

class TMField;
class TMFields;

class TFieldNameIndex {
public:
    // Null when no field of List has the name.
    TMField* Find(const TMFields& List, std::string_view Name);
    void Invalidate() { FValid = false; }
    // Field took Name as its first name (a field of no name is not indexed).
    void Named(TMField* Field, std::string_view Name);

    // The byte every byte of its collation class folds to: two texts of one
    // length are AnsiSameText exactly when they fold byte for byte alike.
    static unsigned char Fold(unsigned char Byte);
    // Blanks and control characters off both ends, as Trim takes them.
    static std::string_view TrimmedView(std::string_view Name);

    static size_t Hash(std::string_view Name);

private:
    // A view into the field's own (trimmed) name, valid until the next
    // invalidation; a slot without a field is free.
    struct TSlot {
        TMField* Field = nullptr;
        std::string_view Name;
        size_t Hash = 0;
    };

    void Build(const TMFields& List);
    // Empties the table, sized for Count names at most half full.
    void Reset(size_t Count);
    // Adds Name unless a field already answers to it: the first field of a
    // name answers, as a walk from the front would.
    void Add(TMField* Field, std::string_view Name);

    std::vector<TSlot> FSlots;  // a power of two long, or empty
    size_t FUsed = 0;
    bool FValid = false;
};

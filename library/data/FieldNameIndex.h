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

#include <string_view>
#include <unordered_map>

class TMField;
class TMFields;

class TFieldNameIndex {
public:
    // Null when no field of List has the name.
    TMField* Find(const TMFields& List, std::string_view Name);
    void Invalidate() {
        if (!FValid) return;
        FByName.clear();
        FValid = false;
    }
    // Field took Name as its first name (a field of no name is not indexed).
    void Named(TMField* Field, std::string_view Name);

    // The byte every byte of its collation class folds to: two texts of one
    // length are AnsiSameText exactly when they fold byte for byte alike.
    static unsigned char Fold(unsigned char Byte);
    // Blanks and control characters off both ends, as Trim takes them.
    static std::string_view TrimmedView(std::string_view Name);

private:
    struct THash {
        size_t operator()(std::string_view Name) const;
    };
    struct TSame {
        bool operator()(std::string_view A, std::string_view B) const;
    };

    void Build(const TMFields& List);

    // Views into the fields' own (trimmed) names, valid until the next
    // invalidation.
    std::unordered_map<std::string_view, TMField*, THash, TSame> FByName;
    bool FValid = false;
};

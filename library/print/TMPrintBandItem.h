#pragma once
// What the four item kinds of a band (columns, rows, styles, fields) share:
// a name under one set of rules, and a collection that finds items by name
// and index with the kind's own error numbers.
//
// Naming rules: names are trimmed of characters 0 … 32; a valid name holds
// only ASCII letters, digits and underscores and does not begin with a
// digit; the empty name is valid and matches nothing; names are compared
// ignoring case. A new item gets the first free "<prefix>n" (n = 1, 2, …).

#include <unordered_map>

#include "library/print/EMPrintError.h"
#include "platform/TCollection.h"
#include "platform/Text.h"

// The error numbers and the generated-name prefix of one item kind.
struct TMPrintItemKind {
    const char* Prefix;
    int IllegalCharacters;
    int BeginsWithIllegal;
    int NameUsed;
    int NotAdded;
    int IndexOutOfBounds;
    int NotFound;
};

inline constexpr TMPrintItemKind ColumnKind{"Column", 901, 902, 903, 904, 905, 906};
inline constexpr TMPrintItemKind StyleKind{"Style", 907, 908, 909, 917, 918, 919};
inline constexpr TMPrintItemKind RowKind{"Row", 911, 912, 913, 914, 915, 916};
inline constexpr TMPrintItemKind FieldKind{"Field", 921, 922, 923, 924, 925, 926};

class TMPrintBand;
class TMPrintBandItems;

class TMPrintBandItem : public TCollectionItem {
    BRL_CLASS(TMPrintBandItem, TCollectionItem)
    TMPrintBandItem(TCollection* collection, const TMPrintItemKind& kind);
    ~TMPrintBandItem() override;

    const AnsiString& Name() const { return FName; }
    // Trimmed, validated, unique in the collection; errors leave the name.
    void SetName(const AnsiString& name);
    bool HasName(const AnsiString& name) const { return IsTheSameName(FName, name); }
    AnsiString ValidateName(const AnsiString& name) const;
    static bool IsTheSameName(const AnsiString& a, const AnsiString& b);

    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;

protected:
    // The first free generated name, errors ignored (called by the kind's
    // constructor once its values are set).
    void GiveGeneratedName();
    // Keeps the own name when the source's is used in the collection (this
    // item included), else tries it (errors ignored).
    void AssignName(const AnsiString& sourceName);
    // The item with the name in the own collection, or null.
    TMPrintBandItem* FindInCollection(const AnsiString& name) const;

    const TMPrintItemKind& FKind;

private:
    // Every change of the name goes through here, so that the collection's
    // count of generated names stays true.
    void Rename(AnsiString name);
    // The band's collection of this item's kind, when the item is in one.
    TMPrintBandItems* KindsCollection() const;
    int FirstFreeNumberByWalk() const;

    AnsiString FName;
};

// A collection of one item kind belonging to a band.
class TMPrintBandItems : public TCollection {
    BRL_CLASS(TMPrintBandItems, TCollection)
    TMPrintBandItems(TCollectionItemFactory factory, TMPrintBand* band, const TMPrintItemKind& kind);

    TMPrintBand* GetBand() const { return FBand; }
    TPersistent* GetOwner() const override;
    TMPrintBandItem* ItemAt(int index) const;  // the kind's index error
    TMPrintBandItem* AddItem();                // the kind's not-added error
    TMPrintBandItem* FindItem(const AnsiString& name) const;
    TMPrintBandItem* ItemByName(const AnsiString& name) const;  // the kind's not-found error
    const TMPrintItemKind& Kind() const { return FKind; }

protected:
    TMPrintBand* FBand;
    const TMPrintItemKind& FKind;

private:
    friend class TMPrintBandItem;
    // A band read from a file makes every item with a generated name first,
    // so the numbers of the generated names its items hold are counted as
    // they are named and removed: a new item finds the first free one
    // without walking the others.
    void CountName(const AnsiString& name, int change);
    int FirstFreeNumber();
    std::unordered_map<int, int> FHoldersOfNumber;
    int FNoneFreeBelow = 1;
};

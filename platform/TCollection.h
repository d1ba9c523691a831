#pragma once
// Collections: ordered, owned lists of items of one item class. A collection
// creates its items through a factory, numbers them with IDs that are never
// reused, frees them with itself, and tells Update when they change.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/TPersistent.h"
#include "platform/Text.h"

class TCollection;

class TCollectionItem : public TPersistent {
    BRL_CLASS(TCollectionItem, TPersistent)
    // Joins `collection` (may be null) at its end, quietly: Add and Insert
    // tell Update once the whole item is built, which the constructor of
    // this base class cannot do.
    explicit TCollectionItem(TCollection* collection);
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;
    // Leaves the collection (a whole-collection change).
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    TPersistent* GetOwner() const override;
    int ID() const { return FID; }
    // A number no other item of the process was ever given, kept for the
    // item's life wherever it moves. An item taken out and adopted again gets
    // a new ID, and a freed item's address goes to the next one made, so this
    // is what tells an item that came back from a new one.
    uint64_t Serial() const { return FSerial; }
    int Index() const;  // -1 outside a collection
    // Moves the item within its collection; EListError out of range.
    void SetIndex(int index);

    // The class name by default.
    virtual AnsiString GetDisplayName() const { return ClassName(); }
    AnsiString DisplayName() const { return GetDisplayName(); }
    // "<collection's name path>[<index>]", or the class name outside a
    // collection.
    AnsiString GetNamePath() const override;

protected:
    // Reports a change to the collection's Update: of every item (null item)
    // or of this one; nothing while an update block is open.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
    uint64_t FSerial;
    // Where the item was found last; checked before it answers, so an item
    // moved, inserted before or removed since is only looked for again.
    // Atomic: reading an index from two threads at once stays well defined.
    mutable std::atomic<size_t> FIndexSeen{0};
};

// Creates one item of the collection's item class, joined to the collection.
using TCollectionItemFactory = std::function<TCollectionItem*(TCollection* collection)>;

// The factory of an item class whose constructor takes the collection.
template <class Item>
TCollectionItemFactory CollectionItemFactory() {
    return [](TCollection* collection) -> TCollectionItem* { return new Item(collection); };
}

class TCollection : public TPersistent {
    BRL_CLASS(TCollection, TPersistent)
    explicit TCollection(TCollectionItemFactory itemFactory, TPersistent* owner = nullptr);
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    ~TCollection() override;

    TCollectionItem* Add();
    TCollectionItem* Insert(int index);  // 0 … Count; EListError otherwise
    void Delete(int index);              // frees the item
    // Takes `item`, one of this collection's, out without freeing it: the
    // caller owns it then. A whole-collection change, as freeing it is.
    void Extract(TCollectionItem* item);
    // Appends an item of this collection's class that is in no collection,
    // with a new ID, as Add appends a new one.
    void Adopt(TCollectionItem* item);
    void Clear();  // frees every item
    int Count() const { return static_cast<int>(FItems.size()); }
    // EListError out of range. In the header: the loops over a statement's
    // hundreds of parameters ask for every item several times per run.
    TCollectionItem* Items(int index) const {
        if (index < 0 || index >= Count()) IndexError(index);
        return FItems[static_cast<size_t>(index)];
    }
    int IndexOf(const TCollectionItem* item) const;
    TCollectionItem* FindItemID(int id) const;

    // From another collection: clears this one and adds one item per source
    // item, each copied by its own Assign.
    void Assign(const TPersistent* source) override;

    TPersistent* GetOwner() const override { return FOwner; }
    // The class name, or "<owner's name path>.<property name>" when the owner
    // has a name path and the owner named its property.
    AnsiString GetNamePath() const override;
    void SetPropName(const AnsiString& propName) { FPropName = propName; }

    // Update blocks nest; closing the outermost makes a whole-collection
    // change.
    virtual void BeginUpdate() { ++FUpdateCount; }
    virtual void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // A change of `item`, or of the whole collection when null (items added,
    // removed, moved). The base does nothing.
    virtual void Update(TCollectionItem* item);

protected:
    void Changed();  // whole-collection change unless an update block is open

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    TCollectionItem* CreateItem();
    void CheckIndex(int index) const;
    [[noreturn]] static void IndexError(int index);

    TCollectionItemFactory FItemFactory;
    TPersistent* FOwner;
    AnsiString FPropName;
    std::vector<TCollectionItem*> FItems;
    int FNextID = 0;
    int FUpdateCount = 0;
};

/*
 * Keeps the list and its items in step: an item's base constructor enters it in FItems and its
 * destructor takes it out, so Delete, Clear and the collection's destructor shorten the list just
 * by deleting items. Add and Insert report a change only after the factory has returned the
 * finished item. Reports pass through the two Changed methods to Update, which is not called while
 * FUpdateCount is above zero. An index is a place in FItems, while the ID is set by InsertItem and
 * stays when the item moves.
 */
#include "platform/TCollection.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/Exception.h"

void TCollection::IndexError(int index) {
    const std::string text = "List index out of bounds (" + std::to_string(index) + ")";
    throw EListError(UnicodeString(text.begin(), text.end()));
}

// ---- TCollectionItem ----

TCollectionItem::TCollectionItem(TCollection* collection) {
    static std::atomic<uint64_t> lastSerial{0};
    // Relaxed order is enough: the serials only have to differ, and no other data is published
    // through the counter. The first item gets 1.
    FSerial = lastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
    if (collection) collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
    if (FCollection) FCollection->RemoveItem(this);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

int TCollectionItem::Index() const {
    if (!FCollection) return -1;
    const auto& items = FCollection->FItems;
    // A hint, tested against the list before use. With A, B, C and C last seen at 2, deleting A
    // leaves two items, so 2 fails the size test, the search finds C at 1 and stores that.
    const size_t seen = FIndexSeen.load(std::memory_order_relaxed);
    if (seen < items.size() && items[seen] == this) return static_cast<int>(seen);
    const int index = FCollection->IndexOf(this);
    if (index >= 0) FIndexSeen.store(static_cast<size_t>(index), std::memory_order_relaxed);
    return index;
}

void TCollectionItem::SetIndex(int index) {
    const int current = Index();
    if (current < 0 || current == index) return;
    FCollection->CheckIndex(index);
    auto& items = FCollection->FItems;
    // The index is the final place, counted after the item is taken out: moving A to 2 in A, B, C
    // leaves B, C and then gives B, C, A.
    items.erase(items.begin() + current);
    items.insert(items.begin() + index, this);
    Changed(true);
}

AnsiString TCollectionItem::GetNamePath() const {
    if (!FCollection) return ClassName();
    return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool allItems) {
    if (!FCollection || FCollection->FUpdateCount != 0) return;
    FCollection->Update(allItems ? nullptr : this);
}

// ---- TCollection ----

TCollection::TCollection(TCollectionItemFactory itemFactory, TPersistent* owner)
    : FItemFactory(std::move(itemFactory)), FOwner(owner) {}

TCollection::~TCollection() {
    // Nobody is told of the items leaving a collection that is going away.
    ++FUpdateCount;
    while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::CreateItem() {
    if (!FItemFactory) throw EInvalidOperation(u"Collection has no item class");
    TCollectionItem* item = FItemFactory(this);
    if (!item) throw EInvalidOperation(u"Collection item was not created");
    // An item built by its constructor with this collection has already joined. One that the
    // factory left loose or put elsewhere is moved here, and its former collection reports the
    // loss.
    if (item->FCollection != this) {
        if (item->FCollection) item->FCollection->RemoveItem(item);
        InsertItem(item);
    }
    return item;
}

TCollectionItem* TCollection::Add() {
    TCollectionItem* item = CreateItem();
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    if (index < 0 || index > Count()) IndexError(index);
    TCollectionItem* item = CreateItem();
    // The new item joined at the end, so it is moved into place. With three items and index 1 it
    // is taken from 3 and put in at 1; an index equal to the old count is still valid after the
    // erase.
    FItems.erase(FItems.begin() + IndexOf(item));
    FItems.insert(FItems.begin() + index, item);
    Changed();
    return item;
}

void TCollection::Extract(TCollectionItem* item) {
    // RemoveItem clears the item's collection pointer whether or not it found the item, so a
    // stranger must be stopped here.
    if (item && item->FCollection == this) RemoveItem(item);
}

void TCollection::Adopt(TCollectionItem* item) {
    if (!item || item->FCollection) return;
    InsertItem(item);
    Changed();
}

void TCollection::Delete(int index) {
    CheckIndex(index);
    delete FItems[index];
}

void TCollection::Clear() {
    if (FItems.empty()) return;
    // The block folds one report per freed item into a single one from EndUpdate.
    BeginUpdate();
    while (!FItems.empty()) delete FItems.back();
    EndUpdate();
}

int TCollection::IndexOf(const TCollectionItem* item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == id) return item;
    return nullptr;
}

void TCollection::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Must come before Clear, which would free the very items about to be copied.
    if (other == this) return;
    BeginUpdate();
    try {
        Clear();
        for (const TCollectionItem* item : other->FItems) Add()->Assign(item);
    } catch (...) {
        // Balances BeginUpdate, or Update would stay silent for good. The items added before the
        // exception remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

AnsiString TCollection::GetNamePath() const {
    const AnsiString className = ClassName();
    const TPersistent* owner = GetOwner();
    if (!owner || FPropName.empty()) return className;
    const AnsiString ownerPath = owner->GetNamePath();
    if (ownerPath.empty()) return className;
    return ownerPath + "." + FPropName;
}

void TCollection::EndUpdate() {
    // An unmatched call is ignored, so the count cannot go negative and block later reports.
    if (FUpdateCount == 0) return;
    --FUpdateCount;
    Changed();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
    FItems.push_back(item);
    item->FCollection = this;
    item->FID = FNextID++;
}

void TCollection::RemoveItem(TCollectionItem* item) {
    // A collection empties itself from the back (Clear, the destructor), so
    // the search starts there: each of those removals is then one step, where
    // a search from the front made emptying a collection quadratic.
    const auto it = std::find(FItems.rbegin(), FItems.rend(), item);
    // The base of a reverse iterator lies one element further on. For the last item it is end(),
    // so stepping once more first gives the item itself.
    if (it != FItems.rend()) FItems.erase(std::next(it).base());
    item->FCollection = nullptr;
    Changed();
}

void TCollection::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
}

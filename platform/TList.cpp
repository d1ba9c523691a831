/*
 * Holds an ordered list of untyped pointers, null included, and does not free what they point to.
 * Changes of content are reported to Notify for non-null items, after the list has been changed;
 * Exchange, Move, Pack and Sort report nothing. Clear and a shrinking SetCount go through Delete,
 * so each item dropped there is reported as well.
 */
#include "platform/TList.h"

#include <algorithm>
#include <string>

#include "platform/Exception.h"

namespace {

[[noreturn]] void ListError(const char* format, int value) {
    std::string text = format;
    // The format must contain %d; without it, replace throws std::out_of_range instead of the list
    // error.
    text.replace(text.find("%d"), 2, std::to_string(value));
    throw EListError(UnicodeString(text.begin(), text.end()));
}

}  // namespace

// A descendant whose Notify must see the remaining items has to call Clear in its own destructor.
TList::~TList() {
    // Descendants are gone by now; this only tells the base Notify.
    Clear();
}

void TList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) ListError("List index out of bounds (%d)", index);
}

int TList::Add(void* item) {
    FItems.push_back(item);
    if (item) Notify(item, lnAdded);
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    if (index < 0 || index > Count()) ListError("List index out of bounds (%d)", index);
    FItems.insert(FItems.begin() + index, item);
    if (item) Notify(item, lnAdded);
}

void TList::Delete(int index) {
    CheckIndex(index);
    void* item = FItems[index];
    // Erased before Notify, so an override may free the item without leaving this entry dangling.
    FItems.erase(FItems.begin() + index);
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* item) {
    // Only the first match goes; duplicates stay.
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void* TList::Extract(void* item) {
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    void* found = FItems[index];
    FItems.erase(FItems.begin() + index);
    // Reported as lnExtracted, so an override can tell an item handed back to the caller from a
    // deleted one.
    if (found) Notify(found, lnExtracted);
    return found;
}

int TList::IndexOf(void* item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[index1], FItems[index2]);
}

void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    void* item = FItems[curIndex];
    FItems.erase(FItems.begin() + curIndex);
    // The new index counts after the erase: moving 0 to 2 in A, B, C gives B, C, A.
    FItems.insert(FItems.begin() + newIndex, item);
}

void TList::Clear() {
    SetCount(0);
    FItems.shrink_to_fit();
}

void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

void TList::Sort(const TListSortCompare& compare) {
    if (Count() < 2) return;
    // Items that compare equal keep their order. Null entries reach the comparison too.
    std::stable_sort(FItems.begin(), FItems.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

void TList::SetCount(int count) {
    if (count < 0) ListError("List count out of bounds (%d)", count);
    if (count >= Count()) {
        // Growth fills with nulls, so there is nothing to report.
        FItems.resize(count, nullptr);
        return;
    }
    // Notify may take items out of the list itself, so the count is re-read.
    while (Count() > count) Delete(Count() - 1);
}

void TList::SetCapacity(int capacity) {
    if (capacity < Count()) ListError("List capacity out of bounds (%d)", capacity);
    if (capacity > Capacity()) {
        FItems.reserve(capacity);
        return;
    }
    // Lowering asks to drop all spare room, not to reach the given figure: with 10 items and room
    // for 100, asking for 50 requests 10.
    FItems.shrink_to_fit();
}

void* TList::Items(int index) const {
    CheckIndex(index);
    return FItems[index];
}

void TList::SetItems(int index, void* item) {
    CheckIndex(index);
    void* old = FItems[index];
    if (old == item) return;
    FItems[index] = item;
    if (old) Notify(old, lnDeleted);
    if (item) Notify(item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

#pragma once
// A list of untyped pointers. The list never owns what it points to; a
// descendant that does frees the pointers in Notify(lnDeleted) and, since a
// base destructor cannot reach the descendant, clears itself in its own
// destructor.

#include <functional>
#include <vector>

#include "platform/TObject.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Below 0 when the first item goes first, 0 when equal, above 0 otherwise.
using TListSortCompare = std::function<int(void* item1, void* item2)>;

class TList : public TObject {
    BRL_CLASS(TList, TObject)
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() override;

    int Add(void* item);                 // index of the new item
    void Insert(int index, void* item);  // 0 … Count
    void Delete(int index);
    int Remove(void* item);         // index it had, or -1
    void* Extract(void* item);      // the item, or null when absent; not deleted
    int IndexOf(void* item) const;  // first occurrence, or -1
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void Clear();
    void Pack();                                 // drops the null entries
    void Sort(const TListSortCompare& compare);  // stable

    int Count() const { return static_cast<int>(FItems.size()); }
    void SetCount(int count);  // grows with null entries
    int Capacity() const { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int capacity);  // not below Count
    void* Items(int index) const;
    void SetItems(int index, void* item);
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }

    // Told of every non-null pointer that enters or leaves the list.
    virtual void Notify(void* item, TListNotification action);

private:
    void CheckIndex(int index) const;
    std::vector<void*> FItems;
};

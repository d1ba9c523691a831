#pragma once
// A locked first-in-first-out store of untyped message pointers, each
// addressed to a receiver number, through which worker threads and the user
// interface hand messages to one another. The queue owns its nodes, never the
// data: data leaves either through Get or GetAny (the caller takes it over)
// or through OnDeleteData (the handler disposes of it).
//
// Every operation holds the queue's re-entrant lock, so any number of
// producers and consumers may use it at once. OnDeleteData runs under that
// lock: a handler may use the same queue from its own thread but must not
// wait for another thread that uses it.

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/SyncObjs.h"
#include "platform/TComponent.h"

class TMQueue;

using TMQueueDeleteDataEvent = std::function<void(TMQueue* Sender, void* Data, int ReceiverId)>;

class TMQueueNode : public TObject {
    BRL_CLASS(TMQueueNode, TObject)
    TMQueueNode(int AReceiverId, void* AData) : ReceiverId(AReceiverId), Data(AData) {}

    int ReceiverId;
    void* Data;
};

class TMQueue : public TComponent {
    BRL_CLASS(TMQueue, TComponent)
    explicit TMQueue(TComponent* AOwner);
    // Hands every remaining message to OnDeleteData, oldest first. A handler
    // that raises here loses only its own message: the rest still go out.
    ~TMQueue() override;

    // A null pointer is ignored.
    void Put(void* Data, int ReceiverId);
    // The oldest message for the receiver, removed; null when there is none.
    void* Get(int ReceiverId);
    // The oldest message of any receiver, removed; null when empty.
    void* GetAny();
    // Every message of the receiver, oldest first: OnDeleteData, then the
    // removal. A handler that raises stops the clearing and its message
    // stays queued.
    void Clear(int ReceiverId);
    void ClearAll();
    int Count(int ReceiverId);
    int CountAll();

    TMQueueDeleteDataEvent OnDeleteData;

private:
    struct TEntry {
        uint64_t Serial;  // tells a node apart from any that replaced it
        TMQueueNode Node;
    };
    void ClearMatching(const std::function<bool(const TMQueueNode&)>& matches);
    void Remove(uint64_t serial);

    TCriticalSection FLock;
    std::deque<TEntry> FNodes;
    uint64_t FNextSerial = 0;
};

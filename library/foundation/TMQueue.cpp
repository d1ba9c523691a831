#include "library/foundation/TMQueue.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

using TLock = std::lock_guard<TCriticalSection>;

}  // namespace

TMQueue::TMQueue(TComponent* AOwner) : TComponent(AOwner) {}

TMQueue::~TMQueue() {
    while (!FNodes.empty()) {
        try {
            ClearAll();
        } catch (...) {
            // The failed handler had its message; the others still get theirs.
            FNodes.pop_front();
        }
    }
}

void TMQueue::Put(void* Data, int ReceiverId) {
    if (!Data) return;
    TLock lock(FLock);
    FNodes.push_back(TEntry{FNextSerial++, TMQueueNode(ReceiverId, Data)});
}

void* TMQueue::Get(int ReceiverId) {
    TLock lock(FLock);
    const auto it = std::find_if(FNodes.begin(), FNodes.end(),
                                 [ReceiverId](const TEntry& e) { return e.Node.ReceiverId == ReceiverId; });
    if (it == FNodes.end()) return nullptr;
    void* data = it->Node.Data;
    FNodes.erase(it);
    return data;
}

void* TMQueue::GetAny() {
    TLock lock(FLock);
    if (FNodes.empty()) return nullptr;
    void* data = FNodes.front().Node.Data;
    FNodes.pop_front();
    return data;
}

void TMQueue::Clear(int ReceiverId) {
    ClearMatching([ReceiverId](const TMQueueNode& node) { return node.ReceiverId == ReceiverId; });
}

void TMQueue::ClearAll() {
    ClearMatching([](const TMQueueNode&) { return true; });
}

// The handler may use the queue itself, so the nodes to clear are fixed
// first and each is looked up again after its handler ran: one it took with
// Get is gone already, and one it put in is not among them.
void TMQueue::ClearMatching(const std::function<bool(const TMQueueNode&)>& matches) {
    TLock lock(FLock);
    std::vector<uint64_t> serials;
    for (const TEntry& entry : FNodes)
        if (matches(entry.Node)) serials.push_back(entry.Serial);
    for (const uint64_t serial : serials) {
        const auto it =
            std::find_if(FNodes.begin(), FNodes.end(), [serial](const TEntry& e) { return e.Serial == serial; });
        if (it == FNodes.end()) continue;
        const TMQueueNode node = it->Node;
        if (OnDeleteData) OnDeleteData(this, node.Data, node.ReceiverId);
        Remove(serial);
    }
}

void TMQueue::Remove(uint64_t serial) {
    const auto it =
        std::find_if(FNodes.begin(), FNodes.end(), [serial](const TEntry& e) { return e.Serial == serial; });
    if (it != FNodes.end()) FNodes.erase(it);
}

int TMQueue::Count(int ReceiverId) {
    TLock lock(FLock);
    return static_cast<int>(std::count_if(FNodes.begin(), FNodes.end(),
                                          [ReceiverId](const TEntry& e) { return e.Node.ReceiverId == ReceiverId; }));
}

int TMQueue::CountAll() {
    TLock lock(FLock);
    return static_cast<int>(FNodes.size());
}

/*
 * Counts ticks on a thread of its own and closes the watched connection when the limit is passed,
 * unless Zatrzymaj ends the wait first.
 */
#include "exchange/net/TKLVTimeThread.h"

#include <chrono>

#include "exchange/net/KlvHttp.h"

TKLVTimeThread::TKLVTimeThread(TKlvPolaczenieHttp* Polaczenie, int MsNaSekunde)
    : FPolaczenie(Polaczenie), FMsNaSekunde(MsNaSekunde) {}

TKLVTimeThread::~TKLVTimeThread() {
    Zatrzymaj();
    WaitFor();
}

void TKLVTimeThread::Zatrzymaj() {
    Terminate();
    {
        std::lock_guard<std::mutex> lock(FBlokada);
        // Set under the mutex, so Execute cannot miss the wake-up between testing the flag and
        // going to sleep.
        FStop = true;
    }
    FBudzik.notify_all();
}

bool TKLVTimeThread::Zadzialal() const {
    std::lock_guard<std::mutex> lock(FBlokada);
    return FZadzialal;
}

void TKLVTimeThread::Execute() {
    std::unique_lock<std::mutex> lock(FBlokada);
    while (!FStop) {
        if (FLicznik > LimitSekund) {
            // The requesting thread is blocked in the transfer; closing the
            // socket from here needs no help from any other thread.
            FZadzialal = true;
            FStop = true;
            // Released before the connection is closed, so Zatrzymaj and Zadzialal do not have to
            // wait for that call.
            lock.unlock();
            FPolaczenie->Rozlacz();
            return;
        }
        ++FLicznik;
        FBudzik.wait_for(lock, std::chrono::milliseconds(FMsNaSekunde), [this] { return FStop; });
    }
}

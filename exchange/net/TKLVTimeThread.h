#pragma once
// The watchdog of one plain web request: it counts whole seconds from its
// construction and, once it has counted more than 30, closes the watched
// connection so that the blocked request fails as a connection failure.
// Zatrzymaj wakes it at once, so stopping it never delays the request that
// has just finished.

#include <condition_variable>
#include <mutex>

#include "platform/TThread.h"

class TKlvPolaczenieHttp;

class TKLVTimeThread : public TThread {
    BRL_CLASS(TKLVTimeThread, TThread)
    // Seconds counted before the watchdog fires; the request is cut at the
    // next tick, about 31 seconds after the start.
    static constexpr int LimitSekund = 30;

    explicit TKLVTimeThread(TKlvPolaczenieHttp* Polaczenie, int MsNaSekunde = 1000);
    ~TKLVTimeThread() override;

    void Zatrzymaj();
    bool Zadzialal() const;  // the watchdog closed the connection

protected:
    void Execute() override;

private:
    TKlvPolaczenieHttp* FPolaczenie;
    const int FMsNaSekunde;
    int FLicznik = 0;
    mutable std::mutex FBlokada;
    std::condition_variable FBudzik;
    bool FStop = false;
    bool FZadzialal = false;
};

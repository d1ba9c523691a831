/*
 * Runs a component's periodic event on a callback timer of the message loop, killing and setting
 * that timer afresh whenever the switch or the interval changes.
 */
#include "platform/windows/ExtCtrls.h"

#include "platform/windows/detail/MessageLoop_p.h"

using namespace brassel_windows_detail;

TTimer::TTimer(TComponent* owner) : TComponent(owner) { Restart(); }

TTimer::~TTimer() { KillCallbackTimer(FId); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Restart();
}

void TTimer::SetInterval(unsigned interval) {
    if (interval == FInterval) return;
    FInterval = interval;
    Restart();
}

void TTimer::Restart() {
    KillCallbackTimer(FId);
    // A stopped timer keeps 0 here, not the id just killed.
    FId = 0;
    if (!FEnabled || FInterval == 0) return;
    FId = SetCallbackTimer(FInterval, [this] {
        if (OnTimer) OnTimer(this);
    });
}

#pragma once
// The window timer as a component: OnTimer every Interval ms of the
// platform clock while Enabled, as a message of the application's loop.

#include "platform/TComponent.h"

class TTimer : public TComponent {
    BRL_CLASS(TTimer, TComponent)
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned interval);
    TNotifyEvent OnTimer;

private:
    void Restart();
    bool FEnabled = true;
    unsigned FInterval = 1000;
    uintptr_t FId = 0;
};

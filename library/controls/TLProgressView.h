#pragma once
// A report-style list that logs a sequence of tasks: one row per task with
// its caption and its state ("OK", an error mark, a percentage or a count).
// The last added task is the current one; state, progress and maximum
// apply to it.
//
// Worker threads never touch the control: AddMessage, the only call
// another thread may make, puts a message into a locked queue, and a timer
// of the window's thread drains it (CheckMessages), applying the messages
// in the order they arrived. The drain holds the view's lock while it
// applies, so producers wait for a batch; the lock is re-entrant, so an
// applied message whose handling queues another does not deadlock. A
// message whose application raises is freed, the rest stay queued.

#include <memory>

#include "library/foundation/TMQueue.h"
#include "platform/SyncObjs.h"
#include "platform/windows/ListView.h"

enum LPVState { LPV_Ok = 0, LPV_Error = 1, LPV_Percent = 2, LPV_Value = 3, LPV_None = 4 };

class TLPVInfo : public TObject {
    BRL_CLASS(TLPVInfo, TObject)
    static constexpr int KindAdd = 1;
    static constexpr int KindState = 2;
    static constexpr int KindProgress = 3;
    int FValue = 100;
    int FKind = 0;
    LPVState FState = LPV_None;
};

class TLProgressView : public TListView {
    BRL_CLASS(TLProgressView, TListView)
    static constexpr uintptr_t DrainTimerId = 1;
    static constexpr unsigned DrainPeriodMs = 100;

    explicit TLProgressView(TComponent* owner);
    ~TLProgressView() override;

    LPVState State() const { return FState; }
    void SetState(LPVState state);
    int Progress() const { return FProgress; }
    void SetProgress(int progress);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int maxValue);
    bool UpdateAtOnce() const { return FUpdate; }
    void SetUpdate(bool update) { FUpdate = update; }
    TListItem* CurrentItem() const { return FCurrentItem; }

    void Add(const AnsiString& caption, LPVState state, int maxValue);
    AnsiString GiveValue() const;
    void ModifySubItem();

    // Any thread.
    void AddMessage(int kind, const AnsiString& caption, LPVState state, int value);
    // The window's thread.
    void CheckMessages();
    bool AnyMessages();
    void GetMessageA(AnsiString& caption, TLPVInfo*& info);
    void ParseMessage(AnsiString& caption, TLPVInfo* info);

protected:
    void CreateWnd() override;
    void WMTimerProgress(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_TIMER, WMTimerProgress)
    BRL_MESSAGE_MAP_END(TListView)

private:
    struct TQueued;

    LPVState FState = LPV_None;
    int FProgress = 0;
    int FMaxValue = 100;
    bool FUpdate = false;
    TListItem* FCurrentItem = nullptr;
    std::unique_ptr<TMQueue> FMessages;
    TCriticalSection FLock;
};

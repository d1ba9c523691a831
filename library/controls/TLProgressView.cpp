/*
 * Shows a list of tasks with a status text each, fed through a queue. AddMessage packs a change
 * and queues it under FLock; a timer on the list's window calls CheckMessages, which takes the
 * messages out and applies them through Add, SetState and SetProgress. These change only the
 * newest row, so a message to add a row must come before its updates.
 */
#include "library/controls/TLProgressView.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "platform/Text.h"
#include "platform/windows/Forms.h"

// Owned by the queue from Put until GetAny hands it back.
struct TLProgressView::TQueued {
    AnsiString Caption;
    std::unique_ptr<TLPVInfo> Info;
};

namespace {
constexpr int Receiver = 0;
}

TLProgressView::TLProgressView(TComponent* owner) : TListView(owner), FMessages(std::make_unique<TMQueue>(nullptr)) {
    // The queue knows its entries only as void pointers, so it needs this to free messages it
    // still holds.
    FMessages->OnDeleteData = [](TMQueue*, void* data, int) { delete static_cast<TQueued*>(data); };
    SetViewStyle(vsReport);
    SetColumnClick(false);
    SetRowSelect(true);
    SetReadOnly(true);
    AddColumn();
    AddColumn();
}

TLProgressView::~TLProgressView() {
    // Without a window there is no timer, and asking for Handle could create one just for this.
    if (HandleAllocated()) KillTimer(Handle(), DrainTimerId);
}

void TLProgressView::CreateWnd() {
    TListView::CreateWnd();
    // The timer belongs to the window handle, so it is started anew each time the window is
    // created.
    SetTimer(Handle(), DrainTimerId, DrainPeriodMs);
}

void TLProgressView::WMTimerProgress(TMessage& m) {
    if (m.WParam != DrainTimerId) return TListView::Dispatch(m);
    try {
        CheckMessages();
    } catch (const Exception& e) {
        // An exception is reported here and does not leave the timer message; later ticks go on
        // with the queue.
        Application->HandleException(this, e);
    }
}

void TLProgressView::SetState(LPVState state) {
    if (state == FState) return;
    FState = state;
    ModifySubItem();
}

void TLProgressView::SetProgress(int progress) {
    if (progress == FProgress) return;
    FProgress = progress;
    ModifySubItem();
}

void TLProgressView::SetMaxValue(int maxValue) {
    if (maxValue == FMaxValue) return;
    FMaxValue = maxValue;
    ModifySubItem();
}

void TLProgressView::Add(const AnsiString& caption, LPVState state, int maxValue) {
    TListItem* item = Items()->Add();
    item->SetCaption(caption);
    item->SubItems()->Add("");
    item->SetSelected(true);
    item->MakeVisible(false);
    FCurrentItem = item;
    // The fields are set directly, since the setters would rewrite the text after each change and
    // skip equal values. One ModifySubItem then writes the status.
    FState = state;
    FMaxValue = maxValue;
    FProgress = 0;
    ModifySubItem();
}

AnsiString TLProgressView::GiveValue() const {
    if (FState == LPV_Value) return std::to_string(FProgress);
    if (FState != LPV_Percent) return "";
    if (FMaxValue == 0) return "0 %";
    // The exact ratio rounded up: 1 of 3 is 34 %, 5 of 100 stays 5 %.
    const long double percent = std::ceil(static_cast<long double>(static_cast<int64_t>(FProgress) * 100) / FMaxValue);
    char text[64];
    // Pads to two places, so 5 becomes " 5 %" and lines up with 34 %.
    std::snprintf(text, sizeof text, "%2.0Lf", percent);
    return AnsiString(text) + " %";
}

void TLProgressView::ModifySubItem() {
    if (!FCurrentItem) return;
    AnsiString text;
    switch (FState) {
        case LPV_Ok: text = "OK"; break;
        case LPV_Error: text = Ansi("Błąd!"); break;
        case LPV_Percent:
        case LPV_Value: text = GiveValue(); break;
        // An unknown state is stored as LPV_None and shows an empty text.
        default: FState = LPV_None; break;
    }
    TStrings* sub = FCurrentItem->SubItems();
    if (sub->Count() == 0) sub->Add(text);
    else sub->Put(0, text);
    FCurrentItem->Update();
    if (FUpdate) Update();
}

void TLProgressView::AddMessage(int kind, const AnsiString& caption, LPVState state, int value) {
    auto queued = std::make_unique<TQueued>();
    queued->Caption = caption;
    queued->Info = std::make_unique<TLPVInfo>();
    queued->Info->FKind = kind;
    queued->Info->FState = state;
    queued->Info->FValue = value;
    std::lock_guard lock(FLock);
    // Given up only after Put has returned, so the message is still freed if Put throws.
    FMessages->Put(queued.get(), Receiver);
    queued.release();
}

bool TLProgressView::AnyMessages() { return FMessages->CountAll() > 0; }

// The caller becomes the owner of `info`. With an empty queue it is null and the caption stays
// unchanged.
void TLProgressView::GetMessageA(AnsiString& caption, TLPVInfo*& info) {
    std::unique_ptr<TQueued> queued(static_cast<TQueued*>(FMessages->GetAny()));
    info = nullptr;
    if (!queued) return;
    caption = std::move(queued->Caption);
    info = queued->Info.release();
}

void TLProgressView::ParseMessage(AnsiString& caption, TLPVInfo* info) {
    if (!info) return;
    switch (info->FKind) {
        // FValue depends on the kind: the maximum for a new row, the position for a progress
        // message.
        case TLPVInfo::KindAdd: return Add(caption, info->FState, info->FValue);
        case TLPVInfo::KindState: return SetState(info->FState);
        case TLPVInfo::KindProgress: return SetProgress(info->FValue);
        default: return;
    }
}

void TLProgressView::CheckMessages() {
    // Held until the queue is empty, so AddMessage in another thread waits while the rows are
    // updated.
    std::lock_guard lock(FLock);
    while (AnyMessages()) {
        AnsiString caption;
        TLPVInfo* taken = nullptr;
        GetMessageA(caption, taken);
        // Freed also when applying it raises; the rest stay queued.
        const std::unique_ptr<TLPVInfo> info(taken);
        ParseMessage(caption, info.get());
    }
}

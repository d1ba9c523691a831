#pragma once
// The edge of every export: nothing thrown inside a driver crosses into the
// host. An operation export copies its session's host context into the
// library object, runs one session operation and answers 1 (or the
// operation's own answer); a failure cancels the open receipt where the
// export builds one, goes to the host's error callback and answers 0.
//
// A session type used here has `Lib` (its library object, which has
// `KontekstHosta` and `ReportError`), `KontekstHosta` and a way to cancel
// its open receipt: `PrzerwijTransakcje()`, or an overload of
// KLVCancelOpenReceipt for the session type where the family cancels
// otherwise.

#include <utility>

#include "platform/Text.h"

// Whether a failing export cancels the open receipt before it reports.
enum class TKLVAbort { No, Yes };

// The message of the exception being handled: an Exception's own text, a
// standard exception's text, or a fixed text for anything else. Call it only
// inside a catch block.
AnsiString KLVCaughtMessage() noexcept;

// Runs `work`, swallowing whatever it throws.
template <class Work>
void KLVQuietly(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
    }
}

// How a failing receipt export cancels the open receipt. A session family
// whose cancel differs declares `void KLVCancelOpenReceipt(ItsSession&)`
// beside its session; that overload is found at the export edge.
template <class Session>
void KLVCancelOpenReceipt(Session& session) {
    session.PrzerwijTransakcje();
}

// Runs `operation(session)` at an export edge; see the top of this file. A
// null session answers 0 without a report. When the cancel fails as well,
// the host hears the first failure only.
template <class Session, class Operation>
int KLVOperation(void* handle, TKLVAbort abort, Operation&& operation) noexcept {
    auto* session = static_cast<Session*>(handle);
    if (!session) return 0;
    try {
        session->Lib->KontekstHosta = session->KontekstHosta;
        return std::forward<Operation>(operation)(*session);
    } catch (...) {
        const AnsiString message = KLVCaughtMessage();
        if (abort == TKLVAbort::Yes) KLVQuietly([&] { KLVCancelOpenReceipt(*session); });
        KLVQuietly([&] { session->Lib->ReportError(message); });
        return 0;
    }
}

// Copies the session's host context into its library object and runs
// `work(session)` when the export reports nothing (close, transaction
// parameters). A null session does nothing.
template <class Session, class Work>
void KLVQuietOperation(void* handle, Work&& work) noexcept {
    auto* session = static_cast<Session*>(handle);
    if (!session) return;
    KLVQuietly([&] {
        session->Lib->KontekstHosta = session->KontekstHosta;
        std::forward<Work>(work)(*session);
    });
}

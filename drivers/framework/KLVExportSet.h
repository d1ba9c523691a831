#pragma once
// The export bodies that every driver family shares, over its own library
// object and session types, so that a family's export layer is one line per
// export and only its real differences (argument orders, a fixed answer)
// are written out:
// - the library's registration, with the current library whose language
//   tools translate the texts the host asks for before and between sessions;
// - opening and closing a session;
// - the answers from the identity tables, which never let an exception out;
// - the run of one session operation with the receipt-cancelling rule of
//   KLVExportEdge.h, answering 1;
// - the named transaction parameters ("NIP", "SumaRabatow").
//
// A library type used here has `KontekstHosta`, `ReportError` and
// `RegisterCallback`; `GetLgTools` only where the current library's texts
// are asked for.

#include <cstring>
#include <memory>
#include <utility>

#include "drivers/framework/KLVExportEdge.h"
#include "interfaces/KLVDriverApi.h"

class TMLgExtTools;

// The library object KLVDLLRejestrujBiblioteke made last, one per plug-in
// (every plug-in has its own copy of this template's data).
template <class Lib>
struct TKLVCurrentLibrary {
    static inline Lib* Current = nullptr;
    static TMLgExtTools* LgTools() { return Current ? Current->GetLgTools() : nullptr; }
};

// KLVDLLRejestrujBiblioteke: `make()` builds the library, which becomes the
// current one; null when it fails.
template <class Lib, class Make>
void* KLVRegisterLibrary(Make&& make) noexcept {
    try {
        Lib* library = std::forward<Make>(make)();
        TKLVCurrentLibrary<Lib>::Current = library;
        return library;
    } catch (...) {
        return nullptr;
    }
}

// KLVDLLRejestrujCallback: a null library is ignored.
template <class Lib>
void KLVRegisterCallback(void* library, KLVCallback callback, int type) noexcept {
    if (!library) return;
    KLVQuietly([&] { static_cast<Lib*>(library)->RegisterCallback(callback, type); });
}

// KLVDLLZwolnijBiblioteke: a null library is ignored; the current library
// is forgotten with it.
template <class Lib>
void KLVReleaseLibrary(void* library) noexcept {
    if (!library) return;
    if (library == TKLVCurrentLibrary<Lib>::Current) TKLVCurrentLibrary<Lib>::Current = nullptr;
    KLVQuietly([&] { delete static_cast<Lib*>(library); });
}

// KLVDLLDFOtworzSesje: stores the host context in the library, then
// `make(lib)` builds the session (a std::unique_ptr) and, with `open`, opens
// its port. A failure destroys the session, goes to the library's error
// report and answers no session.
enum class TKLVOpen { AsMade, OpenPort };

template <class Lib, TKLVOpen open, class Make>
void* KLVOpenSession(void* library, int hostContext, Make&& make) noexcept {
    auto* lib = static_cast<Lib*>(library);
    if (!lib) return nullptr;
    try {
        lib->KontekstHosta = hostContext;
        auto session = std::forward<Make>(make)(*lib);
        if constexpr (open == TKLVOpen::OpenPort) session->OtworzPort();
        return session.release();
    } catch (...) {
        const AnsiString message = KLVCaughtMessage();
        KLVQuietly([&] { lib->ReportError(message); });
        return nullptr;
    }
}

// KLVDLLDFZamknijSesje.
template <class Ses>
void KLVCloseSession(void* session) noexcept {
    KLVQuietOperation<Ses>(session, [](Ses& s) { delete &s; });
}

// An answer that must not throw into the host (parameters, list texts, line
// values): `work()`, or `fallback` when it throws.
template <class Result, class Work>
Result KLVGuarded(Result fallback, Work&& work) noexcept {
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        return fallback;
    }
}

// An operation export whose operation answers nothing: 1 when it returns,
// else the failure path of KLVOperation.
template <class Ses, class Operation>
int KLVRun(void* session, TKLVAbort abort, Operation&& operation) noexcept {
    return KLVOperation<Ses>(session, abort, [&](Ses& s) {
        std::forward<Operation>(operation)(s);
        return 1;
    });
}

// KLVDLLDFUstawTxtParamTransakcji and KLVDLLDFUstawDodParamTransakcji: the
// host context is copied, and `work(session)` runs only for the one name
// the family takes (compared exactly, case counts).
template <class Ses, class Work>
void KLVNamedParameter(void* session, const char* name, const char* taken, Work&& work) noexcept {
    KLVQuietOperation<Ses>(session, [&](Ses& s) {
        if (name && std::strcmp(name, taken) == 0) std::forward<Work>(work)(s);
    });
}

/*
 * Offers one DDE service name per process and answers incoming transactions through events.
 * SetRegistered claims the shared FActiveServer under a lock, and Answer turns everything away
 * unless this object holds that claim. PostAdvise starts an update; the data itself is then
 * fetched through AnswerRequest, the same path a plain request takes. The service name has to be
 * set before registering.
 */
#include "library/foundation/TMDDEServer.h"

#include <mutex>

#include "platform/SysUtils.h"

std::atomic<TMDDEServer*> TMDDEServer::FActiveServer = nullptr;

namespace {

// Held from the check that no server is registered to the claim.
std::mutex& RegistrationMutex() {
    static std::mutex mutex;
    return mutex;
}

AnsiString UpToZero(const AnsiString& Text) { return Text.substr(0, Text.find('\0')); }

}  // namespace

TMDDEServer::TMDDEServer(TComponent* AOwner) : TComponent(AOwner) {
    // The callback captures this, so the object must stay at its address as long as FInstance can
    // call it.
    FInitResult =
        FInstance.Initialize([this](const TDdeTransaction& Transaction) { return Answer(Transaction); }, false);
}

TMDDEServer::~TMDDEServer() { SetRegistered(false); }

void TMDDEServer::SetRegistered(bool Value) {
    // Read before the lock: only this object ever stores or clears its own address in
    // FActiveServer, so other servers cannot change the outcome.
    if (Value == GetRegistered()) return;
    std::lock_guard lock(RegistrationMutex());
    if (!Value) {
        // The same name that was registered, because SetServiceName refuses changes until
        // FActiveServer is cleared below.
        FInstance.NameService(GetServiceName(), false);
        FActiveServer = nullptr;
        return;
    }
    CheckInitialized();
    if (FActiveServer.load()) throw EMDDEError(true, 321);
    if (!FInstance.NameService(GetServiceName(), true)) throw EMDDEError(true, 322, FInstance.GetLastError());
    // Claimed only once the name is registered; a failure above leaves FActiveServer null, and
    // another server may still register.
    FActiveServer = this;
}

AnsiString TMDDEServer::GetServiceName() const { return Trim(FServiceName); }

void TMDDEServer::SetServiceName(const AnsiString& Value) {
    if (GetRegistered()) throw EMDDEError(true, 323);
    FServiceName = Value;
}

void TMDDEServer::PostAdvise(const AnsiString& TopicName, const AnsiString& ItemName) {
    if (!GetRegistered()) throw EMDDEError(true, 324);
    AnsiString item = Trim(ItemName);
    if (!FInstance.PostAdvise(Trim(TopicName), item))
        throw EMDDEError(true, 325, FInstance.GetLastError(), nullptr, item);
}

void TMDDEServer::CheckInitialized() {
    if (FInitResult != DMLERR_NO_ERROR) throw EMDDEError(true, 301, FInitResult);
}

// The events are called through copies: a handler may replace them.
TDdeAnswer TMDDEServer::Answer(const TDdeTransaction& Transaction) {
    if (FActiveServer != this) return {};
    AnsiString topic = Trim(Transaction.Topic);
    AnsiString item = Trim(Transaction.Item);
    switch (Transaction.Type) {
        case XTYP_CONNECT: {
            TMDDEServerConnectEvent event = OnConnect;
            // A connect without a handler or for another service is refused; the service name is
            // compared without regard to case.
            if (!event || !AnsiSameText(Trim(Transaction.Service), GetServiceName())) return {};
            bool result = false;
            event(this, result, topic);
            return {result ? 1u : 0u, AnsiString()};
        }
        case XTYP_ADVSTART:
        case XTYP_ADVSTOP: {
            // Start and stop share one event type and differ only in the handler chosen; without a
            // handler the answer is 0.
            TMDDEServerAdvLoopEvent event = Transaction.Type == XTYP_ADVSTART ? OnAdvLoopStart : OnAdvLoopStop;
            bool result = false;
            if (event) event(this, result, topic, item);
            return {result ? 1u : 0u, AnsiString()};
        }
        case XTYP_REQUEST:
        // XTYP_ADVREQ asks for the data of an advise loop after PostAdvise, so OnRequest serves
        // both cases.
        case XTYP_ADVREQ: return AnswerRequest(Transaction);
        case XTYP_POKE: {
            TMDDEServerPokeEvent event = OnPoke;
            // Stays the answer when no handler is set or the handler leaves it alone.
            EMDDEResult result = ddeResNotProcessed;
            if (event) event(this, result, topic, item, UpToZero(Transaction.Data));
            return {EMDDEResultFlag(result), AnsiString()};
        }
        case XTYP_EXECUTE: {
            TMDDEServerExecuteEvent event = OnExecute;
            EMDDEResult result = ddeResNotProcessed;
            if (event) event(this, result, topic, UpToZero(Transaction.Data));
            return {EMDDEResultFlag(result), AnsiString()};
        }
        default: return {};
    }
}

TDdeAnswer TMDDEServer::AnswerRequest(const TDdeTransaction& Transaction) {
    TMDDEServerRequestEvent event = OnRequest;
    bool result = false;
    AnsiString data;
    if (event) event(this, result, data, Trim(Transaction.Topic), Trim(Transaction.Item));
    // Data that a handler filled in without setting Result is dropped.
    if (!result) return {};
    return {1u, data};
}

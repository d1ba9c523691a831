/*
 * Keeps one DDE conversation per client and turns its failures into EMDDEError. SetConnected opens
 * or ends the conversation, and SetHandle records it in FConv and in the process-wide client list.
 * Requests, pokes, commands and advise loops all go through Transact, which needs a conversation
 * and drops it when the error shows it is lost. In the other direction the static Callback finds
 * its client by conversation handle in that list, then raises OnAdvise or disconnects. Names must
 * be set before connecting, since they are refused afterwards.
 */
#include "library/foundation/TMDDEClient.h"

#include <mutex>

#include "platform/SysUtils.h"
#include "platform/TList.h"

TList* TMDDEClient::FClientList = nullptr;

namespace {

constexpr int MinTimeout = 100;
constexpr int MaxTimeout = 60000;

// Without a zero byte find gives npos and substr keeps the whole text; "ab\0cd" becomes "ab".
AnsiString UpToZero(const AnsiString& Text) { return Text.substr(0, Text.find('\0')); }

// The client list is shared by the clients of every thread.
std::mutex& ClientListMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

TMDDEClient::TMDDEClient(TComponent* AOwner) : TComponent(AOwner) {
    // Callback is static and carries no client, so each transaction has to be matched to one
    // through Handle2Client.
    FInitResult = FInstance.Initialize(&TMDDEClient::Callback, true);
}

TMDDEClient::~TMDDEClient() {
    // CheckInitialized blocks every connect after a failed start, so there is no conversation to
    // end.
    if (FInitResult != DMLERR_NO_ERROR) return;
    try {
        SetConnected(false);
    } catch (...) {
        // A failing OnAfterConnectChange must not escape a destructor.
    }
}

void TMDDEClient::SetConnected(bool Value) {
    if (Value == GetConnected()) return;
    if (!Value) {
        // Must come before SetHandle(0), which clears the FConv used here.
        FInstance.Disconnect(FConv);
        SetHandle(0);
        // Fired last, so the handler already sees GetConnected() as false and may connect again.
        if (OnAfterConnectChange) OnAfterConnectChange(this);
        return;
    }
    CheckInitialized();
    HCONV conv = FInstance.Connect(GetServiceName(), GetTopicName());
    if (conv == 0) throw EMDDEError(false, 302, FInstance.GetLastError());
    SetHandle(conv);
    if (OnAfterConnectChange) OnAfterConnectChange(this);
}

AnsiString TMDDEClient::GetServiceName() const { return Trim(FServiceName); }

void TMDDEClient::SetServiceName(const AnsiString& Value) {
    if (GetConnected()) throw EMDDEError(false, 303);
    FServiceName = Value;
}

AnsiString TMDDEClient::GetTopicName() const { return Trim(FTopicName); }

void TMDDEClient::SetTopicName(const AnsiString& Value) {
    if (GetConnected()) throw EMDDEError(false, 303);
    FTopicName = Value;
}

// A stored 50 reads as 100 and 90000 as 60000; FTimeout itself stays as set.
int TMDDEClient::GetTimeout() const {
    if (FTimeout < MinTimeout) return MinTimeout;
    if (FTimeout > MaxTimeout) return MaxTimeout;
    return FTimeout;
}

AnsiString TMDDEClient::Transact(int Number, TDdeTransactionType Type, unsigned Flags, const AnsiString& ItemName,
                                 const AnsiString& Data, const AnsiString& ErrorItem) {
    if (!GetConnected()) throw EMDDEError(false, 304);
    AnsiString result;
    if (FInstance.ClientTransaction(FConv, Type, Flags, ItemName, Data, static_cast<uint32_t>(GetTimeout()), &result))
        return UpToZero(result);
    // Fetched before DisconnectIfSerious, which makes another call on the same DDE instance. The
    // caller catches the exception with the client already disconnected if the error was serious.
    unsigned error = FInstance.GetLastError();
    DisconnectIfSerious(error);
    throw EMDDEError(false, Number, error, nullptr, ErrorItem);
}

AnsiString TMDDEClient::Request(const AnsiString& ItemName) {
    AnsiString item = Trim(ItemName);
    return Transact(305, XTYP_REQUEST, 0, item, AnsiString(), item);
}

void TMDDEClient::Execute(const AnsiString& Command) {
    AnsiString text = UpToZero(Command);
    Transact(306, XTYP_EXECUTE, 0, AnsiString(), text, text);
}

void TMDDEClient::Poke(const AnsiString& Data, const AnsiString& ItemName) {
    AnsiString item = Trim(ItemName);
    Transact(307, XTYP_POKE, 0, item, UpToZero(Data), item);
}

void TMDDEClient::StartAdviseLoop(const AnsiString& ItemName, bool AckReq, bool DataReq) {
    AnsiString item = Trim(ItemName);
    // DataReq is inverted into the no-data flag: AckReq and DataReq both true give only
    // XTYPF_ACKREQ, both false only XTYPF_NODATA.
    unsigned flags = (AckReq ? XTYPF_ACKREQ : 0) | (DataReq ? 0 : XTYPF_NODATA);
    Transact(308, XTYP_ADVSTART, flags, item, AnsiString(), item);
}

void TMDDEClient::StopAdviseLoop(const AnsiString& ItemName) {
    AnsiString item = Trim(ItemName);
    Transact(309, XTYP_ADVSTOP, 0, item, AnsiString(), item);
}

void TMDDEClient::RunServer(const AnsiString& CommandLine) { DdeRunServer(CommandLine); }

// Other errors, such as a timeout or a busy server, leave the conversation open for another try.
void TMDDEClient::DisconnectIfSerious(unsigned DdeError) {
    switch (DdeError) {
        case DMLERR_DLL_NOT_INITIALIZED:
        case DMLERR_NO_CONV_ESTABLISHED:
        case DMLERR_POSTMSG_FAILED:
        case DMLERR_SERVER_DIED:
        case DMLERR_SYS_ERROR:
        case DMLERR_UNFOUND_QUEUE_ID: SetConnected(false); return;
        default: return;
    }
}

void TMDDEClient::CheckInitialized() {
    if (FInitResult != DMLERR_NO_ERROR) throw EMDDEError(false, 301, FInitResult);
}

TMDDEClient* TMDDEClient::Handle2Client(HCONV Conv) {
    std::lock_guard lock(ClientListMutex());
    if (!FClientList || Conv == 0) return nullptr;
    for (int i = 0; i < FClientList->Count(); ++i) {
        auto* client = static_cast<TMDDEClient*>(FClientList->Items(i));
        if (client->FConv == Conv) return client;
    }
    return nullptr;
}

// FConv changes under the lock because Handle2Client compares it from other threads. The list is
// created with the first connected client and deleted with the last. The mutex is not recursive,
// so nothing called from here may look up a client.
void TMDDEClient::SetHandle(HCONV Conv) {
    std::lock_guard lock(ClientListMutex());
    FConv = Conv;
    if (Conv != 0) {
        if (!FClientList) FClientList = new TList;
        // A client that is given a second handle stays in the list once.
        if (FClientList->IndexOf(this) < 0) FClientList->Add(this);
        return;
    }
    if (!FClientList) return;
    FClientList->Remove(this);
    if (FClientList->Count() > 0) return;
    delete FClientList;
    FClientList = nullptr;
}

TDdeAnswer TMDDEClient::Callback(const TDdeTransaction& Transaction) {
    TMDDEClient* client = Handle2Client(Transaction.Conv);
    if (!client) return {};
    if (Transaction.Type == XTYP_DISCONNECT) {
        client->SetConnected(false);
        return {};
    }
    if (Transaction.Type != XTYP_ADVDATA) return {};
    AnsiString topic = client->GetTopicName();
    // A blank topic name accepts data from any topic; otherwise the comparison ignores case and
    // surrounding blanks.
    if (!topic.empty() && !AnsiSameText(Trim(Transaction.Topic), topic)) return {};
    // Called through a copy, so a handler may replace OnAdvise while it runs.
    TMDDEClientAdviseEvent event = client->OnAdvise;
    if (!event) return {};
    EMDDEResult result = ddeResAck;
    AnsiString data = Transaction.HasData ? UpToZero(Transaction.Data) : AnsiString();
    event(client, result, Trim(Transaction.Item), data, Transaction.HasData);
    return {EMDDEResultFlag(result), AnsiString()};
}

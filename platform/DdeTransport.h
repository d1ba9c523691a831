#pragma once
// Dynamic Data Exchange between programs of this machine and this user, over
// local (AF_UNIX) stream sockets. The model is that of the DDE management
// library: an instance per component, a callback that answers the
// instance's transactions, service names registered by servers, conversations
// opened by service and topic, synchronous client transactions (request,
// poke, execute, advise start and stop) with a time-out, advise loops that a
// server feeds with PostAdvise, and the library's error values.
//
// Where the sockets live. A registered service name is a socket file in the
// runtime folder (a setting; by default $XDG_RUNTIME_DIR, else /tmp/<uid>).
// The folder is created with permission 0700 when missing and is refused
// unless it is a real folder of this user that nobody else may enter, so only
// this user's programs can reach a server. A server also checks every peer's
// credentials and drops a connection that comes from another user.
//
// Threads and messages. An instance belongs to the thread that initialised
// it: its callback runs on that thread only, inside DdeProcessMessages, which
// the thread must call for its servers to answer and for advise data and
// disconnections to reach its clients. While a client waits for the answer to
// a synchronous transaction, the servers of the same thread keep being served,
// so a client may talk to a server of its own thread; advise data that comes
// meanwhile is held and delivered by the next DdeProcessMessages. The
// callback is never entered again while it runs: a client transaction made
// from inside it fails with DMLERR_REENTRANCY.
//
// A callback should not raise. If it does, its transaction is answered as
// refused or not processed and the exception goes on, once the round of
// messages is over, to the caller of DdeProcessMessages.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Text.h"

// The library's error values; 0 is none.
constexpr unsigned DMLERR_NO_ERROR = 0;
constexpr unsigned DMLERR_ADVACKTIMEOUT = 0x4000;
constexpr unsigned DMLERR_BUSY = 0x4001;
constexpr unsigned DMLERR_DATAACKTIMEOUT = 0x4002;
constexpr unsigned DMLERR_DLL_NOT_INITIALIZED = 0x4003;
constexpr unsigned DMLERR_DLL_USAGE = 0x4004;
constexpr unsigned DMLERR_EXECACKTIMEOUT = 0x4005;
constexpr unsigned DMLERR_INVALIDPARAMETER = 0x4006;
constexpr unsigned DMLERR_LOW_MEMORY = 0x4007;
constexpr unsigned DMLERR_MEMORY_ERROR = 0x4008;
constexpr unsigned DMLERR_NOTPROCESSED = 0x4009;
constexpr unsigned DMLERR_NO_CONV_ESTABLISHED = 0x400A;
constexpr unsigned DMLERR_POKEACKTIMEOUT = 0x400B;
constexpr unsigned DMLERR_POSTMSG_FAILED = 0x400C;
constexpr unsigned DMLERR_REENTRANCY = 0x400D;
constexpr unsigned DMLERR_SERVER_DIED = 0x400E;
constexpr unsigned DMLERR_SYS_ERROR = 0x400F;
constexpr unsigned DMLERR_UNADVACKTIMEOUT = 0x4010;
constexpr unsigned DMLERR_UNFOUND_QUEUE_ID = 0x4011;

// Acknowledgement flags that callbacks answer poke, execute and advise data
// with.
constexpr unsigned DDE_FACK = 0x8000;
constexpr unsigned DDE_FBUSY = 0x4000;
constexpr unsigned DDE_FNOTPROCESSED = 0;

enum TDdeTransactionType {
    XTYP_CONNECT,     // server: a client asks for a conversation on a topic
    XTYP_DISCONNECT,  // client: the server ended the conversation
    XTYP_ADVSTART,    // server: a client starts an advise loop on an item
    XTYP_ADVSTOP,     // server: a client stopped one (the answer is ignored)
    XTYP_REQUEST,     // server: a client asks for an item's data
    XTYP_ADVREQ,      // server: PostAdvise asks for the data of a loop's item
    XTYP_POKE,        // server: a client sends data for an item
    XTYP_EXECUTE,     // server: a client sends a command
    XTYP_ADVDATA,     // client: data (or only the news) of an advise loop
};

// Advise-loop flags of XTYP_ADVSTART (and of the loop's XTYP_ADVDATA).
// ACKREQ: the server sends the next data only once the client has answered
// the previous one; changes meanwhile are sent as one, fresh. NODATA: the
// client is only told that the item changed.
constexpr unsigned XTYPF_NODATA = 0x0004;
constexpr unsigned XTYPF_ACKREQ = 0x0008;

// A conversation; 0 is none. Unique within the process.
using HCONV = uint32_t;

// One transaction as the callback sees it. Texts are 8-bit, passed byte for
// byte.
struct TDdeTransaction {
    TDdeTransactionType Type = XTYP_CONNECT;
    unsigned Flags = 0;  // XTYPF_… of advise start and advise data
    HCONV Conv = 0;
    AnsiString Service;  // XTYP_CONNECT only
    AnsiString Topic;    // empty when the client connected without a topic
    AnsiString Item;
    bool HasData = false;  // poke, execute and advise data that carries data
    AnsiString Data;
};

// The callback's answer. Value: for connect and advise start, non-zero
// accepts; for poke, execute and advise data, the DDE_F… flags; for request
// and advise request, non-zero when Data holds the item's data. Any other
// transaction ignores it.
struct TDdeAnswer {
    unsigned Value = 0;
    AnsiString Data;
};

using TDdeCallback = std::function<TDdeAnswer(const TDdeTransaction& transaction)>;

struct TDdeInstanceState;

class TDdeInstance {
public:
    TDdeInstance();
    TDdeInstance(const TDdeInstance&) = delete;
    TDdeInstance& operator=(const TDdeInstance&) = delete;
    // Ends every conversation (its peers see them end) and gives up the
    // registered name. Must run on the instance's thread and never from
    // inside one of its own transactions.
    ~TDdeInstance();

    // Makes the instance usable from the calling thread. A client-only
    // instance cannot register names. DMLERR_NO_ERROR, or DMLERR_DLL_USAGE
    // when initialised before, or DMLERR_SYS_ERROR when the runtime folder
    // cannot be used.
    unsigned Initialize(TDdeCallback callback, bool clientOnly);
    bool Initialized() const;

    // The error of the last call that failed, then DMLERR_NO_ERROR until the
    // next failure.
    unsigned GetLastError();

    // Registers (true) or gives up (false) the instance's one service name.
    // Registering fails with DMLERR_BUSY when a running server of this user
    // holds the name (case ignored), DMLERR_DLL_USAGE for a client-only
    // instance or one that holds a name already, DMLERR_INVALIDPARAMETER for
    // an empty name, DMLERR_SYS_ERROR when the socket cannot be made. A
    // socket left behind by a server that died is replaced. Conversations
    // already open go on after the name is given up.
    bool NameService(const AnsiString& service, bool registerName);

    // Opens a conversation with the server of `service` on `topic` (empty:
    // none named; the server decides). Waits for the server's answer at most
    // DdeConnectTimeout. 0 on failure: DMLERR_NO_CONV_ESTABLISHED when no
    // server of the name runs, it refused, or it did not answer in time.
    HCONV Connect(const AnsiString& service, const AnsiString& topic);
    // Ends a conversation of this instance; false for an unknown one.
    bool Disconnect(HCONV conv);

    // One synchronous transaction: XTYP_REQUEST (the item's data comes back
    // in `result`), XTYP_POKE and XTYP_EXECUTE (with `data`; execute has no
    // item), XTYP_ADVSTART (with XTYPF_ACKREQ / XTYPF_NODATA in `flags`) or
    // XTYP_ADVSTOP. False on failure, with the error: DMLERR_NOTPROCESSED or
    // DMLERR_BUSY as the server answered; on time-out DMLERR_DATAACKTIMEOUT
    // (request), DMLERR_POKEACKTIMEOUT, DMLERR_EXECACKTIMEOUT,
    // DMLERR_ADVACKTIMEOUT or DMLERR_UNADVACKTIMEOUT, the conversation being
    // kept and a late answer dropped; DMLERR_SERVER_DIED when the server went
    // away; DMLERR_NO_CONV_ESTABLISHED for an unknown conversation;
    // DMLERR_REENTRANCY from inside the callback; DMLERR_MEMORY_ERROR for data
    // too large to send (above 16 MiB).
    bool ClientTransaction(HCONV conv, TDdeTransactionType type, unsigned flags, const AnsiString& item,
                           const AnsiString& data, uint32_t timeoutMs, AnsiString* result);

    // Feeds every advise loop on the item (case ignored) of this instance's
    // conversations on the topic (case ignored): the callback is asked for the
    // data with XTYP_ADVREQ (not for a loop without data) and the data goes
    // to the client. False only when the instance is not initialised.
    bool PostAdvise(const AnsiString& topic, const AnsiString& item);

private:
    bool Fail(unsigned error);
    unsigned OpenConversation(const AnsiString& service, const AnsiString& topic, HCONV& conv);
    std::unique_ptr<TDdeInstanceState> FState;
};

// Handles the DDE traffic of the calling thread's instances: waits at most
// `waitMs` (INFINITE: without bound, though not when the thread has no
// instance) for something to do, then does all that is ready. True when
// anything was handled.
bool DdeProcessMessages(uint32_t waitMs = 0);

// The runtime folder for the service sockets, as 8-bit text; setting the
// empty text brings back the default. Read at every registration and
// connection.
AnsiString DdeRuntimeFolder();
void SetDdeRuntimeFolder(const AnsiString& folder);
// How long Connect waits for a server's answer; 5000 ms unless set.
uint32_t DdeConnectTimeout();
void SetDdeConnectTimeout(uint32_t timeoutMs);

// Starts a program from a command line in the Windows manner (blanks
// separate, double quotes group, backslashes escape only quotes), without a
// shell; the program's path goes through SystemPath. Does not wait for the
// program; false when it could not be started.
bool DdeRunServer(const AnsiString& commandLine);

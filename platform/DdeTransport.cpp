/*
 * Carries DDE conversations between one user's programs over Unix domain sockets, with a socket
 * file for each registered service name. Initialize enters an instance in a process-wide registry
 * under a key; a server then listens through NameService, while a client uses Connect and
 * ClientTransaction, which block until the answer or a deadline. DdeProcessMessages polls the
 * calling thread's sockets and turns frames into callback calls. A callback may free the instance
 * or the conversation it was called for, so handlers pass keys and ids around and look the objects
 * up again after the call.
 */
#include "platform/DdeTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/DdeFrame_p.h"
#include "platform/FileSystem.h"
#include "platform/SyncObjs.h"

// DdeRunServer hands this on to the started program, which thus sees the same XDG_RUNTIME_DIR and
// arrives at the same default socket folder.
extern char** environ;

// ---------------------------------------------------------------------------
// Links: the frames of platform/DdeFrame_p.h over non-blocking sockets.

namespace {

using DdeWire::Decode;
using DdeWire::Encode;
using DdeWire::MaxFrameSize;
using DdeWire::TFrame;
using DdeWire::TFrameKind;

// Unsent bytes a link may pile up before Send gives the peer up. 64 MiB is four frames of the
// largest size.
constexpr size_t MaxPendingOutput = 64u << 20;
// A consumed front of a buffer is cut off only once it is this large and at
// least half the buffer, so every byte is moved a bounded number of times.
constexpr size_t CompactAt = 64u << 10;
// The frames of one conversation that one round of messages handles; the
// rest wait for the next round, so one busy peer cannot hold up the others
// or the thread's own work.
constexpr int FramesPerRound = 256;
// The most one Fill reads. A frame of the largest size, 16 MiB and its four length bytes,
// therefore needs seventeen calls when nothing of it is buffered yet.
constexpr size_t ReadPerRound = 1u << 20;

// One non-blocking socket with what is still to be sent and what was received
// but not yet taken as frames. Both buffers are read from an offset and
// compacted now and then: a peer that sends a flood of small frames costs
// time in proportion to its bytes.
class TLink {
public:
    explicit TLink(int fd) : FFd(fd) {}
    // The link owns its descriptor and closes it when destroyed; a copy would close the same
    // number twice, perhaps after it had been given to another file.
    TLink(const TLink&) = delete;
    TLink& operator=(const TLink&) = delete;
    ~TLink() { close(FFd); }

    int Fd() const { return FFd; }
    bool WantsToWrite() const { return FOutPos < FOut.size(); }
    // The peer is gone or the socket failed: nothing more can be sent.
    bool Broken() const { return FBroken; }
    // Sets a mark and no more: the descriptor stays open until the link is destroyed, and frames
    // already received can still be taken.
    void Break() { FBroken = true; }

    // Tries to send at once; what the socket does not accept stays in FOut until a later Flush,
    // when poll reports room. The limit is tested after the flush, so it counts just the bytes the
    // peer has been too slow to take. On a broken link the bytes are dropped without an error, and
    // callers find out through Broken.
    void Send(const std::string& bytes) {
        if (FBroken) return;
        FOut += bytes;
        Flush();
        if (FOut.size() - FOutPos > MaxPendingOutput) Break();
    }

    void Flush() {
        while (WantsToWrite() && !FBroken) {
            // MSG_NOSIGNAL turns writing to a closed peer into an ordinary error; without it
            // SIGPIPE would by default end the process.
            ssize_t sent = send(FFd, FOut.data() + FOutPos, FOut.size() - FOutPos, MSG_NOSIGNAL);
            if (sent > 0) {
                FOutPos += static_cast<size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            Break();
        }
        Compact(FOut, FOutPos);
    }

    // Reads what the socket holds, at most ReadPerRound bytes (the rest
    // waits for the next round), stopping early once a whole frame of the
    // largest size could be waiting.
    void Fill() {
        char buffer[65536];
        size_t budget = ReadPerRound;
        while (!FBroken && budget > 0 && FIn.size() - FInPos <= MaxFrameSize) {
            ssize_t got = recv(FFd, buffer, std::min(sizeof buffer, budget), 0);
            if (got > 0) {
                FIn.append(buffer, static_cast<size_t>(got));
                budget -= static_cast<size_t>(got);
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            // Reached by real errors and also by a result of 0, the peer's orderly close. The
            // bytes received before it stay in FIn.
            Break();
        }
    }

    // Whether Take has something to say without reading the socket: a whole
    // frame, or a length that is garbage.
    bool HasFrame() const {
        uint32_t size = 0;
        if (FIn.size() - FInPos < sizeof size) return false;
        std::memcpy(&size, FIn.data() + FInPos, sizeof size);
        // The length itself is known to be buffered here, so the subtraction cannot wrap. For a
        // length of 10 this turns true at 14 buffered bytes.
        return size > MaxFrameSize || FIn.size() - FInPos - sizeof size >= size;
    }

    // 1: a frame was taken; 0: no whole frame yet; -1: the peer sent garbage.
    int Take(TFrame& frame) {
        if (!HasFrame()) return 0;
        uint32_t size = 0;
        std::memcpy(&size, FIn.data() + FInPos, sizeof size);
        // An oversized length is left in the buffer, so HasFrame stays true and another call would
        // give -1 again: callers have to stop at -1. A body that fails to decode is stepped over.
        if (size > MaxFrameSize) return -1;
        bool ok = Decode(std::string_view(FIn).substr(FInPos + sizeof size, size), frame);
        FInPos += sizeof size + size;
        Compact(FIn, FInPos);
        return ok ? 1 : -1;
    }

private:
    static void Compact(std::string& buffer, size_t& pos) {
        if (pos == buffer.size()) {
            buffer.clear();
            pos = 0;
            return;
        }
        // With 200 KB buffered, an offset of 64 KB is left alone; at 100 KB the front is erased
        // and the other 100 KB move down. The amount moved is thus at most the amount already
        // consumed.
        if (pos < CompactAt || pos < buffer.size() / 2) return;
        buffer.erase(0, pos);
        pos = 0;
    }

    int FFd;
    bool FBroken = false;
    std::string FIn;
    size_t FInPos = 0;
    std::string FOut;
    size_t FOutPos = 0;
};

// One item a client wants to be told about. Under XTYPF_ACKREQ at most one data frame is awaiting
// its answer; changes in the meantime just set Pending, so any number of them lead to a single
// further frame.
struct TAdviseLoop {
    AnsiString Item;
    unsigned Flags = 0;
    bool AwaitingAck = false;  // data sent, the client's answer not yet in
    bool Pending = false;      // changed meanwhile
};

// The server's end of a conversation, made as soon as a connection is accepted. Until the callback
// has agreed to the Connect frame it is not Established and takes no transactions. Handlers set
// Finished instead of erasing the object, because ServeConversation still has to look at it
// afterwards.
struct TServerConv {
    explicit TServerConv(int fd) : Link(fd) {}
    TLink Link;
    bool Established = false;
    bool Finished = false;  // this side is done with it
    AnsiString Topic;
    std::vector<TAdviseLoop> Loops;

    // The result points into the vector, so adding or removing a loop makes it invalid. Since a
    // callback can cause either, look the loop up again after Invoke.
    TAdviseLoop* FindLoop(const AnsiString& item) {
        for (TAdviseLoop& loop : Loops)
            if (AnsiSameText(loop.Item, item)) return &loop;
        return nullptr;
    }
    void RemoveLoop(const AnsiString& item) {
        std::erase_if(Loops, [&](const TAdviseLoop& loop) { return AnsiSameText(loop.Item, item); });
    }
};

// The client's end of a conversation. Held keeps advise data in order of arrival, and a dead
// conversation stays in the map until DeliverToClient has handed that data over and reported the
// disconnect.
struct TClientConv {
    explicit TClientConv(int fd) : Link(fd) {}
    TLink Link;
    std::deque<TFrame> Held;  // advise data not yet handed to the callback
    bool Dead = false;        // the server is gone; the callback still to be told
};

}  // namespace

// ---------------------------------------------------------------------------
// Instances and the process-wide list the message pump walks.

struct TDdeInstanceState {
    // Stays 0 until Initialize; the destructor tells from it whether there is a registry entry to
    // remove.
    uint32_t Key = 0;
    std::thread::id Owner;
    pid_t Process = 0;  // a child made by fork() must leave its parent's instances alone
    TDdeCallback Callback;
    bool Initialized = false;
    bool ClientOnly = false;
    unsigned LastError = DMLERR_NO_ERROR;
    // The number of callbacks now running for this instance. While it is not 0 the pump passes the
    // instance over and ClientTransaction refuses to start.
    int InCallback = 0;
    HCONV Waiting = 0;  // the conversation of the synchronous transaction under way
    // Raised before use, so the first transaction is number 1. A late answer to one that timed out
    // carries an older number and cannot be taken for the current one.
    uint32_t NextTransaction = 0;

    int ListenFd = -1;
    std::string SocketPath;
    // Device and inode of the socket file as it was after binding; CloseListener compares them
    // before it removes whatever file has that path by then.
    dev_t SocketDevice = 0;
    ino_t SocketInode = 0;

    std::map<HCONV, std::unique_ptr<TServerConv>> Servers;
    std::map<HCONV, std::unique_ptr<TClientConv>> Clients;

    bool Idle() const { return InCallback == 0 && Waiting == 0; }
    bool Ours() const { return Owner == std::this_thread::get_id() && Process == getpid(); }
};

namespace {

// The mutex guards the map and both counters. It is not recursive, and Find and NewConv take it,
// so it must not be held while a callback runs. The pointers are not owned: each TDdeInstance
// removes its entry before its state is freed.
struct TRegistry {
    std::mutex Mutex;
    std::map<uint32_t, TDdeInstanceState*> Instances;
    uint32_t NextKey = 1;
    HCONV NextConv = 1;
};

// Never freed, so that components freed late at exit still find it.
TRegistry& Registry() {
    static TRegistry* registry = new TRegistry;
    return *registry;
}

HCONV NewConv() {
    std::lock_guard lock(Registry().Mutex);
    HCONV conv = Registry().NextConv++;
    // 0 stands for "no conversation" in Connect's result and in Waiting, so the counter skips it
    // when it wraps. Client and server ids of all instances come from this one counter.
    if (Registry().NextConv == 0) Registry().NextConv = 1;
    return conv;
}

// The calling thread's live instance with the key, or null: instances may be
// freed by the callbacks the pump calls, so it looks them up again after each.
TDdeInstanceState* Find(uint32_t key) {
    std::lock_guard lock(Registry().Mutex);
    auto it = Registry().Instances.find(key);
    // An instance of another thread, or one inherited through fork(), counts as missing. This
    // keeps callbacks on the thread that called Initialize.
    if (it == Registry().Instances.end() || !it->second->Ours()) return nullptr;
    return it->second;
}

// Takes a null state so that the result of Find can be passed straight in: one test then covers
// both a freed instance and a closed conversation.
TServerConv* FindServer(TDdeInstanceState* state, HCONV conv) {
    if (!state) return nullptr;
    auto it = state->Servers.find(conv);
    return it == state->Servers.end() ? nullptr : it->second.get();
}

TClientConv* FindClient(TDdeInstanceState* state, HCONV conv) {
    if (!state) return nullptr;
    auto it = state->Clients.find(conv);
    return it == state->Clients.end() ? nullptr : it->second.get();
}

// The first exception a callback raised, handed on by DdeProcessMessages.
thread_local std::exception_ptr CallbackException;

// Runs the callback with InCallback raised. An exception is kept instead of passed through, so the
// handler can finish its round and still send a reply; the caller gets a default answer, and only
// the first exception is remembered. After the call the state may be gone, which is why the count
// is lowered through Find with a key copied beforehand. Callers must treat their own reference the
// same way.
TDdeAnswer Invoke(TDdeInstanceState& state, const TDdeTransaction& transaction) {
    // A copy, because the callback may free the instance that holds it.
    TDdeCallback callback = state.Callback;
    if (!callback) return {};
    uint32_t key = state.Key;
    ++state.InCallback;
    TDdeAnswer answer;
    try {
        answer = callback(transaction);
    } catch (...) {
        if (!CallbackException) CallbackException = std::current_exception();
        answer = TDdeAnswer();
    }
    if (TDdeInstanceState* again = Find(key)) --again->InCallback;
    return answer;
}

// ---------------------------------------------------------------------------
// Settings and the socket folder.

struct TSettings {
    std::mutex Mutex;
    AnsiString RuntimeFolder;
    // Milliseconds for the whole of Connect: retrying a full backlog and waiting for the server's
    // reply share this time.
    uint32_t ConnectTimeout = 5000;
};

TSettings& Settings() {
    static TSettings* settings = new TSettings;
    return *settings;
}

// Without XDG_RUNTIME_DIR the folder is named after the effective user, for example /tmp/1000 for
// user 1000. Others can write to /tmp, so PrivateFolder has to check who owns the folder before it
// is used.
AnsiString DefaultRuntimeFolder() {
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg) return Utf8ToAnsi(xdg);
    return "/tmp/" + std::to_string(geteuid());
}

// The socket folder as the system names it, made when missing; false unless
// it is a real folder of this user closed to everybody else.
bool PrivateFolder(std::string& folder) {
    // Trailing slashes have to go, because lstat on a path such as "x/" would follow a symbolic
    // link x and report the folder behind it.
    folder = SystemPath(DdeRuntimeFolder());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return false;
    // Makes the last folder of the path only; with a missing parent this fails. A folder that
    // already exists is fine here and is judged by the checks that follow.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return false;
    // A symbolic link fails the first test, since lstat describes the link itself. For the mode,
    // 0700 passes, while 0750 leaves 050 under the mask and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Service names ignore letter case, so the file is named after the upper-case
// name; bytes other than letters, digits, '-', '_' and '.' are written %XX, so
// no name can reach outside the folder.
std::string SocketFileName(const AnsiString& service) {
    // "My App" becomes "MY%20APP.dde": the space is byte 0x20, written as its two hex digits. '%'
    // is itself escaped, as %25, so two different upper-case names cannot end up as the same file
    // name.
    static const char hex[] = "0123456789ABCDEF";
    std::string name;
    for (char c : AnsiUpperCase(service)) {
        unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.') {
            name.push_back(c);
            continue;
        }
        name += '%';
        name += hex[byte >> 4];
        name += hex[byte & 15];
    }
    return name + ".dde";
}

// A name too long for a socket address is replaced by a hash of it; the
// server still compares the full name it is asked for.
std::string HashedFileName(const AnsiString& service) {
    // This is 64-bit FNV-1a over the upper-case name, so letter case makes no difference here
    // either. The name always has 21 characters, and its '#' keeps it apart from plain names,
    // where that character would appear as %23.
    uint64_t hash = 14695981039346656037ull;
    for (char c : AnsiUpperCase(service)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[32];
    snprintf(text, sizeof text, "#%016llx.dde", static_cast<unsigned long long>(hash));
    return text;
}

// Server and client both get their address here, so the same name and the same folder lead them to
// the same file. A path exactly as long as sun_path is already too long because the closing zero
// needs a place. If even the hashed name does not fit, the folder's path is too long and the call
// fails.
bool ServiceAddress(const AnsiString& service, sockaddr_un& address, unsigned& error) {
    std::string folder;
    if (!PrivateFolder(folder)) {
        error = DMLERR_SYS_ERROR;
        return false;
    }
    std::string path = folder + "/" + SocketFileName(service);
    if (path.size() >= sizeof address.sun_path) path = folder + "/" + HashedFileName(service);
    if (path.size() >= sizeof address.sun_path) {
        error = DMLERR_SYS_ERROR;
        return false;
    }
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Close-on-exec keeps the sockets out of programs started by DdeRunServer. A child that inherited
// a listener would keep the service name looking alive after this process ended.
int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// 0: connected (or queued for the server to accept); else the errno.
int ConnectSocket(int fd, const sockaddr_un& address) {
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// Whether a server listens on the address: a socket left by a dead one
// refuses connections.
bool SomebodyListens(const sockaddr_un& address) {
    int fd = NewSocket();
    if (fd < 0) return false;
    int result = ConnectSocket(fd, address);
    close(fd);
    // EAGAIN means a full queue of waiting connections, which needs a listener to exist, so it
    // counts as yes.
    return result == 0 || result == EAGAIN;
}

bool SameUser(int fd) {
    // The kernel recorded these credentials when the connection was made, so the peer cannot
    // choose them. If they cannot be read, the peer is treated as another user.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == geteuid();
}

void CloseListener(TDdeInstanceState& state) {
    // Conversations already accepted go on after this. A connection that has not yet sent its
    // Connect frame is refused by AnswerConnect, which looks at ListenFd.
    if (state.ListenFd < 0) return;
    close(state.ListenFd);
    state.ListenFd = -1;
    // Only our own socket file: another server may have replaced it, and a
    // child made by fork() leaves its parent's in place.
    struct stat info {};
    if (state.Process == getpid() && lstat(state.SocketPath.c_str(), &info) == 0 && info.st_dev == state.SocketDevice &&
        info.st_ino == state.SocketInode)
        unlink(state.SocketPath.c_str());
    state.SocketPath.clear();
}

unsigned AckError(unsigned flags) {
    // The acknowledge bit wins: flags with both DDE_FACK and DDE_FBUSY count as success. With
    // neither bit the transaction was not processed.
    if (flags & DDE_FACK) return DMLERR_NO_ERROR;
    if (flags & DDE_FBUSY) return DMLERR_BUSY;
    return DMLERR_NOTPROCESSED;
}

unsigned TimeoutError(TDdeTransactionType type) {
    switch (type) {
        case XTYP_POKE: return DMLERR_POKEACKTIMEOUT;
        case XTYP_EXECUTE: return DMLERR_EXECACKTIMEOUT;
        case XTYP_ADVSTART: return DMLERR_ADVACKTIMEOUT;
        case XTYP_ADVSTOP: return DMLERR_UNADVACKTIMEOUT;
        default: return DMLERR_DATAACKTIMEOUT;
    }
}

bool IsClientTransaction(TDdeTransactionType type) {
    return type == XTYP_REQUEST || type == XTYP_POKE || type == XTYP_EXECUTE || type == XTYP_ADVSTART ||
           type == XTYP_ADVSTOP;
}

// ---------------------------------------------------------------------------
// The server side.

void AcceptConnections(TDdeInstanceState& state) {
    // Takes connections until none is left. On Linux an accepted socket does not inherit the
    // non-blocking mode of the listener, so accept4 has to ask for it; a blocking one would stall
    // the pump in recv.
    for (;;) {
        int fd = accept4(state.ListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0) return;
        if (!SameUser(fd)) {
            close(fd);
            continue;
        }
        state.Servers.emplace(NewConv(), std::make_unique<TServerConv>(fd));
    }
}

void AnswerConnect(uint32_t key, HCONV id, const TFrame& frame) {
    TDdeInstanceState* state = Find(key);
    bool accepted = false;
    // The name may have been withdrawn between accepting the connection and reading this frame;
    // the client is then refused without asking the callback.
    if (state->ListenFd >= 0) {
        TDdeTransaction transaction;
        transaction.Type = XTYP_CONNECT;
        transaction.Conv = id;
        transaction.Service = frame.Service;
        transaction.Topic = frame.Topic;
        accepted = Invoke(*state, transaction).Value != 0;
    }
    TServerConv* conv = FindServer(Find(key), id);
    // The callback has closed the conversation or freed the instance. The socket went with it, and
    // the client's wait ends because the connection closed.
    if (!conv) return;
    TFrame reply;
    reply.Kind = TFrameKind::ConnectReply;
    reply.Value = accepted ? 1 : 0;
    conv->Link.Send(Encode(reply));
    if (!accepted) {
        conv->Finished = true;
        return;
    }
    conv->Established = true;
    conv->Topic = frame.Topic;
}

void AnswerTransaction(uint32_t key, HCONV id, const TFrame& frame) {
    TDdeInstanceState* state = Find(key);
    TServerConv* conv = FindServer(state, id);
    TFrame reply;
    reply.Kind = TFrameKind::Reply;
    reply.Id = frame.Id;
    // The number comes from the peer, so it is bounded before the cast to the enumeration. Types
    // within the bound that a client may not send end in the default case below.
    if (frame.Type > XTYP_ADVDATA) {
        reply.Value = DMLERR_NOTPROCESSED;
        conv->Link.Send(Encode(reply));
        return;
    }
    TDdeTransaction transaction;
    transaction.Type = static_cast<TDdeTransactionType>(frame.Type);
    transaction.Flags = frame.Flags;
    transaction.Conv = id;
    transaction.Topic = conv->Topic;
    transaction.Item = frame.Item;
    transaction.HasData = frame.HasData;
    transaction.Data = frame.Data;

    TDdeAnswer answer;
    switch (frame.Type) {
        case XTYP_ADVSTART:
            answer = Invoke(*state, transaction);
            conv = FindServer(Find(key), id);
            if (!conv) return;
            reply.Value = answer.Value ? DMLERR_NO_ERROR : DMLERR_NOTPROCESSED;
            // The loop is entered only after the callback has agreed. A second start for the same
            // item keeps the one loop and replaces its flags, so a change is not sent twice.
            if (answer.Value && !conv->FindLoop(frame.Item)) conv->Loops.push_back({frame.Item});
            if (answer.Value) conv->FindLoop(frame.Item)->Flags = frame.Flags & (XTYPF_ACKREQ | XTYPF_NODATA);
            break;
        case XTYP_ADVSTOP:
            if (!conv->FindLoop(frame.Item)) {
                reply.Value = DMLERR_NOTPROCESSED;
                break;
            }
            // Removed before the callback runs, so a PostAdvise made from inside it no longer
            // reaches this item. The callback's answer is not used: the stop succeeds in any case.
            conv->RemoveLoop(frame.Item);
            Invoke(*state, transaction);
            conv = FindServer(Find(key), id);
            if (!conv) return;
            break;
        case XTYP_REQUEST:
            answer = Invoke(*state, transaction);
            conv = FindServer(Find(key), id);
            if (!conv) return;
            reply.Value = answer.Value ? DMLERR_NO_ERROR : DMLERR_NOTPROCESSED;
            reply.HasData = answer.Value != 0;
            reply.Data = std::move(answer.Data);
            break;
        case XTYP_POKE:
        case XTYP_EXECUTE:
            answer = Invoke(*state, transaction);
            conv = FindServer(Find(key), id);
            if (!conv) return;
            reply.Value = AckError(answer.Value);
            break;
        default: reply.Value = DMLERR_NOTPROCESSED; break;
    }
    std::string bytes = Encode(reply);
    // The other side gives up a conversation whose frame is too large, so an error goes out in
    // place of the data. The bytes counted here include the four of the length, which makes this
    // limit four bytes tighter than the one in Take.
    if (bytes.size() > MaxFrameSize) {
        reply.Value = DMLERR_MEMORY_ERROR;
        reply.HasData = false;
        reply.Data.clear();
        bytes = Encode(reply);
    }
    conv->Link.Send(bytes);
}

// Sends one change to one conversation. The item must not be a reference to the loop's own Item:
// it is used again after the callback, which may have removed that loop.
void SendAdvise(uint32_t key, HCONV id, const AnsiString& item) {
    TServerConv* conv = FindServer(Find(key), id);
    TAdviseLoop* loop = conv ? conv->FindLoop(item) : nullptr;
    if (!loop) return;
    // If a value changes three times while the first frame is unanswered, the client gets one more
    // frame. Its data is asked for when it is sent, so it holds the newest value.
    if ((loop->Flags & XTYPF_ACKREQ) && loop->AwaitingAck) {
        loop->Pending = true;
        return;
    }
    TFrame frame;
    frame.Kind = TFrameKind::AdvData;
    frame.Flags = loop->Flags;
    frame.Topic = conv->Topic;
    frame.Item = loop->Item;
    if (!(loop->Flags & XTYPF_NODATA)) {
        TDdeTransaction transaction;
        transaction.Type = XTYP_ADVREQ;
        transaction.Conv = id;
        transaction.Topic = conv->Topic;
        transaction.Item = loop->Item;
        TDdeAnswer answer = Invoke(*Find(key), transaction);
        conv = FindServer(Find(key), id);
        loop = conv ? conv->FindLoop(item) : nullptr;
        if (!loop || !answer.Value) return;
        frame.HasData = true;
        frame.Data = std::move(answer.Data);
    }
    std::string bytes = Encode(frame);
    if (bytes.size() > MaxFrameSize) return;
    // Set only when the frame is really going out. Set any earlier, a callback without data or an
    // oversized frame would leave the loop waiting for an answer to nothing.
    if (loop->Flags & XTYPF_ACKREQ) loop->AwaitingAck = true;
    conv->Link.Send(bytes);
}

void AdviseAcknowledged(uint32_t key, HCONV id, const TFrame& frame) {
    TServerConv* conv = FindServer(Find(key), id);
    TAdviseLoop* loop = conv ? conv->FindLoop(frame.Item) : nullptr;
    if (!loop) return;
    loop->AwaitingAck = false;
    if (!loop->Pending) return;
    // Cleared before sending, because SendAdvise may find a new reason to set it.
    loop->Pending = false;
    SendAdvise(key, id, frame.Item);
}

// Keeps the order of a conversation: Connect has to come first and only once, then transactions
// and advise answers. Anything else, such as a second Connect, finishes the conversation.
void HandleServerFrame(uint32_t key, HCONV id, const TFrame& frame) {
    TServerConv* conv = FindServer(Find(key), id);
    if (!conv->Established) {
        if (frame.Kind == TFrameKind::Connect) return AnswerConnect(key, id, frame);
        conv->Finished = true;
        return;
    }
    if (frame.Kind == TFrameKind::Transaction) return AnswerTransaction(key, id, frame);
    if (frame.Kind == TFrameKind::AdvAck) return AdviseAcknowledged(key, id, frame);
    conv->Finished = true;
}

// Called with events of 0 when only buffered frames are left from an earlier round; the socket is
// then not touched.
void ServeConversation(uint32_t key, HCONV id, short events) {
    TServerConv* conv = FindServer(Find(key), id);
    if (!conv) return;
    if (events & POLLOUT) conv->Link.Flush();
    // A hang-up is read too: the last frames may still be in the socket, and it is recv that then
    // marks the link as broken.
    if (events & (POLLIN | POLLHUP | POLLERR)) conv->Link.Fill();
    for (int round = 0; !conv->Finished && round < FramesPerRound; ++round) {
        TFrame frame;
        int taken = conv->Link.Take(frame);
        if (taken < 0) conv->Finished = true;
        if (taken <= 0) break;
        HandleServerFrame(key, id, frame);
        conv = FindServer(Find(key), id);
        if (!conv) return;
    }
    // The frames a peer sent before it hung up are still answered.
    if (conv->Finished || (conv->Link.Broken() && !conv->Link.HasFrame())) Find(key)->Servers.erase(id);
}

// ---------------------------------------------------------------------------
// The client side.

void DeliverToClient(uint32_t key, HCONV id) {
    // Handles one event in each pass and looks everything up afresh, since the callback before may
    // have disconnected or freed the instance. Held data goes first and the disconnect last, so
    // the client sees what the server sent before it ended.
    for (int round = 0; round < FramesPerRound; ++round) {
        TDdeInstanceState* state = Find(key);
        TClientConv* conv = FindClient(state, id);
        if (!conv || !state->Idle()) return;
        if (!conv->Held.empty()) {
            TFrame frame = std::move(conv->Held.front());
            // Taken out of the queue before the callback, after which the conversation may no
            // longer exist.
            conv->Held.pop_front();
            TDdeTransaction transaction;
            transaction.Type = XTYP_ADVDATA;
            transaction.Flags = frame.Flags;
            transaction.Conv = id;
            transaction.Topic = frame.Topic;
            transaction.Item = frame.Item;
            transaction.HasData = frame.HasData;
            transaction.Data = std::move(frame.Data);
            TDdeAnswer answer = Invoke(*state, transaction);
            conv = FindClient(Find(key), id);
            if (!conv || conv->Dead || !(frame.Flags & XTYPF_ACKREQ)) continue;
            TFrame ack;
            ack.Kind = TFrameKind::AdvAck;
            ack.Item = frame.Item;
            ack.Value = answer.Value;
            conv->Link.Send(Encode(ack));
            continue;
        }
        if (!conv->Dead) return;
        // Erased before the callback is told, so the id is already invalid inside it; Disconnect
        // with it reports DMLERR_INVALIDPARAMETER.
        state->Clients.erase(id);
        TDdeTransaction transaction;
        transaction.Type = XTYP_DISCONNECT;
        transaction.Conv = id;
        Invoke(*state, transaction);
        return;
    }
}

// Reads a client conversation's frames: advise data is held for the callback,
// answers nobody waits for any longer are dropped.
void ReadClientFrames(TClientConv& conv) {
    for (int round = 0; round < FramesPerRound; ++round) {
        TFrame frame;
        int taken = conv.Link.Take(frame);
        if (taken < 0) conv.Link.Break();
        if (taken <= 0) break;
        if (frame.Kind == TFrameKind::AdvData) conv.Held.push_back(std::move(frame));
    }
    if (conv.Link.Broken() && !conv.Link.HasFrame()) conv.Dead = true;
}

void ServeClient(uint32_t key, HCONV id, short events) {
    TClientConv* conv = FindClient(Find(key), id);
    if (!conv) return;
    if (events & POLLOUT) conv->Link.Flush();
    if (events & (POLLIN | POLLHUP | POLLERR)) conv->Link.Fill();
    ReadClientFrames(*conv);
    DeliverToClient(key, id);
}

// ---------------------------------------------------------------------------
// The pump.

enum class TWatchKind { Listener, Server, Client };

// Names a socket's owner by key and id, not by pointer: handling one watch can free what a later
// one in the same list refers to.
struct TWatch {
    TWatchKind Kind;
    uint32_t Key;
    HCONV Conv;
    bool Backlog = false;  // whole frames left over from an earlier round
};

// Entry i of Watches describes entry i of Fds, so both must grow together, through Add.
struct TWatches {
    std::vector<TWatch> Watches;
    std::vector<pollfd> Fds;
    bool Backlog = false;

    void Add(TWatch watch, int fd, bool writing) {
        Backlog = Backlog || watch.Backlog;
        Watches.push_back(watch);
        // Room to write is asked for only when output is waiting. Most sockets have room nearly
        // always, and poll would otherwise return at once each time.
        Fds.push_back(pollfd{fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
    }
};

// The sockets of the calling thread's idle instances; the clients' only when
// asked for.
void CollectWatches(TWatches& watches, bool withClients) {
    // The lock covers the collecting alone; it is released before anyone polls or runs a callback.
    // Instances inside a callback or waiting for an answer are left out, so their conversations
    // are not handled in a nested way.
    std::lock_guard lock(Registry().Mutex);
    for (auto& [key, state] : Registry().Instances) {
        if (!state->Ours() || !state->Idle()) continue;
        if (state->ListenFd >= 0) watches.Add({TWatchKind::Listener, key, 0}, state->ListenFd, false);
        for (auto& [id, conv] : state->Servers)
            watches.Add({TWatchKind::Server, key, id, conv->Link.HasFrame()}, conv->Link.Fd(),
                        conv->Link.WantsToWrite());
        if (!withClients) continue;
        for (auto& [id, conv] : state->Clients) {
            // A closed socket would report a hang-up on every poll. DeliverHeld takes care of dead
            // conversations without their sockets.
            if (conv->Dead) continue;
            watches.Add({TWatchKind::Client, key, id, conv->Link.HasFrame()}, conv->Link.Fd(),
                        conv->Link.WantsToWrite());
        }
    }
}

void HandleWatch(const TWatch& watch, short events) {
    TDdeInstanceState* state = Find(watch.Key);
    // Checked again although CollectWatches did so, because an earlier watch's callback may have
    // changed the instance since.
    if (!state || !state->Idle()) return;
    switch (watch.Kind) {
        case TWatchKind::Listener:
            if (state->ListenFd >= 0) AcceptConnections(*state);
            return;
        case TWatchKind::Server: return ServeConversation(watch.Key, watch.Conv, events);
        case TWatchKind::Client: return ServeClient(watch.Key, watch.Conv, events);
    }
}

// The watches' sockets from `first` on; poll's answer starts at fds[first].
void HandleReady(const TWatches& watches, const std::vector<pollfd>& fds, size_t first) {
    for (size_t i = first; i < fds.size(); ++i) {
        // WaitForFrame puts its own socket at fds[0] and passes 1, so fds[1] belongs to
        // Watches[0]. The pump passes 0 and the indexes agree.
        const TWatch& watch = watches.Watches[i - first];
        // poll knows only what is still in the socket, not the frames already in the link's
        // buffer, so those need the Backlog mark.
        if (fds[i].revents || watch.Backlog) HandleWatch(watch, fds[i].revents);
    }
}

// Server conversations whose socket failed while nothing came in, say
// because the client stopped reading.
void DropBrokenServers() {
    std::lock_guard lock(Registry().Mutex);
    for (auto& [key, state] : Registry().Instances) {
        if (!state->Ours() || !state->Idle()) continue;
        std::erase_if(state->Servers,
                      [](const auto& entry) { return entry.second->Link.Broken() && !entry.second->Link.HasFrame(); });
    }
}

// Advise data held during transactions and server deaths not yet told.
bool DeliverHeld() {
    // The ids are gathered under the lock and served after its release: the callbacks take the
    // same mutex and may change the maps being walked.
    std::vector<std::pair<uint32_t, HCONV>> due;
    {
        std::lock_guard lock(Registry().Mutex);
        for (auto& [key, state] : Registry().Instances) {
            if (!state->Ours() || !state->Idle()) continue;
            for (auto& [id, conv] : state->Clients)
                if (conv->Dead || !conv->Held.empty()) due.emplace_back(key, id);
        }
    }
    for (auto [key, id] : due) DeliverToClient(key, id);
    return !due.empty();
}

// Gives 0 once the deadline has passed, which WaitForFrame reads as a timeout. A wait longer than
// INT_MAX milliseconds is cut to that; the caller works it out again on its next turn.
int PollTimeout(uint64_t deadline) {
    uint64_t now = GetTickCount64();
    if (now >= deadline) return 0;
    return static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX));
}

enum class TWaitOutcome { Answered, TimedOut, Broken };

// Waits for the server's frame of the kind and number on a client
// conversation, serving the thread's idle servers meanwhile. The deadline is
// checked between rounds of frames too: a server that floods the
// conversation with stale answers does not stretch the wait.
TWaitOutcome WaitForFrame(TClientConv& conv, TFrameKind kind, uint32_t id, uint64_t deadline, TFrame& answer) {
    for (;;) {
        for (int round = 0; round < FramesPerRound; ++round) {
            TFrame frame;
            int taken = conv.Link.Take(frame);
            // Nothing after garbage can be framed: the conversation is over,
            // and waiting on would only turn over the same bytes until the
            // deadline.
            if (taken < 0) {
                conv.Link.Break();
                return TWaitOutcome::Broken;
            }
            if (taken == 0) break;
            // Kind and number must both match. A reply with another number belongs to a
            // transaction that was given up, and it is dropped.
            if (frame.Kind == kind && frame.Id == id) {
                answer = std::move(frame);
                return TWaitOutcome::Answered;
            }
            // The callback is not run from here. The data waits in Held until the pump finds the
            // instance idle.
            if (frame.Kind == TFrameKind::AdvData) conv.Held.push_back(std::move(frame));
        }
        if (conv.Link.Broken() && !conv.Link.HasFrame()) return TWaitOutcome::Broken;
        int timeout = PollTimeout(deadline);
        if (timeout == 0) return TWaitOutcome::TimedOut;

        TWatches watches;
        std::vector<pollfd> fds;
        fds.push_back(pollfd{conv.Link.Fd(), static_cast<short>(POLLIN | (conv.Link.WantsToWrite() ? POLLOUT : 0)), 0});
        // Serving the thread's own servers here lets a client talk to a server on the same thread
        // without both standing still. Other client conversations are left to the pump.
        CollectWatches(watches, false);
        fds.insert(fds.end(), watches.Fds.begin(), watches.Fds.end());
        if (conv.Link.HasFrame() || watches.Backlog) timeout = 0;
        // A signal can interrupt poll; the next turn works out the remaining time anew, so the
        // deadline stays where it was.
        if (poll(fds.data(), fds.size(), timeout) < 0) continue;
        if (fds[0].revents & POLLOUT) conv.Link.Flush();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) conv.Link.Fill();
        HandleReady(watches, fds, 1);
    }
}

// Marks the conversation as waiting until the scope is left, by an exception too. While the mark
// is set Disconnect refuses this conversation, a second transaction is refused and the pump skips
// the instance, which keeps the client object alive during the wait. The state must outlive the
// guard.
class TWaitingGuard {
public:
    TWaitingGuard(TDdeInstanceState& state, HCONV conv) : FState(state) { FState.Waiting = conv; }
    ~TWaitingGuard() { FState.Waiting = 0; }
    TWaitingGuard(const TWaitingGuard&) = delete;
    TWaitingGuard& operator=(const TWaitingGuard&) = delete;

private:
    TDdeInstanceState& FState;
};

}  // namespace

// ---------------------------------------------------------------------------

TDdeInstance::TDdeInstance() : FState(std::make_unique<TDdeInstanceState>()) {}

TDdeInstance::~TDdeInstance() {
    if (FState->Key != 0) {
        // The entry goes before the state is freed, so neither Find nor another thread walking the
        // registry can meet a dangling pointer.
        std::lock_guard lock(Registry().Mutex);
        Registry().Instances.erase(FState->Key);
    }
    CloseListener(*FState);
}

bool TDdeInstance::Fail(unsigned error) {
    FState->LastError = error;
    return false;
}

unsigned TDdeInstance::Initialize(TDdeCallback callback, bool clientOnly) {
    if (FState->Initialized) return DMLERR_DLL_USAGE;
    std::string folder;
    // Tested here so that an unusable folder shows up at once and not at the first NameService or
    // Connect.
    if (!PrivateFolder(folder)) return DMLERR_SYS_ERROR;
    FState->Callback = std::move(callback);
    FState->ClientOnly = clientOnly;
    FState->Owner = std::this_thread::get_id();
    FState->Process = getpid();
    FState->Initialized = true;
    // Entered last, with the other fields already set: threads that walk the registry read Owner
    // and Process of every instance in it.
    std::lock_guard lock(Registry().Mutex);
    FState->Key = Registry().NextKey++;
    Registry().Instances.emplace(FState->Key, FState.get());
    return DMLERR_NO_ERROR;
}

bool TDdeInstance::Initialized() const { return FState->Initialized; }

unsigned TDdeInstance::GetLastError() {
    // Reading the error resets it, so a second call gives DMLERR_NO_ERROR until something fails
    // again.
    unsigned error = FState->LastError;
    FState->LastError = DMLERR_NO_ERROR;
    return error;
}

bool TDdeInstance::NameService(const AnsiString& service, bool registerName) {
    TDdeInstanceState& state = *FState;
    if (!state.Initialized) return Fail(DMLERR_DLL_NOT_INITIALIZED);
    if (!registerName) {
        // An instance has at most one name, so withdrawing does not compare the service passed in.
        if (state.ListenFd < 0) return Fail(DMLERR_INVALIDPARAMETER);
        CloseListener(state);
        return true;
    }
    if (state.ClientOnly || state.ListenFd >= 0) return Fail(DMLERR_DLL_USAGE);
    if (service.empty()) return Fail(DMLERR_INVALIDPARAMETER);
    sockaddr_un address;
    unsigned error = DMLERR_NO_ERROR;
    if (!ServiceAddress(service, address, error)) return Fail(error);

    int fd = NewSocket();
    if (fd < 0) return Fail(DMLERR_SYS_ERROR);
    auto bindIt = [&] { return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bindIt();
    // A server that died leaves its socket file behind, and bind fails on it. If nobody answers
    // there, the file is removed and bind is tried once more; if somebody does, the name is taken.
    if (!bound && errno == EADDRINUSE) {
        if (SomebodyListens(address)) {
            close(fd);
            return Fail(DMLERR_BUSY);
        }
        unlink(address.sun_path);
        bound = bindIt();
    }
    struct stat info {};
    if (!bound || listen(fd, SOMAXCONN) != 0 || lstat(address.sun_path, &info) != 0) {
        close(fd);
        return Fail(DMLERR_SYS_ERROR);
    }
    state.ListenFd = fd;
    state.SocketPath = address.sun_path;
    state.SocketDevice = info.st_dev;
    state.SocketInode = info.st_ino;
    return true;
}

HCONV TDdeInstance::Connect(const AnsiString& service, const AnsiString& topic) {
    HCONV conv = 0;
    unsigned error = OpenConversation(service, topic, conv);
    if (error != DMLERR_NO_ERROR) Fail(error);
    return conv;
}

unsigned TDdeInstance::OpenConversation(const AnsiString& service, const AnsiString& topic, HCONV& id) {
    if (!FState->Initialized) return DMLERR_DLL_NOT_INITIALIZED;
    if (service.empty()) return DMLERR_NO_CONV_ESTABLISHED;
    sockaddr_un address;
    unsigned error = DMLERR_NO_ERROR;
    if (!ServiceAddress(service, address, error)) return error;
    int fd = NewSocket();
    if (fd < 0) return DMLERR_SYS_ERROR;
    // Holds the socket from here on, so each early return below closes it. The conversation enters
    // Clients, and gets an id, only after the server has accepted.
    auto conv = std::make_unique<TClientConv>(fd);

    // A full backlog says "try again", not "nobody there".
    uint64_t deadline = GetTickCount64() + DdeConnectTimeout();
    int result = ConnectSocket(fd, address);
    // Tries again every 5 ms while the queue is full. The deadline is shared with the wait for the
    // reply: with the default of 5000 ms, 3 seconds spent here leave 2 for the server to answer.
    while (result == EAGAIN && GetTickCount64() < deadline) {
        Sleep(5);
        result = ConnectSocket(fd, address);
    }
    if (result != 0) return DMLERR_NO_CONV_ESTABLISHED;

    TFrame request;
    request.Kind = TFrameKind::Connect;
    request.Service = service;
    request.Topic = topic;
    conv->Link.Send(Encode(request));
    TFrame reply;
    // AnswerConnect leaves the reply's Id at 0, hence the number awaited here.
    if (WaitForFrame(*conv, TFrameKind::ConnectReply, 0, deadline, reply) != TWaitOutcome::Answered || reply.Value == 0)
        return DMLERR_NO_CONV_ESTABLISHED;
    id = NewConv();
    FState->Clients.emplace(id, std::move(conv));
    return DMLERR_NO_ERROR;
}

bool TDdeInstance::Disconnect(HCONV conv) {
    if (conv != 0 && conv == FState->Waiting) return Fail(DMLERR_REENTRANCY);
    // Ids come from one counter for both maps, so trying one after the other is enough. The peer
    // gets no frame; it notices the closed socket. Output still queued is dropped.
    if (FState->Clients.erase(conv) || FState->Servers.erase(conv)) return true;
    return Fail(DMLERR_INVALIDPARAMETER);
}

bool TDdeInstance::ClientTransaction(HCONV conv, TDdeTransactionType type, unsigned flags, const AnsiString& item,
                                     const AnsiString& data, uint32_t timeoutMs, AnsiString* result) {
    TDdeInstanceState& state = *FState;
    if (!state.Initialized) return Fail(DMLERR_DLL_NOT_INITIALIZED);
    if (!state.Idle()) return Fail(DMLERR_REENTRANCY);
    TClientConv* client = FindClient(&state, conv);
    if (!client) return Fail(DMLERR_NO_CONV_ESTABLISHED);
    if (client->Dead) return Fail(DMLERR_SERVER_DIED);
    if (!IsClientTransaction(type)) return Fail(DMLERR_INVALIDPARAMETER);

    TFrame request;
    request.Kind = TFrameKind::Transaction;
    request.Id = ++state.NextTransaction;
    request.Type = type;
    // Only the two bits the server stores for an advise loop are passed on, and only for a start;
    // the other types send 0.
    request.Flags = type == XTYP_ADVSTART ? flags & (XTYPF_ACKREQ | XTYPF_NODATA) : 0;
    request.Item = item;
    request.HasData = type == XTYP_POKE || type == XTYP_EXECUTE;
    if (request.HasData) request.Data = data;
    std::string bytes = Encode(request);
    // Tested before sending, because the server would end the whole conversation over a frame this
    // large.
    if (bytes.size() > MaxFrameSize) return Fail(DMLERR_MEMORY_ERROR);

    // With a timeout of 0 the request is still sent, but the call reports a timeout without
    // reading the socket.
    uint64_t deadline = GetTickCount64() + timeoutMs;
    client->Link.Send(bytes);
    TFrame reply;
    TWaitOutcome waited;
    {
        TWaitingGuard guard(state, conv);
        waited = WaitForFrame(*client, TFrameKind::Reply, request.Id, deadline, reply);
    }
    if (waited == TWaitOutcome::Broken) {
        // Only marked here; the pump later reports XTYP_DISCONNECT and removes the conversation.
        // Until then further transactions fail at the check above.
        client->Dead = true;
        return Fail(DMLERR_SERVER_DIED);
    }
    // The conversation stays usable after a timeout, and the server may still carry out the
    // request.
    if (waited == TWaitOutcome::TimedOut) return Fail(TimeoutError(type));
    if (reply.Value != DMLERR_NO_ERROR) return Fail(reply.Value);
    if (result) *result = std::move(reply.Data);
    return true;
}

bool TDdeInstance::PostAdvise(const AnsiString& topic, const AnsiString& item) {
    TDdeInstanceState& state = *FState;
    if (!state.Initialized) return Fail(DMLERR_DLL_NOT_INITIALIZED);
    // The ids are collected first because SendAdvise runs callbacks, which may close conversations
    // and so change the map during the walk.
    std::vector<HCONV> due;
    for (auto& [id, conv] : state.Servers)
        if (conv->Established && AnsiSameText(conv->Topic, topic) && conv->FindLoop(item)) due.push_back(id);
    for (HCONV id : due) SendAdvise(state.Key, id, item);
    return true;
}

bool DdeProcessMessages(uint32_t waitMs) {
    // Broken servers go first so that their sockets are not polled. Next comes what earlier calls
    // had to hold back, and only then are the sockets looked at.
    DropBrokenServers();
    bool handled = DeliverHeld();
    TWatches watches;
    CollectWatches(watches, true);
    // INFINITE becomes -1, poll's value for no limit. If held data was just delivered the call
    // does not block at all, so the caller soon learns that something happened.
    int timeout = handled ? 0 : waitMs == INFINITE ? -1 : static_cast<int>(std::min<uint32_t>(waitMs, INT_MAX));
    // With no socket to watch, an endless wait could not end by a message, so it becomes none. A
    // finite one is kept and works as a plain pause.
    if ((watches.Fds.empty() && timeout < 0) || watches.Backlog) timeout = 0;
    std::vector<pollfd>& fds = watches.Fds;
    if (poll(fds.data(), fds.size(), timeout) > 0 || watches.Backlog) {
        HandleReady(watches, fds, 0);
        handled = true;
    }
    // Raised only after the round is complete, and cleared in the same step so it is raised once.
    // An exception from a callback that ran during a transaction's wait also comes out here, at
    // the thread's next call.
    if (CallbackException) std::rethrow_exception(std::exchange(CallbackException, nullptr));
    return handled;
}

AnsiString DdeRuntimeFolder() {
    std::lock_guard lock(Settings().Mutex);
    return Settings().RuntimeFolder.empty() ? DefaultRuntimeFolder() : Settings().RuntimeFolder;
}

void SetDdeRuntimeFolder(const AnsiString& folder) {
    std::lock_guard lock(Settings().Mutex);
    // Applies to addresses worked out from now on; a listener already open keeps its old file.
    // Server and client meet only if both use the same folder.
    Settings().RuntimeFolder = folder;
}

uint32_t DdeConnectTimeout() {
    std::lock_guard lock(Settings().Mutex);
    return Settings().ConnectTimeout;
}

void SetDdeConnectTimeout(uint32_t timeoutMs) {
    std::lock_guard lock(Settings().Mutex);
    // Used by later calls of Connect. With 0 none can succeed, since the deadline has passed
    // before the reply is read.
    Settings().ConnectTimeout = timeoutMs;
}

// ---------------------------------------------------------------------------
// Starting a server program.

namespace {

// The Windows rules: 2n backslashes before a quote give n and the quote
// toggles quoting; 2n+1 give n and a literal quote; other backslashes are
// literal. Inside quotes, "" is a literal quote.
std::vector<AnsiString> SplitCommandLine(const AnsiString& line) {
    std::vector<AnsiString> args;
    AnsiString current;
    // Tells an empty argument from no argument: a lone pair of quotes sets it without adding a
    // character, so an empty string is still passed on, while several spaces in a row add nothing.
    bool inArg = false;
    bool quoted = false;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '\\') {
            size_t count = 0;
            while (i < line.size() && line[i] == '\\') ++count, ++i;
            bool beforeQuote = i < line.size() && line[i] == '"';
            // Three backslashes and a quote give one backslash and a literal quote. Two and a
            // quote give one backslash, and the quote is left for the next turn, where it toggles
            // quoting.
            current.append(beforeQuote ? count / 2 : count, '\\');
            if (beforeQuote && count % 2 == 1) {
                current.push_back('"');
                ++i;
            }
            inArg = true;
            continue;
        }
        ++i;
        if (c == '"') {
            inArg = true;
            // "a""b" as one argument gives a"b: the second quote of the inner pair is skipped and
            // quoting stays on.
            if (quoted && i < line.size() && line[i] == '"') {
                current.push_back('"');
                ++i;
                continue;
            }
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg) args.push_back(std::move(current));
            // A moved-from string has no defined content, so it is emptied before the next
            // argument is collected.
            current.clear();
            inArg = false;
            continue;
        }
        current.push_back(c);
        inArg = true;
    }
    if (inArg) args.push_back(std::move(current));
    return args;
}

}  // namespace

bool DdeRunServer(const AnsiString& commandLine) {
    std::vector<AnsiString> args = SplitCommandLine(commandLine);
    if (args.empty()) return false;
    std::vector<std::string> systemArgs;
    systemArgs.push_back(SystemPath(args[0]));
    for (size_t i = 1; i < args.size(); ++i) systemArgs.push_back(AnsiToUtf8(args[i]));
    // The pointers lead into the strings of systemArgs, so they are taken only when that vector is
    // complete; growing it could move short strings and leave the pointers behind.
    std::vector<char*> argv;
    for (std::string& arg : systemArgs) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up in PATH when its name has no slash. Success means that it was started,
    // not that its service is registered yet, so a Connect right afterwards may still fail.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Nobody waits for the program, so a thread of its own reaps it.
    std::thread([pid] {
        int status = 0;
        // Repeats only when a signal interrupts the wait. Without this the ended program would
        // remain as a zombie for as long as this process runs.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// The DDE transport from the server's side: a peer of the same user sends
// any bytes to a registered server (after a well-formed connect when the
// first byte is odd), which must answer or drop it, never fail.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/DdeFrame_p.h"
#include "platform/DdeTransport.h"

namespace {

TDdeAnswer Answer(const TDdeTransaction& transaction) {
    switch (transaction.Type) {
        case XTYP_CONNECT:
        case XTYP_ADVSTART: return {1, {}};
        case XTYP_REQUEST:
        case XTYP_ADVREQ: return {1, transaction.Item + "=" + transaction.Topic};
        case XTYP_POKE:
        case XTYP_EXECUTE: return {transaction.Data.empty() ? DDE_FBUSY : DDE_FACK, {}};
        default: return {};
    }
}

struct TServer {
    TServer() {
        SetDdeRuntimeFolder(Utf8ToAnsi(fuzz::ScratchFolder()));
        if (Instance.Initialize(&Answer, false) != DMLERR_NO_ERROR || !Instance.NameService("Fuzz", true)) ::abort();
        Address.sun_family = AF_UNIX;
        const std::string path = fuzz::ScratchFolder() + "/FUZZ.dde";
        std::strncpy(Address.sun_path, path.c_str(), sizeof Address.sun_path - 1);
    }
    TDdeInstance Instance;
    sockaddr_un Address{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TServer server;
    if (size == 0) return 0;
    std::string bytes;
    if (data[0] & 1) {
        DdeWire::TFrame connect;
        connect.Service = "Fuzz";
        connect.Topic = "Prices";
        bytes = DdeWire::Encode(connect);
    }
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);

    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (::connect(peer, reinterpret_cast<const sockaddr*>(&server.Address), sizeof server.Address) != 0) ::abort();
    size_t sent = 0;
    bool hungUp = false;
    bool ended = false;
    char sink[65536];
    // The peer writes, reads what comes back and hangs up; the server's
    // thread pumps until it has dropped the conversation. A peer with nothing
    // to send hangs up at once: one that stayed silent on an open connection
    // would have the server wait, rightly, through every round, some seconds
    // an input.
    for (int round = 0; round < 2000 && !ended; ++round) {
        if (sent < bytes.size()) {
            const ssize_t n = ::send(peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN) sent = bytes.size();
        }
        if (sent == bytes.size() && !hungUp) {
            ::shutdown(peer, SHUT_WR);
            hungUp = true;
        }
        server.Instance.PostAdvise("Prices", "Price");
        DdeProcessMessages(1);
        for (;;) {
            const ssize_t got = ::recv(peer, sink, sizeof sink, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN)) ended = true;
            if (got <= 0) break;
        }
    }
    ::close(peer);
    DdeProcessMessages(0);
    return 0;
}

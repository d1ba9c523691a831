// The DDE transport from the client's side: a program posing as the server
// of a service answers a client with any bytes (after a well-formed accepting
// connect reply when the first byte is odd); the client must come back with
// its result or error in time, never fail.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "fuzz/FuzzSupport.h"
#include "platform/DdeFrame_p.h"
#include "platform/DdeTransport.h"

namespace {

TDdeAnswer Answer(const TDdeTransaction&) { return {DDE_FACK, {}}; }

struct TFakeServer {
    TFakeServer() {
        SetDdeRuntimeFolder(Utf8ToAnsi(fuzz::ScratchFolder()));
        SetDdeConnectTimeout(100);
        Listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = fuzz::ScratchFolder() + "/FUZZ.dde";
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(Listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(Listener, 4) != 0)
            ::abort();
        if (Client.Initialize(&Answer, true) != DMLERR_NO_ERROR) ::abort();
    }
    int Listener = -1;
    TDdeInstance Client;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TFakeServer server;
    if (size == 0) return 0;
    std::string bytes;
    if (data[0] & 1) {
        DdeWire::TFrame reply;
        reply.Kind = DdeWire::TFrameKind::ConnectReply;
        reply.Value = 1;
        bytes = DdeWire::Encode(reply);
    }
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Writes everything, stops writing, and reads until the client hangs up.
    std::thread fake([&] {
        const int fd = ::accept(server.Listener, nullptr, nullptr);
        if (fd < 0) return;
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char sink[65536];
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
        ::close(fd);
    });
    const HCONV conv = server.Client.Connect("Fuzz", "Prices");
    if (conv != 0) {
        AnsiString result;
        server.Client.ClientTransaction(conv, XTYP_REQUEST, 0, "Price", AnsiString(), 50, &result);
        server.Client.ClientTransaction(conv, XTYP_ADVSTART, XTYPF_ACKREQ, "Price", AnsiString(), 20, nullptr);
        for (int round = 0; round < 3; ++round) DdeProcessMessages(0);
        server.Client.Disconnect(conv);
    }
    fake.join();
    DdeProcessMessages(0);
    return 0;
}

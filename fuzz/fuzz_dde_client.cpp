// The DDE transport from the client's side: a program posing as the server
// of a service answers a client with any bytes (after a well-formed accepting
// connect reply when the first byte is odd); the client must come back with
// its result or error in time, never fail.
//
// The posing server is one thread for the whole run, which takes one
// connection per input: a thread started per input cost more than the
// client's work.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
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
        // Lives as long as the process, which libFuzzer ends with exit.
        std::thread([this] { Serve(); }).detach();
    }

    // Hands the bytes to the serving thread for the next connection.
    void Offer(std::string bytes) {
        std::lock_guard<std::mutex> lock(Mutex);
        Bytes = std::move(bytes);
        Offered = true;
        Served = false;
        Changed.notify_all();
    }

    // Until the connection of the offered bytes is over.
    void AwaitServed() {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [this] { return Served; });
    }

    int Listener = -1;
    TDdeInstance Client;

private:
    // Per offer: accepts one connection, writes everything, stops writing,
    // and reads until the client hangs up.
    void Serve() {
        for (;;) {
            std::string bytes;
            {
                std::unique_lock<std::mutex> lock(Mutex);
                Changed.wait(lock, [this] { return Offered; });
                Offered = false;
                bytes = std::move(Bytes);
            }
            const int fd = ::accept(Listener, nullptr, nullptr);
            if (fd >= 0) {
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                ::shutdown(fd, SHUT_WR);
                char sink[65536];
                while (::recv(fd, sink, sizeof sink, 0) > 0) {
                }
                ::close(fd);
            }
            std::lock_guard<std::mutex> lock(Mutex);
            Served = true;
            Changed.notify_all();
        }
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    std::string Bytes;
    bool Offered = false;
    bool Served = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never destroyed: its thread waits on it until the process ends.
    static TFakeServer& server = *new TFakeServer;
    if (size == 0) return 0;
    std::string bytes;
    if (data[0] & 1) {
        DdeWire::TFrame reply;
        reply.Kind = DdeWire::TFrameKind::ConnectReply;
        reply.Value = 1;
        bytes = DdeWire::Encode(reply);
    }
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);

    server.Offer(std::move(bytes));
    const HCONV conv = server.Client.Connect("Fuzz", "Prices");
    if (conv != 0) {
        AnsiString result;
        server.Client.ClientTransaction(conv, XTYP_REQUEST, 0, "Price", AnsiString(), 50, &result);
        server.Client.ClientTransaction(conv, XTYP_ADVSTART, XTYPF_ACKREQ, "Price", AnsiString(), 20, nullptr);
        for (int round = 0; round < 3; ++round) DdeProcessMessages(0);
        server.Client.Disconnect(conv);
    }
    server.AwaitServed();
    DdeProcessMessages(0);
    return 0;
}

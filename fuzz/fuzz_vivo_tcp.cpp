// The Novitus session over its TCP link, against a printer of this target's
// own on a loopback port that answers every frame with the next reply of
// the input (a length byte, then that many bytes) and hangs up when the
// replies run out or the session sends nothing more for a few milliseconds.
// The session asks the open-receipt state, the printer information, the
// clock, the status and the sales per rate; whatever comes back, it ends
// with an answer or a session error, never a hang or a fault.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drivers/devices/Funvivo.h"
#include "interfaces/KLVDriverApi.h"
#include "platform/Exception.h"

namespace {

// How long the printer waits for the session's next frame.
constexpr int FrameWaitMs = 3;

class TPrinter {
public:
    TPrinter() {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(FListen, 4);
        socklen_t length = sizeof address;
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }
    int Port() const { return FPort; }
    // The replies of the next connection.
    void Prepare(std::vector<std::string> replies) {
        std::lock_guard<std::mutex> lock(FMutex);
        FReplies = std::move(replies);
    }

private:
    void Serve() {
        for (;;) {
            const int s = ::accept(FListen, nullptr, nullptr);
            if (s < 0) continue;
            std::vector<std::string> replies;
            {
                std::lock_guard<std::mutex> lock(FMutex);
                replies.swap(FReplies);
            }
            for (const std::string& reply : replies) {
                pollfd p{s, POLLIN, 0};
                if (::poll(&p, 1, FrameWaitMs) <= 0) break;
                char frame[4096];
                if (::recv(s, frame, sizeof frame, 0) <= 0) break;
                if (!reply.empty() && ::send(s, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
            }
            ::close(s);
        }
    }

    int FListen = -1;
    int FPort = 0;
    std::mutex FMutex;
    std::vector<std::string> FReplies;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TPrinter* printer = new TPrinter;
    std::vector<std::string> replies;
    for (std::size_t at = 0; at < size && replies.size() < 64;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        replies.emplace_back(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length;
    }
    printer->Prepare(std::move(replies));

    DF_VIVO_LIB lib(1);
    DF_VIVO_SES session(&lib, 1);
    session.KonfigVivo.Tcp = true;
    session.KonfigVivo.EthernetIP = "127.0.0.1";
    session.KonfigVivo.EthernetPort = printer->Port();
    try {
        session.OpenTcp();
    } catch (const Exception&) {
        return 0;
    }
    int states[KLV_RATE_COUNT], a, b, c, d, e;
    short rates[KLV_RATE_COUNT];
    KLVExtended first[KLV_RATE_COUNT], second[KLV_RATE_COUNT];
    for (int round = 0; round < 5; ++round) {
        try {
            switch (round) {
                case 0: session.CzyTransakcjaOtwarta(); break;
                case 1: session.OdczytajInfoDrukarki(); break;
                case 2: session.ReadClock(&a, &b, &c, &d, &e); break;
                case 3: session.CheckStatus(); break;
                default: session.PodajStawkiISprzedaz(states, rates, first, second); break;
            }
        } catch (const Exception&) {
        }
    }
    try {
        session.ZamknijPort();
    } catch (const Exception&) {
    }
    return 0;
}

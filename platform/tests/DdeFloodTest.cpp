// A peer of the same user that floods a conversation with frames: the server
// side answers in time proportional to the bytes, one round of messages takes
// a bounded share of the flood, and the client keeps its deadline. The peer speaks the wire format
// itself, as a hostile program would.
//
// BRASSEL_DDE_FLOOD_MIB (a list such as "1,4,16") sets the flood sizes and
// prints the times, for measuring; without it one size is checked.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/DdeFrame_p.h"
#include "platform/DdeTransport.h"
#include "platform/SyncObjs.h"
#include "platform/testsupport/GrowthRatio.h"

namespace {

using DdeWire::Encode;
using DdeWire::TFrame;
using DdeWire::TFrameKind;

class DdeFloodTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dde-flood-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        SetDdeRuntimeFolder(FFolder);
    }
    void TearDown() override {
        SetDdeRuntimeFolder(AnsiString());
        std::filesystem::remove_all(FFolder);
    }

    std::string FFolder;
};

std::vector<size_t> FloodSizes(size_t fallbackMiB) {
    const char* list = getenv("BRASSEL_DDE_FLOOD_MIB");
    if (!list || !*list) return {fallbackMiB << 20};
    std::vector<size_t> sizes;
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ',')) sizes.push_back(std::stoul(part) << 20);
    return sizes;
}

bool Measuring() { return getenv("BRASSEL_DDE_FLOOD_MIB") != nullptr; }

// ThreadSanitizer slows everything many times over; its build checks the
// answers, not the times.
bool TimesAreMeaningless() {
#if defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// Lets the whole flood wait in the socket before the other side reads any
// of it, as a peer that wrote while the other side was busy elsewhere; this
// needs the privilege to pass the system's limit, else the flood streams.
void MakeRoomFor(int fd, size_t bytes) {
    int size = static_cast<int>(bytes + (1u << 20));
    if (setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size) != 0)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

// Waits up to two seconds for the flag, so that a peer that could not queue
// its whole flood is read while it writes.
void AwaitQueued(const std::atomic<bool>& queued) {
    for (int i = 0; i < 200 && !queued; ++i) Sleep(10);
}

bool SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

// Reads frames until one of the kind (and number) comes; false when the
// socket ends first.
bool ReadUntil(int fd, TFrameKind kind, uint32_t id, TFrame& found) {
    std::string in;
    char buffer[65536];
    for (;;) {
        while (in.size() >= 4) {
            uint32_t size = 0;
            std::memcpy(&size, in.data(), 4);
            if (in.size() - 4 < size) break;
            TFrame frame;
            bool ok = DdeWire::Decode(std::string_view(in).substr(4, size), frame);
            in.erase(0, 4 + size);
            if (ok && frame.Kind == kind && frame.Id == id) {
                found = frame;
                return true;
            }
        }
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        in.append(buffer, static_cast<size_t>(got));
    }
}

// `bytes` of small frames of the kind, back to back.
std::string Flood(TFrameKind kind, size_t bytes) {
    TFrame frame;
    frame.Kind = kind;
    frame.Id = 999999;
    frame.Item = "x";
    const std::string one = Encode(frame);
    std::string flood;
    flood.reserve(bytes + one.size());
    while (flood.size() < bytes) flood += one;
    return flood;
}

TDdeAnswer Answer(const TDdeTransaction& transaction) {
    if (transaction.Type == XTYP_CONNECT) return {1, {}};
    if (transaction.Type == XTYP_REQUEST) return {1, "pong"};
    return {};
}

struct TServerFigures {
    bool Answered = false;
    double Seconds = 0;
    size_t Frames = 0;  // in the flood
    size_t Rounds = 0;  // of DdeProcessMessages until the answer arrived
};

// A peer connects to the server, queues the flood of advise acknowledgements
// for no loop and one request, then waits for the answer; the server's
// thread pumps until the answer reaches the peer.
TServerFigures FloodServer(const std::string& socketPath, size_t bytes) {
    const std::string flood = Flood(TFrameKind::AdvAck, bytes);
    std::atomic<bool> done{false};
    std::atomic<bool> answered{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> queued{false};
    std::thread peer([&] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        MakeRoomFor(fd, flood.size());
        sockaddr_un address = Address(socketPath);
        TFrame hello;
        hello.Service = "Flood";
        TFrame request;
        request.Kind = TFrameKind::Transaction;
        request.Id = 1;
        request.Type = XTYP_REQUEST;
        request.Item = "ping";
        TFrame reply;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && SendAll(fd, Encode(hello)) &&
            ReadUntil(fd, TFrameKind::ConnectReply, 0, reply)) {
            connected = true;
            queued = SendAll(fd, flood + Encode(request));
            answered = queued && ReadUntil(fd, TFrameKind::Reply, 1, reply) && reply.Data == "pong";
        }
        close(fd);
        done = true;
    });
    while (!connected && !done) DdeProcessMessages(10);
    AwaitQueued(queued);
    TServerFigures figures;
    figures.Frames = bytes / Flood(TFrameKind::AdvAck, 1).size();
    uint64_t start = GetTickCount64();
    while (!done) {
        DdeProcessMessages(10);
        ++figures.Rounds;
    }
    peer.join();
    figures.Seconds = (GetTickCount64() - start) / 1000.0;
    figures.Answered = answered;
    return figures;
}

TEST_F(DdeFloodTest, ServerTakesAFloodOfSmallFramesInLinearTime) {
    TDdeInstance server;
    ASSERT_EQ(server.Initialize(&Answer, false), DMLERR_NO_ERROR);
    ASSERT_TRUE(server.NameService("Flood", true));
    const std::string socketPath = FFolder + "/FLOOD.dde";
    ASSERT_TRUE(std::filesystem::exists(socketPath));

    if (Measuring()) {
        for (size_t bytes : FloodSizes(4)) {
            TServerFigures figures = FloodServer(socketPath, bytes);
            std::printf("server flood %zu MiB: %.2f s in %zu rounds\n", bytes >> 20, figures.Seconds, figures.Rounds);
            EXPECT_TRUE(figures.Answered);
        }
        return;
    }
    // One round takes at most 256 frames of a conversation, so a flood
    // never holds the loop up; a round that took the whole flood would need
    // one round.
    TServerFigures figures = FloodServer(socketPath, 4u << 20);
    EXPECT_TRUE(figures.Answered);
    EXPECT_GE(figures.Rounds, figures.Frames / 256) << figures.Frames << " frames";
    if (TimesAreMeaningless()) return;
    // Quadratic intake took 7 s for 4 MiB in one round of an optimised
    // build: four times the flood, sixteen times the time.
    const testsupport::TGrowth growth = testsupport::MeasureGrowth(
        [&](int mebibytes) { EXPECT_TRUE(FloodServer(socketPath, size_t(mebibytes) << 20).Answered); }, 1, 4,
        testsupport::TCostClock::ProcessCpu);
    EXPECT_LT(growth.Ratio(), 10) << growth;
}

// A server that answers a request with a frame length beyond any frame:
// the client gives the conversation up as a dead server at once. It used to
// take the same garbage again and again until its deadline (a minute here)
// and report a time-out.
TEST_F(DdeFloodTest, AGarbageLengthEndsTheClientsWaitAsADeadServer) {
    const std::string socketPath = FFolder + "/GARBAGE.dde";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = Address(socketPath);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    std::thread server([&] {
        int fd = accept(listener, nullptr, nullptr);
        TFrame frame;
        TFrame accepted;
        accepted.Kind = TFrameKind::ConnectReply;
        accepted.Value = 1;
        if (ReadUntil(fd, TFrameKind::Connect, 0, frame) && SendAll(fd, Encode(accepted)) &&
            ReadUntil(fd, TFrameKind::Transaction, 1, frame))
            SendAll(fd, std::string("\xFF\xFF\xFF\x7F", 4));
        // Open until the client hangs up, so that only the garbage can end
        // its wait.
        char byte;
        while (recv(fd, &byte, 1, 0) > 0) {
        }
        close(fd);
    });
    TDdeInstance client;
    ASSERT_EQ(client.Initialize(&Answer, true), DMLERR_NO_ERROR);
    HCONV conv = client.Connect("Garbage", "Topic");
    ASSERT_NE(conv, 0u);
    AnsiString result;
    EXPECT_FALSE(client.ClientTransaction(conv, XTYP_REQUEST, 0, "ping", AnsiString(), 60000, &result));
    EXPECT_EQ(client.GetLastError(), DMLERR_SERVER_DIED);
    client.Disconnect(conv);
    server.join();
    close(listener);
}

// A server that has queued a flood of answers to requests nobody made, and
// never answers the one asked for.
TEST_F(DdeFloodTest, ClientRequestKeepsItsDeadlineBehindAFlood) {
    const std::string socketPath = FFolder + "/FLOOD.dde";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = Address(socketPath);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    for (size_t bytes : FloodSizes(8)) {
        const std::string flood = Flood(TFrameKind::Reply, bytes);
        std::atomic<bool> queued{false};
        std::thread server([&] {
            int fd = accept(listener, nullptr, nullptr);
            MakeRoomFor(fd, flood.size());
            TFrame frame;
            TFrame accepted;
            accepted.Kind = TFrameKind::ConnectReply;
            accepted.Value = 1;
            // The stale answers are queued before the request is made.
            if (ReadUntil(fd, TFrameKind::Connect, 0, frame) && SendAll(fd, Encode(accepted)))
                queued = SendAll(fd, flood);
            // Open until the client hangs up: its error is the time-out,
            // not a server that went away.
            char byte;
            while (recv(fd, &byte, 1, 0) > 0) {
            }
            close(fd);
        });
        TDdeInstance client;
        ASSERT_EQ(client.Initialize(&Answer, true), DMLERR_NO_ERROR);
        HCONV conv = client.Connect("Flood", "Topic");
        ASSERT_NE(conv, 0u);
        AwaitQueued(queued);
        uint64_t start = GetTickCount64();
        const double cpuStart = ProcessCpuMs();
        AnsiString result;
        // A short deadline, so that reading the whole flood before looking
        // at the clock (seconds of processor time for 8 MiB) shows as five
        // times too much work. Processor time, unlike the wall clock, does not
        // grow when the machine is busy: a client that keeps its deadline
        // reads for at most the deadline.
        constexpr uint32_t DeadlineMs = 200;
        EXPECT_FALSE(client.ClientTransaction(conv, XTYP_REQUEST, 0, "ping", AnsiString(), DeadlineMs, &result));
        const uint64_t waited = GetTickCount64() - start;
        const double worked = ProcessCpuMs() - cpuStart;
        EXPECT_EQ(client.GetLastError(), DMLERR_DATAACKTIMEOUT);
        if (Measuring())
            std::printf("client behind %zu MiB of answers: %llu ms\n", bytes >> 20,
                        static_cast<unsigned long long>(waited));
        if (!TimesAreMeaningless()) {
            EXPECT_GE(waited, DeadlineMs);
            EXPECT_LT(worked, 5.0 * DeadlineMs) << waited << " ms on the wall clock";
        }
        client.Disconnect(conv);
        server.join();
    }
    close(listener);
}

}  // namespace

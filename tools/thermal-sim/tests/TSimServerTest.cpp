// The serving loop under a line that a slow serial line holds back: the
// thermal simulator at a baud rate reads the line only once the emulated
// wire has carried what came before, and asks to be woken when it has. A
// hold that ends between the loop's question "read the line?" and its
// question "when to wake?" must not leave the loop asleep on a line it does
// not watch.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/simline/TSimLine.h"
#include "tools/simline/TSimServer.h"

namespace {

// Holds the line back for one nanosecond from its first turn, by the rule
// the simulator's baud pacing keeps: held while the line is not free yet,
// a wake-up at the moment it is, none once it is. Ends as soon as it has
// read something; its idle time ends it otherwise.
class THeldLineServer : public simline::TSimServer {
public:
    explicit THeldLineServer(simline::TSimLine& line) : FLine(line) { IdleSeconds = 5; }
    void Run() { Serve(FLine); }
    std::string Received;

protected:
    bool LineWanted(Clock::time_point now) override {
        if (FFreeAt == Clock::time_point()) FFreeAt = now + std::chrono::nanoseconds(1);
        return now >= FFreeAt;
    }
    Clock::time_point NextDue(Clock::time_point now) const override {
        return FFreeAt > now ? FFreeAt : Clock::time_point::max();
    }
    void LineReadable() override {
        char buffer[64];
        const long n = FLine.Read(buffer, sizeof buffer);
        if (n > 0) Received.append(buffer, static_cast<std::size_t>(n));
        if (!Received.empty()) IdleSeconds = 0;
    }
    void ControlLine(const std::string&) override {}

private:
    simline::TSimLine& FLine;
    Clock::time_point FFreeAt;
};

// Standard input as an open pipe that says nothing for the life of the
// object: the loop listens there for control lines, and a closed input
// would end it at once.
class TQuietInput {
public:
    TQuietInput() : FSaved(::dup(STDIN_FILENO)) {
        if (::pipe(FPipe) == 0) ::dup2(FPipe[0], STDIN_FILENO);
    }
    ~TQuietInput() {
        ::dup2(FSaved, STDIN_FILENO);
        for (const int fd : {FSaved, FPipe[0], FPipe[1]}) {
            if (fd >= 0) ::close(fd);
        }
    }
    TQuietInput(const TQuietInput&) = delete;
    TQuietInput& operator=(const TQuietInput&) = delete;

private:
    int FSaved;
    int FPipe[2] = {-1, -1};
};

TEST(TSimServerTest, ALineHeldBackIsReadOnceItsHoldEnds) {
    simline::TSimLine line;
    std::string error;
    ASSERT_TRUE(line.OpenPty(error)) << error;
    const int driverEnd = ::open(line.Where().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(driverEnd, 0);
    ASSERT_EQ(::write(driverEnd, "\x05", 1), 1);

    TQuietInput quiet;
    THeldLineServer server(line);
    server.Run();
    ::close(driverEnd);

    EXPECT_EQ(server.Received, "\x05") << "the loop slept through the end of the hold until its idle time";
}

}  // namespace

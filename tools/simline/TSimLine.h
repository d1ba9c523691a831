#pragma once
// The line a printer simulator serves: the master end of a pseudo-terminal
// (a serial cable) or one TCP connection at a time on 127.0.0.1 (a printer
// on the network). Both simulators sit on it; what they say on it is their
// own.
//
// A pseudo-terminal keeps its driver's end open inside the simulator, so the
// line stays up and raw while a driver closes and reopens its port between
// commands, as a cable stays plugged in. On TCP the listener takes one
// connection; when the peer goes, the next connection is taken.
//
// Every descriptor is non-blocking: the simulators wait in their own poll
// loop (the listener or the connection is `PollFd`), and `Write` waits for
// room itself.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace simline {

class TSimLine {
public:
    TSimLine() = default;
    TSimLine(const TSimLine&) = delete;
    TSimLine& operator=(const TSimLine&) = delete;
    ~TSimLine();

    // False with `error` set when the line cannot be made.
    bool OpenPty(std::string& error);
    // `port` 0 takes a free port.
    bool OpenTcp(int port, std::string& error);

    // The driver's end: the pseudo-terminal's path, or the TCP port number.
    const std::string& Where() const { return FWhere; }
    bool IsTcp() const { return FListener >= 0; }
    // A connection to read from (always, on a pseudo-terminal).
    bool Connected() const { return FLine >= 0; }
    // What to poll for input: the connection, or the listener while none.
    int PollFd() const { return FLine >= 0 ? FLine : FListener; }

    // Takes a waiting connection; true when one was taken.
    bool Accept();
    // Bytes from the line: > 0 read, 0 nothing yet, < 0 the peer closed
    // (TCP; the connection is dropped and the next one can be taken).
    long Read(char* buffer, std::size_t capacity);
    // Every byte, waiting for room; false when the line is gone.
    bool Write(const std::string& bytes);
    // What the line takes now, without waiting; the rest is lost, as line
    // noise that nobody reads is.
    void WriteWhatFits(const std::string& bytes);
    // Closes the TCP connection, as a printer that resets it; a cable
    // cannot be dropped, so on a pseudo-terminal nothing happens.
    void Drop();

private:
    std::string FWhere;
    int FLine = -1;
    int FHeldDriverEnd = -1;
    int FListener = -1;
};

// Time stamps for the frame records: seconds since the simulator started,
// on the monotonic clock, with milliseconds ("12.345"), so a record shows the
// waits between frames and no wall-clock change moves them.
class TRecordClock {
public:
    TRecordClock() : FStart(std::chrono::steady_clock::now()) {}
    std::string Stamp() const;

private:
    std::chrono::steady_clock::time_point FStart;
};

}  // namespace simline

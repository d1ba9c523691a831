/*
 * Carries bytes over either a pseudo-terminal or a loopback TCP connection through one descriptor,
 * FLine. One of the Open functions comes first: OpenPty fills FLine at once, while OpenTcp only
 * sets FListener, whose presence marks the line as TCP, and leaves FLine at -1 until Accept fills
 * it. When Read or Write finds a TCP connection gone, it calls Drop, which puts FLine back to -1
 * so that Accept can take the next one.
 */
#include "tools/simline/TSimLine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace simline {

namespace {

// Returns false so that callers can fail in one statement; it must run before another call changes
// errno.
bool Failed(const char* what, std::string& error) {
    error = std::string(what) + ": " + std::strerror(errno);
    return false;
}

void MakeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

TSimLine::~TSimLine() {
    for (const int fd : {FLine, FHeldDriverEnd, FListener}) {
        if (fd >= 0) ::close(fd);
    }
}

// On failure, descriptors already opened stay in their fields and the destructor closes them.
bool TSimLine::OpenPty(std::string& error) {
    FLine = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FLine < 0 || ::grantpt(FLine) != 0 || ::unlockpt(FLine) != 0) return Failed("pseudo-terminal", error);
    const char* name = ::ptsname(FLine);
    if (!name) return Failed("ptsname", error);
    FWhere = name;
    // Holding this end open keeps the raw settings made below in force, and the line up, when a
    // driver closes its own descriptor.
    FHeldDriverEnd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FHeldDriverEnd < 0) return Failed("open driver end", error);
    termios raw{};
    if (::tcgetattr(FHeldDriverEnd, &raw) != 0) return Failed("tcgetattr", error);
    ::cfmakeraw(&raw);
    ::tcsetattr(FHeldDriverEnd, TCSANOW, &raw);
    MakeNonBlocking(FLine);
    return true;
}

bool TSimLine::OpenTcp(int port, std::string& error) {
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FListener < 0) return Failed("socket", error);
    const int on = 1;
    ::setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return Failed("bind", error);
    if (::listen(FListener, 4) != 0) return Failed("listen", error);
    // Reads the bound address back, because with port 0 the system picks the number only at bind.
    socklen_t length = sizeof address;
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
    FWhere = std::to_string(ntohs(address.sin_port));
    return true;
}

bool TSimLine::Accept() {
    // While a connection is held, another waits in the listen backlog until Drop frees FLine.
    if (FListener < 0 || FLine >= 0) return false;
    FLine = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    return FLine >= 0;
}

long TSimLine::Read(char* buffer, std::size_t capacity) {
    if (FLine < 0) return 0;
    const ssize_t n = ::read(FLine, buffer, capacity);
    if (n > 0) return static_cast<long>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    // A pseudo-terminal reports an error while its other end is between
    // two openers; that is no end of the line.
    if (!IsTcp()) return 0;
    // On TCP both an end of stream (n of 0) and any remaining error end the connection.
    Drop();
    return -1;
}

// Blocks the caller until the last byte is written, with no overall time limit. An empty string
// succeeds even without a connection.
bool TSimLine::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (FLine < 0) return false;
        const ssize_t n = ::write(FLine, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // A full buffer is waited on for up to 100 ms at a time instead of spinning; the write
            // is then tried again whatever poll returned.
            pollfd room{FLine, POLLOUT, 0};
            ::poll(&room, 1, 100);
            continue;
        }
        if (n <= 0) {
            Drop();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Unlike Write, a full buffer ends the call, and an error does not drop the connection; the next
// Read or Write deals with that.
void TSimLine::WriteWhatFits(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && FLine >= 0) {
        const ssize_t n = ::write(FLine, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void TSimLine::Drop() {
    if (!IsTcp() || FLine < 0) return;
    ::close(FLine);
    // The reset keeps the destructor from closing the descriptor twice and lets PollFd fall back
    // to the listener.
    FLine = -1;
}

std::string TRecordClock::Stamp() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart).count();
    char text[32];
    // The remainder is zero-padded to three digits, so 12045 ms reads "12.045", not "12.45".
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(elapsed / 1000),
                  static_cast<long long>(elapsed % 1000));
    return text;
}

}  // namespace simline

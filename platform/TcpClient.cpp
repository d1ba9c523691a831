/*
 * Keeps one TCP socket and a receive buffer whose unread bytes lie between FStart and FEnd.
 * Connect tries the resolved addresses in turn within one shared time limit and keeps the first
 * that answers. Write loops until the whole block is sent, while ReadByte empties the buffer
 * before it waits on the socket again. Errors on an open connection go through Fail, which closes
 * the socket and then throws, so a caller that catches ETcpError has to call Connect before
 * further traffic.
 */
#include "platform/TcpClient.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/SyncObjs.h"

namespace {

// 0 is no errno value here: the callers pass it when recv or send returned 0 and so left no error
// code.
AnsiString Cause(int error) {
    switch (error) {
        case ECONNREFUSED: return Ansi("połączenie odrzucone");
        case ETIMEDOUT: return Ansi("przekroczony czas oczekiwania");
        case ECONNRESET: return Ansi("połączenie przerwane przez drukarkę");
        case EPIPE: return Ansi("połączenie zamknięte przez drukarkę");
        case 0: return Ansi("połączenie zamknięte przez drukarkę");
        default: return Utf8ToAnsi(std::strerror(error));
    }
}

// Milliseconds left of `total` since `start`, never below 0.
int Remaining(uint64_t start, int total) {
    // Compared before subtracting, as the unsigned difference would wrap: with a total of 3000 and
    // 1200 spent, 1800 is left; with 3500 spent, 0.
    const uint64_t spent = GetTickCount64() - start;
    return spent >= static_cast<uint64_t>(total) ? 0 : static_cast<int>(total - spent);
}

// Waits for the socket to become readable or writable; false after the time-out.
bool WaitFor(int socket, short events, int timeoutMs) {
    const uint64_t start = GetTickCount64();
    for (;;) {
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, Remaining(start, timeoutMs));
        // poll also returns above 0 for an error or a hang-up, so true means only that the next
        // socket call will not wait.
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;  // the following call reports the error
    }
}

}  // namespace

TTcpClient::~TTcpClient() { Close(); }

void TTcpClient::Close() {
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
    FStart = FEnd = 0;
}

void TTcpClient::Fail(const char* what, int error) {
    // The error arrives as a value because closing may change errno. FPeer survives Close, so the
    // text can still name the peer.
    Close();
    throw ETcpError(Ansi(what) + " " + FPeer + ": " + Cause(error));
}

void TTcpClient::Connect(const AnsiString& host, int port, int timeoutMs) {
    Close();
    FPeer = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    // The port is checked first, so a bad one never reaches the resolver. A failed lookup leaves
    // no list to free.
    if (port <= 0 || port > 65535 || ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0)
        throw ETcpError(Ansi("Nieznany adres drukarki: ") + FPeer);

    int error = ETIMEDOUT;
    const uint64_t start = GetTickCount64();
    for (addrinfo* a = found; a && FSocket < 0; a = a->ai_next) {
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (s < 0) {
            error = errno;
            continue;
        }
        int result = ::connect(s, a->ai_addr, a->ai_addrlen);
        if (result != 0 && errno == EINPROGRESS) {
            // The addresses share one limit: with 3000 ms, a first address that uses up 2000
            // leaves the second 1000.
            if (WaitFor(s, POLLOUT, Remaining(start, timeoutMs))) {
                // Writable means only that the attempt has ended; SO_ERROR tells how, with 0 for
                // an established connection.
                socklen_t length = sizeof error;
                ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
                result = error == 0 ? 0 : -1;
            } else {
                error = ETIMEDOUT;
            }
        } else if (result != 0) {
            error = errno;
        }
        if (result != 0) {
            ::close(s);
            continue;
        }
        // Blocking from here on: reads wait in poll, writes finish whole.
        ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
        const int on = 1;
        // A command frame is one small write; waiting to fill a segment
        // would only delay the printer.
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        FSocket = s;
    }
    ::freeaddrinfo(found);
    if (FSocket < 0) Fail("Nie można połączyć się z drukarką", error);
}

void TTcpClient::Write(const void* data, std::size_t count) {
    if (FSocket < 0) throw ETcpError(Ansi("Brak połączenia z drukarką ") + FPeer);
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        // send may take only part of the block, so the loop goes on from the first unsent byte.
        // MSG_NOSIGNAL turns a broken connection into EPIPE instead of SIGPIPE.
        const ssize_t sent = ::send(FSocket, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) Fail("Zerwane połączenie z drukarką", sent < 0 ? errno : 0);
        bytes += sent;
        count -= static_cast<std::size_t>(sent);
    }
}

std::optional<uint8_t> TTcpClient::ReadByte(int timeoutMs) {
    if (FStart < FEnd) return FBuffer[FStart++];
    if (FSocket < 0) throw ETcpError(Ansi("Brak połączenia z drukarką ") + FPeer);
    if (!WaitFor(FSocket, POLLIN, timeoutMs)) return std::nullopt;
    ssize_t received;
    do {
        received = ::recv(FSocket, FBuffer, sizeof FBuffer, 0);
    } while (received < 0 && errno == EINTR);
    if (received <= 0) Fail("Zerwane połączenie z drukarką", received < 0 ? errno : 0);
    // Byte 0 is returned now, so reading resumes at 1. After a receive of 5 bytes the next four
    // calls are served from the buffer; after 1 byte FStart equals FEnd and the buffer counts as
    // empty.
    FStart = 1;
    FEnd = static_cast<std::size_t>(received);
    return FBuffer[0];
}

bool TTcpClient::HasInput() const {
    if (FStart < FEnd) return true;
    return FSocket >= 0 && WaitFor(FSocket, POLLIN, 0);
}

void TTcpClient::DiscardInput() {
    FStart = FEnd = 0;
    if (FSocket < 0) return;
    uint8_t scratch[4096];
    for (;;) {
        const ssize_t received = ::recv(FSocket, scratch, sizeof scratch, MSG_DONTWAIT);
        if (received < 0 && errno == EINTR) continue;
        // Nothing waiting, or the peer's close: the close stays for the next
        // read to report.
        if (received <= 0) return;
    }
}

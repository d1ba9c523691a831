#include "platform/testsupport/LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

namespace {

// A socket bound to 127.0.0.1 on a port of the kernel's choice, and that port.
int BoundSocket(int& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::runtime_error("no socket for a loopback port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is still zero here, which asks the kernel to choose; getsockname then writes the
    // chosen port back into address.
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(s);
        throw std::runtime_error("no free loopback port");
    }
    port = ntohs(address.sin_port);
    return s;
}

}  // namespace

int FreeLoopbackPort() {
    int port = 0;
    ::close(BoundSocket(port));
    return port;
}

int HoldLoopbackPort(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    // The stopped server's own connections may still wait out their close.
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

TLoopbackListener::TLoopbackListener() {
    Socket = BoundSocket(Port);
    // The destructor does not run for a constructor that throws, so the socket is closed by hand
    // first.
    if (::listen(Socket, 8) != 0) {
        ::close(Socket);
        throw std::runtime_error("a loopback socket does not listen");
    }
}

TLoopbackListener::~TLoopbackListener() {
    if (Peer >= 0) ::close(Peer);
    if (Socket >= 0) ::close(Socket);
}

int TLoopbackListener::Accept() {
    // At most one accepted connection stays open. A failed accept leaves -1 in Peer, which the
    // destructor skips.
    if (Peer >= 0) ::close(Peer);
    return Peer = ::accept(Socket, nullptr, nullptr);
}

void TLoopbackListener::Close() {
    if (Socket >= 0) ::close(Socket);
    // Without the reset the destructor would close the same number again, by then perhaps another
    // descriptor.
    Socket = -1;
}

}  // namespace testsupport

#pragma once
// A blocking TCP client over POSIX sockets for the printers on the network:
// connect with a time-out, write whole blocks, read one byte at a time with
// a time-out from a small receive buffer (so a byte-wise reader costs one
// system call per segment, not per byte).
//
// Failures raise ETcpError with a text that names the peer and the cause: a
// name that does not resolve, a refused connection, a connect time-out, a
// connection the peer closed or reset. A read time-out is no failure:
// ReadByte answers "nothing". After a failure the client is closed; the
// next Connect starts afresh. SIGPIPE is never raised.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/Exception.h"
#include "platform/Text.h"

BRL_PLATFORM_EXCEPTION(ETcpError, EOSError)

class TTcpClient {
public:
    TTcpClient() = default;
    TTcpClient(const TTcpClient&) = delete;
    TTcpClient& operator=(const TTcpClient&) = delete;
    ~TTcpClient();

    // Connects to host:port, waiting at most `timeoutMs` for the peer.
    void Connect(const AnsiString& host, int port, int timeoutMs);
    bool Connected() const { return FSocket >= 0; }
    // Closes the connection; unread input is dropped. Never fails.
    void Close();

    // Writes all bytes.
    void Write(const void* data, std::size_t count);
    // The next byte, or nothing when none arrived within `timeoutMs`.
    std::optional<uint8_t> ReadByte(int timeoutMs);
    // Drops what has arrived and not been read, buffered or waiting in the
    // socket, without waiting for more. Never fails: a connection the peer
    // closed is reported by the next read or write.
    void DiscardInput();
    // Whether a byte can be read at once, without waiting (a peer that
    // closed counts: the next read reports it). Never fails.
    bool HasInput() const;

    const AnsiString& Peer() const { return FPeer; }

private:
    [[noreturn]] void Fail(const char* what, int error);

    int FSocket = -1;
    AnsiString FPeer;
    uint8_t FBuffer[4096];
    std::size_t FStart = 0;
    std::size_t FEnd = 0;
};

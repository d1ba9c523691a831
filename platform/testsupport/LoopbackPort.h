#pragma once
// Loopback ports for the tests' own servers and peers. Every test that needs
// a port takes it here, so that no test depends on a fixed port being free
// on the machine it runs on.

namespace testsupport {

// A TCP port on 127.0.0.1 that nobody listened on a moment ago: the kernel
// chooses it, the probing socket is closed again. A server started on it
// may still lose it to another process; callers that start one retry with a
// new port.
int FreeLoopbackPort();

// A socket bound to `port` on 127.0.0.1 and not listening, which keeps the
// port of a server that is down for a while: the kernel gives neither a
// client's connection nor a port of its own choice a port a socket is bound
// to. Close it just before the server starts again. -1 where the port is
// already taken.
int HoldLoopbackPort(int port);

// A listening TCP socket on 127.0.0.1, on a port the kernel chose; closed
// with the object. Keeping the socket open keeps the port for the test.
class TLoopbackListener {
public:
    TLoopbackListener();
    ~TLoopbackListener();
    TLoopbackListener(const TLoopbackListener&) = delete;
    TLoopbackListener& operator=(const TLoopbackListener&) = delete;

    // The next connection, or -1; the accepted socket is kept in Peer and
    // closed with the object.
    int Accept();
    // Stops listening; the port then refuses connections.
    void Close();

    int Socket = -1;
    int Peer = -1;
    int Port = 0;
};

}  // namespace testsupport

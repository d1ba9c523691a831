#include "platform/testsupport/LoopbackPort.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Binds a plain socket (no address reuse) to the port: true where it got it.
bool Binds(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return bound;
}

}  // namespace

// A stopped test server's port is held until it starts again: nobody else
// binds it meanwhile, and it is free once the hold is given back.
TEST(LoopbackPortTest, AHeldPortIsNobodyElsesUntilItIsGivenBack) {
    const int port = testsupport::FreeLoopbackPort();
    const int hold = testsupport::HoldLoopbackPort(port);
    ASSERT_GE(hold, 0);
    EXPECT_FALSE(Binds(port));
    ::close(hold);
    EXPECT_TRUE(Binds(port));

    // A port a server listens on cannot be held.
    testsupport::TLoopbackListener listener;
    EXPECT_LT(testsupport::HoldLoopbackPort(listener.Port), 0);
}

// The TCP client against a listening socket of the test's own on loopback.

#include "platform/TcpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/testsupport/LoopbackPort.h"

namespace {

using TListener = testsupport::TLoopbackListener;

AnsiString MessageOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const ETcpError& e) {
        return e.GetAnsiMessage();
    }
    return "nothing raised";
}

// Waits until `done` holds of the peer's socket; the minute is only a hang
// guard, a loaded machine may deliver loopback segments late.
template <typename TCondition>
bool Eventually(TCondition done) {
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= hangGuard) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Sends `bytes` from the peer and waits until the client's side has
// acknowledged every one of them, so they wait in the client's socket.
void ArriveAtClient(TListener& listener, const std::string& bytes) {
    ASSERT_EQ(::send(listener.Peer, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ASSERT_TRUE(Eventually([&] {
        int unacknowledged = -1;
        return ::ioctl(listener.Peer, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
    }));
}

// Closes the peer's side once the client's side has acknowledged its end.
void CloseAtClient(TListener& listener) {
    ::shutdown(listener.Peer, SHUT_WR);
    ASSERT_TRUE(Eventually([&] {
        tcp_info info{};
        socklen_t size = sizeof info;
        return ::getsockopt(listener.Peer, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
               info.tcpi_state == TCP_FIN_WAIT2;
    }));
    ::close(listener.Peer);
    listener.Peer = -1;
}

TEST(TcpClientTest, CarriesBytesBothWaysAndTimesOutQuietly) {
    TListener listener;
    TTcpClient client;
    client.Connect("127.0.0.1", listener.Port, 1000);
    ASSERT_TRUE(client.Connected());
    ASSERT_GE(listener.Accept(), 0);

    client.Write("abc", 3);
    char received[3];
    ASSERT_EQ(::recv(listener.Peer, received, 3, MSG_WAITALL), 3);
    EXPECT_EQ(std::string(received, 3), "abc");

    ArriveAtClient(listener, "\x02xy");
    EXPECT_EQ(client.ReadByte(1000), 0x02);
    EXPECT_EQ(client.ReadByte(1000), 'x');
    EXPECT_EQ(client.ReadByte(1000), 'y');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ReadByte(150), std::nullopt);  // silence is no failure
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
    EXPECT_TRUE(client.Connected());
}

TEST(TcpClientTest, ARefusedConnectionNamesThePeer) {
    TListener listener;
    const int port = listener.Port;
    listener.Close();
    TTcpClient client;
    EXPECT_EQ(
        MessageOf([&] { client.Connect("127.0.0.1", port, 1000); }),
        Ansi("Nie można połączyć się z drukarką 127.0.0.1:") + std::to_string(port) + Ansi(": połączenie odrzucone"));
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(MessageOf([&] { client.Connect("no-such-host.invalid", 5001, 1000); }),
              Ansi("Nieznany adres drukarki: no-such-host.invalid:5001"));
    EXPECT_EQ(MessageOf([&] { client.Connect("127.0.0.1", 0, 1000); }), Ansi("Nieznany adres drukarki: 127.0.0.1:0"));
}

TEST(TcpClientTest, ADroppedConnectionIsAnErrorAndClosesTheClient) {
    TListener listener;
    TTcpClient client;
    client.Connect("127.0.0.1", listener.Port, 1000);
    ASSERT_GE(listener.Accept(), 0);
    ArriveAtClient(listener, "z");
    CloseAtClient(listener);
    EXPECT_EQ(client.ReadByte(1000), 'z');  // what arrived before the close is read
    EXPECT_EQ(MessageOf([&] { client.ReadByte(1000); }), Ansi("Zerwane połączenie z drukarką 127.0.0.1:") +
                                                             std::to_string(listener.Port) +
                                                             Ansi(": połączenie zamknięte przez drukarkę"));
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(MessageOf([&] { client.Write("a", 1); }).empty());

    // Writing into a connection the peer has reset fails too, without SIGPIPE.
    TTcpClient writer;
    writer.Connect("127.0.0.1", listener.Port, 1000);
    ASSERT_GE(listener.Accept(), 0);
    linger hard{1, 0};
    ::setsockopt(listener.Peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(listener.Peer);
    listener.Peer = -1;
    // The reset reaches the client when the machine gets round to it: the
    // writes go on until one reports it; the minute is only a hang guard.
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    AnsiString message = "nothing raised";
    while (message == "nothing raised" && std::chrono::steady_clock::now() < hangGuard) {
        message = MessageOf([&] { writer.Write("0123456789", 10); });
        if (message == "nothing raised") std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(message.rfind(Ansi("Zerwane połączenie z drukarką"), 0), 0u) << message;
}

}  // namespace

TEST(TcpClientTest, DiscardInputDropsBufferedAndWaitingBytesAndKeepsTheConnection) {
    TListener listener;
    TTcpClient client;
    client.Connect("127.0.0.1", listener.Port, 1000);
    ASSERT_GE(listener.Accept(), 0);

    // Part of the input in the client's buffer, part still in the socket.
    ArriveAtClient(listener, "ab");
    ASSERT_EQ(client.ReadByte(1000), 'a');
    ArriveAtClient(listener, std::string(6000, 'z'));
    client.DiscardInput();
    EXPECT_EQ(client.ReadByte(50), std::nullopt);

    ArriveAtClient(listener, "n");
    EXPECT_EQ(client.ReadByte(1000), 'n');

    // A peer that has gone is no failure here; the next read reports it.
    CloseAtClient(listener);
    client.DiscardInput();
    EXPECT_THROW(client.ReadByte(1000), ETcpError);
}

// The serial port over a pseudo-terminal pair: opening and its failures,
// the settings the line gets, transfer in both directions, the read and write
// time-outs with their timing, queue counts and purges, modem lines on a line
// that has none, port names, and the texts of the settings.

#include "library/foundation/TMSerialPort.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include <unistd.h>

#include "library/foundation/EMPortError.h"
#include "library/foundation/tests/PtyPeer.h"
#include "platform/TStrings.h"

namespace {

using std::chrono::milliseconds;

// Bounds a wait that would otherwise never end; only a broken rule reaches
// it, never a busy machine.
constexpr long long HangGuardMs = 120000;

class Stopwatch {
public:
    long long Ms() const {
        return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - FStart).count();
    }

private:
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
};

// The EMPortError that `call` raises; a test failure when it raises none.
EMPortError PortErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const EMPortError& e) {
        return e;
    }
    ADD_FAILURE() << "no EMPortError raised";
    return EMPortError(0, "");
}

AnsiString CauseCode(const EMPortError& e) {
    const EMException* cause = e.GetTopics(1);
    return cause ? cause->GetCode() : AnsiString("(none)");
}

AnsiString ErrnoCode(int error) { return "L/" + std::to_string(error); }

class SerialPortTest : public ::testing::Test {
protected:
    // Opens the port on the peer's line with the given time-outs
    // (RxInterval, RxMultiplier, RxConstant, TxMultiplier, TxConstant).
    void Open(uint32_t rxInterval, uint32_t rxMultiplier, uint32_t rxConstant, uint32_t txMultiplier = 0,
              uint32_t txConstant = 0) {
        Port.SetPortName(Peer.SlavePath());
        Port.SetTo(0, rxInterval);
        Port.SetTo(1, rxMultiplier);
        Port.SetTo(2, rxConstant);
        Port.SetTo(3, txMultiplier);
        Port.SetTo(4, txConstant);
        Port.SetActive(true);
    }

    // Waits until the port's input queue holds `count` bytes.
    void AwaitInput(uint32_t count) {
        Stopwatch watch;
        while (Port.GetBytesInInBuf() < count && watch.Ms() < HangGuardMs) std::this_thread::sleep_for(milliseconds(2));
        ASSERT_EQ(Port.GetBytesInInBuf(), count);
    }

    std::string Receive(uint32_t count) {
        std::string bytes(count, '\0');
        Port.Receive(bytes.data(), count);
        bytes.resize(Port.BytesRead);
        return bytes;
    }

    PtyPeer Peer;
    TMSerialPort Port{nullptr};
};

// --- Life cycle and settings ----------------------------------------------------

TEST(SerialPortSettings, NewPortIsClosedWithItsDefaults) {
    TMSerialPort port(nullptr);
    EXPECT_FALSE(port.GetActive());
    for (int index = -1; index <= 5; ++index) EXPECT_EQ(port.GetTo(index), 0u) << index;
    EXPECT_EQ(port.GetBaudRate(), br__1200);
    EXPECT_EQ(port.GetParity(), parNone);
    EXPECT_EQ(port.GetStopBits(), sb1_0);
    EXPECT_EQ(port.GetByteSize(), bs8);
    EXPECT_EQ(port.GetInBufSize(), 1200);
    EXPECT_EQ(port.GetOutBufSize(), 1200);
    EXPECT_EQ(port.GetPortName(), "");
    EXPECT_STREQ(port.ClassName(), "TMSerialPort");
    EXPECT_TRUE(port.InheritsFrom("TComponent"));
}

TEST(SerialPortSettings, TimeoutIndexesOutsideTheTableMeanTheWriteConstant) {
    TMSerialPort port(nullptr);
    port.SetTo(7, 70);
    EXPECT_EQ(port.GetTxConstantTimeout(), 70u);
    port.SetTo(-3, 30);
    EXPECT_EQ(port.GetTo(4), 30u);
    EXPECT_EQ(port.GetTo(99), 30u);
    port.SetRxMultiplierTimeout(11);
    EXPECT_EQ(port.GetTo(1), 11u);
    port.SetBufSize(1, 2048);
    EXPECT_EQ(port.GetOutBufSize(), 2048);
    EXPECT_EQ(port.GetInBufSize(), 1200);
}

TEST_F(SerialPortTest, EverySetterRaises401WhileOpenAndKeepsTheOldValue) {
    Open(0, 0, 100);
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<bool()> unchanged;
    };
    const Case cases[] = {
        {"baud rate", [&] { Port.SetBaudRate(br__9600); }, [&] { return Port.GetBaudRate() == br__1200; }},
        {"parity", [&] { Port.SetParity(parEven); }, [&] { return Port.GetParity() == parNone; }},
        {"stop bits", [&] { Port.SetStopBits(sb2_0); }, [&] { return Port.GetStopBits() == sb1_0; }},
        {"byte size", [&] { Port.SetByteSize(bs7); }, [&] { return Port.GetByteSize() == bs8; }},
        {"input queue", [&] { Port.SetBufSize(0, 10); }, [&] { return Port.GetInBufSize() == 1200; }},
        {"output queue", [&] { Port.SetBufSize(1, 10); }, [&] { return Port.GetOutBufSize() == 1200; }},
        {"time-out", [&] { Port.SetTo(2, 5); }, [&] { return Port.GetTo(2) == 100; }},
    };
    for (const Case& c : cases) {
        const EMPortError e = PortErrorOf(c.set);
        EXPECT_EQ(e.GetCode(), "COM/401") << c.what;
        EXPECT_EQ(e.GetPortName(), Peer.SlavePath()) << c.what;
        EXPECT_EQ(e.GetTopicCount(), 1) << c.what << ": 401 has no cause";
        EXPECT_TRUE(c.unchanged()) << c.what;
    }
    // The name's error carries the name asked for.
    const EMPortError e = PortErrorOf([&] { Port.SetPortName("COM9"); });
    EXPECT_EQ(e.GetPortName(), "COM9");
    EXPECT_EQ(Port.GetPortName(), Peer.SlavePath());

    Port.SetActive(false);
    Port.SetBaudRate(br__9600);
    EXPECT_EQ(Port.GetBaudRate(), br__9600);
}

TEST_F(SerialPortTest, OpeningTwiceOpensOnceAndClosingAClosedPortDoesNothing) {
    Port.SetActive(false);
    Open(0, 0, 100);
    Port.SetActive(true);
    EXPECT_TRUE(Port.GetActive());
    Port.SetActive(false);
    Port.SetActive(false);
    EXPECT_FALSE(Port.GetActive());
    // The device is free again.
    TMSerialPort other(nullptr);
    other.SetPortName(Peer.SlavePath());
    other.SetActive(true);
    EXPECT_TRUE(other.GetActive());
}

TEST_F(SerialPortTest, DestroyingAnOpenPortReleasesTheDevice) {
    {
        TMSerialPort port(nullptr);
        port.SetPortName(Peer.SlavePath());
        port.SetActive(true);
    }
    Open(0, 0, 100);
    EXPECT_TRUE(Port.GetActive());
}

// --- Opening failures -------------------------------------------------------------

TEST(SerialPortOpening, AMissingDeviceRaises403AndStaysClosed) {
    struct Case {
        const char* name;
        int error;
    };
    const Case cases[] = {
        {"/dev/brassel-no-such-port", ENOENT},
        {"COM250", ENOENT},  // /dev/ttyS249
        {"LPT1", ENOENT},    // no device for the name at all
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        TMSerialPort port(nullptr);
        port.SetPortName(c.name);
        const EMPortError e = PortErrorOf([&] { port.SetActive(true); });
        EXPECT_EQ(e.GetCode(), "COM/403") << c.name;
        EXPECT_EQ(e.GetPortName(), c.name);
        EXPECT_EQ(CauseCode(e), ErrnoCode(c.error)) << c.name;
        ASSERT_NE(e.GetTopics(1), nullptr);
        EXPECT_NE(e.GetTopics(1)->GetDescription().find("API Function: CreateFile"), AnsiString::npos);
        EXPECT_FALSE(port.GetActive()) << c.name;
    }
}

TEST_F(SerialPortTest, ABusyDeviceRaises403AndTheHolderKeepsWorking) {
    Open(0, 0, 500);
    TMSerialPort second(nullptr);
    second.SetPortName(Peer.SlavePath());
    const EMPortError e = PortErrorOf([&] { second.SetActive(true); });
    EXPECT_EQ(e.GetCode(), "COM/403");
    EXPECT_EQ(CauseCode(e), ErrnoCode(EBUSY));
    EXPECT_FALSE(second.GetActive());

    Port.Put('k', false);
    EXPECT_EQ(Peer.Read(1, 1000), "k");
    Peer.Write("z");
    EXPECT_EQ(Port.Get(), 'z');

    Port.SetActive(false);
    second.SetActive(true);
    EXPECT_TRUE(second.GetActive());
}

TEST_F(SerialPortTest, ADeviceHeldExclusivelyByAnotherProgramIsBusy) {
    Peer.SetExclusive(true);
    Port.SetPortName(Peer.SlavePath());
    const EMPortError e = PortErrorOf([&] { Port.SetActive(true); });
    EXPECT_EQ(e.GetCode(), "COM/403");
    EXPECT_EQ(CauseCode(e), ErrnoCode(EBUSY));
    EXPECT_FALSE(Port.GetActive());
    Peer.SetExclusive(false);
    Port.SetActive(true);
    EXPECT_TRUE(Port.GetActive());
}

TEST(SerialPortOpening, AFileThatIsNotATerminalRaises403) {
    char path[] = "/tmp/brassel-serial-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    TMSerialPort port(nullptr);
    port.SetPortName(path);
    const EMPortError e = PortErrorOf([&] { port.SetActive(true); });
    EXPECT_EQ(e.GetCode(), "COM/403");
    EXPECT_EQ(CauseCode(e), ErrnoCode(ENOTTY));
    EXPECT_FALSE(port.GetActive());
    std::remove(path);
}

TEST_F(SerialPortTest, APortThatFailsWhileOpeningIsClosedAndFreesTheDevice) {
    struct Case {
        const char* what;
        std::function<void(TMSerialPort&)> prepare;
        const char* code;
        const char* cause;
    };
    const Case cases[] = {
        {"1.5 stop bits with 8-bit bytes", [](TMSerialPort& p) { p.SetStopBits(sb1_5); }, "COM/405", "L/22"},
        {"2 stop bits with 5-bit bytes",
         [](TMSerialPort& p) {
             p.SetStopBits(sb2_0);
             p.SetByteSize(bs5);
         },
         "COM/405", "L/22"},
        {"a byte size the line cannot take",
         [](TMSerialPort& p) { p.OnCOMPortDCBChange = [](TObject*, DCB& dcb) { dcb.ByteSize = 9; }; }, "COM/405",
         "L/22"},
        {"DSR output flow control",
         [](TMSerialPort& p) { p.OnCOMPortDCBChange = [](TObject*, DCB& dcb) { dcb.fOutxDsrFlow = true; }; }, "COM/405",
         "L/22"},
        {"a handler that raises",
         [](TMSerialPort& p) { p.OnCOMPortDCBChange = [](TObject*, DCB&) { throw EMPortError(999, "handler"); }; },
         "COM/999", "(none)"},
    };
    for (const Case& c : cases) {
        TMSerialPort port(nullptr);
        port.SetPortName(Peer.SlavePath());
        c.prepare(port);
        const EMPortError e = PortErrorOf([&] { port.SetActive(true); });
        EXPECT_EQ(e.GetCode(), c.code) << c.what;
        EXPECT_EQ(CauseCode(e), c.cause) << c.what;
        EXPECT_FALSE(port.GetActive()) << c.what;
        // Nobody holds the device.
        TMSerialPort other(nullptr);
        other.SetPortName(Peer.SlavePath());
        EXPECT_NO_THROW(other.SetActive(true)) << c.what;
    }
}

// --- Line settings ----------------------------------------------------------------

TEST_F(SerialPortTest, TheLineGetsTheSettingsRawAndWithoutHardwareFlowControl) {
    termios before = Peer.Settings();
    before.c_cflag |= CRTSCTS;
    before.c_lflag |= ECHO | ICANON;
    before.c_iflag |= ICRNL | ISTRIP;
    before.c_oflag |= OPOST;
    Peer.SetSettings(before);

    // A pseudo-terminal always keeps CS8 without PARENB, so the byte size and
    // the parity switch show in the settings handed to the line only.
    struct Case {
        TMBaudRate rate;
        speed_t code;
        TMParity parity;
        TMStopBits stop;
        TMByteSize size;
        uint8_t dcbParity, dcbStopBits, dcbByteSize;
        tcflag_t parityFlags;  // beyond PARENB
    };
    const Case cases[] = {
        {br___110, B110, parNone, sb1_0, bs8, NOPARITY, ONESTOPBIT, 8, 0},
        {br__9600, B9600, parEven, sb1_0, bs8, EVENPARITY, ONESTOPBIT, 8, 0},
        {br_19200, B19200, parOdd, sb2_0, bs7, ODDPARITY, TWOSTOPBITS, 7, PARODD},
        {br115200, B115200, parMark, sb1_0, bs6, MARKPARITY, ONESTOPBIT, 6, PARODD | CMSPAR},
        {br_57600, B57600, parSpace, sb1_5, bs5, SPACEPARITY, ONE5STOPBITS, 5, CMSPAR},
    };
    for (const Case& c : cases) {
        TMSerialPort port(nullptr);
        port.SetPortName(Peer.SlavePath());
        port.SetBaudRate(c.rate);
        port.SetParity(c.parity);
        port.SetStopBits(c.stop);
        port.SetByteSize(c.size);
        DCB seen;
        port.OnCOMPortDCBChange = [&](TObject*, DCB& dcb) { seen = dcb; };
        port.SetActive(true);
        const AnsiString what = TMSerialPort::BaudRate2String(c.rate);
        EXPECT_EQ(seen.Parity, c.dcbParity) << what;
        EXPECT_EQ(seen.StopBits, c.dcbStopBits) << what;
        EXPECT_EQ(seen.ByteSize, c.dcbByteSize) << what;
        EXPECT_FALSE(seen.fOutxCtsFlow) << what;

        const termios t = Peer.Settings();
        EXPECT_EQ(cfgetospeed(&t), c.code) << what;
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parityFlags) << what;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop != sb1_0) << what;
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << what;
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u) << what;
        EXPECT_EQ(t.c_iflag & (ICRNL | ISTRIP), 0u) << what;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << what;
        EXPECT_NE(t.c_cflag & CLOCAL, 0u) << what;
    }
}

TEST_F(SerialPortTest, RatesOutsideTheTermiosTableAreSetExactly) {
    for (TMBaudRate rate : {br_14400, br_56000, br128000, br256000}) {
        Port.SetBaudRate(rate);
        Open(0, 0, 100);
        Port.SetActive(false);
        // The terminal keeps its settings while the peer holds it.
        TSerialLine line;
        ASSERT_TRUE(line.Open(Peer.SlavePath()));
        DCB dcb;
        ASSERT_TRUE(line.GetState(dcb));
        EXPECT_EQ(std::to_string(dcb.BaudRate), TMSerialPort::BaudRate2String(rate));
    }
}

TEST_F(SerialPortTest, TheDcbHandlerSeesThePortAndCanTurnCtsFlowControlBackOn) {
    TObject* sender = nullptr;
    uint32_t rateSeen = 0;
    Port.SetBaudRate(br__4800);
    Port.OnCOMPortDCBChange = [&](TObject* Sender, DCB& dcb) {
        sender = Sender;
        rateSeen = dcb.BaudRate;
        EXPECT_FALSE(dcb.fOutxCtsFlow);
        dcb.fOutxCtsFlow = true;
    };
    Open(0, 0, 100);
    EXPECT_EQ(sender, &Port);
    EXPECT_EQ(rateSeen, 4800u);
    EXPECT_NE(Peer.Settings().c_cflag & CRTSCTS, 0u);
}

// --- Transfer -----------------------------------------------------------------------

TEST_F(SerialPortTest, BytesPassUnchangedBothWays) {
    Open(0, 0, 1000);
    // Line ends, XON/XOFF, a zero and high bytes: a raw line changes none.
    const std::string frame(
        "\x02\r\n\x11\x13\x00\x7f\xff\x1b"
        "P23#s",
        14);
    Port.Transmit(frame.data(), static_cast<uint32_t>(frame.size()), false);
    EXPECT_EQ(Port.BytesWritten, frame.size());
    EXPECT_EQ(Peer.Read(frame.size(), 1000), frame);

    Peer.Write(frame);
    EXPECT_EQ(Receive(static_cast<uint32_t>(frame.size())), frame);

    Port.Put(0xA5, false);
    EXPECT_EQ(Port.BytesWritten, 1u);
    EXPECT_EQ(Peer.Read(1, 1000), "\xA5");
}

TEST_F(SerialPortTest, GetTellsATimeoutFromAReceivedZeroByte) {
    Open(0, 0, 200);
    Stopwatch watch;
    EXPECT_EQ(Port.Get(), 0);
    EXPECT_EQ(Port.BytesRead, 0u);
    EXPECT_GE(watch.Ms(), 190);
    EXPECT_LT(watch.Ms(), HangGuardMs);  // a Get that missed its time-out would never end

    Peer.Write(std::string(1, '\0'));
    EXPECT_EQ(Port.Get(), 0);
    EXPECT_EQ(Port.BytesRead, 1u);
}

// --- Read time-outs -----------------------------------------------------------------

struct ReadCase {
    const char* what;
    uint32_t interval, multiplier, constant;
    uint32_t count;
    std::vector<PtyPeer::Step> script;
    const char* expected;
    long long minMs, maxMs;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class SerialReadTimeoutTest : public SerialPortTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SerialReadTimeoutTest, ReadEndsByTheRules) {
    const ReadCase& c = GetParam();
    Open(c.interval, c.multiplier, c.constant);
    Stopwatch watch;
    Peer.Play(c.script);
    const std::string got = Receive(c.count);
    const long long took = watch.Ms();
    EXPECT_EQ(got, c.expected);
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    Peer.Join();
}

// A busy machine only ever makes a read last longer, so the lower bound is
// the rule's own time and the upper bound is when the nearest wrong rule
// would have ended the read (the 5 s total against an interval ending at
// 280 ms). Where the bytes a wrong rule would have waited for tell it
// instead, the upper bound only guards against a read that never ends.
// The peer's gaps that tell one rule from another are seconds long: a
// thread of a busy machine stalled for a moment, the reader's or the
// peer's, never closes one.
INSTANTIATE_TEST_SUITE_P(
    Rules, SerialReadTimeoutTest,
    ::testing::Values(
        // The gap after "AB" is longer than the interval; a read that waited
        // on would have "C".
        ReadCase{"interval", 100, 0, 0, 3, {{0, "AB"}, {3000, "C"}}, "AB", 90, HangGuardMs},
        // The interval runs from the first byte, not from the start.
        ReadCase{"interval after a late first byte", 80, 0, 5000, 2, {{200, "A"}}, "A", 260, 5000},
        // 4 bytes at 50 ms each plus a second.
        ReadCase{"total", 0, 50, 1000, 4, {{0, "xy"}}, "xy", 1180, HangGuardMs},
        ReadCase{"total with nothing", 0, 0, 150, 8, {}, "", 140, HangGuardMs},
        // Totals beyond any clock: the interval still ends the read.
        ReadCase{"endless total", 50, 0xFFFFFFF0u, 0xFFFFFFF0u, 2, {{0, "A"}}, "A", 40, HangGuardMs},
        // No time-outs: the read waits for every byte.
        ReadCase{"none", 0, 0, 0, 4, {{50, "ab"}, {150, "cd"}}, "abcd", 190, HangGuardMs},
        // Interval 0xFFFFFFFF without totals: at once, even with nothing
        // (a read that waited would have the late bytes).
        ReadCase{"at once", MAXDWORD, 0, 0, 10, {{2000, "late"}}, "", 0, HangGuardMs},
        // ... with the multiplier 0xFFFFFFFF: the first bytes to arrive end it.
        ReadCase{"first byte", MAXDWORD, MAXDWORD, 10000, 10, {{100, "A"}, {3000, "B"}}, "A", 90, HangGuardMs},
        ReadCase{"first byte never comes", MAXDWORD, MAXDWORD, 150, 10, {}, "", 140, HangGuardMs},
        // ... with ordinary totals: what has arrived, else the totals as usual.
        ReadCase{"totals after nothing", MAXDWORD, 0, 2000, 3, {{50, "A"}, {50, "B"}}, "AB", 1990, HangGuardMs}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(SerialPortTest, BytesThatHaveArrivedAreReturnedAtOnceUnderTheSpecialInterval) {
    Open(MAXDWORD, 0, 0);
    Peer.Write("abc");
    AwaitInput(3);
    // At once: a read that waited for the seven bytes that never come would
    // not end at all.
    Stopwatch watch;
    EXPECT_EQ(Receive(10), "abc");
    EXPECT_LT(watch.Ms(), HangGuardMs);

    Port.SetActive(false);
    // At once: before the read's total, which would end a read that waited
    // for the rest.
    constexpr uint32_t TotalMs = 5000;
    Open(MAXDWORD, 0, TotalMs);
    Peer.Write("de");
    AwaitInput(2);
    Stopwatch second;
    EXPECT_EQ(Receive(10), "de");
    EXPECT_LT(second.Ms(), TotalMs);
}

// --- Writes ---------------------------------------------------------------------------

TEST_F(SerialPortTest, AWriteThatCannotFinishEndsAtItsTimeoutWithTheCountThatLeft) {
    // The peer reads nothing, so the terminal's queue fills up.
    Open(0, 0, 100, 0, 200);
    const std::string block(1 << 20, 'w');
    Stopwatch watch;
    Port.Transmit(block.data(), static_cast<uint32_t>(block.size()), false);
    const long long took = watch.Ms();
    EXPECT_GT(Port.BytesWritten, 0u);
    EXPECT_LT(Port.BytesWritten, block.size());
    EXPECT_GE(took, 190);
    EXPECT_LT(took, HangGuardMs);  // a write that missed its time-out would never end
    // What the count says has left is what the peer gets.
    EXPECT_EQ(Peer.Read(block.size(), 500).size(), Port.BytesWritten);
}

// --- Queues and purges -------------------------------------------------------------------

TEST_F(SerialPortTest, InputCountAndPurges) {
    Open(0, 0, 100);
    EXPECT_EQ(Port.GetBytesInInBuf(), 0u);
    Peer.Write("12345");
    AwaitInput(5);
    Port.PurgeInputBuffer();
    EXPECT_EQ(Port.GetBytesInInBuf(), 0u);
    EXPECT_EQ(Port.Get(), 0);
    EXPECT_EQ(Port.BytesRead, 0u);

    // A purging write drops the stale reply before it sends.
    Peer.Write("old");
    AwaitInput(3);
    Port.Transmit("Q", 1, true);
    EXPECT_EQ(Port.GetBytesInInBuf(), 0u);
    EXPECT_EQ(Peer.Read(1, 1000), "Q");
    EXPECT_EQ(Port.GetBytesInOutBuf(), 0u);

    // Without purging, input stays.
    Peer.Write("new");
    AwaitInput(3);
    Port.Put('R', false);
    EXPECT_EQ(Port.GetBytesInInBuf(), 3u);
    EXPECT_EQ(Receive(3), "new");

    uint32_t errors = 99;
    COMSTAT stat;
    Peer.Write("xy");
    AwaitInput(2);
    EXPECT_TRUE(Port.ClearError(errors, stat));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(stat.cbInQue, 2u);
}

TEST_F(SerialPortTest, ClosingDiscardsUnreadInput) {
    Open(0, 0, 100);
    Peer.Write("stale");
    AwaitInput(5);
    Port.SetActive(false);
    Open(0, 0, 100);
    EXPECT_EQ(Port.GetBytesInInBuf(), 0u);
}

// --- Modem lines ---------------------------------------------------------------------------

TEST_F(SerialPortTest, ModemLinesOnAPseudoTerminalDoNotFailThePort) {
    Open(0, 0, 500);
    EXPECT_NO_THROW(Port.SetRTS(true));
    EXPECT_NO_THROW(Port.SetDTR(true));
    EXPECT_NO_THROW(Port.SetRTSLow());
    EXPECT_NO_THROW(Port.SetDTRLow());
    EXPECT_NO_THROW(Port.SetRTSHigh());
    EXPECT_NO_THROW(Port.SetDTRHigh());
    // No lines: the peer counts as always ready.
    EXPECT_TRUE(Port.IsCTSHigh());
    EXPECT_TRUE(Port.IsDSRHigh());
    EXPECT_TRUE(Port.IsDCDHigh());
    // The line settings survive the switching.
    EXPECT_EQ(Peer.Settings().c_lflag & ECHO, 0u);
    Port.Put('m', false);
    EXPECT_EQ(Peer.Read(1, 1000), "m");
    Peer.Write("n");
    EXPECT_EQ(Port.Get(), 'n');
}

// A pseudo-terminal has no CTS of its own: a source in the process, or a
// state file that a simulator keeps, stands in for the printer's line.
TEST_F(SerialPortTest, AModemStatusSourceAnswersBeforeTheLine) {
    uint32_t lines = 0;
    TSerialLine::SetModemStatusSource(Peer.SlavePath(), [&] { return lines; });
    Open(0, 0, 500);
    EXPECT_FALSE(Port.IsCTSHigh());
    EXPECT_FALSE(Port.IsDSRHigh());
    lines = MS_CTS_ON;  // asked at every call, not once at opening
    EXPECT_TRUE(Port.IsCTSHigh());
    EXPECT_FALSE(Port.IsDCDHigh());
    TSerialLine::SetModemStatusSource(Peer.SlavePath(), nullptr);
    lines = 0;
    EXPECT_TRUE(Port.IsCTSHigh());  // the line again: high on a pseudo-terminal
}

TEST_F(SerialPortTest, AModemStateFileBoundToThePortNameGivesCts) {
    char folder[] = "/tmp/klv-modem-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/lines";
    const auto writeState = [&](const char* text) {
        const std::string temporary = file + ".new";
        FILE* out = std::fopen(temporary.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(text, out);
        std::fclose(out);
        ASSERT_EQ(std::rename(temporary.c_str(), file.c_str()), 0);
    };
    TMSerialPort::SetPortPath("COM22", Peer.SlavePath());
    ::setenv("BRASSEL_MODEM_COM22", file.c_str(), 1);
    Port.SetPortName("com22");
    Port.SetActive(true);
    struct Case {
        const char* state;  // null: no file
        bool cts;
    };
    const Case cases[] = {
        {nullptr, true},  // no file yet: the line answers (high)
        {"CTS=0\n", false}, {"CTS=1\n", true},
        {"CTS=0", false},   {"nothing of CTS", true},  // says nothing: the line answers
        {"", true},
    };
    for (const Case& c : cases) {
        if (c.state) writeState(c.state);
        EXPECT_EQ(Port.IsCTSHigh(), c.cts) << (c.state ? c.state : "(no file)");
        EXPECT_TRUE(Port.IsDSRHigh());
    }
    // A port that opens under a path is bound to no state file.
    writeState("CTS=0");
    Port.SetActive(false);
    Port.SetPortName(Peer.SlavePath());
    Port.SetActive(true);
    EXPECT_TRUE(Port.IsCTSHigh());
    ::unsetenv("BRASSEL_MODEM_COM22");
    TMSerialPort::SetPortPath("COM22", "");
    std::remove(file.c_str());
    ::rmdir(folder);
}

// --- Failures of an open or a closed port ----------------------------------------------------

TEST(SerialPortClosed, CallsOnAClosedPortFailWithTheirCodes) {
    TMSerialPort port(nullptr);
    port.SetPortName("COM3");
    struct Case {
        const char* code;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"COM/408", [&] { port.Get(); }},
        {"COM/409", [&] { port.Put('a', false); }},
        {"COM/409", [&] { port.Put('a', true); }},
        {"COM/410", [&] { port.PurgeInputBuffer(); }},
        {"COM/404", [&] { port.GetBytesInInBuf(); }},
        {"COM/412", [&] { port.GetBytesInOutBuf(); }},
        {"COM/405", [&] { port.SetRTS(true); }},
        {"COM/405", [&] { port.SetDTRLow(); }},
        {"COM/411", [&] { port.IsCTSHigh(); }},
    };
    for (const Case& c : cases) {
        const EMPortError e = PortErrorOf(c.call);
        EXPECT_EQ(e.GetCode(), c.code);
        EXPECT_EQ(CauseCode(e), ErrnoCode(EBADF)) << c.code;
        EXPECT_EQ(e.GetPortName(), "COM3");
    }
    uint32_t errors = 0;
    COMSTAT stat;
    EXPECT_FALSE(port.ClearError(errors, stat));
}

TEST_F(SerialPortTest, APeerThatHangsUpFailsTheReadInsteadOfHangingIt) {
    Open(0, 0, 0);  // no time-out: only the hang-up can end the read
    Peer.CloseMaster();
    const EMPortError e = PortErrorOf([&] { Port.Get(); });
    EXPECT_EQ(e.GetCode(), "COM/408");
    EXPECT_EQ(CauseCode(e), ErrnoCode(EIO));
    EXPECT_NE(e.GetTopics(1)->GetDescription().find("ReadFile"), AnsiString::npos);
}

// --- Port names ---------------------------------------------------------------------------------

TEST(SerialPortNames, NamesMapToDevicePaths) {
    ::setenv("BRASSEL_PORT_COM7", "/dev/from-environment", 1);
    ::setenv("BRASSEL_PORT_COM8", "/dev/env-loses", 1);
    TMSerialPort::SetPortPath("com8", "/dev/mapping-wins");
    TMSerialPort::SetPortPath("COM9", "/dev/removed");
    TMSerialPort::SetPortPath("COM9", "");
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"com12", "/dev/ttyS11"},
        {"\\\\.\\COM12", "/dev/ttyS11"},
        {"COM7", "/dev/from-environment"},
        {"Com7", "/dev/from-environment"},
        {"COM8", "/dev/mapping-wins"},
        {"COM9", "/dev/ttyS8"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"\\\\.\\/dev/ttyACM1", "/dev/ttyACM1"},
        {"COM0", ""},
        {"COM01", ""},
        {"COM", ""},
        {"COM1x", ""},
        {"LPT1", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TMSerialPort::DevicePath(c.name), c.path) << c.name;
    TMSerialPort::SetPortPath("COM8", "");
    ::unsetenv("BRASSEL_PORT_COM7");
    ::unsetenv("BRASSEL_PORT_COM8");
}

TEST_F(SerialPortTest, APortOpensThroughAMappedName) {
    TMSerialPort::SetPortPath("COM21", Peer.SlavePath());
    Port.SetPortName("COM21");
    Port.SetTo(2, 500);
    Port.SetActive(true);
    Port.Put('u', false);
    EXPECT_EQ(Peer.Read(1, 1000), "u");

    TMSerialPort second(nullptr);
    second.SetPortName("COM21");
    EXPECT_EQ(PortErrorOf([&] { second.SetActive(true); }).GetPortName(), "COM21");
    TMSerialPort::SetPortPath("COM21", "");
}

// --- Texts of the settings -------------------------------------------------------------------------

TEST(SerialPortTexts, EnumerationsToTextAndBack) {
    const char* const rates[] = {"110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
                                 "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(TMSerialPort::BaudRate2String(static_cast<TMBaudRate>(i)), rates[i]);
        EXPECT_EQ(TMSerialPort::String2BaudRate(rates[i], br___110), static_cast<TMBaudRate>(i));
    }
    EXPECT_EQ(TMSerialPort::BaudRate2String(static_cast<TMBaudRate>(15)), "1200");
    EXPECT_EQ(TMSerialPort::Parity2String(static_cast<TMParity>(9)), "None");
    EXPECT_EQ(TMSerialPort::StopBits2String(static_cast<TMStopBits>(-1)), "1.0");
    EXPECT_EQ(TMSerialPort::ByteSize2String(static_cast<TMByteSize>(4)), "8");
    EXPECT_EQ(TMSerialPort::Parity2String(parSpace), "Space");
    EXPECT_EQ(TMSerialPort::StopBits2String(sb1_5), "1.5");
    EXPECT_EQ(TMSerialPort::ByteSize2String(bs5), "5");

    EXPECT_EQ(TMSerialPort::String2BaudRate(" \t9600\r\n", br__1200), br__9600);
    EXPECT_EQ(TMSerialPort::String2BaudRate("12345", br__4800), br__4800);
    EXPECT_EQ(TMSerialPort::String2BaudRate("", br__4800), br__4800);

    struct ParityCase {
        const char* text;
        TMParity expected;
    };
    for (const ParityCase& c : {ParityCase{"even", parEven}, ParityCase{" Odd", parOdd}, ParityCase{"n", parNone},
                                ParityCase{"MARK", parMark}, ParityCase{"space", parSpace}, ParityCase{"Xyz", parMark},
                                ParityCase{"  ", parMark}}) {
        EXPECT_EQ(TMSerialPort::String2Parity(c.text, parMark), c.expected) << c.text;
    }

    struct StopCase {
        const char* text;
        TMStopBits expected;
    };
    for (const StopCase& c :
         {StopCase{"1.5", sb1_5}, StopCase{"1,5", sb1_5}, StopCase{"15", sb1_0}, StopCase{" 2.0 ", sb2_0},
          StopCase{"1", sb1_0}, StopCase{"3", sb2_0}, StopCase{"", sb2_0}}) {
        EXPECT_EQ(TMSerialPort::String2StopBits(c.text, sb2_0), c.expected) << c.text;
    }

    struct SizeCase {
        const char* text;
        TMByteSize expected;
    };
    for (const SizeCase& c : {SizeCase{"5", bs5}, SizeCase{" 7 bits", bs7}, SizeCase{"8", bs8}, SizeCase{"9", bs6},
                              SizeCase{"4", bs6}, SizeCase{"", bs6}}) {
        EXPECT_EQ(TMSerialPort::String2ByteSize(c.text, bs6), c.expected) << c.text;
    }
}

TEST(SerialPortTexts, PickListsHoldExactlyTheTexts) {
    TStringList list;
    list.Add("stale");
    list.Add("items");
    TMSerialPort::BaudRateStrings(&list);
    ASSERT_EQ(list.Count(), 15);
    EXPECT_EQ(list.Strings(0), "110");
    EXPECT_EQ(list.Strings(14), "256000");
    TMSerialPort::ParityStrings(&list);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Strings(2), "Even");
    TMSerialPort::StopBitStrings(&list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(1), "1.5");
    TMSerialPort::ByteSizeStrings(&list);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(3), "8");
}

}  // namespace

// drvjep and drvlot when things go wrong: links that do not open, a silent
// or noisy printer, a late status byte, a connection or a simulator gone in
// the middle of a receipt; the session's and the printer's error texts; the
// communication log.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>

#include "drivers/targets/tests/NovitusTestSupport.h"
#include "platform/Text.h"
#include "platform/testsupport/LoopbackPort.h"

namespace {

using namespace driver_test;
using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

TEST_P(NovitusLineTest, NoiseBeforeTheStatusByte) {
    void* session = Open();
    // Nine bytes that are no status, then the status: still read.
    Sim.Control("noise 9");
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0) << LastError();
    // Ten of them: no valid status in ten reads.
    Sim.Control("noise 10");
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0);
    EXPECT_EQ(NewestError(), Ansi("Błędna odpowiedź drukarki"));
}

TEST_P(NovitusLineTest, MalformedRepliesAreSessionErrorFive) {
    void* session = Open();
    Sim.Control("info-raw P2#X0;0;0");
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(session, cash), 0);
    EXPECT_EQ(NewestError(), Ansi("Błędna odpowiedź drukarki"));
    Sim.Frames();
    Sim.Control("clock-raw P1#C24;5");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 0);
    EXPECT_EQ(NewestError(), Ansi("Błędna odpowiedź drukarki"));
    // Nothing but the clock request went out.
    ExpectFrames({std::string("\x1bP0#c\x1b\\\0", 8)});
}

TEST_P(NovitusLineTest, PrinterErrorTextsAndTheirTranslation) {
    Host.SetLanguageString("drvjep_FunVivo", "DF_VIVO_GetErrMsmsg_00024", "Buffer full");
    void* session = Open();
    struct {
        const char* refusal;
        std::string text;
    } cases[] = {
        {"refuse 24", "Buffer full"},
        {"refuse 52", Ansi("Nieznany błąd przysłany przez drukarkę: 52")},
        {"refuse 51", Ansi("Błąd pola <kwota>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        Sim.Control(c.refusal);
        EXPECT_EQ(Host.DFDrukujStanKasy(session, 0), 0);
        EXPECT_EQ(NewestError(), c.text);
    }
    // Refused without an error number: done, as the printer means it.
    Sim.Control("refuse 0");
    EXPECT_EQ(Host.DFDrukujStanKasy(session, 0), 1) << LastError();
    Host.DFZamknijSesje(session);

    // Without the translation, and with a translation whose conversions do
    // not match (it is not used as a format).
    TKLVDriverHost plain(PluginPath(GetParam().Driver));
    plain.SetSettings({{"PortDF", "COM4"},
                       {"MediumDF", Line == TNovitusLine::Tcp ? "TCP/IP" : ""},
                       {"EthernetIP", "127.0.0.1"},
                       {"EthernetPort", Sim.Path.substr(Sim.Path.rfind(':') + 1)}});
    plain.SetLanguageString("drvjep_FunVivo", "_VIVO_GetErrMsmsgsprintf", "Unknown %s");
    plain.RejestrujBiblioteke(11);
    plain.RejestrujCallbacks();
    session = plain.DFOtworzSesje(2);
    ASSERT_NE(session, nullptr);
    // The opening's frame is in before the script.
    for (int tries = 0; tries < 200 && Sim.Frames().empty(); ++tries) {
    }
    Sim.Control("refuse 24");
    Sim.Control("refuse 60");
    EXPECT_EQ(plain.DFDrukujStanKasy(session, 0), 0);
    EXPECT_EQ(plain.DFDrukujStanKasy(session, 0), 0);
    ASSERT_EQ(plain.Errors().size(), 2u);
    EXPECT_EQ(plain.Errors()[0].Text, Ansi("Pełny bufor"));
    // The second error carries the first in front of it.
    EXPECT_EQ(plain.Errors()[1].Text, Ansi("Pełny bufor\r\nNieznany błąd przysłany przez drukarkę: 60"));
}

TEST_P(NovitusLineTest, ASilentPrinterFailsTheReceiptEndWithinItsWaits) {
    UseFastClock();
    void* session = Open();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    Sim.Control("silent-after 1");
    // One more frame is answered (the line); then the printer falls silent,
    // which only the receipt end insists on hearing about.
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
    const uint32_t start = ClockTick();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 0);
    const uint32_t waited = ClockTick() - start;
    EXPECT_EQ(NewestError(), Ansi("Drukarka nie odpowiada"));
    // The failure comes from the waits on the platform clock, not from a
    // hang ended by something else.
    EXPECT_GE(waited, 2000u);
    std::printf("silent printer (%s): the receipt end failed after %u ms of the platform clock\n",
                NovitusCaseName({GetParam(), 0}).c_str(), waited);
}

TEST_P(NovitusLineTest, AnswersThatComeInPieces) {
    void* session = Open();
    Sim.Control("cash 12.34");
    Sim.Control("split-answers 3");
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(session, cash), 1) << LastError();
    EXPECT_EQ(cash, 12.34L);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0) << LastError();
}

TEST_P(NovitusLineTest, AnUnconfirmedTaxNumberFrameIsAFailure) {
    UseFastClock();
    struct {
        const char* mode;
        int answered;  // frames answered before the silence
    } cases[] = {{"3", 0}, {"2", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Host.SetSetting("NIPMode", c.mode);
        void* session = OneLineReceipt();
        Host.DFUstawTxtParamTransakcji(session, "NIP", "5260001246");
        Sim.Control("silent-after " + std::to_string(c.answered));
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 7), 0);
        EXPECT_EQ(NewestError(), Ansi("Drukarka nie odpowiada"));
        Host.DFZamknijSesje(session);
        Sim.Control("talk");
        Sim.Control("silent-after -1");
        Sim.Frames();
        session = Open();
        Host.DFAnulowanieBiezacegoParagonu(session);
        Host.DFZamknijSesje(session);
    }
}

TEST_P(NovitusLineTest, ALateStatusByteNeverAnswersTheNextFrame) {
    void* session = Open();
    Sim.Control("delay 2500");
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    Sim.Control("delay 0");
    // The begin's status (accepted) arrives after its wait: the simulator
    // lists its frames only once it has sent every answer it held.
    Sim.Frames();
    Sim.Control("refuse 22");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Błąd storno"));
}

TEST_P(NovitusLineTest, ThePrinterGoneInTheMiddleOfAReceiptAndTheNextSessionStartsClean) {
    UseFastClock();
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
    Sim.Frames();
    auto next = std::make_unique<TThermalSim>();
    if (Line == TNovitusLine::Tcp) {
        // The printer resets the connection; the same printer is there again.
        EXPECT_EQ(Sim.Control("drop"), "ok");
    } else {
        Sim.Kill();
        next = std::make_unique<TThermalSim>(std::vector<std::string>{}, "klvsim-novitus");
        TMSerialPort::SetPortPath("COM4", next->Path);
    }
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 0);
    EXPECT_FALSE(Host.Errors().empty());
    Host.DFZamknijSesje(session);

    TThermalSim& printer = Line == TNovitusLine::Tcp ? Sim : *next;
    session = Host.DFOtworzSesje(2);
    ASSERT_NE(session, nullptr) << LastError();
    // A printer that kept the receipt open is told to cancel it.
    if (Host.DFCzyTransakcjaOtwarta(session) == 1) {
        EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(session), 1);
    }
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 1) << LastError();
    EXPECT_EQ(printer.Control("state"), "ok open=0 cash=10.00 receipt=2 error=0");
}

TEST_P(NovitusLineTest, TheLogShowsEachFrameAndTheRawAnswer) {
    TScratchDir folder("novitus-log");
    TCurrentFolder inside(folder.Path);
    { std::ofstream switchFile(folder.Path / "DF.DBG"); }
    void* session = Open();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0) << LastError();
    Host.DFZamknijSesje(session);
    const std::string log = ReadFile(folder.Path / "DF.DBG");
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})";
    const std::regex expected("\r\n" + stamp + R"(   -> \[ESC\]P1#e[0-9A-F]{2}\[ESC\]\\\x00\r\n)" + "\r\n" + stamp +
                              R"(   -> \[ENQ\]\r\n\x64)");
    EXPECT_TRUE(std::regex_match(log, expected)) << PrintableFrames({log});
}

TEST(NovitusLog, NoLogWithoutTheExactSwitchFile) {
    TScratchDir folder("novitus-nolog");
    TCurrentFolder inside(folder.Path);
    { std::ofstream lowerCase(folder.Path / "df.dbg"); }
    TThermalSim sim({}, "klvsim-novitus");
    TMSerialPort::SetPortPath("COM4", sim.Path);
    {
        TKLVDriverHost host(PluginPath("drvjep"));
        host.SetSettings({{"PortDF", "COM4"}});
        host.RejestrujBiblioteke(3);
        host.RejestrujCallbacks();
        void* session = host.DFOtworzSesje(1);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(host.DFCzyTransakcjaOtwarta(session), 0);
    }
    TMSerialPort::SetPortPath("COM4", "");
    EXPECT_EQ(ReadFile(folder.Path / "df.dbg"), "");
    EXPECT_FALSE(std::filesystem::exists(folder.Path / "DF.DBG"));
}

// Opening fails with session error 2 and the line's own reason, and leaves
// no session.
class NovitusOpenTest : public ::testing::Test {
protected:
    NovitusOpenTest() : Host(PluginPath("drvlot")) {
        Host.RejestrujBiblioteke(4);
        Host.RejestrujCallbacks();
    }
    std::string LastError() const { return Host.Errors().empty() ? "(none)" : Host.Errors().back().Text; }
    TKLVDriverHost Host;
};

TEST_F(NovitusOpenTest, ASerialPortThatCannotBeOpened) {
    Host.SetSettings({{"MediumDF", "RS232"}, {"PortDF", "/nonexistent/tty-novitus"}});
    EXPECT_EQ(Host.DFOtworzSesje(1), nullptr);
    EXPECT_EQ(LastError().rfind(Ansi("Błąd inicjacji portu: "), 0), 0u) << LastError();
    EXPECT_GT(LastError().size(), Ansi("Błąd inicjacji portu: ").size());
}

TEST_F(NovitusOpenTest, ARefusedConnection) {
    testsupport::TLoopbackListener listener;
    const int port = listener.Port;
    listener.Close();
    Host.SetSettings({{"MediumDF", "TCP/IP"}, {"EthernetIP", "127.0.0.1"}, {"EthernetPort", std::to_string(port)}});
    const auto start = SteadyClock::now();
    EXPECT_EQ(Host.DFOtworzSesje(1), nullptr);
    std::printf("refused connection: no session after %.3f s\n", SecondsSince(start));
    EXPECT_EQ(LastError(), Ansi("Błąd inicjacji portu: Nie można połączyć się z drukarką 127.0.0.1:") +
                               std::to_string(port) + Ansi(": połączenie odrzucone"));
}

TEST_F(NovitusOpenTest, APrinterThatNeverAnswersTheConnection) {
    // A listener whose queue is full drops every further connection request,
    // as an address nobody answers does.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(s);
    }
    // The queue is full once the first request is connected; the minute
    // only guards against a hang.
    pollfd first{fillers[0], POLLOUT, 0};
    ASSERT_EQ(::poll(&first, 1, 60000), 1) << "the queue's first connection was never made";
    Host.SetSettings({{"MediumDF", "TCP/IP"},
                      {"EthernetIP", "127.0.0.1"},
                      {"EthernetPort", std::to_string(ntohs(address.sin_port))}});
    const auto start = SteadyClock::now();
    EXPECT_EQ(Host.DFOtworzSesje(1), nullptr);
    const double seconds = SecondsSince(start);
    // The connection time-out is five seconds; the test's own time-out
    // catches a connection attempt that never gives up.
    std::printf("unanswered connection: no session after %.2f s\n", seconds);
    EXPECT_EQ(LastError().rfind(Ansi("Błąd inicjacji portu: Nie można połączyć się z drukarką 127.0.0.1:"), 0), 0u)
        << LastError();
    for (int s : fillers) ::close(s);
    ::close(listener);
}

}  // namespace

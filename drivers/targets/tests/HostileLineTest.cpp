// Every plug-in that talks to a printer simulator, through a hostile line:
// the receipt end lost on the way, a megabyte of noise inside the receipt
// or behind its end, a line the printer refuses. Whatever happens, no
// operation may answer 1 for a receipt the printer did not book: the
// printer's books are the proof, and a receipt it did not book leaves no
// trace in them. Once an operation of a receipt failed, every later one of
// it fails too. And the next receipt prints as any other.
//
// A row per plug-in: the simulator it talks to, its variant and the command
// of its receipt end; a dialect per simulator program: how the host is set
// up for it and how it is scripted to lose a frame, flood the line, refuse a
// command and show its books.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "drivers/targets/tests/SimProcessSupport.h"
#include "drivers/targets/tests/TwentyLineReceiptSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Clock.h"
#include "platform/Registry.h"

namespace {

using namespace driver_test;

// How one simulator program is scripted and how its plug-ins are set up.
// Each control is a line of the simulator's own control language; an empty
// one means the simulator cannot do it, and the case is not run for that
// plug-in.
struct TSimDialect {
    const char* Line;  // how the line is named in the test's name ("" for the serial one)
    std::vector<std::string> (*Options)(const char* variant);
    // The host's settings for a plug-in whose printer is the simulator at
    // `where` (its serial port is "COM6").
    void (*SetUpHost)(TKLVDriverHost& host, const std::string& where);
    std::string (*DropEnd)(const char* endCommand);
    std::string Flood;   // a megabyte of noise before the next answer
    std::string Refuse;  // the next item line is refused
    std::string Books;   // asks for the books
    // The books of a printer that booked cash receipts of `total`
    // hundredths at 23 % since it started.
    std::string (*BooksOf)(long long total);
    std::string State;                         // asks for the state
    bool (*Closed)(const std::string& state);  // no receipt open
    // Noise before the answer to the receipt end, where the flood cannot
    // simply go before the next answer (nullptr: Flood).
    std::string (*FloodEnd)(const char* endCommand) = nullptr;
    // The host cancels a receipt one of whose operations failed: the
    // driver reports the failure and leaves the receipt to it.
    bool HostCancelsBrokenReceipt = false;
};

// The host's default rate table: the exempt rate at E.
void DefaultRates(TKLVDriverHost& host) { host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0}); }

std::vector<std::string> ThermalOptions(const char* variant) {
    if (!*variant) return {};
    return {"--variant", variant};
}

void ThermalHost(TKLVDriverHost& host, const std::string& where) {
    TMSerialPort::SetPortPath("COM6", where);
    host.SetSettings({{"PortDF", "COM6"}, {"NazwaWaluty", "EUR"}});
    host.SetCashier(1, "Anna", 0);
    DefaultRates(host);
}

// The Novitus printer on the network: the simulator on a loopback port.
std::vector<std::string> TcpOptions(const char*) { return {"--tcp", "0"}; }

void NovitusTcpHost(TKLVDriverHost& host, const std::string& where) {
    host.SetSettings({{"MediumDF", "TCP/IP"},
                      {"EthernetIP", "127.0.0.1"},
                      {"EthernetPort", where.substr(where.rfind(':') + 1)},
                      {"NazwaWaluty", "EUR"}});
    host.SetCashier(1, "Anna", 0);
    DefaultRates(host);
}

std::string ThermalDrop(const char* endCommand) { return std::string("drop ") + endCommand; }

std::string ThermalBooks(long long total) {
    return "ok cash=" + Amount(total) + " card=0.00 cheque=0.00 voucher=0.00 other=0.00 A=" + Amount(total) +
           " B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00";
}

bool ThermalClosed(const std::string& state) { return state.rfind("ok open=0", 0) == 0; }

const TSimDialect ThermalDialect{"",         ThermalOptions, ThermalHost,  ThermalDrop, "flood 1048576 7",
                                 "refuse 4", "books",        ThermalBooks, "state",     ThermalClosed};
const TSimDialect NovitusTcpDialect{"Tcp",      TcpOptions, NovitusTcpHost, ThermalDrop, "flood 1048576 7",
                                    "refuse 4", "books",    ThermalBooks,   "state",     ThermalClosed};

// The Elzab printers behind the maker's library: one text line a call, the
// port "COM6" handed to the library, a refused item line with its own text.
std::vector<std::string> ElzabOptions(const char*) { return {}; }

void ElzabHost(TKLVDriverHost& host, const std::string& where) {
    TMSerialPort::SetPortPath("COM6", where);
    host.SetSettings({{"PortDF", "COM6"}, {"SpeedDF", "9600"}, {"NIPMode", "0"}});
    host.SetCashier(1, "Anna", 0);
    DefaultRates(host);
}

// The library's calls have names, not command letters: the end is "ReceiptEnd".
std::string ElzabDrop(const char* endCommand) { return std::string("drop ") + endCommand; }
// Before the end's own answer, not the footer lines' before it.
std::string ElzabFloodEnd(const char* endCommand) { return std::string("flood 1048576 7 ") + endCommand; }

// A cash receipt is booked by its lines alone: cash is a footer line, not a payment.
std::string ElzabBooks(long long total) {
    return "ok 1=" + Amount(total) + " 2=0.00 3=0.00 4=0.00 5=0.00 6=0.00 7=0.00";
}

bool ElzabClosed(const std::string& state) { return state.find(" receipt=0") != std::string::npos; }

const TSimDialect ElzabDialect{
    "",      ElzabOptions, ElzabHost, ElzabDrop,   "flood 1048576 7", "refuse pReceiptItem 17 Brak\\x20papieru",
    "books", ElzabBooks,   "state",   ElzabClosed, ElzabFloodEnd,     true};

// The Posnet printer, on a pseudo-terminal or on the network, scripted by
// the rules of its script language: the next receipt end never arrives, a
// megabyte of noise before the next reply, the next item line refused with
// the printer's own error number.
std::vector<std::string> PosnetPtyOptions(const char*) { return {"--pty", "--control"}; }
std::vector<std::string> PosnetTcpOptions(const char*) { return {"--tcp", "0", "--control"}; }

void PosnetHost(TKLVDriverHost& host, const std::string& where, bool tcp) {
    // A lost frame is known for lost after the driver's wait, kept short.
    ::setenv("KLV_DRVAXO_TIMEOUT_MS", "300", 1);
    ::setenv("KLV_DRVAXO_PAUSE_MS", "10", 1);
    if (tcp) {
        host.SetSettings({{"MediumDF", "TCP/IP"}, {"EthernetIP", "127.0.0.1"}, {"EthernetPort", where}});
    } else {
        host.SetSettings({{"MediumDF", "RS232"}, {"PortDF", where}});
    }
    host.SetCashier(1, "Anna", 0);
    DefaultRates(host);
}
void PosnetPtyHost(TKLVDriverHost& host, const std::string& where) { PosnetHost(host, where, false); }
void PosnetTcpHost(TKLVDriverHost& host, const std::string& where) { PosnetHost(host, where, true); }

std::string PosnetDrop(const char* endCommand) { return std::string("on ") + endCommand + " lost"; }
std::string PosnetFloodEnd(const char* endCommand) { return std::string("on ") + endCommand + " flood 1024"; }

// A cash receipt books its lines at A and its cash as payment form 0.
std::string PosnetBooks(long long total) {
    std::string books = "ok A=" + Amount(total) + " B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 ty0=" + Amount(total);
    for (int form = 1; form < 10; ++form) books += " ty" + std::to_string(form) + "=0.00";
    return books + " currency=0.00";
}

bool PosnetClosed(const std::string& state) { return state == "ok open=0"; }

const TSimDialect PosnetPtyDialect{
    "",      PosnetPtyOptions, PosnetPtyHost, PosnetDrop,   "on * flood 1024", "on trline error 2006",
    "books", PosnetBooks,      "state",       PosnetClosed, PosnetFloodEnd};
const TSimDialect PosnetTcpDialect{
    "Tcp",   PosnetTcpOptions, PosnetTcpHost, PosnetDrop,   "on * flood 1024", "on trline error 2006",
    "books", PosnetBooks,      "state",       PosnetClosed, PosnetFloodEnd};

// The FP600 on a pseudo-terminal, its CTS in a state file beside the
// port. Its pauses (3.5 s after a receipt end) pass at a twentieth of
// their length; the short looks at the line stay real.
std::string Fp600CtsFile() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("hostile-fp600-cts-" + std::to_string(::getpid()))).string();
    return path;
}
std::vector<std::string> Fp600Options(const char*) { return {"--cts-file", Fp600CtsFile()}; }

std::atomic<uint32_t> Fp600Skipped{0};
uint32_t Fp600Tick() { return SystemTick() + Fp600Skipped.load(); }
void Fp600Sleep(uint32_t ms) {
    constexpr uint32_t Pace = 20, ShortestSkipped = 100;
    if (ms < ShortestSkipped) {
        SystemSleep(ms);
        return;
    }
    SystemSleep(ms / Pace);
    Fp600Skipped += ms - ms / Pace;
}
bool Fp600ClockTaken = false;
TClockSource Fp600SavedClock;

void Fp600Host(TKLVDriverHost& host, const std::string& where) {
    TMSerialPort::SetPortPath("COM6", where);
    ::setenv("BRASSEL_MODEM_COM6", Fp600CtsFile().c_str(), 1);
    if (!Fp600ClockTaken) Fp600SavedClock = SetClockSource({.Tick = &Fp600Tick, .Sleep = &Fp600Sleep});
    Fp600ClockTaken = true;
    host.SetSettings({{"PortDF", "COM6"}});
    host.SetCashier(1, "Anna", 0);
    DefaultRates(host);
}

// The end is command byte 07; the printer answers no item line, so a
// refused one shows in the status that follows it.
std::string Fp600Drop(const char* endCommand) { return std::string("drop ") + endCommand; }

// The end carries no payment forms: the books keep the receipts' totals.
std::string Fp600Books(long long total) {
    return "ok A=" + Amount(total) + " B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 total=" + Amount(total);
}

bool Fp600Closed(const std::string& state) { return state.rfind("ok open=0", 0) == 0; }

const TSimDialect Fp600Dialect{"",      Fp600Options, Fp600Host, Fp600Drop,  "flood 1048576 7", "refuse item",
                               "books", Fp600Books,   "state",   Fp600Closed};

struct TPluginRow {
    const char* Driver;
    const char* Program;
    const char* Variant;     // empty: the program's own printer
    const char* EndCommand;  // the command letters of its receipt end, where a frame has them
    const TSimDialect* Dialect;
};

const TPluginRow Plugins[] = {
    {"drvhol", "klvsim-thermal", "", "$y", &ThermalDialect},
    {"drvfam", "klvsim-thermal", "torell", "$x", &ThermalDialect},
    {"drvgix", "klvsim-thermal", "thermal39", "$x", &ThermalDialect},
    {"drvkim", "klvsim-thermal", "andros", "$y", &ThermalDialect},
    {"drvbel", "klvsim-thermal", "innova-market", "$x", &ThermalDialect},
    {"drvcor", "klvsim-thermal", "innova-profit", "$x", &ThermalDialect},
    {"drvdun", "klvsim-thermal", "epson", "$y", &ThermalDialect},
    {"drvely", "klvsim-thermal", "df301", "$e", &ThermalDialect},
    {"drvjep", "klvsim-novitus", "", "$y", &ThermalDialect},
    {"drvlot", "klvsim-novitus", "", "$y", &ThermalDialect},
    {"drvlot", "klvsim-novitus", "", "$y", &NovitusTcpDialect},
    {"drvopi", "klvsim-elzab", "", "ReceiptEnd", &ElzabDialect},
    {"drvnes", "klvsim-elzab", "", "ReceiptEnd", &ElzabDialect},
    {"drvaxo", "klvsim-posnet", "", "trend", &PosnetPtyDialect},
    {"drvaxo", "klvsim-posnet", "", "trend", &PosnetTcpDialect},
    {"drvpax", "klvsim-fp600", "", "07", &Fp600Dialect},
};

// Where the hostile line strikes, and with what.
enum class TWhere { Nowhere, BeforeSecondLine, BeforeEnd };

struct THostileCase {
    const char* What;
    TWhere Where;
    std::string (*Control)(const TPluginRow& row);
    // Whether the operation it strikes must fail: a receipt the printer
    // finished behind the noise may well be confirmed once it is drained.
    bool StruckFails;
};

const THostileCase Cases[] = {
    {"the receipt end lost on the line", TWhere::BeforeEnd,
     [](const TPluginRow& row) { return row.Dialect->DropEnd(row.EndCommand); }, true},
    {"a megabyte of noise inside the receipt", TWhere::BeforeSecondLine,
     [](const TPluginRow& row) { return row.Dialect->Flood; }, true},
    {"a megabyte of noise behind the receipt end", TWhere::BeforeEnd,
     [](const TPluginRow& row) {
         return row.Dialect->FloodEnd ? row.Dialect->FloodEnd(row.EndCommand) : row.Dialect->Flood;
     },
     false},
    {"a line the printer refuses", TWhere::BeforeSecondLine, [](const TPluginRow& row) { return row.Dialect->Refuse; },
     true},
};

constexpr int LineCount = 3;
constexpr long long LinePrice = 100;  // hundredths, at 23 %

std::string CaseName(const ::testing::TestParamInfo<TPluginRow>& info) {
    return std::string(info.param.Driver) + info.param.Dialect->Line;
}
void PrintTo(const TPluginRow& row, std::ostream* out) { *out << row.Driver << row.Dialect->Line; }

class HostileLineTest : public ::testing::TestWithParam<TPluginRow> {
protected:
    HostileLineTest() : Host(PluginPath(GetParam().Driver)) {}

    void SetUp() override {
        // Where a plug-in looks for an installation (the Elzab library's
        // folder) is the test's own, empty store.
        TRegistry::SetStoreRoot(Registry.Path.string());
        Host.RejestrujBiblioteke(9);
        Host.RejestrujCallbacks();
    }
    void TearDown() override {
        if (Fp600ClockTaken) SetClockSource(Fp600SavedClock);
        Fp600ClockTaken = false;
        ::unsetenv("BRASSEL_MODEM_COM6");
        ::unsetenv("KLV_DRVAXO_TIMEOUT_MS");
        ::unsetenv("KLV_DRVAXO_PAUSE_MS");
        TMSerialPort::SetPortPath("COM6", "");
        TRegistry::SetStoreRoot("");
    }

    std::string Errors() const {
        std::string text;
        for (const auto& e : Host.Errors()) text += e.Text + " | ";
        return text;
    }

    // One receipt of LineCount lines paid in cash, the control sent where
    // the case says. The answers of every receipt operation, in order.
    std::vector<int> Receipt(void* session, TSimProcess& sim, TWhere where, const std::string& control) {
        std::vector<int> answers;
        answers.push_back(Host.DFRozpoczecieTransakcji(session));
        for (int line = 0; line < LineCount; ++line) {
            if (line == 1 && where == TWhere::BeforeSecondLine) EXPECT_EQ(Control(sim, control), "ok");
            const std::string name = "Towar " + std::to_string(line + 1);
            answers.push_back(Host.DFSprzedazTowaru(session, name.c_str(), "szt", 2300, 1, LinePrice / 100.0L, 0));
        }
        if (where == TWhere::BeforeEnd) EXPECT_EQ(Control(sim, control), "ok");
        answers.push_back(
            Host.DFZakonczenieTransakcji(session, LineCount * LinePrice / 100.0L, 0, 0, 0, 1 + Receipts++));
        return answers;
    }

    static std::string Control(TSimProcess& sim, const std::string& command) {
        sim.Send(command);
        return sim.ReadLine();
    }

    TScratchDir Registry{"hostile-registry"};
    TKLVDriverHost Host;
    int Receipts = 0;
};

TEST_P(HostileLineTest, NoReceiptIsReportedPrintedThatThePrinterDidNotBook) {
    const TPluginRow& row = GetParam();
    const TSimDialect& dialect = *row.Dialect;
    for (const THostileCase& c : Cases) {
        const std::string control = c.Control(row);
        if (control.empty()) continue;
        SCOPED_TRACE(c.What);
        TSimProcess sim(row.Program, dialect.Options(row.Variant));
        dialect.SetUpHost(Host, sim.Path);
        Host.ClearMessages();
        void* session = Host.DFOtworzSesje(1);
        ASSERT_NE(session, nullptr) << Errors();
        ASSERT_EQ(Control(sim, dialect.Books), dialect.BooksOf(0));

        const std::vector<int> answers = Receipt(session, sim, c.Where, control);
        ASSERT_EQ(answers.front(), 1) << Errors();
        const std::size_t struck = c.Where == TWhere::BeforeEnd ? answers.size() - 1 : 2;
        if (c.StruckFails) EXPECT_EQ(answers[struck], 0) << "the operation the line struck";
        // Once an operation failed, every later one of the receipt fails.
        bool failed = false;
        for (std::size_t i = 1; i < answers.size(); ++i) {
            EXPECT_FALSE(failed && answers[i] == 1) << "operation " << i << " answered 1 after a failure";
            failed = failed || answers[i] == 0;
        }
        // Reported printed exactly when booked; a failure is explained.
        const bool reported = !failed;
        const long long sale = LineCount * LinePrice;
        EXPECT_EQ(Control(sim, dialect.Books), dialect.BooksOf(reported ? sale : 0)) << Errors();
        EXPECT_EQ(Host.Errors().empty(), reported) << Errors();
        if (failed && dialect.HostCancelsBrokenReceipt)
            EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(session), 1) << Errors();
        // Nothing is left open in the printer, and the next receipt prints
        // as any other: the noise was drained, the broken receipt is over.
        EXPECT_TRUE(dialect.Closed(Control(sim, dialect.State)));
        Host.ClearMessages();
        const std::vector<int> next = Receipt(session, sim, TWhere::Nowhere, "");
        EXPECT_EQ(next, std::vector<int>(LineCount + 2, 1)) << Errors();
        EXPECT_EQ(Control(sim, dialect.Books), dialect.BooksOf(reported ? 2 * sale : sale));
        EXPECT_TRUE(dialect.Closed(Control(sim, dialect.State)));
        Host.DFZamknijSesje(session);
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, HostileLineTest, ::testing::ValuesIn(Plugins), CaseName);

}  // namespace

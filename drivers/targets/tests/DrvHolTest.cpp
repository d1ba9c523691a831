// drvhol through the driver host: who it is and which settings it has, and
// its sessions against the thermal printer simulator on a pseudo-terminal,
// frame by frame.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <regex>

#include "drivers/targets/tests/ThermalSimSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Text.h"

namespace {

using driver_test::Enq;
using driver_test::TThermalSim;
using Frames = std::vector<std::string>;

std::string F(const std::string& text) { return driver_test::ThermalFrame(text); }
// Item lines go without the trailing zero byte.
std::string L(const std::string& text) { return driver_test::ThermalFrame(text, false); }
// Written out byte by byte because it carries no check digits, which F would add. The explicit
// length of 9 keeps the trailing zero byte; without it the string would stop at the backslash.
const std::string InfoRequest("\x1bP23#s\x1b\\\0", 9);
// Eight bytes with the closing zero, again without check digits, so the length must be changed
// together with the text.
const std::string ClockRequest("\x1bP0#c\x1b\\\0", 8);

// Makes frames readable in failure messages, one frame per line: ESC shows as <1B>, a carriage
// return as <0D>, and bytes 0x20 to 0x7E stay as they are.
std::string Printable(const Frames& frames) {
    std::string text;
    for (const std::string& f : frames) {
        for (char c : f) {
            // Without the cast a byte such as 0xA7 would be negative where char is signed, and
            // %02X would print it sign-extended and overrun the eight-byte buffer's room.
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b < 0x7F) {
                text += c;
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "<%02X>", b);
                text += hex;
            }
        }
        text += "\n";
    }
    return text;
}

// Evaluates the actual frames once and keeps them, because Sim.Frames() hands out what has arrived
// since its last call: a second evaluation for the failure message would find them gone. The
// expected frames are the remaining arguments, or one ready Frames value, which the braces then
// copy.
#define EXPECT_FRAMES(actual, ...)                                                                                   \
    do {                                                                                                             \
        const Frames expected_{__VA_ARGS__};                                                                         \
        const Frames actual_ = (actual);                                                                             \
        EXPECT_EQ(actual_, expected_) << "actual:\n" << Printable(actual_) << "expected:\n" << Printable(expected_); \
    } while (0)

// ---- Without a session ----------------------------------------------------------

class DrvHolIdentityTest : public ::testing::Test {
protected:
    // Googletest builds a new fixture for each test, so language strings or settings given to this
    // host do not reach the next test through it.
    TKLVDriverHost Host{driver_test::PluginPath("drvhol")};
};

TEST_F(DrvHolIdentityTest, PropertiesAndDeviceProperties) {
    EXPECT_EQ(Host.TypBiblioteki(), 5);
    // These are answered with no session open and no printer present. A code with nothing to tell
    // still answers, with an empty text, as 3, 4 and 510 do.
    const std::pair<int, const char*> properties[] = {
        {1, "Posnet Thermal 1.02, Temo 1.01"},
        {2, "DF_THERMAL"},
        {3, ""},
        {4, ""},
        {501, "1"},
        {502, "1"},
        {503, "1"},
        {504, "1"},
        {505, "80"},
        {506, "7"},
        {507, "0"},
        {508, "1"},
        {509, "1"},
        {510, ""},
    };
    for (const auto& [code, text] : properties) EXPECT_EQ(Host.Wlasciwosci(code), text) << code;
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1502), "2");
    EXPECT_EQ(Host.WlasciwosciUrzadzenia(1501), "");
}

// Reads the settings by position, so reordering them in the driver breaks this test even when
// their names stay the same.
TEST_F(DrvHolIdentityTest, SettingsWithTheirKindsAndLimits) {
    struct {
        int index;
        const char* name;
        const char* description;
        const char* defaultValue;
        int kind;
    } settings[] = {
        {0, "PortDF", "Port drukarki", "COM1", 2},
        {1, "NazwaWaluty", "Nazwa waluty", "EUR", 1},
        {2, "DlugaNazwaTow", "Czy drukować nazwę w osobnej linii?", "0", 7},
        {3, "JMiaryWNazwie", "Czy umieszczać jednostkę miary na końcu nazwy?", "0", 7},
        {4, "TimeoutRFsek", "Czas oczekiwania na wykonanie Raportu Dobowego (sek)", "20", 4},
        {5, "NIPMode", "Sposób drukowania NIP klienta", "0", 7},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.name);
        const TKLVParameterAnswer answer = Host.Parametr(501, s.index);
        EXPECT_EQ(answer.Kind, s.kind);
        EXPECT_EQ(answer.Name, s.name);
        // The literals here are in the source file's encoding, the driver's texts in the host's
        // single-byte one, so texts with Polish letters are compared after conversion.
        EXPECT_EQ(answer.Description, Ansi(s.description));
        EXPECT_EQ(answer.Default, s.defaultValue);
        EXPECT_EQ(answer.Flag, 0);
        // Untouched is the text a field holds when the driver wrote nothing to it. Limits come
        // only with kind 4, here TimeoutRFsek with 0 to 600000; the other kinds must leave both
        // fields alone.
        EXPECT_EQ(answer.Minimum, s.kind == 4 ? "0" : TKLVDriverHost::Untouched);
        EXPECT_EQ(answer.Maximum, s.kind == 4 ? "600000" : TKLVDriverHost::Untouched);
    }
    // One index past the last setting, a negative one, and a group other than 501. A refused query
    // shows as kind 0 and flag -1, where a found setting has flag 0, and its texts stay unwritten.
    for (const auto& [group, index] : {std::pair{501, 6}, std::pair{501, -1}, std::pair{500, 0}}) {
        const TKLVParameterAnswer answer = Host.Parametr(group, index);
        EXPECT_EQ(answer.Kind, 0);
        EXPECT_EQ(answer.Name, TKLVDriverHost::Untouched);
        EXPECT_EQ(answer.Default, TKLVDriverHost::Untouched);
        EXPECT_EQ(answer.Flag, -1);
    }
}

// List positions count from zero, so PortDF gives COM1 at 0 and COM9 at 8, and 9 is already
// outside. Setting names are matched with their case: "portdf" finds nothing. TimeoutRFsek is a
// number and has no list, so even position 0 answers 0.
TEST_F(DrvHolIdentityTest, ListTextsAndTheirTranslation) {
    struct {
        const char* setting;
        int index;
        int result;
        const char* text;
    } cases[] = {
        {"PortDF", 0, 1, "COM1"},         {"PortDF", 8, 1, "COM9"},        {"PortDF", 9, 0, nullptr},
        {"portdf", 0, 0, nullptr},        {"DlugaNazwaTow", 0, 1, "Nie"},  {"JMiaryWNazwie", 1, 1, "Tak"},
        {"JMiaryWNazwie", 2, 0, nullptr}, {"NIPMode", 0, 1, "Wyłączone"},  {"NIPMode", 2, 1, "W stopce paragonu"},
        {"NIPMode", 3, 0, nullptr},       {"TimeoutRFsek", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.index));
        AnsiString text;
        EXPECT_EQ(Host.TekstListyParametru(c.setting, c.index, text), c.result);
        // A failed lookup must leave the caller's buffer as it was, not clear it.
        EXPECT_EQ(text, c.text ? Ansi(c.text) : AnsiString(TKLVDriverHost::Untouched));
    }
    // A translation is looked up by section and key. Setting the strings is not enough: they take
    // effect once the library is registered and the language callback is given.
    Host.SetLanguageString("drvhol_DLLTherm", "KLVDLLTestrcpytekst_00001", "Yes");
    // Longer than the driver takes: of the 400 characters 299 come back in the description below,
    // and the rest is cut without an error.
    Host.SetLanguageString("drvhol_DLLTherm", "KLVDLLPastrcpyopis_00002", std::string(400, 'w'));
    Host.RejestrujBiblioteke(31);
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    AnsiString text;
    EXPECT_EQ(Host.TekstListyParametru("JMiaryWNazwie", 1, text), 1);
    EXPECT_EQ(text, "Yes");
    EXPECT_EQ(Host.Parametr(501, 4).Description, std::string(299, 'w'));
    // Releasing the library drops the translation as well, so the same query falls back to the
    // built-in Polish text.
    Host.ZwolnijBiblioteke();
    EXPECT_EQ(Host.TekstListyParametru("JMiaryWNazwie", 1, text), 1);
    EXPECT_EQ(text, "Tak");
}

TEST_F(DrvHolIdentityTest, LineValuesRoundHalfAwayFromZero) {
    // 3 * 0.335 = 1.005, half a grosz over 1.00, goes up to 1.01. The negative line must mirror
    // it: rounding half upwards would give -1.00 there, and a storno would no longer cancel its
    // sale.
    EXPECT_EQ(Host.DFWartoscTowaru(3, 0.335L), 1.01L);
    EXPECT_EQ(Host.DFWartoscTowaru(-3, 0.335L), -1.01L);
    EXPECT_EQ(Host.DFWartoscOpakowania(2, 0.5L), 1.0L);
}

// ---- Sessions against the simulator -------------------------------------------

class DrvHolSessionTest : public ::testing::Test {
protected:
    // Prepares everything a session reads: the port name led to the simulator's terminal, then the
    // settings, cashier and rates, and last the registration that lets the driver report errors
    // and messages to the host.
    void SetUp() override {
        TMSerialPort::SetPortPath("COM5", Sim.Path);
        Host.SetSettings({{"PortDF", "COM5"}, {"NazwaWaluty", "EUR"}, {"TimeoutRFsek", "20"}});
        Host.SetCashier(1, "Anna", 0);
        // The first list says which rates are in use, the second gives them in hundredths of a
        // percent. Their positions become the letters in the item lines: 2300 goes out as A, 800
        // as B, 500 as C and 0 as D. The last three are off.
        Host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
        Host.RejestrujBiblioteke(HostValue);
        Host.RejestrujCallbacks();
    }
    // The port paths are set through a static call and so outlive the fixture; the entry must not
    // go on pointing at a terminal whose simulator is gone.
    void TearDown() override { TMSerialPort::SetPortPath("COM5", ""); }

    // Opens a session and takes the error-mode frame that ends the opening.
    void* Open(int context = 1) {
        void* session = Host.DFOtworzSesje(context);
        EXPECT_NE(session, nullptr);
        // Taking this frame here lets the tests compare from their own first call on, without
        // repeating the opening.
        EXPECT_FRAMES(Sim.Frames(), F("1#e"));
        return session;
    }

    // Gives the newest message whole. A session's error texts accumulate, so it may hold several
    // lines, the latest last; tests that want only that one cut after the last line break.
    std::string LastError() const { return Host.Errors().empty() ? "(none)" : Host.Errors().back().Text; }

    // An arbitrary number given at registration; it has to come back with the errors, which the
    // refusal test checks.
    static constexpr int HostValue = 41;
    // Declared before Host on purpose of order: members are destroyed in reverse, so the host and
    // its driver go while the simulator still serves the port.
    TThermalSim Sim;
    TKLVDriverHost Host{driver_test::PluginPath("drvhol")};
};

TEST_F(DrvHolSessionTest, OpensWithTheErrorModeAndLogsWhenAskedTo) {
    driver_test::TScratchDir dir("drvhol-log");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // The driver looks for DF.DBG in the current directory, so the test moves into a scratch one
    // to control whether the file is there.
    ASSERT_EQ(::chdir(dir.Path.c_str()), 0);

    // Without DF.DBG nothing is logged.
    void* session = Open();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0);
    Host.DFZamknijSesje(session);
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "DF.DBG"));
    // Drops what the first session sent, since Open below expects the error-mode frame to be the
    // sole one waiting.
    Sim.Frames();

    // The file's presence is what turns logging on, and it must be there before the session opens.
    // Its old content has to survive: the log is appended to.
    std::ofstream(dir.Path / "DF.DBG", std::ios::binary) << "earlier\r\n";
    session = Open();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0);
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(session, cash), 1);
    Host.DFZamknijSesje(session);
    // Leaves the scratch directory before the test's end removes it, and before later tests run
    // from a directory that no longer exists.
    ASSERT_EQ(::chdir(previous), 0);

    const std::string log = driver_test::ReadFile(dir.Path / "DF.DBG");
    const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ";
    // PC marks what the driver sent and DF what it received. ESC and ENQ are spelled out, a status
    // byte is shown in hex, but the zero byte closing a frame stays raw. The cash query is an
    // information request, its reply, and then one more status query.
    const std::regex expected("earlier\r\n" + stamp + "PC: <ESC>P1#e88<ESC>\\\\\\x00\r\n" + stamp + "PC: <ENQ>\r\n" +
                              stamp + "DF: 0x64\r\n" + stamp + "PC: <ESC>P23#s<ESC>\\\\\\x00\r\n" + stamp +
                              "DF: P2#X0;0;0;0;0;0;0;0;0/23.00/08.00/05.00/00.00/100.00/101.00/101.00/1/"
                              "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/ABC12345678<ESC>\\\\\r\n" +
                              stamp + "PC: <ENQ>\r\n" + stamp + "DF: 0x64\r\n");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(DrvHolSessionTest, TheLogKeepsTheFirst255BytesOfAFrame) {
    driver_test::TScratchDir dir("drvhol-log255");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.Path.c_str()), 0);
    std::ofstream(dir.Path / "DF.DBG", std::ios::binary).flush();
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    // Twenty deposits, each adding its fields to the receipt's end frame, push that frame past 255
    // bytes.
    for (int i = 0; i < 20; ++i) Host.DFSprzedazOpakowania(session, ("B" + std::to_string(i)).c_str(), 1, 0.5L, 0);
    Sim.Frames();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 1);
    Host.DFZamknijSesje(session);
    ASSERT_EQ(::chdir(previous), 0);

    const Frames frames = Sim.Frames();
    ASSERT_FALSE(frames.empty());
    // Guards the test itself: with a shorter end frame nothing would be cut and the comparison
    // below would prove nothing.
    ASSERT_GT(frames[0].size(), 255u);
    std::string shown;
    // Repeats the log's spelling of control bytes after cutting. The limit counts the frame's raw
    // bytes, so an ESC costs one of the 255 although it is written as five characters.
    for (char c : frames[0].substr(0, 255)) shown += c == '\x1b' ? "<ESC>" : c == '\r' ? "<CR>" : std::string(1, c);
    const std::string log = driver_test::ReadFile(dir.Path / "DF.DBG");
    // The line break straight after the shown part is what proves the cut; without it a log of the
    // whole frame would pass too.
    EXPECT_NE(log.find(" PC: " + shown + "\r\n"), std::string::npos) << log;
}

TEST_F(DrvHolSessionTest, StatusPrinterInformationAndClock) {
    void* session = Open();
    EXPECT_EQ(Sim.Control("cash 123.45"), "ok");
    EXPECT_EQ(Sim.Control("receipt 42"), "ok");
    // Asked before and after the begin, because the answer comes from the printer's status byte:
    // each of these two calls sends one ENQ.
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 1);
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(session, cash), 1);
    EXPECT_EQ(cash, 123.45L);
    // Start values the printer would not give, so that a call which left them unwritten could not
    // pass for one that answered zero.
    int receipt = -1, daily = -1;
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(session, receipt, daily), 1);
    EXPECT_EQ(receipt, 42);
    EXPECT_EQ(daily, 0);
    // The cash and the receipt number each cost their own information request followed by a status
    // query; nothing is reused from the earlier reply.
    EXPECT_FRAMES(Sim.Frames(), Enq, F("0$h"), Enq, Enq, InfoRequest, Enq, InfoRequest, Enq);
    Host.DFZamknijSesje(session);
}

TEST_F(DrvHolSessionTest, TheWorkedReceiptExample) {
    void* session = Open();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    // The customer hands over 20.00 for 10.00. The last argument is the receipt's number, 15,
    // which goes out padded to six digits.
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1);
    // The begin and the item line are each followed by one status query, the end by two. In the
    // end frame the amounts read 10.00 total, 10.00 due and 20.00 in cash.
    EXPECT_FRAMES(Sim.Frames(), F("0$h"), Enq, L("1$lChleb\r1.000\rA/10.00/10.00/"), Enq,
                  F("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000015\r10.00/10.00/0.00/20.00/0.0/"), Enq, Enq);
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvHolSessionTest, AReceiptWithEveryLineKind) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Mleko", "l", 800, 1, 3, 0), 1);
    // The driver multiplies out the line value itself: 0.5 * 20 goes as 0.500, 20.00 and 10.00.
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Ser", "kg", 2300, 0.5L, 20, 0), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, Ansi("Chleb żytni").c_str(), "szt", 2300, 2, 4.5L, 0), 1);
    // The last argument is an amount with a sign. Positive puts a 1 after the line number,
    // negative a 3, and the amount follows the line value without its sign, 1.00 in both.
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Kawa", "szt", 2300, 1, 9, 1), 1);     // discount
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Herbata", "szt", 500, 1, 9, -1), 1);  // surcharge
    EXPECT_EQ(Host.DFAnulowanieSprzedazyTowaru(session, "Mleko", "l", 800, 1, 3, 0), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Woda", "szt", 0, 1, 2, 0), 1);
    // The last argument tells a deposit taken (0) from one returned (1). These go out as 6$d and
    // 10$d, their stornos as 7$d and 11$d, with the value multiplied out: 2 * 0.5 is 1.00.
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 2, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Skrzynka", 1, 5, 1), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 1, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 1, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Skrzynka", 1, 5, 1), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 50, 0, 0, 0, 7), 1);
    // The end frame carries the net quantities, Butelka 2 + 1 - 1 = 2.00 and Skrzynka 1 - 1 =
    // 0.00, and their prices 0.50 and 5.00 at its end. A deposit that came to zero is still
    // listed.
    EXPECT_FRAMES(Sim.Frames(), F("0$h"), Enq, L("1$lMleko\r1.000\rB/3.00/3.00/"), Enq,
                  L("2$lSer\r0.500\rA/20.00/10.00/"), Enq, L("3$lChleb \xA7ytni\r2.000\rA/4.50/9.00/"), Enq,
                  L("4;1$lKawa\r1.000\rA/9.00/9.00/1.00/"), Enq, L("5;3$lHerbata\r1.000\rC/9.00/9.00/1.00/"), Enq,
                  L("0$lMleko\r1.000\rB/3.00/3.00/"), Enq, L("7$lWoda\r1.000\rD/2.00/2.00/"), Enq, F("6$d1.00/"), Enq,
                  F("10$d5.00/"), Enq, F("6$d0.50/"), Enq, F("7$d0.50/"), Enq, F("11$d5.00/"), Enq,
                  // total 3 + 10 + 9 + 8 + 10 - 3 + 2; balance with the deposit taken
                  F("0;0;0;0;0;1;1;1;0;0;1;$y1\rAnna\r000007\r1\r2.00\r1\r0.00\r39.00/40.00/0.00/50.00/0.0/0.50/"
                    "5.00/"),
                  Enq, Enq);
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    // The drawer holds the 39.00 of goods and the 1.00 of deposits, not the 50.00 handed over. The
    // receipt counter moves from 1 to 2.
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=40.00 receipt=2 error=0");
}

TEST_F(DrvHolSessionTest, PaymentFormsAndTheForeignCurrency) {
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 100, 0);
    // Card 20, transfer-side 5 and currency 43.15 come off the total before cash: 100 - 20 - 5 -
    // 43.15 = 31.85 is what the frame gives as due. The currency line shows where 43.15 comes
    // from, 10.00 * 4.3150.
    EXPECT_EQ(Host.DFZakonczenieTransakcjiEuro(session, 10, 20, 0, 5, 3, 43.15L, 10, 4.315L), 1);
    Host.DFRozpoczecieTransakcji(session);
    Host.DFSprzedazTowaru(session, "B", "szt", 2300, 1, 5000, 0);
    // Here the currency alone exceeds the total: 5000 - 2 - 5326.87 = -328.87. It goes out as
    // 328.87 with the fourth number of the header set to 1 to carry the sign.
    EXPECT_EQ(Host.DFZakonczenieTransakcjiEuro(session, 0, 0, 2, 0, 4, 5326.87L, 1234.5L, 4.315L), 1);
    Host.DFRozpoczecieTransakcji(session);
    Host.DFSprzedazTowaru(session, "C", "szt", 2300, 1, 10, 0);
    // More paid by card than due: the change goes out as a positive number.
    EXPECT_EQ(
        Host.DFZakonczenieTransakcjiFullWypas(session, 0, 15, 0, 0, 5, 0, 0, 0, 7, Ansi("Bon żywieniowy").c_str()), 1);
    const Frames frames = Sim.Frames();
    // Three receipts of seven frames: begin, query, line, query, end, query, query. The ends are
    // therefore at 4, 11 and 18.
    ASSERT_EQ(frames.size(), 21u) << Printable(frames);
    // The ninth header number counts the payment forms other than cash, and their codes close the
    // header: 3 here, then 1;3;4. The second receipt has 2 with 2;4, the third 2 with 1;4.
    EXPECT_FRAMES((Frames{frames[4]}),
                  F("0;0;0;0;0;0;0;1;3;0;1;1;3;4;$y1\rAnna\r000003\r\r\r10.00EUR*4.3150\r100.00/31.85/0.00/10.00/"
                    "20.00/5.00/43.15/0.0/"));
    EXPECT_FRAMES((Frames{frames[11]}),
                  F("0;0;0;1;0;0;0;1;2;0;1;2;4;$y1\rAnna\r000004\r\r1234.5EUR*4.3150\r5000.00/328.87/0.00/0.00/2.00/"
                    "5326.87/0.0/"));
    EXPECT_FRAMES((Frames{frames[18]}),
                  F("0;0;0;1;0;0;0;1;2;0;1;1;4;$y1\rAnna\r000005\r\rBon \xA7ywieniowy\r10.00/5.00/0.00/0.00/15.00/"
                    "7.00/0.0/"));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvHolSessionTest, TheBuyersTaxNumberInEachMode) {
    struct {
        const char* mode;
        const char* nip;
        const char* cashierLine;
        const char* second;
        bool footer;
    } cases[] = {
        {"0", "123-456-32-18", "Anna", "0", false},
        {"1", "123-456-32-18", "NIP:123-456-32-18", "0", false},
        {"1", "PL1234567890123", "NIP:PL12345678901", "0", false},  // cut to 17
        {"1", "", "Anna", "0", false},
        {"2", "123-456-32-18", "Anna", "3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.nip);
        // Set before the session is opened, and each case opens its own, so the mode is in force
        // for the whole receipt.
        Host.SetSetting("NIPMode", c.mode);
        void* session = Open();
        // Beginning a receipt clears its text parameters, so this value must turn up in no frame.
        Host.DFUstawTxtParamTransakcji(session, "NIP", "lost: set before the receipt");
        Host.DFRozpoczecieTransakcji(session);
        Host.DFUstawTxtParamTransakcji(session, "NIP", c.nip);
        // Parameter names are matched with their case: this call must not replace the number set
        // just above.
        Host.DFUstawTxtParamTransakcji(session, "nip", "ignored");
        Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 10, 0);
        EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(session, 10, 0, 0, 0, 9, 0, 0, 0, 0, ""), 1);
        Frames expected{F("0$h"),
                        Enq,
                        L("1$lA\r1.000\rA/10.00/10.00/"),
                        Enq,
                        F(std::string("0;") + c.second + ";0;0;0;0;0;1;0;0;1;$y1\r" + c.cashierLine +
                          "\r000009\r10.00/10.00/0.00/10.00/0.0/"),
                        Enq,
                        Enq};
        // In mode 2 the cashier's line stays and the second header number becomes 3. The number
        // itself follows once the end has been confirmed, in a $z frame of its own, with a second
        // $z frame after it.
        if (c.footer) {
            for (const std::string& f : {F(std::string("20;5$zNIP ") + c.nip + "\r"), Enq, F("28;0$z"), Enq})
                expected.push_back(f);
        }
        EXPECT_FRAMES(Sim.Frames(), expected);
        Host.DFZamknijSesje(session);
    }
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvHolSessionTest, DepositsUpToTheLimitAndDepositStornos) {
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    // Twelve deposits taken and twelve returned: the two kinds count together towards the limit of
    // 24.
    for (int i = 0; i < 24; ++i) {
        const std::string name = "Kaucja " + std::to_string(i);
        ASSERT_EQ(Host.DFSprzedazOpakowania(session, name.c_str(), 1, 0.5L, i % 2), 1) << LastError();
    }
    Sim.Frames();
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Kaucja 24", 1, 0.5L, 0), 0);
    EXPECT_EQ(LastError(), Ansi("Przekroczona liczba opakowań"));
    // Nothing went out for it; the receipt was cancelled.
    EXPECT_FRAMES(Sim.Frames(), F("0$e"), Enq);
    // The name is already known and would need no new place; it fails because the receipt was
    // cancelled by the error before it.
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Kaucja 0", 1, 0.5L, 0), 0);
    Sim.Frames();

    Host.DFRozpoczecieTransakcji(session);
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 1, 0.5L, 0), 0);
    // Cuts out the newest line of the accumulated text. With a single line rfind finds nothing,
    // and npos + 1 wraps to 0, which leaves the whole text.
    EXPECT_EQ(LastError().substr(LastError().rfind('\n') + 1), Ansi("Błąd storno sprzedaży opakowania"));
    // The receipt failed: a later operation of it fails before its own
    // check (and the export cancels again) until a receipt is begun.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 1, 0.5L, 1), 0);
    EXPECT_EQ(LastError().substr(LastError().rfind('\n') + 1), Ansi("Paragon nie został otwarty"));
    EXPECT_FRAMES(Sim.Frames(), F("0$h"), Enq, F("0$e"), Enq, F("0$e"), Enq);
    Host.DFRozpoczecieTransakcji(session);
    // The same unmatched storno, now of a returned deposit, has a text of its own. It too is
    // refused by the driver, so the cancel is the one frame sent after the begin.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 1, 0.5L, 1), 0);
    EXPECT_EQ(LastError().substr(LastError().rfind('\n') + 1), Ansi("Błąd storno zwrotu opakowania"));
    EXPECT_FRAMES(Sim.Frames(), F("0$h"), Enq, F("0$e"), Enq);
}

TEST_F(DrvHolSessionTest, CancelCashInAndCashOut) {
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(session), 1);
    // Only the amount reaches the printer; the names and the title appear in no frame. The same
    // holds for the 99 given to DFDrukujStanKasy, which sends a bare 0#t.
    EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 12.5L, "Anna", "Bank", "Zasilenie"), 1);
    EXPECT_EQ(Host.DFPokwitowanieWyplaty(session, 2.5L, "Anna", "Bank", "Odprowadzenie"), 1);
    EXPECT_EQ(Host.DFDrukujStanKasy(session, 99), 1);
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(session, cash), 1);
    // 12.50 in less 2.50 out; the cancelled receipt adds nothing.
    EXPECT_EQ(cash, 10.0L);
    EXPECT_FRAMES(Sim.Frames(), F("0$h"), Enq, F("0$e"), Enq, F("0#i12.50/"), Enq, F("0#d2.50/"), Enq, F("0#t"), Enq,
                  InfoRequest, Enq);
    // More out than in: the printer refuses, the host hears why.
    EXPECT_EQ(Host.DFPokwitowanieWyplaty(session, 20, "Anna", "Bank", ""), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd wpłaty lub wypłaty"));
}

TEST_F(DrvHolSessionTest, ShiftOpenAndTheThreeShiftCloses) {
    void* session = Open();
    EXPECT_EQ(Host.DFOtwarcieZmianyKasjera(session), 1);
    // The eleven amounts go to fixed places of the report and need not be next to each other
    // there. The three counts 12, 1 and 2 close the frame, while the 74 goes into no frame at all.
    const std::array<long double, 11> amounts{100, 5, 60, 30, 0, 10, 20, 1.5L, 5, 0.5L, 75};
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, amounts, 12, 1, 2, 74), 1);
    // Sent after each of the three closes, with no status query behind it. The cashier's number is
    // set right in eight columns.
    const std::string login = F("0#qAnna\r       1\r");
    std::string zeros7, zeros3;
    for (int i = 0; i < 7; ++i) zeros7 += "0.00/";
    for (int i = 0; i < 3; ++i) zeros3 += "0.00/";
    EXPECT_FRAMES(Sim.Frames(), F("0#pAnna\r       1\r"), Enq,
                  F("1;0;1#fkasjera\rAnna\r" + std::string(18, '\r') + "100.00/60.00/30.00/" + zeros7 + "0.00/" +
                    zeros3 + "10.00/" + zeros3 + "20.00/1.50/5.00/0.50/75.00/12\r1\r2\r"),
                  Enq, login);

    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(session, amounts, 12, 1, 2, 74, 43.15L, 10, 4.315L), 1);
    // The currency line takes the locale's decimal separator (a comma in Poland).
    EXPECT_FRAMES(Sim.Frames(),
                  F("1;1;3;1;1;3;4;#m\r1\rAnna\r\r\r\r\r10,00EUR*4,3150\r\r\r100.00/60.00/20.00/5.00/5.00/30.00/10.00/"
                    "43.15/1.50/1.50/0.50/0.50/75.00/12\r1\r2\r"),
                  Enq, login);

    // Income of -10 and a cash state of -5. The report prints both as 0.00, and the host gets a
    // message with the true amounts, since the paper no longer shows them.
    const std::array<long double, 11> negative{-10, 0, 20, 0, 0, 0, 0, 0, 0, 0, -5};
    // The report carries the time of the close to the minute, so the test needs the same format to
    // predict it.
    auto minute = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%y-%m-%d %H:%M", &local);
        return std::string(text);
    };
    // Taken before and after the call: if the minute turns in between, the frame matches one of
    // the two.
    const std::string before = minute();
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(session, negative, 3, 0, 0, 0, 0, 0, 0, 7, "Karta podarunkowa"),
              1);
    const std::string after = minute();
    const Frames frames = Sim.Frames();
    ASSERT_EQ(frames.size(), 3u) << Printable(frames);
    auto full = [](const std::string& now) {
        return F("0;0;1;1;4;#m\r1\rAnna\r?\?-?\?-?\? ?\?:?\?\r" + now +
                 "\rKarta podarunkow\r0.00/20.00/0.00/0.00/0.00/7.00/0.00/0.00/0.00/3\r0\r0\r");
    };
    EXPECT_TRUE(frames[0] == full(before) || frames[0] == full(after)) << Printable(frames);
    EXPECT_EQ(frames[2], login);
    ASSERT_EQ(Host.Infos().size(), 1u);
    EXPECT_EQ(Host.Infos()[0].Text, Ansi("Przychód (-10.00), Gotówka (20.00), Stan kasy (-5.00). Ujemne kwoty zostały "
                                         "na raporcie wyzerowane"));

    // With no negative amount there is nothing to warn of, so the count of messages stays at one.
    const std::array<long double, 11> positive{100, 0, 50, 0, 0, 0, 0, 0, 0, 0, 150};
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(session, positive, 3, 0, 0, 0, 0, 0, 0, 0, ""), 1);
    EXPECT_EQ(Host.Infos().size(), 1u);
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvHolSessionTest, DailyAndPeriodicReports) {
    void* session = Open();
    EXPECT_EQ(Sim.Control("clock 24;9;9;10;30"), "ok");
    // The daily report reads the printer's clock first and sends that date back in its own frame:
    // 24;9;9, without the time.
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    EXPECT_EQ(Host.DFRaportOkresowyFiskalny(session, "20240101", "20240131"), 1);
    // Dates lose their century and leading zeros: 20091005 becomes 9;10;5. The number before #o
    // tells the summary (1) from the full report (0).
    EXPECT_EQ(Host.DFRaportOkresowyPodsumowanie(session, "20091005", "20091231"), 1);
    EXPECT_FRAMES(Sim.Frames(), ClockRequest, Enq, F("1;24;9;9;#r"), Enq, F("24;1;1;24;1;31;0#o"), Enq,
                  F("9;10;5;9;12;31;1#o"), Enq);
    EXPECT_TRUE(Host.Infos().empty());
    Host.DFZamknijSesje(session);

    // A report the printer does not confirm in time: the host is told what to do.
    Host.SetSetting("TimeoutRFsek", "1");
    session = Open();
    EXPECT_EQ(Sim.Control("mute 2"), "ok");
    // A missing confirmation is not a failure here: the call still answers 1, and what the host
    // gets is a message, not an error.
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    ASSERT_EQ(Host.Infos().size(), 1u);
    EXPECT_EQ(Host.Infos()[0].Text,
              Ansi("Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki"));
}

TEST_F(DrvHolSessionTest, RatesWithSalesAndTheDrawer) {
    void* session = Open();
    EXPECT_EQ(Sim.Control("rates 23/8/5/0/100/101/8.5"), "ok");
    EXPECT_EQ(Sim.Control("sales 123/108/10.5/7/50/0/0"), "ok");
    TKLVRateTable table;
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(session, table), 1);
    EXPECT_EQ(table.States, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 1}));
    // 100 means exempt and comes back as in use with rate -1; 101 means not in use and comes back
    // as off with rate 0. The others are turned into hundredths, 8.5 into 850.
    EXPECT_EQ(table.Rates, (std::array<short, 7>{2300, 800, 500, 0, -1, 0, 850}));
    // The simulator was given gross sales and the driver takes the tax out: 123 / 1.23 = 100, 108
    // / 1.08 = 100, 10.5 / 1.05 = 10. At 0% and for the exempt rate net equals gross.
    EXPECT_EQ(table.NetAmounts, (std::array<long double, 7>{100, 100, 10, 7, 50, 0, 0}));
    const std::array<long double, 7> vat{23, 8, 0.5L, 0, 0, 0, 0};
    // The tax comes out of a division, so it is compared with a tolerance rather than for
    // equality.
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(double(table.VatAmounts[i]), double(vat[i]), 1e-9) << i;

    std::array<int, 7> states{};
    std::array<short, 7> rates{};
    EXPECT_EQ(Host.DFSciagnijStawki(session, states, rates), 1);
    EXPECT_EQ(states, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 1}));
    // Unlike the query above, this one leaves 101 in the rate of a letter that is off; a caller
    // has to look at the state first.
    EXPECT_EQ(rates, (std::array<short, 7>{2300, 800, 500, 0, -1, 101, 850}));
    EXPECT_EQ(Host.DFPodajStawki(session, states, rates), 1);
    // These are the rates SetUp gave the host, not the printer's: the last one is 0 here although
    // the printer has 8.5.
    EXPECT_EQ(rates, (std::array<short, 7>{2300, 800, 500, 0, 0, 0, 0}));

    // Sales go into the printer's totals per rate letter.
    Host.DFRozpoczecieTransakcji(session);
    Host.DFSprzedazTowaru(session, "A", "szt", 800, 2, 5.4L, 0);
    Host.DFZakonczenieTransakcji(session, 10.8L, 0, 0, 0, 1);
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(session, table), 1);
    // The receipt adds 2 * 5.40 = 10.80 to rate B: 108 + 10.80 = 118.80 gross, and 118.80 / 1.08 =
    // 110.
    EXPECT_EQ(table.NetAmounts[1], 110.0L);

    EXPECT_EQ(Host.DFOtwarcieSzuflady(session, 1), 1);
    const Frames frames = Sim.Frames();
    ASSERT_GE(frames.size(), 2u);
    // Second from the end, as a status query follows it. The frame has a zero byte in the middle,
    // so the explicit length is needed to keep what comes after.
    EXPECT_EQ(frames[frames.size() - 2], std::string("\x1bP1$d\0\x1b\\\0", 9));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

// ---- Failure paths --------------------------------------------------------------

TEST_F(DrvHolSessionTest, PrinterRefusalsBecomeTheirTexts) {
    struct {
        int error;
        const char* text;
        bool receipt;  // a receipt-building call: the receipt is cancelled
    } cases[] = {
        {22, "Błąd storno", true},
        {83, "Zła wartość kaucji przesłanej w $z", true},
        {60, "Nieznany błąd przysłany przez drukarkę: 60", true},
        {95, "Próba ponownego rozpoczęcia transakcji (drukarka w trybie transakcji)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The context 7 is handed over when the session opens and must come back with its errors,
        // together with HostValue.
        void* session = Open(7);
        Host.ClearMessages();
        if (c.receipt) Host.DFRozpoczecieTransakcji(session);
        // Clears away the begin, so that the comparison below starts with the refused call.
        Sim.Frames();
        EXPECT_EQ(Sim.Control("refuse " + std::to_string(c.error)), "ok");
        const int result = c.receipt ? Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 1, 0)
                                     : Host.DFRozpoczecieTransakcji(session);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(Host.Errors().size(), 1u);
        EXPECT_EQ(Host.Errors()[0].Text, Ansi(c.text));
        EXPECT_EQ(Host.Errors()[0].Context, 7);
        EXPECT_EQ(Host.Errors()[0].HostValue, HostValue);
        if (c.receipt) {
            // After the refusing status the driver asks once more and fetches the printer's
            // information, and only then cancels, so the refusal is looked into before the cancel
            // changes the printer's state.
            EXPECT_FRAMES(Sim.Frames(), L("1$lA\r1.000\rA/1.00/1.00/"), Enq, Enq, InfoRequest, F("0$e"), Enq);
        } else {
            EXPECT_FRAMES(Sim.Frames(), F("0$h"), Enq, Enq, InfoRequest);  // a begin cancels nothing
        }
        Host.DFZamknijSesje(session);
    }
}

TEST_F(DrvHolSessionTest, ErrorsAccumulateAndAreTranslated) {
    // Printer errors are translated under a key ending in their five-digit number, here 22, and in
    // a different section from the one for settings.
    Host.SetLanguageString("drvhol_FunTherm", "DF_THERMGetErrMsmsg_00022", "Storno error");
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    Sim.Control("refuse 22");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 1, 0), 0);
    EXPECT_EQ(LastError(), "Storno error");
    // A VAT rate the host never gave: refused before anything is sent.
    Host.DFRozpoczecieTransakcji(session);
    Sim.Frames();
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "A", "szt", 1234, 1, 1, 0), 0);
    // Beginning a new receipt does not clear the session's error text: the new message is appended
    // to the old one on its own line.
    EXPECT_EQ(LastError(), "Storno error\r\n" + Ansi("Niezdefiniowana stawka VAT"));
    // The driver finds no letter for 1234 among the host's rates, so no item line goes out, but
    // the open receipt is still cancelled.
    EXPECT_FRAMES(Sim.Frames(), F("0$e"), Enq);
}

// A printer that answers every frame with ESC P n#Z ESC \ although drvhol
// asked for error mode 1: the reply bytes carry no status bits, so they are
// skipped before the status byte or discarded with the next frame.
TEST_F(DrvHolSessionTest, ErrorModeRepliesNeitherHangNorLeaveAReceiptOpen) {
    ASSERT_EQ(Sim.Control("z-replies always"), "ok");
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1);
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    // The frames are the same as from a printer without such replies: skipping them costs no extra
    // query.
    EXPECT_FRAMES(Sim.Frames(), F("0$h"), Enq, L("1$lChleb\r1.000\rA/10.00/10.00/"), Enq,
                  F("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000015\r10.00/10.00/0.00/20.00/0.0/"), Enq, Enq);
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=10.00 receipt=2 error=0");

    // A refused line: the error text, and the receipt cancelled.
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    ASSERT_EQ(Sim.Control("refuse 22"), "ok");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd storno"));
    // The printer's own state is the proof that no receipt stays open. A
    // reply to the cancel may still be on its way when the next query reads,
    // so that query either answers or fails with a clear error; it never hangs.
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=10.00 receipt=2 error=0");
    long double cash = 0;
    if (Host.DFPodajStanKasy(session, cash) == 1) {
        EXPECT_EQ(cash, 10.0L);
    } else {
        EXPECT_FALSE(LastError().empty());
    }
    Host.DFZamknijSesje(session);
}

TEST_F(DrvHolSessionTest, ControlBytesInTextsCannotBreakAFrame) {
    Host.SetCashier(3, "An\rna\x1b", 0);
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb\x1b\\X", "szt", 2300, 1, 1, 0), 1);
    Host.DFUstawTxtParamTransakcji(session, "NIP", "1\r2");
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(session, 1, 0, 0, 0, 1, 0, 0, 0, 2, "Bon\r\x1b"), 1);
    const Frames frames = Sim.Frames();
    ASSERT_GE(frames.size(), 5u);
    // The ESC has become a space while the backslash stays, as it ends a frame only after an ESC.
    EXPECT_EQ(frames[2], L("1$lChleb \\X\r1.000\rA/1.00/1.00/"));
    // One space replaces each control byte, so the texts keep their length. The number after $y is
    // the cashier's, 3 here.
    EXPECT_EQ(frames[4], F("0;0;0;0;0;0;0;1;1;0;1;4;$y3\rAn na \r000001\rBon  \r1.00/1.00/0.00/1.00/2.00/0.0/"));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvHolSessionTest, TwoSessionsReportWithTheirOwnContexts) {
    TThermalSim second;
    TMSerialPort::SetPortPath("COM6", second.Path);
    void* first = Open(11);
    // The port is read when a session opens: the first session stays on COM5 while the next one
    // goes to COM6.
    Host.SetSetting("PortDF", "COM6");
    void* other = Host.DFOtworzSesje(22);
    ASSERT_NE(other, nullptr);
    Host.DFRozpoczecieTransakcji(other);
    Host.DFRozpoczecieTransakcji(first);
    second.Control("refuse 22");
    Sim.Control("refuse 18");
    // The receipts are interleaved and the refusals differ, so a mixed-up context or error text
    // between the sessions would show.
    EXPECT_EQ(Host.DFSprzedazTowaru(other, "A", "szt", 2300, 1, 1, 0), 0);
    EXPECT_EQ(Host.DFSprzedazTowaru(first, "A", "szt", 2300, 1, 1, 0), 0);
    ASSERT_EQ(Host.Errors().size(), 2u);
    EXPECT_EQ(Host.Errors()[0].Context, 22);
    EXPECT_EQ(Host.Errors()[0].Text, Ansi("Błąd storno"));
    EXPECT_EQ(Host.Errors()[1].Context, 11);
    EXPECT_EQ(Host.Errors()[1].Text, Ansi("Złe oznaczenie podatku"));
    Host.DFZamknijSesje(other);
    // TearDown resets COM5 alone, so this test has to see to its own entry.
    TMSerialPort::SetPortPath("COM6", "");
}

TEST_F(DrvHolSessionTest, APortThatDoesNotOpenGivesNoSession) {
    Host.SetSetting("PortDF", "COM77");
    EXPECT_EQ(Host.DFOtworzSesje(3), nullptr);
    ASSERT_EQ(Host.Errors().size(), 1u);
    // There is no session to hold the error, yet the host hears of it with the context it passed
    // in.
    EXPECT_EQ(Host.Errors()[0].Text, Ansi("Błąd inicjacji portu"));
    EXPECT_EQ(Host.Errors()[0].Context, 3);
}

TEST_F(DrvHolSessionTest, SilenceFailsTheQueryAndAnUnconfirmedReceiptEnd) {
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 1, 0);
    Sim.Frames();
    Sim.Control("silent");
    // The printer took the frame but never confirmed it: not reported as printed.
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 1, 0, 0, 0, 1), 0);
    EXPECT_EQ(LastError(), Ansi("Drukarka nie odpowiada"));
    // An unanswered query is not repeated. The cancel is sent all the same, though the driver
    // cannot know whether the printer hears it.
    EXPECT_FRAMES(Sim.Frames(), F("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000001\r1.00/1.00/0.00/1.00/0.0/"), Enq, F("0$e"),
                  Enq);
    // Five seconds of waiting for a status byte that never comes, asleep:
    // the processor time spent is a small part of the wall time waited (a
    // waiter that spun would spend most of it, or on a busy machine at least
    // its share of a processor).
    const std::clock_t cpuBefore = std::clock();
    const auto wallBefore = std::chrono::steady_clock::now();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0);
    const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    EXPECT_LT(cpuSeconds, wallSeconds / 20) << wallSeconds << " s waited";
    // One from the receipt's end and one from the status query: a result of 0 there must not pass
    // silently for "no receipt open".
    EXPECT_EQ(Host.Errors().size(), 2u);
}

TEST_F(DrvHolSessionTest, NoiseBeforeTheStatusAndAnOverlongReply) {
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    // The boundary: nine stray bytes before the status are skipped, ten make the answer count as
    // wrong.
    Sim.Control("noise 9");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 1, 0), 1);
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    Sim.Control("noise 10");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 1, 0), 0);
    EXPECT_EQ(LastError(), Ansi("Błędna odpowiedź drukarki"));

    // Starts like a proper reply but runs on for 300 more characters without an end.
    Sim.Control("info-raw P2#X0;" + std::string(300, '1'));
    long double cash = 7;
    EXPECT_EQ(Host.DFPodajStanKasy(session, cash), 0);
    // A failed query must not write to the caller's variable, hence the start value of 7.
    EXPECT_EQ(cash, 7.0L);
    EXPECT_EQ(LastError(), Ansi("Błędna odpowiedź drukarki\r\nBłędna odpowiedź drukarki"));
}

// Noise that carries the two status bits reads as a status byte. Whatever
// the noise, a receipt end is success only for a receipt the printer
// finished, and a receipt whose line failed is not ended until it is begun
// again.
TEST_F(DrvHolSessionTest, ANoisyLineNeverGetsAnUnfinishedReceiptReportedAsPrinted) {
    // A status byte of 0x64 says no receipt is open, 0x66 that one is, and 0x60 reads as a
    // refusal. The cases put such a byte, or plain noise, ahead of the real status.
    struct {
        const char* what;
        std::vector<std::string> beforeLine;  // controls before the second line
        std::vector<std::string> beforeEnd;   // controls before the end
        int lineResult, endResult;
        const char* endError;  // empty: none
        const char* state;     // the printer's, after the end
    } cases[] = {
        // A line lost to noise: the export cancels, and the end that follows
        // sends no "$y" for the receipt the printer no longer has.
        {"a line lost to noise",
         {"noise 10"},
         {},
         0,
         0,
         "Paragon nie został otwarty",
         "ok open=0 cash=0.00 receipt=1 error=0"},
        // The printer refuses the end, and a byte of noise before its status
        // says "accepted, no receipt open".
        {"a refused end behind noise that looks like its confirmation",
         {},
         {"refuse 27", "noise 1 64"},
         1,
         0,
         "Błąd total",
         "ok open=0 cash=0.00 receipt=1 error=0"},
        // A finished receipt behind noise that says the receipt is still open.
        {"a finished end behind noise that looks like an open receipt",
         {},
         {"noise 1 66"},
         1,
         1,
         "",
         "ok open=0 cash=12.00 receipt=2 error=0"},
        {"noise that looks like a refusal", {}, {"noise 1 60"}, 1, 1, "", "ok open=0 cash=12.00 receipt=2 error=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new simulator for each case, because the expected states count cash and receipts from
        // the start: 12.00 is 10 for Chleb and 2 for Kawa.
        TThermalSim sim;
        TMSerialPort::SetPortPath("COM5", sim.Path);
        Host.ClearMessages();
        void* session = Host.DFOtworzSesje(1);
        ASSERT_NE(session, nullptr);
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
        ASSERT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
        for (const std::string& control : c.beforeLine) ASSERT_EQ(sim.Control(control), "ok");
        EXPECT_EQ(Host.DFSprzedazTowaru(session, "Kawa", "szt", 800, 1, 2, 0), c.lineResult) << LastError();
        for (const std::string& control : c.beforeEnd) ASSERT_EQ(sim.Control(control), "ok");
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 1), c.endResult);
        // The end's own text comes last, after the line's it may follow.
        const std::string error = c.endResult ? std::string() : LastError();
        // Compares just the tail, as earlier texts of the session may stand before it. The min
        // keeps the subtraction from wrapping when the message is shorter than expected. After a
        // success both sides are empty.
        EXPECT_EQ(error.substr(error.size() - std::min(error.size(), Ansi(c.endError).size())), Ansi(c.endError));
        EXPECT_EQ(sim.Control("state"), c.state);
        // Begun again, the receipt ends as any other.
        Host.ClearMessages();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
        ASSERT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 1) << LastError();
        Host.DFZamknijSesje(session);
    }
}

TEST_F(DrvHolSessionTest, ASimulatorKilledMidReceiptAndTheNextSession) {
    void* session = Open();
    Host.DFRozpoczecieTransakcji(session);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "A", "szt", 2300, 1, 1, 0), 1);
    // The pseudo-terminal loses its other side while the receipt is open in the driver.
    Sim.Kill();
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "B", "szt", 2300, 1, 1, 0), 0);
    const std::string failure = LastError();
    // Which text comes depends on whether the write already fails or the wait for a status runs
    // out; both are proper reports.
    EXPECT_TRUE(failure == Ansi("Błąd wysłania danych na port drukarki") || failure == Ansi("Drukarka nie odpowiada"))
        << failure;
    Host.DFZamknijSesje(session);

    TThermalSim next;
    // The same port name now leads to another terminal, and the new session has to pick that up
    // instead of the old one.
    TMSerialPort::SetPortPath("COM5", next.Path);
    Host.ClearMessages();
    session = Host.DFOtworzSesje(2);
    ASSERT_NE(session, nullptr) << LastError();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "C", "szt", 2300, 1, 2, 0), 1);
    next.Control("refuse 22");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "D", "szt", 2300, 1, 2, 0), 0);
    // The new session's error text knows nothing of the old one's.
    EXPECT_EQ(LastError(), Ansi("Błąd storno"));
    // The refused line cancelled the receipt, so a new one is begun; its total of 2.00 below holds
    // its own single line and nothing from before.
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "C", "szt", 2300, 1, 2, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 2, 0, 0, 0, 2), 1);
    const Frames frames = next.Frames();
    ASSERT_GE(frames.size(), 3u);
    // The end, and the two status answers that agree it is done.
    EXPECT_EQ(frames[frames.size() - 3], F("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000002\r2.00/2.00/0.00/2.00/0.0/"));
}

// ---- The simulator on a loopback port ------------------------------------------

TEST(ThermalSimTest, ServesALoopbackPortAsWell) {
    // Port 0 lets the system pick a free one, so parallel runs do not collide; the chosen port is
    // read back from Path.
    TThermalSim sim({"--tcp", "0"});
    ASSERT_EQ(sim.Path.rfind("127.0.0.1:", 0), 0u) << sim.Path;
    // The ten characters skipped are the loopback prefix with its colon, checked just above.
    const int port = std::stoi(sim.Path.substr(10));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // No driver is involved: the test writes the frame and the status query itself, in one go.
    const std::string frame = F("1#e") + Enq;
    ASSERT_EQ(::write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    unsigned char status = 0;
    pollfd entry{fd, POLLIN, 0};
    // Limits the wait to five seconds, since a plain read would block for good if the simulator
    // did not answer.
    ASSERT_EQ(::poll(&entry, 1, 5000), 1);
    ASSERT_EQ(::read(fd, &status, 1), 1);
    EXPECT_EQ(status, 0x64);
    EXPECT_FRAMES(sim.Frames(), F("1#e"), Enq);
    ::close(fd);
}

TEST(ThermalSimTest, AnswersDleAndStampsItsRecord) {
    driver_test::TScratchDir dir("thermal-stamp");
    const std::string record = (dir.Path / "frames.txt").string();
    TThermalSim sim({"--record", record, "--stamp"});
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    const int fd = ::open(sim.Path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::string bytes = "\x10" + F("0$h") + Enq;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::string status;
    // The two status bytes may come in one read or in two, so it collects until both are there.
    while (status.size() < 2) {
        pollfd entry{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&entry, 1, 5000), 1);
        char chunk[8];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        ASSERT_GT(n, 0);
        status.append(chunk, static_cast<std::size_t>(n));
    }
    // The DLE is answered before the begin frame, the ENQ after it: 0x64 and then 0x66, which
    // differ in the bit for an open receipt.
    EXPECT_EQ(status, "\x64\x66");
    EXPECT_FRAMES(sim.Frames(), "\x10", F("0$h"), Enq);
    ::close(fd);
    std::ifstream file(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // A number of seconds with three decimals and a space, ahead of the frame, whose control bytes
    // are spelled out in the record as \x and two digits.
    const std::string stamp = "\\d+\\.\\d{3} ";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + "\\\\x10"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(stamp + "\\\\x1BP0\\$h.*"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(stamp + "\\\\x05"))) << lines[2];
}

// ---- The command-line host -------------------------------------------------------

// The README's example: the simulator in the background, then klvhost-cli
// with a script on its input.
TEST(DrvHolCliTest, TheReadmeExampleRunsAReceipt) {
    driver_test::TScratchDir dir("drvhol-cli");
    const std::string bin = driver_test::BuildDir() + "/bin";
    // The simulator prints its port on standard output, from where the shell takes it into PORT
    // for the host's settings. The doubled backslashes leave the line breaks to printf, and the
    // error output is joined in so that a failure shows it.
    const std::string command =
        "cd '" + dir.Path.string() + "' && B='" + bin + "' && " +
        "PORT=$($B/klvsim-thermal --background --idle 5 --record frames.txt) && "
        "printf 'open\\nbegin\\nsale Chleb;szt;2300;2;4.50\\nend 10;0;0;0;1\\nclose\\n' | "
        "$B/klvhost-cli $B/drvhol.so --set PortDF=$PORT --cashier 1:Anna --rates 2300,800 --script - 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // A pipeline ends with the status of its last command, so this checks klvhost-cli and not
    // printf.
    EXPECT_EQ(::pclose(pipe), 0) << output;
    // The host first names the settings it answers with the driver's defaults.
    const std::string receipt = "open 1 -> session\nbegin -> 1\nsale -> 1\nend -> 1\nclose\n";
    ASSERT_GE(output.size(), receipt.size()) << output;
    // Compares the end of the output alone, because the lines about default settings come first
    // and may grow with the driver.
    EXPECT_EQ(output.substr(output.size() - receipt.size()), receipt) << output;
    EXPECT_NE(output.find("setting TimeoutRFsek = \"20\" (the driver's default)\n"), std::string::npos) << output;
    // The simulator writes a frame to its record once the next one starts.
    const std::string frames = driver_test::ReadFileOnceItHolds(dir.Path / "frames.txt", "$y");
    // 2 * 4.50 = 9.00 at the first rate given, hence letter A. Carriage returns stand in the
    // record as the four characters \x0D.
    EXPECT_NE(frames.find("\\x1BP1$lChleb\\x0D2.000\\x0DA/4.50/9.00/"), std::string::npos) << frames;
    EXPECT_NE(frames.find("$y1\\x0DAnna\\x0D000001\\x0D9.00/9.00/0.00/10.00/0.0/"), std::string::npos) << frames;
}

}  // namespace

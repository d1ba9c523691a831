// drvpax through the driver host against the FP600 simulator on a
// pseudo-terminal: who it is, its command bytes field by field, the status
// check, CTS flow control through the simulator's state file and through
// an in-process source, and the log in the program's folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "drivers/targets/tests/Fp600SimSupport.h"
#include "drivers/targets/tests/TwentyLineReceiptSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Clock.h"
#include "platform/SerialLine.h"
#include "platform/SysUtils.h"

namespace {

using driver_test::TFp600Command;
using driver_test::TFp600Sim;
using driver_test::TScratchDir;

constexpr char ESC = 0x1B;

// The printer's mandated pauses (from 200 ms up to 16 s after a shift
// report) pass at a twentieth of their length, and the clock moves on by
// what they skipped; the short sleeps between two looks at the line stay
// real, so a wait for the simulator's answer keeps its full length however
// loaded the machine is.
constexpr uint32_t Pace = 20;
constexpr uint32_t ShortestSkipped = 100;
std::atomic<uint32_t> Skipped{0};
uint32_t FastTick() { return SystemTick() + Skipped.load(); }
void FastSleep(uint32_t ms) {
    if (ms < ShortestSkipped) {
        SystemSleep(ms);
        return;
    }
    SystemSleep(ms / Pace);
    Skipped += ms - ms / Pace;
}

std::string Int32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return std::string{static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                       static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
}

// The 51-byte item line, by the protocol's own table.
std::string ItemLine(char kind, const std::string& name28, int32_t quantity, char decimals, const std::string& unit4,
                     int32_t price, char letter, int32_t value) {
    return std::string{ESC, 0x06, kind} + name28 + "0" + Int32(quantity) + std::string(1, decimals) + unit4 +
           Int32(price) + std::string{ESC, letter} + Int32(value);
}

// A receipt end as the simulator decodes it, then the receipt counter read
// until two reads agree.
std::vector<std::string> EndAndCounter(const std::string& end) { return {end, "receipt-number", "receipt-number"}; }

// The simulator's books after cash receipts of `hundredths` at 23 %.
std::string BooksAtA(long long hundredths) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return std::string("ok A=") + amount + " B=0.00 C=0.00 D=0.00 E=0.00 F=0.00 G=0.00 total=" + amount;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
        text += hex;
    }
    return text;
}

// ---- Without a session --------------------------------------------------------------

TEST(DrvPaxIdentityTest, PropertiesParametersAndListTexts) {
    TKLVDriverHost host(driver_test::PluginPath("drvpax"));
    const std::pair<int, const char*> properties[] = {
        {1, "Elzab FP600"}, {2, "DF_FP600"}, {3, "FP600A 3.8"}, {4, ""},    {501, "0"}, {502, "0"}, {503, "0"},
        {504, "0"},         {505, "100"},    {506, "7"},        {507, "0"}, {508, "1"}, {509, "0"}, {510, ""},
    };
    for (const auto& [code, text] : properties) EXPECT_EQ(host.Wlasciwosci(code), text) << code;

    const TKLVParameterAnswer port = host.Parametr(501, 0);
    EXPECT_EQ(port.Kind, 2);
    EXPECT_EQ(port.Name, "PortDF");
    EXPECT_EQ(port.Description, "Port drukarki");
    EXPECT_EQ(port.Default, "COM1");
    EXPECT_EQ(port.Flag, 0);
    for (const auto& [group, index] : {std::pair{501, 1}, {502, 0}, {501, -1}})
        EXPECT_EQ(host.Parametr(group, index).Kind, 0) << group << "/" << index;

    struct Case {
        const char* setting;
        int index;
        int result;
        const char* text;
    };
    const Case lists[] = {
        {"PortDF", 0, 1, "COM1"},
        {"PortDF", 8, 1, "COM9"},
        {"PortDF", 9, 0, TKLVDriverHost::Untouched},
        {"portdf", 0, 0, TKLVDriverHost::Untouched},
        {"SpeedDF", 0, 0, TKLVDriverHost::Untouched},
    };
    for (const Case& c : lists) {
        AnsiString text;
        EXPECT_EQ(host.TekstListyParametru(c.setting, c.index, text), c.result) << c.setting << c.index;
        EXPECT_EQ(text, c.text) << c.setting << c.index;
    }
}

// ---- Against the simulator ------------------------------------------------------------

class DrvPaxTest : public ::testing::Test {
protected:
    explicit DrvPaxTest(std::vector<std::string> simOptions = {})
        : Scratch("drvpax"), Sim(WithCtsFile(std::move(simOptions))), Host(driver_test::PluginPath("drvpax")) {}

    std::vector<std::string> WithCtsFile(std::vector<std::string> options) {
        options.insert(options.begin(), {"--cts-file", CtsFile()});
        return options;
    }
    std::string CtsFile() const { return (Scratch.Path / "cts").string(); }

    void SetUp() override {
        TMSerialPort::SetPortPath("COM4", Sim.Path);
        ::setenv("BRASSEL_MODEM_COM4", CtsFile().c_str(), 1);
        Host.SetSettings({{"PortDF", "COM4"}});
        Host.SetCashier(3, "Anna", 0);
        Host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, 2200, 0, 0});
        Host.RejestrujBiblioteke(11);
        Host.RejestrujCallbacks();
        if (FastClock) Saved = SetClockSource({.Tick = &FastTick, .Sleep = &FastSleep});
    }
    void TearDown() override {
        if (Session) Host.DFZamknijSesje(Session);
        if (FastClock) SetClockSource(Saved);
        ::unsetenv("BRASSEL_MODEM_COM4");
        TMSerialPort::SetPortPath("COM4", "");
    }

    void Open() {
        Session = Host.DFOtworzSesje(5);
        ASSERT_NE(Session, nullptr) << LastError();
        Sim.Commands();  // the opening's model query
    }

    std::string LastError() const { return Host.Errors().empty() ? "(none)" : Host.Errors().back().Text; }

    void Begin() {
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
        Sim.Commands();
    }

    TScratchDir Scratch;
    TFp600Sim Sim;
    TKLVDriverHost Host;
    void* Session = nullptr;
    bool FastClock = true;
    TClockSource Saved;
};

TEST_F(DrvPaxTest, OpeningReadsTheSettingTheRatesAndTheModel) {
    Open();
    EXPECT_EQ(Host.SettingRequests(), std::vector<AnsiString>{"PortDF"});
    EXPECT_EQ(Host.RateRequests(), 1);
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvPaxTest, AReceiptFieldByField) {
    Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
    // The receipt counter as the receipt begins, read until two reads agree.
    const std::vector<std::string> opening{"status1", "status2", "receipt-number", "receipt-number", "begin"};
    EXPECT_EQ(Sim.Decoded(), opening);

    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "kg", 2300, 2.5L, 3.98L, 0), 1) << LastError();
    std::vector<TFp600Command> sent = Sim.Commands();
    ASSERT_EQ(sent.size(), 3u);
    const std::string ser = ItemLine(0x20, "Ser......." + std::string(18, ' '), 25, 1, "  kg", 398, 'A', 995);
    EXPECT_EQ(sent[0].Bytes, ser) << Hex(sent[0].Bytes) << "\n" << Hex(ser);
    EXPECT_EQ(sent[0].Bytes.size(), 51u);
    EXPECT_EQ(sent[1].Decoded, "status1");

    // Ten significant letters need no dots; ż is 0xBE in code page 852.
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, Ansi("Chleb żytni").c_str(), "szt", 800, 1, 4.50L, 0), 1);
    sent = Sim.Commands();
    const std::string chleb = ItemLine(0x20, "Chleb \xBEytni" + std::string(17, ' '), 1, 0, " szt", 450, 'B', 450);
    EXPECT_EQ(sent[0].Bytes, chleb) << Hex(sent[0].Bytes);

    // A storno differs from its sale in the third byte only.
    ASSERT_EQ(Host.DFAnulowanieSprzedazyTowaru(Session, "Ser", "kg", 2300, 2.5L, 3.98L, 0), 1);
    sent = Sim.Commands();
    ASSERT_EQ(sent.size(), 1u);  // no status check after a storno
    EXPECT_EQ(sent[0].Bytes, (std::string{ESC, 0x06, 0x2D} + ser.substr(3)));

    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Mleko", "l", 500, 1.2346L, 10, 0), 1);
    sent = Sim.Commands();
    EXPECT_EQ(sent[0].Decoded,
              "sale name='Mleko.....                  ' qty=1235/3 unit='   l' price=1000 vat=C value=1235");

    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 50, 0, 0, 0, 77), 1) << LastError();
    // 4.50 + 12.35 = 16.85 on the receipt; 50.00 paid, 33.15 change; then
    // the receipt counter, which tells the receipt booked.
    EXPECT_EQ(Sim.Decoded(),
              EndAndCounter("end total=1685 lines=1685 [30]'     50.00 zł' [31]'        33.15 zł' [3C]'77'"));
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0);
}

TEST_F(DrvPaxTest, TheChangeLineOnlyWhenThereIsChange) {
    Open();
    struct Case {
        long double price, paid;
        const char* end;
    };
    const Case cases[] = {
        {42.30L, 50, "end total=4230 lines=4230 [30]'     50.00 zł' [31]'         7.70 zł' [3C]'-5'"},
        {42.30L, 42.30L, "end total=4230 lines=4230 [30]'     42.30 zł' [3C]'-5'"},
        // A payment wider than its field widens the line.
        {42.30L, 12345678.9L, "end total=4230 lines=4230 [30]'12345678.90 zł' [31]'  12345636.60 zł' [3C]'-5'"},
    };
    for (const Case& c : cases) {
        Begin();
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Kawa ziarnista", "op", 2300, 1, c.price, 0), 1) << LastError();
        Sim.Commands();
        ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, c.paid, 0, 0, 0, -5), 1) << LastError();
        EXPECT_EQ(Sim.Decoded(), EndAndCounter(c.end));
    }
}

// The printer takes no discount, so the driver folds each line's discount
// or surcharge into its price: the printer's total is the sale to the grosz.
TEST_F(DrvPaxTest, DiscountsAreFoldedIntoTheLinesSoThePrintersTotalIsTheSale) {
    Open();
    const struct {
        const char* what;
        long double quantity, price, discount;
        bool storno;
        std::vector<std::string> sent;  // the item lines, decoded
    } lines[] = {
        {"a discount that divides",
         2,
         3.49L,
         0.50L,
         false,
         {"sale name='Kawa......                  ' qty=2/0 unit=' szt' price=324 vat=A value=648"}},
        // 2.99 for three: 1.00 each would be 3.00.
        {"a discount that does not divide",
         3,
         1,
         0.01L,
         false,
         {"sale name='Kawa......                  ' qty=2/0 unit=' szt' price=100 vat=A value=200",
          "sale name='Kawa......                  ' qty=1/0 unit=' szt' price=99 vat=A value=99"}},
        {"a weighed line",
         0.25L,
         39.90L,
         1,
         false,
         {"sale name='Kawa......                  ' qty=25/2 unit=' szt' price=3592 vat=A value=898"}},
        {"a surcharge",
         1,
         2,
         -0.25L,
         false,
         {"sale name='Kawa......                  ' qty=1/0 unit=' szt' price=225 vat=A value=225"}},
        {"its storno",
         1,
         2,
         -0.25L,
         true,
         {"storno name='Kawa......                  ' qty=1/0 unit=' szt' price=225 vat=A value=225"}},
    };
    Begin();
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        const int answer =
            line.storno ? Host.DFAnulowanieSprzedazyTowaru(Session, "Kawa", "szt", 2300, line.quantity, line.price,
                                                           line.discount)
                        : Host.DFSprzedazTowaru(Session, "Kawa", "szt", 2300, line.quantity, line.price, line.discount);
        ASSERT_EQ(answer, 1) << LastError();
        std::vector<std::string> sent;
        for (const std::string& decoded : Sim.Decoded()) {
            if (decoded.rfind("status", 0) != 0) sent.push_back(decoded);
        }
        EXPECT_EQ(sent, line.sent);
    }
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 20, 0, 0, 0, 9), 1) << LastError();
    // 6.48 + 2.99 + 8.98 + 2.25 - 2.25 = 18.45.
    EXPECT_EQ(Sim.Decoded(),
              EndAndCounter("end total=1845 lines=1845 [30]'     20.00 zł' [31]'         1.55 zł' [3C]'9'"));
}

// The twenty-line receipt of every driver: five rates, fractional
// quantities, discounts and surcharges, and the printer's total is the sale.
TEST_F(DrvPaxTest, TheTwentyLineReceiptIsTheSaleToTheGrosz) {
    const short rates[] = {2300, 800, 500, 0, -1};
    Open();
    Begin();
    long long total = 0;
    for (const driver_test::TLine& line : driver_test::TwentyLines()) {
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Towar", "szt", rates[line.Rate], line.Quantity / 1000.0L,
                                        line.Price / 100.0L, line.Discount / 100.0L),
                  1)
            << LastError();
        total += driver_test::Value(line);
    }
    for (const std::string& decoded : Sim.Decoded()) EXPECT_EQ(decoded.find("BAD"), std::string::npos) << decoded;
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, total / 100.0L, 0, 0, 0, 1), 1) << LastError();
    const std::string sale = std::to_string(total);
    const std::vector<std::string> end = Sim.Decoded();
    ASSERT_EQ(end.size(), 3u);
    EXPECT_EQ(end[0].rfind("end total=" + sale + " lines=" + sale + " ", 0), 0u) << end[0];
}

TEST_F(DrvPaxTest, NamesAreCutPaddedAndCleaned) {
    Open();
    Begin();
    struct Case {
        const char* name;
        std::string field;
    };
    const Case cases[] = {
        {"Bardzo dluga nazwa towaru ktora nie miesci sie", "Bardzo dluga nazwa towaru kt"},
        {"     ", ".........." + std::string(18, ' ')},
        {"A\tB\x01"
         "C\r\n",
         "A B C......." + std::string(16, ' ')},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, c.name, "", 2300, 1, 1, 0), 1) << LastError();
        const std::vector<TFp600Command> sent = Sim.Commands();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].Bytes.substr(3, 28), c.field) << c.name;
        EXPECT_EQ(sent[0].Decoded.find("BAD"), std::string::npos) << sent[0].Decoded;
    }
}

TEST_F(DrvPaxTest, VatLettersFollowTheRateTableAndAnUnknownRateIsRefused) {
    Open();
    Begin();
    const std::pair<short, char> letters[] = {{2300, 'A'}, {800, 'B'}, {500, 'C'}, {0, 'D'}, {2200, 'F'}, {-1, 'E'}};
    for (const auto& [rate, letter] : letters) {
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", rate, 1, 1, 0), 1) << LastError();
        const std::vector<TFp600Command> sent = Sim.Commands();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].Bytes[46], letter) << rate;
    }
    // Not booked in the last group: refused before anything of the line
    // goes, and the receipt is cancelled on the printer.
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 700, 1, 1, 0), 0);
    EXPECT_EQ(LastError(), Ansi("Niezdefiniowana stawka VAT"));
    EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{"cancel"});
}

TEST_F(DrvPaxTest, AFiveGroupPrinterSearchesFourRates) {
    Sim.Control("model 02 ack");
    Open();
    Begin();
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 0, 1, 1, 0), 1) << LastError();
    EXPECT_EQ(Sim.Commands()[0].Bytes[46], 'D');
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2200, 1, 1, 0), 0);
    EXPECT_EQ(LastError(), Ansi("Niezdefiniowana stawka VAT"));
}

TEST(DrvPaxNoRatesTest, WithoutTheRateCallbackOnlyTheExemptRateIsKnown) {
    TScratchDir scratch("drvpax-norates");
    TFp600Sim sim;
    TKLVDriverHost host(driver_test::PluginPath("drvpax"));
    host.SetSettings({{"PortDF", sim.Path}});
    host.RejestrujBiblioteke(12);
    for (const int type : {6, 7, 8, 9, 34}) host.RejestrujCallback(type);
    void* session = host.DFOtworzSesje(1);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(host.DFSprzedazTowaru(session, "Ser", "", 0, 1, 1, 0), 0);
    EXPECT_EQ(host.Errors().back().Text, Ansi("Niezdefiniowana stawka VAT"));
    EXPECT_EQ(host.DFSprzedazTowaru(session, "Ser", "", -1, 1, 1, 0), 0);  // cancelled: no receipt open
    EXPECT_EQ(host.Errors().back().Text, Ansi("Paragon nie został otwarty"));
    host.DFZamknijSesje(session);
}

TEST_F(DrvPaxTest, ReceiptOrderIsKept) {
    Open();
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2300, 1, 1, 0), 0);
    EXPECT_EQ(LastError(), Ansi("Paragon nie został otwarty"));
    EXPECT_EQ(Host.DFZakonczenieTransakcji(Session, 1, 0, 0, 0, 1), 0);
    EXPECT_EQ(LastError(), Ansi("Paragon nie został otwarty"));
    EXPECT_TRUE(Sim.Commands().empty());  // no receipt begun: nothing to cancel
    Begin();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 0);
    EXPECT_EQ(LastError(), Ansi("Poprzedni paragon nie został zamknięty"));
    for (const int returned : {0, 1}) {
        EXPECT_EQ(Host.DFSprzedazOpakowania(Session, "Butelka", 1, 0.5L, returned), 0);
        EXPECT_EQ(LastError(), Ansi("Drukarka nie obsługuje opakowań"));
    }
    // The first refused deposit cancelled the open receipt on the printer.
    EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{"cancel"});
    // The cancel goes out even with no receipt open.
    EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(Session), 1);
    EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{"cancel"});
}

// A begin the printer did not acknowledge, whether it never reached the
// printer, reached it and lost only its answer, or was refused: the host
// is told, no receipt is open on either side, and the next begin prints
// the receipt once.
TEST_F(DrvPaxTest, ABeginThePrinterDidNotAcknowledgeLeavesNoReceiptOpen) {
    Open();
    struct Case {
        const char* what;
        const char* control;
        std::string error;
    };
    const Case cases[] = {
        {"the begin lost on the line", "drop 21", Ansi("Błąd odczytu znaku z portu drukarki")},
        {"its acknowledgement lost", "mute 21", Ansi("Błąd odczytu znaku z portu drukarki")},
        {"the begin refused", "nak 1", Ansi("Drukarka nie może teraz wykonać rozkazu")},
    };
    long long booked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int before = 0, after = 0, daily = 0;
        ASSERT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, before, daily), 1) << LastError();
        ASSERT_EQ(Sim.Control(c.control), "ok");
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 0);
        EXPECT_EQ(LastError(), c.error);
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0) << LastError();
        EXPECT_EQ(Sim.Control("state").rfind("ok open=0", 0), 0u);
        Sim.Commands();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2300, 1, 1, 0), 1) << LastError();
        ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 1, 0, 0, 0, 1), 1) << LastError();
        booked += 100;
        EXPECT_EQ(Sim.Control("books"), BooksAtA(booked));
        ASSERT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, after, daily), 1) << LastError();
        EXPECT_EQ(after, before + 1);
    }
}

// The printer answers no item line, and it acknowledges an end whose total
// is not the one its lines come to, booking nothing: the end answers 1
// exactly when the printer's receipt counter shows the receipt booked, and
// the counter is asked again where the line lost its reply. An
// acknowledged end has closed the receipt on the printer, booked or not, so
// no cancel follows it; nor does one the counter shows booked.
TEST_F(DrvPaxTest, AReceiptEndCountsOnlyWhenThePrinterBookedIt) {
    Open();
    const std::string notBooked = Ansi("Drukarka nie zaksięgowała paragonu");
    constexpr int BeforeTheEnd = 3;
    struct Case {
        const char* what;
        const char* control;
        int before;  // the line the control goes before, or BeforeTheEnd
        int answer;
        std::string error;
    };
    const Case cases[] = {
        {"a sale line lost on the line", "drop 06", 1, 0, notBooked},
        {"a storno line lost on the line", "drop 06", 2, 0, notBooked},
        // The low byte of the total flipped: the printer reads 2.01.
        {"the end's total garbled on the line", "garble 07 2", BeforeTheEnd, 0, notBooked},
        {"the end's acknowledgement lost", "mute 07", BeforeTheEnd, 1, ""},
        // The line out for two answers: the counter, asked again, tells.
        {"the end's acknowledgement and the first counter reply lost", "lose-answers 2", BeforeTheEnd, 1, ""},
        {"nothing lost", "", BeforeTheEnd, 1, ""},
    };
    // 2.00 + 1.00 - 1.00: the receipt comes to 2.00.
    const auto receipt = [&](const Case* c) {
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
        const auto strike = [&](int at) {
            if (c && *c->control && c->before == at) EXPECT_EQ(Sim.Control(c->control), "ok");
        };
        strike(0);
        EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2300, 1, 2, 0), 1) << LastError();
        strike(1);
        EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Mleko", "", 2300, 1, 1, 0), 1) << LastError();
        strike(2);
        EXPECT_EQ(Host.DFAnulowanieSprzedazyTowaru(Session, "Mleko", "", 2300, 1, 1, 0), 1) << LastError();
        strike(BeforeTheEnd);
        return Host.DFZakonczenieTransakcji(Session, 2, 0, 0, 0, 1);
    };
    long long booked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host.ClearMessages();
        EXPECT_EQ(receipt(&c), c.answer);
        EXPECT_EQ(Host.Errors().empty() ? "" : LastError(), c.error);
        const std::vector<std::string> sent = Sim.Decoded();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "cancel"), 0);
        booked += c.answer == 1 ? 200 : 0;
        EXPECT_EQ(Sim.Control("books"), BooksAtA(booked));
        EXPECT_EQ(Sim.Control("state").rfind("ok open=0", 0), 0u);
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0) << LastError();
        // The next receipt prints as any other.
        Host.ClearMessages();
        EXPECT_EQ(receipt(nullptr), 1) << LastError();
        booked += 200;
        EXPECT_EQ(Sim.Control("books"), BooksAtA(booked));
        Sim.Commands();
    }
}

// The printer has printed the receipt whose end it acknowledged: a receipt
// counter reply lost after the acknowledgement must not fail the end, or the
// cashier rings the receipt up again and the day counts it twice. The counter
// is asked once more; where it never answers, the end stands on the
// acknowledgement and the host is warned that the booking went unconfirmed.
TEST_F(DrvPaxTest, ACounterReplyLostAfterAnAcknowledgedEndLeavesTheReceiptPrinted) {
    Open();
    const std::string unconfirmed = Ansi(
        "Drukarka potwierdziła zakończenie paragonu, ale nie podała licznika paragonów: zaksięgowania paragonu nie "
        "potwierdzono");
    struct Case {
        const char* what;
        std::vector<std::string> controls;  // just before the end
        bool warned;
    };
    const Case cases[] = {
        {"the counter's question lost on the line", {"drop 66"}, false},
        {"the counter's answer lost", {"mute 66"}, false},
        // The simulator mutes one command byte at a time: the later mute
        // replaces the end's, so the end is acknowledged.
        {"the end's mute replaced by the counter's", {"mute 07", "mute 66"}, false},
        {"every counter answer lost", {"mute 66 1000"}, true},
    };
    long long booked = 0;
    const auto sale = [&] {
        Begin();
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2300, 1, 2, 0), 1) << LastError();
        Sim.Commands();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int before = 0, after = 0, daily = 0;
        ASSERT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, before, daily), 1) << LastError();
        sale();
        Host.ClearMessages();
        for (const std::string& control : c.controls) ASSERT_EQ(Sim.Control(control), "ok");
        EXPECT_EQ(Host.DFZakonczenieTransakcji(Session, 2, 0, 0, 0, 1), 1) << LastError();
        ASSERT_EQ(Sim.Control("mute 66 0"), "ok");
        EXPECT_TRUE(Host.Errors().empty()) << LastError();
        std::vector<std::string> infos;
        for (const TKLVHostMessage& info : Host.Infos()) infos.push_back(info.Text);
        EXPECT_EQ(infos, c.warned ? std::vector<std::string>{unconfirmed} : std::vector<std::string>{});
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0) << LastError();
        const std::vector<std::string> sent = Sim.Decoded();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "cancel"), 0);
        booked += 200;
        EXPECT_EQ(Sim.Control("books"), BooksAtA(booked));
        ASSERT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, after, daily), 1) << LastError();
        EXPECT_EQ(after, before + 1);
        // The next receipt prints as any other.
        sale();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(Session, 2, 0, 0, 0, 1), 1) << LastError();
        booked += 200;
        EXPECT_EQ(Sim.Control("books"), BooksAtA(booked));
        Sim.Commands();
    }
}

// An end whose acknowledgement never came, the printer silent from then on:
// nothing tells whether it printed the receipt. The end answers 0, asking
// for the printer to be checked before the receipt is rung again, after
// the counter was asked twice; the cancel then goes out, which closes a
// receipt the end never reached and finds nothing to close after one the
// printer booked.
TEST_F(DrvPaxTest, AnUnansweredEndThePrinterIsSilentAfterAsksForThePrinterToBeChecked) {
    Open();
    const std::string checkThePrinter = Ansi(
        "Drukarka nie potwierdziła zakończenia paragonu i nie podała licznika paragonów: paragon mógł zostać "
        "wydrukowany, sprawdź drukarkę przed ponownym nabiciem paragonu");
    const std::string end = "end total=200 lines=200 [30]'      2.00 zł' [3C]'1'";
    struct Case {
        const char* what;
        std::vector<std::string> controls;  // just before the end
        std::string endRecord;
        long long booked;
    };
    const Case cases[] = {
        {"the end booked, its answer and all after it lost", {"silent"}, end, 200},
        {"the end lost on the line, the printer silent after it", {"drop 07", "silent"}, "lost", 0},
    };
    const auto sale = [&] {
        Begin();
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2300, 1, 2, 0), 1) << LastError();
        Sim.Commands();
    };
    long long booked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sale();
        Host.ClearMessages();
        for (const std::string& control : c.controls) ASSERT_EQ(Sim.Control(control), "ok");
        EXPECT_EQ(Host.DFZakonczenieTransakcji(Session, 2, 0, 0, 0, 1), 0);
        std::vector<std::string> errors;
        for (const TKLVHostMessage& error : Host.Errors()) errors.push_back(error.Text);
        EXPECT_EQ(errors, std::vector<std::string>{checkThePrinter});
        EXPECT_TRUE(Host.Infos().empty());
        ASSERT_EQ(Sim.Control("talk"), "ok");
        EXPECT_EQ(Sim.Decoded(), (std::vector<std::string>{c.endRecord, "receipt-number", "receipt-number", "cancel"}));
        booked += c.booked;
        EXPECT_EQ(Sim.Control("books"), BooksAtA(booked));
        EXPECT_EQ(Sim.Control("state").rfind("ok open=0", 0), 0u);
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0) << LastError();
        // The next receipt prints as any other.
        sale();
        Host.ClearMessages();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(Session, 2, 0, 0, 0, 1), 1) << LastError();
        booked += 200;
        EXPECT_EQ(Sim.Control("books"), BooksAtA(booked));
        Sim.Commands();
    }
}

// The receipt counter has 16 bits: a receipt that takes it from 0xFFFF
// round to 0 was booked as any other.
TEST_F(DrvPaxTest, AReceiptThatWrapsTheCounterCounts) {
    ASSERT_EQ(Sim.Control("receipt-numbers 0xFFFF"), "ok");
    Open();
    Begin();
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2300, 1, 2, 0), 1) << LastError();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(Session, 2, 0, 0, 0, 1), 1) << LastError();
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    EXPECT_EQ(Sim.Control("books"), BooksAtA(200));
    int receipt = -1, daily = -1;
    ASSERT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, receipt, daily), 1) << LastError();
    EXPECT_EQ(receipt, 1);
}

TEST_F(DrvPaxTest, ASaleLineThePrinterRefusesIsCancelledOnThePrinter) {
    Open();
    Begin();
    Sim.Control("status 00 02");
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "", 2300, 1, 1, 0), 0);
    EXPECT_EQ(LastError(), Ansi("Brak papieru"));
    EXPECT_EQ(Sim.Decoded(),
              (std::vector<std::string>{
                  "sale name='Ser.......                  ' qty=1/0 unit='    ' price=100 vat=A value=100", "status1",
                  "status2", "cancel"}));
    EXPECT_EQ(Sim.Control("state"), "ok open=0 total=100");
    Sim.Control("status 00 00");
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0);
}

// The status check's cases, each through a refused finish-printing command
// (NAK, then the two status bytes).
TEST_F(DrvPaxTest, TheStatusCheckReportsBitsInOrder) {
    Open();
    struct Case {
        const char* status;
        bool receiptOpen;
        std::string expected;
    };
    const std::string cannot = Ansi("Drukarka nie może teraz wykonać rozkazu");
    const Case cases[] = {
        {"00 02", false, Ansi("Brak papieru")},
        {"00 00", false, cannot},
        {"02 00", false, cannot},  // busy for good: ten waits, then nothing to report
        {"00 01", false, Ansi("W buforze drukowania są znaki do wydrukowania")},
        {"00 08", false, cannot},
        {"00 10", false, cannot},
        {"00 10", true, Ansi("Nastąpiło unieważnienie paragonu")},
        {"0D 86", false,
         Ansi("Brak wolnego miejsca w bazie kontrolnej nazw i stawek\r\n"
              "W pamięci fiskalnej zostało mniej niż 30 rekordów do zapisania\r\n"
              "Nie został wykonany raport dobowy za poprzedni dzień sprzedaży\r\n"
              "Brak papieru\r\nAwaria drukarki\r\nBrak komunikacji z kontrolerem drukarki")},
    };
    for (const Case& c : cases) {
        Sim.Control("status 00 00");
        if (c.receiptOpen) Begin();
        Sim.Control(std::string("status ") + c.status);
        Sim.Control("nak 1");
        EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 0) << c.status;
        EXPECT_EQ(LastError(), c.expected) << c.status;
        const std::vector<std::string> sent = Sim.Decoded();
        const auto statusRequests = std::count(sent.begin(), sent.end(), "status1");
        const bool waits = std::string(c.status) == "02 00" || std::string(c.status) == "00 01";
        EXPECT_EQ(statusRequests, waits ? 11 : 1) << c.status;
        if (c.receiptOpen) Host.DFAnulowanieBiezacegoParagonu(Session), Sim.Commands();
    }
}

TEST_F(DrvPaxTest, AnAcknowledgementAfterNoiseAndTooMuchNoise) {
    Open();
    Sim.Control("noise 9");
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 1) << LastError();
    Sim.Control("noise 10");
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd odpowiedzi drukarki"));
}

TEST_F(DrvPaxTest, ThePrinterSilentGivesTheReadError) {
    Open();
    Sim.Control("silent");
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd odczytu znaku z portu drukarki"));
}

TEST_F(DrvPaxTest, TheModelByteDecidesTheGroupsOrFailsTheOpening) {
    struct Case {
        const char* model;
        bool opens;
        std::vector<int> states;
        std::vector<short> rates;
    };
    Sim.Control("rates 2300,800,-,500,2200,0");
    const Case cases[] = {
        {"02 ack", true, {1, 1, 0, 1, 1, 0, 0}, {2300, 800, 0, 500, -1, 0, 0}},
        {"11 noack", true, {1, 1, 0, 1, 1, 1, 1}, {2300, 800, 0, 500, 2200, 0, -1}},
        {"03 ack", false, {}, {}},
    };
    for (const Case& c : cases) {
        Sim.Control(std::string("model ") + c.model);
        void* session = Host.DFOtworzSesje(1);
        EXPECT_EQ(session != nullptr, c.opens) << c.model;
        if (!session) {
            EXPECT_EQ(LastError(), Ansi("Błąd inicjacji portu"));
            continue;
        }
        std::array<int, 7> states;
        std::array<short, 7> rates;
        states.fill(9);
        rates.fill(9);
        ASSERT_EQ(Host.DFSciagnijStawki(session, states, rates), 1) << LastError();
        EXPECT_EQ(std::vector<int>(states.begin(), states.end()), c.states) << c.model;
        EXPECT_EQ(std::vector<short>(rates.begin(), rates.end()), c.rates) << c.model;
        Host.DFZamknijSesje(session);
    }
}

TEST_F(DrvPaxTest, PeriodicReportsSendTheDateDigitsOrNothing) {
    Open();
    ASSERT_EQ(Host.DFRaportOkresowyFiskalny(Session, "20240101", "20240131"), 1) << LastError();
    std::vector<TFp600Command> sent = Sim.Commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Bytes, std::string("\x1b\x28\x02\x04\x00\x01\x00\x01\x02\x04\x00\x01\x03\x01", 14));
    ASSERT_EQ(Host.DFRaportOkresowyPodsumowanie(Session, "20231231", "20240229"), 1);
    EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{"periodic-summary 231231-240229"});
    for (const auto& [from, to] : {std::pair{"2024011", "20240131"}, {"2024-1-1", "20240131"}, {"20240101", ""}}) {
        EXPECT_EQ(Host.DFRaportOkresowyFiskalny(Session, from, to), 0) << from << " " << to;
        EXPECT_EQ(LastError(), Ansi("Błędne daty"));
    }
    EXPECT_TRUE(Sim.Commands().empty());
    ASSERT_EQ(Host.DFRaportDobowyFiskalny(Session), 1);
    EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{"daily-report"});
}

TEST_F(DrvPaxTest, CashDocuments) {
    Open();
    ASSERT_EQ(Host.DFPokwitowanieWplaty(Session, 150, "Jan", Ansi("Wpłata").c_str(), "nieużywany"), 1) << LastError();
    std::vector<TFp600Command> sent = Sim.Commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Bytes, std::string("\x1bs2020Wp\x88"
                                         "ata\n40        150.00 z\x88\n5060Jan\n70\x1bQ"));
    ASSERT_EQ(Host.DFPokwitowanieWyplaty(Session, 150, "Jan", Ansi("Wpłata").c_str(), ""), 1) << LastError();
    sent = Sim.Commands();
    EXPECT_EQ(sent[0].Bytes, std::string("\x1bs3020Jan\n40       150.00 z\x88\n5060Wp\x88"
                                         "ata\n70\x1bQ"));
    EXPECT_EQ(sent[0].Decoded.find("BAD"), std::string::npos) << sent[0].Decoded;

    // Texts: cut at 20 characters, control bytes blanked.
    ASSERT_EQ(Host.DFPokwitowanieWplaty(Session, 1, "Dwadziescia piec znakow!!", "a\rb\nc", ""), 1);
    EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{"printout 2020:'a b c' 40=1.00 5060:'Dwadziescia piec zna' 70"});

    // An amount the 13-character cash-out field cannot hold goes nowhere.
    EXPECT_EQ(Host.DFPokwitowanieWyplaty(Session, 10000000000.0L, "Jan", "Anna", ""), 0);
    EXPECT_TRUE(Sim.Commands().empty());
    ASSERT_EQ(Host.DFPokwitowanieWplaty(Session, 10000000000.0L, "Jan", "Anna", ""), 1) << LastError();
    EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{"printout 2020:'Anna' 40=10000000000.00 5060:'Jan' 70"});
}

TEST_F(DrvPaxTest, TheShiftReportZeroesNegativeCashAndTellsTheHost) {
    Open();
    const std::array<long double, 11> amounts = {100, 0, -5, 0, 0, 0, 20, 0, 30, 5, -1};
    ASSERT_EQ(Host.DFZamkniecieZmianyKasjera(Session, amounts, 1, 0, 0, 2), 1) << LastError();
    EXPECT_EQ(Sim.Decoded(),
              std::vector<std::string>{"printout 501030=0.00 40=20.00 5060=20.00 7090=35.00 2131=-15.00 41=2.00 "
                                       "5161=-17.00 71:'' 81:'Anna' 02"});
    ASSERT_EQ(Host.Infos().size(), 1u);
    EXPECT_EQ(Host.Infos()[0].Text,
              Ansi("Przychód (100.00), Gotówka (-5.00), Stan kasy (-1.00). Ujemne kwoty zostały na raporcie "
                   "wyzerowane"));

    const std::array<long double, 11> positive = {100, 0, 80, 0, 0, 0, 0, 0, 0, 0, 80};
    ASSERT_EQ(Host.DFZamkniecieZmianyKasjera(Session, positive, 1, 0, 0, 80), 1);
    EXPECT_EQ(Host.Infos().size(), 1u);
}

TEST_F(DrvPaxTest, CountersAreReadUntilTwoReadsAgree) {
    Open();
    Sim.Control("receipt-numbers 0x12A");
    Sim.Control("daily-numbers 5,9,9");
    int receipt = -1, daily = -1;
    ASSERT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, receipt, daily), 1) << LastError();
    EXPECT_EQ(receipt, 299);
    EXPECT_EQ(daily, 10);
    const std::vector<std::string> sent = Sim.Decoded();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "receipt-number"), 2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "daily-number"), 3);

    Sim.Control("receipt-numbers moving");
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, receipt, daily), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd odpowiedzi drukarki"));
    const std::vector<std::string> moving = Sim.Decoded();
    EXPECT_EQ(std::count(moving.begin(), moving.end(), "receipt-number"), 30);
    EXPECT_EQ(receipt, 0);
}

TEST_F(DrvPaxTest, DrawersAndTheAnswersWithoutACommand) {
    Open();
    const std::pair<short, const char*> drawers[] = {
        {0, "drawer 0"}, {3, "drawer 3"}, {7, "drawer 1"}, {-1, "drawer 1"}};
    for (const auto& [drawer, sent] : drawers) {
        ASSERT_EQ(Host.DFOtwarcieSzuflady(Session, drawer), 1) << LastError();
        EXPECT_EQ(Sim.Decoded(), std::vector<std::string>{sent}) << drawer;
    }
    long double cash = 99;
    EXPECT_EQ(Host.DFPodajStanKasy(Session, cash), 1);
    EXPECT_EQ(cash, 0);
    TKLVRateTable table;
    table.States.fill(5);
    table.Rates.fill(5);
    table.VatAmounts.fill(5);
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(Session, table), 1);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(table.States[i], 0) << i;
        EXPECT_EQ(table.Rates[i], 0) << i;
        EXPECT_EQ(table.VatAmounts[i], 0) << i;
    }
    std::array<int, 7> states{};
    std::array<short, 7> rates{};
    EXPECT_EQ(Host.DFPodajStawki(Session, states, rates), 1);
    EXPECT_EQ(rates[0], 2300);
    EXPECT_EQ(Host.DFOtwarcieZmianyKasjera(Session), 1);
    EXPECT_EQ(Host.DFDrukujStanKasy(Session, 5), 1);
    EXPECT_TRUE(Sim.Commands().empty());
}

TEST_F(DrvPaxTest, IsAReceiptOpenWaitsForThePrintBufferToDrain) {
    Open();
    struct Case {
        const char* status;
        int answer;  // -1: fails
        int statusRequests;
    };
    const Case cases[] = {
        {"02 00", 1, 1}, {"00 00", 0, 1}, {"02 01", -1, 10}, {"00 40", -1, 10}, {"00 10", 0, 1},
    };
    for (const Case& c : cases) {
        Sim.Control(std::string("status ") + c.status);
        EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), c.answer < 0 ? 0 : c.answer) << c.status;
        if (c.answer < 0) {
            EXPECT_EQ(LastError(), Ansi("Nastąpiło zablokowanie papieru w drukarce")) << c.status;
        }
        const std::vector<std::string> sent = Sim.Decoded();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "status1"), c.statusRequests) << c.status;
    }
    Sim.Control("status 00 00");
    Begin();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 1);
    EXPECT_TRUE(Sim.Commands().empty());  // known open: the printer is not asked
}

TEST_F(DrvPaxTest, AnEmptyPortSettingFailsTheOpening) {
    Host.SetSettings({{"PortDF", ""}});
    EXPECT_EQ(Host.DFOtworzSesje(1), nullptr);
    EXPECT_EQ(LastError(), Ansi("Błąd inicjacji portu"));
}

// ---- CTS ----------------------------------------------------------------------------------

TEST_F(DrvPaxTest, CtsNeverHighFailsTheOpeningAndEveryCommandWithNothingSent) {
    Sim.Control("cts low");
    EXPECT_EQ(Host.DFOtworzSesje(1), nullptr);
    EXPECT_EQ(LastError(), Ansi("Błąd inicjacji portu"));
    EXPECT_TRUE(Sim.Commands().empty());

    Sim.Control("cts high");
    Open();
    Sim.Control("cts low");
    const uint32_t start = ClockTick();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd wysłania danych na port drukarki"));
    EXPECT_GE(ClockTick() - start, 5000u);  // the whole wait, on the test's clock
    EXPECT_TRUE(Sim.Commands().empty());
    EXPECT_EQ(Sim.Control("violations"), "ok 0");
}

TEST_F(DrvPaxTest, AnInProcessSourceGivesTheLineItsCts) {
    bool cts = true;
    TSerialLine::SetModemStatusSource(Sim.Path, [&] { return cts ? MS_CTS_ON : 0u; });
    Open();
    cts = false;
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd wysłania danych na port drukarki"));
    cts = true;
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 1) << LastError();
    TSerialLine::SetModemStatusSource(Sim.Path, nullptr);
}

TEST_F(DrvPaxTest, AFailedCancelStillForgetsTheReceipt) {
    bool cts = true;
    TSerialLine::SetModemStatusSource(Sim.Path, [&] { return cts ? MS_CTS_ON : 0u; });
    Open();
    Begin();
    cts = false;
    EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(Session), 0);
    EXPECT_EQ(LastError(), Ansi("Błąd wysłania danych na port drukarki"));
    cts = true;
    // No longer taken as open: the printer is asked.
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0);
    EXPECT_EQ(Sim.Decoded(), (std::vector<std::string>{"status1", "status2"}));
    TSerialLine::SetModemStatusSource(Sim.Path, nullptr);
}

TEST_F(DrvPaxTest, TextsComeFromTheHostsLanguage) {
    Host.SetLanguageString("drvpax_FunFP600", "DF_FP600GetErrMsreturn_00030", Ansi("Kein Papier"));
    Host.SetLanguageString("drvpax_DLLFP600", "KLVDLLPastrncpyopis", Ansi("Druckeranschluss"));
    Open();
    Sim.Control("status 00 02");
    Sim.Control("nak 1");
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 0);
    EXPECT_EQ(LastError(), "Kein Papier");
    EXPECT_EQ(Host.Parametr(501, 0).Description, "Druckeranschluss");
}

// On the real clock: the simulator's CTS pauses are real milliseconds.
class DrvPaxRealTimeTest : public DrvPaxTest {
protected:
    DrvPaxRealTimeTest() { FastClock = false; }
};

// A pseudo-terminal takes every byte at once, so a pause inside a frame is
// played by an in-process source, counted in the driver's own looks at CTS:
// after the 20th byte's look CTS stays low for 300 ms, or it falls at every
// other look. A byte may only follow a look that found CTS high, so the
// printer receives exactly as many bytes as there were such looks; a driver
// that sent into a low CTS would send more. (The simulator's time stamps
// cannot show the pause: on a busy machine it may read the whole frame at
// once.)
TEST_F(DrvPaxRealTimeTest, CtsLoweredInsideAFrameHoldsTheFrame) {
    Open();
    Begin();
    int looks = 0;
    int lowLooks = 0;
    int highLooks = 0;
    bool toggle = false;
    std::chrono::steady_clock::time_point lowUntil{};
    TSerialLine::SetModemStatusSource(Sim.Path, [&]() -> uint32_t {
        ++looks;
        const auto now = std::chrono::steady_clock::now();
        if (!toggle && looks == 20) lowUntil = now + std::chrono::milliseconds(300);
        const bool low = toggle ? looks % 2 == 0 : now < lowUntil;
        lowLooks += low ? 1 : 0;
        highLooks += low ? 0 : 1;
        return low ? 0u : MS_CTS_ON;
    });
    const auto bytesOf = [](const std::vector<TFp600Command>& commands) {
        int bytes = 0;
        for (const TFp600Command& c : commands) bytes += static_cast<int>(c.Bytes.size());
        return bytes;
    };
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "kg", 2300, 2.5L, 3.98L, 0), 1) << LastError();
    std::vector<TFp600Command> sent = Sim.Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].Bytes.size(), 51u);
    EXPECT_GT(lowLooks, 0);
    EXPECT_EQ(bytesOf(sent), highLooks) << "a byte went out after a look that found CTS low";

    toggle = true;
    looks = lowLooks = highLooks = 0;
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "kg", 2300, 2.5L, 3.98L, 0), 1) << LastError();
    sent = Sim.Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].Bytes.size(), 51u);
    EXPECT_GE(lowLooks, 51);  // every byte waited out one low look
    EXPECT_EQ(bytesOf(sent), highLooks) << "a byte went out after a look that found CTS low";
    TSerialLine::SetModemStatusSource(Sim.Path, nullptr);
}

// The simulator's own CTS through its state file: low after each command or
// each byte; the driver sends nothing into a low CTS.
TEST_F(DrvPaxRealTimeTest, TheSimulatorsCtsIsHonoured) {
    Open();
    Begin();
    for (const char* script : {"cts busy 100", "cts per-byte 3"}) {
        Sim.Control(script);
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "kg", 2300, 2.5L, 3.98L, 0), 1) << script << LastError();
        ASSERT_EQ(Host.DFDokonczenieDrukowania(Session), 1) << script << LastError();
        const std::vector<TFp600Command> sent = Sim.Commands();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].Bytes.size(), 51u) << script;
        EXPECT_EQ(Sim.Control("violations"), "ok 0") << script;
    }
}

// The mandated waits: the gap from a command's last byte to the next
// command's first, timed at the driver's own looks at CTS, each of which
// lets one byte go (CTS is always high here). The simulator's time stamps
// would not do: on a busy machine it may read a command's last byte late,
// which shortens the gap it sees.
TEST_F(DrvPaxRealTimeTest, TheWaitsBetweenCommands) {
    Open();
    std::vector<double> looksMs;
    const auto born = std::chrono::steady_clock::now();
    TSerialLine::SetModemStatusSource(Sim.Path, [&]() -> uint32_t {
        looksMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - born).count());
        return MS_CTS_ON;
    });
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1);
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Ser", "kg", 2300, 1, 1, 0), 1);
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 1, 0, 0, 0, 1), 1);
    ASSERT_EQ(Host.DFRaportDobowyFiskalny(Session), 1);
    const std::array<long double, 11> amounts = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(Host.DFZamkniecieZmianyKasjera(Session, amounts, 1, 0, 0, 1), 1);
    ASSERT_EQ(Host.DFPokwitowanieWplaty(Session, 1, "a", "b", ""), 1);
    ASSERT_EQ(Host.DFOtwarcieSzuflady(Session, 0), 1);
    TSerialLine::SetModemStatusSource(Sim.Path, nullptr);
    const std::vector<TFp600Command> sent = Sim.Commands();
    // Each command's first and last byte's look.
    std::vector<std::pair<double, double>> timed;
    std::size_t look = 0;
    for (const TFp600Command& c : sent) {
        ASSERT_FALSE(c.Bytes.empty());
        ASSERT_LE(look + c.Bytes.size(), looksMs.size()) << "fewer looks at CTS than bytes sent";
        timed.emplace_back(looksMs[look], looksMs[look + c.Bytes.size() - 1]);
        look += c.Bytes.size();
    }
    ASSERT_EQ(look, looksMs.size()) << "more looks at CTS than bytes sent";
    const auto gapAfter = [&](const std::string& decoded) {
        for (std::size_t i = 0; i + 1 < sent.size(); ++i) {
            if (sent[i].Decoded.rfind(decoded, 0) == 0) return timed[i + 1].first - timed[i].second;
        }
        return -1.0;
    };
    struct Case {
        const char* after;
        double ms;
    };
    const Case cases[] = {
        {"begin", 200},       // the acknowledgement's pause, then the next command
        {"sale", 250},        // then the status check
        {"end", 3500 + 200},  // the pause, then the acknowledgement's
        {"daily-report", 5000 + 200},
        {"printout 5010", 16000 + 200},
        {"printout 2020", 200 + 3500},
    };
    // The driver must wait at least the mandated time (less the timer's
    // granularity). A busy machine only ever adds to a real wait, so the
    // upper bound is the next longer pause of the table: a gap that reached
    // it waited a pause of the wrong kind.
    for (const Case& c : cases) {
        EXPECT_GE(gapAfter(c.after), c.ms - 20) << c.after;
        double longer = 0;
        for (const Case& other : cases)
            if (other.ms > c.ms + 1000 && (longer == 0 || other.ms < longer)) longer = other.ms;
        if (longer > 0) {
            EXPECT_LT(gapAfter(c.after), longer) << c.after;
        }
    }
}

// ---- The log in the program's folder ------------------------------------------------------

// klvhost-cli copied into a folder of the test's own, so that "DF.Dbg" there
// belongs to this test alone.
struct TProgramFolderRun {
    std::string Output;
    int Status = -1;
};

TProgramFolderRun RunCopiedHost(const std::filesystem::path& folder, const std::string& port,
                                const std::string& script) {
    const std::filesystem::path program = folder / "klvhost-cli";
    std::filesystem::copy_file(driver_test::BuildDir() + "/bin/klvhost-cli", program,
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "script.txt") << script;
    const std::string command = "LD_LIBRARY_PATH='" + driver_test::BuildDir() + "/bin' '" + program.string() + "' '" +
                                driver_test::PluginPath("drvpax") + "' --set PortDF='" + port + "' --script '" +
                                (folder / "script.txt").string() + "' 2>&1";
    TProgramFolderRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) run.Output.append(chunk, n);
    run.Status = ::pclose(pipe);
    return run;
}

TEST(DrvPaxLogTest, TheLogGoesToTheProgramsFolderAndAnUnwritableOneFailsTheOpening) {
    TScratchDir scratch("drvpax-log");
    TFp600Sim sim;
    const std::filesystem::path log = scratch.Path / "DF.Dbg";
    std::ofstream(log) << "earlier\n";
    const TProgramFolderRun run = RunCopiedHost(scratch.Path, sim.Path, "open\nbegin\nclose\n");
    EXPECT_NE(run.Output.find("begin -> 1"), std::string::npos) << run.Output;
    const std::string text = driver_test::ReadFile(log);
    EXPECT_EQ(text.rfind("earlier\n", 0), 0u);
    EXPECT_NE(text.find(std::string("\r\nPC: \r\n\x1b!\r\nDF: \r\n\x06")), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\r\nPC: \r\n\x1b\xff\r\nDF: \r\n\x06\x11")), std::string::npos);

    // Root writes through permissions; an immutable file it cannot.
    const std::string immutable = "chattr +i '" + log.string() + "' 2>/dev/null";
    if (std::system(immutable.c_str()) != 0) GTEST_SKIP() << "no immutable files here";
    const TProgramFolderRun refused = RunCopiedHost(scratch.Path, sim.Path, "open\nclose\n");
    std::system(("chattr -i '" + log.string() + "'").c_str());
    EXPECT_NE(refused.Output.find(AnsiToUtf8(Ansi("Błąd inicjacji portu"))), std::string::npos) << refused.Output;
}

}  // namespace

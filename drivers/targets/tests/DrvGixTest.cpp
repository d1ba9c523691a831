// drvgix through the driver host against the Thermal 39 variant of the
// printer simulator: the information reply with two to six rates, the short
// receipt end with its "NNx" cashier, no deposits, the bare daily report and
// the shift close that only logs the cashier out.

#include <array>

#include "drivers/targets/tests/ThermalFamilyTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

// The request has no check digits between its command and the terminator. The length of 7 includes
// the closing NUL.
const std::string InfoRequest("\x1bP#s\x1b\\\0", 7);
const std::string EightLines(8, '\r');

// The cashier is 1 Anna unless a test sets another, which gives "01x" in the receipt end. Frames
// pile up in the simulator until they are taken, so a test that checks only the end drains the
// earlier ones first.
class DrvGixTest : public ThermalFamilyTest {
protected:
    DrvGixTest() : ThermalFamilyTest("drvgix", "thermal39") {}
};

// Two bottles at 0.50 would make 11.00, but the total stays 10.00 and no deposit line or deposit
// flag goes out. The cashier shows as the two-digit number and "x" without the name, and the
// receipt number 15 is not sent.
TEST_F(DrvGixTest, TheReceiptEndsWithTheShortEndAndTheCashierAsNNx) {
    Host.SetCashier(7, "Anna", 0);
    void* session = Open();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    // Deposits are neither booked nor sent.
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 2, 0.5L, 0), 1);
    // Nine bottles are cancelled although two were passed in, and the other way round as well. The
    // call still returns 1, because deposits are not counted at all.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 9, 0.5L, 1), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1) << LastError();
    ExpectFrames({F("0$h"), Enq, L("1$lChleb\r1.000\rA/10.00/10.00/"), Enq, Enq,
                  F("0;0;0;0;1;0;0;0;0;0;1$x07x\r" + EightLines + "10.00/0.00/20.00/0.00/0.00/0.00/0.00/0.00/10.00/"),
                  Enq, Enq});
    ExpectNoFindings();
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=10.00 receipt=2 error=0");
}

// The change here is the cash less the total, 0 - 10 = -10.00, and the card does not count into
// it. The change flag is set for the negative amount too. In drvfam the card does count.
TEST_F(DrvGixTest, ACardOnlyReceiptSendsNoCashAndANegativeChange) {
    void* session = Open();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    Sim.Frames();
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(session, 0, 10, 0, 0, 2, 0, 0, 0, 0, "Bon"), 1) << LastError();
    ExpectFrames({Enq,
                  F("0;0;0;0;0;1;0;0;0;0;1$x01x\r" + EightLines + "10.00/0.00/0.00/10.00/0.00/0.00/0.00/0.00/-10.00/"),
                  Enq, Enq});
}

TEST_F(DrvGixTest, TheDailyReportHasNoParametersAndSilenceOnlyInforms) {
    void* session = Open();
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    ExpectFrames({F("#r"), Enq, Enq});
    EXPECT_EQ(Sim.Control("quiet-after-report 60000"), "ok");
    // The quiet printer is asked once after the report instead of twice. The call still succeeds,
    // and the host gets a message rather than an error.
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    ExpectFrames({F("#r"), Enq});
    EXPECT_EQ(LastInfo(), Ansi("Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki"));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    ExpectNoFindings();
}

// The log-out precedes the login, and neither frame holds an amount. The message about negative
// amounts is raised all the same, quoting the income, the cash and the cash state from places 0, 2
// and 10 of the array.
TEST_F(DrvGixTest, TheShiftCloseLogsTheCashierOutAndIn) {
    void* session = Open();
    const std::array<long double, 11> amounts{-5, 0, 80, 0, 0, 0, 0, 0, 0, 0, 110};
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, amounts, 3, 1, 2, 0), 1);
    ExpectFrames({F("0#kkasjera\rAnna\r"), Enq, F("0#qAnna\r       1\r")});
    EXPECT_EQ(LastInfo(), Ansi("Przychód (-5.00), Gotówka (80.00), Stan kasy (110.00). Ujemne kwoty zostały na "
                               "raporcie wyzerowane"));
    // Messages add up in the host, so the close with positive amounts is checked by a count that
    // does not grow.
    const std::size_t infos = Host.Infos().size();
    const std::array<long double, 11> positive{5, 0, 80, 0, 0, 0, 0, 0, 0, 0, 110};
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(session, positive, 3, 1, 2, 0, 20, 5, 4), 1);
    EXPECT_EQ(Host.Infos().size(), infos);
    ExpectNoFindings();
}

// Rates are in hundredths, so 23.00 reads as 2300. A place the reply does not fill gets 101 and
// state 0. The seventh place holds -1 and state 1 in each reply that is read, even one with two
// rates. With six rates the fifth place is -1 with state 1 and the sixth is 101 with state 0.
TEST_F(DrvGixTest, InformationRepliesWithOneToSevenRates) {
    struct {
        int count;
        bool parsed;
        std::array<short, 7> rates;
        std::array<int, 7> states;
    } cases[] = {
        {1, false, {}, {}},
        {2, true, {2300, 800, 101, 101, 101, 101, -1}, {1, 1, 0, 0, 0, 0, 1}},
        {4, true, {2300, 800, 500, 0, 101, 101, -1}, {1, 1, 1, 1, 0, 0, 1}},
        {6, true, {2300, 800, 500, 0, -1, 101, -1}, {1, 1, 1, 1, 1, 0, 1}},
        {7, false, {}, {}},
    };
    void* session = Open();
    EXPECT_EQ(Sim.Control("cash 123.45"), "ok");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Sim.Control("rate-count " + std::to_string(c.count)), "ok");
        std::array<int, KLV_RATE_COUNT> states{};
        std::array<short, KLV_RATE_COUNT> rates{};
        EXPECT_EQ(Host.DFSciagnijStawki(session, states, rates), c.parsed ? 1 : 0);
        long double cash = 0;
        EXPECT_EQ(Host.DFPodajStanKasy(session, cash), c.parsed ? 1 : 0);
        if (!c.parsed) {
            EXPECT_EQ(NewestError(), Ansi("Błędna odpowiedź drukarki"));
            // The rates, states and cash have no expected values after a failed call, so the round
            // ends once the error text is checked.
            continue;
        }
        EXPECT_EQ(cash, 123.45L);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(rates[i], c.rates[i]) << i;
            EXPECT_EQ(states[i], c.states[i]) << i;
        }
    }
    const Frames frames = Sim.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], InfoRequest);
    ExpectNoFindings();
}

// A refused cash-in is explained from the information reply. The first three replies fail in
// different ways: too many rates, a rate that is not a number, and 250 letters without any
// structure. Only the last is read, so only there does error 3 get its own text.
TEST_F(DrvGixTest, ARefusalWhoseReplyDoesNotReadIsAnError) {
    void* session = Open();
    struct {
        std::string script;
        const char* error;
    } cases[] = {
        {"rate-count 7", "Błędna odpowiedź drukarki"},  // the slash count picks no layout
        {"info-raw P1#X3;0;0;0;0;0;0;0;0/23.00/8.00/x/0.00/0.00/0.00/0.00/ABC", "Błędna odpowiedź drukarki"},
        {"info-raw " + std::string(250, 'A'), "Błędna odpowiedź drukarki"},
        {"rate-count 3", "Zła ilość parametrów"},  // read: the printer's own text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Sim.Control(c.script), "ok");
        EXPECT_EQ(Sim.Control("refuse 3"), "ok");
        EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 10, "", "", ""), 0);
        EXPECT_EQ(NewestError(), Ansi(c.error));
        Sim.Frames();
    }
}

}  // namespace

// drvely through the driver host against the DF-301 variant of the printer
// simulator: the receipt end "1;0$e" with its three-character cashier code,
// the cash and the total only; the undated daily report; the shift close as
// a log-out and login; the information reply with two to six rates.

#include <array>

#include "drivers/targets/tests/ThermalFamilyTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

// The explicit length of 10 keeps the closing NUL, which the std::string constructor for a plain C
// string would drop.
const std::string Report("\x1bP0#r9E\x1b\\\0", 10);

// Each test drives the exported DF calls through Host and compares what reached the simulator
// through Sim. ExpectFrames looks at the frames since the last take, so set-up traffic has to be
// drained before the step under test.
class DrvElyTest : public ThermalFamilyTest {
protected:
    DrvElyTest() : ThermalFamilyTest("drvely", "df301") {}

    void SetUp() override {
        ThermalFamilyTest::SetUp();
        // Cashier 7 Ewa is the source of "7Ew" in the receipt ends and of "Ewa" with the number
        // right-aligned to eight characters in the login frame.
        Host.SetCashier(7, "Ewa", 0);
    }

    // A receipt of one line of 12.50 begun; its frames taken.
    void* OneLineReceipt() {
        void* session = Open();
        // These are EXPECT checks because a gtest ASSERT cannot be used in a function that returns
        // a value. After a failed begin the test still gets its session and goes on.
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
        EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 12.5L, 0), 1);
        Sim.Frames();
        return session;
    }
};

// The total stays 12.50 in each row while only the first amount follows the cash argument. A card
// payment of the full 12.50 with no cash therefore still sends "0.00/12.50/". The last argument,
// 15, does not appear in the frame.
TEST_F(DrvElyTest, TheEndCarriesCashAndTotalOnlyWhateverElseIsPaid) {
    struct {
        long double cash, card, cheque, voucher;
        const char* amounts;
    } cases[] = {
        {20, 0, 0, 0, "20.00/12.50/"},
        // Card, cheque and voucher amounts are dropped: the printer's end has no place for them.
        {20, 3, 4, 5, "20.00/12.50/"},
        {0, 12.5L, 0, 0, "0.00/12.50/"},
        {-5, 0, 0, 0, "0.00/12.50/"},  // a negative cash amount goes out as 0.00
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amounts);
        void* session = OneLineReceipt();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, c.cash, c.card, c.cheque, c.voucher, 15), 1) << LastError();
        ExpectFrames({Enq, F(std::string("1;0$e7Ew\r") + c.amounts), Enq, Enq});
        // Twenty characters reach just past the cash amount and leave out the rest of the state
        // line. The simulator books the total of 12.50, not the 20.00 handed over.
        EXPECT_EQ(Sim.Control("state").substr(0, 20), "ok open=0 cash=12.50");
        // The simulator keeps its cash between sessions. Without this reset the second round would
        // read 25.00 instead of 12.50.
        EXPECT_EQ(Sim.Control("cash 0"), "ok");
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

// The code is exactly three characters: 7 with Ewa gives "7Ew", 1234 is cut to "123", and 5
// without a name is padded to "5  ". The one-letter name of cashier 12 is not taken, and a space
// stands in its place.
TEST_F(DrvElyTest, TheCashierCode) {
    struct {
        int number;
        const char* name;
        const char* code;
    } cases[] = {{12, "X", "12 "}, {5, "", "5  "}, {1234, "Anna", "123"}, {7, "Ewa", "7Ew"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Host.SetCashier(c.number, c.name, 0);
        void* session = OneLineReceipt();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 1), 1) << LastError();
        ExpectFrames({Enq, F(std::string("1;0$e") + c.code + "\r20.00/12.50/"), Enq, Enq});
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

// The last argument of a deposit call tells issued (0) from returned (1). Six bottles at 0.50 add
// 3.00 and one returned crate takes off 1.00, so 10.00 + 3.00 - 1.00 gives the 12.00 in the end
// frame.
TEST_F(DrvElyTest, DepositsCountIntoTheTotal) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 6, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Kosz", 1, 1, 1), 1);
    Sim.Frames();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 1), 1) << LastError();
    ExpectFrames({Enq, F("1;0$e7Ew\r20.00/12.00/"), Enq, Enq});
    ExpectNoFindings();
}

TEST_F(DrvElyTest, TheEuroAndFullEndsFoldIntoTheCash) {
    void* session = OneLineReceipt();
    // The cash field is 10 in cash plus the 5 paid in euro, 15.00. The card amount of 1 is dropped
    // as in the plain end.
    EXPECT_EQ(Host.DFZakonczenieTransakcjiEuro(session, 10, 1, 0, 0, 4, 5, 1.2L, 4.3L), 1) << LastError();
    ExpectFrames({Enq, F("1;0$e7Ew\r15.00/12.50/"), Enq, Enq});
    Host.DFZamknijSesje(session);
    session = OneLineReceipt();
    // The full end adds the 7 of the named payment as well: 10 + 5 + 7 = 22.00. The name "Bon" is
    // not sent.
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(session, 10, 0, 0, 0, 4, 5, 1.2L, 4.3L, 7, "Bon"), 1)
        << LastError();
    ExpectFrames({Enq, F("1;0$e7Ew\r22.00/12.50/"), Enq, Enq});
    ExpectNoFindings();
}

TEST_F(DrvElyTest, EndingWithoutAnOpenReceiptOrWithoutAnAnswer) {
    void* session = Open();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 1), 0);
    EXPECT_EQ(NewestError(), Ansi("Paragon nie został otwarty"));
    Host.DFZamknijSesje(session);
    Sim.Frames();
    session = OneLineReceipt();
    // The silence is set up only after the sale line has been accepted, so it is the end of the
    // receipt that fails and not its beginning.
    EXPECT_EQ(Sim.Control("mute 1 after 1"), "ok");
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 1), 0);
    EXPECT_EQ(NewestError(), Ansi("Drukarka nie odpowiada"));
}

TEST_F(DrvElyTest, TheDailyReportHasNoDateAndSilenceOnlyInforms) {
    void* session = Open();
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    ExpectFrames({Report, Enq, Enq});
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();
    // From here the printer stays quiet after a report. The second call still returns 1, but it
    // sends one Enq after the report instead of two and leaves a message in Infos, not in Errors.
    EXPECT_EQ(Sim.Control("quiet-after-report 60000"), "ok");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    ExpectFrames({Report, Enq});
    EXPECT_EQ(LastInfo(), Ansi("Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki"));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    ExpectNoFindings();
}

TEST_F(DrvElyTest, TheThreeShiftClosesSendTheSameFrames) {
    // The log-out ("k") goes first and the login ("q") last, with an Enq between them. None of the
    // amounts, the euro values or the "Bon" name passed below appears in these frames.
    const Frames expected{F("0#kkasjera\rEwa\r"), Enq, F("0#qEwa\r       7\r")};
    void* session = Open();
    const std::array<long double, 11> amounts{-5, 1, 80, 2, 3, 4, 5, 6, 7, -8, -9};
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, amounts, 3, 1, 2, 0), 1);
    ExpectFrames(expected);
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(session, amounts, 3, 1, 2, 0, 20, 5, 4), 1);
    ExpectFrames(expected);
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(session, amounts, 3, 1, 2, 0, 20, 5, 4, 7, "Bon"), 1);
    ExpectFrames(expected);
    // The income and the last two amounts are negative, yet this driver raises no message about
    // them, since it sends no amounts.
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();
    ExpectNoFindings();
}

TEST_F(DrvElyTest, TheTranslatedTitleIsCutAtItsBound) {
    // The translation is 44 characters long: forty T, a CR and XYZ. Exactly the first forty
    // replace "kasjera" in the log-out frame. A CR let through would end the title field early and
    // shift the cashier's name.
    const std::string title40(40, 'T');
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    Host.SetLanguageString("drvhol_FunTherm", "DF_THERMGetTextreturn_00002", title40 + "\rXYZ");
    void* session = Open();
    const std::array<long double, 11> amounts{};
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, amounts, 0, 0, 0, 0), 1);
    ExpectFrames({F("0#k" + title40 + "\rEwa\r"), Enq, F("0#qEwa\r       7\r")});
    ExpectNoFindings();
}

TEST_F(DrvElyTest, InformationRepliesWithOneToSevenRates) {
    struct {
        int count;
        bool parsed;
    } cases[] = {{1, false}, {2, true}, {6, true}, {7, false}};
    void* session = Open();
    EXPECT_EQ(Sim.Control("cash 45.60"), "ok");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Sim.Control("rate-count " + std::to_string(c.count)), "ok");
        long double cash = 0;
        EXPECT_EQ(Host.DFPodajStanKasy(session, cash), c.parsed ? 1 : 0);
        // The comparison is exact, so the parsed amount has to be the same long double as the
        // literal 45.6L, not merely close to it.
        if (c.parsed) EXPECT_EQ(cash, 45.6L);
        else EXPECT_EQ(NewestError(), Ansi("Błędna odpowiedź drukarki"));
    }
    // A refusal whose reply is not read is an error, never a success.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Sim.Control("rate-count " + std::to_string(c.count)), "ok");
        // The printer's error 5 can be named only when the information reply is read. With two or
        // six rates the host gets the text for 5, with one or seven the text for a bad reply, and
        // the call returns 0 either way.
        EXPECT_EQ(Sim.Control("refuse 5"), "ok");
        EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 10, "", "", ""), 0);
        EXPECT_EQ(NewestError(), Ansi(c.parsed ? "Błąd zegara RTC" : "Błędna odpowiedź drukarki"));
    }
    ExpectNoFindings();
}

}  // namespace

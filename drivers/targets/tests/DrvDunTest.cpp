// drvdun through the driver host against the Epson variant of the printer
// simulator: the thermal receipt with the Innova Profit's item line, the
// daily report dated by the printer's clock without the trailing zero, and
// the drawer of seven bytes that reads nothing back.

#include "drivers/targets/tests/ThermalFamilyTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

// The length is given because the request ends in a zero byte that belongs to it. Built from the
// literal alone, the string would stop at that byte and be seven bytes long.
const std::string ClockRequest("\x1bP0#c\x1b\\\0", 8);
const std::string Info = "Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki";

class DrvDunTest : public ThermalFamilyTest {
protected:
    DrvDunTest() : ThermalFamilyTest("drvdun", "epson") {}
};

TEST_F(DrvDunTest, AReceiptWithTheProfitItemLine) {
    void* session = Open();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "CHLEB", "szt", 2300, 2, 3.5L, 0), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "MAKA", "kg", 800, 0.33333L, 3, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 15), 1) << LastError();
    ExpectFrames({F("0$h"), Enq, L("1$lCHLEB\r2\rA/3.50/7.00/"), Enq, L("2$lMAKA\r0.3333\rB/3.00/1.00/"), Enq,
                  F("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000015\r8.00/8.00/0.00/10.00/0.0/"), Enq, Enq});
    ExpectNoFindings();
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=8.00 receipt=2 error=0");
}

// One refused line ends the whole receipt: the sale returns 0, the driver sends the cancel frame
// by itself, and the simulator has no receipt open afterwards.
TEST_F(DrvDunTest, ARefusedLineReadsAsTheThermalTextAndCancels) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    Sim.Frames();
    EXPECT_EQ(Sim.Control("refuse 5"), "ok");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "CHLEB", "szt", 2300, 1, 1, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Błąd zegara RTC"));
    const Frames frames = Sim.Frames();
    EXPECT_NE(std::find(frames.begin(), frames.end(), F("0$e")), frames.end()) << PrintableFrames(frames);
    // Only the first nine characters are compared, which leaves the cash and the receipt counter
    // out of the check.
    EXPECT_EQ(Sim.Control("state").substr(0, 9), "ok open=0");
}

// The driver asks for the clock before each report, also within one session. The year is sent as
// its last two digits without a leading zero, so 2009 becomes 9.
TEST_F(DrvDunTest, TheDailyReportIsDatedByThePrintersClock) {
    struct {
        const char* clock;
        const char* frame;
    } cases[] = {{"2024;3;5;10;0", "1;24;3;5#r"}, {"2009;11;30;23;59", "1;9;11;30#r"}};
    void* session = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Sim.Control(std::string("clock ") + c.clock), "ok");
        EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1) << LastError();
        ExpectFrames({ClockRequest, Enq, L(c.frame), Enq});
    }
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();
    ExpectNoFindings();
}

// A missing answer after the report is not a failure: the call still returns 1, adds one
// information and raises no error, with either timeout setting.
TEST_F(DrvDunTest, SilenceAfterTheDailyReportOnlyInforms) {
    for (const char* timeout : {"0", "3"}) {
        SCOPED_TRACE(timeout);
        Host.SetSetting("TimeoutRFsek", timeout);
        void* session = Open();
        EXPECT_EQ(Sim.Control("clock 2024;3;5;10;0"), "ok");
        EXPECT_EQ(Sim.Control("quiet-after-report 60000"), "ok");
        // The host keeps the messages of the earlier pass, so the test compares the growth of the
        // list and not its size.
        const std::size_t infos = Host.Infos().size();
        EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
        ExpectFrames({ClockRequest, Enq, L("1;24;3;5#r"), Enq});
        EXPECT_EQ(Host.Infos().size(), infos + 1);
        EXPECT_EQ(LastInfo(), Ansi(Info));
        EXPECT_TRUE(Host.Errors().empty()) << LastError();
        // The simulator is shared by both passes, so the silence is lifted before the next session
        // opens.
        EXPECT_EQ(Sim.Control("quiet-after-report 0"), "ok");
        Host.DFZamknijSesje(session);
    }
}

// The frame has neither a checksum nor a closing zero byte, and no enquiry follows it. Drawer
// number 2 does not appear in it.
TEST_F(DrvDunTest, TheDrawerTakesSevenBytesAndReadsNothing) {
    void* session = Open();
    EXPECT_EQ(Sim.Control("silent"), "ok");  // an answer would not be waited for anyway
    EXPECT_EQ(Host.DFOtwarcieSzuflady(session, 2), 1) << LastError();
    const Frames frames = Sim.Frames();
    // This has to stop the test on a wrong count, because the next lines read the first frame.
    ASSERT_EQ(frames.size(), 1u) << PrintableFrames(frames);
    EXPECT_EQ(frames[0], std::string("\x1bP1$d\x1b\\"));
    EXPECT_EQ(frames[0].size(), 7u);
    ExpectNoFindings();
}

}  // namespace

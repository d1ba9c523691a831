// drvfam through the driver host against the Torell variant of the printer
// simulator, frame by frame: the short receipt end, deposits as item lines,
// the buyer's tax number in each mode, the drawer switch, the dated daily
// report, the shift reports with their log-out, and the Torell error texts.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "drivers/targets/tests/ThermalFamilyTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

// There is a NUL inside the frame as well as at its end, so the length of 9 is needed. Without it
// the string would stop after "$d".
const std::string Drawer("\x1bP1$d\0\x1b\\\0", 9);
// These are the eight extra text lines of the receipt end, all empty. A test that fills one of
// them has to send seven CRs after it to keep the count.
const std::string EightLines(8, '\r');

// Tests here open a session on the host, call the exports and compare the frames the simulator
// took. The cashier is 1 Anna unless a test says otherwise, which gives "01 Anna" in the receipt
// ends and "Anna" with a padded 1 in the login.
class DrvFamTest : public ThermalFamilyTest {
protected:
    DrvFamTest() : ThermalFamilyTest("drvfam", "torell") {}

    // A receipt of one line of 10.00 begun; its frames taken.
    void* OneLineReceipt(const char* nipMode = "0") {
        // The mode is set before the session is opened, and each call sets it again, so a mode
        // from an earlier round does not carry over.
        Host.SetSetting("NIPMode", nipMode);
        void* session = Open();
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
        EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
        Sim.Frames();
        return session;
    }
};

// The amounts start with the total and end with the change: 20.00 paid for 10.00 leaves 10.00. The
// receipt number 15 is padded to six digits after the "#", and the cashier's number to two digits
// before the name.
TEST_F(DrvFamTest, TheReceiptEndsWithTheShortEnd) {
    void* session = Open();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1);
    ExpectFrames({F("0$h"), Enq, L("1$lChleb\r1.000\rA/10.00/10.00/"), Enq, Enq,
                  F("1;0;0;0;1;0;0;0;0;0;1$x01 Anna\r#000015\r" + EightLines +
                    "10.00/0.00/20.00/0.00/0.00/0.00/0.00/0.00/10.00/"),
                  Enq, Enq});
    ExpectNoFindings();
    // The cash in the printer grows by 10.00, the 20.00 received less the 10.00 given back.
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=10.00 receipt=2 error=0");
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

// The seven flags stand for cash, card, cheque, voucher, the two deposit directions and change. In
// the first row the change is -5 + 20 - 10 = 5.00, although the cash field shows 0.00 and the cash
// flag is 0. In the second row 4 + 3 is less than 10, so both the change and its flag are zero.
TEST_F(DrvFamTest, PaymentsFlagsAndChange) {
    struct {
        long double cash, card, cheque, voucher;
        const char* flags;
        const char* amounts;
    } cases[] = {
        // A negative cash payment goes out as 0.00, the change counts it.
        {-5, 20, 0, 0, "0;1;0;0;0;0;1", "10.00/0.00/0.00/20.00/0.00/0.00/0.00/0.00/5.00/"},
        // Less than due: no change.
        {4, 0, 0, 3, "1;0;0;1;0;0;0", "10.00/0.00/4.00/0.00/0.00/3.00/0.00/0.00/0.00/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        void* session = OneLineReceipt();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, c.cash, c.card, c.cheque, c.voucher, 3), 1) << LastError();
        const Frames frames = Sim.Frames();
        // The first frame is the Enq sent before the end, so the end is at index 1. The assertion
        // keeps the index valid when the driver sent less.
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[1], F(std::string("1;0;0;0;") + c.flags + "$x01 Anna\r#000003\r" + EightLines + c.amounts))
            << PrintableFrames(frames);
        Host.DFZamknijSesje(session);
    }
}

// The euro value of 40 joins the 10 in cash to give 50.00, and the change is 50 - 10 = 40.00. The
// euro amount 9.3 and the rate 4.3 are not sent in the receipt end.
TEST_F(DrvFamTest, TheEuroEndPaysTheEuroValueAsCash) {
    void* session = OneLineReceipt();
    EXPECT_EQ(Host.DFZakonczenieTransakcjiEuro(session, 10, 0, 0, 0, 4, 40, 9.3L, 4.3L), 1);
    ExpectFrames({Enq,
                  F("1;0;0;0;1;0;0;0;0;0;1$x01 Anna\r#000004\r" + EightLines +
                    "10.00/0.00/50.00/0.00/0.00/0.00/0.00/0.00/40.00/"),
                  Enq, Enq});
}

// An issued deposit carries its line number, a returned one carries 0. The total is 10 + 3 + 1 - 5
// = 9.00, the two deposit sums 1.00 and 5.00 stand just before the change, and the change is 20 -
// 9 = 11.00. Both deposit flags are set.
TEST_F(DrvFamTest, DepositsGoOutAsItemLinesOfTheItemZero) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Mleko", "l", 800, 1, 3, 0), 1);
    Sim.Frames();
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 2, 0.5L, 0), 1);  // on the third line
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Skrzynka", 1, 5, 1), 1);    // returned
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 7), 1) << LastError();
    ExpectFrames({F("3$l0\r2.000\rP/0.50/1.00/"), Enq, F("0$l0\r1.000\rP/5.00/5.00/"), Enq, Enq,
                  F("1;0;0;0;1;0;0;0;1;1;1$x01 Anna\r#000007\r" + EightLines +
                    "9.00/0.00/20.00/0.00/0.00/0.00/1.00/5.00/11.00/"),
                  Enq, Enq});

    // The storno of a returned deposit counts into both deposit totals, so
    // the receipt's total is what the lines came to.
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Skrzynka", 1, 5, 1), 1);
    // Undoing a return goes out like an issued deposit. Its line number is 3, because the returned
    // deposit took the second place although it was sent with 0. The total is then 10 - 5 + 5 =
    // 10.00, with 5.00 in each deposit sum and no change.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Skrzynka", 1, 5, 1), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 8), 1) << LastError();
    const Frames frames = Sim.Frames();
    // The twelve frames are the begin, the sale and two deposit lines, each with an Enq, then an
    // Enq, the end and two more. The exact count makes the indexes 4, 6 and 9 below valid.
    ASSERT_EQ(frames.size(), 12u) << PrintableFrames(frames);
    EXPECT_EQ(frames[4], F("0$l0\r1.000\rP/5.00/5.00/"));
    EXPECT_EQ(frames[6], F("3$l0\r1.000\rP/5.00/5.00/"));
    EXPECT_EQ(frames[9], F("1;0;0;0;1;0;0;0;1;1;0$x01 Anna\r#000008\r" + EightLines +
                           "10.00/0.00/10.00/0.00/0.00/0.00/5.00/5.00/0.00/"));
    ExpectNoFindings();
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

// Twenty-four deposits fit on a receipt and the twenty-fifth is refused by the driver itself. The
// driver then tries to cancel the receipt, and the refusal prepared in the simulator makes that
// cancel fail.
TEST_F(DrvFamTest, ARefusedDepositStaysOffTheReceiptWhenTheCancelFails) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    for (int i = 0; i < 24; ++i) {
        const std::string name = "Kaucja " + std::to_string(i);
        ASSERT_EQ(Host.DFSprzedazOpakowania(session, name.c_str(), 1, 0.5L, 0), 1) << LastError();
    }
    Sim.Frames();
    EXPECT_EQ(Sim.Control("refuse 150"), "ok");  // the cancel that follows fails
    // The host still hears the reason for the refusal as the newest error, not the failure of the
    // cancel. The 24 accepted deposits of 0.50 come to the 12 paid below, so the refused 100 is
    // not part of that sum.
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Kaucja 24", 1, 100, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Przekroczona liczba opakowań"));
    Sim.Frames();
    // The receipt is still open in the printer, but the host heard of a
    // failure in it: its end is refused before anything of it is sent, the
    // export cancels again, and nothing is reported printed until a receipt
    // is begun again.
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 12, 0, 0, 0, 9), 0);
    EXPECT_EQ(NewestError(), Ansi("Paragon nie został otwarty"));
    ExpectFrames({F("0$e"), Enq});
    EXPECT_EQ(Sim.Control("state").substr(0, 9), "ok open=0");
}

// Mode 0 ignores the number, mode 1 switches to another end frame, mode 2 prints it as an extra
// line and mode 3 sends it in a frame of its own before the usual end. Mode 1 with an empty number
// falls back to the usual end.
TEST_F(DrvFamTest, TheBuyersTaxNumberInEachMode) {
    // The usual end is built once because modes 0 and 3, and mode 1 without a number, must all
    // send exactly the same bytes.
    const std::string plainEnd = F("1;0;0;0;1;0;0;0;0;0;1$x01 Anna\r#000015\r" + EightLines +
                                   "10.00/0.00/20.00/0.00/0.00/0.00/0.00/0.00/10.00/");
    struct {
        const char* mode;
        const char* nip;
        Frames end;
    } cases[] = {
        {"0", "123-456-32-18", {Enq, plainEnd, Enq, Enq}},
        {"1",
         "123-456-32-18",
         {Enq, F("0;0;0;0;0;0;0;1;0;0;1;$y1\rNIP:123-456-32-18\r000015\r10.00/10.00/0.00/20.00/0.0/"), Enq, Enq}},
        {"1", "", {Enq, plainEnd, Enq, Enq}},
        {"2",
         "123-456-32-18",
         {Enq,
          F("1;0;0;0;1;0;0;0;0;0;1$x01 Anna\r#000015\r^4 .NIP-klienta^26 .123-456-32-18\r" + std::string(7, '\r') +
            "10.00/0.00/20.00/0.00/0.00/0.00/0.00/0.00/10.00/"),
          Enq, Enq}},
        {"3", "123-456-32-18", {Enq, F("100;1$z123-456-32-18\r"), Enq, plainEnd, Enq, Enq}},
        // A number with a CR cannot end the field early.
        {"3", "123\r456", {Enq, F("100;1$z123 456\r"), Enq, plainEnd, Enq, Enq}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " " + c.nip);
        void* session = OneLineReceipt(c.mode);
        // This value is stored first and under another key. If keys were matched without regard to
        // case, 999 could show up in the row whose number is empty.
        Host.DFUstawTxtParamTransakcji(session, "nip", "999");  // other case: not the number
        Host.DFUstawTxtParamTransakcji(session, "NIP", c.nip);
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1) << LastError();
        ExpectFrames(c.end);
        ExpectNoFindings();
        Host.DFZamknijSesje(session);
    }
}

// The row without a value has to come first: the host keeps a setting once it is made, and nothing
// here removes it.
TEST_F(DrvFamTest, TheDrawerOpensOnlyWhenTheProgramHandlesIt) {
    struct {
        const char* setting;  // null: the host has no value
        Frames frames;
    } cases[] = {{nullptr, {}}, {"0", {}}, {"1", {Drawer, Enq}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        if (c.setting) Host.SetSetting("ObslugaSzuflady", c.setting);
        void* session = Open();
        // The call reports success even when the setting keeps the drawer shut and nothing is
        // sent.
        EXPECT_EQ(Host.DFOtwarcieSzuflady(session, 1), 1);
        ExpectFrames(c.frames);
        Host.DFZamknijSesje(session);
    }
}

// The date goes out as a two-digit year, month and day without leading zeros: 5 March 2024 becomes
// "24;3;5".
TEST_F(DrvFamTest, TheDailyReportCarriesTheComputersDate) {
    void* session = Open();
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    ExpectFrames({F("1;24;3;5#r"), Enq, Enq});
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();

    // Ten seconds of silence after the report only inform the host.
    EXPECT_EQ(Sim.Control("quiet-after-report 60000"), "ok");
    // The quiet printer costs the second Enq after the report and brings a message for the host,
    // but the result stays 1.
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1);
    ExpectFrames({F("1;24;3;5#r"), Enq});
    EXPECT_EQ(LastInfo(), Ansi("Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki"));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    ExpectNoFindings();
}

TEST_F(DrvFamTest, TheDailyReportDateFromTheClockVariableInACommandLineRun) {
    SetClockSource(Saved);  // the run's own clock only
    TScratchDir dir("drvfam-cli");
    const std::filesystem::path script = dir.Path / "day.txt";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the command reads it.
    std::ofstream(script) << "open\ndailyreport\nclose\n";
    // The clock variable is set for the child process only. Error output is merged into standard
    // output because popen reads just the latter, and the text is shown when a check fails.
    const std::string command = "KLV_CLOCK=20240305 '" + BuildDir() + "/bin/klvhost-cli' '" + PluginPath("drvfam") +
                                "' --set PortDF=" + Sim.Path + " --cashier 1:Anna --script '" + script.string() +
                                "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // The output is read to its end first, so the child cannot block on a full pipe. pclose then
    // waits for it, which means its frames have been sent when they are taken below, and returns a
    // wait status that needs the WIFEXITED macros.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("dailyreport -> 1\n"), std::string::npos) << output;
    const Frames frames = Sim.Frames();
    ASSERT_GE(frames.size(), 2u) << PrintableFrames(frames);
    // One frame goes out before the report in this run, so the report is the second.
    EXPECT_EQ(frames[1], F("1;24;3;5#r")) << PrintableFrames(frames);
}

// The order of the rows matters, because a translation stays set for the rows after it. Errors 60
// and 139 expect the Polish text with the number and so have to run before 160 translates that
// text. The last row replaces the same key with a "%s" pattern.
TEST_F(DrvFamTest, RefusalsReadAsTheTorellTexts) {
    struct {
        int error;
        const char* translatedKey;  // null: no translation
        const char* translation;
        const char* text;
    } cases[] = {
        {150, nullptr, nullptr, "Błąd pamięci flash"},
        {159, nullptr, nullptr, "Włącz tryb serwisowy"},
        {5, nullptr, nullptr, "Błąd zegara RTC"},  // the thermal text
        {60, nullptr, nullptr, "Nieznany błąd przysłany przez drukarkę: 60"},
        {139, nullptr, nullptr, "Nieznany błąd przysłany przez drukarkę: 139"},
        {140, "DF_TORELGetErrMsreturn", "Operation not allowed", "Operation not allowed"},
        {160, "DF_TORELGetErrMssprintf", "Unknown printer error %d", "Unknown printer error 160"},
        // A translation that does not take the number falls back to Polish.
        {161, "DF_TORELGetErrMssprintf", "Unknown printer error %s", "Nieznany błąd przysłany przez drukarkę: 161"},
    };
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    void* session = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        if (c.translatedKey) Host.SetLanguageString("drvfam_FunTorel", c.translatedKey, c.translation);
        EXPECT_EQ(Sim.Control("refuse " + std::to_string(c.error)), "ok");
        EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 10, "", "", ""), 0);
        EXPECT_EQ(NewestError(), Ansi(c.text));
        Sim.Frames();
    }
}

// A refused sale makes the driver cancel on its own. The host sees the reason for the refusal, and
// the receipt is closed in the printer without a call from the host.
TEST_F(DrvFamTest, ARefusedLineCancelsTheReceipt) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    Sim.Frames();
    EXPECT_EQ(Sim.Control("refuse 150"), "ok");
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Błąd pamięci flash"));
    const Frames frames = Sim.Frames();
    ASSERT_FALSE(frames.empty());
    // Only the presence of the cancel frame is checked, not its place among the frames sent around
    // the refusal.
    EXPECT_NE(std::find(frames.begin(), frames.end(), F("0$e")), frames.end()) << PrintableFrames(frames);
    EXPECT_EQ(Sim.Control("state").substr(0, 9), "ok open=0");
}

// Five stray bytes are skipped and the cash-in succeeds, while twelve are too many and count as a
// bad reply. Silence at the receipt end has its own text.
TEST_F(DrvFamTest, SilenceAndNoiseOnTheLine) {
    struct {
        const char* script;
        bool receiptEnd;  // else a cash-in, whose status is waited for
        int result;
        const char* error;  // null: none
    } cases[] = {
        {"noise 5", false, 1, nullptr},  // stray bytes before the status byte are skipped
        {"noise 12", false, 0, "Błędna odpowiedź drukarki"},
        {"silent", true, 0, "Drukarka nie odpowiada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        void* session = OneLineReceipt();
        // The host's errors add up over the rounds, so a round without an error is checked by an
        // unchanged count rather than by an empty list.
        const std::size_t errors = Host.Errors().size();
        EXPECT_EQ(Sim.Control(c.script), "ok");
        const int result = c.receiptEnd ? Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 1)
                                        : Host.DFPokwitowanieWplaty(session, 10, "", "", "");
        EXPECT_EQ(result, c.result);
        if (c.error) EXPECT_EQ(NewestError(), Ansi(c.error));
        else EXPECT_EQ(Host.Errors().size(), errors) << LastError();
        // The printer has to answer again before the cancel, otherwise the cancel would meet the
        // same disturbance and the receipt would stay open for the next round.
        EXPECT_EQ(Sim.Control("talk"), "ok");
        EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(session), 1);
        Host.DFZamknijSesje(session);
        Sim.Frames();
    }
}

// A CR ends a field in these frames, so a raw one would cut the name to "Chl" and push "eb" into
// the quantity. It is replaced by a space.
TEST_F(DrvFamTest, ANameWithACarriageReturnStaysOneLine) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chl\reb", "szt", 2300, 1, 10, 0), 1);
    ExpectFrames({F("0$h"), Enq, L("1$lChl eb\r1.000\rA/10.00/10.00/"), Enq});
    ExpectNoFindings();
}

// The eleven amounts of a shift close in the export's order.
std::array<long double, 11> Amounts(long double income, long double cash, long double cards, long double vouchers,
                                    long double cashState, long double depositsReturned = 1) {
    // The fixed values 50, 2 and 20 differ from each other, so swapped fields show up in the
    // expected frame.
    return {income, 1, cash, cards, 0, vouchers, 50, 2, 20, depositsReturned, cashState};
}

// The report frame comes first, then the login ("q") and the log-out ("k"), the reverse of the
// order drvely uses. The report has 18 text lines, here all empty. The numbers 3, 1 and 2 passed
// after the amounts close the frame in that order.
TEST_F(DrvFamTest, TheShiftReportThenLoginAndLogout) {
    void* session = Open();
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, Amounts(100, 80, 10, 5, 110), 3, 1, 2, 0), 1);
    ExpectFrames({F("1;0;1#fkasjera\rAnna\r" + std::string(18, '\r') + "100.00/80.00/10.00/" +
                    "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/5.00/0.00/0.00/0.00/" +
                    "50.00/2.00/20.00/1.00/110.00/3\r1\r2\r"),
                  Enq, F("0#qAnna\r       1\r"), F("0#kkasjera\rAnna\r")});
    ExpectNoFindings();
}

// Ten euro at 4.30 make 43.00. With vouchers the euro value takes the second place of its group
// and its text the fourteenth line; without them both move up one place. The text lines number 18
// either way, and the amounts keep the point even when the separator is a comma.
TEST_F(DrvFamTest, TheEuroShiftCloseWithEitherDecimalSeparator) {
    struct {
        char separator;
        long double vouchers;
        const char* flags;
        std::string lines;
        const char* group;
    } cases[] = {
        {'.', 5, "1;0;2", std::string(13, '\r') + "10.00Euro*4.30\r" + std::string(4, '\r'), "5.00/43.00/0.00/0.00/"},
        {',', 5, "1;0;2", std::string(13, '\r') + "10,00Euro*4,30\r" + std::string(4, '\r'), "5.00/43.00/0.00/0.00/"},
        // Without vouchers the Euro line leads and keeps its point.
        {',', 0, "1;0;1", std::string(12, '\r') + "10.00Euro*4.30\r\r" + std::string(4, '\r'), "43.00/0.00/0.00/0.00/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " vouchers " + std::to_string(static_cast<double>(c.vouchers)));
        FormatSettings.DecimalSeparator = c.separator;
        void* session = Open();
        // The returned deposits are passed as -1 here, yet the frame carries 1.00 and no message
        // about it is expected.
        EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(session, Amounts(100, 80, 10, c.vouchers, 110, -1), 3, 1, 2, 0, 43,
                                                     10, 4.3L),
                  1);
        ExpectFrames({F(std::string(c.flags) + "#fkasjera\rAnna\r" + c.lines + "100.00/80.00/10.00/" +
                        "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/" + c.group +
                        "50.00/2.00/20.00/1.00/110.00/3\r1\r2\r"),
                      Enq, F("0#qAnna\r       1\r"), F("0#kkasjera\rAnna\r")});
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

// The income of -5 is sent as 0.00, while the message to the host quotes the original -5.00 beside
// the cash and the cash state. The 7 of the named payment takes the second place of its group even
// though there are no vouchers.
TEST_F(DrvFamTest, TheFullShiftCloseZeroesNegativeAmountsAndSaysSo) {
    void* session = Open();
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(session, Amounts(-5, 80, 10, 0, 110), 3, 1, 2, 0, 0, 0, 0, 7,
                                                      Ansi("Bon żywieniowy").c_str()),
              1);
    ExpectFrames({F("1;0;1#fkasjera\rAnna\r" + std::string(12, '\r') + "\rBon \xA7ywieniowy\r\r\r" +
                    "?\?-?\?-?\? ?\?:?\?\r24-03-05 10:00\r" + "0.00/80.00/10.00/" +
                    "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/7.00/0.00/0.00/" +
                    "50.00/2.00/20.00/1.00/110.00/3\r1\r2\r"),
                  Enq, F("0#qAnna\r       1\r"), F("0#kkasjera\rAnna\r")});
    EXPECT_EQ(LastInfo(), Ansi("Przychód (-5.00), Gotówka (80.00), Stan kasy (110.00). Ujemne kwoty zostały na "
                               "raporcie wyzerowane"));
    ExpectNoFindings();
}

// The simulator dies between the begin and the first line, so the session is closed with its
// receipt unfinished. The second half shows that neither that receipt nor its failure carries over
// into the next session.
TEST_F(DrvFamTest, ThePrinterGoneInTheMiddleOfAReceiptAndTheNextSessionStartsClean) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    Sim.Kill();
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 0);
    EXPECT_FALSE(Host.Errors().empty());
    Host.DFZamknijSesje(session);

    TThermalSim next({"--variant", "torell"});
    // The port name is pointed at the new simulator before session 2 is opened on it.
    TMSerialPort::SetPortPath("COM2", next.Path);
    session = Host.DFOtworzSesje(2);
    ASSERT_NE(session, nullptr) << LastError();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 1) << LastError();
    // A fresh simulator that took one receipt of 10.00 reports exactly this state.
    EXPECT_EQ(next.Control("state"), "ok open=0 cash=10.00 receipt=2 error=0");
    Host.DFZamknijSesje(session);
}

}  // namespace

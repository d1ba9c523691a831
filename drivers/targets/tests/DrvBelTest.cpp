// drvbel through the driver host against the Innova Market variant of the
// printer simulator, frame by frame: deposits booked and sent just before
// the receipt's end, the short end "$x", the full ends "$y", the shift
// reports "#f" and their 18-line blocks, the Innova printer errors, the
// information reply with two to six rates, and the raw log.

#include <array>
#include <fstream>

#include "drivers/targets/tests/ThermalFamilyTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

// Nine empty text lines, each a lone carriage return. The short end sends them between its header
// and its amounts.
const std::string NineLines(9, '\r');
const std::string Drawer("\x1bP1$d\0\x1b\\\0", 9);
// The cashier's number is right-aligned in eight characters, seven spaces and the 3 set in SetUp.
const std::string Login = "0#qAnna\r       3\r";

// Runs drvbel through the host against a simulator started as the Innova Market variant. A test
// makes calls on Host, then compares what Sim received with the expected frames. Frames hands over
// what has arrived so far, so a test that takes them after its preparation sees only the frames
// that follow.
class DrvBelTest : public ThermalFamilyTest {
protected:
    DrvBelTest() : ThermalFamilyTest("drvbel", "innova-market") {}

    void SetUp() override {
        ThermalFamilyTest::SetUp();
        // Name and number come back in the expected frames: Anna in the full ends and shift
        // reports, 3 in the login.
        Host.SetCashier(3, "Anna", 0);
    }

    // A receipt of one line of 12.50 begun; its frames taken.
    void* OneLineReceipt(const char* nipMode = "0") {
        // The setting comes before Open, so the session already starts with this NIP mode.
        Host.SetSetting("NIPMode", nipMode);
        void* session = Open();
        // EXPECT and not ASSERT: the fatal GoogleTest checks can only be used in functions that
        // return void.
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
        EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 12.5L, 0), 1);
        Sim.Frames();
        return session;
    }
};

TEST_F(DrvBelTest, TheShortEndAsThePrinterTakesIt) {
    void* session = Open();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 12.5L, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1) << LastError();
    // The amounts start with the 12.50 due, the third is the 20.00 cash and the last is the
    // change, 20.00 - 12.50 = 7.50. The system number 15 does not appear in the short end. The
    // last Enq of the sale is followed by another, with which the end first asks for the printer's
    // state.
    ExpectFrames({F("0$h"), Enq, L("1$lChleb\r1.000\rA/12.50/12.50/"), Enq, Enq,
                  F("1;0;0;0;1;0;0;0;0;0;1$x03x" + NineLines + "12.50/0.00/20.00/0.00/0.00/0.00/0.00/0.00/7.50/"), Enq,
                  Enq});
    ExpectNoFindings();
    // The drawer gains what was due, 20.00 less 7.50 change, and not the note handed over.
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=12.50 receipt=2 error=0");
}

TEST_F(DrvBelTest, ShortEndPaymentsFlagsAndChange) {
    // In the first row the -5 must also stay out of the change: 20 - 12.50 = 7.50, where counting
    // it would give 2.50. In the second, 4 + 3 = 7 is below 12.50, so the change is 0.00 and not
    // negative.
    struct {
        long double cash, card, cheque, voucher;
        const char* flags;
        const char* amounts;
    } cases[] = {
        // A negative cash payment goes out as 0.00 with its flags 0.
        {-5, 20, 0, 0, "0;1;0;0;0;0;0", "12.50/0.00/0.00/20.00/0.00/0.00/0.00/0.00/7.50/"},
        // Less than due: no change.
        {4, 0, 0, 3, "1;0;0;1;0;0;1", "12.50/0.00/4.00/0.00/0.00/3.00/0.00/0.00/0.00/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        void* session = OneLineReceipt();
        EXPECT_EQ(Host.DFZakonczenieTransakcji(session, c.cash, c.card, c.cheque, c.voucher, 3), 1) << LastError();
        // After the fixed start the flags go cash, card, cheque, voucher, and the last one follows
        // cash again. The amounts keep the same order from the third place on.
        ExpectFrames({Enq, F(std::string("1;0;0;0;") + c.flags + "$x03x" + NineLines + c.amounts), Enq, Enq});
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

TEST_F(DrvBelTest, DepositsAreBookedAndSentJustBeforeTheEnd) {
    void* session = OneLineReceipt();
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Skrzynka", 1, 2, 0), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 2, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 1, 0.5L, 0), 1);  // one entry of 3
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Kosz", 1, 1, 1), 1);        // returned
    ExpectFrames({});                                                         // nothing sent yet
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1) << LastError();
    // Each deposit frame has value, running number and quantity: the two Butelka calls merge to 3
    // x 0.50 = 1.50 as number 2. Returned packaging is numbered separately, so Kosz is 1 again.
    // The end then sums 2.00 + 1.50 = 3.50 given and 1.00 returned, which makes 15.00 due and 5.00
    // change.
    ExpectFrames({Enq, F("6;1$d2.00/1\r1\r"), Enq, F("6;1$d1.50/2\r3\r"), Enq, F("10;1$d1.00/1\r1\r"), Enq,
                  F("1;0;0;0;1;0;0;0;1;1;1$x03x" + NineLines + "12.50/0.00/20.00/0.00/0.00/0.00/3.50/1.00/5.00/"), Enq,
                  Enq});
    ExpectNoFindings();
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=15.00 receipt=2 error=0");
}

TEST_F(DrvBelTest, DepositStornosAndTheirErrors) {
    void* session = OneLineReceipt();
    // Nothing was booked under this name, so there is nothing to take back. The last argument
    // picks the message: 0 speaks of a sale, 1 of a return.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 1, 0.5L, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Błąd storno sprzedaży opakowania"));
    Host.DFZamknijSesje(session);
    // A new receipt is needed, because the failed storno above has broken off the first one.
    session = OneLineReceipt();
    EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Kosz", 1, 1, 1), 0);
    EXPECT_EQ(NewestError(), Ansi("Błąd storno zwrotu opakowania"));
}

TEST_F(DrvBelTest, ARefusedTwentyFifthDepositStaysOffTheReceiptWhenTheCancelFails) {
    void* session = OneLineReceipt();
    for (int i = 0; i < 24; ++i) {
        // The names differ because equal deposits merge into one entry; with one name the limit of
        // 24 entries would not be reached.
        const std::string name = "K" + std::to_string(i);
        ASSERT_EQ(Host.DFSprzedazOpakowania(session, name.c_str(), 1, 0.5L, 0), 1) << LastError();
    }
    // Booking a deposit sends nothing, so the refusal waits for the first command that does go
    // out, the cancel after the 25th deposit.
    EXPECT_EQ(Sim.Control("refuse 82"), "ok");  // the cancel that follows fails
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "K24", 1, 100, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Przekroczona liczba opakowań"));
    // Drops the frames of the failed cancel, so that the check below sees only what the end sends.
    Sim.Frames();
    // The receipt is still open in the printer, but the host heard of a
    // failure in it: its end is refused before anything of it is sent, the
    // export cancels again, and nothing is reported printed until a receipt
    // is begun again.
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 40, 0, 0, 0, 9), 0);
    EXPECT_EQ(NewestError(), Ansi("Paragon nie został otwarty"));
    // No deposit and no end command: the only command is the cancel, followed by its status
    // question.
    ExpectFrames({F("0$e"), Enq});
    // This time the cancel was accepted, so the printer is free for another receipt.
    EXPECT_EQ(Sim.Control("state").substr(0, 9), "ok open=0");
    // Beginning again lifts the refusal, and the deposit and end after it are answered with 1.
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazOpakowania(session, "K0", 1, 0.5L, 0), 1) << LastError();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 1, 0, 0, 0, 9), 1) << LastError();
    ExpectNoFindings();
}

TEST_F(DrvBelTest, TheFullEnds) {
    struct {
        const char* title;
        const char* nipMode;
        const char* nip;
        char separator;
        bool full;
        long double card, euroValue, euroAmount, extra;
        bool zeroDeposit;  // a deposit booked and taken back before the end
        std::string frame;
    } cases[] = {
        {"NIP of 13 digits: a line of exactly 17", "1", "1234567890123", '.', false, 0, 0, 0, 0, false,
         "0;0;0;0;0;0;0;1;0;0;1;$y3\rNIP:1234567890123\r000015\r12.50/12.50/0.00/20.00/0.0/"},
        {"a longer NIP is cut to the 17", "1", "12345678901234567", '.', false, 0, 0, 0, 0, false,
         "0;0;0;0;0;0;0;1;0;0;1;$y3\rNIP:1234567890123\r000015\r12.50/12.50/0.00/20.00/0.0/"},
        {"NIP mode 1 without a number: the cashier", "1", "", '.', false, 0, 0, 0, 0, false,
         "0;0;0;0;0;0;0;1;0;0;1;$y3\rAnna\r000015\r12.50/12.50/0.00/20.00/0.0/"},
        {"a card of -5 counts as present", "0", "", '.', false, -5, 0, 0, 0, false,
         "0;0;0;0;0;0;0;1;1;0;1;1;$y3\rAnna\r000015\r\r12.50/17.50/0.00/20.00/-5.00/0.0/"},
        {"more paid by card than due: the rest is flagged and sent as its size", "0", "", '.', false, 20, 0, 0, 0,
         false, "0;0;0;1;0;0;0;1;1;0;1;1;$y3\rAnna\r000015\r\r12.50/7.50/0.00/20.00/20.00/0.0/"},
        {"a Euro amount of -3: its line and value, no code", "0", "", '.', false, 0, 10, -3, 0, false,
         "0;0;0;0;0;0;0;1;0;0;1;$y3\rAnna\r000015\r-3.00Euro*4.30\r12.50/2.50/0.00/20.00/10.00/0.0/"},
        {"the Euro line takes the system's separator", "0", "", ',', false, 0, 10, 3, 0, false,
         "0;0;0;0;0;0;0;1;1;0;1;4;$y3\rAnna\r000015\r3,00Euro*4,30\r12.50/2.50/0.00/20.00/10.00/0.0/"},
        {"deposits worth 0 are still listed", "0", "", '.', false, 0, 0, 0, 0, true,
         "0;0;0;0;0;1;0;1;0;0;1;$y3\rAnna\r000015\r1\r0.00\r12.50/12.50/0.00/20.00/0.0/0.50/"},
        {"the further payment; deposits by value", "0", "", '.', true, 0, 0, 0, 5, true,
         "0;0;0;0;0;1;0;1;1;0;1;4;$y3\rAnna\r000015\rBon\r1\r0.00\r12.50/12.50/0.00/20.00/5.00/0.0/0.00/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A global that outlives the round, so each row sets it. Only the Euro line follows it;
        // the amounts at the end of the frame keep their point even with a comma set.
        FormatSettings.DecimalSeparator = c.separator;
        void* session = OneLineReceipt(c.nipMode);
        Host.DFUstawTxtParamTransakcji(session, "NIP", c.nip);
        if (c.zeroDeposit) {
            EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 2, 0.5L, 0), 1);
            // Takes back the full quantity. The entry stays in the list with quantity 0, which is
            // why the frames still count 1 deposit and show 0.00.
            EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 2, 0.5L, 0), 1);
        }
        // With the deposit at quantity 0 the two exports differ in the last field: the Euro end
        // sends the price of 0.50, the full one sends the value 0.00.
        const int result =
            c.full ? Host.DFZakonczenieTransakcjiFullWypas(session, 20, c.card, 0, 0, 15, c.euroValue, c.euroAmount,
                                                           4.3L, c.extra, "Bon")
                   : Host.DFZakonczenieTransakcjiEuro(session, 20, c.card, 0, 0, 15, c.euroValue, c.euroAmount, 4.3L);
        EXPECT_EQ(result, 1) << LastError();
        // The first Enq asks for the printer's state before anything of the end is sent.
        ExpectFrames({Enq, F(c.frame), Enq, Enq});
        ExpectNoFindings();
        Host.DFZamknijSesje(session);
    }
}

TEST_F(DrvBelTest, TheFullEndSendsItsDepositsAndTheirValues) {
    void* session = OneLineReceipt();
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 3, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(session, 20, 0, 0, 0, 15, 0, 0, 0, 5, "Bon"), 1) << LastError();
    // Here quantity and value differ from 0: 3.00 pieces, worth 1.50, which also raises the second
    // amount to 12.50 + 1.50 = 14.00.
    ExpectFrames({Enq, F("6;1$d1.50/1\r3\r"), Enq,
                  F("0;0;0;0;0;1;0;1;1;0;1;4;$y3\rAnna\r000015\rBon\r1\r3.00\r12.50/14.00/0.00/20.00/5.00/0.0/1.50/"),
                  Enq, Enq});
    ExpectNoFindings();
}

TEST_F(DrvBelTest, APrinterSilentAfterAFullEndIsAFailure) {
    void* session = OneLineReceipt();
    EXPECT_EQ(Sim.Control("mute 1 after 1"), "ok");
    // Without an answer the session cannot know whether the printer took the end, so it must not
    // claim that the receipt was printed.
    EXPECT_EQ(Host.DFZakonczenieTransakcjiEuro(session, 20, 0, 0, 0, 15, 0, 0, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Drukarka nie odpowiada"));
}

TEST_F(DrvBelTest, AReceiptEndWithoutAnOpenReceipt) {
    void* session = Open();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 0);
    EXPECT_EQ(NewestError(), Ansi("Paragon nie został otwarty"));
    const Frames frames = Sim.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], Enq);  // nothing but the question and the cancel
    // The end command must not go out in any frame, not even after the cancel.
    for (const std::string& f : frames) EXPECT_EQ(f.find("$x"), std::string::npos);
}

// The eleven amounts of a shift close in the export's order.
std::array<long double, 11> Amounts(long double income, long double cash, long double cards, long double vouchers,
                                    long double depositsReturned, long double cashState) {
    // The second value, the outgoings, is a fixed 1 while the other unset amounts are 0. No
    // expected frame contains 1.00 for it, so the tests would notice if the driver began to send
    // it.
    return {income, 1, cash, cards, 0, vouchers, 0, 0, 0, depositsReturned, cashState};
}

TEST_F(DrvBelTest, ThePlainShiftClose) {
    void* session = Open();
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, Amounts(100, 80, 20, 0, 0, 0), 5, 0, 0, 7), 1);
    // After title and cashier come 18 empty lines, then the amounts and the three counts. The
    // counted cash of 7 appears nowhere. Once the report is taken, the session logs the cashier in
    // again.
    ExpectFrames({F("1;0;0#fkasjera\rAnna\r" + std::string(18, '\r') + "100.00/80.00/20.00/" +
                    "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/" +
                    "0.00/0.00/0.00/0.00/0.00/5\r0\r0\r"),
                  Enq, F(Login)});
    // Negative amounts go out as passed, a negative deposit return as its
    // size, and the host is told nothing.
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, Amounts(-10, -5, 0, 0, -2, -1), 1, 0, 0, 0), 1);
    const Frames frames = Sim.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames[0].find("-10.00/-5.00/0.00/"), std::string::npos) << PrintableFrames(frames);
    EXPECT_NE(frames[0].find("/2.00/-1.00/1\r0\r0\r"), std::string::npos) << PrintableFrames(frames);
    // Sets the plain close apart from the Euro close, which does report negative amounts.
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();
    ExpectNoFindings();
}

TEST_F(DrvBelTest, TheTranslatedTitleIsCutAtItsBound) {
    // With "XYZ" added the translation has 43 characters, three more than the title may have.
    const std::string title40(40, 'T');
    // The callback has to be there before the report asks for its title, or the translation could
    // not be found.
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    Host.SetLanguageString("drvhol_FunTherm", "DF_THERMGetTextreturn_00002", title40 + "XYZ");
    void* session = Open();
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, Amounts(0, 0, 0, 0, 0, 0), 0, 0, 0, 0), 1);
    const Frames frames = Sim.Frames();
    ASSERT_FALSE(frames.empty());
    // The first 9 bytes are ESC P, the 5 characters 0;0;0 and #f. Then come 40 characters of title
    // and the carriage return that shows the cut.
    EXPECT_EQ(frames[0].substr(0, 9 + 40 + 1), "\x1bP0;0;0#f" + title40 + "\r") << PrintableFrames(frames);
    ExpectNoFindings();
}

TEST_F(DrvBelTest, TheEuroShiftCloseZeroesNegativesAndSaysSo) {
    // Twelve empty lines, two for the payments and four more keep the block at 18 lines, as in the
    // plain close.
    const std::string twelve(12, '\r'), four(4, '\r');
    // The message names income, cash and cash state, and one negative among them is enough to send
    // it. The deposit return of -2 alone is not: the third row has it and expects no message. In
    // the second row the message keeps its decimal point although the separator is a comma.
    struct {
        char separator;
        long double income, cash, vouchers;
        const char* head;
        std::string block;
        const char* firstAmounts;
        const char* group;
        const char* info;  // null: none
    } cases[] = {
        {'.', -10, 50, 0, "0;0;1", twelve + "10.00Euro*4.25\r\r" + four, "0.00/50.00/", "42.50/0.00/0.00/0.00/",
         "Przychód (-10.00), Gotówka (50.00), Stan kasy (40.00). Ujemne kwoty zostały na raporcie wyzerowane"},
        // Without vouchers the Euro line keeps its point whatever the system's separator.
        {',', 100, -5, 0, "0;0;1", twelve + "10.00Euro*4.25\r\r" + four, "100.00/0.00/", "42.50/0.00/0.00/0.00/",
         "Przychód (100.00), Gotówka (-5.00), Stan kasy (40.00). Ujemne kwoty zostały na raporcie wyzerowane"},
        // With vouchers they lead, and the Euro line takes the system's separator.
        {',', 100, 50, 12, "0;0;2", twelve + "\r10,00Euro*4,25\r" + four, "100.00/50.00/", "12.00/42.50/0.00/0.00/",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head + std::string(" ") + c.separator);
        FormatSettings.DecimalSeparator = c.separator;
        void* session = Open();
        // Messages pile up in Host over the rounds, so a round without one is recognised by an
        // unchanged count.
        const std::size_t infos = Host.Infos().size();
        EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(session, Amounts(c.income, c.cash, 0, c.vouchers, -2, 40), 3, 1, 2,
                                                     0, 42.5L, 10, 4.25L),
                  1);
        // The Euro value is 10 x 4.25 = 42.50. Negative income or cash appears as 0.00, while the
        // deposit return of -2 goes out as 2.00.
        ExpectFrames({F(std::string(c.head) + "#fkasjera\rAnna\r" + c.block + c.firstAmounts + "0.00/" +
                        "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/" + c.group +
                        "0.00/0.00/0.00/2.00/40.00/3\r1\r2\r"),
                      Enq, F(Login)});
        if (c.info) EXPECT_EQ(LastInfo(), Ansi(c.info));
        else EXPECT_EQ(Host.Infos().size(), infos);
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

TEST_F(DrvBelTest, TheFullShiftCloseAndItsPaymentNameAtItsBound) {
    // The name passed has 26 characters; the last three, CDE, must be gone from the frame.
    const std::string name23(23, 'B');
    void* session = Open();
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(session, Amounts(100, 50, 0, 0, 0, 40), 3, 1, 2, 0, 42.5L, 10,
                                                      4.25L, 7, (name23 + "CDE").c_str()),
              1);
    // Without vouchers the Euro line comes first and the named payment second, and 42.50 and 7.00
    // stand in the same order among the amounts.
    ExpectFrames({F("0;0;2#fkasjera\rAnna\r" + std::string(12, '\r') + "10.00Euro*4.25\r" + name23 + "\r\r\r\r\r" +
                    "100.00/50.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/" +
                    "42.50/7.00/0.00/0.00/0.00/0.00/0.00/0.00/40.00/3\r1\r2\r"),
                  Enq, F(Login)});
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(session, Amounts(100, 50, 0, 5, 0, 40), 3, 1, 2, 0, 0, 0, 0, 7,
                                                      Ansi("Bon żywieniowy").c_str()),
              1);
    // With vouchers of 5 the order is vouchers, Euro, named payment. The Euro value is 0 but keeps
    // its place, as an empty line and 0.00, so the name stays third. The letter ż reaches the
    // printer as the byte A7.
    ExpectFrames({F("0;0;2#fkasjera\rAnna\r" + std::string(12, '\r') + "\r\rBon \xA7ywieniowy\r\r\r\r" +
                    "100.00/50.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/" +
                    "5.00/0.00/7.00/0.00/0.00/0.00/0.00/0.00/40.00/3\r1\r2\r"),
                  Enq, F(Login)});
    ExpectNoFindings();
}

TEST_F(DrvBelTest, RefusalsReadAsTheInnovaTexts) {
    // The order of the rows matters, as a translation once set stays for later rows. 60 and 85
    // expect the Polish text for unknown errors, so they have to come before 90, which translates
    // it; 91 then replaces that translation under the same key.
    struct {
        int error;
        const char* translatedKey;  // null: no translation
        const char* translation;
        const char* text;
    } cases[] = {
        {82, nullptr, nullptr, "Rabat już wysłany"},
        {84, nullptr, nullptr, "Przekr. ilość zmian stawek"},
        {5, nullptr, nullptr, "Błąd zegara RTC"},  // the thermal text
        {60, nullptr, nullptr, "Nieznany błąd przysłany przez drukarkę: 60"},
        {85, nullptr, nullptr, "Nieznany błąd przysłany przez drukarkę: 85"},
        {83, "DF_INNOVGetErrMsreturn_00001", "VAT rates not defined", "VAT rates not defined"},
        {90, "DF_INNOVGetErrMssprintf", "Unknown printer error %d", "Unknown printer error 90"},
        // A translation that does not take the number falls back to Polish.
        {91, "DF_INNOVGetErrMssprintf", "Unknown printer error %s", "Nieznany błąd przysłany przez drukarkę: 91"},
    };
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    void* session = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        if (c.translatedKey) Host.SetLanguageString("drvbel_FunInnoM", c.translatedKey, c.translation);
        EXPECT_EQ(Sim.Control("refuse " + std::to_string(c.error)), "ok");
        EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 10, "", "", ""), 0);
        EXPECT_EQ(NewestError(), Ansi(c.text));
        // Takes the frames of this round so that they do not pile up for the next.
        Sim.Frames();
    }
}

TEST_F(DrvBelTest, ARefusedLineCancelsTheReceipt) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    Sim.Frames();
    EXPECT_EQ(Sim.Control("refuse 83"), "ok");
    // The refusal falls on the line itself, and the error reported is that of the line, not one of
    // the cancel that follows.
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Nieokreślone stawki PTU"));
    const Frames frames = Sim.Frames();
    // Searched for anywhere, since status questions may stand around the cancel.
    EXPECT_NE(std::find(frames.begin(), frames.end(), F("0$e")), frames.end()) << PrintableFrames(frames);
    EXPECT_EQ(Sim.Control("state").substr(0, 9), "ok open=0");
}

TEST_F(DrvBelTest, InformationRepliesWithOneToSevenRates) {
    // A place the printer did not fill is given as rate 101 with state 0. A rate of 0 or -1 is a
    // filled one with state 1, so only the state tells whether a place is in use.
    struct {
        int count;
        bool parsed;
        std::array<short, 7> rates;
        std::array<int, 7> states;
    } cases[] = {
        {1, false, {}, {}},
        {2, true, {2300, 800, 101, 101, 101, 101, 101}, {1, 1, 0, 0, 0, 0, 0}},
        {3, true, {2300, 800, 500, 101, 101, 101, 101}, {1, 1, 1, 0, 0, 0, 0}},
        {6, true, {2300, 800, 500, 0, -1, 101, 101}, {1, 1, 1, 1, 1, 0, 0}},
        {7, false, {}, {}},
    };
    void* session = Open();
    EXPECT_EQ(Sim.Control("cash 123.45"), "ok");
    EXPECT_EQ(Sim.Control("receipt 77"), "ok");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The number of rates changes within one session, so each reply has to be read by its own
        // layout and not by that of the reply before.
        EXPECT_EQ(Sim.Control("rate-count " + std::to_string(c.count)), "ok");
        std::array<int, KLV_RATE_COUNT> states{};
        std::array<short, KLV_RATE_COUNT> rates{};
        // Rates, cash and numbers all depend on the same kind of reply, so with 1 or 7 rates all
        // three calls have to fail together.
        EXPECT_EQ(Host.DFSciagnijStawki(session, states, rates), c.parsed ? 1 : 0);
        long double cash = 0;
        EXPECT_EQ(Host.DFPodajStanKasy(session, cash), c.parsed ? 1 : 0);
        int receipt = 0, report = 0;
        EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(session, receipt, report), c.parsed ? 1 : 0);
        if (!c.parsed) {
            EXPECT_EQ(NewestError(), Ansi("Błędna odpowiedź drukarki"));
            // After a failed call the outputs are not compared.
            continue;
        }
        EXPECT_EQ(cash, 123.45L);
        EXPECT_EQ(receipt, 77);
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(rates[i], c.rates[i]) << i;
            EXPECT_EQ(states[i], c.states[i]) << i;
        }
    }
    const Frames frames = Sim.Frames();
    ASSERT_FALSE(frames.empty());
    // The length is given because the request ends in a zero byte, which a plain literal would
    // lose.
    EXPECT_EQ(frames[0], std::string("\x1bP#s\x1b\\\0", 7));
    ExpectNoFindings();
}

TEST_F(DrvBelTest, ARefusalWhoseReplyDoesNotReadIsAnError) {
    void* session = Open();
    // Looks like a reply with three rates but has an x where an amount should be. The 83 at its
    // start must not be reported from a reply that does not read as a whole.
    const std::string threeRatesShort = "P1#X83;0;0;0;0;0;0;0;0/23.00/8.00/5.00/x/0.00/0.00/0.00/0.00/0.00/ABC";
    struct {
        std::string script;
        const char* error;
    } cases[] = {
        {"rate-count 1", "Błędna odpowiedź drukarki"},  // no layout: not read, and no stale 0
        {"info-raw " + threeRatesShort, "Błędna odpowiedź drukarki"},
        {"info-raw " + std::string(250, 'A'), "Błędna odpowiedź drukarki"},
        {"rate-count 3", "Nieokreślone stawki PTU"},  // read: the printer's own text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Sim.Control(c.script), "ok");
        // In each row the printer refuses with the same 83. Only the reply's form decides whether
        // the host hears that error's text or the one for a bad answer.
        EXPECT_EQ(Sim.Control("refuse 83"), "ok");
        EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 10, "", "", ""), 0);
        EXPECT_EQ(NewestError(), Ansi(c.error));
        Sim.Frames();
    }
}

TEST_F(DrvBelTest, SilenceAndNoiseOnTheLine) {
    // Five stray bytes are still skipped and the cash-in succeeds; twelve are too many, and the
    // answer counts as wrong. Silence is tried on a receipt end and has its own message.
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
        // Errors are kept over the rounds, so the round without one compares the count.
        const std::size_t errors = Host.Errors().size();
        EXPECT_EQ(Sim.Control(c.script), "ok");
        const int result = c.receiptEnd ? Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 1)
                                        : Host.DFPokwitowanieWplaty(session, 10, "", "", "");
        EXPECT_EQ(result, c.result);
        if (c.error) EXPECT_EQ(NewestError(), Ansi(c.error));
        else EXPECT_EQ(Host.Errors().size(), errors) << LastError();
        // Ends the silence, so that the cancel below gets its answer.
        EXPECT_EQ(Sim.Control("talk"), "ok");
        // The cash-in rows leave the receipt open in the printer, and the next round begins a new
        // one.
        Host.DFAnulowanieBiezacegoParagonu(session);
        Host.DFZamknijSesje(session);
        Sim.Frames();
    }
}

TEST_F(DrvBelTest, ANameWithACarriageReturnStaysOneLine) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    // A carriage return ends a field in these frames, so one inside the name would shift the
    // fields after it. It goes out as a space: "Chl eb".
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chl\reb", "szt", 2300, 1, 10, 0), 1);
    ExpectFrames({F("0$h"), Enq, L("1$lChl eb\r1.000\rA/10.00/10.00/"), Enq});
    ExpectNoFindings();
}

TEST_F(DrvBelTest, TheLogShowsEachFrameRawAndOnlyWhenSwitchedOnInItsCase) {
    struct {
        // The name has to match letter by letter: only DF.DBG switches the log on.
        const char* file;
        bool logged;
    } cases[] = {{"DF.DBG", true}, {"df.dbg", false}, {"Df.Dbg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TScratchDir dir("drvbel-log");
        // Creates an empty file; its presence is the switch and its content stays empty unless the
        // driver logs.
        std::ofstream(dir.Path / c.file, std::ios::binary).flush();
        {
            // The log is looked for in the current folder, so the session has to open and close
            // within this scope.
            TCurrentFolder here(dir.Path);
            void* session = Host.DFOtworzSesje(1);
            ASSERT_NE(session, nullptr) << LastError();
            EXPECT_EQ(Host.DFOtwarcieSzuflady(session, 1), 1);
            Host.DFZamknijSesje(session);
        }
        // The same frames go out whether or not the log is on.
        EXPECT_EQ(Sim.Frames(), (Frames{F("1#e"), Drawer, Enq}));
        const std::string log = ReadFile(dir.Path / c.file);
        if (!c.logged) {
            // A file in the wrong case must be left as it was, empty.
            EXPECT_EQ(log, "");
            continue;
        }
        auto raw = [](const std::string& frame) { return "\r\nPC: \r\n" + frame + "\r\nDF: \r\n"; };
        // Control bytes, zeros included, stand in the log unchanged. Only the Enq has an answer to
        // show, the status byte 0x64, so the time and that byte follow the last frame.
        EXPECT_EQ(log, raw(F("1#e")) + raw(Drawer) + raw(Enq) + "2024-03-05 10:00:00 DF: 0x64\r\n")
            << PrintableFrames({log});
    }
}

TEST_F(DrvBelTest, ThePrinterGoneInTheMiddleOfAReceiptAndTheNextSessionStartsClean) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    // Booked in the session but not sent yet, so the printer has not heard of it when it
    // disappears.
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 1, 0.5L, 0), 1);
    Sim.Kill();
    // The first call that needs the printer fails, and the host must be told why.
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 0);
    EXPECT_FALSE(Host.Errors().empty());
    Host.DFZamknijSesje(session);

    TThermalSim next({"--variant", "innova-market"});
    // Puts the second simulator behind COM2, so the next session reaches a printer that has seen
    // nothing of the first receipt.
    TMSerialPort::SetPortPath("COM2", next.Path);
    session = Host.DFOtworzSesje(2);
    ASSERT_NE(session, nullptr) << LastError();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 1) << LastError();
    // Had the deposit of 0.50 survived in the driver, the sum would not be the plain 10.00 of the
    // one line.
    EXPECT_EQ(next.Control("state"), "ok open=0 cash=10.00 receipt=2 error=0");
    // Asks the second simulator itself for complaints; a bare "ok" means that it has none.
    EXPECT_EQ(next.Control("flags"), "ok");
    Host.DFZamknijSesje(session);
}

}  // namespace

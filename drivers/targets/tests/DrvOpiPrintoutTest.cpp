// The Elzab printouts written straight to the port (cash-in, cash-out and
// the shift reports of drvopi, the full shift report of drvnes), and the
// Mera session's own item lines and full receipt end: the one record of the
// simulator shows the library's communication ended before each printout
// and opened again after it.

#include <gtest/gtest.h>

#include "drivers/targets/tests/ElzabSimSupport.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

using driver_test::TElzabDriverTest;
using Records = std::vector<std::string>;

// An amount field as the record shows it: 14 characters, then " zł".
std::string Field(const std::string& amount) { return std::string(14 - amount.size(), ' ') + amount + " z\\x88"; }

// Session records are compared as whole strings, so these two must match the simulator's text to
// the last blank. The number after the equals sign is the call's answer, and 0 is a call that went
// through.
const std::string Init = "CommunicationInit 3 9600 5 = 0";
const std::string End = "CommunicationEnd = 0";

// The order is part of the check: the library lets go of the port, the printout goes out, the
// library takes the port again. The body is given in the record's escaped form, so a line feed is
// written as the four characters \x0A, not as the byte.
Records Printout(const std::string& body) { return {End, "printout " + body, Init}; }

class DrvOpiPrintoutTest : public TElzabDriverTest {
protected:
    DrvOpiPrintoutTest() : TElzabDriverTest("drvopi") {}
};

// Each receipt is checked as one full record, so a change in the layout, the padding or the port
// handling makes the comparison fail.
TEST_F(DrvOpiPrintoutTest, CashInAndCashOut) {
    Open();
    // The second text is cut to 20 characters: "Jan Kowalski z Radomia 12" prints as "Jan Kowalski
    // z Radom". The amount 12.5 becomes "12.50" behind nine blanks, since Field fills up to 14.
    ASSERT_EQ(Host.DFPokwitowanieWplaty(Session, 12.5L, "Anna", "Jan Kowalski z Radomia 12", "-"), 1) << LastError();
    EXPECT_EQ(Sim.Records(),
              Printout("2020Jan Kowalski z Radom\\x0A40" + Field("12.50") + "\\x0A5060Anna\\x0A70\\x1BQ"));
    // Control bytes of the host's texts never reach the printout.
    ASSERT_EQ(Host.DFPokwitowanieWyplaty(Session, 7, "Ewa\r\n", Ansi("Dostawca \x1BŁódź").c_str(), "-"), 1);
    // The CR and LF after Ewa and the 0x1B before the town are dropped, while the Polish letters
    // stay, each as one byte in the printer's own code. Cash out opens with 30 where cash in opens
    // with 20; the rest of the layout is the same.
    EXPECT_EQ(Sim.Records(),
              Printout("3020Ewa\\x0A40" + Field("7.00") + "\\x0A5060Dostawca \\x9D\\xA2d\\xAB\\x0A70\\x1BQ"));
    EXPECT_TRUE(Sim.Violations().empty());
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

// Three exports share one printout layout, so the test gives them the same amounts and looks only
// at how the extra arguments move the figures.
TEST_F(DrvOpiPrintoutTest, ShiftReportsCarryTheEuroValuesIntoTheCash) {
    Open();
    std::array<long double, 11> amounts{};
    amounts[2] = 100;  // cash
    amounts[6] = 20;   // cash paid in
    amounts[8] = 30;   // cash paid out
    amounts[9] = 5;    // deposits returned
    // The sum is the cash plus the 20.00 paid in, and the balance is the sum less 35.00, which is
    // 30 paid out and 5 of deposits returned. For the plain report that makes 100 + 20 = 120 and
    // 120 - 35 = 85.
    auto body = [](const char* cash, const char* sum, const char* balance) {
        return "501030" + Field(cash) + "\\x0A40" + Field("20.00") + "\\x0A5060" + Field(sum) + "\\x0A7090" +
               Field("35.00") + "\\x0A2131" + Field(balance) + "\\x0A41" + Field(balance) + "\\x0A5161" +
               Field("0.00") + "\\x0A71\\x0A81Anna\\x0A02\\x1BQ";
    };
    ASSERT_EQ(Host.DFZamkniecieZmianyKasjera(Session, amounts, 1, 2, 3, 4), 1) << LastError();
    EXPECT_EQ(Sim.Records(), Printout(body("100.00", "120.00", "85.00")));
    // The cash rises by 10 to 110.00, and as the other two figures are built on it they rise by
    // the same 10, to 130.00 and 95.00.
    ASSERT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(Session, amounts, 1, 2, 3, 4, 40, 10, 4), 1) << LastError();
    EXPECT_EQ(Sim.Records(), Printout(body("110.00", "130.00", "95.00")));
    // The further 2.50 comes on top of the 110.00, giving 112.50, 132.50 and 97.50. Its name "Bon"
    // appears nowhere in the printout.
    ASSERT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(Session, amounts, 1, 2, 3, 4, 40, 10, 4, 2.5L, "Bon"), 1);
    EXPECT_EQ(Sim.Records(), Printout(body("112.50", "132.50", "97.50")));
    EXPECT_TRUE(Sim.Violations().empty());
}

TEST_F(DrvOpiPrintoutTest, AHeaderNotAcknowledgedSendsNoBodyAndGivesThePortBack) {
    Open();
    // A refusal and no answer at all must end the same way for the host; only the simulator's
    // record tells them apart.
    for (const char* answer : {"nak", "silent"}) {
        SCOPED_TRACE(answer);
        // This setting is replaced on each round and put back to ack after the loop, before the
        // receipt that has to succeed.
        Sim.Control(std::string("header ") + answer);
        Host.ClearMessages();
        EXPECT_EQ(Host.DFPokwitowanieWplaty(Session, 1, "Anna", "Jan", "-"), 0);
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Ansi("Brak potwierdzenia rozpoczęcia wydruku niefiskalnego")});
        // The last record matters most: the library has to get the port back although the printout
        // failed, or the session would be dead afterwards.
        EXPECT_EQ(Sim.Records(), (Records{End, std::string("printout-") + answer, Init}));
        EXPECT_EQ(Sim.Control("state"), "ok communication=1 receipt=0");
    }
    Sim.Control("header ack");
    // A receipt that begins is the proof that the session is still usable after both failures.
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
}

// The open session's library holds COM3, so a second opener has to fail with an exception and must
// not be left marked active.
TEST_F(DrvOpiPrintoutTest, ThePortBelongsToOneSideAtATime) {
    Open();
    TMSerialPort direct(nullptr);
    direct.SetPortName("COM3");
    EXPECT_THROW(direct.SetActive(true), Exception);
    EXPECT_FALSE(direct.GetActive());
}

TEST_F(DrvOpiPrintoutTest, AFailedReopeningLeavesEveryLaterOperationRefusedWithoutALibraryCall) {
    Open();
    // The refusal is set after Open, so it meets the next CommunicationInit, the one that follows
    // the printout.
    Sim.Control("refuse CommunicationInit 7 Port\\x20zaj\\xEAty");
    // The answer is still 1, because the printout itself went through; the failed reopening shows
    // only in the error text.
    EXPECT_EQ(Host.DFPokwitowanieWplaty(Session, 1, "Anna", "Jan", "-"), 1);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Port zaj\xEAty"});
    // Throws away what the printout recorded, so that the empty list at the end speaks for the
    // three refused operations alone.
    Sim.Records();
    Host.ClearMessages();
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 0);
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 1, 0), 0);
    EXPECT_EQ(Host.DFPokwitowanieWplaty(Session, 1, "Anna", "Jan", "-"), 0);
    for (const std::string& text : ErrorTexts()) EXPECT_EQ(text, Ansi("Błąd inicjacji portu"));
    EXPECT_EQ(Host.Errors().size(), 3u);
    // Not even a ReceiptCancel may appear: with the communication closed, the operations must stop
    // before any library call.
    EXPECT_EQ(Sim.Records(), Records{});
}

// ---- The Mera 3.01 session ----------------------------------------------------------------

class DrvNesTest : public TElzabDriverTest {
protected:
    DrvNesTest() : TElzabDriverTest("drvnes") {}

    // The begin's own records are dropped, so a test sees only what follows. A failed ASSERT here
    // leaves this helper but not the test that called it.
    void Begin() {
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
        Sim.Records();
    }
};

TEST_F(DrvNesTest, DiscountsGoAsACallOfTheirOwnAndTheChangeCountsThem) {
    Open();
    Begin();
    // The item goes at its full price of 5.00 and the discount follows in hundredths, 1.00 as 100.
    // A negative discount, as in the next sale, is sent with a first argument of 0 and without its
    // sign.
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 2, 5, 1), 1) << LastError();
    EXPECT_EQ(Sim.Records(), (Records{"pReceiptItem 1 'Chleb 1 0 2 0 'szt 500 = 0", "DiscountOrSurcharge 1 100 = 0"}));
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 5, -0.5L), 1) << LastError();
    EXPECT_EQ(Sim.Records(), (Records{"pReceiptItem 1 'Chleb 1 0 1 0 'szt 500 = 0", "DiscountOrSurcharge 0 50 = 0"}));
    // A storno makes no discount call. The discount is worked into the unit price instead: 2 x
    // 5.00 - 1.00 = 9.00, so two units at 4.50.
    ASSERT_EQ(Host.DFAnulowanieSprzedazyTowaru(Session, "Chleb", "szt", 2300, 2, 5, 1), 1) << LastError();
    EXPECT_EQ(Sim.Records(), Records{"pReceiptItem 0 'Chleb 1 0 2 0 'szt 450 = 0"});
    // 9.00 + 5.50 - 9.00 = 5.50 on the printer; 10.00 paid gives 4.50.
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 10, 0, 0, 0, 3), 1) << LastError();
    const Records records = Sim.Records();
    // The size is asserted first because the third record is read by index below.
    ASSERT_EQ(records.size(), 4u);
    std::string blanks;
    for (int i = 0; i < 25; ++i) blanks += "\\x20";
    EXPECT_EQ(records[2], "pFillLines 1 '" + blanks + "4.50 = 0");
}

TEST_F(DrvNesTest, ARefusedDiscountCancelsTheReceipt) {
    Open();
    Begin();
    // The item line has been taken by the time the discount is refused, so the receipt would carry
    // a wrong value; that is why a cancel must follow.
    Sim.Control("refuse DiscountOrSurcharge 12 Rabat\\x20niedozwolony");
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 2, 5, 1), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Rabat niedozwolony"});
    EXPECT_EQ(Sim.Records(), (Records{"pReceiptItem 1 'Chleb 1 0 2 0 'szt 500 = 0", "DiscountOrSurcharge 1 100 = 12",
                                      "ReceiptCancel = 0"}));
    // A refused item line sends no discount.
    Begin();
    Sim.Control("refuse pReceiptItem 13 Brak\\x20papieru");
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 2, 5, 1), 0);
    // A single record also means no ReceiptCancel here, unlike after a refused discount.
    EXPECT_EQ(Sim.Records(), Records{"pReceiptItem 1 'Chleb 1 0 2 0 'szt 500 = 13"});
}

TEST_F(DrvNesTest, TheFullEndHandsEveryPaymentToTheLibrary) {
    Open();
    Begin();
    Host.DFUstawTxtParamTransakcji(Session, "NIP", "555");
    // The Euro line carries the 45.20 handed in, not a product worked out again: 10.5 x 4.3 would
    // be 45.15. Cash gets its line even at 0, while the card and the voucher at 0 get none, and
    // the lines are numbered in the order sent.
    ASSERT_EQ(Host.DFZakonczenieTransakcjiFullWypas(Session, 0, 0, 20, 0, 12, 45.20L, 10.5L, 4.3L, 3, "Przelew"), 1)
        << LastError();
    EXPECT_EQ(Sim.Records(), (Records{"pFillLines 12 'SYS.\\x20000012 = 0",
                                      "pFillLines 12 'KAS.\\x20\\x20\\x20Anna = 0", "pFillPayment 1 'GOTOWKA 0 0 = 0",
                                      "pFillPayment 2 'CZEK 2000 0 = 0", "pFillPayment 3 'Przelew 300 0 = 0",
                                      "pFillPayment 4 '10.50EUR 4520 0 = 0", "ReceiptEnd 0 = 0"}));
}

TEST_F(DrvNesTest, TheFullShiftReportUnderAFixedClock) {
    // The report prints the date and time, so the clock is fixed to make the whole body
    // comparable.
    const TClockSource saved = SetClockSource({.Now = [] { return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0); }});
    Open();
    std::array<long double, 11> a{};
    for (int i = 0; i < 11; ++i) a[i] = i + 1;  // a1 = 1 ... a11 = 11
    Host.SetCashier(2, "Anna\x07", 0);
    // Control bytes go before the text is cut to 20 characters: "Przelewbankowy za za" is exactly
    // 20, while cutting first would have lost the last "za".
    const int result = Host.DFZamkniecieZmianyKasjeraFullWypas(Session, a, 12, 13, 14, 15, 16, 17, 18, 19,
                                                               Ansi("Przelew\r\nbankowy za zakupy").c_str());
    // The clock is put back before the assertion below, which could leave the test and hand the
    // fixed clock to later ones.
    SetClockSource(saved);
    ASSERT_EQ(result, 1) << LastError();
    // Amounts are first set in 14 characters; where padded is wrapped around them they are then
    // set in 20. A text longer than its field would make the subtraction wrap round, so keep the
    // samples short.
    auto padded = [](const std::string& text) { return std::string(20 - text.size(), ' ') + text; };
    auto amount = [](const std::string& text) { return std::string(14 - text.size(), ' ') + text; };
    // total = a3 + a4 + a5 + a6 + e4 = 3 + 4 + 5 + 6 + 19 = 37
    const std::string body = "332050" + padded("24-03-05 14:07") + "\\x0A809021" + padded(amount("37.00")) + "\\x0A41" +
                             padded(amount("7.00")) + "\\x0A02SPRZEDA\\xAF OPAK.\\x0A12" + padded(amount("8.00")) +
                             "\\x0A2232" + padded(amount("44.00")) + "\\x0A5282" + padded(amount("9.00")) +
                             "\\x0A63ZWROT OPAK.\\x0A73" + padded(amount("10.00")) + "\\x0A8393" + amount("2.00") +
                             "\\x0A1424GOT\\xD3WKA\\x0A54" + amount("-7.00") + "\\x0A6424KARTA\\x0A54" +
                             amount("4.00") + "\\x0A6424CZEK\\x0A54" + amount("5.00") + "\\x0A6424BON\\x0A54" +
                             amount("6.00") + "\\x0A6424Przelewbankowy za za\\x0A54" + amount("19.00") + "\\x0A6484" +
                             amount("11.00") + "\\x0A0512\\x0A1513\\x0A3545Anna\\x0A55\\x1BQ";
    EXPECT_EQ(Sim.Records(), Printout(body));
    EXPECT_TRUE(Sim.Violations().empty());
}

}  // namespace

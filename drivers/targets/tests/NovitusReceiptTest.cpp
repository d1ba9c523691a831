// drvjep and drvlot through the driver host against klvsim-novitus, byte for
// byte, on the serial line and (drvlot) on TCP: item and deposit lines, the
// buyer's tax number in each mode, the three receipt ends and the cancel.

#include "drivers/targets/tests/NovitusTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

const auto F = NovitusFrame;
const auto L = NovitusLine;

TEST_P(NovitusLineTest, AReceiptWithLinesStornoDepositsAndChange) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(session, "Mleko", "l", 800, 2, 3.25L, -1.5L), 1) << LastError();
    ASSERT_EQ(Host.DFAnulowanieSprzedazyTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(session, "Woda", "szt", -1, 1, 2, 0), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 3, 0.5L, 0), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazOpakowania(session, "Skrzynka", 1, 10, 1), 1) << LastError();
    ASSERT_EQ(Host.DFZakonczenieTransakcji(session, 20, 5, 0, 0, 15), 1) << LastError();
    ExpectFrames({F("0$h"), Enq, L("1$lChleb\r1.000\rA/10.00/10.00/"), Enq,
                  // A negative discount: parameter 3 and the amount without its sign.
                  L("2;3$lMleko\r2.000\rB/3.25/6.50/1.50/"), Enq,
                  // A storno is line 0 and still moves the line number on.
                  L("0$lChleb\r1.000\rA/10.00/10.00/"), Enq, L("4$lWoda\r1.000\rZ/2.00/2.00/"), Enq,
                  F("6$d1.50/1\r3.00\r"), Enq, F("10$d10.00/2\r1.00\r"), Enq,
                  // The card pays more than is left: the change flag and 3.50.
                  F("0;0;0;1;0;1;1;1;1;0;1;1;$y1\rAnna\r000015\r\r1\r3.00\r1\r1.00\r"
                    "10.00/3.50/0.00/20.00/5.00/0.0/0.50/10.00/"),
                  Enq, Enq});
    ExpectNoFindings();
    // 1.50 was due and the card paid 5.00: the 3.50 over it came out of the
    // drawer, and the card's 5.00 is booked as card.
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=-3.50 receipt=2 error=0");
    EXPECT_EQ(Sim.Control("books").rfind("ok cash=-3.50 card=5.00 cheque=0.00 voucher=0.00 other=0.00 ", 0), 0u);
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_P(NovitusLineTest, ItemNamesAreCutAndCarryTheirUnit) {
    const std::string long45(45, 'x');
    const std::string long39(39, 'y');
    struct {
        const char* unitInName;
        const std::string name;
        const char* unit;
        std::string printed;
    } cases[] = {
        {"0", long45, "szt", std::string(40, 'x')},
        {"1", long39, "kg", std::string(35, 'y') + " (kg)"},
        {"1", "Ser", "kg", "Ser (kg)"},
        // A host text cannot end a field or the frame.
        {"0",
         "Ab\rc\x1b"
         "d",
         "szt", "Ab c d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        Host.SetSetting("JMiaryWNazwie", c.unitInName);
        void* session = Open();
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
        ASSERT_EQ(Host.DFSprzedazTowaru(session, c.name.c_str(), c.unit, 2300, 1, 1, 0), 1) << LastError();
        ExpectFrames({F("0$h"), Enq, L("1$l" + c.printed + "\r1.000\rA/1.00/1.00/"), Enq});
        EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(session), 1);
        ExpectFrames({F("0$e"), Enq});
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, ARateNotInTheTableSendsNoLineAndCancels) {
    void* session = OneLineReceipt();
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Kawa", "szt", 1234, 1, 5, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Niezdefiniowana stawka VAT"));
    ExpectFrames({F("0$e"), Enq});
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=0.00 receipt=1 error=0");
}

TEST_P(NovitusLineTest, TheBuyersTaxNumberInEachMode) {
    const std::string plainEnd = "0;0;0;0;0;0;0;1;0;0;1;$y1\r";
    const std::string tail = "\r000007\r10.00/10.00/0.00/10.00/0.0/";
    struct {
        const char* mode;
        const char* nip;
        bool full;
        std::vector<std::string> frames;
    } cases[] = {
        {"0", "5260001246", false, {F(plainEnd + "Anna" + tail), Enq, Enq}},
        {"3", "", false, {F(plainEnd + "Anna" + tail), Enq, Enq}},
        {"3", "5260001246", false, {F("100;1$z5260001246\r"), Enq, F(plainEnd + "Anna" + tail), Enq, Enq}},
        {"2", "5260001246", false, {F(plainEnd + "Anna" + tail), Enq, Enq, F("20;25$zNIP 5260001246\r"), Enq}},
        {"2",
         "5260001246",
         true,
         {F("0;3;0;0;0;0;0;1;0;0;1;$y1\rAnna" + tail), Enq, Enq, F("20;25$zNIP 5260001246\r"), Enq, F("28;0$z"), Enq}},
        {"1", "5260001246", false, {F(plainEnd + "NIP:5260001246" + tail), Enq, Enq}},
        // At most 17 characters in the cashier line.
        {"1", "PL5260001246123456", false, {F(plainEnd + "NIP:PL52600012461" + tail), Enq, Enq}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + (c.full ? " full" : "") + " " + c.nip);
        Host.SetSetting("NIPMode", c.mode);
        void* session = OneLineReceipt();
        Host.DFUstawTxtParamTransakcji(session, "NIP", c.nip);
        const int result = c.full ? Host.DFZakonczenieTransakcjiFullWypas(session, 10, 0, 0, 0, 7, 0, 0, 0, 0, "")
                                  : Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 7);
        EXPECT_EQ(result, 1) << LastError();
        ExpectFrames(c.frames);
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, TheEuroEndShortensALongCurrencyLine) {
    struct {
        long double euroAmount;
        const char* line;
    } cases[] = {
        {12.5L, "12.50EUR*4.3000"},
        // "1250.00EUR*4.3000" is 17 characters: the amount loses its zeros and point.
        {1250, "1250EUR*4.3000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        void* session = OneLineReceipt();
        EXPECT_EQ(Host.DFZakonczenieTransakcjiEuro(session, 0, 0, 0, 0, 8, 10, c.euroAmount, 4.3L), 1) << LastError();
        ExpectFrames({F(std::string("0;0;0;0;0;0;0;1;1;0;1;4;$y1\rAnna\r000008\r") + c.line +
                        "\r10.00/0.00/0.00/0.00/10.00/0.0/"),
                      Enq, Enq});
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, TheFullEndAddsTheFifthFormAndDepositValues) {
    void* session = OneLineReceipt();
    ASSERT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 2, 0.5L, 0), 1) << LastError();
    Sim.Frames();
    // The fifth form's name is cut to the line's 16 characters.
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(session, 5, 2, 0, 0, 9, 0, 0, 0, 3, "Bon towarowy firmy X"), 1)
        << LastError();
    ExpectFrames({F("0;0;0;0;0;1;0;1;2;0;1;1;4;$y1\rAnna\r000009\r\rBon towarowy fir\r1\r2.00\r"
                    "10.00/9.00/0.00/5.00/2.00/3.00/0.0/1.00/"),
                  Enq, Enq});
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, DepositStornosAndTheListLimit) {
    void* session = OneLineReceipt();
    ASSERT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 2, 0.5L, 0), 1) << LastError();
    ASSERT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Butelka", 1, 0.5L, 0), 1) << LastError();
    ExpectFrames({F("6$d1.00/1\r2.00\r"), Enq, F("7$d0.50/2\r1.00\r"), Enq});
    EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(session), 1);
    Host.DFZamknijSesje(session);

    struct {
        int returned;
        const char* text;
    } absent[] = {{0, "Błąd storno sprzedaży opakowania"}, {1, "Błąd storno zwrotu opakowania"}};
    for (const auto& c : absent) {
        SCOPED_TRACE(c.text);
        session = OneLineReceipt();
        EXPECT_EQ(Host.DFAnulowanieSprzedazyOpakowania(session, "Nieznane", 1, 1, c.returned), 0);
        EXPECT_EQ(NewestError(), Ansi(c.text));
        ExpectFrames({F("0$e"), Enq});
        Host.DFZamknijSesje(session);
    }

    session = OneLineReceipt();
    for (int i = 1; i <= 24; ++i) {
        const std::string name = "K" + std::to_string(i);
        ASSERT_EQ(Host.DFSprzedazOpakowania(session, name.c_str(), 1, 1, i % 2), 1) << LastError();
    }
    Sim.Frames();
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "K25", 1, 1, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Przekroczona liczba opakowań"));
    ExpectFrames({F("0$e"), Enq});
}

TEST_P(NovitusLineTest, ARefusedDepositIsNotBookedWhenTheCancelFailsToo) {
    void* session = OneLineReceipt();
    for (int i = 1; i <= 24; ++i) {
        const std::string name = "K" + std::to_string(i);
        ASSERT_EQ(Host.DFSprzedazOpakowania(session, name.c_str(), 1, 1, i % 2), 1) << LastError();
    }
    Sim.Frames();
    // The cancel that follows the refusal is refused by the printer.
    Sim.Control("refuse 37");
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "K25", 1, 1, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Przekroczona liczba opakowań"));
    Sim.Frames();
    // The receipt is still open in the printer, but the host heard of a
    // failure in it: its end is refused before it is sent, the export
    // cancels again, and no receipt is reported printed until one is begun
    // again.
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 0);
    EXPECT_EQ(NewestError(), Ansi("Paragon nie został otwarty"));
    ExpectFrames({F("0$e"), Enq});
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 1), 1) << LastError();
    EXPECT_EQ(Sim.Control("state").substr(0, 9), "ok open=0");
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, CancelDrawerAndTheOpenReceiptQuery) {
    void* session = OneLineReceipt();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 1);
    EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(session), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(session), 0);
    EXPECT_EQ(Host.DFOtwarcieSzuflady(session, 1), 1);
    EXPECT_EQ(Host.DFDokonczenieDrukowania(session), 1);  // sends nothing
    ExpectFrames({Enq, F("0$e"), Enq, Enq, std::string("\x1bP1$d\0\x1b\\\0", 9), Enq});
    ExpectNoFindings();
}

// The instantiation of the tests of every file on the three lines.
INSTANTIATE_TEST_SUITE_P(Lines, NovitusLineTest, ::testing::ValuesIn(NovitusLines), NovitusCaseName);

}  // namespace

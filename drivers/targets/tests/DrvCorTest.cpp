// drvcor through the driver host against the Innova Profit variant of the
// printer simulator: its item line with four-decimal quantities and no
// trailing zero, the Euro and full ends folded into the short end, the Euro
// shift close that zeroes nothing, and the printer texts 82 to 99.

#include <array>

#include "drivers/targets/tests/ThermalFamilyTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

// Nine empty text fields, each one a lone carriage return. The tests splice the block into the
// receipt end frame between its flags and its amounts.
const std::string NineLines(9, '\r');

class DrvCorTest : public ThermalFamilyTest {
protected:
    DrvCorTest() : ThermalFamilyTest("drvcor", "innova-profit") {}

    // A receipt of one line of 12.50 begun; its frames taken.
    void* OneLineReceipt() {
        // The checks here are EXPECT because a gtest ASSERT cannot be used in a function that
        // returns a value. Taking the frames at the end makes the caller's ExpectFrames start with
        // the traffic of its own calls.
        void* session = Open();
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
        EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 12.5L, 0), 1);
        Sim.Frames();
        return session;
    }
};

// The total is 7.00 + 5.00 + 1.00 - 7.00 + 2.00 + 1.50 = 9.50. Rate 2300 goes out as letter A and
// rate 800 as letter B.
TEST_F(DrvCorTest, ItemLinesCarryFourDecimalsAndNoTrailingZero) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "CHLEB", "szt", 2300, 2, 3.5L, 0), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "SER", "kg", 2300, 1.25L, 4, 0), 1);
    // The quantity is cut to four decimals, 0.3333, and the value 0.99999 is rounded to 1.00.
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "MAKA", "kg", 800, 0.33333L, 3, 0), 1);
    // A storno goes out as line 0 and still counts a line.
    EXPECT_EQ(Host.DFAnulowanieSprzedazyTowaru(session, "CHLEB", "szt", 2300, 2, 3.5L, 0), 1);
    // A negative discount is a surcharge: kind 3, its size, and the total grows by it.
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "MLEKO", "l", 2300, 1, 2, -1.5L), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 10, 0, 0, 0, 4), 1) << LastError();
    ExpectFrames({F("0$h"), Enq, L("1$lCHLEB\r2\rA/3.50/7.00/"), Enq, L("2$lSER\r1.25\rA/4.00/5.00/"), Enq,
                  L("3$lMAKA\r0.3333\rB/3.00/1.00/"), Enq, L("0$lCHLEB\r2\rA/3.50/7.00/"), Enq,
                  L("5;3$lMLEKO\r1\rA/2.00/2.00/1.50/"), Enq, Enq,
                  F("1;0;0;0;1;0;0;0;0;0;1$x01x" + NineLines + "9.50/0.00/10.00/0.00/0.00/0.00/0.00/0.00/0.50/"), Enq,
                  Enq});
    ExpectNoFindings();
    // The simulator's drawer holds the 9.50 sold, not the 10.00 handed over, since the change went
    // back.
    EXPECT_EQ(Sim.Control("state"), "ok open=0 cash=9.50 receipt=2 error=0");
}

// The line fails in the driver itself. The frames of the receipt's start are taken first, so the
// loop looks only at what the failed sale sent. Other frames may appear there, but no item line.
TEST_F(DrvCorTest, ARateTheSessionDoesNotKnowSendsNothing) {
    void* session = Open();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    Sim.Frames();
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "CHLEB", "szt", 700, 1, 1, 0), 0);
    EXPECT_EQ(NewestError(), Ansi("Niezdefiniowana stawka VAT"));
    for (const std::string& f : Sim.Frames()) EXPECT_EQ(f.find("$l"), std::string::npos);
}

// The end frame has one cash amount, made of the cash, the Euro value and, in the full variant,
// the further payment. For the 12.50 receipt, 10 + 40 gives 50.00 and 37.50 of change, while 10 +
// 5 + 7 gives 22.00 and 9.50. A sum of -60 + 40 goes out as 0.00 with no change, and both the cash
// and the change flags drop to 0.
TEST_F(DrvCorTest, TheEuroAndFullEndsFoldIntoTheShortEnd) {
    struct {
        const char* title;
        bool full;
        long double cash, euroValue, extra;
        const char* flags;
        const char* amounts;
    } cases[] = {
        {"Euro value into cash", false, 10, 40, 0, "1;0;0;0;0;0;1", "12.50/0.00/50.00/0.00/0.00/0.00/0.00/0.00/37.50/"},
        {"a negative sum counts as 0", false, -60, 40, 0, "0;0;0;0;0;0;0",
         "12.50/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/"},
        {"the further payment too", true, 10, 5, 7, "1;0;0;0;0;0;1", "12.50/0.00/22.00/0.00/0.00/0.00/0.00/0.00/9.50/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        void* session = OneLineReceipt();
        // The Euro value is added as passed and not worked out from the amount and the rate: the
        // third case adds 5 although 10 at rate 4 would make 40. Neither the rate nor the name of
        // the further payment shows up in the frame.
        const int result = c.full ? Host.DFZakonczenieTransakcjiFullWypas(session, c.cash, 0, 0, 0, 3, c.euroValue, 10,
                                                                          4, c.extra, "Bon")
                                  : Host.DFZakonczenieTransakcjiEuro(session, c.cash, 0, 0, 0, 3, c.euroValue, 10, 4);
        EXPECT_EQ(result, 1) << LastError();
        ExpectFrames({Enq, F(std::string("1;0;0;0;") + c.flags + "$x01x" + NineLines + c.amounts), Enq, Enq});
        Host.DFZamknijSesje(session);
    }
    ExpectNoFindings();
}

// With no vouchers the 42.50 in Euro takes the first place of the group, and its text line comes
// first and follows the comma set below. With vouchers of 12 it moves to the second place, its
// line moves down by one and is written with a dot. Both blocks hold 18 carriage returns, so the
// fields after them keep their positions.
TEST_F(DrvCorTest, TheEuroShiftCloseZeroesNothingAndPutsTheSeparatorWhereTheEuroLineLeads) {
    const std::string twelve(12, '\r'), four(4, '\r');
    struct {
        long double vouchers;
        const char* head;
        std::string block;
        const char* group;
    } cases[] = {
        {0, "0;0;1", twelve + "10,00Euro*4,25\r\r" + four, "42.50/0.00/0.00/0.00/"},
        {12, "0;0;2", twelve + "\r10.00Euro*4.25\r" + four, "12.00/42.50/0.00/0.00/"},
    };
    FormatSettings.DecimalSeparator = ',';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        void* session = Open();
        // The negative amounts must reach the printer with their signs. The element at index 2 is
        // sent second, right after the first one, and the last element goes out just before the
        // three closing numbers.
        const std::array<long double, 11> amounts{-10, 0, -5, 0, 0, c.vouchers, 0, 0, 0, 0, -1};
        EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(session, amounts, 3, 1, 2, 0, 42.5L, 10, 4.25L), 1);
        // Two frames go out: the shift report, and after its enquiry a second one with the cashier
        // and the till number padded with spaces to eight characters.
        ExpectFrames({F(std::string(c.head) + "#fkasjera\rAnna\r" + c.block + "-10.00/-5.00/0.00/" +
                        "0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/0.00/" + c.group +
                        "0.00/0.00/0.00/0.00/-1.00/3\r1\r2\r"),
                      Enq, F("0#qAnna\r       1\r")});
        Host.DFZamknijSesje(session);
    }
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();
    ExpectNoFindings();
}

// Codes with no text of their own, such as 87, 97 and 100, fall back to a general message that
// ends in the number. The loop never removes a translation, so the cases without one have to come
// first: 97 is checked in Polish before its key is set.
TEST_F(DrvCorTest, RefusalsReadAsTheInnovaProfitTexts) {
    struct {
        int error;
        const char* translatedKey;  // null: no translation
        const char* translation;
        // The dash is added as the raw byte 0x96, which is the en dash in Windows-1250.
        std::string text;  // Windows-1250
    } cases[] = {
        {85, nullptr, nullptr, Ansi("Zapełnienie bazy towarowej.")},
        {86, nullptr, nullptr, Ansi("Zapełnienie Pamięci Podręcznej drukarki")},
        {90, nullptr, nullptr, Ansi("Operacja tylko z kaucjami ") + "\x96" + Ansi(" nie można wysyłać towarów")},
        {95, nullptr, nullptr, Ansi("Drukarka w trybie transakcji ") + "\x96" + " operacja niedozwolona"},
        {96, nullptr, nullptr, "Przekroczony limit czasu na wydruk paragonu (15 minut)"},
        {97, nullptr, nullptr, Ansi("Nieznany błąd przysłany przez drukarkę: 97")},
        {98, nullptr, nullptr, Ansi("Blokada sprzedaży z powodu założenia zwory serwisowej")},
        {99, nullptr, nullptr,
         Ansi("Rozkaz nierozpoznany lub tryb \"tylko do odczytu\" lub wysłano powtórnie sekwencje rozpoczęcia "
              "transakcji")},
        {100, nullptr, nullptr, Ansi("Nieznany błąd przysłany przez drukarkę: 100")},
        {87, nullptr, nullptr, Ansi("Nieznany błąd przysłany przez drukarkę: 87")},
        {5, nullptr, nullptr, Ansi("Błąd zegara RTC")},  // the thermal text, below 52
        {92, "DF_INNOVGetErrMsreturn_00007", "Item base overflow", "Item base overflow"},
        {97, "DF_INNOVGetErrMssprintf", "Unknown printer error %d", "Unknown printer error 97"},
        {88, "DF_INNOVGetErrMssprintf", "Unknown %s", Ansi("Nieznany błąd przysłany przez drukarkę: 88")},
    };
    Host.RejestrujCallback(KLV_CB_LANGUAGE);
    void* session = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        if (c.translatedKey) Host.SetLanguageString("drvcor_FunInnoP", c.translatedKey, c.translation);
        EXPECT_EQ(Sim.Control("refuse " + std::to_string(c.error)), "ok");
        EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 10, "", "", ""), 0);
        EXPECT_EQ(NewestError(), c.text);
        Sim.Frames();
    }
}

// Three packages at 0.50 make the 1.50 in the deposit frame, which carries the value and the
// quantity but not the name. The end frame keeps 12.50 as the sales total and lists the deposits
// separately, so the change is 20 - 12.50 - 1.50 = 6.00. The Euro value is 0 and leaves the cash
// as it is.
TEST_F(DrvCorTest, DepositsAsTheInnovaMarketSendsThem) {
    void* session = OneLineReceipt();
    EXPECT_EQ(Host.DFSprzedazOpakowania(session, "Butelka", 3, 0.5L, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcjiEuro(session, 20, 0, 0, 0, 5, 0, 0, 0), 1) << LastError();
    ExpectFrames({Enq, F("6;1$d1.50/1\r3\r"), Enq,
                  F("1;0;0;0;1;0;0;0;1;0;1$x01x" + NineLines + "12.50/0.00/20.00/0.00/0.00/0.00/1.50/0.00/6.00/"), Enq,
                  Enq});
    ExpectNoFindings();
}

}  // namespace

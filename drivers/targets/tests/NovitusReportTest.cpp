// drvjep and drvlot through the driver host against klvsim-novitus: reports,
// shift closes, cash documents and the rates read from the printer.

#include "drivers/targets/tests/NovitusTestSupport.h"
#include "platform/Text.h"

namespace {

using namespace driver_test;

const auto F = NovitusFrame;
// The login frame carries the cashier from SetUp, the name and then the number 1 right-aligned in
// eight columns. A shift close is expected to end with it.
const std::string Login = F("0#qAnna\r       1\r");

// The driver splits a date into two-digit year, month and day without leading zeros, so 20240105
// becomes 24;1;5. The last parameter tells the fiscal report (0) from the summary (1).
TEST_P(NovitusLineTest, PeriodicReportsTakeEightDigitDates) {
    void* session = Open();
    EXPECT_EQ(Host.DFRaportOkresowyFiskalny(session, "20240105", "20241231"), 1) << LastError();
    EXPECT_EQ(Host.DFRaportOkresowyPodsumowanie(session, "20231110", "20240101"), 1) << LastError();
    ExpectFrames({F("24;1;5;24;12;31;0#o"), Enq, F("23;11;10;24;1;1;1#o"), Enq});
    // Seven digits, dashes, an empty text and nine digits are refused before a frame is sent. The
    // session joins its error texts, so only the newest part is compared.
    for (const char* date : {"2024015", "2024-1-5", "", "202401051"}) {
        SCOPED_TRACE(date);
        EXPECT_EQ(Host.DFRaportOkresowyFiskalny(session, "20240101", date), 0);
        EXPECT_EQ(NewestError(), Ansi("Błąd daty"));
        ExpectFrames({});
    }
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, TheDailyReportIsDatedByThePrinter) {
    Sim.Control("clock 24;5;17;14;3");
    void* session = Open();
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1) << LastError();
    // The clock request is written out with its length, 8, because it ends in a zero byte that a
    // plain literal would lose. The day in the report frame, 24;5;17, comes from the printer's
    // answer to it.
    ExpectFrames({std::string("\x1bP0#c\x1b\\\0", 8), Enq, F("1;24;5;17;#r"), Enq});
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();
}

TEST_P(NovitusLineTest, ADailyReportNotConfirmedInTimeTellsTheOperator) {
    void* session = Open();
    // The clock request is answered, the report is not.
    Sim.Control("silent-after 1");
    // The missing reply does not turn the report into a failure: the call answers 1, and the
    // operator gets an instruction as an information message, not an error.
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(session), 1) << LastError();
    EXPECT_EQ(LastInfo(), Ansi("Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki"));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

// Three forms of the shift close print different choices of the same eleven amounts. The counts 4,
// 1 and 2 end each frame, and the cashier is logged in again after it.
TEST_P(NovitusLineTest, TheShiftCloses) {
    void* session = Open();
    // Amounts in the export's order: income, outgoings, cash, cards, cheques,
    // vouchers, cash-ins, deposits taken, cash-outs, deposits returned, cash state.
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjera(session, {100, 9, 80, 0, 0, 0, 5, 0, 3, 0, 82}, 4, 1, 2, 77), 1)
        << LastError();
    // Amounts 2 and 12 are not printed.
    std::string zeros;
    for (int i = 0; i < 15; ++i) zeros += "0.00/";  // seven, cheques, three, vouchers, three
    ExpectFrames({F("0;0;0#fkasjera\rAnna\r" + std::string(18, '\r') + "100.00/80.00/0.00/" + zeros +
                    "5.00/0.00/3.00/0.00/82.00/4\r1\r2\r"),
                  Enq, Login});

    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraEuro(session, {100, 9, 0, 7, 0, 0, 0, 0, 0, 0, 80}, 4, 1, 2, 77, 0, 0, 0),
              1)
        << LastError();
    // This form does print the outgoings, 9.00 as its fourth amount, and the cards, 7.00 as its
    // sixth.
    ExpectFrames(
        {F("0;0;1;0;1#m\r1\rAnna\r\r\r\r100.00/0.00/0.00/9.00/0.00/7.00/0.00/0.00/80.00/4\r1\r2\r"), Enq, Login});
    EXPECT_TRUE(Host.Infos().empty()) << LastInfo();

    // A negative cash amount is printed 0.00; the host hears the amounts saved.
    EXPECT_EQ(Host.DFZamkniecieZmianyKasjeraFullWypas(session, {100, 0, -5, 0, 0, 0, 0, 0, 0, 0, 20}, 4, 1, 2, 20, 0, 0,
                                                      0, 0, ""),
              1)
        << LastError();
    ExpectFrames({F("0;0;0;0#m\r1\rAnna\r\r\r100.00/0.00/0.00/0.00/0.00/0.00/0.00/20.00/4\r1\r2\r"), Enq, Login});
    EXPECT_EQ(
        LastInfo(),
        Ansi("Przychód (100.00), Gotówka (-5.00), Stan kasy (20.00). Ujemne kwoty zostały na raporcie wyzerowane"));
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, CashDocumentsAndTheCashierShift) {
    void* session = Open();
    EXPECT_EQ(Host.DFPokwitowanieWplaty(session, 50, "a", "b", "c"), 1) << LastError();
    EXPECT_EQ(Host.DFPokwitowanieWyplaty(session, 20.5L, "a", "b", "c"), 1) << LastError();
    EXPECT_EQ(Host.DFDrukujStanKasy(session, 0), 1) << LastError();
    EXPECT_EQ(Host.DFOtwarcieZmianyKasjera(session), 1) << LastError();
    ExpectFrames({F("0#i50.00/"), Enq, F("0#d20.50/"), Enq, F("0#t"), Enq, F("0#pAnna\r       1\r"), Enq});
    long double cash = 0;
    EXPECT_EQ(Host.DFPodajStanKasy(session, cash), 1) << LastError();
    // The balance follows from the two documents above: 50.00 paid in less 20.50 paid out is
    // 29.50.
    EXPECT_EQ(cash, 29.5L);
    int receipt = -1, report = -1;
    Sim.Control("receipt 4294967295");
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(session, receipt, report), 1) << LastError();
    EXPECT_EQ(static_cast<uint32_t>(receipt), 4294967295u);
    EXPECT_EQ(report, 0);
    ExpectNoFindings();
}

TEST_P(NovitusLineTest, RatesReadFromThePrinter) {
    Sim.Control("rates 23/8.10/5/0/100/101/101");
    Sim.Control("sales 123/108.10/0/0/50/0/0");
    void* session = Open();
    std::array<int, KLV_RATE_COUNT> states{};
    std::array<short, KLV_RATE_COUNT> rates{};
    EXPECT_EQ(Host.DFSciagnijStawki(session, states, rates), 1) << LastError();
    // 8.10 % is 810 hundredths, never 809; 100 % is the exempt rate -1.
    EXPECT_EQ(rates, (std::array<short, KLV_RATE_COUNT>{2300, 810, 500, 0, -1, 101, 101}));
    EXPECT_EQ(states, (std::array<int, KLV_RATE_COUNT>{1, 1, 1, 1, 1, 0, 0}));

    TKLVRateTable table;
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(session, table), 1) << LastError();
    // Slots the printer marks with 101 are switched off. The plain read above hands the 101 on,
    // while this table gives 0 for them.
    EXPECT_EQ(table.Rates, (std::array<short, KLV_RATE_COUNT>{2300, 810, 500, 0, -1, 0, 0}));
    EXPECT_EQ(table.States, (std::array<int, KLV_RATE_COUNT>{1, 1, 1, 1, 1, 0, 0}));
    // The first amounts are net, the second the VAT, both from the gross.
    const long double net[] = {100, 100, 0, 0, 50, 0, 0};
    // From a gross of 123 at 23 % come 100 and 23, from 108.10 at 8.10 % come 100 and 8.10. The
    // exempt 50 has no VAT.
    const long double vat[] = {23, 8.1L, 0, 0, 0, 0, 0};
    for (int i = 0; i < KLV_RATE_COUNT; ++i) {
        EXPECT_NEAR(static_cast<double>(table.VatAmounts[i]), static_cast<double>(net[i]), 1e-9) << i;
        EXPECT_NEAR(static_cast<double>(table.NetAmounts[i]), static_cast<double>(vat[i]), 1e-9) << i;
    }
}

}  // namespace

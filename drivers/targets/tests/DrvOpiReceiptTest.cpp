// drvopi's receipts, reports, rates and counters: the library calls the
// simulator at the far end of the stand-in records, one line per call.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "drivers/targets/tests/ElzabSimSupport.h"
#include "drivers/targets/tests/ThermalSimSupport.h"

namespace {

using driver_test::TElzabDriverTest;
using Records = std::vector<std::string>;

// Blanks as the record writes them.
std::string Blanks(int n) {
    // One blank is four characters in the record, so callers count printed blanks and not the
    // length of the string.
    std::string out;
    for (int i = 0; i < n; ++i) out += "\\x20";
    return out;
}

class DrvOpiReceiptTest : public TElzabDriverTest {
protected:
    DrvOpiReceiptTest() : TElzabDriverTest("drvopi") {}

    // Reading the records empties them, so after this call the list starts with the first
    // operation on the open receipt. An ASSERT that fails here ends only the helper.
    void Begin() {
        ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
        Sim.Records();
    }
};

TEST_F(DrvOpiReceiptTest, ItemLinesQuantitiesPricesNamesAndRates) {
    Open();
    Begin();
    // Some lines go out as two calls, so each case holds a list of records. A storno case goes
    // through the cancelling export with the same arguments.
    struct Case {
        const char* name;
        short rate;
        long double quantity;
        long double price;
        long double discount;
        bool storno;
        Records records;
    };
    // In a record, the quantity is a whole number followed by its count of decimals: 2.5 is "25
    // 1", and 1.2346 is rounded to "1235 3". The price is in hundredths, and the rate is its place
    // in the table, so 800 gives 2. Names are filled with dots up to five letters, where the
    // hyphen of "A-B" does not count, lose trailing blanks and tabs, and are cut at 28 characters.
    const Case cases[] = {
        {"Chleb", 2300, 2.5L, 4.00L, 0, false, {"pReceiptItem 1 'Chleb 1 0 25 1 'szt 400 = 0"}},
        {"Chleb", 800, 1, 4.00L, 0, false, {"pReceiptItem 1 'Chleb 2 0 1 0 'szt 400 = 0"}},
        {"Chleb", 500, 1.2346L, 4.00L, 0, false, {"pReceiptItem 1 'Chleb 3 0 1235 3 'szt 400 = 0"}},
        {"Chleb", 0, 0.5L, 4.00L, 0, false, {"pReceiptItem 1 'Chleb 4 0 5 1 'szt 400 = 0"}},
        {"Woda", -1, 1, 1.99L, 0, false, {"pReceiptItem 1 'Woda. 5 0 1 0 'szt 199 = 0"}},
        // A discounted line goes at the unit price of its value: 6.00 - 0.30
        // is 3 x 1.90, with the discount flag.
        {"Bułki", 2300, 3, 2.00L, 0.30L, false, {"pReceiptItem 1 'Bu\\x88ki 1 1 3 0 'szt 190 = 0"}},
        // 6.00 - 0.50 = 5.50, and 3 x 1.83 would be 5.49: two units at 1.83
        // and one at 1.84 keep the line's value to the grosz, a storno too.
        {"Bułki",
         2300,
         3,
         2.00L,
         0.50L,
         false,
         {"pReceiptItem 1 'Bu\\x88ki 1 1 2 0 'szt 183 = 0", "pReceiptItem 1 'Bu\\x88ki 1 1 1 0 'szt 184 = 0"}},
        {"Bułki",
         2300,
         3,
         2.00L,
         0.50L,
         true,
         {"pReceiptItem 0 'Bu\\x88ki 1 0 2 0 'szt 183 = 0", "pReceiptItem 0 'Bu\\x88ki 1 0 1 0 'szt 184 = 0"}},
        // 12.87 - 1.00 = 11.87, not 3 x 3.96 = 11.88.
        {"Mleko",
         2300,
         3,
         4.29L,
         1.00L,
         false,
         {"pReceiptItem 1 'Mleko 1 1 2 0 'szt 396 = 0", "pReceiptItem 1 'Mleko 1 1 1 0 'szt 395 = 0"}},
        // 10.00 - 0.01 = 9.99 over 2.5 units: 1.5 x 4.00 and 1 x 3.99.
        {"Ser",
         2300,
         2.5L,
         4.00L,
         0.01L,
         false,
         {"pReceiptItem 1 'Ser.. 1 1 15 1 'szt 400 = 0", "pReceiptItem 1 'Ser.. 1 1 1 0 'szt 399 = 0"}},
        // Up to one unit some price always comes to the value: 0.5 x 3.98.
        {"Ser", 2300, 0.5L, 4.00L, 0.01L, false, {"pReceiptItem 1 'Ser.. 1 1 5 1 'szt 398 = 0"}},
        {"AB", 2300, 1, 1, 0, false, {"pReceiptItem 1 'AB... 1 0 1 0 'szt 100 = 0"}},
        {"A-B", 2300, 1, 1, 0, false, {"pReceiptItem 1 'A-B... 1 0 1 0 'szt 100 = 0"}},
        {"Ser \t ", 2300, 1, 1, 0, false, {"pReceiptItem 1 'Ser.. 1 0 1 0 'szt 100 = 0"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234",
         2300,
         1,
         1,
         0,
         false,
         {"pReceiptItem 1 'ABCDEFGHIJKLMNOPQRSTUVWXYZ12 1 0 1 0 'szt 100 = 0"}},
    };
    // All the cases run in one open receipt, so each of them also has to leave the receipt fit for
    // the next line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records.front());
        const AnsiString name = Ansi(c.name);
        // The converted name needs a variable of its own, as the pointer taken from it must stay
        // valid through the call.
        const int result =
            c.storno ? Host.DFAnulowanieSprzedazyTowaru(Session, name.c_str(), "szt", c.rate, c.quantity, c.price,
                                                        c.discount)
                     : Host.DFSprzedazTowaru(Session, name.c_str(), "szt", c.rate, c.quantity, c.price, c.discount);
        EXPECT_EQ(result, 1) << LastError();
        // The list holds just this case's calls, because each reading empties it. Comparing the
        // whole list also catches a line that was split without need.
        EXPECT_EQ(Sim.Records(), c.records);
    }
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvOpiReceiptTest, ARateThePrinterLacksIsRefusedBeforeAnythingIsSent) {
    Open();
    Begin();
    // 22 % is not in the table; 0 % at index 5 has its flag off.
    for (short rate : {short(2200), short(0)}) {
        Host.ClearMessages();
        // The second pass needs a table in which 0 % is listed but switched off. The session is
        // closed and opened again after the change, so that it starts from the new table.
        if (rate == 0) Host.SetRates({1, 1, 1, 0, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0});
        if (rate == 0) {
            Host.DFZamknijSesje(Session);
            Open();
            Begin();
        }
        // Both passes must look alike to the host: answer 0, one text, and a cancel as the only
        // call, whether the rate is missing or merely off.
        EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", rate, 1, 4, 0), 0);
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Niezdefiniowana stawka VAT"});
        // The export cancels the receipt; no item reached the printer.
        EXPECT_EQ(Sim.Records(), Records{"ReceiptCancel = 0"});
    }
}

// Follows a receipt through the broken state: the refusal, the steps blocked after it, a begin
// that fails, and the cancel that clears it.
TEST_F(DrvOpiReceiptTest, ARefusedLineBreaksTheReceiptOffUntilTheHostBeginsANewOne) {
    Open();
    Begin();
    // One good line goes first, so the printer really holds an open receipt with a value in it
    // when the next line is refused.
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 4.00L, 0), 1);
    // A refusal set this way answers one call only; the item line near the end of this test goes
    // through without it being lifted.
    Sim.Control("refuse pReceiptItem 17 Brak\\x20papieru");
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Masło", "szt", 2300, 1, 6.00L, 0), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Brak papieru"});
    Sim.Records();
    // The printer holds the receipt without the refused line: nothing more
    // of it goes out, not even its end, and each step says why. The refusal
    // itself cancels nothing.
    Host.ClearMessages();
    // Every kind of step is tried once, a sale, a storno, a deposit and two of the ends, and each
    // adds the same text, hence the five expected errors.
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Mleko", "szt", 2300, 1, 3.00L, 0), 0);
    EXPECT_EQ(Host.DFAnulowanieSprzedazyTowaru(Session, "Chleb", "szt", 2300, 1, 4.00L, 0), 0);
    EXPECT_EQ(Host.DFSprzedazOpakowania(Session, "Butelka", 1, 0.50L, 0), 0);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(Session, 10, 0, 0, 0, 1), 0);
    EXPECT_EQ(Host.DFZakonczenieTransakcjiFullWypas(Session, 10, 0, 0, 0, 1, 0, 0, 0, 0, ""), 0);
    EXPECT_EQ(ErrorTexts(),
              std::vector<std::string>(5, Ansi("Paragon przerwany po błędzie: anuluj go i rozpocznij nowy")));
    EXPECT_TRUE(Sim.Records().empty());
    // The receipt is still open at the printer although the driver refuses to go on with it;
    // closing it is left to the host.
    EXPECT_EQ(Sim.Control("state"), "ok communication=1 receipt=1");
    // A new begin while the broken receipt is open is refused by the
    // printer, and the receipt stays broken off.
    Host.ClearMessages();
    // Guards against a begin that clears the broken state before the printer has agreed to it. The
    // sale after it must be refused for the old reason.
    Sim.Control("refuse ReceiptBegin 51 Paragon\\x20jest\\x20otwarty");
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 0);
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Mleko", "szt", 2300, 1, 3.00L, 0), 0);
    EXPECT_EQ(ErrorTexts().back(), Ansi("Paragon przerwany po błędzie: anuluj go i rozpocznij nowy"));
    // Cancelled and begun anew, the next receipt prints with a change of
    // its own: 10.00 paid for 4.00 gives 6.00 back.
    Host.ClearMessages();
    // The cancel is what makes the next begin possible, so the order of these two steps cannot be
    // changed.
    ASSERT_EQ(Host.DFAnulowanieBiezacegoParagonu(Session), 1) << LastError();
    Begin();
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 4.00L, 0), 1) << LastError();
    Sim.Records();
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 10, 0, 0, 0, 1), 1) << LastError();
    // The change also proves that the driver's running sum was reset: with the first receipt's
    // 4.00 still counted, it would be 2.00 and not 6.00.
    EXPECT_EQ(Sim.Records(),
              (Records{"pFillLines 12 'SYS.\\x20000001 = 0", "pFillLines 10 '" + Blanks(23) + "10.00 = 0",
                       "pFillLines 1 '" + Blanks(25) + "6.00 = 0", "ReceiptEnd 0 = 0"}));
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

// The driver must not read a damaged answer as success, even where its first part looks like a
// plain 0.
TEST_F(DrvOpiReceiptTest, AnAnswerLineThatIsNotWholeIsNoAnswer) {
    Open();
    // What came back for an item line the printer took: a code that is no
    // number, no code at all, a field with a control byte, an empty field.
    const char* const garbled[] = {"=\\x20\\x85\\x01", "=\\x200x", "=\\x20", "=\\x200\\x20a\\x01b",
                                   "=\\x200\\x20\\x20"};
    for (const char* answer : garbled) {
        SCOPED_TRACE(answer);
        Host.ClearMessages();
        // Each round needs a receipt of its own, since the one before it was cancelled.
        Begin();
        // Only the answer is spoiled. The simulator has already taken the line, so the driver
        // cannot know whether it was printed and has to report a failure.
        Sim.Control(std::string("garble pReceiptItem ") + answer);
        EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 4.00L, 0), 0);
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Bledna odpowiedz drukarki"});
        // Cancelling must still work after a damaged answer; it also closes the receipt so that
        // the next round can begin.
        EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(Session), 1) << LastError();
    }
    // The printer took five item lines, yet the totals stay at zero because every one of those
    // receipts was cancelled.
    EXPECT_EQ(Sim.Control("books"), "ok 1=0.00 2=0.00 3=0.00 4=0.00 5=0.00 6=0.00 7=0.00");
}

// Adds up the lines as the printer would and compares the result with what the host sold, so the
// test does not depend on how a line is split.
TEST_F(DrvOpiReceiptTest, ADiscountedLineKeepsTheSalesTotalToTheGrosz) {
    Open();
    Begin();
    // 3 x 4.29 - 1.00 = 11.87 and 2 x 0.99 - 0.01 = 1.97: 13.84 in all,
    // whatever unit prices the lines go out at.
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Mleko", "szt", 2300, 3, 4.29L, 1.00L), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Woda", "szt", 800, 2, 0.99L, 0.01L), 1) << LastError();
    // The sum is kept in whole hundredths, so the comparison is exact and free of floating point.
    long long units = 0;
    for (const std::string& record : Sim.Records()) {
        std::smatch m;
        // The pattern also insists on an item being sold, on the discount flag and on the answer
        // 0; a record of another shape stops the test before a wrong number is added.
        ASSERT_TRUE(std::regex_match(record, m, std::regex(R"(pReceiptItem 1 '\S+ \d 1 (\d+) (\d) 'szt (\d+) = 0)")))
            << record;
        // The scale becomes ten to the number of decimals. A quantity of "15 1" at 400 is worked
        // out as 15 x 400 x 10 / 10 = 6000, and with 5 added and the last digit dropped that is
        // 600, or 6.00.
        long long quantity = std::stoll(m[1]), scale = 1;
        for (int i = 0; i < std::stoi(m[2]); ++i) scale *= 10;
        // Hundredths of the line, rounded half up as the printer rounds.
        units += (quantity * std::stoll(m[3]) * 10 / scale + 5) / 10;
    }
    // Mleko goes as 2 x 3.96 + 3.95 = 11.87, and the 1.97 of Woda makes 13.84.
    EXPECT_EQ(units, 1384);
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 20, 0, 0, 0, 1), 1) << LastError();
    // The change comes from the same total, 20.00 - 13.84 = 6.16. If driver and printer disagreed
    // by a grosz, it would show here.
    EXPECT_EQ(Sim.Records(),
              (Records{"pFillLines 12 'SYS.\\x20000001 = 0", "pFillLines 10 '" + Blanks(23) + "20.00 = 0",
                       "pFillLines 1 '" + Blanks(25) + "6.16 = 0", "ReceiptEnd 0 = 0"}));
}

TEST_F(DrvOpiReceiptTest, TheThreeEndsWithTheirFooterLines) {
    Open();
    // The Euro fields and the extra payment are passed on only by the ends that take them, and
    // stay 0 in the other cases.
    struct Case {
        int end;  // 0 plain, 1 Euro, 2 full
        long double cash, card, cheque, voucher;
        long double euroValue, euroAmount, euroRate, extra;
        Records tail;
    };
    // Every case pays for goods of 10.00. Payments other than cash go first, those at 0 are left
    // out, and the rest are numbered as sent, so a voucher alone gets number 1. The cash line is
    // there even at 0.00. Change: 5 + 5 + 2 - 10 = 2.00 in the second case, 1 + 3 + 5 + 2 - 10 =
    // 1.00 in the last.
    const Case cases[] = {
        {0,
         10,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         {"pFillLines 12 'SYS.\\x20000042 = 0", "pFillLines 10 '" + Blanks(23) + "10.00 = 0",
          "pFillLines 1 '" + Blanks(25) + "0.00 = 0", "ReceiptEnd 0 = 0"}},
        {0,
         5,
         5,
         2,
         0,
         0,
         0,
         0,
         0,
         {"pFillPayment 1 'KARTA 500 0 = 0", "pFillPayment 2 'CZEK 200 0 = 0", "pFillLines 12 'SYS.\\x20000042 = 0",
          "pFillLines 10 '" + Blanks(24) + "5.00 = 0", "pFillLines 1 '" + Blanks(25) + "2.00 = 0", "ReceiptEnd 0 = 0"}},
        // Paid exactly with Euro: no change line; the Euro line is 26 long.
        {1,
         0,
         0,
         0,
         0,
         10,
         2.5L,
         4.0L,
         0,
         {"pFillLines 12 'SYS.\\x20000042 = 0", "pFillLines 10 '" + Blanks(24) + "0.00 = 0",
          "pFillLines 0 '2.50EURO\\x20*\\x204.00\\x20=" + Blanks(4) + "10.00 = 0", "ReceiptEnd 0 = 0"}},
        {2,
         1,
         0,
         0,
         3,
         5,
         1.25L,
         4.0L,
         2,
         {"pFillPayment 1 'BON 300 0 = 0", "pFillLines 12 'SYS.\\x20000042 = 0",
          "pFillLines 10 '" + Blanks(24) + "1.00 = 0",
          "pFillLines 0 '1.25EURO\\x20*\\x204.00\\x20=" + Blanks(5) + "5.00 = 0",
          "pFillLines 0 'Przelew" + Blanks(15) + "2.00 = 0", "pFillLines 1 '" + Blanks(25) + "1.00 = 0",
          "ReceiptEnd 0 = 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // The earlier case has ended its receipt, so each one starts a new one and its change
        // cannot depend on the order of the table.
        Begin();
        ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 10, 0), 1);
        Sim.Records();
        // Starts at a failure, so a case with an end number that no branch below knows cannot
        // pass.
        int result = 0;
        if (c.end == 0) result = Host.DFZakonczenieTransakcji(Session, c.cash, c.card, c.cheque, c.voucher, 42);
        if (c.end == 1)
            result = Host.DFZakonczenieTransakcjiEuro(Session, c.cash, c.card, c.cheque, c.voucher, 42, c.euroValue,
                                                      c.euroAmount, c.euroRate);
        if (c.end == 2)
            result = Host.DFZakonczenieTransakcjiFullWypas(Session, c.cash, c.card, c.cheque, c.voucher, 42,
                                                           c.euroValue, c.euroAmount, c.euroRate, c.extra, "Przelew");
        EXPECT_EQ(result, 1) << LastError();
        EXPECT_EQ(Sim.Records(), c.tail);
    }
}

TEST_F(DrvOpiReceiptTest, TheBuyersTaxNumberByMode) {
    // The mode is a setting of the host, and the record is the one expected to come first when the
    // receipt ends.
    struct Case {
        const char* mode;
        const char* nip;
        std::string record;  // empty: nothing of the number is sent
    };
    // Mode 0 sends nothing, mode 1 prints the number as a footer line, and mode 2 has a library
    // call of its own. In mode 1 an empty number leaves the line out, and control bytes are
    // dropped: "12\r\n3\x1B" becomes "NIP 123".
    const Case cases[] = {
        {"0", "123-456", ""},
        {"1", "123-456", "pFillLines 12 'NIP\\x20123-456 = 0"},
        {"1", "", ""},
        {"1", "12\r\n3\x1B", "pFillLines 12 'NIP\\x20123 = 0"},
        {"2", "123-456", "pReceiptPurchaserNIP '123-456 = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.nip);
        // The mode is set before the session is opened, and each case opens a new session for that
        // reason.
        Host.SetSetting("NIPMode", c.mode);
        Open();
        Begin();
        Host.DFUstawTxtParamTransakcji(Session, "NIP", c.nip);
        // Parameter names are case-sensitive: the value under "nip" must not replace the one under
        // "NIP", so 999 may not turn up in the record.
        Host.DFUstawTxtParamTransakcji(Session, "nip", "999");
        ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 0, 0, 0, 0, 1), 1) << LastError();
        const Records records = Sim.Records();
        ASSERT_FALSE(records.empty());
        // Only the first record is looked at. Where no number is due, the system number line must
        // come first; rfind with position 0 tests just the start of the string.
        const bool first = c.record.empty() ? records[0].rfind("pFillLines 12 'SYS.", 0) == 0 : records[0] == c.record;
        EXPECT_TRUE(first) << records[0];
        Host.DFZamknijSesje(Session);
        // The closed session must not be used again, so the pointer is cleared until the next Open
        // sets it.
        Session = nullptr;
        // Drops whatever closing the session recorded, so it cannot mix with the next case.
        Sim.Records();
    }
}

// Each new deposit name gets the next number, and that number stays with the name for the whole
// session, beyond the end of a receipt.
TEST_F(DrvOpiReceiptTest, DepositNumbersLastTheSessionAndOddDepositsAreRefused) {
    Open();
    Begin();
    struct Case {
        const char* name;
        long double quantity;
        bool returned, storno;
        std::string record;
    };
    // The first argument of PackageItem is 1 for a returned deposit, plus 2 for a storno: a
    // cancelled return is 3, a cancelled sale 2. The second is the number of the name, so Butelka
    // stays 1 after Skrzynka has taken 2. Then come the count and the price in hundredths.
    const Case cases[] = {
        {"Butelka", 2, false, false, "PackageItem 0 1 2 50 = 0"},
        {"Skrzynka", 1, true, false, "PackageItem 1 2 1 50 = 0"},
        {"Butelka", 1, true, true, "PackageItem 3 1 1 50 = 0"},
        {"Butelka", 1, false, true, "PackageItem 2 1 1 50 = 0"},
    };
    for (const Case& c : cases) {
        const int result = c.storno
                               ? Host.DFAnulowanieSprzedazyOpakowania(Session, c.name, c.quantity, 0.5L, c.returned)
                               : Host.DFSprzedazOpakowania(Session, c.name, c.quantity, 0.5L, c.returned);
        EXPECT_EQ(result, 1) << LastError();
        EXPECT_EQ(Sim.Records(), Records{c.record});
    }
    // A fractional quantity is no deposit count: refused, the receipt cancelled.
    EXPECT_EQ(Host.DFSprzedazOpakowania(Session, "Butelka", 1.5L, 0.5L, 0), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Ansi("Ilość opakowań musi być liczbą całkowitą")});
    EXPECT_EQ(Sim.Records(), Records{"ReceiptCancel = 0"});

    // The refusal cancelled the receipt, so a new one is needed; the two names from before keep
    // their numbers.
    Begin();
    // Starts at 3 because Butelka and Skrzynka already hold 1 and 2, and fills the session up to
    // its limit of 50 names.
    for (int i = 3; i <= 50; ++i)
        ASSERT_EQ(Host.DFSprzedazOpakowania(Session, ("Opakowanie " + std::to_string(i)).c_str(), 1, 0.1L, 0), 1);
    EXPECT_EQ(Sim.Records().back(), "PackageItem 0 50 1 10 = 0");
    Host.ClearMessages();
    // The 51st name is refused before any PackageItem is sent, and the receipt is cancelled, as
    // with the fractional quantity.
    EXPECT_EQ(Host.DFSprzedazOpakowania(Session, "Opakowanie 51", 1, 0.1L, 0), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Ansi("Zbyt wiele rodzajów opakowań w sesji")});
    EXPECT_EQ(Sim.Records(), Records{"ReceiptCancel = 0"});
}

TEST_F(DrvOpiReceiptTest, DepositsCountInThePaidSum) {
    Open();
    Begin();
    // Goods and deposits are kept apart: this 4.00 is the goods part, while the two deposit lines
    // below move the sum paid, 1.00 down for those sold and 3.00 up for the one returned.
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 4, 0), 1);
    ASSERT_EQ(Host.DFSprzedazOpakowania(Session, "Butelka", 2, 0.5L, 0), 1);
    ASSERT_EQ(Host.DFSprzedazOpakowania(Session, "Skrzynka", 1, 3, 1), 1);
    Sim.Records();
    // Paid 10 + 3 returned - 1 sold = 12, less 4.00 of goods: 8.00 back.
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 10, 0, 0, 0, 1), 1);
    // The change is the third record, after the system number and the cash line.
    EXPECT_EQ(Sim.Records()[2], "pFillLines 1 '" + Blanks(25) + "8.00 = 0");
}

TEST_F(DrvOpiReceiptTest, OpenCancelFinishAndEveryAnswerOfTheExport) {
    Open();
    // The answer comes from the printer, not from a flag in the driver: every such question makes
    // a ReceiptConditions call.
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0);
    Begin();
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 1);
    EXPECT_EQ(Host.DFAnulowanieBiezacegoParagonu(Session), 1);
    EXPECT_EQ(Host.DFCzyTransakcjaOtwarta(Session), 0);
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 1);
    // Three questions were asked, but only two are listed: the first one's record was dropped
    // inside Begin.
    EXPECT_EQ(Sim.Records(),
              (Records{"ReceiptConditions = 0", "ReceiptCancel = 0", "ReceiptConditions = 0", "PrintResume = 0"}));
    // The printer refuses: the export answers 0 with the printer's text.
    Sim.Control("refuse PrintResume 3 Pokrywa\\x20otwarta");
    EXPECT_EQ(Host.DFDokonczenieDrukowania(Session), 0);
    Sim.Control("refuse ReceiptBegin 4 Brak\\x20papieru");
    // A refused begin gives the host 0 and the printer's own words; together with the calls around
    // it, this shows three different library calls failing in the same way.
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(Session), 0);
    Sim.Control("refuse OpenDrawer 5 Szuflada");
    EXPECT_EQ(Host.DFOtwarcieSzuflady(Session, 2), 0);
    // The texts must stand in the order of the calls, one for each refusal, with none added by the
    // driver.
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{"Pokrywa otwarta", "Brak papieru", "Szuflada"}));
    EXPECT_TRUE(Sim.Violations().empty());
}

TEST_F(DrvOpiReceiptTest, PeriodicReportsAndTheDailyReport) {
    Open();
    // Dates come as eight digits, year, month and day, and go to the library as numbers: the year
    // without its century and the others without leading zeros, so 20240101 becomes 24 1 1.
    EXPECT_EQ(Host.DFRaportOkresowyFiskalny(Session, "20240101", "20240131"), 1) << LastError();
    EXPECT_EQ(Host.DFRaportOkresowyPodsumowanie(Session, "20241201", "20241231"), 1) << LastError();
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(Session), 1) << LastError();
    EXPECT_EQ(Sim.Records(), (Records{"PeriodReport 1 24 1 1 24 1 31 = 0", "PeriodReport 0 24 12 1 24 12 31 = 0",
                                      "DailyReport 0 = 0"}));
    // One date is too short, and two have the right length but hold something other than digits,
    // so checking the length alone would not be enough.
    for (const char* bad : {"2024011", "2024-1-1", "20240A01"}) {
        Host.ClearMessages();
        EXPECT_EQ(Host.DFRaportOkresowyFiskalny(Session, bad, "20240131"), 0) << bad;
        // Exactly one error for each bad date: the refusal must not be reported twice.
        EXPECT_EQ(Host.Errors().size(), 1u) << bad;
    }
    Sim.Control("refuse DailyReport 9 Zerowanie\\x20RAM");
    Host.ClearMessages();
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(Session), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Zerowanie RAM"});
    // The records were last read before the bad dates, so this single entry also proves that none
    // of them reached the printer.
    EXPECT_EQ(Sim.Records(), Records{"DailyReport 0 = 9"});
}

TEST_F(DrvOpiReceiptTest, SalesPerRateAskOnlyTheRatesInUse) {
    // The third and fifth rates are switched off, so the letters C and E must not be asked for.
    Host.SetRates({1, 1, 0, 1, 0, 1, 1}, {2300, 800, 500, 0, 700, -1, 2200});
    Open();
    // Totals are gross, in hundredths, as text. D gets something that is no number, and G a total
    // with a decimal comma.
    Sim.Control("seltotal A 12300");
    Sim.Control("seltotal F 12300");
    Sim.Control("seltotal B 10800");
    Sim.Control("seltotal D x");
    Sim.Control("seltotal G 1000,5");
    TKLVRateTable table;
    // A mark that no expected rate equals, so an entry the driver left alone can be told from one
    // it wrote.
    table.Rates.fill(77);
    ASSERT_EQ(Host.DFPodajStawkiISprzedaz(Session, table), 1) << LastError();
    // The questions follow the order of the table and not the order in which the totals were set
    // above.
    EXPECT_EQ(Sim.Records(), (Records{"pReadSelTotal 'A = 0", "pReadSelTotal 'B = 0", "pReadSelTotal 'D = 0",
                                      "pReadSelTotal 'F = 0", "pReadSelTotal 'G = 0"}));
    // The fourth argument gets the nets, the fifth the taxes.
    EXPECT_EQ(table.States, (std::array<int, 7>{1, 1, 0, 0, 0, 1, 1}));
    // D is in use at the host, but its total could not be read: its state is 0 and its rate keeps
    // the mark of 77, just like the two rates that were off.
    EXPECT_EQ(table.Rates, (std::array<short, 7>{2300, 800, 77, 77, 77, -1, 2200}));
    // 123.00 at 23 % splits into 100.00 net and 23.00 tax. The sixth rate, -1, carries no tax, so
    // all of its 123.00 counts as net.
    EXPECT_NEAR(static_cast<double>(table.VatAmounts[0]), 100.00, 1e-9);
    EXPECT_NEAR(static_cast<double>(table.NetAmounts[0]), 23.00, 1e-9);
    EXPECT_NEAR(static_cast<double>(table.VatAmounts[5]), 123.00, 1e-9);
    EXPECT_NEAR(static_cast<double>(table.NetAmounts[5]), 0.00, 1e-9);
    // "1000,5" hundredths are 10.005. Only the sum of the two parts is checked: however the 22 %
    // is split off, nothing may be lost.
    EXPECT_NEAR(static_cast<double>(table.VatAmounts[6]) + static_cast<double>(table.NetAmounts[6]), 10.005, 1e-9);

    Sim.Control("refuse pReadSelTotal 6 Blad\\x20odczytu");
    // One refused reading makes the whole answer 0, with the printer's text as the only error.
    EXPECT_EQ(Host.DFPodajStawkiISprzedaz(Session, table), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Blad odczytu"});
}

TEST_F(DrvOpiReceiptTest, PrinterRatesSetTheCountTheItemLinesLookAt) {
    Open();
    std::array<int, 7> flags{};
    std::array<short, 7> rates{};
    ASSERT_EQ(Host.DFSciagnijStawki(Session, flags, rates), 1) << LastError();
    EXPECT_EQ(rates, (std::array<short, 7>{2300, 800, 500, 0, -1, 101, 101}));
    // The flags tell which of the seven places are in use; here the first five are, so an item
    // line can find a rate in those alone.
    EXPECT_EQ(flags, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 0}));

    // Five rates: the host's sixth is out of sight until the count grows.
    Host.SetRates({1, 1, 1, 1, 1, 1, 0}, {2300, 800, 500, 0, -1, 700, 0});
    // The session is opened again so that it starts with the host's new table, which now has 700
    // in sixth place.
    Host.DFZamknijSesje(Session);
    Open();
    // The first number is how many rates the printer has. The sixth place is filled with a value,
    // but it lies beyond the count of five.
    Sim.Control("vat 5 2300 800 500 0 10000 25500 25500");
    ASSERT_EQ(Host.DFSciagnijStawki(Session, flags, rates), 1);
    Begin();
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Woda", "szt", -1, 1, 1, 0), 1) << LastError();
    // The host's table has 7 % switched on, yet the line is refused because its place is past the
    // printer's count. The fifth rate just before it still works.
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Woda", "szt", 700, 1, 1, 0), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Niezdefiniowana stawka VAT"});
    EXPECT_EQ(Sim.Records(), (Records{"pReceiptItem 1 'Woda. 5 0 1 0 'szt 100 = 0", "ReceiptCancel = 0"}));
    // A count of 9 is more than the seven places there are; the driver has to cope with it and
    // find the sixth rate.
    Sim.Control("vat 9 2300 800 500 0 10000 700 25500");
    // This call is what brings the new count into the session, so it must come before the sale.
    ASSERT_EQ(Host.DFSciagnijStawki(Session, flags, rates), 1);
    Begin();
    EXPECT_EQ(Host.DFSprzedazTowaru(Session, "Woda", "szt", 700, 1, 1, 0), 1) << LastError();
    EXPECT_EQ(Sim.Records(), Records{"pReceiptItem 1 'Woda. 6 0 1 0 'szt 100 = 0"});

    Sim.Control("refuse ReadVAT 8 Blad");
    EXPECT_EQ(Host.DFSciagnijStawki(Session, flags, rates), 0);
}

TEST_F(DrvOpiReceiptTest, CountersAndTheirRefusals) {
    Open();
    // The receipt number is handed on as it is. The daily number is that of the last report, and
    // the host is given the one after it, so 41 becomes 42.
    Sim.Control("receipt-number 17");
    Sim.Control("daily-number 41");
    int receipt = -1, daily = -1;
    ASSERT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, receipt, daily), 1) << LastError();
    EXPECT_EQ(receipt, 17);
    EXPECT_EQ(daily, 42);
    Sim.Control("refuse DailyReportNumber 8 Blad");
    // Both are set back to -1, so that a leftover 42 from the first call cannot be taken for an
    // answer. After the refusal the daily number must still be untouched.
    receipt = daily = -1;
    EXPECT_EQ(Host.DFPodajNrBiezParagonuIRaportuDobowego(Session, receipt, daily), 0);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Blad"});
    EXPECT_EQ(daily, -1);
}

TEST_F(DrvOpiReceiptTest, TheLogInTheCurrentFolderGetsItsHeaderOnceAndTheDailyReportsLines) {
    // The log is looked for in the current folder, so the test moves into its scratch folder and
    // leaves no log elsewhere.
    driver_test::TCurrentFolder folder(Scratch.Path);
    // The log stands there empty before the session opens, so everything found in it later was
    // written by the driver.
    std::ofstream("df.dbg").close();
    Open();
    // The refusal holds for one call, which gives the log one failed report and one good one.
    Sim.Control("refuse DailyReport 9 Zerowanie\\x20RAM");
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(Session), 0);
    EXPECT_EQ(Host.DFRaportDobowyFiskalny(Session), 1);
    Host.DFZamknijSesje(Session);
    Session = nullptr;
    // The second opening finds a log that already has text in it and must add no second header.
    Open();
    const std::string log = driver_test::ReadFile(Scratch.Path / "df.dbg");
    const std::string header =
        Ansi("====== Log komunikacji z drukarką. Ravencol - sterownik drvopi.dll ======") + "\r\n";
    EXPECT_EQ(log.rfind(header, 0), 0u) << log;
    // The search starts one character in, so it passes over the header at the very start and finds
    // only a repeated one.
    EXPECT_EQ(log.find(header, 1), std::string::npos) << log;
    const std::string stamp = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} ";
    // A failed call leaves three lines, its entry, the printer's text and an exit marked with "!";
    // a good call leaves two. The lines must follow each other without a gap, but others may stand
    // before or after them.
    const std::regex lines(stamp + "  -> RaportDobowyFiskalny\r\n" + stamp + "     ### Error: Zerowanie RAM\r\n" +
                           stamp + "  <-! RaportDobowyFiskalny\r\n" + stamp + "  -> RaportDobowyFiskalny\r\n" + stamp +
                           "  <- RaportDobowyFiskalny\r\n");
    EXPECT_TRUE(std::regex_search(log, lines)) << log;
}

TEST_F(DrvOpiReceiptTest, NoPrinterWorkForTheCashStateAndTheShiftOpening) {
    Open();
    // Starts at 5 so that the 0 expected below is known to have been written by the call.
    long double cash = 5;
    EXPECT_EQ(Host.DFPodajStanKasy(Session, cash), 1);
    EXPECT_EQ(cash, 0);
    EXPECT_EQ(Host.DFDrukujStanKasy(Session, 12), 1);
    EXPECT_EQ(Host.DFOtwarcieZmianyKasjera(Session), 1);
    // 2.5 x 3.98 = 9.95. The tolerance is there because the value passes through binary floating
    // point.
    EXPECT_NEAR(static_cast<double>(Host.DFWartoscTowaru(2.5L, 3.98L)), 9.95, 1e-12);
    EXPECT_TRUE(Sim.Records().empty());
}

// The record file takes every call as it is made, while the control input
// is there and never asks for the records.
class DrvOpiRecordFileTest : public TElzabDriverTest {
protected:
    // The flag gives this fixture the record file that the test reads; the other fixtures leave it
    // out.
    DrvOpiRecordFileTest() : TElzabDriverTest("drvopi", true) {}
};

TEST_F(DrvOpiRecordFileTest, EveryCallReachesTheRecordFileUnasked) {
    // The session is opened by a direct call and nothing reads Sim.Records() on the way, since the
    // point is that the file fills up without being asked for.
    Session = Host.DFOtworzSesje(5);
    ASSERT_NE(Session, nullptr) << LastError();
    ASSERT_EQ(Host.DFRozpoczecieTransakcji(Session), 1) << LastError();
    ASSERT_EQ(Host.DFSprzedazTowaru(Session, "Chleb", "szt", 2300, 1, 4.00L, 0), 1) << LastError();
    ASSERT_EQ(Host.DFZakonczenieTransakcji(Session, 10, 0, 0, 0, 1), 1) << LastError();
    // The simulator writes as it answers: the end's answer came, so its
    // record is on its way; wait for it, not for a time.
    const std::string calls = driver_test::ReadFileOnceItHolds(RecordFile(), "ReceiptEnd 0 = 0");
    // The line feed in the searched text makes sure that the record ends there and has not merely
    // begun.
    EXPECT_NE(calls.find("ReceiptBegin = 0\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("pReceiptItem 1 'Chleb 1 0 1 0 'szt 400 = 0\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("ReceiptEnd 0 = 0\n"), std::string::npos) << calls;
    // Asked for afterwards, the same calls come over the control input too.
    const std::vector<std::string> records = Sim.Records();
    // Reading the file takes nothing away from the list that the control input hands out.
    EXPECT_NE(std::find(records.begin(), records.end(), "ReceiptEnd 0 = 0"), records.end());
}

}  // namespace

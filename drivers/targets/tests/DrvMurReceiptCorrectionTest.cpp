// drvmur's corrections of a receipt, as the host tool's scripts make them:
// a cancelled receipt is gone (no receipt open, none of its goods on a
// later receipt), a storno takes its line off the receipt (its total, its
// breakdown, its deposits and so its change), and a refused line, deposit
// or storno breaks the receipt off, which then is not open either; with no
// receipt open, no line and no end is taken, and with one open no second
// begin is, nor does it drop the open one. Each script ends with a
// receipt that prints, read back from the test print server: it must be
// the only job (or follow the one receipt before it), and it must be that
// receipt.

#include <iostream>
#include <sstream>
#include <vector>

#include "drivers/targets/tests/DrvMurTestSupport.h"
#include "outside/host/KLVHostScript.h"

namespace {

using namespace drvmur_test;

class DrvMurReceiptCorrectionTest : public TDrvMurFixture {
protected:
    // The script's answers, as the host tool shows them.
    std::string RunScript(const std::string& script) {
        std::ostringstream answers;
        std::streambuf* const shown = std::cout.rdbuf(answers.rdbuf());
        std::istringstream lines(script);
        TKLVHostScript(Host).Run(lines);
        std::cout.rdbuf(shown);
        return answers.str();
    }
};

// A receipt end refused by the thermal layer says so in two lines.
const std::string EndRefused = "  error (context 5): Paragon nie został otwarty\r\nParagon nie został otwarty\n";

struct TCorrectionCase {
    const char* What;
    // Between "open 5" and "close"; the last receipt end is "Paragon 9".
    const char* Script;
    // The answers to those lines.
    std::string Answers;
    std::vector<const char*> Shows;
    std::vector<const char*> Hides;
    const char* Suma;
    const char* Reszta;  // empty: no change row
};

const TCorrectionCase CorrectionCases[] = {
    {"a cancel leaves no receipt open, and the next receipt prints alone",
     "begin\nsale Kawa;szt;2300;1;5.00\nisopen\ncancel\nisopen\n"
     "begin\nsale Herbata;szt;2300;1;4.00\nend-full 4;0;0;0;9;0;0;0;0;\nisopen\n",
     "begin -> 1\nsale -> 1\nisopen -> 1\ncancel -> 1\nisopen -> 0\n"
     "begin -> 1\nsale -> 1\nend-full -> 1\nisopen -> 0\n",
     {"Herbata"},
     {"Kawa"},
     "4,00",
     ""},
    {"the receipt after a cancel prints none of the cancelled goods nor its buyer",
     "begin\ntext KthNazwa;Firma ABC\nflag JestKontr\nsale Kawa;szt;2300;1;5.00\n"
     "deposit Butelka;2;0.50;0\ncancel\nbegin\nsale Herbata;szt;2300;1;4.00\nend-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\ntext\nflag\nsale -> 1\ndeposit -> 1\ncancel -> 1\nbegin -> 1\nsale -> 1\nend-full -> 1\n",
     {"Herbata"},
     {"Kawa", "Nabywca", "Kaucje", "-1,00"},
     "4,00",
     ""},
    {"a storno takes its line off: total, breakdown and change without it",
     "begin\nsale Kawa;szt;2300;1;4.00\nsale Woda;szt;800;1;1.00\nstorno Woda;szt;800;1;1.00\n"
     "end-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nsale -> 1\nstorno -> 1\nend-full -> 1\n",
     {"Kawa", "PTU 23%"},
     {"Woda", "PTU 8%", "-1,00"},
     "4,00",
     ""},
    {"of two like lines a storno takes one",
     "begin\nsale Kawa;szt;2300;1;4.00\nsale Kawa;szt;2300;1;4.00\nstorno Kawa;szt;2300;1;4.00\n"
     "end-full 5;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nsale -> 1\nstorno -> 1\nend-full -> 1\n",
     {"Kawa"},
     {},
     "4,00",
     "1,00"},
    {"a storno with a discount takes the discounted line, not the plain one",
     "begin\nsale Kawa;szt;2300;1;5.00;1.00\nsale Kawa;szt;2300;1;5.00\nstorno Kawa;szt;2300;1;5.00;1.00\n"
     "end-full 5;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nsale -> 1\nstorno -> 1\nend-full -> 1\n",
     {"Kawa"},
     {"Rabat"},
     "5,00",
     ""},
    {"a deposit storno takes the deposit off, the returned one stays",
     "begin\nsale Kawa;szt;2300;1;4.00\ndeposit Butelka;2;0.50;0\ndeposit Skrzynka;1;0.50;1\n"
     "depositstorno Butelka;2;0.50;0\nend-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\ndeposit -> 1\ndeposit -> 1\ndepositstorno -> 1\nend-full -> 1\n",
     {"Skrzynka", "Kaucje zwrócone"},
     {"Butelka", "Kaucje pobrane"},
     "3,50",
     "0,50"},
    {"a storno of a line the receipt does not have breaks it off",
     "begin\nsale Kawa;szt;2300;1;4.00\nstorno Kawa;szt;2300;2;4.00\nisopen\nsale Woda;szt;800;1;1.00\n"
     "end-full 4;0;0;0;8;0;0;0;0;\n"
     "begin\nsale Herbata;szt;2300;1;4.00\nend-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nstorno -> 0\n"
     "  error (context 5): Na paragonie nie ma pozycji do stornowania: Kawa\nisopen -> 0\n"
     "sale -> 0\n  error (context 5): Paragon nie został otwarty\n"
     "end-full -> 0\n" +
         EndRefused + "begin -> 1\nsale -> 1\nend-full -> 1\n",
     {"Herbata"},
     {"Kawa", "Woda"},
     "4,00",
     ""},
    {"a sold deposit's storno does not take a returned one",
     "begin\nsale Kawa;szt;2300;1;4.00\ndeposit Butelka;1;0.50;1\ndepositstorno Butelka;1;0.50;0\nisopen\n"
     "begin\nsale Herbata;szt;2300;1;4.00\nend-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\ndeposit -> 1\ndepositstorno -> 0\n"
     "  error (context 5): Na paragonie nie ma pozycji do stornowania: Butelka\nisopen -> 0\n"
     "begin -> 1\nsale -> 1\nend-full -> 1\n",
     {"Herbata"},
     {"Kawa", "Butelka"},
     "4,00",
     ""},
    // Without the line of negative value the 23 % sum would pass 10^15 on
    // its way, though the receipt's total stays below it.
    {"a storno that would bring its rate's sum to the limit is refused",
     "begin\nsale Dom;szt;2300;1;900000000000000\nsale Upust;szt;2300;1;0;500000000000000\n"
     "sale Dom;szt;2300;1;500000000000000\nsale Zwrot;szt;800;1;0;500000000000000\n"
     "storno Upust;szt;2300;1;0;500000000000000\nisopen\n"
     "begin\nsale Herbata;szt;2300;1;4.00\nend-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nsale -> 1\nsale -> 1\nsale -> 1\nstorno -> 0\n"
     "  error (context 5): Kwota poza zakresem: 1400000000000000,00\nisopen -> 0\n"
     "begin -> 1\nsale -> 1\nend-full -> 1\n",
     {"Herbata"},
     {"Dom", "Zwrot"},
     "4,00",
     ""},
    {"a begin while a receipt is open is refused, and the receipt prints with all its lines",
     "begin\nsale Kawa;szt;2300;1;4.00\nbegin\nisopen\nsale Woda;szt;800;1;2.00\nend-full 6;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nbegin -> 0\n  error (context 5): Nie zamknięto poprzedniego paragonu\nisopen -> 1\n"
     "sale -> 1\nend-full -> 1\n",
     {"Kawa", "Woda", "PTU 23%", "PTU 8%"},
     {},
     "6,00",
     ""},
    {"an end after a refused second begin prints the open receipt, not an empty slip",
     "begin\nsale Kawa;szt;2300;1;4.00\nbegin\nend-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nbegin -> 0\n  error (context 5): Nie zamknięto poprzedniego paragonu\nend-full -> 1\n",
     {"Kawa"},
     {},
     "4,00",
     ""},
    {"a refused line breaks the receipt off: no receipt is open, nothing of it prints",
     "begin\nsale Kawa;szt;2300;1;4.00\nsale Dom;szt;2300;1;10000000000000000\nisopen\n"
     "storno Kawa;szt;2300;1;4.00\nend-full 4;0;0;0;8;0;0;0;0;\nisopen\n"
     "begin\nisopen\nsale Herbata;szt;2300;1;4.00\nend-full 4;0;0;0;9;0;0;0;0;\n",
     "begin -> 1\nsale -> 1\nsale -> 0\n  error (context 5): Kwota poza zakresem: 1E16\nisopen -> 0\n"
     "storno -> 0\n  error (context 5): Paragon nie został otwarty\n"
     "end-full -> 0\n" +
         EndRefused +
         "isopen -> 0\n"
         "begin -> 1\nisopen -> 1\nsale -> 1\nend-full -> 1\n",
     {"Herbata"},
     {"Kawa", "Dom"},
     "4,00",
     ""},
};

TEST_F(DrvMurReceiptCorrectionTest, CancelStornoAndBreakOffThroughTheHostToolsScript) {
    for (const TCorrectionCase& c : CorrectionCases) {
        SCOPED_TRACE(c.What);
        Host.ClearMessages();
        Server.ClearCapture();
        const std::string answers = RunScript(std::string("open 5\n") + c.Script + "close\n");
        EXPECT_EQ(answers, std::string("open 5 -> session\n") + c.Answers + "close\n");
        const TPrintout out = NextJob();
        EXPECT_EQ(out.Title, "Paragon 9");
        const std::string& t = out.Text;
        for (const char* part : c.Shows) EXPECT_TRUE(Has(t, part)) << part << "\n" << t;
        for (const char* part : c.Hides) EXPECT_FALSE(Has(t, part)) << part << "\n" << t;
        EXPECT_TRUE(Has(LineWith(t, "SUMA PLN"), c.Suma)) << t;
        EXPECT_EQ(LineWith(t, "Reszta").empty(), *c.Reszta == '\0') << t;
        if (*c.Reszta) EXPECT_TRUE(Has(LineWith(t, "Reszta"), c.Reszta)) << t;
    }
}

// The last error text of a thermal session after `count` refusals: it
// keeps the earlier ones in front.
std::string NotOpen(int count) {
    std::string text = "Paragon nie został otwarty";
    for (int i = 1; i < count; ++i) text += "\r\nParagon nie został otwarty";
    return text;
}

// A refused `command` as the host tool shows it, the session's `count`th
// refusal.
std::string Refused(const std::string& command, int count) {
    return command + " -> 0\n  error (context 5): " + NotOpen(count) + "\n";
}

// With no receipt open a line, deposit, storno or end is refused and prints
// nothing, not even an empty slip.
struct TOutsideCase {
    const char* What;
    // Between "open 5" and the closing receipt.
    const char* Script;
    std::string Answers;
    // The receipts printed before the closing one, by job name.
    std::vector<std::string> Printed;
    // Goods no receipt of the case shows.
    std::vector<const char*> Hides;
};

const TOutsideCase OutsideCases[] = {
    {"a lone end in a fresh session",
     "isopen\nend-full 4;0;0;0;8;0;0;0;0;\nisopen\n",
     "isopen -> 0\n" + Refused("end-full", 1) + "isopen -> 0\n",
     {},
     {}},
    {"a line and an end after a cancel",
     "begin\nsale Kawa;szt;2300;1;5.00\ncancel\nsale Woda;szt;800;1;1.00\nend-full 4;0;0;0;8;0;0;0;0;\nisopen\n",
     "begin -> 1\nsale -> 1\ncancel -> 1\n" + Refused("sale", 1) + Refused("end-full", 2) + "isopen -> 0\n",
     {},
     {"Kawa", "Woda"}},
    {"a second end after a good one",
     "begin\nsale Kawa;szt;2300;1;5.00\nend-full 5;0;0;0;7;0;0;0;0;\nend-full 5;0;0;0;7;0;0;0;0;\nisopen\n",
     "begin -> 1\nsale -> 1\nend-full -> 1\n" + Refused("end-full", 1) + "isopen -> 0\n",
     {"Paragon 7"},
     {}},
    {"deposits and stornos after an end",
     "begin\nsale Kawa;szt;2300;1;5.00\nend-full 5;0;0;0;7;0;0;0;0;\ndeposit Butelka;2;0.50;0\n"
     "storno Kawa;szt;2300;1;5.00\ndepositstorno Butelka;2;0.50;0\nisopen\n",
     "begin -> 1\nsale -> 1\nend-full -> 1\n" + Refused("deposit", 1) + Refused("storno", 2) +
         Refused("depositstorno", 3) + "isopen -> 0\n",
     {"Paragon 7"},
     {"Butelka"}},
};

TEST_F(DrvMurReceiptCorrectionTest, LinesAndEndsWithNoReceiptOpenAreRefusedAndPrintNothing) {
    const std::string closing = "begin\nsale Herbata;szt;2300;1;4.00\nend-full 4;0;0;0;9;0;0;0;0;\n";
    for (const TOutsideCase& c : OutsideCases) {
        SCOPED_TRACE(c.What);
        Host.ClearMessages();
        Server.ClearCapture();
        const std::string answers = RunScript(std::string("open 5\n") + c.Script + closing + "close\n");
        EXPECT_EQ(answers,
                  std::string("open 5 -> session\n") + c.Answers + "begin -> 1\nsale -> 1\nend-full -> 1\nclose\n");
        // The queue prints its jobs in order: a job that should not have
        // printed comes before the closing receipt and takes its place
        // among the jobs awaited.
        std::vector<std::string> expected = c.Printed;
        expected.push_back("Paragon 9");
        const auto jobs = Server.WaitForJobs(expected.size());
        std::vector<std::string> titles;
        for (const TCapturedJob& job : jobs) titles.push_back(job.Title);
        EXPECT_EQ(titles, expected);
        for (const TCapturedJob& job : jobs) {
            const TPrintout out = ReadJob(job);
            for (const char* part : c.Hides) EXPECT_FALSE(Has(out.Text, part)) << part << "\n" << out.Text;
        }
        if (jobs.empty()) continue;
        const TPrintout last = ReadJob(jobs.back());
        EXPECT_TRUE(Has(last.Text, "Herbata")) << last.Text;
        EXPECT_TRUE(Has(LineWith(last.Text, "SUMA PLN"), "4,00")) << last.Text;
        EXPECT_TRUE(LineWith(last.Text, "Reszta").empty()) << last.Text;
    }
}

}  // namespace

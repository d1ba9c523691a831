// The command-line host runs a scripted receipt on a real plug-in.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "drivers/targets/tests/PosnetSimSupport.h"
#include "platform/Text.h"

namespace {

// A Status of -1 means that the tool did not start or did not exit by itself, for instance after a
// signal. No test expects it, so both cases fail the status check.
struct TRun {
    int Status = -1;
    std::string Output;
};

// `environment`: NAME=VALUE words the tool runs with.
TRun RunCli(const std::string& arguments, const std::string& environment = "") {
    // The line is run by a shell, so callers quote paths themselves. The 2>&1 puts errors and
    // normal output into one stream, which lets tests check the order of both.
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") + driver_test::BuildDir() +
                                "/bin/klvhost-cli " + arguments + " 2>&1";
    TRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // The default Status of -1 and an empty Output go back when no pipe could be made.
    if (!pipe) return run;
    // The loop reads until the tool closes its end. Stopping earlier could leave the tool blocked
    // on a full pipe or ended by a broken one.
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) run.Output.append(chunk, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256, and
    // WEXITSTATUS makes it 1 again. The macro is meaningful only when WIFEXITED holds.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Does not stop the test, so one run can report several missing parts, each with the whole output
// beside it.
void ExpectContains(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "no \"" << part << "\" in:\n" << text;
}

TEST(CliTest, ListsPropertiesAndParameters) {
    const TRun run = RunCli(std::string("'") + driver_test::PluginPath("drvqen") + "' --properties --parameters");
    EXPECT_EQ(run.Status, 0);
    ExpectContains(run.Output, "type 5\n");
    ExpectContains(run.Output, "property 1: TEST\n");
    ExpectContains(run.Output, "property 505: 80\n");
    // Spans two lines on purpose: the list entry has to follow its parameter directly.
    ExpectContains(run.Output, "parameter 0: PortDF kind 2 \"Port drukarki\" default \"COM1\"\n  0: COM1\n");
    ExpectContains(run.Output, "  3: COM4\n");

    const TRun pseudo = RunCli(std::string("'") + driver_test::PluginPath("drvzod") + "' --properties");
    ExpectContains(pseudo.Output, "property 3: Zewnętrzny program kasowy Dornel pracujący on-line");
}

TEST(CliTest, RunsAScriptedReceipt) {
    driver_test::TScratchDir dir("cli");
    const std::filesystem::path script = dir.Path / "receipt.txt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // script before the tool reads it.
    std::ofstream(script) << "# one receipt\n"
                             "open 7\n"
                             "shiftopen\n"
                             "begin\n"
                             "sale Chleb żytni;szt;800;2;3.49\n"
                             "deposit Butelka;3;0.5;0\n"
                             "end 7.48;0;0;0;12\n"
                             "sale Woda;szt;2300;1;2\n"
                             "cashstate\n"
                             "numbers\n"
                             "hostrates\n"
                             "close\n";
    ::setenv("KLV_DRVQEN_DIR", dir.Path.c_str(), 1);
    // The tool inherits the variable set just before. It is removed afterwards so that it does not
    // reach the runs of later tests.
    const TRun run =
        RunCli(std::string("'") + driver_test::PluginPath("drvqen") +
               "' --set PortDF=CLI --cashier '2:Anna' --rates 2300,800,-1 --script '" + script.string() + "'");
    ::unsetenv("KLV_DRVQEN_DIR");
    EXPECT_EQ(run.Status, 1) << run.Output;  // the sale after the receipt's end failed
    ExpectContains(run.Output, "open 7 -> session\nshiftopen -> 1\nbegin -> 1\nsale -> 1\ndeposit -> 1\nend -> 1\n");
    // The context number in the message is the 7 given to open in the script.
    ExpectContains(run.Output, "sale -> 0\n  error (context 7): Paragon nie został otwarty\n");
    ExpectContains(run.Output, "cashstate -> 1, 1000.00\n");
    ExpectContains(run.Output, "numbers -> 1, receipt 3, daily report 5\n");
    // Each pair is state:rate. The three rates given on the command line have state 1, -1 among
    // them, and the next place is unused with 0:0.
    ExpectContains(run.Output, "hostrates -> 1, 1:2300 1:800 1:-1 0:0");
    // The file name comes from the setting: PortDF=CLI gives Test_CLI.txt.
    const std::string file = driver_test::ReadFile(dir.Path / "Test_CLI.txt");
    // The script is UTF-8 but the driver writes its ANSI code page, so the expected text is
    // converted before the bytes are compared. Quantity 2 and price 3.49 appear with decimal
    // commas.
    EXPECT_NE(file.find(Ansi("SprzedazTowaru(...): Chleb żytni >>> szt 2,0 x 3,49")), std::string::npos) << file;
}

// The README's example: the Posnet driver against the simulated printer on TCP.
TEST(CliTest, DrivesThePosnetDriverOverTcp) {
    driver_test::TScratchDir dir("cli-axo");
    driver_test::TPosnetSim sim(driver_test::TPosnetMedium::Tcp, dir.Path, "on dailyrep busy 1\n");
    const std::filesystem::path script = dir.Path / "day.txt";
    // Two receipts: the first meets a sale at rate 700 and is left, then the second begin starts
    // afresh. The second is worth 2.00 for the water and 3 x 0.50 for the bottles, 3.50 in all,
    // and is paid with 5.
    std::ofstream(script) << "open 1\n"
                             "shiftopen\n"
                             "begin\n"
                             "sale Chleb żytni;szt;800;2;3.49;0.50\n"
                             "sale Woda;szt;2300;1;2\n"
                             "sale Usługa;h;700;1;100\n"
                             "begin\n"
                             "sale Woda;szt;2300;1;2\n"
                             "deposit Butelka;3;0.5;0\n"
                             "end 5;0;0;0;12\n"
                             "cashin 100;Anna;Bank;Wpłata\n"
                             "printerrates\n"
                             "numbers\n"
                             "dailyreport\n"
                             "close\n";
    // The daily report's silence is waited out in a fraction of a second.
    ::setenv("KLV_DRVAXO_TIMEOUT_MS", "300", 1);
    ::setenv("KLV_DRVAXO_PAUSE_MS", "10", 1);
    // 700 is not among the rates 2300, 800, 500, 0 and -1, which is what makes the third sale
    // fail. sim.Where supplies the port the simulator listens on.
    const TRun run = RunCli(std::string("'") + driver_test::PluginPath("drvaxo") +
                            "' --set MediumDF=TCP/IP --set EthernetIP=127.0.0.1 --set EthernetPort=" + sim.Where +
                            " --cashier 1:Anna --rates 2300,800,500,0,-1 --script '" + script.string() + "'");
    ::unsetenv("KLV_DRVAXO_TIMEOUT_MS");
    ::unsetenv("KLV_DRVAXO_PAUSE_MS");
    EXPECT_EQ(run.Status, 1) << run.Output;  // the sale at an undefined rate failed
    ExpectContains(run.Output, "open 1 -> session\nshiftopen -> 1\nbegin -> 1\nsale -> 1\nsale -> 1\n");
    ExpectContains(run.Output, "sale -> 0\n  error (context 1): Niezdefiniowana stawka VAT\n");
    ExpectContains(run.Output, "deposit -> 1\nend -> 1\ncashin -> 1\n");
    // Five rates were given, so five pairs have state 1. The two remaining places show 0:-1, which
    // differs from the fifth rate, a defined -1, only by the state.
    ExpectContains(run.Output, "printerrates -> 1, 1:2300 1:800 1:500 1:0 1:-1 0:-1 0:-1\n");
    ExpectContains(run.Output, "numbers -> 1, receipt 2, daily report 1\ndailyreport -> 1\nclose\n");
    const std::vector<std::string> bodies = sim.Bodies();
    // Must stop the test: front and back of an empty vector are undefined.
    ASSERT_FALSE(bodies.empty());
    // Name and number are those of --cashier 1:Anna, so the first message proves that the option
    // reached the printer.
    EXPECT_EQ(bodies.front(), "login[TAB]naAnna[TAB]nk1[TAB]dr1[TAB]");
    EXPECT_EQ(bodies.back(), "!sdev[TAB]");
}

// A first run without settings: the driver's declared defaults answer, so
// the test driver writes to the file of its default port.
TEST(CliTest, AnswersUnsetSettingsWithTheDriversDefaults) {
    driver_test::TScratchDir dir("cli-defaults");
    const std::filesystem::path script = dir.Path / "day.txt";
    std::ofstream(script) << "open\nshiftopen\nclose\n";
    ::setenv("KLV_DRVQEN_DIR", dir.Path.c_str(), 1);
    const TRun run =
        RunCli(std::string("'") + driver_test::PluginPath("drvqen") + "' --script '" + script.string() + "'");
    EXPECT_EQ(run.Status, 0) << run.Output;
    ExpectContains(run.Output, "setting PortDF = \"COM1\" (the driver's default)\n");
    EXPECT_TRUE(std::filesystem::exists(dir.Path / "Test_COM1.txt")) << run.Output;
    // An empty port name would have produced this file, so its absence shows that the default was
    // used and not an empty setting.
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "Test_.txt"));

    // A setting given wins over the default and is not announced.
    const TRun given = RunCli(std::string("'") + driver_test::PluginPath("drvqen") + "' --set PortDF=COM3 --script '" +
                              script.string() + "'");
    ::unsetenv("KLV_DRVQEN_DIR");
    EXPECT_EQ(given.Output.find("the driver's default"), std::string::npos) << given.Output;
    // The first run wrote only for COM1, so a file for COM3 in the same folder can only come from
    // this second run.
    EXPECT_TRUE(std::filesystem::exists(dir.Path / "Test_COM3.txt")) << given.Output;
}

// Each line of a script gets a line that says what happened.
TEST(CliTest, SaysWhyACallDidNotReachTheDriver) {
    driver_test::TScratchDir dir("cli-order");
    const std::filesystem::path script = dir.Path / "order.txt";
    // Covers a call before open, a second open and a second close, with valid calls between them.
    std::ofstream(script) << "begin\nopen 4\nopen 5\nisopen\nclose\nclose\n";
    ::setenv("KLV_DRVQEN_DIR", dir.Path.c_str(), 1);
    const TRun run =
        RunCli(std::string("'") + driver_test::PluginPath("drvqen") + "' --script '" + script.string() + "'");
    ::unsetenv("KLV_DRVQEN_DIR");
    // Calls the tool itself holds back do not count as failed, and neither does isopen answering
    // 0, so the run ends with 0.
    EXPECT_EQ(run.Status, 0) << run.Output;
    // One unbroken text, so it also proves the order and that no other line comes in between.
    ExpectContains(run.Output,
                   "begin: no session is open (open one first)\n"
                   "open 4 -> session\n"
                   "open: a session is open already (close it first)\n"
                   "isopen -> 0\n"
                   "close\n"
                   "close: no session is open (open one first)\n");

    const TRun pseudo = RunCli(std::string("'") + driver_test::PluginPath("drvzod") + "' --parameters");
    EXPECT_EQ(pseudo.Status, 0);
    ExpectContains(pseudo.Output, "no parameters\n");
}

TEST(CliTest, RefusesWhatItCannotRun) {
    EXPECT_EQ(RunCli("").Status, 2);
    // Status 2 stands for a run that could not start, by missing arguments or by a plug-in that
    // cannot be loaded. A script that ran with failures ends with 1, as below.
    EXPECT_EQ(RunCli("/nonexistent/drvnone.so --properties").Status, 2);
    driver_test::TScratchDir dir("cli-bad");
    const std::filesystem::path script = dir.Path / "bad.txt";
    std::ofstream(script) << "open\nfly away\n";
    const TRun run =
        RunCli(std::string("'") + driver_test::PluginPath("drvrok") + "' --script '" + script.string() + "'");
    EXPECT_EQ(run.Status, 1);
    ExpectContains(run.Output, "open 1 -> none\n  error (context 1): Wybrana \"drukarka\"");
    // The failed open does not stop the script: its second line is still read and answered.
    ExpectContains(run.Output, "line 2: unknown command fly");
}

// A port nothing listens on: one the system just gave out and took back.
int ClosedPort() {
    // The port in the zeroed address is 0, which asks the system to choose a free one. getsockname
    // then reads back which port that was.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "no loopback port";
    ::close(fd);
    // The port is stored in network byte order and has to be converted before it is printed as a
    // number.
    return ntohs(address.sin_port);
}

// What a user gets wrong is said, and a run with a failed call ends non-zero.
TEST(CliTest, TellsTheMistakesOfARun) {
    driver_test::TScratchDir dir("cli-mistakes");
    const std::filesystem::path script = dir.Path / "day.txt";
    std::ofstream(script) << "open\nbegin\nclose\n";
    const std::string day = " --script '" + script.string() + "'";
    const std::string missing = (dir.Path / "missing").string();
    const std::string closed = std::to_string(ClosedPort());
    // Each row names a plug-in, its arguments and environment, and the exit status and text
    // expected. Warnings about settings leave the status at 0; only the failed open makes it 1.
    const struct {
        const char* what;
        const char* driver;
        std::string arguments;
        std::string environment;
        int status;
        std::string said;
    } cases[] = {
        {"a misspelt setting", "drvlot", "--set EthernetPrt=5000", "", 0,
         "warning: EthernetPrt is not a setting of this driver (its settings: MediumDF, PortDF, EthernetIP, "
         "EthernetPort, "},
        {"a value outside the list", "drvlot", "--set MediumDF=tcp", "", 0,
         "warning: MediumDF=tcp is not in the setting's list (RS232, TCP/IP)\n"},
        {"a call to a closed port", "drvlot",
         "--set MediumDF=TCP/IP --set EthernetIP=127.0.0.1 --set EthernetPort=" + closed + day, "", 1,
         "open 1 -> none\n  error (context 1): "},
        {"a file the test driver cannot write", "drvqen", day, "KLV_DRVQEN_DIR='" + missing + "'", 0,
         "open 1 -> session\n  info (context 1): Sterownik testowy nie zapisuje pliku " + missing +
             "/Test_COM1.txt: [F/104] Błąd operacji we/wy na pliku: No such file or directory\nbegin -> 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The environment is given per row, so a variable of one row cannot reach another.
        const TRun run = RunCli("'" + driver_test::PluginPath(c.driver) + "' " + c.arguments, c.environment);
        EXPECT_EQ(run.Status, c.status) << run.Output;
        ExpectContains(run.Output, c.said);
    }
    // The driver reports the folder it cannot write to and must not create it.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Settings as the driver lists them, a port path among them, pass without a word.
    const TRun right = RunCli("'" + driver_test::PluginPath("drvlot") +
                              "' --set MediumDF=RS232 --set PortDF=/dev/ttyS0 --set NIPMode=3 --set EthernetPort=5001");
    EXPECT_EQ(right.Status, 0);
    // Without a script and with valid settings there is nothing to say, so even one warning fails
    // this.
    EXPECT_EQ(right.Output, "") << right.Output;
}

// A malformed line gets its one line of answer and the lines after it still
// run; the run then ends non-zero.
TEST(CliTest, AMalformedLineIsAnsweredAndTheScriptGoesOn) {
    driver_test::TScratchDir dir("cli-malformed");
    const std::filesystem::path script = dir.Path / "day.txt";
    std::ofstream(script) << "open\n"
                             "fly away\n"
                             "sale Chleb\n"
                             "drawer one\n"
                             "nip 1234563218\n"
                             "# a comment is no line to answer\n"
                             "begin\n"
                             "sale Chleb;szt;2300;1;2\n"
                             "end 2;0;0;0;1\n"
                             "close\n";
    const TRun run = RunCli("'" + driver_test::PluginPath("drvqen") + "' --script '" + script.string() + "'",
                            "KLV_DRVQEN_DIR='" + dir.Path.string() + "'");
    EXPECT_EQ(run.Status, 1) << run.Output;
    // The text ends after "drawer: " because only the line number and the command are fixed here,
    // not the wording of the complaint.
    ExpectContains(run.Output,
                   "open 1 -> session\n"
                   "line 2: unknown command fly\n"
                   "line 3: sale: argument 2 missing\n"
                   "line 4: drawer: ");
    ExpectContains(run.Output, "line 5: nip: ");
    // Checked apart from the start of the nip line, as other text stands between the two. It also
    // shows that begin follows directly, so the comment line got no answer.
    ExpectContains(run.Output,
                   " does not export KLVDLLDFUstawTxtParamTransakcji\n"
                   "begin -> 1\n"
                   "sale -> 1\n"
                   "end -> 1\n"
                   "close\n");
    // The answers alone come from the tool; the driver's file proves that the sale after the
    // faulty lines was really carried out.
    const std::string file = driver_test::ReadFile(dir.Path / "Test_COM1.txt");
    EXPECT_NE(file.find("SprzedazTowaru(...): Chleb"), std::string::npos) << file;
}

}  // namespace

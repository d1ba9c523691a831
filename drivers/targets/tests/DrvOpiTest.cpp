// drvopi and drvnes through the driver host: who they are, how the session
// finds and binds the maker's library (the stand-in elzabdr.so and its
// variants), and the library calls of receipts, reports, rates and counters
// as the simulator at the far end of the stand-in records them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "drivers/targets/tests/ElzabSimSupport.h"
#include "platform/Registry.h"

namespace {

using driver_test::TElzabDriverTest;

// ---- Without a session --------------------------------------------------------------

TEST(DrvOpiIdentityTest, PropertiesOfBothDrivers) {
    struct Case {
        const char* driver;
        int code;
        const char* text;
    };
    // Both drivers share one table, so a row names its driver as well as its code. An empty text
    // is a checked answer too: code 4 of drvnes and code 510 of drvopi must come back empty.
    const Case cases[] = {
        {"drvopi", 1, "Elzab Omega 1.3"},
        {"drvopi", 2, "DF_OMEGA_1.3"},
        {"drvopi", 3, "elzabdr.so: 138240B 2006-01-04 13:15"},
        {"drvnes", 1, "Elzab Mera 3.01"},
        {"drvnes", 2, "DF_MERA_301"},
        {"drvnes", 3, "elzabdr.so: 373760B 2013-09-27 09:47\r\nMera ver. MB03.01\r\nMera TE v. 6.02, Zeta"},
        {"drvnes", 4, ""},
        {"drvopi", 504, "0"},
        {"drvopi", 505, "90"},
        {"drvnes", 506, "7"},
        {"drvnes", 509, "1"},
        {"drvopi", 510, ""},
    };
    for (const Case& c : cases) {
        // A host is tied to the one plugin it is built with, and the rows switch between drivers,
        // so each row builds its own.
        TKLVDriverHost host(driver_test::PluginPath(c.driver));
        EXPECT_EQ(host.Wlasciwosci(c.code), c.text) << c.driver << " " << c.code;
    }
    TKLVDriverHost host(driver_test::PluginPath("drvopi"));
    EXPECT_EQ(host.WlasciwosciUrzadzenia(1502), "2");
    EXPECT_EQ(host.WlasciwosciUrzadzenia(1501), "");
}

TEST(DrvOpiIdentityTest, ParametersAndListTexts) {
    TKLVDriverHost host(driver_test::PluginPath("drvnes"));
    const TKLVParameterAnswer speed = host.Parametr(501, 1);
    EXPECT_EQ(speed.Name, "SpeedDF");
    EXPECT_EQ(speed.Default, "9600");
    EXPECT_EQ(speed.Kind, 3);
    // The driver gives no minimum for the speed, so the field must still hold the host's Untouched
    // marker.
    EXPECT_EQ(speed.Minimum, TKLVDriverHost::Untouched);
    EXPECT_EQ(host.Parametr(501, 0).Kind, 3);
    EXPECT_EQ(host.Parametr(501, 2).Kind, 7);
    EXPECT_EQ(host.Parametr(501, 2).Description, Ansi("Sposób drukowania NIP klienta"));
    // Kind 0 answers an index that has no parameter: group 501 ends at index 2, and group 502 has
    // nothing even at index 0.
    EXPECT_EQ(host.Parametr(501, 3).Kind, 0);
    EXPECT_EQ(host.Parametr(502, 0).Kind, 0);

    struct Case {
        const char* setting;
        int index;
        int result;
        // A std::string rather than a const char*, so that a row can hold text converted by Ansi()
        // as well as a literal.
        std::string text;
    };
    // Indexes count from 0, so PortDF 8 is "COM9" and 9 is one past the end. Past the end, or
    // under a name in the wrong case such as "speeddf", the result is 0 and the text stays
    // untouched.
    const Case lists[] = {
        {"PortDF", 8, 1, "COM9"},
        {"PortDF", 9, 0, TKLVDriverHost::Untouched},
        {"SpeedDF", 0, 1, "9600"},
        {"SpeedDF", 3, 1, "57600"},
        {"SpeedDF", 4, 0, TKLVDriverHost::Untouched},
        {"speeddf", 0, 0, TKLVDriverHost::Untouched},
        {"NIPMode", 0, 1, Ansi("Wyłączone")},
        {"NIPMode", 1, 1, "W stopce paragonu"},
        {"NIPMode", 2, 1, "W polu NIP"},
        {"NIPMode", 3, 0, TKLVDriverHost::Untouched},
    };
    for (const Case& c : lists) {
        // Fresh for each row, so that text left by the row before cannot pass for this row's
        // answer.
        AnsiString text;
        EXPECT_EQ(host.TekstListyParametru(c.setting, c.index, text), c.result) << c.setting << c.index;
        EXPECT_EQ(text, c.text) << c.setting << c.index;
    }
}

// What a command prints, and whether it ended with status 0.
std::pair<std::string, bool> RunCommand(const std::string& command) {
    // Error output is merged in, so a failing command's own message reaches the assertion that
    // prints the output.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {"", false};
    std::string output;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // Called only once the output is read to its end: pclose waits for the command, and its result
    // is a wait status, not the exit code itself.
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit code, so WIFEXITED is asked first and such a run
    // counts as failed.
    return {output, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

TEST(DrvOpiIdentityTest, TheMakersLibraryIsLoadedNeverLinked) {
    for (const char* driver : {"drvopi", "drvnes"}) {
        const auto [dynamic, ran] = RunCommand("readelf -d '" + driver_test::PluginPath(driver) + "'");
        // Must hold before the searches below: with readelf missing or failing, the output would
        // lack "elzabdr" as well and the last check would pass for nothing.
        ASSERT_TRUE(ran) << dynamic;
        EXPECT_NE(dynamic.find("[libbrassel.so]"), std::string::npos) << dynamic;
        EXPECT_EQ(dynamic.find("elzabdr"), std::string::npos) << dynamic;
    }
}

// The README's example block whose first line starts with `first`.
std::string ReadmeExample(const std::string& first) {
    // Three levels up from this source's folder. The path is fixed when the test is compiled, so
    // the source tree must still be there at run time; with no README the function returns an
    // empty string.
    const std::filesystem::path readme = std::filesystem::path(__FILE__).parent_path() / "../../../README.md";
    std::ifstream file(readme);
    std::string line, block;
    while (std::getline(file, line)) {
        // An empty block means the start is not found yet. The matching line adds at least its
        // newline, so from then on this test no longer skips.
        if (block.empty() && line.rfind("    " + first, 0) != 0) continue;
        // The first line without the four-space indent ends the block, an entirely blank line
        // included.
        if (line.rfind("    ", 0) != 0) break;
        block += line.substr(4) + "\n";
    }
    return block;
}

TEST(DrvOpiCli, TheReadmesTwoLinesDriveDrvopiAgainstTheSimulator) {
    const std::string example = ReadmeExample("PORT=$($BIN/klvsim-elzab");
    // Stops before anything is run if the README's block was not found or is no longer two lines
    // long.
    ASSERT_EQ(std::count(example.begin(), example.end(), '\n'), 2) << example;
    driver_test::TScratchDir dir("elzab-cli");
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before bash reads it. In the script, $? is saved at once because the sleep would
    // overwrite it.
    std::ofstream(dir.Path / "example.sh")
        << "BIN='" << driver_test::BuildDir() << "/bin'\ncd '" << dir.Path.string() << "' || exit 9\n"
        << "export BRASSEL_REGISTRY_ROOT='" << dir.Path.string() << "'\n"
        << example << "status=$?\nsleep 0.3\nexit $status\n";
    const auto [output, ran] = RunCommand("bash '" + (dir.Path / "example.sh").string() + "'");
    EXPECT_TRUE(ran) << output;
    EXPECT_NE(output.find("open 1 -> session\nbegin -> 1\nsale -> 1\nend -> 1\ncashin -> 1\nclose\n"),
              std::string::npos)
        << output;
    // The script changes into the scratch folder before the example runs, so the example's
    // relative file names land there.
    const std::string calls = driver_test::ReadFile(dir.Path / "calls.txt");
    EXPECT_NE(calls.find("pReceiptItem 1 'Chleb 1 0 2 0 'szt 450 = 0\n"), std::string::npos) << calls;
    // The backslash is doubled because the record spells the line feed out as the four characters
    // \x0A.
    EXPECT_NE(calls.find("CommunicationEnd = 0\nprintout 2020Jan\\x0A40"), std::string::npos) << calls;
}

// ---- Loading the library ------------------------------------------------------------

class DrvOpiTest : public TElzabDriverTest {
protected:
    DrvOpiTest() : TElzabDriverTest("drvopi") {}
};

class DrvNesLoadTest : public TElzabDriverTest {
protected:
    DrvNesLoadTest() : TElzabDriverTest("drvnes") {}
};

TEST_F(DrvOpiTest, WithoutAKeyTheLibraryBesideThePluginIsLoadedAndTheKeyIsNotCreated) {
    Open();
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
    // Looking for the library's folder must only read the registry: a hive file here would mean
    // that the lookup wrote one.
    EXPECT_FALSE(std::filesystem::exists(TRegistry::HiveFile(HKEY_LOCAL_MACHINE)));
    Host.DFZamknijSesje(Session);
    // The session was closed by hand above, so the fixture must not keep a pointer to it.
    Session = nullptr;
    EXPECT_EQ(Sim.Records(), std::vector<std::string>{"CommunicationEnd = 0"});
    EXPECT_TRUE(Sim.Violations().empty());
}

TEST_F(DrvOpiTest, TheRegisteredFolderIsUsedAndTakesTheOtherUniqueNumberName) {
    RegisterLibraryFolder(Variant("p-unique-number"));
    Open();
    EXPECT_TRUE(Host.Errors().empty()) << LastError();
}

TEST_F(DrvOpiTest, ALibraryThatCannotBeLoadedOrBoundOpensNoSession) {
    struct Case {
        std::string folder;
        std::string error;
    };
    // The scratch folder holds no library at all, while the variant has one that lacks a function;
    // the two failures must give different messages.
    const Case cases[] = {
        {Scratch.Path.string(), "Brak biblioteki 'elzabdr.so'"},
        {Variant("no-print-resume"),
         Ansi("Nie udało się załadować jednej z funkcji bibliotecznych. Sprawdź, czy masz aktualną bibliotekę "
              "elzabdr.so")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        RegisterLibraryFolder(c.folder);
        // Without this the second row would also see the first row's error, and the comparison
        // expects exactly one.
        Host.ClearMessages();
        EXPECT_EQ(Host.DFOtworzSesje(5), nullptr);
        EXPECT_EQ(ErrorTexts(), std::vector<std::string>{c.error});
    }
    // Both failures come before the first library call, so nothing may have reached the simulator.
    EXPECT_TRUE(Sim.Records().empty());
}

TEST_F(DrvOpiTest, OmegaOpensWithALibraryWithoutTheDiscountCall) {
    // The same variant that drvnes refuses in the next test: drvopi can do without the discount
    // call, drvnes cannot.
    RegisterLibraryFolder(Variant("no-discount"));
    Open();
}

TEST_F(DrvNesLoadTest, MeraRefusesALibraryWithoutTheDiscountCall) {
    RegisterLibraryFolder(Variant("no-discount"));
    EXPECT_EQ(Host.DFOtworzSesje(5), nullptr);
    ASSERT_EQ(Host.Errors().size(), 1u);
    // Only the plain ASCII start of the message is compared, which reads the same in any code
    // page.
    EXPECT_NE(LastError().find("Nie uda"), std::string::npos) << LastError();
}

TEST_F(DrvOpiTest, ARefusedCommunicationGivesTheLibrarysTextAndNoSession) {
    // The space and the letter ę are sent as escapes for the simulator to decode; the expected
    // text below holds the real byte 0xEA.
    Sim.Control("refuse CommunicationInit 7 Drukarka\\x20zaj\\xEAta");
    EXPECT_EQ(Host.DFOtworzSesje(5), nullptr);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"Drukarka zaj\xEAta"});
    // The stand-in let go of the port: the next session opens.
    Open();
}

TEST_F(DrvOpiTest, PortAndSpeedSettingsReachTheLibraryAsNumbers) {
    struct Case {
        const char* port;
        const char* speed;
        const char* init;
    };
    // The port number only picks the stand-in's device, so every case maps
    // its port name to the simulator.
    const Case cases[] = {
        {"COM12", "19200", "CommunicationInit 12 19200 5 = 0"}, {"COM1", "9600", "CommunicationInit 1 9600 5 = 0"},
        {"", "9600", "CommunicationInit 1 9600 5 = 0"},         {"COM", "9600", "CommunicationInit 1 9600 5 = 0"},
        {"COMx", "12345", "CommunicationInit 1 9600 5 = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        for (const char* name : {"COM1", "COM12"}) TMSerialPort::SetPortPath(name, Sim.Path);
        Host.SetSetting("PortDF", c.port);
        Host.SetSetting("SpeedDF", c.speed);
        void* session = Host.DFOtworzSesje(5);
        ASSERT_NE(session, nullptr) << LastError();
        const std::vector<std::string> records = Sim.Records();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0], c.init);
        Host.DFZamknijSesje(session);
        // Throws away the records of closing, so that records[0] in the next row is that row's
        // CommunicationInit.
        Sim.Records();
    }
    // The port paths belong to the class, not to this test, and would otherwise carry over into
    // later tests in the same process.
    for (const char* name : {"COM1", "COM12"}) TMSerialPort::SetPortPath(name, "");
}

}  // namespace

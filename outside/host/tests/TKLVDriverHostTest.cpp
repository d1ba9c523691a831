/*
 * Tests the driver host against a small probe plug-in from the build directory. The callback tests
 * give the host its answers, register the library, then the callbacks, and open a session; the
 * probe calls the callbacks and returns the answers as one text, which ProbeReport reads from the
 * host's error list. That order is needed: registering the library creates the object that stores
 * the callbacks, and opening a session calls only those stored. The other tests check a refused
 * file, output buffers and exports the probe lacks.
 */
#include "outside/host/TKLVDriverHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

std::string ProbePath() { return std::string(KLV_BUILD_DIR) + "/tests/klvhost_probe.so"; }

class TKLVDriverHostTest : public ::testing::Test {
protected:
    // What the probe's session open reported through the error callback.
    static AnsiString ProbeReport(TKLVDriverHost& host, int context) {
        void* session = host.DFOtworzSesje(context);
        EXPECT_NE(session, nullptr);
        // An EXPECT lets the test run on, so the list is checked again before back() is called.
        EXPECT_FALSE(host.Errors().empty());
        return host.Errors().empty() ? AnsiString() : host.Errors().back().Text;
    }
};

TEST_F(TKLVDriverHostTest, AFileThatIsNoPluginIsRefused) {
    EXPECT_THROW(TKLVDriverHost("/nonexistent/drvnone.so"), EKLVHostError);
}

TEST_F(TKLVDriverHostTest, CallbacksAnswerWhatTheHostWasGiven) {
    TKLVDriverHost host(ProbePath());
    host.SetSetting("PortDF", "COM3");
    host.SetCashier(7, Ansi("Łucja"), 9);
    host.SetRates({1, 1, 0, 0, 0, 0, 1}, {2300, 800, 0, 0, 0, 0, -1});
    host.SetLanguageString("probe_Unit", "Key", "translated");  // longer than the probe's buffer
    host.RejestrujBiblioteke(501);
    host.RejestrujCallbacks();

    // The probe offers room for 7 characters of the language text: the host writes transla but
    // returns 10, the length of the whole text.
    EXPECT_EQ(ProbeReport(host, 33), Ansi("setting=COM3|cashier=7,Łucja,9|rates=1:2300 1:800 0:0 0:0 0:0 0:0 1:-1 "
                                          "|language=10:transla"));
    ASSERT_EQ(host.Infos().size(), 1u);
    EXPECT_EQ(host.Infos()[0].HostValue, 501);
    EXPECT_EQ(host.Infos()[0].Context, 33);
    EXPECT_EQ(host.Errors()[0].Context, 33);
    EXPECT_EQ(host.SettingRequests(), std::vector<AnsiString>{"PortDF"});
    EXPECT_EQ(host.CashierRequests(), 1);
    EXPECT_EQ(host.RateRequests(), 1);
    EXPECT_EQ(host.LanguageRequests(), 1);
}

TEST_F(TKLVDriverHostTest, UnknownSettingsAndKeysAreAnsweredAsUnknown) {
    TKLVDriverHost host(ProbePath());
    host.RejestrujBiblioteke(502);
    host.RejestrujCallbacks();
    // The probe sets both cashier numbers to -1 beforehand, so the zeros show that the host wrote
    // them.
    EXPECT_EQ(ProbeReport(host, 1), "setting=|cashier=0,,0|rates=0:0 0:0 0:0 0:0 0:0 0:0 0:0 |language=-1:");
}

TEST_F(TKLVDriverHostTest, SettingsComeFromAFile) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("klvhost-settings-" + std::to_string(::getpid()) + ".txt");
    {
        // The block closes the stream, so the text is written out before the host reads it; binary
        // mode keeps the line ends as given.
        std::ofstream out(file, std::ios::binary);
        out << "# the test printer\r\n\r\n  PortDF  =  Port ąę \r\nNazwaWaluty=EUR\n";
    }
    TKLVDriverHost host(ProbePath());
    host.LoadSettingsFile(file.string());
    host.RejestrujBiblioteke(503);
    host.RejestrujCallbacks();
    // Spaces around the name are dropped, those of the value kept, and the carriage return is no
    // part of it. The 22 is 8 for the label, 10 for the value and 4 for the bar and cas, each
    // Polish letter being one byte.
    EXPECT_EQ(ProbeReport(host, 1).substr(0, 22), Ansi("setting=  Port ąę |cas"));

    {
        std::ofstream out(file, std::ios::binary);
        out << "PortDF=COM1\nno equals sign here\n";
    }
    EXPECT_THROW(host.LoadSettingsFile(file.string()), EKLVHostError);
    std::filesystem::remove(file);
    EXPECT_THROW(host.LoadSettingsFile(file.string()), EKLVHostError);
}

TEST_F(TKLVDriverHostTest, LongSettingsFillTheWholeBufferAndNoMore) {
    TKLVDriverHost host(ProbePath());
    host.SetSetting("PortDF", AnsiString(400, 'p'));
    host.RejestrujBiblioteke(504);
    host.RejestrujCallbacks();
    // Label 8, answer 300, bar 1: of the 400 characters given, 300 arrive.
    EXPECT_EQ(ProbeReport(host, 1).substr(0, 8 + 301), "setting=" + AnsiString(300, 'p') + "|");
}

TEST_F(TKLVDriverHostTest, CallbacksReachTheHostOfTheirHostValue) {
    TKLVDriverHost first(ProbePath());
    TKLVDriverHost second(ProbePath());
    first.SetSetting("PortDF", "first");
    second.SetSetting("PortDF", "second");
    first.RejestrujBiblioteke(11);
    second.RejestrujBiblioteke(22);
    first.RejestrujCallbacks();
    second.RejestrujCallbacks();

    // The sessions open in the reverse order of the registrations, so a host picked by that order
    // and not by its host value would show here.
    EXPECT_EQ(ProbeReport(second, 2).substr(0, 14), "setting=second");
    EXPECT_EQ(ProbeReport(first, 1).substr(0, 13), "setting=first");
    EXPECT_EQ(first.Errors().size(), 1u);
    EXPECT_EQ(second.Errors().size(), 1u);

    TKLVDriverHost third(ProbePath());
    EXPECT_THROW(third.RejestrujBiblioteke(11), EKLVHostError);
}

TEST_F(TKLVDriverHostTest, OutputBuffersShowWhatTheDriverWrote) {
    TKLVDriverHost host(ProbePath());
    EXPECT_EQ(host.TypBiblioteki(), 42);
    EXPECT_EQ(host.Wlasciwosci(1), "probe");
    // The probe writes nothing for code 3; the marker tells that from an empty answer.
    EXPECT_EQ(host.Wlasciwosci(3), TKLVDriverHost::Untouched);
    EXPECT_EQ(host.Wlasciwosci(2), AnsiString(KLV_TEXT_BUFFER, 'x'));  // bounded by the buffer
}

TEST_F(TKLVDriverHostTest, MissingExportsAreNamed) {
    TKLVDriverHost host(ProbePath());
    EXPECT_TRUE(host.HasExport("KLVDLLDFOtworzSesje"));
    EXPECT_FALSE(host.HasExport("KLVDLLDFRozpoczecieTransakcji"));
    try {
        // The library loads without this export; the error comes at the call and carries the
        // export's full name.
        host.DFRozpoczecieTransakcji(nullptr);
        FAIL() << "no error";
    } catch (const EKLVHostError& e) {
        EXPECT_NE(std::string(e.what()).find("KLVDLLDFRozpoczecieTransakcji"), std::string::npos);
    }
    EXPECT_THROW(host.RejestrujCallback(5), EKLVHostError);
}

}  // namespace

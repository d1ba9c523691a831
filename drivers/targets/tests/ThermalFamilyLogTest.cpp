// The communication log of the later thermal families: on only when a file
// "DF.DBG" exists in the current folder when the session opens, in exactly
// that case; the Innova families log each frame raw, the others as the
// thermal session does, one stamped line per frame.

#include <gtest/gtest.h>

#include <fstream>

#include "drivers/targets/tests/ThermalFamilyTestSupport.h"

namespace {

using namespace driver_test;

struct TLogCase {
    const char* driver;
    const char* variant;
    bool raw;
};

void PrintTo(const TLogCase& c, std::ostream* out) { *out << c.driver; }

const TLogCase Cases[] = {
    {"drvbel", "innova-market", true},
    {"drvcor", "innova-profit", true},
    {"drvdun", "epson", false},
    {"drvely", "df301", false},
};

class ThermalFamilyLogTest : public ::testing::TestWithParam<TLogCase> {};

TEST_P(ThermalFamilyLogTest, OnlyTheSwitchFileInItsCaseSwitchesTheLogOn) {
    const TLogCase& c = GetParam();
    TThermalSim sim({"--variant", c.variant});
    TMSerialPort::SetPortPath("COM5", sim.Path);
    TKLVDriverHost host(PluginPath(c.driver));
    host.SetSettings({{"PortDF", "COM5"}});
    host.SetCashier(1, "Anna", 0);
    host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
    host.RejestrujBiblioteke(1);
    host.RejestrujCallbacks();
    for (const char* file : {"DF.DBG", "df.dbg", "DF.dbg"}) {
        SCOPED_TRACE(file);
        TScratchDir dir("thermal-log");
        std::ofstream(dir.Path / file, std::ios::binary).flush();
        {
            TCurrentFolder here(dir.Path);
            void* session = host.DFOtworzSesje(1);
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(host.DFRozpoczecieTransakcji(session), 1);
            EXPECT_EQ(host.DFAnulowanieBiezacegoParagonu(session), 1);
            host.DFZamknijSesje(session);
        }
        const std::string log = ReadFile(dir.Path / file);
        if (std::string(file) != "DF.DBG") {
            EXPECT_EQ(log, "");
            continue;
        }
        const std::string begin = ThermalFrame("0$h");
        if (c.raw) EXPECT_NE(log.find("\r\nPC: \r\n" + begin + "\r\nDF: \r\n"), std::string::npos) << log;
        else EXPECT_NE(log.find(" PC: <ESC>P0$h"), std::string::npos) << log;
    }
    TMSerialPort::SetPortPath("COM5", "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, ThermalFamilyLogTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.driver); });

}  // namespace

// drvkim through the driver host against the thermal printer simulator: the
// thermal command set unchanged, and the communication log with each frame
// raw.

#include <gtest/gtest.h>

#include <fstream>

#include "drivers/targets/tests/ThermalSimSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Clock.h"

namespace {

using driver_test::Enq;
using driver_test::TThermalSim;
using Frames = std::vector<std::string>;

std::string F(const std::string& text) { return driver_test::ThermalFrame(text); }
std::string L(const std::string& text) { return driver_test::ThermalFrame(text, false); }
// The explicit length of 9 keeps the two zero bytes; built from the literal alone, the string
// would stop at the first of them, after five bytes.
const std::string Drawer("\x1bP1$d\0\x1b\\\0", 9);

TDateTime Morning() { return EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0); }

class DrvKimTest : public ::testing::Test {
protected:
    void SetUp() override {
        TMSerialPort::SetPortPath("COM3", Sim.Path);
        Host.SetSettings({{"PortDF", "COM3"}});
        Host.SetCashier(1, "Anna", 0);
        Host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
        Host.RejestrujBiblioteke(5);
        Host.RejestrujCallbacks();
        // SetClockSource hands back the source it replaces, which TearDown puts back so that the
        // fixed time does not leak into other tests.
        Saved = SetClockSource({.Now = &Morning});
    }
    void TearDown() override {
        SetClockSource(Saved);
        TMSerialPort::SetPortPath("COM3", "");
    }

    TClockSource Saved;
    // Declared before Host, so it is destroyed after it: the simulator outlives the host that
    // talks to it.
    TThermalSim Sim;
    TKLVDriverHost Host{driver_test::PluginPath("drvkim")};
};

TEST_F(DrvKimTest, AReceiptGoesOutAsTheThermalPrinterTakesIt) {
    void* session = Host.DFOtworzSesje(1);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1);
    EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1);
    EXPECT_EQ(Host.DFZakonczenieTransakcji(session, 20, 0, 0, 0, 15), 1);
    // The sale's rate 2300 is the first in SetRates and goes out as letter A; quantity 1 becomes
    // 1.000, price 10 becomes 10.00, and the closing call's 20 and 15 become 20.00 and 000015.
    const Frames expected{F("1#e"), F("0$h"),
                          Enq,      L("1$lChleb\r1.000\rA/10.00/10.00/"),
                          Enq,      F("0;0;0;0;0;0;0;1;0;0;1;$y1\rAnna\r000015\r10.00/10.00/0.00/20.00/0.0/"),
                          Enq,      Enq};
    const Frames frames = Sim.Frames();
    EXPECT_EQ(frames, expected) << driver_test::PrintableFrames(frames);
    EXPECT_TRUE(Host.Errors().empty());
    Host.DFZamknijSesje(session);
}

TEST_F(DrvKimTest, TheLogShowsEachFrameRawAndOnlyWhenSwitchedOnInItsCase) {
    struct {
        const char* file;
        bool logged;
    } cases[] = {{"DF.DBG", true}, {"df.dbg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        driver_test::TScratchDir dir("drvkim-log");
        // The temporary stream creates an empty file and closes it before the session opens. The
        // two names differ only in case, so the test needs a case-sensitive file system.
        std::ofstream(dir.Path / c.file, std::ios::binary).flush();
        {
            driver_test::TCurrentFolder here(dir.Path);
            void* session = Host.DFOtworzSesje(1);
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(Host.DFOtwarcieSzuflady(session, 1), 1);
            Host.DFZamknijSesje(session);
        }
        // The same bytes reach the printer whether the log is on or not.
        EXPECT_EQ(Sim.Frames(), (Frames{F("1#e"), Drawer, Enq}));
        const std::string log = driver_test::ReadFile(dir.Path / c.file);
        if (!c.logged) {
            EXPECT_EQ(log, "");
            continue;
        }
        auto raw = [](const std::string& frame) { return "\r\nPC: \r\n" + frame + "\r\nDF: \r\n"; };
        // The date and time are those of Morning, which makes the whole log comparable byte for
        // byte.
        EXPECT_EQ(log, raw(F("1#e")) + raw(Drawer) + raw(Enq) + "2024-03-05 10:00:00 DF: 0x64\r\n")
            << driver_test::PrintableFrames({log});
    }
}

}  // namespace

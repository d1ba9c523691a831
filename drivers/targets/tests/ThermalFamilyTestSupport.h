#pragma once
// A thermal-family driver through the host against its variant of the
// printer simulator: the port mapped to the simulator's line, the host's
// cashier and rates, and the platform clock fixed at 5 March 2024 10:00,
// its tick running forty times as fast, so that a printer's silence of
// several seconds is waited out in a fraction of that.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/targets/tests/ThermalSimSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Clock.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"

namespace driver_test {

using Frames = std::vector<std::string>;

inline std::string F(const std::string& text) { return ThermalFrame(text); }
// Item lines go without the trailing zero byte.
inline std::string L(const std::string& text) { return ThermalFrame(text, false); }

inline TDateTime FixedMorning() { return EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0); }
inline uint32_t FastTick() { return static_cast<uint32_t>(GetTickCount64() * 40); }

class ThermalFamilyTest : public ::testing::Test {
protected:
    ThermalFamilyTest(const std::string& driver, const std::string& variant)
        : Sim({"--variant", variant}), Host(PluginPath(driver)) {}

    void SetUp() override {
        FormatSettings = TFormatSettings::Polish();
        TMSerialPort::SetPortPath("COM2", Sim.Path);
        Host.SetSettings({{"PortDF", "COM2"}});
        Host.SetCashier(1, "Anna", 0);
        Host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
        Host.RejestrujBiblioteke(9);
        Host.RejestrujCallbacks();
        Saved = SetClockSource({.Tick = &FastTick, .Now = &FixedMorning});
    }
    void TearDown() override {
        SetClockSource(Saved);
        TMSerialPort::SetPortPath("COM2", "");
        FormatSettings = TFormatSettings::Polish();
    }

    // Opens a session and takes the frames of its opening.
    void* Open() {
        void* session = Host.DFOtworzSesje(1);
        EXPECT_NE(session, nullptr) << LastError();
        Sim.Frames();
        return session;
    }

    void ExpectFrames(const Frames& expected) {
        const Frames actual = Sim.Frames();
        EXPECT_EQ(actual, expected) << "actual:\n"
                                    << PrintableFrames(actual) << "expected:\n"
                                    << PrintableFrames(expected);
    }
    // What the simulator found wrong in the frames so far: nothing.
    void ExpectNoFindings() { EXPECT_EQ(Sim.Control("flags"), "ok"); }

    std::string LastError() const { return Host.Errors().empty() ? "(none)" : Host.Errors().back().Text; }
    // The session joins its error texts with CR LF; the newest is the last.
    std::string NewestError() const {
        const std::string text = LastError();
        const std::size_t at = text.rfind("\r\n");
        return at == std::string::npos ? text : text.substr(at + 2);
    }
    std::string LastInfo() const { return Host.Infos().empty() ? "(none)" : Host.Infos().back().Text; }

    TClockSource Saved;
    TThermalSim Sim;
    TKLVDriverHost Host;
};

}  // namespace driver_test

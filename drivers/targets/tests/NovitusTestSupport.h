#pragma once
// A Novitus driver through the host against klvsim-novitus, on a
// pseudo-terminal (the serial line) or on a loopback TCP port: the settings
// that choose the line, the host's cashier and rates, and the frames the
// tests expect, written by the tests' own rules of the protocol.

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

enum class TNovitusLine { Serial, Tcp };

struct TNovitusCase {
    const char* Driver;
    TNovitusLine Line;
};

inline std::string NovitusCaseName(const ::testing::TestParamInfo<TNovitusCase>& info) {
    return std::string(info.param.Driver) + (info.param.Line == TNovitusLine::Tcp ? "Tcp" : "Serial");
}

// The three ways the drivers reach a printer.
inline const TNovitusCase NovitusLines[] = {
    {"drvjep", TNovitusLine::Serial},
    {"drvlot", TNovitusLine::Serial},
    {"drvlot", TNovitusLine::Tcp},
};

inline std::string NovitusFrame(const std::string& text) { return ThermalFrame(text); }
// Item lines go without the trailing zero byte.
inline std::string NovitusLine(const std::string& text) { return ThermalFrame(text, false); }

inline uint32_t NovitusFastTick() { return static_cast<uint32_t>(GetTickCount64() * 40); }

class NovitusTest : public ::testing::Test {
protected:
    NovitusTest(const std::string& driver, TNovitusLine line, std::vector<std::string> options = {})
        : Line(line), Sim(SimOptions(line, std::move(options)), "klvsim-novitus"), Host(PluginPath(driver)) {}

    void SetUp() override {
        FormatSettings = TFormatSettings::Polish();
        if (Line == TNovitusLine::Tcp) {
            Host.SetSettings({{"MediumDF", "TCP/IP"},
                              {"EthernetIP", "127.0.0.1"},
                              {"EthernetPort", Sim.Path.substr(Sim.Path.rfind(':') + 1)}});
        } else {
            TMSerialPort::SetPortPath("COM4", Sim.Path);
            Host.SetSettings({{"PortDF", "COM4"}});
        }
        Host.SetSetting("NazwaWaluty", "EUR");
        Host.SetSetting("NIPMode", "0");
        Host.SetCashier(1, "Anna", 0);
        Host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
        Host.RejestrujBiblioteke(9);
        Host.RejestrujCallbacks();
    }
    void TearDown() override {
        if (FastClock) SetClockSource(Saved);
        TMSerialPort::SetPortPath("COM4", "");
        FormatSettings = TFormatSettings::Polish();
    }

    // The platform clock's tick forty times as fast, so that the waits of a
    // silent printer pass in a fraction of their length.
    void UseFastClock() {
        Saved = SetClockSource({.Tick = &NovitusFastTick});
        FastClock = true;
    }

    // Opens a session and takes the frames of its opening.
    void* Open() {
        void* session = Host.DFOtworzSesje(1);
        EXPECT_NE(session, nullptr) << LastError();
        // On TCP the printer takes a new connection once it has seen the
        // last one go, so the opening frame may come in a moment later.
        for (int tries = 0; session && tries < 200 && Sim.Frames().empty(); ++tries) {
        }
        return session;
    }

    // A receipt with one line of 10.00 at rate A begun; its frames taken.
    void* OneLineReceipt() {
        void* session = Open();
        EXPECT_EQ(Host.DFRozpoczecieTransakcji(session), 1) << LastError();
        EXPECT_EQ(Host.DFSprzedazTowaru(session, "Chleb", "szt", 2300, 1, 10, 0), 1) << LastError();
        Sim.Frames();
        return session;
    }

    void ExpectFrames(const std::vector<std::string>& expected) {
        const std::vector<std::string> actual = Sim.Frames();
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

    TNovitusLine Line;
    TThermalSim Sim;
    TKLVDriverHost Host;
    TClockSource Saved;
    bool FastClock = false;

private:
    static std::vector<std::string> SimOptions(TNovitusLine line, std::vector<std::string> options) {
        if (line == TNovitusLine::Tcp) options.insert(options.begin(), {"--tcp", "0"});
        return options;
    }
};

// The same tests on each of the three lines.
class NovitusLineTest : public NovitusTest, public ::testing::WithParamInterface<TNovitusCase> {
protected:
    NovitusLineTest() : NovitusTest(GetParam().Driver, GetParam().Line) {}
};

}  // namespace driver_test

#pragma once
// The Elzab printer simulator as the driver tests run it: a child process on
// a pseudo-terminal, scripted through its standard input, giving back the
// one ordered record of library calls and printouts it saw.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "drivers/targets/tests/SimProcessSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Registry.h"

namespace driver_test {

class TElzabSim {
public:
    explicit TElzabSim(const std::vector<std::string>& options = {})
        : FProcess("klvsim-elzab", options), Path(FProcess.Path) {}

    std::string Control(const std::string& command) {
        FProcess.Send(command);
        return FProcess.ReadLine();
    }

    // The calls and printouts since the last call, once the line is quiet.
    std::vector<std::string> Records() { return Listed("records", "record "); }
    std::vector<std::string> Violations() { return Listed("violations", "violation "); }

private:
    std::vector<std::string> Listed(const std::string& command, const std::string& prefix) {
        FProcess.Send(command);
        std::vector<std::string> lines;
        for (;;) {
            const std::string line = FProcess.ReadLine();
            if (line.rfind(prefix, 0) != 0) return lines;
            lines.push_back(line.substr(prefix.size()));
        }
    }

    TSimProcess FProcess;

public:
    const std::string Path;
};

// A driver against the simulator, its port "COM3", the registry store in a
// scratch folder of its own (no installation key unless a test writes one).
class TElzabDriverTest : public ::testing::Test {
protected:
    // With `recordFile` the simulator also writes every call to RecordFile().
    explicit TElzabDriverTest(const std::string& driver, bool recordFile = false)
        : Scratch(driver),
          Sim(recordFile ? std::vector<std::string>{"--record", RecordFile().string()} : std::vector<std::string>{}),
          Host(PluginPath(driver)) {}

    void SetUp() override {
        TRegistry::SetStoreRoot(Scratch.Path.string());
        TMSerialPort::SetPortPath("COM3", Sim.Path);
        Host.SetSettings({{"PortDF", "COM3"}, {"SpeedDF", "9600"}, {"NIPMode", "0"}});
        Host.SetCashier(2, "Anna", 0);
        Host.SetRates({1, 1, 1, 1, 1, 0, 0}, {2300, 800, 500, 0, -1, 0, 0});
        Host.RejestrujBiblioteke(11);
        Host.RejestrujCallbacks();
    }
    void TearDown() override {
        if (Session) Host.DFZamknijSesje(Session);
        TMSerialPort::SetPortPath("COM3", "");
        TRegistry::SetStoreRoot("");
    }

    // The library's folder, as the installation registers it.
    void RegisterLibraryFolder(const std::string& folder) {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        registry.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja", true);
        registry.WriteString("Sterowniki", folder);
    }
    static std::string Variant(const std::string& name) { return BuildDir() + "/bin/elzab-variants/" + name; }

    void Open() {
        Session = Host.DFOtworzSesje(5);
        ASSERT_NE(Session, nullptr) << LastError();
        Sim.Records();
    }

    std::string LastError() const { return Host.Errors().empty() ? "(none)" : Host.Errors().back().Text; }
    std::filesystem::path RecordFile() const { return Scratch.Path / "calls.txt"; }
    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const TKLVHostMessage& m : Host.Errors()) texts.push_back(m.Text);
        return texts;
    }

    TScratchDir Scratch;
    TElzabSim Sim;
    TKLVDriverHost Host;
    void* Session = nullptr;
};

}  // namespace driver_test

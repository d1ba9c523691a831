#pragma once
// The Elzab printer simulator as the driver tests run it: a child process on
// a pseudo-terminal, scripted through its standard input, giving back the
// one ordered record of library calls and printouts it saw.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Registry.h"

extern char** environ;

namespace driver_test {

class TElzabSim {
public:
    explicit TElzabSim(const std::vector<std::string>& options = {}) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const std::string program = BuildDir() + "/bin/klvsim-elzab";
        std::vector<std::string> args{program};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        FIn = toChild[1];
        FOut = fromChild[0];
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
        Path = ReadLine();
    }
    TElzabSim(const TElzabSim&) = delete;
    TElzabSim& operator=(const TElzabSim&) = delete;
    ~TElzabSim() {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            int status = 0;
            ::waitpid(FPid, &status, 0);
        }
        ::close(FIn);
        ::close(FOut);
    }

    std::string Control(const std::string& command) {
        Send(command);
        return ReadLine();
    }

    // The calls and printouts since the last call, once the line is quiet.
    std::vector<std::string> Records() { return Listed("records", "record "); }
    std::vector<std::string> Violations() { return Listed("violations", "violation "); }

    std::string Path;

private:
    std::vector<std::string> Listed(const std::string& command, const std::string& prefix) {
        Send(command);
        std::vector<std::string> lines;
        for (;;) {
            const std::string line = ReadLine();
            if (line.rfind(prefix, 0) != 0) return lines;
            lines.push_back(line.substr(prefix.size()));
        }
    }

    void Send(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(FIn, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("simulator gone");
    }

    std::string ReadLine() {
        for (;;) {
            const std::size_t end = FBuffer.find('\n');
            if (end != std::string::npos) {
                std::string line = FBuffer.substr(0, end);
                FBuffer.erase(0, end + 1);
                return line;
            }
            pollfd entry{FOut, POLLIN, 0};
            if (::poll(&entry, 1, 60000) <= 0) throw std::runtime_error("simulator does not answer");
            char chunk[4096];
            const ssize_t n = ::read(FOut, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("simulator ended");
            FBuffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    std::string FBuffer;
};

// A driver against the simulator, its port "COM3", the registry store in a
// scratch folder of its own (no installation key unless a test writes one).
class TElzabDriverTest : public ::testing::Test {
protected:
    explicit TElzabDriverTest(const std::string& driver)
        : Scratch(driver), Host(PluginPath(driver)) {}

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

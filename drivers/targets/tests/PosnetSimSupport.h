#pragma once
// The Posnet printer simulator as the driver tests run it: started on a
// pseudo-terminal or a TCP port on 127.0.0.1 with a script, every frame it
// receives recorded; stopped when the object goes.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "outside/host/TKLVDriverHost.h"

namespace driver_test {

enum class TPosnetMedium { Pty, Tcp };

inline const char* MediumName(TPosnetMedium medium) { return medium == TPosnetMedium::Pty ? "Pty" : "Tcp"; }

class TPosnetSim {
public:
    // `extra` are further arguments of the simulator (such as "--delay", "5").
    TPosnetSim(TPosnetMedium medium, const std::filesystem::path& dir, const std::string& script,
               const std::vector<std::string>& extra = {})
        : Medium(medium), Record(dir / "frames.txt") {
        const std::filesystem::path scriptFile = dir / "printer.script";
        std::ofstream(scriptFile) << script;
        const std::string program = BuildDir() + "/bin/klvsim-posnet";
        std::vector<std::string> args = {program};
        if (medium == TPosnetMedium::Pty) {
            args.push_back("--pty");
        } else {
            args.insert(args.end(), {"--tcp", "0"});
        }
        args.insert(args.end(), {"--script", scriptFile.string(), "--record", Record.string()});
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("no pipe");
        Pid = ::fork();
        if (Pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') Where += c;
        ::close(out[0]);
        if (Where.empty()) throw std::runtime_error("the simulator did not start");
    }
    TPosnetSim(const TPosnetSim&) = delete;
    TPosnetSim& operator=(const TPosnetSim&) = delete;
    ~TPosnetSim() {
        ::kill(Pid, SIGTERM);
        int status = 0;
        ::waitpid(Pid, &status, 0);
    }

    // The settings that point the driver at the simulator.
    void Configure(TKLVDriverHost& host) const {
        if (Medium == TPosnetMedium::Pty) {
            host.SetSetting("MediumDF", "RS232");
            host.SetSetting("PortDF", Where);
            return;
        }
        host.SetSetting("MediumDF", "TCP/IP");
        host.SetSetting("EthernetIP", "127.0.0.1");
        host.SetSetting("EthernetPort", Where);
    }

    // Every recorded frame as "crc-ok [STX]name[TAB]...[ETX]", a line
    // "connection" where a TCP connection began, and the printer's books:
    // "booked receipt N total T", "cancelled receipt".
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream file(Record);
        std::string line;
        while (std::getline(file, line)) lines.push_back(line);
        return lines;
    }

    // The frames whose check code the simulator found right, each without
    // STX, "#", the check code and ETX: "trinit[TAB]bm0[TAB]". A frame with
    // a wrong check code appears as "BAD CRC".
    std::vector<std::string> Bodies() const {
        std::vector<std::string> bodies;
        for (const std::string& line : Lines()) {
            if (line == "connection" || IsBookLine(line)) continue;
            if (line.rfind("crc-ok [STX]", 0) != 0 || line.size() < 22) {
                bodies.push_back("BAD CRC");
                continue;
            }
            bodies.push_back(line.substr(12, line.size() - 12 - 10));
        }
        return bodies;
    }

    static bool IsBookLine(const std::string& line) {
        return line.rfind("booked receipt ", 0) == 0 || line == "cancelled receipt";
    }

    // The receipts the printer booked, "booked receipt N total T" each.
    std::vector<std::string> Booked() const {
        std::vector<std::string> booked;
        for (const std::string& line : Lines()) {
            if (line.rfind("booked receipt ", 0) == 0) booked.push_back(line);
        }
        return booked;
    }

    int Connections() const {
        int count = 0;
        for (const std::string& line : Lines()) count += line == "connection";
        return count;
    }

    TPosnetMedium Medium;
    std::filesystem::path Record;
    std::string Where;
    pid_t Pid = -1;
};

}  // namespace driver_test

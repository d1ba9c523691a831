#pragma once
// The FP600 simulator as the driver tests run it: a child process on a
// pseudo-terminal, scripted through its standard input, reporting every
// command it received with its time stamps, its bytes and its decoding.

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "drivers/targets/tests/SimProcessSupport.h"
#include "drivers/targets/tests/ThermalSimSupport.h"

namespace driver_test {

// One command as the simulator received it.
struct TFp600Command {
    double StartMs = 0;
    double EndMs = 0;
    std::string Bytes;
    std::string Decoded;
};

class TFp600Sim {
public:
    explicit TFp600Sim(const std::vector<std::string>& options = {})
        : FProcess("klvsim-fp600", options), Path(FProcess.Path) {}

    std::string Control(const std::string& command) {
        Send(command);
        return ReadLine();
    }

    // The commands received since the last call, once the line is quiet.
    std::vector<TFp600Command> Commands() {
        Send("frames");
        std::vector<TFp600Command> commands;
        for (;;) {
            const std::string line = ReadLine();
            if (line.rfind("frame ", 0) != 0) return commands;
            TFp600Command c;
            const std::size_t first = line.find(' ', 6);
            const std::size_t second = line.find(' ', first + 1);
            const std::size_t tab = line.find('\t', second + 1);
            c.StartMs = std::atof(line.substr(6, first - 6).c_str());
            c.EndMs = std::atof(line.substr(first + 1, second - first - 1).c_str());
            c.Bytes = UnescapeRecord(line.substr(second + 1, tab - second - 1));
            c.Decoded = line.substr(tab + 1);
            commands.push_back(c);
        }
    }

    // Only the decoded texts, for a reader to compare.
    std::vector<std::string> Decoded() {
        std::vector<std::string> texts;
        for (const TFp600Command& c : Commands()) texts.push_back(c.Decoded);
        return texts;
    }

private:
    void Send(const std::string& command) { FProcess.Send(command); }
    std::string ReadLine() { return FProcess.ReadLine(); }

    TSimProcess FProcess;

public:
    const std::string Path;
};

}  // namespace driver_test

#pragma once
// The serving loop of the thermal-family printer simulators: the line (a
// pseudo-terminal or a loopback TCP port), the answers sent when they are
// due (late, or at a serial line's pace), the control commands on standard
// input, the frame records and the background mode. The printer it serves
// is any TThermalPrinter; what each simulator program adds is its printer
// and its usage text.

#include <memory>
#include <string>
#include <vector>

#include "tools/thermal-sim/TThermalPrinter.h"

struct TSimOptions {
    std::string Program;  // the name in error messages
    int TcpPort = -1;
    std::string RecordPath;
    bool Stamp = false;
    std::vector<std::string> Commands;
    bool Background = false;
    int IdleSeconds = -1;
    int Baud = 0;  // 0: as fast as the pseudo-terminal goes
};

// Takes the option at argv[i] (and its value, moving i on); false when it
// is not one of the shared options.
bool ParseSimOption(int argc, char** argv, int& i, TSimOptions& options);

// The control commands the loop itself answers, for the usage texts.
extern const char* const SimLoopUsage;

// Serves `printer` as the options say; the program's exit code.
int RunSimulator(const TSimOptions& options, std::unique_ptr<TThermalPrinter> printer);

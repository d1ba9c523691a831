// klvsim-novitus: a Novitus fiscal printer on a pseudo-terminal (or a
// loopback TCP port), for the Novitus drivers' tests and for a person trying
// them without a printer. It prints the path of the driver's end (or
// 127.0.0.1:PORT) on its first line, then serves the line and takes control
// commands, one a line, on its standard input, answering each with one line.

#include <signal.h>

#include <cstdio>
#include <string>

#include "platform/programoptions/ProgramOptions.h"
#include "tools/thermal-sim/TNovitusPrinter.h"
#include "tools/thermal-sim/TThermalSimulator.h"

namespace {

constexpr const char* Usage =
    "usage: klvsim-novitus [options]\n"
    "  --tcp PORT        listen on 127.0.0.1:PORT (0: any free port) instead of a pseudo-terminal\n"
    "  --record FILE     append every received frame to FILE, one escaped frame a line\n"
    "  --stamp           begin every record line with the seconds since the start (\"12.345 \")\n"
    "  --do COMMAND      run a control command before serving (repeatable)\n"
    "  --background      print the path, then serve in the background until idle\n"
    "  --idle SECONDS    end after this long without traffic (default: never; 10 with --background)\n"
    "  --baud N          carry bytes no faster than a serial line of N baud (10 bits a byte) would\n"
    "control commands on standard input, each answered with one line:\n"
    "  refuse N          refuse the next command frame with printer error N (queue several)\n"
    "  silent | talk     stop or resume answering anything\n"
    "  silent-after N    answer N more command frames, then nothing (-1: no limit)\n"
    "  mute N            leave the next N status enquiries unanswered\n"
    "  noise N [HEX]     send N bytes before the next status byte: HEX, else 11 (no status)\n"
    "  status HEX        answer the next enquiry with this byte\n"
    "  delay MS          send every answer MS milliseconds late\n"
    "  info-raw TEXT     the next information reply carries TEXT (\\xHH escapes)\n"
    "  clock-raw TEXT    the next clock reply carries TEXT\n"
    "  clock Y;M;D;H;N   the printer's clock\n"
    "  rates R1/../R7    VAT rates in percent (100 exempt, 101 not in use)\n"
    "  sales S1/../S7    the day's sales per rate\n"
    "  cash X | receipt N | infotext T | error N\n"
    "  state             the receipt, cash and error state\n"
    "  books             the drawer, the day's card, cheque, voucher and code-4 payments, the day's\n"
    "                    sales per letter: ok cash=X card=X cheque=X voucher=X other=X A=X .. G=X\n"
    "  flags             'ok' and one word per finding since the last call (structure:$y, zero:$l ...)\n";

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    const std::string usage = std::string(Usage) + SimLoopUsage;
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvsim-novitus", usage.c_str()); status >= 0) return status;
    TSimOptions options;
    options.Program = "klvsim-novitus";
    for (int i = 1; i < argc; ++i) {
        if (ParseSimOption(argc, argv, i, options)) continue;
        const std::string option = argv[i];
        return RefuseOption("klvsim-novitus", option.c_str(), usage.c_str());
    }
    return RunSimulator(options, MakeNovitusPrinter());
}

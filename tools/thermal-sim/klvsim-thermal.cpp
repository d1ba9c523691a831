// klvsim-thermal: a thermal-protocol fiscal printer on a pseudo-terminal
// (or a loopback TCP port), for the driver tests and for a person trying a
// driver without a printer. It prints the path of the driver's end (or the
// port) on its first line, then serves the line and takes control commands,
// one a line, on its standard input, answering each with one line.

#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/programoptions/ProgramOptions.h"
#include "tools/thermal-sim/TThermalPrinter.h"
#include "tools/thermal-sim/TThermalSimulator.h"
#include "tools/thermal-sim/TThermalVariants.h"

namespace {

// Turns the command line into a printer and a set of serving options, then hands both to
// RunSimulator. Shared options go through ParseSimOption, and only --variant is handled here; it
// decides which TThermalPrinter is built once all arguments are read. The help text is this one
// followed by SimLoopUsage, so commands the loop answers itself are described there and the
// printer's commands here.
constexpr const char* Usage =
    "usage: klvsim-thermal [options]\n"
    "  --tcp PORT        listen on 127.0.0.1:PORT (0: any free port) instead of a pseudo-terminal\n"
    "  --record FILE     append every received frame to FILE, one escaped frame a line\n"
    "  --stamp           begin every record line with the seconds since the start (\"12.345 \")\n"
    "  --do COMMAND      run a control command before serving (repeatable)\n"
    "  --background      print the path, then serve in the background until idle\n"
    "  --idle SECONDS    end after this long without traffic (default: never; 10 with --background)\n"
    "  --variant NAME    a printer of the family that differs: torell, thermal39, andros,\n"
    "                    innova-market, innova-profit, epson, df301\n"
    "                    (TThermalVariants.h; without it, the thermal printer)\n"
    "  --baud N          carry bytes no faster than a serial line of N baud (10 bits a byte) would\n"
    "control commands on standard input, each answered with one line:\n"
    "  refuse N          refuse the next command frame with printer error N (queue several)\n"
    "  silent | talk     stop or resume answering anything\n"
    "  mute N [after K]  leave the next N status enquiries unanswered (after answering K)\n"
    "  noise N [HEX]     send N bytes before the next status byte: HEX, else 11 (no status)\n"
    "  flood N [SEED]    send N random bytes (at most 1048576) before the next status byte\n"
    "  drop CMD          lose the next frame of command CMD (\"$y\", \"$x\" ...) on the line\n"
    "  status HEX        answer the next enquiry with this byte\n"
    "  delay MS          send every answer MS milliseconds late\n"
    "  info-raw TEXT     the next information reply carries TEXT (\\xHH escapes)\n"
    "  clock-raw TEXT    the next clock reply carries TEXT\n"
    "  clock Y;M;D;H;N   the printer's clock\n"
    "  rates R1/../R7    VAT rates in percent (100 exempt, 101 not in use)\n"
    "  rates-format padded | short   the information reply's rates as 08.00 (default) or 8.00\n"
    "  z-replies always | mode       answer every frame with ESC P n#Z ESC \\ in any error mode,\n"
    "                    or only in mode 3 (3#e; the default)\n"
    "  sales S1/../S7    the day's sales per rate\n"
    "  cash X | receipt N | infotext T | error N\n"
    "  state             the receipt, cash and error state\n"
    "  books             the drawer, the day's card, cheque, voucher and code-4 payments, the day's\n"
    "                    sales per letter: ok cash=X card=X cheque=X voucher=X other=X A=X .. G=X\n";

}  // namespace

// SIGPIPE is ignored first, so that writing to a pipe whose reader has gone gives an error instead
// of ending the process.
int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    const std::string usage = std::string(Usage) + SimLoopUsage;
    // A status of zero or more is already the exit code, and a negative one means to carry on.
    // This comes before the option loop, which would otherwise get to see the help and version
    // arguments.
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvsim-thermal", usage.c_str()); status >= 0) return status;
    TSimOptions options;
    options.Program = "klvsim-thermal";
    std::string variant;
    for (int i = 1; i < argc; ++i) {
        // A shared option that takes a value moves i past it, so the loop does not meet the value
        // as an option of its own.
        if (ParseSimOption(argc, argv, i, options)) continue;
        const std::string option = argv[i];
        // As the last argument, --variant has no value and drops through to RefuseOption.
        // Otherwise the next argument is taken whatever it looks like: "--variant --stamp" asks
        // for a variant named "--stamp". When given twice, the last one counts.
        if (option == "--variant" && i + 1 < argc) {
            variant = argv[++i];
            continue;
        }
        return RefuseOption("klvsim-thermal", option.c_str(), usage.c_str());
    }
    std::string error;
    // No name means the plain printer, which MakeThermalVariant does not offer: it would report an
    // empty name as unknown.
    std::unique_ptr<TThermalPrinter> printer =
        variant.empty() ? std::make_unique<TThermalPrinter>() : MakeThermalVariant(variant, error);
    // Only an unknown variant name leads here, with error filled in. The program ends with code 2
    // before any serving starts.
    if (!printer) {
        std::fprintf(stderr, "klvsim-thermal: %s\n", error.c_str());
        return 2;
    }
    // The printer is owned by the loop from here on, and the loop's result becomes the exit code.
    return RunSimulator(options, std::move(printer));
}

// klvsim-posnet: a Posnet printer for the driver's tests and demos, on a
// pseudo-terminal or on a TCP port on 127.0.0.1. The first line it prints
// is where the driver finds it: the pseudo-terminal's path, or the port.
// It runs until it is terminated (SIGTERM, SIGINT) or its standard input
// closes when --stdin-ends or --control is given.

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/programoptions/ProgramOptions.h"
#include "tools/posnet-sim/TSimPrinter.h"
#include "tools/simline/TSimLine.h"

namespace {

// Turns the options into one printer and one line, then runs a single-threaded loop that carries
// bytes between them: Wait polls, Read hands what came to TSimPrinter::Feed, and the output goes
// back over the same line. Control commands run inside that loop, between two reads of the line,
// so the printer needs no lock. Stop is the shared end flag, set by a signal, by quit or by the
// end of standard input. The line has to be open before its place is printed, because the reader
// of that first output may connect at once.
constexpr const char* Usage =
    "usage: klvsim-posnet (--pty | --tcp PORT) [--script FILE] [--record FILE [--stamp]] [--delay MS]\n"
    "                     [--stdin-ends | --control]\n"
    "  --pty            a pseudo-terminal; the first line printed is the driver's end\n"
    "  --tcp PORT       listen on 127.0.0.1:PORT (0: a free port); the first line is the port\n"
    "  --script FILE    scripted replies (see tools/posnet-sim/TSimPrinter.h)\n"
    "  --record FILE    append every frame received, with its check-code verdict\n"
    "  --stamp          begin every record line with the seconds since the start (\"12.345 \")\n"
    "  --delay MS       answer each frame after MS milliseconds, as a printer busy printing\n"
    "  --stdin-ends     end when standard input closes\n"
    "  --control        take control commands on standard input, each answered with one\n"
    "                   line, and end when it closes:\n"
    "    on CMD[#N] ACTION [ARG] [times K]   a script rule, from now on\n"
    "    books          'ok A=X .. G=X ty0=X .. ty9=X currency=X': the day's sales per\n"
    "                   rate and payments per form\n"
    "    state          'ok open=0|1' (a receipt is open)\n"
    "    quit\n";

// A signal handler may store to a volatile sig_atomic_t; the loop reads it at the top of each
// turn, so work already begun in a turn is finished first.
volatile std::sig_atomic_t Stop = 0;
void OnSignal(int) { Stop = 1; }

enum class TStdin { Ignored, Ends, Control };

// Runs every whole control line that has come, answering each on standard
// output.
void RunControls(TSimPrinter& printer, std::string& input) {
    // One read can bring several lines or half of one. Whole lines come off the front and an
    // unfinished tail stays in input for the next call: of "state\nboo", state is answered and
    // "boo" waits.
    for (std::size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
        std::string command = input.substr(0, end);
        input.erase(0, end + 1);
        if (!command.empty() && command.back() == '\r') command.pop_back();
        if (command.empty()) continue;
        // quit gets no answer line, and whatever follows it in the buffer is not run.
        if (command == "quit") {
            Stop = 1;
            return;
        }
        std::printf("%s\n", printer.Control(command).c_str());
        std::fflush(stdout);
    }
}

// Waits for the line (and standard input when it ends the simulator or
// carries its controls).
void Wait(pollfd& line, TStdin in, TSimPrinter& printer, std::string& controls) {
    // Both revents start at zero, so a poll broken off by a signal reads as nothing ready. The 200
    // ms limit bounds how late the loop sees a Stop set just before the poll began.
    pollfd all[2] = {line, {STDIN_FILENO, POLLIN, 0}};
    ::poll(all, in != TStdin::Ignored ? 2 : 1, 200);
    line.revents = all[0].revents;
    if (in != TStdin::Ignored && (all[1].revents & (POLLIN | POLLHUP))) {
        char bytes[512];
        const ssize_t n = ::read(STDIN_FILENO, bytes, in == TStdin::Control ? sizeof bytes : 1);
        // Zero is the end of standard input and a negative count a failed read; both end the run.
        if (n <= 0) {
            Stop = 1;
        } else if (in == TStdin::Control) {
            controls.append(bytes, static_cast<std::size_t>(n));
            RunControls(printer, controls);
        }
    }
}

int Serve(TSimPrinter& printer, simline::TSimLine& line, int delayMs, TStdin in) {
    char buffer[4096];
    std::string controls;
    while (!Stop) {
        pollfd fd{line.PollFd(), POLLIN, 0};
        Wait(fd, in, printer, controls);
        if (!(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        // With no driver connected, readiness means one is waiting: this turn accepts it and a
        // later turn reads its bytes.
        if (!line.Connected()) {
            if (line.Accept()) printer.RecordConnection();
            continue;
        }
        const long n = line.Read(buffer, sizeof buffer);
        if (n <= 0) continue;
        const TSimPrinter::TOutput output = printer.Feed(buffer, static_cast<std::size_t>(n));
        // Drop goes first, so Bytes and Noise of the same output are thrown away with the
        // connection.
        if (output.Drop) {
            line.Drop();
            continue;
        }
        if (output.Bytes.empty() && output.Noise.empty()) continue;
        if (delayMs > 0) ::usleep(static_cast<useconds_t>(delayMs) * 1000);
        line.WriteWhatFits(output.Noise);
        line.Write(output.Bytes);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvsim-posnet", Usage); status >= 0) return status;
    bool pty = false;
    // -1 means that --tcp was not given, since 0 is a valid request for a free port.
    int port = -1;
    int delayMs = 0;
    TStdin in = TStdin::Ignored;
    bool stamp = false;
    std::string script, record;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pty") pty = true;
        else if (arg == "--tcp" && i + 1 < argc) port = std::atoi(argv[++i]);
        else if (arg == "--script" && i + 1 < argc) script = argv[++i];
        else if (arg == "--record" && i + 1 < argc) record = argv[++i];
        else if (arg == "--stamp") stamp = true;
        else if (arg == "--delay" && i + 1 < argc) delayMs = std::atoi(argv[++i]);
        else if (arg == "--stdin-ends" && in != TStdin::Control) in = TStdin::Ends;
        else if (arg == "--control" && in != TStdin::Ends) in = TStdin::Control;
        else return RefuseOption("klvsim-posnet", arg.c_str(), Usage);
    }
    // Equal means both or neither: --pty with --tcp 0 compares true with true, no option at all
    // false with false.
    if (pty == (port >= 0)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    TSimPrinter printer;
    std::string error;
    if (!script.empty() && !printer.LoadScript(script, error)) {
        std::fprintf(stderr, "klvsim-posnet: %s\n", error.c_str());
        return 2;
    }
    if (!record.empty() && !printer.OpenRecord(record)) {
        std::fprintf(stderr, "klvsim-posnet: cannot write %s\n", record.c_str());
        return 2;
    }
    const simline::TRecordClock clock;
    // The lambda holds a reference to clock, which therefore has to live until Serve returns.
    if (stamp) printer.SetRecordStamp([&clock] { return clock.Stamp(); });
    simline::TSimLine line;
    if (!(pty ? line.OpenPty(error) : line.OpenTcp(port, error))) {
        std::fprintf(stderr, "klvsim-posnet: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", line.Where().c_str());
    std::fflush(stdout);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // Writing to a connection the driver has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    return Serve(printer, line, delayMs, in);
}

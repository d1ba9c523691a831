// klvsim-elzab: the Elzab Omega or Mera 3.01 printer on a pseudo-terminal,
// as the library stand-in elzabdr.so and the drivers' own printouts reach
// it. It prints the path of the driver's end on its first line, then serves
// the line and takes control commands, one a line, on its standard input,
// answering each with one line (TElzabPrinter.h tells what it checks).
// Bind the path to a port name with BRASSEL_PORT_COM<n>=PATH.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/programoptions/ProgramOptions.h"
#include "tools/elzab-sim/TElzabPrinter.h"
#include "tools/simline/TSimLine.h"
#include "tools/simline/TSimServer.h"

namespace {

constexpr const char* Usage =
    "usage: klvsim-elzab [options]\n"
    "  --record FILE     append every library call and printout to FILE, one a line\n"
    "  --do COMMAND      run a control command before serving (repeatable)\n"
    "  --background      print the path, then serve in the background until idle\n"
    "  --idle SECONDS    end after this long without traffic (default: never; 10 with --background)\n"
    "control commands on standard input, each answered with one line:\n"
    "  refuse NAME CODE TEXT    refuse the next call of NAME with CODE and TEXT (\\xHH escapes)\n"
    "  drop NAME                lose the next call of NAME on the line: no answer, nothing done\n"
    "  flood N [SEED [NAME]]    N random bytes (at most 1048576) before the next answer\n"
    "                           (of a call of NAME)\n"
    "  garble NAME TEXT         carry out the next call of NAME but answer it TEXT (\\xHH escapes)\n"
    "  header ack|nak|silent    how the printer answers a printout's ESC 's'\n"
    "  vat COUNT R1 ... R7      what ReadVAT gives (10000 exempt, 25500 not set)\n"
    "  seltotal LETTER TEXT     what pReadSelTotal gives for the rate letter\n"
    "  receipt-number N | daily-number N\n"
    "  state             'ok communication=0|1 receipt=0|1'\n"
    "  books             the day's sales per VAT index and payments per name:\n"
    "                    'ok 1=X .. 7=X NAME=X ...'\n"
    "  records           after the line has been quiet for 30 ms: one 'record TEXT' per\n"
    "                    call or printout since the last 'records', then 'ok COUNT'\n"
    "  violations        one 'violation TEXT' per broken rule so far, then 'ok COUNT'\n"
    "  quit\n";

using Clock = simline::TSimServer::Clock;
// NextDue sets the wake-up by this span and AnswerRecords tests against it; with two different
// spans the wake-up could come before the answer is due.
constexpr auto QuietSpan = std::chrono::milliseconds(30);

// What the command line asked for. IdleSeconds stays at -1 unless --idle is given, and Commands
// keeps the order of the --do options, since one command may build on another.
struct TOptions {
    std::string RecordPath;
    std::vector<std::string> Commands;
    bool Background = false;
    int IdleSeconds = -1;
};

class TSimulator : public simline::TSimServer {
public:
    // The options are copied into FOptions, so the caller's object need not outlive the simulator.
    explicit TSimulator(const TOptions& options) : FOptions(options) { IdleSeconds = options.IdleSeconds; }

    // Gives the exit status: 1 when the pseudo-terminal cannot be opened or detaching fails, 2
    // when a --do command is refused, 0 once Serve returns. The commands run before the path is
    // printed, so whoever reads the path finds the printer already scripted.
    int Run() {
        std::string error;
        if (!FLine.OpenPty(error)) {
            std::fprintf(stderr, "klvsim-elzab: %s\n", error.c_str());
            return 1;
        }
        // These commands go straight to the printer, past ControlLine. The search at position 0
        // accepts a reply only if it begins with "ok".
        for (const std::string& command : FOptions.Commands) {
            const std::string reply = FPrinter.Control(command);
            if (reply.rfind("ok", 0) != 0) {
                std::fprintf(stderr, "%s: %s\n", command.c_str(), reply.c_str());
                return 2;
            }
        }
        std::printf("%s\n", FLine.Where().c_str());
        // Output into a pipe is buffered, so without the flush a reader waiting for the path would
        // not get it while the simulator serves.
        std::fflush(stdout);
        if (FOptions.Background && !Detach()) return 1;
        Serve(FLine);
        return 0;
    }

private:
    // The due moment is counted from the last traffic, so it moves on while bytes keep arriving.
    // With no request waiting, the far end of time means there is nothing to wake for.
    Clock::time_point NextDue(Clock::time_point) const override {
        return FRecordsWanted > 0 ? LastTraffic() + QuietSpan : Clock::time_point::max();
    }

    void Tick(Clock::time_point now) override { AnswerRecords(now); }

    // Reads until the line gives nothing more, in chunks of up to 512 bytes. The answer is written
    // before the record file is touched, so file work does not hold it back.
    void LineReadable() override {
        char buffer[512];
        for (;;) {
            const long n = FLine.Read(buffer, sizeof buffer);
            if (n <= 0) return;
            Traffic();
            const std::string answer = FPrinter.Receive(std::string(buffer, static_cast<std::size_t>(n)));
            if (!answer.empty()) FLine.Write(answer);
            SaveRecords();
        }
    }

    // A "records" request is counted here and answered later, so the reply to a command sent right
    // after it can come first. Violations are listed from the start on every request, as asking
    // does not take them away.
    void ControlLine(const std::string& line) override {
        if (line == "records") {
            ++FRecordsWanted;
            return;
        }
        if (line == "violations") {
            std::string text;
            for (const std::string& v : FPrinter.Violations()) text += "violation " + v + "\n";
            Reply(text + "ok " + std::to_string(FPrinter.Violations().size()));
            return;
        }
        Reply(FPrinter.Control(line));
    }

    // Requests that wait together are answered together: the first takes the records and the
    // others find none. With three records and two requests the replies end in "ok 3" and then "ok
    // 0".
    void AnswerRecords(Clock::time_point now) {
        if (FRecordsWanted == 0 || now - LastTraffic() < QuietSpan) return;
        for (; FRecordsWanted > 0; --FRecordsWanted) {
            std::string text;
            const std::vector<std::string> records = FPrinter.TakeRecords();
            for (const std::string& r : records) text += "record " + r + "\n";
            Reply(text + "ok " + std::to_string(records.size()));
        }
    }

    // Every record goes to the record file as it is made, whether or not
    // the control input asks for the records too.
    void SaveRecords() {
        // Works from the full list and FSaved, not from TakeRecords, so the file gets a record
        // once however often the control input takes them. Appending keeps what the file held
        // before, and closing it after each batch lets a reader see the lines at once.
        const std::vector<std::string>& records = FPrinter.Records();
        if (FOptions.RecordPath.empty() || FSaved == records.size()) return;
        std::ofstream file(FOptions.RecordPath, std::ios::app | std::ios::binary);
        for (; FSaved < records.size(); ++FSaved) file << records[FSaved] << "\n";
    }

    TOptions FOptions;
    TElzabPrinter FPrinter;
    simline::TSimLine FLine;
    // A count and not a flag, so that each "records" line gets its own reply.
    int FRecordsWanted = 0;
    std::size_t FSaved = 0;  // records written to the record file
};

}  // namespace

int main(int argc, char** argv) {
    // A negative status means that the program is to go on; zero or more is the exit status.
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvsim-elzab", Usage); status >= 0) return status;
    ::signal(SIGPIPE, SIG_IGN);
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option that needs a value but stands last fails the hasValue test and ends in the
        // refusal below. Stepping i over the value keeps it from being read as an option itself.
        if (option == "--record" && hasValue) {
            options.RecordPath = argv[++i];
        } else if (option == "--do" && hasValue) {
            options.Commands.push_back(argv[++i]);
        } else if (option == "--background") {
            options.Background = true;
        } else if (option == "--idle" && hasValue) {
            options.IdleSeconds = std::atoi(argv[++i]);
        } else {
            return RefuseOption("klvsim-elzab", option.c_str(), Usage);
        }
    }
    return TSimulator(options).Run();
}

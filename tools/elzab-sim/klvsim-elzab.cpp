// klvsim-elzab: the Elzab Omega or Mera 3.01 printer on a pseudo-terminal,
// as the library stand-in elzabdr.so and the drivers' own printouts reach
// it. It prints the path of the driver's end on its first line, then serves
// the line and takes control commands, one a line, on its standard input,
// answering each with one line (TElzabPrinter.h tells what it checks).
// Bind the path to a port name with BRASSEL_PORT_COM<n>=PATH.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/programoptions/ProgramOptions.h"
#include "tools/elzab-sim/TElzabPrinter.h"
#include "tools/simline/TSimLine.h"

namespace {

constexpr const char* Usage =
    "usage: klvsim-elzab [options]\n"
    "  --record FILE     append every library call and printout to FILE, one a line\n"
    "  --do COMMAND      run a control command before serving (repeatable)\n"
    "  --background      print the path, then serve in the background until idle\n"
    "  --idle SECONDS    end after this long without traffic (default: never; 10 with --background)\n"
    "control commands on standard input, each answered with one line:\n"
    "  refuse NAME CODE TEXT    refuse the next call of NAME with CODE and TEXT (\\xHH escapes)\n"
    "  header ack|nak|silent    how the printer answers a printout's ESC 's'\n"
    "  vat COUNT R1 ... R7      what ReadVAT gives (10000 exempt, 25500 not set)\n"
    "  seltotal LETTER TEXT     what pReadSelTotal gives for the rate letter\n"
    "  receipt-number N | daily-number N\n"
    "  state             'ok communication=0|1 receipt=0|1'\n"
    "  records           after the line has been quiet for 30 ms: one 'record TEXT' per\n"
    "                    call or printout since the last 'records', then 'ok COUNT'\n"
    "  violations        one 'violation TEXT' per broken rule so far, then 'ok COUNT'\n"
    "  quit\n";

using Clock = std::chrono::steady_clock;
constexpr auto QuietSpan = std::chrono::milliseconds(30);

struct TOptions {
    std::string RecordPath;
    std::vector<std::string> Commands;
    bool Background = false;
    int IdleSeconds = -1;
};

class TSimulator {
public:
    explicit TSimulator(const TOptions& options) : FOptions(options) {}

    int Run() {
        std::string error;
        if (!FLine.OpenPty(error)) {
            std::fprintf(stderr, "klvsim-elzab: %s\n", error.c_str());
            return 1;
        }
        for (const std::string& command : FOptions.Commands) {
            const std::string reply = FPrinter.Control(command);
            if (reply.rfind("ok", 0) != 0) {
                std::fprintf(stderr, "%s: %s\n", command.c_str(), reply.c_str());
                return 2;
            }
        }
        std::printf("%s\n", FLine.Where().c_str());
        std::fflush(stdout);
        if (FOptions.Background && !Detach()) return 1;
        FLastTraffic = Clock::now();
        Serve();
        return 0;
    }

private:
    bool Detach() {
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child > 0) std::_Exit(0);
        ::setsid();
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            if (null > STDERR_FILENO) ::close(null);
        }
        FControl = false;
        if (FOptions.IdleSeconds < 0) FOptions.IdleSeconds = 10;
        return true;
    }

    void Serve() {
        while (!FQuit) {
            pollfd fds[2] = {{FLine.PollFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            const int ready = ::poll(fds, FControl ? 2 : 1, NextTimeout());
            if (ready < 0 && errno != EINTR) return;
            if (ready > 0 && (fds[0].revents & POLLIN)) ReadLine();
            if (FControl && ready > 0 && (fds[1].revents & (POLLIN | POLLHUP))) ReadControl();
            const Clock::time_point now = Clock::now();
            AnswerRecords(now);
            if (FOptions.IdleSeconds >= 0 && now - FLastTraffic > std::chrono::seconds(FOptions.IdleSeconds)) return;
        }
    }

    int NextTimeout() const {
        Clock::time_point next = Clock::time_point::max();
        if (FRecordsWanted > 0) next = FLastTraffic + QuietSpan;
        if (FOptions.IdleSeconds >= 0) next = std::min(next, FLastTraffic + std::chrono::seconds(FOptions.IdleSeconds));
        if (next == Clock::time_point::max()) return -1;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        return wait < 0 ? 0 : static_cast<int>(wait) + 1;
    }

    void ReadLine() {
        char buffer[512];
        for (;;) {
            const long n = FLine.Read(buffer, sizeof buffer);
            if (n <= 0) return;
            FLastTraffic = Clock::now();
            const std::string answer = FPrinter.Receive(std::string(buffer, static_cast<std::size_t>(n)));
            if (!answer.empty()) FLine.Write(answer);
            SaveRecords();
        }
    }

    void ReadControl() {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            FQuit = true;
            return;
        }
        FControlInput.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = FControlInput.find('\n')) != std::string::npos) {
            std::string line = FControlInput.substr(0, end);
            FControlInput.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            ControlLine(line);
        }
    }

    void ControlLine(const std::string& line) {
        if (line.empty()) return;
        if (line == "quit") {
            FQuit = true;
            Reply("ok");
            return;
        }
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

    void AnswerRecords(Clock::time_point now) {
        if (FRecordsWanted == 0 || now - FLastTraffic < QuietSpan) return;
        for (; FRecordsWanted > 0; --FRecordsWanted) {
            std::string text;
            const std::vector<std::string> records = FPrinter.TakeRecords();
            FUnsaved.insert(FUnsaved.end(), records.begin(), records.end());
            for (const std::string& r : records) text += "record " + r + "\n";
            Reply(text + "ok " + std::to_string(records.size()));
        }
        SaveRecords();
    }

    // The record file gets what the control channel has not taken too.
    void SaveRecords() {
        if (FOptions.RecordPath.empty()) return;
        if (!FControl || FRecordsWanted == 0) {
            const std::vector<std::string> records = FControl ? std::vector<std::string>{} : FPrinter.TakeRecords();
            FUnsaved.insert(FUnsaved.end(), records.begin(), records.end());
        }
        if (FUnsaved.empty()) return;
        std::ofstream file(FOptions.RecordPath, std::ios::app | std::ios::binary);
        for (const std::string& r : FUnsaved) file << r << "\n";
        FUnsaved.clear();
    }

    void Reply(const std::string& text) {
        if (!FControl) return;
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }

    TOptions FOptions;
    TElzabPrinter FPrinter;
    simline::TSimLine FLine;
    bool FControl = true;
    bool FQuit = false;
    std::string FControlInput;
    int FRecordsWanted = 0;
    std::vector<std::string> FUnsaved;
    Clock::time_point FLastTraffic;
};

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvsim-elzab", Usage); status >= 0) return status;
    ::signal(SIGPIPE, SIG_IGN);
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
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

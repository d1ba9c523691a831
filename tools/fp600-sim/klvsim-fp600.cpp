// klvsim-fp600: the FP600 fiscal printer on a pseudo-terminal, for the
// driver tests and for a person trying the driver without a printer. It
// prints the path of the driver's end on its first line, then serves the
// line and takes control commands, one a line, on its standard input,
// answering each with one line (TFp600Printer.h tells the protocol).
//
// A pseudo-terminal has no CTS: with --cts-file the simulator keeps its CTS
// in that file ("CTS=1" or "CTS=0", rewritten whole at every change), which
// a driver reads when BRASSEL_MODEM_<PORT> names the file.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/programoptions/ProgramOptions.h"
#include "tools/fp600-sim/TFp600Printer.h"
#include "tools/simline/TSimLine.h"
#include "tools/simline/TSimServer.h"

namespace {

constexpr const char* Usage =
    "usage: klvsim-fp600 [options]\n"
    "  --cts-file FILE   keep the printer's CTS in FILE (bind it with BRASSEL_MODEM_<PORT>=FILE)\n"
    "  --record FILE     append every command to FILE: START_MS END_MS ESCAPED<TAB>DECODED\n"
    "  --do COMMAND      run a control command before serving (repeatable)\n"
    "  --background      print the path, then serve in the background until idle\n"
    "  --idle SECONDS    end after this long without traffic (default: never; 10 with --background)\n"
    "control commands on standard input, each answered with one line:\n"
    "  nak N             refuse the next N acknowledged commands with NAK (a refused\n"
    "                    begin or end does nothing)\n"
    "  noise N           send N unexpected bytes before the next acknowledgement\n"
    "  silent | talk     stop or resume answering\n"
    "  status F S        the two status bytes (hexadecimal)\n"
    "  model HEX [ack|noack]  the model byte (02 five groups, 11 seven), with or without ACK\n"
    "  rates R1,R2,...   the printer's rates in hundredths, '-' for a group not set\n"
    "  receipt-numbers V1,V2,... | moving   successive receipt counters (the last repeats),\n"
    "                    each receipt booked from now on adds one\n"
    "  daily-numbers V1,V2,... | moving     the same for the daily-report counter\n"
    "  cts high | low | busy MS | per-byte MS | at N MS\n"
    "                    CTS high, low for good, low MS after each command or each byte,\n"
    "                    or low MS after the N-th byte from now\n"
    "  violations        bytes that came while CTS was low: 'ok COUNT'\n"
    "  drop HEX          lose the next command of command byte HEX: no answer, nothing done\n"
    "  mute HEX [COUNT]  carry out the next COUNT (default 1) commands of command byte HEX,\n"
    "                    lose their answers; 0 ends the muting, a later mute replaces it\n"
    "  lose-answers N    carry out the next N commands whatever their command byte, lose\n"
    "                    their answers (beside a mute, not in its place)\n"
    "  garble HEX AT     flip the lowest bit of byte AT (from 2) of the next command of\n"
    "                    command byte HEX (an end's total is bytes 2 to 5)\n"
    "  refuse item       refuse the next item line: not booked, status byte 2 bit 4 once\n"
    "  flood N [SEED]    N seeded random bytes (at most 1048576) before the next answer\n"
    "  books             the day's sales per rate letter and the receipts' totals:\n"
    "                    'ok A=X .. G=X total=X'\n"
    "  state             'ok open=0|1 total=HUNDREDTHS'\n"
    "  frames            after the line has been quiet for 30 ms: one\n"
    "                    'frame START_MS END_MS ESCAPED<TAB>DECODED' per command since the\n"
    "                    last 'frames', then 'ok COUNT'\n"
    "  send TEXT         send TEXT (\\xHH escapes) on the line now\n"
    "  quit\n";

using Clock = simline::TSimServer::Clock;
// NextDue and AnswerFrames must use the same span: the wake-up NextDue asks for is the moment at
// which AnswerFrames' test passes.
constexpr auto QuietSpan = std::chrono::milliseconds(30);

struct TOptions {
    std::string CtsFile;
    std::string RecordPath;
    std::vector<std::string> Commands;
    bool Background = false;
    // -1 while --idle was not given; the constructor hands the number to TSimServer as it is.
    int IdleSeconds = -1;
};

// StartMs 12.5 and EndMs 14.25 give "12.500 14.250 ", then the escaped bytes, a tab and the
// decoded text. The line end is left to the caller, since the control reply and the record file
// both build on this.
std::string RecordLine(const TFp600Printer::TRecord& r) {
    char stamps[64];
    std::snprintf(stamps, sizeof stamps, "%.3f %.3f ", r.StartMs, r.EndMs);
    return stamps + TFp600Printer::Escape(r.Bytes) + "\t" + r.Decoded;
}

// Joins the printer, which does no input or output of its own, to the pseudo-terminal, the control
// input and the two files. Run sets up and then stays in Serve; from there on the work happens in
// the overrides: LineReadable for bytes from the driver, ControlLine for commands, Tick for what
// falls due with time, at the moments NextDue names.
class TSimulator : public simline::TSimServer {
public:
    explicit TSimulator(const TOptions& options) : FOptions(options) { IdleSeconds = options.IdleSeconds; }

    // Gives the exit status: 1 when the pseudo-terminal cannot be opened or detaching fails, 2
    // when a --do command is refused, 0 after serving. The path is printed after all set-up, so
    // whoever waits for it finds the printer scripted and the CTS file written.
    int Run() {
        std::string error;
        if (!FLine.OpenPty(error)) {
            std::fprintf(stderr, "klvsim-fp600: %s\n", error.c_str());
            return 1;
        }
        // These go straight to the printer, not through ControlLine, so "frames" and "send", which
        // ControlLine handles itself, do not get that handling here.
        for (const std::string& command : FOptions.Commands) {
            const std::string reply = FPrinter.Control(command);
            if (reply.rfind("ok", 0) != 0) {
                std::fprintf(stderr, "%s: %s\n", command.c_str(), reply.c_str());
                return 2;
            }
        }
        // Forced, because FCtsWritten starts as true: with CTS high at the start an unforced call
        // would see no change and leave no file.
        WriteCts(Clock::now(), true);
        std::printf("%s\n", FLine.Where().c_str());
        // Standard output into a pipe is buffered in full; without the flush a test waiting for
        // the path would go on waiting while Serve runs.
        std::fflush(stdout);
        if (FOptions.Background && !Detach()) return 1;
        Serve(FLine);
        SaveRecords();
        return 0;
    }

private:
    // The earlier of the next CTS change and the end of the quiet span. The printer gives the
    // maximum time for "never", so the minimum works without a special case. With "frames" waiting
    // and the last traffic at 100 ms, the result is at most 130 ms.
    Clock::time_point NextDue(Clock::time_point now) const override {
        Clock::time_point next = FPrinter.NextCtsChange(now);
        if (FFramesWanted > 0) next = std::min(next, LastTraffic() + QuietSpan);
        return next;
    }

    void Tick(Clock::time_point now) override {
        WriteCts(now, false);
        AnswerFrames(now);
    }

    // Reads until the line has nothing more to give, so one call may take several buffers. A
    // command split between two reads is no trouble: the printer keeps the unfinished bytes.
    void LineReadable() override {
        char buffer[512];
        for (;;) {
            const long n = FLine.Read(buffer, sizeof buffer);
            if (n <= 0) return;
            Traffic();
            // Byte by byte, so that CTS lowered by one byte is in the file
            // before the driver looks again.
            for (long i = 0; i < n; ++i) {
                // The bytes of one read share one time stamp, so their spacing inside the buffer
                // does not show in the records.
                const std::string answer = FPrinter.Receive(std::string_view(buffer + i, 1), LastTraffic());
                WriteCts(LastTraffic(), false);
                // The flood is fetched only when there is an answer, so noise ordered before a
                // command that stays unanswered is not taken here. Noise and answer go out in one
                // write, noise first.
                if (!answer.empty()) FLine.Write(FPrinter.TakeFlood() + answer);
            }
            SaveRecords();
        }
    }

    // The CTS file, rewritten whole when CTS changes.
    void WriteCts(Clock::time_point now, bool always) {
        const bool high = FPrinter.CtsHigh(now);
        if (FOptions.CtsFile.empty() || (!always && high == FCtsWritten)) return;
        FCtsWritten = high;
        // Written beside the target and then renamed over it: a driver reading at that moment
        // finds the old content or the new, not an empty or half-written file. The rename replaces
        // in one step because both names lie in the same directory.
        const std::string temporary = FOptions.CtsFile + ".new";
        // O_NOFOLLOW makes the open fail if the temporary name is a symbolic link, instead of
        // emptying the file it points to.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return;
        const char* text = high ? "CTS=1\n" : "CTS=0\n";
        const bool written = ::write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
        ::close(fd);
        // After a short write the rename is left out and the previous CTS file stays in place.
        if (written) std::rename(temporary.c_str(), FOptions.CtsFile.c_str());
    }

    void ControlLine(const std::string& line) override {
        if (line == "frames") {
            // Counted rather than answered here, since the line may still be busy. Each request
            // gets its own reply later from AnswerFrames, so a command sent right behind "frames"
            // can be answered before it.
            ++FFramesWanted;
            return;
        }
        if (line.rfind("send ", 0) == 0) {
            // Past the printer: these bytes are neither an answer nor recorded. "send \x06" puts
            // the single byte 0x06 on the line.
            FLine.Write(TFp600Printer::Unescape(line.substr(5)));
            Reply("ok");
            return;
        }
        const std::string reply = FPrinter.Control(line);
        // The file first: a test that reads the reply may act on it at once.
        WriteCts(Clock::now(), false);
        Reply(reply);
    }

    void AnswerFrames(Clock::time_point now) {
        // Exactly 30 ms of quiet is enough; at 29 ms the requests stay counted and NextDue keeps
        // asking for a wake-up.
        if (FFramesWanted == 0 || now - LastTraffic() < QuietSpan) return;
        for (; FFramesWanted > 0; --FFramesWanted) {
            // Two records give two "frame" lines and "ok 2", sent as one reply. Taking them
            // empties the printer's list, but not AllRecords, from which SaveRecords works.
            const std::vector<TFp600Printer::TRecord> records = FPrinter.TakeRecords();
            std::string text;
            for (const TFp600Printer::TRecord& r : records) text += "frame " + RecordLine(r) + "\n";
            text += "ok " + std::to_string(records.size());
            Reply(text);
        }
    }

    // Every finished command goes to the record file once, as it finishes.
    void SaveRecords() {
        // FSaved is the index of the first record not yet in the file, which holds because
        // AllRecords keeps every finished record in order. With FSaved at 3 and five records,
        // indexes 3 and 4 are written. Calling again with nothing new does nothing, so the last
        // call in Run cannot double a line.
        const std::vector<TFp600Printer::TRecord>& records = FPrinter.AllRecords();
        if (FOptions.RecordPath.empty() || FSaved == records.size()) return;
        // Opened for each batch and closed on return, so the lines are handed to the system before
        // the next bytes are read. Append mode keeps what earlier runs wrote.
        std::ofstream file(FOptions.RecordPath, std::ios::app | std::ios::binary);
        for (; FSaved < records.size(); ++FSaved) file << RecordLine(records[FSaved]) << "\n";
    }

    TOptions FOptions;
    TFp600Printer FPrinter;
    simline::TSimLine FLine;
    bool FCtsWritten = true;
    int FFramesWanted = 0;
    std::size_t FSaved = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // A negative status means neither help nor version was asked for and the program goes on.
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvsim-fp600", Usage); status >= 0) return status;
    ::signal(SIGPIPE, SIG_IGN);
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // An option that needs a value but stands last matches no branch and ends in RefuseOption
        // like an unknown one.
        const bool hasValue = i + 1 < argc;
        if (option == "--cts-file" && hasValue) {
            options.CtsFile = argv[++i];
        } else if (option == "--record" && hasValue) {
            options.RecordPath = argv[++i];
        } else if (option == "--do" && hasValue) {
            options.Commands.push_back(argv[++i]);
        } else if (option == "--background") {
            options.Background = true;
        } else if (option == "--idle" && hasValue) {
            options.IdleSeconds = std::atoi(argv[++i]);
        } else {
            return RefuseOption("klvsim-fp600", option.c_str(), Usage);
        }
    }
    return TSimulator(options).Run();
}

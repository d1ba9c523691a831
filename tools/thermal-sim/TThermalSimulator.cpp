// The serving loop the thermal-family simulator programs share.

#include "tools/thermal-sim/TThermalSimulator.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>

#include "tools/simline/TSimLine.h"
#include "tools/simline/TSimServer.h"

// Keep this in step with ControlLine, which handles frames, send, drop and split-answers before
// the printer sees a line.
const char* const SimLoopUsage =
    "  frames            after the line has been quiet for 30 ms: 'frame ESCAPED' per frame\n"
    "                    received since the last 'frames', then 'ok COUNT'\n"
    "  send TEXT         send TEXT (\\xHH escapes) on the line now\n"
    "  drop              close the TCP connection now, as a printer that resets it\n"
    "  split-answers N   send every answer in pieces of N bytes, 20 ms apart (0: whole)\n"
    "  quit\n";

namespace {

using Clock = simline::TSimServer::Clock;
// Used by NextDue to plan the wake-up and by AnswerFrames to test it; both must use the same span
// or the loop wakes at the wrong time.
constexpr auto QuietSpan = std::chrono::milliseconds(30);
constexpr auto SplitGap = std::chrono::milliseconds(20);

struct TPending {
    Clock::time_point Due;
    std::string Bytes;
};

// Joins one printer to one line through the hooks of the server loop. LineReadable reads bytes and
// gives them to the printer, whose answers wait in FPending with a due time until Tick writes
// them. Control lines change the loop's own settings or go on to the printer.
class TSimulator : public simline::TSimServer {
public:
    // The printer is any of the family's classes; the line and the
    // controls around it are the same for all.
    TSimulator(const TSimOptions& options, std::unique_ptr<TThermalPrinter> printer)
        : FOptions(options), FPrinter(std::move(printer)) {
        IdleSeconds = options.IdleSeconds;
    }

    // Returns 1 when the line cannot be opened or the process cannot detach, 2 when a start
    // command is refused, and 0 after serving. The address is printed after the commands have run,
    // so whoever reads it finds the printer already scripted.
    int Run() {
        if (!OpenLine()) return 1;
        if (FOptions.Stamp) FPrinter->SetRecordStamp([this] { return FClock.Stamp(); });
        // These go straight to the printer's Control, past ControlLine, so the loop's own controls
        // are not handled here.
        for (const std::string& command : FOptions.Commands) {
            const std::string reply = FPrinter->Control(command);
            if (reply.rfind("ok", 0) != 0) {
                std::fprintf(stderr, "%s: %s\n", command.c_str(), reply.c_str());
                return 2;
            }
        }
        std::printf("%s\n", FAddress.c_str());
        // Flushed before Detach, so a reader on a pipe gets the address at once and no buffered
        // text is carried across the fork.
        std::fflush(stdout);
        if (FOptions.Background && !Detach()) return Fail("fork");
        Serve(FLine);
        // Called to close a record still open, such as a frame without its trailing zero; the
        // returned list is not needed, as SaveRecords reads Records().
        FPrinter->TakeRecords();
        SaveRecords();
        return 0;
    }

private:
    bool OpenLine() {
        std::string error;
        const bool tcp = FOptions.TcpPort >= 0;
        if (!(tcp ? FLine.OpenTcp(FOptions.TcpPort, error) : FLine.OpenPty(error))) {
            std::fprintf(stderr, "%s: %s\n", FOptions.Program.c_str(), error.c_str());
            return false;
        }
        FAddress = tcp ? "127.0.0.1:" + FLine.Where() : FLine.Where();
        return true;
    }

    // Reads errno, so call it directly after the call that failed.
    int Fail(const char* what) {
        std::fprintf(stderr, "%s: %s: %s\n", FOptions.Program.c_str(), what, std::strerror(errno));
        return 1;
    }

    // A line that has carried all it could yet is not read until it has.
    bool LineWanted(Clock::time_point now) override { return !FLine.Connected() || ReadAllowance(now) > 0; }

    void LineReadable() override {
        if (FLine.Connected()) ReadLine();
        else FLine.Accept();
    }

    // Sending comes first because AnswerFrames waits for an empty queue.
    void Tick(Clock::time_point now) override {
        SendDue(now);
        AnswerFrames(now);
    }

    // The earliest of the next answer, the end of the quiet span and the arrival of the next
    // emulated byte; time_point::max() means that nothing is planned.
    Clock::time_point NextDue(Clock::time_point now) const override {
        Clock::time_point next = Clock::time_point::max();
        for (const TPending& p : FPending) next = std::min(next, p.Due);
        if (FFramesWanted > 0) next = std::min(next, LastTraffic() + QuietSpan);
        if (FLine.Connected() && FOptions.Baud > 0 && FLineFreeAt + ByteTime() > now)
            next = std::min(next, FLineFreeAt + ByteTime());
        return next;
    }

    // Time one byte takes on the emulated line.
    std::chrono::nanoseconds ByteTime() const {
        // Ten bit times per byte, in nanoseconds: 9600 baud gives 1041666, about 1.04 ms.
        return std::chrono::nanoseconds(FOptions.Baud > 0 ? 10'000'000'000LL / FOptions.Baud : 0);
    }

    // How many bytes the emulated line has carried since the last read: a
    // driver that waits for its bytes to leave the line waits as long as it
    // would on a real one. A UART's 16-byte buffer is the most that can pile up.
    std::size_t ReadAllowance(Clock::time_point now) {
        if (FOptions.Baud <= 0) return 512;
        // After a pause the line's time is pulled up to 16 bytes before now, so a long silence
        // does not count as carried bytes.
        if (FLineFreeAt < now - 16 * ByteTime()) FLineFreeAt = now - 16 * ByteTime();
        // The division drops a byte still under way: 3 ms at 9600 baud is 2 bytes.
        const auto carried = (now - FLineFreeAt) / ByteTime();
        return carried <= 0 ? 0 : static_cast<std::size_t>(std::min<long long>(carried, 512));
    }

    void ReadLine() {
        char buffer[512];
        for (;;) {
            // The allowance never exceeds the 512 bytes of the buffer. Without a baud rate it does
            // not shrink, and the loop ends when Read returns nothing.
            const std::size_t allowed = ReadAllowance(Clock::now());
            if (allowed == 0) return;
            const long n = FLine.Read(buffer, allowed);
            if (n <= 0) return;
            Traffic();
            // Moved on by the bytes read rather than set to now, so the part of a byte already
            // carried counts for the next read.
            if (FOptions.Baud > 0) FLineFreeAt += n * ByteTime();
            for (TThermalPrinter::TAnswer& answer : FPrinter->Receive(std::string_view(buffer, n))) {
                // An answer arrives once its last byte has crossed the line.
                const auto sending = static_cast<long long>(answer.Bytes.size()) * ByteTime();
                // At 9600 baud a status byte with a delay of 50 is due about 51 ms after the last
                // traffic.
                Queue(LastTraffic() + std::chrono::milliseconds(answer.DelayMs) + sending, answer.Bytes);
            }
            SaveRecords();
        }
    }

    // Whole, or in the pieces a network printer's answer may come in.
    void Queue(Clock::time_point due, const std::string& bytes) {
        if (FSplit <= 0 || bytes.size() <= static_cast<std::size_t>(FSplit)) {
            FPending.push_back({due, bytes});
            return;
        }
        // Seven bytes with a split of 3 go out as 3, 3 and 1, the later pieces 20 and 40 ms after
        // the first.
        for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(FSplit)) {
            FPending.push_back({due, bytes.substr(at, static_cast<std::size_t>(FSplit))});
            due += SplitGap;
        }
    }

    void SendDue(Clock::time_point now) {
        // Looking at the front alone keeps the answers in order: one that is due earlier still
        // waits behind a delayed one.
        while (!FPending.empty() && FPending.front().Due <= now) {
            // Copied, because pop_front destroys the entry.
            const std::string bytes = FPending.front().Bytes;
            FPending.pop_front();
            Write(bytes);
        }
    }

    // With nobody connected the bytes are discarded. A write counts as traffic and so restarts the
    // quiet span.
    void Write(const std::string& bytes) {
        if (!FLine.Connected()) return;
        FLine.Write(bytes);
        Traffic();
    }

    void ControlLine(const std::string& line) override {
        if (line == "frames") {
            // Counted, since every request gets a reply of its own; it comes later, from
            // AnswerFrames.
            ++FFramesWanted;
            return;
        }
        // The whole line must match, so "drop $y" passes on to the printer's Control, where it
        // loses a frame instead.
        if (line == "drop") {
            FLine.Drop();
            // Answers meant for the closed connection must not reach the next one.
            FPending.clear();
            Reply("ok");
            return;
        }
        if (line.rfind("split-answers ", 0) == 0) {
            // 14 is the length of "split-answers "; text without a number gives 0, which sends
            // answers whole. Answers already queued keep their pieces.
            FSplit = std::atoi(line.c_str() + 14);
            Reply("ok");
            return;
        }
        if (line.rfind("send ", 0) == 0) {
            // Written directly, ahead of anything waiting in the queue.
            Write(TThermalPrinter::Unescape(line.substr(5)));
            Reply("ok");
            return;
        }
        Reply(FPrinter->Control(line));
    }

    // The frames requested, once the line has been quiet and nothing waits
    // to be sent: the driver has finished what it was doing.
    void AnswerFrames(Clock::time_point now) {
        if (FFramesWanted == 0 || !FPending.empty() || now - LastTraffic() < QuietSpan) return;
        for (; FFramesWanted > 0; --FFramesWanted) {
            std::string text;
            const std::vector<std::string> records = FPrinter->TakeRecords();
            // Saved before replying, so the file already holds the records the reply lists. Of
            // several waiting requests, the first takes the records and the others get "ok 0".
            SaveRecords();
            for (const std::string& record : records) text += "frame " + TThermalPrinter::Escape(record) + "\n";
            text += "ok " + std::to_string(records.size());
            Reply(text);
        }
    }

    // Every finished record goes to the record file once.
    void SaveRecords() {
        const std::vector<std::string>& records = FPrinter->Records();
        // FSaved counts separately from the printer's own mark, so taking records for a reply does
        // not keep them from the file.
        if (FOptions.RecordPath.empty() || FSaved == records.size()) return;
        std::ofstream file(FOptions.RecordPath, std::ios::app | std::ios::binary);
        const std::vector<std::string>& stamps = FPrinter->RecordStamps();
        for (; FSaved < records.size(); ++FSaved) {
            if (FOptions.Stamp) file << stamps[FSaved] << " ";
            file << TThermalPrinter::Escape(records[FSaved]) << "\n";
        }
    }

    TSimOptions FOptions;
    std::unique_ptr<TThermalPrinter> FPrinter;
    std::string FAddress;
    simline::TSimLine FLine;
    simline::TRecordClock FClock;
    std::deque<TPending> FPending;
    int FFramesWanted = 0;
    int FSplit = 0;
    std::size_t FSaved = 0;
    // The moment up to which the line's carried bytes have been read; ReadAllowance measures from
    // here.
    Clock::time_point FLineFreeAt;
};

}  // namespace

// On success i is left at the last argument used, so the caller's loop steps on as usual. An
// option lacking its value returns false just like an unknown one.
bool ParseSimOption(int argc, char** argv, int& i, TSimOptions& options) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--tcp" && hasValue) {
        options.TcpPort = std::atoi(argv[++i]);
    } else if (option == "--record" && hasValue) {
        options.RecordPath = argv[++i];
    } else if (option == "--stamp") {
        options.Stamp = true;
    } else if (option == "--do" && hasValue) {
        // May be given repeatedly; Run carries the commands out in this order.
        options.Commands.push_back(argv[++i]);
    } else if (option == "--background") {
        options.Background = true;
    } else if (option == "--baud" && hasValue) {
        options.Baud = std::atoi(argv[++i]);
    } else if (option == "--idle" && hasValue) {
        options.IdleSeconds = std::atoi(argv[++i]);
    } else {
        return false;
    }
    return true;
}

// Takes over the printer and returns Run's result as the exit code once serving has ended.
int RunSimulator(const TSimOptions& options, std::unique_ptr<TThermalPrinter> printer) {
    TSimulator simulator(options, std::move(printer));
    return simulator.Run();
}

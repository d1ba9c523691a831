// The serving loop the thermal-family simulator programs share.

#include "tools/thermal-sim/TThermalSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>

#include "tools/simline/TSimLine.h"

const char* const SimLoopUsage =
    "  frames            after the line has been quiet for 30 ms: 'frame ESCAPED' per frame\n"
    "                    received since the last 'frames', then 'ok COUNT'\n"
    "  send TEXT         send TEXT (\\xHH escapes) on the line now\n"
    "  drop              close the TCP connection now, as a printer that resets it\n"
    "  split-answers N   send every answer in pieces of N bytes, 20 ms apart (0: whole)\n"
    "  quit\n";

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto QuietSpan = std::chrono::milliseconds(30);
constexpr auto SplitGap = std::chrono::milliseconds(20);

struct TPending {
    Clock::time_point Due;
    std::string Bytes;
};

class TSimulator {
public:
    // The printer is any of the family's classes; the line and the
    // controls around it are the same for all.
    TSimulator(const TSimOptions& options, std::unique_ptr<TThermalPrinter> printer)
        : FOptions(options), FPrinter(std::move(printer)) {}

    int Run() {
        if (!OpenLine()) return 1;
        if (FOptions.Stamp) FPrinter->SetRecordStamp([this] { return FClock.Stamp(); });
        for (const std::string& command : FOptions.Commands) {
            const std::string reply = FPrinter->Control(command);
            if (reply.rfind("ok", 0) != 0) {
                std::fprintf(stderr, "%s: %s\n", command.c_str(), reply.c_str());
                return 2;
            }
        }
        std::printf("%s\n", FAddress.c_str());
        std::fflush(stdout);
        if (FOptions.Background && !Detach()) return 1;
        FLastTraffic = Clock::now();
        Serve();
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

    bool Fail(const char* what) {
        std::fprintf(stderr, "%s: %s: %s\n", FOptions.Program.c_str(), what, std::strerror(errno));
        return false;
    }

    // The parent returns with the path printed; the child serves on with
    // its output away from the caller's pipe.
    bool Detach() {
        const pid_t child = ::fork();
        if (child < 0) return Fail("fork");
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
            std::vector<pollfd> fds;
            // A line that has carried all it could yet is not read until it has.
            const bool lineReady = !FLine.Connected() || ReadAllowance(Clock::now()) > 0;
            fds.push_back({FLine.PollFd(), static_cast<short>(lineReady ? POLLIN : 0), 0});
            if (FControl) fds.push_back({STDIN_FILENO, POLLIN, 0});
            const int timeout = NextTimeout(lineReady);
            const int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR) return;
            const Clock::time_point now = Clock::now();
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                if (FLine.Connected()) ReadLine();
                else FLine.Accept();
            }
            if (FControl && ready > 0 && (fds[1].revents & (POLLIN | POLLHUP))) ReadControl();
            SendDue(now);
            AnswerFrames(now);
            if (FOptions.IdleSeconds >= 0 && now - FLastTraffic > std::chrono::seconds(FOptions.IdleSeconds)) return;
        }
    }

    int NextTimeout(bool lineReady) const {
        Clock::time_point next = Clock::time_point::max();
        for (const TPending& p : FPending) next = std::min(next, p.Due);
        if (FFramesWanted > 0) next = std::min(next, FLastTraffic + QuietSpan);
        if (FOptions.IdleSeconds >= 0) next = std::min(next, FLastTraffic + std::chrono::seconds(FOptions.IdleSeconds));
        if (!lineReady) next = std::min(next, FLineFreeAt + ByteTime());
        if (next == Clock::time_point::max()) return -1;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        return wait < 0 ? 0 : static_cast<int>(wait) + 1;
    }

    // Time one byte takes on the emulated line.
    std::chrono::nanoseconds ByteTime() const {
        return std::chrono::nanoseconds(FOptions.Baud > 0 ? 10'000'000'000LL / FOptions.Baud : 0);
    }

    // How many bytes the emulated line has carried since the last read: a
    // driver that waits for its bytes to leave the line waits as long as it
    // would on a real one. A UART's 16-byte buffer is the most that can pile up.
    std::size_t ReadAllowance(Clock::time_point now) {
        if (FOptions.Baud <= 0) return 512;
        if (FLineFreeAt < now - 16 * ByteTime()) FLineFreeAt = now - 16 * ByteTime();
        const auto carried = (now - FLineFreeAt) / ByteTime();
        return carried <= 0 ? 0 : static_cast<std::size_t>(std::min<long long>(carried, 512));
    }

    void ReadLine() {
        char buffer[512];
        for (;;) {
            const std::size_t allowed = ReadAllowance(Clock::now());
            if (allowed == 0) return;
            const long n = FLine.Read(buffer, allowed);
            if (n <= 0) return;
            FLastTraffic = Clock::now();
            if (FOptions.Baud > 0) FLineFreeAt += n * ByteTime();
            for (TThermalPrinter::TAnswer& answer : FPrinter->Receive(std::string_view(buffer, n))) {
                // An answer arrives once its last byte has crossed the line.
                const auto sending = static_cast<long long>(answer.Bytes.size()) * ByteTime();
                Queue(FLastTraffic + std::chrono::milliseconds(answer.DelayMs) + sending, answer.Bytes);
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
        for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(FSplit)) {
            FPending.push_back({due, bytes.substr(at, static_cast<std::size_t>(FSplit))});
            due += SplitGap;
        }
    }

    void SendDue(Clock::time_point now) {
        while (!FPending.empty() && FPending.front().Due <= now) {
            const std::string bytes = FPending.front().Bytes;
            FPending.pop_front();
            Write(bytes);
        }
    }

    void Write(const std::string& bytes) {
        if (!FLine.Connected()) return;
        FLine.Write(bytes);
        FLastTraffic = Clock::now();
    }

    void ReadControl() {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            FQuit = true;  // whoever drove us is gone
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
        if (line == "frames") {
            ++FFramesWanted;
            return;
        }
        if (line == "drop") {
            FLine.Drop();
            FPending.clear();
            Reply("ok");
            return;
        }
        if (line.rfind("split-answers ", 0) == 0) {
            FSplit = std::atoi(line.c_str() + 14);
            Reply("ok");
            return;
        }
        if (line.rfind("send ", 0) == 0) {
            Write(TThermalPrinter::Unescape(line.substr(5)));
            Reply("ok");
            return;
        }
        Reply(FPrinter->Control(line));
    }

    // The frames requested, once the line has been quiet and nothing waits
    // to be sent: the driver has finished what it was doing.
    void AnswerFrames(Clock::time_point now) {
        if (FFramesWanted == 0 || !FPending.empty() || now - FLastTraffic < QuietSpan) return;
        for (; FFramesWanted > 0; --FFramesWanted) {
            std::string text;
            const std::vector<std::string> records = FPrinter->TakeRecords();
            SaveRecords();
            for (const std::string& record : records) text += "frame " + TThermalPrinter::Escape(record) + "\n";
            text += "ok " + std::to_string(records.size());
            Reply(text);
        }
    }

    void Reply(const std::string& text) {
        if (!FControl) return;
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }

    // Every finished record goes to the record file once.
    void SaveRecords() {
        const std::vector<std::string>& records = FPrinter->Records();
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
    bool FControl = true;
    bool FQuit = false;
    std::string FControlInput;
    std::deque<TPending> FPending;
    int FFramesWanted = 0;
    int FSplit = 0;
    std::size_t FSaved = 0;
    Clock::time_point FLastTraffic;
    Clock::time_point FLineFreeAt;
};

}  // namespace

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

int RunSimulator(const TSimOptions& options, std::unique_ptr<TThermalPrinter> printer) {
    TSimulator simulator(options, std::move(printer));
    return simulator.Run();
}

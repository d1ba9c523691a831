#pragma once
// The thermal printer simulator as the driver tests run it: a child process
// on a pseudo-terminal, scripted through its standard input, reporting the
// frames it received byte for byte. And the frames the tests expect,
// written out by the test's own rules of the protocol.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/targets/tests/DriverTestSupport.h"

extern char** environ;

namespace driver_test {

constexpr char ESC = 0x1B;
const std::string Enq = "\x05";

// ESC "P" text, the check (0xFF xor every text byte, two upper-case hex
// digits), ESC "\" and, unless told otherwise, the zero byte.
inline std::string ThermalFrame(const std::string& text, bool zero = true) {
    unsigned char check = 0xFF;
    for (char c : text) check ^= static_cast<unsigned char>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", check);
    std::string frame = std::string(1, ESC) + "P" + text + digits + ESC + "\\";
    if (zero) frame += '\0';
    return frame;
}

// The simulator's escaped record form back to bytes.
inline std::string UnescapeRecord(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes += text[i];
            continue;
        }
        if (text[i + 1] == 'x' && i + 3 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
            continue;
        }
        bytes += text[i + 1];
        ++i;
    }
    return bytes;
}

// Frames as a reader can compare them: printable bytes as they are, every
// other byte as <HH>, one frame a line.
inline std::string PrintableFrames(const std::vector<std::string>& frames) {
    std::string text;
    for (const std::string& f : frames) {
        for (char c : f) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b < 0x7F) {
                text += c;
                continue;
            }
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            text += hex;
        }
        text += "\n";
    }
    return text;
}

// The current folder for the life of the object (the drivers' log switch
// files are looked for there).
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::filesystem::path& folder) : FPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~TCurrentFolder() {
        std::error_code ignored;
        std::filesystem::current_path(FPrevious, ignored);
    }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    std::filesystem::path FPrevious;
};

class TThermalSim {
public:
    // `program` is one of the family's simulator programs in the build's bin/.
    explicit TThermalSim(const std::vector<std::string>& options = {}, const std::string& program = "klvsim-thermal") {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const std::string path = BuildDir() + "/bin/" + program;
        std::vector<std::string> args{path};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&FPid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        FIn = toChild[1];
        FOut = fromChild[0];
        if (spawned != 0) throw std::runtime_error("cannot start " + path);
        Path = ReadLine();
    }
    TThermalSim(const TThermalSim&) = delete;
    TThermalSim& operator=(const TThermalSim&) = delete;
    ~TThermalSim() {
        Kill();
        if (FIn >= 0) ::close(FIn);
        if (FOut >= 0) ::close(FOut);
    }

    // One control command; the simulator's reply line.
    std::string Control(const std::string& command) {
        Send(command);
        return ReadLine();
    }

    // The records received since the last call, once the line is quiet.
    std::vector<std::string> Frames() {
        Send("frames");
        std::vector<std::string> frames;
        for (;;) {
            const std::string line = ReadLine();
            if (line.rfind("frame ", 0) == 0) {
                frames.push_back(UnescapeRecord(line.substr(6)));
                continue;
            }
            return frames;
        }
    }

    // Ends the simulator at once, as a pulled cable would.
    void Kill() {
        if (FPid <= 0) return;
        ::kill(FPid, SIGKILL);
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = -1;
    }

    std::string Path;

private:
    void Send(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(FIn, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("simulator gone");
    }

    std::string ReadLine() {
        for (;;) {
            const std::size_t end = FBuffer.find('\n');
            if (end != std::string::npos) {
                std::string line = FBuffer.substr(0, end);
                FBuffer.erase(0, end + 1);
                return line;
            }
            pollfd entry{FOut, POLLIN, 0};
            if (::poll(&entry, 1, 20000) <= 0) throw std::runtime_error("simulator does not answer");
            char chunk[4096];
            const ssize_t n = ::read(FOut, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("simulator ended");
            FBuffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    std::string FBuffer;
};

}  // namespace driver_test

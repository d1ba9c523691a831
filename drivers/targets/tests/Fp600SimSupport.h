#pragma once
// The FP600 simulator as the driver tests run it: a child process on a
// pseudo-terminal, scripted through its standard input, reporting every
// command it received with its time stamps, its bytes and its decoding.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "drivers/targets/tests/ThermalSimSupport.h"

extern char** environ;

namespace driver_test {

// One command as the simulator received it.
struct TFp600Command {
    double StartMs = 0;
    double EndMs = 0;
    std::string Bytes;
    std::string Decoded;
};

class TFp600Sim {
public:
    explicit TFp600Sim(const std::vector<std::string>& options = {}) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const std::string program = BuildDir() + "/bin/klvsim-fp600";
        std::vector<std::string> args{program};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        FIn = toChild[1];
        FOut = fromChild[0];
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
        Path = ReadLine();
    }
    TFp600Sim(const TFp600Sim&) = delete;
    TFp600Sim& operator=(const TFp600Sim&) = delete;
    ~TFp600Sim() {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            int status = 0;
            ::waitpid(FPid, &status, 0);
        }
        ::close(FIn);
        ::close(FOut);
    }

    std::string Control(const std::string& command) {
        Send(command);
        return ReadLine();
    }

    // The commands received since the last call, once the line is quiet.
    std::vector<TFp600Command> Commands() {
        Send("frames");
        std::vector<TFp600Command> commands;
        for (;;) {
            const std::string line = ReadLine();
            if (line.rfind("frame ", 0) != 0) return commands;
            TFp600Command c;
            const std::size_t first = line.find(' ', 6);
            const std::size_t second = line.find(' ', first + 1);
            const std::size_t tab = line.find('\t', second + 1);
            c.StartMs = std::atof(line.substr(6, first - 6).c_str());
            c.EndMs = std::atof(line.substr(first + 1, second - first - 1).c_str());
            c.Bytes = UnescapeRecord(line.substr(second + 1, tab - second - 1));
            c.Decoded = line.substr(tab + 1);
            commands.push_back(c);
        }
    }

    // Only the decoded texts, for a reader to compare.
    std::vector<std::string> Decoded() {
        std::vector<std::string> texts;
        for (const TFp600Command& c : Commands()) texts.push_back(c.Decoded);
        return texts;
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
            if (::poll(&entry, 1, 60000) <= 0) throw std::runtime_error("simulator does not answer");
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

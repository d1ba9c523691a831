#pragma once
// A printer simulator as the driver tests run it: a child process of the
// build's bin/ whose first line on standard output is where its line is,
// scripted through its standard input one control line at a time.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/targets/tests/DriverTestSupport.h"

extern char** environ;

namespace driver_test {

class TSimProcess {
public:
    TSimProcess(const std::string& name, const std::vector<std::string>& options) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const std::string program = BuildDir() + "/bin/" + name;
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
    TSimProcess(const TSimProcess&) = delete;
    TSimProcess& operator=(const TSimProcess&) = delete;
    ~TSimProcess() {
        Kill();
        ::close(FIn);
        ::close(FOut);
    }

    // Ends the simulator at once, as a pulled cable would.
    void Kill() {
        if (FPid <= 0) return;
        ::kill(FPid, SIGKILL);
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = -1;
    }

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

    // The line's device path, from the simulator's first line.
    std::string Path;

private:
    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    std::string FBuffer;
};

}  // namespace driver_test

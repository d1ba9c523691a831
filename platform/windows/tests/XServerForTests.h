#pragma once
// An X server of a test's own (Xvfb on the first free display number), for
// the tests that feed real input through xdotool to a program of their own.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace windows_test {

inline bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// An X server on the first display number nobody uses, stopped with the object.
class TXServer {
public:
    TXServer() {
        for (int n = 90; n < 190; ++n) {
            if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) || Exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            Display = ":" + std::to_string(n);
            std::vector<std::string> args{"Xvfb", Display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t files;
            posix_spawn_file_actions_init(&files);
            posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
            const bool spawned = posix_spawn(&Pid, "/usr/bin/Xvfb", &files, nullptr, argv.data(), environ) == 0;
            posix_spawn_file_actions_destroy(&files);
            if (!spawned) return;
            // The server is up once its socket is there; a server that
            // exits (the number was taken after all) makes us try the next.
            for (int i = 0; i < 1000; ++i) {
                if (Exists("/tmp/.X11-unix/X" + std::to_string(n))) return;
                int status = 0;
                if (waitpid(Pid, &status, WNOHANG) == Pid) break;
                usleep(10000);
            }
            Stop();
        }
    }
    ~TXServer() { Stop(); }
    bool Running() const { return Pid > 0; }
    std::string Display;

private:
    void Stop() {
        if (Pid <= 0) return;
        kill(Pid, SIGTERM);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
    }
    pid_t Pid = -1;
};

}  // namespace windows_test

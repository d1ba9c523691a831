#pragma once
// An X server of the test's own (Xvfb) on a display number nobody uses,
// stopped with the object, for the tests that feed real input through
// xdotool to a program of their own on it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

inline bool PathExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Whether the real-input tests can run here.
inline bool RealInputToolsInstalled() { return PathExists("/usr/bin/Xvfb") && PathExists("/usr/bin/xdotool"); }
// Whether the typing cases can switch the keyboard layout.
inline bool LayoutSwitchInstalled() { return PathExists("/usr/bin/setxkbmap"); }

// Xvfb picks a display number nobody uses and writes it to a pipe once it
// takes connections (-displayfd), so tests that run side by side can never
// end up on one server, as they could when each probed for a free number.
// The screen is WIDTHxHEIGHTxDEPTH. The server never resets: by default it
// does when its last client leaves, and drops a client that connects
// meanwhile, so a window manager starting while the test's xprop looked
// at the screen and left again could fail to open the display at all.
class TXServer {
public:
    explicit TXServer(const std::string& screen = "1024x768x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addclose(&files, fds[0]);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawn(&Pid, "/usr/bin/Xvfb", &files, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        close(fds[1]);
        if (!spawned) {
            Pid = -1;
            close(fds[0]);
            return;
        }
        // The number comes as one line; end of file first means the
        // server gave up.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return;
        }
        Display = ":" + number;
    }
    ~TXServer() { Stop(); }
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    bool Running() const { return Pid > 0; }
    std::string Display;
    // Ends the server: also a display that dies under its clients.
    void Stop() {
        if (Pid <= 0) return;
        kill(Pid, SIGTERM);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
    }

private:
    pid_t Pid = -1;
};

// Whether a window manager can be run on the test's server.
inline bool WindowManagerInstalled() { return PathExists("/usr/bin/openbox") && PathExists("/usr/bin/xprop"); }

// A window manager (openbox) on the display, ended with the object; the
// constructor returns once it manages the screen (it has set the root
// window's _NET_SUPPORTING_WM_CHECK), or once it has ended without. What it
// printed (with --debug) and how it ended are kept for the failure message.
class TWindowManager {
public:
    explicit TWindowManager(const std::string& display) {
        char pattern[] = "/tmp/brassel-openbox-XXXXXX";
        const int log = mkstemp(pattern);
        if (log >= 0) {
            close(log);
            FLog = pattern;
        }
        std::vector<std::string> args{"openbox", "--sm-disable", "--debug"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"DISPLAY=" + display, "PATH=/usr/bin:/bin", "HOME=/tmp"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, FLog.empty() ? "/dev/null" : FLog.c_str(), O_WRONLY | O_APPEND, 0);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (posix_spawn(&FPid, "/usr/bin/openbox", &files, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
        posix_spawn_file_actions_destroy(&files);
        const std::string check =
            "DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'";
        // Until it manages the screen or ends; the minute only guards against
        // a manager that hangs, since a busy machine can take many seconds to
        // start one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (FPid > 0 && !FManaging && std::chrono::steady_clock::now() < deadline) {
            FManaging = std::system(("env " + check).c_str()) == 0;
            if (FManaging) break;
            int status = 0;
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FEnded = WIFEXITED(status) ? "it ended with status " + std::to_string(WEXITSTATUS(status))
                                           : "it was ended by signal " + std::to_string(WTERMSIG(status));
                FPid = -1;
                break;
            }
            usleep(50000);
        }
    }
    ~TWindowManager() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            int status = 0;
            waitpid(FPid, &status, 0);
        }
        if (!FLog.empty()) std::remove(FLog.c_str());
    }
    TWindowManager(const TWindowManager&) = delete;
    TWindowManager& operator=(const TWindowManager&) = delete;
    bool Managing() const { return FManaging; }
    // Why it does not manage the screen: how it ended and what it printed.
    std::string Why() const {
        std::ifstream in(FLog);
        const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return (FEnded.empty() ? std::string("it did not manage the screen within the hang guard") : FEnded) +
               "; it printed:\n" + printed;
    }

private:
    pid_t FPid = -1;
    bool FManaging = false;
    std::string FEnded, FLog;
};

// A display that no server answers on: a number far above those that
// servers take (Xvfb -displayfd takes the lowest free one, so a number freed
// by a test's own server would soon be another test's), with no lock file
// and no socket of a server.
inline std::string DeadDisplay() {
    static const std::string display = [] {
        for (int n = 64999; n > 64000; --n) {
            const std::string number = std::to_string(n);
            if (!PathExists("/tmp/.X" + number + "-lock") && !PathExists("/tmp/.X11-unix/X" + number))
                return ":" + number;
        }
        return std::string(":64999");
    }();
    return display;
}

using ScenarioLines = std::map<std::string, std::vector<std::string>>;

// Runs a real-input driver (a program of the test's own, with its quoted
// arguments) on the display through the toolkit's X platform, and groups
// what it printed by scenario: a line "scenario NAME" opens one, and each
// later line that Keep accepts goes to it. Everything printed is added to
// All, for the failure message; a driver that did not end with 0 leaves
// "status N" under "exit". The driver's output goes to a file that starts
// with OutputStem and is made unique per test process.
template <typename Keep>
ScenarioLines RunScenarioDriver(const std::string& display, const std::string& driverCommand,
                                const std::string& outputStem, std::string& all, Keep keep) {
    const std::string out = outputStem + "-" + std::to_string(getpid()) + ".txt";
    const std::string command =
        "env -u QT_QPA_PLATFORM DISPLAY=" + display + " QT_QPA_PLATFORM=xcb " + driverCommand + " > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    ScenarioLines scenarios;
    std::string line, current;
    while (std::getline(in, line)) {
        all += line + "\n";
        // The leak checker's closing report follows the last scenario.
        if (line.rfind("-----", 0) == 0) current.clear();
        if (line.rfind("scenario ", 0) == 0) current = line.substr(9);
        else if (!current.empty() && keep(line)) scenarios[current].push_back(line);
    }
    std::remove(out.c_str());
    if (status != 0) scenarios["exit"].push_back("status " + std::to_string(status));
    return scenarios;
}

}  // namespace testsupport

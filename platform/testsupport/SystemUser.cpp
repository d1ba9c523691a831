/*
 * Creates, changes and removes local accounts by running the system's own tools as child
 * processes. Each public function first finds its tool, then hands UnderTheLockUntil a test for
 * the finished state and a write to attempt. That loop holds TAccountsLock throughout and repeats
 * the write every 50 ms until it succeeds or a minute has passed. RunQuietly does the fork, feeds
 * standard input and collects the exit status.
 */
#include "platform/testsupport/SystemUser.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

namespace {

// The path of a program of the system's account tools; empty where it is
// not installed.
std::string SystemProgram(const char* AName) {
    for (const char* folder : {"/usr/sbin/", "/sbin/"}) {
        const std::string path = std::string(folder) + AName;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

// Runs a program quietly, AInput on its standard input; its exit status, or
// -1 where it did not run. A refusal is also seen by the change missing.
int RunQuietly(const std::string& AProgram, std::vector<std::string> AArgs, const std::string& AInput = {}) {
    AArgs.insert(AArgs.begin(), AProgram);
    std::vector<char*> argv;
    // argv points into the strings of AArgs, so AArgs must not change between here and execv.
    for (std::string& arg : AArgs) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int input[2];
    // Close-on-exec drops the child's own copy of the write end at execv; otherwise the program
    // would never see the end of its input. The copy dup2 puts on standard input lacks the flag
    // and survives.
    if (pipe2(input, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(input[0]);
        close(input[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execv(AProgram.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the parent, which then sees status 127.
        _exit(127);
    }
    close(input[0]);
    if (!AInput.empty()) (void)!write(input[1], AInput.data(), AInput.size());
    close(input[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Exists(const std::string& AName) { return getpwnam(AName.c_str()) != nullptr; }

// Runs AWrite under the accounts lock until ADone says the change is there;
// the minute only guards against a lock never freed.
bool UnderTheLockUntil(const std::function<bool()>& ADone, const std::function<bool()>& AWrite) {
    const TAccountsLock lock;
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        // Checked under the lock before each write, since another program may have made the change
        // while this one waited.
        if (ADone()) return true;
        if (std::chrono::steady_clock::now() >= hangGuard) return false;
        if (AWrite()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

TAccountsLock::TAccountsLock() : Fd(open(AccountsLockPath, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    if (Fd < 0) return;
    while (flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

TAccountsLock::~TAccountsLock() {
    // Closing the descriptor also releases the flock.
    if (Fd >= 0) close(Fd);
}

bool MakeSystemUser(const std::string& AName, const std::vector<std::string>& AOptions) {
    if (Exists(AName)) return true;
    const std::string useradd = SystemProgram("useradd");
    if (useradd.empty()) return false;
    std::vector<std::string> args = AOptions;
    args.push_back(AName);
    return UnderTheLockUntil([&] { return Exists(AName); },
                             [&] {
                                 // The exit status is ignored on purpose: the account lookup that
                                 // follows decides whether another attempt is needed.
                                 RunQuietly(useradd, args);
                                 return Exists(AName);
                             });
}

bool SetSystemUserPassword(const std::string& AName, const std::string& APassword) {
    const std::string chpasswd = SystemProgram("chpasswd");
    if (chpasswd.empty()) return false;
    // No lookup here tells whether the password is set, so the first test is always false and only
    // an exit status of 0 from chpasswd ends the loop with success.
    return UnderTheLockUntil([] { return false; },
                             [&] { return RunQuietly(chpasswd, {}, AName + ":" + APassword + "\n") == 0; });
}

bool RemoveSystemUser(const std::string& AName) {
    if (!Exists(AName)) return true;
    const std::string userdel = SystemProgram("userdel");
    if (userdel.empty()) return false;
    return UnderTheLockUntil([&] { return !Exists(AName); },
                             [&] {
                                 RunQuietly(userdel, {AName});
                                 return !Exists(AName);
                             });
}

}  // namespace testsupport

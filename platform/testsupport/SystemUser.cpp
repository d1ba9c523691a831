#include "platform/testsupport/SystemUser.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace testsupport {

namespace {

const char* Useradd() {
    for (const char* path : {"/usr/sbin/useradd", "/sbin/useradd"})
        if (access(path, X_OK) == 0) return path;
    return nullptr;
}

// Runs useradd quietly; a refusal is seen by the account still missing.
void RunUseradd(const char* AProgram, const std::string& AName, const std::vector<std::string>& AOptions) {
    std::vector<std::string> args = {AProgram};
    args.insert(args.end(), AOptions.begin(), AOptions.end());
    args.push_back(AName);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execv(AProgram, argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The lock every test program takes to make an account. It lives in a
// fixed folder, not under TMPDIR, which test programs set apart; the folder
// is open to every user, so the file is never opened through a link.
constexpr const char* AccountsLock = "/run/lock/brassel-test-accounts.lock";

class TAccountsLock {
public:
    TAccountsLock() : Fd(open(AccountsLock, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (Fd < 0) return;
        while (flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~TAccountsLock() {
        if (Fd >= 0) close(Fd);
    }
    TAccountsLock(const TAccountsLock&) = delete;
    TAccountsLock& operator=(const TAccountsLock&) = delete;

private:
    int Fd;
};

bool Exists(const std::string& AName) { return getpwnam(AName.c_str()) != nullptr; }

}  // namespace

bool MakeSystemUser(const std::string& AName, const std::vector<std::string>& AOptions) {
    if (Exists(AName)) return true;
    const char* useradd = Useradd();
    if (!useradd) return false;
    // Without root the lock's folder may refuse the file; useradd then fails
    // as well, and the account is seen missing.
    const TAccountsLock lock;
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        if (Exists(AName)) return true;
        if (std::chrono::steady_clock::now() >= hangGuard) return false;
        RunUseradd(useradd, AName, AOptions);
        if (Exists(AName)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace testsupport

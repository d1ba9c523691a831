#include "platform/testsupport/SystemUser.h"

#include <fcntl.h>
#include <pwd.h>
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

}  // namespace

bool MakeSystemUser(const std::string& AName, const std::vector<std::string>& AOptions) {
    const char* useradd = Useradd();
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        if (getpwnam(AName.c_str())) return true;
        if (!useradd || std::chrono::steady_clock::now() >= hangGuard) return false;
        RunUseradd(useradd, AName, AOptions);
        if (getpwnam(AName.c_str())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace testsupport

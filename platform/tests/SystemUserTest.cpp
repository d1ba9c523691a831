#include "platform/testsupport/SystemUser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <shadow.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Accounts of the test of many processes at once, made and removed by it.
const std::vector<std::string> Accounts = {"brasselkonto1", "brasselkonto2"};
const std::vector<std::string> Options = {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin"};

bool UserdelAvailable() { return access("/usr/sbin/userdel", X_OK) == 0 || access("/sbin/userdel", X_OK) == 0; }

void RemoveAccounts(const std::vector<std::string>& ANames) {
    for (const std::string& name : ANames)
        if (!testsupport::RemoveSystemUser(name)) ADD_FAILURE() << "cannot remove the test account " << name;
}

// The accounts a test makes, removed before it and after it. Each test has
// accounts of its own: ctest runs the tests side by side.
struct TAccountsRemoved {
    explicit TAccountsRemoved(std::vector<std::string> ANames) : Names(std::move(ANames)) { RemoveAccounts(Names); }
    ~TAccountsRemoved() { RemoveAccounts(Names); }
    std::vector<std::string> Names;
};

// The uid a child saw for AName once MakeSystemUser had answered, and again
// a moment later: a uid that is gone or has changed by then is what made a
// PostgreSQL test's server fail to start.
struct TSeen {
    bool Made = false;
    uid_t First = 0;
    bool StillThere = false;
    uid_t Later = 0;
};

TSeen MakeAndLookTwice(const std::string& AName) {
    TSeen seen;
    seen.Made = testsupport::MakeSystemUser(AName, Options);
    if (const passwd* user = getpwnam(AName.c_str())) seen.First = user->pw_uid;
    usleep(200 * 1000);
    if (const passwd* user = getpwnam(AName.c_str())) {
        seen.StillThere = true;
        seen.Later = user->pw_uid;
    }
    return seen;
}

}  // namespace

// Test programs side by side make the servers' accounts at once, each the
// first time it needs one on a fresh machine: every one of them must go on
// with the account as it stays, under the uid it keeps.
TEST(SystemUserTest, AccountsMadeByManyProcessesAtOnceKeepTheUidEachOfThemSaw) {
    if (geteuid() != 0) GTEST_SKIP() << "making accounts needs root";
    if (!UserdelAvailable()) GTEST_SKIP() << "no userdel to remove the test's accounts";
    const TAccountsRemoved cleanup(Accounts);

    constexpr int Processes = 8;
    struct TChild {
        pid_t Pid;
        int Pipe;
        std::string Name;
    };
    std::vector<TChild> children;
    for (int i = 0; i < Processes; ++i) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string name = Accounts[i % Accounts.size()];
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            const TSeen seen = MakeAndLookTwice(name);
            const ssize_t written = write(fds[1], &seen, sizeof seen);
            _exit(written == static_cast<ssize_t>(sizeof seen) ? 0 : 1);
        }
        close(fds[1]);
        children.push_back({pid, fds[0], name});
    }

    for (const TChild& child : children) {
        TSeen seen;
        const ssize_t got = read(child.Pipe, &seen, sizeof seen);
        close(child.Pipe);
        int status = 0;
        while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof seen)) << "a child did not report";
        const passwd* now = getpwnam(child.Name.c_str());
        ASSERT_NE(now, nullptr) << child.Name << " is gone";
        EXPECT_TRUE(seen.Made) << child.Name;
        EXPECT_EQ(seen.First, now->pw_uid) << child.Name << ": a child went on with a uid the account no longer has";
        EXPECT_TRUE(seen.StillThere) << child.Name << " was gone a moment after it was made";
        EXPECT_EQ(seen.Later, now->pw_uid) << child.Name;
    }
}

namespace {

// A process that holds the accounts lock until it is told to let go. The
// lock is held by a process of its own: a writer forked from the test would
// inherit the test's open lock and keep it held after the test let go.
class TLockHolder {
public:
    TLockHolder() {
        int taken[2], release[2];
        if (pipe(taken) != 0 || pipe(release) != 0) return;
        Pid = fork();
        if (Pid == 0) {
            close(taken[0]);
            close(release[1]);
            const testsupport::TAccountsLock lock;
            char byte = 1;
            (void)!write(taken[1], &byte, 1);
            (void)!read(release[0], &byte, 1);
            _exit(0);
        }
        close(taken[1]);
        close(release[0]);
        Release = release[1];
        char byte = 0;
        Held = read(taken[0], &byte, 1) == 1;
        close(taken[0]);
    }
    ~TLockHolder() { LetGo(); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

    bool IsHeld() const { return Held; }
    void LetGo() {
        // A byte, not the pipe's end: a writer forked meanwhile holds the
        // pipe open too.
        if (Release >= 0) {
            const char byte = 0;
            (void)!write(Release, &byte, 1);
            close(Release);
        }
        Release = -1;
        if (Pid > 0) {
            int status = 0;
            while (waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        Pid = -1;
    }

private:
    pid_t Pid = -1;
    int Release = -1;
    bool Held = false;
};

// Whether the kernel lists the process APid as waiting for a lock on the
// file APath ("->" before a blocked request in /proc/locks).
bool WaitsForLockOn(pid_t APid, const char* APath) {
    struct stat st {};
    if (stat(APath, &st) != 0) return false;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") == std::string::npos) continue;
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        // "N: -> FLOCK ADVISORY WRITE PID DEV:INODE START END"
        if (fields.size() >= 7 && fields[5] == std::to_string(APid) && fields[6] == file) return true;
    }
    return false;
}

// The account's entry in the password and shadow files, as one text.
std::string AccountEntry(const std::string& AName) {
    std::string entry;
    if (const passwd* user = getpwnam(AName.c_str())) entry += std::to_string(user->pw_uid);
    if (const spwd* shadow = getspnam(AName.c_str())) entry += std::string(":") + shadow->sp_pwdp;
    return entry;
}

enum class TWaited { ForTheLock, NotAtAll, NeverEnded };

// Runs AWrite in a child while the lock is held; whether it waited for the
// lock rather than writing at once. The minute only guards against a writer
// that hangs for another reason.
TWaited RunWhileTheLockIsHeld(const std::function<bool()>& AWrite, bool& AWritten) {
    TLockHolder holder;
    if (!holder.IsHeld()) return TWaited::NeverEnded;
    const pid_t pid = fork();
    if (pid == 0) _exit(AWrite() ? 0 : 1);
    TWaited waited = TWaited::NeverEnded;
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (std::chrono::steady_clock::now() < hangGuard) {
        if (WaitsForLockOn(pid, testsupport::AccountsLockPath)) {
            waited = TWaited::ForTheLock;
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) {
            AWritten = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return TWaited::NotAtAll;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    holder.LetGo();
    if (waited != TWaited::ForTheLock) kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    AWritten = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return waited;
}

// Becomes the script (the child's pid is then the script's, whose lock
// request is looked for); false only where it could not be run.
bool BecomeScript(const std::string& AScript, const std::string& AName) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
    }
    execl(AScript.c_str(), AScript.c_str(), AName.c_str(), static_cast<char*>(nullptr));
    return false;
}

bool HasPassword(const std::string& AName) {
    const spwd* shadow = getspnam(AName.c_str());
    return shadow && shadow->sp_pwdp[0] == '$';
}

}  // namespace

// Every writer of the account files in the tests, the script the shell-started
// servers use among them, waits for the one lock, so that none writes the
// files back without another's change.
TEST(SystemUserTest, EveryWriterOfTheAccountFilesWaitsForTheOneLock) {
    if (geteuid() != 0) GTEST_SKIP() << "writing accounts needs root";
    if (!UserdelAvailable()) GTEST_SKIP() << "no userdel to remove the test's accounts";
    const std::string name = "brasselkonto3";
    const TAccountsRemoved cleanup({name});
    const std::string script = std::string(TEST_SOURCE_DIR) + "/../tools/make-test-account.sh";

    struct TWriter {
        const char* What;
        std::function<bool()> Write;
        std::function<bool()> Done;
    };
    const std::vector<TWriter> writers = {
        {"useradd through the test programs", [&] { return testsupport::MakeSystemUser(name, Options); },
         [&] { return getpwnam(name.c_str()) != nullptr; }},
        {"chpasswd through the test programs", [&] { return testsupport::SetSystemUserPassword(name, "Konto-Test-1"); },
         [&] { return HasPassword(name); }},
        {"userdel through the test programs", [&] { return testsupport::RemoveSystemUser(name); },
         [&] { return getpwnam(name.c_str()) == nullptr; }},
        {"useradd through tools/make-test-account.sh", [&] { return BecomeScript(script, name); },
         [&] { return getpwnam(name.c_str()) != nullptr; }},
    };
    for (const TWriter& writer : writers) {
        SCOPED_TRACE(writer.What);
        const std::string before = AccountEntry(name);
        bool written = false;
        const TWaited waited = RunWhileTheLockIsHeld(writer.Write, written);
        EXPECT_EQ(waited, TWaited::ForTheLock) << "it wrote the account files without the lock";
        EXPECT_TRUE(written);
        EXPECT_TRUE(writer.Done());
        EXPECT_NE(AccountEntry(name), before);
    }
}

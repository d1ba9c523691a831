#include "platform/testsupport/SystemUser.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Accounts of this test alone, made and removed by it.
const std::vector<std::string> Accounts = {"brasselkonto1", "brasselkonto2"};
const std::vector<std::string> Options = {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin"};

bool UserdelAvailable() { return access("/usr/sbin/userdel", X_OK) == 0 || access("/sbin/userdel", X_OK) == 0; }

void RemoveAccounts() {
    for (const std::string& name : Accounts) {
        if (!getpwnam(name.c_str())) continue;
        const std::string command = "userdel " + name + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove the test account " << name;
    }
}

struct TAccountsRemoved {
    TAccountsRemoved() { RemoveAccounts(); }
    ~TAccountsRemoved() { RemoveAccounts(); }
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
    const TAccountsRemoved cleanup;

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

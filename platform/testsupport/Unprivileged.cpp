/*
 * Runs test steps without root's rights and carries their outcome back to the calling test. A
 * caller that is not root runs them directly. Otherwise the paths change owner, a forked child
 * drops its groups, group and user in that order and runs the steps, and the parent turns its exit
 * status into assertions.
 */
#include "platform/testsupport/Unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

namespace {

void GiveTo(const std::string& path, uid_t uid, gid_t gid) {
    std::error_code ec;
    EXPECT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
    // symlink_status does not follow links, so a link to a folder changes owner itself but its
    // target is not walked.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) return;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        EXPECT_EQ(lchown(it->path().c_str(), uid, gid), 0) << it->path();
}

}  // namespace

void RunUnprivileged(const std::vector<std::string>& Owned, const std::function<void()>& Steps) {
    if (geteuid() != 0) {
        Steps();
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no unprivileged account to run as";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    for (const std::string& path : Owned) GiveTo(path, uid, gid);
    // Output still buffered at the fork would be printed by both processes.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Groups first: once the user is changed, they can no longer be.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(3);
        Steps();
        std::fflush(nullptr);
        // The child must end here, or it would return into the test runner and carry on with the
        // remaining tests. Status 3 is kept for a failed change of user, apart from 1 for failed
        // assertions.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the steps run as the account nobody ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become the account nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the steps run as the account nobody failed (their failures are above)";
    // Root takes its folders back, so that the fixture can clear them.
    for (const std::string& path : Owned) GiveTo(path, 0, 0);
}

}  // namespace testsupport

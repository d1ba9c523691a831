#pragma once
// The local accounts the test servers run as or log in with. Test programs
// side by side (and the other test servers) make accounts at once. Two
// writers of the account files at once do not wait for each other: useradd,
// userdel or chpasswd gives up while another holds the password files' lock,
// and one that read the files before the other wrote them can write them back
// without the other's change, so that an account seen a moment ago is gone or
// comes back with another uid, or a password just set is lost. Every writer
// of the account files in the tests (these functions, and the script
// tools/make-test-account.sh that the shell-started servers use) therefore
// works under one lock of the test programs', looks the account up again
// under it, and tries again until the change is there.

#include <string>
#include <vector>

namespace testsupport {

// The lock every writer of the account files in the tests takes. It lives
// in a fixed folder, not under TMPDIR, which test programs set apart; the
// folder is open to every user, so the file is never opened through a link.
// tools/make-test-account.sh names the same file.
constexpr const char* AccountsLockPath = "/run/lock/brassel-test-accounts.lock";

// Holds the accounts lock for its lifetime. Without root the lock's folder
// may refuse the file; the writers then fail as well, and say so.
class TAccountsLock {
public:
    TAccountsLock();
    ~TAccountsLock();
    TAccountsLock(const TAccountsLock&) = delete;
    TAccountsLock& operator=(const TAccountsLock&) = delete;

private:
    int Fd;
};

// Makes the account AName with useradd and AOptions unless it exists; true
// once it exists. False where it cannot be made at all: no useradd, or a
// minute of refusals, which only guards against a lock never freed.
bool MakeSystemUser(const std::string& AName, const std::vector<std::string>& AOptions);

// Sets the password of the account AName with chpasswd; true once chpasswd
// took it, false after a minute of refusals.
bool SetSystemUserPassword(const std::string& AName, const std::string& APassword);

// Removes the account AName with userdel unless it is gone; true once it is
// gone, false where it cannot be removed (no userdel, a minute of refusals).
bool RemoveSystemUser(const std::string& AName);

}  // namespace testsupport

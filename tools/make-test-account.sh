#!/bin/sh
# Makes the system account NAME for a test server unless it exists
# (useradd --system, no home, no login shell), under the lock every writer of
# the account files in the tests takes (platform/testsupport/SystemUser.h
# names the same file). Two writers at once do not wait for each other: one
# gives up while the other holds the password files' lock, or writes them
# back without the other's change. The lock's folder is open to every user,
# so the lock is opened without following a link. Needs root.
#
#   tools/make-test-account.sh NAME
set -eu
[ $# -eq 1 ] || { echo "usage: $0 NAME" >&2; exit 2; }
exec python3 - "$1" <<'PY'
import fcntl, os, pwd, subprocess, sys, time

LOCK = "/run/lock/brassel-test-accounts.lock"
name = sys.argv[1]


def exists():
    try:
        pwd.getpwnam(name)
        return True
    except KeyError:
        return False


if exists():
    sys.exit(0)
fd = os.open(LOCK, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
fcntl.flock(fd, fcntl.LOCK_EX)
# Tried again until the account is there; the minute only guards against a
# lock never freed.
deadline = time.monotonic() + 60
while not exists():
    if time.monotonic() >= deadline:
        sys.exit("make-test-account: cannot make the user " + name)
    subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", name],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not exists():
        time.sleep(0.05)
PY

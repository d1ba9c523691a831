#pragma once
// Runs a part of a test as an ordinary user. Tests that prove what happens
// when a write is refused cannot refuse root, which may write anywhere, and
// CI runs as root: there the part runs in a child process that has become the
// unprivileged account "nobody", owning the folders it works in. Run by an
// ordinary user, the part runs in place.
//
// The child reports its own assertion failures (GoogleTest prints them as
// they happen); the calling test fails when the child failed or could not
// become the other user.

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Owned: the folders and files the part works in, given to the account
// (recursively) before it runs, so that only the rights the test sets itself
// refuse what the part tries.
void RunUnprivileged(const std::vector<std::string>& Owned, const std::function<void()>& Part);

}  // namespace testsupport

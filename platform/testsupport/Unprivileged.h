#pragma once
// Runs some steps of a test as an ordinary user. Tests that prove what happens
// when a write is refused cannot refuse root, which may write anywhere, and
// CI runs as root: there the steps run in a child process that has become the
// unprivileged account "nobody", owning the folders it works in. Run by an
// ordinary user, they run in place.
//
// The child reports its own assertion failures (GoogleTest prints them as
// they happen); the calling test fails when the child failed or could not
// become the other user.

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Owned: the folders and files the steps work in, given to the account
// (recursively) before they run, so that only the rights the test sets itself
// refuse what the steps try.
void RunUnprivileged(const std::vector<std::string>& Owned, const std::function<void()>& Steps);

}  // namespace testsupport

#pragma once
// The local accounts the test servers run as or log in with. Test programs
// side by side (and the other test servers) make accounts at once. Two
// useradd runs at once do not wait for each other: one gives up while the
// other holds the password files' lock, and one that read the files before
// the other wrote them can write them back without the other's account, so
// that an account seen a moment ago is gone or comes back with another uid.
// Every account is therefore made under one lock of the test programs',
// looked up again under it, and made again until it exists.

#include <string>
#include <vector>

namespace testsupport {

// Makes the account AName with useradd and AOptions unless it exists; true
// once it exists. False where it cannot be made at all: no useradd, or a
// minute of refusals, which only guards against a lock never freed.
bool MakeSystemUser(const std::string& AName, const std::vector<std::string>& AOptions);

}  // namespace testsupport

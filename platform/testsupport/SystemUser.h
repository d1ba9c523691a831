#pragma once
// The local accounts the test servers run as or log in with. Test programs
// side by side (and the other test servers) make accounts at once, and
// useradd gives up while another process holds the password files' lock, so
// the account is made again until it exists.

#include <string>
#include <vector>

namespace testsupport {

// Makes the account AName with useradd and AOptions unless it exists; true
// once it exists. False where it cannot be made at all: no useradd, or a
// minute of refusals, which only guards against a lock never freed.
bool MakeSystemUser(const std::string& AName, const std::vector<std::string>& AOptions);

}  // namespace testsupport

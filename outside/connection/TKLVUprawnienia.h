#pragma once
// The rights of the user a session logged in with, by number. The retail
// database's rights administration lies outside the stand-in: a session's
// user holds every right until one is withheld (Odbierz), which is how the
// tests model a user without a right. A hashed set: a printout asks it for
// every amount it prints.
#include <unordered_set>

class TKLVUprawnienia {
public:
    // A user without a right withheld, the usual one, is answered without a
    // hash.
    bool Contains(int APrawo) const { return FOdebrane.empty() || FOdebrane.count(APrawo) == 0; }
    void Odbierz(int APrawo) { FOdebrane.insert(APrawo); }
    void Nadaj(int APrawo) { FOdebrane.erase(APrawo); }

private:
    std::unordered_set<int> FOdebrane;
};

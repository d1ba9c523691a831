#pragma once
// Line noise for the simulators' floods: pseudo-random bytes that are the
// same for the same seed in every run, so a failing run can be repeated.

#include <cstddef>
#include <cstdint>
#include <string>

namespace simline {

// The largest flood a control may ask for.
constexpr std::size_t MaxFlood = std::size_t(1) << 20;

// `count` bytes of a xorshift sequence started from `seed` (0 counts as 1).
std::string NoiseBytes(std::size_t count, uint64_t seed);

}  // namespace simline

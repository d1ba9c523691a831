/*
 * Fills a string from a 64-bit xorshift state, taking one byte from each step.
 */
#include "tools/simline/TSimNoise.h"

namespace simline {

std::string NoiseBytes(std::size_t count, uint64_t seed) {
    std::string bytes(count, '\0');
    // A zero state would stay zero through every shift and XOR.
    uint64_t state = seed ? seed : 1;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace simline

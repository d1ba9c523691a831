#pragma once
// Colours as the drawing layer stores them: 0x00BBGGRR for a plain RGB
// colour (red in the low byte); a value with the top bit set
// (0x80000000 | index) names a system colour, resolved by ColorToRGB.

#include <cstdint>

using TColor = int32_t;

// The top byte of a system colour.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);

// A system colour as its current RGB value (a fixed light theme here); any
// other colour unchanged.
TColor ColorToRGB(TColor color);

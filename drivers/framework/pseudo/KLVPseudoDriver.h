#pragma once
// A pseudo-driver stands for a point-of-sale program or register that works
// on-line on the shop's database with a printer of its own: it tells the
// host who it is and refuses every session with an explanation. The export
// layer is shared; each pseudo-driver's entry defines KLVPseudoDriverEntry.

#include "drivers/framework/TKLVDriverIdentity.h"

struct TKLVPseudoDriver {
    // Properties 1 to 3 and 510; the section translates the keyed texts.
    TKLVDriverIdentity Identity{};
    // The text the error callback receives when a session is asked for.
    TKLVText SessionMessage{};
};

extern const TKLVPseudoDriver KLVPseudoDriverEntry;

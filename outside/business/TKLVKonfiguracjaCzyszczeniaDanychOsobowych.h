#pragma once
// Which customer fields hold personal data: the fields that the erasure of
// a person's data clears, and that stay cleared afterwards.
class TKLVKonfiguracjaCzyszczeniaDanychOsobowych {
public:
    // The field number of TKLVReplPoleKth.
    static bool CzyReplPoleKthZDanymiOsobowymi(int APole);
};

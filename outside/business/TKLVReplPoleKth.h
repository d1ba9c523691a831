#pragma once
// The customer fields that a network of shops replicates (TKLVReplPoleKth,
// 0 to 88). The stand-in reads them from retail parameter 108, a list of
// field numbers separated by commas; none when it is empty.
#include <set>

class TDmKLVWDWykazy;

std::set<int> SpiszUstawieniaReplPolaKth(TDmKLVWDWykazy* AWykazy);

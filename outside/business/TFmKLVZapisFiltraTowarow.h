#pragma once
// The window of the saved goods filters: the user points at one of the
// saved filters (the goods groups) and the chosen one is read. The window
// itself is the one the program that shows windows puts in Okno; without
// one there is nobody to choose, so the choice counts as cancelled.

#include <functional>

class TDmKLVGrupa;
class TDmKLVListaGrup;

class TFmKLVZapisFiltraTowarow {
public:
    // True when the user confirms a filter: AGrupa then holds that group,
    // read from the database. On a cancel AGrupa is left as it was; an
    // error of the database passes on.
    static bool WskazIOdczytajFiltr(TDmKLVGrupa* AGrupa);

    // The window over the saved groups, read in id order; AGrupaId comes in
    // as the group AGrupa already holds (-1 none) and goes out as the one
    // chosen. True for a confirmed choice.
    using TOkno = std::function<bool(TDmKLVListaGrup& AGrupy, int& AGrupaId)>;
    static TOkno Okno;
};

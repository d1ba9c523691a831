#pragma once
// The printer module of the hub: the retail program's print settings. The
// exchange program only raises its automatic-print flag around a printout
// made without an operator.

class TDmKLVDrukarka {
public:
    bool WydrukAutomatyczny = false;
};

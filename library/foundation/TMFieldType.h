#pragma once
// The value kinds shared by fields, parameters, cache cells and the typed
// access of parameter sets.

enum TMFieldType {
    mftString = 0,    // 8-bit text
    mftInteger = 1,   // 32-bit signed
    mftFloat = 2,     // 64-bit double
    mftExtended = 3,  // 80-bit extended (long double)
    mftDateTime = 4,  // TDateTime
};

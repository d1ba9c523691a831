#pragma once
// Shared by the data tests: the number of the library error a step raises,
// so that a table of cases can say which error each one expects.

#include "library/data/EMOdbcError.h"
#include "library/foundation/EMDataError.h"

// The number of the EMDataError AStep raises; 0 when it raises none.
template <typename Step>
int DataErrorOf(Step AStep) {
    try {
        AStep();
    } catch (const EMDataError& e) {
        return e.GetNumber();
    }
    return 0;
}

// The number of the EMOdbcError AStep raises; 0 when it raises none.
template <typename Step>
int OdbcErrorOf(Step AStep) {
    try {
        AStep();
    } catch (const EMOdbcError& e) {
        return e.GetNumber();
    }
    return 0;
}

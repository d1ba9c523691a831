#pragma once
// One value of the current record read in a single step, for the field
// getters: whether the set has a record at all, whether the value is null,
// and the value in the kind its storage keeps it in. A getter of a walk reads
// every cell once this way instead of asking for emptiness, nullness, the
// storage kind and the value one call after another.

#include "library/foundation/TMFieldType.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

enum class TMCurrentRead {
    Empty,  // no record: the getter raises the empty-set error
    Null,
    Value,  // the member of the storage kind holds the value
};

struct TMCurrentValue {
    // The kind the value is stored as; the reader sets it before any value.
    TMFieldType Kind = mftString;
    int Integer = 0;
    double Float = 0;
    long double Extended = 0;
    TDateTime DateTime = 0;
    AnsiString String;
};

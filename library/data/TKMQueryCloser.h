#pragma once
// Closes a query on every way out of a scope: a kept query opened and read
// within one call then holds no cursor between calls, and so neither a
// statement of its link nor, outside a transaction, the engine's read lock.
#include "library/data/TKMQuery.h"

class TKMQueryCloser {
public:
    explicit TKMQueryCloser(TKMQuery& AQuery) : FQuery(AQuery) {}
    ~TKMQueryCloser() { FQuery.Close(); }
    TKMQueryCloser(const TKMQueryCloser&) = delete;
    TKMQueryCloser& operator=(const TKMQueryCloser&) = delete;

private:
    TKMQuery& FQuery;
};

#pragma once
// The module descriptor a program hands to the business objects: which
// module of the retail product it is (the exchange program is module 21).

struct TKLVBiblioteki {
    explicit TKLVBiblioteki(int ANrModulu) : NrModulu(ANrModulu) {}
    int NrModulu;
};

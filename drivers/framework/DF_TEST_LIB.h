#pragma once
// The test driver's library object: the host's callbacks without a language
// object, since the test driver has no translated texts. Owns nothing.

#include "drivers/framework/TKLVHostLink.h"

class DF_TEST_LIB : public TKLVHostLink {
    BRL_CLASS(DF_TEST_LIB, TKLVHostLink)
    explicit DF_TEST_LIB(int hostValue) : TKLVHostLink(hostValue) {}

    // Types 6 to 10 are stored; every other type, 34 included, is ignored.
    void RegisterCallback(KLVCallback callback, int type) { StoreCallback(callback, type); }
};

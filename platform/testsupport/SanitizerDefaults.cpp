// The address sanitizer's defaults for every test program.
//
// Its quarantine holds freed memory back from the allocator for a while, so
// under the sanitizer a freed object's address is not handed to the next
// object made. An optimised build without it reuses such an address at once,
// and a test that tells objects apart by their address passes here and fails
// there. With no quarantine the test programs reuse memory as a plain build
// does, so such a test fails in the test job too. The programs the tests start
// keep the quarantine, and with it the check for use after free.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KLV_TEST_WITH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KLV_TEST_WITH_ASAN 1
#endif

#ifdef KLV_TEST_WITH_ASAN
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"; }
#endif

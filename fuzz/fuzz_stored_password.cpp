// The stored FTP password: whatever the configuration holds under its key is
// read without raising (a damaged or foreign value is taken as it stands),
// and any password, protected and read back, is the password again.
#include <cstddef>
#include <cstdint>

#include "exchange/app/OchronaHasla.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keyed = [] {
        PlikKluczaHasel() = fuzz::ScratchFolder() + "/feldgate-hasla.klucz";
        return true;
    }();
    (void)keyed;
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    try {
        (void)OdczytajHaslo(text);
        (void)CzyHasloZabezpieczone(text);
    } catch (...) {
        fuzz::Require(false, "reading a stored value raised");
    }
    const AnsiString stored = ZabezpieczHaslo(text);
    fuzz::Require(text.empty() == stored.empty(), "only the empty password stays empty");
    fuzz::Require(text.empty() || CzyHasloZabezpieczone(stored), "a protected password carries its mark");
    fuzz::Require(OdczytajHaslo(stored) == text, "a protected password reads back");
    return 0;
}

// Answers of the business register, from which the result element is cut
// and decoded before anything else reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/net/TDmKLVImportDanychKontrahenta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDmKLVImportDanychKontrahenta modul(nullptr);
    for (int rodzaj : {2, 3}) {
        std::string odpowiedz(reinterpret_cast<const char*>(data), size);
        modul.FRodzajZapytaniaGus = rodzaj;
        modul.HTTPRIOGusAfterExecute("", odpowiedz);
    }
    return 0;
}

// The SQL parameter scanner over statement texts: literals, comments, casts
// and names in any mix.
#include <cstddef>
#include <cstdint>

#include "library/data/TMParams.h"
#include "library/foundation/TBrlList.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    try {
        TMParams params(nullptr);
        params.AdjustToQueryText(text, nullptr, false);
        params.AdjustToQueryText(text, nullptr, true);
        TBrlListOfIntegers indexes(64);
        params.AdjustToQueryText(text, &indexes, false);
    } catch (const Exception&) {
        // A parameter without a value is refused with a clear error.
    }
    return 0;
}

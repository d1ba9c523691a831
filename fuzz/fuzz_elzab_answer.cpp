// The stand-in library's answer reader over whatever the line brings:
// answers one after another until the bytes give out, every field read as a
// number and as a text. A text written as a field and read back is the text
// again, whatever its bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/elzab/ElzabAnswer.h"
#include "outside/elzab/elzabdr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::size_t at = 0;
    const auto next = [&](uint8_t& byte) {
        if (at >= size) return false;
        byte = data[at++];
        return true;
    };
    for (int answers = 0; at < size && answers < 64; ++answers) {
        const TElzabAnswer answer = ReadElzabAnswer(next);
        if (answer.Code == ELZAB_ERR_LINK && answer.Fields.empty()) continue;
        for (std::size_t i = 0; i <= answer.Fields.size(); ++i) {
            const std::string text = answer.Text(i);
            if (ElzabUnescape(ElzabEscape(text)) != text) std::abort();
            (void)answer.Integer(i);
        }
    }
    const std::string whole(reinterpret_cast<const char*>(data), size);
    if (ElzabUnescape(ElzabEscape(whole)) != whole) std::abort();
    return 0;
}

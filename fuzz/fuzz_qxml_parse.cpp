// The XML element tree's parser: it reads the shop's order files and the
// sent-state file, outside input. Every element is taken off the front of
// the text until none is left or the text is malformed; a failed parse must
// leave the text as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/utility/TKLVXmlNode.h"
#include "outside/utility/TQXmlNode.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnsiString text(reinterpret_cast<const char*>(data), size);
    TQXmlNode node;
    for (int i = 0; i < 64 && !text.empty(); ++i) {
        const AnsiString before = text;
        try {
            node.QXmlParse(text);
        } catch (const Exception&) {
            if (text != before) std::abort();
            break;
        }
        if (text.size() >= before.size()) std::abort();
        TQXmlNode copy = node;
        if (copy.getCount() != node.getCount()) std::abort();
    }
    TKLVXmlNode::OdczytajString(AnsiString(reinterpret_cast<const char*>(data), size), true);
    TKLVXmlNode::OdczytajString(AnsiString(reinterpret_cast<const char*>(data), size), false);
    return 0;
}

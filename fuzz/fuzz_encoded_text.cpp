// Encoded texts (language files and host answers): decoding, the block and
// condition walkers, formulas; encoding what was decoded gives it back, and
// the Polish form of a text decodes as the text does.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "library/foundation/TMLgEncodedText.h"
#include "library/foundation/TMLgTools.h"

namespace {

// Every line end as CR LF, as encoding and decoding give it back.
UnicodeString WithCrLf(const UnicodeString& text) {
    UnicodeString out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        const char16_t pair = c == u'\r' ? u'\n' : u'\r';
        if (i + 1 < text.size() && text[i + 1] == pair) ++i;
        out += u"\r\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int number = static_cast<int8_t>(data[0]) * 37;
    const AnsiString text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const UnicodeString decoded = TMLgEncodedText::DecodeString(text, number);
    fuzz::Require(TMLgEncodedText::DecodeString(TMLgEncodedText::EcodeStringNoPar(decoded), 0) == WithCrLf(decoded),
                  "encoding a decoded text decodes back to it");
    fuzz::Require(TMLgEncodedText::DecodeString(TMLgTools::MakePLCharsAnsiInEncodedStr(text), number) == decoded,
                  "the Polish form decodes as the text");

    int found = 0;
    for (size_t at = text.find("\\IF("); at != AnsiString::npos && found < 8; at = text.find("\\IF(", at + 1)) {
        ++found;
        const int start = static_cast<int>(at + 4);
        int end = -1;
        TMLgEncodedText::ExtractConditionalText(text, start, number, end);
        fuzz::Require(end >= 0 && end <= static_cast<int>(text.size()), "a block ends inside the text");
        TMLgEncodedText::SkipConditionalText(text, start, end);
        fuzz::Require(end >= 0 && end <= static_cast<int>(text.size()), "a skipped block ends inside the text");
        TMLgEncodedText::CheckCondition(text, start, number, end);
        TMLgEncodedText::SkipCondition(text, start, end);
    }
    TMLgEncodedText::ComputeFormula(text, number);
    return 0;
}

// Conversions between the code sets: any bytes in any set; a text that the
// target set can hold whole comes back unchanged.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Text.h"

// The first byte picks the pair of code sets; the rest is the text for every check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto from = static_cast<TCodePage>(data[0] % 6);
    // Dividing by 6 first makes the target independent of the source: 9 gives source 3, target 1.
    const auto to = static_cast<TCodePage>((data[0] / 6) % 6);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string converted = ConvertCodePage(text, from, to, '\x01');
    // A \x01 in the result stands for a character the target lacks, so only results without one
    // must convert back.
    if (from != TCodePage::Ascii && to != TCodePage::Ascii && converted.find('\x01') == std::string::npos &&
        text.find('\x01') == std::string_view::npos && from != TCodePage::Utf8) {
        fuzz::Require(ConvertCodePage(converted, to, from, '\x01') == text, "a text held whole converts back");
    }

    const std::string utf8 = AnsiToUtf8(text);
    fuzz::Require(Utf8ToAnsi(utf8) == text, "Windows-1250 through UTF-8 and back");
    // Arbitrary bytes may be malformed UTF-8, so the first decoding is the reference, not the
    // text.
    const UnicodeString wide = Utf8ToUtf16(text);
    fuzz::Require(Utf8ToUtf16(Utf16ToUtf8(wide)) == wide, "UTF-16 through UTF-8 and back");
    (void)UnicodeToAnsi(wide);
    (void)AnsiUpperCase(text);
    (void)AnsiLowerCase(text);
    (void)FoldPolishToAscii(text);
    const size_t half = text.size() / 2;
    const int order = AnsiCompareText(text.substr(0, half), text.substr(half));
    // Demands exact negation, not just opposite signs; equal halves must give 0.
    fuzz::Require(order == -AnsiCompareText(text.substr(half), text.substr(0, half)), "comparing is symmetric");
    return 0;
}

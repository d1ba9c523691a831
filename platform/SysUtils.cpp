// Trimming of blanks and control characters.
#include "platform/SysUtils.h"

namespace {

// The cast keeps Windows-1250 letters, 0x80 and up, from counting as blanks where char is signed;
// the no-break space 0xA0 stays too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

AnsiString TrimLeft(const AnsiString& text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    // In an all-blank text start has reached size(), so nothing is left.
    return text.substr(start);
}

AnsiString TrimRight(const AnsiString& text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

AnsiString Trim(const AnsiString& text) { return TrimLeft(TrimRight(text)); }

std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        // The LF that follows writes the pair's single blank: CR LF gives one, LF CR two.
        if (crlf) continue;
        line += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
    }
    return line;
}

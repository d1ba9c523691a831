// Trimming of blanks and control characters.
#include "platform/SysUtils.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

AnsiString TrimLeft(const AnsiString& text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    return text.substr(start);
}

AnsiString TrimRight(const AnsiString& text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

AnsiString Trim(const AnsiString& text) { return TrimLeft(TrimRight(text)); }

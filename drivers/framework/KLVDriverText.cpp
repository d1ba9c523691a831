#include "drivers/framework/KLVDriverText.h"

#include <algorithm>
#include <cstring>

#include "interfaces/KLVDriverApi.h"
#include "library/foundation/TMLgExtTools.h"

std::unique_ptr<TMLgExtTools> KLVMakeLgTools(KLVCallback provider) {
    return std::make_unique<TMLgExtTools>(nullptr, reinterpret_cast<TMLgExtToolsCallback>(provider));
}

void KLVCopyResult(char* out, std::string_view text) {
    if (!out) return;
    const std::size_t n = std::min<std::size_t>(text.size(), KLV_TEXT_BUFFER - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

AnsiString KLVTranslate(const TKLVText& text, const char* section, TMLgExtTools* lgTools) {
    if (!text.Key || !section || !lgTools) return Ansi(text.Utf8);
    return UnicodeToAnsi(TMLgExtTools::GetString(lgTools, section, text.Key, 0, Utf8ToUtf16(text.Utf8)));
}

void KLVToMazovia(char* text) {
    if (!text) return;
    // Windows-1250 byte, Mazovia byte: Ą Ć Ę Ł Ń Ó Ś Ź Ż, then ą ć ę ł ń ó ś ź ż.
    static constexpr unsigned char Pairs[][2] = {
        {0xA5, 0x8F}, {0xC6, 0x95}, {0xCA, 0x90}, {0xA3, 0x9C}, {0xD1, 0xA5}, {0xD3, 0xA3},
        {0x8C, 0x98}, {0x8F, 0xA0}, {0xAF, 0xA1}, {0xB9, 0x86}, {0xE6, 0x8D}, {0xEA, 0x91},
        {0xB3, 0x92}, {0xF1, 0xA4}, {0xF3, 0xA2}, {0x9C, 0x9E}, {0x9F, 0xA6}, {0xBF, 0xA7},
    };
    for (char* p = text; *p; ++p) {
        for (const auto& pair : Pairs) {
            if (static_cast<unsigned char>(*p) != pair[0]) continue;
            *p = static_cast<char>(pair[1]);
            break;
        }
    }
}

void KLVAppendError(AnsiString& errors, const AnsiString& text, std::size_t limit) {
    if (errors.empty()) {
        errors = text.substr(0, limit);
        return;
    }
    if (text.empty()) return;
    if (text.size() >= limit) {
        errors = text.substr(0, limit);
        return;
    }
    errors += "\r\n";
    errors += text;
    // Drop whole older errors from the front until the text fits.
    while (errors.size() > limit) {
        const std::size_t end = errors.find("\r\n");
        if (end == AnsiString::npos || errors.size() - (end + 2) < text.size()) {
            errors = text;
            return;
        }
        errors.erase(0, end + 2);
    }
}

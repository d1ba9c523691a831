/*
 * Supplies the drivers with translated texts, result copies, Polish letter conversion and a
 * bounded error list. A text starts as a Polish default in UTF-8 and goes through the host's
 * language object if there is one. The conversions to Mazovia and Latin 2 share one routine that
 * rewrites the text in place, byte for byte.
 */
#include "drivers/framework/KLVDriverText.h"

#include <algorithm>
#include <cstring>

#include "interfaces/KLVDriverApi.h"
#include "library/foundation/TMLgExtTools.h"
#include "platform/Text.h"

std::unique_ptr<TMLgExtTools> KLVMakeLgTools(KLVCallback provider) {
    return std::make_unique<TMLgExtTools>(nullptr, reinterpret_cast<TMLgExtToolsCallback>(provider));
}

void KLVCopyResult(char* out, std::string_view text) {
    if (!out) return;
    // One byte of the buffer is kept for the terminator, so a longer text is cut.
    const std::size_t n = std::min<std::size_t>(text.size(), KLV_TEXT_BUFFER - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

AnsiString KLVTranslate(const TKLVText& text, const char* section, TMLgExtTools* lgTools) {
    if (!text.Key || !section || !lgTools) return Ansi(text.Utf8);
    return UnicodeToAnsi(TMLgExtTools::GetString(lgTools, section, text.Key, 0, Utf8ToUtf16(text.Utf8)));
}

namespace {

// Only the Polish letters move; every other byte stays as it is.
void PolishLettersTo(TCodePage page, char* text) {
    if (!text) return;
    for (char* p = text; *p; ++p) {
        if (!IsPolishLetter(*p)) continue;
        unsigned char code = 0;
        // A letter that the target page lacks keeps its old byte.
        if (UnicodeToCodePageChar(page, CodePageCharToUnicode(TCodePage::Windows1250, static_cast<unsigned char>(*p)),
                                  code))
            *p = static_cast<char>(code);
    }
}

}  // namespace

void KLVToMazovia(char* text) { PolishLettersTo(TCodePage::Mazovia, text); }

void KLVToLatin2(char* text) { PolishLettersTo(TCodePage::Cp852, text); }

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
        // The new text may hold line breaks itself. If dropping up to the next break would cut
        // into it, the older errors go and it is kept whole.
        if (end == AnsiString::npos || errors.size() - (end + 2) < text.size()) {
            errors = text;
            return;
        }
        errors.erase(0, end + 2);
    }
}

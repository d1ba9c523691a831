// UTF-8 and UTF-16 transforms; the code-page tables live in CodePages.cpp.
#include "platform/Text.h"

UnicodeString Utf8ToUtf16(std::string_view s) {
    UnicodeString out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes, and
    // four bytes give two.
    out.reserve(s.size());
    size_t i = 0;
    // The bounds test comes first, so a sequence cut off by the end of the text is never read past
    // it.
    auto cont = [&](size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2 && cont(i + 1)) {
            // Lead bytes C0 and C1 are excluded above, as they could only start overlong forms. C4
            // 85 gives (4 << 6) | 5 = U+0105, ą.
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            // An overlong form such as E0 80 80 or a surrogate such as ED A0 80 is consumed whole
            // and leaves a single U+FFFD.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = 0xFFFD;
            }
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        } else {
            // Skipping just one byte lets decoding resume at the next valid character: E2 82 41
            // becomes U+FFFD, U+FFFD, A.
            cp = 0xFFFD;
            len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            // The remaining 20 bits are split into two halves of ten: U+1F600 leaves F600, giving
            // D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // The reverse of the split in Utf8ToUtf16: D83D DE00 gives 10000 + F400 + 200 = 1F600
            // in hex. The low half is then skipped, or it would be taken for a lone surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC, the euro sign, becomes E2 82 AC: its top 4 bits, then 6, then 6.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

int Utf8CharLength(std::string_view s, size_t pos) {
    if (pos >= s.size()) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    int length = 0;
    // The bounds of the second byte rule out the overlong forms, the
    // surrogates and what lies beyond U+10FFFF.
    unsigned char min2 = 0x80, max2 = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // E0 A0 80 is U+0800, the first character that needs three bytes; a smaller second byte
        // would encode what fits in two.
        if (b0 == 0xE0) min2 = 0xA0;
        if (b0 == 0xED) max2 = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) min2 = 0x90;
        if (b0 == 0xF4) max2 = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which do not check the end of the text themselves.
    if (pos + static_cast<size_t>(length) > s.size()) return 0;
    if (byte(1) < min2 || byte(1) > max2) return 0;
    for (size_t i = 2; i < static_cast<size_t>(length); ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

bool IsWellFormedUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const int length = Utf8CharLength(s, i);
        // Besides giving the answer, this return keeps the loop from standing still on a length of
        // 0. An empty text counts as well-formed.
        if (length == 0) return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

AnsiString Utf8OrAnsiToAnsi(std::string_view text, char fallback) {
    // A lone B9, ą in Windows-1250, is a stray continuation byte in UTF-8, so such a text is
    // returned unchanged and `fallback` plays no part.
    if (!IsWellFormedUtf8(text)) return AnsiString(text);
    return Utf8ToAnsi(text, fallback);
}

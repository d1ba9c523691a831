/*
 * Decodes XML entities and character references in one left-to-right pass, without building a
 * tree. OdczytajString cuts out the body between '&' and ';', tries the five names, then has
 * ReferenceCode read a number and Utf8Of encode it. Decoded output is not scanned again, so
 * "&amp;lt;" gives "&lt;".
 */
#include "outside/utility/TKLVXmlNode.h"

#include <string>

namespace {

// The UTF-8 bytes of a code point.
std::string Utf8Of(unsigned long ACode) {
    std::string out;
    if (ACode < 0x80) {
        out += static_cast<char>(ACode);
    } else if (ACode < 0x800) {
        out += static_cast<char>(0xC0 | (ACode >> 6));
        out += static_cast<char>(0x80 | (ACode & 0x3F));
    } else if (ACode < 0x10000) {
        // U+20AC takes this branch and gives E2 82 AC.
        out += static_cast<char>(0xE0 | (ACode >> 12));
        out += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ACode & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ACode >> 18));
        out += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ACode & 0x3F));
    }
    return out;
}

// The code point of a character reference body ("#233", "#xE9"); false when
// it is none.
bool ReferenceCode(const std::string& ABody, unsigned long& ACode) {
    if (ABody.size() < 2 || ABody[0] != '#') return false;
    const bool hex = ABody[1] == 'x' || ABody[1] == 'X';
    const size_t digits = hex ? 2 : 1;
    // Eight digits at most keep ACode within 32 bits: eight hex digits reach 0xFFFFFFFF.
    if (ABody.size() <= digits || ABody.size() - digits > 8) return false;
    ACode = 0;
    for (size_t i = digits; i < ABody.size(); ++i) {
        const char c = ABody[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (hex && c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return false;
        ACode = ACode * (hex ? 16 : 10) + v;
    }
    return ACode > 0 && ACode <= 0x10FFFF;
}

}  // namespace

AnsiString TKLVXmlNode::OdczytajString(const AnsiString& AText, bool AUtf8) {
    AnsiString out;
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        const size_t semicolon = AText[i] == '&' ? AText.find(';', i + 1) : AnsiString::npos;
        // The longest reference accepted, such as "&#x0010FFFF;", has its semicolon 11 places
        // after the '&'.
        if (semicolon == AnsiString::npos || semicolon - i > 12) {
            out += AText[i];
            continue;
        }
        const std::string body = AText.substr(i + 1, semicolon - i - 1);
        std::string decoded;
        unsigned long code = 0;
        if (body == "amp") decoded = "&";
        else if (body == "lt") decoded = "<";
        else if (body == "gt") decoded = ">";
        else if (body == "quot") decoded = "\"";
        else if (body == "apos") decoded = "'";
        else if (ReferenceCode(body, code)) decoded = AUtf8 ? Utf8Of(code) : Utf8ToAnsi(Utf8Of(code));
        // Only the '&' is copied and the scan resumes right behind it, so in "&x&lt;" the inner
        // reference is still decoded.
        if (decoded.empty()) {
            out += AText[i];
            continue;
        }
        out += decoded;
        // The loop's own increment then steps over the semicolon.
        i = semicolon;
    }
    return out;
}

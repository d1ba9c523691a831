#pragma once
// The thermal printers' reply texts, read field by field.

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/Text.h"

// Reads a reply text the way the printer's C format would be scanned (a
// number skips blanks before it, a literal must match), without the
// process locale: the host may have set a decimal comma.
class TKLVReplyScan {
public:
    explicit TKLVReplyScan(const AnsiString& text) : p(text.c_str()) {}

    int Count = 0;

    bool Literal(const char* literal) {
        if (Failed) return false;
        const std::size_t n = std::strlen(literal);
        if (std::strncmp(p, literal, n) != 0) return Fail();
        p += n;
        return true;
    }
    bool Int(int& value) {
        if (!Start()) return false;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) return Fail();
        p = end;
        value = static_cast<int>(v);
        ++Count;
        return true;
    }
    bool Unsigned(unsigned long& value) {
        if (!Start()) return false;
        char* end = nullptr;
        const unsigned long v = std::strtoul(p, &end, 10);
        if (end == p) return Fail();
        p = end;
        value = v;
        ++Count;
        return true;
    }
    bool Real(double& value) {
        if (!Start()) return false;
        const char* from = p;
        if (*from == '+') ++from;
        const char* last = from + std::strlen(from);
        const auto result = std::from_chars(from, last, value, std::chars_format::general);
        if (result.ec != std::errc{}) return Fail();
        p = result.ptr;
        ++Count;
        return true;
    }
    // Up to `limit` characters before the first blank; never empty.
    bool Word(char* out, std::size_t limit) {
        if (!Start()) return false;
        std::size_t n = 0;
        while (p[n] && !std::isspace(static_cast<unsigned char>(p[n])) && n < limit) ++n;
        if (n == 0) return Fail();
        std::memcpy(out, p, n);
        out[n] = '\0';
        p += n;
        ++Count;
        return true;
    }

private:
    bool Start() {
        if (Failed) return false;
        while (std::isspace(static_cast<unsigned char>(*p))) ++p;
        return true;
    }
    bool Fail() {
        Failed = true;
        return false;
    }

    const char* p;
    bool Failed = false;
};

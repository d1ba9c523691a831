/*
 * Formats printf-style text when the format may be a translation. Both formats are parsed into
 * lists of the arguments they would consume, and the translation is used only when the lists are
 * equal; otherwise the built-in format silently takes its place. The chosen format then goes
 * through vsnprintf under the C locale.
 */
#include "drivers/framework/KLVFormat.h"

#include <locale.h>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "drivers/framework/KLVDriverText.h"
#include "platform/Text.h"

namespace {

struct TConversion {
    bool WidthArgument = false;
    bool PrecisionArgument = false;
    std::string_view Length;
    char Kind = 0;  // 'i' signed, 'u' unsigned, 'f' floating, 'c', 's', 'p'

    // Length compares by its characters, so "%ld" and "%lld" differ, while "%d" and "%i" are equal
    // because both have kind 'i'.
    bool operator==(const TConversion&) const = default;
};

char KindOf(char conversion) {
    switch (conversion) {
        case 'd':
        case 'i': return 'i';
        case 'o':
        case 'u':
        case 'x':
        case 'X': return 'u';
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': return 'f';
        case 'c': return 'c';
        case 's': return 's';
        case 'p': return 'p';
        default: return 0;
    }
}

// The conversions of a format in order; none for a format that is not one.
std::optional<std::vector<TConversion>> Conversions(std::string_view format) {
    std::vector<TConversion> result;
    std::size_t i = 0;
    // Gives NUL past the end, so a format cut short, such as "%5", reaches KindOf with 0 and is
    // refused.
    auto at = [&](std::size_t k) { return k < format.size() ? format[k] : '\0'; };
    while (i < format.size()) {
        if (format[i++] != '%') continue;
        if (at(i) == '%') {
            ++i;
            continue;
        }
        TConversion c;
        while (std::strchr("-+ #0'", at(i)) && at(i) != '\0') ++i;
        if (at(i) == '*') {
            c.WidthArgument = true;
            ++i;
        }
        while (IsAsciiDigit(at(i))) ++i;
        if (at(i) == '$') return std::nullopt;  // positional arguments
        if (at(i) == '.') {
            ++i;
            if (at(i) == '*') {
                c.PrecisionArgument = true;
                ++i;
            }
            while (IsAsciiDigit(at(i))) ++i;
        }
        const std::size_t lengthStart = i;
        while (std::strchr("hlLqjzt", at(i)) && at(i) != '\0') ++i;
        // A view into `format`, so the caller's text must outlive the returned list.
        c.Length = format.substr(lengthStart, i - lengthStart);
        // The longest valid modifiers, "hh" and "ll", have two characters.
        if (c.Length.size() > 2) return std::nullopt;
        c.Kind = KindOf(at(i));
        if (c.Kind == 0) return std::nullopt;  // %n, unknown, or the format ends
        ++i;
        result.push_back(c);
    }
    return result;
}

AnsiString FormatInC(const char* format, va_list args) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale changes the calling thread only, so the host's other threads keep their decimal
    // separator; the old locale is put back below.
    const locale_t previous = cLocale ? uselocale(cLocale) : nullptr;
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves `args` for the
    // real pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    AnsiString text;
    if (length > 0) {
        // vsnprintf also writes a terminator: "%.2f" with 3.5 measures 4, needs 5 bytes, and is
        // cut back to 4.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    if (previous) uselocale(previous);
    return text;
}

}  // namespace

bool KLVSameConversions(std::string_view format, std::string_view reference) {
    const auto a = Conversions(format);
    const auto b = Conversions(reference);
    return a && b && *a == *b;
}

AnsiString KLVFormatTranslation(const char* translated, const char* defaultFormat, ...) {
    // Null is tested first because a string_view cannot be built from a null pointer.
    const char* format = translated && KLVSameConversions(translated, defaultFormat) ? translated : defaultFormat;
    va_list args;
    va_start(args, defaultFormat);
    AnsiString text = FormatInC(format, args);
    va_end(args);
    return text;
}

AnsiString KLVFormatText(const TKLVText& text, const char* section, TMLgExtTools* lgTools, ...) {
    const AnsiString defaultFormat = Ansi(text.Utf8);
    const AnsiString translated = KLVTranslate(text, section, lgTools);
    // The check is repeated here because variadic arguments cannot be passed on to
    // KLVFormatTranslation.
    const AnsiString& format = KLVSameConversions(translated, defaultFormat) ? translated : defaultFormat;
    va_list args;
    va_start(args, lgTools);
    AnsiString result = FormatInC(format.c_str(), args);
    va_end(args);
    return result;
}

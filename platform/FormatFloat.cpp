// Floating-point values to text: the general form and picture formats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SysUtils.h"

namespace {

// Extended values carry 18 significant decimal digits; everything printed
// is rounded from those, half away from zero, so a value whose 18 digits
// end in ...4999 rounds down however close it is to the half.
constexpr int kExtendedDigits = 18;

enum class FloatKind { Finite, NaN, Infinite };

// value = 0.digits × 10^exponent; no digits is zero.
struct DecimalForm {
    FloatKind kind = FloatKind::Finite;
    bool negative = false;
    int exponent = 0;
    std::string digits;
};

void RoundDigits(DecimalForm& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int k = keep - 1;
    while (k >= 0 && d.digits[k] == '9') d.digits[k--] = '0';
    if (k >= 0) {
        ++d.digits[k];
        return;
    }
    d.digits.clear();  // 9.99… carried into a new leading digit
    d.digits.push_back('1');
    ++d.exponent;
}

// At most `precision` significant digits and `decimals` digits after the
// decimal point.
DecimalForm ToDecimal(long double value, int precision, int decimals) {
    DecimalForm d;
    d.negative = std::signbit(value);
    if (std::isnan(value)) {
        d.kind = FloatKind::NaN;
        return d;
    }
    if (std::isinf(value)) {
        d.kind = FloatKind::Infinite;
        return d;
    }
    if (value != 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*Le", kExtendedDigits - 1, std::fabs(value));
        d.digits.push_back(buffer[0]);
        d.digits.append(buffer + 2, kExtendedDigits - 1);
        d.exponent = std::atoi(buffer + kExtendedDigits + 2) + 1;
        const long keep = std::min<long>(precision, static_cast<long>(d.exponent) + decimals);
        RoundDigits(d, static_cast<int>(keep));
        while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.negative = false;
        d.exponent = 0;
    }
    return d;
}

AnsiString SpecialText(const DecimalForm& d) {
    if (d.kind == FloatKind::NaN) return "NAN";
    return d.negative ? "-INF" : "INF";
}

AnsiString GeneralText(long double value, int precision, const TFormatSettings& settings) {
    const DecimalForm d = ToDecimal(value, precision, 9999);
    if (d.kind != FloatKind::Finite) return SpecialText(d);
    if (d.digits.empty()) return "0";
    AnsiString out = d.negative ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent > precision || d.exponent < -3) {
        out.push_back(d.digits[0]);
        if (count > 1) {
            out.push_back(settings.DecimalSeparator);
            out.append(d.digits, 1);
        }
        out.push_back('E');
        out += std::to_string(d.exponent - 1);
        return out;
    }
    if (d.exponent <= 0) {
        out.push_back('0');
        out.push_back(settings.DecimalSeparator);
        out.append(-d.exponent, '0');
        out += d.digits;
        return out;
    }
    out.append(d.digits, 0, std::min(count, d.exponent));
    if (count <= d.exponent) {
        out.append(d.exponent - count, '0');
        return out;
    }
    out.push_back(settings.DecimalSeparator);
    out.append(d.digits, d.exponent);
    return out;
}

// The ';'-separated sections of a picture format; separators inside quotes
// do not count. Only the first three are ever used.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = '\0';
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// What the placeholders of one section ask for.
struct SectionLayout {
    int digitCount = 0;       // placeholders, 0 and #
    int decimalIndex = -1;    // placeholders before the decimal point
    bool thousands = false;   // a ',' anywhere
    bool scientific = false;  // E+ E- e+ e-
    int forcedIntegers = 0;   // integer places shown even when zero
    int forcedDecimals = 0;   // decimal places shown even when zero
};

SectionLayout ScanSection(std::string_view s) {
    SectionLayout layout;
    int firstZero = -1;
    int lastZeroEnd = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        switch (s[i]) {
            case '#': ++layout.digitCount; break;
            case '0':
                if (firstZero < 0) firstZero = layout.digitCount;
                lastZeroEnd = ++layout.digitCount;
                break;
            case '.':
                if (layout.decimalIndex < 0) layout.decimalIndex = layout.digitCount;
                break;
            case ',': layout.thousands = true; break;
            case 'e':
            case 'E':
                if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
                    layout.scientific = true;
                    ++i;
                    while (i + 1 < s.size() && s[i + 1] == '0') ++i;  // exponent digits are no placeholders
                }
                break;
            case '\'':
            case '"': {
                const size_t close = s.find(s[i], i + 1);
                i = close == std::string_view::npos ? s.size() : close;
                break;
            }
            default: break;
        }
    }
    if (layout.decimalIndex < 0) layout.decimalIndex = layout.digitCount;
    layout.forcedIntegers = firstZero < 0 ? 0 : std::max(0, layout.decimalIndex - firstZero);
    layout.forcedDecimals = std::max(0, lastZeroEnd - layout.decimalIndex);
    return layout;
}

// Walks one section and writes the digits of `d` into its placeholders. A
// place counts down from the number of integer places to 1 at the units,
// then 0, -1 … through the decimals; the decimal separator is written only
// in front of a decimal digit that is actually shown.
class PictureWriter {
public:
    PictureWriter(const DecimalForm& d, const SectionLayout& layout, const TFormatSettings& settings)
        : FDigits(d.digits), FLayout(layout), FSettings(settings) {
        if (layout.scientific) {
            FPlace = layout.decimalIndex;
            FExponent = d.digits.empty() ? 0 : d.exponent - layout.decimalIndex;
            return;
        }
        FDelta = d.exponent - layout.decimalIndex;
        FPlace = FDelta > 0 ? d.exponent : layout.decimalIndex;
    }

    AnsiString Write(std::string_view s, bool minus) {
        if (minus) FOut.push_back('-');
        for (size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            switch (c) {
                case '0':
                case '#': PutPlaceholder(); break;
                case '.':
                case ',': break;
                case '\'':
                case '"': {
                    size_t close = s.find(c, i + 1);
                    if (close == std::string_view::npos) close = s.size();
                    FOut.append(s.substr(i + 1, close - i - 1));
                    i = close;
                    break;
                }
                case 'e':
                case 'E':
                    if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
                        i = PutExponent(s, i);
                        break;
                    }
                    FOut.push_back(c);
                    break;
                default: FOut.push_back(c); break;
            }
        }
        return FOut;
    }

private:
    void PutPlaceholder() {
        if (FDelta < 0) {  // an integer place left of the value's first digit
            ++FDelta;
            if (FPlace <= FLayout.forcedIntegers) PutDigit('0');
            else --FPlace;
            return;
        }
        // The first placeholder takes every integer digit the format has
        // no place for.
        for (; FDelta > 0; --FDelta) NextDigit();
        NextDigit();
    }

    void NextDigit() {
        if (FIndex < FDigits.size()) {
            PutDigit(FDigits[FIndex++]);
            return;
        }
        if (FPlace <= -FLayout.forcedDecimals) {
            --FPlace;
            return;
        }
        PutDigit('0');
    }

    void PutDigit(char digit) {
        if (FPlace == 0) FOut.push_back(FSettings.DecimalSeparator);
        FOut.push_back(digit);
        --FPlace;
        if (FLayout.thousands && FPlace > 1 && FPlace % 3 == 0) FOut.push_back(FSettings.ThousandSeparator);
    }

    // E+00: the sign always; E-00: only a minus; the zeros give the least
    // number of exponent digits (at most four).
    size_t PutExponent(std::string_view s, size_t i) {
        FOut.push_back(s[i]);
        const bool alwaysSign = s[i + 1] == '+';
        i += 1;
        int minDigits = 0;
        while (i + 1 < s.size() && s[i + 1] == '0') {
            ++i;
            ++minDigits;
        }
        if (FExponent < 0) FOut.push_back('-');
        else if (alwaysSign) FOut.push_back('+');
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%0*d", std::min(minDigits, 4), std::abs(FExponent));
        FOut += buffer;
        return i;
    }

    const std::string& FDigits;
    const SectionLayout& FLayout;
    const TFormatSettings& FSettings;
    size_t FIndex = 0;
    int FPlace = 0;
    int FDelta = 0;
    int FExponent = 0;
    AnsiString FOut;
};

}  // namespace

AnsiString FloatToStr(long double value, const TFormatSettings& settings) { return GeneralText(value, 15, settings); }

AnsiString FloatToStr(long double value) { return FloatToStr(value, FormatSettings); }

// Sections: positive;negative;zero. A missing or empty section falls back
// to the first, which alone writes a minus sign; a value that rounds to
// zero in its section is written by the zero section.
AnsiString FormatFloat(const AnsiString& format, long double value, const TFormatSettings& settings) {
    if (format.empty() || !std::isfinite(value)) return FloatToStr(value, settings);
    const std::vector<std::string_view> sections = SplitSections(format);
    auto pick = [&](size_t index) { return index < sections.size() && !sections[index].empty() ? index : 0; };
    size_t section = pick(value > 0 ? 0 : value < 0 ? 1 : 2);
    SectionLayout layout = ScanSection(sections[section]);
    DecimalForm d = layout.scientific ? ToDecimal(value, layout.digitCount, 9999)
                                      : ToDecimal(value, kExtendedDigits, layout.digitCount - layout.decimalIndex);
    if (!layout.scientific && d.exponent > kExtendedDigits) return FloatToStr(value, settings);
    if (d.digits.empty() && section != pick(2)) {
        section = pick(2);
        layout = ScanSection(sections[section]);
    }
    const bool minus = d.negative && section == 0;
    return PictureWriter(d, layout, settings).Write(sections[section], minus);
}

AnsiString FormatFloat(const AnsiString& format, long double value) {
    return FormatFloat(format, value, FormatSettings);
}

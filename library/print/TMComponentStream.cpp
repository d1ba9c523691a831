/*
 * Writes and reads component properties in a binary form where a type byte precedes each value and
 * numbers are stored lowest byte first. The writer appends to FOut and picks the shortest form
 * that holds an integer or text. The reader moves FPos through FData, checks the remaining length
 * before it takes bytes, and builds a TMStreamValue that may contain further values. The Stream
 * functions at the end convert such a value to the type a property needs. Whatever does not fit
 * raises EReadError.
 */
#include "library/print/TMComponentStream.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Lists inside lists: a component's properties never nest deeper.
constexpr int MaxDepth = 16;

// One row of a name table; the same rows serve both directions, name to number and number to name.
struct TNamedValue {
    const char* Name;
    int Value;
};

// Plain colors keep red in the lowest byte and blue in the third, so clRed is 0x0000FF. The
// entries with the top bit set are system colors, numbered in the low bits. They need the cast
// because the literal does not fit an int, and they are negative as such: clBtnFace is
// -2147483633.
constexpr TNamedValue Colors[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", static_cast<int>(0x80000000)},
    {"clBackground", static_cast<int>(0x80000001)},
    {"clActiveCaption", static_cast<int>(0x80000002)},
    {"clInactiveCaption", static_cast<int>(0x80000003)},
    {"clMenu", static_cast<int>(0x80000004)},
    {"clWindow", static_cast<int>(0x80000005)},
    {"clWindowFrame", static_cast<int>(0x80000006)},
    {"clMenuText", static_cast<int>(0x80000007)},
    {"clWindowText", static_cast<int>(0x80000008)},
    {"clCaptionText", static_cast<int>(0x80000009)},
    {"clActiveBorder", static_cast<int>(0x8000000A)},
    {"clInactiveBorder", static_cast<int>(0x8000000B)},
    {"clAppWorkSpace", static_cast<int>(0x8000000C)},
    {"clHighlight", static_cast<int>(0x8000000D)},
    {"clHighlightText", static_cast<int>(0x8000000E)},
    {"clBtnFace", static_cast<int>(0x8000000F)},
    {"clBtnShadow", static_cast<int>(0x80000010)},
    {"clGrayText", static_cast<int>(0x80000011)},
    {"clBtnText", static_cast<int>(0x80000012)},
    {"clInactiveCaptionText", static_cast<int>(0x80000013)},
    {"clBtnHighlight", static_cast<int>(0x80000014)},
    {"cl3DDkShadow", static_cast<int>(0x80000015)},
    {"cl3DLight", static_cast<int>(0x80000016)},
    {"clInfoText", static_cast<int>(0x80000017)},
    {"clInfoBk", static_cast<int>(0x80000018)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
};

constexpr TNamedValue Charsets[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129},    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},        {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// The array size is deduced, so one search serves tables of different length. When no row has the
// value, the result is false and ident keeps its old content.
template <size_t N>
bool ToIdent(const TNamedValue (&table)[N], int value, std::string& ident) {
    for (const auto& entry : table)
        if (entry.Value == value) {
            ident = entry.Name;
            return true;
        }
    return false;
}

template <size_t N>
bool FromIdent(const TNamedValue (&table)[N], std::string_view ident, int& value) {
    // Lengths are compared first because the comparison looks at no more than ident.size()
    // characters: without that test "clB" would match clBlack. It also keeps the call within the
    // view, which need not end in a zero. Case is ignored.
    for (const auto& entry : table)
        if (ident.size() == std::strlen(entry.Name) && strncasecmp(ident.data(), entry.Name, ident.size()) == 0) {
            value = entry.Value;
            return true;
        }
    return false;
}

bool PlainAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

bool ColorToIdent(int color, std::string& ident) { return ToIdent(Colors, color, ident); }
bool IdentToColor(std::string_view ident, int& color) { return FromIdent(Colors, ident, color); }
bool CharsetToIdent(int charset, std::string& ident) { return ToIdent(Charsets, charset, ident); }
bool IdentToCharset(std::string_view ident, int& charset) { return FromIdent(Charsets, ident, charset); }

// ---- writer ---------------------------------------------------------------

void TMStreamWriter::Little(uint64_t value, int bytes) {
    // Shifting makes the byte order independent of the machine: 0x0102 in two bytes is written 02
    // 01. Higher bytes are dropped, which is what shortens a negative number correctly, -2 in one
    // byte being FE.
    for (int i = 0; i < bytes; ++i) FOut.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void TMStreamWriter::ShortText(std::string_view text) {
    // The length has a single byte, so longer text is cut to 255 to keep the length and the bytes
    // that follow in step.
    const size_t length = std::min<size_t>(text.size(), 255);
    Byte(static_cast<uint8_t>(length));
    FOut.append(text.substr(0, length));
}

void TMStreamWriter::Integer(long long value) {
    // The smallest signed width that holds the value wins: 127 takes one byte, 128 already two (80
    // 00), because the reader extends the sign.
    if (value >= -128 && value <= 127) {
        Byte(vaInt8);
        Little(static_cast<uint64_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        Byte(vaInt16);
        Little(static_cast<uint64_t>(value), 2);
    } else if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
        Byte(vaInt32);
        Little(static_cast<uint64_t>(value), 4);
    } else {
        Byte(vaInt64);
        Little(static_cast<uint64_t>(value), 8);
    }
}

void TMStreamWriter::Ident(std::string_view ident) {
    Byte(vaIdent);
    ShortText(ident);
}

void TMStreamWriter::Text(const AnsiString& text) {
    // Text beyond ASCII is stored as UTF-8, so its bytes do not depend on an ANSI code page. Pure
    // ASCII is the same in both and needs no conversion.
    if (!PlainAscii(text)) {
        const std::string utf8 = AnsiToUtf8(text);
        Byte(vaUTF8String);
        // The length counts the converted bytes, which can be more than the characters of the ANSI
        // text.
        Little(utf8.size(), 4);
        FOut += utf8;
        return;
    }
    // Up to 255 characters need only a one-byte length; from 256 on the four-byte form is used, so
    // ShortText cuts nothing here.
    if (text.size() <= 255) {
        Byte(vaString);
        ShortText(text);
        return;
    }
    Byte(vaLString);
    Little(text.size(), 4);
    FOut += text;
}

void TMStreamWriter::Extended(long double value) {
    static_assert(sizeof(long double) >= 10, "80-bit extended values expected");
    Byte(vaExtended);
    unsigned char bytes[sizeof(long double)] = {};
    // In memory an 80-bit extended number is usually padded to 12 or 16 bytes. Its value lies in
    // the first ten, and only those are written, so padding does not reach the stream.
    std::memcpy(bytes, &value, sizeof value);
    FOut.append(reinterpret_cast<const char*>(bytes), 10);
}

void TMStreamWriter::Set(const std::vector<std::string>& idents) {
    Byte(vaSet);
    for (const auto& ident : idents) ShortText(ident);
    // The empty text ends the set, so an empty ident in the list would make the reader stop early.
    ShortText("");
}

void TMStreamWriter::Binary(std::string_view bytes) {
    Byte(vaBinary);
    Little(bytes.size(), 4);
    FOut.append(bytes);
}

// ---- reader ---------------------------------------------------------------

void TMStreamReader::Fail(const std::string& why) {
    // The functions at the end of the file call this where a return would stand, so it must always
    // throw.
    throw EReadError(AnsiToUnicode(AnsiString("Stream read error: ") + why));
}

std::string_view TMStreamReader::Take(size_t count) {
    // Comparing with what is left, rather than adding count to FPos, cannot wrap around for a huge
    // length. It relies on FPos never passing the end.
    if (count > FData.size() - FPos) Fail("unexpected end of stream");
    const std::string_view part = FData.substr(FPos, count);
    FPos += count;
    return part;
}

uint8_t TMStreamReader::PeekByte() const {
    // Indexing does no check of its own, so an empty rest has to be caught first.
    if (AtEnd()) Fail("unexpected end of stream");
    return static_cast<uint8_t>(FData[FPos]);
}

uint8_t TMStreamReader::ReadByte() { return static_cast<uint8_t>(Take(1)[0]); }

uint64_t TMStreamReader::Little(int bytes) {
    const std::string_view part = Take(static_cast<size_t>(bytes));
    uint64_t value = 0;
    // Each byte is made unsigned before it is widened; a negative char would otherwise fill all
    // higher bits with ones.
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(static_cast<uint8_t>(part[i])) << (8 * i);
    return value;
}

void TMStreamReader::ReadSignature() {
    if (Take(4) != "TPF0") Fail("invalid stream format");
}

std::string TMStreamReader::ReadShortText() {
    const uint8_t length = ReadByte();
    return std::string(Take(length));
}

bool TMStreamReader::EndOfList() {
    // The end mark is consumed only when it is there. Any other byte stays, since it is the type
    // of the next value, so callers can ask before each item.
    if (PeekByte() != vaNull) return false;
    ++FPos;
    return true;
}

void TMStreamReader::ExpectType(TMValueType type) {
    if (ReadByte() != type) Fail("invalid property value");
}

TMStreamValue TMStreamReader::ReadValue() { return ReadValueAt(0); }

TMStreamValue TMStreamReader::ReadValueAt(int depth) {
    // The outermost value has depth 0, so sixteen lists may surround a value and a seventeenth
    // level is refused. This bounds the recursion when a damaged stream opens list after list.
    if (depth > MaxDepth) Fail("lists nested too deep");
    TMStreamValue value;
    value.Type = static_cast<TMValueType>(ReadByte());
    switch (value.Type) {
        case vaNull:
        // For these the type byte is the whole value, so nothing more is read.
        case vaFalse:
        case vaTrue:
        case vaNil: break;
        case vaList:
            while (!EndOfList()) value.Items.push_back(ReadValueAt(depth + 1));
            break;
        // The cast to the signed type of the same width restores the sign: FE becomes -2, not 254.
        // The wider cases do the same.
        case vaInt8: value.Int = static_cast<int8_t>(Little(1)); break;
        case vaInt16: value.Int = static_cast<int16_t>(Little(2)); break;
        case vaInt32: value.Int = static_cast<int32_t>(Little(4)); break;
        case vaInt64: value.Int = static_cast<long long>(Little(8)); break;
        case vaExtended: {
            const std::string_view bytes = Take(10);
            // The stream has ten bytes but the variable is larger; zeros fill the padding.
            unsigned char raw[sizeof(long double)] = {};
            std::memcpy(raw, bytes.data(), 10);
            std::memcpy(&value.Float, raw, sizeof value.Float);
            break;
        }
        case vaDouble:
        // A date is stored like a double, and only the type tells them apart.
        case vaDate: {
            const uint64_t bits = Little(8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            value.Float = d;
            break;
        }
        case vaSingle: {
            const uint32_t bits = static_cast<uint32_t>(Little(4));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            value.Float = f;
            break;
        }
        // Currency is a signed 64-bit count of ten-thousandths: 12345 stands for 1.2345.
        case vaCurrency: value.Float = static_cast<long double>(static_cast<long long>(Little(8))) / 10000.0L; break;
        case vaString: value.Text = ReadShortText(); break;
        case vaIdent: value.Text = ReadShortText(); break;
        case vaLString: {
            const uint64_t length = Little(4);
            value.Text = std::string(Take(length));
            break;
        }
        case vaUTF8String: {
            const uint64_t length = Little(4);
            value.Text = Utf8ToAnsi(Take(length));
            break;
        }
        case vaWString: {
            const uint64_t length = Little(4);
            // The length counts 16-bit units, two bytes each. Dividing the rest avoids an
            // overflow, and checking up front stops a false length before the text grows.
            if (length > (FData.size() - FPos) / 2) Fail("unexpected end of stream");
            std::u16string text;
            for (uint64_t i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(Little(2)));
            value.Text = UnicodeToAnsi(text);
            break;
        }
        case vaBinary: {
            const uint64_t length = Little(4);
            value.Binary = std::string(Take(length));
            break;
        }
        case vaSet:
            for (;;) {
                std::string ident = ReadShortText();
                // Leaves the endless loop, not the switch. The names become vaIdent items, so a
                // set is read like a list of identifiers.
                if (ident.empty()) break;
                TMStreamValue item;
                item.Type = vaIdent;
                item.Text = ident;
                value.Items.push_back(std::move(item));
            }
            break;
        default: Fail("unknown value type " + std::to_string(static_cast<int>(value.Type)));
    }
    // Infinities, NaN and numbers beyond the range of a double are refused, so later narrowing to
    // double cannot overflow: an extended 1e400 fails here. Currency is left out because its range
    // is far smaller.
    if ((value.Type == vaExtended || value.Type == vaDouble || value.Type == vaSingle || value.Type == vaDate) &&
        (!std::isfinite(value.Float) || std::fabs(value.Float) > std::numeric_limits<double>::max()))
        Fail("invalid floating-point value");
    return value;
}

int StreamInteger(const TMStreamValue& value) {
    if (value.IsInteger()) {
        // Values are held in 64 bits, so the range is checked before narrowing instead of letting
        // the number wrap.
        if (value.Int < std::numeric_limits<int32_t>::min() || value.Int > std::numeric_limits<int32_t>::max())
            TMStreamReader::Fail("integer out of range");
        return static_cast<int>(value.Int);
    }
    int named = 0;
    // Numeric properties may be stored by name: "clRed" gives 255 and "EASTEUROPE_CHARSET" 238.
    // The order of the lookups does not matter, as no name is in both tables.
    if (value.Type == vaIdent && (IdentToColor(value.Text, named) || IdentToCharset(value.Text, named))) return named;
    TMStreamReader::Fail("invalid property value");
}

bool StreamBoolean(const TMStreamValue& value) {
    // Only the two boolean types count; an integer 0 or 1 is refused.
    if (value.Type == vaTrue) return true;
    if (value.Type == vaFalse) return false;
    TMStreamReader::Fail("invalid property value");
}

long double StreamFloat(const TMStreamValue& value) {
    // Whole numbers may arrive as integers, and the 64-bit significand of an extended number holds
    // each of them exactly.
    if (value.IsInteger()) return static_cast<long double>(value.Int);
    if (value.Type == vaExtended || value.Type == vaDouble || value.Type == vaSingle || value.Type == vaCurrency ||
        value.Type == vaDate)
        return value.Float;
    TMStreamReader::Fail("invalid property value");
}

AnsiString StreamText(const TMStreamValue& value) {
    if (value.IsText()) return value.Text;
    TMStreamReader::Fail("invalid property value");
}

std::string StreamIdent(const TMStreamValue& value) {
    // A string with the same letters is not accepted, so callers can rely on having read a real
    // identifier.
    if (value.Type == vaIdent) return value.Text;
    TMStreamReader::Fail("invalid property value");
}

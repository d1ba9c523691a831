#pragma once
// The binary component stream, the form in which components (bands among
// them) are stored in band project files and forms: the signature "TPF0",
// then per component an optional flags prefix, its class name and name as
// short texts (a length byte and the bytes), its properties, the end of
// its property list (a zero byte), its children and another zero byte.
//
// A property is its name as a short text followed by one value, which
// begins with a value-type byte: lists, integers of 1, 2, 4 or 8 bytes,
// 80-bit extended and 64-bit double values, short and long 8-bit texts,
// UTF-16 and UTF-8 texts, identifiers (enumerations, colours and character
// sets by name), false and true, binary data with a 32-bit length, sets (a
// list of identifiers), nil and collections (a list of items, each a list
// of properties, optionally led by an order value). Integers are little
// endian. The writer chooses the smallest integer form and writes 8-bit
// texts as 8-bit texts when they are plain ASCII, else as UTF-8.
//
// The reader refuses with EReadError anything that does not follow the
// form: an unknown value type, a length beyond the data, lists nested
// deeper than any component needs, a float that is not a number. It never
// reads past the end of its data.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"
#include "platform/Text.h"

BRL_PLATFORM_EXCEPTION(EReadError, Exception)

enum TMValueType : uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21,
};

// One value as read. Texts are the system's 8-bit text; a set's or a
// list's items are in Items.
struct TMStreamValue {
    TMValueType Type = vaNull;
    long long Int = 0;
    long double Float = 0;
    AnsiString Text;
    std::string Binary;
    std::vector<TMStreamValue> Items;

    bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64; }
    bool IsText() const { return Type == vaString || Type == vaLString || Type == vaWString || Type == vaUTF8String; }
};

class TMStreamWriter {
public:
    void Signature() { FOut += "TPF0"; }
    void ShortText(std::string_view text);
    void PropertyName(std::string_view name) { ShortText(name); }
    void Integer(long long value);
    void Boolean(bool value) { Byte(value ? vaTrue : vaFalse); }
    void Ident(std::string_view ident);
    void Text(const AnsiString& text);
    void Extended(long double value);
    void Set(const std::vector<std::string>& idents);
    void Binary(std::string_view bytes);
    void ListBegin() { Byte(vaList); }
    void CollectionBegin() { Byte(vaCollection); }
    void EndOfList() { Byte(vaNull); }
    const std::string& Bytes() const { return FOut; }

private:
    void Byte(uint8_t b) { FOut.push_back(static_cast<char>(b)); }
    void Little(uint64_t value, int bytes);
    std::string FOut;
};

class TMStreamReader {
public:
    explicit TMStreamReader(std::string_view data) : FData(data) {}

    bool AtEnd() const { return FPos >= FData.size(); }
    uint8_t PeekByte() const;
    uint8_t ReadByte();
    void ReadSignature();
    std::string ReadShortText();
    // The next value, lists and sets with their items; a collection is
    // refused here (its reader reads it item by item).
    TMStreamValue ReadValue();
    // True, and the end marker consumed, at the end of a list.
    bool EndOfList();
    void ExpectType(TMValueType type);
    size_t Position() const { return FPos; }

    [[noreturn]] static void Fail(const std::string& why);

private:
    TMStreamValue ReadValueAt(int depth);
    uint64_t Little(int bytes);
    std::string_view Take(size_t count);

    std::string_view FData;
    size_t FPos = 0;
};

// The value as a 32-bit integer (integers, and the colour and character-set
// identifiers); EReadError otherwise or out of range.
int StreamInteger(const TMStreamValue& value);
bool StreamBoolean(const TMStreamValue& value);
long double StreamFloat(const TMStreamValue& value);
AnsiString StreamText(const TMStreamValue& value);
std::string StreamIdent(const TMStreamValue& value);

// Colours and character sets have names in the stream when they are among
// the platform's named ones.
bool ColorToIdent(int color, std::string& ident);
bool IdentToColor(std::string_view ident, int& color);
bool CharsetToIdent(int charset, std::string& ident);
bool IdentToCharset(std::string_view ident, int& charset);

// The backup file's blocks: the block header line, the escaping of block
// data, and the definitions and row lines inside a block.
#include "library/data/TMBackup.h"
#include "library/data/TMCustomDataSet.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMStrBuffer.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"

namespace {

// Turns data set rows into the bytes of a block and back. For storing, StoreFieldDefinitions and
// StoreValues build text lines in FLine; EncodeBlock works from FPlain to FEscaped and yields the
// size and XOR that a block header line carries. For reading, ParseBlockHeader recovers those two
// numbers, DecodeBlock checks them while rebuilding FPlain, and the restore methods walk FPlain
// with one shared position. RestoreFieldDefinitions has to come first, then MapFields and
// ValuesReadable, and only then RestoreValues, which relies on both.
constexpr char BlockMarker = '\x01';
// Two escape layers exist. This one covers the whole block, so that an encoded block holds no 0x01
// that could pass for a header line. CharEscape works inside a value's text, so that a stored
// 0x04, 0x05, CR or LF is not taken for row structure.
constexpr char Escape = '\x02';
constexpr char CharEscape = '\x03';
constexpr char Separator = '\x04';
constexpr char NullValue = '\x05';
constexpr int DBDecimalsMin = 0;
constexpr int DBDecimalsMax = 12;

char TypeLetter(TMFieldType type) {
    switch (type) {
        case mftInteger: return 'I';
        case mftFloat: return 'F';
        case mftExtended: return 'X';
        case mftDateTime: return 'D';
        // Types without a letter of their own are stored as strings, and LetterType reads them
        // back as mftString.
        default: return 'S';
    }
}

bool LetterType(char letter, TMFieldType& type) {
    switch (letter) {
        case 'S':
        case 's': type = mftString; return true;
        case 'I':
        case 'i': type = mftInteger; return true;
        case 'F':
        case 'f': type = mftFloat; return true;
        case 'X':
        case 'x': type = mftExtended; return true;
        case 'D':
        case 'd': type = mftDateTime; return true;
        default: return false;
    }
}

bool IsLineEnd(uint8_t c) { return c == '\r' || c == '\n'; }

// CR LF, LF CR, or a single CR or LF.
void SkipLineEnd(const uint8_t* data, int length, int& position) {
    if (position >= length || !IsLineEnd(data[position])) return;
    const uint8_t first = data[position++];
    // Only a different second byte belongs to the same line end. Two equal bytes, such as LF LF,
    // are two line ends with an empty row between them, so the second must stay for the next read.
    if (position < length && IsLineEnd(data[position]) && data[position] != first) ++position;
}

bool ReadHex(const AnsiString& text, size_t start, int digits, uint32_t& value) {
    // Checked before any digit is read. On every failure the caller's value stays as it was.
    if (start + static_cast<size_t>(digits) > text.size()) return false;
    bool ok = true;
    uint32_t result = 0;
    for (int i = 0; i < digits; ++i)
        result = result * 16 + static_cast<uint32_t>(TxTools::Char2Hex(text[start + i], ok));
    if (!ok) return false;
    value = result;
    return true;
}

// 0 .. 15, or -1 for a byte that is no hexadecimal digit.
int HexDigit(uint8_t c) {
    bool ok = true;
    const int value = TxTools::Char2Hex(static_cast<char>(c), ok);
    return ok ? value : -1;
}

// A value's text with every character below 16 written as 0x03 and a hex digit.
void AddValueText(TMStrBuffer& line, const AnsiString& text) {
    for (char c : text) {
        const auto code = static_cast<uint8_t>(c);
        if (code >= 16) {
            line.AddChar(c);
            continue;
        }
        line.AddChar(CharEscape);
        // One digit is enough because code is below 16: a tab (9) becomes 0x03 and '9', and a line
        // feed (10) becomes 0x03 and the digit for ten.
        line.AddChar(TxTools::Hex2Char(code, true));
    }
}

// A value's text read as its definition's type.
struct TypedValue {
    int Int = 0;
    double Float = 0;
    long double Extended = 0;
    TDateTime DateTime = 0;
};

// False for a text the type cannot read (only dates can fail): the block
// that holds it is damaged, however good its checksums are.
bool ParseValue(TMFieldType type, const AnsiString& text, TypedValue& value) {
    try {
        switch (type) {
            // Text that is no valid integer gives 0 here, not a failure.
            case mftInteger: value.Int = TMBackup::ParseDecimal(text, 0); return true;
            case mftFloat: value.Float = TfTools::FromDBField(text).Value(); return true;
            case mftExtended: value.Extended = TxfTools::FromDBField(text).Value(); return true;
            case mftDateTime:
                value.DateTime = TdtTools::FromString(text, TdtTools::fmtDateTimeCompressed).Value();
                return true;
            // Strings need no parsing; StoreValue uses the text itself.
            default: return true;
        }
    } catch (const Exception&) {
        return false;
    }
}

// The setter is chosen by the type recorded in the backup, not by the target field's own type,
// which may differ if the data set has changed since.
void StoreValue(TMField* target, TMFieldType type, bool isNull, const AnsiString& text) {
    if (isNull) {
        target->SetNull();
        return;
    }
    TypedValue value;
    // The block was checked before its first row was stored.
    if (!ParseValue(type, text, value)) throw EMDataError(EMDataError::BackupBlockUnreadable, "");
    switch (type) {
        case mftInteger: target->SetAsInteger(value.Int); return;
        case mftFloat: target->SetAsFloat(value.Float); return;
        case mftExtended: target->SetAsExtended(value.Extended); return;
        case mftDateTime: target->SetAsDateTime(value.DateTime); return;
        default: target->SetAsString(text); return;
    }
}

// One value of a row line from `position`, its escapes undone; stops at the
// separator or line end after it.
void ReadValueText(const uint8_t* data, int length, int& position, bool& isNull, AnsiString& text) {
    isNull = false;
    text.clear();
    while (position < length && data[position] != Separator && !IsLineEnd(data[position])) {
        const char c = static_cast<char>(data[position++]);
        if (c == NullValue) {
            isNull = true;
            // The marker only sets the flag. Reading goes on to the separator or line end, so the
            // position is right for the next value even if text follows the marker.
            continue;
        }
        int code = -1;
        // The digit is only looked at here. If it is not hexadecimal, 0x03 is kept as text and the
        // next round reads that byte on its own, so it can still act as a separator or line end.
        if (c == CharEscape && position < length) code = HexDigit(data[position]);
        if (code < 0) {
            text += c;  // no escape: the byte stands for itself
            continue;
        }
        text += static_cast<char>(code);
        ++position;
    }
}

// The members of one value the field-value event sees.
struct ValueMembers {
    AnsiString String;
    int Int = 0;
    double Float = 0;
    long double Extended = 0;
    TDateTime DateTime = 0;
};

// Sets only the member that matches the type. StoreValues keeps one ValueMembers for a whole row,
// so the other members may still hold an earlier field's value.
void ReadField(const TMField* field, TMFieldType type, ValueMembers& value) {
    switch (type) {
        case mftInteger: value.Int = field->GetAsInteger(); return;
        case mftFloat: value.Float = field->GetAsFloat(); return;
        case mftExtended: value.Extended = field->GetAsExtended(); return;
        case mftDateTime: value.DateTime = field->GetAsDateTime(); return;
        default: value.String = field->GetAsString(); return;
    }
}

AnsiString ValueText(TMFieldType type, const ValueMembers& value) {
    switch (type) {
        case mftInteger: return IntToStr(value.Int);
        case mftFloat: return TfTools(value.Float).ToDBField(DBDecimalsMin, DBDecimalsMax);
        case mftExtended: return TxfTools(value.Extended).ToDBField(DBDecimalsMin, DBDecimalsMax);
        case mftDateTime: return TdtTools(value.DateTime).ToString(TdtTools::fmtDateTimeCompressed);
        default: return value.String;
    }
}

}  // namespace

// Accepts an optional sign and decimal digits, nothing else: no blanks, no empty text, no lone
// sign. Anything else, or a number outside the int range, gives ADefault.
int TMBackup::ParseDecimal(const AnsiString& AText, int ADefault) {
    const bool negative = !AText.empty() && AText[0] == '-';
    size_t i = (!AText.empty() && (AText[0] == '-' || AText[0] == '+')) ? 1 : 0;
    if (i >= AText.size()) return ADefault;
    long long value = 0;
    for (; i < AText.size(); ++i) {
        if (AText[i] < '0' || AText[i] > '9') return ADefault;
        value = value * 10 + (AText[i] - '0');
        // Checked after each digit, so value cannot overflow however long the text is. The limit
        // is one above the largest int to let "-2147483648" through; without the minus sign the
        // same digits are refused after the loop.
        if (value > 2147483648LL) return ADefault;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return ADefault;
    return static_cast<int>(value);
}

AnsiString TMBackup::ValidateDataType(const AnsiString& ADataType) {
    AnsiString name;
    for (char c : TxTools(Trim(ADataType)).NoPl()) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (allowed) name += c;
    }
    // A leading digit gets an underscore in front: "2nd list" loses its blank and becomes
    // "_2ndlist". The result is empty if no allowed character is left.
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.insert(0, 1, '_');
    return name;
}

// ---- Block header line ----

void TMBackup::WriteBlockHeader(int ABlockNo, const AnsiString& ABlockType, int ADataSize, uint8_t ADataXor) {
    // Layout by position: marker at 0, block number at 1 to 8, data size at 9 to 16, data XOR at
    // 17 and 18, block type from 19, then two checksum digits. ParseBlockHeader reads these fixed
    // positions, so both must change together.
    AnsiString line(1, BlockMarker);
    line += TxTools::FromHexN(static_cast<uint32_t>(ABlockNo), 8, true);
    line += TxTools::FromHexN(static_cast<uint32_t>(ADataSize), 8, true);
    line += TxTools::FromHexN(ADataXor, 2, true);
    line += ABlockType;
    // Covers everything before it, the marker included.
    uint8_t checksum = 0;
    for (char c : line) checksum ^= static_cast<uint8_t>(c);
    line += TxTools::FromHexN(checksum, 2, true);
    DoWriteLine(line, "\r\n");
}

// The output parameters are filled as the fields are read, so they mean something only when the
// result is true.
bool TMBackup::ParseBlockHeader(const AnsiString& ALine, int& ABlockNo, AnsiString& ABlockType, int& ADataSize,
                                uint8_t& ADataXor) {
    // Trimmed on the right only, because Trim counts the 0x01 marker as a blank and would remove
    // it.
    const AnsiString line = TrimRight(ALine);
    // The length test also keeps size() - 2 from wrapping around.
    if (line.size() < 3 || line[0] != BlockMarker) return false;
    const size_t checksumAt = line.size() - 2;
    uint8_t checksum = 0;
    for (size_t i = 0; i < checksumAt; ++i) checksum ^= static_cast<uint8_t>(line[i]);

    uint32_t value = 0;
    if (!ReadHex(line, 1, 8, value)) return false;
    ABlockNo = static_cast<int>(value);
    if (!ReadHex(line, 9, 8, value)) return false;
    ADataSize = static_cast<int>(value);
    if (!ReadHex(line, 17, 2, value)) return false;
    ADataXor = static_cast<uint8_t>(value);
    // A line of 19 or 20 characters gets past the reads above with its checksum overlapping the
    // XOR field. Without this test the length below would wrap around. At exactly 19 the block
    // type is empty.
    if (checksumAt < 19) return false;
    ABlockType = line.substr(19, checksumAt - 19);
    return ReadHex(line, checksumAt, 2, value) && value == checksum;
}

// ---- Escaping ----

int TMBackup::EncodeBlock(int APlainSize, uint8_t& ADataXor) {
    const uint8_t* source = FPlain.data();
    int size = APlainSize;
    if (OnCodeBlock) {
        // Goes in as the plain size and comes back as the number of bytes the coder produced.
        int coded = APlainSize;
        OnCodeBlock(this, mbcEncode, FCoded.data(), coded, FPlain.data(), APlainSize);
        // A coder that overran its buffer has already done its harm; one that
        // reports more than its buffer holds must not make us read past it.
        if (coded < 0 || coded > FCodedCapacity) throw EMDataError(EMDataError::BackupNoPlaceForValues, "");
        source = FCoded.data();
        size = coded;
    }
    ADataXor = 0;
    int out = 0;
    for (int i = 0; i < size; ++i) {
        const uint8_t c = source[i];
        // Taken over the coded bytes before escaping; DecodeBlock computes it over the same bytes
        // after undoing the escapes.
        ADataXor ^= c;
        if (c > 2) {
            FEscaped[out++] = c;
            continue;
        }
        FEscaped[out++] = Escape;
        // Byte 0x01 becomes 0x02 and '1'. If every byte needs this, the output is twice as long as
        // the input, and FEscaped must have room for it.
        FEscaped[out++] = static_cast<uint8_t>('0' + c);
    }
    return out;
}

// Undoes the escapes, checks the XOR and then runs the coder, the reverse of EncodeBlock.
// APlainSize stays 0 unless the result is true.
bool TMBackup::DecodeBlock(int AEscapedSize, uint8_t ADataXor, int& APlainSize) {
    APlainSize = 0;
    uint8_t* target = OnCodeBlock ? FCoded.data() : FPlain.data();
    const int capacity = OnCodeBlock ? FCodedCapacity : FBlockSize;
    uint8_t checksum = 0;
    int out = 0;
    for (int i = 0; i < AEscapedSize; ++i) {
        uint8_t c = FEscaped[i];
        if (c == Escape) {
            // An escape as the last byte means the data was cut in the middle of a pair.
            if (++i >= AEscapedSize) return false;
            const uint8_t digit = FEscaped[i];
            if (digit < '0' || digit > '2') return false;
            c = static_cast<uint8_t>(digit - '0');
        }
        // Tested before each write, since a damaged size could otherwise run past the target
        // buffer.
        if (out >= capacity) return false;
        target[out++] = c;
        checksum ^= c;
    }
    // Damaged data never reaches the coder.
    if (checksum != ADataXor) return false;
    if (!OnCodeBlock) {
        APlainSize = out;
        return true;
    }
    int plain = out;
    OnCodeBlock(this, mbcDecode, FPlain.data(), plain, FCoded.data(), out);
    if (plain < 0 || plain > FBlockSize) return false;
    APlainSize = plain;
    return true;
}

// ---- Definitions and rows ----

void TMBackup::StoreFieldDefinitions(const AnsiString& ADataType, TMCustomDataSet* ADataSet, int& ADefCount) {
    ADefCount = 0;
    FLine->Clear();
    const int fieldCount = ADataSet->GetFieldCount();
    // The loop has no upper bound: past the last field the name starts out empty, which ends it
    // unless the event supplies one. The event can thus add definitions after the data set's own
    // fields, and a blank name ends the list early.
    for (int index = 0;; ++index) {
        TMFieldType type = mftString;
        AnsiString name;
        if (index < fieldCount) {
            const TMField* field = ADataSet->GetFields()->GetFields(index);
            type = field->GetDataType();
            name = field->GetFieldName();
        }
        if (OnStoreFieldDefinition) OnStoreFieldDefinition(this, ADataType, ADataSet, index, type, name);
        if (Trim(name).empty()) break;
        if (index > 0) FLine->AddChar(Separator);
        FLine->AddChar(TypeLetter(type));
        FLine->AddStr(name);
        ++ADefCount;
        // Also ends a handler that never stops naming fields.
        if (FLine->GetCount() + 2 > FBlockSize) throw EMDataError(EMDataError::BackupNoPlaceForDefinitions, "");
    }
    FLine->AddStr("\r\n");
    if (FLine->GetCount() > FBlockSize) throw EMDataError(EMDataError::BackupNoPlaceForDefinitions, "");
}

void TMBackup::StoreValues(const AnsiString& ADataType, TMCustomDataSet* ADataSet, int ADefCount) {
    FLine->Clear();
    ValueMembers value;
    const int fieldCount = ADataSet->GetFieldCount();
    for (int index = 0; index < ADefCount; ++index) {
        TMFieldType type = mftString;
        // Positions past the data set's own fields reach the event as null strings.
        bool isNull = true;
        if (index < fieldCount) {
            const TMField* field = ADataSet->GetFields()->GetFields(index);
            type = field->GetDataType();
            isNull = field->GetIsNull();
            ReadField(field, type, value);
        } else {
            value.String.clear();
        }
        if (OnStoreFieldValue)
            OnStoreFieldValue(this, ADataType, ADataSet, index, type, isNull, value.String, value.Int, value.Float,
                              value.Extended, value.DateTime);
        if (index > 0) FLine->AddChar(Separator);
        // The marker keeps null apart from an empty text, which writes nothing between its
        // separators.
        if (isNull) FLine->AddChar(NullValue);
        else AddValueText(*FLine, ValueText(type, value));
    }
    FLine->AddStr("\r\n");
}

// Reads a line such as SName, 0x04, IAge, CR LF into a string field Name and an integer field Age.
// An unknown type letter gives false, and the definitions read before it remain in AFields.
bool TMBackup::RestoreFieldDefinitions(TMFields* AFields, int ALength, int& APosition) {
    AFields->Clear();
    const uint8_t* data = FPlain.data();
    while (APosition < ALength && !IsLineEnd(data[APosition])) {
        TMFieldType type = mftString;
        if (!LetterType(static_cast<char>(data[APosition]), type)) return false;
        ++APosition;
        AnsiString name;
        while (APosition < ALength && data[APosition] != Separator && !IsLineEnd(data[APosition]))
            name += static_cast<char>(data[APosition++]);
        TMField* field = AFields->Add();
        try {
            field->SetType(type);
            field->SetName(Trim(name));
        } catch (...) {
            delete field;
            throw;
        }
        if (APosition >= ALength || data[APosition] != Separator) break;
        ++APosition;
    }
    // One line end only: the first row may itself be an empty line (one
    // field holding the empty text).
    SkipLineEnd(data, ALength, APosition);
    return true;
}

void TMBackup::MapFields(TMFields* ADefinitions, TMCustomDataSet* ADataSet) {
    for (int i = 0; i < ADefinitions->Count(); ++i) {
        TMField* definition = ADefinitions->GetFields(i);
        const TMField* target = ADataSet->GetFields()->Find(definition->GetFieldName());
        // Keeps the target's index in the definition, so that RestoreValues need not search by
        // name for each row. With -1 the value is read and dropped.
        definition->Param = target ? target->Index() : -1;
    }
}

bool TMBackup::RestoreValues(TMCustomDataSet* ADataSet, int ALength, int& APosition, TMFields* ADefinitions) {
    // Without definitions there would be nothing to match even the first value to.
    if (APosition >= ALength || ADefinitions->Count() == 0) return false;
    ADataSet->Append();
    const uint8_t* data = FPlain.data();
    int values = 0;
    for (;;) {
        bool isNull = false;
        AnsiString text;
        ReadValueText(data, ALength, APosition, isNull, text);
        // Nothing here stops a row with more values than definitions; ValuesReadable must have
        // refused such a block beforehand.
        const TMField* definition = ADefinitions->GetFields(values++);
        const int target = definition->Param;
        if (target >= 0 && target < ADataSet->GetFieldCount())
            StoreValue(ADataSet->GetFields()->GetFields(target), definition->GetDataType(), isNull, text);
        if (APosition < ALength && data[APosition] == Separator) {
            ++APosition;
            continue;
        }
        SkipLineEnd(data, ALength, APosition);
        break;
    }
    // A row short of values is taken back out of the data set, and false ends the reading, as it
    // does at the end of the data.
    if (values == ADefinitions->Count()) return true;
    ADataSet->Delete();
    return false;
}

// A trial run over the rows that stores nothing. APosition is a copy, so the caller can start
// RestoreValues from the same place.
bool TMBackup::ValuesReadable(int ALength, int APosition, TMFields* ADefinitions) const {
    const uint8_t* data = FPlain.data();
    const int count = ADefinitions->Count();
    // The rows RestoreValues takes: up to the end, or a row short of values.
    while (APosition < ALength && count > 0) {
        int values = 0;
        for (;;) {
            bool isNull = false;
            AnsiString text;
            ReadValueText(data, ALength, APosition, isNull, text);
            if (values == count) return false;  // more values than definitions
            TypedValue value;
            // Values without a target field are parsed too, so one unreadable date refuses the
            // block even if that field would be dropped.
            if (!isNull && !ParseValue(ADefinitions->GetFields(values)->GetDataType(), text, value)) return false;
            ++values;
            if (APosition < ALength && data[APosition] == Separator) {
                ++APosition;
                continue;
            }
            SkipLineEnd(data, ALength, APosition);
            break;
        }
        // RestoreValues stops at this row, so whatever follows it is never stored and needs no
        // check.
        if (values < count) return true;
    }
    return true;
}

// The scrambled language file: five header lines, then one line of hex
// digits per record. Before scrambling a record line holds the text
// checksum, the header checksum, the record's position (8 digits), the block
// length (4 digits) and the open-text record block; scrambling replaces each
// byte by the running exclusive-or of the plain bytes, exclusive-or the key.
#include <algorithm>
#include <mutex>

#include "library/foundation/EMFileError.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TMLgTools.h"
#include "library/foundation/TxTools.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

const char TMLgTools::DefaultScrambleKey[] = "q4Rz!K8w";

namespace {

const AnsiString CrLf = "\r\n";
const AnsiString LineEnds = "\r\n";
const AnsiString FormName = "MLGXFileFormatScrambled";

// 1 + 1 + 8 + 4 = 14 bytes; the block begins at index 14 of the plain line.
constexpr int RecordHeaderLength = 14;  // checksums, position and length
// The largest number the four length digits can hold; the reader's upper bound on a line rests on
// it too.
constexpr int MaxBlockLength = 9999;
constexpr int MaxPosition = 99999999;
constexpr int RecordEncodeError = 201;

// Lock guards Key: reading and replacing it both take the lock.
struct TKeySetting {
    std::mutex Lock;
    AnsiString Key = TMLgTools::DefaultScrambleKey;
};

// A function-local static is built on the first call, so the key is ready even for a caller that
// runs during static initialisation.
TKeySetting& KeySetting() {
    static TKeySetting setting;
    return setting;
}

bool StartsText(const AnsiString& line, const AnsiString& keyword) {
    return TxTools(line).NCompare(keyword, static_cast<int>(keyword.size()), true) == 0;
}

unsigned char KeyByte(const AnsiString& key, size_t i) {
    // The key repeats over the line: with 8 key bytes, byte 9 of the line uses key byte 1. An
    // empty key yields 0, which leaves the running value as it is and avoids a division by zero.
    return key.empty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
}

AnsiString Digits(int value, int width) {
    const AnsiString text = IntToStr(value);
    // The value must be non-negative and no longer than the width, or the unsigned subtraction
    // wraps; callers clamp or check first. 42 at width 8 gives "00000042".
    return AnsiString(static_cast<size_t>(width) - text.size(), '0') + text;
}

// A record count: decimal digits, maybe signed; false for anything else, a
// negative number or one beyond int.
bool ReadCount(const AnsiString& text, int& count) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
    // Empty text or a sign alone has no digits.
    if (i == text.size()) return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so the long long never grows past ten times the int limit,
        // however long the text is.
        if (value > 0x7FFFFFFF) return false;
    }
    // "-0" still counts as zero.
    if (negative && value != 0) return false;
    count = static_cast<int>(value);
    return true;
}

}  // namespace

AnsiString TMLgTools::ScrambleKey() {
    TKeySetting& setting = KeySetting();
    std::lock_guard<std::mutex> lock(setting.Lock);
    return setting.Key;
}

void TMLgTools::SetScrambleKey(const AnsiString& Key) {
    if (Key.empty()) throw EInvalidArgument(u"[TMLgTools] The scrambling key must not be empty.");
    TKeySetting& setting = KeySetting();
    std::lock_guard<std::mutex> lock(setting.Lock);
    setting.Key = Key;
}

unsigned char TMLgTools::S_CountChecksum(const AnsiString& Text) {
    unsigned char sum = 0;
    for (const char c : Text) sum ^= static_cast<unsigned char>(c);
    return sum;
}

unsigned char TMLgTools::S_CountHeaderChecksum(const AnsiString& Product, const AnsiString& Version,
                                               const AnsiString& Language, int Count) {
    // Writer and reader both sum through here. Trimming keeps blanks around a header value from
    // changing the sum, and the count goes in as decimal text.
    return S_CountChecksum(Trim(Product) + Trim(Version) + Trim(Language) + IntToStr(Count));
}

AnsiString TMLgTools::S_CharToHexStr(unsigned char Value) {
    static const char digits[] = "0123456789ABCDEF";
    return AnsiString{digits[Value >> 4], digits[Value & 0x0F]};
}

bool TMLgTools::S_HexStrToChar(unsigned char& Value, char High, char Low) {
    bool ok = true;
    const int high = TxTools::Char2Hex(High, ok);
    const int low = TxTools::Char2Hex(Low, ok);
    Value = ok ? static_cast<unsigned char>(high << 4 | low) : 0;
    return ok;
}

// Each output byte is the exclusive-or of all plain bytes so far, then of the key byte. Plain 41
// 42 (hex) under key bytes 10 20: running 41 gives 51, running 03 gives 23, so the line reads
// "5123".
AnsiString TMLgTools::S_Scramble(unsigned char HeaderChecksum, int Position, const AnsiString& Block,
                                 const AnsiString& Key) {
    // The form holds at most 9999 bytes of block; a cut block would be stored
    // under a checksum of the whole and could never be read back.
    if (Block.size() > static_cast<size_t>(MaxBlockLength)) throw EMFileError(RecordEncodeError);
    AnsiString plain;
    plain += static_cast<char>(S_CountChecksum(Block));
    plain += static_cast<char>(HeaderChecksum);
    // The clamp keeps the number within the eight digits that Digits can pad.
    plain += Digits(std::clamp(Position, 0, MaxPosition), 8);
    plain += Digits(static_cast<int>(Block.size()), 4);
    plain += Block;
    AnsiString line;
    line.reserve(plain.size() * 2);
    unsigned char running = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        running ^= static_cast<unsigned char>(plain[i]);
        line += S_CharToHexStr(running ^ KeyByte(Key, i));
    }
    return line;
}

// Reverses S_Scramble: removing the key byte yields the running value, and exclusive-or with the
// previous running value yields the plain byte. "5123" under key bytes 10 20 gives running 41 and
// 03, hence plain 41 and 03 ^ 41 = 42. The result is empty whenever Error is set.
AnsiString TMLgTools::S_Descramble(TMLgToolsDescrambleError& Error, unsigned char HeaderChecksum, int Position,
                                   const AnsiString& Line, const AnsiString& Key) {
    const size_t length = Line.size() / 2;
    // Accepts 14 to 10013 bytes, that is 28 to 20026 hex digits. The lower bound also makes the
    // loop below run, which is what gives Error its first value.
    if (Line.size() % 2 != 0 || length < RecordHeaderLength ||
        length > static_cast<size_t>(RecordHeaderLength + MaxBlockLength)) {
        Error = mlgdeLineLength;
        return AnsiString();
    }
    AnsiString plain(length, '\0');
    unsigned char previous = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char scrambled;
        if (!S_HexStrToChar(scrambled, Line[2 * i], Line[2 * i + 1])) {
            Error = mlgdeNotHex;
            return AnsiString();
        }
        const unsigned char running = scrambled ^ KeyByte(Key, i);
        const unsigned char byte = running ^ previous;
        previous = running;
        plain[i] = static_cast<char>(byte);
        Error = mlgdeNone;
        // Comparing at the second byte ends the work early when the line belongs to another header
        // or was scrambled with a key that decodes this byte differently.
        if (i == 1 && byte != HeaderChecksum) Error = mlgdeHeaderChecksum;
        // With only digits let through here and in the length, the std::stol and std::stoul calls
        // below cannot throw.
        if (i >= 2 && i <= 9 && (byte < '0' || byte > '9')) Error = mlgdePositionDigit;
        if (i >= 10 && i <= 13 && (byte < '0' || byte > '9')) Error = mlgdeLengthDigit;
        if (i >= RecordHeaderLength && byte == 0) Error = mlgdeTextLength;
        if (Error != mlgdeNone) return AnsiString();
    }
    AnsiString block = plain.substr(RecordHeaderLength);
    // The caller passes the number of the line it is reading, so a moved, repeated or dropped
    // record shows up here.
    if (std::stol(plain.substr(2, 8)) != Position) {
        Error = mlgdePosition;
    } else if (std::stoul(plain.substr(10, 4)) != block.size()) {
        Error = mlgdeTextLength;
    } else if (S_CountChecksum(block) != static_cast<unsigned char>(plain[0])) {
        Error = mlgdeTextChecksum;
    }
    if (Error != mlgdeNone) return AnsiString();
    return block;
}

void TMLgTools::S_WriteHeader(TMFile* File, unsigned char& HeaderChecksum) {
    // Fetched once, so the \STRINGS line and the checksum carry the same number.
    const int count = GetStringCount();
    File->WriteLine(FormName, CrLf);
    File->WriteLine("\\PRODUCT:" + FProduct, CrLf);
    File->WriteLine("\\VERSION:" + FVersion, CrLf);
    File->WriteLine("\\LANGUAGE:" + FLanguage, CrLf);
    File->WriteLine("\\STRINGS:" + IntToStr(count), CrLf);
    HeaderChecksum = S_CountHeaderChecksum(FProduct, FVersion, FLanguage, count);
}

// Returns 0 or an error code. The four keyword lines must stand in the order of the table.
int TMLgTools::S_ReadHeader(TMFile* File, unsigned char& HeaderChecksum, bool Header, int& Count) {
    static const AnsiString keywords[] = {"\\PRODUCT:", "\\VERSION:", "\\LANGUAGE:", "\\STRINGS:"};
    Count = 0;
    AnsiString line;
    if (!File->ReadLine(line, LineEnds) || TxTools(line).FindStr(FormName, true, 0) < 0) return mlgScrambledBadHeader;
    AnsiString values[4];
    for (int i = 0; i < 4; ++i) {
        if (!File->ReadLine(line, LineEnds)) return mlgScrambledMissingLine;
        if (!StartsText(line, keywords[i])) return mlgScrambledBadHeader;
        values[i] = line.substr(keywords[i].size());
    }
    if (!ReadCount(Trim(values[3]), Count)) return mlgScrambledBadHeader;
    // Summed from the file's own values, not the members, so records can be checked even when
    // Header is false.
    HeaderChecksum = S_CountHeaderChecksum(values[0], values[1], values[2], Count);
    if (!Header) return 0;
    // Reached only after the whole header parsed, so a bad one changes none of the three.
    SetProduct(values[0]);
    SetVersion(values[1]);
    SetLanguage(values[2]);
    return 0;
}

// False means there is no record at Position, which is how the save loop finds its end.
bool TMLgTools::S_WriteStringByIdx(TMFile* File, unsigned char HeaderChecksum, const AnsiString& Key, int Position) {
    AnsiString moduleId, stringId, context, original, served;
    bool argUsed, dfm;
    TMLgToolsStringStatus status;
    if (!GetEncodedStringByIdx(Position, moduleId, stringId, argUsed, dfm, context, status, original, served))
        return false;
    const AnsiString block = EncodeStringForFile(moduleId, stringId, argUsed, dfm, status, context, original, served);
    // S_Scramble would refuse the block as well, but the error raised here also names the
    // component and the file.
    if (block.size() > static_cast<size_t>(MaxBlockLength))
        throw EMFileError(EMFileErrorOrigin{ClassName(), Name(), FFilePath}, RecordEncodeError);
    File->WriteLine(S_Scramble(HeaderChecksum, Position, block, Key), CrLf);
    return true;
}

// Returns 0, a file-level code or the descrambling error as a number; the load loop goes on only
// at 0.
int TMLgTools::S_ReadStringByIdx(TMFile* File, unsigned char HeaderChecksum, const AnsiString& Key, int Position) {
    AnsiString line;
    if (!File->ReadLine(line, LineEnds)) return mlgScrambledMissingLine;
    TMLgToolsDescrambleError error;
    const AnsiString block = S_Descramble(error, HeaderChecksum, Position, line, Key);
    if (error != mlgdeNone) return error;
    TFileRecord record;
    size_t start = 0;
    // Cuts at each CR or LF, so a CR LF pair leaves an empty piece between two lines, which
    // ReadRecordLine ignores. "H\r\n@A" gives "H", "" and "@A"; start then becomes 6, past the
    // size of 5, and the loop ends.
    while (start <= block.size()) {
        const size_t end = std::min(block.find_first_of(LineEnds, start), block.size());
        ReadRecordLine(record, block.substr(start, end - start));
        start = end + 1;
    }
    // ReadRecordLine stores a record only when the next header arrives, so the last one must be
    // stored here.
    return StoreFileRecord(record) ? 0 : mlgScrambledNoIds;
}

void TMLgTools::SaveStringsToScrambledFile(const AnsiString& Key) {
    // Held over the header and all records, so that the count written first matches the records
    // that follow.
    std::lock_guard<TCriticalSection> lock(FLock);
    WriteLanguageFile([&](TMFile& file) {
        unsigned char headerChecksum;
        S_WriteHeader(&file, headerChecksum);
        // The write is the loop condition, so the body stays empty.
        for (int position = 0; S_WriteStringByIdx(&file, headerChecksum, Key, position); ++position) {
        }
    });
}

int TMLgTools::LoadStringsFromScrambledFile(const AnsiString& Key, bool Header) {
    TMFile file(nullptr);
    file.SetPath(FFilePath);
    file.SetReadOnly(true);
    file.Open();
    unsigned char headerChecksum = 0;
    int count = 0;
    int code = S_ReadHeader(&file, headerChecksum, Header, count);
    // Stops at the first bad line; records read before it are already stored and stay. Lines
    // beyond the count are not read.
    for (int position = 0; code == 0 && position < count; ++position)
        code = S_ReadStringByIdx(&file, headerChecksum, Key, position);
    return code;
}

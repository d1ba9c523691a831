// The backup file's header record and its text lines: writing, reading and
// the checksum that protects them.
#include <cstring>
#include <string_view>
#include <vector>

#include "library/data/TMBackup.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"

namespace {

// As Trim counts blanks: every byte up to the space.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The text without its leading and trailing blanks, as Trim gives it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr char Magic[] = "BRLDATA_BACKUP_FILE";
constexpr int MagicLength = sizeof Magic - 1;
constexpr char LineEnd[] = "\r\n";
constexpr char Unfinished[] = "<UNFINISHED FILE>";
constexpr int MinBlockSize = 1024;
constexpr int MaxBlockSize = 1048576;

// Trimmed, and free of the characters that would end its line on reading.
AnsiString CleanText(const AnsiString& text) {
    AnsiString kept;
    for (char c : Trim(text))
        if (c != '\r' && c != '\n' && c != '\0') kept += c;
    return Trim(kept);
}

AnsiString Flag(bool value) { return value ? "Y" : "N"; }

// Anything but a value beginning with N counts as yes.
bool FlagValue(const AnsiString& value) { return value.empty() || (value[0] != 'N' && value[0] != 'n'); }

AnsiString Stamp(TDateTime value) { return TdtTools(value).ToString(TdtTools::fmtDateTimeCompressed); }

// A date the header cannot hold reads as 0 and marks the header damaged, so
// that one bad digit does not make the blocks behind it unreachable.
TDateTime StampOr0(const AnsiString& text, bool& damaged) {
    try {
        return TdtTools::FromString(text, TdtTools::fmtDateTimeCompressed).Value();
    } catch (const std::exception&) {
        damaged = true;
        return 0;
    }
}

struct TextKey {
    const char* Key;
    AnsiString TMBackupHeader::*Member;
};

constexpr TextKey TextKeys[] = {
    {"Encryption method:", &TMBackupHeader::EncryptionMethod},
    {"Program name:", &TMBackupHeader::ProgramName},
    {"Program version:", &TMBackupHeader::ProgramVersion},
    {"Database ID:", &TMBackupHeader::DatabaseID},
    {"Backup type:", &TMBackupHeader::BackupType},
    {"User:", &TMBackupHeader::User},
    {"Station:", &TMBackupHeader::Station},
    {"Comment:", &TMBackupHeader::Comment},
};

constexpr TextKey ParamKeys[] = {
    {"Param1:", &TMBackupHeader::Param1}, {"Param2:", &TMBackupHeader::Param2}, {"Param3:", &TMBackupHeader::Param3},
    {"Param4:", &TMBackupHeader::Param4}, {"Param5:", &TMBackupHeader::Param5}, {"Param6:", &TMBackupHeader::Param6},
    {"Param7:", &TMBackupHeader::Param7}, {"Param8:", &TMBackupHeader::Param8},
};

// The text lines, in their order; a line that matches no key counts only for
// the checksum.
void MatchTextLine(TMBackupHeader& header, const AnsiString& line) {
    AnsiString value;
    for (const TextKey& key : TextKeys)
        if (TMBackup::IsHeaderLine(key.Key, line, value)) {
            header.*key.Member = value;
            return;
        }
    for (const TextKey& key : ParamKeys)
        if (TMBackup::IsHeaderLine(key.Key, line, value)) {
            header.*key.Member = value;
            return;
        }
}

AnsiString Hex2(uint8_t value) { return TxTools::FromHexN(value, 2, true); }

}  // namespace

// ---- The header record ----

TMBackupHeader::TMBackupHeader() { Reset(); }

void TMBackupHeader::Reset() {
    FileIndex = 0;
    BlockSize = 16384;
    CurrentBackup = Now();
    Incremental = false;
    PreviousBackup = 0;
    for (const TextKey& key : TextKeys) (this->*key.Member).clear();
    for (const TextKey& key : ParamKeys) (this->*key.Member).clear();
}

void TMBackupHeader::Validate() {
    if (FileIndex < 0) FileIndex = 0;
    if (BlockSize < MinBlockSize) BlockSize = MinBlockSize;
    if (BlockSize > MaxBlockSize) BlockSize = MaxBlockSize;
    if (!Incremental) PreviousBackup = 0;
    else if (PreviousBackup > CurrentBackup) PreviousBackup = CurrentBackup;
    for (const TextKey& key : TextKeys) this->*key.Member = CleanText(this->*key.Member);
    for (const TextKey& key : ParamKeys) this->*key.Member = CleanText(this->*key.Member);
}

// ---- Header lines ----

AnsiString TMBackup::FormatHeader(const TMBackupHeader& AHeader, int ABlockCount, bool ALastFile, TDateTime AStart,
                                  TDateTime AFinish) {
    std::vector<AnsiString> lines;
    lines.push_back(Magic);
    if (ABlockCount < 0) lines.push_back(Unfinished);
    else lines.push_back("Blocks: " + TxTools(IntToStr(ABlockCount)).PadLeft('0', 9, 9));
    lines.push_back("File index: " + IntToStr(AHeader.FileIndex));
    lines.push_back("Last file: " + Flag(ALastFile));
    lines.push_back("Block size: " + IntToStr(AHeader.BlockSize));
    lines.push_back("Start: " + Stamp(AStart));
    lines.push_back("Finish: " + Stamp(AFinish));
    lines.push_back("Current backup: " + Stamp(AHeader.CurrentBackup));
    lines.push_back("Incremental: " + Flag(AHeader.Incremental));
    lines.push_back("Previous backup: " + Stamp(AHeader.PreviousBackup));
    for (const TextKey& key : TextKeys) lines.push_back(AnsiString(key.Key) + " " + AHeader.*key.Member);
    for (const TextKey& key : ParamKeys)
        if (!(AHeader.*key.Member).empty()) lines.push_back(AnsiString(key.Key) + " " + AHeader.*key.Member);

    uint8_t checksum = 0;
    AnsiString text;
    for (const AnsiString& line : lines) {
        ComputeHeaderChecksum(line, checksum);
        text += line + LineEnd;
    }
    return text + "Checksum: " + Hex2(checksum) + LineEnd;
}

void TMBackup::WriteHeader(const TMBackupHeader& AHeader, int ABlockCount, bool ALastFile, TDateTime AStart,
                           TDateTime AFinish) {
    const AnsiString text = FormatHeader(AHeader, ABlockCount, ALastFile, AStart, AFinish);
    DoWrite(text.data(), static_cast<int>(text.size()));
}

void TMBackup::ComputeHeaderChecksum(std::string_view ALine, uint8_t& AChecksum) {
    for (char c : Trimmed(ALine)) AChecksum ^= static_cast<uint8_t>(c);
}

bool TMBackup::IsHeaderLine(std::string_view AKey, std::string_view ALine, AnsiString& AValue) {
    const std::string_view key = Trimmed(AKey);
    // Only the line's head, as long as the key, is compared, in place and
    // letter by letter as their upper-case forms compare: a header line is
    // tried against every key, and must not cost a copy each time. (The key
    // ends in a non-blank, so a head that reaches into the line's trailing
    // blanks cannot match it.)
    size_t start = 0;
    while (start < ALine.size() && IsBlank(ALine[start])) ++start;
    if (ALine.size() - start < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (AnsiUpperChar(ALine[start + i]) != AnsiUpperChar(key[i])) return false;
    AValue = AnsiString(Trimmed(ALine.substr(start + key.size())));
    return true;
}

bool TMBackup::ReadHeader(TMBackupHeader& AHeader, int& ABlockCount, bool& ALastFile, TDateTime& AStart,
                          TDateTime& AFinish) {
    AHeader.Reset();
    ABlockCount = -1;
    ALastFile = true;
    AStart = 0;
    AFinish = 0;

    char magic[MagicLength + 2];
    if (DoRead(magic, MagicLength + 2) != MagicLength + 2 || std::memcmp(magic, Magic, MagicLength) != 0 ||
        magic[MagicLength] != '\r' || magic[MagicLength + 1] != '\n')
        throw EMDataError(EMDataError::BackupUnknownFormat, "");

    uint8_t checksum = 0;
    ComputeHeaderChecksum(Magic, checksum);
    bool damaged = false;
    AnsiString line;
    AnsiString value;
    for (;;) {
        const uint64_t lineStart = GetPointer();
        if (!DoReadLine(line, LineEnd)) return false;
        // A header that lost its checksum line ends at the first block, which
        // stays readable.
        if (!line.empty() && line[0] == '\x01') {
            SetPointer(lineStart);
            return false;
        }
        if (IsHeaderLine("Checksum:", line, value))
            return !damaged && TxTools(value).Compare(Hex2(checksum), true) == 0;
        ComputeHeaderChecksum(line, checksum);

        if (IsHeaderLine("Blocks:", line, value)) ABlockCount = ParseDecimal(value, -1);
        else if (IsHeaderLine("File index:", line, value)) AHeader.FileIndex = ParseDecimal(value, -1);
        else if (IsHeaderLine("Last file:", line, value)) ALastFile = FlagValue(value);
        else if (IsHeaderLine("Block size:", line, value)) AHeader.BlockSize = ParseDecimal(value, -1);
        else if (IsHeaderLine("Start:", line, value)) AStart = StampOr0(value, damaged);
        else if (IsHeaderLine("Finish:", line, value)) AFinish = StampOr0(value, damaged);
        else if (IsHeaderLine("Current backup:", line, value)) AHeader.CurrentBackup = StampOr0(value, damaged);
        else if (IsHeaderLine("Incremental:", line, value)) AHeader.Incremental = FlagValue(value);
        else if (IsHeaderLine("Previous backup:", line, value)) AHeader.PreviousBackup = StampOr0(value, damaged);
        else MatchTextLine(AHeader, line);
    }
}

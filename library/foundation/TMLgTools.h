#pragma once
// The store of translatable user texts. Every text is a record addressed by a
// module ID and a string ID and holds encoded texts (see TMLgEncodedText):
// the original text the program supplies and the served text that lookups
// show. The static GetString serves the whole process through the database
// the host puts into LgDB; without one, every lookup yields the caller's
// default text.
//
// IDs are compared in validated form (ValidateId) and case-insensitively with
// the fixed Polish collation; the records stand sorted by module ID, then
// string ID. An ID that validates to the empty text names no record.
//
// One re-entrant lock per database guards the records; single record
// operations, file saves and GetString are atomic, while the enumerations,
// MustUpdate and the uniqueness helpers are series of such steps.
//
// Language files: a database is saved to and loaded from FilePath in the
// open-text form (readable by translators; the PL variant keeps the eighteen
// Polish letters as plain bytes) or the scrambled form (one hex line per
// record, guarded by checksums and scrambled with ScrambleKey()). Files are
// Windows-1250 text, every line ending with CR LF. A save copies the previous
// file aside (BackupExtension) and writes through a temporary file that then
// replaces the target, so a failed save leaves the old file whole.

#include <functional>
#include <memory>
#include <vector>

#include "library/foundation/TMLgEncodedText.h"
#include "platform/SyncObjs.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TMFile;
class TStrings;

enum TMLgToolsFileFormat : int {
    mlgffOpenText = 0,    // Polish letters as \HEX escapes
    mlgffOpenTextPL = 1,  // the eighteen Polish letters as plain Windows-1250 bytes
    mlgffScrambled = 2,
};

// Translation state; the letters are those of the language files. Only
// mlgssLocked carries behaviour: such a record cannot be removed and its
// served text no longer has to follow the original.
enum TMLgToolsStringStatus : int {
    mlgssNew = 0,      // "N"
    mlgssUpdated = 1,  // "U"
    mlgssChecked = 2,  // "C"
    mlgssLocked = 3,   // "L"
    mlgssEdited = 4,   // "E"
};

// Why a scrambled record line was refused; the values are the result codes
// of LoadStringsFromScrambledFile.
enum TMLgToolsDescrambleError : int {
    mlgdeNone = 0,
    mlgdeLineLength = 1,  // odd, or fewer than 14 or more than 10013 bytes
    mlgdeNotHex = 2,
    mlgdeTextChecksum = 3,
    mlgdeHeaderChecksum = 4,
    mlgdePositionDigit = 5,
    mlgdePosition = 6,  // the record stands at another line
    mlgdeLengthDigit = 7,
    mlgdeTextLength = 8,  // length digits differ from the text, or a zero text byte
};

// Further result codes of LoadStringsFromScrambledFile.
constexpr int mlgScrambledBadHeader = 10;
constexpr int mlgScrambledNoIds = 11;
constexpr int mlgScrambledMissingLine = 12;

// One record; created and freed only by its database.
struct TMLgString {
    AnsiString ModuleId;  // validated
    AnsiString StringId;  // validated
    bool ArgUsed = false;
    bool Dfm = false;    // carried for the translation tooling
    AnsiString Context;  // where the text is used
    TMLgToolsStringStatus Status = mlgssNew;
    AnsiString OriginalText;  // encoded
    AnsiString ServedText;    // encoded
};

class TMLgTools : public TComponent, public TMLgEncodedText {
    BRL_CLASS(TMLgTools, TComponent)
    explicit TMLgTools(TComponent* AOwner);
    ~TMLgTools() override;

    // The process's database; null until the host sets it. The host owns it
    // and sets it once at start-up, before other threads run.
    static TMLgTools* LgDB;

    // --- Lookups for the whole process ------------------------------------
    // The served text of the record in LgDB, decoded with `number`. A record
    // missing from LgDB is learnt when `number` is 0 (the encoded default
    // becomes its original and served text, status "N"), so a later save
    // writes it to the language file. The default comes back as given, never
    // decoded; without LgDB nothing is stored anywhere.
    static UnicodeString GetString(const AnsiString& ModuleId, const AnsiString& StringId, int Number,
                                   const UnicodeString& Default);

    // Polish letters become their plain letters, everything but A-Z, a-z,
    // 0-9 and "_" is dropped, and an ID that would start with a digit gets an
    // underscore in front.
    static AnsiString ValidateId(const AnsiString& Id);
    // Only the characters 33 to 126 stay.
    static AnsiString ValidateDescriptionText(const AnsiString& Text);

    // --- ID builders for translation tooling --------------------------------
    // The identifier characters of the text (Polish letters folded), at most
    // MaxLength (at least 1) of them.
    static AnsiString MakeStringIdFromOriginalText(const UnicodeString& Text, int MaxLength);
    // First, then Second with Third (ItemIndex < 0) or the index (otherwise)
    // when Second is not blank, then Last; every part trimmed and cut to
    // PartLength (at least 1).
    static AnsiString MakeStringIdFromDFMProperty(const AnsiString& First, const AnsiString& Second, int ItemIndex,
                                                  const AnsiString& Third, const AnsiString& Last, int PartLength);
    // The leading PartLength characters of each word of the context, from
    // the last word backwards, until MaxLength is reached.
    static AnsiString MakeStringIdFromContext(const AnsiString& Context, int PartLength, int MaxLength);

    // --- Header texts and file settings --------------------------------------
    const AnsiString& GetProduct() const { return FProduct; }
    void SetProduct(const AnsiString& Value);  // stores ValidateDescriptionText
    const AnsiString& GetVersion() const { return FVersion; }
    void SetVersion(const AnsiString& Value);
    const AnsiString& GetLanguage() const { return FLanguage; }
    void SetLanguage(const AnsiString& Value);
    // Format of SaveStringsToFile and LoadStringsFromFile.
    TMLgToolsFileFormat FileFormat = mlgffOpenText;
    const AnsiString& GetFilePath() const { return FFilePath; }
    void SetFilePath(const AnsiString& Value);  // trimmed
    const AnsiString& GetBackupExtension() const { return FBackupExtension; }
    void SetBackupExtension(const AnsiString& Value);  // trimmed, leading dots removed

    // --- Records -------------------------------------------------------------
    void ClearStrings();
    int GetStringCount();
    // False, with every output emptied, for a position outside 0..count-1.
    bool GetEncodedStringByIdx(int Index, AnsiString& ModuleId, AnsiString& StringId, bool& ArgUsed, bool& Dfm,
                               AnsiString& Context, TMLgToolsStringStatus& Status, AnsiString& OriginalText,
                               AnsiString& ServedText);
    // Outputs emptied first; true with the record's fields when found.
    bool GetEncodedString(const AnsiString& ModuleId, const AnsiString& StringId, bool& ArgUsed, bool& Dfm,
                          AnsiString& Context, TMLgToolsStringStatus& Status, AnsiString& OriginalText,
                          AnsiString& ServedText);
    bool FindEncodedString(AnsiString& ServedText, const AnsiString& ModuleId, const AnsiString& StringId);
    // Adds the record, or updates an existing one in the groups the Set
    // flags select (SetHeader: ArgUsed, Dfm and Context together). True when
    // the record existed; false when it was added or an ID validated to
    // nothing (then nothing happens). A new record's status is Status only
    // with SetStatus, else "N".
    bool SetEncodedString(const AnsiString& ModuleId, const AnsiString& StringId, bool SetHeader, bool ArgUsed,
                          bool Dfm, const AnsiString& Context, bool SetStatus, TMLgToolsStringStatus Status,
                          bool SetOriginal, const AnsiString& OriginalText, bool SetServed,
                          const AnsiString& ServedText);
    // True when removed. A locked record ("L") stays: false with Found true.
    bool RemoveString(const AnsiString& ModuleId, const AnsiString& StringId, bool& Found);

    // Whether the record must follow what the program now supplies: 0 no, 1
    // the record is missing (Status "N"), otherwise 3, or 2 for a locked
    // record, when the header fields, the original text or (unless locked)
    // the served text differ. Texts are compared in their normalised
    // encoding; the context byte by byte.
    int MustUpdate(const AnsiString& ModuleId, const AnsiString& StringId, bool ArgUsed, bool Dfm,
                   const AnsiString& Context, const UnicodeString& OriginalText, TMLgToolsStringStatus& Status);

    // Each clears the list first and returns the number of entries added.
    int EnumModules(TStrings* List);
    int EnumStringsInModule(TStrings* List, const AnsiString& ModuleId);
    int EnumModulesWithStringId(TStrings* List, const AnsiString& StringId);

    // The ID (validated in place) or, when taken, the first free of
    // base_001 .. base_999 (base: the ID without a trailing "_ddd"); true when
    // a numbered variant was taken.
    bool MakeModuleIdUnique(AnsiString& ModuleId);
    // The same within the module, with "_ddddd" and 00001 .. 99999.
    bool MakeStringIdUniqueInModule(AnsiString& StringId, const AnsiString& ModuleId);

    // --- Language files --------------------------------------------------------
    // The key of the scrambled form: process-wide, DefaultScrambleKey until
    // set. Files written with one key cannot be read with another. An empty
    // key raises EInvalidArgument.
    static const char DefaultScrambleKey[];
    static AnsiString ScrambleKey();
    static void SetScrambleKey(const AnsiString& Key);

    // Copies an existing FilePath to its name with the extension
    // BackupExtension (when that is set; a failed copy raises EInOutError
    // and nothing is written), then writes the FileFormat form. Open and
    // write failures raise EMFileError; a record too long for the scrambled
    // form raises EMFileError 201. The target is replaced only by a complete
    // file.
    void SaveStringsToFile();
    // Clear: remove every record first; Header: take Product, Version and
    // Language from the file (emptied first). Without Clear, a record of the
    // file replaces one with the same IDs and others stay. ResultCode (when
    // given) gets the scrambled reader's code, else 0. A missing file raises
    // EMFileError 104; records read before a failure stay.
    bool LoadStringsFromFile(bool Clear, bool Header, int* ResultCode = nullptr);

    void SaveStringsToOpenTextFile(bool PolishLetters);
    // False (nothing loaded) when the first line does not name the form.
    bool LoadStringsFromOpenTextFile(bool Header);
    void SaveStringsToScrambledFile(const AnsiString& Key);
    // 0 when all was read, else the code of the first failure
    // (TMLgToolsDescrambleError, or 10, 11, 12 above).
    int LoadStringsFromScrambledFile(const AnsiString& Key, bool Header);

    // The open-text record block: header line, "@" lines, ">" lines, joined
    // by CR LF. Texts are cut after every \ENDL; an empty text gives no line.
    static AnsiString EncodeStringForFile(const AnsiString& ModuleId, const AnsiString& StringId, bool ArgUsed,
                                          bool Dfm, TMLgToolsStringStatus Status, const AnsiString& Context,
                                          const AnsiString& OriginalText, const AnsiString& ServedText);
    // True when both IDs are found and not empty.
    static bool DecodeStringHeader(AnsiString& ModuleId, AnsiString& StringId, bool& ArgUsed, bool& Dfm,
                                   TMLgToolsStringStatus& Status, AnsiString& Context, const AnsiString& Line);
    // \HEX escapes of the eighteen Polish letters become their Windows-1250
    // bytes; other escapes stay.
    static AnsiString MakePLCharsAnsiInEncodedStr(const AnsiString& Text);

    static unsigned char S_CountChecksum(const AnsiString& Text);
    static unsigned char S_CountHeaderChecksum(const AnsiString& Product, const AnsiString& Version,
                                               const AnsiString& Language, int Count);
    static AnsiString S_CharToHexStr(unsigned char Value);
    static bool S_HexStrToChar(unsigned char& Value, char High, char Low);
    // The record line. A block longer than 9999 bytes cannot be held by the
    // form and raises EMFileError 201.
    static AnsiString S_Scramble(unsigned char HeaderChecksum, int Position, const AnsiString& Block,
                                 const AnsiString& Key);
    // The record block, or the empty text with Error set.
    static AnsiString S_Descramble(TMLgToolsDescrambleError& Error, unsigned char HeaderChecksum, int Position,
                                   const AnsiString& Line, const AnsiString& Key);
    void S_WriteHeader(TMFile* File, unsigned char& HeaderChecksum);
    int S_ReadHeader(TMFile* File, unsigned char& HeaderChecksum, bool Header, int& Count);
    bool S_WriteStringByIdx(TMFile* File, unsigned char HeaderChecksum, const AnsiString& Key, int Position);
    int S_ReadStringByIdx(TMFile* File, unsigned char HeaderChecksum, const AnsiString& Key, int Position);

private:
    // A record being read from a language file.
    struct TFileRecord {
        AnsiString ModuleId;
        AnsiString StringId;
        bool ArgUsed = false;
        bool Dfm = false;
        TMLgToolsStringStatus Status = mlgssNew;
        AnsiString Context;
        AnsiString OriginalText;
        AnsiString ServedText;
    };

    // Index of the record, or of the place where it belongs (found false).
    int Search(const AnsiString& ModuleId, const AnsiString& StringId, bool& Found) const;

    // Takes a record line ("@", ">" or a header, which first stores the
    // record read so far); false for any other line.
    bool ReadRecordLine(TFileRecord& Record, const AnsiString& Line);
    // Stores the record with every field; false when an ID is missing.
    bool StoreFileRecord(const TFileRecord& Record);
    // Fills a temporary file beside FilePath, then puts it in FilePath's place.
    void WriteLanguageFile(const std::function<void(TMFile& File)>& Write);
    void MakeBackupCopy();

    TCriticalSection FLock;
    std::vector<std::unique_ptr<TMLgString>> FStrings;
    AnsiString FProduct;
    AnsiString FVersion;
    AnsiString FLanguage;
    AnsiString FFilePath;
    AnsiString FBackupExtension;
};

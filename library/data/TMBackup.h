#pragma once
// The dataset backup file: rows of record sets written as blocks of text lines
// behind a checksummed header, and read back block by block.
//
// The file starts with the line "BRLDATA_BACKUP_FILE" and a header of
// "Key: value" lines closed by a one-byte checksum line. Each block is one
// header line (marker 0x01, block number, data size, data checksum, type name,
// line checksum) followed by its data: a field definitions line and one line
// per row, optionally run through the caller's coder, and escaped so that the
// bytes 0x00, 0x01 and 0x02 never occur in it. A 0x01 byte therefore always
// starts a block, which lets the reader skip a damaged block and still read
// every one after it.
//
// Writing goes to a new temporary file beside the target; EndBackup finishes
// its header and renames it onto the target, replacing an older file. Until
// then the target is untouched: a backup that fails or is abandoned leaves the
// previous one in place.
//
// One thread at a time; nothing here is locked.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "library/data/TMZeroedBytes.h"
#include "library/foundation/TMCustomFile.h"
#include "library/foundation/TMFieldType.h"
#include "platform/SysUtils.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TAtomicFileWriter;
class TList;
class TMBackup;
class TMCustomDataSet;
class TMFields;
class TMStrBuffer;

struct TMBackupHeader {
    TMBackupHeader();
    ~TMBackupHeader() = default;

    // The values of a new header; CurrentBackup becomes now.
    void Reset();
    // Makes the header fit to be written: FileIndex not negative, BlockSize
    // within 1024 .. 1048576, PreviousBackup 0 for a full backup and not later
    // than CurrentBackup for an incremental one, every text trimmed of codes
    // 0 to 32 and stripped of CR, LF and zero characters.
    void Validate();

    int FileIndex = 0;
    int BlockSize = 16384;
    TDateTime CurrentBackup = 0;
    bool Incremental = false;
    TDateTime PreviousBackup = 0;
    AnsiString EncryptionMethod;
    AnsiString ProgramName;
    AnsiString ProgramVersion;
    AnsiString DatabaseID;
    AnsiString BackupType;
    AnsiString User;
    AnsiString Station;
    AnsiString Comment;
    AnsiString Param1;
    AnsiString Param2;
    AnsiString Param3;
    AnsiString Param4;
    AnsiString Param5;
    AnsiString Param6;
    AnsiString Param7;
    AnsiString Param8;
};

// One block found by the reader.
struct TMBackupIndexNode {
    void Reset() { *this = TMBackupIndexNode(); }

    bool HeaderError = true;  // cleared when the block header line parsed and checked
    bool DataError = true;    // cleared when the data size led to the next block or the end
    int BlockNo = -1;
    int64_t DataPos = -1;  // file offset of the first data byte
    int DataSize = -1;     // bytes of escaped data
    uint8_t DataXor = 0;
    AnsiString BlockType;   // after ValidateDataType
    AnsiString HeaderLine;  // the raw block header line
};

enum TMBackupCodeMode {
    mbcBufferSize,  // ADestSize: set to the capacity a coded block of ASrcSize plain bytes needs
    mbcEncode,      // plain block in ASrc, coded block to ADest (at most the coded capacity)
    mbcDecode,      // coded block in ASrc, plain block to ADest (at most the block size)
};

using TMBackupCodeBlockEvent = std::function<void(TMBackup* Sender, TMBackupCodeMode ACodeMode, uint8_t* ADest,
                                                  int& ADestSize, const uint8_t* ASrc, int ASrcSize)>;
// ACanStore comes preset to true.
using TMBackupCanStoreRecordEvent =
    std::function<void(TMBackup* Sender, const AnsiString& ADataType, TMCustomDataSet* ADataSet, bool& ACanStore)>;
// An empty name ends the definitions; indexes past the dataset's fields come
// with an empty name and mftString, so a handler can add fields.
using TMBackupStoreFieldDefinitionEvent =
    std::function<void(TMBackup* Sender, const AnsiString& ADataType, TMCustomDataSet* ADataSet, int AFieldIdx,
                       TMFieldType& AFieldType, AnsiString& AFieldName)>;
// The member of the value's type comes filled from the field; the others keep
// what earlier values of the row left in them.
using TMBackupStoreFieldValueEvent = std::function<void(
    TMBackup* Sender, const AnsiString& ADataType, TMCustomDataSet* ADataSet, int AFieldIdx, TMFieldType& AFieldType,
    bool& AIsNull, AnsiString& AString, int& AInt, double& AFloat, long double& AExtended, TDateTime& ADateTime)>;

class TMBackup : public TMCustomFile {
    BRL_CLASS(TMBackup, TMCustomFile)
    explicit TMBackup(TComponent* AOwner);
    // Frees the index and the buffers; an unfinished backup is discarded.
    ~TMBackup() override;

    // Bytes per file read or write of block data, clamped to 1024 .. 1048576.
    int GetFetchSize() const { return FFetchSize; }
    void SetFetchSize(int AValue);

    // Closing leaves either mode and frees index and buffers; an unfinished
    // backup's temporary file is removed. Opening directly raises EMDataError
    // 1301: only BeginBackup and BeginRestore open the file.
    void SetActive(bool Value) override;

    // --- Writing ---------------------------------------------------------------
    // Starts a backup of the file at Path (EMFileError 103 when open, 104 when
    // the target cannot be written). While writing, Path names the temporary
    // file beside the target; it names the target again once the file closes.
    void BeginBackup(const TMBackupHeader& AHeader);
    // Whether one more block of the largest escaped size keeps the file below
    // ALimit bytes. 1301 when not writing.
    bool CanWriteMoreBlocks(uint64_t ALimit);
    // One block of rows from the dataset's current row on; the dataset stops
    // on the first row that did not fit. False (nothing written) for a null,
    // closed or finished dataset. 1303: the definitions do not fit a block;
    // 1304: one row does not fit an empty block.
    bool WriteBlock(const AnsiString& ADataType, TMCustomDataSet* ADataSet);
    // Finishes the header, closes the file and renames it onto the target.
    // ADuration in days. 1301 when not writing.
    void EndBackup(int& ABlockCount, TDateTime& ADuration, bool ALastFile);

    // --- Reading ---------------------------------------------------------------
    // 0: header valid; 1: header checksum missing or wrong; 2: header valid,
    // file unfinished. EMDataError 1302 when the file is no backup file.
    int BeginRestore(TMBackupHeader& AHeader, int& ABlockCount, bool& ALastFile);
    // Indexes every block from the current position; returns their number.
    int CreateBlockIndex(int& AHeaderErrors, int& ADataErrors);
    // The next block at the current position; false at the end of the file.
    bool FindNextBlock(TMBackupIndexNode* ANode);
    // The AOrdinal-th block (from 0) of the type, in file order, appended to
    // the dataset. False when the ordinal is negative or there is no such
    // block; 1305 / 1306 for a damaged header / data not accepted; 1307 when
    // the block cannot be read, also when a value in it does not read. These leave the file open for other blocks.
    bool ReadBlock(const AnsiString& ADataType, int AOrdinal, TMCustomDataSet* ADataSet, bool AAcceptHeaderError,
                   bool AAcceptDataError);
    // A closed dataset takes the block's definitions and is opened; an open
    // one gets the values of the fields whose names match. False when the
    // block is short, badly escaped, fails its checksum or its definitions,
    // or holds a value that does not read (then no row of it is stored).
    bool ReadBlockFromPointer(int64_t ADataPos, int ADataSize, uint8_t ADataXor, TMCustomDataSet* ADataSet);
    int CountBlocksOfType(const AnsiString& ADataType);
    // The definitions of the first block of the type; their number (0 when
    // there is none or it cannot be decoded).
    int GetFieldDefsFromBlockOfType(TMFields* AFields, const AnsiString& ADataType);
    void EndRestore();

    // --- Index and buffers -------------------------------------------------------
    int GetBlockIndexSize() const;
    TMBackupIndexNode* GetBlockIndexNodes(int APosition) const;  // null outside the index
    void AllocBlockIndex();
    void FreeBlockIndex();
    void AllocBlocks(int ABlockSize);
    void FreeBlocks();
    void ClearBlock();

    // The type name used in files: trimmed, Polish letters folded, only
    // A-Z a-z 0-9 _ kept, "_" before a leading digit.
    static AnsiString ValidateDataType(const AnsiString& ADataType);

    // --- Format primitives -------------------------------------------------------
    // ABlockCount negative: the unfinished form.
    void WriteHeader(const TMBackupHeader& AHeader, int ABlockCount, bool ALastFile, TDateTime AStart,
                     TDateTime AFinish);
    // True when the checksum line was found and matched. 1302 for a bad magic.
    bool ReadHeader(TMBackupHeader& AHeader, int& ABlockCount, bool& ALastFile, TDateTime& AStart, TDateTime& AFinish);
    // A number of the format: decimal digits with an optional sign, within
    // 32 bits; ADefault for anything else.
    static int ParseDecimal(const AnsiString& AText, int ADefault);
    static void ComputeHeaderChecksum(std::string_view ALine, uint8_t& AChecksum);
    // Whether the line, leading blanks aside, starts with the trimmed key in
    // any letter case; AValue is then the rest of the line, trimmed.
    static bool IsHeaderLine(std::string_view AKey, std::string_view ALine, AnsiString& AValue);
    void WriteBlockHeader(int ABlockNo, const AnsiString& ABlockType, int ADataSize, uint8_t ADataXor);
    static bool ParseBlockHeader(const AnsiString& ALine, int& ABlockNo, AnsiString& ABlockType, int& ADataSize,
                                 uint8_t& ADataXor);
    // Plain block to escaped buffer; the escaped length.
    int EncodeBlock(int APlainSize, uint8_t& ADataXor);
    // Escaped buffer to plain block; false on an escape or size error or when
    // the unescaped bytes do not have the checksum ADataXor.
    bool DecodeBlock(int AEscapedSize, uint8_t ADataXor, int& APlainSize);
    void WriteBlockData(int ASize);
    int ReadBlockData(int64_t APosition, int ASize);
    void StoreFieldDefinitions(const AnsiString& ADataType, TMCustomDataSet* ADataSet, int& ADefCount);
    // Position moves past the definitions line.
    bool RestoreFieldDefinitions(TMFields* AFields, int ALength, int& APosition);
    void MapFields(TMFields* ADefinitions, TMCustomDataSet* ADataSet);
    // One row's line into the line buffer.
    void StoreValues(const AnsiString& ADataType, TMCustomDataSet* ADataSet, int ADefCount);
    bool RestoreValues(TMCustomDataSet* ADataSet, int ALength, int& APosition, TMFields* ADefinitions);

    TMBackupCodeBlockEvent OnCodeBlock;
    TMBackupCanStoreRecordEvent OnCanStoreRecord;
    TMBackupStoreFieldDefinitionEvent OnStoreFieldDefinition;
    TMBackupStoreFieldValueEvent OnStoreFieldValue;

private:
    enum TMode { mNone, mWriting, mReading };

    static AnsiString FormatHeader(const TMBackupHeader& AHeader, int ABlockCount, bool ALastFile, TDateTime AStart,
                                   TDateTime AFinish);

    void CheckMode(TMode AMode) const;
    void CheckIndex() const;
    // Leaves the mode and closes the file; a finished backup is renamed onto
    // its target, an unfinished one removed.
    void CloseBackup(bool ACommit);
    // Runs Step; on any exception closes the file (discarding an unfinished
    // backup) and passes the exception on.
    template <typename F>
    auto ClosingOnError(F Step) -> decltype(Step());
    void PrepareTemporary();
    // The position becomes the first block marker at or after it, or the end.
    void SeekNextMarker();
    bool ReadAndDecode(int64_t ADataPos, int ADataSize, uint8_t ADataXor, int& APlainSize);
    // Whether every row RestoreValues would take from APosition reads: each
    // value as its definition's type, no row with more values than
    // definitions.
    bool ValuesReadable(int ALength, int APosition, TMFields* ADefinitions) const;
    // Rows from the current one while they fit behind the AUsed bytes.
    void StoreRows(const AnsiString& ADataType, TMCustomDataSet* ADataSet, int ADefCount, int& ARows, int& AUsed);

    int FFetchSize = 4096;
    TMode FMode = mNone;
    int FBlockCounter = 0;
    int FBlockSize = 0;
    int FCodedCapacity = 0;
    TMZeroedBytes FPlain;
    TMZeroedBytes FCoded;
    TMZeroedBytes FEscaped;
    std::unique_ptr<TList> FBlockIndex;
    int FCacheIndex = -1;
    int FCacheOrdinal = -1;
    std::unique_ptr<TMStrBuffer> FLine;
    TMBackupHeader FHeader;  // as written by BeginBackup
    TDateTime FStart = 0;
    size_t FHeaderSize = 0;
    AnsiString FTarget;                          // the backup's own path while its temporary file is written
    std::unique_ptr<TAtomicFileWriter> FWriter;  // null unless a temporary file exists
};

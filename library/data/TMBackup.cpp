// The backup component's modes: writing a file through its temporary file,
// reading it through the block index, and the buffers both share.
#include "library/data/TMBackup.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "library/data/TMDataSet.h"
#include "library/data/TMFields.h"
#include "library/data/TMStrBuffer.h"
#include "library/foundation/EMDataError.h"
#include "platform/FileSystem.h"
#include "platform/TList.h"

namespace {

// These two bounds limit the fetch size, the plain block size and the block size BeginRestore
// accepts from a header. Lowering the upper one would make larger blocks in existing files
// unreadable.
constexpr int MinBlockSize = 1024;
constexpr int MaxBlockSize = 1048576;
// Chunks need no overlap, because the marker is a single byte and cannot be split between two
// reads.
constexpr int MarkerScanSize = 1024;
constexpr char BlockMarker = '\x01';
// Keeps twice the coded capacity and one more byte within an int.
constexpr int MaxCodedCapacity = (INT_MAX - 1) / 2;

// The block index owns its nodes.
class TMBackupIndexList : public TList {
    BRL_CLASS(TMBackupIndexList, TList)
    TMBackupIndexList() = default;
    // Clearing has to happen here: once the base destructor runs, virtual calls no longer reach
    // this class's Notify and the nodes would leak.
    ~TMBackupIndexList() override { Clear(); }
    // The list holds untyped pointers, so the cast is what lets the node's strings be destroyed
    // with it.
    void Notify(void* item, TListNotification action) override {
        if (action == lnDeleted) delete static_cast<TMBackupIndexNode*>(item);
    }
};

bool SameType(const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) == 0; }

}  // namespace

TMBackup::TMBackup(TComponent* AOwner) : TMCustomFile(AOwner), FLine(std::make_unique<TMStrBuffer>()) {}

// An exception leaving a destructor would end the program, so even a failed close is swallowed.
TMBackup::~TMBackup() {
    try {
        CloseBackup(false);
    } catch (...) {
        // Destruction goes on; an unfinished backup is only left behind.
    }
}

// The lower bound also keeps WriteBlockData and ReadBlockData moving: with a fetch size of 0 their
// loops would never advance. A value of 100 becomes 1024.
void TMBackup::SetFetchSize(int AValue) { FFetchSize = std::clamp(AValue, MinBlockSize, MaxBlockSize); }

// ---- Modes ----

void TMBackup::CheckMode(TMode AMode) const {
    // CloseBackup resets the mode, so after a failed step the next call stops here instead of
    // working on a closed file.
    if (FMode != AMode) throw EMDataError(EMDataError::BackupSequence, "");
}

void TMBackup::CheckIndex() const {
    if (!FBlockIndex) throw EMDataError(EMDataError::BackupSequence, "");
}

// The Begin methods set FMode first and then open through the base class directly. A call from
// elsewhere finds either an open file, which is left as it is, or no mode, which is an error.
void TMBackup::SetActive(bool Value) {
    if (!Value) {
        CloseBackup(false);
        return;
    }
    if (TMCustomFile::GetActive()) return;
    if (FMode == mNone) throw EMDataError(EMDataError::BackupSequence, "");
    TMCustomFile::SetActive(true);
}

// Can be called again at any point, as ClosingOnError and the destructor do. The file is closed
// before the rename or removal. If closing throws, FWriter is still set, so a second call can
// discard the temporary file.
void TMBackup::CloseBackup(bool ACommit) {
    FMode = mNone;
    FreeBlockIndex();
    FreeBlocks();
    // The base method is named explicitly; the override would call CloseBackup again without end.
    TMCustomFile::SetActive(false);
    if (!FWriter) return;
    // The writer leaves the member before commit or discard, so a close that follows a failed
    // commit finds nothing left to do.
    const std::unique_ptr<TAtomicFileWriter> writer = std::move(FWriter);
    // Path names the target again before the outcome is known, so it is right after a failed
    // rename too.
    SetPath(FTarget);
    if (!ACommit) {
        writer->Discard();
        return;
    }
    // A refused commit has already removed the temporary file.
    if (writer->Commit()) return;
    EMFileError::Generate(EMFileErrorOrigin{ClassName(), Name(), FTarget}, 110, "MoveFileEx");
}

// Only exceptions close the file; a Step that returns false leaves it open. Checks made before the
// call therefore do not end a running backup or restore. Nested use is harmless, since the second
// close finds everything released.
template <typename F>
auto TMBackup::ClosingOnError(F Step) -> decltype(Step()) {
    try {
        return Step();
    } catch (...) {
        try {
            CloseBackup(false);
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
}

// ---- Writing ----

void TMBackup::PrepareTemporary() {
    // Saved first because Path is about to name the temporary file, and CloseBackup needs the
    // target to put it back.
    FTarget = GetPath();
    const EMFileErrorOrigin origin{ClassName(), Name(), FTarget};
    // A target that could not be opened for writing is not replaced either.
    int refusal = 0;
    if (FTarget.empty()) refusal = ENOENT;
    else if (DirectoryExists(FTarget)) refusal = EISDIR;
    else if (FileExists(FTarget) && ::access(SystemPath(FTarget).c_str(), W_OK) != 0) refusal = errno;
    if (refusal != 0) {
        // The reason is not an argument of Generate, so it is left in errno immediately before the
        // call. The origin is built earlier so that its calls cannot disturb it.
        errno = refusal;
        EMFileError::Generate(origin, 104, "CreateFile");
    }
    // Held locally until every check has passed: on a failure FWriter stays null and Path still
    // names the target.
    auto writer = std::make_unique<TAtomicFileWriter>(FTarget);
    if (!writer->Open()) EMFileError::Generate(origin, 104, "CreateFile");
    // A linked target whose real path the system's text cannot name.
    if (writer->TemporaryPath().empty()) {
        errno = EILSEQ;
        EMFileError::Generate(origin, 104, "CreateFile");
    }
    FWriter = std::move(writer);
    SetPath(FWriter->TemporaryPath());
}

// PrepareTemporary runs outside ClosingOnError because its failures leave nothing open. Everything
// after it runs inside, so a failure there also removes the temporary file and restores Path.
void TMBackup::BeginBackup(const TMBackupHeader& AHeader) {
    CheckNotActive();
    TMBackupHeader header = AHeader;
    header.Validate();
    SetRandomAccess(false);
    // An earlier BeginRestore on the same component leaves the file set to read-only.
    SetReadOnly(false);
    PrepareTemporary();
    ClosingOnError([&] {
        FBlockCounter = 0;
        AllocBlocks(header.BlockSize);
        FMode = mWriting;
        TMCustomFile::SetActive(true);
        SetPointer(0);
        FHeader = header;
        FStart = Now();
        // The block count of -1 gives the unfinished form, which BeginRestore reports as 2. Its
        // length is kept because EndBackup must overwrite exactly these bytes.
        const AnsiString text = FormatHeader(header, -1, true, FStart, 0);
        FHeaderSize = text.size();
        DoWrite(text.data(), static_cast<int>(text.size()));
        DoSetEof();
        DoFlush();
    });
}

bool TMBackup::CanWriteMoreBlocks(uint64_t ALimit) {
    CheckMode(mWriting);
    // Escaping at most doubles a coded block. With a capacity of 16384 that is 32768 bytes, so for
    // a limit of 1000000 the answer is true up to a file size of 967231.
    return GetSize() + 2 * static_cast<uint64_t>(FCodedCapacity) < ALimit;
}

bool TMBackup::WriteBlock(const AnsiString& ADataType, TMCustomDataSet* ADataSet) {
    const AnsiString type = ValidateDataType(ADataType);
    CheckMode(mWriting);
    CheckActive(true);
    if (!ADataSet || !ADataSet->GetActive() || ADataSet->GetEof()) return false;
    return ClosingOnError([&] {
        ClearBlock();
        int defCount = 0;
        StoreFieldDefinitions(type, ADataSet, defCount);
        const AnsiString definitions = FLine->Data();
        std::copy(definitions.begin(), definitions.end(), FPlain.begin());
        int used = static_cast<int>(definitions.size());
        int rows = 0;
        StoreRows(type, ADataSet, defCount, rows, used);
        // Reached when OnCanStoreRecord refused every remaining row. The dataset is then at its
        // end, and neither the file nor the block counter has changed.
        if (rows == 0) return false;
        uint8_t dataXor = 0;
        // Encoding comes before the header line, which carries the escaped size and the checksum.
        const int escaped = EncodeBlock(used, dataXor);
        WriteBlockHeader(FBlockCounter, type, escaped, dataXor);
        WriteBlockData(escaped);
        // Counted after the data is written, so blocks are numbered from 0 and the counter equals
        // the number of finished blocks.
        ++FBlockCounter;
        DoFlush();
        return true;
    });
}

// With a block of 1024 bytes, definitions of 100 and rows of 300, AUsed goes 100, 400, 700, 1000.
// The fourth row finds 24 bytes left and the method returns without Next, so the dataset stays on
// it. OnCanStoreRecord is asked about that row again for the next block.
void TMBackup::StoreRows(const AnsiString& ADataType, TMCustomDataSet* ADataSet, int ADefCount, int& ARows,
                         int& AUsed) {
    ARows = 0;
    while (!ADataSet->GetEof()) {
        bool canStore = true;
        if (OnCanStoreRecord) OnCanStoreRecord(this, ADataType, ADataSet, canStore);
        if (canStore) {
            StoreValues(ADataType, ADataSet, ADefCount);
            const AnsiString line = FLine->Data();
            const int length = static_cast<int>(line.size());
            if (length > FBlockSize - AUsed) {
                // The next block starts with this row.
                if (ARows > 0) return;
                // A row too long for an otherwise empty block would be too long for every later
                // one. The exception passes through ClosingOnError in WriteBlock and so discards
                // the whole backup.
                throw EMDataError(EMDataError::BackupNoPlaceForValues, "");
            }
            std::copy(line.begin(), line.end(), FPlain.begin() + AUsed);
            AUsed += length;
            ++ARows;
        }
        ADataSet->Next();
    }
}

void TMBackup::WriteBlockData(int ASize) {
    // The last piece may be shorter: 10000 bytes at a fetch size of 4096 go out as 4096, 4096 and
    // 1808.
    for (int written = 0; written < ASize; written += FFetchSize)
        DoWrite(FEscaped.data() + written, std::min(FFetchSize, ASize - written));
}

// The results are set before the commit, so after an exception they may hold values although the
// target was not replaced.
void TMBackup::EndBackup(int& ABlockCount, TDateTime& ADuration, bool ALastFile) {
    CheckMode(mWriting);
    CheckActive(true);
    ClosingOnError([&] {
        ABlockCount = FBlockCounter;
        SetPointer(0);
        TMBackupHeader header;
        int blocks = 0;
        bool lastFile = true;
        TDateTime start = 0;
        TDateTime finish = 0;
        ReadHeader(header, blocks, lastFile, start, finish);
        header.Validate();
        // ReadHeader has just filled finish from the unfinished header, so the real end time must
        // be taken after it.
        finish = Now();
        AnsiString text = FormatHeader(header, ABlockCount, ALastFile, start, finish);
        // The finished header goes over the unfinished one in place: should
        // the values read back not give a header of the same length, the
        // values written at the start do, and no block is overwritten.
        if (text.size() != FHeaderSize) {
            start = FStart;
            text = FormatHeader(FHeader, ABlockCount, ALastFile, start, finish);
        }
        SetPointer(0);
        DoWrite(text.data(), static_cast<int>(text.size()));
        ADuration = finish - start;
        CloseBackup(true);
    });
}

// ---- Reading ----

int TMBackup::BeginRestore(TMBackupHeader& AHeader, int& ABlockCount, bool& ALastFile) {
    CheckNotActive();
    AHeader.Reset();
    ABlockCount = 0;
    ALastFile = true;
    SetRandomAccess(true);
    SetReadOnly(true);
    FMode = mReading;
    return ClosingOnError([&] {
        TMCustomFile::SetActive(true);
        SetPointer(0);
        TDateTime start = 0;
        TDateTime finish = 0;
        const bool valid = ReadHeader(AHeader, ABlockCount, ALastFile, start, finish);
        // No writer gives a block size outside the valid range: a damaged one
        // must not leave intact blocks too big for the buffers.
        const bool sizeValid = AHeader.BlockSize >= MinBlockSize && AHeader.BlockSize <= MaxBlockSize;
        // With an unusable size the largest buffers are taken, so that blocks of any valid size
        // still fit.
        AllocBlocks(sizeValid ? AHeader.BlockSize : MaxBlockSize);
        // Leaves the position on the first block marker, as FindNextBlock requires, even when
        // header reading stopped early in a damaged header.
        SeekNextMarker();
        // A failed checksum outranks the unfinished state, since the block count is then
        // unreliable too. The file stays open and its blocks can still be read.
        if (!valid) return 1;
        return ABlockCount < 0 ? 2 : 0;
    });
}

// Reads run past the marker, so its offset is worked out from the chunk's start. Starting at 100,
// a marker at index 30 of the second chunk gives 100 + 1024 + 30 = 1154.
void TMBackup::SeekNextMarker() {
    uint64_t position = GetPointer();
    char chunk[MarkerScanSize];
    for (;;) {
        const int count = DoRead(chunk, MarkerScanSize);
        const char* marker = std::find(chunk, chunk + count, BlockMarker);
        if (marker != chunk + count) {
            SetPointer(position + static_cast<uint64_t>(marker - chunk));
            return;
        }
        position += static_cast<uint64_t>(count);
        // A short read means the end of the file, where the position already stands.
        if (count < MarkerScanSize) return;
    }
}

// Damaged blocks are indexed as well, and one block can count in both totals. The scan leaves the
// position at the end of the file, so a second call without moving it would replace the index with
// an empty one.
int TMBackup::CreateBlockIndex(int& AHeaderErrors, int& ADataErrors) {
    CheckMode(mReading);
    CheckActive(false);
    AHeaderErrors = 0;
    ADataErrors = 0;
    return ClosingOnError([&] {
        AllocBlockIndex();
        for (;;) {
            auto node = std::make_unique<TMBackupIndexNode>();
            if (!FindNextBlock(node.get())) break;
            if (node->HeaderError) ++AHeaderErrors;
            if (node->DataError) ++ADataErrors;
            FBlockIndex->Add(node.release());
        }
        return FBlockIndex->Count();
    });
}

bool TMBackup::FindNextBlock(TMBackupIndexNode* ANode) {
    ANode->Reset();
    CheckMode(mReading);
    CheckActive(false);
    return ClosingOnError([&] {
        const uint64_t lineStart = GetPointer();
        AnsiString line;
        if (!DoReadLine(line, "\r\n")) return false;
        // The position must be on a marker, where BeginRestore and each earlier call leave it.
        // Anything else raises the sequence error and closes the file.
        if (line.empty() || line[0] != BlockMarker) throw EMDataError(EMDataError::BackupSequence, "");
        // A header line that lost its line end would run into the next block
        // and hide it: the line ends at the next marker whatever it holds.
        const size_t nextMarker = line.find(BlockMarker, 1);
        // For a line starting at 500 with the next marker at index 40, the line is cut to 40
        // characters and the position, and with it DataPos, becomes 540.
        if (nextMarker != AnsiString::npos) {
            line.resize(nextMarker);
            SetPointer(lineStart + nextMarker);
        }
        ANode->HeaderLine = line;
        ANode->DataPos = static_cast<int64_t>(GetPointer());
        AnsiString type;
        // A failed parse leaves HeaderError set, but the size is still tried below: a block can
        // have a bad header line and still have its data located correctly.
        if (ParseBlockHeader(line, ANode->BlockNo, type, ANode->DataSize, ANode->DataXor)) ANode->HeaderError = false;
        ANode->BlockType = ValidateDataType(type);

        const uint64_t size = GetSize();
        const uint64_t dataPos = static_cast<uint64_t>(ANode->DataPos);
        // The test for a positive size comes first because a negative one would turn huge when
        // cast. The sum is made in 64 bits so that a damaged size cannot overflow it.
        if (ANode->DataSize > 0 && dataPos + static_cast<uint64_t>(ANode->DataSize) <= size) {
            const uint64_t end = dataPos + static_cast<uint64_t>(ANode->DataSize);
            // Preset so that data ending exactly at the end of the file passes: with DataPos 1500,
            // size 500 and a file of 2000 bytes there is no next byte to read.
            char next = BlockMarker;
            if (end < size) {
                SetPointer(end);
                if (DoRead(&next, 1) != 1) next = 0;
            }
            if (next == BlockMarker) {
                ANode->DataError = false;
                // Testing the next byte moved the position past the marker; the next call has to
                // start on it.
                SetPointer(end);
                return true;
            }
        }
        // The size does not lead to the next block (or was never read): the
        // data is measured up to the next marker, where the next block starts.
        SetPointer(dataPos);
        SeekNextMarker();
        ANode->DataSize = static_cast<int>(std::min<uint64_t>(GetPointer() - dataPos, INT_MAX));
        return true;
    });
}

// The cache remembers the last block read, so reading ordinals in rising order does not rescan the
// index. For types A, B, A, A, reading ordinal 1 of A stores index 2; ordinal 2 then starts there
// and finds index 3.
bool TMBackup::ReadBlock(const AnsiString& ADataType, int AOrdinal, TMCustomDataSet* ADataSet, bool AAcceptHeaderError,
                         bool AAcceptDataError) {
    const AnsiString type = ValidateDataType(ADataType);
    CheckMode(mReading);
    CheckIndex();
    CheckActive(false);
    // Without this a negative ordinal would match the first block of the type.
    if (AOrdinal < 0) return false;
    const int count = FBlockIndex->Count();
    int index = 0;
    int ordinal = 0;
    if (FCacheIndex >= 0 && FCacheIndex < count && SameType(GetBlockIndexNodes(FCacheIndex)->BlockType, type) &&
        AOrdinal >= FCacheOrdinal) {
        index = FCacheIndex;
        ordinal = FCacheOrdinal;
    } else {
        FCacheIndex = FCacheOrdinal = -1;
    }
    for (; index < count; ++index) {
        const TMBackupIndexNode* node = GetBlockIndexNodes(index);
        if (!SameType(node->BlockType, type)) continue;
        if (ordinal < AOrdinal) {
            ++ordinal;
            continue;
        }
        // These errors are raised outside ClosingOnError, which is what keeps the file open.
        // Accepting a damaged header does not waive the checksum: DataXor is still compared when
        // the block is decoded.
        if (node->HeaderError && !AAcceptHeaderError) throw EMDataError(EMDataError::BackupBlockHeader, "");
        if (node->DataError && !AAcceptDataError) throw EMDataError(EMDataError::BackupBlockData, "");
        if (!ReadBlockFromPointer(node->DataPos, node->DataSize, node->DataXor, ADataSet))
            throw EMDataError(EMDataError::BackupBlockUnreadable, "");
        FCacheIndex = index;
        FCacheOrdinal = AOrdinal;
        return true;
    }
    return false;
}

bool TMBackup::ReadAndDecode(int64_t ADataPos, int ADataSize, uint8_t ADataXor, int& APlainSize) {
    APlainSize = 0;
    // A node that was only reset carries -1 for both.
    if (ADataPos < 0 || ADataSize < 0) return false;
    if (ReadBlockData(ADataPos, ADataSize) < ADataSize) return false;
    return DecodeBlock(ADataSize, ADataXor, APlainSize);
}

int TMBackup::ReadBlockData(int64_t APosition, int ASize) {
    const int room = static_cast<int>(FEscaped.size()) - 1;
    // A request beyond twice the coded capacity is cut here, and the caller sees the short count
    // as failure. With a capacity of 16384, a size of 40000 yields at most 32768.
    const int wanted = std::min(ASize, room);
    SetPointer(static_cast<uint64_t>(APosition));
    int got = 0;
    while (got < wanted) {
        const int chunk = std::min(FFetchSize, wanted - got);
        const int count = DoRead(FEscaped.data() + got, chunk);
        got += count;
        if (count < chunk) break;
    }
    // More data than the buffer holds comes short: it can never be a block.
    return got;
}

bool TMBackup::ReadBlockFromPointer(int64_t ADataPos, int ADataSize, uint8_t ADataXor, TMCustomDataSet* ADataSet) {
    CheckMode(mReading);
    CheckActive(false);
    if (!ADataSet) return false;
    return ClosingOnError([&] {
        // Serves only to hold the definitions read from the block; the rows go straight into
        // ADataSet.
        TMDataSet definitions(nullptr);
        const uint64_t saved = GetPointer();
        int plainSize = 0;
        int position = 0;
        // Every value is read once before the first row is stored: a block
        // whose checksums hold but whose values do not read is damaged as a
        // whole, and the file stays open for the blocks after it.
        bool ok = ReadAndDecode(ADataPos, ADataSize, ADataXor, plainSize) &&
                  RestoreFieldDefinitions(definitions.GetFields(), plainSize, position) &&
                  ValuesReadable(plainSize, position, definitions.GetFields());
        if (ok) {
            if (!ADataSet->GetActive()) {
                // Mapping follows the opening because it matches the definitions against the
                // fields of the dataset that receives the rows.
                ADataSet->SetFields(definitions.GetFields());
                ADataSet->Open();
            }
            MapFields(definitions.GetFields(), ADataSet);
            // Each call takes one row and moves position on. ValuesReadable got its own copy of
            // position, so this loop still starts at the first row.
            while (RestoreValues(ADataSet, plainSize, position, definitions.GetFields())) {
            }
        }
        // Puts the position back so that a scan with FindNextBlock can go on after blocks were
        // read in between.
        SetPointer(saved);
        return ok;
    });
}

// Damaged blocks count too, so the result is also the number of ordinals ReadBlock can find for
// this type.
int TMBackup::CountBlocksOfType(const AnsiString& ADataType) {
    CheckIndex();
    const AnsiString type = ValidateDataType(ADataType);
    int count = 0;
    for (int i = 0; i < FBlockIndex->Count(); ++i)
        if (SameType(GetBlockIndexNodes(i)->BlockType, type)) ++count;
    return count;
}

int TMBackup::GetFieldDefsFromBlockOfType(TMFields* AFields, const AnsiString& ADataType) {
    CheckMode(mReading);
    CheckIndex();
    CheckActive(false);
    if (!AFields) return 0;
    AFields->Clear();
    const AnsiString type = ValidateDataType(ADataType);
    for (int i = 0; i < FBlockIndex->Count(); ++i) {
        const TMBackupIndexNode* node = GetBlockIndexNodes(i);
        if (!SameType(node->BlockType, type)) continue;
        const uint64_t saved = GetPointer();
        int plainSize = 0;
        int position = 0;
        const bool ok = ReadAndDecode(node->DataPos, node->DataSize, node->DataXor, plainSize) &&
                        RestoreFieldDefinitions(AFields, plainSize, position);
        // Reading may have failed after some definitions were already added.
        if (!ok) AFields->Clear();
        SetPointer(saved);
        // Only the first block of the type is tried, even if it is damaged and a later one is
        // intact.
        break;
    }
    return AFields->Count();
}

void TMBackup::EndRestore() {
    CheckMode(mReading);
    CheckActive(false);
    CloseBackup(false);
}

// ---- Index and buffers ----

int TMBackup::GetBlockIndexSize() const { return FBlockIndex ? FBlockIndex->Count() : 0; }

// The index keeps ownership: a returned node is valid only until the index is rebuilt or freed,
// which closing the file also does.
TMBackupIndexNode* TMBackup::GetBlockIndexNodes(int APosition) const {
    if (!FBlockIndex || APosition < 0 || APosition >= FBlockIndex->Count()) return nullptr;
    return static_cast<TMBackupIndexNode*>(FBlockIndex->Items(APosition));
}

void TMBackup::AllocBlockIndex() {
    // Replacing the list frees the old nodes, so the cached positions into it must go as well.
    FBlockIndex = std::make_unique<TMBackupIndexList>();
    FCacheIndex = FCacheOrdinal = -1;
}

void TMBackup::FreeBlockIndex() {
    FBlockIndex.reset();
    FCacheIndex = FCacheOrdinal = -1;
}

// The coder is asked for its capacity, with the block size as the answer when there is none. For a
// block of 16384 and a coder needing 16400, the buffers get 16385, 16401 and 32801 bytes. The
// sizes are recorded last, so a failed allocation leaves them at 0.
void TMBackup::AllocBlocks(int ABlockSize) {
    FreeBlocks();
    // A damaged header must not make the reader claim gigabytes.
    const int blockSize = std::clamp(ABlockSize, MinBlockSize, MaxBlockSize);
    int capacity = blockSize;
    if (OnCodeBlock) OnCodeBlock(this, mbcBufferSize, nullptr, capacity, nullptr, blockSize);
    capacity = std::clamp(capacity, MinBlockSize, MaxCodedCapacity);
    FPlain.Assign(static_cast<size_t>(blockSize) + 1);
    FCoded.Assign(static_cast<size_t>(capacity) + 1);
    FEscaped.Assign(2 * static_cast<size_t>(capacity) + 1);
    FBlockSize = blockSize;
    FCodedCapacity = capacity;
}

void TMBackup::FreeBlocks() {
    FPlain.Free();
    FCoded.Free();
    FEscaped.Free();
    FBlockSize = 0;
    FCodedCapacity = 0;
}

// Overwrites the whole buffer, so a shorter block does not keep the tail of the one before it.
void TMBackup::ClearBlock() { std::fill(FPlain.begin(), FPlain.end(), 0); }

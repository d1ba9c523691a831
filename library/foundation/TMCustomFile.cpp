/*
 * Wraps one POSIX file descriptor as a component that opens, locks, reads, writes and truncates a
 * file. FHandle is the central state: it is negative while the file is closed, and path, read-only
 * flag and access hint can change only then. Reads, writes, line reading and truncation all work
 * at the descriptor's own file position, so each call continues where the last one stopped.
 * Failures surface as EMFileError with a code for the operation, raised from a state check or from
 * errno.
 */
#include "library/foundation/TMCustomFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/FileSystem.h"

namespace {

constexpr int LineChunkSize = 256;

// What the open file must be besides open: no folder, shared for reading
// only, and read with the access pattern's hint. False with errno set.
bool PrepareOpened(int fd, bool readOnly, bool randomAccess) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    // A read-only open of a folder succeeds, so it has to be refused here; fstat left no error
    // behind, hence the errno set by hand.
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // Readers share with readers; a writer shares with nobody. Devices
    // (/dev/null and its kin) are shared by all.
    if (S_ISREG(info.st_mode) && ::flock(fd, (readOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) return false;
    ::posix_fadvise(fd, 0, 0, randomAccess ? POSIX_FADV_RANDOM : POSIX_FADV_SEQUENTIAL);
    return true;
}

}  // namespace

TMCustomFile::TMCustomFile(TComponent* AOwner) : TComponent(AOwner) {}

TMCustomFile::~TMCustomFile() { CloseHandle(); }

EMFileErrorOrigin TMCustomFile::Origin() const { return EMFileErrorOrigin{ClassName(), Name(), FPath}; }

void TMCustomFile::CheckActive(bool ForWriting) {
    if (FHandle < 0) throw EMFileError(Origin(), 101);
    if (ForWriting && FReadOnly) throw EMFileError(Origin(), 102);
}

void TMCustomFile::CheckNotActive() {
    if (FHandle >= 0) throw EMFileError(Origin(), 103);
}

// Gives a failed state check the code of the operation that needed it: writing to a closed file
// raises 109 and hands the inner 101 along.
void TMCustomFile::CheckActiveFor(int Code, bool ForWriting) {
    try {
        CheckActive(ForWriting);
    } catch (const EMFileError& e) {
        throw EMFileError(Origin(), Code, &e);
    }
}

void TMCustomFile::CheckNotActiveFor(int Code) {
    try {
        CheckNotActive();
    } catch (const EMFileError& e) {
        throw EMFileError(Origin(), Code, &e);
    }
}

void TMCustomFile::SetPath(const AnsiString& Value) {
    // Setting the present value again is allowed even while the file is open.
    if (Value == FPath) return;
    CheckNotActiveFor(105);
    FPath = Value;
}

void TMCustomFile::SetReadOnly(bool Value) {
    if (Value == FReadOnly) return;
    CheckNotActiveFor(106);
    FReadOnly = Value;
}

void TMCustomFile::SetRandomAccess(bool Value) {
    if (Value == FRandomAccess) return;
    CheckNotActiveFor(107);
    FRandomAccess = Value;
}

bool TMCustomFile::GetActive() { return FHandle >= 0; }

void TMCustomFile::SetActive(bool Value) {
    if (Value == (FHandle >= 0)) return;
    if (Value) OpenHandle();
    else CloseHandle();
}

void TMCustomFile::OpenHandle() {
    FLastLineEnd.clear();
    // Read-only mode needs an existing file. Write mode creates a missing one and keeps the
    // content of an existing one, since nothing truncates here.
    const int flags = O_CLOEXEC | (FReadOnly ? O_RDONLY : O_RDWR | O_CREAT);
    const int fd = ::open(SystemPath(FPath).c_str(), flags, 0666);
    if (fd < 0) EMFileError::Generate(Origin(), 104, "CreateFile");
    if (!PrepareOpened(fd, FReadOnly, FRandomAccess)) {
        // close may overwrite errno, so the reason for the refusal is kept across it.
        const int reason = errno;
        ::close(fd);
        errno = reason;
        EMFileError::Generate(Origin(), 104, "CreateFile");
    }
    // Set only after every check has passed, so a failed open leaves the object closed.
    FHandle = fd;
}

void TMCustomFile::CloseHandle() {
    if (FHandle < 0) return;
    FLastLineEnd.clear();
    if (!FReadOnly) ::fsync(FHandle);
    ::close(FHandle);
    FHandle = -1;
}

uint64_t TMCustomFile::GetPointer() {
    // A closed file, or one that cannot seek, reports position 0 rather than raising.
    if (FHandle < 0) return 0;
    const off_t position = ::lseek(FHandle, 0, SEEK_CUR);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

void TMCustomFile::SetPointer(uint64_t Value) {
    CheckActiveFor(108, false);
    // off_t is signed, so a larger value would turn negative in the cast below.
    if (Value > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        errno = EINVAL;
        EMFileError::Generate(Origin(), 108, "SetFilePointer");
    }
    if (::lseek(FHandle, static_cast<off_t>(Value), SEEK_SET) < 0)
        EMFileError::Generate(Origin(), 108, "SetFilePointer");
}

uint64_t TMCustomFile::GetSize() {
    if (FHandle < 0) return 0;
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) return 0;
    return static_cast<uint64_t>(info.st_size);
}

void TMCustomFile::DoWrite(const void* Buffer, int Count) {
    // Comes before the state check: an empty write to a closed file does nothing, while DoRead
    // raises 111 even for a count of 0.
    if (Count <= 0) return;
    CheckActiveFor(109, true);
    const char* bytes = static_cast<const char*>(Buffer);
    size_t written = 0;
    const size_t total = static_cast<size_t>(Count);
    // write may take only part of the data: if 60 of 100 bytes go out, the next round sends the
    // remaining 40. An error before the first byte is 109, after it 110.
    while (written < total) {
        const ssize_t n = ::write(FHandle, bytes + written, total - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && written == 0) EMFileError::Generate(Origin(), 109, "WriteFile");
        if (n <= 0) {
            // A write that returns 0 sets no errno, so an older value must not be reported as the
            // reason.
            if (n == 0) errno = 0;
            EMFileError::Generate(Origin(), 110, "WriteFile");
        }
        written += static_cast<size_t>(n);
    }
}

int TMCustomFile::DoRead(void* Buffer, int Count) {
    CheckActiveFor(111, false);
    if (Count <= 0) return 0;
    char* bytes = static_cast<char*>(Buffer);
    size_t got = 0;
    const size_t wanted = static_cast<size_t>(Count);
    // Short reads are continued, so a result below Count means the end of the file was reached.
    while (got < wanted) {
        const ssize_t n = ::read(FHandle, bytes + got, wanted - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) EMFileError::Generate(Origin(), 111, "ReadFile");
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<int>(got);
}

void TMCustomFile::DoWriteLine(const AnsiString& Text, const AnsiString& Terminator) {
    DoWrite(Text.data(), static_cast<int>(Text.size()));
    DoWrite(Terminator.data(), static_cast<int>(Terminator.size()));
}

// Reads a chunk at a time and moves the file position back over what belongs to the next line.
// Each terminator character is consumed at most once per line. With CR and LF as terminators, "ab
// CR LF CR LF cd" gives "ab" and stops at offset 4, where the second CR is no longer accepted; the
// next call gives an empty line and stops at offset 6.
bool TMCustomFile::DoReadLine(AnsiString& Line, const AnsiString& Terminators) {
    bool lineEnd[256] = {};
    // A zero byte ends a line whatever the terminators are, but is left out of FLastLineEnd.
    lineEnd[0] = true;
    for (const char c : Terminators) lineEnd[static_cast<unsigned char>(c)] = true;
    Line.clear();
    FLastLineEnd.clear();

    char chunk[LineChunkSize];
    bool ending = false;  // the line is complete; its line-end characters are being consumed
    uint64_t position = GetPointer();
    for (;;) {
        const int count = DoRead(chunk, LineChunkSize);
        // Text gathered before the end of the file counts as a line even without a line end.
        if (count == 0) return !Line.empty();
        int i = 0;
        while (!ending && i < count) {
            const int start = i;
            while (i < count && !lineEnd[static_cast<unsigned char>(chunk[i])]) ++i;
            Line.append(chunk + start, chunk + i);
            if (i < count) ending = true;
        }
        // `ending` outlives the chunk, so a CR as the last byte of one chunk and an LF as the
        // first of the next still form one line end.
        for (; i < count; ++i) {
            const unsigned char c = static_cast<unsigned char>(chunk[i]);
            if (!lineEnd[c]) {
                // `position` is the file offset of the chunk's first byte, so this is the first
                // character of the next line.
                SetPointer(position + static_cast<uint64_t>(i));
                return true;
            }
            lineEnd[c] = false;
            if (c != 0) FLastLineEnd += static_cast<char>(c);
        }
        position += static_cast<uint64_t>(count);
    }
}

void TMCustomFile::DoFlush() {
    CheckActiveFor(112, true);
    if (::fsync(FHandle) != 0) EMFileError::Generate(Origin(), 112, "FlushFileBuffers");
}

void TMCustomFile::DoSetEof() {
    CheckActiveFor(113, true);
    // The current position becomes the file's size: at 40 a file of 100 bytes is cut to 40, at 150
    // it grows with zero bytes.
    const off_t position = ::lseek(FHandle, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(FHandle, position) != 0) EMFileError::Generate(Origin(), 113, "SetEndOfFile");
}

#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/Clock.h"

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StatIs(const AnsiString& path, mode_t kind) {
    struct stat info {};
    if (::stat(SystemPath(path).c_str(), &info) != 0) return false;
    return (info.st_mode & S_IFMT) == kind;
}

char SeparatorFor(const AnsiString& folder) { return folder.find('\\') != AnsiString::npos ? '\\' : '/'; }

constexpr char TempSuffix[] = ".tmp";
constexpr int TempSuffixLength = sizeof TempSuffix - 1;
constexpr int UniqueLength = 6;

// Appends six unique letters and ".tmp" to `path` and creates that file,
// exclusively and readable by its owner alone.
int CreateExclusive(std::string& path) {
    path += std::string(UniqueLength, 'X') + TempSuffix;
    return ::mkostemps(path.data(), TempSuffixLength, O_CLOEXEC);
}

// Read, not set: setting the mask to learn it would race other threads.
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// A dangling link has no file to write: the link itself is replaced.
std::string FollowLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// The temporary file of a write: "<target>.~<pid>-XXXXXX.tmp", the pid
// being the writer's, so that a temporary that a killed writer left behind
// can be told from one that a live writer is still filling.
constexpr char WriterMarker[] = ".~";
constexpr time_t StaleAfterSeconds = 60;

std::string WriterTemporaryStem(const std::string& target) {
    return target + WriterMarker + std::to_string(::getpid()) + "-";
}

// The writer's pid when `name` is a writer's temporary (of any target),
// else 0.
pid_t TemporaryOwner(std::string_view name) {
    // From the end: ".tmp", six letters or digits, "-", the pid, ".~".
    if (name.size() <= TempSuffixLength || name.substr(name.size() - TempSuffixLength) != TempSuffix) return 0;
    name.remove_suffix(TempSuffixLength);
    if (name.size() <= UniqueLength) return 0;
    for (size_t i = name.size() - UniqueLength; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
    name.remove_suffix(UniqueLength);
    if (name.empty() || name.back() != '-') return 0;
    name.remove_suffix(1);
    long long pid = 0, scale = 1;
    size_t digits = 0;
    while (!name.empty() && digits < 10 && name.back() >= '0' && name.back() <= '9') {
        pid += (name.back() - '0') * scale;
        scale *= 10;
        ++digits;
        name.remove_suffix(1);
    }
    const std::string_view marker = WriterMarker;
    if (digits == 0 || pid <= 0 || pid > 0x7FFFFFFF || name.size() <= marker.size()) return 0;
    if (name.substr(name.size() - marker.size()) != marker) return 0;
    return static_cast<pid_t>(pid);
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Whether the folder is due for a sweep: each folder is swept at most once
// a minute, so that writing many files into one large folder does not read
// the folder for every file. The first write into a folder always sweeps.
bool SweepDue(const std::string& folder) {
    static std::mutex lock;
    static std::map<std::string, uint32_t> swept;  // the tick of the last sweep
    const uint32_t now = ClockTick();
    std::lock_guard guard(lock);
    if (swept.size() > 4096) swept.clear();  // a bound for a long-running process
    const auto found = swept.find(folder);
    if (found != swept.end() && now - found->second < StaleAfterSeconds * 1000u) return false;
    swept[folder] = now;
    return true;
}

// Removes the temporaries in the folder of `target` whose writer was
// killed before it could commit or discard: each such run would otherwise
// leave one more file beside its target. Only regular files of our own
// user, untouched for a minute, whose writer no longer runs, are removed;
// anything else by that pattern is left alone.
void RemoveStaleTemporaries(const std::string& target) {
    const int error = errno;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    DIR* dir = SweepDue(folder) ? ::opendir(folder.c_str()) : nullptr;
    if (!dir) {
        errno = error;
        return;
    }
    // Against the files' own times, so the system's time, whatever the
    // platform clock answers.
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        if (owner == 0 || owner == ::getpid() || ProcessRuns(owner)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || now - info.st_mtime < StaleAfterSeconds) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
    errno = error;
}

// So that the rename itself survives a crash.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Without renameat2's no-replace mode (a file system that lacks it), test
// and rename: the gap between the two is the best such a file system allows.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string SystemPath(const AnsiString& path) {
    AnsiString bare = path;
    if (bare.size() >= 2 && bare[1] == ':' && IsDriveLetter(bare[0])) bare.erase(0, 2);
    for (char& c : bare)
        if (c == '\\') c = '/';
    return AnsiToUtf8(bare);
}

bool FileExists(const AnsiString& path) { return StatIs(path, S_IFREG); }

bool DirectoryExists(const AnsiString& path) { return StatIs(path, S_IFDIR); }

bool DeleteFile(const AnsiString& path) { return ::unlink(SystemPath(path).c_str()) == 0; }

bool RenameFile(const AnsiString& oldName, const AnsiString& newName) {
    return RenameWithoutReplacing(SystemPath(oldName), SystemPath(newName));
}

bool CreateDir(const AnsiString& path) { return ::mkdir(SystemPath(path).c_str(), 0777) == 0; }

bool ForceDirectories(const AnsiString& path) {
    std::string target = SystemPath(path);
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    // Each level from the top; a level that exists already is fine.
    for (size_t slash = target.find('/', 1);; slash = target.find('/', slash + 1)) {
        const std::string level = target.substr(0, slash);
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

AnsiString CreateTempFile(const AnsiString& folder, const AnsiString& prefix) {
    std::string pattern = SystemPath(folder);
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    pattern += AnsiToUtf8(prefix);
    const int fd = CreateExclusive(pattern);
    if (fd < 0) return AnsiString();
    ::close(fd);

    // The unique letters are plain ASCII, the same in both code pages.
    const size_t uniqueAt = pattern.size() - TempSuffixLength - UniqueLength;
    AnsiString result = folder;
    if (!result.empty() && result.back() != '\\' && result.back() != '/') result += SeparatorFor(folder);
    return result + prefix + pattern.substr(uniqueAt);
}

bool IsSymbolicLink(const AnsiString& path) {
    struct stat info {};
    return ::lstat(SystemPath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

TAtomicFileWriter::TAtomicFileWriter(const AnsiString& path, TLinkAtTarget links) : FPath(path), FLinks(links) {}

TAtomicFileWriter::~TAtomicFileWriter() { Discard(); }

bool TAtomicFileWriter::Open() {
    if (FHandle >= 0) {
        errno = EBUSY;
        return false;
    }
    const std::string given = SystemPath(FPath);
    if (given.empty()) {
        errno = ENOENT;
        return false;
    }
    if (FLinks == TLinkAtTarget::Refuse) {
        struct stat info {};
        if (::lstat(given.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            errno = ELOOP;
            return false;
        }
        FTarget = given;
    } else {
        FTarget = FollowLink(given);
    }
    RemoveStaleTemporaries(FTarget);
    std::string temporary = WriterTemporaryStem(FTarget);
    const int fd = CreateExclusive(temporary);
    if (fd < 0) return false;
    // Made readable by its owner alone, it only now gets the looser mode, so
    // no one opens it in between to read what it will hold.
    struct stat info {};
    const bool replacing = ::lstat(FTarget.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    ::fchmod(fd, replacing ? info.st_mode & 07777 : 0666 & ~ProcessUmask());
    FHandle = fd;
    FTemporary = temporary;
    // The path as given where no link was followed, so messages that name the
    // temporary file read like the caller's own path.
    const AnsiString text = FTarget == given ? FPath + temporary.substr(FTarget.size()) : Utf8ToAnsi(temporary);
    FTemporaryText = SystemPath(text) == temporary ? text : AnsiString();
    return true;
}

bool TAtomicFileWriter::Write(std::string_view bytes) {
    if (FHandle < 0) {
        errno = EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(FHandle, bytes.data(), bytes.size());
        if (n >= 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (errno == EINTR) continue;
        Discard();
        return false;
    }
    return true;
}

bool TAtomicFileWriter::Commit() {
    if (FHandle < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = ::fsync(FHandle) == 0;
    int error = errno;
    if (::close(FHandle) != 0 && ok) {
        ok = false;
        error = errno;
    }
    FHandle = -1;
    if (ok && ::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        errno = error;
        Discard();
        return false;
    }
    FTemporary.clear();
    FTemporaryText.clear();
    SyncFolderOf(FTarget);
    return true;
}

void TAtomicFileWriter::Discard() {
    const int error = errno;
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
    FTemporary.clear();
    FTemporaryText.clear();
    errno = error;
}

bool ReplaceFileContents(const AnsiString& path, std::string_view bytes) {
    TAtomicFileWriter writer(path);
    return writer.Open() && writer.Write(bytes) && writer.Commit();
}

bool CopyFileReplacing(const AnsiString& source, const AnsiString& target, TLinkAtTarget links) {
    const int in = open(SystemPath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    TAtomicFileWriter writer(target, links);
    bool ok = writer.Open();
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        ok = writer.Write(std::string_view(buffer, static_cast<size_t>(n)));
    }
    const int saved = errno;
    close(in);
    if (!ok) {
        writer.Discard();
        errno = saved;
        return false;
    }
    return writer.Commit();
}

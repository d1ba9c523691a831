#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StatIs(const AnsiString& path, mode_t kind) {
    struct stat info {};
    if (::stat(SystemPath(path).c_str(), &info) != 0) return false;
    return (info.st_mode & S_IFMT) == kind;
}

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

char SeparatorFor(const AnsiString& folder) {
    return folder.find('\\') != AnsiString::npos ? '\\' : '/';
}

}  // namespace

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
    static constexpr char Suffix[] = ".tmp";
    static constexpr int SuffixLength = sizeof Suffix - 1;
    static constexpr int UniqueLength = 6;

    std::string folderPath = SystemPath(folder);
    if (!folderPath.empty() && folderPath.back() != '/') folderPath += '/';
    std::string pattern = folderPath + AnsiToUtf8(prefix) + std::string(UniqueLength, 'X') + Suffix;
    const int fd = ::mkostemps(pattern.data(), SuffixLength, O_CLOEXEC);
    if (fd < 0) return AnsiString();
    ::close(fd);

    // The unique letters are plain ASCII, the same in both code pages.
    const size_t uniqueAt = pattern.size() - SuffixLength - UniqueLength;
    AnsiString result = folder;
    if (!result.empty() && result.back() != '\\' && result.back() != '/') result += SeparatorFor(folder);
    return result + prefix + pattern.substr(uniqueAt, UniqueLength) + Suffix;
}

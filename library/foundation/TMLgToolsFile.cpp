// Saving and loading the language file named by FilePath, with the backup
// copy made before a save. Every write fills a temporary file beside its
// target and renames it into place, so readers and a crash mid-way only ever
// see the old file or the new one.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "library/foundation/EMFileError.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TMLgTools.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

constexpr int OpenError = 104;
constexpr int WriteError = 109;

size_t NameStart(const AnsiString& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == AnsiString::npos ? 0 : separator + 1;
}

// The folder with its trailing separator, or the empty text for the current one.
AnsiString FolderOf(const AnsiString& path) { return path.substr(0, NameStart(path)); }

AnsiString ChangeExtension(const AnsiString& path, const AnsiString& extension) {
    const size_t dot = path.rfind('.');
    if (dot == AnsiString::npos || dot < NameStart(path)) return path + extension;
    return path.substr(0, dot) + extension;
}

mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// A replaced file keeps its permissions; a new one gets those a plain create
// would give.
void TakeModeOf(const AnsiString& temporary, const AnsiString& target) {
    struct stat info {};
    const mode_t mode = ::stat(SystemPath(target).c_str(), &info) == 0 ? info.st_mode & 07777 : 0666 & ~ProcessUmask();
    ::chmod(SystemPath(temporary).c_str(), mode);
}

bool ReplaceFile(const AnsiString& temporary, const AnsiString& target) {
    return ::rename(SystemPath(temporary).c_str(), SystemPath(target).c_str()) == 0;
}

void RemoveKeepingErrno(const AnsiString& path) {
    const int error = errno;
    DeleteFile(path);
    errno = error;
}

[[noreturn]] void RaiseInOutError(int error) { throw EInOutError(Utf8ToUtf16(std::generic_category().message(error))); }

}  // namespace

void TMLgTools::MakeBackupCopy() {
    if (FBackupExtension.empty() || !FileExists(FFilePath)) return;
    const AnsiString backup = ChangeExtension(FFilePath, "." + FBackupExtension);
    const AnsiString temporary = CreateTempFile(FolderOf(backup), FFilePath.substr(NameStart(FFilePath)) + ".");
    if (temporary.empty()) RaiseInOutError(errno);
    std::error_code error;
    std::filesystem::copy_file(SystemPath(FFilePath), SystemPath(temporary),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error && !ReplaceFile(temporary, backup)) error = std::error_code(errno, std::generic_category());
    if (!error) return;
    DeleteFile(temporary);
    RaiseInOutError(error.value());
}

void TMLgTools::WriteLanguageFile(const std::function<void(TMFile& File)>& Write) {
    const EMFileErrorOrigin origin{ClassName(), Name(), FFilePath};
    // A target that could not be opened for writing is not replaced either.
    int refusal = 0;
    if (FFilePath.empty())
        refusal = ENOENT;
    else if (DirectoryExists(FFilePath))
        refusal = EISDIR;
    else if (FileExists(FFilePath) && ::access(SystemPath(FFilePath).c_str(), W_OK) != 0)
        refusal = errno;
    if (refusal != 0) {
        errno = refusal;
        EMFileError::Generate(origin, OpenError, "CreateFile");
    }

    const AnsiString temporary = CreateTempFile(FolderOf(FFilePath), FFilePath.substr(NameStart(FFilePath)) + ".");
    if (temporary.empty()) EMFileError::Generate(origin, OpenError, "CreateFile");
    TakeModeOf(temporary, FFilePath);
    try {
        TMFile file(nullptr);
        file.SetPath(temporary);
        file.SetReadOnly(false);
        file.Open();
        file.SetPointer(0);
        file.SetEof();
        Write(file);
        file.Flush();
        file.Close();
    } catch (...) {
        DeleteFile(temporary);
        throw;
    }
    if (ReplaceFile(temporary, FFilePath)) return;
    RemoveKeepingErrno(temporary);
    EMFileError::Generate(origin, WriteError, "MoveFileEx");
}

void TMLgTools::SaveStringsToFile() {
    MakeBackupCopy();
    if (FileFormat == mlgffScrambled) {
        SaveStringsToScrambledFile(ScrambleKey());
        return;
    }
    SaveStringsToOpenTextFile(FileFormat == mlgffOpenTextPL);
}

bool TMLgTools::LoadStringsFromFile(bool Clear, bool Header, int* ResultCode) {
    if (ResultCode != nullptr) *ResultCode = 0;
    if (Clear) ClearStrings();
    if (Header) {
        FProduct.clear();
        FVersion.clear();
        FLanguage.clear();
    }
    if (FileFormat != mlgffScrambled) return LoadStringsFromOpenTextFile(Header);
    const int code = LoadStringsFromScrambledFile(ScrambleKey(), Header);
    if (ResultCode != nullptr) *ResultCode = code;
    return code == 0;
}

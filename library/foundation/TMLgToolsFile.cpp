// Saving and loading the language file named by FilePath, with the backup
// copy made before a save. Every write fills a temporary file beside its
// target and renames it into place, so readers and a crash mid-way only ever
// see the old file or the new one.
#include <errno.h>
#include <unistd.h>

#include <filesystem>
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

AnsiString ChangeExtension(const AnsiString& path, const AnsiString& extension) {
    const size_t dot = path.rfind('.');
    if (dot == AnsiString::npos || dot < NameStart(path)) return path + extension;
    return path.substr(0, dot) + extension;
}

// Opens the writer for a file object that fills the temporary file by its
// path: a link to a name the system's text cannot hold gives no such path.
bool OpenForFileObject(TAtomicFileWriter& writer) {
    if (!writer.Open()) return false;
    if (!writer.TemporaryPath().empty()) return true;
    writer.Discard();
    errno = EILSEQ;
    return false;
}

[[noreturn]] void RaiseInOutError(int error) { throw EInOutError(Utf8ToUtf16(std::generic_category().message(error))); }

}  // namespace

void TMLgTools::MakeBackupCopy() {
    if (FBackupExtension.empty() || !FileExists(FFilePath)) return;
    TAtomicFileWriter backup(ChangeExtension(FFilePath, "." + FBackupExtension));
    if (!OpenForFileObject(backup)) RaiseInOutError(errno);
    std::error_code error;
    std::filesystem::copy_file(SystemPath(FFilePath), SystemPath(backup.TemporaryPath()),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) RaiseInOutError(error.value());
    if (!backup.Commit()) RaiseInOutError(errno);
}

void TMLgTools::WriteLanguageFile(const std::function<void(TMFile& File)>& Write) {
    const EMFileErrorOrigin origin{ClassName(), Name(), FFilePath};
    // A target that could not be opened for writing is not replaced either.
    int refusal = 0;
    if (FFilePath.empty()) refusal = ENOENT;
    else if (DirectoryExists(FFilePath)) refusal = EISDIR;
    else if (FileExists(FFilePath) && ::access(SystemPath(FFilePath).c_str(), W_OK) != 0) refusal = errno;
    if (refusal != 0) {
        errno = refusal;
        EMFileError::Generate(origin, OpenError, "CreateFile");
    }

    // The writer outlives the file object, so an exception from Write closes
    // the temporary file before the writer removes it.
    TAtomicFileWriter writer(FFilePath);
    if (!OpenForFileObject(writer)) EMFileError::Generate(origin, OpenError, "CreateFile");
    {
        TMFile file(nullptr);
        file.SetPath(writer.TemporaryPath());
        file.SetReadOnly(false);
        file.Open();
        file.SetPointer(0);
        file.SetEof();
        Write(file);
        file.Flush();
        file.Close();
    }
    if (!writer.Commit()) EMFileError::Generate(origin, WriteError, "MoveFileEx");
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

/*
 * Checks the name with lstat, which describes a symbolic link itself rather than its target, then
 * opens the file and moves to its end.
 */
#include "drivers/framework/KLVLogSwitch.h"

#include <sys/stat.h>

#include "library/foundation/TMFile.h"

std::unique_ptr<TMFile> KLVOpenLogWhenPresent(const char* fileName) {
    struct stat info {};
    if (!fileName || ::lstat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    auto log = std::make_unique<TMFile>(nullptr);
    log->SetPath(fileName);
    log->SetReadOnly(false);
    log->Open();
    log->SetPointer(log->GetSize());
    return log;
}

#include "library/data/SqliteFileHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

struct TOpenFile {
    int Descriptor = -1;
    dev_t Device = 0;
    ino_t Inode = 0;
};

// The descriptor of the file now at APath (whose status is ANow), opened at
// the first ask and again when another file took the path; -1 when it does
// not open. Old descriptors stay open (see the header), so a process that
// goes through many files or replaces one again and again (the tests, a
// fuzz run's fresh databases) would run out of descriptors: past
// MostDescriptorsKept none is opened, and its checks ask the engine.
int DescriptorOf(const std::string& APath, const struct stat& ANow) {
    static std::mutex guard;
    static std::map<std::string, TOpenFile> files;
    static int descriptorsOpened = 0;
    const std::lock_guard<std::mutex> lock(guard);
    TOpenFile& file = files[APath];
    if (file.Descriptor >= 0 && file.Device == ANow.st_dev && file.Inode == ANow.st_ino) return file.Descriptor;
    if (descriptorsOpened >= TSqliteFileHeaderReader::MostDescriptorsKept) return -1;
    // Not blocking: the path may have become a pipe since its status.
    const int descriptor = open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return -1;
    ++descriptorsOpened;
    struct stat opened {};
    if (fstat(descriptor, &opened) != 0 || opened.st_dev != ANow.st_dev || opened.st_ino != ANow.st_ino) {
        // Replaced again meanwhile: this descriptor is kept too, unused.
        return -1;
    }
    file = {descriptor, opened.st_dev, opened.st_ino};
    return descriptor;
}

uint32_t BigEndian(const unsigned char* ABytes) {
    return (uint32_t{ABytes[0]} << 24) | (uint32_t{ABytes[1]} << 16) | (uint32_t{ABytes[2]} << 8) | uint32_t{ABytes[3]};
}

}  // namespace

TSqliteFileHeaderReader::TSqliteFileHeaderReader(std::string APath)
    : FPath(std::move(APath)), FLogPath(FPath.empty() ? std::string() : FPath + "-wal") {}

std::optional<TSqliteFileHeader> TSqliteFileHeaderReader::Read() const {
    if (FPath.empty()) return std::nullopt;
    struct stat status {};
    // By its path, as the engine itself looks for it at every read.
    if (stat(FLogPath.c_str(), &status) == 0) return std::nullopt;
    if (FDescriptor < 0) {
        if (stat(FPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
        FDescriptor = DescriptorOf(FPath, status);
    }
    const int descriptor = FDescriptor;
    if (descriptor < 0) return std::nullopt;
    // The change counter at byte 24, the schema's version at byte 40.
    unsigned char bytes[20] = {};
    if (pread(descriptor, bytes, sizeof bytes, 24) != static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
    return TSqliteFileHeader{BigEndian(bytes), BigEndian(bytes + 16)};
}

#pragma once
// Two numbers of an SQLite database file's header, read straight from the
// file without the engine and without a lock: the change counter, which the
// engine raises at every commit that changed the file in the rollback
// journal modes, whichever connection committed, and the schema's version.
// A link that read the schema's version from the engine at a counter reads
// the same counter later only when nobody committed anything since, so no
// definition can have changed.
//
// Nothing is read beside a write-ahead log, whose commits leave the counter
// alone. The file is opened once per process and path and never closed:
// closing any descriptor of a file gives up every lock the process holds
// on it, those of SQLite's own connections included. A file replaced under
// its path is opened anew.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

struct TSqliteFileHeader {
    uint32_t ChangeCounter = 0;
    uint32_t SchemaVersion = 0;
};

// The header of the database file at a path (the engine's own name of its
// main file).
class TSqliteFileHeaderReader {
public:
    TSqliteFileHeaderReader() = default;
    explicit TSqliteFileHeaderReader(std::string APath);
    // None for an empty path, a file that is not there, one with a
    // write-ahead log beside it, or any read that fails.
    std::optional<TSqliteFileHeader> Read() const;
    // Descriptors a process opens for headers at most, over all paths and
    // replacements; the files past them are read by the engine alone.
    static constexpr int MostDescriptorsKept = 32;

private:
    std::string FPath;
    std::string FLogPath;
    // The process's descriptor of the file last found at the path, and that
    // file's identity: while the path names the same file, a read takes it
    // without looking it up among the process's files.
    mutable int FDescriptor = -1;
    mutable dev_t FDevice = 0;
    mutable ino_t FInode = 0;
};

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
// on it, those of SQLite's own connections included.
//
// A reader goes on reading the file it first found at the path, as the
// engine's connection goes on with the file it opened when another takes
// its path: that file's numbers are the ones that tell whether the
// connection's schema changed, and a read costs two system calls, the look
// for the log and the header's. A reader made later (a new connection)
// finds the file then at the path.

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
    // None for an empty path, a file that is not there (at the first read
    // that finds one), one with a write-ahead log beside it, or any read
    // that fails.
    std::optional<TSqliteFileHeader> Read() const;
    // Descriptors a process opens for headers at most, over all paths and
    // replacements; the files past them are read by the engine alone.
    static constexpr int MostDescriptorsKept = 32;

private:
    std::string FPath;
    std::string FLogPath;
    // The process's descriptor of the file first found at the path; until
    // one is found, every read looks at the path again.
    mutable int FDescriptor = -1;
};

// The database file's header read without the engine: the two numbers it
// gives, which file it reads once another took the path, when it gives
// none, and that a process going through many files keeps only a bounded
// number of descriptors open.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/data/SqliteFileHeader.h"

namespace {

struct TTempDir {
    TTempDir() {
        char pattern[] = "/tmp/brassel-header-XXXXXX";
        if (::mkdtemp(pattern)) Folder = pattern;
    }
    ~TTempDir() {
        std::error_code ignored;
        if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
    }
    const std::string& Path() const { return Folder; }
    std::string Folder;
};

// A file of a database header's size with the change counter at byte 24 and
// the schema's version at byte 40, big-endian as the engine writes them.
void WriteHeader(const std::string& APath, uint32_t ACounter, uint32_t ASchema) {
    unsigned char bytes[100] = {};
    for (int i = 0; i < 4; ++i) {
        bytes[24 + i] = static_cast<unsigned char>(ACounter >> (24 - 8 * i));
        bytes[40 + i] = static_cast<unsigned char>(ASchema >> (24 - 8 * i));
    }
    FILE* file = std::fopen(APath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
    std::fclose(file);
}

int OpenDescriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

}  // namespace

TEST(SqliteFileHeaderTest, GivesTheCounterAndTheSchemaOrNothingWhereTheyCannotBeTrusted) {
    TTempDir dir;
    const std::string path = dir.Path() + "/db.sqlite";
    WriteHeader(path, 0x01020304u, 0xA0B0C0D0u);
    const TSqliteFileHeaderReader reader(path);
    auto header = reader.Read();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ChangeCounter, 0x01020304u);
    EXPECT_EQ(header->SchemaVersion, 0xA0B0C0D0u);

    // Rewritten in place: the same descriptor reads the new numbers.
    WriteHeader(path, 7, 8);
    header = reader.Read();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ChangeCounter, 7u);

    // Another file put under the path: the reader goes on with the file it
    // found, as a connection goes on with the file it opened, and sees what
    // those who still hold that file write to it; a reader made now (a new
    // connection) reads the new file.
    const std::string old = dir.Path() + "/old";
    ASSERT_EQ(::link(path.c_str(), old.c_str()), 0);
    const std::string other = dir.Path() + "/other";
    WriteHeader(other, 9, 10);
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    header = reader.Read();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ChangeCounter, 7u);
    WriteHeader(old, 11, 8);
    header = reader.Read();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ChangeCounter, 11u);
    header = TSqliteFileHeaderReader(path).Read();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ChangeCounter, 9u);
    EXPECT_EQ(header->SchemaVersion, 10u);
    // A reader that found no file looks again.
    const std::string later = dir.Path() + "/later";
    const TSqliteFileHeaderReader waiting(later);
    EXPECT_FALSE(waiting.Read());
    WriteHeader(later, 12, 13);
    header = waiting.Read();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ChangeCounter, 12u);

    // Beside a write-ahead log the counter does not move at commits.
    WriteHeader(path + "-wal", 0, 0);
    EXPECT_FALSE(reader.Read());
    std::remove((path + "-wal").c_str());
    EXPECT_TRUE(reader.Read());

    // No path (a database in memory), no file, a folder, a header cut short.
    EXPECT_FALSE(TSqliteFileHeaderReader().Read());
    EXPECT_FALSE(TSqliteFileHeaderReader(dir.Path() + "/none").Read());
    EXPECT_FALSE(TSqliteFileHeaderReader(dir.Path()).Read());
    const std::string shortFile = dir.Path() + "/short";
    FILE* file = std::fopen(shortFile.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("SQLite format 3", file);
    std::fclose(file);
    EXPECT_FALSE(TSqliteFileHeaderReader(shortFile).Read());
}

TEST(SqliteFileHeaderTest, AProcessGoingThroughManyFilesKeepsBoundedDescriptors) {
    TTempDir dir;
    const int before = OpenDescriptors();
    int read = 0;
    // Many files, and one file replaced again and again under its path.
    const std::string replaced = dir.Path() + "/replaced";
    for (int i = 0; i < 3 * TSqliteFileHeaderReader::MostDescriptorsKept; ++i) {
        const std::string path = dir.Path() + "/db" + std::to_string(i);
        WriteHeader(path, static_cast<uint32_t>(i), 1);
        const auto header = TSqliteFileHeaderReader(path).Read();
        if (header) {
            EXPECT_EQ(header->ChangeCounter, static_cast<uint32_t>(i));
            ++read;
        }
        WriteHeader(replaced + ".new", static_cast<uint32_t>(i), 2);
        ASSERT_EQ(std::rename((replaced + ".new").c_str(), replaced.c_str()), 0);
        const auto again = TSqliteFileHeaderReader(replaced).Read();
        if (again) EXPECT_EQ(again->ChangeCounter, static_cast<uint32_t>(i));
    }
    EXPECT_GT(read, 0);
    EXPECT_LE(OpenDescriptors() - before, TSqliteFileHeaderReader::MostDescriptorsKept);
}

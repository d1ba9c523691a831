// The path boundary and the file-system helpers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/FileSystem.h"

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brassel-fs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    // The folder the Windows way: "C:" and backslashes.
    AnsiString Windows(const std::string& relative) const {
        AnsiString path = "C:" + FFolder + "/" + relative;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    std::string Posix(const std::string& relative) const { return FFolder + "/" + relative; }
    static void Touch(const std::string& path, const std::string& bytes = "x") { std::ofstream(path) << bytes; }

    std::string FFolder;
};

}  // namespace

TEST(SystemPathTest, ConvertsTheSystemsPaths) {
    struct Case {
        AnsiString In;
        std::string Out;
    };
    const Case cases[] = {
        {"C:\\x\\y", "/x/y"},
        {"d:\\Data\\file.txt", "/Data/file.txt"},
        {"C:x", "x"},
        {"C:", ""},
        {"\\x\\y", "/x/y"},
        {"/tmp/a.txt", "/tmp/a.txt"},
        {"relative\\name", "relative/name"},
        {"1:\\x", "1:/x"},  // no drive letter
        {"x:y:\\z", "y:/z"},  // only a leading drive goes
        {"", ""},
        {Ansi("C:\\Łódź\\zażółć.txt"), "/Łódź/zażółć.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemPath(c.In), c.Out) << c.In;
}

TEST_F(FileSystemTest, ExistenceTellsFilesFromFolders) {
    Touch(Posix("file"));
    EXPECT_TRUE(FileExists(Windows("file")));
    EXPECT_FALSE(DirectoryExists(Windows("file")));
    EXPECT_TRUE(DirectoryExists(Windows("")));
    EXPECT_FALSE(FileExists(Windows("")));
    EXPECT_FALSE(FileExists(Windows("missing")));
    EXPECT_FALSE(FileExists(Windows("file\\below")));
}

TEST_F(FileSystemTest, DeletesFilesButNotFolders) {
    Touch(Posix("file"));
    EXPECT_TRUE(DeleteFile(Windows("file")));
    EXPECT_FALSE(std::filesystem::exists(Posix("file")));
    EXPECT_FALSE(DeleteFile(Windows("file")));
    EXPECT_EQ(errno, ENOENT);
    ASSERT_TRUE(CreateDir(Windows("folder")));
    EXPECT_FALSE(DeleteFile(Windows("folder")));
    EXPECT_TRUE(DirectoryExists(Windows("folder")));
}

TEST_F(FileSystemTest, RenameNeverReplacesAnExistingTarget) {
    Touch(Posix("a"), "A");
    Touch(Posix("b"), "B");
    EXPECT_FALSE(RenameFile(Windows("a"), Windows("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(FileExists(Windows("a")));
    std::ifstream b(Posix("b"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "B");

    EXPECT_TRUE(RenameFile(Windows("a"), Windows(Ansi("źródło"))));
    EXPECT_FALSE(std::filesystem::exists(Posix("a")));
    EXPECT_TRUE(std::filesystem::exists(Posix("źródło")));
    EXPECT_FALSE(RenameFile(Windows("missing"), Windows("c")));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileSystemTest, CreatesFolders) {
    EXPECT_TRUE(CreateDir(Windows("one")));
    EXPECT_FALSE(CreateDir(Windows("one")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(CreateDir(Windows("two\\three")));  // parent missing

    EXPECT_TRUE(ForceDirectories(Windows(Ansi("two\\trzy\\cztery\\"))));
    EXPECT_TRUE(std::filesystem::is_directory(Posix("two/trzy/cztery")));
    EXPECT_TRUE(ForceDirectories(Windows("two")));  // there already

    Touch(Posix("file"));
    EXPECT_FALSE(ForceDirectories(Windows("file")));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(ForceDirectories(Windows("file\\below")));
    EXPECT_FALSE(ForceDirectories(""));
}

TEST_F(FileSystemTest, TempFilesAreNewEmptyAndDistinct) {
    std::set<AnsiString> names;
    for (int i = 0; i < 20; ++i) {
        const AnsiString path = CreateTempFile(Windows(""), "brl");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.rfind(Windows("") + "brl", 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(std::filesystem::file_size(SystemPath(path)), 0u);
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 20u);

    const AnsiString posix = CreateTempFile(FFolder, Ansi("ł"));
    EXPECT_EQ(posix.rfind(FFolder + "/" + Ansi("ł"), 0), 0u) << posix;
    EXPECT_TRUE(FileExists(posix));

    EXPECT_EQ(CreateTempFile(Windows("missing"), "brl"), "");
}

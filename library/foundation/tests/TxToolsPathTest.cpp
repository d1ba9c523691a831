/*
 * Checks how a path text is split into drive, folder, name and extension and joined again, when it
 * counts as a mask, and which folders the environment and the process report. The splitting and
 * mask cases work on text alone. The folder cases change state shared by the whole process, so
 * they put it back before the next test: TScopedEnv does this for variables by scope, while the
 * working folder is saved and restored by hand.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "library/foundation/TxTools.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : FName(name) {
        // Copied before the change, because setenv and unsetenv may invalidate the text getenv
        // points to.
        if (const char* old = std::getenv(name)) FOld = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~TScopedEnv() {
        if (FOld) setenv(FName, FOld->c_str(), 1);
        else unsetenv(FName);
    }

private:
    // Not copied, so the name must outlive the object; the tests pass string literals.
    const char* FName;
    // No value means the variable was not set, which differs from set but empty: the destructor
    // then removes it.
    std::optional<std::string> FOld;
};

}  // namespace

TEST(TxToolsPath, PartsOfPaths) {
    struct Case {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The extension starts at the last dot of the last part, so the dot in "a.b\\c" stays in the
    // folder and ".profile" is all extension. "." and ".." are names without one.
    const Case cases[] = {
        {"C:\\dir\\sub\\file.txt", "C:", "\\dir\\sub\\", "file", ".txt"},
        {"/home/u/a.tar.gz", "", "/home/u/", "a.tar", ".gz"},
        {"file", "", "", "file", ""},
        {".profile", "", "", "", ".profile"},
        {"dir\\..", "", "dir\\", "..", ""},
        {".", "", "", ".", ""},
        {"C:name.ext", "C:", "", "name", ".ext"},
        {"\\\\srv\\share\\x.doc", "", "\\\\srv\\share\\", "x", ".doc"},
        {"a.b\\c", "", "a.b\\", "c", ""},
        {"dir/", "", "dir/", "", ""},
        {"name.", "", "", "name", "."},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const TxTools t(c.path);
        EXPECT_EQ(t.Drive(), c.drive) << c.path;
        EXPECT_EQ(t.Directory(), c.dir) << c.path;
        EXPECT_EQ(t.FileName(), c.name) << c.path;
        EXPECT_EQ(t.FileExtension(), c.ext) << c.path;
        if (*c.path) {
            EXPECT_EQ(TxTools::MakePath(c.drive, c.dir, c.name, c.ext), c.path) << c.path;
        }
    }
}

TEST(TxToolsPath, MakePathAddsMissingPunctuation) {
    EXPECT_EQ(TxTools::MakePath("C", "dir", "name", "txt"), "C:dir\\name.txt");
    EXPECT_EQ(TxTools::MakePath("C:", "\\dir\\", "name", ".txt"), "C:\\dir\\name.txt");
    EXPECT_EQ(TxTools::MakePath("", "/tmp/", "a", ""), "/tmp/a");
    EXPECT_EQ(TxTools::MakePath("", "", "a", "b"), "a.b");
    EXPECT_EQ(TxTools::MakePath("", "", "", ""), "");
}

TEST(TxToolsPath, IsFileMask) {
    EXPECT_TRUE(TxTools("*.txt").IsFileMask());
    EXPECT_TRUE(TxTools("C:\\a?b").IsFileMask());
    EXPECT_FALSE(TxTools("C:\\abc.txt").IsFileMask());
}

TEST(TxToolsPath, SystemFoldersFollowTheEnvironment) {
    {
        TScopedEnv temp("TMPDIR", "/var/tmp/x//");
        EXPECT_EQ(TxTools::TempDirectory(), "/var/tmp/x/");
    }
    {
        // A relative folder is refused and the result falls back to /tmp/, as with no variable at
        // all.
        TScopedEnv temp("TMPDIR", "relative");
        EXPECT_EQ(TxTools::TempDirectory(), "/tmp/");
    }
    {
        TScopedEnv temp("TMPDIR", nullptr);
        EXPECT_EQ(TxTools::TempDirectory(), "/tmp/");
    }
    {
        TScopedEnv config("XDG_CONFIG_HOME", "/x/cfg/");
        EXPECT_EQ(TxTools::WindowsDirectory(), "/x/cfg");
    }
    {
        TScopedEnv config("XDG_CONFIG_HOME", nullptr);
        TScopedEnv home("HOME", "/home/tester");
        EXPECT_EQ(TxTools::WindowsDirectory(), "/home/tester/.config");
    }
    {
        // Only the first entry of the colon-separated list is taken, without its closing slash.
        TScopedEnv data("XDG_DATA_DIRS", "/opt/share/:/usr/share");
        EXPECT_EQ(TxTools::SystemDirectory(), "/opt/share");
    }
    {
        TScopedEnv data("XDG_DATA_DIRS", nullptr);
        EXPECT_EQ(TxTools::SystemDirectory(), "/usr/share");
    }
}

TEST(TxToolsPath, CurrentFolderWithPolishName) {
    const AnsiString saved = TxTools::CurrentDirectory();
    ASSERT_FALSE(saved.empty());
    char pattern[] = "/tmp/txtools-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const AnsiString folder = AnsiString(pattern) + "/" + Ansi("zażółć");
    ASSERT_EQ(mkdir(AnsiToUtf8(folder).c_str(), 0700), 0);

    EXPECT_TRUE(TxTools::SetCurrentDirectoryA(folder));
    const AnsiString current = TxTools::CurrentDirectory();
    EXPECT_TRUE(TxTools(current).FileName() == Ansi("zażółć")) << AnsiToUtf8(current);
    EXPECT_FALSE(TxTools::SetCurrentDirectoryA(folder + "/missing"));
    EXPECT_FALSE(TxTools::SetCurrentDirectoryA(""));

    // Must come before the removal, or the process and later tests would stand in a folder that is
    // gone.
    EXPECT_TRUE(TxTools::SetCurrentDirectoryA(saved));
    // Inner folder first, as rmdir takes only empty ones.
    rmdir(AnsiToUtf8(folder).c_str());
    rmdir(pattern);
}

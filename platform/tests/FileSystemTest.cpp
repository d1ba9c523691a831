// The path boundary and the file-system helpers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {

// Runs the path conversion and the file helpers against a real folder under /tmp, made afresh for
// each test and removed with its contents afterwards. Tests mostly hand the helpers a path in
// Windows form, then look at the same place in POSIX form through the standard library, so a wrong
// conversion shows up. The later tests follow the replacing writer: open a temporary beside the
// target, write to it, commit it into the target's place. They check contents, permission bits,
// errno and the names left in the folder. Two tests fork, so that a size limit or a kill strikes
// only the child.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brassel-fs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    // The folder the Windows way: "C:" and backslashes.
    AnsiString Windows(const std::string& relative) const {
        // With the folder /tmp/brassel-fs-abc123, "a/b" becomes C:\tmp\brassel-fs-abc123\a\b. An
        // empty relative part leaves a trailing backslash, and the tests use that form for the
        // folder itself.
        AnsiString path = "C:" + FFolder + "/" + relative;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    std::string Posix(const std::string& relative) const { return FFolder + "/" + relative; }
    // An existing file is emptied first but keeps its permission bits. The stream is a temporary,
    // so the bytes are in the file when the statement ends.
    static void Touch(const std::string& path, const std::string& bytes = "x") { std::ofstream(path) << bytes; }
    // Binary, so that zero bytes and line ends compare exactly. A missing file also reads as "",
    // so an empty result alone does not prove that the file exists.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static mode_t ModeOf(const std::string& path) {
        // The mask keeps the permission, set-id and sticky bits and drops the file type. stat
        // follows links, so a link reports its target's mode, and 0 stands for a failed call.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // Lists the top level only, as a set because directory order is unspecified. Comparing the
    // whole set is how the tests notice a temporary left behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FFolder)) names.insert(entry.path().filename());
        return names;
    }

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
        {"1:\\x", "1:/x"},    // no drive letter
        {"x:y:\\z", "y:/z"},  // only a leading drive goes
        {"", ""},
        {Ansi("C:\\Łódź\\zażółć.txt"), "/Łódź/zażółć.txt"},
    };
    // One leading letter with its colon is dropped and backslashes turn into slashes. "C:x"
    // therefore becomes the relative "x", not "/x".
    for (const Case& c : cases) EXPECT_EQ(SystemPath(c.In), c.Out) << c.In;
}

TEST_F(FileSystemTest, ExistenceTellsFilesFromFolders) {
    Touch(Posix("file"));
    EXPECT_TRUE(FileExists(Windows("file")));
    EXPECT_FALSE(DirectoryExists(Windows("file")));
    EXPECT_TRUE(DirectoryExists(Windows("")));
    EXPECT_FALSE(FileExists(Windows("")));
    EXPECT_FALSE(FileExists(Windows("missing")));
    // A path that runs through a plain file is simply a file that does not exist.
    EXPECT_FALSE(FileExists(Windows("file\\below")));
}

TEST_F(FileSystemTest, DeletesFilesButNotFolders) {
    Touch(Posix("file"));
    EXPECT_TRUE(DeleteFile(Windows("file")));
    EXPECT_FALSE(std::filesystem::exists(Posix("file")));
    // The second delete finds nothing, and that counts as a failure with ENOENT rather than as
    // already done.
    EXPECT_FALSE(DeleteFile(Windows("file")));
    EXPECT_EQ(errno, ENOENT);
    ASSERT_TRUE(CreateDir(Windows("folder")));
    EXPECT_FALSE(DeleteFile(Windows("folder")));
    EXPECT_TRUE(DirectoryExists(Windows("folder")));
}

TEST_F(FileSystemTest, RenameNeverReplacesAnExistingTarget) {
    Touch(Posix("a"), "A");
    Touch(Posix("b"), "B");
    // A plain POSIX rename would silently replace "b", so the helper has to refuse with EEXIST and
    // leave both files as they were.
    EXPECT_FALSE(RenameFile(Windows("a"), Windows("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(FileExists(Windows("a")));
    std::ifstream b(Posix("b"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "B");

    // The name goes in through Ansi and has to appear on disk with the same bytes as the literal
    // in the check below.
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

    // The failed CreateDir above left no "two", so three levels are made in one call. The trailing
    // backslash must not count as a further, empty level.
    EXPECT_TRUE(ForceDirectories(Windows(Ansi("two\\trzy\\cztery\\"))));
    EXPECT_TRUE(std::filesystem::is_directory(Posix("two/trzy/cztery")));
    // An existing folder is success here, whereas CreateDir reports EEXIST for it.
    EXPECT_TRUE(ForceDirectories(Windows("two")));  // there already

    Touch(Posix("file"));
    // Existing is not enough: a plain file under the name gives ENOTDIR.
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
        // rfind with position 0 can match only at the very start, so this is a "begins with" test
        // that does not search the rest of the string.
        EXPECT_EQ(path.rfind(Windows("") + "brl", 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(std::filesystem::file_size(SystemPath(path)), 0u);
        names.insert(path);
    }
    // A repeated name would collapse in the set and leave fewer than 20.
    EXPECT_EQ(names.size(), 20u);

    // The result keeps the style of the folder it was given: a POSIX folder without a final slash
    // gets "/" as the separator.
    const AnsiString posix = CreateTempFile(FFolder, Ansi("ł"));
    EXPECT_EQ(posix.rfind(FFolder + "/" + Ansi("ł"), 0), 0u) << posix;
    EXPECT_TRUE(FileExists(posix));

    // Failure is told by an empty path, so callers have to test for that before using the name.
    EXPECT_EQ(CreateTempFile(Windows("missing"), "brl"), "");
}

TEST_F(FileSystemTest, ReplacingContentsWritesAWholeNewFile) {
    const AnsiString path = Windows(Ansi("nowy ł.txt"));
    // The explicit length carries the zero byte along; built from the bare literal, the string
    // would end after "a".
    ASSERT_TRUE(ReplaceFileContents(path, std::string("a\0b", 3)));
    EXPECT_EQ(Read(Posix("nowy ł.txt")), std::string("a\0b", 3));
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the expected mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(Posix("nowy ł.txt")), 0666 & ~mask);  // as a plain create gives

    ASSERT_TRUE(ReplaceFileContents(path, ""));
    EXPECT_EQ(Read(Posix("nowy ł.txt")), "");
    EXPECT_EQ(Names(), std::set<std::string>{"nowy ł.txt"});
}

TEST_F(FileSystemTest, ReplacingAFileKeepsItsPermissions) {
    // Each mode keeps the owner's write bit, so Touch can refill the file in the next round. 0755
    // also has execute bits, which a newly created file would not get.
    for (const mode_t mode : {0600, 0640, 0604, 0755}) {
        Touch(Posix("secret"), "old contents");
        // Touch does not change the mode of a file that is already there, so it is set explicitly
        // each round.
        ASSERT_EQ(::chmod(Posix("secret").c_str(), mode), 0);
        ASSERT_TRUE(ReplaceFileContents(Windows("secret"), "new"));
        EXPECT_EQ(Read(Posix("secret")), "new");
        EXPECT_EQ(ModeOf(Posix("secret")), mode) << std::oct << mode;
    }
    EXPECT_EQ(Names(), std::set<std::string>{"secret"});
}

TEST_F(FileSystemTest, ReplacingThroughALinkWritesTheFileItPointsTo) {
    ASSERT_TRUE(CreateDir(Windows("real")));
    Touch(Posix("real/target"), "old");
    ASSERT_EQ(::chmod(Posix("real/target").c_str(), 0640), 0);
    // A relative link target is resolved from the link's own folder, so this leads to the file
    // made above.
    std::filesystem::create_symlink("real/target", Posix("link"));
    ASSERT_TRUE(ReplaceFileContents(Windows("link"), "new"));
    // Renaming a temporary over the link's own name would have turned the link into a plain file
    // and left the target old.
    EXPECT_TRUE(std::filesystem::is_symlink(Posix("link")));
    EXPECT_EQ(Read(Posix("real/target")), "new");
    EXPECT_EQ(ModeOf(Posix("real/target")), 0640u);
    EXPECT_EQ(Names(), (std::set<std::string>{"link", "real"}));
    // The temporary could have been left in either folder, so both are checked.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Posix("real")), {}), 1);

    // Nothing to follow: the dangling link itself becomes the file.
    std::filesystem::create_symlink("nowhere", Posix("dangling"));
    ASSERT_TRUE(ReplaceFileContents(Windows("dangling"), "own"));
    EXPECT_FALSE(std::filesystem::is_symlink(Posix("dangling")));
    EXPECT_EQ(Read(Posix("dangling")), "own");
}

TEST_F(FileSystemTest, AWriterThatRefusesLinksLeavesEveryLinkAndItsTargetAlone) {
    ASSERT_TRUE(CreateDir(Windows("real")));
    Touch(Posix("real/target"), "old");
    std::filesystem::create_symlink("real/target", Posix("link"));
    std::filesystem::create_symlink("real/nowhere", Posix("dangling"));
    for (const char* name : {"link", "dangling"}) {
        SCOPED_TRACE(name);
        TAtomicFileWriter writer(Windows(name), TLinkAtTarget::Refuse);
        // Cleared so that an ELOOP from the previous call cannot pass for this one.
        errno = 0;
        EXPECT_FALSE(writer.Open());
        EXPECT_EQ(errno, ELOOP);
        EXPECT_TRUE(IsSymbolicLink(Windows(name)));
        errno = 0;
        // The source is sound here, so the refusal comes from the link at the destination, even
        // when that link leads back to the source.
        EXPECT_FALSE(CopyFileReplacing(Windows("real/target"), Windows(name), TLinkAtTarget::Refuse));
        EXPECT_EQ(errno, ELOOP);
        EXPECT_TRUE(std::filesystem::is_symlink(Posix(name)));
    }
    EXPECT_EQ(Read(Posix("real/target")), "old");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(Posix("real/nowhere")));
    EXPECT_EQ(Names(), (std::set<std::string>{"dangling", "link", "real"}));
    // A plain file under the name is replaced as always.
    Touch(Posix("plain"), "old");
    TAtomicFileWriter writer(Windows("plain"), TLinkAtTarget::Refuse);
    // The && keeps the order the writer needs, Open, Write, Commit, and stops at the first step
    // that fails.
    ASSERT_TRUE(writer.Open() && writer.Write("new") && writer.Commit());
    EXPECT_EQ(Read(Posix("plain")), "new");
    EXPECT_FALSE(IsSymbolicLink(Windows("plain")));
}

TEST_F(FileSystemTest, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
    Touch(Posix("kept"), "old");
    ASSERT_TRUE(CreateDir(Windows("folder")));
    Touch(Posix("folder/inside"), "x");
    struct Case {
        const char* Name;
        AnsiString Path;
        int Error;
    };
    const Case cases[] = {
        {"missing folder", Windows("missing\\file"), ENOENT},
        {"a folder in the way", Windows("folder"), EISDIR},
        {"below a file", Windows("kept\\below"), ENOTDIR},
        {"no path", "", ENOENT},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_FALSE(ReplaceFileContents(c.Path, "new")) << c.Name;
        // The cause has to survive the writer's own cleaning up, as callers see it only through
        // errno.
        EXPECT_EQ(errno, c.Error) << c.Name;
    }
    EXPECT_EQ(Read(Posix("kept")), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"folder", "kept"}));
    // Still only "inside": the attempt to replace the folder left no temporary in it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Posix("folder")), {}), 1);
}

TEST_F(FileSystemTest, AWriterThatIsNotCommittedChangesNothing) {
    Touch(Posix("kept"), "old");
    {
        // The inner block ends this writer without a commit, so its destructor has to remove the
        // temporary.
        TAtomicFileWriter writer(Windows("kept"));
        EXPECT_TRUE(writer.TemporaryPath().empty());
        ASSERT_TRUE(writer.Open());
        // A temporary beside the target, named from it, that the caller may
        // fill through a file of its own.
        const AnsiString temporary = writer.TemporaryPath();
        EXPECT_EQ(temporary.rfind(Windows("kept."), 0), 0u) << temporary;
        EXPECT_EQ(temporary.substr(temporary.size() - 4), ".tmp");
        EXPECT_TRUE(FileExists(temporary));
        std::ofstream(SystemPath(temporary)) << "half";
        EXPECT_EQ(Read(SystemPath(temporary)), "half");
        EXPECT_EQ(Read(Posix("kept")), "old");  // untouched until the commit
        // Set as the last thing before the destructor runs, to stand for an error the caller has
        // yet to report.
        errno = EPERM;
    }
    EXPECT_EQ(errno, EPERM);  // cleaning up does not hide the caller's error
    EXPECT_EQ(Read(Posix("kept")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"kept"});

    TAtomicFileWriter writer(Windows("kept"));
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.Write("new"));
    EXPECT_TRUE(writer.Commit());
    // A commit uses the temporary up, so the path is empty again, and a further Commit or Write
    // fails instead of touching the new file.
    EXPECT_TRUE(writer.TemporaryPath().empty());
    EXPECT_EQ(Read(Posix("kept")), "new");
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(writer.Write("more"));
    EXPECT_EQ(Names(), std::set<std::string>{"kept"});
}

TEST_F(FileSystemTest, AWriteThatFailsMidwayLeavesTheOldFile) {
    Touch(Posix("kept"), "old");
    // In a child, so that the file-size limit binds nothing else.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of killing the child.
        // The 65536 bytes cannot fit in 4096, so the failure comes partway through.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child leaves by _exit with the verdict as its status, so it never runs TearDown,
        // which would remove the folder under the parent.
        const bool written = ReplaceFileContents(Windows("kept"), std::string(65536, 'n'));
        ::_exit(!written && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(Posix("kept")), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"kept"});
}

TEST_F(FileSystemTest, TemporariesThatAKilledWriterLeftAreRemovedByTheNextWriteThere) {
    Touch(Posix("x.pdf"), "old");
    // A writer killed in the middle of its write: its temporary stays.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        TAtomicFileWriter writer(Posix("x.pdf"));
        // SIGKILL runs no destructor, so the temporary stays. Status 1 is reached only if opening
        // or writing failed, and the WIFSIGNALED check then catches it.
        if (writer.Open() && writer.Write("half")) ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::set<std::string> left = Names();
    left.erase("x.pdf");
    ASSERT_EQ(left.size(), 1u);
    const std::string killedsTemporary = *left.begin();
    // The name carries the writer's process id: for process 4711 it begins with "x.pdf.~4711-".
    // The next writer can tell from it whether the owner still runs.
    EXPECT_EQ(killedsTemporary.rfind("x.pdf.~" + std::to_string(killed) + "-", 0), 0u) << killedsTemporary;
    EXPECT_EQ(Read(Posix(killedsTemporary)), "half");

    // The child has been waited for, so its id no longer belongs to it, while the parent of this
    // test process serves as a writer that is still running.
    const std::string dead = std::to_string(killed), live = std::to_string(::getppid());
    auto age = [this](const std::string& name, int seconds) {
        const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Posix(name).c_str(), times, 0), 0) << name;
    };
    // A leftover goes only if its name fits the whole pattern, its process is gone and it has been
    // unchanged for over a minute. So 61 seconds is stale and 30 is not, and five characters after
    // the dash, where the others have six, do not fit.
    struct Case {
        std::string Name;
        int Age;     // seconds since it last changed
        bool Stale;  // removed by the next write of x.pdf
    };
    const Case cases[] = {
        {killedsTemporary, 120, true},
        {"x.pdf.~" + dead + "-AbC123.tmp", 61, true},
        {"x.pdf.~" + dead + "-AbC124.tmp", 30, false},    // changed within the minute
        {"x.pdf.~" + live + "-AbC125.tmp", 3600, false},  // its writer still runs
        {"y.pdf.~" + dead + "-AbC126.tmp", 3600, true},   // another target's, as stale
        {"x.pdf.~" + dead + "-AbC12.tmp", 3600, false},   // not the writer's pattern
        {"x.pdf.~" + dead + "-AbC127.tmp.keep", 3600, false},
        {"x.pdf." + dead + "-AbC128.tmp", 3600, false},
        {"x.pdf.~-AbC129.tmp", 3600, false},
        {".~" + dead + "-AbC130.tmp", 3600, false},  // no target's name
    };
    for (const Case& c : cases) {
        if (c.Name != killedsTemporary) Touch(Posix(c.Name));
        // Ageing comes after Touch, because writing the file would set its time back to now.
        age(c.Name, c.Age);
    }
    // Not a regular file: left alone.
    ASSERT_TRUE(CreateDir(Windows("x.pdf.~" + dead + "-Folder.tmp")));
    std::filesystem::create_symlink("x.pdf", Posix("x.pdf.~" + dead + "-Linked.tmp"));

    // The clearing up is a side effect of an ordinary write, and it covers leftovers of other
    // targets in the same folder too.
    ASSERT_TRUE(ReplaceFileContents(Windows("x.pdf"), "new"));
    EXPECT_EQ(Read(Posix("x.pdf")), "new");
    const std::set<std::string> after = Names();
    for (const Case& c : cases) EXPECT_EQ(after.count(c.Name), c.Stale ? 0u : 1u) << c.Name;
    EXPECT_EQ(after.count("x.pdf.~" + dead + "-Folder.tmp"), 1u);
    EXPECT_EQ(after.count("x.pdf.~" + dead + "-Linked.tmp"), 1u);
}

TEST_F(FileSystemTest, StringListFilesTakeTheSystemsPaths) {
    TStringList list;
    list.Add(Ansi("zażółć"));
    list.SaveToFile(Windows(Ansi("lista ł.txt")));
    // Saving ends the line with CR LF, and the text goes out in the bytes it has in memory. Only
    // the file's name is converted.
    EXPECT_EQ(Read(Posix("lista ł.txt")), Ansi("zażółć") + "\r\n");
    TStringList loaded;
    loaded.LoadFromFile(Windows(Ansi("lista ł.txt")));
    EXPECT_TRUE(loaded.Equals(&list));
}

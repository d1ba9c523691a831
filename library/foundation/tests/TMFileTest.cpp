// The file component: line reading over byte fixtures, writing, appending
// and rewriting, refused opens and system failures, and whole files of lines.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "library/foundation/TMFile.h"
#include "library/foundation/tests/FileTestSupport.h"
#include "platform/TStrings.h"

namespace {

using TLines = std::vector<std::pair<std::string, std::string>>;  // line, LastLineEnd

const AnsiString CrLf = "\r\n";

// Each end is fetched right after its line, because GetLastLineEnd tells only about the latest
// read.
TLines ReadAllLines(TMFile& file, const AnsiString& terminators = CrLf) {
    TLines lines;
    AnsiString line;
    while (file.ReadLine(line, terminators)) {
        lines.emplace_back(line, file.GetLastLineEnd());
        if (lines.size() > 100) break;  // a reader that never ends
    }
    return lines;
}

std::vector<std::string> Entries(const TStrings& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i) entries.push_back(list.Strings(i));
    return entries;
}

struct LineCase {
    const char* Name;
    // A std::string and not a char pointer, since some fixtures hold zero bytes and need their
    // length.
    std::string Bytes;
    TLines Expected;

    // GoogleTest finds this friend through the argument type and prints the case's name; otherwise
    // a failure would dump the object's raw bytes.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Name; }
};

class TMFileLines : public FileTest, public ::testing::WithParamInterface<LineCase> {};

}  // namespace

TEST_P(TMFileLines, ReadsLinesAndTheirEnds) {
    const LineCase& c = GetParam();
    WriteBytes(PathOf("lines"), c.Bytes);
    TMFile file(nullptr);
    file.SetPath(PathOf("lines"));
    file.SetReadOnly(true);
    file.Open();
    EXPECT_EQ(ReadAllLines(file), c.Expected);
    // A read at the end returns false and also empties the line, so a caller never goes on with
    // the previous one.
    AnsiString line = "stale";
    EXPECT_FALSE(file.ReadLine(line, CrLf));  // and stays at the end
    EXPECT_EQ(line, "");
}

// CR and LF in either order make one end, while two of the same kind make two. A zero byte ends a
// line too and takes a following LF with it. An empty line is reported only when something follows
// it, so a lone CR LF gives no line at all. With 255 characters the pair lies at offsets 255 and
// 256, with 256 characters at 256 and 257, and both must count as one end.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TMFileLines,
    ::testing::Values(
        LineCase{"CrLf", "a\r\nb", {{"a", "\r\n"}, {"b", ""}}}, LineCase{"LfCr", "a\n\rb", {{"a", "\n\r"}, {"b", ""}}},
        LineCase{"CrCr", "a\r\rb", {{"a", "\r"}, {"", "\r"}, {"b", ""}}},
        LineCase{"LfLf", "a\n\nb", {{"a", "\n"}, {"", "\n"}, {"b", ""}}}, LineCase{"OnlyCrLf", "\r\n", {}},
        LineCase{"Empty", "", {}}, LineCase{"NoFinalNewline", "abc", {{"abc", ""}}},
        LineCase{"FinalCr", "a\r", {{"a", "\r"}}}, LineCase{"TrailingEmptyLine", "a\r\n\r\n", {{"a", "\r\n"}}},
        LineCase{"ZeroEndsTheLine", std::string("a\0b\r\n", 5), {{"a", ""}, {"b", "\r\n"}}},
        LineCase{"ZeroThenLf", std::string("a\0\nb", 4), {{"a", "\n"}, {"b", ""}}},
        LineCase{"TwoZeros", std::string("a\0\0b", 4), {{"a", ""}, {"", ""}, {"b", ""}}},
        LineCase{"HighBytes", "\xB9\xE6\xEA\r\n\xA3", {{"\xB9\xE6\xEA", "\r\n"}, {"\xA3", ""}}},
        LineCase{"CrLfAcrossAChunk", std::string(255, 'x') + "\r\ny", {{std::string(255, 'x'), "\r\n"}, {"y", ""}}},
        LineCase{
            "LineEndAtAChunkStart", std::string(256, 'x') + "\r\ny", {{std::string(256, 'x'), "\r\n"}, {"y", ""}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.Name; });

TEST_F(FileTest, LongLineIsReadWholeAndThePositionIsBehindItsEnd) {
    const std::string longLine(600, 'L');
    WriteBytes(PathOf("long"), longLine + "\r\nnext\r\n" + "tail");
    TMFile file(nullptr);
    file.SetPath(PathOf("long"));
    file.SetReadOnly(true);
    file.Open();
    AnsiString line;
    ASSERT_TRUE(file.ReadLine(line, CrLf));
    EXPECT_EQ(line, longLine);
    // 600 characters and two for the line end. The position is that of the line just read, even if
    // the reader has fetched more from the file in advance.
    EXPECT_EQ(file.GetPointer(), 602u);
    // Line and block reads mix: the block read starts right behind the line.
    char block[4];
    ASSERT_EQ(file.Read(block, 4), 4);
    EXPECT_EQ(std::string(block, 4), "next");
    // The block read stopped in front of the CR LF, so the next line is what is left of it:
    // nothing but its end.
    ASSERT_TRUE(file.ReadLine(line, CrLf));
    EXPECT_EQ(line, "");  // the rest of "next"'s line
    ASSERT_TRUE(file.ReadLine(line, CrLf));
    EXPECT_EQ(line, "tail");
    // A block read at the end of the file returns 0 and raises no error.
    EXPECT_EQ(file.Read(block, 4), 0);
}

TEST_F(FileTest, WritesAppendsAndRewritesShorterWithoutAStaleTail) {
    const std::string path = PathOf("data.txt");
    TMFile file(nullptr);
    file.SetPath(path);
    file.Open();  // a missing file is created
    file.WriteLine("first", CrLf);
    // The length is passed separately, so the zero byte in the middle is written like the others.
    file.Write("\x01\x00\x02", 3);
    file.WriteLine("", "");
    // "first" and its end make 7 bytes, the block adds 3, and the empty line with an empty end
    // adds none.
    EXPECT_EQ(file.GetSize(), 10u);
    file.Close();
    EXPECT_EQ(ReadBytes(path), std::string("first\r\n\x01\x00\x02", 10));

    // Opening keeps what is there; moving to the end appends.
    file.Open();
    // A file that is opened again starts at position 0, so without the move to the end the next
    // write would overwrite the first line.
    EXPECT_EQ(file.GetPointer(), 0u);
    file.SetPointer(file.GetSize());
    file.WriteLine("second", CrLf);
    file.Close();
    EXPECT_EQ(ReadBytes(path), std::string("first\r\n\x01\x00\x02second\r\n", 18));

    // Writing from the start overwrites in place; SetEof cuts the old rest.
    file.Open();
    file.WriteLine("new", CrLf);
    file.Close();
    // The five bytes of "new" and its end cover just the word "first"; the old CR LF behind it
    // stays, and so does the length of 18.
    EXPECT_EQ(ReadBytes(path).substr(0, 7), "new\r\n\r\n");
    EXPECT_EQ(ReadBytes(path).size(), 18u);
    file.Open();
    file.SetPointer(5);
    // Cuts the file at the current position, so the pointer has to be set first: 5 keeps exactly
    // the new line.
    file.SetEof();
    file.Close();
    EXPECT_EQ(ReadBytes(path), "new\r\n");

    // A whole-file rewrite leaves only the new lines.
    TStringList lines;
    lines.Add("a much longer first line than the next file will have");
    lines.Add("and another");
    TMFile::WriteStringsToFile(path, &lines, 0);
    lines.Clear();
    lines.Add("short");
    // The second list is much shorter than the first, so lines left over from the earlier file
    // would show here.
    TMFile::WriteStringsToFile(path, &lines, 4096);
    EXPECT_EQ(ReadBytes(path), "short\r\n");
}

TEST_F(FileTest, DestroyingAnOpenFileClosesIt) {
    const std::string path = PathOf("closed-by-destructor");
    // Created with new so that the destructor runs at a chosen point, with the file still open.
    auto* file = new TMFile(nullptr);
    file->SetPath(path);
    file->Open();
    file->WriteLine("kept", CrLf);
    delete file;
    EXPECT_EQ(ReadBytes(path), "kept\r\n");
    TMFile again(nullptr);  // no writer holds the file any more
    again.SetPath(path);
    // Opening for writing is refused while anyone else holds the file, so this succeeds only if
    // the destructor has let go of it.
    EXPECT_NO_THROW(again.Open());
}

struct OpenCase {
    const char* Name;
    std::string RelativePath;  // in the test's folder, which holds "file" and "folder"
    bool ReadOnly;
    int SystemError;

    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.Name; }
};

class TMFileRefusedOpen : public FileTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(TMFileRefusedOpen, Raises104WithTheSystemError) {
    const OpenCase& c = GetParam();
    WriteBytes(PathOf("file"), "x");
    // The folder cases need a real directory under this name; the assertion stops the test if it
    // cannot be made.
    ASSERT_EQ(mkdir(PathOf("folder").c_str(), 0777), 0);
    TMFile file(nullptr);
    file.SetName("Probe");
    file.SetPath(PathOf(c.RelativePath));
    file.SetReadOnly(c.ReadOnly);
    // The arguments after the call are the operation's error number, the number of the cause (0
    // for none), the system's error and the name of the failed system function.
    ExpectFileError([&] { file.Open(); }, 104, 0, c.SystemError, "CreateFile");
    EXPECT_FALSE(file.GetActive());
    // Opens a second time to look into the error itself. Should nothing be raised here, the checks
    // are skipped, but the call above has already failed the test in that case.
    try {
        file.Open();
    } catch (const EMFileError& e) {
        EXPECT_EQ(e.GetFile().Type, "TMFile");
        EXPECT_EQ(e.GetFile().Object, "Probe");
        EXPECT_EQ(e.GetFile().Path, PathOf(c.RelativePath));
    }
    // Opening for writing creates a missing file; opening for reading must not leave one behind.
    if (c.ReadOnly && c.SystemError == ENOENT) {
        EXPECT_FALSE(std::filesystem::exists(PathOf(c.RelativePath)));
    }
}

// The system lets a directory be opened for reading, so the EISDIR of the last case does not come
// from a plain open and needs a check of its own. For writing the system refuses a directory
// itself.
INSTANTIATE_TEST_SUITE_P(Paths, TMFileRefusedOpen,
                         ::testing::Values(OpenCase{"MissingReadOnly", "missing.txt", true, ENOENT},
                                           OpenCase{"MissingFolder", "no-such-folder/x.txt", false, ENOENT},
                                           OpenCase{"UnderARegularFile", "file/x.txt", false, ENOTDIR},
                                           OpenCase{"FolderForWriting", "folder", false, EISDIR},
                                           OpenCase{"FolderForReading", "folder", true, EISDIR}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.Name; });

TEST_F(FileTest, EmptyPathIsRefusedToo) {
    TMFile file(nullptr);
    ExpectFileError([&] { file.Open(); }, 104, 0, ENOENT, "CreateFile");
}

// Shared for reading only: readers share with readers, a writer with nobody.
TEST_F(FileTest, OpenFileIsSharedForReadingOnly) {
    const std::string path = PathOf("shared");
    WriteBytes(path, "x");
    // Returns the open file to the caller. Where the result is dropped, the file is closed again
    // at once, so those attempts do not disturb the ones after them.
    auto opened = [&](bool readOnly) {
        auto file = std::make_unique<TMFile>(nullptr);
        file->SetPath(path);
        file->SetReadOnly(readOnly);
        file->Open();
        return file;
    };
    auto reader = opened(true);
    EXPECT_NO_THROW(opened(true));
    // Both files belong to the same process and still exclude each other. The sharing is therefore
    // tied to each opening; record locks owned by the process would not notice the clash.
    ExpectFileError([&] { opened(false); }, 104, 0, EWOULDBLOCK, "CreateFile");
    // The reader has to be closed first, since a writer can open the file only when nobody else
    // holds it.
    reader.reset();
    auto writer = opened(false);
    ExpectFileError([&] { opened(true); }, 104, 0, EWOULDBLOCK, "CreateFile");
    ExpectFileError([&] { opened(false); }, 104, 0, EWOULDBLOCK, "CreateFile");
    writer.reset();
    EXPECT_NO_THROW(opened(false));
}

TEST_F(FileTest, OpeningForWritingCreatesAMissingFile) {
    TMFile file(nullptr);
    file.SetPath(PathOf("created"));
    file.Open();
    EXPECT_TRUE(file.GetActive());
    EXPECT_EQ(file.GetSize(), 0u);
    file.Close();
    EXPECT_TRUE(std::filesystem::is_regular_file(PathOf("created")));
}

// Every operation's state check, as the cause of the operation's own error.
TEST_F(FileTest, OperationsCheckTheStateFirst) {
    WriteBytes(PathOf("f"), "abc");
    TMFile closed(nullptr);
    closed.SetPath(PathOf("f"));
    char byte = 'x';
    EXPECT_NO_THROW(closed.Write(&byte, 0));  // nothing to write: no check
    EXPECT_NO_THROW(closed.Write(&byte, -5));
    // The operation's own number comes first and the state that caused it second: 109 for writing
    // because of 101, the file is not open.
    ExpectFileError([&] { closed.Write(&byte, 1); }, 109, 101);
    ExpectFileError([&] { closed.WriteLine("x", CrLf); }, 109, 101);
    ExpectFileError([&] { closed.Read(&byte, 1); }, 111, 101);
    AnsiString line;
    ExpectFileError([&] { closed.ReadLine(line, CrLf); }, 111, 101);
    ExpectFileError([&] { closed.SetPointer(0); }, 108, 101);
    ExpectFileError([&] { closed.Flush(); }, 112, 101);
    ExpectFileError([&] { closed.SetEof(); }, 113, 101);
    // Called directly, the check raises 101 itself, with no cause behind it.
    ExpectFileError([&] { closed.CheckActive(false); }, 101, 0);
    EXPECT_NO_THROW(closed.CheckNotActive());
    // Position and size of a closed file are reported as 0 and not as an error, although the file
    // on disk has three bytes.
    EXPECT_EQ(closed.GetPointer(), 0u);
    EXPECT_EQ(closed.GetSize(), 0u);

    TMFile reading(nullptr);
    reading.SetPath(PathOf("f"));
    reading.SetReadOnly(true);
    reading.Open();
    // The file is open now but only for reading, so the cause changes from 101 to 102 while the
    // operations keep their numbers.
    ExpectFileError([&] { reading.Write(&byte, 1); }, 109, 102);
    ExpectFileError([&] { reading.Flush(); }, 112, 102);
    ExpectFileError([&] { reading.SetEof(); }, 113, 102);
    ExpectFileError([&] { reading.CheckActive(true); }, 102, 0);
    ExpectFileError([&] { reading.CheckNotActive(); }, 103, 0);
    // The refused operations have not disturbed the open file: the first byte can still be read.
    EXPECT_EQ(reading.Read(&byte, 1), 1);
    EXPECT_EQ(reading.GetSize(), 3u);
    EXPECT_EQ(ReadBytes(PathOf("f")), "abc");
}

TEST_F(FileTest, PathAndModesChangeOnlyWhileClosed) {
    WriteBytes(PathOf("a"), "a");
    TMFile file(nullptr);
    file.SetPath(PathOf("a"));
    file.Open();
    // Setting the value already in force is accepted even while the file is open; only a real
    // change is refused, with 103 as the cause.
    EXPECT_NO_THROW(file.SetPath(PathOf("a")));
    EXPECT_NO_THROW(file.SetReadOnly(false));
    EXPECT_NO_THROW(file.SetRandomAccess(false));
    ExpectFileError([&] { file.SetPath(PathOf("b")); }, 105, 103);
    ExpectFileError([&] { file.SetReadOnly(true); }, 106, 103);
    ExpectFileError([&] { file.SetRandomAccess(true); }, 107, 103);
    EXPECT_TRUE(file.GetActive());  // a refused change leaves the file as it was
    EXPECT_EQ(file.GetPath(), PathOf("a"));
    file.Close();
    file.SetRandomAccess(true);
    file.SetPath(PathOf("b"));
    // No file of this name exists yet, so this opening creates it under the path set after the
    // close.
    file.Open();
    EXPECT_TRUE(file.GetRandomAccess());
}

// Failures of the system calls themselves, on devices that refuse them.
TEST_F(FileTest, SystemFailuresCarryTheSystemError) {
    {
        TMFile full(nullptr);
        // This Linux device opens normally but refuses every write with ENOSPC, and as a character
        // device it can be neither synced nor truncated, hence EINVAL for those two.
        full.SetPath("/dev/full");
        full.Open();
        ExpectFileError([&] { full.WriteLine("x", CrLf); }, 109, 0, ENOSPC, "WriteFile");
        ExpectFileError([&] { full.Flush(); }, 112, 0, EINVAL, "FlushFileBuffers");
        ExpectFileError([&] { full.SetEof(); }, 113, 0, EINVAL, "SetEndOfFile");
        EXPECT_TRUE(full.GetActive());  // a failed write leaves the file open
    }
    TStringList list;
    list.Add("x");
    // The error is 113 and not 109: the file is cut to nothing before the first line is written,
    // so on this device the truncation fails first.
    ExpectFileError([&] { TMFile::WriteStringsToFile("/dev/full", &list, 64); }, 113, 0, EINVAL, "SetEndOfFile");

    TMFile memory(nullptr);
    memory.SetPath("/proc/self/mem");  // offset 0 is never mapped
    memory.SetReadOnly(true);
    memory.Open();
    char buffer[8];
    ExpectFileError([&] { memory.Read(buffer, 8); }, 111, 0, EIO, "ReadFile");

    WriteBytes(PathOf("f"), "abc");
    TMFile file(nullptr);
    file.SetPath(PathOf("f"));
    file.Open();
    // As a signed file offset this value is -1, which the system refuses with EINVAL.
    ExpectFileError([&] { file.SetPointer(UINT64_MAX); }, 108, 0, EINVAL, "SetFilePointer");
    file.SetPointer(10);  // beyond the end is allowed
    EXPECT_EQ(file.GetPointer(), 10u);
}

// Paths are the system's: 8-bit text with "\" separators and maybe a drive.
TEST_F(FileTest, WindowsStyleAndPolishPathsReachTheRightFile) {
    AnsiString windowsFolder = FFolder;
    // Turns the folder into the spelling a Windows program would use; together with the drive in
    // front and the 8-bit name it still has to lead to the same file.
    std::replace(windowsFolder.begin(), windowsFolder.end(), '/', '\\');
    TMFile file(nullptr);
    file.SetPath("C:" + windowsFolder + "\\" + Ansi("zażółć.txt"));
    file.Open();
    file.WriteLine("x", CrLf);
    file.Close();
    // Read back through the plain system path in UTF-8, which shows that the drive was dropped,
    // the separators turned and the Polish letters converted.
    EXPECT_EQ(ReadBytes(FFolder + "/zażółć.txt"), "x\r\n");
}

struct ReadStringsCase {
    const char* Name;
    std::string Bytes;
    int BufferSize;
    std::vector<std::string> Expected;

    friend void PrintTo(const ReadStringsCase& c, std::ostream* os) { *os << c.Name; }
};

class TMFileReadStrings : public FileTest, public ::testing::WithParamInterface<ReadStringsCase> {};

TEST_P(TMFileReadStrings, SplitsTheFileIntoEntries) {
    const ReadStringsCase& c = GetParam();
    WriteBytes(PathOf("in"), c.Bytes);
    TStringList list;
    // Reading replaces the content of the list, so this entry must not appear in any expected
    // result.
    list.Add("old entry");
    TMFile::ReadStringsFromFile(PathOf("in"), &list, c.BufferSize);
    EXPECT_EQ(Entries(list), c.Expected);
}

// The rules differ from ReadLine: LF CR counts as two ends here, which gives the empty entry in
// the first case, and a lone CR LF gives one empty entry instead of none. An end at the very end
// of the file adds no further entry. In the case across blocks, 63 characters and the CR fill 64
// bytes, so the LF is the first byte of the next block and must not count as a second end.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TMFileReadStrings,
    ::testing::Values(ReadStringsCase{"Mixed", "a\r\nb\n\rc", 0, {"a", "b", "", "c"}},
                      ReadStringsCase{"FinalCrLf", "a\r\nb\r\n", 1024, {"a", "b"}},
                      ReadStringsCase{"CrCrAndLfLf", "a\r\rb\n\nc", 64, {"a", "", "b", "", "c"}},
                      ReadStringsCase{"Zero", std::string("a\0b", 3), 64, {"a", "b"}},
                      ReadStringsCase{"Empty", "", 64, {}}, ReadStringsCase{"OnlyLineEnd", "\r\n", 64, {""}},
                      ReadStringsCase{
                          "CrLfAcrossBlocks", std::string(63, 'x') + "\r\ny", 64, {std::string(63, 'x'), "y"}},
                      ReadStringsCase{"ExactlyOneBlock", std::string(62, 'x') + "\r\n", 10, {std::string(62, 'x')}},
                      ReadStringsCase{"ManyBlocks",
                                      std::string(70000, 'q') + "\n" + std::string(5, 'r'),
                                      100000,
                                      {std::string(70000, 'q'), "rrrrr"}}),
    [](const ::testing::TestParamInfo<ReadStringsCase>& info) { return info.param.Name; });

TEST_F(FileTest, ReadingAMissingFileRaisesAndLeavesTheListEmpty) {
    TStringList list;
    list.Add("old");
    ExpectFileError([&] { TMFile::ReadStringsFromFile(PathOf("missing"), &list, 64); }, 104, 0, ENOENT, "CreateFile");
    // The list is emptied although the opening fails, so a caller who catches the error does not
    // find old entries in it.
    EXPECT_EQ(list.Count(), 0);
}

// Whatever the buffering, the file holds every entry in order with CR LF:
// small entries gathered, an entry longer than the buffer written directly
// between those before and after it.
TEST_F(FileTest, WriteStringsToFileGivesTheSameBytesForEveryBufferSize) {
    TStringList list;
    std::string expected;
    // With its end the long entry takes 102 bytes: more than the buffers of 10, 64 and 65, but it
    // fits into 200. The entry of 61 takes 63 and just fits into 64. The empty one must still
    // produce its line end.
    const std::vector<std::string> entries = {"one", "two",          std::string(100, 'L'), "three",
                                              "",    Ansi("zażółć"), std::string(61, 'e'),  "after"};
    for (const std::string& entry : entries) {
        list.Add(entry);
        expected += entry + "\r\n";
    }
    // Negative, zero and very small sizes are accepted like the others and must not change a byte
    // of the result.
    for (const int size : {-1, 0, 10, 64, 65, 200, 65536, 1 << 20}) {
        TMFile::WriteStringsToFile(PathOf("out"), &list, size);
        EXPECT_EQ(ReadBytes(PathOf("out")), expected) << "buffer size " << size;
        TStringList back;
        TMFile::ReadStringsFromFile(PathOf("out"), &back, size);
        // The read-back gives the empty entry in the middle again, and no extra one for the CR LF
        // behind the last.
        EXPECT_EQ(Entries(back), entries) << "buffer size " << size;
    }
}

TEST_F(FileTest, WriteStringsToFileFailureLeavesNoOpenFile) {
    TStringList list;
    list.Add("x");
    ExpectFileError([&] { TMFile::WriteStringsToFile(PathOf("no-such-folder/out"), &list, 64); }, 104, 0, ENOENT,
                    "CreateFile");
    // A failed write must not create the missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(PathOf("no-such-folder")));
}

// The log file: the prefix and the indentation of its lines, appending to an
// existing log, refusals, and eight threads writing at once.
#include <cerrno>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "library/foundation/TMLogfile.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/tests/FileTestSupport.h"
#include "platform/SysUtils.h"
#include "platform/TThread.h"

namespace {

// Cuts only at CR LF pairs, so a lone CR or LF stays inside its line and shows up when the lines
// are compared. An empty log gives no lines.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    // After the loop, start is just past the last break. For "a\r\nb" it is 3 while the size is 4:
    // the tail "b" is reported here and not returned.
    EXPECT_EQ(start, bytes.size()) << "the log does not end with CR LF";
    return lines;
}

class LogfileTest : public FileTest {
protected:
    void OpenLog(TMLogfile& log) {
        log.SetPath(PathOf("app.log"));
        log.Open();
    }
    // Reads the file itself, not the log object; the tests close the log before they call it.
    std::vector<std::string> LogLines() { return SplitCrLf(ReadBytes(PathOf("app.log"))); }
};

}  // namespace

TEST_F(LogfileTest, FirstLineCarriesThreadAndTimeTheOthersAlignWithIt) {
    TMLogfile log(nullptr);
    EXPECT_EQ(log.GetDTFormat(), TdtTools::fmtDateTimeCompressed);
    OpenLog(log);
    // The two stamps enclose both Log calls. They are compared as text, which relies on the fixed
    // 17 digits sorting in time order.
    const std::string before = TdtTools(Now()).ToString(TdtTools::fmtDateTimeCompressed);
    log.Log("x");
    log.Log("first\r\nsecond");
    const std::string after = TdtTools(Now()).ToString(TdtTools::fmtDateTimeCompressed);
    log.Close();

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    const std::regex firstLine(R"(\[([0-9A-F]{8})\] (\d{17})> (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, firstLine)) << lines[0];
    EXPECT_EQ(m[1].str(), IntToHex(GetCurrentThreadId(), 8));
    EXPECT_LE(before, m[2].str());
    EXPECT_GE(after, m[2].str());
    EXPECT_EQ(m[3].str(), "x");
    // This match overwrites m, so the checks on the first line's groups have to come before it.
    ASSERT_TRUE(std::regex_match(lines[1], m, firstLine)) << lines[1];
    EXPECT_EQ(m[3].str(), "first");
    // The indent is as wide as the prefix: "[" 1, thread 8, "] " 2, time 17, "> " 2, together 30.
    EXPECT_EQ(lines[2], std::string(30, ' ') + "second");
}

struct SplitCase {
    // Also serves as the test's name suffix, so it must be unique and hold only characters
    // GoogleTest accepts in names.
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;  // without their prefixes

    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.Name; }
};

class TMLogfileSplit : public LogfileTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(TMLogfileSplit, SplitsTheTextIntoLines) {
    const SplitCase& c = GetParam();
    TMLogfile log(nullptr);
    log.SetDTFormat(TdtTools::fmtTimeHMS);  // prefix: "[" 8 "] " 8 "> " = 21 characters
    OpenLog(log);
    log.Log(c.Text);
    log.Close();
    const std::vector<std::string> lines = LogLines();
    // For the empty text both sizes are 0: nothing was written and the loop below does not run.
    ASSERT_EQ(lines.size(), c.Lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Keeps substr(21) from throwing on a short line. A line of exactly 21 characters is valid
        // and stands for an empty text line.
        ASSERT_GE(lines[i].size(), 21u);
        if (i == 0)
            EXPECT_TRUE(std::regex_match(lines[i].substr(0, 21), std::regex(R"(\[[0-9A-F]{8}\] \d\d:\d\d:\d\d> )")));
        else EXPECT_EQ(lines[i].substr(0, 21), std::string(21, ' '));
        EXPECT_EQ(lines[i].substr(21), c.Lines[i]);
    }
}

// The zero case passes its length, 7, because a string built from the bare literal would already
// stop at the zero and never bring "c" and "d" to Log. In "a\n\rb" the LF and the CR each end a
// line, which leaves an empty one between "a" and "b".
INSTANTIATE_TEST_SUITE_P(Texts, TMLogfileSplit,
                         ::testing::Values(SplitCase{"Empty", "", {}},
                                           SplitCase{"FinalBreakAddsNothing", "a\r\n", {"a"}},
                                           SplitCase{"AllBreaks", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
                                           SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                                           SplitCase{"ZeroEndsTheText", std::string("a\nb\0c\nd", 7), {"a", "b"}},
                                           SplitCase{"OnlyABreak", "\r\n", {""}},
                                           SplitCase{"PolishBytes", "\xB9\xE6\xEA", {"\xB9\xE6\xEA"}}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.Name; });

TEST_F(LogfileTest, OpeningAnExistingLogAppendsAfterItsLastByte) {
    WriteBytes(PathOf("app.log"), "old without line end");
    TMLogfile log(nullptr);
    OpenLog(log);
    // The old text is 20 bytes long, so writing starts right behind it.
    EXPECT_EQ(log.GetPointer(), 20u);
    log.Log("new");
    log.Close();
    // Opening the same object again must append too, not start the file over.
    log.Open();
    log.Log("newer");
    log.Close();
    const std::vector<std::string> lines = LogLines();
    // No break is put after the old text, so "new" with its prefix shares the first line with it;
    // "newer" makes the second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 20), "old without line end");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "> new");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 7), "> newer");
}

TEST_F(LogfileTest, LoggingNeedsAFileOpenForWriting) {
    TMLogfile log(nullptr);
    log.SetPath(PathOf("app.log"));
    ExpectFileError([&] { log.Log("lost"); }, 101, 0);
    // The file has to exist before it is opened read-only; being empty, it also shows below that
    // the refused text left no bytes.
    WriteBytes(PathOf("app.log"), "");
    log.SetReadOnly(true);
    log.Open();
    ExpectFileError([&] { log.Log("lost"); }, 102, 0);
    log.Close();
    EXPECT_EQ(ReadBytes(PathOf("app.log")), "");

    TMLogfile writer(nullptr);  // one writer at a time
    // The writer stays open until the test ends, so it still holds the file when the rival tries.
    OpenLog(writer);
    TMLogfile rival(nullptr);
    rival.SetPath(PathOf("app.log"));
    ExpectFileError([&] { rival.Open(); }, 104, 0, EWOULDBLOCK, "CreateFile");
    EXPECT_FALSE(rival.GetActive());
}

// Eight threads log two-line texts at once through one object: every first
// line is followed by its own continuation line, and each thread's texts
// come in the order it logged them.
TEST_F(LogfileTest, EightThreadsNeverInterleaveTheirLines) {
    constexpr int Threads = 8;
    constexpr int PerThread = 300;
    TMLogfile log(nullptr);
    OpenLog(log);
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t) {
        // Each thread gets its own copy of t, since the loop goes on changing it, but all share
        // the one log.
        writers.emplace_back([&log, t] {
            for (int i = 0; i < PerThread; ++i) {
                const std::string id = std::to_string(t) + ":" + std::to_string(i);
                log.Log("begin " + id + "\r\nend " + id);
            }
        });
    }
    // All writers must be done before the log is closed under them.
    for (std::thread& w : writers) w.join();
    log.Close();

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(Threads * PerThread * 2));
    const std::regex firstLine(R"(\[([0-9A-F]{8})\] \d{17}> begin (\d+):(\d+))");
    const std::string indent(30, ' ');
    std::vector<int> next(Threads, 0);
    std::vector<std::string> threadOf(Threads);
    // Texts take two lines each, so i is always a first line and i + 1 its continuation; the size
    // check above keeps i + 1 in range.
    for (size_t i = 0; i < lines.size(); i += 2) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, firstLine)) << "line " << i << ": " << lines[i];
        const int t = std::stoi(m[2].str());
        const int n = std::stoi(m[3].str());
        // next[t] is the number due from thread t, so a lost, repeated or swapped text stops the
        // test here.
        ASSERT_EQ(n, next[t]) << "thread " << t;
        ++next[t];
        // The first id seen for a writer is kept, and its later lines must carry the same one.
        if (threadOf[t].empty()) threadOf[t] = m[1].str();
        EXPECT_EQ(m[1].str(), threadOf[t]);
        ASSERT_EQ(lines[i + 1], indent + "end " + m[2].str() + ":" + m[3].str()) << "line " << i + 1;
    }
    for (int t = 0; t < Threads; ++t) EXPECT_EQ(next[t], PerThread);
}

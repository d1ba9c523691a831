// The communication log's switch: the agreed file name, in its own case, as
// a regular file in the current folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "drivers/framework/KLVLogSwitch.h"
#include "library/foundation/TMFile.h"

namespace fs = std::filesystem;

namespace {

// Each test works in an empty folder of its own, made current because the log names asked for are
// relative paths.
class LogSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "klv-logswitch-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern holds the real folder name
        // only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Previous = fs::current_path();
        fs::current_path(Dir);
    }
    void TearDown() override {
        // The old folder is made current first, so the test folder is no longer in use when it is
        // removed.
        fs::current_path(Previous);
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
    fs::path Dir, Previous;
};

TEST_F(LogSwitchTest, OnlyARegularFileOfTheExactNameSwitchesTheLogOn) {
    struct {
        const char* present;  // what the operator left in the folder
        bool asLink;          // as a link to a regular file elsewhere
        bool asFolder;
        const char* asked;
        bool on;
    } cases[] = {
        {"DF.DBG", false, false, "DF.DBG", true},  {"df.dbg", false, false, "df.dbg", true},
        {"df.dbg", false, false, "DF.DBG", false}, {"DF.DBG", false, false, "df.dbg", false},
        {"Df.Dbg", false, false, "DF.DBG", false}, {"DF.DBG", true, false, "DF.DBG", false},
        {"DF.DBG", false, true, "DF.DBG", false},  {nullptr, false, false, "DF.DBG", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.present ? c.present : "(nothing)") + " asked " + c.asked);
        // Clears the previous case's leftovers, elsewhere.txt included; for a link, remove_all
        // deletes the link and not its target.
        for (const auto& entry : fs::directory_iterator(Dir)) fs::remove_all(entry.path());
        if (c.present && c.asFolder) fs::create_directory(c.present);
        if (c.present && c.asLink) {
            // The target must exist, or the case would show only that a dangling link is refused.
            std::ofstream("elsewhere.txt").flush();
            fs::create_symlink("elsewhere.txt", c.present);
        }
        if (c.present && !c.asFolder && !c.asLink) std::ofstream(c.present).flush();
        EXPECT_EQ(KLVOpenLogWhenPresent(c.asked) != nullptr, c.on);
    }
}

TEST_F(LogSwitchTest, TheLogIsAppendedToWhatTheFileHeld) {
    std::ofstream("DF.DBG", std::ios::binary) << "earlier\r\n";
    {
        // The inner block ends the log's scope before the file is read back. Binary streams on
        // both sides keep the CR LF pairs comparable byte for byte.
        auto log = KLVOpenLogWhenPresent("DF.DBG");
        ASSERT_NE(log, nullptr);
        log->WriteLine("later", "\r\n");
    }
    std::ifstream file("DF.DBG", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "earlier\r\nlater\r\n");
}

}  // namespace

// The README's two lines, run as a new user would run them: drvlot through
// the command-line host against klvsim-novitus over TCP.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "drivers/targets/tests/DriverTestSupport.h"

namespace {

// The README's example block whose first line starts with `first`.
std::string ReadmeExample(const std::string& first) {
    const std::filesystem::path readme = std::filesystem::path(__FILE__).parent_path() / "../../../README.md";
    std::ifstream file(readme);
    std::string line, block;
    while (std::getline(file, line)) {
        if (block.empty() && line.rfind("    " + first, 0) != 0) continue;
        if (line.rfind("    ", 0) != 0) break;
        block += line.substr(4) + "\n";
    }
    return block;
}

TEST(NovitusCli, TheReadmesTwoLinesDriveDrvlotOverTcp) {
    const std::string example = ReadmeExample("ADDR=$($BIN/klvsim-novitus");
    ASSERT_EQ(std::count(example.begin(), example.end(), '\n'), 2) << example;
    // The README's examples run in a folder of their own, BIN naming the build's programs.
    driver_test::TScratchDir dir("novitus-cli");
    std::ofstream(dir.Path / "example.sh")
        << "BIN='" << driver_test::BuildDir() << "/bin'\ncd '" << dir.Path.string() << "' || exit 9\n"
        << example << "status=$?\nsleep 0.2\nexit $status\n";
    const std::string command = "bash '" + (dir.Path / "example.sh").string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("open 1 -> session\nbegin -> 1\nsale -> 1\nend -> 1\nclose\n"), std::string::npos) << output;
    const std::string frames = driver_test::ReadFile(dir.Path / "frames.txt");
    EXPECT_NE(frames.find("$y1\\x0DAnna\\x0D000001\\x0D10.00/10.00/0.00/20.00/0.0/"), std::string::npos) << frames;
}

}  // namespace

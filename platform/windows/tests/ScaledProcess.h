#pragma once
// A test that needs the toolkit at another scale factor: the factor is read
// once, as the window system starts, so the test runs itself again in a
// process of its own with QT_SCALE_FACTOR set, and the first process only
// reports how that run went.
//
//   if (!windows_test::AtScaleFactor("2")) {
//       windows_test::ExpectPassesAtScaleFactor("2");
//       return;
//   }
//   ... the test itself, at scale 2

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace windows_test {

inline bool AtScaleFactor(const std::string& factor) {
    const char* current = std::getenv("QT_SCALE_FACTOR");
    return current && factor == current;
}

// Runs the current test alone in a new process of this test program at the
// scale factor and expects it to pass; its output is the failure message.
inline void ExpectPassesAtScaleFactor(const std::string& factor) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const std::string command = "env QT_SCALE_FACTOR=" + factor + " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=" + name + " 2>&1";
    std::string output;
    if (FILE* run = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, run)) > 0;) output.append(buffer, n);
        const int status = pclose(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    } else {
        ADD_FAILURE() << "the test could not be run again: " << command;
    }
    // A filter that matched nothing passes too: the run must have been this test.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace windows_test

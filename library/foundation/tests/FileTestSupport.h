#pragma once
// Shared by the file tests: a fresh folder per test, raw byte fixtures, and a
// look at the error chain a file component raised.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "library/foundation/EMFileError.h"
#include "library/foundation/EMWin32LastError.h"

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brassel-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    // A path in the test's folder, as the system's 8-bit text.
    std::string PathOf(const std::string& name) const { return FFolder + "/" + name; }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string FFolder;
};

// Runs `action`, expecting EMFileError `number` whose cause is either the
// check error `causeNumber` or, with `systemError` >= 0, the system error of
// `function` with that errno.
template <class Action>
void ExpectFileError(Action action, int number, int causeNumber, int systemError = -1, const char* function = "") {
    try {
        action();
        ADD_FAILURE() << "no EMFileError " << number;
    } catch (const EMFileError& e) {
        EXPECT_EQ(e.GetNumber(), number);
        const EMException* cause = e.GetTopics(1);
        if (causeNumber == 0 && systemError < 0) {
            EXPECT_EQ(cause, nullptr);
            return;
        }
        ASSERT_NE(cause, nullptr);
        if (systemError >= 0) {
            const auto* system = dynamic_cast<const EMWin32LastError*>(cause);
            ASSERT_NE(system, nullptr) << cause->GetCode();
            EXPECT_EQ(system->GetErrorCode(), systemError);
            EXPECT_EQ(system->GetFunctionName(), function);
            return;
        }
        const auto* check = dynamic_cast<const EMFileError*>(cause);
        ASSERT_NE(check, nullptr) << cause->GetCode();
        EXPECT_EQ(check->GetNumber(), causeNumber);
        EXPECT_EQ(check->GetTopics(1), nullptr);
    }
}

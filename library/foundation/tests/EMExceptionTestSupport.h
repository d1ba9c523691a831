#pragma once
// Shared by the exception tests: every test runs with the language and the
// translator list it found, restored afterwards, so the order of the tests
// never matters.

#include <gtest/gtest.h>

#include "library/foundation/EMException.h"

class EMExceptionTest : public ::testing::Test {
protected:
    void SetUp() override { FLanguage = EMException::Language; }
    void TearDown() override {
        EMException::Language = FLanguage;
        EMException::UnregisterAllExceptionTranslators();
        EMException::RegisterExceptionTranslator(&EMException::DefaultTranslator);
    }

    static AnsiString Visible(const Exception& e) { return e.GetAnsiMessage(); }

private:
    int FLanguage = 0;
};

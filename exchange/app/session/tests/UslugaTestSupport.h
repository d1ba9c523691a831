#pragma once
// What the tests that run the real program share.
#include <string>

// The folder of the program under test, where a build tree's program writes
// its logs.
inline std::string FolderProgramuTestu() {
    const std::string p = FELDGATE_PROGRAM;
    return p.substr(0, p.rfind('/'));
}

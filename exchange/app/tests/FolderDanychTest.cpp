#include "exchange/app/FolderDanych.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "exchange/app/FolderProgramu.h"

namespace {

class TZmienna {
public:
    TZmienna(const char* nazwa, const char* wartosc) : FNazwa(nazwa) {
        if (const char* byla = getenv(nazwa)) FByla = byla, FBylaUstawiona = true;
        if (wartosc) setenv(nazwa, wartosc, 1);
        else unsetenv(nazwa);
    }
    ~TZmienna() {
        if (FBylaUstawiona) setenv(FNazwa, FByla.c_str(), 1);
        else unsetenv(FNazwa);
    }

private:
    const char* FNazwa;
    std::string FByla;
    bool FBylaUstawiona = false;
};

TEST(FolderDanych, SystemdsFoldersFirstThenTheProgramsInTheBuildTree) {
    {
        TZmienna logi("LOGS_DIRECTORY", "/var/log/kelvora");
        TZmienna stan("STATE_DIRECTORY", "/var/lib/kelvora:/var/lib/inny");
        EXPECT_EQ(FolderLogow(), "/var/log/kelvora");
        EXPECT_EQ(FolderStanu(), "/var/lib/kelvora");  // the first of a list
    }
    TZmienna logi("LOGS_DIRECTORY", nullptr);
    TZmienna stan("STATE_DIRECTORY", "");
    // The build tree: everything stays beside the program.
    EXPECT_EQ(FolderLogow(), FolderProgramu());
    EXPECT_EQ(FolderStanu(), FolderProgramu());
}

// Only what the program reads, or where it starts a helper, names the
// program's folder; every file it writes there goes through the data folders.
TEST(FolderDanych, NoWriterNamesTheProgramsFolder) {
    const std::set<std::string> dozwolone = {
        "app/FolderProgramu.cpp",
        "app/FolderProgramu.h",
        "app/FolderDanych.cpp",
        "app/FolderDanych.h",
        "app/OchronaHasla.cpp",                    // the key an older installation left there, read
        "app/Program7z.cpp",                       // the packer's start folder
        "app/session/TFeldgateServiceThread.cpp",  // the service manager's start folder
        "app/program/feldgate.cpp",                // the window module, loaded from there
    };
    const std::filesystem::path exchange = std::filesystem::path(TEST_SOURCE_DIR).parent_path();
    int przejrzane = 0;
    for (const auto& wpis : std::filesystem::recursive_directory_iterator(exchange)) {
        const std::string nazwa = wpis.path().string();
        if (!wpis.is_regular_file() || nazwa.find("/tests/") != std::string::npos) continue;
        if (wpis.path().extension() != ".cpp" && wpis.path().extension() != ".h") continue;
        ++przejrzane;
        std::ifstream plik(wpis.path());
        std::stringstream tresc;
        tresc << plik.rdbuf();
        if (tresc.str().find("FolderProgramu()") == std::string::npos) continue;
        const std::string wzgledna = std::filesystem::relative(wpis.path(), exchange).string();
        EXPECT_TRUE(dozwolone.count(wzgledna)) << wzgledna << " names the program's folder";
    }
    EXPECT_GT(przejrzane, 100);
}

}  // namespace

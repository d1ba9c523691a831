// A list file written into a folder whose file system is full: the failure
// reads as one line that names the file, the folder and the full disk, and
// no part of the file stays behind. The folder is a small tmpfs of the
// test's own; where mounting is not allowed the test is skipped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "exchange/format/detail/TPlikWierszy_p.h"
#include "platform/Exception.h"

namespace {

class PelnyDysk : public ::testing::Test {
protected:
    void SetUp() override {
        char wzor[] = "/tmp/feldgate-pelny-XXXXXX";
        ASSERT_NE(mkdtemp(wzor), nullptr);
        FKatalog = wzor;
        if (mount("tmpfs", FKatalog.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "a small file system cannot be mounted here (" << strerror(errno)
                         << "): the full-disk case needs mount rights";
        FZamontowany = true;
    }
    void TearDown() override {
        if (FZamontowany) umount2(FKatalog.c_str(), MNT_DETACH);
        std::filesystem::remove_all(FKatalog);
    }
    std::string FKatalog;
    bool FZamontowany = false;
};

}  // namespace

TEST_F(PelnyDysk, AListFileThatDoesNotFitSaysSoInOneLine) {
    std::string blad;
    try {
        TPlikWierszy plik(FKatalog + "/exp_tow_0001.xml");
        const AnsiString linia(1000, 'x');
        for (int i = 0; i < 10000; ++i) plik.Linia(linia);
        plik.Zatwierdz();
    } catch (const Exception& e) {
        blad = e.what();
    }
    EXPECT_EQ(blad, "Nie można zapisać pliku exp_tow_0001.xml w katalogu " + FKatalog + ": brak miejsca na dysku");
    EXPECT_TRUE(std::filesystem::is_empty(FKatalog)) << "the temporary file is removed";
}

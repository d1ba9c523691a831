// The version the service hands to its connection and the window logs at
// its start is the build's project version, whatever that is set to.
#include <gtest/gtest.h>

#include "library/foundation/TMExeVersion.h"

TEST(WersjaProgramu, IsTheBuildsProjectVersion) {
    EXPECT_EQ(TMExeVersion().GetFileVersion(), FELDGATE_WERSJA_PROJEKTU);
}

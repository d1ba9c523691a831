// The plug-ins and the command-line host, installed into a folder outside
// the build tree, find the class library beside them and nothing of the
// build: the folder can be copied anywhere.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "drivers/targets/tests/DriverTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    int Status = -1;
    std::string Output;
};

// Without LD_LIBRARY_PATH, so that only the programs' own search path counts.
TRun RunCommand(const std::string& command) {
    TRun run;
    FILE* pipe = ::popen(("env -u LD_LIBRARY_PATH " + command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) run.Output.append(chunk, n);
    const int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

TEST(RelocatedCopyTest, InstalledFolderRunsOnItsOwn) {
    driver_test::TScratchDir scratch("installed");
    const TRun install = RunCommand(std::string(KLV_CMAKE_COMMAND) + " --install " + Quoted(driver_test::BuildDir()) +
                                    " --prefix " + Quoted(scratch.Path / "first"));
    ASSERT_EQ(install.Status, 0) << install.Output;
    // Moved once more after installing: nothing may point back.
    fs::rename(scratch.Path / "first", scratch.Path / "moved");
    const fs::path folder = scratch.Path / "moved" / "lib" / "kelvora";
    for (const char* file : {"libbrassel.so", "klvhost-cli", "drvqen.so", "drvrok.so"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(folder / file));
        const TRun dynamic = RunCommand("readelf -d " + Quoted(folder / file));
        EXPECT_EQ(dynamic.Output.find(driver_test::BuildDir()), std::string::npos) << dynamic.Output;
        if (std::string(file) != "libbrassel.so") {
            EXPECT_NE(dynamic.Output.find("[$ORIGIN]"), std::string::npos) << dynamic.Output;
        }
    }

    // A host that links nothing of the system loads the plug-in, which loads
    // the library beside it.
    const TRun cHost = RunCommand(Quoted(fs::path(driver_test::BuildDir()) / "tests" / "klv_c_host") + " " +
                                  Quoted(folder / "drvqen.so"));
    EXPECT_EQ(cHost.Status, 0) << cHost.Output;
    const TRun cli = RunCommand(Quoted(folder / "klvhost-cli") + " " + Quoted(folder / "drvqen.so") + " --properties");
    EXPECT_EQ(cli.Status, 0) << cli.Output;
    EXPECT_NE(cli.Output.find("property 1: TEST\n"), std::string::npos) << cli.Output;
}

}  // namespace

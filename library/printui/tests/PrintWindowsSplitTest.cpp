// The print engine's windows live only in the controls library: the
// windowless class library neither needs the toolkit nor exports any of
// the window classes, though it exports the preview's printing hooks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// The standard output of a program run with an argument vector.
std::string Output(const char* program, const std::string& argument1, const std::string& argument2) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp(program, program, argument1.c_str(), argument2.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string{};
}

}  // namespace

TEST(PrintWindowsSplit, TheWindowlessLibraryKnowsNoPrintWindow) {
    const std::string bin = std::string(TEST_BINARY_DIR) + "/bin/";
    const std::string windowless = Output("nm", "-DC", bin + "libbrassel.so");
    ASSERT_FALSE(windowless.empty()) << "nm read nothing";
    EXPECT_NE(windowless.find("TMPrintPreviewHooks"), std::string::npos) << "the engine's side of the seam";
    for (const char* name : {"TMPrintPreview::", "TFmMPrinterPreviewDlg", "TFmMPrintPageRange", "TFmMPrintCfg",
                             "TFmMPrintBandEditor", "TMPrintBandGraphPreview", "TFmPrintLines", "QWidget"})
        EXPECT_EQ(windowless.find(name), std::string::npos) << name;
    EXPECT_EQ(Output("readelf", "-d", bin + "libbrassel.so").find("Qt"), std::string::npos);
    const std::string controls = Output("nm", "-DC", bin + "libbrassel-controls.so");
    EXPECT_NE(controls.find("TMPrintPreview::Paint()"), std::string::npos);
}

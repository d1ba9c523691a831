// Programs without windows never load the toolkit: neither the class
// library, nor the exchange program, nor the PDF creator, nor any driver
// names Qt or the controls library among the libraries it needs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The output of `readelf -d file`, run with an argument vector.
std::string DynamicSection(const fs::path& file) {
    // Element 0 is the reading end and element 1 the writing end.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp("readelf", "readelf", "-d", file.c_str(), static_cast<char*>(nullptr));
        // Reached only if readelf could not be started. _exit leaves the child without running the
        // parent's exit handlers or flushing its copied buffers, and 127 makes the result below an
        // empty string.
        _exit(127);
    }
    // The parent has to close its copy of the writing end, or the read loop would never see the
    // end of the output.
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    // The pipe is emptied before waitpid: a child blocked on a full pipe would never exit, and
    // both would wait for each other.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Partial output of a failed run is dropped, so an empty string stands for any failure of
    // readelf.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string{};
}

// Takes the text between the brackets of each NEEDED entry, in the order listed: "(NEEDED) Shared
// library: [libc.so.6]" gives "libc.so.6". The search goes on from the closing bracket, so each
// entry is read once.
std::vector<std::string> Needed(const std::string& dynamic) {
    std::vector<std::string> needed;
    size_t at = 0;
    while ((at = dynamic.find("(NEEDED)", at)) != std::string::npos) {
        const size_t open = dynamic.find('[', at), close = dynamic.find(']', open);
        if (open == std::string::npos || close == std::string::npos) break;
        needed.push_back(dynamic.substr(open + 1, close - open - 1));
        at = close;
    }
    return needed;
}

}  // namespace

TEST(LibrarySplit, WindowlessDeliverablesNeedNeitherQtNorTheControlsLibrary) {
    const fs::path bin = fs::path(TEST_BINARY_DIR) / "bin";
    std::vector<fs::path> files{bin / "libbrassel.so", bin / "feldgate", bin / "KLVPdf" / "Papyrel.so"};
    int drivers = 0;
    // Drivers are found by their name pattern, so a new one is checked without a change here.
    for (const auto& entry : fs::directory_iterator(bin)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("drv") && name.ends_with(".so")) {
            files.push_back(entry.path());
            ++drivers;
        }
    }
    // Without this the test would pass on a build that produced no drivers at all.
    EXPECT_GT(drivers, 0) << "no driver plug-in in " << bin;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(file));
        const std::vector<std::string> needed = Needed(DynamicSection(file));
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(needed.empty()) << "readelf found no dynamic section";
        for (const auto& library : needed) {
            EXPECT_EQ(library.find("Qt"), std::string::npos) << library;
            EXPECT_EQ(library.find("brassel-controls"), std::string::npos) << library;
        }
    }
    // The controls library itself is the one that does need the toolkit.
    const auto controls = Needed(DynamicSection(bin / "libbrassel-controls.so"));
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                            [](const std::string& l) { return l.find("Qt6Widgets") != std::string::npos; }));
}

TEST(LibrarySplit, TheCommandLineHostRunsADriverWithoutAnyWindowSystem) {
    // Neither a display nor a toolkit platform: a host on a server.
    const fs::path bin = fs::path(TEST_BINARY_DIR) / "bin";
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("brassel-split-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The simulator prints its port, which the shell hands to the host as PortDF; the printf feeds
    // the sale to the host as its script. The closing 2>&1 stands outside the inner quotes and so
    // brings the error output of the whole inner shell into the pipe, where the search for "qt."
    // can see it.
    const std::string command =
        "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM sh -c '" +
        "B=" + bin.string() + " && PORT=$($B/klvsim-thermal --background --idle 5) && " +
        "printf \"open\\nbegin\\nsale Chleb;szt;2300;1;4.50\\nend 5;0;0;0;1\\nclose\\n\" | " +
        "$B/klvhost-cli $B/drvhol.so --set PortDF=$PORT --cashier 1:Anna --rates 2300,800 --script -' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (const size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // The status is that of the first step that failed in the && chain, or else that of the host,
    // the last command of the pipeline.
    const int status = ::pclose(pipe);
    fs::remove_all(dir);
    EXPECT_EQ(status, 0) << output;
    // Searched as one block, so the five answers must follow each other directly and in this
    // order.
    const std::string receipt = "open 1 -> session\nbegin -> 1\nsale -> 1\nend -> 1\nclose\n";
    EXPECT_NE(output.find(receipt), std::string::npos) << output;
    EXPECT_EQ(output.find("qt."), std::string::npos) << "the toolkit said something: " << output;
}

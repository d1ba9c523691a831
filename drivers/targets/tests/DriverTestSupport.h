#pragma once
// What the driver tests share: where the built plug-ins are, and a scratch
// folder per test.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace driver_test {

inline std::string BuildDir() { return KLV_BUILD_DIR; }

inline std::string PluginPath(const std::string& name) { return BuildDir() + "/bin/" + name + ".so"; }

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file once it holds the text, which a simulator writes as it goes on
// (or what it holds when the wait gives up). The minute only guards against
// a simulator that never writes it: a busy machine can take seconds.
inline std::string ReadFileOnceItHolds(const std::filesystem::path& path, const std::string& text) {
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string content = ReadFile(path);
    while (content.find(text) == std::string::npos && std::chrono::steady_clock::now() < hangGuard) {
        ::usleep(20000);
        content = ReadFile(path);
    }
    return content;
}

// A fresh empty folder, removed with the object.
class TScratchDir {
public:
    // Unique across the test processes that ctest runs side by side.
    explicit TScratchDir(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("klv-" + name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder " + pattern);
        Path = pattern;
    }
    ~TScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    std::filesystem::path Path;
};

}  // namespace driver_test

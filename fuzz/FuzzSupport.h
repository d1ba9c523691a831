#pragma once
// What the fuzz targets share: a private scratch folder for the targets that
// read files, one in memory for those that write through the atomic writer,
// and a check that stops the run the way a crash does.

#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

// A folder made from a mkdtemp pattern and removed when the process ends;
// empty where it cannot be made.
inline std::string FolderRemovedAtExit(const char* pattern) {
    std::string name = pattern;
    if (!::mkdtemp(name.data())) return {};
    // Made before the handler is registered, so it is still there when the
    // handler runs.
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            for (const std::string& folder : made) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        });
    made.push_back(name);
    return name;
}

// One folder per process, removed at exit.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string made = FolderRemovedAtExit("/tmp/kelvora-fuzz-XXXXXX");
        if (made.empty()) ::abort();
        return made;
    }();
    return folder;
}

// One folder per process in memory (/dev/shm), removed at exit, or the
// scratch folder where there is no such file system: the atomic writer's
// syncs and renames cost next to nothing there, so a target that saves
// files runs at the speed of the code it tries.
inline const std::string& MemoryFolder() {
    static const std::string folder = [] {
        std::string made = FolderRemovedAtExit("/dev/shm/kelvora-fuzz-XXXXXX");
        return made.empty() ? ScratchFolder() : made;
    }();
    return folder;
}

// The input as a file of the memory folder, for the targets that read one.
inline std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = MemoryFolder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Keeps the calling thread, and the threads and programs it starts later, on
// the processor it runs on now. For the targets whose input goes back and
// forth between two threads or starts programs: in a virtual machine a
// thread or a new program woken on another, idle processor waits for the
// host to wake that processor, which took about 4 ms for each program the
// packer target starts, against 0.2 ms on the same processor.
inline void StayOnThisProcessor() {
    const int processor = ::sched_getcpu();
    if (processor < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    ::sched_setaffinity(0, sizeof one, &one);
}

// A property that must hold; a failure is reported like a crash.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    ::abort();
}

// Puts libFuzzer's flag that counts only its hundred rarest features as rare
// ahead of the flags the target was started with, which still win. For the
// targets whose every input covers thousands of features: libFuzzer's
// default counts every feature seen fewer than 256 times as rare and looks
// each feature of a run up among the rare ones, which in a run's first
// minutes costs more than the target's own work. Its schedule stays as
// it is. Called from the target's LLVMFuzzerInitialize.
inline void FewRareFeatures(int* argc, char*** argv) {
    static std::vector<char*> flags;
    static char rare[] = "-entropic_feature_frequency_threshold=0";
    flags.assign(*argv, *argv + *argc);
    flags.insert(flags.begin() + (flags.empty() ? 0 : 1), rare);
    flags.push_back(nullptr);
    *argc = static_cast<int>(flags.size()) - 1;
    *argv = flags.data();
}

}  // namespace fuzz

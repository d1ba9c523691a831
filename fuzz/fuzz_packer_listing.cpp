// Unpacking a shop archive against a stand-in packer that lists and makes
// whatever the input says. The input is the packer's technical listing, then
// a line "--", then what its extraction makes: one entry a line, "f NAME" a
// plain file, "d NAME" a folder, "l NAME" a link to the file kept beside the
// archive. Whatever the packer claims: no file of the folder is replaced,
// only plain files that the listing names arrive, a listing with an unsafe
// name fails, and a failed unpacking moves nothing.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "exchange/app/Pakowanie7z.h"
#include "exchange/app/Program7z_p.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The stand-in packer (fuzz/standin/packer.c) lists with the first file
// beside it and extracts with the second. A packer that wrote through a
// link it had made itself could as well write anywhere, which no caller can
// stop: that is not what this target asks.

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
    return names;
}

bool Unsafe(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() >= 2 && path[1] == ':')) return true;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string LastPart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The packer's folder and the archive's folder. In memory where programs may
// run from there: on a disk file system the input's files, rewritten for
// every input, cost a write-back each, far more than the packer's two runs.
const std::string& WorkFolder() {
    static const std::string folder = [] {
        struct statvfs fs {};
        const std::string& memory = fuzz::MemoryFolder();
        return statvfs(memory.c_str(), &fs) == 0 && !(fs.f_flag & ST_NOEXEC) ? memory : fuzz::ScratchFolder();
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bin = WorkFolder() + "/bin", in = WorkFolder() + "/in";
    static const bool made = [&] {
        fuzz::StayOnThisProcessor();
        mkdir(bin.c_str(), 0700);
        mkdir(in.c_str(), 0700);
        std::filesystem::copy_file(STANDIN_PACKER, bin + "/7zz", std::filesystem::copy_options::overwrite_existing);
        chmod((bin + "/7zz").c_str(), 0700);
        return true;
    }();
    (void)made;
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.find('\0') != std::string::npos) return 0;
    const size_t split = input.find("\n--\n");
    const std::string listing = input.substr(0, split);
    const std::string extracted = split == std::string::npos ? "" : input.substr(split + 4);
    std::ofstream(bin + "/listing", std::ios::trunc) << listing << "\n";
    std::ofstream(bin + "/made", std::ios::trunc) << extracted << "\n";

    std::ofstream(in + "/keep.xml", std::ios::trunc) << "stary";
    std::ofstream(in + "/imp_dok_0001_1.zip", std::ios::trunc) << "archiwum";
    const std::set<std::string> before = Names(in);

    bool anyUnsafe = false;
    std::set<std::string> listed;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Path = ", 0) != 0) continue;
        const std::string path = line.substr(7);
        anyUnsafe |= Unsafe(path);
        listed.insert(LastPart(path));
    }

    AnsiString error;
    const bool unpacked = RozpakujPlik7z(bin, in + "/imp_dok_0001_1.zip", error);

    fuzz::Require(Read(in + "/keep.xml") == "stary", "no file of the folder is replaced");
    fuzz::Require(Read(in + "/imp_dok_0001_1.zip") == "archiwum", "the archive stays as it was");
    if (anyUnsafe) fuzz::Require(!unpacked, "a listing with an unsafe name fails");
    for (const std::string& name : Names(in)) {
        if (before.count(name)) continue;
        fuzz::Require(name.rfind(".rozpakowanie-", 0) != 0, "the private folder is removed");
        fuzz::Require(unpacked, "a failed unpacking moves nothing");
        fuzz::Require(listed.count(name) > 0, "only files the listing names arrive");
        struct stat st {};
        fuzz::Require(lstat((in + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode), "only plain files arrive");
        unlink((in + "/" + name).c_str());
    }
    return 0;
}

// Joining file names from outside to their folder (platform/FileSystem.h).
#include <cerrno>
#include <vector>

#include "platform/FileSystem.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool StartsWithDrive(const AnsiString& name) {
    const char c = name.empty() ? '\0' : name[0];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return letter && name.size() >= 2 && name[1] == ':';
}

bool Refuse() {
    errno = EINVAL;
    return false;
}

}  // namespace

bool JoinInFolder(const AnsiString& folder, const AnsiString& name, AnsiString& path) {
    if (name.empty() || IsSeparator(name[0]) || StartsWithDrive(name)) return Refuse();
    // System calls stop at a zero byte and would see a shorter name than the one checked.
    if (name.find('\0') != AnsiString::npos) return Refuse();
    std::vector<AnsiString> parts;
    AnsiString part;
    // One step past the end closes the last part too: "a\.\b.xml" gives "a" and "b.xml".
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name[i])) {
            part += name[i];
            continue;
        }
        if (part == "..") return Refuse();
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    }
    // Names like "." or "./" would otherwise yield the folder itself.
    if (parts.empty()) return Refuse();

    AnsiString joined = folder;
    while (joined.size() > 1 && IsSeparator(joined.back())) joined.pop_back();
    // An empty folder gets no "/", which would move the result to the root.
    if (!joined.empty() && !IsSeparator(joined.back())) joined += '/';
    for (size_t i = 0; i < parts.size(); ++i) joined += (i > 0 ? "/" : "") + parts[i];
    // Set only on success; a refused name leaves the caller's path as it was.
    path = joined;
    return true;
}

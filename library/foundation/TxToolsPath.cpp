// Path parts and system folders of the string tool.
//
// The path parts are text operations: a path is split at "\" and "/" alike
// (the system's own paths are written with "\"), a leading "X:" is a drive,
// and MakePath joins with "\". They never look at the file system, so a
// POSIX path ("/home/x/a.txt") splits the same way, without a drive.
#include "library/foundation/TxTools.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

size_t DriveLength(const AnsiString& path) { return path.size() >= 2 && path[1] == ':' ? 2 : 0; }

// Start of the last part (the file name with its extension).
size_t NameStart(const AnsiString& path) {
    const size_t drive = DriveLength(path);
    for (size_t i = path.size(); i > drive; --i)
        if (IsSeparator(path[i - 1])) return i;
    return drive;
}

// Start of the extension in `name`, or its length when there is none. A name
// made only of dots ("." and "..") is a folder reference, not an extension.
size_t ExtensionStart(const AnsiString& name) {
    if (name.find_first_not_of('.') == AnsiString::npos) return name.size();
    const size_t dot = name.rfind('.');
    return dot == AnsiString::npos ? name.size() : dot;
}

// An environment folder, used only when it is an absolute path.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::string();
    return value;
}

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string("/");
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

AnsiString TxTools::MakePath(const AnsiString& drive, const AnsiString& directory, const AnsiString& name,
                             const AnsiString& extension) {
    AnsiString path;
    if (!drive.empty()) {
        path += drive;
        if (drive.back() != ':') path += ':';
    }
    if (!directory.empty()) {
        path += directory;
        if (!IsSeparator(directory.back())) path += '\\';
    }
    path += name;
    if (!extension.empty()) {
        if (extension[0] != '.') path += '.';
        path += extension;
    }
    return path;
}

AnsiString TxTools::Drive() const { return FValue.substr(0, DriveLength(FValue)); }

AnsiString TxTools::Directory() const {
    const size_t drive = DriveLength(FValue);
    return FValue.substr(drive, NameStart(FValue) - drive);
}

AnsiString TxTools::FileName() const {
    const AnsiString name = FValue.substr(NameStart(FValue));
    return name.substr(0, ExtensionStart(name));
}

AnsiString TxTools::FileExtension() const {
    const AnsiString name = FValue.substr(NameStart(FValue));
    return name.substr(ExtensionStart(name));
}

bool TxTools::IsFileMask() const { return FValue.find_first_of("*?") != AnsiString::npos; }

// The system folders of a Linux machine: the first shared data folder of the
// desktop conventions, the user's configuration folder and the temporary
// folder.
AnsiString TxTools::SystemDirectory() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs ? dirs : "";
    const std::string first = list.substr(0, list.find(':'));
    if (first.empty() || first[0] != '/') return "/usr/share";
    return Utf8ToAnsi(WithoutTrailingSlash(first));
}

AnsiString TxTools::WindowsDirectory() {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = WithoutTrailingSlash(HomeFolder()) + "/.config";
    return Utf8ToAnsi(WithoutTrailingSlash(config));
}

AnsiString TxTools::TempDirectory() {
    std::string temp = AbsoluteEnv("TMPDIR");
    if (temp.empty()) temp = "/tmp";
    temp = WithoutTrailingSlash(temp);
    if (temp.back() != '/') temp += '/';
    return Utf8ToAnsi(temp);
}

AnsiString TxTools::CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return AnsiString();
        buffer.resize(buffer.size() * 2);
    }
    return Utf8ToAnsi(buffer.data());
}

// The path is taken as it is written (separators are not translated here).
bool TxTools::SetCurrentDirectoryA(const AnsiString& path) {
    if (path.empty()) return false;
    return chdir(AnsiToUtf8(path).c_str()) == 0;
}

#include "exchange/app/FolderDanych.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "exchange/app/FolderProgramu.h"
#include "platform/FileSystem.h"

namespace {

// The first folder of a systemd list ("a:b" when a unit names several).
std::string PierwszyZListy(const char* lista) {
    if (!lista || !*lista) return {};
    std::string s(lista);
    const size_t dwukropek = s.find(':');
    if (dwukropek != std::string::npos) s.resize(dwukropek);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Makes each missing folder of the path, 0700: the state of one user.
bool UtworzFolder(const std::string& sciezka) {
    for (size_t at = 1; at <= sciezka.size(); ++at) {
        if (at != sciezka.size() && sciezka[at] != '/') continue;
        const std::string czesc = sciezka.substr(0, at);
        if (mkdir(czesc.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(sciezka.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderUzytkownika() {
    std::string baza = PierwszyZListy(std::getenv("XDG_STATE_HOME"));
    if (baza.empty() || baza.front() != '/') {
        const char* dom = std::getenv("HOME");
        std::string katalog = dom && *dom == '/' ? dom : "";
        if (katalog.empty()) {
            const passwd* wpis = getpwuid(getuid());
            if (wpis && wpis->pw_dir && *wpis->pw_dir == '/') katalog = wpis->pw_dir;
        }
        if (katalog.empty()) return {};
        baza = katalog + "/.local/state";
    }
    return baza + "/kelvora";
}

// Decided by the installation, never by write access: root may write an
// installed program's folder too.
bool DrzewoBudowy(const AnsiString& Program) { return FileExists(Program + "/kelvora-build-tree"); }

AnsiString FolderDanych(const char* zmiennaSystemd) {
    const std::string odSystemd = PierwszyZListy(std::getenv(zmiennaSystemd));
    if (!odSystemd.empty()) return Utf8ToAnsi(odSystemd);
    const AnsiString program = FolderProgramu();
    if (DrzewoBudowy(program)) return program;
    const std::string uzytkownika = FolderUzytkownika();
    // Without a home of its own the program still names a folder, never its
    // own; writing there fails with the reason.
    if (uzytkownika.empty()) return Utf8ToAnsi("/nonexistent/kelvora");
    UtworzFolder(uzytkownika);
    return Utf8ToAnsi(uzytkownika);
}

}  // namespace

AnsiString FolderLogow() { return FolderDanych("LOGS_DIRECTORY"); }

AnsiString FolderStanu() { return FolderDanych("STATE_DIRECTORY"); }

AnsiString FolderWzorowSklepu() { return FolderStanu() + "/Dokumenty"; }

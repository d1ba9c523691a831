#pragma once
// What the tests that run the real program share.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// The folder of the program under test, where a build tree's program writes
// its logs.
inline std::string FolderProgramuTestu() {
    const std::string p = FELDGATE_PROGRAM;
    return p.substr(0, p.rfind('/'));
}

// A program of the build, by its name.
inline std::string ProgramBudowy(const std::string& Nazwa) { return std::string(FELDGATE_BUILD_DIR) + "/bin/" + Nazwa; }

// Runs a program (its path first) to its end with AWejscie on its standard
// input and its standard output, and with ABezBledow its standard error too,
// thrown away; its exit status, -1 when it did not end by itself.
inline int UruchomZWejsciem(std::vector<std::string> AArgumenty, const std::string& AWejscie = "",
                            bool ABezBledow = false) {
    int rura[2];
    if (pipe2(rura, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_adddup2(&akcje, rura[0], 0);
    posix_spawn_file_actions_addopen(&akcje, 1, "/dev/null", O_WRONLY, 0);
    if (ABezBledow) posix_spawn_file_actions_addopen(&akcje, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& s : AArgumenty) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int blad = posix_spawn(&pid, argv[0], &akcje, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    close(rura[0]);
    if (!AWejscie.empty() && write(rura[1], AWejscie.data(), AWejscie.size()) < 0) ADD_FAILURE() << "stdin";
    close(rura[1]);
    if (blad != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// This process's environment with the "NAME=value" entries given in place
// of its own of the same names.
inline std::vector<std::string> OtoczenieZ(const std::vector<std::string>& AWlasne) {
    std::vector<std::string> otoczenie = AWlasne;
    for (char** e = environ; *e; ++e) {
        const std::string zmienna = *e;
        const std::string nazwa = zmienna.substr(0, zmienna.find('=') + 1);
        bool zastapiona = false;
        for (const std::string& w : AWlasne) zastapiona = zastapiona || w.rfind(nazwa, 0) == 0;
        if (!zastapiona) otoczenie.push_back(zmienna);
    }
    return otoczenie;
}

// Starts a program (its path first) in the environment given, its standard
// error into a file; -1 when it could not be started.
inline pid_t UruchomZBledami(std::vector<std::string> AArgumenty, const std::string& APlikBledow,
                             std::vector<std::string> AOtoczenie) {
    std::vector<char*> argv, envp;
    for (auto& a : AArgumenty) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : AOtoczenie) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_addopen(&akcje, 2, APlikBledow.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int wynik = posix_spawn(&pid, argv[0], &akcje, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&akcje);
    return wynik == 0 ? pid : -1;
}

// The service's scheduler counts from the machine's start: a first pass whose
// interval is longer than the machine has been up waits until that interval
// has passed since the start, as it should at boot. A test that expects the
// first passes at once with a long interval runs the program as on a machine
// up for a day: in a time namespace of its own whose monotonic clock runs a
// day ahead (an unprivileged user namespace that maps the user to itself, so
// the program's identity and files stay the same). Where no such namespace
// can be made it runs the program as it is when the machine has been up long
// enough, and otherwise gives back nothing: the caller skips with a reason.
inline std::vector<std::string> JakNaMaszyniePracujacejDobe(std::vector<std::string> AArgumenty,
                                                            std::chrono::seconds AInterwal) {
    static const std::string Unshare = "/usr/bin/unshare";
    static const std::vector<std::string> Przedrostek = {Unshare,
                                                         "--user",
                                                         "--map-user=" + std::to_string(getuid()),
                                                         "--map-group=" + std::to_string(getgid()),
                                                         "--time",
                                                         "--monotonic=86400",
                                                         "--"};
    static const bool PrzestrzenCzasu = [] {
        std::vector<std::string> proba = Przedrostek;
        proba.push_back("/bin/true");
        return access(Unshare.c_str(), X_OK) == 0 && UruchomZWejsciem(proba, "", true) == 0;
    }();
    if (PrzestrzenCzasu) {
        AArgumenty.insert(AArgumenty.begin(), Przedrostek.begin(), Przedrostek.end());
        return AArgumenty;
    }
    timespec teraz{};
    clock_gettime(CLOCK_MONOTONIC, &teraz);
    // A margin for the program's own start on a busy machine.
    if (std::chrono::seconds(teraz.tv_sec) > AInterwal + std::chrono::minutes(5)) return AArgumenty;
    return {};
}

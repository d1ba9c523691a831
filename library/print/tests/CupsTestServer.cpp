/*
 * Runs private CUPS servers for the printing tests and reads back what was printed. Each server is
 * a child process with its own temporary folder, reached through a socket in that folder; its
 * queues deliver jobs to a capture folder, which WaitForJobs polls. PointAt directs the CUPS
 * client and Printer() to one server for the whole process, so a test must select its server
 * before it prints. The servers start on first use and are stopped when the program's static
 * objects are destroyed.
 */
#include "library/print/tests/CupsTestServer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/Printer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string ToolsFolder = std::string(TEST_SOURCE_DIR) + "/../../tools";

// Starts a program without waiting for it and returns its process id, or -1 if it could not be
// started. Input comes from /dev/null and output is appended to the log. The argument pointers
// refer to argv's strings, which outlive the call.
int Spawn(const std::vector<std::string>& argv, const std::string& log, bool newGroup) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Actions run in the order they were added, so descriptor 1 is already the log when errors are
    // sent to the same place.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (newGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group numbered like the child itself, which lets Stop signal the
        // server together with its children.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc == 0 ? pid : -1;
}

// Gives the exit code, or -1 when a signal ended the process. A wait that is merely interrupted is
// repeated.
int Wait(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Accepts(const std::string& socketPath) {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed structure supplies the
    // terminator.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The order matters: the variable is set first, the client then forgets its old choice and reads
// the variable again, and only then does the printer list refresh from the new server.
void PointAt(const std::string& socket) {
    setenv("CUPS_SERVER", socket.c_str(), 1);
    cupsSetServer(nullptr);  // forget the server and connection read before
    Printer()->Refresh();
}

// A server as the tools script starts it; the script prints its settings and
// then becomes the server.
struct TServerProcess {
    std::string Folder, Socket, Capture;
    int Pid = -1;

    void Start(const std::string& prefix) {
        // mkdtemp writes the final name over the X characters, so it needs an array it can change.
        char pattern[64];
        snprintf(pattern, sizeof pattern, "/tmp/%s-XXXXXX", prefix.c_str());
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot create the print server's folder");
        Folder = pattern;
        Launch();
    }
    // Starts the server in the folder it has (again, after Stop(false)).
    void Launch() {
        Socket = Folder + "/cups.sock";
        Capture = Folder + "/capture";
        const std::string log = Folder + ".log";
        Pid = Spawn({ToolsFolder + "/cups-test-server.sh", Folder}, log, true);
        if (Pid < 0) throw std::runtime_error("cannot start tools/cups-test-server.sh");
        // The server is ready when its socket answers, and has failed when it
        // ends first. The two minutes only guard against a server that hangs:
        // a loaded machine starts it slowly.
        const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!Accepts(Socket) && std::chrono::steady_clock::now() < hangGuard) {
            int status = 0;
            // This call also collects the ended child, so Pid is cleared to keep Stop from
            // signalling a number that may since belong to another process.
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Pid = -1;
                throw std::runtime_error("the test print server ended at its start: " + ReadAll(log));
            }
            usleep(50000);
        }
        if (!Accepts(Socket)) throw std::runtime_error("the test print server did not start; see " + log);
    }
    void Stop(bool removeFolder = true) {
        if (Pid > 0) {
            // A negative number addresses the whole process group that Spawn created; Wait then
            // collects the server itself.
            kill(-Pid, SIGTERM);
            Wait(Pid);
        }
        Pid = -1;
        std::error_code ignored;
        if (removeFolder && !Folder.empty()) {
            // The forms with an error code do not throw on a file system error, which matters
            // because destructors call Stop.
            fs::remove_all(Folder, ignored);
            fs::remove(Folder + ".log", ignored);
        }
    }
};

TServerProcess& EmptyServer() {
    // Started at the first call and stopped at program exit. If the start throws, the static stays
    // uninitialised and the next call tries again.
    static struct TOwner {
        TServerProcess Server;
        TOwner() { Server.Start("brassel-cups-empty"); }
        ~TOwner() { Server.Stop(); }
    } owner;
    return owner.Server;
}

}  // namespace

TCupsTestServer& TCupsTestServer::Shared() {
    static TCupsTestServer server;
    // Repeated on every call, because another test may have switched to the server without queues.
    server.Use();
    return server;
}

TCupsTestServer::TCupsTestServer() {
    // TServerProcess has no destructor, so the server keeps running when this local ends; the
    // copied folder, paths and process id are all that is needed to manage it later.
    TServerProcess process;
    process.Start("brassel-cups");
    FFolder = process.Folder;
    FSocket = process.Socket;
    FCapture = process.Capture;
    FProcess = process.Pid;
}

TCupsTestServer::~TCupsTestServer() {
    TServerProcess process;
    process.Folder = FFolder;
    process.Pid = FProcess;
    process.Stop();
}

void TCupsTestServer::Use() { PointAt(FSocket); }

void TCupsTestServer::StopServer() {
    TServerProcess process;
    process.Folder = FFolder;
    process.Pid = FProcess;
    // Keeps the folder, so StartServer can launch again there with the same socket and capture
    // paths.
    process.Stop(false);
    FProcess = -1;
}

void TCupsTestServer::StartServer(bool tellPrinter) {
    // With a running server this does nothing at all, whatever tellPrinter says.
    if (FProcess > 0) return;
    TServerProcess process;
    process.Folder = FFolder;
    process.Launch();
    FProcess = process.Pid;
    if (tellPrinter) Use();
}

int TCupsTestServer::Admin(const std::vector<std::string>& argv) {
    std::vector<std::string> full = argv;
    // The server option goes right after the program's name, so {"lpadmin", "-x", name} becomes
    // lpadmin -h socket -x name. The list must hold at least that name.
    full.insert(full.begin() + 1, {"-h", FSocket});
    return Wait(Spawn(full, FFolder + "/admin.log", false));
}

void TCupsTestServer::AddQueue(const std::string& name, const std::string& media, bool tellPrinter) {
    // The -E has to follow -p: there it enables the queue and lets it accept jobs, while before it
    // the option would ask for encryption.
    if (Admin({"lpadmin", "-p", name, "-E", "-v", "capture:" + FCapture, "-o", "media-default=" + media}) != 0)
        throw std::runtime_error("lpadmin could not add the queue " + name);
    if (tellPrinter) Use();
}

void TCupsTestServer::RemoveQueue(const std::string& name) {
    Admin({"lpadmin", "-x", name});
    Use();
}

void TCupsTestServer::RemoveAllQueues() {
    cups_dest_t* dests = nullptr;
    // Lists the queues of the server that PointAt chose last, so this server must be the one in
    // use.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    // An entry with an instance is a saved set of options for a queue that is also listed by
    // itself. Names are copied because cupsFreeDests releases the list.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance) names.push_back(dests[i].name);
    cupsFreeDests(count, dests);
    for (const auto& name : names) Admin({"lpadmin", "-x", name});
    Use();
}

void TCupsTestServer::RejectJobs(const std::string& name) {
    Admin({"cupsreject", name});
    Use();
}

// Reads the whole capture folder again every 50 ms until it holds count jobs. After two minutes it
// returns what there is, so callers must check the size.
std::vector<TCapturedJob> TCupsTestServer::WaitForJobs(size_t count) {
    std::vector<TCapturedJob> jobs;
    // A bound for jobs that never come: a busy machine runs the server's
    // filters and backend slowly, so it is minutes, not a count of looks.
    const auto hangGuard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (true) {
        jobs.clear();
        for (const auto& entry : fs::directory_iterator(FCapture)) {
            const std::string name = entry.path().filename();
            if (name.rfind("job-", 0) != 0 || entry.path().extension() != ".data") continue;
            TCapturedJob job;
            // For job-12.data the text after the prefix is 12.data, and stoi stops at the dot,
            // giving 12.
            job.Id = std::stoi(name.substr(4));
            const fs::path base = entry.path().parent_path() / ("job-" + std::to_string(job.Id));
            job.Title = ReadAll(base.string() + ".title");
            job.Copies = ReadAll(base.string() + ".copies");
            job.Options = ReadAll(base.string() + ".options");
            job.DataPath = entry.path();
            job.Data = ReadAll(entry.path());
            jobs.push_back(job);
        }
        if (jobs.size() >= count || std::chrono::steady_clock::now() >= hangGuard) break;
        usleep(50000);
    }
    // A directory is listed in no particular order; sorting by job number gives callers a fixed
    // one.
    std::sort(jobs.begin(), jobs.end(), [](const TCapturedJob& a, const TCapturedJob& b) { return a.Id < b.Id; });
    return jobs;
}

// WaitForJobs counts old files too, so clear them before printing the jobs to be counted.
void TCupsTestServer::ClearCapture() {
    for (const auto& entry : fs::directory_iterator(FCapture)) fs::remove(entry.path());
}

void UseServerWithoutQueues() { PointAt(EmptyServer().Socket); }

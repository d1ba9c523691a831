// The receive job of the FTP module against a stand-in server on loopback
// that lists whatever the input holds. Whatever the server lists, only safe
// names of the import pattern arrive in the local folder, and every command
// the client sends is one known verb on a line of its own ending in CR LF:
// a name from the listing can neither leave the folder nor add a command.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TKonfig.h"
#include "fuzz/FuzzSupport.h"
#include "platform/TStrings.h"

// The address sanitizer's wrapper of the C library's poll, which the
// definition below replaces for the whole process.
extern "C" int __interceptor_poll(struct pollfd* fds, nfds_t count, int timeout);

// libcurl waits in poll between the steps of a transfer. When the answer to
// its passive-mode command is already there in the pass that sent the
// command, its transfer loop waits out its whole interval (a second) before
// it connects for the data; a stand-in in the same process answers that fast
// nearly every time, a server across a network almost never. Such a wait
// watches no network socket at all, only libcurl's own wake-up descriptor,
// so nothing from the server can end it: it returns at once here, after
// letting the other threads run. Any other wait is capped at a millisecond.
// Either only wakes the loop early, which it must take in its stride (a
// wake-up with nothing to do runs its state machine once more): the
// commands, the answers and curl's own time-outs stay as they are.
bool WatchesTheNetwork(const struct pollfd* fds, nfds_t count) {
    for (nfds_t i = 0; i < count; ++i) {
        int domain = 0;
        socklen_t size = sizeof domain;
        if (getsockopt(fds[i].fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 &&
            (domain == AF_INET || domain == AF_INET6))
            return true;
    }
    return false;
}

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout) {
    constexpr int CapMs = 1;
    if (timeout == 0) return __interceptor_poll(fds, count, 0);
    if (!WatchesTheNetwork(fds, count)) {
        const int ready = __interceptor_poll(fds, count, 0);
        if (ready == 0) sched_yield();
        return ready;
    }
    return __interceptor_poll(fds, count, timeout < 0 || timeout > CapMs ? CapMs : timeout);
}

namespace {

int Listener(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) std::abort();
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    port = ntohs(a.sin_port);
    return fd;
}

void Send(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// One session at a time; the listing is set before each session.
class TStandInServer {
public:
    TStandInServer() {
        FControl = Listener(FPort);
        FData = Listener(FDataPort);
        FThread = std::thread([this] { Serve(); });
    }
    // Ends once the client has gone: a shut listener fails the wait for the
    // next session.
    ~TStandInServer() {
        FStop = true;
        shutdown(FControl, SHUT_RDWR);
        FThread.join();
        close(FControl);
        close(FData);
    }
    TStandInServer(const TStandInServer&) = delete;
    TStandInServer& operator=(const TStandInServer&) = delete;
    int Port() const { return FPort; }
    int DataPort() const { return FDataPort; }
    void SetListing(const std::string& listing) {
        std::lock_guard<std::mutex> lock(FMutex);
        FListing = listing;
        FLines.clear();
        FBadLine = false;
    }
    // The command lines of the last session, and whether one broke the rules.
    std::vector<std::string> Lines(bool& bad) {
        std::lock_guard<std::mutex> lock(FMutex);
        bad = FBadLine;
        return FLines;
    }

private:
    void Serve() {
        for (;;) {
            const int c = accept(FControl, nullptr, nullptr);
            if (c < 0 && FStop) return;
            if (c < 0) continue;
            // Answers go out at once, as a server's do: otherwise the second
            // of two quick answers ("150", then "226") waits for the client's
            // delayed acknowledgement of the first.
            const int on = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            Session(c);
            close(c);
        }
    }
    void Session(int c) {
        Send(c, "220 stand-in\r\n");
        std::string buffer;
        bool passive = false;
        for (;;) {
            const size_t end = buffer.find("\r\n");
            if (end == std::string::npos) {
                char chunk[4096];
                const ssize_t n = recv(c, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                buffer.append(chunk, static_cast<size_t>(n));
                continue;
            }
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            if (!Answer(c, line, passive)) break;
        }
        std::lock_guard<std::mutex> lock(FMutex);
        if (!buffer.empty()) FBadLine = true;  // a command without its CR LF
    }
    // Passive mode on the one data port, bound once: a port of its own for
    // every transfer, hundreds a second, left the kernel searching its
    // ephemeral ports past thousands in TIME_WAIT. A connection the client
    // made for an earlier passive command and never used is the client's to
    // give up; it is dropped here, so that the next transfer takes the
    // client's latest (the client connects before it sends its next command).
    void Passive(bool& passive) {
        for (pollfd waiting{FData, POLLIN, 0}; poll(&waiting, 1, 0) > 0;) {
            const int stale = accept(FData, nullptr, nullptr);
            if (stale < 0) break;
            close(stale);
        }
        passive = true;
    }
    // Sends the data of a transfer over the passive connection.
    void Transfer(int c, bool& passive, const std::string& bytes) {
        if (!passive) {
            Send(c, "425 no data connection\r\n");
            return;
        }
        Send(c, "150 here it comes\r\n");
        const int d = accept(FData, nullptr, nullptr);
        passive = false;
        if (d >= 0) {
            Send(d, bytes);
            close(d);
        }
        Send(c, "226 done\r\n");
    }
    bool Answer(int c, const std::string& line, bool& passive) {
        static const std::set<std::string> known = {"USER", "PASS", "PWD",  "CWD",  "TYPE", "EPSV", "PASV",
                                                    "NLST", "LIST", "RETR", "SIZE", "DELE", "RNFR", "RNTO",
                                                    "MKD",  "QUIT", "OPTS", "FEAT", "SYST", "NOOP", "MDTM",
                                                    "STOR", "ABOR", "REST", "AUTH", "PBSZ", "PROT", "CDUP"};
        const std::string verb = line.substr(0, line.find(' '));
        std::string listing;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FLines.push_back(line);
            if (!known.count(verb) || line.find_first_of("\r\n") != std::string::npos) FBadLine = true;
            listing = FListing;
        }
        if (verb == "USER") Send(c, "331 password\r\n");
        else if (verb == "PASS") Send(c, "230 in\r\n");
        else if (verb == "PWD") Send(c, "257 \"/\"\r\n");
        else if (verb == "CWD" || verb == "DELE" || verb == "RNTO") Send(c, "250 ok\r\n");
        else if (verb == "TYPE" || verb == "NOOP") Send(c, "200 ok\r\n");
        else if (verb == "RNFR") Send(c, "350 go on\r\n");
        else if (verb == "SIZE") Send(c, "213 12\r\n");
        else if (verb == "EPSV") {
            Passive(passive);
            Send(c, "229 passive (|||" + std::to_string(FDataPort) + "|)\r\n");
        } else if (verb == "PASV") {
            Passive(passive);
            Send(c, "227 passive (127,0,0,1," + std::to_string(FDataPort / 256) + "," +
                        std::to_string(FDataPort % 256) + ")\r\n");
        } else if (verb == "NLST" || verb == "LIST") Transfer(c, passive, listing);
        else if (verb == "RETR") Transfer(c, passive, "<dane></dane>");
        else if (verb == "QUIT") {
            Send(c, "221 bye\r\n");
            return false;
        } else Send(c, "502 not here\r\n");
        return true;
    }

    int FControl = -1;
    int FPort = 0;
    int FData = -1;
    int FDataPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    std::mutex FMutex;
    std::string FListing;
    std::vector<std::string> FLines;
    bool FBadLine = false;
};

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

bool CaseFreeSuffix(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

// What a receive job left: its result, its messages and the names that
// arrived.
struct TOutcome {
    int Code = 0;
    std::string Messages;
    std::vector<std::string> Arrived;
    bool operator==(const TOutcome&) const = default;
};

// AOutcome with every port of both servers written as "#" in its messages.
// Both servers' ports go in both outcomes: the fuzzer learns the kept
// server's port from the comparisons and puts its digits into listed names,
// which the kept server's outcome alone would otherwise have masked.
TOutcome WithoutPorts(TOutcome AOutcome, const TStandInServer& AKept, const TStandInServer& AFresh) {
    for (const int port : {AKept.Port(), AKept.DataPort(), AFresh.Port(), AFresh.DataPort()}) {
        const std::string number = std::to_string(port);
        std::string& text = AOutcome.Messages;
        for (size_t at; (at = text.find(number)) != std::string::npos;) text.replace(at, number.size(), "#");
    }
    return AOutcome;
}

// One receive job against the server listing `listing` into `local`, with
// the checks every job must pass; the files that arrived are removed.
TOutcome Receive(TStandInServer& server, const std::string& listing, const std::string& local) {
    server.SetListing(listing);
    TKonfig settings;
    settings.Host = "127.0.0.1";
    settings.Port = server.Port();
    settings.Uzytkownik = "sklep";
    settings.Haslo = "haslo";
    settings.Pasywny = true;
    settings.TimeoutOdczytu = 5000;
    TStringList received;
    TOutcome outcome;
    AnsiString messages;
    TDmFtpBK::OdbierzPlikiZFTP(0, local, "imp_dok_", settings, "xml", &received, &outcome.Code, &messages, nullptr, "");
    outcome.Messages = messages;

    bool bad = false;
    server.Lines(bad);
    fuzz::Require(!bad, "every command is a known verb on a line of its own ending in CR LF");
    for (const std::string& name : Names(local)) {
        fuzz::Require(name.rfind("imp_dok_", 0) == 0 && CaseFreeSuffix(name, ".xml"),
                      "only the import pattern arrives");
        fuzz::Require(name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos,
                      "a name stays in the folder");
        for (unsigned char ch : name) fuzz::Require(ch >= 0x20 && ch != 0x7F, "no control character in a name");
        struct stat st {};
        fuzz::Require(lstat((local + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode), "a plain file arrives");
        unlink((local + "/" + name).c_str());
        outcome.Arrived.push_back(name);
    }
    std::sort(outcome.Arrived.begin(), outcome.Arrived.end());
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The server is kept across inputs and sets back what a session changes;
    // one input in a hundred runs against a fresh server as well, and the
    // job must end the same there, to show that nothing carries over.
    // The server's thread, made next, stays on this processor too.
    static const bool here = (fuzz::StayOnThisProcessor(), true);
    (void)here;
    static TStandInServer server;
    static const std::string local = [] {
        TDmFtpBK::PrzerwaMs = 0;
        const std::string folder = fuzz::MemoryFolder() + "/odebrane";
        mkdir(folder.c_str(), 0700);
        return folder;
    }();
    static unsigned inputs = 0;
    const std::string listing(reinterpret_cast<const char*>(data), size);
    const TOutcome kept = Receive(server, listing, local);
    if (inputs++ % 100 == 0) {
        TStandInServer fresh;
        fuzz::Require(WithoutPorts(Receive(fresh, listing, local), server, fresh) == WithoutPorts(kept, server, fresh),
                      "the kept server serves what a fresh one does");
    }
    return 0;
}

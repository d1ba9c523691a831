// klvsim-posnet: a Posnet printer for the driver's tests and demos, on a
// pseudo-terminal or on a TCP port on 127.0.0.1. The first line it prints
// is where the driver finds it: the pseudo-terminal's path, or the port.
// It runs until it is terminated (SIGTERM, SIGINT) or its standard input
// closes when --stdin-ends is given.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "tools/posnet-sim/TSimPrinter.h"

namespace {

constexpr const char* Usage =
    "usage: klvsim-posnet (--pty | --tcp PORT) [--script FILE] [--record FILE] [--delay MS] [--stdin-ends]\n"
    "  --pty            a pseudo-terminal; the first line printed is the driver's end\n"
    "  --tcp PORT       listen on 127.0.0.1:PORT (0: a free port); the first line is the port\n"
    "  --script FILE    scripted replies (see tools/posnet-sim/TSimPrinter.h)\n"
    "  --record FILE    append every frame received, with its check-code verdict\n"
    "  --delay MS       answer each frame after MS milliseconds, as a printer busy printing\n"
    "  --stdin-ends     end when standard input closes\n";

volatile std::sig_atomic_t Stop = 0;
int DelayMs = 0;
void OnSignal(int) { Stop = 1; }

bool WriteAll(int fd, const std::string& bytes) {
    if (bytes.empty()) return true;
    if (DelayMs > 0) ::usleep(static_cast<useconds_t>(DelayMs) * 1000);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Polls the descriptors; false when the simulator should end.
int Wait(pollfd* fds, int count, bool watchStdin) {
    pollfd all[3];
    int n = 0;
    for (int i = 0; i < count; ++i) all[n++] = fds[i];
    if (watchStdin) all[n++] = {STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(all, n, 200);
    for (int i = 0; i < count; ++i) fds[i].revents = all[i].revents;
    if (watchStdin && (all[n - 1].revents & (POLLIN | POLLHUP))) {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) Stop = 1;
    }
    return ready;
}

int RunPty(TSimPrinter& printer, bool watchStdin) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("klvsim-posnet: pseudo-terminal");
        return 1;
    }
    const std::string path = ::ptsname(master);
    // Holding the driver's end open keeps the line alive (and raw) while
    // the driver closes and reopens its port between commands.
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave < 0 || ::tcgetattr(slave, &raw) != 0) {
        std::perror("klvsim-posnet: pseudo-terminal");
        return 1;
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    char buffer[4096];
    while (!Stop) {
        pollfd fd{master, POLLIN, 0};
        if (Wait(&fd, 1, watchStdin) <= 0 || !(fd.revents & POLLIN)) continue;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) continue;
        const TSimPrinter::TOutput output = printer.Feed(buffer, static_cast<std::size_t>(n));
        // A serial line cannot be dropped: the cable pulled is silence.
        if (!output.Drop) WriteAll(master, output.Bytes);
    }
    ::close(slave);
    ::close(master);
    return 0;
}

int RunTcp(TSimPrinter& printer, int port, bool watchStdin) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0) {
        std::perror("klvsim-posnet: listen");
        return 1;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    int client = -1;
    char buffer[4096];
    while (!Stop) {
        pollfd fd{client >= 0 ? client : listener, POLLIN, 0};
        if (Wait(&fd, 1, watchStdin) <= 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (client < 0) {
            client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) printer.RecordConnection();
            continue;
        }
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(client);
            client = -1;
            continue;
        }
        const TSimPrinter::TOutput output = printer.Feed(buffer, static_cast<std::size_t>(n));
        if (output.Drop || !WriteAll(client, output.Bytes)) {
            ::close(client);
            client = -1;
        }
    }
    if (client >= 0) ::close(client);
    ::close(listener);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool pty = false;
    int port = -1;
    bool watchStdin = false;
    std::string script, record;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pty") pty = true;
        else if (arg == "--tcp" && i + 1 < argc) port = std::atoi(argv[++i]);
        else if (arg == "--script" && i + 1 < argc) script = argv[++i];
        else if (arg == "--record" && i + 1 < argc) record = argv[++i];
        else if (arg == "--delay" && i + 1 < argc) DelayMs = std::atoi(argv[++i]);
        else if (arg == "--stdin-ends") watchStdin = true;
        else {
            std::fputs(Usage, stderr);
            return 2;
        }
    }
    if (pty == (port >= 0)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    TSimPrinter printer;
    std::string error;
    if (!script.empty() && !printer.LoadScript(script, error)) {
        std::fprintf(stderr, "klvsim-posnet: %s\n", error.c_str());
        return 2;
    }
    if (!record.empty() && !printer.OpenRecord(record)) {
        std::fprintf(stderr, "klvsim-posnet: cannot write %s\n", record.c_str());
        return 2;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    return pty ? RunPty(printer, watchStdin) : RunTcp(printer, port, watchStdin);
}

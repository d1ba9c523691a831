#include "tools/simline/TSimServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace simline {

bool TSimServer::Detach() {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child > 0) std::_Exit(0);
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO) ::close(null);
    }
    FControl = false;
    if (IdleSeconds < 0) IdleSeconds = 10;
    return true;
}

void TSimServer::Serve(TSimLine& line) {
    FLastTraffic = Clock::now();
    while (!FQuit) {
        // Both hooks answer for the same instant. A line held back now is
        // woken by the time NextDue gives for now; asked a moment later,
        // NextDue could find the hold over and ask for no wake-up, and the
        // poll then waited without end on a line it did not watch.
        const Clock::time_point turn = Clock::now();
        const short lineEvents = LineWanted(turn) ? POLLIN : 0;
        pollfd fds[2] = {{line.PollFd(), lineEvents, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int ready = ::poll(fds, FControl ? 2 : 1, NextTimeout(turn));
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) LineReadable();
        if (FControl && ready > 0 && (fds[1].revents & (POLLIN | POLLHUP))) ReadControl();
        const Clock::time_point now = Clock::now();
        Tick(now);
        if (IdleSeconds >= 0 && now - FLastTraffic > std::chrono::seconds(IdleSeconds)) return;
    }
}

int TSimServer::NextTimeout(Clock::time_point now) const {
    Clock::time_point next = NextDue(now);
    if (IdleSeconds >= 0) next = std::min(next, FLastTraffic + std::chrono::seconds(IdleSeconds));
    if (next == Clock::time_point::max()) return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return wait < 0 ? 0 : static_cast<int>(wait) + 1;
}

void TSimServer::ReadControl() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        FQuit = true;  // whoever drove us is gone
        return;
    }
    FControlInput.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while (!FQuit && (end = FControlInput.find('\n')) != std::string::npos) {
        std::string text = FControlInput.substr(0, end);
        FControlInput.erase(0, end + 1);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) continue;
        if (text == "quit") {
            FQuit = true;
            Reply("ok");
            return;
        }
        ControlLine(text);
    }
}

void TSimServer::Reply(const std::string& text) {
    if (!FControl) return;
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace simline

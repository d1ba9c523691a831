#pragma once
// The far end of a serial line for the port tests: a pseudo-terminal pair.
// The port under test opens the slave by its path; the peer talks through the
// master, directly or from a scripted thread. The peer keeps its own slave
// descriptor open so that the terminal, and the settings the port gave it,
// outlive the port.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class PtyPeer {
public:
    // One scripted write: wait DelayMs after the previous step, then write.
    struct Step {
        int DelayMs;
        std::string Bytes;
    };

    PtyPeer() {
        char name[256] = "";
        if (::openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        FSlavePath = name;
        termios raw{};
        ::tcgetattr(FSlave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(FSlave, TCSANOW, &raw);
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;
    ~PtyPeer() {
        Join();
        CloseMaster();
        ::close(FSlave);
    }

    const std::string& SlavePath() const { return FSlavePath; }

    // The terminal's settings as the C library sees them.
    termios Settings() const {
        termios t{};
        ::tcgetattr(FSlave, &t);
        return t;
    }
    void SetSettings(const termios& t) { ::tcsetattr(FSlave, TCSANOW, &t); }

    void Write(std::string_view bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(FMaster, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("peer write failed");
            done += static_cast<size_t>(n);
        }
    }

    // What the port sent, up to `count` bytes, waiting at most `timeoutMs`
    // in all.
    std::string Read(size_t count, int timeoutMs) {
        std::string bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (bytes.size() < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd entry{FMaster, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const size_t want = std::min(sizeof buffer, count - bytes.size());
            const ssize_t n = ::read(FMaster, buffer, want);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        return bytes;
    }

    // Plays the steps on a thread of its own; Join waits for the end.
    void Play(std::vector<Step> steps) {
        Join();
        FScript = std::thread([this, steps = std::move(steps)] {
            for (const Step& step : steps) {
                std::this_thread::sleep_for(std::chrono::milliseconds(step.DelayMs));
                Write(step.Bytes);
            }
        });
    }
    void Join() {
        if (FScript.joinable()) FScript.join();
    }

    // Another program holding the terminal in exclusive mode, without a lock.
    void SetExclusive(bool on) { ::ioctl(FSlave, on ? TIOCEXCL : TIOCNXCL); }

    // The peer vanishes: the port sees a hang-up.
    void CloseMaster() {
        if (FMaster < 0) return;
        ::close(FMaster);
        FMaster = -1;
    }

private:
    int FMaster = -1;
    int FSlave = -1;
    std::string FSlavePath;
    std::thread FScript;
};

#include "library/print/TMPrinterPort_p.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "library/foundation/TMSerialPort.h"
#include "platform/FileSystem.h"

namespace TextPort {

namespace {

// The printer ports nobody mapped: "LPTn" is the n-th parallel device and
// "PRN" the first.
AnsiString StandardPrinterPort(const AnsiString& name) {
    const AnsiString upper = AnsiUpperCase(name);
    if (upper == "PRN") return "/dev/lp0";
    if (upper.size() < 4 || upper.size() > 6 || upper.compare(0, 3, "LPT") != 0 || upper[3] == '0') return AnsiString();
    for (size_t i = 3; i < upper.size(); ++i)
        if (upper[i] < '0' || upper[i] > '9') return AnsiString();
    return "/dev/lp" + std::to_string(std::stoi(upper.substr(3)) - 1);
}

}  // namespace

AnsiString DevicePath(const AnsiString& portName) {
    AnsiString path = TMSerialPort::DevicePath(portName);
    if (path.empty()) path = StandardPrinterPort(portName);
    // Anything else is a file name, as the printer's port may be one.
    return path.empty() ? portName : path;
}

int Open(const AnsiString& portName) {
    const std::string path = SystemPath(DevicePath(portName));
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int error = 0;
    if (::isatty(fd)) {
        int exclusive = 0;
        if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) error = EBUSY;
        else if (::ioctl(fd, TIOCEXCL) != 0) error = errno;
    }
    if (error == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) error = errno == EWOULDBLOCK ? EBUSY : errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool Configure(int handle) {
    if (!::isatty(handle)) return true;
    termios settings{};
    if (::tcgetattr(handle, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    return ::tcsetattr(handle, TCSANOW, &settings) == 0;
}

bool Write(int handle, const char* bytes, size_t count, size_t& written) {
    using Clock = std::chrono::steady_clock;
    written = 0;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(WriteTotalTimeoutConstant + WriteTotalTimeoutMultiplier * count);
    while (written < count) {
        const ssize_t n = ::write(handle, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return true;  // the time-out: fewer bytes than asked
        pollfd wait{handle, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0 && (wait.revents & (POLLERR | POLLNVAL))) {
            errno = EIO;
            return false;
        }
    }
    return true;
}

void Close(int handle) {
    if (handle < 0) return;
    // The exclusive mode belongs to the terminal, not to this descriptor: it
    // is given up, or the next printout could not open the port.
    if (::isatty(handle)) ::ioctl(handle, TIOCNXCL);
    ::close(handle);
}

}  // namespace TextPort

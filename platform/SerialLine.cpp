#include "platform/SerialLine.h"

// The kernel's own termios2 (asm/termbits.h) carries any baud rate; glibc's
// <termios.h> would clash with it, so this file speaks to the tty driver
// through ioctl alone.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

bool Fail(int error) {
    errno = error;
    return false;
}

// --- Port names ------------------------------------------------------------

std::mutex PortPathsLock;
std::map<AnsiString, AnsiString>& PortPaths() {
    static std::map<AnsiString, AnsiString> paths;
    return paths;
}

AnsiString UpperAscii(AnsiString text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

AnsiString WithoutDevicePrefix(const AnsiString& name) {
    static const AnsiString Prefix = "\\\\.\\";
    const size_t at = name.find(Prefix);
    return at == AnsiString::npos ? name : name.substr(at + Prefix.size());
}

AnsiString MappedPath(const AnsiString& upperName) {
    std::lock_guard<std::mutex> guard(PortPathsLock);
    const auto found = PortPaths().find(upperName);
    return found == PortPaths().end() ? AnsiString() : found->second;
}

AnsiString EnvironmentPath(const AnsiString& upperName) {
    const char* value = std::getenv(("BRASSEL_PORT_" + upperName).c_str());
    return value ? AnsiString(value) : AnsiString();
}

// --- Modem-status sources ---------------------------------------------------

std::mutex ModemSourcesLock;
std::map<AnsiString, TModemStatusSource>& ModemSources() {
    static std::map<AnsiString, TModemStatusSource> sources;
    return sources;
}

TModemStatusSource ModemSourceFor(const AnsiString& devicePath) {
    std::lock_guard<std::mutex> guard(ModemSourcesLock);
    const auto found = ModemSources().find(devicePath);
    return found == ModemSources().end() ? TModemStatusSource() : found->second;
}

AnsiString ModemStateFileFor(const AnsiString& portName) {
    const AnsiString name = WithoutDevicePrefix(portName);
    if (name.empty() || name.find('/') != AnsiString::npos) return AnsiString();
    const char* value = std::getenv((BRASSEL_MODEM_PREFIX + UpperAscii(name)).c_str());
    return value ? AnsiString(value) : AnsiString();
}

// The state file's CTS; false when it cannot be read or says nothing of CTS.
bool ReadModemStateFile(const AnsiString& path, uint32_t& status) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    char text[64];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    const char* cts = std::strstr(text, "CTS=");
    if (!cts || (cts[4] != '0' && cts[4] != '1')) return false;
    status = MS_DSR_ON | MS_RLSD_ON | (cts[4] == '1' ? MS_CTS_ON : 0);
    return true;
}

// "COMn", n from 1 without leading zeros, is the n-th standard serial device.
AnsiString StandardComPath(const AnsiString& upperName) {
    if (upperName.size() < 4 || upperName.size() > 8 || upperName.compare(0, 3, "COM") != 0) return AnsiString();
    if (upperName[3] == '0') return AnsiString();
    long number = 0;
    for (size_t i = 3; i < upperName.size(); ++i) {
        if (upperName[i] < '0' || upperName[i] > '9') return AnsiString();
        number = number * 10 + (upperName[i] - '0');
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

// --- Waiting ---------------------------------------------------------------

// Totals can reach far beyond what a clock can add; a wait of 100 days is as
// good as endless.
std::chrono::milliseconds WaitLimit(uint64_t ms) {
    constexpr uint64_t Longest = 100ull * 24 * 3600 * 1000;
    return std::chrono::milliseconds(static_cast<int64_t>(std::min(ms, Longest)));
}

// The time from now to `at`, never negative.
std::chrono::nanoseconds Remaining(Clock::time_point at) {
    return std::max(at - Clock::now(), Clock::duration::zero());
}

// Waits for `events`; a null `limit` waits without end. Gives the returned
// events, 0 when the limit passed or a signal cut the wait short, -1 with
// errno on failure.
int WaitFor(int fd, short events, const std::chrono::nanoseconds* limit) {
    pollfd entry{fd, events, 0};
    timespec span{};
    if (limit) {
        span.tv_sec = static_cast<time_t>(limit->count() / 1000000000);
        span.tv_nsec = static_cast<long>(limit->count() % 1000000000);
    }
    const int result = ::ppoll(&entry, 1, limit ? &span : nullptr, nullptr);
    if (result < 0) return errno == EINTR ? 0 : -1;
    return result == 0 ? 0 : entry.revents;
}

constexpr short HangUpEvents = POLLERR | POLLHUP | POLLNVAL;

// --- Reading ---------------------------------------------------------------

// How one read of `count` bytes ends under the time-outs.
struct ReadPlan {
    bool ReturnAtOnce = false;     // with whatever has arrived, even nothing
    bool ReturnIfPresent = false;  // at once when bytes have arrived already
    bool FirstByteEnds = false;    // otherwise with the first byte that comes
    bool Total = false;
    std::chrono::milliseconds TotalLimit{0};
    bool Interval = false;
    std::chrono::milliseconds IntervalLimit{0};
};

ReadPlan PlanRead(const COMMTIMEOUTS& t, uint32_t count) {
    ReadPlan plan;
    const uint64_t multiplier = t.ReadTotalTimeoutMultiplier;
    const uint64_t constant = t.ReadTotalTimeoutConstant;
    if (t.ReadIntervalTimeout == MAXDWORD) {
        if (multiplier == 0 && constant == 0) {
            plan.ReturnAtOnce = true;
            return plan;
        }
        if (constant == MAXDWORD) return plan;
        plan.ReturnIfPresent = true;
        plan.FirstByteEnds = multiplier == MAXDWORD;
        plan.Total = true;
        plan.TotalLimit = WaitLimit(plan.FirstByteEnds ? constant : multiplier * count + constant);
        return plan;
    }
    plan.Interval = t.ReadIntervalTimeout != 0;
    plan.IntervalLimit = std::chrono::milliseconds(t.ReadIntervalTimeout);
    plan.Total = multiplier != 0 || constant != 0;
    plan.TotalLimit = WaitLimit(multiplier * count + constant);
    return plan;
}

// Reads what has arrived, up to `wanted` bytes in all. False with errno on a
// failure; a hang-up (end of file on a terminal) is EIO.
bool ReadArrived(int fd, unsigned char* bytes, uint32_t wanted, uint32_t& done, Clock::time_point& lastByte) {
    while (done < wanted) {
        const ssize_t n = ::read(fd, bytes + done, wanted - done);
        if (n > 0) {
            done += static_cast<uint32_t>(n);
            lastByte = Clock::now();
            continue;
        }
        if (n == 0) return Fail(EIO);
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return true;
        return false;
    }
    return true;
}

// --- Line settings -----------------------------------------------------------

struct StandardRate {
    uint32_t Rate;
    unsigned Code;
};

constexpr StandardRate StandardRates[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

unsigned SpeedCode(uint32_t rate) {
    for (const StandardRate& entry : StandardRates) {
        if (entry.Rate == rate) return entry.Code;
    }
    return BOTHER;
}

bool ValidState(const DCB& dcb) {
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY) return false;
    if (dcb.StopBits > TWOSTOPBITS) return false;
    if (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) return false;
    if (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5) return false;
    if (dcb.fOutxDsrFlow) return false;
    if (dcb.fDtrControl > DTR_CONTROL_ENABLE) return false;
    return dcb.fRtsControl <= RTS_CONTROL_HANDSHAKE;
}

constexpr tcflag_t SizeFlags[] = {CS5, CS6, CS7, CS8};

void ApplyToTermios(const DCB& dcb, termios2& t) {
    // Raw: every byte passes unchanged, nothing is echoed or edited.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK | IGNPAR |
                   IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | XCASE | ECHOCTL | ECHOPRT | ECHOKE);
    if (dcb.fParity) t.c_iflag |= INPCK;
    if (dcb.fOutX) t.c_iflag |= IXON;
    if (dcb.fInX) t.c_iflag |= IXOFF;

    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= CREAD | CLOCAL | SizeFlags[dcb.ByteSize - 5];
    if (dcb.Parity != NOPARITY) t.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY) t.c_cflag |= PARODD;
    if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY) t.c_cflag |= CMSPAR;
    // With 5-bit bytes the UART sends 1.5 stop bits for CSTOPB.
    if (dcb.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
    // Input speed 0 in CIBAUD means "as the output".
    t.c_cflag |= SpeedCode(dcb.BaudRate);
    t.c_ispeed = dcb.BaudRate;
    t.c_ospeed = dcb.BaudRate;

    t.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

// A device that cannot make the rate reports the one it took instead.
bool RateTaken(uint32_t wanted, uint32_t actual) {
    const uint64_t difference = wanted > actual ? wanted - actual : actual - wanted;
    return difference * 100 <= uint64_t(wanted) * 3;
}

// Errors by which a line says it has no modem-control lines.
bool NoModemLines(int error) { return error == ENOTTY || error == EINVAL; }

// Drops the output the device still holds and gives how many bytes that
// was. Only what the device counts as queued goes: a pseudo-terminal counts
// nothing and has already handed its bytes to the peer, whose buffers a flush
// would empty.
uint32_t DiscardUnsent(int fd) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return 0;
    ::ioctl(fd, TCFLSH, TCOFLUSH);
    return static_cast<uint32_t>(queued);
}

bool SetModemLine(int fd, int line, bool high) {
    if (::ioctl(fd, high ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
    return NoModemLines(errno);
}

}  // namespace

// --- Port names ------------------------------------------------------------

void TSerialLine::SetPortPath(const AnsiString& portName, const AnsiString& devicePath) {
    const AnsiString key = UpperAscii(WithoutDevicePrefix(portName));
    std::lock_guard<std::mutex> guard(PortPathsLock);
    if (devicePath.empty()) {
        PortPaths().erase(key);
        return;
    }
    PortPaths()[key] = devicePath;
}

AnsiString TSerialLine::DevicePath(const AnsiString& portName) {
    const AnsiString name = WithoutDevicePrefix(portName);
    if (name.find('/') != AnsiString::npos) return name;
    if (name.empty()) return AnsiString();
    const AnsiString upperName = UpperAscii(name);
    AnsiString path = MappedPath(upperName);
    if (path.empty()) path = EnvironmentPath(upperName);
    if (path.empty()) path = StandardComPath(upperName);
    return path;
}

void TSerialLine::SetModemStatusSource(const AnsiString& devicePath, TModemStatusSource source) {
    std::lock_guard<std::mutex> guard(ModemSourcesLock);
    if (!source) {
        ModemSources().erase(devicePath);
        return;
    }
    ModemSources()[devicePath] = std::move(source);
}

// --- Life cycle --------------------------------------------------------------

bool TSerialLine::Open(const AnsiString& portName) {
    if (FFd >= 0) return Fail(EBUSY);
    const AnsiString path = DevicePath(portName);
    if (path.empty()) return Fail(ENOENT);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The lock keeps out every other user of this library, root included;
    // the exclusive mode keeps out other programs that open the device.
    int error = 0;
    int exclusive = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    } else if (::ioctl(fd, TIOCGEXCL, &exclusive) != 0) {
        error = errno;  // ENOTTY: not a terminal
    } else if (exclusive) {
        error = EBUSY;  // held exclusively by a program that does not lock
    } else if (::ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        return Fail(error);
    }
    FFd = fd;
    FDevicePath = path;
    FModemStateFile = ModemStateFileFor(portName);
    FTimeouts = COMMTIMEOUTS();
    uint32_t ignored = 0;
    COMSTAT stat;
    ClearError(ignored, stat);  // counts start from the opening
    return true;
}

void TSerialLine::Close() {
    if (FFd < 0) return;
    // Exclusive mode belongs to the terminal, not to this descriptor: it would
    // outlive us while another descriptor keeps the terminal open.
    ::ioctl(FFd, TIOCNXCL);
    ::close(FFd);
    FFd = -1;
    FDevicePath.clear();
    FModemStateFile.clear();
    FTimeouts = COMMTIMEOUTS();
    FErrorCounts = ErrorCounts();
}

// --- Settings ------------------------------------------------------------------

bool TSerialLine::GetState(DCB& dcb) const {
    if (FFd < 0) return Fail(EBADF);
    termios2 t{};
    if (::ioctl(FFd, TCGETS2, &t) != 0) return false;
    int lines = TIOCM_RTS | TIOCM_DTR;
    if (::ioctl(FFd, TIOCMGET, &lines) != 0) {
        if (!NoModemLines(errno)) return false;
        lines = TIOCM_RTS | TIOCM_DTR;
    }
    DCB state;
    state.BaudRate = t.c_ospeed;
    state.fParity = (t.c_iflag & INPCK) != 0;
    // termios cannot tell the two directions of hardware flow control apart:
    // it shows as CTS output flow, the one the library switches.
    state.fOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
    state.fDtrControl = (lines & TIOCM_DTR) ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    state.fRtsControl = (lines & TIOCM_RTS) ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    state.fOutX = (t.c_iflag & IXON) != 0;
    state.fInX = (t.c_iflag & IXOFF) != 0;
    const tcflag_t size = t.c_cflag & CSIZE;
    state.ByteSize = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    if (t.c_cflag & PARENB) {
        const bool odd = (t.c_cflag & PARODD) != 0;
        if (t.c_cflag & CMSPAR) state.Parity = odd ? MARKPARITY : SPACEPARITY;
        else state.Parity = odd ? ODDPARITY : EVENPARITY;
    }
    if (t.c_cflag & CSTOPB) state.StopBits = state.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    state.XonChar = static_cast<char>(t.c_cc[VSTART]);
    state.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
    dcb = state;
    return true;
}

bool TSerialLine::SetState(const DCB& dcb) {
    if (FFd < 0) return Fail(EBADF);
    if (!ValidState(dcb)) return Fail(EINVAL);
    termios2 t{};
    if (::ioctl(FFd, TCGETS2, &t) != 0) return false;
    ApplyToTermios(dcb, t);
    if (::ioctl(FFd, TCSETS2, &t) != 0) return false;
    termios2 taken{};
    if (::ioctl(FFd, TCGETS2, &taken) != 0) return false;
    if (!RateTaken(dcb.BaudRate, taken.c_ospeed)) return Fail(EINVAL);
    if (!SetModemLine(FFd, TIOCM_DTR, dcb.fDtrControl == DTR_CONTROL_ENABLE)) return false;
    // Under handshake the driver moves RTS itself.
    if (dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) return true;
    return SetModemLine(FFd, TIOCM_RTS, dcb.fRtsControl == RTS_CONTROL_ENABLE);
}

bool TSerialLine::GetTimeouts(COMMTIMEOUTS& timeouts) const {
    if (FFd < 0) return Fail(EBADF);
    timeouts = FTimeouts;
    return true;
}

bool TSerialLine::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    if (FFd < 0) return Fail(EBADF);
    FTimeouts = timeouts;
    return true;
}

bool TSerialLine::SetupBuffers(int32_t, int32_t) {
    if (FFd < 0) return Fail(EBADF);
    return true;
}

// --- Transfer ------------------------------------------------------------------

bool TSerialLine::Read(void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    if (FFd < 0) return Fail(EBADF);
    if (count == 0) return true;
    auto* bytes = static_cast<unsigned char*>(buffer);
    const ReadPlan plan = PlanRead(FTimeouts, count);
    const Clock::time_point totalEnd = Clock::now() + plan.TotalLimit;
    Clock::time_point lastByte{};

    if (!ReadArrived(FFd, bytes, count, done, lastByte)) return false;
    if (done == count || plan.ReturnAtOnce) return true;
    if (done > 0 && plan.ReturnIfPresent) return true;
    const uint32_t wanted = plan.FirstByteEnds ? 1 : count;

    for (;;) {
        std::chrono::nanoseconds limit = std::chrono::hours(24 * 365);
        bool limited = false;
        if (plan.Total) {
            limit = Remaining(totalEnd);
            limited = true;
        }
        if (plan.Interval && done > 0) {
            limit = std::min(limit, Remaining(lastByte + plan.IntervalLimit));
            limited = true;
        }
        if (limited && limit == Clock::duration::zero()) return true;
        const int events = WaitFor(FFd, POLLIN, limited ? &limit : nullptr);
        if (events < 0) return false;
        if (events == 0) continue;
        if (events & POLLNVAL) return Fail(EBADF);
        const uint32_t before = done;
        if (!ReadArrived(FFd, bytes, wanted, done, lastByte)) return false;
        if (done >= wanted) return true;
        if (done == before && (events & HangUpEvents)) return Fail(EIO);
    }
}

bool TSerialLine::Write(const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    if (FFd < 0) return Fail(EBADF);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const uint64_t limitMs =
        uint64_t(FTimeouts.WriteTotalTimeoutMultiplier) * count + FTimeouts.WriteTotalTimeoutConstant;
    const bool limited = limitMs != 0;
    const Clock::time_point end = Clock::now() + WaitLimit(limitMs);
    bool hungUp = false;

    // What the kernel has taken but not sent when the time is up is
    // discarded, so that `done` counts the bytes that really left.
    auto timedOut = [&] {
        done -= std::min(done, DiscardUnsent(FFd));
        return true;
    };

    while (done < count) {
        const ssize_t n = ::write(FFd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        if (hungUp) return Fail(EIO);
        std::chrono::nanoseconds limit = Remaining(end);
        if (limited && limit == Clock::duration::zero()) return timedOut();
        const int events = WaitFor(FFd, POLLOUT, limited ? &limit : nullptr);
        if (events < 0) return false;
        if (events & POLLNVAL) return Fail(EBADF);
        hungUp = (events & (POLLERR | POLLHUP)) != 0;
    }

    // A write is complete when its bytes have left the line.
    if (!limited) {
        while (::ioctl(FFd, TCSBRK, 1) != 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }
    for (;;) {
        int queued = 0;
        if (::ioctl(FFd, TIOCOUTQ, &queued) != 0) return false;
        if (queued <= 0) return true;
        const std::chrono::nanoseconds limit = Remaining(end);
        if (limit == Clock::duration::zero()) return timedOut();
        const std::chrono::nanoseconds step = std::min<std::chrono::nanoseconds>(limit, std::chrono::milliseconds(1));
        timespec pause{0, static_cast<long>(step.count())};
        ::nanosleep(&pause, nullptr);
    }
}

bool TSerialLine::Purge(uint32_t flags) {
    if (FFd < 0) return Fail(EBADF);
    const bool input = flags & PURGE_RXCLEAR;
    const bool output = flags & PURGE_TXCLEAR;
    if (input && ::ioctl(FFd, TCFLSH, TCIFLUSH) != 0) return false;
    if (output) DiscardUnsent(FFd);
    return true;
}

// --- State ---------------------------------------------------------------------

bool TSerialLine::GetInputCount(uint32_t& count) const {
    if (FFd < 0) return Fail(EBADF);
    int queued = 0;
    if (::ioctl(FFd, FIONREAD, &queued) != 0) return false;
    count = static_cast<uint32_t>(std::max(queued, 0));
    return true;
}

bool TSerialLine::GetOutputCount(uint32_t& count) const {
    if (FFd < 0) return Fail(EBADF);
    int queued = 0;
    if (::ioctl(FFd, TIOCOUTQ, &queued) != 0) return false;
    count = static_cast<uint32_t>(std::max(queued, 0));
    return true;
}

bool TSerialLine::ClearError(uint32_t& errors, COMSTAT& stat) {
    errors = 0;
    if (FFd < 0) return Fail(EBADF);
    if (!GetInputCount(stat.cbInQue) || !GetOutputCount(stat.cbOutQue)) return false;
    serial_icounter_struct counts{};
    if (::ioctl(FFd, TIOCGICOUNT, &counts) != 0) return NoModemLines(errno);
    ErrorCounts now;
    now.Frame = counts.frame;
    now.Overrun = counts.overrun;
    now.Parity = counts.parity;
    now.Break = counts.brk;
    now.BufferOverrun = counts.buf_overrun;
    if (now.Frame != FErrorCounts.Frame) errors |= CE_FRAME;
    if (now.Overrun != FErrorCounts.Overrun) errors |= CE_OVERRUN;
    if (now.Parity != FErrorCounts.Parity) errors |= CE_RXPARITY;
    if (now.Break != FErrorCounts.Break) errors |= CE_BREAK;
    if (now.BufferOverrun != FErrorCounts.BufferOverrun) errors |= CE_RXOVER;
    FErrorCounts = now;
    return true;
}

bool TSerialLine::SourcedModemStatus(uint32_t& status) const {
    if (const TModemStatusSource source = ModemSourceFor(FDevicePath)) {
        status = source();
        return true;
    }
    return !FModemStateFile.empty() && ReadModemStateFile(FModemStateFile, status);
}

bool TSerialLine::GetModemStatus(uint32_t& status) const {
    if (FFd < 0) return Fail(EBADF);
    if (SourcedModemStatus(status)) return true;
    int lines = 0;
    if (::ioctl(FFd, TIOCMGET, &lines) != 0) {
        if (!NoModemLines(errno)) return false;
        status = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;
        return true;
    }
    status = 0;
    if (lines & TIOCM_CTS) status |= MS_CTS_ON;
    if (lines & TIOCM_DSR) status |= MS_DSR_ON;
    if (lines & TIOCM_RNG) status |= MS_RING_ON;
    if (lines & TIOCM_CAR) status |= MS_RLSD_ON;
    return true;
}

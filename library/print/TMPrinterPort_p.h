#pragma once
// The device a text printout goes to when it is sent to a port: opened as an
// existing device (never created), held exclusively (a terminal in its
// exclusive mode, anything else under a lock), and, when it is a terminal,
// switched to raw mode so that every byte reaches the printer as it is.
// Writes are bounded the way the port's communication time-outs bound them:
// 5000 ms plus 50 ms per byte.
//
// Port names ("LPT1", "PRN", "COM2") become device paths by the serial
// port's one mapping (TMSerialPort::DevicePath: SetPortPath, then
// BRASSEL_PORT_<NAME>); a path passes unchanged. "LPTn" and "PRN" that
// nobody mapped are the parallel devices /dev/lp<n-1> and /dev/lp0; any other
// name is a file name.

#include <cstddef>

#include "platform/Text.h"

namespace TextPort {

constexpr unsigned WriteTotalTimeoutMultiplier = 50;
constexpr unsigned WriteTotalTimeoutConstant = 5000;

// The device path of a port name.
AnsiString DevicePath(const AnsiString& portName);
// An open descriptor, or −1 with errno set.
int Open(const AnsiString& portName);
// Applies raw mode to a terminal; false with errno set when that fails.
bool Configure(int handle);
// Writes the bytes within the time-out. False with errno set when the write
// failed; `written` tells how many bytes left (fewer than asked on a time-out).
bool Write(int handle, const char* bytes, size_t count, size_t& written);
void Close(int handle);

}  // namespace TextPort

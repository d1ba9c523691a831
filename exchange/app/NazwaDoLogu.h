#pragma once
// How a text from outside the program (a file's name, a server's listing or
// reply, a shop's data) goes into a log line. The log writers take a line
// end inside a message as the start of another line on purpose (an error
// with its causes, a list of a run's failures), so a name holding one could
// split its line or write lines of its own that look like the program's.
// Every such text is therefore written through these helpers at the point
// where it joins a message: each control character (CR and LF among them)
// and each byte the log's code set cannot show becomes "\xHH", so that the
// name stays one run of plain characters that still tells its bytes.

#include <string>

#include "platform/Text.h"

// A text in the system's code page: every control character as "\xHH".
AnsiString NazwaDoLogu(const AnsiString& Nazwa);

// A name's bytes as the file system holds them (meant to be UTF-8): a
// well-formed character the system's code page holds stays, every control
// character and every other byte (not UTF-8, or a character outside the
// code page) becomes "\xHH".
AnsiString NazwaDoLoguZBajtow(const std::string& Bajty);

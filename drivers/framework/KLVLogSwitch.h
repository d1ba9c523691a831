#pragma once
// The drivers' communication log is switched on by hand: the operator
// creates a file of the driver's agreed name ("DF.DBG", "df.dbg" ...) in the
// folder the host runs in, and from then on the driver appends its exchange
// with the printer to that file. The name is taken as the file system takes
// it, so case counts: "df.dbg" does not switch on a driver that waits for
// "DF.DBG". Only a regular file switches the log on; a link does not, so the
// log is never written through one.

#include <memory>

class TMFile;

// The log file, opened with its pointer at the end; null when no regular
// file of that name is there. Raises what TMFile raises when the file is
// there but cannot be opened.
std::unique_ptr<TMFile> KLVOpenLogWhenPresent(const char* fileName);

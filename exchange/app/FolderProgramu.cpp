/*
 * Asks Linux for the running executable's path and cuts off the file name.
 */
#include "exchange/app/FolderProgramu.h"

#include <limits.h>
#include <unistd.h>

#include <string>

AnsiString FolderProgramu() {
    char bufor[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", bufor, sizeof bufor - 1);
    if (n <= 0) return "/";
    // readlink writes no terminating zero, so n must give the length.
    const std::string sciezka(bufor, static_cast<size_t>(n));
    const size_t ukosnik = sciezka.rfind('/');
    if (ukosnik == 0 || ukosnik == std::string::npos) return "/";
    return Utf8ToAnsi(sciezka.substr(0, ukosnik));
}

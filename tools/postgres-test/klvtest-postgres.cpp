// klvtest-postgres: a PostgreSQL server of the tests' own for a test written
// as a shell script. The server starts as the ODBC tests start theirs
// (initdb and the server as an unprivileged user, in a temporary folder, on
// a free loopback port, password authentication only), the program prints
// where it is as the shell assignments of libpq's environment and then the
// line "ready", and it stops the server and removes its folder once its
// standard input closes (or it dies: the tests' watchdog does it then).
//
//   klvtest-postgres < FIFO > ENV-FILE
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "library/data/testsupport/OdbcTestEngines.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

const char Uzycie[] =
    "usage: klvtest-postgres\n"
    "Starts a PostgreSQL server of the tests' own on a free loopback port, prints PGHOST, PGPORT,\n"
    "PGUSER, PGPASSWORD and PGDATABASE as shell assignments and then \"ready\", and stops the\n"
    "server when the standard input closes.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvtest-postgres", Uzycie); status >= 0) return status;
    if (argc > 1) return RefuseOption("klvtest-postgres", argv[1], Uzycie);
    try {
        const OdbcTestEngines::TPostgresServer& serwer = OdbcTestEngines::Postgres();
        // The values are the support's own: an address, a number and names
        // and a password of letters and digits, none needing quotes.
        std::printf("PGHOST=%s\nPGPORT=%d\nPGUSER=%s\nPGPASSWORD=%s\nPGDATABASE=%s\nready\n", serwer.Host.c_str(),
                    serwer.Port, serwer.User.c_str(), serwer.Password.c_str(), serwer.Database.c_str());
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "klvtest-postgres: %s\n", e.what());
        return 1;
    }
    char znak;
    while (read(0, &znak, 1) > 0) {
    }
    return 0;
}

#pragma once
// The connections file of a test on one of the test engines: a connection
// named "sqlite" to the SQLite test database and, for a test on PostgreSQL,
// one named "postgresql" to the test server. Naming the server starts it,
// which would cost a short test on SQLite about a third of its time for a
// server it never uses. Readable by its owner alone, as a connections file
// must be.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "library/data/testsupport/OdbcTestEngines.h"

inline std::string ZapiszPlikPolaczenSilnikow(const std::string& APath, const std::string& ASilnik) {
    std::ofstream out(APath, std::ios::trunc);
    out << "[Polaczenia]\nDomyslne=sqlite\n\n[sqlite]\nSilnik=sqlite\nPlik=" << OdbcTestEngines::SqliteDatabasePath()
        << "\n";
    if (ASilnik == "postgresql") {
        const auto& pg = OdbcTestEngines::Postgres();
        out << "\n[postgresql]\nSilnik=postgresql\nSerwer=" << pg.Host << "\nPort=" << pg.Port
            << "\nBaza=" << pg.Database << "\nLogin=" << pg.User << "\nHaslo=" << pg.Password << "\n";
    }
    out.close();
    chmod(APath.c_str(), 0600);
    return APath;
}

#pragma once
// The connections file the record module tests connect through: a
// connection per test engine, named as the engine ("sqlite", "postgresql"),
// written into a folder of the test program's own, readable by its owner
// alone as a connections file must be.
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "library/data/testsupport/OdbcTestEngines.h"

// Naming the PostgreSQL server starts it, which a test on SQLite has no use
// for: the file of the "sqlite" engine names SQLite alone.
inline std::string PlikPolaczenSilnikow(const std::string& ASilnik) {
    static const std::string folder = [] {
        std::string path = "/tmp/klv-moduly-XXXXXX";
        if (!mkdtemp(path.data())) throw std::runtime_error("no temporary folder");
        return path;
    }();
    const std::string file = folder + "/polaczenia-" + ASilnik + ".ini";
    std::ofstream out(file, std::ios::trunc);
    out << "[Polaczenia]\nDomyslne=sqlite\n\n[sqlite]\nSilnik=sqlite\nPlik=" << OdbcTestEngines::SqliteDatabasePath()
        << "\n";
    if (ASilnik == "postgresql") {
        const auto& pg = OdbcTestEngines::Postgres();
        out << "\n[postgresql]\nSilnik=postgresql\nSerwer=" << pg.Host << "\nPort=" << pg.Port
            << "\nBaza=" << pg.Database << "\nLogin=" << pg.User << "\nHaslo=" << pg.Password << "\n";
    }
    out.close();
    chmod(file.c_str(), 0600);
    return file;
}

#pragma once
// The connections file the record module tests connect through: one
// connection per test engine, named as the engine ("sqlite", "postgresql"),
// written once per test program into a folder of its own, readable by its
// owner alone as a connections file must be.
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "library/data/testsupport/OdbcTestEngines.h"

inline std::string PlikPolaczenSilnikow() {
    static const std::string path = [] {
        std::string folder = "/tmp/klv-moduly-XXXXXX";
        if (!mkdtemp(folder.data())) throw std::runtime_error("no temporary folder");
        const auto& pg = OdbcTestEngines::Postgres();
        const std::string file = folder + "/polaczenia.ini";
        std::ofstream(file) << "[Polaczenia]\nDomyslne=sqlite\n\n[sqlite]\nSilnik=sqlite\nPlik="
                            << OdbcTestEngines::SqliteDatabasePath()
                            << "\n\n[postgresql]\nSilnik=postgresql\nSerwer=" << pg.Host << "\nPort=" << pg.Port
                            << "\nBaza=" << pg.Database << "\nLogin=" << pg.User << "\nHaslo=" << pg.Password << "\n";
        chmod(file.c_str(), 0600);
        return file;
    }();
    return path;
}

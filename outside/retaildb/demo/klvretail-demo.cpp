// klvretail-demo: creates the retail schema and fills it with demo data.
//
//   klvretail-demo sqlite FILE [options]
//   klvretail-demo postgresql CONNECTION [options]
//
// CONNECTION names an entry of the user's connections file, which holds the
// server's password: no password is ever given on the command line.
// Options: --towary N, --kontrahenci N, --zamowienia N (counts of goods,
// customers and web-shop orders), --nadpisz (drop an existing schema first),
// --uaktualnij (bring a schema an earlier version made up to this one: the
// tables, columns, indexes and sequences it lacks are added, its data kept,
// no demo data added; what was added is listed).
// The data covers the full range: every element of the list files and
// every path of the order import has rows to reach it.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMOdbcLink.h"
#include "outside/connection/TKLVPolaczenia.h"
#include "outside/connection/TKLVRodzajBleduBazy.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

const char UsageText[] =
    "usage: klvretail-demo sqlite FILE | postgresql CONNECTION\n"
    "       [--towary N] [--kontrahenci N] [--zamowienia N] [--nadpisz | --uaktualnij]\n"
    "Creates the retail schema with demo data in a SQLite file or in the PostgreSQL database a\n"
    "connection of the connections file names; --nadpisz replaces a schema that is there;\n"
    "--uaktualnij adds to a schema an earlier version made the tables, columns and indexes it\n"
    "lacks, keeping its data, and lists what it added.\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

bool Count(const char* AText, int& AOut) {
    char* end = nullptr;
    const long v = std::strtol(AText, &end, 10);
    if (!end || *end || v < 0 || v > 10000000) return false;
    AOut = static_cast<int>(v);
    return true;
}

bool HasSchema(TMOdbcLink& ALink) {
    TKMQuery q(nullptr);
    q.SetLink(&ALink);
    q.GetSQL()->SetText("select count(*) from Instalacja");
    try {
        q.Open();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// SQLite's driver says no more than "connect failed" for a file it cannot
// create: what the file system says of the file's folder tells why.
std::string FolderProblem(const std::string& AFile) {
    const size_t slash = AFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : AFile.substr(0, slash);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return " (the folder " + folder + ": " + std::strerror(errno) + ")";
    if (!S_ISDIR(info.st_mode)) return " (" + folder + " is not a folder)";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return " (the folder " + folder + ": " + std::strerror(errno) + ")";
    return "";
}

double Seconds(std::chrono::steady_clock::time_point AFrom) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AFrom).count();
}

// Opening a SQLite file that is not there creates it: an upgrade, which has
// nothing to work on then, looks first, so that it leaves no empty file.
bool FileMissing(const char* AFile) {
    struct stat info {};
    return stat(AFile, &info) != 0 && errno == ENOENT;
}

// The database of the arguments, as the upgrade's messages name it.
std::string DatabaseName(TKLVSilnik AEngine, const char* AName) {
    return (AEngine == TKLVSilnik::Sqlite ? "the SQLite database " : "the database of the connection ") +
           std::string(AName);
}

// What the upgrade added, a line each, or that nothing was missing.
void PrintUpgrade(const TKLVUzupelnienieSchematu& AAdded, double ASeconds) {
    if (AAdded.Puste()) {
        std::printf("schema checked in %.2f s: nothing was missing, nothing added\n", ASeconds);
        return;
    }
    std::printf("schema upgraded in %.2f s, added:\n", ASeconds);
    const auto list = [](const char* AKind, const std::vector<std::string>& ANames) {
        for (const std::string& name : ANames) std::printf("  %s %s\n", AKind, name.c_str());
    };
    list("table", AAdded.Tabele);
    list("column", AAdded.Kolumny);
    list("index", AAdded.Indeksy);
    list("sequence", AAdded.Sekwencje);
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvretail-demo", UsageText); status >= 0) return status;
    // The engine and the file come first: an option in their place is no file name.
    for (int i = 1; i < argc && i < 3; ++i)
        if (argv[i][0] == '-') return RefuseOption("klvretail-demo", argv[i], UsageText);
    if (argc < 3) return Usage();
    const std::string engine = argv[1];
    TKLVLicznikiDemo counts;
    counts.PelnyZakres = true;
    bool replace = false;
    bool upgrade = false;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        int* target = a == "--towary"        ? &counts.Towary
                      : a == "--kontrahenci" ? &counts.Kontrahenci
                      : a == "--zamowienia"  ? &counts.Zamowienia
                                             : nullptr;
        if (target) {
            if (i + 1 >= argc || !Count(argv[i + 1], *target)) return Usage();
            ++i;
        } else if (a == "--nadpisz") {
            replace = true;
        } else if (a == "--uaktualnij") {
            upgrade = true;
        } else {
            return a[0] == '-' ? RefuseOption("klvretail-demo", a.c_str(), UsageText) : Usage();
        }
    }
    if (replace && upgrade) return Usage();
    try {
        TKLVPolaczenie connection;
        if (engine == "sqlite") {
            connection.Nazwa = "demo";
            connection.Silnik = TKLVSilnik::Sqlite;
            connection.Plik = Utf8ToAnsi(argv[2]);
        } else if (engine == "postgresql") {
            connection = TKLVPolaczenia::Wczytaj().Znajdz(Utf8ToAnsi(argv[2]));
            if (connection.Silnik != TKLVSilnik::Postgresql) {
                std::fprintf(stderr, "klvretail-demo: connection %s is not a PostgreSQL one\n", argv[2]);
                return 2;
            }
        } else {
            return Usage();
        }
        if (upgrade && connection.Silnik == TKLVSilnik::Sqlite && FileMissing(argv[2])) {
            std::fprintf(stderr, "klvretail-demo: %s does not exist: there is no schema to upgrade\n",
                         DatabaseName(connection.Silnik, argv[2]).c_str());
            return 1;
        }
        TMOdbcLink link(nullptr);
        const std::string connect = connection.ConnectString();
        link.OnGetConnectString = [connect](TMOdbcLink*, AnsiString& AConnect, const AnsiString&, const AnsiString&,
                                            const AnsiString&, TMOdbcConnectOption& AOption, SQLHWND&) {
            AConnect = connect;
            AOption = 0;
        };
        try {
            link.SetConnected(true);
        } catch (const Exception& e) {
            // The link's own text names only the step that failed: the
            // database and the driver's reason tell the user what to mend.
            const bool sqlite = connection.Silnik == TKLVSilnik::Sqlite;
            std::fprintf(stderr, "klvretail-demo: cannot open %s%s: %s%s\n",
                         sqlite ? "the SQLite database " : "the connection ", argv[2],
                         OneLine(AnsiToUtf8(TrescBleduBazy(e))).c_str(), sqlite ? FolderProblem(argv[2]).c_str() : "");
            return 1;
        }
        if (upgrade) {
            if (!HasSchema(link)) {
                std::fprintf(stderr, "klvretail-demo: %s holds no retail schema to upgrade\n",
                             DatabaseName(connection.Silnik, argv[2]).c_str());
                return 1;
            }
            const auto start = std::chrono::steady_clock::now();
            const TKLVUzupelnienieSchematu added = UaktualnijSchemat(&link, connection.Silnik);
            PrintUpgrade(added, Seconds(start));
            link.SetConnected(false);
            return 0;
        }
        if (HasSchema(link)) {
            if (!replace) {
                std::fprintf(stderr, "klvretail-demo: the database already holds the retail schema (--nadpisz)\n");
                return 1;
            }
            UsunSchemat(&link, connection.Silnik);
        }
        const auto start = std::chrono::steady_clock::now();
        UtworzSchemat(&link, connection.Silnik);
        const double schema = Seconds(start);
        WypelnijDanymiDemo(&link, connection.Silnik, counts);
        std::printf("schema %.2f s; %d goods, %d customers, %d orders in %.2f s\n", schema, counts.Towary,
                    counts.Kontrahenci, counts.Zamowienia, Seconds(start) - schema);
        link.SetConnected(false);
    } catch (const Exception& e) {
        std::fprintf(stderr, "klvretail-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}

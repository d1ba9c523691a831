// The order import's throughput: runs that import 1,000 orders of 20
// positions each (ten files of 100 orders) into a retail database of 100,000
// goods and 50,000 customers, and runs that find no order file, on SQLite
// and on a self-started PostgreSQL; and the import against the engine's
// command-line client running the statements the import ran and, on
// PostgreSQL, against a program on the server's C library running them as
// statements prepared once, and against the same statements prepared once
// through the ODBC driver alone. The last line is the import's ratio to that
// program, with the driver alone's beside it: the floor the driver sets.
// And one order file against a million finished deliveries of other files,
// with the index of their names and without it, beside an empty history; and
// one order file against 100,000 customers on PostgreSQL, with the server's
// compilation of statements to machine code and without it; and one order
// file and a whole goods load against 100,000 goods without statistics and
// after analyze, with that compilation and without it; and a whole goods
// load of 10,000, 100,000 and 1,000,000 goods on PostgreSQL after analyze,
// against the same load with the stock by a subquery per goods item and
// against the load without statistics.
//
//   ImportZamowienBench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/SklIntImporter.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcFieldData.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParam.h"
#include "library/data/TMParams.h"
#include "library/data/bench/BenchRounds.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/Text.h"

namespace {

constexpr int Towary = 100000;
constexpr int Kontrahenci = 50000;
constexpr int Pliki = 10;
constexpr int ZamowienWPliku = 100;
constexpr int Pozycji = 20;

std::string Folder() {
    static const std::string folder = [] {
        // The user's temporary folder, as every program of the system takes
        // it: a small /tmp cannot hold the database's copy.
        const char* tmp = getenv("TMPDIR");
        std::string wzor = std::string(tmp && *tmp ? tmp : "/tmp") + "/feldgate-bench-XXXXXX";
        if (!mkdtemp(wzor.data())) throw std::runtime_error("no scratch folder in " + wzor);
        return wzor;
    }();
    // The folder goes when the program ends: it holds a copy of the whole
    // database, and every run left one behind.
    static const struct TSprzatanie {
        const std::string& Folder;
        ~TSprzatanie() {
            std::error_code blad;
            std::filesystem::remove_all(Folder, blad);
        }
    } sprzatanie{folder};
    return folder;
}

// Where every client of the benchmark reaches the PostgreSQL server: the
// import's connection, the driver alone on it and psql alike, so that each
// round trip costs both sides the same. A user with the server on the same
// machine names its socket folder as the connection's server, the cheaper
// way; KLV_BENCH_PG_TCP=1 takes loopback TCP for all of them instead.
std::string SerwerPostgresql() {
    const auto& pg = OdbcTestEngines::Postgres();
    const char* tcp = getenv("KLV_BENCH_PG_TCP");
    return tcp && std::string(tcp) == "1" ? pg.Host : pg.SocketDir;
}

// One connected session per engine on a database filled once.
struct TSrodowisko {
    std::unique_ptr<TKLVBazaDanych> Baza;
    // The goods buffer outlives the hubs of the reconnections, as a
    // session's outlives its runs: loaded once, then refreshed by change.
    std::unique_ptr<TKLVBuforTowarow> Bufor;
    TKLVBiblioteki Biblioteki{21};
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
    SkIntKLVKonfig Konfig;
    std::unique_ptr<SklIntImporter> Importer;
    std::string KatalogImportu;
    int NastepnyDokId = 1;
};

TSrodowisko& Srodowisko(const std::string& Silnik) {
    static std::map<std::string, std::unique_ptr<TSrodowisko>> srodowiska;
    auto& s = srodowiska[Silnik];
    if (s) return *s;
    s = std::make_unique<TSrodowisko>();
    const TKLVSilnik silnik = Silnik == "postgresql" ? TKLVSilnik::Postgresql : TKLVSilnik::Sqlite;
    {
        auto link = OdbcTestEngines::NewConnectedLink(Silnik);
        UsunSchemat(link.get(), silnik);
        UtworzSchemat(link.get(), silnik);
        TKLVLicznikiDemo liczniki;
        liczniki.Towary = Towary;
        liczniki.Kontrahenci = Kontrahenci;
        liczniki.Zamowienia = 0;
        WypelnijDanymiDemo(link.get(), silnik, liczniki);
    }
    const std::string plik = Folder() + "/polaczenia-" + Silnik + ".ini";
    std::string wpis = "[Polaczenia]\nDomyslne=Bench\n\n[Bench]\n";
    if (silnik == TKLVSilnik::Sqlite) {
        wpis += "Silnik=sqlite\nPlik=" + OdbcTestEngines::SqliteDatabasePath() + "\n";
    } else {
        const auto& pg = OdbcTestEngines::Postgres();
        wpis += "Silnik=postgresql\nSerwer=" + SerwerPostgresql() + "\nPort=" + std::to_string(pg.Port) +
                "\nBaza=" + pg.Database + "\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n";
    }
    std::ofstream(plik) << wpis;
    chmod(plik.c_str(), 0600);
    setenv("KELVORA_POLACZENIA", plik.c_str(), 1);
    s->Baza = std::make_unique<TKLVBazaDanych>(21, "bench", 0);
    s->Baza->PolaczBezOkna("Bench", "", true);
    s->Bufor = std::make_unique<TKLVBuforTowarow>(s->Baza.get());
    s->Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, &s->Biblioteki, s->Baza.get(), s->Bufor.get());
    s->Wykazy->WczytajKonfiguracje();
    s->Konfig.Wczytaj(s->Wykazy.get());
    s->KatalogImportu = Folder() + "/import-" + Silnik;
    std::filesystem::create_directories(s->KatalogImportu);
    s->Konfig.KatImportu = s->KatalogImportu;
    s->Konfig.KopiaDoArchiwum = false;
    // The benchmark writes each order file whole before the run: it need
    // not settle.
    s->Konfig.CzasUstaleniaPlikuZamowien = 0;
    s->Konfig.PolskieZnaki = KLV_ZNAKI_UTF8;
    // The session's first run loads the whole buffer; the runs measured
    // here are the later ones.
    s->Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    s->Konfig.TowaryWBuforze = true;
    s->Importer = std::make_unique<SklIntImporter>(s->Wykazy.get(), &s->Konfig, nullptr);
    return *s;
}

std::string Zamowienie(int DokId, std::mt19937& Los) {
    std::string z = "<dokument_zamowienia><dok_id>" + std::to_string(DokId) + "</dok_id><numer_dokumentu>WWW/" +
                    std::to_string(DokId) +
                    "</numer_dokumentu><nr_seryjny_sklepu>KLV-DEMO-0001</nr_seryjny_sklepu><nr_sklepu>1</nr_sklepu>"
                    "<data_zamowienia>2026-12-01</data_zamowienia><data_realizacji_zamowienia>2026-12-05"
                    "</data_realizacji_zamowienia><magazyn_id>1</magazyn_id><uzytkownik_id>1</uzytkownik_id>"
                    "<poziom_cen>1</poziom_cen><platnosc_id>1</platnosc_id><dokument_finansowy>Paragon"
                    "</dokument_finansowy><czy_nowy_kontrahent>N</czy_nowy_kontrahent><kontrahent_id>" +
                    std::to_string(2 + static_cast<int>(Los() % Kontrahenci)) +
                    "</kontrahent_id><opis_zamowienia><komentarz>Proszę dzwonić</komentarz></opis_zamowienia>"
                    "<pozycje_zamowienia>";
    for (int p = 0; p < Pozycji; ++p)
        z += "<pozycja_zamowienia><towar_id>" + std::to_string(1 + static_cast<int>(Los() % Towary)) +
             "</towar_id><ilosc>" + std::to_string(1 + p % 3) +
             "</ilosc><cena_po_rabacie>12,30</cena_po_rabacie><komentarz1>kolor</komentarz1></pozycja_zamowienia>";
    return z + "</pozycje_zamowienia></dokument_zamowienia>\r\n";
}

void PolozPliki(TSrodowisko& S) {
    std::mt19937 los(S.NastepnyDokId);
    for (int f = 0; f < Pliki; ++f) {
        std::string tekst = "<dane><transmisja_id>B</transmisja_id><dokumenty_zamowien>\r\n";
        for (int i = 0; i < ZamowienWPliku; ++i) tekst += Zamowienie(S.NastepnyDokId++, los);
        tekst += "</dokumenty_zamowien></dane>\r\n";
        std::ofstream(S.KatalogImportu + "/imp_dok_0001_" + std::to_string(S.NastepnyDokId) + ".xml", std::ios::binary)
            << tekst;
    }
}

// The order files a run placed and did not import, so that the next
// benchmark on this environment imports only its own.
void UsunNiezaimportowane(TSrodowisko& S) {
    for (const auto& plik : std::filesystem::directory_iterator(S.KatalogImportu))
        if (plik.is_regular_file() && plik.path().filename().string().rfind("imp_dok_", 0) == 0)
            std::filesystem::remove(plik.path());
}

// A contender that imports one file of one order: untimed, APrzygotuj and
// the file put down; timed, the import run; then the check that it stored
// the order.
TBenchContender ZawodnikJednegoPliku(benchmark::State& State, TSrodowisko& S, std::mt19937& Los,
                                     const std::string& ANazwa, std::function<void()> APrzygotuj) {
    const auto jedenPlik = [&S, &Los] {
        const std::string tekst = "<dane><transmisja_id>B</transmisja_id><dokumenty_zamowien>\r\n" +
                                  Zamowienie(S.NastepnyDokId, Los) + "</dokumenty_zamowien></dane>\r\n";
        std::ofstream(S.KatalogImportu + "/imp_dok_0001_" + std::to_string(S.NastepnyDokId++) + ".xml",
                      std::ios::binary)
            << tekst;
    };
    return TBenchContender{ANazwa,
                           [APrzygotuj, jedenPlik] {
                               APrzygotuj();
                               jedenPlik();
                           },
                           [&S] { S.Importer->WykonajImport(); },
                           [&State, &S] {
                               if (S.Importer->ZapisaneZamowienia() != 1)
                                   State.SkipWithError("the run did not store its one order");
                           }};
}

void ImportTysiacaZamowien(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    for (auto _ : State) {
        State.PauseTiming();
        PolozPliki(s);
        State.ResumeTiming();
        s.Importer->WykonajImport();
        if (s.Importer->ZapisaneZamowienia() != Pliki * ZamowienWPliku) {
            State.SkipWithError("the run did not store exactly the orders it placed");
            break;
        }
    }
    State.counters["zamowienia/s"] = benchmark::Counter(
        static_cast<double>(Pliki * ZamowienWPliku) * State.iterations(), benchmark::Counter::kIsRate);
}

void PustyImport(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    for (auto _ : State) s.Importer->WykonajImport();
}

// --- The import against the engine's own client -------------------------------
//
// One import of the 1,000 orders is recorded: every statement the session
// runs, as the engine gets it (the dialect applied, each parameter written
// as its literal), with a transaction of its own where the import had one.
// Then interleaved rounds, each on the database as it was before the import:
// the import itself, the engine's command-line client (sqlite3, psql)
// running the recorded script, one commit per order as the import makes, and
// the same statements run straight through the driver on the session's own
// connection. The last is the floor the driver sets on SQLite: what the
// engine and the driver cost for the import's statements, with nothing of
// the library or of the program (on PostgreSQL it runs each text afresh and
// its reads through the cursor the connection is made with). On PostgreSQL a
// fourth: the statements as the system wrote them, with their parameters,
// each distinct text prepared once on the server through its C library and
// then executed with each run's values, as a program written for the import
// alone would do; and a fifth, the same statements through the driver as the
// library runs them: each distinct text prepared once (on the server, as the
// session's connection prepares), its values bound in their own types, no
// server-side cursor for a read. That is the driver's own floor for the
// import's statements, round trip for round trip the same as the C library's
// program, so the import's distance to it is what the library and the
// program add.

// A parameter's value as a literal of the statement.
std::string LiteralParametru(const TMParam& AParam) {
    if (AParam.GetIsNull()) return "null";
    switch (AParam.GetDataType()) {
        case mftInteger: return std::to_string(AParam.GetAsInteger());
        case mftFloat: {
            char text[40];
            snprintf(text, sizeof text, "%.17g", AParam.GetAsFloat());
            return text;
        }
        default: return TxTools(AParam.GetAsString()).ToDBField(-1);
    }
}

bool ZnakNazwy(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the parameter marker at i (a colon and a name) ends, or 0 when no
// marker starts there.
size_t KoniecZnacznika(const std::string& AText, size_t i) {
    if (AText[i] != ':' || i + 1 >= AText.size() || !std::isalpha(static_cast<unsigned char>(AText[i + 1]))) return 0;
    size_t end = i + 1;
    while (end < AText.size() && ZnakNazwy(AText[end])) ++end;
    return end;
}

// AText with every ":name" of AParams replaced by its value (the recorded
// statements with parameters are the system's own, without literals).
std::string ZParametrami(const std::string& AText, TMParams* AParams) {
    if (!AParams || AParams->Count() == 0) return AText;
    std::string out;
    for (size_t i = 0; i < AText.size();) {
        const size_t end = KoniecZnacznika(AText, i);
        if (end == 0) {
            out += AText[i++];
            continue;
        }
        const TMParam* param = AParams->Find(AText.substr(i + 1, end - i - 1));
        out += param ? LiteralParametru(*param) : AText.substr(i, end - i);
        i = end;
    }
    return out;
}

// A parameter's value as the text the server reads for it; none for null.
std::optional<std::string> TekstParametru(const TMParam& AParam, TMOdbcTextCoding AKodowanie) {
    if (AParam.GetIsNull()) return std::nullopt;
    switch (AParam.GetDataType()) {
        case mftInteger: return std::to_string(AParam.GetAsInteger());
        case mftFloat: {
            char text[40];
            snprintf(text, sizeof text, "%.17g", AParam.GetAsFloat());
            return std::string(text);
        }
        default: return OdbcEncodeText(AParam.GetAsString(), AKodowanie);
    }
}

// A statement with its parameters as the server's own markers ($1, $2, ...,
// one per distinct name) and the run's values in their order.
struct TPrzygotowana {
    std::string Tekst;
    std::vector<std::optional<std::string>> Wartosci;
};

TPrzygotowana ZZnacznikami(const std::string& AText, TMParams* AParams, TMOdbcTextCoding AKodowanie) {
    TPrzygotowana wynik;
    std::map<std::string, int> numery;
    for (size_t i = 0; i < AText.size();) {
        const size_t end = AParams ? KoniecZnacznika(AText, i) : 0;
        if (end == 0) {
            wynik.Tekst += AText[i++];
            continue;
        }
        const std::string nazwa = AText.substr(i + 1, end - i - 1);
        const TMParam* param = AParams->Find(nazwa);
        if (!param) {
            wynik.Tekst += AText.substr(i, end - i);
        } else {
            auto [at, nowy] = numery.emplace(nazwa, static_cast<int>(numery.size()) + 1);
            if (nowy) wynik.Wartosci.push_back(TekstParametru(*param, AKodowanie));
            wynik.Tekst += "$" + std::to_string(at->second);
        }
        i = end;
    }
    std::replace(wynik.Tekst.begin(), wynik.Tekst.end(), '\r', ' ');
    wynik.Tekst = OdbcEncodeText(wynik.Tekst, AKodowanie);
    return wynik;
}

// A parameter's value bound as the library binds it: integers, floating
// point numbers and texts in their own C types, a date and time as its text.
struct TWartoscOdbc {
    SQLSMALLINT TypC = SQL_C_CHAR;
    SQLSMALLINT TypSql = SQL_VARCHAR;
    SQLBIGINT Calkowita = 0;
    double Rzeczywista = 0;
    std::string Tekst;
    SQLLEN Wskaznik = 0;  // the length of a text, or SQL_NULL_DATA
};

// A statement with one ODBC marker per parameter mark and the run's values
// in their order.
struct TPrzygotowanaOdbc {
    std::string Tekst;
    std::vector<TWartoscOdbc> Wartosci;
};

TWartoscOdbc WartoscOdbc(const TMParam& AParam, TMOdbcTextCoding AKodowanie) {
    TWartoscOdbc w;
    switch (AParam.GetDataType()) {
        case mftInteger:
            w.TypC = SQL_C_SBIGINT;
            w.TypSql = SQL_INTEGER;
            break;
        case mftFloat:
        case mftExtended:
            w.TypC = SQL_C_DOUBLE;
            w.TypSql = SQL_DOUBLE;
            break;
        case mftDateTime: w.TypSql = SQL_TYPE_TIMESTAMP; break;
        default: break;
    }
    if (AParam.GetIsNull()) {
        w.Wskaznik = SQL_NULL_DATA;
        return w;
    }
    if (w.TypC == SQL_C_SBIGINT) w.Calkowita = AParam.GetAsInteger();
    else if (w.TypC == SQL_C_DOUBLE) w.Rzeczywista = AParam.GetAsFloat();
    else {
        w.Tekst = OdbcEncodeText(AParam.GetAsString(), AKodowanie);
        w.Wskaznik = static_cast<SQLLEN>(w.Tekst.size());
    }
    return w;
}

TPrzygotowanaOdbc ZZnacznikamiOdbc(const std::string& AText, TMParams* AParams, TMOdbcTextCoding AKodowanieTekstu,
                                   TMOdbcTextCoding AKodowanieWartosci) {
    TPrzygotowanaOdbc wynik;
    for (size_t i = 0; i < AText.size();) {
        const size_t end = AParams ? KoniecZnacznika(AText, i) : 0;
        if (end == 0) {
            wynik.Tekst += AText[i++];
            continue;
        }
        const TMParam* param = AParams->Find(AText.substr(i + 1, end - i - 1));
        if (!param) {
            wynik.Tekst += AText.substr(i, end - i);
        } else {
            wynik.Wartosci.push_back(WartoscOdbc(*param, AKodowanieWartosci));
            wynik.Tekst += '?';
        }
        i = end;
    }
    std::replace(wynik.Tekst.begin(), wynik.Tekst.end(), '\r', ' ');
    wynik.Tekst = OdbcEncodeText(wynik.Tekst, AKodowanieTekstu);
    return wynik;
}

// A recorded statement that opens or ends a transaction.
const std::string PoczatekTransakcji = "begin";
const std::string KoniecTransakcji = "commit";

struct TNagranie {
    std::string Skrypt;
    std::vector<std::string> Wprost;                  // as the driver gets them, with the transaction marks
    std::vector<TPrzygotowana> Przygotowane;          // with their parameters, the same marks as texts
    std::vector<TPrzygotowanaOdbc> PrzygotowaneOdbc;  // the same with the driver's markers
    bool WTransakcji = false;
    int Instrukcje = 0, Transakcje = 0, Inne = 0;

    // A transaction's start or end, into the script and every contender's
    // list alike, so that all of them run the same statements.
    void ZnakTransakcji(bool APoczatek) {
        WTransakcji = APoczatek;
        Skrypt += APoczatek ? "begin;\n" : "commit;\n";
        Wprost.push_back(APoczatek ? PoczatekTransakcji : KoniecTransakcji);
        Przygotowane.push_back({Wprost.back(), {}});
        PrzygotowaneOdbc.push_back({Wprost.back(), {}});
        if (APoczatek) ++Transakcje;
    }
};

// Records what the session's link runs until the returned guard goes.
std::shared_ptr<void> Nagrywaj(TMOdbcLink* ALink, TNagranie& ANagranie) {
    auto adapt = ALink->OnQuery;
    const TMOdbcTextCoding kodowanie = ALink->GetStatementCoding();
    const TMOdbcTextCoding kodowanieWartosci = ALink->GetValueCoding();
    ALink->OnQuery = [adapt, &ANagranie, kodowanie, kodowanieWartosci](TMCustomDBLink* L, AnsiString& AText,
                                                                       TMParams* P, TMQueryContext AContext,
                                                                       const Exception* E) {
        if (adapt) adapt(L, AText, P, AContext, E);
        if (AContext != qcBeforeExecute && AContext != qcBeforeOpen) {
            if (AContext == qcBeforeBeginUpdate || AContext == qcBeforePrepareUpdate) ++ANagranie.Inne;
            return;
        }
        if (L->GetInTransaction() != ANagranie.WTransakcji) ANagranie.ZnakTransakcji(L->GetInTransaction());
        std::string sql = ZParametrami(AText, P);
        std::replace(sql.begin(), sql.end(), '\r', ' ');
        ANagranie.Skrypt += sql + ";\n";
        ANagranie.Wprost.push_back(OdbcEncodeText(sql, kodowanie));
        ANagranie.Przygotowane.push_back(ZZnacznikami(AText, P, kodowanie));
        ANagranie.PrzygotowaneOdbc.push_back(ZZnacznikamiOdbc(AText, P, kodowanie, kodowanieWartosci));
        ++ANagranie.Instrukcje;
    };
    return std::shared_ptr<void>(nullptr, [ALink, adapt](void*) { ALink->OnQuery = adapt; });
}

int Uruchom(const std::string& APolecenie) { return std::system(APolecenie.c_str()); }

// A step that puts the database where a round begins: a round on a database
// it did not put back would measure other work, so the benchmark stops.
void UruchomPrzywracanie(const std::string& APolecenie) {
    if (Uruchom(APolecenie) == 0) return;
    std::fprintf(stderr, "the database could not be put back: %s\n", APolecenie.c_str());
    std::exit(1);
}

// A transaction's mark taken on the connection: autocommit off at its
// start, a commit and autocommit on again at its end. False for any other
// statement; dobrze turns false when the commit failed.
bool ZnakTransakcji(SQLHDBC dbc, const std::string& ATekst, bool& dobrze) {
    if (ATekst == PoczatekTransakcji) {
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        return true;
    }
    if (ATekst == KoniecTransakcji) {
        dobrze = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT)) && dobrze;
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        return true;
    }
    return false;
}

// Every row of the executed statement's result fetched and each of its
// values read as text into komorka; the cursor closed after.
void CzytajWynik(SQLHSTMT st, char (&komorka)[4096]) {
    SQLSMALLINT kolumny = 0;
    SQLNumResultCols(st, &kolumny);
    while (kolumny > 0 && SQL_SUCCEEDED(SQLFetch(st))) {
        for (SQLUSMALLINT k = 1; k <= static_cast<SQLUSMALLINT>(kolumny); ++k) {
            SQLLEN wskaznik = 0;
            SQLGetData(st, k, SQL_C_CHAR, komorka, sizeof komorka, &wskaznik);
        }
    }
    SQLFreeStmt(st, SQL_CLOSE);
}

// The recorded statements run straight through the driver on ALink's
// connection: each executed directly, every row of a result fetched and each
// of its values read as text (as the client prints them), autocommit off
// between a transaction's marks. False when the driver refused a statement.
bool WykonajWprost(TMOdbcLink* ALink, const std::vector<std::string>& AInstrukcje) {
    const SQLHDBC dbc = ALink->GetHDbc();
    SQLHSTMT st = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) return false;
    bool dobrze = true;
    char komorka[4096];
    for (const std::string& instrukcja : AInstrukcje) {
        if (ZnakTransakcji(dbc, instrukcja, dobrze)) continue;
        // The driver only reads the text; the interface's pointer is not const.
        auto* tekst = reinterpret_cast<SQLCHAR*>(const_cast<char*>(instrukcja.data()));
        const SQLRETURN rc = SQLExecDirect(st, tekst, static_cast<SQLINTEGER>(instrukcja.size()));
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            dobrze = false;
            continue;
        }
        CzytajWynik(st, komorka);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return dobrze;
}

// The recorded statements through the driver on ALink's connection as the
// library runs them: each distinct text prepared once, on its first run (on
// the server, as the session's connection prepares), its values bound in
// their own types and executed, every value of a result read as text;
// autocommit off between a transaction's marks. The handles stay in
// AHandles for the next run; FreeHandles gives them up before the
// connection goes. False when the driver refused a statement.
bool WykonajPrzygotowaneOdbc(TMOdbcLink* ALink, const std::vector<TPrzygotowanaOdbc>& AInstrukcje,
                             std::map<std::string, SQLHSTMT>& AHandles) {
    const SQLHDBC dbc = ALink->GetHDbc();
    // The import's reads are bounded: they run without a server-side cursor.
    ALink->UseCursorFetch(false, 433);
    bool dobrze = true;
    char komorka[4096];
    for (const TPrzygotowanaOdbc& instrukcja : AInstrukcje) {
        if (ZnakTransakcji(dbc, instrukcja.Tekst, dobrze)) continue;
        SQLHSTMT& st = AHandles[instrukcja.Tekst];
        if (!st) {
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) {
                st = nullptr;
                dobrze = false;
                continue;
            }
            // The driver only reads the text; the interface's pointer is not const.
            auto* tekst = reinterpret_cast<SQLCHAR*>(const_cast<char*>(instrukcja.Tekst.data()));
            if (!SQL_SUCCEEDED(SQLPrepare(st, tekst, static_cast<SQLINTEGER>(instrukcja.Tekst.size())))) {
                std::fprintf(stderr, "the driver refused to prepare: %s\n", instrukcja.Tekst.c_str());
                SQLFreeHandle(SQL_HANDLE_STMT, st);
                st = nullptr;
                dobrze = false;
                continue;
            }
        }
        for (size_t i = 0; i < instrukcja.Wartosci.size(); ++i) {
            // Bound to the recorded value, which the driver only reads.
            auto& w = const_cast<TWartoscOdbc&>(instrukcja.Wartosci[i]);
            SQLPOINTER wartosc = w.TypC == SQL_C_SBIGINT  ? static_cast<SQLPOINTER>(&w.Calkowita)
                                 : w.TypC == SQL_C_DOUBLE ? static_cast<SQLPOINTER>(&w.Rzeczywista)
                                                          : static_cast<SQLPOINTER>(w.Tekst.data());
            const SQLULEN rozmiar = w.TypC == SQL_C_CHAR ? std::max<SQLULEN>(w.Tekst.size(), 1) : 0;
            SQLBindParameter(st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, w.TypC, w.TypSql, rozmiar, 0,
                             wartosc, static_cast<SQLLEN>(w.Tekst.size()), &w.Wskaznik);
        }
        const SQLRETURN rc = SQLExecute(st);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            std::fprintf(stderr, "the driver refused: %s\n", instrukcja.Tekst.c_str());
            dobrze = false;
            SQLFreeStmt(st, SQL_CLOSE);
            continue;
        }
        CzytajWynik(st, komorka);
    }
    return dobrze;
}

void ZwolnijUchwyty(std::map<std::string, SQLHSTMT>& AHandles) {
    for (auto& [tekst, st] : AHandles)
        if (st) SQLFreeHandle(SQL_HANDLE_STMT, st);
    AHandles.clear();
}

// The recorded statements on a connection of the server's C library: each
// distinct text prepared once, on its first run, and executed with each
// run's values as text (the server infers their types, as it does for the
// driver's), every value of a result read; a transaction's marks as plain
// commands. False when the server refused a statement.
bool WykonajPrzygotowane(PGconn* APolaczenie, const std::vector<TPrzygotowana>& AInstrukcje) {
    std::map<std::string, std::string> przygotowane;  // text -> the server's name for it
    bool dobrze = true;
    std::vector<const char*> wartosci;
    for (const TPrzygotowana& instrukcja : AInstrukcje) {
        if (instrukcja.Tekst == PoczatekTransakcji || instrukcja.Tekst == KoniecTransakcji) {
            PGresult* r = PQexec(APolaczenie, instrukcja.Tekst.c_str());
            dobrze = PQresultStatus(r) == PGRES_COMMAND_OK && dobrze;
            PQclear(r);
            continue;
        }
        auto found = przygotowane.find(instrukcja.Tekst);
        if (found == przygotowane.end()) {
            const std::string nazwa = "s" + std::to_string(przygotowane.size());
            PGresult* r = PQprepare(APolaczenie, nazwa.c_str(), instrukcja.Tekst.c_str(),
                                    static_cast<int>(instrukcja.Wartosci.size()), nullptr);
            const bool przyjeta = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!przyjeta) {
                std::fprintf(stderr, "the server refused to prepare: %s\n%s", instrukcja.Tekst.c_str(),
                             PQerrorMessage(APolaczenie));
                dobrze = false;
                continue;
            }
            found = przygotowane.emplace(instrukcja.Tekst, nazwa).first;
        }
        wartosci.clear();
        for (const auto& w : instrukcja.Wartosci) wartosci.push_back(w ? w->c_str() : nullptr);
        PGresult* r = PQexecPrepared(APolaczenie, found->second.c_str(), static_cast<int>(wartosci.size()),
                                     wartosci.data(), nullptr, nullptr, 0);
        const ExecStatusType stan = PQresultStatus(r);
        if (stan == PGRES_TUPLES_OK) {
            const int wiersze = PQntuples(r), kolumny = PQnfields(r);
            size_t dlugosc = 0;
            for (int w = 0; w < wiersze; ++w)
                for (int k = 0; k < kolumny; ++k) dlugosc += std::strlen(PQgetvalue(r, w, k));
            benchmark::DoNotOptimize(dlugosc);
        } else if (stan != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "the server refused: %s\n%s", instrukcja.Tekst.c_str(), PQerrorMessage(APolaczenie));
            dobrze = false;
        }
        PQclear(r);
    }
    return dobrze;
}

void ImportWobecKlienta(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    const bool sqlite = Silnik == "sqlite";
    const int rundy = getenv("KLV_BENCH_RUNDY") ? std::atoi(getenv("KLV_BENCH_RUNDY")) : 5;
    const std::string baza = OdbcTestEngines::SqliteDatabasePath();
    const std::string kopia = Folder() + "/przed-importem.sqlite";
    const auto& pg = OdbcTestEngines::Postgres();
    const std::string psql = "PGPASSWORD='" + pg.Password + "' '" + pg.BinDir + "/psql' -X -q -h '" +
                             SerwerPostgresql() + "' -p " + std::to_string(pg.Port) + " -U '" + pg.User + "' ";
    const std::string wzorzec = pg.Database + "_przed";
    const int pierwszyDokId = s.NastepnyDokId;
    // The session is away while the database is put back.
    auto Odlacz = [&] {
        s.Importer.reset();
        s.Wykazy.reset();
        s.Baza->Odlacz();
    };
    auto Przywroc = [&] {
        if (sqlite) {
            UruchomPrzywracanie("cp '" + kopia + "' '" + baza + "'");
        } else {
            UruchomPrzywracanie(psql + "-d template1 -c 'drop database if exists \"" + pg.Database +
                                "\"' -c 'create database \"" + pg.Database + "\" template \"" + wzorzec +
                                "\"' >/dev/null");
        }
    };
    auto Polacz = [&] {
        s.Baza->PolaczBezOkna("Bench", "", true);
        s.Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, &s.Biblioteki, s.Baza.get(), s.Bufor.get());
        s.Wykazy->WczytajKonfiguracje();
        s.Importer = std::make_unique<SklIntImporter>(s.Wykazy.get(), &s.Konfig, nullptr);
        s.NastepnyDokId = pierwszyDokId;
        PolozPliki(s);
    };
    for (auto _ : State) {
        Odlacz();
        if (sqlite) {
            UruchomPrzywracanie("cp '" + baza + "' '" + kopia + "'");
        } else {
            UruchomPrzywracanie(psql + "-d template1 -c 'drop database if exists \"" + wzorzec +
                                "\"' -c 'create database \"" + wzorzec + "\" template \"" + pg.Database +
                                "\"' >/dev/null");
        }
        Polacz();
        TNagranie nagranie;
        if (!sqlite) nagranie.Skrypt = "set client_encoding = 'WIN1250';\n";
        // The client commits as durably as the driver's connection does.
        if (sqlite) {
            TKMQuery q(nullptr);
            s.Baza->PowiazQuery(&q);
            q.GetSQL()->SetText("pragma synchronous");
            q.Open();
            nagranie.Skrypt = "pragma synchronous = " + q.GetFields()->GetFields(0)->GetAsString() + ";\n";
            std::printf("the driver's connection: synchronous = %s\n",
                        q.GetFields()->GetFields(0)->GetAsString().c_str());
        }
        {
            auto guard = Nagrywaj(s.Baza->GetLink(), nagranie);
            s.Importer->WykonajImport();
        }
        if (!sqlite) {
            // What the server keeps prepared for the session's connection:
            // a statement prepared once shows as run many times.
            TKMQuery q(nullptr);
            s.Baza->PowiazQuery(&q);
            q.GetSQL()->SetText(
                "select count(*), coalesce(sum(generic_plans + custom_plans), 0), coalesce(max(generic_plans + "
                "custom_plans), 0) from pg_prepared_statements");
            q.Open();
            std::printf(
                "the session's connection: %s statements prepared on the server, run %s times, the most "
                "run %s times\n",
                q.GetFields()->GetFields(0)->GetAsString().c_str(), q.GetFields()->GetFields(1)->GetAsString().c_str(),
                q.GetFields()->GetFields(2)->GetAsString().c_str());
        }
        // A recording that ends inside a transaction ends it for every
        // contender.
        if (nagranie.WTransakcji) nagranie.ZnakTransakcji(false);
        if (s.Importer->ZapisaneZamowienia() != Pliki * ZamowienWPliku) State.SkipWithError("orders were refused");
        const std::string skrypt = Folder() + "/import-" + Silnik + ".sql";
        std::ofstream(skrypt, std::ios::binary) << (sqlite ? AnsiToUtf8(nagranie.Skrypt) : nagranie.Skrypt);
        std::printf(
            "recorded %d statements in %d transactions (%d bulk updates not replayed), %.1f statements per "
            "order\n",
            nagranie.Instrukcje, nagranie.Transakcje, nagranie.Inne,
            static_cast<double>(nagranie.Instrukcje) / (Pliki * ZamowienWPliku));
        const std::string klient =
            sqlite ? "sqlite3 -batch '" + baza + "' < '" + skrypt + "' > /dev/null"
                   : psql + "-d '" + pg.Database + "' -v ON_ERROR_STOP=1 -o /dev/null -f '" + skrypt + "' > /dev/null";
        int bledyKlienta = 0;
        int bledyWprost = 0;
        int bledyPrzygotowanych = 0;
        int bledyPrzygotowanychOdbc = 0;
        std::map<std::string, SQLHSTMT> uchwyty;
        PGconn* pq = nullptr;
        std::vector<TBenchContender> zawodnicy = {
            {sqlite ? "sqlite3, the recorded statements" : "psql, the recorded statements",
             [&] {
                 Odlacz();
                 Przywroc();
             },
             [&] { bledyKlienta += Uruchom(klient) != 0; }, nullptr},
            {"driver alone, the recorded statements",
             [&] {
                 Odlacz();
                 Przywroc();
                 Polacz();
             },
             [&] { bledyWprost += !WykonajWprost(s.Baza->GetLink(), nagranie.Wprost); }, nullptr},
            {"the import",
             [&] {
                 Odlacz();
                 Przywroc();
                 Polacz();
             },
             [&] { s.Importer->WykonajImport(); },
             [&] {
                 if (s.Importer->ZapisaneZamowienia() != Pliki * ZamowienWPliku)
                     State.SkipWithError("orders were refused");
             }},
        };
        const std::string polaczenie = "host='" + SerwerPostgresql() + "' port=" + std::to_string(pg.Port) +
                                       " dbname='" + pg.Database + "' user='" + pg.User + "' password='" + pg.Password +
                                       "' client_encoding=WIN1250";
        if (!sqlite) {
            zawodnicy.insert(zawodnicy.end() - 1, {"driver alone, prepared once",
                                                   [&] {
                                                       Odlacz();
                                                       Przywroc();
                                                       Polacz();
                                                   },
                                                   [&] {
                                                       bledyPrzygotowanychOdbc += !WykonajPrzygotowaneOdbc(
                                                           s.Baza->GetLink(), nagranie.PrzygotowaneOdbc, uchwyty);
                                                   },
                                                   [&] { ZwolnijUchwyty(uchwyty); }});
            zawodnicy.insert(zawodnicy.begin(),
                             {"libpq, prepared once",
                              [&] {
                                  Odlacz();
                                  if (pq) PQfinish(pq);
                                  pq = nullptr;
                                  Przywroc();
                                  pq = PQconnectdb(polaczenie.c_str());
                                  if (PQstatus(pq) != CONNECTION_OK) {
                                      std::fprintf(stderr, "libpq: %s", PQerrorMessage(pq));
                                      std::exit(1);
                                  }
                                  PQclear(PQexec(pq, "set standard_conforming_strings to on"));
                              },
                              [&] { bledyPrzygotowanych += !WykonajPrzygotowane(pq, nagranie.Przygotowane); },
                              [&] {
                                  PQfinish(pq);
                                  pq = nullptr;
                              }});
        }
        const std::string droga = sqlite                          ? ""
                                  : SerwerPostgresql() == pg.Host ? ", all over loopback TCP"
                                                                  : ", all through the server's socket";
        // The CPU column beside the wall clock: the commits' syncs make the
        // wall clock follow the disk, which other programs share, while the
        // processor time is the work of each side itself (the client's
        // included, the PostgreSQL server's on neither side).
        const auto Indeks = [&](const char* ANazwa) {
            return static_cast<size_t>(std::find_if(zawodnicy.begin(), zawodnicy.end(),
                                                    [ANazwa](const TBenchContender& c) { return c.Name == ANazwa; }) -
                                       zawodnicy.begin());
        };
        const size_t import = Indeks("the import");
        const size_t sterownik = Indeks("driver alone, prepared once");
        std::vector<double> cpu;
        const std::vector<double> sciana =
            RunBenchRounds("import of 1,000 orders x 20 positions, " + Silnik + droga, zawodnicy, zawodnicy[0].Name,
                           rundy, Pliki * ZamowienWPliku, true, "", &cpu);
        char linia[256];
        std::snprintf(linia, sizeof linia, "ratio to the fastest peer (%s), import on %s: %.2fx wall, %.2fx cpu",
                      zawodnicy[0].Name.c_str(), Silnik.c_str(), sciana[import], cpu[import]);
        std::string ostatnia = linia;
        // On PostgreSQL the driver alone's ratios beside them: the floor the
        // driver sets for the import's statements, under which no work in the
        // library or the import can bring it.
        if (sterownik < zawodnicy.size()) {
            std::snprintf(linia, sizeof linia, "; the driver alone's floor: %.2fx wall, %.2fx cpu", sciana[sterownik],
                          cpu[sterownik]);
            ostatnia += linia;
        }
        if (!sqlite || BenchLastLine().empty()) BenchLastLine() = ostatnia;
        if (bledyKlienta) State.SkipWithError("the client failed on the recorded statements");
        if (bledyWprost) State.SkipWithError("the driver refused a recorded statement");
        if (bledyPrzygotowanych) State.SkipWithError("the server refused a prepared statement");
        if (bledyPrzygotowanychOdbc) State.SkipWithError("the driver refused a statement prepared once");
        Odlacz();
        Przywroc();
        Polacz();
        // Polacz placed the orders again for a round that does not come.
        UsunNiezaimportowane(s);
    }
}

// --- One order file against the finished deliveries -------------------------
//
// Every order file's reading looks up the deliveries of its name finished
// before (PlikImportu by NazwaPliku). One file of one order is imported
// against an empty history and against a million finished deliveries of
// other names, with the index of the names and without it (the schema as it
// was before the index), in interleaved rounds: each history is a table of
// its own, renamed to PlikImportu for its runs.

constexpr int Dostaw = 1000000;

void JedenPlikWobecHistorii(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    const bool sqlite = Silnik == "sqlite";
    const int rundy = getenv("KLV_BENCH_RUNDY") ? std::atoi(getenv("KLV_BENCH_RUNDY")) : 5;
    const auto Wykonaj = [&](const std::string& ASql) { s.Baza->GetLink()->ExecSQL(ASql, nullptr); };
    const char* const sesji = "HistoriaSesji";
    const char* const pusta = "HistoriaPusta";
    const char* const zIndeksem = "HistoriaZIndeksem";
    const char* const bezIndeksu = "HistoriaBezIndeksu";
    for (auto _ : State) {
        for (const char* t : {pusta, zIndeksem, bezIndeksu}) Wykonaj(std::string("drop table if exists ") + t);
        for (const char* t : {pusta, zIndeksem})
            Wykonaj(std::string("create table ") + t + " (SkrotPliku varchar(64), NazwaPliku varchar(255))");
        const std::string nazwa = "'imp_dok_0001_h' || i || '.xml'";
        Wykonaj(sqlite ? std::string("insert into ") + zIndeksem +
                             " (SkrotPliku, NazwaPliku) with recursive n(i) as (select 1 union all select i + 1 "
                             "from n where i < " +
                             std::to_string(Dostaw) + ") select lower(hex(randomblob(32))), " + nazwa + " from n"
                       : std::string("insert into ") + zIndeksem +
                             " (SkrotPliku, NazwaPliku) select md5(i::text) || md5((-i)::text), " + nazwa +
                             " from generate_series(1, " + std::to_string(Dostaw) + ") as g(i)");
        Wykonaj(std::string("create table ") + bezIndeksu + " as select * from " + zIndeksem);
        // Each with the digest's index, as the schema had it before the
        // names got theirs.
        for (const char* t : {pusta, zIndeksem, bezIndeksu})
            Wykonaj(std::string("create index ") + t + "_Skrot on " + t + " (SkrotPliku)");
        for (const char* t : {pusta, zIndeksem})
            Wykonaj(std::string("create index ") + t + "_Nazwa on " + t + " (NazwaPliku)");
        for (const char* t : {pusta, zIndeksem, bezIndeksu}) Wykonaj(std::string("analyze ") + t);
        // The table in place as PlikImportu, under its own name otherwise.
        std::string wMiejscu = sesji;
        const auto Historia = [&](const char* ATabela) {
            if (wMiejscu == ATabela) return;
            Wykonaj("alter table PlikImportu rename to " + wMiejscu);
            Wykonaj(std::string("alter table ") + ATabela + " rename to PlikImportu");
            wMiejscu = ATabela;
        };
        std::mt19937 los(static_cast<unsigned>(s.NastepnyDokId));
        const auto JedenPlik = [&] {
            const std::string tekst = "<dane><transmisja_id>B</transmisja_id><dokumenty_zamowien>\r\n" +
                                      Zamowienie(s.NastepnyDokId, los) + "</dokumenty_zamowien></dane>\r\n";
            std::ofstream(s.KatalogImportu + "/imp_dok_0001_" + std::to_string(s.NastepnyDokId++) + ".xml",
                          std::ios::binary)
                << tekst;
        };
        const auto Sprawdz = [&] {
            if (s.Importer->ZapisaneZamowienia() != 1) State.SkipWithError("the run did not store its one order");
        };
        const auto Zawodnik = [&](const char* ANazwa, const char* ATabela) {
            return TBenchContender{ANazwa,
                                   [&, ATabela] {
                                       Historia(ATabela);
                                       JedenPlik();
                                   },
                                   [&] { s.Importer->WykonajImport(); }, Sprawdz};
        };
        const std::vector<TBenchContender> zawodnicy = {
            Zawodnik("an empty history", pusta),
            Zawodnik("1,000,000 finished, names indexed", zIndeksem),
            Zawodnik("1,000,000 finished, no index of names", bezIndeksu),
        };
        const std::vector<double> sciana = RunBenchRounds("one order file against the finished deliveries, " + Silnik,
                                                          zawodnicy, zawodnicy[0].Name, rundy, 1, true);
        std::printf(
            "one order file, %s: 1,000,000 finished deliveries cost %.2fx an empty history with the "
            "index of names, %.2fx without it\n",
            Silnik.c_str(), sciana[1], sciana[2]);
        Historia(sesji);
        for (const char* t : {pusta, zIndeksem, bezIndeksu}) Wykonaj(std::string("drop table ") + t);
        UsunNiezaimportowane(s);
    }
}

// --- One order file against 100,000 customers, with and without the JIT ----
//
// Every run reads all customers with their shop codes. The benchmark's
// 50,000 customers get as many again, a quarter of them with a code, and
// one file of one order is imported with the server's compilation of
// statements to machine code as the server has it (on by default) and with
// it off for the session, as PGOPTIONS='-c jit=off' would set it, in
// interleaved rounds. A read whose plan crosses the server's bound for
// compiling waits for the compiler in every run; one below it costs the same
// either way.

constexpr int KontrahenciDodatkowi = 50000;

void JedenPlikWobecKontrahentow(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    const int rundy = getenv("KLV_BENCH_RUNDY") ? std::atoi(getenv("KLV_BENCH_RUNDY")) : 9;
    const auto Wykonaj = [&](const std::string& ASql) { s.Baza->GetLink()->ExecSQL(ASql, nullptr); };
    const std::string od = std::to_string(10 * Kontrahenci);
    const std::string doKonca = std::to_string(10 * Kontrahenci + KontrahenciDodatkowi - 1);
    for (auto _ : State) {
        Wykonaj(
            "insert into Kontrahent (KontrId, Nazwa, NIP, EMail, Odbiorca, Aktywny) select g, 'Masowy ' || g, "
            "'', '', 1, 1 from generate_series(" +
            od + ", " + doKonca + ") as g(i)");
        Wykonaj(
            "insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) select g, 78, 0, 'WS-M' || g from "
            "generate_series(" +
            od + ", " + doKonca + ", 4) as g(i)");
        // Statistics of every table, as the server's autovacuum keeps them
        // in a shop's database: the benchmark's database is filled moments
        // before, and without them the estimate of the goods buffer's
        // refresh by change takes a third of the goods as changed and
        // crosses the bound itself.
        Wykonaj("analyze");
        std::mt19937 los(static_cast<unsigned>(s.NastepnyDokId));
        const auto Zawodnik = [&](const char* ANazwa, const char* AJit) {
            return ZawodnikJednegoPliku(State, s, los, ANazwa,
                                        [&, AJit] { Wykonaj(std::string("set jit = ") + AJit); });
        };
        const std::vector<TBenchContender> zawodnicy = {
            Zawodnik("jit=off for the session", "off"),
            Zawodnik("jit as the server has it (on)", "on"),
        };
        const std::vector<double> sciana = RunBenchRounds("one order file against 100,000 customers, " + Silnik,
                                                          zawodnicy, zawodnicy[0].Name, rundy, 1, true);
        std::printf("one order file, %s, 100,000 customers: with the server's JIT %.2fx the run without it\n",
                    Silnik.c_str(), sciana[1]);
        Wykonaj("reset jit");
        Wykonaj("delete from KontrOpis where KontrId >= " + od);
        Wykonaj("delete from Kontrahent where KontrId >= " + od);
        UsunNiezaimportowane(s);
    }
}

// --- One order file against 100,000 goods without statistics -------------
//
// A shop's database after a load, a restore or a large change of the goods
// has no fresh statistics of the goods tables until the server's autovacuum
// comes round. Every run refreshes the goods buffer by change, and a session
// loads it whole once: each is timed with the server's compilation of
// statements to machine code as the server has it (on by default) and with
// it off for the session, in interleaved rounds, first without statistics
// and then after analyze. A plan that crosses the server's bound for
// compiling waits for the compiler every time; one below it costs the same
// either way.

void JedenPlikBezStatystykTowarow(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    const int rundy = getenv("KLV_BENCH_RUNDY") ? std::atoi(getenv("KLV_BENCH_RUNDY")) : 9;
    const auto Wykonaj = [&](const std::string& ASql) { s.Baza->GetLink()->ExecSQL(ASql, nullptr); };
    const char* const tabele[] = {"Towar", "Istw"};
    for (auto _ : State) {
        // The tables as never analyzed: no statistics, and the server's
        // autovacuum kept from gathering them while the rounds run.
        for (const char* t : tabele) {
            Wykonaj(std::string("alter table ") + t + " set (autovacuum_enabled = false)");
            Wykonaj(std::string("delete from pg_statistic where starelid = '") + t + "'::regclass");
            Wykonaj(std::string("update pg_class set reltuples = -1, relpages = 0 where oid = '") + t + "'::regclass");
        }
        std::mt19937 los(static_cast<unsigned>(s.NastepnyDokId));
        const auto Jit = [&](const char* AJit) { return [&, AJit] { Wykonaj(std::string("set jit = ") + AJit); }; };
        const auto JedenPlik = [&](const std::string& AStan) {
            const std::vector<TBenchContender> zawodnicy = {
                ZawodnikJednegoPliku(State, s, los, "jit=off for the session", Jit("off")),
                ZawodnikJednegoPliku(State, s, los, "jit as the server has it (on)", Jit("on")),
            };
            const std::vector<double> sciana =
                RunBenchRounds("one order file against 100,000 goods, " + AStan + ", " + Silnik, zawodnicy,
                               zawodnicy[0].Name, rundy, 1, true);
            std::printf("one order file, %s, 100,000 goods %s: with the server's JIT %.2fx the run without it\n",
                        Silnik.c_str(), AStan.c_str(), sciana[1]);
        };
        const auto Ladowanie = [&](const char* ANazwa, const char* AJit) {
            return TBenchContender{ANazwa, Jit(AJit), [&] { s.Bufor->WczytajWszystkie(); },
                                   [&] {
                                       if (s.Bufor->GetIlosc() < Towary)
                                           State.SkipWithError("the load did not hold every goods item");
                                   }};
        };
        {
            const std::vector<TBenchContender> zawodnicy = {
                Ladowanie("jit=off for the session", "off"),
                Ladowanie("jit as the server has it (on)", "on"),
            };
            const int rundyLadowania = std::max(3, rundy / 3);
            const std::vector<double> sciana =
                RunBenchRounds("a whole load of 100,000 goods without statistics, " + Silnik, zawodnicy,
                               zawodnicy[0].Name, rundyLadowania, 1, true);
            std::printf("a whole goods load, %s, no statistics: with the server's JIT %.2fx the load without it\n",
                        Silnik.c_str(), sciana[1]);
        }
        JedenPlik("without statistics");
        for (const char* t : tabele) Wykonaj(std::string("analyze ") + t);
        JedenPlik("after analyze");
        Wykonaj("reset jit");
        for (const char* t : tabele) Wykonaj(std::string("alter table ") + t + " reset (autovacuum_enabled)");
        UsunNiezaimportowane(s);
    }
}

// --- A whole goods load of 10,000 to 1,000,000 goods -----------------------
//
// A PostgreSQL database of its own per size, its goods and their stock in
// up to three warehouses made by the server (insert ... select from
// generate_series): the goods buffer of a connection to it loads every goods
// item, in interleaved rounds, as it reads them after analyze, as the same
// statements read them with the stock by a subquery per goods item (the
// form before the join: the link's hook rewrites each portion's text, so
// that the same portions reach the same fields of the same buffer), and as
// it reads them with the statistics of the goods and of their stock
// removed. A load that grew with the square of the goods shows at the
// larger sizes, against either contrast.

constexpr const char* BazaWczytania = "feldgate_wczytanie";

// The index just past the ")" that closes the "(" at AOd.
size_t ZaNawiasem(const AnsiString& ATekst, size_t AOd) {
    int glebokosc = 0;
    size_t i = AOd;
    do {
        if (ATekst[i] == '(') ++glebokosc;
        if (ATekst[i] == ')') --glebokosc;
        ++i;
    } while (glebokosc > 0 && i < ATekst.size());
    return i;
}

// The per-goods form of a portion's text: the goods of the same range read
// from Towar itself, with their stock by a subquery per goods item in place
// of the goods grouped with their stock rows (the derived table "t"); false
// when the text is no portion's.
bool NaStanZPodzapytania(AnsiString& ATekst) {
    const std::string stan = "cast(coalesce(t.Stan, 0) as float)";
    const std::string grupy = " from (select t.*, sum(i.StanMag) as Stan from Towar t ";
    const size_t s = ATekst.find(stan);
    const size_t g = ATekst.find(grupy);
    if (s == std::string::npos || g == std::string::npos || g < s) return false;
    const size_t koniec = ZaNawiasem(ATekst, g + std::strlen(" from "));
    const size_t gdzie = ATekst.find(" where t.TowId", g);
    const size_t grupowanie = ATekst.find(" group by t.TowId", g);
    const size_t porzadek = ATekst.rfind(" order by t.TowId");
    if (ATekst.compare(koniec, 2, " t") != 0 || gdzie > koniec || grupowanie > koniec || porzadek == std::string::npos)
        return false;
    // Back to front, so that each place found stays where it was.
    ATekst.insert(porzadek, ATekst.substr(gdzie, grupowanie - gdzie));
    ATekst.replace(g, koniec + 2 - g, " from Towar t");
    ATekst.replace(s, stan.size(),
                   "cast(coalesce((select sum(i.StanMag) from Istw i where i.TowId = t.TowId), 0) as float)");
    return true;
}

void WczytanieTowarow(benchmark::State& State) {
    const int towarow = static_cast<int>(State.range(0));
    const int rundy = getenv("KLV_BENCH_RUNDY") ? std::atoi(getenv("KLV_BENCH_RUNDY")) : towarow >= 1000000 ? 5 : 9;
    const auto& pg = OdbcTestEngines::Postgres();
    OdbcTestEngines::Exec("postgresql", AnsiString("drop database if exists ") + BazaWczytania);
    OdbcTestEngines::Exec("postgresql", AnsiString("create database ") + BazaWczytania +
                                            " encoding 'WIN1250' lc_collate 'C' lc_ctype 'C' template template0");
    {
        std::string polaczenie = OdbcTestEngines::ConnectString("postgresql");
        const std::string baza = ";DATABASE=" + pg.Database + ";";
        polaczenie.replace(polaczenie.find(baza), baza.size(), std::string(";DATABASE=") + BazaWczytania + ";");
        TMOdbcLink link(nullptr);
        link.OnGetConnectString = [polaczenie](TMOdbcLink*, AnsiString& ATekst, const AnsiString&, const AnsiString&,
                                               const AnsiString&, TMOdbcConnectOption&,
                                               SQLHWND&) { ATekst = polaczenie; };
        link.SetConnected(true);
        UtworzSchemat(&link, TKLVSilnik::Postgresql);
        TKLVLicznikiDemo liczniki;
        liczniki.Towary = 0;
        liczniki.Kontrahenci = 50;
        liczniki.Zamowienia = 0;
        WypelnijDanymiDemo(&link, TKLVSilnik::Postgresql, liczniki);
        const std::string n = std::to_string(towarow);
        link.ExecSQL(
            "insert into Towar (TowId, Kod, Nazwa, JmId, VatId, GrupaId, AsId, KatId, TypTowaru, CenaDet, CenaHurt, "
            "CenaEw, CenaZak, CenaNoc, CenaDod, WysylajNaSI, Aktywny, Zmiana, Skrot, KodSklepu, Opis1, Lokalizacja, "
            "ArtId, ProducentId, IleWZgrzewce, NajnizszaCenaDet) select g, 'T' || g, 'Towar ' || g, g % 2 + 1, "
            "g % 5 + 1, g % 2 + 1, g % 3 + 1, g % 2 + 1, 0, 1 + g % 10000 / 100.0, 1 + g % 9000 / 100.0, "
            "1 + g % 8000 / 100.0, 1 + g % 7000 / 100.0, 2 + g % 10000 / 100.0, 3 + g % 10000 / 100.0, 1, 1, "
            "timestamp '2026-01-01' + (g % 300) * interval '1 day', 'S' || g, 'K' || g, 'Opis ' || g % 100, "
            "'A-' || g % 20, g % 3 + 1, g % 50 + 2, 6, 1 + g % 10000 / 100.0 from generate_series(1, " +
                n + ") as g(i)",
            nullptr);
        // A warehouse in four holds none of a goods item, and one goods
        // item in 25 has a stock row without a quantity.
        link.ExecSQL(
            "insert into Istw (TowId, MagId, StanMag, BlokadaMag, CenaMag, StanMin, StanMax, RezerwacjaMag, Zmiana) "
            "select g, m, case when (g + m) % 25 = 0 then null else (g * m) % 100 + 0.5 end, 0, 1, 0, 100, 0, "
            "timestamp '2026-01-01' from generate_series(1, " +
                n + ") as g(i), generate_series(1, 3) as w(m) where (g + m) % 4 <> 0",
            nullptr);
    }
    const std::string plik = Folder() + "/polaczenia-wczytanie.ini";
    std::ofstream(plik) << "[Polaczenia]\nDomyslne=Wczytanie\n\n[Wczytanie]\nSilnik=postgresql\nSerwer=" +
                               SerwerPostgresql() + "\nPort=" + std::to_string(pg.Port) + "\nBaza=" + BazaWczytania +
                               "\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n";
    chmod(plik.c_str(), 0600);
    // The other benchmarks' sessions reconnect through their own file.
    const char* wczesniejszy = getenv("KELVORA_POLACZENIA");
    const std::string poprzedni = wczesniejszy ? wczesniejszy : "";
    setenv("KELVORA_POLACZENIA", plik.c_str(), 1);
    auto baza = std::make_unique<TKLVBazaDanych>(21, "bench", 0);
    baza->PolaczBezOkna("Wczytanie", "", true);
    if (wczesniejszy) setenv("KELVORA_POLACZENIA", poprzedni.c_str(), 1);
    else unsetenv("KELVORA_POLACZENIA");
    const auto Wykonaj = [&](const std::string& ASql) { baza->GetLink()->ExecSQL(ASql, nullptr); };
    const char* const tabele[] = {"Towar", "Istw"};
    // The server's autovacuum would gather the statistics while the rounds
    // run.
    for (const char* t : tabele) Wykonaj(std::string("alter table ") + t + " set (autovacuum_enabled = false)");
    bool zeStatystykami = false;
    const auto Statystyki = [&](bool AZ) {
        if (AZ == zeStatystykami) return;
        for (const char* t : tabele) {
            if (AZ) {
                Wykonaj(std::string("analyze ") + t);
                continue;
            }
            Wykonaj(std::string("delete from pg_statistic where starelid = '") + t + "'::regclass");
            Wykonaj(std::string("update pg_class set reltuples = -1, relpages = 0 where oid = '") + t + "'::regclass");
        }
        zeStatystykami = AZ;
    };
    bool podzapytanie = false;
    int odczytow = 0, przepisanych = 0;
    TMOdbcLink* link = baza->GetLink();
    const TKMLinkQueryEvent dalej = link->OnQuery;
    link->OnQuery = [&, dalej](TMCustomDBLink* L, AnsiString& ATekst, TMParams* P, TMQueryContext AKontekst,
                               const Exception* E) {
        if (AKontekst == qcBeforeOpen && ATekst.find(" from Towar t ") != std::string::npos) {
            ++odczytow;
            if (podzapytanie && NaStanZPodzapytania(ATekst)) ++przepisanych;
        }
        if (dalej) dalej(L, ATekst, P, AKontekst, E);
    };
    TKLVBuforTowarow bufor(baza.get());
    std::vector<double> ms[3];
    const auto Ladowanie = [&](const char* ANazwa, size_t ANr, bool AStatystyki, bool APodzapytanie) {
        return TBenchContender{
            ANazwa,
            [&, AStatystyki, APodzapytanie] {
                Statystyki(AStatystyki);
                podzapytanie = APodzapytanie;
                odczytow = przepisanych = 0;
            },
            [&, ANr] {
                const auto start = std::chrono::steady_clock::now();
                bufor.WczytajWszystkie();
                ms[ANr].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            },
            [&, APodzapytanie] {
                if (bufor.GetIlosc() != towarow) State.SkipWithError("the load did not hold every goods item");
                if (APodzapytanie && przepisanych != odczytow) State.SkipWithError("a portion kept the stock join");
            }};
    };
    for (auto _ : State) {
        for (auto& m : ms) m.clear();
        const std::vector<TBenchContender> zawodnicy = {
            Ladowanie("after analyze", 0, true, false),
            Ladowanie("a subquery per goods item, after analyze", 1, true, true),
            Ladowanie("without statistics", 2, false, false),
        };
        RunBenchRounds("a whole load of " + std::to_string(towarow) + " goods, postgresql", zawodnicy,
                       zawodnicy[0].Name, rundy, towarow, true);
        // The warm-up round's time is no median's.
        for (auto& m : ms) m.erase(m.begin());
        const double analyze = BenchMedian(ms[0]);
        State.counters["wzgledem_odczytu_per_towar"] = analyze / BenchMedian(ms[1]);
        State.counters["bez_statystyk_wzgledem_analyze"] = BenchMedian(ms[2]) / analyze;
        std::printf(
            "a whole load of %d goods, postgresql: %.2f s after analyze, %.2f s with a subquery per goods "
            "item, %.2f s without statistics\n",
            towarow, analyze / 1000, BenchMedian(ms[1]) / 1000, BenchMedian(ms[2]) / 1000);
    }
    link->OnQuery = dalej;
    baza.reset();
    OdbcTestEngines::Exec("postgresql", AnsiString("drop database if exists ") + BazaWczytania);
}

}  // namespace

BENCHMARK_CAPTURE(ImportWobecKlienta, sqlite, std::string("sqlite"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(ImportWobecKlienta, postgresql, std::string("postgresql"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(ImportTysiacaZamowien, sqlite, std::string("sqlite"))
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(ImportTysiacaZamowien, postgresql, std::string("postgresql"))
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(PustyImport, sqlite, std::string("sqlite"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(PustyImport, postgresql, std::string("postgresql"))->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_CAPTURE(JedenPlikWobecHistorii, sqlite, std::string("sqlite"))->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(JedenPlikWobecHistorii, postgresql, std::string("postgresql"))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_CAPTURE(JedenPlikWobecKontrahentow, postgresql, std::string("postgresql"))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_CAPTURE(JedenPlikBezStatystykTowarow, postgresql, std::string("postgresql"))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// One iteration without a count: its rounds take far longer than the
// library's least time, and a count would stand in the reported names.
BENCHMARK(WczytanieTowarow)
    ->Name("WczytanieTowarow/postgresql")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return BenchMain(argc, argv); }

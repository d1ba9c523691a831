// The dictionary export at size: the first run of a new exporter (no sent
// state: everything goes), the restart that loads the sent state, and the
// second run (nothing changed: nothing goes), over 10,000 and 100,000
// dictionary records (articles, units of measure, assortments in a tree) on
// SQLite and PostgreSQL; wall time and peak memory of each step. Then the
// change detection and the merge alone, in memory, at growing sent states,
// so that their cost per record shows whether it stays flat. Last the whole
// export of 10,000 and 100,000 goods in five shops, first and second run,
// and the first run against the same columns read in eight set-based
// queries over raw ODBC (every column bound as text, the peer, or bound in
// its native type) and through the library; and the goods module's block
// reads over ids of growing spacing, where a block turns from reading its
// range to listing its ids. The program's last line is the first export's
// ratio to the peer, per engine and size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/export/bench/OdczytWobecListyTowarow.h"
#include "exchange/export/bench/WstawianieWierszy.h"
#include "exchange/export/detail/PorownanieStanu_p.h"
#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMCustomDBLink.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/bench/BenchRounds.h"
#include "library/data/bench/DirectOdbc.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

using namespace eksporttest;

double Teraz() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Peak resident memory since the last reset, in MiB.
double SzczytPamieci() {
    std::ifstream Status("/proc/self/status");
    std::string Linia;
    while (std::getline(Status, Linia))
        if (Linia.rfind("VmHWM:", 0) == 0) return std::stod(Linia.substr(6)) / 1024.0;
    return 0;
}
// The heap that making the database left free goes back first, so that the
// peak after the reset is the measured step's own (the demo data of 1M goods
// leaves well over a gigabyte behind).
void ZerujSzczytPamieci() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
// Resident memory now, in MiB: what a peak after a reset starts from.
double PamiecTeraz() {
    std::ifstream Status("/proc/self/status");
    std::string Linia;
    while (std::getline(Status, Linia))
        if (Linia.rfind("VmRSS:", 0) == 0) return std::stod(Linia.substr(6)) / 1024.0;
    return 0;
}

using eksportbench::TWstawianie;

// The demo database with N more dictionary records: half articles, a
// quarter units, a quarter assortments (branches of ten with nine goods
// assortments each).
void BazaZRekordami(const std::string& Engine, int N) {
    NowaBazaDemo(Engine, 10);
    auto Link = OdbcTestEngines::NewConnectedLink(Engine);
    Link->StartTransaction();
    {
        TWstawianie Artykuly(Link.get(), "insert into Artykul (ArtId, Nazwa) values ");
        for (int i = 0; i < N / 2; ++i)
            Artykuly.Wiersz(std::to_string(1000 + i) + ", 'Artykul numer " + std::to_string(i) + "'");
        TWstawianie Jednostki(Link.get(), "insert into Jednostka (JmId, Nazwa, Precyzja) values ");
        for (int i = 0; i < N / 4; ++i)
            Jednostki.Wiersz(std::to_string(1000 + i) + ", 'j" + std::to_string(i) + "', " + std::to_string(i % 4));
        TWstawianie Asortymenty(Link.get(), "insert into Asortyment (AsId, Nazwa, NadAsId, KatId, Rodzaj) values ");
        for (int i = 0; i < N / 4; ++i) {
            const int Id = 1000 + i;
            const bool Galaz = i % 10 == 0;
            Asortymenty.Wiersz(std::to_string(Id) + ", 'as" + std::to_string(i) + "', " +
                               std::to_string(Galaz ? -1 : Id - i % 10) + ", -1, " + (Galaz ? "1" : "2"));
        }
    }
    Link->Commit();
}

// The first run of a new exporter, then a restart and the second run, each
// timed with its peak memory; the state file's size at the end.
void ZmierzDwaPrzebiegi(benchmark::State& State, TSesjaEksportu& Sesja) {
    ZerujSzczytPamieci();
    State.counters["przed_MiB"] = PamiecTeraz();
    double Start = Teraz();
    SklIntEksporter& Pierwszy = Sesja.NowyEksporter();
    if (!Pierwszy.WykonajEksport()) State.SkipWithError("the first run wrote nothing");
    State.counters["pierwszy_s"] = Teraz() - Start;
    State.counters["pierwszy_MiB"] = SzczytPamieci();

    ZerujSzczytPamieci();
    Start = Teraz();
    SklIntEksporter& Drugi = Sesja.NowyEksporter();
    State.counters["wczytanie_stanu_s"] = Teraz() - Start;
    Start = Teraz();
    if (Drugi.WykonajEksport()) State.SkipWithError("the second run wrote something");
    State.counters["drugi_s"] = Teraz() - Start;
    State.counters["drugi_MiB"] = SzczytPamieci();
    State.counters["stan_MiB"] = Tresc(Sesja.SciezkaStanu()).size() / 1048576.0;
}

void PrzebiegiEksportu(benchmark::State& State, const std::string& Engine) {
    const int N = static_cast<int>(State.range(0));
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    const std::string Katalog = Folder() + "/bench-" + Engine + "-" + std::to_string(N);
    for (auto _ : State) {
        State.PauseTiming();
        (void)!system(("rm -rf '" + Katalog + "'").c_str());
        mkdir(Katalog.c_str(), 0755);
        BazaZRekordami(Engine, N);
        TSesjaEksportu Sesja(Engine, Katalog);
        State.ResumeTiming();

        ZmierzDwaPrzebiegi(State, Sesja);
        SklIntEksporter& Drugi = *Sesja.Eksporter;
        State.counters["wyslane"] = Drugi.Wyslane.Artykuly.GetCount() + Drugi.Wyslane.Jednostki.GetCount() +
                                    Drugi.Wyslane.Asortymenty.GetCount();
    }
    (void)!system(("rm -rf '" + Katalog + "'").c_str());
}

// The demo database with N goods, each also in four more shops of the
// network (five in all) with a stock there.
void BazaZTowarami(const std::string& Engine, int N) {
    NowaBazaDemo(Engine, N);
    auto Link = OdbcTestEngines::NewConnectedLink(Engine);
    Link->StartTransaction();
    {
        TWstawianie Sklepy(Link.get(), "insert into Sklep (SklepId, NrSklepu, NrSeryjny) values ");
        for (int Sklep = 2; Sklep <= 5; ++Sklep)
            Sklepy.Wiersz(std::to_string(Sklep) + ", " + std::to_string(Sklep) + ", 'SER-" + std::to_string(Sklep) +
                          "'");
        Sklepy.Wyslij();
        TWstawianie Towary(Link.get(), "insert into SklepTowar (SklepId, SklepTowId, TowId) values ");
        TWstawianie Stany(Link.get(),
                          "insert into SklepIstw (SklepId, SklepTowId, MagId, StanMag, StanMin, StanMax, "
                          "RezerwacjaMag) values ");
        for (int Sklep = 2; Sklep <= 5; ++Sklep) {
            for (int Id = 1; Id <= N; ++Id) {
                const std::string S = std::to_string(Sklep), T = std::to_string(Id);
                Towary.Wiersz(S + ", " + T + ", " + T);
                Stany.Wiersz(S + ", " + T + ", 1, " + std::to_string(Id % 17) + ", 0, 50, 0");
            }
        }
    }
    Link->Commit();
    // Fresh tables have no statistics until the server's autovacuum comes
    // round, so PostgreSQL would plan the stock read as if the tables were
    // empty (and spill its aggregate) on both sides; a database in use has
    // them.
    if (Engine == "postgresql") Link->ExecSQL("analyze", nullptr);
}

// The whole export of a database of N goods in five shops: the first run
// sends every list, the second (after a restart) nothing.
void PrzebiegiEksportuTowarow(benchmark::State& State, const std::string& Engine) {
    const int N = static_cast<int>(State.range(0));
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    const std::string Katalog = Folder() + "/bench-towary-" + Engine + "-" + std::to_string(N);
    for (auto _ : State) {
        State.PauseTiming();
        (void)!system(("rm -rf '" + Katalog + "'").c_str());
        mkdir(Katalog.c_str(), 0755);
        BazaZTowarami(Engine, N);
        TSesjaEksportu Sesja(Engine, Katalog);
        State.ResumeTiming();

        ZmierzDwaPrzebiegi(State, Sesja);
        SklIntEksporter& Drugi = *Sesja.Eksporter;
        State.counters["towary_wyslane"] = Drugi.WyslaneTowary.GetCount();
    }
    // KLV_BENCH_ZOSTAW_PLIKI names a folder the run's files are copied to,
    // so that the list files of two builds can be compared byte for byte.
    if (const char* Zostaw = getenv("KLV_BENCH_ZOSTAW_PLIKI"))
        (void)!system(("cp -a '" + Katalog + "' '" + Zostaw + "/'").c_str());
    (void)!system(("rm -rf '" + Katalog + "'").c_str());
}

// The same columns the goods list reads, for all goods at once, in eight
// joined queries through the same driver: what the engine costs when the
// reads are set-based. Every cell is read as the list's writer reads it.
const char* const Zapytania[] = {
    "select * from Towar order by TowId",
    "select TowId, Kod, Ilosc, Skrot, PoziomCen, PrefPlu from TowKod order by TowId, Nr",
    "select D.TowId, D.KontrId, K.Nazwa from TowDostawca D left join Kontrahent K on K.KontrId = D.KontrId "
    "order by D.TowId, D.Nr",
    "select TowId, ParamId, Wartosc from TowParametr order by TowId",
    "select TowId, ParamWBId, Tekst from TowWartoscWB order by TowId, ParamWBId",
    "select TowId, Nr, Nazwa, Rozszerzenie from TowZdjecie order by TowId, Nr",
    "select T.TowId, P.ParId, P.WartDom from Towar T join KategoriaParametr P on P.KatId = T.KatId "
    "order by T.TowId, P.Kolejnosc",
    "select S.NrSklepu, ST.TowId, sum(SI.StanMag) as StanMag, sum(SI.StanMin) as StanMin, sum(SI.StanMax) as "
    "StanMax, sum(SI.RezerwacjaMag) as RezerwacjaMag from SklepTowar ST, SklepIstw SI, Sklep S, Towar T "
    "where ST.SklepTowId = SI.SklepTowId and ST.SklepId = SI.SklepId and ST.SklepId = S.SklepId and "
    "T.TowId = ST.TowId group by S.NrSklepu, ST.TowId order by S.NrSklepu, ST.TowId",
};

void OsiemZapytanZbiorczych(TMCustomDBLink* Link) {
    size_t Bajty = 0;
    for (const char* Sql : Zapytania) {
        TKMQuery Q(nullptr);
        Q.SetLink(Link);
        Q.SetForwardOnly(true);
        Q.GetSQL()->SetText(Sql);
        Q.Open();
        const int Kolumny = Q.GetFieldCount();
        for (; !Q.GetEof(); Q.Next())
            for (int i = 0; i < Kolumny; ++i) Bajty += Q.GetFields()->GetFields(i)->GetAsString().size();
    }
    benchmark::DoNotOptimize(Bajty);
}

// The same eight queries straight over ODBC in 64-row blocks, the columns
// bound with their native types, every cell read as text as above.
void OsiemZapytanPrzezOdbc(SQLHDBC Dbc, TMOdbcTextCoding Kodowanie) {
    size_t Bajty = 0;
    for (const char* Sql : Zapytania)
        DirectOdbcWalk(Dbc, OdbcEncodeText(Sql, Kodowanie), 64,
                       [&](const std::vector<std::unique_ptr<TMOdbcCells>>& Komorki, int r) {
                           for (const auto& k : Komorki)
                               if (!k->IsNull(r)) Bajty += k->GetString(r, Kodowanie).size();
                       });
    benchmark::DoNotOptimize(Bajty);
}

// The same again with every column bound as text, so that the driver hands
// over its own text of every value and nothing is converted after the
// fetch but the texts' coding: the fastest a program of its own reads the
// same columns, and the export's peer.
void OsiemZapytanJakoTekst(SQLHDBC Dbc, TMOdbcTextCoding Kodowanie) {
    size_t Bajty = 0;
    for (const char* Sql : Zapytania)
        DirectOdbcTextWalk(Dbc, OdbcEncodeText(Sql, Kodowanie), 64,
                           [&](const std::vector<TDirectTextColumn>& Kolumny, int r) {
                               for (const auto& k : Kolumny)
                                   if (!k.IsNull(r)) Bajty += OdbcDecodeText(k.Text(r), Kodowanie).size();
                           });
    benchmark::DoNotOptimize(Bajty);
}

// The last line names the peer once and then each export measured in the
// run (the engines and sizes the command line chose), in their order.
void DopiszDoOstatniejLinii(const std::string& Peer, const std::string& Co, const TBenchSpread& Stosunek) {
    std::string& Linia = BenchLastLine();
    if (Linia.empty()) Linia = BenchPeerLine(Peer, Co, Stosunek);
    else Linia += "; " + Co + ": " + BenchRatioText(Stosunek);
}

// The first export of N goods in five shops (no sent state: every goods
// item goes) against the eight queries over raw ODBC, every column bound as
// text (the baseline) and bound with its native type, and through the
// library's query class (the second ratio), in interleaved rounds after a
// warm-up (KLV_BENCH_RUNDY, 5 by default), with the CPU time of each run
// beside the wall clock; after the rounds the peer's reads are checked
// against the list file the export's last run wrote, and the export's
// ratio to the peer goes into the program's last line.
void PierwszyEksportWobecZapytanZbiorczych(benchmark::State& State, const std::string& Engine) {
    const int N = static_cast<int>(State.range(0));
    const int Rundy = getenv("KLV_BENCH_RUNDY") ? std::atoi(getenv("KLV_BENCH_RUNDY")) : 5;
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    const std::string Katalog = Folder() + "/bench-zbiorcze-" + Engine + "-" + std::to_string(N);
    for (auto _ : State) {
        (void)!system(("rm -rf '" + Katalog + "'").c_str());
        mkdir(Katalog.c_str(), 0755);
        BazaZTowarami(Engine, N);
        TSesjaEksportu Sesja(Engine, Katalog);
        auto Link = OdbcTestEngines::NewConnectedLink(Engine);
        int Towary = 0;
        // The statements the first export sends through the session's link,
        // counted as the link hands them to the driver.
        int Instrukcje = 0;
        TMOdbcLink* LinkSesji = Sesja.Baza->GetLink();
        const auto Poprzedni = LinkSesji->OnQuery;
        LinkSesji->OnQuery = [&](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext AContext,
                                 const Exception* E) {
            if (Poprzedni) Poprzedni(L, AText, P, AContext, E);
            if (AContext == qcBeforeExecute || AContext == qcBeforeOpen) ++Instrukcje;
        };
        TDirectConnection Bezposrednie(Engine);
        const TMOdbcTextCoding Kodowanie = Link->GetStatementCoding();
        std::vector<TBenchContender> Zawodnicy = {
            {"8 queries, raw ODBC, bound as text", nullptr,
             [&] { OsiemZapytanJakoTekst(Bezposrednie.Dbc(), Kodowanie); }, nullptr},
            {"8 queries, raw ODBC, native types", nullptr,
             [&] { OsiemZapytanPrzezOdbc(Bezposrednie.Dbc(), Kodowanie); }, nullptr},
            {"8 set-based queries", nullptr, [&] { OsiemZapytanZbiorczych(Link.get()); }, nullptr},
            {"first export",
             [&] {
                 (void)!system(("rm -f '" + Sesja.SciezkaStanu() + "' '" + Sesja.Konfig.KatExportu + "'/*").c_str());
                 Sesja.NowyEksporter();
             },
             [&] {
                 Instrukcje = 0;
                 if (!Sesja.Eksporter->WykonajEksport()) State.SkipWithError("the first run wrote nothing");
             },
             [&] { Towary = Sesja.Eksporter->WyslaneTowary.GetCount(); }},
        };
        std::vector<TBenchSpread> Rozrzuty;
        RunBenchRounds("first export of " + std::to_string(N) + " goods in five shops, " + Engine, Zawodnicy,
                       Zawodnicy[0].Name, Rundy, N, true, "8 set-based queries", nullptr, &Rozrzuty);
        LinkSesji->OnQuery = Poprzedni;
        std::printf("  the first export's statements: %d, %.4f per goods item\n", Instrukcje,
                    static_cast<double>(Instrukcje) / N);
        // The peer reads what the export wrote: the last run's list file
        // against the peer's reads of the same columns.
        const std::string Niezgodnosc =
            eksportbench::NiezgodnoscZListaTowarow(Bezposrednie.Dbc(), Kodowanie, Zapytania[0], Zapytania[1],
                                                   Zapytania[7], eksporttest::Pliki(Sesja.Konfig.KatExportu));
        // A peer that read something else gives no ratio.
        if (!Niezgodnosc.empty())
            State.SkipWithError(("the peer's reads differ from the list file: " + Niezgodnosc).c_str());
        else
            DopiszDoOstatniejLinii(Zawodnicy[0].Name, "first export of " + std::to_string(N) + " goods, " + Engine,
                                   Rozrzuty.back());
        State.counters["towary_wyslane"] = Towary;
    }
    (void)!system(("rm -rf '" + Katalog + "'").c_str());
}

// The goods module reading 20,000 announced goods (row and codes) out of
// 100,000, their ids spaced 1 to 4 apart: a block reads its range alone
// while the range holds fewer than nine ids per eight of the block, and
// lists its ids beyond. The cost per goods item on either side of that
// bound shows whether it is placed where the two forms cost the same.
void OdczytBlokowWedlugOdstepu(benchmark::State& State, const std::string& Engine) {
    const int Rundy = getenv("KLV_BENCH_RUNDY") ? std::atoi(getenv("KLV_BENCH_RUNDY")) : 5;
    constexpr int Czytane = 20000;
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    const std::string Katalog = Folder() + "/bench-odstepy-" + Engine;
    for (auto _ : State) {
        (void)!system(("rm -rf '" + Katalog + "'").c_str());
        mkdir(Katalog.c_str(), 0755);
        BazaZTowarami(Engine, 100000);
        TSesjaEksportu Sesja(Engine, Katalog);
        std::vector<TBenchContender> Zawodnicy;
        for (const double Odstep : {1.0, 1.1, 1.2, 1.3, 1.5, 2.1, 4.0}) {
            std::vector<int> Idsy;
            for (int i = 0; i < Czytane; ++i) Idsy.push_back(1 + static_cast<int>(i * Odstep));
            char Nazwa[64];
            std::snprintf(Nazwa, sizeof Nazwa, "ids %.1f apart", Odstep);
            Zawodnicy.push_back({Nazwa, nullptr,
                                 [&Sesja, Idsy] {
                                     TDmKLVTowar Towar(nullptr, Sesja.Wykazy.get());
                                     Towar.ZapowiedzOdczyty(Idsy);
                                     int Kody = 0;
                                     for (const int Id : Idsy) {
                                         Towar.Odczytaj(Id);
                                         Kody += Towar.GetIloscKodowDodatkowych();
                                     }
                                     benchmark::DoNotOptimize(Kody);
                                 },
                                 nullptr});
        }
        RunBenchRounds("the goods module's block reads by the spacing of the ids, " + Engine, Zawodnicy,
                       "ids 1.0 apart", Rundy, Czytane);
    }
    (void)!system(("rm -rf '" + Katalog + "'").c_str());
}

// The change detection and the merge of one kind, in memory. Scenarios:
// 0 everything new (empty sent state), 1 nothing changed, 2 every tenth
// record changed, 3 everything removed from the database.
void PorownanieIScalanie(benchmark::State& State) {
    const int N = static_cast<int>(State.range(0));
    const int Scenariusz = static_cast<int>(State.range(1));
    SkIntKLVKonfig Konfig;
    SklIntEksporter E(nullptr, &Konfig, nullptr, nullptr, nullptr, nullptr);
    auto Rekord = [](int Id, bool Zmieniony) {
        return std::make_unique<DaneJednostki>(Id, false, Zmieniony ? "inna" : "szt", Id % 4);
    };
    for (auto _ : State) {
        State.PauseTiming();
        E.Wyslane.Jednostki.Zwolnij();
        E.Biezace.Jednostki.Zwolnij();
        for (int Id = 0; Scenariusz != 0 && Id < N; ++Id) E.Wyslane.Jednostki.Dodaj(Id, Rekord(Id, false));
        for (int Id = 0; Scenariusz != 3 && Id < N; ++Id)
            E.Biezace.Jednostki.Dodaj(Id, Rekord(Id, Scenariusz == 2 && Id % 10 == 0));
        State.ResumeTiming();
        E.PorownajZeStanem(E.Biezace.Jednostki, E.Wyslane.Jednostki);
        if (!E.Biezace.Jednostki.GetIsEmpty()) E.AktualizujStan(E.Biezace.Jednostki, E.Wyslane.Jednostki);
        benchmark::DoNotOptimize(E.Wyslane.Jednostki.GetCount());
    }
    // Seconds per record of the detection and the merge together: flat
    // across the sizes means linear growth.
    State.counters["na_rekord"] =
        benchmark::Counter(N, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The numbers of goods the whole export runs at: 10,000 and 100,000, or
// those KLV_BENCH_TOWARY lists (comma-separated), e.g. 1000000 for a
// wholesaler's largest database, which takes minutes to generate.
void RozmiaryEksportuTowarow(benchmark::internal::Benchmark* B) {
    const char* Lista = getenv("KLV_BENCH_TOWARY");
    if (!Lista || !*Lista) {
        B->Arg(10000)->Arg(100000);
        return;
    }
    for (const char* p = Lista; *p;) {
        char* Koniec = nullptr;
        const long N = std::strtol(p, &Koniec, 10);
        if (Koniec == p) break;
        if (N > 0) B->Arg(N);
        p = *Koniec == ',' ? Koniec + 1 : Koniec;
    }
}

}  // namespace

BENCHMARK_CAPTURE(PrzebiegiEksportu, sqlite, std::string("sqlite"))
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PrzebiegiEksportu, postgresql, std::string("postgresql"))
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PrzebiegiEksportuTowarow, sqlite, std::string("sqlite"))
    ->Apply(RozmiaryEksportuTowarow)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PrzebiegiEksportuTowarow, postgresql, std::string("postgresql"))
    ->Apply(RozmiaryEksportuTowarow)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PierwszyEksportWobecZapytanZbiorczych, sqlite, std::string("sqlite"))
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PierwszyEksportWobecZapytanZbiorczych, postgresql, std::string("postgresql"))
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OdczytBlokowWedlugOdstepu, sqlite, std::string("sqlite"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OdczytBlokowWedlugOdstepu, postgresql, std::string("postgresql"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PorownanieIScalanie)
    ->ArgsProduct({{1000, 10000, 100000, 300000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return BenchMain(argc, argv); }

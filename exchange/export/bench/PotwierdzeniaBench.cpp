// Gathering the order confirmations over 100,000 web-shop orders on
// PostgreSQL: every order bound to its shop copy with two positions, of
// which none, 1,000 or 10,000 changed status since their last confirmation
// (new ones, so their ordered positions are read). One iteration is one
// gathering: the binding query, the selection with its correlated
// sub-selects, and the positions of the orders it finds.
//
// GatheringAgainstRawOdbc runs the gathering of 10,000 changed orders
// against the same statements over raw ODBC in 64-row blocks, every value
// read (the texts the gathering ran, recorded from one gathering before the
// rounds), in interleaved rounds after a warm-up; the last line is the
// gathering's ratio to that peer.
#include <benchmark/benchmark.h>

#include "exchange/export/bench/WstawianieWierszy.h"
#include "exchange/export/tests/PotwierdzeniaTestSupport.h"
#include "library/data/TMCustomDBLink.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/TMParams.h"
#include "library/data/bench/BenchRounds.h"
#include "library/data/bench/DirectOdbc.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

using namespace potwierdzeniatest;

constexpr int Zamowien = 100000;

using eksportbench::TWstawianie;

void BazaZamowien(const std::string& Engine) {
    NowaBazaDemo(Engine, 100);
    auto link = OdbcTestEngines::NewConnectedLink(Engine);
    link->StartTransaction();
    {
        TWstawianie dok(link.get(),
                        "insert into Dok (DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, UzId, "
                        "Opcja1, Opcja2, Opcja3, Param1, Aktywny, Zmiana) values ");
        TWstawianie kopia(link.get(),
                          "insert into SklepDok (SklepId, SklepDokId, DokId, TypDok, NrDok, Data, DataDod, "
                          "DataPom, KontrId, Opcja1, Opcja2, Param1, Zmiana) values ");
        TWstawianie poz(link.get(),
                        "insert into SklepPozDok (SklepId, SklepDokId, Kolejnosc, SklepTowId, IloscPlus, "
                        "IloscMinus, IleWZgrzewce) values ");
        TWstawianie tekst(link.get(), "insert into SklepTekstDok (SklepId, SklepDokId, Znaczenie, Tekst) values ");
        for (int i = 1; i <= Zamowien; ++i) {
            const std::string id = std::to_string(i);
            dok.Wiersz(id + ", 49, 'ZS/" + id +
                       "/2024', '2024-01-02 10:00:00', '2024-01-02 10:00:00', "
                       "'2024-01-03 10:00:00', 2, 1, 0, 1, 0, " +
                       id + ", 1, '2024-01-02 10:00:00'");
            kopia.Wiersz("1, " + id + ", " + id + ", 49, 'ZO/" + id +
                         "/2024', '2024-01-02 10:00:00', "
                         "'2024-01-02 10:00:00', '2024-01-03 10:00:00', 2, 0, 1, " +
                         id + ", '2024-01-04 08:00:00'");
            poz.Wiersz("1, " + id + ", 1, " + std::to_string(i % 100 + 1) + ", 2, 0, 1");
            poz.Wiersz("1, " + id + ", 2, " + std::to_string((i * 7) % 100 + 1) + ", 1.5, 0, 0");
            if (i % 3 == 0) tekst.Wiersz("1, " + id + ", 17, 'komentarz " + id + "'");
        }
    }
    link->Commit();
    link->ExecSQL("analyze", nullptr);
}

void PrzygotujBaze() {
    static bool Gotowa = false;
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    if (!Gotowa) {
        BazaZamowien("postgresql");
        Gotowa = true;
    }
}

// The bench's export folder, made when missing.
std::string KatalogBench() {
    const std::string katalog = Folder() + "/bench";
    mkdir(katalog.c_str(), 0755);
    return katalog;
}

// The session set to send confirmations, with the first orders marked as
// changed since the last export and the goods read into the buffer.
void OznaczZmienione(TSesjaEksportu& sesja, int zmienionych) {
    sesja.Konfig.WykonujImport = true;
    sesja.Konfig.RodzWysPotw = 2;
    sesja.Exec("update Dok set Opcja3 = 0");
    if (zmienionych > 0) sesja.Exec("update Dok set Opcja3 = -1 where DokId <= " + std::to_string(zmienionych));
    sesja.Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
}

void BM_ZbieraniePotwierdzen(benchmark::State& State) {
    PrzygotujBaze();
    TSesjaEksportu sesja("postgresql", KatalogBench());
    OznaczZmienione(sesja, static_cast<int>(State.range(0)));
    SklIntEksporter& eksporter = sesja.NowyEksporter();
    size_t znalezionych = 0;
    for (auto _ : State) {
        MapaPotwierdzen potwierdzenia;
        eksporter.PrzygotujPotwierdzenia(potwierdzenia);
        znalezionych = potwierdzenia.size();
        benchmark::DoNotOptimize(potwierdzenia);
    }
    State.counters["potwierdzen"] = static_cast<double>(znalezionych);
    State.counters["zamowien"] = Zamowien;
}
// The binding step alone: the copies are all bound, so this is the cost of
// finding that out over the 100,000 orders.
void BM_PowiazanieReplik(benchmark::State& State) {
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    TSesjaEksportu sesja("postgresql", KatalogBench());
    SklIntEksporter& eksporter = sesja.NowyEksporter();
    for (auto _ : State) {
        TKMQuery q(nullptr);
        sesja.Baza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        eksporter.PowiazReplikiZamowien(&q);
    }
}

void GatheringAgainstRawOdbc(benchmark::State& State) {
    constexpr int Zmienionych = 10000;
    PrzygotujBaze();
    TSesjaEksportu sesja("postgresql", KatalogBench());
    OznaczZmienione(sesja, Zmienionych);
    SklIntEksporter& eksporter = sesja.NowyEksporter();
    // The texts of one gathering as they ran, adapted to the engine.
    TMOdbcLink* link = sesja.Baza->GetLink();
    const auto poprzedni = link->OnQuery;
    std::vector<std::string> instrukcje;
    int zParametrami = 0;
    link->OnQuery = [&](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext AContext,
                        const Exception* E) {
        if (poprzedni) poprzedni(L, AText, P, AContext, E);
        if (AContext == qcOpenSuccess) {
            instrukcje.push_back(AText.c_str());
            if (P && P->Count() > 0) ++zParametrami;
        }
    };
    {
        MapaPotwierdzen potwierdzenia;
        eksporter.PrzygotujPotwierdzenia(potwierdzenia);
    }
    link->OnQuery = poprzedni;
    if (instrukcje.empty() || zParametrami > 0)
        return State.SkipWithError("the gathering ran no statement, or one with parameters");
    TDirectConnection bezposrednie("postgresql");
    const TMOdbcTextCoding kodowanie = link->GetStatementCoding();
    size_t znalezionych = 0, wierszy = 0;
    const std::vector<TBenchContender> zawodnicy = {
        {"same statements, raw ODBC, 64 rows", nullptr,
         [&] {
             wierszy = 0;
             size_t bajty = 0;
             for (const std::string& sql : instrukcje)
                 DirectOdbcWalk(bezposrednie.Dbc(), OdbcEncodeText(sql.c_str(), kodowanie), 64,
                                [&](const std::vector<std::unique_ptr<TMOdbcCells>>& komorki, int r) {
                                    ++wierszy;
                                    for (const auto& k : komorki)
                                        if (!k->IsNull(r)) bajty += k->GetString(r, kodowanie).size();
                                });
             benchmark::DoNotOptimize(bajty);
         },
         nullptr},
        {"PrzygotujPotwierdzenia", nullptr,
         [&] {
             MapaPotwierdzen potwierdzenia;
             eksporter.PrzygotujPotwierdzenia(potwierdzenia);
             znalezionych = potwierdzenia.size();
         },
         nullptr},
    };
    for (auto _ : State) {
        std::vector<TBenchSpread> stosunki;
        RunBenchRounds("gathering 10,000 confirmations of 100,000 orders, PostgreSQL (" +
                           std::to_string(instrukcje.size()) + " statements)",
                       zawodnicy, zawodnicy[0].Name, 5, Zmienionych, true, "", nullptr, &stosunki);
        if (znalezionych != static_cast<size_t>(Zmienionych) || wierszy < znalezionych)
            State.SkipWithError("the gathering or its peer found fewer orders");
        State.counters["instrukcje"] = static_cast<double>(instrukcje.size());
        State.counters["wiersze_peera"] = static_cast<double>(wierszy);
        BenchLastLine() = BenchPeerLine(zawodnicy[0].Name, "gathering 10,000 confirmations, PostgreSQL", stosunki[1]);
    }
}

BENCHMARK(BM_ZbieraniePotwierdzen)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PowiazanieReplik)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GatheringAgainstRawOdbc)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }

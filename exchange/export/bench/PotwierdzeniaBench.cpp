// Gathering the order confirmations over 100,000 web-shop orders on
// PostgreSQL: every order bound to its shop copy with two positions, of
// which none, 1,000 or 10,000 changed status since their last confirmation
// (new ones, so their ordered positions are read). One iteration is one
// gathering: the binding query, the selection with its correlated
// sub-selects, and the positions of the orders it finds.
#include <benchmark/benchmark.h>

#include "exchange/export/bench/WstawianieWierszy.h"
#include "exchange/export/tests/PotwierdzeniaTestSupport.h"
#include "library/data/TMCustomDBLink.h"
#include "outside/business/TDmKLVWDWykazy.h"

namespace {

using namespace potwierdzeniatest;

constexpr int Zamowien = 100000;

using eksportbench::TWstawianie;

void BazaZamowien(const std::string& Engine) {
    NowaBazaDemo(Engine, 100);
    auto Link = OdbcTestEngines::NewConnectedLink(Engine);
    Link->StartTransaction();
    {
        TWstawianie Dok(Link.get(),
                        "insert into Dok (DokId, TypDok, NrDok, Data, DataDod, DataPom, KontrId, UzId, "
                        "Opcja1, Opcja2, Opcja3, Param1, Aktywny, Zmiana) values ");
        TWstawianie Kopia(Link.get(),
                          "insert into SklepDok (SklepId, SklepDokId, DokId, TypDok, NrDok, Data, DataDod, "
                          "DataPom, KontrId, Opcja1, Opcja2, Param1, Zmiana) values ");
        TWstawianie Poz(Link.get(),
                        "insert into SklepPozDok (SklepId, SklepDokId, Kolejnosc, SklepTowId, IloscPlus, "
                        "IloscMinus, IleWZgrzewce) values ");
        TWstawianie Tekst(Link.get(), "insert into SklepTekstDok (SklepId, SklepDokId, Znaczenie, Tekst) values ");
        for (int i = 1; i <= Zamowien; ++i) {
            const std::string Id = std::to_string(i);
            Dok.Wiersz(Id + ", 49, 'ZS/" + Id +
                       "/2024', '2024-01-02 10:00:00', '2024-01-02 10:00:00', "
                       "'2024-01-03 10:00:00', 2, 1, 0, 1, 0, " +
                       Id + ", 1, '2024-01-02 10:00:00'");
            Kopia.Wiersz("1, " + Id + ", " + Id + ", 49, 'ZO/" + Id +
                         "/2024', '2024-01-02 10:00:00', "
                         "'2024-01-02 10:00:00', '2024-01-03 10:00:00', 2, 0, 1, " +
                         Id + ", '2024-01-04 08:00:00'");
            Poz.Wiersz("1, " + Id + ", 1, " + std::to_string(i % 100 + 1) + ", 2, 0, 1");
            Poz.Wiersz("1, " + Id + ", 2, " + std::to_string((i * 7) % 100 + 1) + ", 1.5, 0, 0");
            if (i % 3 == 0) Tekst.Wiersz("1, " + Id + ", 17, 'komentarz " + Id + "'");
        }
    }
    Link->Commit();
    Link->ExecSQL("analyze", nullptr);
}

void BM_ZbieraniePotwierdzen(benchmark::State& State) {
    static bool Gotowa = false;
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    if (!Gotowa) {
        BazaZamowien("postgresql");
        Gotowa = true;
    }
    const std::string Katalog = Folder() + "/bench";
    mkdir(Katalog.c_str(), 0755);
    TSesjaEksportu Sesja("postgresql", Katalog);
    Sesja.Konfig.WykonujImport = true;
    Sesja.Konfig.RodzWysPotw = 2;
    const int Zmienionych = static_cast<int>(State.range(0));
    Sesja.Exec("update Dok set Opcja3 = 0");
    if (Zmienionych > 0) Sesja.Exec("update Dok set Opcja3 = -1 where DokId <= " + std::to_string(Zmienionych));
    Sesja.Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    SklIntEksporter& Eksporter = Sesja.NowyEksporter();
    size_t Znalezionych = 0;
    for (auto _ : State) {
        MapaPotwierdzen Potwierdzenia;
        Eksporter.PrzygotujPotwierdzenia(Potwierdzenia);
        Znalezionych = Potwierdzenia.size();
        benchmark::DoNotOptimize(Potwierdzenia);
    }
    State.counters["potwierdzen"] = static_cast<double>(Znalezionych);
    State.counters["zamowien"] = Zamowien;
}
// The binding step alone: the copies are all bound, so this is the cost of
// finding that out over the 100,000 orders.
void BM_PowiazanieReplik(benchmark::State& State) {
    setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
    const std::string Katalog = Folder() + "/bench";
    mkdir(Katalog.c_str(), 0755);
    TSesjaEksportu Sesja("postgresql", Katalog);
    SklIntEksporter& Eksporter = Sesja.NowyEksporter();
    for (auto _ : State) {
        TKMQuery Q(nullptr);
        Sesja.Baza->PowiazQuery(&Q);
        Q.SetForwardOnly(true);
        Eksporter.PowiazReplikiZamowien(&Q);
    }
}

BENCHMARK(BM_ZbieraniePotwierdzen)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PowiazanieReplik)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

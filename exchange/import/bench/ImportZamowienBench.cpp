// The order import's throughput: runs that import 1,000 orders of 20
// positions each (ten files of 100 orders) into a retail database of 100,000
// goods and 50,000 customers, and runs that find no order file, on SQLite
// and on a self-started PostgreSQL.
//
//   ImportZamowienBench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/SklIntImporter.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace {

constexpr int Towary = 100000;
constexpr int Kontrahenci = 50000;
constexpr int Pliki = 10;
constexpr int ZamowienWPliku = 100;
constexpr int Pozycji = 20;

std::string Folder() {
    static const std::string folder = [] {
        char wzor[] = "/tmp/feldgate-bench-XXXXXX";
        return std::string(mkdtemp(wzor));
    }();
    return folder;
}

// One connected session per engine on a database filled once.
struct TSrodowisko {
    std::unique_ptr<TKLVBazaDanych> Baza;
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
        wpis += "Silnik=postgresql\nSerwer=" + pg.Host + "\nPort=" + std::to_string(pg.Port) + "\nBaza=" + pg.Database +
                "\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n";
    }
    std::ofstream(plik) << wpis;
    chmod(plik.c_str(), 0600);
    setenv("KELVORA_POLACZENIA", plik.c_str(), 1);
    s->Baza = std::make_unique<TKLVBazaDanych>(21, "bench", 0);
    s->Baza->PolaczBezOkna("Bench", "", true);
    s->Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, &s->Biblioteki, s->Baza.get(), nullptr);
    s->Wykazy->WczytajKonfiguracje();
    s->Konfig.Wczytaj(s->Wykazy.get());
    s->KatalogImportu = Folder() + "/import-" + Silnik;
    std::filesystem::create_directories(s->KatalogImportu);
    s->Konfig.KatImportu = s->KatalogImportu;
    s->Konfig.KopiaDoArchiwum = false;
    s->Konfig.PolskieZnaki = KLV_ZNAKI_UTF8;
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

void ImportTysiacaZamowien(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    for (auto _ : State) {
        State.PauseTiming();
        PolozPliki(s);
        State.ResumeTiming();
        s.Importer->WykonajImport();
        if (s.Importer->ZapisaneZamowienia() != Pliki * ZamowienWPliku) State.SkipWithError("orders were refused");
    }
    State.counters["zamowienia/s"] = benchmark::Counter(
        static_cast<double>(Pliki * ZamowienWPliku) * State.iterations(), benchmark::Counter::kIsRate);
}

void PustyImport(benchmark::State& State, const std::string& Silnik) {
    TSrodowisko& s = Srodowisko(Silnik);
    for (auto _ : State) s.Importer->WykonajImport();
}

}  // namespace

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

BENCHMARK_MAIN();

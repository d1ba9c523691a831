// A whole invoice printed to PDF through its template and the PDF library:
// 500 against 5,000 positions (the pages grow with the positions, the time
// must grow no faster), with the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/WzoryDokumentowTestSupport.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"

namespace {

using namespace eksporttest;

struct TStanowisko {
    std::unique_ptr<TSesjaEksportu> Sesja;
    std::string Katalog;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
};

TStanowisko& Stanowisko() {
    static std::unique_ptr<TStanowisko> s = [] {
        auto st = std::make_unique<TStanowisko>();
        setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
        NowaBazaDemo("sqlite", 20);
        st->Katalog = CzystyKatalog("bench-pdf");
        st->Sesja = std::make_unique<TSesjaEksportu>("sqlite", st->Katalog);
        st->Sesja->Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        TFmKLVWydrukDok::UstawKatalogProgramu(st->Katalog);
        std::filesystem::create_directories(st->Katalog + "/Dokumenty");
        std::filesystem::create_directories(st->Katalog + "/pdf");
        wydruktest::ZapiszWzoryDokumentow(st->Katalog + "/Dokumenty");
        st->Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        st->Pdf.PodlaczDrukarke(st->Sesja->Wykazy->GetDmDrukarka()->Printer, "Bench");
        return st;
    }();
    return *s;
}

std::unique_ptr<TDmKLVDokument> Faktura(int APozycji) {
    auto dok = std::make_unique<TDmKLVDokument>(nullptr, Stanowisko().Sesja->Wykazy.get());
    dok->OtworzNowy();
    dok->SetTypDok(33);
    dok->SetNrDok("FV/1/2026");
    for (int i = 0; i < APozycji; ++i) {
        TDmKLVPozycjeDok* p = dok->GetPozycje();
        p->Dodaj(i % 20 + 1);
        p->Biezaca().Stawka = 2300;
        p->Biezaca().VatId = 1;
        p->UstawJakFakture(10 + i % 7, 1 + i % 3, 5, 0, 0);
    }
    return dok;
}

void BM_FakturaDoPdf(benchmark::State& State) {
    const int pozycji = static_cast<int>(State.range(0));
    auto dok = Faktura(pozycji);
    const AnsiString katalog = Stanowisko().Katalog + "/pdf";
    for (auto _ : State) {
        const AnsiString plik = TDmKLVWydrukDok::Wydrukuj(dok.get(), false, TDmKLVWydrukDok::TrybPdfDoPliku, nullptr,
                                                          nullptr, katalog, "bench", true, nullptr);
        State.PauseTiming();
        std::filesystem::remove(plik);
        State.ResumeTiming();
    }
    rusage uzycie{};
    getrusage(RUSAGE_SELF, &uzycie);
    State.counters["SzczytPamieciMiB"] = static_cast<double>(uzycie.ru_maxrss) / 1024.0;
    State.SetItemsProcessed(State.iterations() * pozycji);
}
BENCHMARK(BM_FakturaDoPdf)->Arg(500)->Arg(5000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

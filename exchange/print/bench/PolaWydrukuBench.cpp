// The print field resolvers' costs: a position sum (type 13) over 500 and
// over 5,000 printed positions, which must grow linearly (the expression is
// parsed once, only its names are resolved again per position), and the
// expansion of a 300-field template, per field.
#include <benchmark/benchmark.h>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"

namespace {

using namespace eksporttest;

// One session on the demo database, its goods in the buffer.
TSesjaEksportu& Sesja() {
    static std::unique_ptr<TSesjaEksportu> sesja = [] {
        setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
        NowaBazaDemo("sqlite", 20);
        auto s = std::make_unique<TSesjaEksportu>("sqlite", CzystyKatalog("bench"));
        s->Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        return s;
    }();
    return *sesja;
}

std::unique_ptr<TDmKLVDokument> Faktura(int APozycji) {
    auto dok = std::make_unique<TDmKLVDokument>(nullptr, Sesja().Wykazy.get());
    dok->OtworzNowy();
    dok->SetTypDok(33);
    dok->SetNrDok("FV/1/2026");
    dok->SetLiczba("Netto", 1000);
    dok->SetLiczba("Podatek", 230);
    for (int i = 0; i < APozycji; ++i) {
        TDmKLVPozycjeDok* p = dok->GetPozycje();
        p->Dodaj(i % 20 + 1);
        p->Biezaca().Stawka = 2300;
        p->Biezaca().VatId = 1;
        p->UstawJakFakture(10 + i % 7, 1 + i % 3, 5, 0, 0);
    }
    return dok;
}

void BM_SumaPozycji(benchmark::State& State) {
    const int pozycji = static_cast<int>(State.range(0));
    auto dok = Faktura(pozycji);
    TDmKLVWydrukDok modul(dok.get(), false);
    for (int i = 0; i < pozycji; ++i) modul.FPozycjeWydruku.Add(i);
    TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
    for (auto _ : State) {
        AnsiString tekst = "%PozSumaKwot(NETTO+PODATEK-CENAN*ILOSC+HDR_KURS)";
        modul.RozwinTekstPola(tekst, flagi, false);
        benchmark::DoNotOptimize(tekst);
    }
    State.SetItemsProcessed(State.iterations() * pozycji);
}
BENCHMARK(BM_SumaPozycji)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// A template's 300 fields: document fields, amounts, conditions, record
// fields written back and copy blocks, in the mix a real invoice holds.
std::vector<AnsiString> Szablon() {
    const char* wzory[] = {
        "%NrDok",
        "Data: %DataDok",
        "%Kwota(NETTO+PODATEK)",
        "%KwotaFormat(BRUTTO) zl",
        "%KwotaSlownie(BRUTTO)",
        "%Gdy(NETTO>0){Netto: %Kwota(NETTO)}",
        "%PozNazwa",
        "%PozIloscFormat(ILOSC)",
        "%VatKwota(NETTO)",
        "%Kopia1{Oryginal %NrDok}",
        "%Strona/%IleStron",
        "zwykly tekst bez pol",
        "%CenySpNetto{%Kwota(NETTO)}",
        "%Rok4Dok-%MiesiacDok-%DzienDok",
        "%TytRamkaKth",
    };
    std::vector<AnsiString> pola;
    for (int i = 0; i < 300; ++i) pola.push_back(wzory[i % std::size(wzory)]);
    return pola;
}

void BM_Szablon300Pol(benchmark::State& State) {
    auto dok = Faktura(10);
    TDmKLVWydrukDok modul(dok.get(), false);
    const std::vector<AnsiString> pola = Szablon();
    TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
    for (auto _ : State) {
        for (const AnsiString& pole : pola) {
            AnsiString tekst = pole;
            modul.RozwinTekstPola(tekst, flagi, false);
            benchmark::DoNotOptimize(tekst);
        }
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(pola.size()));
}
BENCHMARK(BM_Szablon300Pol)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The print field resolvers' costs: a position sum (type 13) over 500 and
// over 5,000 printed positions, which must grow linearly (the expression is
// parsed and its names resolved once, only their values are read again per
// position), the
// expansion of a 300-field template, per field, and 100,000 amount fields
// against two small evaluators of the same expressions, side by side in
// interleaved rounds: one that parses each field again and takes its names
// from a hash map, and one that compiles each field once, its names bound to
// their values, the fastest peer, whose ratio is the last line.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/bench/BenchRounds.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"

namespace {

using namespace eksporttest;

// One session on the demo database, its goods in the buffer.
TSesjaEksportu& Sesja() {
    // Built on the first call and kept until the program ends, so the benchmarks here share one
    // session. Faktura makes that first call before a timing loop starts, which keeps the database
    // set-up out of the measured times.
    static std::unique_ptr<TSesjaEksportu> sesja = [] {
        setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
        NowaBazaDemo("sqlite", 20);
        auto s = std::make_unique<TSesjaEksportu>("sqlite", CzystyKatalog("bench"));
        s->Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        return s;
    }();
    return *sesja;
}

// Builds an invoice of APozycji positions whose figures repeat in short cycles, so a run of any
// size gets the same data each time. For i = 23 the position takes Dodaj(4) and
// UstawJakFakture(12, 3, 5, 0, 0). The document is given a raw pointer to the session's Wykazy,
// which the static session keeps alive.
std::unique_ptr<TDmKLVDokument> Faktura(int APozycji) {
    auto dok = std::make_unique<TDmKLVDokument>(nullptr, Sesja().Wykazy.get());
    dok->OtworzNowy();
    dok->SetTypDok(33);
    dok->SetNrDok("FV/1/2026");
    // The totals are set directly here and do not depend on APozycji.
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
    // The sum runs over the printed positions, so the list is filled by hand with the indexes 0 to
    // pozycji - 1; no printout is run to fill it.
    for (int i = 0; i < pozycji; ++i) modul.FPozycjeWydruku.Add(i);
    TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
    for (auto _ : State) {
        // RozwinTekstPola replaces the text in place, so each pass needs the unexpanded field
        // again; a string made outside the loop would be expanded only once.
        AnsiString tekst = "%PozSumaKwot(NETTO+PODATEK-CENAN*ILOSC+HDR_KURS)";
        modul.RozwinTekstPola(tekst, flagi, false);
        benchmark::DoNotOptimize(tekst);
    }
    // Counting positions as items makes the two sizes comparable: with linear growth the items per
    // second stay about equal for 500 and 5,000.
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
    // The 15 patterns are taken in turn, so 300 fields hold each of them 20 times.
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
            // A copy, because the expansion overwrites its argument and the template must stay
            // intact for the next iteration. The copying is part of the measured time.
            AnsiString tekst = pole;
            modul.RozwinTekstPola(tekst, flagi, false);
            benchmark::DoNotOptimize(tekst);
        }
    }
    // The reported time is for the whole template; the items are its fields, so the item rate
    // gives the cost per field.
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(pola.size()));
}
BENCHMARK(BM_Szablon300Pol)->Unit(benchmark::kMicrosecond);

// The amount fields of an invoice's totals: the document's figures in sums,
// products, quotients, brackets and the three functions.
const char* const PolaKwot[] = {
    "%Kwota(NETTO+PODATEK)",
    "%Kwota(BRUTTO-NETTO*0.5)",
    "%Kwota((NETTO+PODATEK)*KURS/2)",
    "%Kwota(MAX(NETTO;PODATEK)-MIN(NETTO;PODATEK))",
    "%Kwota(RND(BRUTTO/3;2)+ZALICZKI)",
    "%Kwota(KWOTA1+KWOTA2+PARAM1*2)",
    "%Kwota(NETTODET+PODATEKDET-NETTOMAG)",
    "%Kwota(RAZEM*(1+KURS)-AKCYZA)",
};
// Every name used in PolaKwot must stand here in upper case: both evaluators upper-case a name and
// look it up with at(), which throws std::out_of_range for one that is not in the map. MIN, MAX
// and RND are absent because the parsers handle them as functions.
const char* const NazwyPolKwot[] = {"NETTO",  "PODATEK",  "BRUTTO",     "KURS",     "ZALICZKI", "KWOTA1", "KWOTA2",
                                    "PARAM1", "NETTODET", "PODATEKDET", "NETTOMAG", "RAZEM",    "AKCYZA"};

// The evaluator a user would write for these fields: the keyword skipped,
// the expression parsed by recursive descent, every name upper-cased and
// looked up in a hash map, the result rounded to the grosz and written with
// a decimal comma.
class TEwaluatorMapy {
public:
    explicit TEwaluatorMapy(std::unordered_map<std::string, double> AWartosci) : FWartosci(std::move(AWartosci)) {}

    // Parses and evaluates in one pass. The position and the text are kept in members, so one
    // object can work on only one field at a time.
    std::string Rozwin(const std::string& APole) {
        FTekst = &APole;
        // Starts just after the keyword's bracket, at N in "%Kwota(NETTO+PODATEK)". The matching
        // last bracket is never consumed: Wyrazenie returns when it meets it.
        FPozycja = APole.find('(') + 1;
        const double wynik = std::round(Wyrazenie() * 100) / 100;
        char bufor[32];
        const int dlugosc = std::snprintf(bufor, sizeof bufor, "%.2f", wynik);
        std::string tekst(bufor, static_cast<size_t>(dlugosc));
        tekst[tekst.find('.')] = ',';
        return tekst;
    }

private:
    // Gives '\0' past the end, which matches no operator, digit or name character, so the parsing
    // loops stop there without bounds checks of their own.
    char Znak() const { return FPozycja < FTekst->size() ? (*FTekst)[FPozycja] : '\0'; }
    // The lowest precedence level: adds and subtracts whole products from left to right, so 10-4-3
    // gives 3 and not 9. It stops at the first other character, such as ')' or ';', and leaves it
    // for the caller to skip.
    double Wyrazenie() {
        double w = Skladnik();
        for (;;) {
            if (Znak() == '+') ++FPozycja, w += Skladnik();
            else if (Znak() == '-') ++FPozycja, w -= Skladnik();
            else return w;
        }
    }
    // Consumes '*' and '/' before Wyrazenie sees the next sign, which is what makes
    // BRUTTO-NETTO*0.5 subtract half of NETTO.
    double Skladnik() {
        double w = Czynnik();
        for (;;) {
            if (Znak() == '*') ++FPozycja, w *= Czynnik();
            else if (Znak() == '/') ++FPozycja, w /= Czynnik();
            else return w;
        }
    }
    // Reads one operand: a negated operand, a bracket, a number, a function call or a name.
    // Closing brackets and separators are skipped without a check, so the expression must be well
    // formed.
    double Czynnik() {
        const char c = Znak();
        if (c == '-') return ++FPozycja, -Czynnik();
        if (c == '(') {
            ++FPozycja;
            const double w = Wyrazenie();
            ++FPozycja;  // ')'
            return w;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            double w = 0;
            const char* koniec = FTekst->data() + FTekst->size();
            // from_chars ignores the locale and returns where the number ended, which becomes the
            // new position: for "0.5)" it moves three characters, onto the bracket.
            FPozycja = static_cast<size_t>(std::from_chars(FTekst->data() + FPozycja, koniec, w).ptr - FTekst->data());
            return w;
        }
        // Digits belong to a name once it has begun, so KWOTA1 is read whole; only an operand that
        // starts with a digit or a point is a number.
        const size_t od = FPozycja;
        while (std::isalnum(static_cast<unsigned char>(Znak())) || Znak() == '_') ++FPozycja;
        std::string nazwa = FTekst->substr(od, FPozycja - od);
        for (char& z : nazwa) z = static_cast<char>(std::toupper(static_cast<unsigned char>(z)));
        // A bracket directly after the name marks a function, which takes exactly two arguments.
        if (Znak() == '(') {
            ++FPozycja;
            const double a = Wyrazenie();
            ++FPozycja;  // ';'
            const double b = Wyrazenie();
            ++FPozycja;  // ')'
            if (nazwa == "MIN") return std::min(a, b);
            if (nazwa == "MAX") return std::max(a, b);
            // Any function other than MIN and MAX is treated as rounding a to b places: a = 3.3333
            // and b = 2 give a scale of 100, then 333 / 100 = 3.33.
            const double skala = std::pow(10.0, b);
            return std::round(a * skala) / skala;
        }
        return FWartosci.at(nazwa);
    }

    std::unordered_map<std::string, double> FWartosci;
    // Borrowed from the caller and set anew by each Rozwin; it is not to be used after that call
    // returns.
    const std::string* FTekst = nullptr;
    size_t FPozycja = 0;
};

// The evaluator a program written for these fields alone would use: each
// field compiled once into a sequence of operations on a stack, its names
// bound to the places that hold their values, then per field only those
// operations run, the result rounded to the grosz and written with a decimal
// comma.
class TEwaluatorSkompilowany {
public:
    // Copies the values into a vector and remembers each name's index, so later changes to
    // AWartosci do not reach this evaluator.
    explicit TEwaluatorSkompilowany(const std::unordered_map<std::string, double>& AWartosci) {
        FWartosci.reserve(AWartosci.size());
        for (const auto& [nazwa, wartosc] : AWartosci) {
            FWartosci.push_back(wartosc);
            FMiejsca[nazwa] = FWartosci.size() - 1;
        }
    }

    // Compiles APole once; the number returned names it to Rozwin.
    size_t Kompiluj(const std::string& APole) {
        FTekst = &APole;
        FPozycja = APole.find('(') + 1;
        FPola.emplace_back();
        // Points into FPola, whose elements may move when the next field is added, so it is set
        // again after each emplace_back. Kompiluj returns an index for the same reason.
        FKod = &FPola.back();
        Wyrazenie();
        return FPola.size() - 1;
    }

    // Runs the operations in postfix order. With NETTO 1000 and PODATEK 230, the sum pushes both,
    // Dodaj leaves 1230 in stos[0], and the text is "1230,00".
    std::string Rozwin(size_t APole) {
        // The depth is not checked, so an expression may keep at most 32 operands waiting; those
        // in PolaKwot need no more than three.
        double stos[32];
        int szczyt = -1;
        for (const TOperacja& o : FPola[APole]) {
            switch (o.Rodzaj) {
                case TRodzaj::Stala: stos[++szczyt] = o.Stala; break;
                case TRodzaj::Nazwa: stos[++szczyt] = *o.Miejsce; break;
                case TRodzaj::Minus: stos[szczyt] = -stos[szczyt]; break;
                // The right operand is on top. Lowering szczyt first leaves it readable at szczyt
                // + 1 while the result replaces the left one, an order that matters for Odejmij
                // and Dziel.
                case TRodzaj::Dodaj: --szczyt, stos[szczyt] += stos[szczyt + 1]; break;
                case TRodzaj::Odejmij: --szczyt, stos[szczyt] -= stos[szczyt + 1]; break;
                case TRodzaj::Mnoz: --szczyt, stos[szczyt] *= stos[szczyt + 1]; break;
                case TRodzaj::Dziel: --szczyt, stos[szczyt] /= stos[szczyt + 1]; break;
                case TRodzaj::Min: --szczyt, stos[szczyt] = std::min(stos[szczyt], stos[szczyt + 1]); break;
                case TRodzaj::Max: --szczyt, stos[szczyt] = std::max(stos[szczyt], stos[szczyt + 1]); break;
                case TRodzaj::Zaokraglij: {
                    --szczyt;
                    const double skala = std::pow(10.0, stos[szczyt + 1]);
                    stos[szczyt] = std::round(stos[szczyt] * skala) / skala;
                    break;
                }
            }
        }
        // A complete expression leaves one value, at stos[0]. The rounding and writing must match
        // TEwaluatorMapy, since the benchmark compares the texts exactly.
        const double wynik = std::round(stos[0] * 100) / 100;
        char bufor[32];
        const int dlugosc = std::snprintf(bufor, sizeof bufor, "%.2f", wynik);
        std::string tekst(bufor, static_cast<size_t>(dlugosc));
        tekst[tekst.find('.')] = ',';
        return tekst;
    }

private:
    enum class TRodzaj { Stala, Nazwa, Minus, Dodaj, Odejmij, Mnoz, Dziel, Min, Max, Zaokraglij };
    // Stala is read only for a constant and Miejsce only for a name; the other operations work on
    // the stack alone and keep the defaults.
    struct TOperacja {
        TRodzaj Rodzaj;
        double Stala = 0;
        const double* Miejsce = nullptr;
    };

    char Znak() const { return FPozycja < FTekst->size() ? (*FTekst)[FPozycja] : '\0'; }
    void Dopisz(TRodzaj ARodzaj) { FKod->push_back({ARodzaj}); }
    // Follows the same grammar as TEwaluatorMapy but appends each operator after both its
    // operands: BRUTTO-NETTO*0.5 becomes BRUTTO, NETTO, 0.5, Mnoz, Odejmij.
    void Wyrazenie() {
        Skladnik();
        for (;;) {
            if (Znak() == '+') ++FPozycja, Skladnik(), Dopisz(TRodzaj::Dodaj);
            else if (Znak() == '-') ++FPozycja, Skladnik(), Dopisz(TRodzaj::Odejmij);
            else return;
        }
    }
    void Skladnik() {
        Czynnik();
        for (;;) {
            if (Znak() == '*') ++FPozycja, Czynnik(), Dopisz(TRodzaj::Mnoz);
            else if (Znak() == '/') ++FPozycja, Czynnik(), Dopisz(TRodzaj::Dziel);
            else return;
        }
    }
    void Czynnik() {
        const char c = Znak();
        if (c == '-') {
            ++FPozycja;
            Czynnik();
            Dopisz(TRodzaj::Minus);
            return;
        }
        if (c == '(') {
            ++FPozycja;
            Wyrazenie();
            ++FPozycja;  // ')'
            return;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            double w = 0;
            const char* koniec = FTekst->data() + FTekst->size();
            FPozycja = static_cast<size_t>(std::from_chars(FTekst->data() + FPozycja, koniec, w).ptr - FTekst->data());
            FKod->push_back({TRodzaj::Stala, w});
            return;
        }
        const size_t od = FPozycja;
        while (std::isalnum(static_cast<unsigned char>(Znak())) || Znak() == '_') ++FPozycja;
        std::string nazwa = FTekst->substr(od, FPozycja - od);
        for (char& z : nazwa) z = static_cast<char>(std::toupper(static_cast<unsigned char>(z)));
        if (Znak() == '(') {
            ++FPozycja;
            Wyrazenie();
            ++FPozycja;  // ';'
            Wyrazenie();
            ++FPozycja;  // ')'
            // Both arguments are already compiled, the first below the second on the stack, as
            // Rozwin expects.
            Dopisz(nazwa == "MIN" ? TRodzaj::Min : nazwa == "MAX" ? TRodzaj::Max : TRodzaj::Zaokraglij);
            return;
        }
        // The name is looked up here, once; Rozwin then only follows the pointer into FWartosci.
        FKod->push_back({TRodzaj::Nazwa, 0, &FWartosci[FMiejsca.at(nazwa)]});
    }

    std::vector<double> FWartosci;  // reserved once: the bound places never move
    std::unordered_map<std::string, size_t> FMiejsca;
    std::vector<std::vector<TOperacja>> FPola;
    std::vector<TOperacja>* FKod = nullptr;
    const std::string* FTekst = nullptr;
    size_t FPozycja = 0;
};

void BM_PolaKwotWobecMapy(benchmark::State& State) {
    constexpr int Ewaluacji = 100000;
    const int rundy = 9;
    auto dok = Faktura(10);
    dok->SetLiczba("Kwota1", 12.5);
    dok->SetLiczba("Kwota2", 7.25);
    dok->SetLiczba("Param1", 3);
    TDmKLVWydrukDok modul(dok.get(), false);
    TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
    // The map holds what the module's own names give for this document.
    std::unordered_map<std::string, double> wartosci;
    // Taking the values from the module gives all three contenders the same inputs, so a differing
    // text points to the evaluation and not to the data.
    for (const char* nazwa : NazwyPolKwot) wartosci[nazwa] = static_cast<double>(modul.WartoscPola(nazwa, 6, false));
    TEwaluatorMapy mapa(wartosci);
    TEwaluatorSkompilowany skompilowany(wartosci);
    const std::vector<std::string> pola(std::begin(PolaKwot), std::end(PolaKwot));
    std::vector<size_t> skompilowane;
    // Before anything is timed, each field is expanded by all three and the texts compared; one
    // difference ends the benchmark with an error, as times for unequal work would mean nothing.
    for (const std::string& pole : pola) {
        skompilowane.push_back(skompilowany.Kompiluj(pole));
        AnsiString tekst = pole;
        modul.RozwinTekstPola(tekst, flagi, false);
        const std::string zMapy = mapa.Rozwin(pole), zKodu = skompilowany.Rozwin(skompilowane.back());
        if (tekst != zMapy || tekst != zKodu) {
            State.SkipWithError(
                ("the evaluators differ on " + pole + ": " + tekst + " against " + zMapy + " and " + zKodu).c_str());
            return;
        }
    }
    // Collects the lengths of all results and is handed to DoNotOptimize at the end, so the
    // compiler cannot drop the work.
    size_t znakow = 0;
    // The order matters: the first entry is the base of the ratio, the second that of ratio 2, and
    // the last line takes stosunki.back() for the print fields.
    std::vector<TBenchContender> zawodnicy = {
        {"compiled evaluator", nullptr,
         [&] {
             // Cycling through the eight fields evaluates each 12,500 times per run, in the same
             // order for every contender.
             for (int i = 0; i < Ewaluacji; ++i)
                 znakow += skompilowany.Rozwin(skompilowane[static_cast<size_t>(i) % skompilowane.size()]).size();
         },
         nullptr},
        {"hash-map evaluator", nullptr,
         [&] {
             for (int i = 0; i < Ewaluacji; ++i)
                 znakow += mapa.Rozwin(pola[static_cast<size_t>(i) % pola.size()]).size();
         },
         nullptr},
        {"the print fields", nullptr,
         [&] {
             for (int i = 0; i < Ewaluacji; ++i) {
                 // The expansion works in place, so this contender also pays for a fresh copy of
                 // the field each time.
                 AnsiString tekst = pola[static_cast<size_t>(i) % pola.size()];
                 modul.RozwinTekstPola(tekst, flagi, false);
                 znakow += tekst.size();
             }
         },
         nullptr},
    };
    for (auto _ : State) {
        const std::vector<double> stosunki =
            RunBenchRounds("100,000 amount fields (ratio to the compiled evaluator, ratio 2 to the hash-map one)",
                           zawodnicy, zawodnicy[0].Name, rundy, Ewaluacji, true, zawodnicy[1].Name);
        char linia[200];
        std::snprintf(linia, sizeof linia, "ratio to the fastest peer (%s), 100,000 amount fields: %.2fx",
                      zawodnicy[0].Name.c_str(), stosunki.back());
        BenchLastLine() = linia;
    }
    benchmark::DoNotOptimize(znakow);
}
// One iteration is enough, because RunBenchRounds repeats the contenders in its own rounds.
BENCHMARK(BM_PolaKwotWobecMapy)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return BenchMain(argc, argv); }

// Writing the goods list of many goods with prices and stocks (100,000 by
// default, KLV_BENCH_TOWARY to change it): the XML writer, which reads every
// goods item from a SQLite retail database, builds the document and writes
// it, against pugixml building the same elements and writing them with its
// own writer. One warm-up round, then interleaved rounds in alternating
// order (KLV_BENCH_RUNDY, 5 by default); time and the peak of the resident
// memory over each round (the kernel's high-water mark, reset before each
// round), as medians with the lowest and highest round, and the per-round
// ratios of the whole run, of the write phase and of the memory; the last
// line is the whole run's ratio to pugixml.
#include <malloc.h>
#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {

double Teraz() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long PoleStatusu(const char* Nazwa) {
    std::ifstream status("/proc/self/status");
    std::string linia;
    while (std::getline(status, linia))
        if (linia.rfind(Nazwa, 0) == 0) return std::atol(linia.c_str() + std::strlen(Nazwa)) / 1024;
    return -1;
}

// The high-water mark starts again from the present resident size.
long ZacznijPomiar() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return PoleStatusu("VmRSS:");
}

// One element of the written list, as pugixml is to write it again.
struct TZdarzenie {
    int Glebokosc;
    const std::string* Nazwa;
    std::string Wartosc;
    bool Liscie;
};

void Splaszcz(const pugi::xml_node& Wezel, int Glebokosc, std::unordered_set<std::string>& Nazwy,
              std::vector<TZdarzenie>& Zdarzenia) {
    const bool lisc = !Wezel.first_child() || Wezel.first_child().type() == pugi::node_pcdata;
    Zdarzenia.push_back({Glebokosc, &*Nazwy.insert(Wezel.name()).first, lisc ? Wezel.child_value() : "", lisc});
    if (lisc) return;
    for (pugi::xml_node d = Wezel.first_child(); d; d = d.next_sibling()) Splaszcz(d, Glebokosc + 1, Nazwy, Zdarzenia);
}

struct TWynik {
    double Odczyt = 0, Zapis = 0;
    long Pamiec = 0;
};

// A SQLite retail database of the demo's goods, as many as asked for.
void PrzygotujBaze(int towarow) {
    std::printf("preparing a SQLite retail database with %d goods ...\n", towarow);
    auto link = OdbcTestEngines::NewConnectedLink("sqlite");
    UsunSchemat(link.get(), TKLVSilnik::Sqlite);
    UtworzSchemat(link.get(), TKLVSilnik::Sqlite);
    TKLVLicznikiDemo liczniki;
    liczniki.Towary = towarow;
    liczniki.Kontrahenci = 10;
    liczniki.Zamowienia = 0;
    WypelnijDanymiDemo(link.get(), TKLVSilnik::Sqlite, liczniki);
}

// The exchange settings of a local list folder.
void UstawKonfiguracjeListy(SkIntKLVKonfig& konfig, const std::string& katalog) {
    konfig.KatExportu = katalog;
    konfig.KatStanow = katalog;
    konfig.NrSklepu = 1;
    konfig.PolskieZnaki = 7;
    konfig.EkspCenyNetto = false;
    konfig.TekstTak = "Y";
    konfig.TekstNie = "N";
}

// Two stock places for every goods item.
void DodajStany(int towarow, StanyWMagazynie& stany) {
    for (int id = 1; id <= towarow; ++id) {
        for (int miejsce : {1, 2}) {
            StanTowaru s;
            s.StanMag = id % 100 + miejsce;
            s.StanMin = 1;
            s.StanMax = 200;
            stany.Dodaj(id, miejsce, s);
        }
    }
}

// pugixml building the same elements from memory and writing them, with the
// same durability as the list file's commit.
TWynik PugiRunda(const std::vector<TZdarzenie>& zdarzenia, const std::string& katalog) {
    TWynik w;
    const long start = ZacznijPomiar();
    double t = Teraz();
    {
        pugi::xml_document dok;
        std::vector<pugi::xml_node> rodzice{dok};
        for (const TZdarzenie& z : zdarzenia) {
            rodzice.resize(z.Glebokosc + 1);
            pugi::xml_node n = rodzice.back().append_child(z.Nazwa->c_str());
            if (z.Liscie) n.append_child(pugi::node_pcdata).set_value(z.Wartosc.c_str());
            else rodzice.push_back(n);
        }
        w.Odczyt = Teraz() - t;
        t = Teraz();
        const std::string cel = katalog + "/pugixml.xml";
        dok.save_file(cel.c_str(), "\t", pugi::format_default | pugi::format_no_empty_element_tags,
                      pugi::encoding_utf8);
        const int plik = open(cel.c_str(), O_RDONLY);
        fsync(plik);
        close(plik);
    }
    w.Zapis = Teraz() - t;
    w.Pamiec = PoleStatusu("VmHWM:") - start;
    return w;
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the values with their lowest and highest, as "m (lo-hi)".
std::string Rozrzut(const std::vector<double>& v, const char* format) {
    char tekst[96];
    const std::string f = std::string(format) + " (" + format + "-" + format + ")";
    std::snprintf(tekst, sizeof tekst, f.c_str(), Mediana(v), *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return tekst;
}

void Wypisz(const std::vector<TWynik>& nasze, const std::vector<TWynik>& pugi) {
    auto kolumna = [](const std::vector<TWynik>& w, double TWynik::*pole) {
        std::vector<double> v;
        for (const TWynik& x : w) v.push_back(x.*pole);
        return v;
    };
    auto calosc = [](const std::vector<TWynik>& w) {
        std::vector<double> v;
        for (const TWynik& x : w) v.push_back(x.Odczyt + x.Zapis);
        return v;
    };
    auto pamiec = [](const std::vector<TWynik>& w) {
        std::vector<double> v;
        for (const TWynik& x : w) v.push_back(static_cast<double>(x.Pamiec));
        return v;
    };
    auto stosunki = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> v;
        for (size_t i = 0; i < a.size(); ++i) v.push_back(a[i] / b[i]);
        return v;
    };
    std::printf("medians of %zu rounds after a warm-up, order alternating (lowest-highest)\n", nasze.size());
    std::printf("%-44s %-24s %-24s %-24s %s\n", "", "whole s", "build s", "write s", "peak MiB");
    std::printf("%-44s %-24s %-24s %-24s %s\n", "XmlEksport (reads each goods item by SQL)",
                Rozrzut(calosc(nasze), "%.2f").c_str(), Rozrzut(kolumna(nasze, &TWynik::Odczyt), "%.2f").c_str(),
                Rozrzut(kolumna(nasze, &TWynik::Zapis), "%.2f").c_str(), Rozrzut(pamiec(nasze), "%.0f").c_str());
    std::printf("%-44s %-24s %-24s %-24s %s\n", "pugixml (same elements from memory, fsync)",
                Rozrzut(calosc(pugi), "%.2f").c_str(), Rozrzut(kolumna(pugi, &TWynik::Odczyt), "%.2f").c_str(),
                Rozrzut(kolumna(pugi, &TWynik::Zapis), "%.2f").c_str(), Rozrzut(pamiec(pugi), "%.0f").c_str());
    std::printf("write-phase ratio %s, peak memory ratio %s\n",
                Rozrzut(stosunki(kolumna(nasze, &TWynik::Zapis), kolumna(pugi, &TWynik::Zapis)), "%.2f").c_str(),
                Rozrzut(stosunki(pamiec(nasze), pamiec(pugi)), "%.2f").c_str());
    std::printf("ratio to the fastest peer (pugixml), whole run: %s\n",
                Rozrzut(stosunki(calosc(nasze), calosc(pugi)), "%.2f").c_str());
}

}  // namespace

int main() {
    const int towarow = getenv("KLV_BENCH_TOWARY") ? std::atoi(getenv("KLV_BENCH_TOWARY")) : 100000;
    const std::string katalog = "/tmp/klvlistabench-" + std::to_string(getpid());
    mkdir(katalog.c_str(), 0755);

    PrzygotujBaze(towarow);
    const std::string polaczenia = katalog + "/polaczenia.ini";
    std::ofstream(polaczenia) << "[Polaczenia]\nDomyslne=Test\n\n[Test]\nSilnik=sqlite\nPlik="
                              << OdbcTestEngines::SqliteDatabasePath() << "\n";
    chmod(polaczenia.c_str(), 0600);
    setenv("KELVORA_POLACZENIA", polaczenia.c_str(), 1);
    TKLVBiblioteki biblioteki(21);
    TKLVBazaDanych baza(21, "bench", 0);
    baza.PolaczBezOkna("Test", "", true);
    TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
    wykazy.WczytajKonfiguracje();

    SkIntKLVKonfig konfig;
    UstawKonfiguracjeListy(konfig, katalog);
    DefinicjePol definicja;
    ZbudujDefinicjeWykazow(&definicja, true);

    TBrlSetOfIntegers idsy(100), usuwane(100);
    StanyWMagazynie stany;
    for (int id = 1; id <= towarow; ++id) idsy.Add(id);
    DodajStany(towarow, stany);
    const PointerIndexIndex promocje;

    auto naszaRunda = [&]() {
        TWynik w;
        const long start = ZacznijPomiar();
        XmlEksport pisarz;
        pisarz.Inicjuj(&definicja, &konfig, nullptr);
        double t = Teraz();
        pisarz.DodajTowary(&wykazy, idsy, stany, promocje, usuwane);
        w.Odczyt = Teraz() - t;
        t = Teraz();
        TStringList nazwy;
        if (!pisarz.CzySaDane() || !pisarz.ZapiszPliki(&nazwy) || nazwy.Count() != 1)
            std::fprintf(stderr, "the writer wrote no list\n");
        w.Zapis = Teraz() - t;
        w.Pamiec = PoleStatusu("VmHWM:") - start;
        return std::make_pair(w, nazwy.Count() ? SystemPath(nazwy.Strings(0)) : std::string());
    };

    // Warm-up, which also gives the elements pugixml is to write.
    std::printf("warm-up ...\n");
    const std::string plik = naszaRunda().second;
    std::unordered_set<std::string> nazwy;
    std::vector<TZdarzenie> zdarzenia;
    {
        pugi::xml_document dok;
        if (!dok.load_file(plik.c_str())) std::fprintf(stderr, "the list does not load\n");
        Splaszcz(dok.document_element(), 0, nazwy, zdarzenia);
    }
    std::printf("%zu elements, %.1f MiB of list file\n", zdarzenia.size(),
                static_cast<double>(std::ifstream(plik, std::ios::ate | std::ios::binary).tellg()) / (1 << 20));

    // Interleaved rounds, the order alternating, so that both sides meet
    // the same drift of a shared machine; KLV_BENCH_RUNDY rounds, 5 by
    // default.
    const int rund = getenv("KLV_BENCH_RUNDY") ? std::max(1, std::atoi(getenv("KLV_BENCH_RUNDY"))) : 5;
    std::vector<TWynik> nasze, pugi;
    for (int r = 0; r < rund; ++r) {
        const bool pugiPierwszy = r % 2 == 0;
        if (pugiPierwszy) pugi.push_back(PugiRunda(zdarzenia, katalog));
        std::remove(plik.c_str());
        nasze.push_back(naszaRunda().first);
        if (!pugiPierwszy) pugi.push_back(PugiRunda(zdarzenia, katalog));
    }
    Wypisz(nasze, pugi);
    (void)!system(("rm -rf '" + katalog + "'").c_str());
    return 0;
}

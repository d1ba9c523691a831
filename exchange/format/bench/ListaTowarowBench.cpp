// Writing the goods list of many goods with prices and stocks (100,000 by
// default, KLV_BENCH_TOWARY to change it): the XML writer, which reads every
// goods item from a SQLite retail database, builds the document and writes
// it, against pugixml building the same elements and writing them with its
// own writer. One warm-up round, then interleaved rounds; time and the peak
// of the resident memory over each round (the kernel's high-water mark,
// reset before each round).
#include <malloc.h>
#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::ifstream Status("/proc/self/status");
    std::string Linia;
    while (std::getline(Status, Linia))
        if (Linia.rfind(Nazwa, 0) == 0) return std::atol(Linia.c_str() + std::strlen(Nazwa)) / 1024;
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
    const bool Lisc = !Wezel.first_child() || Wezel.first_child().type() == pugi::node_pcdata;
    Zdarzenia.push_back({Glebokosc, &*Nazwy.insert(Wezel.name()).first, Lisc ? Wezel.child_value() : "", Lisc});
    if (Lisc) return;
    for (pugi::xml_node D = Wezel.first_child(); D; D = D.next_sibling()) Splaszcz(D, Glebokosc + 1, Nazwy, Zdarzenia);
}

struct TWynik {
    double Odczyt = 0, Zapis = 0;
    long Pamiec = 0;
};

}  // namespace

int main() {
    const int Towarow = getenv("KLV_BENCH_TOWARY") ? std::atoi(getenv("KLV_BENCH_TOWARY")) : 100000;
    const std::string Katalog = "/tmp/klvlistabench-" + std::to_string(getpid());
    mkdir(Katalog.c_str(), 0755);

    std::printf("preparing a SQLite retail database with %d goods ...\n", Towarow);
    {
        auto Link = OdbcTestEngines::NewConnectedLink("sqlite");
        UsunSchemat(Link.get(), TKLVSilnik::Sqlite);
        UtworzSchemat(Link.get(), TKLVSilnik::Sqlite);
        TKLVLicznikiDemo Liczniki;
        Liczniki.Towary = Towarow;
        Liczniki.Kontrahenci = 10;
        Liczniki.Zamowienia = 0;
        WypelnijDanymiDemo(Link.get(), TKLVSilnik::Sqlite, Liczniki);
    }
    const std::string Polaczenia = Katalog + "/polaczenia.ini";
    std::ofstream(Polaczenia) << "[Polaczenia]\nDomyslne=Test\n\n[Test]\nSilnik=sqlite\nPlik="
                              << OdbcTestEngines::SqliteDatabasePath() << "\n";
    chmod(Polaczenia.c_str(), 0600);
    setenv("KELVORA_POLACZENIA", Polaczenia.c_str(), 1);
    TKLVBiblioteki Biblioteki(21);
    TKLVBazaDanych Baza(21, "bench", 0);
    Baza.PolaczBezOkna("Test", "", true);
    TDmKLVWDWykazy Wykazy(nullptr, &Biblioteki, &Baza, nullptr);
    Wykazy.WczytajKonfiguracje();

    SkIntKLVKonfig Konfig;
    Konfig.KatExportu = Katalog;
    Konfig.KatStanow = Katalog;
    Konfig.NrSklepu = 1;
    Konfig.PolskieZnaki = 7;
    Konfig.EkspCenyNetto = false;
    Konfig.TekstTak = "Y";
    Konfig.TekstNie = "N";
    DefinicjePol Definicja;
    ZbudujDefinicjeWykazow(&Definicja, true);

    TBrlSetOfIntegers Idsy(100), Usuwane(100);
    StanyWMagazynie Stany;
    for (int Id = 1; Id <= Towarow; ++Id) {
        Idsy.Add(Id);
        auto Miejsca = std::make_unique<TIndeksWlasny<StanTowaru>>();
        for (int Miejsce : {1, 2}) {
            auto S = std::make_unique<StanTowaru>();
            S->StanMag = Id % 100 + Miejsce;
            S->StanMin = 1;
            S->StanMax = 200;
            Miejsca->Dodaj(Miejsce, std::move(S));
        }
        Stany.Dodaj(Id, std::move(Miejsca));
    }
    const PointerIndexIndex Promocje;

    auto NaszaRunda = [&]() {
        TWynik W;
        const long Start = ZacznijPomiar();
        XmlEksport Pisarz;
        Pisarz.Inicjuj(&Definicja, &Konfig, nullptr);
        double T = Teraz();
        Pisarz.DodajTowary(&Wykazy, Idsy, Stany, Promocje, Usuwane);
        W.Odczyt = Teraz() - T;
        T = Teraz();
        TStringList Nazwy;
        if (!Pisarz.CzySaDane() || !Pisarz.ZapiszPliki(&Nazwy) || Nazwy.Count() != 1)
            std::fprintf(stderr, "the writer wrote no list\n");
        W.Zapis = Teraz() - T;
        W.Pamiec = PoleStatusu("VmHWM:") - Start;
        return std::make_pair(W, Nazwy.Count() ? SystemPath(Nazwy.Strings(0)) : std::string());
    };

    // Warm-up, which also gives the elements pugixml is to write.
    std::printf("warm-up ...\n");
    const std::string Plik = NaszaRunda().second;
    std::unordered_set<std::string> Nazwy;
    std::vector<TZdarzenie> Zdarzenia;
    {
        pugi::xml_document Dok;
        if (!Dok.load_file(Plik.c_str())) std::fprintf(stderr, "the list does not load\n");
        Splaszcz(Dok.document_element(), 0, Nazwy, Zdarzenia);
    }
    std::printf("%zu elements, %.1f MiB of list file\n", Zdarzenia.size(),
                static_cast<double>(std::ifstream(Plik, std::ios::ate | std::ios::binary).tellg()) / (1 << 20));

    auto PugiRunda = [&]() {
        TWynik W;
        const long Start = ZacznijPomiar();
        double T = Teraz();
        {
            pugi::xml_document Dok;
            std::vector<pugi::xml_node> Rodzice{Dok};
            for (const TZdarzenie& Z : Zdarzenia) {
                Rodzice.resize(Z.Glebokosc + 1);
                pugi::xml_node N = Rodzice.back().append_child(Z.Nazwa->c_str());
                if (Z.Liscie) N.append_child(pugi::node_pcdata).set_value(Z.Wartosc.c_str());
                else Rodzice.push_back(N);
            }
            W.Odczyt = Teraz() - T;
            T = Teraz();
            const std::string Cel = Katalog + "/pugixml.xml";
            Dok.save_file(Cel.c_str(), "\t", pugi::format_default | pugi::format_no_empty_element_tags,
                          pugi::encoding_utf8);
            // The same durability as the list file's commit.
            const int Plik = open(Cel.c_str(), O_RDONLY);
            fsync(Plik);
            close(Plik);
        }
        W.Zapis = Teraz() - T;
        W.Pamiec = PoleStatusu("VmHWM:") - Start;
        return W;
    };

    TWynik Nasz, Pugi;
    const int Rund = 2;
    for (int r = 0; r < Rund; ++r) {
        std::remove(Plik.c_str());
        const TWynik N = NaszaRunda().first;
        const TWynik P = PugiRunda();
        Nasz.Odczyt += N.Odczyt / Rund;
        Nasz.Zapis += N.Zapis / Rund;
        Nasz.Pamiec = std::max(Nasz.Pamiec, N.Pamiec);
        Pugi.Odczyt += P.Odczyt / Rund;
        Pugi.Zapis += P.Zapis / Rund;
        Pugi.Pamiec = std::max(Pugi.Pamiec, P.Pamiec);
    }
    std::printf("%-44s %10s %10s %12s\n", "", "build s", "write s", "peak MiB");
    std::printf("%-44s %10.2f %10.2f %12ld\n", "XmlEksport (reads each goods item by SQL)", Nasz.Odczyt, Nasz.Zapis,
                Nasz.Pamiec);
    std::printf("%-44s %10.2f %10.2f %12ld\n", "pugixml (same elements from memory, fsync)", Pugi.Odczyt, Pugi.Zapis,
                Pugi.Pamiec);
    std::printf("write-phase ratio %.2f, peak memory ratio %.2f\n", Nasz.Zapis / Pugi.Zapis,
                static_cast<double>(Nasz.Pamiec) / static_cast<double>(Pugi.Pamiec));
    (void)!system(("rm -rf '" + Katalog + "'").c_str());
    return 0;
}

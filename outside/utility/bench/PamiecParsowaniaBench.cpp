// The memory an order file costs while it is parsed: the high-water mark of
// the resident size above what it was before, against the file's size, for
// a file of many small orders and for files that are one large text.
//
// Beside each, the same text parsed by pugixml in place into its own
// document, the least memory a tree of the file can take with the parser
// the tree is built from; both trees are checked to hold the same number of
// elements. Each size runs in rounds, the two sides in alternating order
// after a warm-up round; the last line is the peak's ratio to pugixml's for
// the 64 MiB order file.
//
//   PamiecParsowaniaBench
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "library/data/bench/BenchRounds.h"

#include "outside/utility/TQXmlNode.h"

namespace {

long PoleStatusuKiB(const char* Nazwa) {
    std::ifstream status("/proc/self/status");
    std::string linia;
    while (std::getline(status, linia))
        if (linia.rfind(Nazwa, 0) == 0) return std::atol(linia.c_str() + std::strlen(Nazwa));
    return -1;
}

// The high-water mark starts again from the present resident size.
long ZacznijPomiar() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return PoleStatusuKiB("VmRSS:");
}

// An order as the shop writes it: a header and a few positions, every
// element a short text.
std::string Zamowienie(int Nr) {
    std::string z = "<dokument_zamowienia><dok_id>" + std::to_string(Nr) + "</dok_id><numer_dokumentu>WWW/" +
                    std::to_string(Nr) +
                    "</numer_dokumentu><nr_seryjny_sklepu>KLV-DEMO-0001</nr_seryjny_sklepu><nr_sklepu>1</nr_sklepu>"
                    "<data_zamowienia>2026-12-01</data_zamowienia><magazyn_id>1</magazyn_id><uzytkownik_id>1"
                    "</uzytkownik_id><poziom_cen>1</poziom_cen><platnosc_id>1</platnosc_id><dokument_finansowy>"
                    "Paragon</dokument_finansowy><czy_nowy_kontrahent>N</czy_nowy_kontrahent><kontrahent_id>2"
                    "</kontrahent_id><pozycje_zamowienia>";
    for (int p = 1; p <= 4; ++p)
        z += "<pozycja_zamowienia><towar_id>" + std::to_string(p) +
             "</towar_id><ilosc>2</ilosc><cena_po_rabacie>"
             "12,30</cena_po_rabacie></pozycja_zamowienia>";
    return z + "</pozycje_zamowienia></dokument_zamowienia>\r\n";
}

std::string PlikZamowien(size_t Bajtow) {
    std::string t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<dane>\r\n<transmisja_id>T1</transmisja_id>\r\n"
        "<dokumenty_zamowien>\r\n";
    for (int n = 1; t.size() < Bajtow; ++n) t += Zamowienie(n);
    return t + "</dokumenty_zamowien>\r\n</dane>\r\n";
}

std::string JedenTekst(size_t Bajtow) { return "<dane><opis>" + std::string(Bajtow, 'a') + "</opis></dane>"; }

// The elements of a tree, walked without recursion.
long Elementow(const TQXmlNode& AKorzen) {
    long ile = 0;
    std::vector<const TQXmlNode*> doOdwiedzenia{&AKorzen};
    while (!doOdwiedzenia.empty()) {
        const TQXmlNode* w = doOdwiedzenia.back();
        doOdwiedzenia.pop_back();
        ++ile;
        for (int i = 0; i < w->getCount(); ++i) doOdwiedzenia.push_back(&w->getNode(i));
    }
    return ile;
}

long Elementow(pugi::xml_document& ADokument) {
    struct TLicznik : pugi::xml_tree_walker {
        long Ile = 0;
        bool for_each(pugi::xml_node& AWezel) override {
            Ile += AWezel.type() == pugi::node_element;
            return true;
        }
    } licznik;
    ADokument.traverse(licznik);
    return licznik.Ile;
}

struct TPomiar {
    double SzczytMiB = 0;
    long Elementow = 0;
};

// Each measure in a process of its own: the allocator of one that has freed
// a large tree (and raised its threshold for mapping large blocks) would
// measure the next parse differently from a service's fresh import. The
// child hands its figures back through a pipe.
template <typename TTekst>
TPomiar Zmierz(bool APugixml, TTekst Utworz) {
    int rura[2];
    if (pipe(rura) != 0) return {};
    std::fflush(stdout);
    const pid_t dziecko = fork();
    if (dziecko != 0) {
        close(rura[1]);
        TPomiar p;
        if (read(rura[0], &p, sizeof p) != static_cast<ssize_t>(sizeof p)) p = {};
        close(rura[0]);
        waitpid(dziecko, nullptr, 0);
        return p;
    }
    close(rura[0]);
    TPomiar p;
    if (APugixml) {
        std::string tekst(Utworz());
        const double mib = static_cast<double>(tekst.size()) / (1 << 20);
        const long przed = ZacznijPomiar();
        {
            pugi::xml_document dokument;
            dokument.load_buffer_inplace(tekst.data(), tekst.size());
            p.SzczytMiB = (PoleStatusuKiB("VmHWM:") - przed) / 1024.0 + mib;
            p.Elementow = Elementow(dokument);
        }
    } else {
        AnsiString tekst(Utworz());
        const double mib = static_cast<double>(tekst.size()) / (1 << 20);
        const long przed = ZacznijPomiar();
        {
            TQXmlNode dane;
            dane.QXmlParseOddajac(tekst);
            // The file's own text was held before the measure began and is
            // counted as part of the peak, as the import holds it.
            p.SzczytMiB = (PoleStatusuKiB("VmHWM:") - przed) / 1024.0 + mib;
            p.Elementow = Elementow(dane);
        }
    }
    if (write(rura[1], &p, sizeof p) != static_cast<ssize_t>(sizeof p)) _exit(1);
    _exit(0);
}

// Rounds of both sides on one text: the median peaks, and the per-round
// ratios of ours to pugixml's.
template <typename TTekst>
TBenchSpread Porownaj(const std::string& AOpis, double AMiB, TTekst Utworz, bool& AZgodne) {
    constexpr int Rundy = 3;
    std::vector<double> nasze, pugi, stosunki;
    for (int runda = -1; runda < Rundy; ++runda) {
        TPomiar n, p;
        if (runda % 2 == 0) {
            n = Zmierz(false, Utworz);
            p = Zmierz(true, Utworz);
        } else {
            p = Zmierz(true, Utworz);
            n = Zmierz(false, Utworz);
        }
        AZgodne = AZgodne && n.Elementow > 0 && n.Elementow == p.Elementow;
        if (runda < 0) continue;  // the warm-up round
        nasze.push_back(n.SzczytMiB);
        pugi.push_back(p.SzczytMiB);
        stosunki.push_back(n.SzczytMiB / p.SzczytMiB);
    }
    const TBenchSpread s = BenchSpreadOf(stosunki);
    std::printf("%-24s %6.1f MiB  peak %7.1f MiB  %5.2fx the file;  pugixml %7.1f MiB;  ratio %.2fx (%.2f-%.2f)\n",
                AOpis.c_str(), AMiB, BenchMedian(nasze), BenchMedian(nasze) / AMiB, BenchMedian(pugi), s.Median, s.Lo,
                s.Hi);
    std::fflush(stdout);
    return s;
}

}  // namespace

int main() {
    bool zgodne = true;
    TBenchSpread ostatni;
    for (size_t mib : {10u, 50u, 64u}) {
        const std::string opis = "orders, " + std::to_string(mib) + " MiB";
        ostatni = Porownaj(
            opis, static_cast<double>(mib), [mib] { return PlikZamowien(mib << 20); }, zgodne);
    }
    for (size_t mib : {10u, 50u, 64u}) {
        const std::string opis = "one text, " + std::to_string(mib) + " MiB";
        Porownaj(
            opis, static_cast<double>(mib), [mib] { return JedenTekst(mib << 20); }, zgodne);
    }
    if (!zgodne) std::printf("the two trees hold different numbers of elements\n");
    std::printf("%s\n",
                BenchPeerLine("pugixml in place", "peak memory of a 64 MiB order file's tree", ostatni).c_str());
    return zgodne ? 0 : 1;
}

// The memory an order file costs while it is parsed: the high-water mark of
// the resident size above what it was before, against the file's size, for
// a file of many small orders and for files that are one large text.
//
//   PamiecParsowaniaBench
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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

// Each measure in a process of its own: the allocator of one that has freed
// a large tree (and raised its threshold for mapping large blocks) would
// measure the next parse differently from a service's fresh import.
template <typename TTekst>
void Zmierz(const char* Opis, TTekst Utworz) {
    std::fflush(stdout);
    const pid_t dziecko = fork();
    if (dziecko != 0) {
        waitpid(dziecko, nullptr, 0);
        return;
    }
    AnsiString tekst(Utworz());
    const double mib = static_cast<double>(tekst.size()) / (1 << 20);
    const long przed = ZacznijPomiar();
    long szczyt = 0;
    {
        TQXmlNode dane;
        dane.QXmlParseOddajac(tekst);
        szczyt = PoleStatusuKiB("VmHWM:") - przed;
    }
    // The file's own text was held before the measure began and is counted
    // as part of the peak, as the import holds it.
    std::printf("%-24s %6.1f MiB  peak %7.1f MiB  %5.2fx the file\n", Opis, mib, (szczyt / 1024.0) + mib,
                (szczyt / 1024.0 + mib) / mib);
    std::fflush(stdout);
    _exit(0);
}

}  // namespace

int main() {
    for (size_t mib : {10u, 50u, 64u}) {
        const std::string opis = "orders, " + std::to_string(mib) + " MiB";
        Zmierz(opis.c_str(), [mib] { return PlikZamowien(mib << 20); });
    }
    for (size_t mib : {10u, 50u, 64u}) {
        const std::string opis = "one text, " + std::to_string(mib) + " MiB";
        Zmierz(opis.c_str(), [mib] { return JedenTekst(mib << 20); });
    }
    return 0;
}

// klvretail-replikacja: one pass of the retail network's replication with a
// shop, as far as web-shop orders go: the new orders go to the shop, the
// shop's realisations come back (TKLVReplikacjaSklepu.h).
//
//   klvretail-replikacja CONNECTION [SHOP]
//
// CONNECTION names an entry of the user's connections file; SHOP is the
// shop's id, 1 by default.
#include <cstdio>
#include <cstdlib>

#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVReplikacjaSklepu.h"
#include "platform/Exception.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

const char Usage[] =
    "usage: klvretail-replikacja CONNECTION [SHOP]\n"
    "One pass of the replication with shop SHOP (1 unless given): new web-shop orders go to the\n"
    "shop, its realisations come back. CONNECTION names an entry of the connections file.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "klvretail-replikacja", Usage); status >= 0) return status;
    if (const char* option = FirstOption(argc, argv)) return RefuseOption("klvretail-replikacja", option, Usage);
    if (argc < 2 || argc > 3) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const int sklep = argc > 2 ? std::atoi(argv[2]) : 1;
    if (sklep < 1) {
        std::fprintf(stderr, "klvretail-replikacja: the shop id is a positive number\n");
        return 2;
    }
    try {
        TKLVBazaDanych::LangInit();
        TKLVBazaDanych baza(21, "replikacja", 0);
        baza.PolaczBezOkna(Utf8ToAnsi(argv[1]), "", true);
        TKLVReplikacjaSklepu replikacja(&baza, sklep);
        const int przekazane = replikacja.PrzekazZamowienia();
        const int zrealizowane = replikacja.ZwrocRealizacje();
        std::printf("shop %d: %d new orders carried to the shop, %d realisations brought back\n", sklep, przekazane,
                    zrealizowane);
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "klvretail-replikacja: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    }
}

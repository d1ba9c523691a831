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

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: klvretail-replikacja CONNECTION [SHOP]\n");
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

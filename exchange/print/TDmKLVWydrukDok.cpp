#include "exchange/print/TDmKLVWydrukDok.h"

#include <utility>

#include "platform/Exception.h"

namespace {
TDmKLVWydrukDok::TDrukowanie& Drukowanie() {
    static TDmKLVWydrukDok::TDrukowanie drukowanie;
    return drukowanie;
}
}  // namespace

void TDmKLVWydrukDok::Wydrukuj(TDmKLVDokument* ADokument, int ATryb, const AnsiString& ANazwaPliku,
                               const AnsiString& AKatalog, bool AFlaga1, bool AFlaga2, TKLVWydrukSeryjny* ASeryjny,
                               int AWartosc1, int AWartosc2, AnsiString& ASciezka) {
    if (!Drukowanie()) throw Exception(Ansi("Wydruk dokumentów nie jest dostępny"));
    Drukowanie()(ADokument, ATryb, ANazwaPliku, AKatalog, AFlaga1, AFlaga2, ASeryjny, AWartosc1, AWartosc2, ASciezka);
}

TDmKLVWydrukDok::TDrukowanie TDmKLVWydrukDok::UstawDrukowanie(TDrukowanie ADrukowanie) {
    return std::exchange(Drukowanie(), std::move(ADrukowanie));
}

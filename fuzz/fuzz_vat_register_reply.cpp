// JSON answers and error bodies of the VAT register, and the addresses in
// them: outside input read by nlohmann-json and the address splitter.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/net/TDmKLVImportDanychKontrahenta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string tekst(reinterpret_cast<const char*>(data), size);
    TDmKLVImportDanychKontrahenta modul(nullptr);
    modul.OdczytajOdpowiedzWykazu(tekst, true);
    AnsiString kod, opis;
    TDmKLVImportDanychKontrahenta::OdczytajBladWykazu(tekst, 0, kod, opis);
    TDmKLVImportDanychKontrahenta::OdczytajBladWykazu(tekst, 400, kod, opis);
    AnsiString ulica, miasto, kodPocztowy, lokal, dom;
    TDmKLVImportDanychKontrahenta::RozbierzAdres(tekst, ulica, miasto, kodPocztowy, lokal, dom);
    return 0;
}

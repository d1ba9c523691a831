// feldgate-demo-zamowienia: puts a sample order file of the web shop into
// the demo's import folder, as the shop would leave it there: three orders
// of goods of the demo database and one that lacks its price level, so that
// the import writes three orders and one reject file. The shop's order ids
// come from the clock, so every demo run brings new orders.
//
//   feldgate-demo-zamowienia CONNECTION
//
// The file is written in the code set the exchange configuration names.
#include <cstdio>
#include <ctime>
#include <string>

#include "exchange/app/SkIntKLVKonfig.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

std::string Zamowienie(long long DokId, const SkIntKLVKonfig& Konfig, int Kontrahent, bool ZPoziomemCen) {
    std::string z = "<dokument_zamowienia>";
    z += "<dok_id>" + std::to_string(DokId) + "</dok_id>";
    z += "<numer_dokumentu>WWW/" + std::to_string(DokId) + "</numer_dokumentu>";
    z += "<nr_seryjny_sklepu>" + AnsiToUtf8(SkIntKLVKonfig::KodujXml(Konfig.NrSeryjnySklepu)) + "</nr_seryjny_sklepu>";
    z += "<nr_sklepu>" + std::to_string(Konfig.NrSklepu) + "</nr_sklepu>";
    z += "<data_zamowienia>2026-12-01</data_zamowienia><data_realizacji_zamowienia>2026-12-05"
         "</data_realizacji_zamowienia>";
    z += "<magazyn_id>1</magazyn_id><uzytkownik_id>1</uzytkownik_id>";
    if (ZPoziomemCen) z += "<poziom_cen>1</poziom_cen>";
    z += "<platnosc_id>1</platnosc_id><dokument_finansowy>Paragon</dokument_finansowy>";
    z +=
        "<czy_nowy_kontrahent>N</czy_nowy_kontrahent><kontrahent_id>" + std::to_string(Kontrahent) + "</kontrahent_id>";
    z += "<opis_zamowienia><komentarz>Proszę o szybką dostawę &amp; fakturę</komentarz></opis_zamowienia>";
    z += "<pozycje_zamowienia>";
    for (int p = 1; p <= 3; ++p)
        z += "<pozycja_zamowienia><towar_id>" + std::to_string(Kontrahent + p) + "</towar_id><ilosc>" +
             std::to_string(p) + "</ilosc><cena_po_rabacie>12,30</cena_po_rabacie><komentarz1>kolor " +
             std::to_string(p) + "</komentarz1></pozycja_zamowienia>";
    z += "</pozycje_zamowienia></dokument_zamowienia>";
    return z;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: feldgate-demo-zamowienia CONNECTION\n");
        return 2;
    }
    try {
        TKLVBazaDanych::LangInit();
        TKLVBazaDanych baza(21, "demo", 0);
        baza.PolaczBezOkna(Utf8ToAnsi(argv[1]), "", true);
        TKLVBiblioteki biblioteki(21);
        TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
        wykazy.WczytajKonfiguracje();
        SkIntKLVKonfig konfig;
        konfig.Wczytaj(&wykazy);
        const long long teraz = static_cast<long long>(std::time(nullptr));
        std::string tekst = "<?xml version=\"1.0\"?>\r\n<dane><transmisja_id>" + std::to_string(teraz) +
                            "</transmisja_id><dokumenty_zamowien>\r\n";
        // Shop order ids are whole numbers of the retail database (32 bits).
        for (int i = 0; i < 4; ++i) tekst += Zamowienie(teraz % 100000000 * 10 + i, konfig, 2 + i, i != 3) + "\r\n";
        tekst += "</dokumenty_zamowien></dane>\r\n";
        // The shop names its files by the moment it wrote them, as 14 digits
        // (year to second), which the archive's trimming reads.
        const AnsiString nazwa = konfig.PrefiksImportu() + TxTools(IntToStr(konfig.NrSklepu)).PadLeft('0', 4, 4) + "_" +
                                 FormatDateTime("yyyymmddhhnnss", Now()) + ".xml";
        const AnsiString sciezka = konfig.KatImportu + "\\" + nazwa;
        if (!ReplaceFileContents(sciezka, konfig.KonwertujDoPliku(Utf8ToAnsi(tekst)))) {
            std::fprintf(stderr, "feldgate-demo-zamowienia: cannot write %s\n", SystemPath(sciezka).c_str());
            return 1;
        }
        std::printf("sample order file: %s (3 orders and one without its price level)\n", SystemPath(sciezka).c_str());
        return 0;
    } catch (const Exception& E) {
        std::fprintf(stderr, "feldgate-demo-zamowienia: %s\n", AnsiToUtf8(E.GetAnsiMessage()).c_str());
        return 1;
    }
}

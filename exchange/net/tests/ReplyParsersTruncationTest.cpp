// Every prefix of the fuzz seeds through the reply readers: a cut-off answer
// is refused or read, never a crash (the sanitizers watch).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/net/KlvChTin.h"
#include "exchange/net/KlvVIES.h"
#include "exchange/net/TDmKLVImportDanychKontrahenta.h"
#include "exchange/net/TKLVSoapKlient.h"
#include "platform/Exception.h"

namespace {

// Reads the seeds in binary so that the bytes arrive unchanged. A missing folder throws, which
// fails the test instead of letting it pass with no seeds.
std::vector<std::string> Ziarna(const std::string& nazwa) {
    std::vector<std::string> wynik;
    const std::filesystem::path katalog = std::filesystem::path(TEST_SOURCE_DIR) / "../../fuzz/corpus" / nazwa;
    for (const auto& plik : std::filesystem::directory_iterator(katalog)) {
        std::ifstream in(plik.path(), std::ios::binary);
        std::ostringstream tresc;
        tresc << in.rdbuf();
        wynik.push_back(tresc.str());
    }
    return wynik;
}

TEST(ReplyParsers, SurviveEveryPrefixOfTheSeeds) {
    int odczytane = 0;
    for (const std::string& ziarno : Ziarna("soap_reply")) {
        // The bound is inclusive, so both the empty text and the whole seed are tried: a seed of 3
        // bytes gives 4 prefixes.
        for (size_t n = 0; n <= ziarno.size(); ++n) {
            const std::string xml = ziarno.substr(0, n);
            try {
                // Refusal means an Exception of the platform; another type thrown here would
                // escape the handler and fail the test.
                NS_checkVatService::OdpowiedzCheckVat(xml);
                ++odczytane;
            } catch (const Exception&) {
            }
            try {
                NS_checkTinService::OdpowiedzCheckTin(xml);
            } catch (const Exception&) {
            }
            // Stands outside the handlers: looking up the service address must cope with a cut-off
            // description without throwing.
            KlvAdresZOpisuUslugi(xml, "checkVatService", "checkVatPort");
        }
    }
    // Keeps the loop from passing when the reader refuses everything, whole seeds included.
    EXPECT_GE(odczytane, 1);
    for (const std::string& ziarno : Ziarna("vat_register_reply")) {
        for (size_t n = 0; n <= ziarno.size(); ++n) {
            // A fresh module for each prefix, so that no field filled by a longer or shorter text
            // can hide a fault.
            TDmKLVImportDanychKontrahenta modul(nullptr);
            modul.OdczytajOdpowiedzWykazu(ziarno.substr(0, n), true);
            AnsiString kod, opis, u, m, k, l, d;
            TDmKLVImportDanychKontrahenta::OdczytajBladWykazu(ziarno.substr(0, n), 0, kod, opis);
            TDmKLVImportDanychKontrahenta::RozbierzAdres(ziarno.substr(0, n), u, m, k, l, d);
        }
    }
    for (const std::string& ziarno : Ziarna("business_register_reply")) {
        for (size_t n = 0; n <= ziarno.size(); ++n) {
            TDmKLVImportDanychKontrahenta modul(nullptr);
            // Kind 2 makes the hook look for the search result's tags; with the kind of a login it
            // would leave the text alone.
            modul.FRodzajZapytaniaGus = 2;
            std::string odpowiedz = ziarno.substr(0, n);
            modul.HTTPRIOGusAfterExecute("", odpowiedz);
        }
    }
}

}  // namespace

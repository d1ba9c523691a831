// feldgate-demo-konfig: stores the exchange configuration of the demo in a
// retail database: a local exchange folder (lists, orders, sent state,
// archive copies), no FTP, an export every EXPORT seconds and an import
// every IMPORT seconds; waiting orders realised before each export, and
// every change of an order's state confirmed to the shop, a realised one
// with its realising document printed to PDF into the folder "pdf". It also
// stores the printer setting of the folder that PDFs mailed to customers
// are printed into, "pdf-email", in the registry store.
//
//   feldgate-demo-konfig CONNECTION FOLDER [EXPORT [IMPORT]]
//
// CONNECTION names an entry of the user's connections file.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

const char Usage[] =
    "usage: feldgate-demo-konfig CONNECTION FOLDER [EXPORT-SECONDS [IMPORT-SECONDS]]\n"
    "Stores the demo's exchange configuration in the database CONNECTION names (an entry of the\n"
    "connections file): the local exchange folder FOLDER, an export every EXPORT-SECONDS (60)\n"
    "and an import every IMPORT-SECONDS (70).\n";

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "feldgate-demo-konfig", Usage); status >= 0) return status;
    if (const char* option = FirstOption(argc, argv)) return RefuseOption("feldgate-demo-konfig", option, Usage);
    if (argc < 3 || argc > 5) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const int eksport = argc > 3 ? std::atoi(argv[3]) : 60;
    const int import = argc > 4 ? std::atoi(argv[4]) : 70;
    const std::string folder = argv[2];
    for (const char* pod : {"", "/archiwum", "/stan", "/zamowienia", "/pdf", "/pdf-email"})
        mkdir((folder + pod).c_str(), 0755);
    try {
        TKLVBazaDanych::LangInit();
        TKLVBazaDanych baza(21, "demo", 0);
        baza.PolaczBezOkna(Utf8ToAnsi(argv[1]), "", true);
        TKLVBiblioteki biblioteki(21);
        TDmKLVWDWykazy wykazy(nullptr, &biblioteki, &baza, nullptr);
        wykazy.WczytajKonfiguracje();
        SkIntKLVKonfig konfig;
        konfig.Wczytaj(&wykazy);
        konfig.NazwaPolacznia = baza.NazwaPolaczenia;
        konfig.Uzytkownik = baza.Uzytkownik;
        konfig.KatExportu = Utf8ToAnsi(folder);
        konfig.KatImportu = Utf8ToAnsi(folder + "/zamowienia");
        konfig.KatArchiwum = Utf8ToAnsi(folder + "/archiwum");
        konfig.KatStanow = Utf8ToAnsi(folder + "/stan");
        konfig.KopiaDoArchiwum = true;
        konfig.WyslijNaFTP = false;
        konfig.WykonujImport = true;
        konfig.RealizujAutomatycznie = 1;
        konfig.RodzWysPotw = 2;
        // Without FTP the shop takes the realising documents' PDFs from the
        // folder they are printed into.
        konfig.WysylajPotwPdfFtp = true;
        konfig.KatLokalnyPotwPdf = Utf8ToAnsi(folder + "/pdf");
        // The demo's shop reads UTF-8, and its files are then XML that any
        // reader takes (the default code set's declaration, "Latin II", is
        // a name XML readers do not know).
        konfig.PolskieZnaki = KLV_ZNAKI_UTF8;
        // The goods' pictures travel inside the list file, which then holds
        // all the shop needs.
        konfig.JakEkspZdjecTowarow = 0;
        konfig.CoIleEksport = eksport / 60;
        konfig.CoIleSekundEksport = eksport % 60;
        konfig.CoIleImport = import / 60;
        konfig.CoIleSekundImport = import % 60;
        if (!konfig.Zapisz(&wykazy)) {
            std::fprintf(stderr, "feldgate-demo-konfig: not connected\n");
            return 1;
        }
        // The retail program's printer setting: where the PDFs a customer
        // is mailed are printed (with WysylajPotwPdfEMail on).
        TDmKLVDrukarka::ZapiszKatalogAutoPDF(Utf8ToAnsi(folder + "/pdf-email"));
        std::printf("exchange configuration stored: folder %s, export every %d s, import every %d s\n", folder.c_str(),
                    eksport, import);
        std::printf("printer setting stored: PDFs for mail into %s/pdf-email\n", folder.c_str());
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "feldgate-demo-konfig: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    }
}

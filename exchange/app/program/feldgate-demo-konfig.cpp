// feldgate-demo-konfig: stores the exchange configuration of the demo in a
// retail database: a local exchange folder (lists, orders, sent state,
// archive copies), no FTP, an export every EXPORT seconds and an import
// every IMPORT seconds; waiting orders realised before each export, and
// every change of an order's state confirmed to the shop, a realised one
// with its realising document printed to PDF into the folder "pdf". It also
// stores the printer setting of the folder that PDFs mailed to customers
// are printed into, "pdf-email", in the registry store.
//
//   feldgate-demo-konfig CONNECTION FOLDER [EXPORT [IMPORT]] [MAIL OPTIONS]
//
// CONNECTION names an entry of the user's connections file. With
// --poczta-serwer it also stores the mail account through which the
// realising documents' PDFs are mailed to customers (the signed-in user's
// e-mail configuration of the confirmations, in the retail database, the
// password protected), and switches that mailing on. The password is read
// from the first line of standard input (--poczta-haslo-stdin), never from
// the command line, which other users of the machine can see.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/OchronaHasla.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVKonfigEmail.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"

namespace {

const char Uzycie[] =
    "usage: feldgate-demo-konfig CONNECTION FOLDER [EXPORT-SECONDS [IMPORT-SECONDS]]\n"
    "       [--poczta-serwer HOST [--poczta-port N] [--poczta-tls starttls|tls] [--poczta-uzytkownik LOGIN]\n"
    "        [--poczta-haslo-stdin] [--poczta-nadawca ADDRESS] [--poczta-ca FILE]]\n"
    "Stores the demo's exchange configuration in the database CONNECTION names (an entry of the\n"
    "connections file): the local exchange folder FOLDER, an export every EXPORT-SECONDS (60)\n"
    "and an import every IMPORT-SECONDS (70), and with --poczta-serwer the mail account the\n"
    "confirmations' PDFs are sent with (its password read from the standard input).\n";

// The kind of e-mail configuration the confirmations' mail goes by.
constexpr TKLVEmailTypKonfiguracji KonfiguracjaPotwierdzen = 3;

struct TArgumenty {
    std::vector<std::string> Pozycyjne;
    TKLVKontoPoczty Konto;
    bool HasloZWejscia = false;
};

// The first argument that looks like an option and is none of the mail
// account's, else nullptr.
const char* NieznanaOpcja(int argc, char** argv) {
    static const std::set<std::string> znane = {"--poczta-serwer",     "--poczta-port",    "--poczta-tls",
                                                "--poczta-uzytkownik", "--poczta-nadawca", "--poczta-ca",
                                                "--poczta-haslo-stdin"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-') continue;
        if (!znane.count(arg)) return argv[i];
        if (arg != "--poczta-haslo-stdin") ++i;  // its value may begin with '-'
    }
    return nullptr;
}

// False for an option without its value or a wrong count of the others.
bool Czytaj(int argc, char** argv, TArgumenty& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            a.Pozycyjne.push_back(arg);
            continue;
        }
        if (arg == "--poczta-haslo-stdin") {
            a.HasloZWejscia = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string wartosc = argv[++i];
        if (arg == "--poczta-serwer") a.Konto.Serwer = Utf8ToAnsi(wartosc);
        else if (arg == "--poczta-port") a.Konto.Port = std::atoi(wartosc.c_str());
        else if (arg == "--poczta-uzytkownik") a.Konto.Uzytkownik = Utf8ToAnsi(wartosc);
        else if (arg == "--poczta-nadawca") a.Konto.Nadawca = Utf8ToAnsi(wartosc);
        else if (arg == "--poczta-ca") a.Konto.PlikCA = Utf8ToAnsi(wartosc);
        else if (arg == "--poczta-tls" && (wartosc == "starttls" || wartosc == "tls"))
            a.Konto.Tls = wartosc == "tls" ? TKLVKontoPoczty::OdPoczatku : TKLVKontoPoczty::StartTls;
        else return false;
    }
    return a.Pozycyjne.size() >= 2 && a.Pozycyjne.size() <= 4 && a.Konto.Port > 0 && a.Konto.Port < 65536;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "feldgate-demo-konfig", Uzycie); status >= 0) return status;
    if (const char* nieznana = NieznanaOpcja(argc, argv)) return RefuseOption("feldgate-demo-konfig", nieznana, Uzycie);
    TArgumenty argumenty;
    if (!Czytaj(argc, argv, argumenty)) {
        std::fputs(Uzycie, stderr);
        return 2;
    }
    const bool poczta = !argumenty.Konto.Serwer.empty();
    if (argumenty.HasloZWejscia) {
        std::string haslo;
        std::getline(std::cin, haslo);
        if (!haslo.empty() && haslo.back() == '\r') haslo.pop_back();
        argumenty.Konto.Haslo = Utf8ToAnsi(haslo);
    }
    const std::vector<std::string>& p = argumenty.Pozycyjne;
    const int eksport = p.size() > 2 ? std::atoi(p[2].c_str()) : 60;
    const int import = p.size() > 3 ? std::atoi(p[3].c_str()) : 70;
    const std::string folder = p[1];
    for (const char* pod : {"", "/archiwum", "/stan", "/zamowienia", "/pdf", "/pdf-email"})
        mkdir((folder + pod).c_str(), 0755);
    try {
        TKLVBazaDanych::LangInit();
        TKLVBazaDanych baza(21, "demo", 0);
        baza.PolaczBezOkna(Utf8ToAnsi(p[0]), "", true);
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
        if (poczta) {
            UstawOchroneHaselPoczty();
            TDmKLVKonfigEmail::ZapiszKonto(&wykazy, baza.UzId, KonfiguracjaPotwierdzen, argumenty.Konto);
            konfig.WysylajPotwPdfEMail = true;
        }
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
        if (poczta)
            std::printf("mail account stored: %s port %d, sender %s\n", AnsiToUtf8(argumenty.Konto.Serwer).c_str(),
                        argumenty.Konto.Port, AnsiToUtf8(argumenty.Konto.Nadawca).c_str());
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "feldgate-demo-konfig: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    }
}

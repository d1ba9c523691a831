// Sending exchange files to a real FTP server on loopback, plain and with
// TLS: the exchange client, sending file by file over one login as an export
// run does, against the fastest way a user has to do the same work, one curl
// process that sends every file over one login (upload under a temporary
// name, rename, each file an operation of its own in curl's config file),
// into the shop's folder. One run: a warm-up round, then rounds with the two
// sides interleaved in rotating order; the median of the per-round ratios is
// printed with their lowest and highest. The last line is the client's ratio
// to curl for 500 files of 10 kB over TLS, an export run's many list files
// to a shop's server.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "library/data/bench/BenchRounds.h"

namespace {

int Curl(const std::vector<std::string>& Argumenty) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : Argumenty) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("curl", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string NazwaPliku(const std::string& Sciezka) { return Sciezka.substr(Sciezka.rfind('/') + 1); }

// curl's config file for all the files: an operation per file, each with
// its own options (an operation starts with none), over the one connection
// curl keeps between them.
void ZapiszKonfigCurla(const std::string& Plik, const TSerwerFtp& S, const std::vector<std::string>& Pliki, bool TLS,
                       const std::string& CA) {
    const std::string adres =
        std::string(TLS ? "ftp://localhost:" : "ftp://127.0.0.1:") + std::to_string(S.Port()) + "/sklep/";
    std::ofstream k(Plik);
    for (size_t i = 0; i < Pliki.size(); ++i) {
        const std::string nazwa = NazwaPliku(Pliki[i]);
        if (i > 0) k << "next\n";
        k << "silent\nshow-error\nuser = \"" << S.Uzytkownik() << ":" << S.Haslo() << "\"\n";
        if (TLS) k << "ssl-reqd\ncacert = \"" << CA << "\"\n";
        k << "upload-file = \"" << Pliki[i] << "\"\nurl = \"" << adres << nazwa << "_tmp\"\n";
        k << "quote = \"-RNFR " << nazwa << "_tmp\"\nquote = \"-RNTO " << nazwa << "\"\n";
    }
}

// Every file under its own name in the shop's folder, none left under its
// temporary one.
bool WszystkieNaMiejscu(const std::string& Sklep, const std::vector<std::string>& Pliki) {
    size_t ile = 0;
    for (const auto& wpis : std::filesystem::directory_iterator(Sklep)) {
        if (wpis.path().filename().string().find("_tmp") != std::string::npos) return false;
        ++ile;
    }
    if (ile != Pliki.size()) return false;
    return std::all_of(Pliki.begin(), Pliki.end(), [&](const std::string& p) {
        return std::filesystem::file_size(Sklep + "/" + NazwaPliku(p)) == std::filesystem::file_size(p);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The number of measured rounds; 5 unless given.
    const int rundy = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string katalog = "/tmp/klvftpbench-" + std::to_string(getpid());
    mkdir(katalog.c_str(), 0755);
    TTestoweCA ca = TTestoweCA::Utworz(katalog + "/ca");
    TDmFtpBK::PrzerwaMs = 0;
    TKLVUstawieniaSieci siec = TKLVUstawieniaSieci::Biezace();
    siec.PlikCA = ca.PlikCA;
    TKLVUstawieniaSieci::Ustaw(siec);
    std::vector<std::string> male, duzy;
    const std::string dane10k(10 * 1024, 'x');
    for (int i = 0; i < 500; ++i) {
        male.push_back(katalog + "/maly_" + std::to_string(i) + ".xml");
        std::ofstream(male.back()) << dane10k;
    }
    duzy.push_back(katalog + "/duzy.xml");
    {
        std::ofstream plik(duzy.back(), std::ios::binary);
        const std::string mb(1 << 20, 'y');
        for (int i = 0; i < 100; ++i) plik << mb;
    }
    int bledy = 0;
    for (bool tls : {false, true}) {
        TSerwerFtp s = TSerwerFtp::Vsftpd(tls ? TSerwerFtp::WymaganyTLS : TSerwerFtp::Zwykly, &ca);
        if (!s.Dziala()) {
            std::printf("skipped: %s\n", s.Powod().c_str());
            return 0;
        }
        const std::string sklep = s.Katalog() + "/sklep";
        mkdir(sklep.c_str(), 0755);
        (void)!system(("chown " + s.Uzytkownik() + " " + sklep).c_str());
        struct {
            const char* Nazwa;
            std::vector<std::string>* Pliki;
        } prace[] = {{"500 files of 10 kB", &male}, {"one file of 100 MB", &duzy}};
        for (auto& p : prace) {
            const std::vector<std::string>& pliki = *p.Pliki;
            const std::string konfig = katalog + "/curl.conf";
            ZapiszKonfigCurla(konfig, s, pliki, tls, ca.PlikCA);
            TKonfig k;
            k.Host = tls ? "localhost" : "127.0.0.1";
            k.Port = s.Port();
            k.Uzytkownik = s.Uzytkownik();
            k.Haslo = s.Haslo();
            k.Pasywny = true;
            k.KatalogZdalny = "sklep";
            k.TrybTLS = tls ? tlsWymagany : tlsBrak;
            // Every run sends into an empty folder.
            const auto oproznij = [&] { (void)!system(("rm -rf " + sklep + "/*").c_str()); };
            const auto sprawdz = [&] { bledy += !WszystkieNaMiejscu(sklep, pliki); };
            const std::vector<TBenchContender> zawodnicy = {
                {"curl, one process, one login", oproznij,
                 [&] {
                     if (Curl({"curl", "-K", konfig}) != 0) ++bledy;
                 },
                 sprawdz},
                {"the exchange client", oproznij,
                 [&] {
                     TKLVWspolneLogowanieFtp logowanie;
                     for (const auto& plik : pliki) {
                         int kod = -1;
                         AnsiString uwagi;
                         TDmFtpBK::WyslijPlikNaFTP(0, plik, &kod, &uwagi, k);
                         if (kod != 0) {
                             std::fprintf(stderr, "client failed: %s\n", uwagi.c_str());
                             ++bledy;
                         }
                     }
                 },
                 sprawdz},
            };
            std::vector<TBenchSpread> stosunki;
            RunBenchRounds(std::string(p.Nazwa) + (tls ? ", TLS" : ", plain") + " (ratio to curl)", zawodnicy,
                           zawodnicy[0].Name, rundy, static_cast<double>(pliki.size()), false, "", nullptr, &stosunki);
            if (tls && p.Pliki == &male)
                BenchLastLine() = BenchPeerLine(zawodnicy[0].Name, std::string(p.Nazwa) + " over TLS", stosunki[1]);
            oproznij();
        }
    }
    (void)!system(("rm -rf " + katalog).c_str());
    if (bledy) std::printf("%d runs failed or left the folder incomplete\n", bledy);
    std::printf("%s\n", BenchLastLine().c_str());
    return bledy ? 1 : 0;
}

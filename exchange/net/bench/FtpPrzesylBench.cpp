// Sending exchange files to a real FTP server on loopback, plain and with
// TLS: the exchange client, sending file by file over one login as an export
// run does, against the curl program doing the same work with one process
// per file (upload under a temporary name, rename), into the shop's folder.
// One run: a warm-up round, then rounds with the two sides interleaved; the
// spread of the per-round ratios is printed, not only their middle.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "exchange/net/testsupport/FtpTestServers.h"

namespace {

double Teraz() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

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

struct TWynik {
    double Klient = 0, CurlProgram = 0;
};

TWynik Runda(const TSerwerFtp& S, const std::vector<std::string>& Pliki, bool TLS, const std::string& CA,
             const std::string& Prefiks) {
    TWynik w;
    TKonfig k;
    k.Host = TLS ? "localhost" : "127.0.0.1";
    k.Port = S.Port();
    k.Uzytkownik = S.Uzytkownik();
    k.Haslo = S.Haslo();
    k.Pasywny = true;
    k.KatalogZdalny = "sklep";
    k.TrybTLS = TLS ? tlsWymagany : tlsBrak;
    double start = Teraz();
    TKLVWspolneLogowanieFtp logowanie;
    for (const auto& p : Pliki) {
        int kod = -1;
        AnsiString uwagi;
        TDmFtpBK::WyslijPlikNaFTP(0, p, &kod, &uwagi, k);
        if (kod != 0) std::fprintf(stderr, "client failed: %s\n", uwagi.c_str());
    }
    w.Klient = Teraz() - start;
    start = Teraz();
    const std::string adres =
        std::string(TLS ? "ftp://localhost:" : "ftp://127.0.0.1:") + std::to_string(S.Port()) + "/sklep/";
    for (const auto& p : Pliki) {
        const std::string nazwa = Prefiks + p.substr(p.rfind('/') + 1);
        std::vector<std::string> a = {"curl",
                                      "-s",
                                      "-u",
                                      S.Uzytkownik() + ":" + S.Haslo(),
                                      "-T",
                                      p,
                                      adres + nazwa + "_tmp",
                                      "-Q",
                                      "-RNFR " + nazwa + "_tmp",
                                      "-Q",
                                      "-RNTO " + nazwa};
        if (TLS) {
            a.push_back("--ssl-reqd");
            a.push_back("--cacert");
            a.push_back(CA);
        }
        if (Curl(a) != 0) std::fprintf(stderr, "curl failed\n");
    }
    w.CurlProgram = Teraz() - start;
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    // The number of measured rounds; at least 5 unless given.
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
    std::printf("%-28s %10s %10s %8s %8s %8s\n", "work", "client s", "curl s", "min", "median", "max");
    for (bool tls : {false, true}) {
        TSerwerFtp s = TSerwerFtp::Vsftpd(tls ? TSerwerFtp::WymaganyTLS : TSerwerFtp::Zwykly, &ca);
        if (!s.Dziala()) {
            std::printf("skipped: %s\n", s.Powod().c_str());
            return 0;
        }
        struct {
            const char* Nazwa;
            std::vector<std::string>* Pliki;
        } prace[] = {{"500 files of 10 kB", &male}, {"one file of 100 MB", &duzy}};
        for (auto& p : prace) {
            // Warm-up, then interleaved rounds; every round sends to names of
            // its own so that nothing already exists on the server.
            const std::string sklep = s.Katalog() + "/sklep";
            mkdir(sklep.c_str(), 0755);
            (void)!system(("chown " + s.Uzytkownik() + " " + sklep).c_str());
            Runda(s, {p.Pliki->front()}, tls, ca.PlikCA, "rozgrzewka_");
            std::vector<double> ilorazy;
            TWynik suma;
            for (int runda = 0; runda < rundy; ++runda) {
                (void)!system(("rm -rf " + sklep + "/*").c_str());
                TWynik w = Runda(s, *p.Pliki, tls, ca.PlikCA, "c" + std::to_string(runda) + "_");
                suma.Klient += w.Klient;
                suma.CurlProgram += w.CurlProgram;
                ilorazy.push_back(w.Klient / w.CurlProgram);
            }
            (void)!system(("rm -rf " + sklep + "/*").c_str());
            std::sort(ilorazy.begin(), ilorazy.end());
            std::printf("%-28s %10.3f %10.3f %8.2f %8.2f %8.2f\n",
                        (std::string(p.Nazwa) + (tls ? ", TLS" : ", plain")).c_str(), suma.Klient / rundy,
                        suma.CurlProgram / rundy, ilorazy.front(), ilorazy[ilorazy.size() / 2], ilorazy.back());
        }
    }
    (void)!system(("rm -rf " + katalog).c_str());
    return 0;
}

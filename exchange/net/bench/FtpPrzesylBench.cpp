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
    const pid_t Pid = fork();
    if (Pid == 0) {
        std::vector<char*> Argv;
        for (const auto& A : Argumenty) Argv.push_back(const_cast<char*>(A.c_str()));
        Argv.push_back(nullptr);
        execvp("curl", Argv.data());
        _exit(127);
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

struct TWynik {
    double Klient = 0, CurlProgram = 0;
};

TWynik Runda(const TSerwerFtp& S, const std::vector<std::string>& Pliki, bool TLS, const std::string& CA,
             const std::string& Prefiks) {
    TWynik W;
    TKonfig K;
    K.Host = TLS ? "localhost" : "127.0.0.1";
    K.Port = S.Port();
    K.Uzytkownik = S.Uzytkownik();
    K.Haslo = S.Haslo();
    K.Pasywny = true;
    K.KatalogZdalny = "sklep";
    K.TrybTLS = TLS ? tlsWymagany : tlsBrak;
    double Start = Teraz();
    TKLVWspolneLogowanieFtp Logowanie;
    for (const auto& P : Pliki) {
        int Kod = -1;
        AnsiString Uwagi;
        TDmFtpBK::WyslijPlikNaFTP(0, P, &Kod, &Uwagi, K);
        if (Kod != 0) std::fprintf(stderr, "client failed: %s\n", Uwagi.c_str());
    }
    W.Klient = Teraz() - Start;
    Start = Teraz();
    const std::string Adres =
        std::string(TLS ? "ftp://localhost:" : "ftp://127.0.0.1:") + std::to_string(S.Port()) + "/sklep/";
    for (const auto& P : Pliki) {
        const std::string Nazwa = Prefiks + P.substr(P.rfind('/') + 1);
        std::vector<std::string> A = {"curl",
                                      "-s",
                                      "-u",
                                      S.Uzytkownik() + ":" + S.Haslo(),
                                      "-T",
                                      P,
                                      Adres + Nazwa + "_tmp",
                                      "-Q",
                                      "-RNFR " + Nazwa + "_tmp",
                                      "-Q",
                                      "-RNTO " + Nazwa};
        if (TLS) {
            A.push_back("--ssl-reqd");
            A.push_back("--cacert");
            A.push_back(CA);
        }
        if (Curl(A) != 0) std::fprintf(stderr, "curl failed\n");
    }
    W.CurlProgram = Teraz() - Start;
    return W;
}

}  // namespace

int main(int argc, char** argv) {
    // The number of measured rounds; at least 5 unless given.
    const int Rundy = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string Katalog = "/tmp/klvftpbench-" + std::to_string(getpid());
    mkdir(Katalog.c_str(), 0755);
    TTestoweCA CA = TTestoweCA::Utworz(Katalog + "/ca");
    TDmFtpBK::PrzerwaMs = 0;
    TKLVUstawieniaSieci Siec = TKLVUstawieniaSieci::Biezace();
    Siec.PlikCA = CA.PlikCA;
    TKLVUstawieniaSieci::Ustaw(Siec);
    std::vector<std::string> Male, Duzy;
    const std::string Dane10k(10 * 1024, 'x');
    for (int i = 0; i < 500; ++i) {
        Male.push_back(Katalog + "/maly_" + std::to_string(i) + ".xml");
        std::ofstream(Male.back()) << Dane10k;
    }
    Duzy.push_back(Katalog + "/duzy.xml");
    {
        std::ofstream Plik(Duzy.back(), std::ios::binary);
        const std::string MB(1 << 20, 'y');
        for (int i = 0; i < 100; ++i) Plik << MB;
    }
    std::printf("%-28s %10s %10s %8s %8s %8s\n", "work", "client s", "curl s", "min", "median", "max");
    for (bool TLS : {false, true}) {
        TSerwerFtp S = TSerwerFtp::Vsftpd(TLS ? TSerwerFtp::WymaganyTLS : TSerwerFtp::Zwykly, &CA);
        if (!S.Dziala()) {
            std::printf("skipped: %s\n", S.Powod().c_str());
            return 0;
        }
        struct {
            const char* Nazwa;
            std::vector<std::string>* Pliki;
        } Prace[] = {{"500 files of 10 kB", &Male}, {"one file of 100 MB", &Duzy}};
        for (auto& P : Prace) {
            // Warm-up, then interleaved rounds; every round sends to names of
            // its own so that nothing already exists on the server.
            const std::string Sklep = S.Katalog() + "/sklep";
            mkdir(Sklep.c_str(), 0755);
            (void)!system(("chown " + S.Uzytkownik() + " " + Sklep).c_str());
            Runda(S, {P.Pliki->front()}, TLS, CA.PlikCA, "rozgrzewka_");
            std::vector<double> Ilorazy;
            TWynik Suma;
            for (int Runda_ = 0; Runda_ < Rundy; ++Runda_) {
                (void)!system(("rm -rf " + Sklep + "/*").c_str());
                TWynik W = Runda(S, *P.Pliki, TLS, CA.PlikCA, "c" + std::to_string(Runda_) + "_");
                Suma.Klient += W.Klient;
                Suma.CurlProgram += W.CurlProgram;
                Ilorazy.push_back(W.Klient / W.CurlProgram);
            }
            (void)!system(("rm -rf " + Sklep + "/*").c_str());
            std::sort(Ilorazy.begin(), Ilorazy.end());
            std::printf("%-28s %10.3f %10.3f %8.2f %8.2f %8.2f\n",
                        (std::string(P.Nazwa) + (TLS ? ", TLS" : ", plain")).c_str(), Suma.Klient / Rundy,
                        Suma.CurlProgram / Rundy, Ilorazy.front(), Ilorazy[Ilorazy.size() / 2], Ilorazy.back());
        }
    }
    (void)!system(("rm -rf " + Katalog).c_str());
    return 0;
}

#include "exchange/net/testsupport/FtpTestServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/testsupport/LoopbackPort.h"

namespace {

constexpr const char* UzytkownikTestowy = "klvftptest";
constexpr const char* HasloTestowe = "Ftp-Test-7431";

// Runs a program with its arguments (no shell) and waits; its exit code.
int Uruchom(const std::vector<std::string>& Argumenty, const std::string& Wejscie = std::string()) {
    int Potok[2];
    if (pipe(Potok) != 0) return -1;
    const pid_t Pid = fork();
    if (Pid == 0) {
        dup2(Potok[0], 0);
        close(Potok[0]);
        close(Potok[1]);
        const int Cisza = open("/dev/null", O_WRONLY);
        dup2(Cisza, 1);
        dup2(Cisza, 2);
        std::vector<char*> Argv;
        for (const auto& A : Argumenty) Argv.push_back(const_cast<char*>(A.c_str()));
        Argv.push_back(nullptr);
        execvp(Argv[0], Argv.data());
        _exit(127);
    }
    close(Potok[0]);
    if (!Wejscie.empty()) (void)!write(Potok[1], Wejscie.data(), Wejscie.size());
    close(Potok[1]);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

bool Nasluchuje(int Port) {
    const int S = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool Ok = connect(S, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
    close(S);
    return Ok;
}

std::string NowyKatalog(const char* Wzor) {
    std::string Sciezka = std::string("/tmp/") + Wzor + "XXXXXX";
    if (!mkdtemp(Sciezka.data())) return std::string();
    chmod(Sciezka.c_str(), 0755);
    return Sciezka;
}

}  // namespace

bool ZapiszTestowyPlik(const std::string& Sciezka, const std::string& Tresc) {
    std::ofstream Plik(Sciezka, std::ios::binary | std::ios::trunc);
    Plik << Tresc;
    return static_cast<bool>(Plik);
}

std::string CzytajTestowyPlik(const std::string& Sciezka) {
    std::ifstream Plik(Sciezka, std::ios::binary);
    std::stringstream S;
    S << Plik.rdbuf();
    return S.str();
}

TTestoweCA TTestoweCA::Utworz(const std::string& Katalog, const std::string& NazwaHosta) {
    TTestoweCA CA;
    mkdir(Katalog.c_str(), 0755);
    const std::string Ca = Katalog + "/ca.pem", CaKlucz = Katalog + "/ca.key", Wniosek = Katalog + "/srv.csr",
                      Cert = Katalog + "/srv.pem", Klucz = Katalog + "/srv.key", Rozsz = Katalog + "/ext";
    ZapiszTestowyPlik(Rozsz,
                      "subjectAltName=DNS:" + NazwaHosta + (NazwaHosta == "localhost" ? ",IP:127.0.0.1\n" : "\n"));
    const bool Ok = Uruchom({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", CaKlucz, "-out", Ca,
                             "-days", "2", "-subj", "/CN=Kelvora Test CA"}) == 0 &&
                    Uruchom({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", Klucz, "-out", Wniosek,
                             "-subj", "/CN=" + NazwaHosta}) == 0 &&
                    Uruchom({"openssl", "x509", "-req", "-in", Wniosek, "-CA", Ca, "-CAkey", CaKlucz, "-CAcreateserial",
                             "-out", Cert, "-days", "2", "-extfile", Rozsz}) == 0;
    if (!Ok) return CA;
    chmod(Klucz.c_str(), 0600);
    CA.Katalog = Katalog;
    CA.PlikCA = Ca;
    CA.Certyfikat = Cert;
    CA.Klucz = Klucz;
    return CA;
}

TSerwerFtp TSerwerFtp::Vsftpd(TRodzaj Rodzaj, const TTestoweCA* CA) {
    TSerwerFtp S;
    if (geteuid() != 0) {
        S.FPowod = "vsftpd needs root for its local user";
        return S;
    }
    if (access("/usr/sbin/vsftpd", X_OK) != 0) {
        S.FPowod = "vsftpd is not installed";
        return S;
    }
    if (Rodzaj != Zwykly && (!CA || CA->Katalog.empty())) {
        S.FPowod = "no test certificate authority";
        return S;
    }
    // The test user exists once per machine; its password is set anew.
    // vsftpd enters the home folder before the served one, so it must exist.
    if (Uruchom({"id", UzytkownikTestowy}) != 0)
        Uruchom({"useradd", "-M", "-d", "/tmp", "-s", "/bin/sh", UzytkownikTestowy});
    Uruchom({"chpasswd"}, std::string(UzytkownikTestowy) + ":" + HasloTestowe + "\n");

    S.FRobocze = NowyKatalog("klvftp-work-");
    S.FKatalog = NowyKatalog("klvftp-root-");
    const std::string Puste = S.FRobocze + "/empty";
    mkdir(Puste.c_str(), 0755);
    Uruchom({"chown", UzytkownikTestowy, S.FKatalog});
    S.FPort = testsupport::FreeLoopbackPort();
    const bool TLS = Rodzaj != Zwykly;
    std::ostringstream K;
    K << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << S.FPort
      << "\nbackground=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\nlocal_root=" << S.FKatalog
      << "\nchroot_local_user=NO\nsecure_chroot_dir=" << Puste
      << "\npam_service_name=vsftpd\nseccomp_sandbox=NO\npasv_enable=YES\npasv_address=127.0.0.1\n"
         "port_enable=YES\nxferlog_enable=NO\nlocal_umask=022\n";
    if (TLS) {
        K << "ssl_enable=YES\nrsa_cert_file=" << CA->Certyfikat << "\nrsa_private_key_file=" << CA->Klucz
          << "\nrequire_ssl_reuse=NO\nssl_ciphers=HIGH\nimplicit_ssl=" << (Rodzaj == NiejawnyTLS ? "YES" : "NO")
          << "\nforce_local_logins_ssl=" << (Rodzaj == JawnyTLS ? "NO" : "YES")
          << "\nforce_local_data_ssl=" << (Rodzaj == JawnyTLS ? "NO" : "YES") << "\n";
    }
    const std::string Konfiguracja = S.FRobocze + "/vsftpd.conf";
    ZapiszTestowyPlik(Konfiguracja, K.str());
    S.FPid = fork();
    if (S.FPid == 0) {
        const int Cisza = open("/dev/null", O_WRONLY);
        dup2(Cisza, 1);
        dup2(Cisza, 2);
        execl("/usr/sbin/vsftpd", "vsftpd", Konfiguracja.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100 && !Nasluchuje(S.FPort); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    if (!Nasluchuje(S.FPort)) S.FPowod = "vsftpd did not start";
    S.FUzytkownik = UzytkownikTestowy;
    S.FHaslo = HasloTestowe;
    return S;
}

TSerwerFtp TSerwerFtp::Skryptowy(const std::vector<std::string>& Usterki) {
    TSerwerFtp S;
    if (access("/usr/bin/python3", X_OK) != 0) {
        S.FPowod = "Debian's python3 is not installed";
        return S;
    }
    S.FRobocze = NowyKatalog("klvftp-work-");
    S.FKatalog = NowyKatalog("klvftp-root-");
    S.FDziennik = S.FRobocze + "/commands.log";
    S.FUzytkownik = "sklep";
    S.FHaslo = "haslo-sklepu";
    int Potok[2];
    if (pipe(Potok) != 0) return S;
    S.FPid = fork();
    if (S.FPid == 0) {
        dup2(Potok[1], 1);
        close(Potok[0]);
        close(Potok[1]);
        std::vector<std::string> A = {"/usr/bin/python3",
                                      KLV_FTP_TEST_SERVER_SCRIPT,
                                      "--root",
                                      S.FKatalog,
                                      "--user",
                                      S.FUzytkownik,
                                      "--password",
                                      S.FHaslo,
                                      "--log",
                                      S.FDziennik};
        for (const auto& U : Usterki) {
            A.push_back("--fault");
            A.push_back(U);
        }
        std::vector<char*> Argv;
        for (auto& X : A) Argv.push_back(X.data());
        Argv.push_back(nullptr);
        execv(Argv[0], Argv.data());
        _exit(127);
    }
    close(Potok[1]);
    FILE* Wyjscie = fdopen(Potok[0], "r");
    char Linia[128] = {};
    if (Wyjscie && std::fgets(Linia, sizeof Linia, Wyjscie)) std::sscanf(Linia, "PORT %d", &S.FPort);
    if (Wyjscie) std::fclose(Wyjscie);
    if (S.FPort <= 0) S.FPowod = "the scripted FTP server did not start (python3-pyftpdlib missing?)";
    return S;
}

TSerwerFtp::TSerwerFtp(TSerwerFtp&& I) noexcept
    : FPid(I.FPid),
      FPort(I.FPort),
      FUzytkownik(std::move(I.FUzytkownik)),
      FHaslo(std::move(I.FHaslo)),
      FKatalog(std::move(I.FKatalog)),
      FRobocze(std::move(I.FRobocze)),
      FDziennik(std::move(I.FDziennik)),
      FPowod(std::move(I.FPowod)) {
    I.FPid = -1;
    I.FKatalog.clear();
    I.FRobocze.clear();
}

TSerwerFtp::~TSerwerFtp() {
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int Status;
        waitpid(FPid, &Status, 0);
    }
    if (!FKatalog.empty()) Uruchom({"rm", "-rf", FKatalog});
    if (!FRobocze.empty()) Uruchom({"rm", "-rf", FRobocze});
}

std::vector<std::string> TSerwerFtp::Polecenia() const {
    std::vector<std::string> Wynik;
    std::ifstream Plik(FDziennik);
    for (std::string Linia; std::getline(Plik, Linia);) Wynik.push_back(Linia);
    return Wynik;
}

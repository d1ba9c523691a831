/*
 * Runs FTP servers as child processes for the tests and makes the certificates they use with the
 * openssl program. A factory method prepares fresh folders under /tmp, forks the server, waits
 * until its port is known and returns an object that owns the process and both folders. Where a
 * check or the start fails, the object carries a reason text instead of a running server. The
 * destructor ends the process first and then deletes the folders, so a server never outlives its
 * object. External tools run through one fork-and-exec helper that feeds their input and silences
 * their output.
 */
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
#include "platform/testsupport/SystemUser.h"

namespace {

constexpr const char* UzytkownikTestowy = "klvftptest";
constexpr const char* HasloTestowe = "Ftp-Test-7431";

// Runs a program with its arguments (no shell) and waits; its exit code.
int Uruchom(const std::vector<std::string>& Argumenty, const std::string& Wejscie = std::string()) {
    int potok[2];
    // -1 cannot be mistaken for an exit code, which lies between 0 and 255.
    if (pipe(potok) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(potok[0], 0);
        // Both original ends must go after dup2: a write end left open here would keep the child's
        // own standard input from ever reaching its end.
        close(potok[0]);
        close(potok[1]);
        const int cisza = open("/dev/null", O_WRONLY);
        dup2(cisza, 1);
        dup2(cisza, 2);
        // The pointers borrow the strings in Argumenty, which stay alive until execvp replaces the
        // process; execvp needs the closing null.
        std::vector<char*> argv;
        for (const auto& a : Argumenty) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, which would otherwise run or be flushed twice.
        _exit(127);
    }
    close(potok[0]);
    if (!Wejscie.empty()) (void)!write(potok[1], Wejscie.data(), Wejscie.size());
    // This gives the child its end of input; a program that reads to the end would otherwise never
    // finish and the wait below would block.
    close(potok[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A successful connect shows that some process listens on the port, not which one, so
// CzekajNaNasluch also checks that its own child is alive.
bool Nasluchuje(int Port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(Port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// The test user exists once per machine; its password is set anew. vsftpd
// enters the home folder before the served one, so it must exist. Both go
// through the tests' accounts lock, as every writer of the account files.
bool UstawUzytkownikaTestowego() {
    // The password is set only when the user step succeeded. The home is /tmp, which already
    // exists, so none has to be made.
    return testsupport::MakeSystemUser(UzytkownikTestowy, {"-M", "-d", "/tmp", "-s", "/bin/sh"}) &&
           testsupport::SetSystemUserPassword(UzytkownikTestowy, HasloTestowe);
}

// Waits until the server listens on the port, or ends (the port was taken,
// or it failed), and collects it then; true when it listens. The two
// minutes only guard against a server that hangs: a busy machine can take
// many seconds to start one.
bool CzekajNaNasluch(pid_t Pid, int Port) {
    // The steady clock keeps the limit right even when the system time is changed meanwhile.
    const auto straz = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < straz) {
        int status = 0;
        // With WNOHANG the result is 0 while the child runs and its pid once it has ended. That
        // call also collects the child, so after false the pid must not be signalled or waited for
        // again.
        if (waitpid(Pid, &status, WNOHANG) == Pid) return false;
        // Listening, and still running: the listener is its own.
        if (Nasluchuje(Port) && waitpid(Pid, &status, WNOHANG) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // SIGKILL cannot be caught, so the blocking wait that follows returns and no zombie is left.
    kill(Pid, SIGKILL);
    int status = 0;
    waitpid(Pid, &status, 0);
    return false;
}

// Returns an empty string when the folder cannot be made. mkdtemp replaces the six X characters in
// place, hence the writable buffer.
std::string NowyKatalog(const char* Wzor) {
    std::string sciezka = std::string("/tmp/") + Wzor + "XXXXXX";
    if (!mkdtemp(sciezka.data())) return std::string();
    // mkdtemp gives access to the owner alone; the test user is another account and must be able
    // to enter.
    chmod(sciezka.c_str(), 0755);
    return sciezka;
}

}  // namespace

bool ZapiszTestowyPlik(const std::string& Sciezka, const std::string& Tresc) {
    std::ofstream plik(Sciezka, std::ios::binary | std::ios::trunc);
    plik << Tresc;
    return static_cast<bool>(plik);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string CzytajTestowyPlik(const std::string& Sciezka) {
    std::ifstream plik(Sciezka, std::ios::binary);
    std::stringstream s;
    s << plik.rdbuf();
    return s.str();
}

// Makes a self-signed authority, then a server key with its request, then signs the request. Each
// step reads files of an earlier one, so the first failure stops the chain. The result's fields
// are filled only at the end, which is why an empty Katalog marks failure.
TTestoweCA TTestoweCA::Utworz(const std::string& Katalog, const std::string& NazwaHosta) {
    TTestoweCA wynik;
    mkdir(Katalog.c_str(), 0755);
    const std::string ca = Katalog + "/ca.pem", caKlucz = Katalog + "/ca.key", wniosek = Katalog + "/srv.csr",
                      cert = Katalog + "/srv.pem", klucz = Katalog + "/srv.key", rozsz = Katalog + "/ext";
    ZapiszTestowyPlik(rozsz,
                      "subjectAltName=DNS:" + NazwaHosta + (NazwaHosta == "localhost" ? ",IP:127.0.0.1\n" : "\n"));
    // -nodes leaves the keys without a passphrase, so no program stops to ask for one.
    const bool ok = Uruchom({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKlucz, "-out", ca,
                             "-days", "2", "-subj", "/CN=Kelvora Test CA"}) == 0 &&
                    Uruchom({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", klucz, "-out", wniosek,
                             "-subj", "/CN=" + NazwaHosta}) == 0 &&
                    Uruchom({"openssl", "x509", "-req", "-in", wniosek, "-CA", ca, "-CAkey", caKlucz, "-CAcreateserial",
                             "-out", cert, "-days", "2", "-extfile", rozsz}) == 0;
    if (!ok) return wynik;
    chmod(klucz.c_str(), 0600);
    wynik.Katalog = Katalog;
    wynik.PlikCA = ca;
    wynik.Certyfikat = cert;
    wynik.Klucz = klucz;
    return wynik;
}

// The checks run before any folder or process is made, so an early return leaves nothing to clean
// up. CA is used only during the call: its paths are copied into the configuration text.
TSerwerFtp TSerwerFtp::Vsftpd(TRodzaj Rodzaj, const TTestoweCA* CA) {
    TSerwerFtp s;
    if (geteuid() != 0) {
        s.FPowod = "vsftpd needs root for its local user";
        return s;
    }
    if (access("/usr/sbin/vsftpd", X_OK) != 0) {
        s.FPowod = "vsftpd is not installed";
        return s;
    }
    // Plain mode needs no authority. An empty Katalog is how TTestoweCA::Utworz reports its
    // failure.
    if (Rodzaj != Zwykly && (!CA || CA->Katalog.empty())) {
        s.FPowod = "no test certificate authority";
        return s;
    }
    if (!UstawUzytkownikaTestowego()) {
        s.FPowod = "the test user could not be made";
        return s;
    }

    s.FRobocze = NowyKatalog("klvftp-work-");
    s.FKatalog = NowyKatalog("klvftp-root-");
    const std::string puste = s.FRobocze + "/empty";
    mkdir(puste.c_str(), 0755);
    // Root has just made the folder; without the change of owner the test user could not write in
    // it.
    Uruchom({"chown", UzytkownikTestowy, s.FKatalog});
    const bool tls = Rodzaj != Zwykly;
    std::ostringstream k;
    // background=NO keeps vsftpd in the forked process, so the pid stays the listener's own for
    // the wait and for the later SIGTERM.
    k << "listen=YES\nlisten_address=127.0.0.1\nbackground=NO\nanonymous_enable=NO\nlocal_enable=YES\nwrite_enable="
         "YES\nlocal_root="
      << s.FKatalog << "\nchroot_local_user=NO\nsecure_chroot_dir=" << puste
      << "\npam_service_name=vsftpd\nseccomp_sandbox=NO\npasv_enable=YES\npasv_address=127.0.0.1\n"
         "port_enable=YES\nxferlog_enable=NO\nlocal_umask=022\n";
    // JawnyTLS offers encryption but still accepts plain logins and data, WymaganyTLS forces both
    // to be encrypted, and NiejawnyTLS forces them and also starts TLS on connecting.
    if (tls) {
        k << "ssl_enable=YES\nrsa_cert_file=" << CA->Certyfikat << "\nrsa_private_key_file=" << CA->Klucz
          << "\nrequire_ssl_reuse=NO\nssl_ciphers=HIGH\nimplicit_ssl=" << (Rodzaj == NiejawnyTLS ? "YES" : "NO")
          << "\nforce_local_logins_ssl=" << (Rodzaj == JawnyTLS ? "NO" : "YES")
          << "\nforce_local_data_ssl=" << (Rodzaj == JawnyTLS ? "NO" : "YES") << "\n";
    }
    const std::string konfiguracja = s.FRobocze + "/vsftpd.conf";
    // vsftpd binds the port itself, so another process may take it between
    // its choice and the bind; vsftpd then ends, and a new port is tried.
    for (int proba = 0; proba < 8 && s.FPid <= 0; ++proba) {
        const int port = testsupport::FreeLoopbackPort();
        // The file is rewritten whole at each try, so it holds one listen_port line.
        ZapiszTestowyPlik(konfiguracja, k.str() + "listen_port=" + std::to_string(port) + "\n");
        const pid_t pid = fork();
        if (pid == 0) {
            const int cisza = open("/dev/null", O_WRONLY);
            dup2(cisza, 1);
            dup2(cisza, 2);
            execl("/usr/sbin/vsftpd", "vsftpd", konfiguracja.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // On false the child has already been collected, so the next try can start at once; FPid
        // stays -1 and keeps the loop going.
        if (pid > 0 && CzekajNaNasluch(pid, port)) {
            s.FPid = pid;
            s.FPort = port;
        }
    }
    if (s.FPid <= 0) s.FPowod = "vsftpd did not start";
    s.FUzytkownik = UzytkownikTestowy;
    s.FHaslo = HasloTestowe;
    return s;
}

// The script reports its port itself, as a line on its standard output, so unlike in Vsftpd no
// port is chosen here beforehand.
TSerwerFtp TSerwerFtp::Skryptowy(const std::vector<std::string>& Usterki) {
    TSerwerFtp s;
    if (access("/usr/bin/python3", X_OK) != 0) {
        s.FPowod = "Debian's python3 is not installed";
        return s;
    }
    s.FRobocze = NowyKatalog("klvftp-work-");
    s.FKatalog = NowyKatalog("klvftp-root-");
    s.FDziennik = s.FRobocze + "/commands.log";
    s.FUzytkownik = "sklep";
    s.FHaslo = "haslo-sklepu";
    int potok[2];
    if (pipe(potok) != 0) return s;
    s.FPid = fork();
    if (s.FPid == 0) {
        dup2(potok[1], 1);
        close(potok[0]);
        close(potok[1]);
        std::vector<std::string> a = {"/usr/bin/python3",
                                      KLV_FTP_TEST_SERVER_SCRIPT,
                                      "--root",
                                      s.FKatalog,
                                      "--user",
                                      s.FUzytkownik,
                                      "--password",
                                      s.FHaslo,
                                      "--log",
                                      s.FDziennik};
        for (const auto& u : Usterki) {
            a.push_back("--fault");
            a.push_back(u);
        }
        // Pointers into the strings of a are taken only after its last push_back, since growth
        // could move them.
        std::vector<char*> argv;
        for (auto& x : a) argv.push_back(x.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held this end, fgets would never see the end of output of a child that died
    // before printing.
    close(potok[1]);
    FILE* wyjscie = fdopen(potok[0], "r");
    char linia[128] = {};
    // Blocks until a line or the end of output comes. "PORT 40211" sets FPort to 40211; anything
    // else leaves it 0.
    if (wyjscie && std::fgets(linia, sizeof linia, wyjscie)) std::sscanf(linia, "PORT %d", &s.FPort);
    if (wyjscie) std::fclose(wyjscie);
    // FPid stays set even without a port, so the destructor still ends and collects the child;
    // Dziala() needs both values.
    if (s.FPort <= 0) s.FPowod = "the scripted FTP server did not start (python3-pyftpdlib missing?)";
    return s;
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
    // The pid is only copied by the move, and a moved-from string has no guaranteed value. Without
    // these resets the source's destructor could end the server and delete the folders that now
    // belong to this object.
    I.FPid = -1;
    I.FKatalog.clear();
    I.FRobocze.clear();
}

TSerwerFtp::~TSerwerFtp() {
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        int status;
        // Waiting before the deletion keeps the server from writing into folders that are being
        // removed.
        waitpid(FPid, &status, 0);
    }
    if (!FKatalog.empty()) Uruchom({"rm", "-rf", FKatalog});
    if (!FRobocze.empty()) Uruchom({"rm", "-rf", FRobocze});
}

// Reads the log afresh at each call, so it gives the commands logged so far, one per line. Vsftpd
// sets no log path, so its list is empty.
std::vector<std::string> TSerwerFtp::Polecenia() const {
    std::vector<std::string> wynik;
    std::ifstream plik(FDziennik);
    for (std::string linia; std::getline(plik, linia);) wynik.push_back(linia);
    return wynik;
}

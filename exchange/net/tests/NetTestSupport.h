/*
 * Creates throwaway certificates, runs a helper process and swaps the network settings for the
 * length of a test. A test declares a TUstawieniaTestowe; its constructor remembers the current
 * settings, has TStandIn::Get build and start the servers if that has not happened yet, and
 * installs the settings made from them. The settings are shared by the whole process, so the
 * object has to outlive the calls under test. TMilczacyPort stands apart and needs none of this.
 */
#pragma once
// The stand-in servers of the network tests: a certificate authority of the
// test's own (made with openssl in a temporary folder), a server certificate
// for 127.0.0.1 and one for another host, and the python stand-ins serving
// both on loopback. Started once per test program, on first use; the
// network settings then point at the stand-ins and trust only the test CA.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/net/TKLVUstawieniaSieci.h"
#include "platform/testsupport/LoopbackPort.h"

extern char** environ;

namespace nettest {

// Runs a program in one of two ways. Without wejscie it discards the output, waits, and returns
// the exit code, or -1 when the program did not start or was ended by a signal. With wejscie it
// returns 0 as soon as the program has started; wyjscie and pid must then be given too, and the
// caller owns both descriptors and has to wait for the process. The first argument must be a path,
// since posix_spawn does not search PATH.
inline int Uruchom(const std::vector<std::string>& argumenty, int* wejscie = nullptr, int* wyjscie = nullptr,
                   pid_t* pid = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : argumenty) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    int doDziecka[2] = {-1, -1}, odDziecka[2] = {-1, -1};
    if (wejscie) {
        // Close-on-exec keeps the parent's ends out of the child, while the copies made below as
        // descriptors 0 and 1 stay open there. Otherwise the child would hold the write end of its
        // own input and never see it end.
        if (pipe2(doDziecka, O_CLOEXEC) != 0 || pipe2(odDziecka, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_adddup2(&akcje, doDziecka[0], 0);
        posix_spawn_file_actions_adddup2(&akcje, odDziecka[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&akcje, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&akcje, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t dziecko = 0;
    const int blad = posix_spawn(&dziecko, argv[0], &akcje, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    if (blad != 0) return -1;
    if (wejscie) {
        // The parent has to give up the child's ends. With its own copy of the write end open, a
        // read of the output would hang when the child dies early instead of reporting the end.
        close(doDziecka[0]);
        close(odDziecka[1]);
        *wejscie = doDziecka[1];
        *wyjscie = odDziecka[0];
        *pid = dziecko;
        return 0;
    }
    int status = 0;
    waitpid(dziecko, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TStandIn {
public:
    static TStandIn& Get() {
        // Built on the first call and destroyed at normal program exit. If the constructor throws,
        // the next call tries again from the start.
        static TStandIn serwery;
        return serwery;
    }

    int Port() const { return FPort; }
    int PortObcy() const { return FPortObcy; }  // its certificate names another host
    std::string Adres(const std::string& sciezka = "") const {
        return "https://127.0.0.1:" + std::to_string(FPort) + sciezka;
    }
    std::string AdresObcy(const std::string& sciezka = "") const {
        return "https://127.0.0.1:" + std::to_string(FPortObcy) + sciezka;
    }
    const std::string& PlikCA() const { return FPlikCA; }

    // Settings that point every service at the stand-ins.
    TKLVUstawieniaSieci Ustawienia() const {
        TKLVUstawieniaSieci u = TKLVUstawieniaSieci::Domyslne();
        u.AdresVIES = Adres("/vies");
        u.AdresOpisuVIES = Adres("/vies.wsdl");
        u.AdresTIN = Adres("/tin");
        u.AdresOpisuTIN = Adres("/tin.wsdl");
        u.AdresWykazu = Adres();
        u.AdresWykazuTestowy = Adres("/");
        u.AdresRejestru = Adres();
        // The characters special in XML are deliberate: a key written into an envelope without
        // escaping would break it.
        u.KluczRejestru = "klucz-testowy&<>";
        u.KontaktVIES = "vies@example.test";
        u.PlikCA = FPlikCA;
        return u;
    }

private:
    TStandIn() {
        char wzor[] = "/tmp/klvnet-XXXXXX";
        if (!mkdtemp(wzor)) throw std::runtime_error("mkdtemp");
        FKatalog = wzor;
        try {
            Przygotuj();
        } catch (...) {
            // The destructor does not run for an object whose constructor threw, so the folder is
            // removed here. The error code keeps a failed removal from replacing the exception
            // that is passed on.
            std::error_code ec;
            std::filesystem::remove_all(FKatalog, ec);
            throw;
        }
    }

    // The order matters: the authority's key signs both server certificates, and the server is
    // started with the finished files.
    void Przygotuj() {
        FPlikCA = FKatalog + "/ca.pem";
        const std::string openssl = "/usr/bin/openssl";
        const auto krzywa =
            std::vector<std::string>{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        std::vector<std::string> ca = {openssl, "req", "-x509"};
        ca.insert(ca.end(), krzywa.begin(), krzywa.end());
        ca.insert(ca.end(),
                  {"-keyout", FKatalog + "/ca.key", "-out", FPlikCA, "-days", "2", "-subj", "/CN=Test CA", "-addext",
                   "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        Sprawdz(Uruchom(ca), "CA");
        Certyfikat("srv", "subjectAltName=IP:127.0.0.1,DNS:localhost", krzywa);
        // Signed by the same authority but naming neither the address nor localhost, so a client
        // that trusts the authority must still refuse it for the name.
        Certyfikat("obcy", "subjectAltName=DNS:other.invalid", krzywa);

        int wyjscie = -1;
        Sprawdz(Uruchom({"/usr/bin/python3", TEST_SOURCE_DIR "/tests/standin_server.py", FKatalog + "/srv.pem",
                         FKatalog + "/srv.key", FKatalog + "/obcy.pem", FKatalog + "/obcy.key"},
                        &FWejscie, &wyjscie, &FPid),
                "python3");
        std::string linia;
        // Blocks until the server reports its ports: the line "PORTS 40001 40002" would give 40001
        // to FPort and 40002 to FPortObcy. A server that exits early ends the read instead, and
        // the incomplete line goes into the exception.
        char c = 0;
        while (read(wyjscie, &c, 1) == 1 && c != '\n') linia += c;
        close(wyjscie);
        if (std::sscanf(linia.c_str(), "PORTS %d %d", &FPort, &FPortObcy) != 2)
            throw std::runtime_error("stand-in server did not start: " + linia);
    }

    // The process is waited for before the folder goes, so its key and certificate files are not
    // removed under a running server.
    ~TStandIn() {
        close(FWejscie);
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(FKatalog, ec);
    }

    // Makes a key with a signing request, then has the authority sign it. The host names go in
    // through the extension file at signing, because openssl x509 does not take them over from the
    // request by default.
    void Certyfikat(const std::string& nazwa, const std::string& san, const std::vector<std::string>& krzywa) {
        const std::string baza = FKatalog + "/" + nazwa;
        std::ofstream(baza + ".ext") << san << "\n";
        std::vector<std::string> req = {"/usr/bin/openssl", "req"};
        req.insert(req.end(), krzywa.begin(), krzywa.end());
        req.insert(req.end(), {"-keyout", baza + ".key", "-out", baza + ".csr", "-subj", "/CN=" + nazwa});
        Sprawdz(Uruchom(req), nazwa);
        Sprawdz(Uruchom({"/usr/bin/openssl", "x509", "-req", "-in", baza + ".csr", "-CA", FPlikCA, "-CAkey",
                         FKatalog + "/ca.key", "-CAcreateserial", "-out", baza + ".pem", "-days", "2", "-extfile",
                         baza + ".ext"}),
                nazwa);
    }

    static void Sprawdz(int wynik, const std::string& co) {
        if (wynik != 0) throw std::runtime_error("test setup failed: " + co);
    }

    std::string FKatalog;
    std::string FPlikCA;
    int FPort = 0;
    int FPortObcy = 0;
    int FWejscie = -1;
    pid_t FPid = 0;
};

// Points the network settings at the stand-ins for one test and restores
// the previous settings afterwards.
class TUstawieniaTestowe {
public:
    // The old settings are copied before the new ones go in. Nested objects restore correctly
    // because they are destroyed in reverse order.
    TUstawieniaTestowe() : FPoprzednie(TKLVUstawieniaSieci::Biezace()) {
        TKLVUstawieniaSieci::Ustaw(TStandIn::Get().Ustawienia());
    }
    ~TUstawieniaTestowe() { TKLVUstawieniaSieci::Ustaw(FPoprzednie); }

private:
    TKLVUstawieniaSieci FPoprzednie;
};

// A loopback port that accepts connections into its backlog and never
// answers: the handshake of a request to it waits forever.
class TMilczacyPort {
public:
    std::string Adres() const { return "https://127.0.0.1:" + std::to_string(FGniazdo.Port); }

private:
    testsupport::TLoopbackListener FGniazdo;
};

}  // namespace nettest

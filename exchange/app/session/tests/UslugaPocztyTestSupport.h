#pragma once
// What the tests of the service's mail share: the real service on the demo's
// SQLite database in a folder of the test's own, its configuration mailing
// the realising documents to a mail server of the test's, and the service's
// runs through the demo's cycle up to the one that confirms the orders as
// realised and mails their documents.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "outside/business/tests/SmtpTestServer.h"

class TUslugaZPoczta : public ::testing::Test {
protected:
    // ANazwa: the service's name, which names its log too. ACieciaDanych:
    // how many times the mail server cuts the data of each address that
    // asks for it (-1: every time; SmtpTestServer.h).
    explicit TUslugaZPoczta(const std::string& ANazwa, int ACieciaDanych = -1)
        : FNazwa(ANazwa), Smtp(true, ACieciaDanych), Log(F.Plik("Feldgate_" + ANazwa + ".log")) {}

    void SetUp() override {
        const std::string polaczenia = F.Plik("polaczenia.ini");
        ZapiszBajty(polaczenia,
                    "[Polaczenia]\nDomyslne=Demo\n\n[Demo]\nSilnik=sqlite\nPlik=" + F.Plik("retail.sqlite") + "\n");
        chmod(polaczenia.c_str(), 0600);
        std::filesystem::create_directories(F.Plik("stan-programu"));
        ASSERT_EQ(UruchomZWejsciem({ProgramBudowy("klvretail-demo"), "sqlite", F.Plik("retail.sqlite"), "--towary",
                                    "20", "--kontrahenci", "5", "--zamowienia", "0"}),
                  0);
        ASSERT_EQ(UruchomZWejsciem({ProgramBudowy("feldgate-demo-wzory")}), 0);
        UstawPoczte(PortNaPoczatek());
        ASSERT_EQ(UruchomZWejsciem({ProgramBudowy("feldgate-demo-zamowienia"), "Demo"}), 0);
    }
    void TearDown() override {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    // The mail server the configuration names from the start.
    virtual int PortNaPoczatek() const { return Smtp.Port; }
    // The demo's configuration with the mail account on that port.
    void UstawPoczte(int APort) {
        ASSERT_EQ(UruchomZWejsciem(
                      {ProgramBudowy("feldgate-demo-konfig"), "Demo", F.Plik("wymiana"), "60", "70", "--poczta-serwer",
                       "127.0.0.1", "--poczta-port", std::to_string(APort), "--poczta-uzytkownik", "sklep",
                       "--poczta-nadawca", "sklep@example.test", "--poczta-ca", Smtp.Cert, "--poczta-haslo-stdin"},
                      std::string(smtptest::Haslo) + "\n"),
                  0);
    }
    void Start() {
        Poczatek = CzytajBajty(Log).size();
        std::vector<std::string> a = {FELDGATE_PROGRAM, "-nazwa=_" + FNazwa, "-BAZA=Demo", "-IDENT=admin",
                                      "-srv",           "-CZEKAJ=0"};
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&Pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    }
    // The log of the running service since it started.
    std::string LogBiegu() const {
        const std::string caly = CzytajBajty(Log);
        return caly.size() > Poczatek ? caly.substr(Poczatek) : std::string();
    }
    bool CzekajNa(const std::function<bool()>& AWarunek) const {
        // A bound against a hang only.
        const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        while (std::chrono::steady_clock::now() < koniec) {
            if (AWarunek()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool CzekajNaLog(const std::string& ATekst) const {
        return CzekajNa([&] { return LogBiegu().find(ATekst) != std::string::npos; });
    }
    // Stopped with SIGTERM; its exit status.
    int Zatrzymaj() {
        kill(Pid, SIGTERM);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // One whole exchange of the service, then a stop; its log.
    std::string Wymiana() {
        Start();
        EXPECT_TRUE(CzekajNaLog("po wymianie danych")) << LogBiegu();
        EXPECT_EQ(Zatrzymaj(), 0) << LogBiegu();
        return LogBiegu();
    }
    // A statement on the demo's database while no service runs.
    void Sql(const std::string& AZdanie) {
        ASSERT_EQ(UruchomZWejsciem({"/usr/bin/python3", "-c",
                                    "import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\nc.execute(sys.argv[2])\n"
                                    "c.commit()",
                                    F.Plik("retail.sqlite"), AZdanie}),
                  0)
            << AZdanie;
    }
    // The demo's cycle up to the run that confirms the orders as realised:
    // the orders come in, the retail network carries them to the shop and
    // brings back their realisations.
    void DoRealizacji() {
        Wymiana();
        ASSERT_EQ(UruchomZWejsciem({ProgramBudowy("klvretail-replikacja"), "Demo", "1"}), 0);
        Wymiana();
        ASSERT_EQ(UruchomZWejsciem({ProgramBudowy("klvretail-replikacja"), "Demo", "1"}), 0);
    }
    // The list of the documents still to mail.
    std::string Lista() const { return F.Plik("wymiana/stan/Stan_email.txt"); }

    const std::string FNazwa;
    TFolderTestu F;
    TZmiennaSrodowiska FPolaczenia{"KELVORA_POLACZENIA", F.Plik("polaczenia.ini")};
    TZmiennaSrodowiska FLogi{"LOGS_DIRECTORY", F.Sciezka()};
    TZmiennaSrodowiska FStan{"STATE_DIRECTORY", F.Plik("stan-programu")};
    TZmiennaSrodowiska FRejestr{"BRASSEL_REGISTRY_ROOT", F.Plik("rejestr")};
    // The demo's order file is whole before the service starts.
    TZmiennaSrodowiska FUstalenie{"FELDGATE_CZAS_USTALENIA_PLIKU_S", "0"};
    smtptest::TSerwerSmtp Smtp;
    const std::string Log;
    size_t Poczatek = 0;
    pid_t Pid = -1;
};

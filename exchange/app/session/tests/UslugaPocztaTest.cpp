// The service as it runs, mailing the realising documents of the demo's
// orders to a mail server of the test's own that takes the connection and
// never greets: a SIGTERM in the middle of the send ends the service within
// a few seconds though the bound on the wait is far longer, the documents
// stay noted, and the next run with a working server sends each once. And
// to one that keeps each message but answers its end late: a SIGTERM while
// that answer is awaited, and the runs after it, leave each document at the
// server at most twice, as one message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "exchange/app/session/tests/UslugaTestSupport.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "outside/business/tests/SmtpTestServer.h"

namespace {

using Zegar = std::chrono::steady_clock;

class UslugaPoczta : public ::testing::Test {
protected:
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
        UstawPoczte(Milczacy.Port);
        ASSERT_EQ(UruchomZWejsciem({ProgramBudowy("feldgate-demo-zamowienia"), "Demo"}), 0);
    }
    void TearDown() override {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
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
        std::vector<std::string> a = {FELDGATE_PROGRAM, "-nazwa=_Poczta", "-BAZA=Demo",
                                      "-IDENT=admin",   "-srv",           "-CZEKAJ=0"};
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
        const auto koniec = Zegar::now() + std::chrono::seconds(300);
        while (Zegar::now() < koniec) {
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
    // One whole exchange of the service, then a stop.
    void Wymiana() {
        Start();
        EXPECT_TRUE(CzekajNaLog("po wymianie danych")) << LogBiegu();
        EXPECT_EQ(Zatrzymaj(), 0) << LogBiegu();
    }
    std::string Zanotowane() const { return CzytajBajty(F.Plik("wymiana/stan/Stan_email.txt")); }
    // The documents noted for mailing.
    size_t Zanotowanych() const {
        const std::string lista = Zanotowane();
        size_t n = 0;
        for (size_t p = 0; p < lista.size(); p = lista.find('\n', p) + 1) {
            if (lista[p] != '#') ++n;
            if (lista.find('\n', p) == std::string::npos) break;
        }
        return n;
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

    TFolderTestu F;
    TZmiennaSrodowiska FPolaczenia{"KELVORA_POLACZENIA", F.Plik("polaczenia.ini")};
    TZmiennaSrodowiska FLogi{"LOGS_DIRECTORY", F.Sciezka()};
    TZmiennaSrodowiska FStan{"STATE_DIRECTORY", F.Plik("stan-programu")};
    TZmiennaSrodowiska FRejestr{"BRASSEL_REGISTRY_ROOT", F.Plik("rejestr")};
    // The demo's order file is whole before the service starts.
    TZmiennaSrodowiska FUstalenie{"FELDGATE_CZAS_USTALENIA_PLIKU_S", "0"};
    smtptest::TSerwerSmtp Smtp;
    smtptest::TSerwerMilczacy Milczacy;
    std::string Log = F.Plik("Feldgate_Poczta.log");
    size_t Poczatek = 0;
    pid_t Pid = -1;
};

}  // namespace

TEST_F(UslugaPoczta, ASigtermDuringAStalledSendEndsTheServiceAndTheNextRunSendsEachDocumentOnce) {
    DoRealizacji();

    // The run that confirms them as realised mails to the silent server;
    // stopped while it waits for the greeting.
    Start();
    ASSERT_TRUE(CzekajNaLog("Rozpoczynam wysyłkę na maila dok. realizacji zamówienia")) << LogBiegu();
    ASSERT_TRUE(CzekajNa([&] {
        pollfd p{Milczacy.Gniazdo, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }));
    const auto zatrzymanie = Zegar::now();
    EXPECT_EQ(Zatrzymaj(), 0) << LogBiegu();
    // The bound on the wait is the default 30 s: the stop, not the bound,
    // ended the send.
    EXPECT_LT(Zegar::now() - zatrzymanie, std::chrono::seconds(5)) << LogBiegu();
    const std::string stop = LogBiegu();
    EXPECT_NE(stop.find("nie został przesłany na adres Email"), std::string::npos) << stop;
    EXPECT_NE(stop.find("przerwano na żądanie zatrzymania"), std::string::npos) << stop;
    const std::string zanotowane = Zanotowane();
    size_t dokumentow = 0;
    for (size_t p = 0; (p = zanotowane.find(";0;;;\n", p)) != std::string::npos; ++p) ++dokumentow;
    ASSERT_GT(dokumentow, 0u) << zanotowane;
    EXPECT_TRUE(Smtp.Messages().empty());

    // With a working server the next run sends every noted document, each
    // once, and the one after sends nothing.
    UstawPoczte(Smtp.Port);
    Wymiana();
    const auto wiadomosci = Smtp.Messages();
    EXPECT_EQ(wiadomosci.size(), dokumentow) << LogBiegu();
    std::set<std::string> tematy;
    for (const auto& m : wiadomosci) {
        const std::string odczyt = smtptest::Parsed(m, F.Plik("z.pdf"));
        const size_t p = odczyt.find("SUBJECT=");
        tematy.insert(odczyt.substr(p, odczyt.find('\n', p) - p));
    }
    EXPECT_EQ(tematy.size(), dokumentow);
    EXPECT_EQ(Zanotowanych(), 0u) << Zanotowane();
    Wymiana();
    EXPECT_EQ(Smtp.Messages().size(), dokumentow) << LogBiegu();
}

TEST_F(UslugaPoczta, AMailWhoseAnswerIsAwaitedAtASigtermGoesOnceMoreAsTheSameMessageAndNoMore) {
    DoRealizacji();
    // Every customer's mail goes to a server that keeps the message and
    // answers the end of its data only after a minute.
    Sql("update Kontrahent set EMail = 'pozno@example.test'");
    UstawPoczte(Smtp.Port);

    // Stopped once the server holds the first message and the answer to it
    // is awaited.
    Start();
    ASSERT_TRUE(CzekajNa([&] { return !Smtp.Messages().empty(); })) << LogBiegu();
    const auto zatrzymanie = Zegar::now();
    EXPECT_EQ(Zatrzymaj(), 0) << LogBiegu();
    // The bound on the wait is the default 30 s and the server answers after
    // a minute: the stop, not either of them, ended the send.
    EXPECT_LT(Zegar::now() - zatrzymanie, smtptest::OpoznienieOdpowiedzi / 4) << LogBiegu();
    EXPECT_NE(LogBiegu().find("nie potwierdził przyjęcia całej wiadomości (przerwano na żądanie zatrzymania)"),
              std::string::npos)
        << LogBiegu();
    EXPECT_EQ(Smtp.Messages().size(), 1u);
    const size_t dokumentow = Zanotowanych();
    ASSERT_GT(dokumentow, 0u) << Zanotowane();

    // The runs after it, with a bound of 3 s on each wait.
    Sql("update KonfigParametr set Wartosc = '3' where Sekcja = 'SklepInternetowy' and Nazwa = 'TimeoutEmail'");
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        Wymiana();
    }
    // Each document reached the server, at most twice and as one message.
    std::map<std::string, std::set<std::string>> idy;
    std::map<std::string, size_t> kopie;
    for (const auto& m : Smtp.Messages()) {
        const std::string odczyt = smtptest::Parsed(m, F.Plik("z.pdf"));
        const size_t p = odczyt.find("SUBJECT=");
        const std::string temat = odczyt.substr(p, odczyt.find('\n', p) - p);
        const std::string forma = smtptest::Form(m);
        idy[temat].insert(forma.substr(0, forma.find('\n')));
        ++kopie[temat];
    }
    EXPECT_EQ(kopie.size(), dokumentow) << LogBiegu();
    for (const auto& [temat, n] : kopie) {
        EXPECT_LE(n, 2u) << temat;
        EXPECT_EQ(idy[temat].size(), 1u) << temat;
    }
    EXPECT_EQ(Zanotowanych(), 0u) << Zanotowane();
}

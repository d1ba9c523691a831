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

#include "exchange/app/session/tests/UslugaPocztyTestSupport.h"

namespace {

using Zegar = std::chrono::steady_clock;

class UslugaPoczta : public TUslugaZPoczta {
protected:
    UslugaPoczta() : TUslugaZPoczta("Poczta") {}
    int PortNaPoczatek() const override { return Milczacy.Port; }
    std::string Zanotowane() const { return CzytajBajty(Lista()); }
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

    smtptest::TSerwerMilczacy Milczacy;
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
    for (size_t p = 0; (p = zanotowane.find(";0;;;;0\n", p)) != std::string::npos; ++p) ++dokumentow;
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

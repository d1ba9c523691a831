// The page visit: the address rule, a real HTTP server on loopback that
// redirects, and the log lines of a failed or impossible visit.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/OdwiedzanieStrony.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/tests/AppTestSupport.h"

// POSIX leaves this declaration to the program; it hands the test's own environment to the spawned
// server.
extern char** environ;

namespace {

// /start redirects to /cel; /cel answers and writes its request line and
// headers to the file given.
const char* const Serwer = R"(
import http.server, sys
zapis = sys.argv[1]
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == '/start':
            self.send_response(302); self.send_header('Location', '/cel'); self.end_headers(); return
        with open(zapis, 'w') as f:
            f.write(self.requestline + '\n' + str(self.headers))
        self.send_response(200); self.send_header('Content-Length', '2'); self.end_headers(); self.wfile.write(b'ok')
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";

}  // namespace

TEST(OdwiedzanieStrony, TheAddressRule) {
    const struct {
        const char* Strona;
        const char* Adres;
    } przypadki[] = {
        {"www.sklep.pl", "http://www.sklep.pl"},  {"WWW.sklep.pl/x", "http://WWW.sklep.pl/x"},
        {"https://sklep.pl", "https://sklep.pl"}, {"http://sklep.pl", "http://sklep.pl"},
        {"sklep.pl", "http://sklep.pl"},          {"www.http.pl", "http://www.http.pl"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(TFeldgateServiceThread::AdresStrony(p.Strona), p.Adres) << p.Strona;
}

TEST(OdwiedzanieStrony, AVisitFollowsTheRedirectWithTheHeadersOfTheVisit) {
    TFolderTestu folder;
    ZapiszBajty(folder.Plik("serwer.py"), Serwer);
    int rura[2];
    ASSERT_EQ(pipe(rura), 0);
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    // The server's standard output becomes the pipe, through which it reports its port.
    posix_spawn_file_actions_adddup2(&akcje, rura[1], 1);
    // argv takes pointers to writable text, so the arguments are named strings that outlive the
    // spawn.
    std::string py = "python3", skrypt = folder.Plik("serwer.py"), zapis = folder.Plik("zapytanie.txt");
    char* argv[] = {py.data(), skrypt.data(), zapis.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawnp(&pid, "python3", &akcje, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&akcje);
    // With the test's own write end closed, a server that dies before printing gives end of file
    // below instead of a read that never returns.
    close(rura[1]);
    char port[16] = {};
    // The server asks for port 0 and prints the one the system chose once it is listening, so this
    // read also waits until it can be visited. The last byte stays zero to end the text.
    ASSERT_GT(read(rura[0], port, sizeof port - 1), 0);
    close(rura[0]);
    const std::string adres = "http://127.0.0.1:" + std::string(port, strcspn(port, "\n")) + "/start";
    EXPECT_EQ(OdwiedzAdres(adres), "");
    // The server loops until it is killed, and waitpid then collects it. The handler closes the
    // request file before it answers, so stopping the server now does not cut the file short.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const std::string zapytanie = CzytajBajty(zapis);
    // Only /cel writes the file, so this first line proves that the redirect was followed; rfind
    // with position 0 tests the beginning alone.
    EXPECT_EQ(zapytanie.rfind("GET /cel HTTP/1.0\n", 0), 0u) << zapytanie;
    EXPECT_NE(zapytanie.find("User-Agent: Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)"), std::string::npos);
    EXPECT_NE(zapytanie.find("Pragma: no-cache"), std::string::npos);
    EXPECT_NE(zapytanie.find("Accept: text/html, */*"), std::string::npos);
    EXPECT_NE(zapytanie.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(zapytanie.find("Cookie"), std::string::npos);
}

TEST(OdwiedzanieStrony, AFailedOrImpossibleVisitIsOneLogLine) {
    std::vector<std::pair<std::string, int>> log;
    TFeldgateServiceThread watek;
    // The callback keeps each text as UTF-8, to match the literals below, together with its level.
    ASSERT_TRUE(watek.Inicjuj(
        "_T", "Baza", "1",
        [&](const AnsiString& t, int p, bool pokaz) {
            EXPECT_FALSE(pokaz);
            log.push_back({AnsiToUtf8(t), p});
        },
        0, "admin"));
    // No address is set yet, so the warning ends right after its blank, where the address would
    // stand.
    watek.OdwiedzStrone();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], std::make_pair(std::string("UWAGA! Niepoprawny adres strony "), 1));
    watek.Wymiana->Konfiguracja->Strona = "127.0.0.1:1/";
    watek.OdwiedzStrone();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].first.rfind("Błąd podczas odwiedzania strony: http://127.0.0.1:1/: ", 0), 0u) << log[1].first;
    EXPECT_EQ(log[1].second, 0);
}

TEST(PamiecProcesu, TheFiguresOfProcStatus) {
    const std::string status =
        "Name:\tfeldgate\nVmHWM:\t  204800 kB\nVmRSS:\t  102400 kB\nRssAnon:\t   51200 kB\nVmSwap:\t    1024 kB\n";
    TPamiecProcesu p;
    ASSERT_TRUE(CzytajPamiecProcesu(status, p));
    EXPECT_EQ(p.ZestawRoboczy, 102400LL * 1024);
    EXPECT_EQ(p.SzczytZestawuRoboczego, 204800LL * 1024);
    // Private memory is RssAnon plus VmSwap: 51200 + 1024 = 52224 kB, counted in units of 1024
    // bytes.
    EXPECT_EQ(p.PamiecPrywatna, 52224LL * 1024);
    // A status text without the memory lines is reported as a failure.
    EXPECT_FALSE(CzytajPamiecProcesu("Name:\tx\n", p));
}

TEST(PamiecProcesu, TheThresholdIsCrossedAt1401MiB) {
    const long long MiB = 1048576;
    // With a limit of 1400, one byte under 1401 MiB is still no excess, and 1401 MiB (1469054976
    // bytes) is. Either figure alone is enough, with the other at 0.
    const struct {
        long long Roboczy, Prywatna;
        bool Nadmiar;
    } przypadki[] = {{1400 * MiB, 0, false},
                     {1401 * MiB - 1, 0, false},
                     {1469054976LL, 0, true},
                     {0, 1400 * MiB + MiB - 1, false},
                     {0, 1401 * MiB, true}};
    for (const auto& p : przypadki) {
        TPamiecProcesu pamiec;
        pamiec.ZestawRoboczy = p.Roboczy;
        pamiec.PamiecPrywatna = p.Prywatna;
        EXPECT_EQ(CzyNadmiarPamieci(pamiec, 1400), p.Nadmiar) << p.Roboczy << " " << p.Prywatna;
    }
}

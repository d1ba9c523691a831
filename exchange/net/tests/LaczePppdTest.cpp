// The dial-up line through pppd: entry names that could leave the phone
// book are refused before anything starts, the user name and the password
// reach pppd quoted in an options file of their own, a line that cannot come
// up is reported disconnected, and, where this process may run pppd (as
// root, with the kernel's PPP device), a peer is dialled over a
// pseudo-terminal pair with pppd answering on the other end, reported up
// and hung up again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "exchange/net/TKLVLaczePppd.h"

namespace {

// A phone book of the test's own: a folder of peer files.
struct TKsiazka {
    std::string Katalog;
    TKsiazka() {
        char wzor[] = "/tmp/feldgate-ppp-XXXXXX";
        Katalog = mkdtemp(wzor);
    }
    ~TKsiazka() { std::filesystem::remove_all(Katalog); }
    void Wpis(const std::string& ANazwa, const std::string& AOpcje) const {
        std::ofstream(Katalog + "/" + ANazwa) << AOpcje;
        chmod((Katalog + "/" + ANazwa).c_str(), 0600);
    }
};

// Waits for ACzy, at most a generous bound (pppd on a busy machine is
// slow); answers whether it came true.
bool Czekaj(const std::function<bool()>& ACzy) {
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!ACzy()) {
        if (std::chrono::steady_clock::now() > koniec) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

IKLVLaczeDodzwaniane::TStan StanPoWybieraniu(TKLVLaczePppd& ALacze, long AUchwyt) {
    IKLVLaczeDodzwaniane::TStan stan = IKLVLaczeDodzwaniane::stLaczenie;
    Czekaj([&] { return ALacze.Stan(AUchwyt, stan) && stan != IKLVLaczeDodzwaniane::stLaczenie; });
    return stan;
}

// Why this process cannot bring a PPP line up, or empty when it can.
std::string BrakPpp(const std::string& APppd) {
    if (APppd.empty()) return "pppd is not installed (Debian package ppp)";
    if (geteuid() != 0) return "the test may start pppd on both ends of a line only as root";
    const int d = open("/dev/ppp", O_RDWR);
    if (d < 0) return "the kernel offers no PPP device (/dev/ppp cannot be opened)";
    close(d);
    return std::string();
}

}  // namespace

TEST(LaczePppd, NamesThatCouldLeaveThePhoneBookAreRefusedAndCredentialsAreQuoted) {
    // A program that does not exist: a refused name never gets that far.
    TKLVLaczePppd lacze("/nonexistent/pppd");
    for (const char* nazwa : {"", ".", "..", "../etc/passwd", "a/b", "-detach", "linia\nnodetach"}) {
        AnsiString opis;
        EXPECT_EQ(lacze.Wybierz("", nazwa, "u", "p", opis), 0) << nazwa;
        EXPECT_EQ(opis, Ansi(" Nieprawidłowa nazwa połączenia dodzwanianego. ")) << nazwa;
    }
    EXPECT_TRUE(TKLVLaczePppd::CzyNazwaPolaczenia("provider"));
    EXPECT_TRUE(TKLVLaczePppd::CzyNazwaPolaczenia("linia.zapasowa"));
    AnsiString opis;
    EXPECT_EQ(lacze.Wybierz("", "provider", "", "", opis), 0);
    EXPECT_EQ(opis, Ansi(" Błąd uruchomienia programu pppd. "));

    const struct {
        const char *Uzytkownik, *Haslo, *Opcje;
    } przypadki[] = {
        {"", "", ""},
        {"jan", "", "user \"jan\"\n"},
        {"jan kos", "a\"b\\c", "user \"jan kos\"\npassword \"a\\\"b\\\\c\"\n"},
        {"", "x\ny", "password \"x\\012y\"\n"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(TKLVLaczePppd::OpcjeLogowania(p.Uzytkownik, p.Haslo), p.Opcje) << p.Haslo;
}

TEST(LaczePppd, ALineThatCannotComeUpIsReportedDisconnected) {
    const std::string pppd = TKLVLaczePppd::ZnajdzPppd();
    if (pppd.empty()) GTEST_SKIP() << "pppd is not installed (Debian package ppp)";
    TKsiazka ksiazka;
    ksiazka.Wpis("zepsuta", "nieznana-opcja\n");
    TKLVLaczePppd lacze(pppd);
    const int przedtem = lacze.IloscAktywnych();
    EXPECT_GE(przedtem, 0);
    for (const char* wpis : {"zepsuta", "nie-ma-takiej"}) {
        AnsiString opis;
        const long uchwyt = lacze.Wybierz(ksiazka.Katalog, wpis, "jan", "tajne", opis);
        ASSERT_NE(uchwyt, 0) << AnsiToUtf8(opis);
        EXPECT_EQ(StanPoWybieraniu(lacze, uchwyt), IKLVLaczeDodzwaniane::stRozlaczono) << wpis;
        EXPECT_TRUE(lacze.Rozlacz(uchwyt));
    }
    EXPECT_EQ(lacze.IloscAktywnych(), przedtem);
}

TEST(LaczePppd, APeerIsDialledOverAPseudoTerminalAndHungUp) {
    const std::string pppd = TKLVLaczePppd::ZnajdzPppd();
    if (const std::string powod = BrakPpp(pppd); !powod.empty()) GTEST_SKIP() << powod;
    TKsiazka ksiazka;
    // pppd allocates the pseudo-terminal pair itself and runs the answering
    // pppd on its master side; both ends give up on their own when the
    // other does not answer. The system's options file may ask for
    // authentication and modem lines, which a pseudo-terminal has not.
    const std::string wspolne =
        "noauth local nocrtscts nolock nodefaultroute noccp novj lcp-echo-interval 0 connect-delay 0";
    ksiazka.Wpis("linia", "pty \"" + pppd + " nodetach notty " + wspolne + " 10.243.17.1:10.243.17.2\"\n" + wspolne +
                              "\nnoipdefault\nipcp-accept-local\nipcp-accept-remote\nmaxfail 1\n");
    TKLVLaczePppd lacze(pppd);
    const int przedtem = lacze.IloscAktywnych();
    AnsiString opis;
    // A password with a quote and a backslash must reach pppd intact, or it
    // refuses its options and the line never comes up.
    const long uchwyt = lacze.Wybierz(ksiazka.Katalog, "linia", "jan", "ta\"j\\ne", opis);
    ASSERT_NE(uchwyt, 0) << AnsiToUtf8(opis);
    ASSERT_EQ(StanPoWybieraniu(lacze, uchwyt), IKLVLaczeDodzwaniane::stPolaczono);
    EXPECT_TRUE(Czekaj([&] { return lacze.IloscAktywnych() > przedtem; }));
    EXPECT_TRUE(lacze.Rozlacz(uchwyt));
    IKLVLaczeDodzwaniane::TStan stan = IKLVLaczeDodzwaniane::stPolaczono;
    EXPECT_TRUE(lacze.Stan(uchwyt, stan));
    EXPECT_EQ(stan, IKLVLaczeDodzwaniane::stRozlaczono);
    EXPECT_TRUE(Czekaj([&] { return lacze.IloscAktywnych() == przedtem; })) << "both ends are gone";
}

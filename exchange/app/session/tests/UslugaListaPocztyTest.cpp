// The service's list of the realising documents still to mail
// (Stan_email.txt) as the runs of the real service read and rewrite it while
// they mail the demo's documents to a mail server of the test's own: a line
// that is no document's stays as it stands through every rewrite and is
// warned of once with its number, quoted by its start when it is huge, a
// byte-order mark reads as nothing; a list that cannot be written lets
// nothing go and says so once a run; a kill in the middle of a send, or a
// server that saves the message and drops the connection, leaves the message
// to go again as the same message, and no number of kills more than once;
// a next try set far ahead waits no longer
// than the longest wait, and a first try noted ahead counts from now.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "exchange/app/session/tests/UslugaPocztyTestSupport.h"

namespace {

using Zegar = std::chrono::steady_clock;

const std::string Naglowek =
    "# DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby;PierwszaProba;NastepnaProba;IdWiadomosci;Kopie";

size_t Wystapienia(const std::string& ATekst, const std::string& AFragment) {
    size_t n = 0;
    for (size_t p = ATekst.find(AFragment); p != std::string::npos; p = ATekst.find(AFragment, p + 1)) ++n;
    return n;
}

std::vector<std::string> Wiersze(const std::string& ATekst) {
    std::vector<std::string> w;
    for (size_t p = 0; p < ATekst.size();) {
        const size_t k = ATekst.find('\n', p);
        w.push_back(ATekst.substr(p, k == std::string::npos ? std::string::npos : k - p));
        if (k == std::string::npos) break;
        p = k + 1;
    }
    return w;
}

// The file's immutable flag, which stops root too from replacing it.
bool UstawNiezmienny(const std::string& APlik, bool ANiezmienny) {
    const int fd = open(APlik.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flagi = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flagi) == 0;
    if (ok) {
        flagi = ANiezmienny ? flagi | FS_IMMUTABLE_FL : flagi & ~FS_IMMUTABLE_FL;
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flagi) == 0;
    }
    close(fd);
    return ok;
}

// A moment in local time in the form AForma of strftime.
std::string Czas(time_t AChwila, const char* AForma) {
    tm t{};
    localtime_r(&AChwila, &t);
    char bufor[32];
    strftime(bufor, sizeof bufor, AForma, &t);
    return bufor;
}

// A moment in the form of the fixed clock's variable.
std::string CzasZegara(time_t AChwila) { return Czas(AChwila, "%Y%m%d%H%M%S"); }

// The same moment as the list writes it.
std::string CzasListy(time_t AChwila) { return Czas(AChwila, "%Y-%m-%d %H:%M:%S"); }

class UslugaListaPoczty : public TUslugaZPoczta {
protected:
    explicit UslugaListaPoczty(int ACieciaDanych = -1) : TUslugaZPoczta("ListaPoczty", ACieciaDanych) {}
    void TearDown() override {
        TUslugaZPoczta::TearDown();
        if (Niezmienny) UstawNiezmienny(Lista(), false);
    }
    // That run with a mail server where nothing listens: every realising
    // document stays noted, none tried; their lines.
    std::vector<std::string> ZanotowaneBezWysylki() {
        UstawPoczte(smtptest::PortBezSerwera());
        Wymiana();
        static const std::regex Dokument("[0-9]{1,9};[0-9]{1,9};[0-9]{1,9};[0-9]{1,9};0;;;;0");
        std::vector<std::string> dokumenty;
        for (const std::string& w : Wiersze(CzytajBajty(Lista())))
            if (std::regex_match(w, Dokument)) dokumenty.push_back(w);
        EXPECT_FALSE(dokumenty.empty()) << CzytajBajty(Lista());
        UstawPoczte(Smtp.Port);
        return dokumenty;
    }
    // The Message-IDs the server got per subject (one subject a document).
    std::map<std::string, std::vector<std::string>> IdyWedlugTematu() const {
        std::map<std::string, std::vector<std::string>> idy;
        for (const auto& m : Smtp.Messages()) {
            const std::string odczyt = smtptest::Parsed(m, F.Plik("z.pdf"));
            const size_t p = odczyt.find("SUBJECT=");
            const std::string forma = smtptest::Form(m);
            idy[odczyt.substr(p, odczyt.find('\n', p) - p)].push_back(forma.substr(0, forma.find('\n')));
        }
        return idy;
    }
    // The list as the heading, ALinie and the documents, a line each.
    void ZapiszListe(const std::vector<std::string>& ADokumenty, const std::string& ALinie = "") const {
        std::string lista = Naglowek + "\n" + ALinie;
        for (const std::string& d : ADokumenty) lista += d + "\n";
        ZapiszBajty(Lista(), lista);
    }
    // A run of the service with its clock at AChwila; its log.
    std::string WymianaO(time_t AChwila) {
        const TZmiennaSrodowiska zegar("KLV_CLOCK", CzasZegara(AChwila));
        return Wymiana();
    }

    bool Niezmienny = false;
};

}  // namespace

TEST_F(UslugaListaPoczty, LinesThatAreNoDocumentsStayThroughEveryRewriteAndAreWarnedOfOnceEach) {
    DoRealizacji();
    // Before the run that notes the realised orders' documents, rewrites
    // the list for each and reads it twice.
    const struct {
        const char* Przypadek;
        std::string Wiersz;
    } zle[] = {
        {"a byte 0xFF",
         "90\xFF"
         "1;0;0;9101;0;;;"},
        {"a day that does not exist", "9002;0;0;9102;1;2026-02-30 10:00:00;;"},
        {"an 11-digit count", "9003;0;0;9103;12345678901;;;"},
        {"an 11-digit id", "12345678901;0;0;9104;0;;;"},
        {"a line cut short, the last without its line end", "9005;0;0;91"},
    };
    std::string lista = "\xEF\xBB\xBF" + Naglowek + "\n";
    for (const auto& z : zle) lista += z.Wiersz + "\n";
    lista.pop_back();
    ZapiszBajty(Lista(), lista);

    const std::vector<std::string> dokumenty = ZanotowaneBezWysylki();
    const std::string log = LogBiegu();
    const std::string zapisana = CzytajBajty(Lista());
    EXPECT_EQ(zapisana.rfind(Naglowek + "\n", 0), 0u) << zapisana;
    for (size_t i = 0; i < std::size(zle); ++i) {
        SCOPED_TRACE(zle[i].Przypadek);
        EXPECT_EQ(Wystapienia(zapisana, "\n" + zle[i].Wiersz + "\n"), 1u) << zapisana;
        const std::string ostrzezenie =
            "|WARNING|Wiersz " + std::to_string(i + 2) + " listy dokumentów do ponownej wysyłki na Email ";
        EXPECT_EQ(Wystapienia(log, ostrzezenie), 1u) << log;
    }
    // The heading behind the mark is a heading.
    EXPECT_EQ(Wystapienia(log, "|WARNING|Wiersz "), std::size(zle)) << log;

    // Behind a byte-order mark a document's line is that document's; with a
    // working server every noted document goes once, and the other lines
    // stay.
    lista = "\xEF\xBB\xBF";
    for (const std::string& d : dokumenty) lista += d + "\n";
    for (const auto& z : zle) lista += z.Wiersz + "\r\n";
    ZapiszBajty(Lista(), lista);
    const std::string wysylka = Wymiana();
    EXPECT_EQ(Smtp.Messages().size(), dokumenty.size()) << wysylka;
    EXPECT_EQ(IdyWedlugTematu().size(), dokumenty.size());
    EXPECT_EQ(Wystapienia(wysylka, "|WARNING|Wiersz 1 "), 0u) << wysylka;
    EXPECT_EQ(Wystapienia(wysylka, "|WARNING|Wiersz "), std::size(zle)) << wysylka;
    std::string zostaly = Naglowek + "\n";
    for (const auto& z : zle) zostaly += z.Wiersz + "\r\n";
    EXPECT_EQ(CzytajBajty(Lista()), zostaly);
    Wymiana();
    EXPECT_EQ(Smtp.Messages().size(), dokumenty.size());
    EXPECT_EQ(CzytajBajty(Lista()), zostaly);
}

class UslugaListaPocztyBezZapisu : public UslugaListaPoczty, public ::testing::WithParamInterface<bool> {};

// The list cannot be replaced (immutable: not even root may), with the
// documents noted by an earlier run or to be noted by this one: two runs
// mail nothing and each says so in one SEVERE line; once the list can be
// written again each document goes once.
TEST_P(UslugaListaPocztyBezZapisu, LetsNothingGoAndSaysSoOnceARun) {
    const bool zanotowaneWczesniej = GetParam();
    DoRealizacji();
    size_t dokumentow = 0;
    if (zanotowaneWczesniej) dokumentow = ZanotowaneBezWysylki().size();
    else ZapiszBajty(Lista(), Naglowek + "\n");
    const std::string przed = CzytajBajty(Lista());
    if (!UstawNiezmienny(Lista(), true))
        GTEST_SKIP() << "the list cannot be made immutable here (" << std::strerror(errno) << ")";
    Niezmienny = true;
    for (int bieg = 1; bieg <= 2; ++bieg) {
        SCOPED_TRACE(bieg);
        const std::string log = Wymiana();
        EXPECT_TRUE(Smtp.Messages().empty()) << log;
        EXPECT_EQ(Wystapienia(log, "|SEVERE |"), 1u) << log;
        EXPECT_EQ(Wystapienia(log, "|SEVERE |Nie udało się zapisać listy dokumentów do ponownej wysyłki na Email"), 1u)
            << log;
        EXPECT_EQ(CzytajBajty(Lista()), przed);
    }
    ASSERT_TRUE(UstawNiezmienny(Lista(), false));
    Niezmienny = false;
    const std::string log = Wymiana();
    const auto idy = IdyWedlugTematu();
    EXPECT_FALSE(idy.empty()) << log;
    if (zanotowaneWczesniej) EXPECT_EQ(idy.size(), dokumentow) << log;
    for (const auto& [temat, id] : idy) EXPECT_EQ(id.size(), 1u) << temat;
    EXPECT_EQ(CzytajBajty(Lista()), Naglowek + "\n");
    Wymiana();
    EXPECT_EQ(IdyWedlugTematu(), idy);
}

INSTANTIATE_TEST_SUITE_P(Dokumenty, UslugaListaPocztyBezZapisu, ::testing::Values(true, false),
                         [](const auto& AInfo) { return AInfo.param ? "NotedByAnEarlierRun" : "ToBeNotedByTheRun"; });

// Killed while the server holds the whole message and has not answered its
// end: the next run sends that document again as the same message, and
// every other document once.
TEST_F(UslugaListaPoczty, AMailCutOffByAKillGoesAgainOnlyAsTheSameMessage) {
    DoRealizacji();
    Sql("update Kontrahent set EMail = 'pozno@example.test'");
    Start();
    ASSERT_TRUE(CzekajNa([&] { return !Smtp.Messages().empty(); })) << LogBiegu();
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
    ASSERT_EQ(Smtp.Messages().size(), 1u);

    Sql("update Kontrahent set EMail = 'klient' || KontrId || '@example.test'");
    const std::string log = Wymiana();
    const auto idy = IdyWedlugTematu();
    ASSERT_GT(idy.size(), 1u) << log;
    size_t kopii = 0;
    for (const auto& [temat, id] : idy) {
        EXPECT_EQ(std::set<std::string>(id.begin(), id.end()).size(), 1u) << temat;
        kopii += id.size();
    }
    EXPECT_EQ(kopii, idy.size() + 1) << log;
    EXPECT_EQ(CzytajBajty(Lista()), Naglowek + "\n");
}

// Killed again and again while the server holds the whole message and has
// not answered its end: each try is counted with its message before it
// goes, so the first document goes twice, is given up before anything goes
// at the third run, naming its second try, and no later kill or working
// server adds a copy; the second document, cut off by the third kill, goes
// once more; each document arrives under one Message-ID.
TEST_F(UslugaListaPoczty, KillsInTheMiddleOfSendsLeaveAtMostTwoCopiesOfADocument) {
    DoRealizacji();
    Sql("update Kontrahent set EMail = 'pozno@example.test'");
    std::string wszystko;
    for (size_t zabicie = 1; zabicie <= 3; ++zabicie) {
        SCOPED_TRACE(zabicie);
        Start();
        // The server saves the message before it keeps its answer back.
        ASSERT_TRUE(CzekajNa([&] { return Smtp.Messages().size() >= zabicie; })) << LogBiegu();
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
        wszystko += LogBiegu();
        ASSERT_EQ(Smtp.Messages().size(), zabicie) << LogBiegu();
    }

    Sql("update Kontrahent set EMail = 'klient' || KontrId || '@example.test'");
    wszystko += Wymiana();
    const auto idy = IdyWedlugTematu();
    ASSERT_GT(idy.size(), 2u) << wszystko;
    size_t kopii = 0, dwukrotnie = 0;
    for (const auto& [temat, id] : idy) {
        EXPECT_LE(id.size(), 2u) << temat;
        EXPECT_EQ(std::set<std::string>(id.begin(), id.end()).size(), 1u) << temat;
        kopii += id.size();
        if (id.size() == 2) ++dwukrotnie;
    }
    EXPECT_EQ(dwukrotnie, 2u) << wszystko;
    EXPECT_EQ(kopii, idy.size() + 2) << wszystko;
    EXPECT_EQ(Wystapienia(wszystko, "|SEVERE |"), 1u) << wszystko;
    EXPECT_EQ(Wystapienia(wszystko, "|SEVERE |Rezygnuję z wysyłki na Email dokumentu realizacji "), 1u) << wszystko;
    EXPECT_EQ(Wystapienia(wszystko, "drugiej wysyłki tej samej wiadomości (2. próba; "), 1u) << wszystko;
    EXPECT_EQ(CzytajBajty(Lista()), Naglowek + "\n");
    Wymiana();
    EXPECT_EQ(Smtp.Messages().size(), kopii);
}

// Killed twice while the server has taken the connection and not greeted
// it: no message of the document reached a server, so each kill leaves its
// try counted and its Message-ID noted, but no copy; once a working server
// is named the document arrives once, as the message the first try noted,
// and nothing is given up.
TEST_F(UslugaListaPoczty, KillsBeforeTheServerGreetedLeaveTheDocumentToArriveOnce) {
    DoRealizacji();
    const std::vector<std::string> dokumenty = ZanotowaneBezWysylki();
    smtptest::TSerwerMilczacy milczacy;
    UstawPoczte(milczacy.Port);
    std::string wszystko;
    for (int zabicie = 1; zabicie <= 2; ++zabicie) {
        SCOPED_TRACE(zabicie);
        Start();
        // The service's connection waits in the socket's queue for a
        // greeting that never comes.
        pollfd czeka{milczacy.Gniazdo, POLLIN, 0};
        ASSERT_TRUE(CzekajNa([&] { return poll(&czeka, 1, 0) == 1; })) << LogBiegu();
        kill(Pid, SIGKILL);
        waitpid(Pid, nullptr, 0);
        Pid = -1;
        wszystko += LogBiegu();
        close(accept4(milczacy.Gniazdo, nullptr, nullptr, SOCK_CLOEXEC));
    }
    const std::string pierwszy = dokumenty[0].substr(0, dokumenty[0].find(";0;;;;0"));
    std::string reszta;
    for (size_t i = 1; i < dokumenty.size(); ++i) reszta += dokumenty[i] + "\n";
    const std::string lista = CzytajBajty(Lista());
    std::smatch m;
    EXPECT_TRUE(std::regex_match(
        lista, m, std::regex(Naglowek + "\n" + pierwszy + ";2;[-0-9]{10} [:0-9]{8};;(<[^;<>]+@[^;<>]+>);0\n" + reszta)))
        << lista << wszystko;
    const std::string id = m.empty() ? std::string() : m[1].str();

    UstawPoczte(Smtp.Port);
    wszystko += Wymiana();
    const auto idy = IdyWedlugTematu();
    EXPECT_EQ(idy.size(), dokumenty.size()) << wszystko;
    size_t zNotowanym = 0;
    for (const auto& [temat, idyTematu] : idy) {
        EXPECT_EQ(idyTematu.size(), 1u) << temat;
        zNotowanym += static_cast<size_t>(std::count(idyTematu.begin(), idyTematu.end(), "MESSAGE-ID=" + id));
    }
    if (!id.empty()) EXPECT_EQ(zNotowanym, 1u) << id;
    EXPECT_EQ(Wystapienia(wszystko, "|SEVERE |"), 0u) << wszystko;
    EXPECT_EQ(CzytajBajty(Lista()), Naglowek + "\n");
}

// A next try far ahead, as a clock set ahead leaves it: the run brings it
// back to the longest wait (4 hours) from its now, and the document goes
// once that has passed, not a minute before.
TEST_F(UslugaListaPoczty, ANextTryFarAheadWaitsNoLongerThanTheLongestWait) {
    DoRealizacji();
    std::vector<std::string> dokumenty = ZanotowaneBezWysylki();
    const time_t teraz = time(nullptr) / 60 * 60;
    const time_t za4h = teraz + 4 * 3600;
    // The first document: one refusal for now, its next try in a month.
    const std::string pierwszy = dokumenty[0].substr(0, dokumenty[0].find(";0;;;"));
    dokumenty[0] = pierwszy + ";1;" + CzasListy(teraz) + ";" + CzasListy(teraz + 30 * 86400) + ";";
    ZapiszListe(dokumenty);

    std::string log = WymianaO(teraz);
    EXPECT_EQ(Smtp.Messages().size(), dokumenty.size() - 1) << log;
    EXPECT_EQ(CzytajBajty(Lista()),
              Naglowek + "\n" + pierwszy + ";1;" + CzasListy(teraz) + ";" + CzasListy(za4h) + ";;0\n");
    log = WymianaO(za4h - 60);
    EXPECT_EQ(Smtp.Messages().size(), dokumenty.size() - 1) << log;
    log = WymianaO(za4h);
    EXPECT_EQ(Smtp.Messages().size(), dokumenty.size()) << log;
    EXPECT_EQ(IdyWedlugTematu().size(), dokumenty.size());
    EXPECT_EQ(CzytajBajty(Lista()), Naglowek + "\n");
}

// A line of a few MiB that is no document's, as a damaged list may hold:
// kept byte for byte through the run that mails the documents, while its
// warning quotes only its start, cut between whole characters, never in a
// character's bytes or in the mark of a control byte, and gives its length.
TEST_F(UslugaListaPoczty, AHugeLineThatIsNoDocumentIsKeptWholeAndItsWarningQuotesItsStart) {
    DoRealizacji();
    const std::vector<std::string> dokumenty = ZanotowaneBezWysylki();
    std::string wiersz = "9001;";
    for (int i = 0; i < 100; ++i) wiersz += "\x01ł";
    wiersz += std::string(size_t{4} << 20, 'x');
    ZapiszListe(dokumenty, wiersz + "\n");

    const std::string log = Wymiana();
    EXPECT_EQ(Smtp.Messages().size(), dokumenty.size());
    EXPECT_TRUE(CzytajBajty(Lista()) == Naglowek + "\n" + wiersz + "\n") << "the line was not kept byte for byte";
    const size_t p = log.find("|WARNING|Wiersz 2 ");
    ASSERT_NE(p, std::string::npos) << log.substr(0, 2000);
    const std::string ostrzezenie = log.substr(p, log.find('\n', p) - p);
    EXPECT_LT(ostrzezenie.size(), 1000u);
    const std::regex Cytat(
        " nie jest zapisem dokumentu i zostaje w niej bez zmian: 9001;(\\\\x01ł)+(\\\\x01)?"
        "… \\(długość wiersza w bajtach: " +
        std::to_string(wiersz.size()) + "\\)$");
    EXPECT_TRUE(std::regex_search(ostrzezenie, Cytat)) << ostrzezenie.substr(0, 500);
    EXPECT_EQ(Wystapienia(log, "|WARNING|Wiersz "), 1u);
}

// The worker's peak memory after the run's exchange, as the service logs
// it; 0 where the log has no such line.
long long SzczytPamieci(const std::string& ALog) {
    static const std::regex Szczyt("po wymianie danych.*szczytowe użycie pamięci\\): ([0-9]+) B");
    std::smatch m;
    return std::regex_search(ALog, m, Szczyt) ? std::stoll(m[1]) : 0;
}

// A huge line that is no document's is held once while the list is read,
// checked and written back: a run with a 64 MiB line peaks about the line's
// size above the same run with a short one, and less than one and a half
// times it. In the sanitizer build the line adds 1.13 times its size; one
// copy more of it (the warned line remembered whole) made that 2.1 times,
// and reading the file into a text that grows as it is read, its size not
// reserved, 3.5 times.
TEST_F(UslugaListaPoczty, AHugeLineThatIsNoDocumentIsHeldOnceByTheRun) {
    DoRealizacji();
    const std::vector<std::string> dokumenty = ZanotowaneBezWysylki();
    // Nothing goes in either run: the same work but for the line.
    UstawPoczte(smtptest::PortBezSerwera());
    constexpr size_t Rozmiar = size_t{64} << 20;
    const auto przebieg = [&](size_t ADlugosc) {
        ZapiszListe(dokumenty, "9001;" + std::string(ADlugosc, 'x') + "\n");
        const long long szczyt = SzczytPamieci(Wymiana());
        EXPECT_GT(szczyt, 0) << "no peak in the log";
        return szczyt;
    };
    const long long krotki = przebieg(16);
    const long long dlugi = przebieg(Rozmiar);
    EXPECT_LT(dlugi - krotki, 3 * static_cast<long long>(Rozmiar) / 2)
        << "a run with the short line peaked at " << krotki << " B, with the 64 MiB line at " << dlugi << " B";
    std::printf("[ peak ] the 64 MiB line added %.2f times its size\n",
                static_cast<double>(dlugi - krotki) / static_cast<double>(Rozmiar));
    EXPECT_EQ(
        CzytajBajty(Lista()).size(), Naglowek.size() + 1 + 5 + Rozmiar + 1 +
                                         [&] {
                                             size_t n = 0;
                                             for (const std::string& d : dokumenty) n += d.size() + 1;
                                             return n;
                                         }())
        << "the line was not kept whole";
}

// A refusal for now first noted while the clock stood a month ahead: once
// the clock is back, the configured days of tries (5) count from the first
// refusal of the run that meets it, as for the documents first refused
// there, so that every one is given up five days from now, not the first
// only after a month and five days.
TEST_F(UslugaListaPoczty, AFirstTryNotedAheadOfNowIsGivenUpTheConfiguredDaysFromNow) {
    DoRealizacji();
    std::vector<std::string> dokumenty = ZanotowaneBezWysylki();
    Sql("update Kontrahent set EMail = 'chwilowo@example.test'");
    const time_t teraz = time(nullptr) / 60 * 60;
    const std::string pierwszy = dokumenty[0].substr(0, dokumenty[0].find(";0;;;"));
    dokumenty[0] = pierwszy + ";1;" + CzasListy(teraz + 31 * 86400) + ";;";
    ZapiszListe(dokumenty);

    std::string log = WymianaO(teraz);
    EXPECT_EQ(Smtp.Refusals(), dokumenty.size()) << log;
    const std::string zapisana = CzytajBajty(Lista());
    EXPECT_NE(zapisana.find("\n" + pierwszy + ";2;" + CzasListy(teraz) + ";"), std::string::npos) << zapisana;
    log = WymianaO(teraz + 5 * 86400);
    EXPECT_EQ(Smtp.Refusals(), 2 * dokumenty.size()) << log;
    EXPECT_EQ(Wystapienia(log, "|SEVERE |Rezygnuję z wysyłki na Email dokumentu realizacji "), dokumenty.size()) << log;
    EXPECT_EQ(Wystapienia(log, ": serwer odmawia chwilowo od 5 dni ("), dokumenty.size()) << log;
    EXPECT_EQ(CzytajBajty(Lista()), Naglowek + "\n");
}

// A server that saves each message whole and then drops the connection
// without a word, as a relay whose filter dies once it queued the message:
// for each address the first time only, or every time.
class UslugaListaPocztyZrywanaPoZapisie : public UslugaListaPoczty, public ::testing::WithParamInterface<int> {
protected:
    UslugaListaPocztyZrywanaPoZapisie() : UslugaListaPoczty(GetParam()) {}
};

// The message may have reached the customer: it goes again only as the same
// message, so each document arrives under one Message-ID, twice; a second
// copy that is dropped alike gives the document up as one that may have
// arrived, never one whose second copy the server took.
TEST_P(UslugaListaPocztyZrywanaPoZapisie, EachDocumentArrivesUnderOneMessageIdAtMostTwice) {
    const bool zawsze = GetParam() < 0;
    DoRealizacji();
    Sql("update Kontrahent set EMail = 'zachowaj' || KontrId || '@example.test'");
    std::string wszystko;
    size_t dokumentow = 0;
    // Each dropped message ends its run. A bound against a loop without end
    // only.
    for (int bieg = 1; bieg <= 30; ++bieg) {
        wszystko += Wymiana();
        const std::string lista = CzytajBajty(Lista());
        // The first run notes every document, under the heading.
        if (bieg == 1) dokumentow = static_cast<size_t>(std::count(lista.begin(), lista.end(), '\n')) - 1;
        if (lista == Naglowek + "\n") break;
    }
    ASSERT_GT(dokumentow, 1u);
    EXPECT_EQ(CzytajBajty(Lista()), Naglowek + "\n") << wszystko;
    const auto idy = IdyWedlugTematu();
    ASSERT_EQ(idy.size(), dokumentow) << wszystko;
    for (const auto& [temat, id] : idy) {
        EXPECT_EQ(id.size(), 2u) << temat;
        EXPECT_EQ(std::set<std::string>(id.begin(), id.end()).size(), 1u) << temat;
    }
    EXPECT_EQ(Smtp.Cuts(), zawsze ? 2 * idy.size() : idy.size()) << wszystko;
    EXPECT_EQ(Wystapienia(wszystko, "|SEVERE |Rezygnuję z wysyłki na Email dokumentu realizacji "),
              zawsze ? idy.size() : 0u)
        << wszystko;
    EXPECT_EQ(Wystapienia(wszystko, "(2. próba); mogła dotrzeć, nie zostanie wysłana ponownie"),
              zawsze ? idy.size() : 0u);
    // Nothing is left to go.
    Wymiana();
    EXPECT_EQ(Smtp.Messages().size(), 2 * idy.size());
}

INSTANTIATE_TEST_SUITE_P(Serwery, UslugaListaPocztyZrywanaPoZapisie, ::testing::Values(1, -1),
                         [](const auto& AInfo) { return AInfo.param < 0 ? "EveryTime" : "TheFirstTime"; });

// Order files that the shop's uploader is still writing, under the platform
// tick a test sets: a file created and held open empty past the settle
// time, one written in two halves with a pause between them, and an upload
// through the FTP server that stalls with the file open. Nothing is
// taken before the runs saw it settled, nothing is set aside while it is
// young or still growing, and once complete every order of it is imported;
// a file that stays empty or cut short is set aside with its reason only
// when it has stood unchanged long. The file's own times, from another
// clock, change none of that.
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "exchange/import/detail/PlikZamowien_p.h"
#include "exchange/import/tests/ImportTestSupport.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "platform/Clock.h"

extern char** environ;

using namespace import_test;

namespace {

constexpr double Ustalenie = 5;  // seconds

// Starts next to its wrap, which the settle time must survive.
uint32_t GTik = 0xFFFFFFFFu - 20000;
uint32_t TikTestu() { return GTik; }

class NiepelnyPlik : public TImportTestu {
protected:
    void SetUp() override {
        TImportTestu::SetUp();
        Konfig.CzasUstaleniaPlikuZamowien = Ustalenie;
        FZegar = SetClockSource({&TikTestu, nullptr, nullptr});
    }
    void TearDown() override { SetClockSource(FZegar); }
    // A run this many seconds of the service's tick after the last one.
    bool UruchomPo(double Sekundy) {
        GTik += static_cast<uint32_t>(Sekundy * 1000);
        return Uruchom();
    }
    static void Dopisz(int Uchwyt, const std::string& Bajty) {
        ASSERT_EQ(write(Uchwyt, Bajty.data(), Bajty.size()), static_cast<ssize_t>(Bajty.size()));
    }
    std::vector<std::string> PlikiBezArchiwum() const {
        std::vector<std::string> p = Pliki();
        p.erase(std::remove(p.begin(), p.end(), "arch"), p.end());
        return p;
    }

    // Whether the folder's file system refuses a read lease on a file held
    // open for writing, by which the import tells a writer that pauses
    // (ext4 and tmpfs do; a file system without leases leaves the settle
    // time alone to decide).
    bool LeaseWidziPisarza() const {
        const std::string sciezka = FFolder.Plik(".proba_dzierzawy");
        const int pisarz = open(sciezka.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int czytelnik = open(sciezka.c_str(), O_RDONLY);
        const bool widzi = fcntl(czytelnik, F_SETLEASE, F_RDLCK) != 0 && errno == EAGAIN;
        close(czytelnik);
        close(pisarz);
        unlink(sciezka.c_str());
        return widzi;
    }

    TClockSource FZegar;
};

const std::string NazwaPliku = "imp_dok_0001_u.xml";

}  // namespace

TEST_P(NiepelnyPlik, AFileHeldOpenEmptyIsImportedWhenWrittenAfterTheSettleTime) {
    const int uchwyt = open(FFolder.Plik(NazwaPliku).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(uchwyt, 0);
    UruchomPo(1);
    EXPECT_TRUE(Zalogowano("jest jeszcze zapisywany")) << CalyLog();
    // Settled by the time, but empty and young, and held open: still the
    // uploader's.
    UruchomPo(Ustalenie + 1);
    EXPECT_TRUE(Zalogowano(LeaseWidziPisarza() ? "jest jeszcze zapisywany" : "jest pusty albo niepełny")) << CalyLog();
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{NazwaPliku});
    EXPECT_EQ(IleZamowien(), 0);
    const std::string tresc = Plik({Zamowienie(3001), Zamowienie(3002), Zamowienie(3003)});
    Dopisz(uchwyt, tresc);
    close(uchwyt);
    UruchomPo(1);
    EXPECT_EQ(IleZamowien(), 0) << "changed within the settle time";
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 3) << CalyLog();
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{});
    EXPECT_EQ(Czytaj("arch/" + NazwaPliku + "_arch"), tresc);
}

TEST_P(NiepelnyPlik, AFileWrittenInTwoHalvesWithAPauseLosesNoOrder) {
    const std::string tresc = Plik({Zamowienie(3101), Zamowienie(3102), Zamowienie(3103)});
    // The cut lies inside the second order.
    const size_t polowa = tresc.find("<pozycje_zamowienia>", tresc.find("WWW/3102"));
    ASSERT_NE(polowa, std::string::npos);
    const int uchwyt = open(FFolder.Plik(NazwaPliku).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(uchwyt, 0);
    Dopisz(uchwyt, tresc.substr(0, polowa));
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 0);
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{NazwaPliku}) << CalyLog();
    Dopisz(uchwyt, tresc.substr(polowa));
    close(uchwyt);
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 0) << "changed since the last look";
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 3) << CalyLog();
    EXPECT_EQ(Liczba("select count(*) from PozDok where DokId = " + std::to_string(DokId(3102))), 2);
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{});
}

// The shop's uploader, a process of its own, writes part of the file and
// pauses, holding it open, far past the settle time and past the time after
// which a cut file is set aside; then it writes the rest and closes it.
// Nothing is taken or set aside while it holds the file, and the whole file
// is imported once: every order once, no reject file.
TEST_P(NiepelnyPlik, AnUploadThatPausesWithTheFileOpenIsImportedWholeOnceItIsClosed) {
    if (!LeaseWidziPisarza()) GTEST_SKIP() << "this file system keeps no leases: the settle time alone decides";
    std::vector<std::string> zamowienia;
    for (int nr = 3601; nr <= 3605; ++nr) zamowienia.push_back(Zamowienie(nr));
    const std::string tresc = Plik(zamowienia);
    const size_t przerwa = tresc.find("<pozycje_zamowienia>", tresc.find("WWW/3603"));
    ASSERT_NE(przerwa, std::string::npos);
    int doPisarza[2], odPisarza[2];
    ASSERT_EQ(pipe(doPisarza), 0);
    ASSERT_EQ(pipe(odPisarza), 0);
    const pid_t pisarz = fork();
    ASSERT_GE(pisarz, 0);
    if (pisarz == 0) {
        const int plik = open(FFolder.Plik(NazwaPliku).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char znak = 0;
        const bool dobrze = plik >= 0 && write(plik, tresc.data(), przerwa) == static_cast<ssize_t>(przerwa) &&
                            write(odPisarza[1], "1", 1) == 1 && read(doPisarza[0], &znak, 1) == 1 &&
                            write(plik, tresc.data() + przerwa, tresc.size() - przerwa) ==
                                static_cast<ssize_t>(tresc.size() - przerwa) &&
                            close(plik) == 0;
        _exit(dobrze ? 0 : 1);
    }
    close(doPisarza[0]);
    close(odPisarza[1]);
    // A check that fails midway still lets the writer go: its read ends.
    struct TKoniecPisarza {
        int Do, Od;
        pid_t Pisarz;
        ~TKoniecPisarza() {
            close(Do);
            close(Od);
            if (Pisarz > 0) waitpid(Pisarz, nullptr, 0);
        }
    } koniec{doPisarza[1], odPisarza[0], pisarz};
    char znak = 0;
    ASSERT_EQ(read(odPisarza[0], &znak, 1), 1);
    UruchomPo(1);
    UruchomPo(Ustalenie + 1);
    UruchomPo(Ustalenie * 12 + 1);
    EXPECT_TRUE(Zalogowano("jest jeszcze zapisywany")) << CalyLog();
    const std::vector<std::string> wTrakcie = PlikiBezArchiwum();
    const int zamowieniaWTrakcie = IleZamowien();
    ASSERT_EQ(write(doPisarza[1], "2", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pisarz, &status, 0), pisarz);
    koniec.Pisarz = 0;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(wTrakcie, std::vector<std::string>{NazwaPliku}) << "set aside while its writer held it";
    EXPECT_EQ(zamowieniaWTrakcie, 0);
    UruchomPo(1);
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 5) << CalyLog();
    for (int nr = 3601; nr <= 3605; ++nr)
        EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + std::to_string(nr)), 1) << nr;
    EXPECT_EQ(PlikiBezArchiwum(), std::vector<std::string>{}) << "nothing in a reject file";
    EXPECT_EQ(Czytaj("arch/" + NazwaPliku + "_arch"), tresc);
}

// The same through the shop's real path: an FTP client uploads the file
// to the FTP server (vsftpd, which writes it as its own user) into the
// import folder, sends part of it and stalls far past the settle time and
// past the time after which a cut file is set aside, then sends the rest.
// The server holds the file open for writing all along: nothing is taken
// or set aside meanwhile, and the whole upload is imported once.
TEST_P(NiepelnyPlik, AnFtpUploadThatStallsIsImportedWholeOnceTheServerClosesIt) {
    TSerwerFtp serwer = TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly);
    if (!serwer.Dziala()) GTEST_SKIP() << serwer.Powod();
    // The fixture's import folder is the FTP server's.
    Konfig.KatImportu = serwer.Katalog();
    Konfig.KatArchiwum = serwer.Katalog() + "/arch";
    ASSERT_EQ(mkdir(Konfig.KatArchiwum.c_str(), 0755), 0);
    SklIntImporter importer(Baza->Wykazy.get(), &Konfig, Zapisuj());
    importer.NazwaDanychDostawy = "dane_dostawy";
    importer.NazwaDanychFaktury = "dane_faktury_vat";
    const auto uruchomPo = [&](double Sekundy) {
        GTik += static_cast<uint32_t>(Sekundy * 1000);
        importer.WykonajImport();
    };
    const std::string sciezka = serwer.Katalog() + "/" + NazwaPliku;
    const auto wFolderze = [&] {
        std::vector<std::string> nazwy;
        for (const auto& wpis : std::filesystem::directory_iterator(serwer.Katalog()))
            if (wpis.path().filename() != "arch") nazwy.push_back(wpis.path().filename());
        return nazwy;
    };

    std::vector<std::string> zamowienia;
    for (int nr = 3701; nr <= 3705; ++nr) zamowienia.push_back(Zamowienie(nr));
    const std::string tresc = Plik(zamowienia);
    const size_t przerwa = tresc.find("<pozycje_zamowienia>", tresc.find("WWW/3703"));
    ASSERT_NE(przerwa, std::string::npos);
    // The client sends what reaches its standard input as it comes.
    const std::string klient =
        "import ftplib, sys\n"
        "f = ftplib.FTP()\n"
        "f.connect('127.0.0.1', int(sys.argv[1]))\n"
        "f.login(sys.argv[2], sys.argv[3])\n"
        "f.storbinary('STOR ' + sys.argv[4], sys.stdin.buffer.raw)\n"
        "f.quit()\n";
    int wejscie[2];
    ASSERT_EQ(pipe2(wejscie, O_CLOEXEC), 0);
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_adddup2(&akcje, wejscie[0], 0);
    std::vector<std::string> argumenty = {"python3",           "-c",           klient,    std::to_string(serwer.Port()),
                                          serwer.Uzytkownik(), serwer.Haslo(), NazwaPliku};
    std::vector<char*> argv;
    for (auto& a : argumenty) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int start = posix_spawnp(&pid, "python3", &akcje, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&akcje);
    close(wejscie[0]);
    // A check that fails midway still ends the client: its input closes.
    struct TKoniecKlienta {
        int Wejscie;
        pid_t Pid;
        ~TKoniecKlienta() {
            if (Wejscie >= 0) close(Wejscie);
            if (Pid > 0) waitpid(Pid, nullptr, 0);
        }
    } koniec{wejscie[1], start == 0 ? pid : -1};
    ASSERT_EQ(start, 0);
    ASSERT_EQ(write(wejscie[1], tresc.data(), przerwa), static_cast<ssize_t>(przerwa));
    // The first part is on the server's disk; a bound against a hang only.
    struct stat stan {};
    const auto granica = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(stat(sciezka.c_str(), &stan) == 0 && stan.st_size == static_cast<off_t>(przerwa)) &&
           std::chrono::steady_clock::now() < granica)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(stan.st_size, static_cast<off_t>(przerwa)) << "the first part never reached the server's folder";

    uruchomPo(1);
    uruchomPo(Ustalenie + 1);
    uruchomPo(Ustalenie * 12 + 1);
    EXPECT_TRUE(Zalogowano("jest jeszcze zapisywany")) << CalyLog();
    EXPECT_EQ(wFolderze(), std::vector<std::string>{NazwaPliku}) << "set aside while the server held it";
    EXPECT_EQ(IleZamowien(), 0);

    ASSERT_EQ(write(wejscie[1], tresc.data() + przerwa, tresc.size() - przerwa),
              static_cast<ssize_t>(tresc.size() - przerwa));
    close(wejscie[1]);
    koniec.Wejscie = -1;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    koniec.Pid = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the upload failed: " << status;
    uruchomPo(1);
    uruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 5) << CalyLog();
    for (int nr = 3701; nr <= 3705; ++nr)
        EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + std::to_string(nr)), 1) << nr;
    EXPECT_EQ(wFolderze(), std::vector<std::string>{}) << "nothing in a reject file";
    EXPECT_EQ(CzytajBajty(Konfig.KatArchiwum + "/" + NazwaPliku + "_arch"), tresc);
}

TEST_P(NiepelnyPlik, OnlyAnOldEmptyOrCutFileIsSetAsideWithItsReason) {
    const struct {
        const char* Przypadek;
        std::string Bajty;
        const char* Powod;
        const char* Przyczyna;  // in the line of the file set aside
    } przypadki[] = {
        {"no bytes", "", "Plik importu jest pusty", "(0 bajtów, bez zmian od 61 s): plik pusty"},
        {"blanks", " \r\n\t\r\n", "Plik importu jest pusty", "(6 bajtów, bez zmian od 61 s): plik pusty"},
        {"cut short", Plik({Zamowienie(3201)}).substr(0, 200), "Brak znacznika </dane>",
         "(200 bajtów, bez zmian od 61 s): plik niekompletny: tekst XML kończy się bez znacznika </dane>, ostatni "
         "znacznik: <"},
    };
    for (const auto& p : przypadki) {
        Polozt("u", p.Bajty);
        UruchomPo(1);
        UruchomPo(Ustalenie * 12 - 2);
        EXPECT_TRUE(Jest(NazwaPliku)) << p.Przypadek;
        UruchomPo(3);
        EXPECT_TRUE(Zalogowano(p.Powod)) << p.Przypadek << CalyLog();
        EXPECT_TRUE(Zalogowano(p.Przyczyna, 0)) << p.Przypadek << CalyLog();
        EXPECT_FALSE(Jest(NazwaPliku)) << p.Przypadek;
        EXPECT_EQ(Czytaj("err_" + NazwaPliku), p.Bajty) << p.Przypadek;
        unlink(FFolder.Plik("err_" + NazwaPliku).c_str());
    }
    EXPECT_EQ(IleZamowien(), 0);
}

// A file whose first element is well-formed and closed is complete, however
// wrong it is inside: it is set aside with its reason at its first settled
// look, never waited for as one the uploader is still writing.
TEST_P(NiepelnyPlik, ACompleteFileWithNoOrdersInTheirPlaceIsSetAsideAtItsFirstSettledLook) {
    // The shop's list inside an element of its own.
    std::string wUwagach = Plik({Zamowienie(3501), Zamowienie(3502)});
    wUwagach.replace(wUwagach.find("<dokumenty_zamowien>"), 0, "<uwagi>");
    wUwagach.replace(wUwagach.find("</dane>"), 0, "</uwagi>");
    std::string wPaczce = Plik({Zamowienie(3503), "<paczka>" + Zamowienie(3504) + "</paczka>"});
    const struct {
        const char* Przypadek;
        std::string Bajty;
        const char* Przyczyna;
    } przypadki[] = {
        {"the list in an element the format does not know", wUwagach,
         "brak elementu dokumenty_zamowien w elemencie dane"},
        {"an order in an element the format does not know", wPaczce,
         "element dokument_zamowienia w elemencie paczka stoi poza miejscem"},
    };
    for (const auto& p : przypadki) {
        Polozt("u", p.Bajty);
        UruchomPo(1);
        EXPECT_TRUE(Jest(NazwaPliku)) << p.Przypadek << ": taken before it settled";
        UruchomPo(Ustalenie + 1);
        EXPECT_FALSE(Jest(NazwaPliku)) << p.Przypadek << CalyLog();
        EXPECT_EQ(Czytaj("err_" + NazwaPliku), p.Bajty) << p.Przypadek;
        EXPECT_TRUE(Zalogowano(std::string("bez zmian od 6 s): ") + p.Przyczyna, 0)) << p.Przypadek << CalyLog();
        EXPECT_FALSE(Zalogowano("pusty albo niepełny")) << p.Przypadek << CalyLog();
        unlink(FFolder.Plik("err_" + NazwaPliku).c_str());
    }
    EXPECT_EQ(IleZamowien(), 0);
}

// The file server's clock an hour behind or ahead of the service's, or a
// copy that kept an old time: a file is taken at the second look the settle
// time after the first, never at the first, whatever its times say.
TEST_P(NiepelnyPlik, FileTimesFromAnotherClockNeitherHoldAFileBackNorTakeItEarly) {
    const struct {
        const char* Przypadek;
        double Przesuniecie;  // seconds from the system's present
    } przypadki[] = {{"an hour behind", -3600}, {"an hour ahead", 3600}, {"a day old", -86400}};
    int zamowienia = 0;
    int nr = 3301;
    for (const auto& p : przypadki) {
        const std::string sciezka = Polozt("z", Plik({Zamowienie(nr)}));
        timespec czasy[2];
        clock_gettime(CLOCK_REALTIME, &czasy[0]);
        czasy[0].tv_sec += static_cast<time_t>(p.Przesuniecie);
        czasy[1] = czasy[0];
        ASSERT_EQ(utimensat(AT_FDCWD, sciezka.c_str(), czasy, 0), 0);
        UruchomPo(Ustalenie + 1);
        EXPECT_EQ(IleZamowien(), zamowienia) << p.Przypadek << ": taken at its first look";
        EXPECT_TRUE(Zalogowano("jest jeszcze zapisywany")) << p.Przypadek;
        UruchomPo(Ustalenie - 1);
        EXPECT_EQ(IleZamowien(), zamowienia) << p.Przypadek << ": taken before the settle time";
        UruchomPo(1);
        EXPECT_EQ(IleZamowien(), ++zamowienia) << p.Przypadek << CalyLog();
        EXPECT_FALSE(Jest("imp_dok_0001_z.xml")) << p.Przypadek;
        ++nr;
    }
}

// The uploader stalled for long, so the cut file is due to be set aside, and
// comes back while the run reads it: the file is left for its writer and
// imported whole once it settles.
TEST_P(NiepelnyPlik, ACutFileThatGrowsAgainWhileItIsReadIsNotSetAside) {
    const std::string tresc = Plik({Zamowienie(3401), Zamowienie(3402)});
    const size_t polowa = tresc.find("WWW/3402");
    const std::string sciezka = Polozt("u", tresc.substr(0, polowa));
    UruchomPo(1);
    UruchomPo(Ustalenie * 12 + 1);
    EXPECT_FALSE(Jest(NazwaPliku)) << "the stalled file was due to be set aside";
    unlink(FFolder.Plik("err_" + NazwaPliku).c_str());
    // Again, and this time the uploader writes the rest as the run finds
    // the file cut short.
    Polozt("u", tresc.substr(0, polowa));
    bool dopisano = false;
    const auto dopisz = [&](const AnsiString& Tekst) {
        if (dopisano || Tekst.find("</dane>") == AnsiString::npos) return;
        dopisano = true;
        const int uchwyt = open(sciezka.c_str(), O_WRONLY | O_APPEND);
        if (uchwyt < 0) return;
        Dopisz(uchwyt, tresc.substr(polowa));
        close(uchwyt);
    };
    Importer = std::make_unique<SklIntImporter>(Baza->Wykazy.get(), &Konfig, Zapisuj(dopisz));
    Importer->NazwaDanychDostawy = "dane_dostawy";
    Importer->NazwaDanychFaktury = "dane_faktury_vat";
    UruchomPo(1);
    UruchomPo(Ustalenie * 12 + 1);
    EXPECT_TRUE(Jest(NazwaPliku)) << CalyLog();
    EXPECT_FALSE(Jest("err_" + NazwaPliku)) << CalyLog();
    EXPECT_EQ(Czytaj(NazwaPliku), tresc);
    Importer = std::make_unique<SklIntImporter>(Baza->Wykazy.get(), &Konfig, Zapisuj());
    Importer->NazwaDanychDostawy = "dane_dostawy";
    Importer->NazwaDanychFaktury = "dane_faktury_vat";
    UruchomPo(1);
    UruchomPo(Ustalenie + 1);
    EXPECT_EQ(IleZamowien(), 2) << CalyLog();
    EXPECT_FALSE(Jest(NazwaPliku));
}

INSTANTIATE_TEST_SUITE_P(Silniki, NiepelnyPlik, ::testing::Values("sqlite"));

namespace {

// What a process of another user than the file's owner learns of the
// file's writer: with the lease capability the service's unit keeps, or
// with none. -1 when the process cannot be set up so.
int PisarzWidzianyPrzezInnegoUzytkownika(const std::string& Sciezka, bool ZPrawemDzierzawy) {
    const pid_t dziecko = fork();
    if (dziecko < 0) return -1;
    if (dziecko == 0) {
        constexpr uid_t nobody = 65534;
        if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
            setresuid(nobody, nobody, nobody) != 0)
            _exit(100);
        __user_cap_header_struct naglowek{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct prawa[2]{};
        if (ZPrawemDzierzawy) {
            prawa[0].effective = prawa[0].permitted = 1u << CAP_LEASE;
        }
        if (syscall(SYS_capset, &naglowek, prawa) != 0) _exit(100);
        const int czytelnik = open(Sciezka.c_str(), O_RDONLY | O_NONBLOCK);
        if (czytelnik < 0) _exit(100);
        _exit(static_cast<int>(klv_import::PisarzPliku(czytelnik)));
    }
    int status = 0;
    if (waitpid(dziecko, &status, 0) != dziecko || !WIFEXITED(status) || WEXITSTATUS(status) == 100) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// The shop's FTP server writes the order files as a user of its own, not
// the service's: without the lease capability the service cannot tell that
// an upload still holds its file open, and the settle time alone decides.
TEST(PisarzPliku, ThePeerUsersFileHeldOpenIsSeenOnlyWithTheLeaseCapabilityTheUnitKeeps) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's process is started as root only";
    char szablon[] = "/tmp/klv_dzierzawa_XXXXXX";
    ASSERT_NE(mkdtemp(szablon), nullptr);
    const std::string folder = szablon, sciezka = folder + "/imp_dok_0001_ftp.xml";
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    const int pisarz = open(sciezka.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(pisarz, 0);
    const int zPrawem = PisarzWidzianyPrzezInnegoUzytkownika(sciezka, true);
    const int bezPrawa = PisarzWidzianyPrzezInnegoUzytkownika(sciezka, false);
    close(pisarz);
    const int poZamknieciu = PisarzWidzianyPrzezInnegoUzytkownika(sciezka, true);
    unlink(sciezka.c_str());
    rmdir(folder.c_str());
    if (zPrawem < 0 || bezPrawa < 0 || poZamknieciu < 0) GTEST_SKIP() << "no process of another user here";
    if (bezPrawa == static_cast<int>(klv_import::TPisarzPliku::Jest))
        GTEST_SKIP() << "this system grants leases to anyone";
    EXPECT_EQ(zPrawem, static_cast<int>(klv_import::TPisarzPliku::Jest));
    EXPECT_EQ(bezPrawa, static_cast<int>(klv_import::TPisarzPliku::NieWiadomo));
    EXPECT_EQ(poZamknieciu, static_cast<int>(klv_import::TPisarzPliku::Brak));
}

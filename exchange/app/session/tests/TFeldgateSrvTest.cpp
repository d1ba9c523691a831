// The service's command line, its log line and log file, and the names the
// service is known by.
#include <gtest/gtest.h>
#include <unistd.h>

#include "exchange/app/session/NazwaUslugi.h"
#include "exchange/app/session/TFeldgateSrv.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "platform/Exception.h"

namespace {

// The parameters as the program splits a command line: at blanks, a quoted
// run kept whole without its quotes.
std::vector<AnsiString> Podziel(const AnsiString& Linia) {
    std::vector<AnsiString> wynik;
    AnsiString biezacy;
    bool wCudzyslowie = false, jest = false;
    for (char c : Linia) {
        if (c == '"') {
            wCudzyslowie = !wCudzyslowie;
            jest = true;
            continue;
        }
        if (c == ' ' && !wCudzyslowie) {
            if (jest) wynik.push_back(biezacy);
            biezacy.clear();
            jest = false;
            continue;
        }
        biezacy += c;
        jest = true;
    }
    if (jest) wynik.push_back(biezacy);
    return wynik;
}

struct TPrzypadek {
    const char* Linia;
    const char* Nazwa;
    const char* Baza;
    const char* Ident;
    int Czekaj;
};

}  // namespace

TEST(TFeldgateSrvParametry, EveryFormTheCommandLineAccepts) {
    const TPrzypadek przypadki[] = {
        // The suffix runs to the blank, '-' and all.
        {"-srv -nazwa=_Sklep-2 -BAZA=Sklep-2 -IDENT=Admin", "FeldgateSrv_Sklep-2", "Sklep-2", "Admin", 30},
        {"-srv -nazwa=moj-sklep.1 -BAZA=A", "FeldgateSrvmoj-sklep.1", "A", "", 30},
        {"-srv -nazwa= -BAZA=A -IDENT=B", "FeldgateSrv", "A", "B", 30},
        {"-srv -nazwa=_Sklep -BAZA=A", "FeldgateSrv_Sklep", "A", "", 30},
        {"-srv -cpar \"Baza=Sklep; Id=Admin\"", "FeldgateSrv", "Sklep", "Admin", 30},
        {"-srv -cpar \"XBaza=A;Baza=B;Id=C\"", "FeldgateSrv", "B", "C", 30},
        {"-srv -cpar \" \tBaza=B ; \tId= C \"", "FeldgateSrv", "B", "C", 30},
        // Without the opening or the closing quote the keys are read instead
        // (the list, read as a key, is the later "BAZA=").
        {"-srv BAZA=K IDENT=L -cpar Baza=B;Id=C\"", "FeldgateSrv", "B;Id=C", "L", 30},
        {"-srv BAZA=K IDENT=L -cpar \"Baza=B;Id=C", "FeldgateSrv", "B;Id=C", "L", 30},
        {"-srv BAZA=K IDENT=L -cpar", "FeldgateSrv", "K", "L", 30},
        // An empty value makes the form absent.
        {"-srv -cpar \"Baza=;Id=C\" BAZA=K IDENT=L", "FeldgateSrv", "K", "L", 30},
        // With the form present, the keys are not read at all.
        {"-srv -cpar \"Baza=B;Id=C\" -CZEKAJ=5 BAZA=K", "FeldgateSrv", "B", "C", 30},
        {"-srv baza=Sklep ident=admin", "FeldgateSrv", "Sklep", "admin", 30},
        {"-srv BAZA=A BAZA=B IDENT=x", "FeldgateSrv", "B", "x", 30},
        {"-srv -BAZA=A CZEKAJ=abc", "FeldgateSrv", "A", "", 30},
        {"-srv -BAZA=A CZEKAJ=0", "FeldgateSrv", "A", "", 0},
        {"-srv -BAZA=A -CZEKAJ=-5", "FeldgateSrv", "A", "", -5},
        {"-srv -BAZA=A -CZEKAJ=$1F", "FeldgateSrv", "A", "", 30},
        {"-srv -CZEKAJ=12 CZEKAJ=7", "FeldgateSrv", "", "", 7},
        // The value keeps its letters and is trimmed.
        {"-srv \"-BAZA= Moja Baza \" -IDENT=Ala", "FeldgateSrv", "Moja Baza", "Ala", 30},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Linia);
        TFeldgateSrv srv;
        srv.CzytajParametry(p.Linia, Podziel(p.Linia));
        EXPECT_EQ(srv.Nazwa, p.Nazwa);
        EXPECT_EQ(srv.Baza, p.Baza);
        EXPECT_EQ(srv.Ident, p.Ident);
        EXPECT_EQ(srv.Czekaj, p.Czekaj);
    }
}

TEST(TFeldgateSrvParametry, ASuffixThatCannotNameAServiceIsRefused) {
    for (const char* linia : {"-srv -nazwa=_Sklep/1 -BAZA=x", "-srv -nazwa=a\\b -BAZA=x", "-srv -nazwa=_Sklep@1",
                              "-srv -nazwa=_Sk\xB3\x65p"}) {
        SCOPED_TRACE(linia);
        TFeldgateSrv srv;
        EXPECT_THROW(srv.CzytajParametry(linia, Podziel(linia)), Exception);
    }
}

TEST(NazwaUslugi, EveryDatabaseNameGivesASuffixTheCommandLineReadsBack) {
    // The installation writes "-nazwa=" with the encoded suffix; the running
    // service reads it back whole and finds the same unit and log file.
    const char* nazwy[] = {"Sklep", "Sklep-2", "Sklep.1", "Moja baza", "a_b"};
    for (const char* baza : nazwy) {
        SCOPED_TRACE(baza);
        const AnsiString sufiks = SufiksUslugi(baza);
        EXPECT_TRUE(CzyPoprawnySufiks(sufiks));
        const AnsiString linia = "-nazwa=" + sufiks + " -BAZA=x -IDENT=y -srv ";
        TFeldgateSrv srv;
        srv.CzytajParametry(linia, Podziel(linia));
        EXPECT_EQ(srv.Sufiks, sufiks);
        EXPECT_EQ(srv.Nazwa, NazwaUslugiZSufiksem(sufiks));
    }
    EXPECT_EQ(SufiksUslugi("Sklep"), "_Sklep");
    EXPECT_EQ(SufiksUslugi("Sklep-2"), "_Sklep_x2D2");
    EXPECT_EQ(NazwaJednostki("_Sklep"), "FeldgateSrv_Sklep.service");
    EXPECT_EQ(NazwaPlikuLogu("_Sklep"), "Feldgate_Sklep.log");
    EXPECT_NE(SufiksUslugi("Sklep-2"), SufiksUslugi("Sklep.2"));
    // The underscore is escaped too: a name that spells another's escape
    // gets a service of its own.
    EXPECT_EQ(SufiksUslugi("Sklep_x2D2"), "_Sklep_x5Fx2D2");
    EXPECT_NE(SufiksUslugi("Sklep_x2D2"), SufiksUslugi("Sklep-2"));
    EXPECT_NE(SufiksUslugi("a_b"), SufiksUslugi("a_x5Fb"));
}

TEST(TFeldgateSrvLog, TheLineFormat) {
    EXPECT_EQ(TFeldgateSrv::LiniaLogu("a|b", 2, 2026, 3, 7, 9, 5, 1), "07-03-26|09:05:01|INFO   |a|b");
    EXPECT_EQ(TFeldgateSrv::LiniaLogu("x\r\ny", 0, 2026, 12, 31, 23, 59, 59),
              "31-12-26|23:59:59|SEVERE |x\n31-12-26|23:59:59|SEVERE |y");
    EXPECT_EQ(TFeldgateSrv::LiniaLogu("p\r\nq|r", 1, 2026, 1, 1, 0, 0, 0),
              "01-01-26|00:00:00|WARNING|p\n01-01-26|00:00:00|WARNING|q|r");
    EXPECT_EQ(TFeldgateSrv::LiniaLogu("t", 4, 2100, 1, 1, 0, 0, 0), "01-01-100|00:00:00|FINEST |t");
    EXPECT_EQ(TFeldgateSrv::LiniaLogu("t", 7, 2026, 1, 1, 0, 0, 0), "01-01-26|00:00:00|       |t");
    EXPECT_EQ(TFeldgateSrv::LiniaLogu("a\rb\nc", 3, 2026, 1, 1, 0, 0, 0),
              "01-01-26|00:00:00|FINE   |a b\n01-01-26|00:00:00|FINE   |c");
}

TEST(TFeldgateSrvLog, TheFileBesideTheProgramAndTheEmptyLineBeforeAStart) {
    TFolderTestu folder;
    TFeldgateSrv srv;
    srv.FolderLogu = folder.Sciezka();
    const AnsiString linia = "-nazwa=_Sklep -srv";
    srv.CzytajParametry(linia, Podziel(linia));
    EXPECT_EQ(srv.SciezkaLogu(), folder.Plik("Feldgate_Sklep.log"));
    srv.DodajKomunikat("przed otwarciem", 2, true);  // dropped: no log yet
    srv.OtworzPlikLogu();
    srv.DodajKomunikat("Uruchomiono program", 2, true);
    srv.DodajKomunikat(Ansi("zażółć"), 2, false);
    srv.DodajKomunikat("Uruchomiono program 2", 2, true);
    const std::string tresc = CzytajBajty(folder.Plik("Feldgate_Sklep.log"));
    EXPECT_EQ(tresc.find("przed otwarciem"), std::string::npos);
    EXPECT_EQ(tresc.rfind("|INFO   |Uruchomiono program\n", 40), 17u) << tresc;  // no empty line first
    EXPECT_NE(tresc.find("|za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n\n"), std::string::npos) << tresc;
}

TEST(TFeldgateSrvLog, AFullDiskLosesTheLineNotTheCaller) {
    TFolderTestu folder;
    ASSERT_EQ(symlink("/dev/full", folder.Plik("Feldgate_Pelny.log").c_str()), 0);
    TFeldgateSrv srv;
    srv.FolderLogu = folder.Sciezka();
    srv.Sufiks = "_Pelny";
    srv.OtworzPlikLogu();
    EXPECT_NO_THROW(srv.DodajKomunikat("linia", 2, false));
    EXPECT_NO_THROW(srv.DodajKomunikat("Uruchomiono program", 2, false));
}

// Without a connection's name nothing can ever start: one line names the
// key to set, and the start counts as a configuration error (an empty user
// is the connection's Uzytkownik= to settle, at the connect).
TEST(TFeldgateSrvStart, AnEmptyConnectionNameDoesNotStartTheService) {
    TFolderTestu folder;
    TFeldgateSrv srv;
    srv.FolderLogu = folder.Sciezka();
    srv.Sufiks = "_Brak";
    srv.Ident = "admin";
    EXPECT_FALSE(srv.ServiceStart());
    const std::string log = CzytajBajty(folder.Plik("Feldgate_Brak.log"));
    const char* kolejno[] = {"|INFO   |----------------------------------------------------------------\n",
                             "|INFO   |Rozpocz\xC4\x99to prac\xC4\x99 us\xC5\x82ugi\n",
                             ("|SEVERE |Brak nazwy po\xC5\x82\xC4\x85"
                              "czenia z baz\xC4\x85: podaj -BAZA=<po\xC5\x82\xC4\x85"
                              "czenie> w poleceniu us\xC5\x82ugi\n"),
                             "|FINEST |Zako\xC5\x84"
                             "czono inicjacj\xC4\x99 w\xC4\x85tku importu/eksportu\n"};
    size_t od = 0;
    for (const char* k : kolejno) {
        const size_t p = log.find(k, od);
        ASSERT_NE(p, std::string::npos) << k << "\n" << log;
        od = p;
    }
    EXPECT_EQ(log.find("Problem z inicjacj"), std::string::npos) << log;
}

// The connections file: what it says of itself that nothing reads, and the
// errors that only its owner can mend.
#include "outside/connection/TKLVPolaczenia.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// Gives each test its own temporary folder. Files made through Plik are remembered in Pliki so
// that TearDown can delete them; a file put into Folder by other means would stay and keep the
// folder from being removed.
class TKLVPolaczeniaPlik : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's in place, so the template has to be a
        // writable array and not a pointer to a literal.
        char wzor[] = "/tmp/polaczenia-XXXXXX";
        // A fatal failure here skips the test body, while TearDown still runs, with Folder and
        // Pliki empty.
        ASSERT_NE(mkdtemp(wzor), nullptr);
        Folder = wzor;
    }
    void TearDown() override {
        // Files go first, because rmdir removes only an empty directory.
        for (const std::string& p : Pliki) unlink(p.c_str());
        rmdir(Folder.c_str());
    }
    // Writes Tresc to a new file and returns its path. The number in the name is the count of
    // files made so far, so the first is p0.ini, the next p1.ini, and no two in a test collide.
    std::string Plik(const std::string& Tresc, mode_t Prawa = 0600) {
        const std::string sciezka = Folder + "/p" + std::to_string(Pliki.size()) + ".ini";
        // Binary mode keeps CR LF and Windows-1250 bytes exactly as given. The stream is a
        // temporary, closed at the end of this statement, so the content is on disk before the
        // path is handed out.
        std::ofstream(sciezka, std::ios::binary) << Tresc;
        // Set explicitly, since the mode a new file gets depends on the umask of whoever runs the
        // tests.
        chmod(sciezka.c_str(), Prawa);
        Pliki.push_back(sciezka);
        return sciezka;
    }
    std::string Folder;
    std::vector<std::string> Pliki;
};

}  // namespace

TEST_F(TKLVPolaczeniaPlik, AnUnknownKeyIsNamedWithItsLineAndEveryKnownOneIsRead) {
    const std::string sciezka = Plik(
        "[Polaczenia]\nDomyslne=Sklep\nDomylsne=x\n\n[Sklep]\nSilnik=postgresql\nSerwer=db\nPort=5433\nBaza=k\n"
        "Login=l\nHaslo=h\nUzytkownik=u\nHasl0=zle\n");
    const TKLVPolaczenia p = TKLVPolaczenia::WczytajPlik(sciezka);
    // Fatal on a mismatch, because the lines below index both entries.
    ASSERT_EQ(p.Ostrzezenia().size(), 2u);
    EXPECT_NE(p.Ostrzezenia()[0].find("\"Domylsne\""), AnsiString::npos) << p.Ostrzezenia()[0];
    EXPECT_NE(p.Ostrzezenia()[0].find(", wiersz 3"), AnsiString::npos) << p.Ostrzezenia()[0];
    EXPECT_NE(p.Ostrzezenia()[1].find("\"Hasl0\""), AnsiString::npos) << p.Ostrzezenia()[1];
    // The value of an unknown key is never quoted: it may be a password.
    EXPECT_EQ(p.Ostrzezenia()[1].find("zle"), AnsiString::npos) << p.Ostrzezenia()[1];
    // Asked in lower case for a section written "Sklep": the lookup ignores case.
    const TKLVPolaczenie s = p.Znajdz("sklep");
    EXPECT_EQ(s.Serwer, "db");
    EXPECT_EQ(s.Port, 5433);
    EXPECT_EQ(s.Baza, "k");
    EXPECT_EQ(s.Login, "l");
    EXPECT_EQ(s.Haslo, "h");
    EXPECT_EQ(s.Uzytkownik, "u");
    EXPECT_EQ(p.GetDomyslne(), "Sklep");
}

TEST_F(TKLVPolaczeniaPlik, WhatOnlyTheOwnerCanMendIsAConfigurationError) {
    // Mode 0644 lets the group and others read the Haslo inside, unlike the 0600 that Plik sets by
    // default.
    const std::string zPrawem = Plik("[Sklep]\nSilnik=postgresql\nSerwer=db\nBaza=k\nHaslo=h\n", 0644);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(Folder + "/brak.ini"), EKLVBladKonfiguracji);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(Plik("[Sklep\n")), EKLVBladKonfiguracji);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(zPrawem).Znajdz("Sklep"), EKLVBladKonfiguracji);
    EXPECT_THROW(TKLVPolaczenia::WczytajPlik(zPrawem).Znajdz("Inny"), EKLVBladKonfiguracji);
}

// What a Linux editor writes (UTF-8, perhaps with a byte-order mark) and
// what an older one wrote (Windows-1250) name the same connection and the
// same database file, whose path reaches the system as UTF-8.
TEST_F(TKLVPolaczeniaPlik, AUtf8AndAWindows1250FileNameTheSameConnectionAndFile) {
    // The emoji in the comment line has no Windows-1250 counterpart, yet the file must load
    // without a warning: only characters in names and values have to be convertible.
    const std::string utf8 =
        "[Polaczenia]\nDomyslne=Łódź\n; komentarz: żółw 🐢\n\n[Łódź]\nSilnik=sqlite\n"
        "Plik=/srv/żółw/a.sqlite\nUzytkownik=Paweł\n";
    const struct {
        const char* Kodowanie;
        std::string Tresc;
    } pliki[] = {
        {"UTF-8", utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-8 with CR LF", "[Łódź]\r\nSilnik=sqlite\r\nPlik=/srv/żółw/a.sqlite\r\nUzytkownik=Paweł\r\n"},
        {"Windows-1250", "[Polaczenia]\nDomyslne=" + Ansi("Łódź") + "\n\n[" + Ansi("Łódź") + "]\nSilnik=sqlite\nPlik=" +
                             Ansi("/srv/żółw/a.sqlite") + "\nUzytkownik=" + Ansi("Paweł") + "\n"},
    };
    for (const auto& p : pliki) {
        SCOPED_TRACE(p.Kodowanie);
        const TKLVPolaczenia polaczenia = TKLVPolaczenia::WczytajPlik(Plik(p.Tresc));
        EXPECT_TRUE(polaczenia.Ostrzezenia().empty());
        // The name as a command line gives it, in either case.
        for (const char* nazwa : {"Łódź", "ŁÓDŹ", "łódź"}) {
            SCOPED_TRACE(nazwa);
            const TKLVPolaczenie s = polaczenia.Znajdz(Ansi(nazwa));
            // The name comes back as the section spells it, not as the caller typed it.
            EXPECT_EQ(s.Nazwa, Ansi("Łódź"));
            EXPECT_EQ(s.Plik, Ansi("/srv/żółw/a.sqlite"));
            EXPECT_EQ(s.Uzytkownik, Ansi("Paweł"));
            // The expected path is a plain UTF-8 literal, while s.Plik above holds Windows-1250,
            // so ConnectString must convert it.
            EXPECT_NE(s.ConnectString().find(";Database=/srv/żółw/a.sqlite;"), std::string::npos) << s.ConnectString();
        }
    }
}

TEST_F(TKLVPolaczeniaPlik, AUtf8CharacterThatWindows1250HasNotIsRefusedWithItsLine) {
    const std::string sciezka = Plik("[Sklep]\nSilnik=sqlite\nPlik=/srv/日本/a.sqlite\n");
    // Caught by hand instead of with EXPECT_THROW, so that the message can be examined; FAIL ends
    // the test if nothing is thrown.
    try {
        TKLVPolaczenia::WczytajPlik(sciezka);
        FAIL() << "the file was taken";
    } catch (const EKLVBladKonfiguracji& e) {
        const std::string tekst = AnsiToUtf8(e.GetAnsiMessage());
        EXPECT_NE(tekst.find(", wiersz 3: znak, którego nie ma w Windows-1250"), std::string::npos) << tekst;
    }
}

// Connections added today in UTF-8 to a file whose comments an older editor
// wrote in Windows-1250 open by their names, as a program started with
// BAZA=Łódź asks for them; a file read as Windows-1250 because a name or a
// value is says so when the name asked for is not in it, naming the line.
TEST_F(TKLVPolaczeniaPlik, OnlyNamesAndValuesDecideTheFilesCodeSetAndAnUnknownNameSaysWhich) {
    // The sections below name this real database, because the cases marked Otwiera log in to it
    // instead of only reading the file.
    OdbcTestEngines::DropTable("sqlite", "Instalacja");
    OdbcTestEngines::DropTable("sqlite", "Uzytkownik");
    OdbcTestEngines::Exec("sqlite", "create table Instalacja (NrSeryjny varchar(20))");
    OdbcTestEngines::Exec("sqlite", "create table Uzytkownik (UzId integer, Login varchar(20))");
    OdbcTestEngines::Exec("sqlite", "insert into Uzytkownik (UzId, Login) values (1, 'admin')");
    const std::string baza = OdbcTestEngines::SqliteDatabasePath();
    const std::string lodz = "[Łódź]\nSilnik=sqlite\nPlik=" + baza + "\n";
    const std::string staryKomentarz = Ansi("; Połączenia działu księgowości");
    // Both share the Wiersz field with real line numbers, which count from 1, so neither can be
    // mistaken for one.
    constexpr int Otwiera = 0, BezPowodu = -1;
    const struct {
        const char* Opis;
        std::string Tresc;
        int Wiersz;  // the line the message names, or one of the two above
    } przypadki[] = {
        {"an old comment above a UTF-8 section", staryKomentarz + "\n" + lodz, Otwiera},
        {"an old comment below it", lodz + staryKomentarz + "\n", Otwiera},
        {"an old \"#\" comment, indented, CR LF",
         "  " + Ansi("# Łódź, ul. Piotrkowska") + "\r\n[Łódź]\r\nSilnik=sqlite\r\nPlik=" + baza + "\r\n", Otwiera},
        {"a byte-order mark, then an old comment", "\xEF\xBB\xBF" + staryKomentarz + "\n" + lodz, Otwiera},
        {"a file all in Windows-1250, written earlier",
         staryKomentarz + "\n[" + Ansi("Łódź") + "]\nSilnik=sqlite\nPlik=" + baza + "\n", Otwiera},
        {"an old value below the UTF-8 section",
         staryKomentarz + "\n[Polaczenia]\nDomyslne=Demo\n\n" + lodz + "\n[Demo]\nPlik=" + Ansi("/srv/żółw/d.sqlite") +
             "\n",
         10},
        {"an old section name, an old comment above it",
         staryKomentarz + "\n[" + Ansi("Gdańsk") + "]\nSilnik=sqlite\nPlik=" + baza + "\n", 2},
        {"a UTF-8 file without the name", "[Gdańsk]\nSilnik=sqlite\nPlik=" + baza + "\n", BezPowodu},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        const std::string sciezka = Plik(p.Tresc);
        // Set before the session is created, so that it sees this case's file; the last argument
        // replaces the path left by the previous case.
        setenv("KELVORA_POLACZENIA", sciezka.c_str(), 1);
        TKLVBazaDanych sesja(21, "1.0", 0);
        try {
            sesja.PolaczBezOkna(Ansi("Łódź"), "", true);
            // Reached only when nothing was thrown. The handler expects the opposite, so a case
            // fails whichever way it goes wrong.
            EXPECT_EQ(p.Wiersz, Otwiera) << "the connection opened";
            EXPECT_TRUE(sesja.GetPolaczenieAktywne());
            EXPECT_EQ(sesja.NazwaPolaczenia, Ansi("Łódź"));
            sesja.Odlacz();
        } catch (const EKLVBladKonfiguracji& e) {
            const std::string tekst = AnsiToUtf8(e.GetAnsiMessage());
            EXPECT_NE(p.Wiersz, Otwiera) << tekst;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and a reason may follow the path.
            EXPECT_EQ(tekst.rfind("Nieznane połączenie \"Łódź\" w pliku połączeń " + sciezka, 0), 0u) << tekst;
            const std::string powod =
                "odczytano jako Windows-1250, bo wiersz " + std::to_string(p.Wiersz) + " nie jest poprawnym";
            if (p.Wiersz == BezPowodu) {
                // A file that is valid UTF-8 throughout simply lacks the name, so the message must
                // not blame the code set.
                EXPECT_EQ(tekst.find("Windows-1250"), std::string::npos) << tekst;
            } else {
                EXPECT_NE(tekst.find(powod), std::string::npos) << tekst;
            }
        }
    }
    // The variable belongs to the whole process and would point later tests at a file TearDown
    // deletes.
    unsetenv("KELVORA_POLACZENIA");
}

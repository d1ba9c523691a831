// The FTP test of the settings on the screen against real servers on
// loopback: a reachable folder, a missing folder (its box names it), and
// the four encryption labels, each against a server that tells its mode
// apart from the others.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "exchange/app/window/tests/OknoTestSupport.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVComboBox.h"

using namespace okno_test;

namespace {

// Runs the window's FTP test button against servers started inside each test and judges it by the
// message box and the log. A test starts its servers first, then opens the window, then calls
// Testuj, which fills the fields, clears the recorded boxes and clicks. The network settings are
// shared by the whole process, so the fixture saves them before a test and puts them back after
// it.
class TestFtpOkna : public OknoGlowne {
protected:
    void SetUp() override {
        OknoGlowne::SetUp();
        Poprzednie = TKLVUstawieniaSieci::Biezace();
    }
    void TearDown() override {
        // Undoes the CA file that the encryption test sets; without this, later tests in the
        // process would run with an authority made for that test alone.
        TKLVUstawieniaSieci::Ustaw(Poprzednie);
        OknoGlowne::TearDown();
    }
    // Types the server's settings into the configuration tab, as the
    // operator would, and presses the test button.
    void Testuj(const TSerwerFtp& s, const char* host, const std::string& folder, const char* szyfrowanie) {
        auto pole = [this](const char* n, const std::string& t) { Okno->Kontrolka<TKLVEdit>(n)->SetText(t); };
        pole("EdHostFTP", host);
        pole("EdPortFTP", std::to_string(s.Port()));
        pole("EdUserFTP", s.Uzytkownik());
        pole("EdHasloFTP", s.Haslo());
        pole("EdFolderFTP", folder);
        pole("EdTimeoutFTP", "5000");
        Okno->Kontrolka<TKLVCheckBox>("CbTrybPasywny")->SetChecked(true);
        auto* tls = Okno->Kontrolka<TKLVComboBox>("CbSzyfrowanieFTP");
        // A label missing from the list gives a negative index. The assertion then leaves this
        // helper before the click, so a misspelt label is reported and not tested as some other
        // mode.
        const int pozycja = tls->Items()->IndexOf(szyfrowanie);
        ASSERT_GE(pozycja, 0) << szyfrowanie;
        tls->SetItemIndex(pozycja);
        Okno->Kontrolka<TKLVComboBox>("CbTLSWersja")->SetItemIndex(2);
        // Boxes pile up in Pytania, so it is emptied just before the click: the one box that the
        // callers expect can then only come from this click.
        Pytania.clear();
        Okno->FTPTestClick(nullptr);
    }
    // Success means exactly one box, with the flags 64 of the success message. A failure box
    // carries 48, so it counts as no success, as does no box at all.
    bool Powiodlo() const { return Pytania.size() == 1 && Pytania[0].Flagi == 64; }
    TKLVUstawieniaSieci Poprzednie;
};

TEST_F(TestFtpOkna, AReachableFolderSucceedsAndAMissingOneIsNamedInTheBox) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    // Made straight in the server's own directory, so "sklep" can be entered while "nie_ma" stays
    // missing.
    mkdir((s.Katalog() + "/sklep").c_str(), 0755);
    Otworz({"BAZA=Test"});

    Testuj(s, "127.0.0.1", "sklep", "NoTLSSupport");
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst), "Połączenie powiodło się");
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tytul), "Test połączenia");
    EXPECT_EQ(Pytania[0].Flagi, 64);
    // Has to be checked before the second call, which writes this very line to the log.
    EXPECT_EQ(Log().find("Błędy podczas testu połączenia"), std::string::npos);

    Testuj(s, "127.0.0.1", "nie_ma", "NoTLSSupport");
    ASSERT_EQ(Pytania.size(), 1u);
    const std::string tekst = AnsiToUtf8(Pytania[0].Tekst);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this heading.
    EXPECT_EQ(tekst.rfind("Połączenie nie powiodło się:\n\n", 0), 0u) << tekst;
    EXPECT_NE(tekst.find("Nie znaleziono katalogu nie_ma na serwerze ftp.\n"), std::string::npos) << tekst;
    EXPECT_EQ(tekst.find("Połączenie nie udane."), std::string::npos) << "a missing folder is not a failed login";
    EXPECT_EQ(Pytania[0].Flagi, 48);
    EXPECT_NE(Log().find("|SEVERE |Błędy podczas testu połączenia z serwerem ftp: "), std::string::npos);
}

TEST_F(TestFtpOkna, EachEncryptionLabelSpeaksTheModeItNames) {
    TTestoweCA ca = TTestoweCA::Utworz(Folder.Plik("ca"));
    if (ca.Katalog.empty()) GTEST_SKIP() << "no test certificate authority";
    TSerwerFtp zwykly = TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly);
    TSerwerFtp wymagany = TSerwerFtp::Vsftpd(TSerwerFtp::WymaganyTLS, &ca);
    TSerwerFtp niejawny = TSerwerFtp::Vsftpd(TSerwerFtp::NiejawnyTLS, &ca);
    for (const TSerwerFtp* s : {&zwykly, &wymagany, &niejawny})
        if (!s->Dziala()) GTEST_SKIP() << s->Powod();
    // Starts from the saved settings and changes only the CA file, so everything else stays as the
    // process had it.
    TKLVUstawieniaSieci siec = Poprzednie;
    siec.PlikCA = ca.PlikCA;
    TKLVUstawieniaSieci::Ustaw(siec);
    Otworz({"BAZA=Test"});

    // The server that refuses a login without TLS proves that a label
    // speaks TLS; the plain one proves that a label does not insist on it.
    const struct {
        const char* Etykieta;
        const TSerwerFtp* Serwer;
        const char* Nazwa;
        bool Powodzenie;
    } przypadki[] = {
        {"NoTLSSupport", &zwykly, "plain", true},
        {"NoTLSSupport", &wymagany, "TLS required", false},
        {"UseExplicitTLS", &wymagany, "TLS required", true},
        {"UseExplicitTLS", &zwykly, "plain", true},
        {"UseImplicitTLS", &niejawny, "implicit", true},
        {"UseImplicitTLS", &zwykly, "plain", false},
        {"UseRequireTLS", &wymagany, "TLS required", true},
        {"UseRequireTLS", &zwykly, "plain", false},
    };
    // The plain server separates the two labels that both pass where TLS is required:
    // UseExplicitTLS still connects to it, UseRequireTLS refuses.
    for (const auto& p : przypadki) {
        Testuj(*p.Serwer, "localhost", "./", p.Etykieta);
        EXPECT_EQ(Powiodlo(), p.Powodzenie)
            << p.Etykieta << " against the " << p.Nazwa
            << " server: " << (Pytania.empty() ? std::string("no box") : AnsiToUtf8(Pytania[0].Tekst));
    }
}

}  // namespace

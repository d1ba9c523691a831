// The configuration editor on a demo database: the fill of values whose
// controls differ from them, an edit through the controls, the save and
// the stored result read back; the checks of a save in one box; the force
// boxes that are never stored; the autostart entry; the resend and the
// page visit without an address.
#include <gtest/gtest.h>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/window/tests/OknoTestSupport.h"
#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVComboBox.h"
#include "platform/FileSystem.h"
#include "platform/windows/SpinEdit.h"

using namespace okno_test;

namespace {

// Runs the same test body once for each engine; the parameter is the engine's name and goes
// straight to the base fixture.
class Edytor : public OknoGlowne, public ::testing::WithParamInterface<std::string> {
public:
    Edytor() : OknoGlowne(GetParam()) {}

protected:
    // Most of these values cannot be shown as they stand. Encoding 4, currency 1 and status 3
    // share a list entry with another value, encryption 7, TLS -1 and reservation 5 lie outside
    // their lists, and limits of 0 and -1 both show as an empty field.
    void Ustaw(SkIntKLVKonfig& k) override {
        k.PolskieZnaki = 4;
        k.ZamWalutoweRealizowac = 1;
        k.StatusDlaNowychZamowien = 3;
        k.SzyfrowanieFTP = 7;
        k.WersjaTLSFTP = -1;
        k.RezerwacjaStanuZamOdb = 5;
        k.LimitEksp = 0;
        k.LimitPotw = -1;
        k.LimitTowarow = 250;
        k.RodzajWysylanychT = 7;
        k.PortFTP = 2121;
        k.HostFTP = Ansi("serwer-żółty");
        k.WysylajPotwPdfEMail = true;
    }
    int Pozycja(const char* n) const { return Okno->Kontrolka<TKLVComboBox>(n)->ItemIndex(); }
    TKLVEdit* Pole(const char* n) const { return Okno->Kontrolka<TKLVEdit>(n); }
    TKLVCheckBox* Wybor(const char* n) const { return Okno->Kontrolka<TKLVCheckBox>(n); }
};

}  // namespace

TEST_P(Edytor, FillsEditsSavesAndTheDatabaseHoldsWhatTheControlsSaid) {
    Otworz({"BAZA=Test"});
    ASSERT_FALSE(Okno->Zamykanie());
    // Filling the controls already writes to the live configuration here: the stored 5 has become
    // 0 before any save.
    EXPECT_EQ(Okno->Wymiana()->Konfiguracja->RezerwacjaStanuZamOdb, 0) << "corrected while filling";
    // Pairs each list with the entry it must show. Currency 1 appears as entry 3, status 3 as
    // entry 1, and the out-of-range encryption 7 and TLS -1 fall back to entries 0 and 2.
    struct {
        const char* lista;
        int pozycja;
    } listy[] = {{"CBPolskieZnaki", 4}, {"CbZamWalutoweRealizowac", 3}, {"CbImpZamStatus", 1}, {"CbSzyfrowanieFTP", 0},
                 {"CbTLSWersja", 2},    {"CbRezerwacjaStanu", 0}};
    for (const auto& l : listy) EXPECT_EQ(Pozycja(l.lista), l.pozycja) << l.lista;
    EXPECT_EQ(Pole("EdLimitEksp")->Text(), "");
    EXPECT_EQ(Pole("EdLimitPotw")->Text(), "");
    EXPECT_EQ(Pole("EdLimitTowarow")->Text(), "250");
    EXPECT_EQ(Pole("EdHostFTP")->Text(), Ansi("serwer-żółty")) << "texts pass unchanged";
    // A port other than 21 leaves the default-port box unticked, and that in turn leaves the port
    // field open for editing.
    EXPECT_FALSE(Wybor("CbDomyslnyPortFTP")->Checked()) << "port 2121";
    EXPECT_TRUE(Pole("EdPortFTP")->Enabled());
    // The stored kind 7 belongs to none of these buttons, so none is checked. The save must then
    // keep the 7, as the table below expects.
    for (const char* r : {"RbWszystkie", "RbKategorie", "RbAsortymenty", "RbGrupy", "RBWgWysylajNaSI"})
        EXPECT_FALSE(Okno->Kontrolka<TButtonControl>(r)->Checked()) << r;
    EXPECT_EQ(Pole("EdGrupa")->Text(), "<nie wybrano>");
    EXPECT_EQ(Okno->Kontrolka<TLabel>("LblNazwaUslugi")->Caption(), "FeldgateSrv_Test");
    // The demo's user has no e-mail configuration of the confirmations' kind.
    EXPECT_FALSE(Wybor("CbPdfNaMaila")->Enabled());
    EXPECT_FALSE(Wybor("CbPdfNaMaila")->Checked());

    // None of these three texts is a whole number, so each field saves its own default: -1 for the
    // limit, 21 for the port and 30000 for the timeout.
    Pole("EdLimitImp")->SetText("12a");
    Pole("EdPortFTP")->SetText("abc");
    Pole("EdTimeoutFTP")->SetText("");
    Pole("EdHasloFTP")->SetText("tajne");
    Wybor("CbEWymusTowary")->SetChecked(true);
    // The control cuts 75 down to its upper bound, so 59 is what the save finds and stores.
    Okno->Kontrolka<TCSpinEdit>("CoIleSekEksport")->SetValue(75);
    ASSERT_TRUE(Okno->ZapiszKonfiguracje());
    EXPECT_TRUE(Okno->Wymiana()->Konfiguracja->WymusTowary) << "set for the next export";

    SkIntKLVKonfig k;
    Baza->Wczytaj(k);
    // Here jest is the value read back and ma the expected one. Untouched fields change too,
    // because the save takes the value of the entry shown: encoding 4 shows as entry 4 and returns
    // as 7, status 3 as entry 1 and returns as 6, and a limit of 0 shows as empty and returns as
    // -1.
    struct {
        const char* co;
        int jest, ma;
    } zapisane[] = {{"PolskieZnaki", k.PolskieZnaki, 7},
                    {"ZamWalutoweRealizowac", k.ZamWalutoweRealizowac, 9},
                    {"StatusDlaNowychZamowien", k.StatusDlaNowychZamowien, 6},
                    {"SzyfrowanieFTP", k.SzyfrowanieFTP, 0},
                    {"WersjaTLSFTP", k.WersjaTLSFTP, 2},
                    {"RezerwacjaStanuZamOdb", k.RezerwacjaStanuZamOdb, 0},
                    {"LimitEksp", k.LimitEksp, -1},
                    {"LimitPotw", k.LimitPotw, -1},
                    {"LimitTowarow", k.LimitTowarow, 250},
                    {"LimitImp", k.LimitImp, -1},
                    {"PortFTP", k.PortFTP, 21},
                    {"TimeoutFTP", k.TimeoutFTP, 30000},
                    {"RodzajWysylanychT: none checked keeps it", k.RodzajWysylanychT, 7},
                    {"CoIleSekundEksport: the spin's bound", k.CoIleSekundEksport, 59}};
    for (const auto& z : zapisane) EXPECT_EQ(z.jest, z.ma) << z.co;
    EXPECT_EQ(k.HasloFTP, "tajne");
    // The fixture stored true, but the box was disabled and unticked when the window was filled.
    EXPECT_FALSE(k.WysylajPotwPdfEMail) << "the e-mail rule cleared it";
    EXPECT_EQ(k.HostFTP, Ansi("serwer-żółty"));
    EXPECT_FALSE(k.WymusTowary) << "never stored";
    EXPECT_NE(Log().find("Zapisano konfigurację do bazy"), std::string::npos);
}

// The engine's name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Silniki, Edytor, ::testing::ValuesIn(SilnikiOkna()),
                         [](const auto& info) { return info.param; });

TEST_F(OknoGlowne, ASaveWithFailedChecksShowsThemAllInOneBoxAndChangesNothing) {
    Otworz({"BAZA=Test"});
    // Minutes and seconds of both intervals are zero, which makes the export check and the import
    // check fail together.
    for (const char* n : {"CoIleEksport", "CoIleSekEksport", "CoIleImport", "CoIleSekImport"})
        Okno->Kontrolka<TCSpinEdit>(n)->SetValue(0);
    Okno->Kontrolka<TKLVEdit>("EdImportDir")->SetText("   ");
    // Blanks are a local PDF folder; an empty one would fail too.
    Okno->Kontrolka<TKLVCheckBox>("CbPdfNaFtp")->SetChecked(true);
    Okno->Kontrolka<TKLVEdit>("EdKatalogLokalnyPdf")->SetText("  ");
    EXPECT_FALSE(Okno->ZapiszKonfiguracje());
    ASSERT_EQ(Pytania.size(), 1u);
    // Compared as a whole, so it fixes the order of the messages, the line break after each one,
    // and that no further check has failed.
    const std::string oczekiwane =
        "Należy ustawić przynajmniej sekundę przerwy między kolejnymi eksportami (zalecane jest ustawić przynajmniej "
        "minutę)\n"
        "Należy ustawić przynajmniej sekundę przerwy między kolejnymi importami (zalecane jest ustawić przynajmniej "
        "minutę)\n"
        "Nie podano katalogu importu\n";
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst), oczekiwane);
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tytul), "Brak danych");
    EXPECT_EQ(Pytania[0].Flagi, 48);
    EXPECT_NE(Log().find("|INFO   |Należy ustawić przynajmniej sekundę przerwy między kolejnymi eksportami"),
              std::string::npos);
    // The spin says 0 and the configuration still 1: the checks come before any value is copied
    // from the controls.
    EXPECT_EQ(Okno->Wymiana()->Konfiguracja->CoIleEksport, 1) << "nothing written";
    EXPECT_EQ(Okno->Kontrolka<TKLVEdit>("EdImportDir")->Text(), "   ") << "the edits stay";

    // The packer's folder: its program under either name, a trailing
    // separator the same as none; with packing off no check at all.
    Pytania.clear();
    // One minute with the seconds still at 0 is a valid interval, so from here on only the packer
    // can fail the save.
    for (const char* n : {"CoIleEksport", "CoIleImport"}) Okno->Kontrolka<TCSpinEdit>(n)->SetValue(1);
    Okno->Kontrolka<TKLVEdit>("EdImportDir")->SetText(Folder.Sciezka);
    Okno->Kontrolka<TKLVCheckBox>("CbZipImport")->SetChecked(true);
    Okno->Kontrolka<TKLVEdit>("Ed7Zip")->SetText(Folder.Sciezka + "\\");
    EXPECT_FALSE(Okno->ZapiszKonfiguracje());
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_NE(AnsiToUtf8(Pytania[0].Tekst).find("nie ma programu 7zz ani 7z"), std::string::npos);
    // An empty file is enough, since the check asks for the program's name in the folder and does
    // not run it. The temporary stream closes at the end of this statement, so the file exists
    // before the save.
    std::ofstream(Folder.Plik("7zz")) << "";
    EXPECT_TRUE(Okno->ZapiszKonfiguracje());
    Okno->Kontrolka<TKLVEdit>("Ed7Zip")->SetText("");
    EXPECT_FALSE(Okno->ZapiszKonfiguracje()) << "an empty packer folder";
    Okno->Kontrolka<TKLVCheckBox>("CbZipImport")->SetChecked(false);
    EXPECT_TRUE(Okno->ZapiszKonfiguracje()) << "packing off: no packer check";
}

TEST_F(OknoGlowne, TheAutostartEntryIsWrittenReadBackAndRemovedBySaves) {
    Otworz({"BAZA=Test"});
    EXPECT_FALSE(Okno->Kontrolka<TKLVCheckBox>("CbAutoStart")->Checked());
    // The waiting time shown while there is no entry to read one from.
    EXPECT_EQ(Okno->Kontrolka<TCSpinEdit>("IleCzekac")->Value(), 30);
    Okno->Kontrolka<TKLVCheckBox>("CbAutoStart")->SetChecked(true);
    Okno->Kontrolka<TCSpinEdit>("IleCzekac")->SetValue(45);
    ASSERT_TRUE(Okno->ZapiszKonfiguracje());
    const std::string wpis = Logi.Plik("autostart/Feldgate_Test.desktop");
    EXPECT_NE(CzytajBajty(wpis).find("CZEKAJ=45"), std::string::npos);

    delete Okno;
    // Cleared after the delete, so the fixture never holds a dead pointer while the second window
    // opens.
    Okno = nullptr;
    Otworz({"BAZA=Test"});
    EXPECT_TRUE(Okno->Kontrolka<TKLVCheckBox>("CbAutoStart")->Checked()) << "read back";
    EXPECT_EQ(Okno->Kontrolka<TCSpinEdit>("IleCzekac")->Value(), 45);
    Okno->Kontrolka<TKLVCheckBox>("CbAutoStart")->SetChecked(false);
    // Unticking the box does not touch the entry by itself; the save removes it.
    ASSERT_TRUE(Okno->ZapiszKonfiguracje());
    EXPECT_FALSE(std::filesystem::exists(wpis)) << "unticked: removed";
}

TEST_F(OknoGlowne, TheResendDeletesTheSentStateAndDoesNothingWithoutIt) {
    Otworz({"BAZA=Test"});
    // The answer the scripted question box will give, so it must be set before the click. Here 6
    // goes ahead with the resend and 7 declines it.
    Odpowiedz = 6;
    Okno->BEksportWszystkiegoClick(nullptr);
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_EQ(Pytania[0].Flagi, 292);
    // The question was accepted, yet with no state file there is no deletion to report.
    EXPECT_EQ(Log().find("Usunięto plik stan"), std::string::npos) << "no file: nothing logged";

    std::ofstream(Folder.Plik("Stan.xml")) << "<stan/>";
    Odpowiedz = 7;
    Okno->BEksportWszystkiegoClick(nullptr);
    EXPECT_TRUE(std::filesystem::exists(Folder.Plik("Stan.xml"))) << "No keeps it";
    Odpowiedz = 6;
    Okno->BEksportWszystkiegoClick(nullptr);
    EXPECT_FALSE(std::filesystem::exists(Folder.Plik("Stan.xml")));
    EXPECT_NE(Log().find("Usunięto plik stan - w celu wykonania ponownej wysyłki wykazów. ("), std::string::npos);
    // Three clicks gave three questions; a box about a failed deletion would have been a fourth.
    EXPECT_EQ(Pytania.size(), 3u) << "no failure box";
}

TEST_F(OknoGlowne, APageVisitWithoutAnAddressLogsAndSendsNothing) {
    Otworz({"BAZA=Test"});
    // Emptied in the live configuration and not in a field, so no save is needed before the visit.
    Okno->Wymiana()->Konfiguracja->Strona = "";
    Okno->OdwiedzStrone();
    EXPECT_NE(Log().find("|INFO   |UWAGA! Niepoprawny adres strony \n"), std::string::npos);
}

TEST_F(OknoGlowne, TheFtpTestOfAServerThatIsNotThereSaysSoInABoxAndTheLog) {
    Otworz({"BAZA=Test"});
    Okno->Kontrolka<TKLVEdit>("EdHostFTP")->SetText("127.0.0.1");
    // Letters in the port field: port 21, where nothing listens here.
    Okno->Kontrolka<TKLVEdit>("EdPortFTP")->SetText("ab");
    Okno->Kontrolka<TKLVEdit>("EdTimeoutFTP")->SetText("");
    // Nothing was saved before this click, and the log still names the address just typed, so the
    // test connects with what the fields hold.
    Okno->FTPTestClick(nullptr);
    ASSERT_EQ(Pytania.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the heading.
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst).rfind("Połączenie nie powiodło się:\n\n", 0), 0u);
    EXPECT_NE(AnsiToUtf8(Pytania[0].Tekst).find("Połączenie nie udane."), std::string::npos);
    EXPECT_EQ(Pytania[0].Flagi, 48);
    EXPECT_NE(Log().find("Test połączenia z serwerem ftp: 127.0.0.1"), std::string::npos);
    EXPECT_NE(Log().find("|SEVERE |Błędy podczas testu połączenia z serwerem ftp: "), std::string::npos);
}

// The export run's shop, dictionary and classification readers against the
// demo retail database on both engines: what the first run sends, that a
// second run and a restarted exporter send nothing, that a change goes
// alone, and that a run killed at any point leaves a sent state the next
// run can trust.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <thread>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/testsupport/FtpTestServers.h"

namespace {

using namespace eksporttest;

const char* const MojeListy[] = {"jednostki_miary", "stawki_vat",  "formy_platnosci", "waluty",
                                 "magazyny",        "uzytkownicy", "asortymenty",     "grupy_towarowe",
                                 "parametry",       "kategorie",   "artykuly"};

std::vector<int> Wartosci(pugi::xml_node Wezel, const char* Dziecko = nullptr) {
    std::vector<int> Wynik;
    for (pugi::xml_node W : Wezel.children())
        Wynik.push_back((Dziecko ? W.child(Dziecko).text() : W.text()).as_int(-999));
    return Wynik;
}

pugi::xml_node Rekord(pugi::xml_node Lista, const char* Id, int Wartosc) {
    for (pugi::xml_node R : Lista.children())
        if (R.child(Id).text().as_int(-999) == Wartosc) return R;
    return {};
}

class EksportSlownikowTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
        NowaBazaDemo(GetParam());
        Katalog = CzystyKatalog(testing::UnitTest::GetInstance()->current_test_info()->name());
        Sesja = std::make_unique<TSesjaEksportu>(GetParam(), Katalog);
    }
    void TearDown() override {
        Sesja.reset();
        (void)!system(("rm -rf '" + Katalog + "'").c_str());
        unsetenv("KELVORA_POLACZENIA");
    }

    // Runs the exporter; the list file it wrote (at most one), parsed and
    // taken out of the folder, or none.
    std::unique_ptr<TPlikWykazow> Uruchom(bool Oczekiwany) {
        EXPECT_EQ(Sesja->Eksporter->WykonajEksport(), Oczekiwany);
        return Zbierz();
    }
    std::unique_ptr<TPlikWykazow> Zbierz() {
        const auto Zapisane = Pliki(Sesja->Konfig.KatExportu);
        EXPECT_LE(Zapisane.size(), 1u);
        if (Zapisane.empty()) return nullptr;
        auto Plik = std::make_unique<TPlikWykazow>();
        Plik->Sciezka = Zapisane[0];
        EXPECT_TRUE(Plik->Dokument.load_file(Plik->Sciezka.c_str())) << Plik->Sciezka;
        for (const auto& P : Zapisane) unlink(P.c_str());
        return Plik;
    }

    std::string Katalog;
    std::unique_ptr<TSesjaEksportu> Sesja;
};

TEST_P(EksportSlownikowTest, TheFirstRunSendsEveryListAndTheSecondNothing) {
    SklIntEksporter& E = Sesja->NowyEksporter();
    EXPECT_TRUE(E.PelnaWysylka);
    ASSERT_TRUE(E.WykonajEksport());
    const auto Zapisane = Pliki(Sesja->Konfig.KatExportu);
    ASSERT_EQ(Zapisane.size(), 1u);
    EXPECT_EQ(system(("xmllint --noout '" + Zapisane[0] + "'").c_str()), 0);
    const auto P = Zbierz();
    ASSERT_TRUE(P);

    // Every list of the classification and the dictionaries, in the list
    // file's order.
    std::vector<std::string> Listy;
    for (const auto& L : P->Listy())
        if (std::find(std::begin(MojeListy), std::end(MojeListy), L) != std::end(MojeListy)) Listy.push_back(L);
    EXPECT_EQ(Listy, std::vector<std::string>(std::begin(MojeListy), std::end(MojeListy)));

    const pugi::xml_node S = P->Sklep();
    EXPECT_STREQ(S.child_value("nazwa1"), "Sklep Demo sp. z o.o.");
    EXPECT_STREQ(S.child_value("ulica"), "Marszałkowska 10/2");
    EXPECT_STREQ(S.child_value("nazwa_kraju"), "Polska");
    EXPECT_STREQ(S.child_value("nr_sklepu"), "1");
    EXPECT_STREQ(S.child_value("nr_seryjny"), "KLV-DEMO-0001");

    EXPECT_EQ(P->Idy("jednostki_miary", "jm_id"), (std::vector<int>{1, 2, 3}));
    EXPECT_STREQ(Rekord(P->Wykazy().child("jednostki_miary"), "jm_id", 2).child_value("jm_precyzja"), "3");
    // VAT rates are keyed by the rate; the exempt one is -1 and counts as 0 %.
    const pugi::xml_node Vat = P->Wykazy().child("stawki_vat");
    EXPECT_EQ(P->Idy("stawki_vat", "vat_id"), (std::vector<int>{-1, 0, 500, 800, 2300}));
    EXPECT_STREQ(Rekord(Vat, "vat_id", -1).child_value("czy_stawka_zw"), "Y");
    EXPECT_DOUBLE_EQ(Rekord(Vat, "vat_id", -1).child("procent_vat").text().as_double(-1), 0.0);
    EXPECT_DOUBLE_EQ(Rekord(Vat, "vat_id", 2300).child("procent_vat").text().as_double(-1), 23.0);
    EXPECT_STREQ(Rekord(Vat, "vat_id", 2300).child_value("czy_stawka_zw"), "N");
    // Payment forms are numbered by position.
    EXPECT_EQ(P->Idy("formy_platnosci", "platnosc_id"), (std::vector<int>{0, 1, 2}));
    EXPECT_STREQ(Rekord(P->Wykazy().child("formy_platnosci"), "platnosc_id", 0).child_value("nazwa_platnosci"),
                 "gotówka");
    // The inactive currency stays at home.
    EXPECT_EQ(P->Idy("waluty", "waluta_id"), (std::vector<int>{1, 2}));
    EXPECT_EQ(P->Idy("magazyny", "magazyn_id"), (std::vector<int>{1, 2}));
    EXPECT_EQ(P->Idy("uzytkownicy", "uzytkownik_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node Kasjer = Rekord(P->Wykazy().child("uzytkownicy"), "uzytkownik_id", 2);
    EXPECT_STREQ(Kasjer.child_value("login"), "kasjer");
    EXPECT_STREQ(Kasjer.child_value("nr_kasjera"), "2");

    // The tree's root and the service assortments never go; a branch lists
    // its goods assortments but not its service one.
    EXPECT_EQ(P->Idy("asortymenty", "asortyment_id"), (std::vector<int>{1, 2, 3, 4}));
    const pugi::xml_node Napoje = Rekord(P->Wykazy().child("asortymenty"), "asortyment_id", 2);
    EXPECT_EQ(Wartosci(Napoje.child("pod_asortymenty"), "asortyment_id"), (std::vector<int>{3, 4}));
    EXPECT_STREQ(Napoje.child_value("kategoria_id"), "-1");
    EXPECT_TRUE(
        Wartosci(Rekord(P->Wykazy().child("asortymenty"), "asortyment_id", 3).child("pod_asortymenty")).empty());

    EXPECT_EQ(P->Idy("grupy_towarowe", "grupa_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node Grupa = Rekord(P->Wykazy().child("grupy_towarowe"), "grupa_id", 1);
    EXPECT_EQ(Wartosci(Grupa.child("kategorie")), (std::vector<int>{1, 2}));
    EXPECT_EQ(Wartosci(Grupa.child("parametry"), "parametr_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node Kolor = Rekord(Grupa.child("parametry"), "parametr_id", 1);
    EXPECT_EQ(Wartosci(Kolor.child("wartosci")), (std::vector<int>{10, 20}));
    // Filtered on with no value chosen: no value set at all.
    EXPECT_FALSE(Rekord(Grupa.child("parametry"), "parametr_id", 2).child("wartosci"));

    EXPECT_EQ(P->Idy("parametry", "parametr_id"), (std::vector<int>{1, 2, 3}));
    const pugi::xml_node Lista = Rekord(P->Wykazy().child("parametry"), "parametr_id", 1).child("listy_wartosci");
    EXPECT_EQ(Wartosci(Lista, "kolejnosc"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Wartosci(Lista, "wartosc"), (std::vector<int>{10, 20, 30}));
    EXPECT_STREQ(Rekord(Lista, "kolejnosc", 2).child_value("tekst"), "zielony");

    EXPECT_EQ(P->Idy("kategorie", "kategoria_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node PK = Rekord(P->Wykazy().child("kategorie"), "kategoria_id", 1).child("parametry_kategorii");
    EXPECT_EQ(Wartosci(PK, "kolejnosc"), (std::vector<int>{1, 2}));
    EXPECT_EQ(Wartosci(PK, "parametr_id"), (std::vector<int>{2, 1}));

    EXPECT_EQ(P->Idy("artykuly", "artykul_id"), (std::vector<int>{1, 2, 3}));
    EXPECT_STREQ(Rekord(P->Wykazy().child("artykuly"), "artykul_id", 3).child_value("artykul_nazwa"), "Mąka pszenna");

    EXPECT_FALSE(Uruchom(false));
    EXPECT_TRUE(Sesja->Zalogowano("Nie ma nowych danych do eksportu"));
}

// A list file that did not reach the server waits in the export folder and
// goes out with the next run, although that run has nothing new to write.
TEST_P(EksportSlownikowTest, AWaitingListFileGoesOutWithARunWithoutNewData) {
    TSerwerFtp S = TSerwerFtp::Skryptowy();
    if (!S.Dziala()) GTEST_SKIP() << S.Powod();
    TDmFtpBK::PrzerwaMs = 0;
    Sesja->NowyEksporter();
    EXPECT_TRUE(Sesja->Eksporter->WykonajEksport());
    const auto Czekajace = Pliki(Sesja->Konfig.KatExportu);
    ASSERT_EQ(Czekajace.size(), 1u);

    Sesja->Konfig.HostFTP = "127.0.0.1";
    Sesja->Konfig.PortFTP = S.Port();
    Sesja->Konfig.UserFTP = S.Uzytkownik();
    Sesja->Konfig.HasloFTP = S.Haslo();
    Sesja->Konfig.TrybPasywnyFTP = true;
    Sesja->Konfig.FolderFTP = "./";
    Sesja->Konfig.WyslijNaFTP = true;
    EXPECT_FALSE(Sesja->Eksporter->WykonajEksport());
    EXPECT_TRUE(Sesja->Zalogowano("Nie ma nowych danych do eksportu"));
    EXPECT_TRUE(Pliki(Sesja->Konfig.KatExportu).empty());
    const std::string Nazwa = Czekajace[0].substr(Czekajace[0].rfind('/') + 1);
    EXPECT_EQ(access((S.Katalog() + "/" + Nazwa).c_str(), F_OK), 0) << Nazwa;
}

TEST_P(EksportSlownikowTest, AChangedUnitAndADeletedWarehouseGoAlone) {
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    // A change of letter case only is a change.
    Sesja->Exec("update Jednostka set Nazwa = 'SZT' where JmId = 1");
    Sesja->Exec("delete from Magazyn where MagId = 2");
    const auto P = Uruchom(true);
    ASSERT_TRUE(P);
    EXPECT_EQ(P->Listy(), (std::vector<std::string>{"jednostki_miary", "magazyny"}));
    EXPECT_FALSE(P->Sklep());
    EXPECT_EQ(P->Idy("jednostki_miary", "jm_id"), (std::vector<int>{1}));
    const pugi::xml_node Jm = P->Wykazy().child("jednostki_miary").first_child();
    EXPECT_STREQ(Jm.child_value("jm_nazwa"), "SZT");
    EXPECT_STREQ(Jm.child_value("do_usuniecia"), "N");
    EXPECT_EQ(P->Idy("magazyny", "magazyn_id"), (std::vector<int>{2}));
    EXPECT_STREQ(P->Wykazy().child("magazyny").first_child().child_value("do_usuniecia"), "Y");
    EXPECT_TRUE(Sesja->Zalogowano("Generowanie danych: 1 jednostek"));
    EXPECT_TRUE(Sesja->Zalogowano("Generowanie danych: 1 magazynów"));
    // The removal went once: the warehouse is gone from the sent state.
    EXPECT_FALSE(Sesja->Eksporter->Wyslane.Magazyny.Zawiera(2));
    EXPECT_FALSE(Uruchom(false));
}

TEST_P(EksportSlownikowTest, TheShopDataGoesWhenItChanges) {
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    // No house number but a flat number: the street stands alone. A country
    // that cannot be read leaves its name empty; a negative shop number
    // keeps the one sent before.
    for (const auto& [Nr, Wartosc] : std::map<int, const char*>{{482, ""}, {483, "5"}, {497, "99"}, {487, "-3"}})
        Sesja->Exec("update Parametr set Wartosc = '" + AnsiString(Wartosc) +
                    "', Zmiana = '2099-01-01 00:00:00' where Nr = " + IntToStr(Nr));
    const auto P = Uruchom(true);
    ASSERT_TRUE(P);
    EXPECT_TRUE(P->Listy().empty());
    const pugi::xml_node S = P->Sklep();
    EXPECT_STREQ(S.child_value("ulica"), "Marszałkowska");
    EXPECT_STREQ(S.child_value("nr_domu"), "");
    EXPECT_STREQ(S.child_value("nr_lokalu"), "5");
    EXPECT_STREQ(S.child_value("nazwa_kraju"), "");
    EXPECT_STREQ(S.child_value("nr_sklepu"), "1");
    EXPECT_TRUE(Sesja->Zalogowano("Nie udało się odcztać kraju o KrajId: 99"));
    EXPECT_EQ(Sesja->Eksporter->WyslaneDaneSklepu.nazwa_kraju, "");
    // Unchanged shop data produces no node and no line.
    Sesja->Log.clear();
    EXPECT_FALSE(Uruchom(false));
    EXPECT_FALSE(Sesja->Zalogowano("Generowanie danych sklepu"));
}

TEST_P(EksportSlownikowTest, ARestartedExporterLoadsTheSentStateAndResendsNothing) {
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    const std::string Stan = Tresc(Sesja->SciezkaStanu());
    ASSERT_FALSE(Stan.empty());

    SklIntEksporter& Po = Sesja->NowyEksporter();
    EXPECT_FALSE(Po.PelnaWysylka);
    EXPECT_TRUE(Sesja->Zalogowano("Wczytano stan z pliku"));
    EXPECT_EQ(Po.Wyslane.Asortymenty.GetCount(), 4);
    EXPECT_EQ(Po.Wyslane.Stawki.GetCount(), 5);
    // Saved again, the loaded state gives the same file.
    Po.ZapiszAktualnyStan();
    EXPECT_EQ(BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu())), BezZnacznikaCzasu(Stan));
    EXPECT_FALSE(Uruchom(false));
}

TEST_P(EksportSlownikowTest, WithoutAStateFileEverythingGoesOnce) {
    Sesja->NowyEksporter();
    const auto Pierwszy = Uruchom(true);
    ASSERT_TRUE(Pierwszy);
    ASSERT_EQ(unlink(Sesja->SciezkaStanu().c_str()), 0);
    SklIntEksporter& E = Sesja->NowyEksporter();
    EXPECT_TRUE(E.PelnaWysylka);
    const auto Ponowny = Uruchom(true);
    ASSERT_TRUE(Ponowny);
    for (const char* L : MojeListy)
        EXPECT_EQ(Ponowny->Wykazy().child(L).select_nodes("*").size(),
                  Pierwszy->Wykazy().child(L).select_nodes("*").size())
            << L;
    EXPECT_TRUE(Ponowny->Sklep());
    EXPECT_FALSE(Uruchom(false));
}

// A reader that cannot read its source reports it with its own context
// and stops the run: nothing is written, the sent state stays as it was.
TEST_P(EksportSlownikowTest, AFailingReaderStopsTheRunWithItsContext) {
    const struct {
        const char* Tabela;
        const char* Kontekst;
    } Przypadki[] = {
        {"Jednostka", "UWAGA: Błąd podczas eksportu jednostek miary : "},
        {"Vat", "UWAGA: Błąd podczas eksportu stawek VAT : "},
        {"Waluta", "UWAGA: Błąd podczas eksportu walut: "},
        {"Asortyment", "UWAGA: Błąd podczas eksportu asortymentów: "},
        {"ParametrTowWartosc", "UWAGA: Błąd podczas eksportu parametrów : "},
        {"Artykul", "UWAGA: Błąd podczas eksportu artykulow: "},
    };
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    const std::string Stan = Tresc(Sesja->SciezkaStanu());
    Sesja->Exec("update Jednostka set Nazwa = 'SZT' where JmId = 1");
    for (const auto& P : Przypadki) {
        SCOPED_TRACE(P.Tabela);
        Sesja->Exec(AnsiString("alter table ") + P.Tabela + " rename to Schowana");
        Sesja->Log.clear();
        EXPECT_THROW(Sesja->Eksporter->WykonajEksport(), Exception);
        Sesja->Exec(AnsiString("alter table Schowana rename to ") + P.Tabela);
        EXPECT_TRUE(Sesja->Zalogowano(P.Kontekst));
        EXPECT_TRUE(Sesja->Zalogowano("Błąd eksportu: "));
        EXPECT_TRUE(Pliki(Sesja->Konfig.KatExportu).empty());
        EXPECT_EQ(Tresc(Sesja->SciezkaStanu()), Stan);
        EXPECT_TRUE(Sesja->Eksporter->Biezace.Jednostki.GetIsEmpty());
    }
    // Once the tables are back the change goes.
    const auto Po = Uruchom(true);
    ASSERT_TRUE(Po);
    EXPECT_EQ(Po->Listy(), std::vector<std::string>{"jednostki_miary"});
}

// A run is killed (SIGKILL) in a child process, at a log line or after a
// delay. The state file is then the old one or the new one, whole, and the
// next run, in a restarted exporter, sends exactly what the killed one did
// not get into the state.
TEST_P(EksportSlownikowTest, AKilledRunLeavesTheOldOrTheNewStateAndTheNextRunCompletesIt) {
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    const std::string Stan0 = Tresc(Sesja->SciezkaStanu());
    Sesja->Exec("update Jednostka set Nazwa = 'SZT' where JmId = 1");
    ASSERT_TRUE(Uruchom(true));
    const std::string Stan1 = BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu()));
    ASSERT_NE(Stan1, BezZnacznikaCzasu(Stan0));

    struct TPunkt {
        const char* Wiersz;  // kill when this line is logged, or
        int Milisekundy;     // after this delay
        int Stan;            // 0 old, 1 new, -1 either
    };
    const TPunkt Punkty[] = {
        {"Rozpoczynam eksport", 0, 0},
        {"Generowanie danych: ", 0, 0},
        {"Zapisywanie plików z danymi", 0, 0},
        {"Zapisywanie aktualnego stanu", 0, 0},
        {"Eksport zakończono", 0, 1},
        {nullptr, 1, -1},
        {nullptr, 5, -1},
        {nullptr, 20, -1},
        {nullptr, 60, -1},
    };
    for (const TPunkt& Punkt : Punkty) {
        SCOPED_TRACE(Punkt.Wiersz ? Punkt.Wiersz : std::to_string(Punkt.Milisekundy) + " ms");
        Zapisz(Sesja->SciezkaStanu(), Stan0);
        for (const auto& P : Pliki(Sesja->Konfig.KatExportu)) unlink(P.c_str());
        // The child makes its own connection; the parent holds none across
        // the fork.
        Sesja.reset();
        const pid_t Dziecko = fork();
        ASSERT_GE(Dziecko, 0);
        if (Dziecko == 0) {
            TSesjaEksportu Wlasna(GetParam(), Katalog);
            const AnsiString Wiersz = Punkt.Wiersz ? Ansi(Punkt.Wiersz) : AnsiString();
            Wlasna.PoWierszu = [&](const AnsiString& T) {
                if (!Wiersz.empty() && T.find(Wiersz) == 0) kill(getpid(), SIGKILL);
            };
            Wlasna.NowyEksporter().WykonajEksport();
            _exit(0);
        }
        if (!Punkt.Wiersz) {
            std::this_thread::sleep_for(std::chrono::milliseconds(Punkt.Milisekundy));
            kill(Dziecko, SIGKILL);
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Dziecko, &Status, 0), Dziecko);
        if (Punkt.Wiersz) {
            EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL);
        }

        Sesja = std::make_unique<TSesjaEksportu>(GetParam(), Katalog);
        const std::string Po = BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu()));
        const bool Stary = Po == BezZnacznikaCzasu(Stan0);
        ASSERT_TRUE(Stary || Po == Stan1) << "a half-written state:\n" << Po;
        if (Punkt.Stan >= 0) {
            EXPECT_EQ(Stary, Punkt.Stan == 0);
        }

        for (const auto& P : Pliki(Sesja->Konfig.KatExportu)) unlink(P.c_str());
        SklIntEksporter& E = Sesja->NowyEksporter();
        EXPECT_FALSE(E.PelnaWysylka);
        const auto P = Uruchom(Stary);
        if (Stary) {
            ASSERT_TRUE(P);
            EXPECT_EQ(P->Listy(), std::vector<std::string>{"jednostki_miary"});
            EXPECT_STREQ(P->Wykazy().child("jednostki_miary").first_child().child_value("jm_nazwa"), "SZT");
        }
        EXPECT_EQ(BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu())), Stan1);
        EXPECT_FALSE(Uruchom(false));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EksportSlownikowTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const auto& Info) { return Info.param; });

}  // namespace

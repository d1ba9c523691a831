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
#include <set>
#include <thread>

#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/net/TDmFtpBK.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/TdtTools.h"

namespace {

using namespace eksporttest;

const char* const MojeListy[] = {"jednostki_miary", "stawki_vat",  "formy_platnosci", "waluty",
                                 "magazyny",        "uzytkownicy", "asortymenty",     "grupy_towarowe",
                                 "parametry",       "kategorie",   "artykuly"};

std::vector<int> Wartosci(pugi::xml_node Wezel, const char* Dziecko = nullptr) {
    std::vector<int> wynik;
    for (pugi::xml_node w : Wezel.children())
        wynik.push_back((Dziecko ? w.child(Dziecko).text() : w.text()).as_int(-999));
    return wynik;
}

pugi::xml_node Rekord(pugi::xml_node Lista, const char* Id, int Wartosc) {
    for (pugi::xml_node r : Lista.children())
        if (r.child(Id).text().as_int(-999) == Wartosc) return r;
    return {};
}

class EksportSlownikowTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        setenv("KELVORA_POLACZENIA", ConnectionsFile(GetParam()).c_str(), 1);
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
        const auto zapisane = Pliki(Sesja->Konfig.KatExportu);
        EXPECT_LE(zapisane.size(), 1u);
        if (zapisane.empty()) return nullptr;
        auto plik = std::make_unique<TPlikWykazow>();
        plik->Sciezka = zapisane[0];
        EXPECT_TRUE(plik->Dokument.load_file(plik->Sciezka.c_str())) << plik->Sciezka;
        for (const auto& p : zapisane) unlink(p.c_str());
        return plik;
    }

    std::string Katalog;
    std::unique_ptr<TSesjaEksportu> Sesja;
};

TEST_P(EksportSlownikowTest, TheFirstRunSendsEveryListAndTheSecondNothing) {
    SklIntEksporter& e = Sesja->NowyEksporter();
    EXPECT_TRUE(e.PelnaWysylka);
    ASSERT_TRUE(e.WykonajEksport());
    const auto zapisane = Pliki(Sesja->Konfig.KatExportu);
    ASSERT_EQ(zapisane.size(), 1u);
    EXPECT_EQ(system(("xmllint --noout '" + zapisane[0] + "'").c_str()), 0);
    const auto p = Zbierz();
    ASSERT_TRUE(p);

    // Every list of the classification and the dictionaries, in the list
    // file's order.
    std::vector<std::string> listy;
    for (const auto& l : p->Listy())
        if (std::find(std::begin(MojeListy), std::end(MojeListy), l) != std::end(MojeListy)) listy.push_back(l);
    EXPECT_EQ(listy, std::vector<std::string>(std::begin(MojeListy), std::end(MojeListy)));

    const pugi::xml_node s = p->Sklep();
    EXPECT_STREQ(s.child_value("nazwa1"), "Sklep Demo sp. z o.o.");
    EXPECT_STREQ(s.child_value("ulica"), "Marszałkowska 10/2");
    EXPECT_STREQ(s.child_value("nazwa_kraju"), "Polska");
    EXPECT_STREQ(s.child_value("nr_sklepu"), "1");
    EXPECT_STREQ(s.child_value("nr_seryjny"), "KLV-DEMO-0001");

    EXPECT_EQ(p->Idy("jednostki_miary", "jm_id"), (std::vector<int>{1, 2, 3}));
    EXPECT_STREQ(Rekord(p->Wykazy().child("jednostki_miary"), "jm_id", 2).child_value("jm_precyzja"), "3");
    // VAT rates are keyed by the rate; the exempt one is -1 and counts as 0 %.
    const pugi::xml_node vat = p->Wykazy().child("stawki_vat");
    EXPECT_EQ(p->Idy("stawki_vat", "vat_id"), (std::vector<int>{-1, 0, 500, 800, 2300}));
    EXPECT_STREQ(Rekord(vat, "vat_id", -1).child_value("czy_stawka_zw"), "Y");
    EXPECT_DOUBLE_EQ(Rekord(vat, "vat_id", -1).child("procent_vat").text().as_double(-1), 0.0);
    EXPECT_DOUBLE_EQ(Rekord(vat, "vat_id", 2300).child("procent_vat").text().as_double(-1), 23.0);
    EXPECT_STREQ(Rekord(vat, "vat_id", 2300).child_value("czy_stawka_zw"), "N");
    // Payment forms are numbered by position.
    EXPECT_EQ(p->Idy("formy_platnosci", "platnosc_id"), (std::vector<int>{0, 1, 2}));
    EXPECT_STREQ(Rekord(p->Wykazy().child("formy_platnosci"), "platnosc_id", 0).child_value("nazwa_platnosci"),
                 "gotówka");
    // The inactive currency stays at home.
    EXPECT_EQ(p->Idy("waluty", "waluta_id"), (std::vector<int>{1, 2}));
    EXPECT_EQ(p->Idy("magazyny", "magazyn_id"), (std::vector<int>{1, 2}));
    EXPECT_EQ(p->Idy("uzytkownicy", "uzytkownik_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node kasjer = Rekord(p->Wykazy().child("uzytkownicy"), "uzytkownik_id", 2);
    EXPECT_STREQ(kasjer.child_value("login"), "kasjer");
    EXPECT_STREQ(kasjer.child_value("nr_kasjera"), "2");

    // The tree's root and the service assortments never go; a branch lists
    // its goods assortments but not its service one.
    EXPECT_EQ(p->Idy("asortymenty", "asortyment_id"), (std::vector<int>{1, 2, 3, 4}));
    const pugi::xml_node napoje = Rekord(p->Wykazy().child("asortymenty"), "asortyment_id", 2);
    EXPECT_EQ(Wartosci(napoje.child("pod_asortymenty"), "asortyment_id"), (std::vector<int>{3, 4}));
    EXPECT_STREQ(napoje.child_value("kategoria_id"), "-1");
    EXPECT_TRUE(
        Wartosci(Rekord(p->Wykazy().child("asortymenty"), "asortyment_id", 3).child("pod_asortymenty")).empty());

    EXPECT_EQ(p->Idy("grupy_towarowe", "grupa_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node grupa = Rekord(p->Wykazy().child("grupy_towarowe"), "grupa_id", 1);
    EXPECT_EQ(Wartosci(grupa.child("kategorie")), (std::vector<int>{1, 2}));
    EXPECT_EQ(Wartosci(grupa.child("parametry"), "parametr_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node kolor = Rekord(grupa.child("parametry"), "parametr_id", 1);
    EXPECT_EQ(Wartosci(kolor.child("wartosci")), (std::vector<int>{10, 20}));
    // Filtered on with no value chosen: no value set at all.
    EXPECT_FALSE(Rekord(grupa.child("parametry"), "parametr_id", 2).child("wartosci"));

    EXPECT_EQ(p->Idy("parametry", "parametr_id"), (std::vector<int>{1, 2, 3}));
    const pugi::xml_node lista = Rekord(p->Wykazy().child("parametry"), "parametr_id", 1).child("listy_wartosci");
    EXPECT_EQ(Wartosci(lista, "kolejnosc"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Wartosci(lista, "wartosc"), (std::vector<int>{10, 20, 30}));
    EXPECT_STREQ(Rekord(lista, "kolejnosc", 2).child_value("tekst"), "zielony");

    EXPECT_EQ(p->Idy("kategorie", "kategoria_id"), (std::vector<int>{1, 2}));
    const pugi::xml_node pk = Rekord(p->Wykazy().child("kategorie"), "kategoria_id", 1).child("parametry_kategorii");
    EXPECT_EQ(Wartosci(pk, "kolejnosc"), (std::vector<int>{1, 2}));
    EXPECT_EQ(Wartosci(pk, "parametr_id"), (std::vector<int>{2, 1}));

    EXPECT_EQ(p->Idy("artykuly", "artykul_id"), (std::vector<int>{1, 2, 3}));
    EXPECT_STREQ(Rekord(p->Wykazy().child("artykuly"), "artykul_id", 3).child_value("artykul_nazwa"), "Mąka pszenna");

    EXPECT_FALSE(Uruchom(false));
    EXPECT_TRUE(Sesja->Zalogowano("Nie ma nowych danych do eksportu"));
}

// A list file that did not reach the server waits in the export folder and
// goes out with the next run, although that run has nothing new to write.
// Every goods item sent carries each shop's stock as the database sums it
// over the shop's warehouses, and over the shops that share a number; a
// shop without the goods item gives it no stock. A large selection is read
// in windows of its goods ids; windows of every size give the same stocks,
// as do windows over a selection with gaps in its ids.
TEST_P(EksportSlownikowTest, EveryGoodsItemCarriesTheStockOfEachShopAsTheDatabaseSumsIt) {
    const std::string& engine = GetParam();
    // Customers 3 and 4 become shops number 2, customer 5 shop number 3;
    // each holds some of the goods, shop 1 a second warehouse of some.
    OdbcTestEngines::Exec(engine, "insert into Sklep (SklepId, NrSklepu, NrSeryjny) values (3, 2, 'S-3')");
    OdbcTestEngines::Exec(engine, "insert into Sklep (SklepId, NrSklepu, NrSeryjny) values (4, 2, 'S-4')");
    OdbcTestEngines::Exec(engine, "insert into Sklep (SklepId, NrSklepu, NrSeryjny) values (5, 3, 'S-5')");
    for (int id = 1; id <= 20; ++id) {
        const std::string t = std::to_string(id);
        for (const int shop : {3, 4, 5}) {
            if ((id + shop) % 3 == 0) continue;
            const std::string s = std::to_string(shop);
            OdbcTestEngines::Exec(
                engine, "insert into SklepTowar (SklepId, SklepTowId, TowId) values (" + s + ", " + t + ", " + t + ")");
            OdbcTestEngines::Exec(engine,
                                  "insert into SklepIstw (SklepId, SklepTowId, MagId, StanMag, StanMin, StanMax, "
                                  "RezerwacjaMag) values (" +
                                      s + ", " + t + ", 1, " + std::to_string(id * shop) + ", 0, 50, 0)");
        }
        if (id % 4 == 0)
            OdbcTestEngines::Exec(engine,
                                  "insert into SklepIstw (SklepId, SklepTowId, MagId, StanMag, StanMin, StanMax, "
                                  "RezerwacjaMag) values (1, " +
                                      t + ", 1, 1000, 0, 50, 0)");
    }
    std::map<int, std::map<int, double>> expected;  // goods item -> shop number -> stock
    for (const auto& row : OdbcTestEngines::QueryRaw(
             engine,
             "select ST.TowId, S.NrSklepu, sum(SI.StanMag) from SklepTowar ST, SklepIstw SI, Sklep S "
             "where ST.SklepTowId = SI.SklepTowId and ST.SklepId = SI.SklepId and ST.SklepId = S.SklepId "
             "group by ST.TowId, S.NrSklepu"))
        expected[std::stoi(*row.at(0))][std::stoi(*row.at(1))] = std::stod(*row.at(2));

    auto sprawdz = [&](int Okno, int Towarow) {
        SCOPED_TRACE("window " + std::to_string(Okno));
        // Without the sent state, every selected goods item goes again.
        unlink(Sesja->SciezkaStanu().c_str());
        SklIntEksporter& e = Sesja->NowyEksporter();
        e.OknoStanow = Okno;
        ASSERT_TRUE(e.WykonajEksport());
        const auto p = Zbierz();
        ASSERT_TRUE(p);
        int goods = 0, stocks = 0;
        std::set<int> shops;
        for (pugi::xml_node towar : p->Wykazy().child("towary").children("towar")) {
            const int id = towar.child("towar_id").text().as_int(-999);
            std::map<int, double> seen;
            for (pugi::xml_node sklep : towar.child("sklepy").children("sklep")) {
                seen[sklep.child("nr_sklepu").text().as_int(-999)] = sklep.child("stan_sklepu").text().as_double(-999);
                shops.insert(sklep.child("nr_sklepu").text().as_int(-999));
                ++stocks;
            }
            EXPECT_EQ(seen, expected[id]) << id;
            ++goods;
        }
        EXPECT_EQ(goods, Towarow);
        EXPECT_EQ(shops, (std::set<int>{1, 2, 3}));
        EXPECT_GT(stocks, 2 * goods);
    };
    int towarow = 0;
    for (const auto& row : OdbcTestEngines::QueryRaw(engine, "select count(*) from Towar"))
        towarow = std::stoi(*row[0]);
    ASSERT_GT(towarow, 10);
    for (const int okno : {0, 10000, 1, 3, towarow - 1}) sprawdz(okno, towarow);
    // Goods outside the selection between selected ones: their stocks are
    // read with the window's and left out.
    Sesja->Exec("update Towar set WysylajNaSI = case when TowId in (2, 3, 4, 9) then 0 else 1 end");
    Sesja->Konfig.RodzajWysylanychT = 4;  // the goods marked for the web shop
    for (const int id : {2, 3, 4, 9}) expected.erase(id);
    for (const int okno : {0, 2, 5}) sprawdz(okno, towarow - 4);
}

// A run that sends every selected goods item reads the selection once: a
// second read with nothing to narrow it would read the same goods again. A
// later run reads the selection and then the goods changed since, which go
// alone.
TEST_P(EksportSlownikowTest, ARunSendingEveryGoodsItemReadsTheSelectionOnceALaterOneAlsoItsChanges) {
    std::vector<std::string> texts;
    TMOdbcLink* link = Sesja->Baza->GetLink();
    const auto adapt = link->OnQuery;
    link->OnQuery = [adapt, &texts](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext AContext,
                                    const Exception* E) {
        if (AContext == qcBeforeOpen) texts.push_back(AText);
        if (adapt) adapt(L, AText, P, AContext, E);
    };
    const auto selectionReads = [&] {
        return std::count_if(texts.begin(), texts.end(), [](const std::string& T) {
            return T.rfind("select TowId, Nazwa from Towar where", 0) == 0;
        });
    };
    const auto goodsIds = [](const TPlikWykazow& P) {
        std::vector<int> ids;
        for (pugi::xml_node towar : P.Wykazy().child("towary").children("towar"))
            ids.push_back(towar.child("towar_id").text().as_int(-999));
        return ids;
    };
    std::vector<int> all;
    for (const auto& row : OdbcTestEngines::QueryRaw(GetParam(), "select TowId from Towar order by TowId"))
        all.push_back(std::stoi(*row.at(0)));
    ASSERT_GT(all.size(), 10u);

    Sesja->NowyEksporter();
    const auto first = Uruchom(true);
    ASSERT_TRUE(first);
    EXPECT_EQ(selectionReads(), 1);
    EXPECT_EQ(goodsIds(*first), all);

    texts.clear();
    Sesja->Exec("update Towar set Nazwa = 'Zmieniony', Zmiana = " +
                TdtTools(Now() + 1).ToDBField(TdtTools::fmtSQLAnyDateTime) + " where TowId = 3");
    const auto later = Uruchom(true);
    ASSERT_TRUE(later);
    EXPECT_EQ(selectionReads(), 2);
    EXPECT_EQ(goodsIds(*later), (std::vector<int>{3}));
    link->OnQuery = adapt;
}

TEST_P(EksportSlownikowTest, AWaitingListFileGoesOutWithARunWithoutNewData) {
    TSerwerFtp s = TSerwerFtp::Skryptowy();
    if (!s.Dziala()) GTEST_SKIP() << s.Powod();
    TDmFtpBK::PrzerwaMs = 0;
    Sesja->NowyEksporter();
    EXPECT_TRUE(Sesja->Eksporter->WykonajEksport());
    const auto czekajace = Pliki(Sesja->Konfig.KatExportu);
    ASSERT_EQ(czekajace.size(), 1u);

    Sesja->Konfig.HostFTP = "127.0.0.1";
    Sesja->Konfig.PortFTP = s.Port();
    Sesja->Konfig.UserFTP = s.Uzytkownik();
    Sesja->Konfig.HasloFTP = s.Haslo();
    Sesja->Konfig.TrybPasywnyFTP = true;
    Sesja->Konfig.FolderFTP = "./";
    Sesja->Konfig.WyslijNaFTP = true;
    EXPECT_FALSE(Sesja->Eksporter->WykonajEksport());
    EXPECT_TRUE(Sesja->Zalogowano("Nie ma nowych danych do eksportu"));
    EXPECT_TRUE(Pliki(Sesja->Konfig.KatExportu).empty());
    const std::string nazwa = czekajace[0].substr(czekajace[0].rfind('/') + 1);
    EXPECT_EQ(access((s.Katalog() + "/" + nazwa).c_str(), F_OK), 0) << nazwa;
}

TEST_P(EksportSlownikowTest, AChangedUnitAndADeletedWarehouseGoAlone) {
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    // A change of letter case only is a change.
    Sesja->Exec("update Jednostka set Nazwa = 'SZT' where JmId = 1");
    Sesja->Exec("delete from Magazyn where MagId = 2");
    const auto p = Uruchom(true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Listy(), (std::vector<std::string>{"jednostki_miary", "magazyny"}));
    EXPECT_FALSE(p->Sklep());
    EXPECT_EQ(p->Idy("jednostki_miary", "jm_id"), (std::vector<int>{1}));
    const pugi::xml_node jm = p->Wykazy().child("jednostki_miary").first_child();
    EXPECT_STREQ(jm.child_value("jm_nazwa"), "SZT");
    EXPECT_STREQ(jm.child_value("do_usuniecia"), "N");
    EXPECT_EQ(p->Idy("magazyny", "magazyn_id"), (std::vector<int>{2}));
    EXPECT_STREQ(p->Wykazy().child("magazyny").first_child().child_value("do_usuniecia"), "Y");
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
    const auto p = Uruchom(true);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Listy().empty());
    const pugi::xml_node s = p->Sklep();
    EXPECT_STREQ(s.child_value("ulica"), "Marszałkowska");
    EXPECT_STREQ(s.child_value("nr_domu"), "");
    EXPECT_STREQ(s.child_value("nr_lokalu"), "5");
    EXPECT_STREQ(s.child_value("nazwa_kraju"), "");
    EXPECT_STREQ(s.child_value("nr_sklepu"), "1");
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
    const std::string stan = Tresc(Sesja->SciezkaStanu());
    ASSERT_FALSE(stan.empty());

    SklIntEksporter& po = Sesja->NowyEksporter();
    EXPECT_FALSE(po.PelnaWysylka);
    EXPECT_TRUE(Sesja->Zalogowano("Wczytano stan z pliku"));
    EXPECT_EQ(po.Wyslane.Asortymenty.GetCount(), 4);
    EXPECT_EQ(po.Wyslane.Stawki.GetCount(), 5);
    // Saved again, the loaded state gives the same file.
    po.ZapiszAktualnyStan();
    EXPECT_EQ(BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu())), BezZnacznikaCzasu(stan));
    EXPECT_FALSE(Uruchom(false));
}

TEST_P(EksportSlownikowTest, WithoutAStateFileEverythingGoesOnce) {
    Sesja->NowyEksporter();
    const auto pierwszy = Uruchom(true);
    ASSERT_TRUE(pierwszy);
    ASSERT_EQ(unlink(Sesja->SciezkaStanu().c_str()), 0);
    SklIntEksporter& e = Sesja->NowyEksporter();
    EXPECT_TRUE(e.PelnaWysylka);
    const auto ponowny = Uruchom(true);
    ASSERT_TRUE(ponowny);
    for (const char* l : MojeListy)
        EXPECT_EQ(ponowny->Wykazy().child(l).select_nodes("*").size(),
                  pierwszy->Wykazy().child(l).select_nodes("*").size())
            << l;
    EXPECT_TRUE(ponowny->Sklep());
    EXPECT_FALSE(Uruchom(false));
}

// A reader that cannot read its source reports it with its own context
// and stops the run: nothing is written, the sent state stays as it was.
TEST_P(EksportSlownikowTest, AFailingReaderStopsTheRunWithItsContext) {
    const struct {
        const char* Tabela;
        const char* Kontekst;
    } przypadki[] = {
        {"Jednostka", "UWAGA: Błąd podczas eksportu jednostek miary : "},
        {"Vat", "UWAGA: Błąd podczas eksportu stawek VAT : "},
        {"Waluta", "UWAGA: Błąd podczas eksportu walut: "},
        {"Asortyment", "UWAGA: Błąd podczas eksportu asortymentów: "},
        {"ParametrTowWartosc", "UWAGA: Błąd podczas eksportu parametrów : "},
        {"Artykul", "UWAGA: Błąd podczas eksportu artykulow: "},
    };
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    const std::string stan = Tresc(Sesja->SciezkaStanu());
    Sesja->Exec("update Jednostka set Nazwa = 'SZT' where JmId = 1");
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Tabela);
        Sesja->Exec(AnsiString("alter table ") + p.Tabela + " rename to Schowana");
        Sesja->Log.clear();
        EXPECT_THROW(Sesja->Eksporter->WykonajEksport(), Exception);
        Sesja->Exec(AnsiString("alter table Schowana rename to ") + p.Tabela);
        EXPECT_TRUE(Sesja->Zalogowano(p.Kontekst));
        EXPECT_TRUE(Sesja->Zalogowano("Błąd eksportu: "));
        EXPECT_TRUE(Pliki(Sesja->Konfig.KatExportu).empty());
        EXPECT_EQ(Tresc(Sesja->SciezkaStanu()), stan);
        EXPECT_TRUE(Sesja->Eksporter->Biezace.Jednostki.GetIsEmpty());
    }
    // Once the tables are back the change goes.
    const auto po = Uruchom(true);
    ASSERT_TRUE(po);
    EXPECT_EQ(po->Listy(), std::vector<std::string>{"jednostki_miary"});
}

// On PostgreSQL a run reads without the server's compilation of statements
// to machine code and leaves the session's own setting as it found it:
// after a run that sends everything, one that fails, and one on a session
// that had it off already. Every statement the run sends goes between the
// two changes.
TEST_P(EksportSlownikowTest, TheRunReadsWithoutQueryCompilationAndGivesTheSessionItsSettingBack) {
    const bool postgres = GetParam() == "postgresql";
    auto setting = [&] {
        TKMQuery q(nullptr);
        Sesja->Baza->PowiazQuery(&q);
        q.GetSQL()->SetText("select current_setting('jit') as Jit");
        q.Open();
        return std::string(q.GetFields()->GetFields(0)->GetAsString());
    };
    std::vector<std::string> texts;
    TMOdbcLink* link = Sesja->Baza->GetLink();
    const auto adapt = link->OnQuery;
    link->OnQuery = [adapt, &texts](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext AContext,
                                    const Exception* E) {
        if (AContext == qcBeforeOpen || AContext == qcBeforeExecute) texts.push_back(AText);
        if (adapt) adapt(L, AText, P, AContext, E);
    };
    auto changes = [&] {
        std::vector<size_t> at;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].find("set jit") != std::string::npos) at.push_back(i);
        return at;
    };
    const std::string before = postgres ? setting() : "";
    if (postgres) ASSERT_EQ(before, "on");

    Sesja->NowyEksporter();
    texts.clear();
    ASSERT_TRUE(Uruchom(true));
    if (postgres) {
        const std::vector<size_t> at = changes();
        ASSERT_EQ(at.size(), 2u);
        EXPECT_EQ(texts[at[0]], "set jit = off");
        EXPECT_EQ(texts[at[1]], "set jit = on");
        EXPECT_EQ(at[1], texts.size() - 1);
        EXPECT_GT(std::count_if(texts.begin() + static_cast<long>(at[0]), texts.begin() + static_cast<long>(at[1]),
                                [](const std::string& T) { return T.find("from Towar") != std::string::npos; }),
                  0);
        EXPECT_EQ(setting(), "on");
    } else {
        EXPECT_TRUE(changes().empty());
    }

    // A failing run gives the setting back too.
    Sesja->Exec("update Jednostka set Nazwa = 'SZT' where JmId = 1");
    Sesja->Exec("alter table Jednostka rename to Schowana");
    texts.clear();
    EXPECT_THROW(Sesja->Eksporter->WykonajEksport(), Exception);
    Sesja->Exec("alter table Schowana rename to Jednostka");
    if (postgres) {
        EXPECT_EQ(changes().size(), 2u);
        EXPECT_EQ(setting(), "on");
        // A session that has it off keeps it off and is not told again.
        Sesja->Exec("set jit = off");
        texts.clear();
        ASSERT_TRUE(Uruchom(true));
        EXPECT_TRUE(changes().empty());
        EXPECT_EQ(setting(), "off");
    } else {
        EXPECT_TRUE(changes().empty());
    }
    link->OnQuery = adapt;
}

// A run is killed (SIGKILL) in a child process, at a log line or after a
// delay. The state file is then the old one or the new one, whole, and the
// next run, in a restarted exporter, sends exactly what the killed one did
// not get into the state.
TEST_P(EksportSlownikowTest, AKilledRunLeavesTheOldOrTheNewStateAndTheNextRunCompletesIt) {
    Sesja->NowyEksporter();
    ASSERT_TRUE(Uruchom(true));
    const std::string stan0 = Tresc(Sesja->SciezkaStanu());
    Sesja->Exec("update Jednostka set Nazwa = 'SZT' where JmId = 1");
    ASSERT_TRUE(Uruchom(true));
    const std::string stan1 = BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu()));
    ASSERT_NE(stan1, BezZnacznikaCzasu(stan0));

    struct TPunkt {
        const char* Wiersz;  // kill when this line is logged, or
        int Milisekundy;     // after this delay
        int Stan;            // 0 old, 1 new, -1 either
    };
    const TPunkt punkty[] = {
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
    for (const TPunkt& punkt : punkty) {
        SCOPED_TRACE(punkt.Wiersz ? punkt.Wiersz : std::to_string(punkt.Milisekundy) + " ms");
        Zapisz(Sesja->SciezkaStanu(), stan0);
        for (const auto& p : Pliki(Sesja->Konfig.KatExportu)) unlink(p.c_str());
        // The child makes its own connection; the parent holds none across
        // the fork.
        Sesja.reset();
        const pid_t dziecko = fork();
        ASSERT_GE(dziecko, 0);
        if (dziecko == 0) {
            TSesjaEksportu wlasna(GetParam(), Katalog);
            const AnsiString wiersz = punkt.Wiersz ? Ansi(punkt.Wiersz) : AnsiString();
            wlasna.PoWierszu = [&](const AnsiString& T) {
                if (!wiersz.empty() && T.find(wiersz) == 0) kill(getpid(), SIGKILL);
            };
            wlasna.NowyEksporter().WykonajEksport();
            _exit(0);
        }
        if (!punkt.Wiersz) {
            std::this_thread::sleep_for(std::chrono::milliseconds(punkt.Milisekundy));
            kill(dziecko, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(dziecko, &status, 0), dziecko);
        if (punkt.Wiersz) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }

        Sesja = std::make_unique<TSesjaEksportu>(GetParam(), Katalog);
        const std::string po = BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu()));
        const bool stary = po == BezZnacznikaCzasu(stan0);
        ASSERT_TRUE(stary || po == stan1) << "a half-written state:\n" << po;
        if (punkt.Stan >= 0) {
            EXPECT_EQ(stary, punkt.Stan == 0);
        }

        for (const auto& p : Pliki(Sesja->Konfig.KatExportu)) unlink(p.c_str());
        SklIntEksporter& e = Sesja->NowyEksporter();
        EXPECT_FALSE(e.PelnaWysylka);
        const auto p = Uruchom(stary);
        if (stary) {
            ASSERT_TRUE(p);
            EXPECT_EQ(p->Listy(), std::vector<std::string>{"jednostki_miary"});
            EXPECT_STREQ(p->Wykazy().child("jednostki_miary").first_child().child_value("jm_nazwa"), "SZT");
        }
        EXPECT_EQ(BezZnacznikaCzasu(Tresc(Sesja->SciezkaStanu())), stan1);
        EXPECT_FALSE(Uruchom(false));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EksportSlownikowTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const auto& Info) { return Info.param; });

}  // namespace

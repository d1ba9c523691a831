// The stand-ins on the two engines: a retail database made by the demo data
// generator on the tests' SQLite file and on their self-started PostgreSQL,
// reached by name through a connections file, the way the exchange program
// reaches it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMConfig.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVListaMagazynow.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/TKLVKonwersja.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/SysUtils.h"

namespace {

std::string Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/klv-retail-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        return pattern;
    }();
    return folder;
}

void WriteFile(const std::string& APath, const std::string& AText, mode_t AMode = 0600) {
    std::ofstream(APath, std::ios::trunc) << AText;
    chmod(APath.c_str(), AMode);
}

// A connections file naming both engines' test databases.
std::string ConnectionsFile() {
    const auto& pg = OdbcTestEngines::Postgres();
    const std::string path = Folder() + "/polaczenia.ini";
    WriteFile(path, "[Polaczenia]\nDomyslne=sqlite\n\n[sqlite]\nSilnik=sqlite\nPlik=" +
                        OdbcTestEngines::SqliteDatabasePath() + "\n\n[postgresql]\nSilnik=postgresql\nSerwer=" +
                        pg.Host + "\nPort=" + std::to_string(pg.Port) + "\nBaza=" + pg.Database + "\nLogin=" + pg.User +
                        "\nHaslo=" + pg.Password + "\n\n[pusta]\nSilnik=sqlite\nPlik=" + Folder() + "/pusta.sqlite\n");
    return path;
}

// Builds the demo database on the engine once per program.
void DemoDatabase(const std::string& AEngine) {
    static std::set<std::string> built;
    if (built.count(AEngine)) return;
    auto link = OdbcTestEngines::NewConnectedLink(AEngine);
    const TKLVSilnik engine = AEngine == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    UsunSchemat(link.get(), engine);
    UtworzSchemat(link.get(), engine);
    TKLVLicznikiDemo counts;
    counts.Towary = 300;
    counts.Kontrahenci = 50;
    counts.Zamowienia = 20;
    WypelnijDanymiDemo(link.get(), engine, counts);
    built.insert(AEngine);
}

class RetailStandInsTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        setenv("KELVORA_POLACZENIA", ConnectionsFile().c_str(), 1);
        DemoDatabase(GetParam());
        Baza = std::make_unique<TKLVBazaDanych>(21, "1.0", 0);
        Baza->PolaczBezOkna(GetParam(), "", true);
        Biblioteki = std::make_unique<TKLVBiblioteki>(21);
        Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, Biblioteki.get(), Baza.get(), nullptr);
    }
    void TearDown() override { unsetenv("KELVORA_POLACZENIA"); }

    AnsiString One(const AnsiString& ASQL) {
        TKMQuery q(nullptr);
        Baza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(ASQL);
        q.Open();
        return q.GetEof() ? AnsiString("<none>") : q.GetFields()->GetFields(0)->GetAsString();
    }
    static void Add(TMConfig& AConfig, const AnsiString& AName, const AnsiString& AValue) {
        TMCfgParam* p = AConfig.GetParams()->Add();
        p->SetName(AName);
        p->SetValue(AValue);
    }
    static std::vector<std::pair<AnsiString, AnsiString>> Params(const TMConfig& AConfig) {
        std::vector<std::pair<AnsiString, AnsiString>> out;
        for (int i = 0; i < AConfig.GetParams()->Count(); ++i)
            out.emplace_back(AConfig.GetParams()->GetParams(i)->GetName(),
                             AConfig.GetParams()->GetParams(i)->GetValue());
        return out;
    }

    std::unique_ptr<TKLVBazaDanych> Baza;
    std::unique_ptr<TKLVBiblioteki> Biblioteki;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
};

TEST_P(RetailStandInsTest, ConnectsByNameWithTheInstallationAndUser) {
    EXPECT_TRUE(Baza->GetPolaczenieAktywne());
    EXPECT_EQ(Baza->NazwaPolaczenia, GetParam());
    EXPECT_EQ(Baza->NrSeryjny, "KLV-DEMO-0001");
    EXPECT_EQ(Baza->Uzytkownik, "admin");
    EXPECT_EQ(Baza->UzId, 1);
    Baza->PolaczBezOkna(GetParam(), "KASJER", true);
    EXPECT_EQ(Baza->UzId, 2);
    // The server's clock is this machine's: its time is between two readings
    // of the local clock around the query (to the millisecond it is kept to),
    // however long the query took.
    constexpr double Millisecond = 1.0 / 86400000;
    const TDateTime before = Now();
    const TDateTime server = Baza->PobierzCzasSerwera();
    const TDateTime after = Now();
    EXPECT_GE(server, before - Millisecond);
    EXPECT_LE(server, after + Millisecond);
    Baza->Odlacz();
    EXPECT_FALSE(Baza->GetPolaczenieAktywne());
}

TEST_P(RetailStandInsTest, ASectionHoldsExactlyWhatWasSavedLast) {
    TMConfig config(nullptr);
    for (int i = 0; i < 5; ++i) Add(config, "Kategorie_" + IntToStr(i), IntToStr(i * 10));
    Add(config, "Inny", "x");
    Baza->ZapiszKonfiguracje(&config, "TestSekcja");
    TMConfig shorter(nullptr);
    Add(shorter, "Kategorie_0", "7");
    Baza->ZapiszKonfiguracje(&shorter, "TestSekcja");
    TMConfig sibling(nullptr);
    Add(sibling, "Obok", "1");
    Baza->ZapiszKonfiguracje(&sibling, "TestSekcja_Obok");

    TMConfig loaded(nullptr);
    Add(loaded, "Stary", "zostaje?");
    Baza->WczytajKonfiguracje(&loaded, "TestSekcja");
    EXPECT_EQ(Params(loaded), (std::vector<std::pair<AnsiString, AnsiString>>{{"Kategorie_0", "7"}}));
    EXPECT_EQ(loaded.GetParams()->GetParams(0)->GetTag(), 0);
    Baza->WczytajKonfiguracje(&loaded, "NieMaTakiej");
    EXPECT_EQ(loaded.GetParams()->Count(), 0);
    TMConfig empty(nullptr);
    Baza->ZapiszKonfiguracje(&empty, "TestSekcja");
    Baza->WczytajKonfiguracje(&loaded, "TestSekcja");
    EXPECT_EQ(loaded.GetParams()->Count(), 0);
    Baza->WczytajKonfiguracje(&loaded, "TestSekcja_Obok");
    EXPECT_EQ(Params(loaded), (std::vector<std::pair<AnsiString, AnsiString>>{{"Obok", "1"}}));
}

TEST_P(RetailStandInsTest, AShopTextComesBackByteForByte) {
    const AnsiString text = Ansi("O'Brien \\n \\' \\\\ '' \"; drop table Towar; -- /* top 1 */ getdate() Żółć ") +
                            "\r\n\t" + std::string(1, '\x7f') + std::string(1, '\xff');
    TMConfig config(nullptr);
    Add(config, "Tekst", text);
    Baza->ZapiszKonfiguracje(&config, "TekstSklepu");
    TMConfig loaded(nullptr);
    Baza->WczytajKonfiguracje(&loaded, "TekstSklepu");
    ASSERT_EQ(loaded.GetParams()->Count(), 1);
    EXPECT_EQ(loaded.GetParams()->GetParams(0)->GetValue(), text);
    EXPECT_EQ(One("select count(*) from Towar"), "300");
    // The same text through a statement of the system's own.
    Baza->ExecSQL("delete from Zasob where Tabela = 9999");
    Baza->ExecSQL("insert into Zasob (Tabela, Id, Typ, Sciezka) values (9999, 0, '1', " + TxTools(text).ToDBField(-1) +
                  ")");
    EXPECT_EQ(One("select Sciezka from Zasob where Tabela = 9999"), text);
}

TEST_P(RetailStandInsTest, AFailedSaveInsideTheTransactionLeavesTheSectionAsItWas) {
    TMConfig config(nullptr);
    Add(config, "A", "1");
    Baza->ZapiszKonfiguracje(&config, "Transakcja");
    Baza->StartTransakcji();
    TMConfig changed(nullptr);
    Add(changed, "B", "2");
    Baza->ZapiszKonfiguracje(&changed, "Transakcja");
    EXPECT_THROW(Baza->ExecSQL("insert into NieMaTakiejTabeli values (1)"), Exception);
    Baza->WycofTransakcji();
    EXPECT_FALSE(Baza->GetCzyWTransakcji());
    TMConfig loaded(nullptr);
    Baza->WczytajKonfiguracje(&loaded, "Transakcja");
    EXPECT_EQ(Params(loaded), (std::vector<std::pair<AnsiString, AnsiString>>{{"A", "1"}}));
    TMConfig tooLong(nullptr);
    Add(tooLong, "Dlugi", AnsiString(256, 'x'));
    EXPECT_THROW(Baza->ZapiszKonfiguracje(&tooLong, "Transakcja"), EKLVExceptionBase);
}

// The statements of the system that are known so far, each run as written.
TEST_P(RetailStandInsTest, TheSystemsStatementsRunOnTheEngine) {
    const char* const queries[] = {
        "select D.DokId, (select top 1 Tekst from TekstDok T where T.DokId = D.DokId and T.Znaczenie = 16) as IdObcy "
        "from Dok D where D.TypDok = 49 and D.Opcja2 = 1 and D.Param1 = 0",
        "select * from Zasob where Tabela = 1151",
        "select Stawka from Vat",
        "select WalId, Kod, Nazwa, Kurs from Waluta where Aktywny <> 0 order by WalId",
        "select max(FormaPlat) as FormaPlat from FormaPlatnosci",
        "select S.NrSklepu, ST.TowId, Sum(SI.StanMag) as StanMag,  sum(SI.StanMin) as StanMin, sum(SI.StanMax) as "
        "StanMax, sum(SI.RezerwacjaMag) as RezerwacjaMag \r\nfrom SklepTowar ST, SklepIstw SI, Sklep S, Towar T where "
        "\r\nST.SklepTowId = SI.SklepTowId and ST.SklepId = SI.SklepId \r\nand ST.SklepId = S.SklepId and T.TowId = "
        "ST.TowId\r\n and ( \r\n ST.Zmiana >= '2026/03/01 00:00:00' \r\n or T.Zmiana >= '2026/03/01 00:00:00' ) \r\n"
        " group by S.NrSklepu, ST.TowId \r\n order by S.NrSklepu, ST.TowId \r\n",
        "select top 1 SklepId from Sklep S, Kontrahent K where S.SklepId = K.KontrId and S.NrSeryjny = 'KLV-DEMO-0001' "
        "and K.Aktywny <> 0",
        "select KontrId, NIP, EMail, Nazwa, Miasto, Aktywny, (select top 1 Tekst from KontrOpis O where O.KontrId = "
        "K.KontrId and O.Znaczenie = 78) as ExId from Kontrahent K",
        "select isnull(max(TowId), 0) as M from Towar with (nolock)",
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(One(sql));
    }
    EXPECT_EQ(One("select top 1 SklepId from Sklep S, Kontrahent K where S.SklepId = K.KontrId and S.NrSeryjny = "
                  "'KLV-DEMO-0001' and K.Aktywny <> 0"),
              "1");
    // The slash date compares as a date on both engines.
    EXPECT_EQ(One("select count(*) from Towar where Zmiana >= '2026/12/01 00:00:00'"), "0");
    EXPECT_NE(One("select count(*) from Towar where Zmiana >= '2026/01/02 00:00:00'"), "0");
    Baza->StartTransakcji();
    EXPECT_NO_THROW(Baza->ExecSQL("update Dok set Param1 = 5001, Zmiana = getdate() where DokId = 1"));
    EXPECT_NO_THROW(Baza->ExecSQL("delete from Zasob where Tabela = 1151"));
    EXPECT_NO_THROW(Baza->ExecSQL("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1151, 0, '2', 'przelew;3')"));
    EXPECT_NO_THROW(
        Baza->ExecSQL("insert into TekstPoz(DokId, Kolejnosc, Znaczenie, Tekst) values (\r\n1, 1, 70, '12')"));
    Baza->WycofTransakcji();
    EXPECT_EQ(One("select Param1 from Dok where DokId = 1"), "0");
}

TEST_P(RetailStandInsTest, ACustomersDescriptionsPersonsAddressAndShopAreItsOwnOnEveryRead) {
    for (const char* tabela : {"KontrOpis", "KontrOsoba", "KontrAdres"})
        Baza->ExecSQL(AnsiString("delete from ") + tabela + " where KontrId in (11, 12)");
    Baza->ExecSQL("delete from Sklep where SklepId in (11, 12)");
    // Persons stored out of their order; a description of another number
    // than 0 is no description of the customer.
    Baza->ExecSQL("insert into KontrOsoba (KontrId, Nr, Nazwisko) values (11, 2, 'Druga'), (11, 1, 'Pierwsza')");
    Baza->ExecSQL(
        "insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (11, 5, 0, 'opis'), (11, 6, 1, 'inny')");
    Baza->ExecSQL(
        Ansi("insert into KontrAdres (KontrId, Nr, Pole, Tekst) values (11, 0, 2, 'Polna'), (11, 1, 2, 'Leśna')"));
    Baza->ExecSQL("insert into KontrOsoba (KontrId, Nr, Nazwisko) values (12, 1, 'Trzecia')");
    Baza->ExecSQL("insert into Sklep (SklepId, NrSklepu, NrSeryjny) values (12, 7, 'SN-7')");
    TDmKLVKontrahent k(nullptr, Wykazy.get());
    const auto sprawdz11 = [&] {
        ASSERT_EQ(k.GetIloscOsob(), 2);
        EXPECT_EQ(k.GetOsoby(0), "Pierwsza");
        EXPECT_EQ(k.GetOsoby(1), "Druga");
        EXPECT_EQ(k.GetOpisy(5), "opis");
        EXPECT_EQ(k.GetOpisy(6), "");
        EXPECT_EQ(k.GetPoleAdresu(0, 2), "Polna");
        EXPECT_EQ(k.GetPoleAdresu(1, 2), Ansi("Leśna"));
        EXPECT_EQ(k.GetNrSklepu(), -1);
        EXPECT_EQ(k.GetNrSeryjnySklepu(), "");
    };
    k.Odczytaj(11);
    sprawdz11();
    // The same module reads the next customer: nothing of the last one stays.
    k.Odczytaj(12);
    ASSERT_EQ(k.GetIloscOsob(), 1);
    EXPECT_EQ(k.GetOsoby(0), "Trzecia");
    EXPECT_EQ(k.GetOpisy(5), "");
    EXPECT_EQ(k.GetPoleAdresu(0, 2), "");
    EXPECT_EQ(k.GetNrSklepu(), 7);
    EXPECT_EQ(k.GetNrSeryjnySklepu(), "SN-7");
    k.Odczytaj(11);
    sprawdz11();
}

TEST_P(RetailStandInsTest, APassAnswersTheWarehousePricesAsTheyWereWhenItBeganAndOnlyWhileItLasts) {
    // Warehouse 77 of the goods 1 to 300 (more than one statement's list)
    // but 7, priced by their id; goods 8 has its only row in warehouse 78.
    Baza->ExecSQL("delete from Istw where MagId in (77, 78)");
    AnsiString wiersze;
    for (int towar = 1; towar <= 300; ++towar)
        if (towar != 7 && towar != 8)
            wiersze += (wiersze.empty() ? "(" : ", (") + IntToStr(towar) + ", 77, " + IntToStr(towar) + ".25)";
    Baza->ExecSQL("insert into Istw (TowId, MagId, CenaMag) values " + wiersze);
    Baza->ExecSQL("update Istw set CenaMag = null where MagId = 77 and TowId = 6");
    Baza->ExecSQL("insert into Istw (TowId, MagId, CenaMag) values (8, 78, 99)");
    TDmKLVDokument dok(nullptr, Wykazy.get());
    dok.OtworzNowy();
    dok.SetMagId(77);
    TDmKLVPozycjeDok& pozycje = *dok.GetPozycje();
    for (int towar = 300; towar >= 1; --towar) pozycje.Dodaj(towar);
    pozycje.Dodaj(5);
    pozycje.Dodaj(9);
    pozycje.SetCenaMag(42);  // a position that carries its own price
    const auto cena = [&](int AIndeks) {
        pozycje.SetIndeks(AIndeks);
        return pozycje.GetCenaMag();
    };
    const int ostatnia = pozycje.GetIloscPozycji() - 1;  // goods 9 at 42
    const auto wCzasiePrzebiegu = [&] {
        for (int i = 0; i < 300; ++i) {
            const int towar = 300 - i;
            const double oczekiwana = towar == 7 || towar == 8 || towar == 6 ? 0 : towar + 0.25;
            ASSERT_DOUBLE_EQ(cena(i), oczekiwana) << "goods " << towar;
        }
        EXPECT_DOUBLE_EQ(cena(ostatnia - 1), 5.25);
        EXPECT_DOUBLE_EQ(cena(ostatnia), 42);
    };
    std::optional<TDmKLVPozycjeDok> kopia;
    {
        const TDmKLVPozycjeDok::TCenyMagPrzebiegu przebieg(pozycje);
        Baza->ExecSQL("update Istw set CenaMag = 1000 where MagId = 77 and TowId = 5");
        Baza->ExecSQL("insert into Istw (TowId, MagId, CenaMag) values (7, 77, 70)");
        wCzasiePrzebiegu();
        kopia.emplace(pozycje);
        // Goods the pass did not read and another warehouse are read anew.
        pozycje.SetIndeks(0);
        pozycje.Biezaca().TowId = 400;
        Baza->ExecSQL("insert into Istw (TowId, MagId, CenaMag) values (400, 77, 4)");
        EXPECT_DOUBLE_EQ(cena(0), 4);
        pozycje.Biezaca().TowId = 300;
        dok.SetMagId(78);
        pozycje.SetIndeks(300 - 8);
        EXPECT_DOUBLE_EQ(pozycje.GetCenaMag(), 99);
        dok.SetMagId(77);
    }
    // Over: the positions and the copy made meanwhile see today's prices.
    pozycje.SetIndeks(300 - 5);
    EXPECT_DOUBLE_EQ(pozycje.GetCenaMag(), 1000);
    kopia->SetIndeks(300 - 7);
    EXPECT_DOUBLE_EQ(kopia->GetCenaMag(), 70);
    Baza->ExecSQL("delete from Istw where MagId in (77, 78)");
}

TEST_P(RetailStandInsTest, HubAndModulesReadTheDatabase) {
    Wykazy->WczytajKonfiguracje();
    EXPECT_EQ(Wykazy->Parametr(105, true)->GetAsInteger(), 0);
    EXPECT_EQ(Wykazy->Parametr(9999, true)->GetValue(), "");
    EXPECT_THROW(Wykazy->Parametr(9998, false), EKLVExceptionBase);
    EXPECT_FALSE(TDmKLVWDWykazy::SprawdzWBazieCzyZmienionoKonfiguracje(Baza.get(), Now()));
    EXPECT_TRUE(TDmKLVWDWykazy::SprawdzWBazieCzyZmienionoKonfiguracje(Baza.get(), EncodeDate(2025, 1, 1)));

    TDmKLVKontrahent shop(nullptr, Wykazy.get());
    shop.UstawJakDlaSklepu(-1, -1, -1);
    EXPECT_EQ(shop.GetNrSklepu(), 1);
    EXPECT_EQ(shop.GetNazwa(), "Sklep Demo");
    TDmKLVKontrahent customer(nullptr, Wykazy.get());
    customer.Odczytaj(11);
    EXPECT_EQ(customer.GetNazwa(), Ansi("Klient 10 \"Żak\" sp. z o.o."));
    EXPECT_EQ(customer.GetNrSklepu(), -1);
    EXPECT_THROW(customer.Odczytaj(999999), EKLVExceptionBase);

    TKLVZamowienieOdbiorcyUtils::ZapiszKonfiguracjeKoduWlasnegoFeldgate(Wykazy.get(), 7, true, 13, 20);
    int meaning = 0, length = 0, prefix = 0;
    bool on = false;
    TKLVZamowienieOdbiorcyUtils::OdczytajKonfiguracjeKoduWlasnegoFeldgate(Wykazy.get(), meaning, on, length, prefix);
    EXPECT_EQ(meaning, 7);
    EXPECT_TRUE(on);
    EXPECT_EQ(length, 13);
    EXPECT_EQ(prefix, 20);

    TKLVFormyPlatnosci forms(Wykazy.get());
    forms.OdczytajZBazy();
    EXPECT_EQ(forms.GetIlosc(), 3);
    EXPECT_EQ(forms.GetMaxId(), 2);
    ASSERT_NE(forms.ZnajdzPoNazwie("PRZELEW"), nullptr);
    EXPECT_EQ(forms.ZnajdzPoNazwie("PRZELEW")->Id, 1);

    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TKLVBuforTowarow* buffer = Wykazy->GetBuforTowarow();
    EXPECT_EQ(buffer->GetIlosc(), 300);
    buffer->ZablokujNaTowarze(42);
    EXPECT_EQ(buffer->PoleKod()->GetAsString(), "T000042");
    buffer->Odblokuj();
    EXPECT_THROW(buffer->ZablokujNaTowarze(100000), EKLVExceptionBase);
    buffer->Odblokuj();
    Baza->ExecSQL("update Towar set Kod = 'ZMIENIONY', Zmiana = getdate() where TowId = 42");
    Wykazy->WczytajZmienioneTowaryDoBufora(false);
    EXPECT_EQ(buffer->GetIlosc(), 300);
    ASSERT_TRUE(buffer->UstawSieNaTowarze(42));
    EXPECT_EQ(buffer->PoleKod()->GetAsString(), "ZMIENIONY");
    Baza->ExecSQL("update Towar set Kod = 'T000042' where TowId = 42");
}

// Every goods of the database as the buffer answers it, set against the
// goods table read directly: a null number or time reads 0 and a null text empty,
// everything else as stored; the lowest-prices text holds the four lowest
// prices. Returns the differences found (at most a few).
std::vector<std::string> BufferDifferences(TKLVBazaDanych* ABaza, TKLVBuforTowarow* ABuffer) {
    TKMQuery q(nullptr);
    ABaza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select TowId, Kod, Nazwa, JmId, VatId, GrupaId, TypTowaru, Aktywny, Zmiana, Skrot, Indeks1, Indeks2, CKU, "
        "KodCN, KodSklepu, Opis1, Opis2, Opis3, Opis4, IleWZgrzewce, NajnizszaCenaDet, NajnizszaCenaHurt, "
        "NajnizszaCenaDod, NajnizszaCenaNoc, CenaEw, CenaHurt, CenaDod, CenaNoc from Towar order by TowId");
    q.Open();
    std::vector<std::string> out;
    auto Differ = [&](int AId, const AnsiString& AName, const std::string& AWhat) {
        if (out.size() < 5) out.push_back("goods " + std::to_string(AId) + ", " + AName + ": " + AWhat);
    };
    int rows = 0;
    for (; !q.GetEof(); q.Next(), ++rows) {
        const int id = q.FieldByName("TowId")->GetAsInteger();
        if (!ABuffer->UstawSieNaTowarze(id)) {
            Differ(id, "TowId", "not in the buffer");
            continue;
        }
        for (int i = 0; i < q.GetFields()->Count(); ++i) {
            const TMField* stored = q.GetFields()->GetFields(i);
            const TMField* held = ABuffer->Pole(stored->GetFieldName());
            const bool none = stored->GetIsNull();
            if (held->GetIsNull()) Differ(id, stored->GetFieldName(), "null");
            switch (held->GetDataType()) {
                case mftInteger:
                    if (held->GetAsInteger() != (none ? 0 : stored->GetAsInteger()))
                        Differ(id, stored->GetFieldName(), held->GetAsString());
                    break;
                case mftFloat:
                    if (held->GetAsFloat() != (none ? 0 : stored->GetAsFloat()))
                        Differ(id, stored->GetFieldName(), held->GetAsString());
                    break;
                case mftDateTime:
                    if (held->GetAsDateTime() != (none ? 0 : stored->GetAsDateTime()))
                        Differ(id, stored->GetFieldName(), held->GetAsString());
                    break;
                default:
                    if (held->GetAsString() != (none ? AnsiString() : stored->GetAsString()))
                        Differ(id, stored->GetFieldName(), held->GetAsString());
                    break;
            }
        }
        long double lowest[4];
        TKLVBuforTowarow::DekodujTekstNajnizszychCenSp(ABuffer->Pole("NajnizszeCeny")->GetAsString(), lowest);
        const char* names[4] = {"NajnizszaCenaDet", "NajnizszaCenaHurt", "NajnizszaCenaDod", "NajnizszaCenaNoc"};
        for (int c = 0; c < 4; ++c) {
            const TMField* stored = q.FieldByName(names[c]);
            if (static_cast<double>(lowest[c]) != (stored->GetIsNull() ? 0 : stored->GetAsFloat()))
                Differ(id, "NajnizszeCeny", ABuffer->Pole("NajnizszeCeny")->GetAsString());
        }
    }
    if (rows != ABuffer->GetIlosc())
        out.push_back(std::to_string(rows) + " goods, the buffer holds " + std::to_string(ABuffer->GetIlosc()));
    return out;
}

// Two goods of the test's own, one with nothing but its code, one with a
// value in every kind of column, swap what they hold between a full load and
// a refresh: the buffer answers as the table on both.
TEST_P(RetailStandInsTest, TheBufferHoldsEveryGoodsAsTheTableHasIt) {
    struct TGoods {
        ~TGoods() { Baza->ExecSQL("delete from Towar where TowId in (900001, 900002)"); }
        TKLVBazaDanych* Baza;
    } remove{Baza.get()};
    Baza->ExecSQL("delete from Towar where TowId in (900001, 900002)");
    Baza->ExecSQL("insert into Towar (TowId, Kod, Zmiana) values (900001, 'N1', getdate())");
    Baza->ExecSQL(
        Ansi("insert into Towar (TowId, Kod, Nazwa, JmId, GrupaId, Skrot, Opis4, IleWZgrzewce, CenaDod, "
             "NajnizszaCenaDet, NajnizszaCenaHurt, NajnizszaCenaDod, NajnizszaCenaNoc, Zmiana) values "
             "(900002, '', 'Żółw łódź', 3, 0, 'ŻÓŁW', ' ', 2.5, 0.30000000000000004, 1e-7, "
             "123456789.125, -0.5, 100, getdate())"));
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TKLVBuforTowarow* buffer = Wykazy->GetBuforTowarow();
    EXPECT_EQ(BufferDifferences(Baza.get(), buffer), std::vector<std::string>());

    Baza->ExecSQL(
        Ansi("update Towar set Nazwa = 'Ą', JmId = 2, Skrot = 'x', CenaDod = 1.5, "
             "NajnizszaCenaHurt = 7, Zmiana = getdate() where TowId = 900001"));
    Baza->ExecSQL(
        "update Towar set Kod = null, Nazwa = null, JmId = null, Skrot = null, CenaDod = null, "
        "NajnizszaCenaDet = null, NajnizszaCenaNoc = null, Zmiana = getdate() where TowId = 900002");
    Wykazy->WczytajZmienioneTowaryDoBufora(false);
    EXPECT_EQ(BufferDifferences(Baza.get(), buffer), std::vector<std::string>());
}

// Another connection deletes, adds and changes goods between the refreshes
// of a loaded buffer: each refresh answers as the table does afterwards. A
// deletion leaves no change time behind, and one deletion with one addition
// keeps the table's number of goods as it was.
TEST_P(RetailStandInsTest, ARefreshSeesWhatAnotherConnectionDeletedAddedOrChanged) {
    struct TGoods {
        ~TGoods() { Baza->ExecSQL("delete from Towar where TowId between 900010 and 900019"); }
        TKLVBazaDanych* Baza;
    } remove{Baza.get()};
    Baza->ExecSQL("delete from Towar where TowId between 900010 and 900019");
    for (const char* id : {"900011", "900012", "900013"})
        Baza->ExecSQL(AnsiString("insert into Towar (TowId, Kod, Zmiana) values (") + id + ", 'K" + id +
                      "', getdate())");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TKLVBuforTowarow* buffer = Wykazy->GetBuforTowarow();
    TKLVBazaDanych other(21, "1.0", 0);
    other.PolaczBezOkna(GetParam(), "", true);

    struct TCase {
        const char* What;
        std::vector<const char*> Statements;  // run by the other connection
        std::vector<int> Held, Gone;
    };
    const TCase cases[] = {
        {"nothing changed", {}, {900011, 900012, 900013}, {}},
        {"a goods deleted", {"delete from Towar where TowId = 900011"}, {900012, 900013}, {900011}},
        {"a goods added", {"insert into Towar (TowId, Kod, Zmiana) values (900014, 'NOWY', getdate())"}, {900014}, {}},
        {"a goods changed",
         {"update Towar set Kod = 'ZMIENIONY', Zmiana = getdate() where TowId = 900012"},
         {900012},
         {}},
        {"one deleted and one added",
         {"delete from Towar where TowId = 900013",
          "insert into Towar (TowId, Kod, Zmiana) values (900015, 'ZAMIAST', getdate())"},
         {900015},
         {900013}},
        {"a goods added without a change time",
         {"insert into Towar (TowId, Kod) values (900016, 'BEZ')"},
         {900016},
         {}},
        {"a goods deleted and added again under its id",
         {"delete from Towar where TowId = 900014",
          "insert into Towar (TowId, Kod, Zmiana) values (900014, 'PONOWNIE', getdate())"},
         {900014},
         {}},
        {"every goods of the test deleted",
         {"delete from Towar where TowId between 900010 and 900019"},
         {},
         {900012, 900014, 900015, 900016}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const char* sql : c.Statements) other.ExecSQL(sql);
        Wykazy->WczytajZmienioneTowaryDoBufora(false);
        for (int id : c.Held) EXPECT_TRUE(buffer->UstawSieNaTowarze(id)) << id;
        for (int id : c.Gone) EXPECT_FALSE(buffer->UstawSieNaTowarze(id)) << id;
        EXPECT_EQ(BufferDifferences(Baza.get(), buffer), std::vector<std::string>());
    }
}

// Goods whose ids lie far from the others (below zero, beyond the number
// of goods) are found as the rest, and stay found when later goods bring
// the buffer's ids up to them.
TEST_P(RetailStandInsTest, GoodsOfAnyIdAreFoundAsTheBufferGrowsAroundThem) {
    struct TGoods {
        ~TGoods() { Baza->ExecSQL("delete from Towar where TowId = -5 or TowId between 2300 and 2600"); }
        TKLVBazaDanych* Baza;
    } remove{Baza.get()};
    Baza->ExecSQL("delete from Towar where TowId = -5 or TowId between 2300 and 2600");
    Baza->ExecSQL("insert into Towar (TowId, Kod, Zmiana) values (-5, 'UJEMNY', getdate())");
    Baza->ExecSQL("insert into Towar (TowId, Kod, Zmiana) values (2500, 'DALEKI', getdate())");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TKLVBuforTowarow* buffer = Wykazy->GetBuforTowarow();
    const int before = buffer->GetIlosc();
    for (int id : {-5, 1, 2500}) EXPECT_TRUE(buffer->UstawSieNaTowarze(id)) << id;
    for (int id : {-4, 0, 2300, 2499, 2501}) EXPECT_FALSE(buffer->UstawSieNaTowarze(id)) << id;

    for (int id = 2300; id < 2400; ++id)
        Baza->ExecSQL("insert into Towar (TowId, Kod, Zmiana) values (" + IntToStr(id) + ", 'N" + IntToStr(id) +
                      "', getdate())");
    Wykazy->WczytajZmienioneTowaryDoBufora(false);
    EXPECT_EQ(buffer->GetIlosc(), before + 100);
    for (int id : {-5, 2300, 2399, 2500}) EXPECT_TRUE(buffer->UstawSieNaTowarze(id)) << id;
    for (int id : {2400, 2499, 2501}) EXPECT_FALSE(buffer->UstawSieNaTowarze(id)) << id;
    ASSERT_TRUE(buffer->UstawSieNaTowarze(2500));
    EXPECT_EQ(buffer->PoleKod()->GetAsString(), "DALEKI");
    EXPECT_EQ(BufferDifferences(Baza.get(), buffer), std::vector<std::string>());
}

// More goods than a whole load reads in one portion: every goods item of
// each portion is held, the ones on either side of a portion's end too, and
// a field taken before a whole reload reads the goods the buffer moves onto
// after it.
TEST_P(RetailStandInsTest, AWholeLoadOfManyPortionsHoldsEveryGoodsAndKeepsItsFields) {
    struct TGoods {
        ~TGoods() { Baza->ExecSQL("delete from Towar where TowId between 1000000 and 1100000"); }
        TKLVBazaDanych* Baza;
    } remove{Baza.get()};
    Baza->ExecSQL("delete from Towar where TowId between 1000000 and 1100000");
    constexpr int ile = 20500;
    for (int od = 0; od < ile; od += 500) {
        AnsiString sql = "insert into Towar (TowId, Kod, Nazwa, Zmiana) values ";
        for (int i = od; i < od + 500 && i < ile; ++i) {
            if (i != od) sql += ", ";
            // Every tenth name the same: shared texts and own ones mixed.
            sql += "(" + IntToStr(1000000 + i) + ", 'M" + IntToStr(i) + "', '" +
                   (i % 10 ? "Nazwa " + IntToStr(i) : AnsiString("Wspólna")) + "', getdate())";
        }
        Baza->ExecSQL(Ansi(sql.c_str()));
    }
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TKLVBuforTowarow* buffer = Wykazy->GetBuforTowarow();
    TMField* kod = buffer->PoleKod();
    TMField* nazwa = buffer->PoleNazwa();
    EXPECT_EQ(BufferDifferences(Baza.get(), buffer), std::vector<std::string>());

    Baza->ExecSQL("update Towar set Kod = 'PO', Zmiana = getdate() where TowId = 1010000");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    struct TCase {
        int Id;
        const char *Kod, *Nazwa;
    };
    const TCase cases[] = {{1000000, "M0", "Wspólna"},
                           {1009999, "M9999", "Nazwa 9999"},
                           {1010000, "PO", "Wspólna"},
                           {1010001, "M10001", "Nazwa 10001"},
                           {1000000 + ile - 1, "M20499", "Nazwa 20499"}};
    for (const TCase& c : cases) {
        ASSERT_TRUE(buffer->UstawSieNaTowarze(c.Id)) << c.Id;
        EXPECT_EQ(kod->GetAsString(), c.Kod);
        EXPECT_EQ(nazwa->GetAsString(), Ansi(c.Nazwa));
    }
    EXPECT_FALSE(buffer->UstawSieNaTowarze(1000000 + ile));
    EXPECT_EQ(BufferDifferences(Baza.get(), buffer), std::vector<std::string>());
}

// The stock the buffer holds of every goods item, set against the sum of
// its warehouses' stock read by a subquery per goods item (a goods item
// with no stock rows, or only null ones, holds 0). Returns the differences.
std::vector<std::string> StockDifferences(TKLVBazaDanych* ABaza, TKLVBuforTowarow* ABuffer) {
    TKMQuery q(nullptr);
    ABaza->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(
        "select t.TowId, coalesce((select sum(i.StanMag) from Istw i where i.TowId = t.TowId), 0) as Stan "
        "from Towar t order by t.TowId");
    q.Open();
    std::vector<std::string> out;
    int rows = 0;
    for (; !q.GetEof(); q.Next(), ++rows) {
        const int id = q.FieldByName("TowId")->GetAsInteger();
        const double stock = q.FieldByName("Stan")->GetAsFloat();
        if (!ABuffer->UstawSieNaTowarze(id)) out.push_back("goods " + std::to_string(id) + " not in the buffer");
        else if (ABuffer->Pole("Stan")->GetAsFloat() != stock)
            out.push_back("goods " + std::to_string(id) + ": stock " + ABuffer->Pole("Stan")->GetAsString() +
                          ", the warehouses' sum " + std::to_string(stock));
    }
    if (rows != ABuffer->GetIlosc())
        out.push_back(std::to_string(rows) + " goods, the buffer holds " + std::to_string(ABuffer->GetIlosc()));
    return out;
}

struct TStock {
    int Id;
    double Stock;
};

// Each goods item of AStocks is in the buffer with that stock.
void ExpectStocks(TKLVBuforTowarow* ABuffer, std::initializer_list<TStock> AStocks) {
    for (const TStock& s : AStocks) {
        if (!ABuffer->UstawSieNaTowarze(s.Id)) {
            ADD_FAILURE() << s.Id << " is not in the buffer";
            continue;
        }
        EXPECT_EQ(ABuffer->Pole("Stan")->GetAsFloat(), s.Stock) << s.Id;
    }
}

// The stock over every warehouse, as a whole load and a refresh read it:
// goods with no stock row, with one whose stock is null, with one, two and
// three warehouses; then a stock changed with its goods, goods gaining and
// losing warehouses, a goods item deleted with its stock rows.
TEST_P(RetailStandInsTest, TheStockIsTheSumOfTheGoodsWarehousesOnALoadAndARefresh) {
    struct TGoods {
        ~TGoods() {
            Baza->ExecSQL("delete from Istw where TowId between 900031 and 900039");
            Baza->ExecSQL("delete from Towar where TowId between 900031 and 900039");
        }
        TKLVBazaDanych* Baza;
    } remove{Baza.get()};
    Baza->ExecSQL("delete from Istw where TowId between 900031 and 900039");
    Baza->ExecSQL("delete from Towar where TowId between 900031 and 900039");
    for (int id = 900031; id <= 900036; ++id)
        Baza->ExecSQL("insert into Towar (TowId, Kod, Zmiana) values (" + IntToStr(id) + ", 'S" + IntToStr(id) +
                      "', getdate())");
    // 900031 none; 900032 a null stock; 900033 one; 900034 two; 900035
    // three, one of them null; 900036 two that cancel out.
    Baza->ExecSQL(
        "insert into Istw (TowId, MagId, StanMag) values (900032, 1, null), (900033, 1, 2.5), (900034, 1, 4), "
        "(900034, 2, 0.25), (900035, 1, 1), (900035, 2, null), (900035, 3, 7), (900036, 1, 3), (900036, 2, -3)");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TKLVBuforTowarow* buffer = Wykazy->GetBuforTowarow();
    EXPECT_EQ(StockDifferences(Baza.get(), buffer), std::vector<std::string>());
    ExpectStocks(buffer, {{900031, 0}, {900032, 0}, {900033, 2.5}, {900034, 4.25}, {900035, 8}, {900036, 0}});

    // A fraction read after goods without stock (an integer 0 in SQLite)
    // stays a fraction.
    Baza->ExecSQL("update Istw set StanMag = 9.5 where TowId = 900033");
    Baza->ExecSQL("insert into Istw (TowId, MagId, StanMag) values (900031, 2, 5), (900033, 2, 1)");
    Baza->ExecSQL("delete from Istw where TowId = 900034 and MagId = 2");
    Baza->ExecSQL("update Towar set Zmiana = getdate() where TowId in (900031, 900033, 900034)");
    Wykazy->WczytajZmienioneTowaryDoBufora(false);
    EXPECT_EQ(StockDifferences(Baza.get(), buffer), std::vector<std::string>());
    ExpectStocks(buffer, {{900031, 5}, {900033, 10.5}, {900034, 4}, {900035, 8}});

    Baza->ExecSQL("delete from Istw where TowId = 900035");
    Baza->ExecSQL("delete from Towar where TowId = 900035");
    Wykazy->WczytajZmienioneTowaryDoBufora(false);
    EXPECT_FALSE(buffer->UstawSieNaTowarze(900035));
    EXPECT_EQ(StockDifferences(Baza.get(), buffer), std::vector<std::string>());
    EXPECT_EQ(BufferDifferences(Baza.get(), buffer), std::vector<std::string>());
}

// The goods reads (the statements over "Towar t") the link opens while it
// lives, the link's own hook still called.
class TGoodsReads {
public:
    explicit TGoodsReads(TMOdbcLink* ALink) : FLink(ALink), FNext(ALink->OnQuery) {
        FLink->OnQuery = [this](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext AContext,
                                const Exception* E) {
            if (AContext == qcBeforeOpen && AText.find(" from Towar t ") != std::string::npos) Texts.push_back(AText);
            if (FNext) FNext(L, AText, P, AContext, E);
        };
    }
    ~TGoodsReads() { FLink->OnQuery = FNext; }
    TGoodsReads(const TGoodsReads&) = delete;
    TGoodsReads& operator=(const TGoodsReads&) = delete;
    std::vector<std::string> Texts;

private:
    TMOdbcLink* FLink;
    TKMLinkQueryEvent FNext;
};

// A PostgreSQL schema of the test's own, the connection's search path while
// it lives, its tables empty copies of the public ones that the server's
// autovacuum leaves without statistics; dropped with the object.
class TScratchSchema {
public:
    TScratchSchema(TKLVBazaDanych* ABaza, const AnsiString& AName, std::initializer_list<const char*> ATables)
        : FBaza(ABaza), FName(AName) {
        FBaza->ExecSQL("drop schema if exists " + FName + " cascade");
        FBaza->ExecSQL("create schema " + FName);
        for (const char* table : ATables)
            FBaza->ExecSQL("create table " + FName + "." + table + " (like public." + table +
                           " including all) with (autovacuum_enabled = false)");
    }
    ~TScratchSchema() {
        FBaza->ExecSQL("set search_path to default");
        FBaza->ExecSQL("drop schema if exists " + FName + " cascade");
    }
    TScratchSchema(const TScratchSchema&) = delete;
    TScratchSchema& operator=(const TScratchSchema&) = delete;
    // From now until the schema goes, the tables are read from it.
    void Use() { FBaza->ExecSQL("set search_path to " + FName); }

private:
    TKLVBazaDanych* FBaza;
    AnsiString FName;
};

// On PostgreSQL, a database whose goods tables have no statistics yet (as
// after a load, a restore or a large change of the goods): the plans of the
// statements a whole load and a refresh of no changes send stay below the
// server's bound for compiling a statement to machine code with 100,000
// goods, each with its stock. The tables are fresh ones of their own schema,
// never analyzed.
TEST_P(RetailStandInsTest, TheGoodsReadsArePlannedBelowTheCompileBoundWithoutStatistics) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "a PostgreSQL planner's bound";
    std::vector<std::string> reads;
    {
        TGoodsReads recorded(Baza->GetLink());
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
        Wykazy->WczytajZmienioneTowaryDoBufora(false);
        reads = recorded.Texts;
    }
    ASSERT_EQ(reads.size(), 2u) << "one portion and one refresh";

    TScratchSchema schema(Baza.get(), "bez_statystyk",
                          {"Towar", "Istw", "Artykul", "Kontrahent", "Jednostka", "Asortyment", "Kategoria"});
    Baza->ExecSQL(
        "insert into bez_statystyk.Towar (TowId, Kod, Nazwa, JmId, VatId, ArtId, ProducentId, AsId, KatId, "
        "CenaDet, Aktywny, Zmiana) select g, 'B' || g, 'Towar ' || g, 1, 1, 1, 2, 1, 1, 10, 1, "
        "timestamp '2026-01-01' from generate_series(1, 100000) as g(i)");
    Baza->ExecSQL(
        "insert into bez_statystyk.Istw (TowId, MagId, StanMag) select g, 1, g % 50 from "
        "generate_series(1, 100000) as g(i)");
    ASSERT_EQ(One("select count(*) from pg_stats where schemaname = 'bez_statystyk'"), "0");
    schema.Use();
    const double bound = std::stod(One("select current_setting('jit_above_cost')").c_str());
    for (size_t r = 0; r < reads.size(); ++r) {
        SCOPED_TRACE(r == 0 ? "a whole load's portion" : "a refresh");
        const std::string& read = reads[r];
        std::string plan;
        TKMQuery q(nullptr);
        Baza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(AnsiString("explain ") + read);
        q.Open();
        for (; !q.GetEof(); q.Next()) plan += q.GetFields()->GetFields(0)->GetAsString() + "\n";
        const size_t cost = plan.find("..");
        ASSERT_NE(cost, std::string::npos) << plan;
        EXPECT_LT(std::stod(plan.substr(cost + 2)), bound) << plan;
        EXPECT_EQ(plan.find("JIT"), std::string::npos) << plan;
    }
}

// A whole load over goods whose ids run dense past a portion, then sparse,
// with gaps, below zero and at the top of the ids: every goods item holds
// the sum of its own warehouses' stock, those at a portion's ends too, and
// stock rows of no goods item between them are no goods item's.
TEST_P(RetailStandInsTest, AWholeLoadHoldsEachGoodsItemsOwnStockWhateverItsIds) {
    const char* const usun[] = {
        "delete from Istw where TowId = -7 or TowId between 1000000 and 1200000 or TowId = 2147483647",
        "delete from Towar where TowId = -7 or TowId between 1000000 and 1200000 or TowId = 2147483647"};
    struct TGoods {
        ~TGoods() {
            for (const char* sql : Usun) Baza->ExecSQL(sql);
        }
        TKLVBazaDanych* Baza;
        const char* const (&Usun)[2];
    } remove{Baza.get(), usun};
    for (const char* sql : usun) Baza->ExecSQL(sql);
    std::vector<int> ids = {-7, 2147483647};
    for (int i = 0; i < 12500; ++i) ids.push_back(1000000 + i);     // a full portion and a part
    for (int i = 0; i < 60; ++i) ids.push_back(1100000 + 997 * i);  // sparse
    for (size_t od = 0; od < ids.size(); od += 500) {
        AnsiString sql = "insert into Towar (TowId, Kod, Zmiana) values ";
        for (size_t i = od; i < od + 500 && i < ids.size(); ++i)
            sql += (i != od ? ", (" : "(") + IntToStr(ids[i]) + ", 'W" + IntToStr(ids[i]) + "', getdate())";
        Baza->ExecSQL(sql);
    }
    // Every goods item but each fifth has stock in one warehouse, each
    // third in a second; the far ones in both; stock rows of ids no goods
    // item has lie between them.
    Baza->ExecSQL(
        "insert into Istw (TowId, MagId, StanMag) select TowId, 1, TowId % 7 + 0.5 from Towar where (TowId = -7 or "
        "TowId between 1000000 and 1200000 or TowId = 2147483647) and TowId % 5 <> 0");
    Baza->ExecSQL(
        "insert into Istw (TowId, MagId, StanMag) select TowId, 2, 0.25 from Towar where (TowId = -7 or TowId "
        "between 1000000 and 1200000 or TowId = 2147483647) and TowId % 3 = 0");
    Baza->ExecSQL(
        "insert into Istw (TowId, MagId, StanMag) values (1012500, 1, 9), (1100001, 1, 9), (1199999, 1, 9), "
        "(-7, 2, 1), (2147483647, 2, 1)");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TKLVBuforTowarow* buffer = Wykazy->GetBuforTowarow();
    EXPECT_EQ(StockDifferences(Baza.get(), buffer), std::vector<std::string>());
    // The ends of the first portion, the last of the dense goods, a sparse
    // one, the lowest and the highest id.
    ExpectStocks(buffer, {{-7, 1.5},
                          {1009999, 4.5},
                          {1010000, 0},
                          {1010001, 6.75},
                          {1012499, 5.5},
                          {1100000 + 997 * 59, 1.5},
                          {2147483647, 2.5}});
    for (int id : {1012500, 1100001, 1199999}) EXPECT_FALSE(buffer->UstawSieNaTowarze(id)) << id;
}

// On PostgreSQL, with fresh statistics and without any: the stock rows that
// the statements of a whole load read add up to the stock table once, where
// a portion that read every stock row read the table once a portion; and no
// goods item of a portion is joined to every other one's stock. Shown by the
// server's own count of the rows each plan touched, on tables of their own.
TEST_P(RetailStandInsTest, AWholeLoadReadsTheStockRowsOnceWithOrWithoutStatistics) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "a PostgreSQL planner's choice";
    TScratchSchema schema(
        Baza.get(), "wczytanie",
        {"Towar", "Istw", "Artykul", "Kontrahent", "Jednostka", "Asortyment", "Kategoria", "Instalacja", "Uzytkownik"});
    for (const char* table : {"Artykul", "Kontrahent", "Jednostka", "Asortyment", "Kategoria"})
        Baza->ExecSQL(AnsiString("insert into wczytanie.") + table + " select * from public." + table);
    constexpr int towarow = 30000;
    Baza->ExecSQL(
        "insert into wczytanie.Towar (TowId, Kod, Nazwa, JmId, VatId, ArtId, ProducentId, AsId, KatId, CenaDet, "
        "Aktywny, Zmiana) select g, 'W' || g, 'Towar ' || g, 1, 1, 1, 2, 1, 1, 10, 1, timestamp '2026-01-01' from "
        "generate_series(1, " +
        IntToStr(towarow) + ") as g(i)");
    Baza->ExecSQL("insert into wczytanie.Istw (TowId, MagId, StanMag) select g, m, g % 50 from generate_series(1, " +
                  IntToStr(towarow) + ") as g(i), generate_series(1, 2) as w(m)");
    const double stanow = 2.0 * towarow;

    struct TCase {
        const char* What;
        std::vector<const char*> Statements;
    };
    const TCase cases[] = {
        {"after analyze", {"analyze wczytanie.Towar", "analyze wczytanie.Istw"}},
        {"without statistics",
         {"delete from pg_statistic where starelid in ('wczytanie.Towar'::regclass, 'wczytanie.Istw'::regclass)",
          "update pg_class set reltuples = -1, relpages = 0 where oid in ('wczytanie.Towar'::regclass, "
          "'wczytanie.Istw'::regclass)"}},
    };
    schema.Use();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const char* sql : c.Statements) Baza->ExecSQL(sql);
        std::vector<std::string> load;
        {
            TGoodsReads recorded(Baza->GetLink());
            Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
            load = recorded.Texts;
        }
        ASSERT_EQ(Wykazy->GetBuforTowarow()->GetIlosc(), towarow);
        ASSERT_GE(load.size(), 3u) << "portions";
        // The rows of every stock scan (emitted and filtered out), and the
        // rows any join filtered out.
        double stock = 0, filtered = 0;
        for (const std::string& read : load) {
            TKMQuery q(nullptr);
            Baza->PowiazQuery(&q);
            q.SetForwardOnly(true);
            q.GetSQL()->SetText(AnsiString("explain (analyze, timing off, summary off) ") + read);
            q.Open();
            bool stockScan = false;
            for (; !q.GetEof(); q.Next()) {
                const std::string line = q.GetFields()->GetFields(0)->GetAsString();
                const size_t actual = line.find("(actual rows=");
                if (actual != std::string::npos) {
                    stockScan = line.find(" on istw i ") != std::string::npos;
                    const double rows = std::stod(line.substr(actual + 13));
                    const double loops = std::stod(line.substr(line.find("loops=", actual) + 6));
                    if (stockScan) stock += rows * loops;
                }
                const size_t removed = line.find("Rows Removed by ");
                if (removed == std::string::npos) continue;
                const double rows = std::stod(line.substr(line.find(':', removed) + 1));
                if (line.find("Join Filter") != std::string::npos) filtered += rows;
                else if (stockScan) stock += rows;
            }
        }
        EXPECT_LE(stock, 1.25 * stanow) << load.size() << " statements";
        // The names' tables are small: a goods item may pass over each of
        // their rows.
        EXPECT_LE(filtered, 100.0 * towarow);
    }
    EXPECT_EQ(StockDifferences(Baza.get(), Wykazy->GetBuforTowarow()), std::vector<std::string>());
}

// An infinity or NaN has no text in a statement: the save raises with a
// plain reason before a statement is sent, and nothing of the record stays.
TEST_P(RetailStandInsTest, ANumberThatIsNoneNeverReachesAStatement) {
    const double nieLiczby[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    const std::string przed = One("select count(*) from Dok");
    for (double x : nieLiczby) {
        SCOPED_TRACE(x);
        for (bool wPozycji : {false, true}) {
            Baza->StartTransakcji();
            TDmKLVDokument order(nullptr, Wykazy.get());
            order.OtworzNowy();
            order.SetTypDok(KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU);
            order.SetKontrId(2);
            if (wPozycji) {
                order.GetPozycje()->Dodaj(1);
                order.GetPozycje()->UstawJakPZ(1, x, 0, 0);
            } else {
                order.SetLiczba("Netto", x);
            }
            try {
                order.ZapiszZmiany();
                ADD_FAILURE() << "saved";
            } catch (const EKLVExceptionBase& e) {
                EXPECT_NE(AnsiToUtf8(e.GetAnsiMessage()).find("poza zakresem"), std::string::npos);
            }
            Baza->WycofTransakcji();
        }
    }
    EXPECT_EQ(One("select count(*) from Dok"), przed);
}

TEST_P(RetailStandInsTest, RecordModulesWriteAndReadBack) {
    Baza->StartTransakcji();
    TDmKLVDokument order(nullptr, Wykazy.get());
    order.OtworzNowy();
    EXPECT_TRUE(order.GetNowy());
    order.SetTypDok(KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU);
    order.SetKontrId(2);
    order.SetTekst("NrDok", Ansi("ZS/O'Hara/\\1"));
    const TDateTime when = EncodeDate(2026, 5, 4) + EncodeTime(13, 14, 15, 0);
    order.SetData("Data", when);
    order.SetLiczba("Netto", 12.5);
    order.SetTekst(KLV_ZNTX_ID_W_SKLEPIE, Ansi("sklep'1; drop table Dok"));
    order.ZapiszZmiany();
    const int id = order.GetId();
    EXPECT_GT(id, 20);
    EXPECT_FALSE(order.GetNowy());

    TDmKLVDokument read(nullptr, Wykazy.get());
    read.Odczytaj(id);
    EXPECT_EQ(read.GetTypDok(), 49);
    EXPECT_EQ(read.GetKontrId(), 2);
    EXPECT_EQ(read.GetPlatnikId(), -1);  // null
    EXPECT_EQ(read.GetNrDok(), Ansi("ZS/O'Hara/\\1"));
    EXPECT_NEAR(read.GetData("Data"), when, 1.0 / 86400);
    EXPECT_DOUBLE_EQ(read.GetLiczba("Netto"), 12.5);
    EXPECT_EQ(read.GetTekst(KLV_ZNTX_ID_W_SKLEPIE), Ansi("sklep'1; drop table Dok"));
    read.SetKontrId(3);
    read.ZapiszZmiany();
    order.Odczytaj(id);
    EXPECT_EQ(order.GetKontrId(), 3);
    EXPECT_EQ(order.GetNrDok(), Ansi("ZS/O'Hara/\\1"));
    EXPECT_THROW(order.GetTekst("NieMaPola"), EKLVExceptionBase);

    order.OdczytajKopieZeSklepu(1, 1, false);
    EXPECT_TRUE(order.GetKopiaZeSklepu());
    EXPECT_EQ(order.GetNrDok(), "ZS/1/2026");
    EXPECT_THROW(order.ZapiszZmiany(), EKLVExceptionBase);
    EXPECT_THROW(order.OdczytajKopieZeSklepu(1, 999999, false), EKLVExceptionBase);
    Baza->WycofTransakcji();

    TDmKLVTowar goods(nullptr, Wykazy.get());
    goods.Odczytaj(7);
    EXPECT_EQ(goods.GetKod(), "T000007");
    goods.OdczytajKopieZeSklepu(1, 7, false);
    EXPECT_EQ(goods.GetInt("TowId"), 7);
    TDmKLVKraj country(nullptr, Wykazy.get());
    country.Odczytaj(2);
    EXPECT_EQ(country.GetKod(), "DE");
    EXPECT_TRUE(country.GetUE());
    EXPECT_THROW(TDmKLVKraj(nullptr, Wykazy.get()).OdczytajKopieZeSklepu(1, 1, false), EKLVExceptionBase);
}

TEST_P(RetailStandInsTest, ListModulesWalkTheirRows) {
    TDmKLVListaMagazynow list(nullptr, Wykazy.get(), false);
    EXPECT_EQ(list.GetIlosc(), 0);
    EXPECT_THROW(list.GetId(), EKLVExceptionBase);
    list.WczytajZBazy();
    ASSERT_EQ(list.GetIlosc(), 2);
    EXPECT_EQ(list.GetPozycja(), 0);
    EXPECT_EQ(list.GetId(), 1);
    list.SetPozycja(1);
    EXPECT_EQ(list.GetOpis(), "Magazyn sklepu");
    EXPECT_THROW(list.SetPozycja(2), EKLVExceptionBase);
    list.UstawPoleSortowania("Nazwa");
    list.UstawSortowanieRosnace(false);
    list.WczytajZBazy();
    EXPECT_EQ(list.GetOpis(), "Magazyn sklepu");
    list.Usun();
    EXPECT_EQ(list.GetIlosc(), 1);
    EXPECT_EQ(list.GetOpis(), Ansi("Magazyn główny"));
    list.UsunWszystko();
    EXPECT_EQ(list.GetIlosc(), 0);
}

TEST_P(RetailStandInsTest, ASettledListKeepsEachDocumentWithItsRowWhenRowsGoOrCome) {
    Baza->StartTransakcji();
    std::vector<int> ids;
    for (const char* nr : {"PZ/1", "PZ/2", "PZ/3", "FR/1"}) {
        TDmKLVDokument d(nullptr, Wykazy.get());
        d.OtworzNowy();
        d.SetTypDok(2);
        d.SetNrDok(nr);
        d.ZapiszZmiany();
        ids.push_back(d.GetId());
    }
    for (int i = 0; i < 2; ++i)
        Baza->ExecSQL(
            "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, Zaplacono) "
            "values (" +
            IntToStr(ids[3]) + ", -1, " + IntToStr(i) + ", " + IntToStr(ids[i]) + ", -1, 2, " + IntToStr(10 * (i + 1)) +
            ")");
    TDmKLVDokument faktura(nullptr, Wykazy.get());
    faktura.Odczytaj(ids[3]);
    TDmKLVListaDokumentowBase& l = *faktura.GetDokumentyRozliczane();
    auto numery = [&] {
        std::vector<std::string> wynik;
        for (int i = 0; i < l.GetIlosc(); ++i) {
            l.SetPozycja(i);
            wynik.push_back(l.GetNrDok() + (l.GetNowy() ? "*" : "") + " " + TxfTools(l.GetSaldo()).ToDBField(0, 2));
        }
        return wynik;
    };
    // Each row's document read once, then a row removed and two added.
    ASSERT_EQ(l.GetIlosc(), 2);
    EXPECT_EQ(numery(), (std::vector<std::string>{"PZ/1 0", "PZ/2 0"}));
    l.SetPozycja(0);
    l.Usun();
    EXPECT_EQ(l.GetNrDok(), "PZ/2");
    EXPECT_EQ(l.WstawStary(ids[2]), 0);
    EXPECT_EQ(l.DodajStary(ids[0]), 2);
    l.UstawPole("Zaplacono", "2.5");
    l.AktualizujSaldo(100, true);
    EXPECT_EQ(l.GetPozycja(), 2);
    EXPECT_EQ(numery(), (std::vector<std::string>{"PZ/3* 100", "PZ/2 80", "PZ/1* 77.5"}));
    Baza->WycofTransakcji();
}

TEST(KLVKonwersjaTest, ConvertsBetweenTheNumberedCodeSets) {
    AnsiString text = "\xc5\xbc\xc3\xb3\xc5\x82w";  // "żółw" in UTF-8
    EXPECT_TRUE(TKLVKonwersja::KonwertujPLString(text, 7, 0));
    EXPECT_EQ(text, Ansi("żółw"));
    EXPECT_TRUE(TKLVKonwersja::KonwertujPLString(text, 0, 3));
    EXPECT_EQ(text, "zolw");
    EXPECT_FALSE(TKLVKonwersja::KonwertujPLString(text, 0, 5));
    EXPECT_EQ(text, "zolw");
}

TEST_P(RetailStandInsTest, BadConnectionsGiveClearErrors) {
    auto message = [](const std::function<void()>& AStep) {
        try {
            AStep();
        } catch (const EKLVExceptionBase& e) {
            return std::string(e.GetAnsiMessage());
        }
        return std::string("<no error>");
    };
    TKLVBazaDanych other(21, "1.0", 0);
    EXPECT_NE(message([&] { other.PolaczBezOkna("nieznana", "", true); }).find("Nieznane"), std::string::npos);
    EXPECT_NE(message([&] { other.PolaczBezOkna(GetParam(), "nikt", true); }).find(Ansi("Nieznany użytkownik")),
              std::string::npos);
    EXPECT_FALSE(other.GetPolaczenieAktywne());
    // A database without the schema.
    { auto link = OdbcTestEngines::NewConnectedLink("sqlite"); }
    WriteFile(Folder() + "/pusta.sqlite", "");
    EXPECT_NE(message([&] { other.PolaczBezOkna("pusta", "", true); }).find("schematu"), std::string::npos);
    // A password in a file others may read is refused; the message does
    // not quote it.
    chmod(ConnectionsFile().c_str(), 0644);
    const std::string refused = message([&] { other.PolaczBezOkna("postgresql", "", true); });
    EXPECT_NE(refused.find("0600"), std::string::npos);
    EXPECT_EQ(refused.find(OdbcTestEngines::Postgres().Password), std::string::npos);
    // A wrong password: the server's refusal, without the password.
    const auto& pg = OdbcTestEngines::Postgres();
    WriteFile(Folder() + "/zle.ini", "[zle]\nSilnik=postgresql\nSerwer=" + pg.Host +
                                         "\nPort=" + std::to_string(pg.Port) + "\nBaza=" + pg.Database +
                                         "\nLogin=" + pg.User + "\nHaslo=SekretneHaslo77\n");
    setenv("KELVORA_POLACZENIA", (Folder() + "/zle.ini").c_str(), 1);
    const std::string wrong = message([&] { other.PolaczBezOkna("zle", "", true); });
    EXPECT_NE(wrong.find(Ansi("Nie można połączyć")), std::string::npos) << wrong;
    EXPECT_EQ(wrong.find("SekretneHaslo77"), std::string::npos);
    // A missing file named by the environment, and a malformed one.
    setenv("KELVORA_POLACZENIA", (Folder() + "/brak.ini").c_str(), 1);
    EXPECT_NE(message([&] { other.PolaczBezOkna(GetParam(), "", true); }).find("Brak pliku"), std::string::npos);
    setenv("KELVORA_POLACZENIA", Folder().c_str(), 1);
    EXPECT_NE(message([&] { other.PolaczBezOkna(GetParam(), "", true); }).find(Ansi("nie jest zwykłym plikiem")),
              std::string::npos);
    WriteFile(Folder() + "/zly.ini", "[a]\nSilnik=oracle\n");
    setenv("KELVORA_POLACZENIA", (Folder() + "/zly.ini").c_str(), 1);
    EXPECT_NE(message([&] { other.PolaczBezOkna("a", "", true); }).find("wiersz 2"), std::string::npos);
    // A NUL would cut the password where the driver reads it.
    WriteFile(Folder() + "/nul.ini", std::string("[a]\nSilnik=sqlite\nPlik=/tmp/x\0;y\n", 33));
    setenv("KELVORA_POLACZENIA", (Folder() + "/nul.ini").c_str(), 1);
    EXPECT_NE(message([&] { other.PolaczBezOkna("a", "", true); }).find("NUL"), std::string::npos);
}

// The connect string's own characters in a value reach the driver as the
// file holds them: a PostgreSQL account whose password holds "}", ";" and
// "=", and an SQLite database whose file name holds "}", "{" and "=" (the
// SQLite driver cannot take a ";" in any form: such a name is refused).
TEST_P(RetailStandInsTest, ValuesWithTheConnectStringsOwnCharactersConnect) {
    const std::string password = "a}b;c=d{e}}f";
    std::string section;
    if (GetParam() == "postgresql") {
        const auto& pg = OdbcTestEngines::Postgres();
        OdbcTestEngines::Exec("postgresql", "drop role if exists klv_klamra");
        OdbcTestEngines::Exec("postgresql", "create role klv_klamra login password '" + password + "'");
        OdbcTestEngines::Exec("postgresql", "grant select on all tables in schema public to klv_klamra");
        section = "Silnik=postgresql\nSerwer=" + pg.Host + "\nPort=" + std::to_string(pg.Port) +
                  "\nBaza=" + pg.Database + "\nLogin=klv_klamra\nHaslo=" + password + "\n";
    } else {
        WriteFile(Folder() + "/srednik.ini", "[srednik]\nSilnik=sqlite\nPlik=" + Folder() + "/a;b.sqlite\n");
        setenv("KELVORA_POLACZENIA", (Folder() + "/srednik.ini").c_str(), 1);
        TKLVBazaDanych refused(21, "1.0", 0);
        try {
            refused.PolaczBezOkna("srednik", "", true);
            ADD_FAILURE() << "a file name with a semicolon was taken";
        } catch (const EKLVExceptionBase& e) {
            EXPECT_NE(e.GetAnsiMessage().find("\";\""), std::string::npos) << e.GetAnsiMessage();
        }
        const std::string file = Folder() + "/kopia}a{b=c.sqlite";
        std::ifstream in(OdbcTestEngines::SqliteDatabasePath(), std::ios::binary);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << in.rdbuf();
        section = "Silnik=sqlite\nPlik=" + file + "\n";
    }
    WriteFile(Folder() + "/klamry.ini", "[klamry]\n" + section);
    setenv("KELVORA_POLACZENIA", (Folder() + "/klamry.ini").c_str(), 1);
    TKLVBazaDanych other(21, "1.0", 0);
    other.PolaczBezOkna("klamry", "", true);
    EXPECT_TRUE(other.GetPolaczenieAktywne());
    EXPECT_EQ(other.NrSeryjny, "KLV-DEMO-0001");
    other.Odlacz();
    if (GetParam() == "postgresql") {
        OdbcTestEngines::Exec("postgresql", "revoke all on all tables in schema public from klv_klamra");
        OdbcTestEngines::Exec("postgresql", "drop role klv_klamra");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RetailStandInsTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& AInfo) { return AInfo.param; });

// The connection settings of a PostgreSQL server on the same machine may name
// the folder of its socket instead of a host: the session reaches the server
// through it and reads what it reads over TCP.
class RetailSocketFolderTest : public RetailStandInsTest {};

TEST_P(RetailSocketFolderTest, AServerNamedByItsSocketFolderConnects) {
    const auto& pg = OdbcTestEngines::Postgres();
    WriteFile(Folder() + "/gniazdo.ini", "[gniazdo]\nSilnik=postgresql\nSerwer=" + pg.SocketDir +
                                             "\nPort=" + std::to_string(pg.Port) + "\nBaza=" + pg.Database +
                                             "\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n");
    setenv("KELVORA_POLACZENIA", (Folder() + "/gniazdo.ini").c_str(), 1);
    TKLVBazaDanych local(21, "1.0", 0);
    local.PolaczBezOkna("gniazdo", "", true);
    EXPECT_TRUE(local.GetPolaczenieAktywne());
    EXPECT_EQ(local.NrSeryjny, "KLV-DEMO-0001");
    TKMQuery q(nullptr);
    local.PowiazQuery(&q);
    q.GetSQL()->SetText("select coalesce(inet_server_addr()::text, 'socket') as Droga");
    q.Open();
    EXPECT_EQ(q.GetFields()->GetFields(0)->GetAsString(), "socket") << "the session came over TCP";
    q.Close();
    local.Odlacz();
}

INSTANTIATE_TEST_SUITE_P(Engines, RetailSocketFolderTest, testing::Values(std::string("postgresql")),
                         [](const testing::TestParamInfo<std::string>& AInfo) { return AInfo.param; });

TEST(RetailConnectionsFileTest, ANewUserGetsTheDemoConnection) {
    const std::string home = Folder() + "/nowy";
    mkdir(home.c_str(), 0700);
    unsetenv("KELVORA_POLACZENIA");
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    EXPECT_EQ(TKLVBazaDanych::WczytajDomyslnePolaczenie(), "Demo");
    std::ifstream in(home + "/config/kelvora/polaczenia.ini");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Plik=" + home + "/data/kelvora/demo.sqlite"), std::string::npos) << text;
    struct stat info {};
    ASSERT_EQ(stat((home + "/config/kelvora/polaczenia.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    TKLVBazaDanych baza(21, "1.0", 0);
    try {
        baza.PolaczBezOkna("Demo", "", true);
        ADD_FAILURE() << "connected to a demo database that does not exist";
    } catch (const EKLVExceptionBase& e) {
        EXPECT_NE(e.GetAnsiMessage().find("klvretail-demo"), std::string::npos);
    }
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace

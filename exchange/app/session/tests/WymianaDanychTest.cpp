// The data-exchange session on a retail database: connect and set-up, the
// shop-id update of older orders, automatic order realization, the lock of
// the exchange folder, reconnection, the page visit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/TKLVBlokadaWymiany.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/import/SklIntImporter.h"
#include "outside/business/TKLVRealizacjaZamowieniaOdb.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "platform/testsupport/TZapisLogu.h"

namespace {

class Sesja : public ::testing::TestWithParam<std::string>, protected testsupport::TZapisLogu {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        // A local exchange folder.
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = FFolder.Sciezka();
        k.KatStanow = FFolder.Sciezka();
        k.KatImportu = FFolder.Sciezka();
        k.NazwaPolacznia = "Test";
        k.Uzytkownik = "admin";
        Konfiguruj(k);
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
    }
    virtual void Konfiguruj(SkIntKLVKonfig&) {}

    std::unique_ptr<WymianaDanych> Polaczona() {
        auto s = std::make_unique<WymianaDanych>([this] { ++Odwiedziny; });
        s->UstawLog([this](const AnsiString& t, int p, bool pokaz) {
            EXPECT_TRUE(pokaz);
            Log.push_back({AnsiToUtf8(t), p});
        });
        EXPECT_TRUE(s->Polacz("test", "Test", "admin"));
        return s;
    }
    int Param1(int dokId) const {
        auto w = Baza->Zapytaj("select Param1 from Dok where DokId = " + std::to_string(dokId));
        return w.empty() || !w[0][0] ? -99 : std::stoi(*w[0][0]);
    }
    AnsiString Tekst29(int dokId) const {
        auto w = Baza->Zapytaj("select Tekst from TekstDok where Znaczenie = 29 and DokId = " + std::to_string(dokId));
        return w.empty() || !w[0][0] ? AnsiString() : *w[0][0];
    }
    // A waiting web-shop order with one position of goods 1 (or of AGoods);
    // its shop order id is its own id, as each shop order has its own.
    void Zamowienie(int id, int towId = 1, const char* opcja1 = "6") {
        Baza->Wykonaj("insert into Dok (DokId, TypDok, NrDok, KontrId, Opcja1, Opcja2, Param1, Aktywny) values (" +
                      std::to_string(id) + ", 49, 'ZS/" + std::to_string(id) + "', 2, " + opcja1 + ", 1, " +
                      std::to_string(id) + ", 1)");
        Baza->Wykonaj(
            "insert into PozDok (DokId, Kolejnosc, TowId, IloscPlus, IloscMinus, IleWZgrzewce, Cena, VatId) "
            "values (" +
            std::to_string(id) + ", 1, " + std::to_string(towId) + ", 2, 0, 1, 9.5, 1)");
    }
    void Tekst(int id, int znaczenie, const std::string& tekst) {
        Baza->Wykonaj("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + std::to_string(id) + ", " +
                      std::to_string(znaczenie) + ", '" + tekst + "')");
    }

    // A closed connection's backend ends after the client has gone, so its
    // advisory lock outlives the close by a moment; a service would take the
    // lock at its next cycle, the test waits for that moment.
    void CzekajAzSerwerZwolniBlokade() const {
        if (Baza->Silnik() != TKLVSilnik::Postgresql) return;
        const AnsiString trzymana =
            "select count(*) from pg_locks where locktype = 'advisory' and granted and classid = 1263294022 and "
            "objid = 1 and database = (select oid from pg_database where datname = current_database())";
        while (Baza->Zapytaj(trzymana).at(0).at(0).value_or("0") != "0") usleep(10000);
    }

    TFolderTestu FFolder;
    std::unique_ptr<TBazaTestu> Baza;
    int Odwiedziny = 0;
};

}  // namespace

TEST_P(Sesja, NothingIsLoggedOrRunBeforeTheSetUp) {
    WymianaDanych s(nullptr);
    s.Komunikat("cisza", 2);  // logging is off: nothing to deliver to
    EXPECT_FALSE(s.LogWlaczony);
    EXPECT_FALSE(s.WykonajEksport());
    EXPECT_FALSE(s.WykonajImport());
    auto p = Polaczona();
    EXPECT_FALSE(p->WykonajEksport());  // connected, not set up
    EXPECT_TRUE(Zalogowano("Połączono z bazą: Test", 2));
    EXPECT_TRUE(Zalogowano("Wczytano konfigurację z bazy", 2));
    EXPECT_EQ(p->Konfiguracja->NazwaPolacznia, "Test");
    EXPECT_EQ(p->Konfiguracja->Uzytkownik, "admin");
    EXPECT_EQ(p->Konfiguracja->KatExportu, FFolder.Sciezka());
}

TEST_P(Sesja, SetUpBuildsTheDefinitionsAndFillsTheShopIdsOfOlderOrders) {
    const struct {
        int Id;
        const char* IdObcy;
        int Param1;
    } zamowienia[] = {{101, "345", 345}, {102, "12A", 0}, {103, " 12", 0}, {104, "-7", 0}};
    for (const auto& z : zamowienia) {
        Baza->Wykonaj("insert into Dok (DokId, TypDok, NrDok, Opcja1, Opcja2, Param1, Aktywny) values (" +
                      std::to_string(z.Id) + ", 49, 'Z', 0, 1, 0, 1)");
        Tekst(z.Id, 16, z.IdObcy);
    }
    auto s = Polaczona();
    ASSERT_TRUE(s->Inicjuj());
    ASSERT_NE(s->Eksporter, nullptr);
    EXPECT_GT(s->DefinicjeWykazow->IloscElementow(), 1);
    EXPECT_GT(s->DefinicjePotwierdzen->IloscElementow(), 1);
    EXPECT_FALSE(s->NazwaWezlaDostawy.empty());
    EXPECT_FALSE(s->NazwaWezlaFaktury.empty());
    for (const auto& z : zamowienia) EXPECT_EQ(Param1(z.Id), z.Param1) << z.IdObcy;
    EXPECT_TRUE(Zalogowano("Przeprowadzam aktualizację Param1 w zamówieniach. Do aktualizacji: 4", 2));
    EXPECT_TRUE(Zalogowano("Inicjalizacja wysyłki dokumentów PDF na Email", 3));
}

TEST_P(Sesja, TheImportRunsTheImporterThatFindsNoOrderFile) {
    auto s = Polaczona();
    s->Inicjuj();
    ASSERT_NE(s->Importer, nullptr);
    EXPECT_EQ(s->Importer->NazwaDanychDostawy, s->NazwaWezlaDostawy);
    EXPECT_TRUE(s->WykonajImport());
    EXPECT_TRUE(Zalogowano("Nie znaleziono nowych plików do importu", 4));
}

// The lock belongs to what two services would share: the folder by its real
// path, whatever path names it, and the database, whatever connection name
// reaches it.
TEST_P(Sesja, AnotherHolderOfTheFolderOrTheDatabaseKeepsTheRunFromStarting) {
    TFolderTestu inny;
    const std::string przezLink = inny.Plik("ten-sam");
    ASSERT_EQ(symlink(FFolder.Sciezka().c_str(), przezLink.c_str()), 0);
    struct TPrzypadek {
        const char* Nazwa;
        std::vector<AnsiString> Foldery;
        bool Baza;
    };
    const std::vector<TPrzypadek> przypadki = {
        {"the folder through a link", {przezLink}, false},
        {"the database from another folder", {inny.Sciezka()}, true},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        CzekajAzSerwerZwolniBlokade();  // the last case's session has gone
        auto s = Polaczona();
        s->Inicjuj();
        Log.clear();
        {
            TKLVBlokadaWymiany drugi;  // as a second service would hold it
            ASSERT_TRUE(drugi.Zablokuj(p.Foldery, p.Baza ? Baza->Baza.get() : nullptr)) << AnsiToUtf8(drugi.Blad());
            EXPECT_FALSE(s->WykonajEksport());
            EXPECT_FALSE(s->WykonajImport());
            EXPECT_EQ(
                std::count_if(Log.begin(), Log.end(),
                              [](const auto& w) { return w.Tekst.find("wykonuje inny proces") != std::string::npos; }),
                1)
                << CalyLog();
            EXPECT_FALSE(Zalogowano("Rozpoczynam eksport"));
            if (p.Baza) {
                Baza->Baza->Odlacz();  // the server drops the lock with the connection
                CzekajAzSerwerZwolniBlokade();
            }
        }
        EXPECT_TRUE(s->WykonajEksport());
        EXPECT_TRUE(Zalogowano("przejmuje"));
        EXPECT_TRUE(Zalogowano("Rozpoczynam eksport"));
        if (p.Baza) Baza->Baza->PolaczBezOkna("Test", "", true);
    }
    // The session keeps what it took: a second service stays idle while the
    // first one lives.
    CzekajAzSerwerZwolniBlokade();
    auto s = Polaczona();
    s->Inicjuj();
    ASSERT_TRUE(s->WykonajImport());
    TKLVBlokadaWymiany drugi;
    EXPECT_FALSE(drugi.Zablokuj({przezLink}, nullptr));
    EXPECT_FALSE(drugi.Zablokuj({inny.Sciezka()}, Baza->Baza.get()));
    EXPECT_NE(AnsiToUtf8(drugi.Blad()).find("na bazie"), std::string::npos) << AnsiToUtf8(drugi.Blad());
    s.reset();
    CzekajAzSerwerZwolniBlokade();
    EXPECT_TRUE(drugi.Zablokuj({przezLink}, Baza->Baza.get())) << AnsiToUtf8(drugi.Blad());
}

// A lock file that cannot be made is a folder the service may not write,
// not another service at work: said once, as a failure. (A folder in the
// lock file's place fails the same way for root, whom no right stops.)
TEST_P(Sesja, AFolderWhoseLockFileCannotBeMadeIsAFailureNotAnotherHolder) {
    auto s = Polaczona();
    s->Inicjuj();
    ASSERT_EQ(mkdir(TKLVBlokadaWymiany::PlikBlokadyFolderu(Utf8ToAnsi(FFolder.Sciezka())).c_str(), 0700), 0);
    Log.clear();
    EXPECT_FALSE(s->WykonajEksport());
    EXPECT_FALSE(s->WykonajImport());
    const auto bledy = std::count_if(Log.begin(), Log.end(), [](const auto& w) {
        return w.Poziom == 0 && w.Tekst.find("Nie mo\xC5\xBCna zapisywa\xC4\x87 w katalogu ") != std::string::npos;
    });
    EXPECT_EQ(bledy, 1) << CalyLog();
    EXPECT_FALSE(Zalogowano("wykonuje inny proces")) << CalyLog();
    EXPECT_FALSE(Zalogowano("czeka")) << CalyLog();
}

TEST_P(Sesja, AnExportThatFindsNothingNewVisitsNoPage) {
    auto s = Polaczona();
    s->Konfiguracja->OdwiedzStrone = true;
    s->Konfiguracja->Strona = "http://127.0.0.1:9/";
    s->Inicjuj();
    s->WykonajEksport();
    const int poPierwszym = Odwiedziny;
    EXPECT_TRUE(s->WykonajEksport());  // nothing changed since the first run
    EXPECT_EQ(Odwiedziny, poPierwszym);
}

TEST_P(Sesja, WithDisconnectingSetAnUnreachableDatabaseMakesTheRunReturnFalse) {
    auto s = Polaczona();
    s->Inicjuj();
    s->Konfiguracja->Rozlaczaj = true;
    s->Rozlacz();
    EXPECT_TRUE(Zalogowano("Rozłączono z bazą", 2));
    s->Konfiguracja->NazwaPolacznia = "Nieznana";
    EXPECT_FALSE(s->WykonajEksport());
    EXPECT_TRUE(Zalogowano("Nie udało się połączyć z bazą: ", 0));
    s->Konfiguracja->NazwaPolacznia = "Test";
    Log.clear();
    EXPECT_TRUE(s->WykonajEksport());
    EXPECT_TRUE(Zalogowano("Połączono z bazą: Test", 2));
    EXPECT_TRUE(Zalogowano("Rozłączono z bazą", 2));
}

TEST_P(Sesja, AutomaticRealizationByMode) {
    // 201: plain; 202: asks for automatic realization; 203: realized before;
    // 204: text 29 present but empty; 205: unknown goods; 206: not waiting
    // (Opcja1 0); 207: an order of an external service.
    Zamowienie(201);
    Zamowienie(202);
    Tekst(202, 281, "1");
    Zamowienie(203);
    Tekst(203, 29, "77");
    Zamowienie(204);
    Tekst(204, 29, "");
    Zamowienie(205, 999);
    Zamowienie(206, 1, "0");
    Zamowienie(207);
    Tekst(207, KLV_ZNTX_ID_ZAMOWIENIA_W_SERWISIE_AUKCYJNYM, "A-5001");
    // The web shop's own order id marks no external service: 208 is realised.
    Zamowienie(208);
    Tekst(208, 16, "5001");
    struct {
        int Tryb;
        std::vector<int> Zrealizowane;
        bool Brakujacy;
    } tryby[] = {{0, {}, false}, {2, {202}, false}, {1, {201, 204, 208}, true}};
    for (const auto& t : tryby) {
        SCOPED_TRACE(t.Tryb);
        auto s = Polaczona();
        s->Konfiguracja->RealizujAutomatycznie = t.Tryb;
        Log.clear();
        s->RealizujZamowieniaAutomatycznie();
        for (int id : t.Zrealizowane) {
            EXPECT_FALSE(Tekst29(id).empty()) << id;
            EXPECT_TRUE(Zalogowano("Zamówienie zostało zrealizowane, ZamId: " + std::to_string(id), 2)) << id;
        }
        EXPECT_EQ(Tekst29(203), "77");
        EXPECT_TRUE(Tekst29(206).empty());
        EXPECT_TRUE(Tekst29(207).empty());
        EXPECT_EQ(Zalogowano("Zamówienie nie zostało zrealizowane, ZamId: 205", 1), t.Brakujacy);
        EXPECT_EQ(s->Konfiguracja->TowaryWBuforze, t.Tryb != 0);
        if (t.Tryb == 0) {
            EXPECT_TRUE(Log.empty());
        }
    }
    // The realizing documents follow the orders in ascending order.
    auto w = Baza->Zapytaj("select PoprzedniDokId from Dok where TypDok = " + IntToStr(KLV_TYPDOK_WYDANIE_REALIZACJI) +
                           " order by DokId");
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(*w[0][0], "202");
    EXPECT_EQ(*w[1][0], "201");
    EXPECT_EQ(*w[2][0], "204");
    EXPECT_EQ(*w[3][0], "208");
}

TEST_P(Sesja, NoQualifyingOrderLeavesTheGoodsBufferUnloaded) {
    auto s = Polaczona();
    s->Konfiguracja->RealizujAutomatycznie = 1;
    s->RealizujZamowieniaAutomatycznie();
    EXPECT_FALSE(s->Konfiguracja->TowaryWBuforze);
}

INSTANTIATE_TEST_SUITE_P(Silniki, Sesja, ::testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const auto& info) { return info.param; });

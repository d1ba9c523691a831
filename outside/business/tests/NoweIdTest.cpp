// New record ids and the shop order key with other writers on the same
// database: two processes creating records through the record modules at
// the same time, a writer that stores ids of its own (as the retail program
// may), and a second copy of one shop order.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVRodzajBleduBazy.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace {

constexpr int RekordyNaProces = 40;

class NoweId : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        char wzor[] = "/tmp/klv-noweid-XXXXXX";
        ASSERT_NE(mkdtemp(wzor), nullptr);
        FFolder = wzor;
        const std::string plik = FFolder + "/polaczenia.ini";
        std::string wpis = "[Polaczenia]\nDomyslne=Test\n\n[Test]\n";
        if (GetParam() == "sqlite") {
            wpis += "Silnik=sqlite\nPlik=" + OdbcTestEngines::SqliteDatabasePath() + "\n";
        } else {
            const auto& pg = OdbcTestEngines::Postgres();
            wpis += "Silnik=postgresql\nSerwer=" + pg.Host + "\nPort=" + std::to_string(pg.Port) +
                    "\nBaza=" + pg.Database + "\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n";
        }
        std::ofstream(plik, std::ios::trunc) << wpis;
        chmod(plik.c_str(), 0600);
        setenv("KELVORA_POLACZENIA", plik.c_str(), 1);
        auto link = OdbcTestEngines::NewConnectedLink(GetParam());
        const TKLVSilnik silnik = GetParam() == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
        UsunSchemat(link.get(), silnik);
        UtworzSchemat(link.get(), silnik);
        TKLVLicznikiDemo liczniki;
        liczniki.Towary = 3;
        liczniki.Kontrahenci = 3;
        liczniki.Zamowienia = 0;
        WypelnijDanymiDemo(link.get(), silnik, liczniki);
        Polacz(Baza, Wykazy);
    }
    void TearDown() override {
        Wykazy.reset();
        Baza.reset();
        unsetenv("KELVORA_POLACZENIA");
        std::system(("rm -rf '" + FFolder + "'").c_str());
    }

    void Polacz(std::unique_ptr<TKLVBazaDanych>& ABaza, std::unique_ptr<TDmKLVWDWykazy>& AWykazy) {
        ABaza = std::make_unique<TKLVBazaDanych>(21, "test", 0);
        ABaza->PolaczBezOkna("Test", "", true);
        AWykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, &Biblioteki, ABaza.get(), nullptr);
    }
    int Liczba(const std::string& ASql) const {
        const auto w = OdbcTestEngines::QueryRaw(GetParam(), ASql);
        return w.empty() || !w[0][0] ? -1 : std::stoi(*w[0][0]);
    }
    // A web-shop order of the shop order id AParam1 (AOpcja2 1: from the shop).
    void Zamowienie(TDmKLVWDWykazy* AWykazy, int AParam1, int AOpcja2 = 1) {
        TDmKLVDokument dok(nullptr, AWykazy);
        dok.OtworzNowy();
        dok.SetTypDok(KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU);
        dok.SetKontrId(2);
        dok.SetInt("Opcja2", AOpcja2);
        dok.SetParam1(AParam1);
        dok.ZapiszZmiany();
    }

    // In a child with a connection of its own: customers, and orders with
    // their own shop ids, each order in a transaction. A save that meets the
    // other writer's lock is tried again, as the import's next run would.
    pid_t Piszacy(int AStart, int APierwszyParam1) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        std::unique_ptr<TKLVBazaDanych> baza;
        std::unique_ptr<TDmKLVWDWykazy> wykazy;
        Polacz(baza, wykazy);
        char znak = 0;
        if (read(AStart, &znak, 1) != 1) _exit(2);
        for (int i = 0; i < RekordyNaProces; ++i) {
            for (int proba = 0;; ++proba) {
                try {
                    baza->WTransakcji([&] {
                        TDmKLVKontrahent k(nullptr, wykazy.get());
                        k.OtworzNowy();
                        k.SetNazwa("Piszący " + IntToStr(APierwszyParam1 + i));
                        k.ZapiszZmiany();
                        Zamowienie(wykazy.get(), APierwszyParam1 + i);
                    });
                    break;
                } catch (const Exception& E) {
                    if (!baza->CzyAwariaPolaczenia(E) || proba > 200) _exit(3);
                }
            }
        }
        _exit(0);
    }

    std::string FFolder;
    TKLVBiblioteki Biblioteki{21};
    std::unique_ptr<TKLVBazaDanych> Baza;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
};

TEST_P(NoweId, TwoProcessesCreatingRecordsAtOnceNeverShareAnId) {
    const int kontrahenciPrzed = Liczba("select count(*) from Kontrahent");
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    const pid_t a = Piszacy(start[0], 10000);
    const pid_t b = Piszacy(start[0], 20000);
    ASSERT_EQ(write(start[1], "ab", 2), 2);
    close(start[1]);
    close(start[0]);
    int statusA = 0, statusB = 0;
    waitpid(a, &statusA, 0);
    waitpid(b, &statusB, 0);
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;
    EXPECT_EQ(Liczba("select count(*) from Kontrahent"), kontrahenciPrzed + 2 * RekordyNaProces);
    EXPECT_EQ(Liczba("select count(distinct KontrId) from Kontrahent"), kontrahenciPrzed + 2 * RekordyNaProces);
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), 2 * RekordyNaProces);
    EXPECT_EQ(Liczba("select count(distinct DokId) from Dok where TypDok = 49"), 2 * RekordyNaProces);
    // The document number is made from the id: unique as well.
    EXPECT_EQ(Liczba("select count(distinct NrDok) from Dok where TypDok = 49"), 2 * RekordyNaProces);
}

TEST_P(NoweId, IdsStoredByAnotherWriterAreNeverGivenAgain) {
    // The retail program's own writer takes the next ids without asking
    // the stand-in (or its sequence).
    const int najwiekszy = Liczba("select max(KontrId) from Kontrahent");
    for (int i = 1; i <= 3; ++i)
        OdbcTestEngines::Exec(GetParam(), "insert into Kontrahent (KontrId, Nazwa) values (" +
                                              std::to_string(najwiekszy + i) + ", 'obcy')");
    TDmKLVKontrahent k(nullptr, Wykazy.get());
    k.OtworzNowy();
    k.SetNazwa("nowy");
    k.ZapiszZmiany();
    EXPECT_GT(k.GetId(), najwiekszy + 3);
    EXPECT_EQ(Liczba("select count(*) from Kontrahent where KontrId = " + std::to_string(k.GetId())), 1);
    TDmKLVKontrahent drugi(nullptr, Wykazy.get());
    drugi.OtworzNowy();
    drugi.SetNazwa("drugi");
    drugi.ZapiszZmiany();
    EXPECT_GT(drugi.GetId(), k.GetId());
}

TEST_P(NoweId, ASecondCopyOfAShopOrderIsRefusedByItsKey) {
    Zamowienie(Wykazy.get(), 777);
    try {
        Zamowienie(Wykazy.get(), 777);
        ADD_FAILURE() << "the second copy was stored";
    } catch (const Exception& E) {
        EXPECT_EQ(RodzajBleduBazy(E, Baza->GetSilnik()), TKLVRodzajBleduBazy::NaruszenieUnikalnosci)
            << E.GetAnsiMessage();
    }
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = 777"), 1);
    // Orders without a shop id, and orders not from the shop, share theirs.
    Zamowienie(Wykazy.get(), 0);
    Zamowienie(Wykazy.get(), 0);
    Zamowienie(Wykazy.get(), 777, 0);
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49"), 4);
}

INSTANTIATE_TEST_SUITE_P(Silniki, NoweId, testing::Values("sqlite", "postgresql"));

}  // namespace

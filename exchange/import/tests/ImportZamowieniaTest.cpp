// Orders from order files in the exchange folder into the retail database,
// on SQLite and PostgreSQL: what a valid order becomes, a file read twice, a
// cancellation by the shop, and a fault in the middle of an order.
#include "exchange/import/tests/ImportTestSupport.h"

using namespace import_test;

namespace {

class ImportZamowien : public TImportTestu {
protected:
    void Parametr(int Nr, const std::string& Wartosc) {
        Baza->Wykonaj(Utf8ToAnsi("delete from Parametr where Nr = " + std::to_string(Nr)));
        Baza->Wykonaj(Utf8ToAnsi("insert into Parametr (Nr, Wartosc, Zmiana) values (" + std::to_string(Nr) + ", '" +
                                 Wartosc + "', '2026-01-01 00:00:00')"));
        Baza->Wykazy->WczytajKonfiguracje();
    }
};

}  // namespace

TEST_P(ImportZamowien, AValidOrderBecomesAWebShopOrderWithItsPositionsTextsAndValues) {
    Polozt("1", Plik({Zamowienie(1001)}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    const int dok = DokId(1001);
    ASSERT_GT(dok, 0) << CalyLog();
    const std::string d = " from Dok where DokId = " + std::to_string(dok);
    EXPECT_EQ(Liczba("select TypDok" + d), 49);
    EXPECT_EQ(Liczba("select Opcja2" + d), 1);
    EXPECT_EQ(Liczba("select Aktywny" + d), 1);
    EXPECT_EQ(Liczba("select KontrId" + d), 2);
    EXPECT_EQ(Liczba("select MagId" + d), 1);
    EXPECT_EQ(Liczba("select FormaPlat" + d), 1);
    EXPECT_EQ(Wartosc("select NrDok" + d), "WWW/1001");
    EXPECT_EQ(Wartosc("select Data" + d).substr(0, 10), "2026-12-01");
    EXPECT_EQ(Wartosc("select DataDod" + d).substr(0, 10), "2026-12-05");
    // 12,30 gross at 8 %: 11.39 net a piece, 22.78 for two; 24.60 gross at
    // 5 %: 23.43 net.
    EXPECT_DOUBLE_EQ(Kwota("select Netto" + d), 46.21);
    EXPECT_DOUBLE_EQ(Kwota("select Podatek" + d), 2.99);
    EXPECT_DOUBLE_EQ(Kwota("select Razem" + d), 49.20);
    const std::string p = " from PozDok where DokId = " + std::to_string(dok);
    EXPECT_EQ(Liczba("select count(*)" + p), 2);
    EXPECT_EQ(Liczba("select TowId" + p + " and Kolejnosc = 1"), 1);
    EXPECT_DOUBLE_EQ(Kwota("select IloscPlus" + p + " and Kolejnosc = 1"), 2);
    EXPECT_DOUBLE_EQ(Kwota("select Cena" + p + " and Kolejnosc = 1"), 11.39);
    EXPECT_DOUBLE_EQ(Kwota("select Brutto" + p + " and Kolejnosc = 1"), 24.60);
    EXPECT_DOUBLE_EQ(Kwota("select Netto" + p + " and Kolejnosc = 2"), 23.43);
    EXPECT_EQ(Wartosc("select Tekst from TekstPoz where DokId = " + std::to_string(dok) +
                      " and Kolejnosc = 1 and Znaczenie = 0"),
              "czerwony");
    EXPECT_EQ(TekstDok(dok, 17), "Proszę dzwonić");
    EXPECT_EQ(TekstDok(dok, 73), "drzwi od podwórza");
    EXPECT_EQ(TekstDok(dok, 178), "1001");
    EXPECT_EQ(TekstDok(dok, 8), "Paragon");
    EXPECT_EQ(TekstDok(dok, 179), "21");
    EXPECT_NE(TekstDok(dok, 96).find("Import ze sklepu internetowego"), std::string::npos);
    EXPECT_EQ(Liczba("select SklepId from DokSklep where DokId = " + std::to_string(dok)), 1);
    // The file went to the archive and is gone; nothing was refused.
    EXPECT_EQ(Pliki(), std::vector<std::string>{"arch"});
    EXPECT_TRUE(Zalogowano("Zapisano dokument zamówienia: WWW/1001", 2));
    EXPECT_EQ(Importer->ZapisaneZamowienia(), 1);
}

TEST_P(ImportZamowien, TheSameFileAgainRefusesTheOrderAsAlreadyImported) {
    const std::string plik = Plik({Zamowienie(1002)}, "T-2");
    Polozt("a", plik);
    ASSERT_TRUE(Uruchom());
    const int dok = DokId(1002);
    ASSERT_GT(dok, 0) << CalyLog();
    Polozt("a", plik);
    ASSERT_TRUE(Uruchom());
    EXPECT_EQ(IleZamowien(), 1);
    EXPECT_EQ(DokId(1002), dok);
    const std::string bledy = Czytaj("err_imp_dok_0001_a.xml");
    EXPECT_NE(bledy.find("<przyczyna_bledu>UWAGA: Dokument o exDokId: 1002 istnieje już w bazie."), std::string::npos)
        << bledy;
    EXPECT_NE(bledy.find("<transmisja_id>T-2</transmisja_id>"), std::string::npos);
    EXPECT_EQ(bledy.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<dane>\r\n", 0), 0u);
    EXPECT_TRUE(XmllintPrzyjmuje("err_imp_dok_0001_a.xml"));
    EXPECT_FALSE(Jest("imp_dok_0001_a.xml"));
}

TEST_P(ImportZamowien, OrderFilesAreMatchedWithoutRegardToTheCaseOfTheirPrefixAndExtension) {
    const struct {
        const char* Nazwa;
        int DokId;
        bool Importowany;
    } pliki[] = {
        {"imp_dok_0001_7.XML", 1101, true},      {"IMP_DOK_0001_8.xml", 1102, true},
        {"Imp_Dok_0001_9.Xml", 1103, true},      {"imp_dok_0002_1.XML", 1104, false},  // another shop's
        {"imp_dok_0001_1.xml.bak", 1105, false},
    };
    for (const auto& p : pliki) ZapiszBajty(FFolder.Plik(p.Nazwa), Plik({Zamowienie(p.DokId)}));
    ASSERT_TRUE(Uruchom());
    for (const auto& p : pliki) {
        EXPECT_EQ(DokId(p.DokId) > 0, p.Importowany) << p.Nazwa;
        EXPECT_EQ(Jest(p.Nazwa), !p.Importowany) << p.Nazwa;
    }
}

TEST_P(ImportZamowien, AShopCancellationMarksTheOrderInactiveUnlessRealisedOrInAClosedPeriod) {
    Polozt("1", Plik({Zamowienie(2001), Zamowienie(2002), Zamowienie(2003)}));
    ASSERT_TRUE(Uruchom());
    const int dok1 = DokId(2001), dok2 = DokId(2002), dok3 = DokId(2003);
    ASSERT_GT(dok3, 0) << CalyLog();
    Baza->Wykonaj("update Dok set StatusZamOdb = 4 where DokId = " + std::to_string(dok2));
    Baza->Wykonaj("insert into OkresZamkniety (DataDo) values ('2026-11-30 00:00:00')");
    Baza->Wykonaj("update Dok set Data = '2026-11-15 00:00:00' where DokId = " + std::to_string(dok3));
    Polozt("2", Plik({Zamowienie(2001, {{"do_usuniecia", "Y"}}), Zamowienie(2002, {{"do_usuniecia", "Y"}}),
                      Zamowienie(2003, {{"do_usuniecia", "Y"}}), Zamowienie(2004, {{"do_usuniecia", "Y"}}),
                      Zamowienie(2001, {{"do_usuniecia", "y"}})}));
    ASSERT_TRUE(Uruchom());
    const auto aktywny = [&](int dok) {
        return Liczba("select Aktywny from Dok where DokId = " + std::to_string(dok));
    };
    EXPECT_EQ(aktywny(dok1), 0) << CalyLog();
    EXPECT_EQ(aktywny(dok2), 1);
    EXPECT_EQ(aktywny(dok3), 1);
    EXPECT_TRUE(Zalogowano("Dokument o id: " + std::to_string(dok1) + " został zapisany jako nie aktywny.", 2));
    const std::string bledy = Czytaj("err_imp_dok_0001_2.xml");
    EXPECT_NE(bledy.find("exDokId: 2002 został już zrealizowany"), std::string::npos) << bledy;
    EXPECT_NE(bledy.find("exDokId: 2003 ponieważ dokument jest w okresie zamkniętym"), std::string::npos);
    EXPECT_NE(bledy.find("nie ma dla niego odpowiedniego dokid w bazie (exDokId: 2004)"), std::string::npos);
    // A lower-case y is no cancellation: the order is already there.
    EXPECT_NE(bledy.find("exDokId: 2001 istnieje już w bazie"), std::string::npos);
    EXPECT_EQ(IleZamowien(), 3);
}

TEST_P(ImportZamowien, AFaultInTheMiddleOfAnOrderRollsBackAllOfItAndTheRunGoesOn) {
    // The database refuses the second position text of the order, after the
    // document, its first position and its texts were written.
    if (Baza->Silnik() == TKLVSilnik::Sqlite) {
        Baza->Wykonaj(
            "create trigger odmowa before insert on TekstPoz when new.Tekst = 'awaria' "
            "begin select raise(abort, 'odmowa zapisu'); end");
    } else {
        Baza->Wykonaj(
            "create function odmowa() returns trigger language plpgsql as $$ begin "
            "if new.Tekst = 'awaria' then raise exception 'odmowa zapisu'; end if; return new; end $$");
        Baza->Wykonaj("create trigger odmowa before insert on TekstPoz for each row execute function odmowa()");
    }
    const std::string pozycje = Pozycja("1", "1", "10", "<komentarz1>dobry</komentarz1>") +
                                Pozycja("2", "1", "10", "<komentarz1>awaria</komentarz1>");
    Polozt("1", Plik({Zamowienie(3001, {{"pozycje_zamowienia", pozycje}}), Zamowienie(3002)}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    EXPECT_EQ(DokId(3001), -1);
    EXPECT_EQ(Liczba("select count(*) from PozDok"), 2) << "only the second order's positions";
    EXPECT_EQ(Liczba("select count(*) from TekstPoz where Tekst = 'dobry'"), 0);
    EXPECT_EQ(Liczba("select count(*) from TekstDok where Tekst = '3001'"), 0);
    EXPECT_GT(DokId(3002), 0);
    EXPECT_TRUE(Zalogowano("UWAGA: Błąd podczas zapisu dokumentów - wycofuję transackję", 2));
    const std::string bledy = Czytaj("err_imp_dok_0001_1.xml");
    EXPECT_NE(bledy.find("<przyczyna_bledu>Problem przy imporcie dokumentu: baza danych nie przyjęła zapisu "
                         "zamówienia"),
              std::string::npos)
        << bledy;
    // The driver's text is for the log, not for the shop.
    EXPECT_EQ(bledy.find("odmowa zapisu"), std::string::npos) << bledy;
    EXPECT_EQ(bledy.find("MODBC"), std::string::npos) << bledy;
    EXPECT_TRUE(Zalogowano("odmowa zapisu", 0)) << CalyLog();
    EXPECT_TRUE(XmllintPrzyjmuje("err_imp_dok_0001_1.xml"));
}

// An order longer than one insert statement carries (its positions go in
// groups of rows) keeps every position, text and number in its place.
TEST_P(ImportZamowien, AnOrderOfManyPositionsKeepsEachPositionAndTextInItsPlace) {
    constexpr int n = 130;
    std::string pozycje;
    for (int i = 1; i <= n; ++i)
        pozycje += Pozycja(std::to_string(1 + i % 2), std::to_string(1 + i % 5), "10",
                           "<komentarz1>k" + std::to_string(i) + "</komentarz1>" +
                               (i % 3 == 0 ? "<komentarz2>druga " + std::to_string(i) + "</komentarz2>" : ""));
    Polozt("1", Plik({Zamowienie(5001, {{"pozycje_zamowienia", pozycje}})}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    const int dok = DokId(5001);
    ASSERT_GT(dok, 0) << CalyLog();
    const std::string p = " from PozDok where DokId = " + std::to_string(dok);
    const std::string t = " from TekstPoz where DokId = " + std::to_string(dok);
    EXPECT_EQ(Liczba("select count(*)" + p), n);
    EXPECT_EQ(Liczba("select count(*)" + t), n + n / 3);
    for (int i = 1; i <= n; ++i) {
        const std::string k = " and Kolejnosc = " + std::to_string(i);
        ASSERT_EQ(Liczba("select TowId" + p + k), 1 + i % 2) << i;
        ASSERT_DOUBLE_EQ(Kwota("select IloscPlus" + p + k), 1 + i % 5) << i;
        ASSERT_EQ(Wartosc("select Tekst" + t + k + " and Znaczenie = 0"), "k" + std::to_string(i)) << i;
        if (i % 3 == 0)
            ASSERT_EQ(Wartosc("select Tekst" + t + k + " and Znaczenie = 13"), "druga " + std::to_string(i)) << i;
    }
}

TEST_P(ImportZamowien, AForeignCurrencyOrderTakesTheRateOfTheDayBeforeTheOrder) {
    Baza->Wykonaj(
        "insert into KursWaluty (WalId, Data, Kurs, NrTabeli) values (2, '2026-11-30 00:00:00', 4.25, "
        "'231/A/NBP/2026'), (2, '2026-12-01 00:00:00', 9, 'za pozno')");
    Polozt("1", Plik({Zamowienie(4001, {{"waluta_symbol", "EUR"}, {"waluta_kurs", "4,1"}})}));
    ASSERT_TRUE(Uruchom());
    const int dok = DokId(4001);
    ASSERT_GT(dok, 0) << CalyLog();
    const std::string d = " from Dok where DokId = " + std::to_string(dok);
    EXPECT_EQ(Liczba("select WalId" + d), 2);
    EXPECT_DOUBLE_EQ(Kwota("select Kurs" + d), 4.25);
    EXPECT_EQ(Wartosc("select NrTabeli" + d), "231/A/NBP/2026");
    EXPECT_EQ(TekstDok(dok, 121), "EUR");
    EXPECT_DOUBLE_EQ(Kwota("select BruttoWal" + d), 49.20);
    EXPECT_TRUE(Zalogowano("Odczytano kurs: 4,1000 dla WalId: 2", 2)) << CalyLog();
}

// Between two runs of one session another program deletes a goods and adds
// one: the second run knows both. An order naming the deleted goods is
// refused for it, one naming the added goods is taken.
TEST_P(ImportZamowien, GoodsDeletedOrAddedByAnotherProgramBetweenRunsCountInTheNextRun) {
    Polozt("1", Plik({Zamowienie(6001)}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    ASSERT_GT(DokId(6001), 0) << CalyLog();
    {
        TKLVBazaDanych inna(21, "test", 0);
        inna.PolaczBezOkna("Test", "", true);
        inna.ExecSQL("delete from Towar where TowId = 2");
        inna.ExecSQL(
            "insert into Towar (TowId, Kod, Nazwa, JmId, VatId, GrupaId, TypTowaru, CenaDet, CenaHurt, CenaNoc, "
            "CenaDod, Aktywny, Zmiana) select 7, 'T7', Nazwa, JmId, VatId, GrupaId, TypTowaru, CenaDet, CenaHurt, "
            "CenaNoc, CenaDod, Aktywny, getdate() from Towar where TowId = 1");
    }
    Polozt("2", Plik({Zamowienie(6002, {{"pozycje_zamowienia", Pozycja("2", "1", "12,30")}}),
                      Zamowienie(6003, {{"pozycje_zamowienia", Pozycja("7", "3", "12,30")}})}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    EXPECT_EQ(DokId(6002), -1);
    EXPECT_NE(Czytaj("err_imp_dok_0001_2.xml").find(" Brak towaru o id: 2"), std::string::npos);
    const int dok = DokId(6003);
    ASSERT_GT(dok, 0) << CalyLog();
    const std::string p = " from PozDok where DokId = " + std::to_string(dok);
    EXPECT_EQ(Liczba("select TowId" + p), 7);
    EXPECT_DOUBLE_EQ(Kwota("select IloscPlus" + p), 3);
}

// Whether an order is new, present from another file or to be cancelled is
// read with the order's shop, in one statement, when the order names its
// shop by serial number, and alone when it names it by number only; each
// order reads it anew, after the orders before it were committed. One run
// per step, on the database the steps before it left.
TEST_P(ImportZamowien, AnOrdersEarlierCopyReadWithItsShopDecidesAsItsOwnLookupWould) {
    const TElementy bezSeryjnego = {{"nr_seryjny_sklepu", Usun}};
    const TElementy doUsuniecia = {{"do_usuniecia", "Y"}};
    const struct {
        const char* Opis;
        std::vector<std::string> Zamowienia;
        int Zapisane;        // as the run counts them, cancellations too
        int Nowe;            // new documents
        const char* Odmowa;  // in the reject file; null when none
        const char* Log;     // in the run's log; null when nothing to ask
        int OdczytyKopiiOsobno;
    } kroki[] = {
        {"a new order", {Zamowienie(7001)}, 1, 1, nullptr, nullptr, 0},
        {"the same order from another file",
         {Zamowienie(7001)},
         0,
         0,
         "exDokId: 7001 istnieje już w bazie",
         " dla exDokId: 7001",
         0},
        {"an order and its cancellation in one file",
         {Zamowienie(7002), Zamowienie(7002, doUsuniecia)},
         2,
         1,
         nullptr,
         " dla exDokId: 7002",
         0},
        {"a cancellation of an order never stored",
         {Zamowienie(7003, doUsuniecia)},
         0,
         0,
         "nie ma dla niego odpowiedniego dokid w bazie (exDokId: 7003)",
         nullptr,
         0},
        {"a new order naming its shop by number", {Zamowienie(7004, bezSeryjnego)}, 1, 1, nullptr, nullptr, 1},
        {"the same order by number from another file",
         {Zamowienie(7004, bezSeryjnego)},
         0,
         0,
         "exDokId: 7004 istnieje już w bazie",
         " dla exDokId: 7004",
         1},
        {"an order by serial number after one by number",
         {Zamowienie(7004), Zamowienie(7005)},
         1,
         1,
         "exDokId: 7004 istnieje już w bazie",
         nullptr,
         0},
    };
    TMOdbcLink* link = Baza->Baza->GetLink();
    const auto adapt = link->OnQuery;
    int odczytyKopiiOsobno = 0;
    link->OnQuery = [&](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext C, const Exception* E) {
        if (adapt) adapt(L, AText, P, C, E);
        if (C == qcBeforeOpen && AText.rfind("select D.DokId from Dok D", 0) == 0) ++odczytyKopiiOsobno;
    };
    int plik = 0;
    for (const auto& k : kroki) {
        SCOPED_TRACE(k.Opis);
        const int przed = IleZamowien();
        odczytyKopiiOsobno = 0;
        const std::string nazwa = std::to_string(++plik);
        Polozt(nazwa, Plik(k.Zamowienia, "T-" + nazwa));
        ASSERT_TRUE(Uruchom()) << CalyLog();
        EXPECT_EQ(Importer->ZapisaneZamowienia(), k.Zapisane) << CalyLog();
        EXPECT_EQ(IleZamowien() - przed, k.Nowe);
        EXPECT_EQ(odczytyKopiiOsobno, k.OdczytyKopiiOsobno);
        const std::string odrzucone = "err_imp_dok_0001_" + nazwa + ".xml";
        if (k.Odmowa) EXPECT_NE(Czytaj(odrzucone).find(k.Odmowa), std::string::npos) << Czytaj(odrzucone);
        else EXPECT_FALSE(Jest(odrzucone)) << Czytaj(odrzucone);
        if (k.Log) EXPECT_TRUE(Zalogowano(k.Log, 2)) << CalyLog();
    }
    link->OnQuery = adapt;
    // The cancellation found the order its own file had stored just before.
    EXPECT_EQ(Liczba("select Aktywny from Dok where DokId = " + std::to_string(DokId(7002))), 0);
    EXPECT_EQ(Liczba("select Aktywny from Dok where DokId = " + std::to_string(DokId(7001))), 1);
}

// The last closed day, read with the shop for an order that names its shop
// by serial number and alone for one that names it by number, moves a new
// order's dates and refuses a cancellation as the database holds it when the
// order is read: another program closes and reopens periods between runs.
TEST_P(ImportZamowien, TheClosedPeriodAnotherProgramSetsCountsForEveryOrderAfterIt) {
    const TElementy bezSeryjnego = {{"nr_seryjny_sklepu", Usun}};
    const auto doUsuniecia = [](const TElementy& AInne) {
        TElementy e = AInne;
        e.emplace_back("do_usuniecia", "Y");
        return e;
    };
    const struct {
        const char* Opis;
        const char* Okres;  // what another program stores before the run; null: nothing
        std::vector<std::pair<int, TElementy>> Zamowienia;
        // Per order: the stored date and the date of realisation, or the
        // reason of its refusal.
        std::vector<std::string> Wynik;
    } kroki[] = {
        {"no period closed",
         nullptr,
         {{8001, {}}, {8002, bezSeryjnego}},
         {"2026-12-01 2026-12-05", "2026-12-01 2026-12-05"}},
        {"closed up to the 3rd",
         "insert into OkresZamkniety (DataDo) values ('2026-12-03 00:00:00')",
         {{8003, {}}, {8004, bezSeryjnego}},
         {"2026-12-04 2026-12-05", "2026-12-04 2026-12-05"}},
        {"closed up to the 10th",
         "insert into OkresZamkniety (DataDo) values ('2026-12-10 00:00:00')",
         {{8005, bezSeryjnego}, {8006, {}}},
         {"2026-12-11 2026-12-12", "2026-12-11 2026-12-12"}},
        {"cancellations in the closed period",
         nullptr,
         {{8001, doUsuniecia({})}, {8002, doUsuniecia(bezSeryjnego)}},
         {"exDokId: 8001 ponieważ dokument jest w okresie zamkniętym",
          "exDokId: 8002 ponieważ dokument jest w okresie zamkniętym"}},
        {"the periods reopened",
         "delete from OkresZamkniety",
         {{8002, doUsuniecia(bezSeryjnego)}, {8001, doUsuniecia({})}},
         {"0", "0"}},
    };
    int plik = 0;
    for (const auto& k : kroki) {
        SCOPED_TRACE(k.Opis);
        if (k.Okres) {
            TKLVBazaDanych inna(21, "test", 0);
            inna.PolaczBezOkna("Test", "", true);
            inna.ExecSQL(k.Okres);
        }
        std::vector<std::string> zamowienia;
        for (const auto& [id, zmiany] : k.Zamowienia) zamowienia.push_back(Zamowienie(id, zmiany));
        const std::string nazwa = std::to_string(++plik);
        Polozt(nazwa, Plik(zamowienia));
        ASSERT_TRUE(Uruchom()) << CalyLog();
        const std::string odrzucone =
            Jest("err_imp_dok_0001_" + nazwa + ".xml") ? Czytaj("err_imp_dok_0001_" + nazwa + ".xml") : std::string();
        for (size_t i = 0; i < k.Zamowienia.size(); ++i) {
            const int id = k.Zamowienia[i].first;
            const std::string& wynik = k.Wynik[i];
            if (wynik.rfind("exDokId", 0) == 0) {
                EXPECT_NE(odrzucone.find(wynik), std::string::npos) << odrzucone;
            } else if (wynik == "0") {
                EXPECT_EQ(Liczba("select Aktywny from Dok where DokId = " + std::to_string(DokId(id))), 0) << id;
            } else {
                const std::string d = " from Dok where DokId = " + std::to_string(DokId(id));
                EXPECT_EQ(Wartosc("select Data" + d).substr(0, 10) + " " + Wartosc("select DataDod" + d).substr(0, 10),
                          wynik)
                    << id << CalyLog();
            }
        }
    }
}

// The EDI export of the retail configuration (parameter 770; at 1 every
// export fails): a failed export loses no order, and it is logged for each
// order of the run, in every file; a run after the configuration changed
// exports as it now says.
TEST_P(ImportZamowien, AFailedEdiExportIsLoggedForEveryOrderOfTheRunAndLosesNone) {
    Parametr(770, "1");
    Polozt("1", Plik({Zamowienie(1101), Zamowienie(1102)}));
    Polozt("2", Plik({Zamowienie(1103)}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    EXPECT_EQ(Importer->ZapisaneZamowienia(), 3);
    const auto nieudany = [&](int ExDokId) {
        return Zalogowano("Nie udał się eksport do EDI dokumentu o DokId: " + std::to_string(DokId(ExDokId)) +
                          " o numerze: WWW/" + std::to_string(ExDokId));
    };
    for (int exDokId : {1101, 1102, 1103}) {
        SCOPED_TRACE(exDokId);
        ASSERT_GT(DokId(exDokId), 0) << CalyLog();
        EXPECT_TRUE(nieudany(exDokId)) << CalyLog();
    }
    Parametr(770, "0");
    Polozt("3", Plik({Zamowienie(1104)}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    ASSERT_GT(DokId(1104), 0) << CalyLog();
    EXPECT_FALSE(nieudany(1104)) << CalyLog();
    EXPECT_FALSE(Zalogowano("Nie udał się eksport do EDI")) << CalyLog();
}

INSTANTIATE_TEST_SUITE_P(Silniki, ImportZamowien, ::testing::Values("sqlite", "postgresql"));

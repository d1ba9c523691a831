// The order confirmations of the export run on both engines: the binding of
// shop copies, the confirmation file against a hand-checked file, the
// statuses stored so that each status goes once, the share-out of realised
// quantities, the realising document's PDF and the mails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "exchange/export/tests/PotwierdzeniaTestSupport.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "platform/FileSystem.h"

namespace {

using namespace potwierdzeniatest;

constexpr int Brak = TDaneZamowien::Brak;

// Orders in every kind of state (below).
void ZamowieniaWielu(TDaneZamowien& D);

class PotwierdzeniaTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        setenv("KELVORA_POLACZENIA", ConnectionsFile(GetParam()).c_str(), 1);
        NowaBazaDemo(GetParam());
        Katalog = CzystyKatalog(testing::UnitTest::GetInstance()->current_test_info()->name());
        Sesja = std::make_unique<TSesjaEksportu>(GetParam(), Katalog);
        Sesja->Konfig.WykonujImport = true;
        Sesja->Konfig.RodzWysPotw = 2;
        Sesja->Konfig.KatLokalnyPotwPdf = Katalog + "/pdf";
        mkdir(Sesja->Konfig.KatLokalnyPotwPdf.c_str(), 0755);
        ZbudujDefinicjePotwierdzen(&DefinicjaPotwierdzen);
        Druk.Wykazy = Sesja->Wykazy.get();
        Poprzedni = TDmKLVWydrukDok::UstawDrukowanie(Druk.Funkcja());
        Dane = std::make_unique<TDaneZamowien>(*Sesja);
        NowyEksporter();
    }
    void TearDown() override {
        TDmKLVWydrukDok::UstawDrukowanie(Poprzedni);
        Eksporter.reset();
        Dane.reset();
        Sesja.reset();
        (void)!system(("rm -rf '" + Katalog + "'").c_str());
        unsetenv("KELVORA_POLACZENIA");
    }

    SklIntEksporter& NowyEksporter() {
        Eksporter.reset();
        Eksporter = std::make_unique<SklIntEksporter>(Sesja->Wykazy.get(), &Sesja->Konfig, Sesja->Zapisuj(),
                                                      &Sesja->Definicja, &DefinicjaPotwierdzen, &Mail);
        Eksporter->WczytajStan();
        return *Eksporter;
    }

    // One run; the confirmation file it wrote (taken out of the folder with
    // the list files), or "" when it wrote none.
    std::string Uruchom() {
        Sesja->Log.clear();
        Eksporter->WykonajEksport();
        std::string potwierdzenia;
        for (const auto& p : Pliki(Sesja->Konfig.KatExportu)) {
            if (p.find("/exp_dok_") != std::string::npos) {
                EXPECT_TRUE(potwierdzenia.empty()) << "two confirmation files";
                EXPECT_EQ(system(("xmllint --noout '" + p + "'").c_str()), 0) << p;
                potwierdzenia = Tresc(p);
            }
            unlink(p.c_str());
        }
        return potwierdzenia;
    }
    // The list of documents to mail begins with this line.
    static constexpr const char* NaglowekListyEmail =
        "# DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby;PierwszaProba;NastepnaProba;IdWiadomosci;Kopie\n";
    // A first run that mails the realising documents of many orders.
    void PierwszyBiegZPoczta() {
        ZamowieniaWielu(*Dane);
        Sesja->Konfig.WysylajPotwPdfEMail = true;
        Uruchom();
    }
    static pugi::xml_document Parsuj(const std::string& Tekst) {
        pugi::xml_document d;
        EXPECT_TRUE(d.load_string(Tekst.c_str()));
        return d;
    }
    // The shop order numbers (dok_id) a confirmation file confirms.
    static std::vector<std::string> Potwierdzone(const std::string& Tekst) {
        std::vector<std::string> wynik;
        auto d = Parsuj(Tekst);
        for (pugi::xml_node p : d.child("dane").child("potwierdzenia").children("potwierdzenie"))
            wynik.push_back(p.child("dok_id").text().get());
        return wynik;
    }
    int Opcja3(int DokId) {
        return Dane->Wartosc("select Opcja3 as W from Dok where DokId = " + std::to_string(DokId));
    }
    int Powiazana(int SklepDokId) {
        return Dane->Wartosc("select DokId as W from SklepDok where SklepId = 1 and SklepDokId = " +
                             std::to_string(SklepDokId));
    }

    std::string Katalog;
    std::unique_ptr<TSesjaEksportu> Sesja;
    std::unique_ptr<TDaneZamowien> Dane;
    DefinicjePol DefinicjaPotwierdzen;
    TPdf2EmailDubel Mail;
    TDrukDubel Druk;
    TDmKLVWydrukDok::TDrukowanie Poprzedni;
    std::unique_ptr<SklIntEksporter> Eksporter;
};

TEST_P(PotwierdzeniaTest, ShopCopiesAreBoundToTheirCentralOrders) {
    // Central orders by shop order number; the copies: 11 the same number,
    // 12 another number, 13 no number on either side and no foreign id,
    // 14 already bound elsewhere, 15 the same number but a text of another
    // outside service.
    Dane->Zamowienie(101, 5001, 0);
    Dane->Zamowienie(102, 5002, 0);
    Dane->Zamowienie(103, 0, 0);
    Dane->Zamowienie(104, 5004, 0);
    Dane->Kopia(11, Brak, 5001, 0);
    Dane->Kopia(12, Brak, 9999, 0);
    Dane->Kopia(13, Brak, 0, 0);
    Dane->Kopia(14, 102, 5004, 0);
    Dane->Kopia(15, Brak, 5004, 0);
    Dane->TekstKopii(15, KLV_ZNTX_ID_ZAMOWIENIA_W_SERWISIE_HANDLOWYM, "Z-15");
    // By the web shop's order id (text 16) where a number is missing: 16
    // matches 105's id; 17 has the same id as 101 but another number.
    Dane->Zamowienie(105, 0, 0);
    Dane->TekstDok(105, 16, "S-77");
    Dane->TekstDok(101, 16, "S-11");
    Dane->Kopia(16, Brak, 0, 0);
    Dane->TekstKopii(16, 16, "S-77");
    Dane->Kopia(17, Brak, 7777, 0);
    Dane->TekstKopii(17, 16, "S-11");
    Uruchom();
    EXPECT_EQ(Powiazana(11), 101);
    EXPECT_EQ(Powiazana(12), Brak);
    EXPECT_EQ(Powiazana(13), Brak);
    EXPECT_EQ(Powiazana(14), 102);
    EXPECT_EQ(Powiazana(15), Brak);
    EXPECT_EQ(Powiazana(16), 105);
    EXPECT_EQ(Powiazana(17), Brak);
    EXPECT_TRUE(Sesja->Zalogowano("Zapisuję powiązanie repliki: SklepDokId[11], SklepId[1] z dokumentem DokId[101]"));
    // A second run has nothing left to bind.
    Uruchom();
    EXPECT_FALSE(Sesja->Zalogowano("Zapisuję powiązanie repliki"));
}

// Orders in every kind of state: new with its positions, realised with a
// shared-out realising position, delivered (state 7) by a document without
// links, held (no positions), and one already confirmed.
void ZamowieniaWielu(TDaneZamowien& D) {
    D.Zamowienie(201, 7001, Brak);
    D.Kopia(21, 201, 7001, 0);
    D.Pozycja(21, 1, 1, 2, 4);
    D.Pozycja(21, 2, 2, 1.2345);
    D.TekstKopii(21, 17, "uwaga <pilne> & \"szybko\"");
    D.TekstKopii(21, 71, "tekst jeden");
    D.TekstKopii(21, 80, Ansi("tekst dziesięć"));

    D.Zamowienie(202, 7002, 0);
    D.TekstDok(202, 28, "FV 12/2024");
    D.Kopia(22, 202, 7002, 4);
    D.TekstKopii(22, 29, "900");
    D.Pozycja(22, 1, 3, 6);
    D.Pozycja(22, 2, 3, 6);
    D.Kopia(900, Brak, 0, 0, 33);
    D.Pozycja(900, 1, 3, 10, 5);
    D.Realizuje(900, 1, 22, {1, 2});

    D.Zamowienie(203, 7003, 0);
    D.Kopia(23, 203, 7003, 7);
    D.TekstKopii(23, 29, "901");
    D.Pozycja(23, 1, 4, 3);
    D.Kopia(901, Brak, 0, 0, 13);
    D.Pozycja(901, 1, 4, 3);

    D.Zamowienie(204, 0, 0);
    D.Kopia(24, 204, 0, 3);

    D.Zamowienie(205, 7005, 4);
    D.Kopia(25, 205, 7005, 4);
}

TEST_P(PotwierdzeniaTest, TheConfirmationFileMatchesTheHandCheckedFileAndEachStatusGoesOnce) {
    ZamowieniaWielu(*Dane);
    const std::string plik = Uruchom();
    ASSERT_FALSE(plik.empty());
    const std::string wzor = Tresc(std::string(TEST_SOURCE_DIR) + "/tests/golden/potwierdzenia-zamowien.xml");
    EXPECT_EQ(BezZnacznikaCzasu(plik), BezZnacznikaCzasu(wzor));
    EXPECT_TRUE(Sesja->Zalogowano("Znaleziono 4 potwierdzeń do wysłania. Rozpoczynam ich zapis."));
    EXPECT_TRUE(Sesja->Zalogowano("Zapisano plik potwierdzeń zamówień: "));

    // The statuses are stored; the order never confirmed before (null) too.
    EXPECT_EQ(Opcja3(201), 0);
    EXPECT_EQ(Opcja3(202), 4);
    EXPECT_EQ(Opcja3(203), 7);
    EXPECT_EQ(Opcja3(204), 3);
    EXPECT_EQ(Opcja3(205), 4);

    // Nothing new: no file, however often; a restarted exporter neither.
    EXPECT_EQ(Uruchom(), "");
    EXPECT_FALSE(Sesja->Zalogowano("Znaleziono "));
    NowyEksporter();
    EXPECT_EQ(Uruchom(), "");

    // A later status change is confirmed once more, alone.
    Dane->Exec("update SklepDok set Opcja1 = 5 where SklepId = 1 and SklepDokId = 24");
    EXPECT_EQ(Potwierdzone(Uruchom()), std::vector<std::string>{""});
    EXPECT_EQ(Opcja3(204), 5);
    EXPECT_EQ(Uruchom(), "");
}

// A shop copy not realised yet has no realisation date (null): its
// confirmation carries none and no delay, not 1 January 1970 and a delay of
// minus fifty years.
TEST_P(PotwierdzeniaTest, AnOrderWithoutARealisationDateIsConfirmedWithoutOne) {
    ZamowieniaWielu(*Dane);
    Dane->Exec("update SklepDok set DataPom = null");
    const std::string plik = Uruchom();
    ASSERT_FALSE(plik.empty());
    auto d = Parsuj(plik);
    int potwierdzen = 0;
    for (pugi::xml_node p : d.child("dane").child("potwierdzenia").children("potwierdzenie")) {
        ++potwierdzen;
        EXPECT_STREQ(p.child("data_realizacji_zamowienia").text().get(), "");
        EXPECT_STREQ(p.child("ilosc_dni_opoznienia").text().get(), "0");
        EXPECT_STRNE(p.child("data_zamowienia").text().get(), "");
    }
    EXPECT_EQ(potwierdzen, 4);
}

TEST_P(PotwierdzeniaTest, TheKindOfConfirmationsChoosesTheStatuses) {
    ZamowieniaWielu(*Dane);
    Sesja->Konfig.RodzWysPotw = 1;
    // The held order (state 3) is not confirmed; state 7 counts as realised.
    EXPECT_EQ(Potwierdzone(Uruchom()), (std::vector<std::string>{"7001", "7002", "7003"}));
    EXPECT_EQ(Opcja3(204), 0);
    Sesja->Konfig.RodzWysPotw = 0;
    Dane->Exec("update SklepDok set Opcja1 = 0 where SklepId = 1 and SklepDokId = 22");
    EXPECT_EQ(Uruchom(), "");
    Sesja->Konfig.RodzWysPotw = 2;
    Sesja->Konfig.WykonujImport = false;
    EXPECT_EQ(Uruchom(), "");
    Sesja->Konfig.WykonujImport = true;
    EXPECT_EQ(Potwierdzone(Uruchom()), (std::vector<std::string>{"7002", ""}));
}

TEST_P(PotwierdzeniaTest, RealisedQuantitiesAreSharedOutOverTheOrderedPositions) {
    // Each case: the ordered quantities of one goods, the realising
    // position's quantity, what each order position gets, and whether the
    // order conforms.
    struct {
        std::vector<double> Zamowione;
        double Zrealizowane;
        std::vector<double> Wynik;
        bool Zgodne;
    } przypadki[] = {
        {{6, 6}, 10, {6, 4}, false}, {{6, 6}, 12, {6, 6}, true},   {{10, 5}, 10, {10}, false},
        {{4}, 4.0005, {4}, true},    {{4}, 3.998, {3.998}, false},
    };
    int id = 300;
    for (const auto& p : przypadki) {
        ++id;
        SCOPED_TRACE(id);
        const int zam = id, real = id + 1000;
        Dane->Zamowienie(zam, zam, 0);
        Dane->Kopia(zam, zam, zam, 4);
        Dane->TekstKopii(zam, 29, std::to_string(real));
        std::vector<int> linki;
        for (size_t i = 0; i < p.Zamowione.size(); ++i) {
            Dane->Pozycja(zam, static_cast<int>(i) + 1, 5, p.Zamowione[i]);
            linki.push_back(static_cast<int>(i) + 1);
        }
        Dane->Kopia(real, Brak, 0, 0, 33);
        Dane->Pozycja(real, 1, 5, p.Zrealizowane);
        Dane->Realizuje(real, 1, zam, linki);

        std::map<int, double> ilosci;
        std::vector<TPozycja> pozycje;
        Eksporter->WczytajPozycjeDokumentu(real, 1, 1, zam, true, ilosci, pozycje);
        ASSERT_EQ(pozycje.size(), p.Wynik.size());
        for (size_t i = 0; i < p.Wynik.size(); ++i) {
            EXPECT_EQ(pozycje[i].TowId, 5);
            EXPECT_NEAR(pozycje[i].Ilosc, p.Wynik[i], 1e-9);
            EXPECT_EQ(pozycje[i].Kod, "T000005");
        }
        const std::string plik = Uruchom();
        auto d = Parsuj(plik);
        EXPECT_STREQ(d.child("dane").child("potwierdzenia").child("potwierdzenie").child_value("zgodnosc_zamowienia"),
                     p.Zgodne ? "Y" : "N");
    }
}

TEST_P(PotwierdzeniaTest, AReceiptSettledByAnInvoiceIsMatchedInTwoPasses) {
    // Order 51 of goods 5 and 6; receipt 950 (type 36) realises the first
    // position, the invoice 951 (type 120) that settles it the second.
    Dane->Zamowienie(501, 9001, 0);
    Dane->Kopia(51, 501, 9001, 4);
    Dane->TekstKopii(51, 29, "950");
    Dane->Pozycja(51, 1, 5, 2);
    Dane->Pozycja(51, 2, 6, 3);
    Dane->Kopia(950, Brak, 0, 0, 36);
    Dane->Pozycja(950, 1, 5, 2);
    Dane->Realizuje(950, 1, 51, {1});
    Dane->Kopia(951, Brak, 0, 0, 120);
    Dane->Pozycja(951, 1, 6, 3);
    Dane->Realizuje(951, 1, 51, {2});
    Dane->Exec(
        "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok) values "
        "(950, 1, 1, 951, 1, 120)");
    std::map<int, double> ilosci;
    std::vector<TPozycja> pozycje;
    Eksporter->WczytajPozycjeDokumentu(950, 1, 1, 51, true, ilosci, pozycje);
    ASSERT_EQ(pozycje.size(), 2u);
    EXPECT_EQ(pozycje[0].TowId, 5);
    EXPECT_EQ(pozycje[0].Ilosc, 2);
    EXPECT_EQ(pozycje[1].TowId, 6);
    EXPECT_EQ(pozycje[1].Ilosc, 3);
    EXPECT_EQ(ilosci, (std::map<int, double>{{5, 2}, {6, 3}}));

    // Without the settling invoice only the receipt's share is realised.
    Dane->Exec("delete from DokRozliczenie");
    Eksporter->WczytajPozycjeDokumentu(950, 1, 1, 51, true, ilosci, pozycje);
    EXPECT_EQ(ilosci, (std::map<int, double>{{5, 2}}));
}

TEST_P(PotwierdzeniaTest, ARealisedOrderWithoutARealisingDocumentHasNoPositions) {
    Dane->Zamowienie(401, 8001, 0);
    Dane->Kopia(41, 401, 8001, 5);
    Dane->Pozycja(41, 1, 1, 2);
    auto d = Parsuj(Uruchom());
    pugi::xml_node p = d.child("dane").child("potwierdzenia").child("potwierdzenie");
    EXPECT_STREQ(p.child_value("zgodnosc_zamowienia"), "Y");
    EXPECT_TRUE(p.child("zrealizowane_pozycje").first_child().empty());
    EXPECT_TRUE(Druk.Wydruki.empty());
}

TEST_P(PotwierdzeniaTest, ANonNumericLinkToTheRealisingDocumentStopsTheConfirmations) {
    ZamowieniaWielu(*Dane);
    Dane->Exec("update SklepTekstDok set Tekst = 'FV/900' where SklepDokId = 22 and Znaczenie = 29");
    EXPECT_THROW(Eksporter->WykonajEksport(), Exception);
    EXPECT_TRUE(Sesja->Zalogowano("Błąd podczas wyciągania i zapisywania zamówień : "));
    EXPECT_TRUE(Sesja->Zalogowano("Błąd podczas generowania potwierdzeń: "));
    for (const auto& p : Pliki(Sesja->Konfig.KatExportu)) EXPECT_EQ(p.find("/exp_dok_"), std::string::npos) << p;
    EXPECT_EQ(Opcja3(201), Brak);
}

TEST_P(PotwierdzeniaTest, TheRealisingDocumentIsPrintedToPdfForTheShop) {
    ZamowieniaWielu(*Dane);
    Sesja->Konfig.WysylajPotwPdfFtp = true;

    // Without direct PDF printing nothing is confirmed at all.
    Sesja->Wykazy->SetWydrukBezposredniDoPDF(false);
    EXPECT_EQ(Uruchom(), "");
    EXPECT_TRUE(
        Sesja->Zalogowano("Wydruk bezpośredni do PDF jest niedostępny - nie można wykonać eksportu pdf na ftp"));
    EXPECT_EQ(Opcja3(202), 0);

    Sesja->Wykazy->SetWydrukBezposredniDoPDF(true);
    auto d = Parsuj(Uruchom());
    ASSERT_EQ(Druk.Wydruki.size(), 2u);
    for (const auto& w : Druk.Wydruki) {
        EXPECT_EQ(w.Tryb, 4);
        EXPECT_EQ(w.Katalog, Sesja->Konfig.KatLokalnyPotwPdf);
        EXPECT_FALSE(w.Flaga1);
        EXPECT_TRUE(w.Flaga2);
        EXPECT_TRUE(w.Automatyczny);
    }
    EXPECT_EQ(Druk.Wydruki[0].NrDok, "FV 900/2024");
    EXPECT_FALSE(Sesja->Wykazy->GetDmDrukarka()->WydrukAutomatyczny);
    std::map<std::string, std::string> nazwy;
    for (pugi::xml_node p : d.child("dane").child("potwierdzenia").children())
        nazwy[p.child_value("dok_id")] = p.child_value("nazwa_pliku_pdf");
    EXPECT_EQ(nazwy["7002"], Druk.Wydruki[0].Nazwa);
    EXPECT_EQ(nazwy["7002"].rfind("1_900_FV 900_2024_", 0), 0u) << nazwy["7002"];
    EXPECT_EQ(nazwy["7001"], "");
    const auto pdf = Pliki(Sesja->Konfig.KatLokalnyPotwPdf, ".pdf");
    EXPECT_EQ(pdf.size(), 2u);
    EXPECT_TRUE(Sesja->Zalogowano("Zapisano plik: "));

    // A failing print: the confirmation goes without a file name, the
    // printer module's flag is lowered.
    Druk.Zawiedz = true;
    Dane->Exec("update SklepDok set Opcja1 = 5 where SklepId = 1 and SklepDokId = 22");
    d = Parsuj(Uruchom());
    EXPECT_STREQ(d.child("dane").child("potwierdzenia").child("potwierdzenie").child_value("nazwa_pliku_pdf"), "");
    EXPECT_TRUE(
        Sesja->Zalogowano("Błąd podczas tworzenia pliku pdf dla dokumentu realizującego: SklepId[1], "
                          "SklepDokId[900], NrDok[FV 12/2024], SklepDokId zamówienia[22], NrZam[ZO/22/2024]: "));
    EXPECT_FALSE(Sesja->Wykazy->GetDmDrukarka()->WydrukAutomatyczny);
    EXPECT_EQ(Opcja3(202), 5);
}

TEST(NazwaPlikuPdfRealizacji, MakesTheDocumentNumberSafe) {
    const TDateTime czas = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    EXPECT_EQ(SklIntEksporter::NazwaPlikuPdfRealizacji(3, 1577, "FV 12/2023", czas),
              "3_1577_FV 12_2023_20240305140709.pdf");
    EXPECT_EQ(SklIntEksporter::NazwaPlikuPdfRealizacji(1, 2, "A/1:2*3", czas), "1_2_A_1_2_3_20240305140709.pdf");
    EXPECT_EQ(SklIntEksporter::NazwaPlikuPdfRealizacji(1, 2, "\\<>|\"'&^", czas), "1_2__________20240305140709.pdf");
}

TEST_P(PotwierdzeniaTest, RealisingDocumentsAreMailedToCustomersWithAnAddress) {
    ZamowieniaWielu(*Dane);
    // 26: realised with document 0 (stored, never mailed); 27: a payer
    // without an address named by the document, and parameter 753 set.
    Dane->Zamowienie(206, 7006, 0);
    Dane->Kopia(26, 206, 7006, 5);
    Dane->TekstKopii(26, 29, "0");
    Dane->Kopia(0, Brak, 0, 0, 33);
    Dane->Zamowienie(207, 7007, 0);
    Dane->Kopia(27, 207, 7007, 4);
    Dane->TekstKopii(27, 29, "902");
    Dane->Kopia(902, Brak, 0, 0, 33, 2, 3);
    Dane->Exec("update Kontrahent set EMail = '' where KontrId = 3");
    Dane->Exec("delete from Parametr where Nr = 753");
    Dane->Exec("insert into Parametr (Nr, Wartosc, Zmiana) values (753, '1', " + TDaneZamowien::Data(1) + ")");
    Sesja->Wykazy->WczytajKonfiguracje();
    Dane->Exec(
        Ansi("insert into PodpisEmail (PodpisId, UzId, Rodzaj, Domyslny, Temat, Tresc, Podpis) values "
             "(4, 9, 3, 0, 'Dokument %NrDokReal', 'W załączniku dokument.', '')"));
    Sesja->Konfig.WysylajPotwPdfEMail = true;

    Uruchom();
    ASSERT_EQ(Mail.Wysylki.size(), 2u);
    EXPECT_EQ(Mail.Wysylki[0].NrZamowienia, "ZO/22/2024");
    EXPECT_TRUE(Mail.Wysylki[0].KopiaZeSklepu);
    EXPECT_EQ(Mail.Wysylki[1].NrZamowienia, "ZO/23/2024");
    for (const auto& w : Mail.Wysylki) {
        EXPECT_EQ(w.Temat, "Dokument %NrDokReal");
        EXPECT_EQ(w.Tresc, Ansi("W załączniku dokument.\r\n\r\n"));
        EXPECT_EQ(w.Tryb, 3);
        EXPECT_FALSE(w.Opcja);
    }
    EXPECT_TRUE(
        Sesja->Zalogowano("Rozpoczynam wysyłkę na maila dok. realizacji zamówienia: ZO/22/2024 dla KontrId: 2"));
    EXPECT_FALSE(Sesja->Zalogowano("dla KontrId: 3"));
    EXPECT_EQ(Opcja3(206), 5);
    EXPECT_EQ(Opcja3(207), 4);
}

// A mail that did not go stays noted across runs and a new exporter: a
// server that cannot be reached, an account that cannot work and a stop
// each end the run's mailing at the first document without counting a try,
// and the next run sends both documents once.
TEST_P(PotwierdzeniaTest, AMailThatDidNotGoIsSentOnceByALaterRun) {
    ZamowieniaWielu(*Dane);
    Sesja->Konfig.WysylajPotwPdfEMail = true;
    // Each case confirms both orders in another realised state.
    const struct {
        const char* Name;
        TKLVBladPoczty Kind;
        int Status22, Status23;
    } cases[] = {
        {"server down", TKLVBladPoczty::Serwer, 4, 7},
        {"account refused", TKLVBladPoczty::Konfiguracja, 5, 4},
        {"stopped", TKLVBladPoczty::Przerwano, 7, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Dane->Exec("update SklepDok set Opcja1 = " + std::to_string(c.Status22) + " where SklepDokId = 22");
        Dane->Exec("update SklepDok set Opcja1 = " + std::to_string(c.Status23) + " where SklepDokId = 23");
        Mail.Wysylki.clear();
        Mail.Wynik = [&](const std::string&) { return c.Kind; };
        Uruchom();
        ASSERT_EQ(Mail.Wysylki.size(), 1u) << Sesja->CalyLog();
        EXPECT_EQ(Opcja3(202), c.Status22);
        const std::string noted = Tresc(SystemPath(Eksporter->PlikDokumentowDoWysylkiEmail()));
        EXPECT_NE(noted.find("202;1;22;900;0;;;;0\n"), std::string::npos) << noted;
        EXPECT_NE(noted.find("203;1;23;901;0;;;;0\n"), std::string::npos) << noted;

        Mail.Wynik = nullptr;
        NowyEksporter();
        Uruchom();
        ASSERT_EQ(Mail.Wysylki.size(), 3u) << Sesja->CalyLog();
        EXPECT_EQ(Mail.Wysylki[1].NrZamowienia, "ZO/22/2024");
        EXPECT_EQ(Mail.Wysylki[2].NrZamowienia, "ZO/23/2024");
        Uruchom();
        EXPECT_EQ(Mail.Wysylki.size(), 3u);
        const std::string left = Tresc(SystemPath(Eksporter->PlikDokumentowDoWysylkiEmail()));
        EXPECT_EQ(left.find(";900;"), std::string::npos) << left;
        EXPECT_EQ(left.find(";901;"), std::string::npos) << left;
    }
}

// A document the server keeps refusing is tried at each run up to the
// bound and then given up with a SEVERE line; the other one goes at once.
TEST_P(PotwierdzeniaTest, AMailTheServerKeepsRefusingIsGivenUpAtTheBound) {
    ZamowieniaWielu(*Dane);
    Sesja->Konfig.WysylajPotwPdfEMail = true;
    Mail.Wynik = [](const std::string& ANr) {
        return ANr == "ZO/22/2024" ? TKLVBladPoczty::Wiadomosc : TKLVBladPoczty::Brak;
    };
    const auto proby = [&] {
        return std::count_if(Mail.Wysylki.begin(), Mail.Wysylki.end(),
                             [](const auto& w) { return w.NrZamowienia == "ZO/22/2024"; });
    };
    for (int run = 1; run < SklIntEksporter::MaksProbWysylkiEmail; ++run) Uruchom();
    EXPECT_EQ(proby(), SklIntEksporter::MaksProbWysylkiEmail - 1);
    EXPECT_FALSE(Sesja->Zalogowano("Rezygnuję"));
    Uruchom();
    EXPECT_TRUE(Sesja->Zalogowano(
        "Rezygnuję z wysyłki na Email dokumentu realizacji FV 900/2024 zamówienia ZO/22/2024: po 10 nieudanych "
        "próbach; ostatnia próba: 550 odmowa",
        plSevere))
        << Sesja->CalyLog();
    Uruchom();
    EXPECT_EQ(proby(), SklIntEksporter::MaksProbWysylkiEmail);
    EXPECT_EQ(Mail.Wysylki.size() - proby(), 1);
}

// Each outcome of a send as the list keeps it, from a document noted afresh
// or one whose earlier message under its id may be with the server: the try
// counted before the send stays counted once, or is given back where the
// server was never reached; the message stays counted as a copy only where
// the server may hold it, and a second such copy, or one the list found
// noted and never answered, gives the document up.
TEST_P(PotwierdzeniaTest, EachOutcomeOfASendCountsItsTryAndItsCopyOnce) {
    PierwszyBiegZPoczta();
    const std::string Naglowek = NaglowekListyEmail;
    const std::string Czas = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
    const std::string Id = "<[^;<>]+@[^;<>]+>";
    const std::string Wyslana = "202;1;22;900;1;2026-01-02 03:04:05;;<1.2_3.klv@example.test>;1";
    const struct {
        const char* Name;
        std::string Przed;
        TKLVBladPoczty Kind;
        // The document's line after the run, or empty when it was given up.
        std::string Po;
        const char* Rezygnacja;
    } cases[] = {
        {"server down", "202;1;22;900;0;;;;0", TKLVBladPoczty::Serwer, "202;1;22;900;0;;;;0", nullptr},
        {"account refused", "202;1;22;900;0;;;;0", TKLVBladPoczty::Konfiguracja, "202;1;22;900;0;;;;0", nullptr},
        {"stopped", "202;1;22;900;0;;;;0", TKLVBladPoczty::Przerwano, "202;1;22;900;0;;;;0", nullptr},
        {"refused for good", "202;1;22;900;0;;;;0", TKLVBladPoczty::Wiadomosc, "202;1;22;900;1;" + Czas + ";;;0",
         nullptr},
        {"refused for now", "202;1;22;900;0;;;;0", TKLVBladPoczty::OdmowaChwilowa,
         "202;1;22;900;1;" + Czas + ";" + Czas + ";;0", nullptr},
        {"never answered", "202;1;22;900;0;;;;0", TKLVBladPoczty::BezOdpowiedzi,
         "202;1;22;900;1;" + Czas + ";;" + Id + ";1", nullptr},
        {"server down, sent before", Wyslana, TKLVBladPoczty::Serwer, Wyslana, nullptr},
        {"refused for good, sent before", Wyslana, TKLVBladPoczty::Wiadomosc,
         "202;1;22;900;2;2026-01-02 03:04:05;;<1.2_3.klv@example.test>;1", nullptr},
        {"never answered, sent before", Wyslana, TKLVBladPoczty::BezOdpowiedzi, "",
         "serwer po raz drugi nie potwierdził przyjęcia całej wiadomości (2. próba)"},
        {"the second copy's end never noted", "202;1;22;900;2;2026-01-02 03:04:05;;<1.2_3.klv@example.test>;2",
         TKLVBladPoczty::Brak, "", "lista nie zna wyniku drugiej wysyłki tej samej wiadomości (2. próba; "},
    };
    const std::string plik = SystemPath(Eksporter->PlikDokumentowDoWysylkiEmail());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(plik, std::ios::binary) << Naglowek + c.Przed + "\n";
        Mail.Wysylki.clear();
        Mail.Wynik = [&](const std::string&) { return c.Kind; };
        Uruchom();
        const std::string lista = Tresc(plik);
        if (c.Po.empty()) EXPECT_EQ(lista, Naglowek);
        else EXPECT_TRUE(std::regex_match(lista, std::regex(Naglowek + c.Po + "\n"))) << lista;
        if (c.Kind == TKLVBladPoczty::BezOdpowiedzi && !c.Po.empty())
            EXPECT_NE(lista.find(";" + Mail.IdWiadomosciPoczty + ";"), std::string::npos) << lista;
        // The one that was given up without a send was not sent.
        EXPECT_EQ(Mail.Wysylki.size(), c.Kind == TKLVBladPoczty::Brak ? 0u : 1u);
        if (c.Rezygnacja)
            EXPECT_TRUE(Sesja->Zalogowano(
                std::string("Rezygnuję z wysyłki na Email dokumentu realizacji FV 900/2024 zamówienia ZO/22/2024: ") +
                    c.Rezygnacja,
                plSevere))
                << Sesja->CalyLog();
        else EXPECT_FALSE(Sesja->Zalogowano("Rezygnuję")) << Sesja->CalyLog();
    }
}

// The list as a kill leaves it at each moment of a send: while the
// connection, the greeting, TLS, the login, the PDF or the envelope are under
// way, the try is counted and the Message-ID noted, but no copy, so that any
// number of such kills leaves the document to go as that message; once its
// text is under way the copy is counted too, and two such copies give the
// document up unsent, whatever kills came before the text.
TEST_P(PotwierdzeniaTest, AKillBeforeTheTextLeavesTheDocumentToGoAndTwoInTheTextGiveItUp) {
    PierwszyBiegZPoczta();
    const std::string Naglowek = NaglowekListyEmail;
    enum TChwila { Koperta, Tekst };
    const struct {
        const char* Name;
        std::vector<TChwila> Zabicia;
        bool Wyslana;  // by the run after the kills, else given up
    } cases[] = {
        {"twice before the text", {Koperta, Koperta}, true},
        {"before the text, then in it", {Koperta, Tekst}, true},
        {"in the text, then before it", {Tekst, Koperta}, true},
        {"twice in the text", {Tekst, Tekst}, false},
    };
    const std::string plik = SystemPath(Eksporter->PlikDokumentowDoWysylkiEmail());
    const std::regex wiersz("202;1;22;900;([0-9]+);[-0-9]{10} [:0-9]{8};;(<[^;<>]+@[^;<>]+>);([0-9])\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ofstream(plik, std::ios::binary) << Naglowek + "202;1;22;900;0;;;;0\n";
        std::string id;
        int kopii = 0;
        for (size_t n = 0; n < c.Zabicia.size(); ++n) {
            std::string stan;
            const auto zapamietaj = [&] { stan = Tresc(plik); };
            Mail.WKopercie = c.Zabicia[n] == Koperta ? std::function<void()>(zapamietaj) : nullptr;
            Mail.WTresci = c.Zabicia[n] == Tekst ? std::function<void()>(zapamietaj) : nullptr;
            NowyEksporter();
            Uruchom();
            ASSERT_FALSE(stan.empty()) << "no send reached the moment of the kill";
            std::ofstream(plik, std::ios::binary) << stan;
            if (c.Zabicia[n] == Tekst) ++kopii;
            const std::string linia = stan.substr(std::min(stan.size(), Naglowek.size()));
            std::smatch m;
            ASSERT_TRUE(stan.rfind(Naglowek, 0) == 0 && std::regex_match(linia, m, wiersz)) << stan;
            EXPECT_EQ(m[1].str(), std::to_string(n + 1)) << stan;
            if (id.empty()) id = m[2].str();
            EXPECT_EQ(m[2].str(), id) << stan;
            EXPECT_EQ(m[3].str(), std::to_string(kopii)) << stan;
        }
        Mail.WKopercie = Mail.WTresci = nullptr;
        Mail.Wysylki.clear();
        NowyEksporter();
        Uruchom();
        EXPECT_EQ(Tresc(plik), Naglowek);
        if (c.Wyslana) {
            ASSERT_EQ(Mail.Wysylki.size(), 1u) << Sesja->CalyLog();
            EXPECT_EQ(Mail.IdWiadomosciPoczty, id);
            EXPECT_FALSE(Sesja->Zalogowano("Rezygnuję")) << Sesja->CalyLog();
        } else {
            EXPECT_TRUE(Mail.Wysylki.empty());
            EXPECT_TRUE(Sesja->Zalogowano(
                "Rezygnuję z wysyłki na Email dokumentu realizacji FV 900/2024 zamówienia ZO/22/2024: lista nie zna "
                "wyniku drugiej wysyłki tej samej wiadomości (2. próba; ",
                plSevere))
                << Sesja->CalyLog();
        }
    }
}

// A copy the list cannot note lets none of the text go: the send ends once
// the server took the envelope, the run's mailing ends with the list's
// SEVERE line, and the list keeps the try and the Message-ID it noted
// before the send, with no copy; the next run sends the document as that
// message.
TEST_P(PotwierdzeniaTest, ACopyTheListCannotNoteLetsNoneOfTheTextGo) {
    PierwszyBiegZPoczta();
    const std::string Naglowek = NaglowekListyEmail;
    const std::string plik = SystemPath(Eksporter->PlikDokumentowDoWysylkiEmail());
    std::ofstream(plik, std::ios::binary) << Naglowek + "202;1;22;900;0;;;;0\n203;1;23;901;0;;;;0\n";
    // The list's place taken by a folder: no one, root neither, replaces
    // it with a file.
    std::string przedWysylka;
    Mail.WKopercie = [&] {
        przedWysylka = Tresc(plik);
        std::filesystem::remove(plik);
        std::filesystem::create_directory(plik);
    };
    bool tekst = false;
    Mail.WTresci = [&] { tekst = true; };
    Mail.Wysylki.clear();
    NowyEksporter();
    Uruchom();
    Mail.WKopercie = Mail.WTresci = nullptr;
    std::filesystem::remove(plik);
    std::ofstream(plik, std::ios::binary) << przedWysylka;
    EXPECT_FALSE(tekst);
    EXPECT_EQ(Mail.Wysylki.size(), 1u) << "the run's mailing went on after the list failed";
    EXPECT_TRUE(Sesja->Zalogowano("Nie udało się zapisać listy dokumentów do ponownej wysyłki na Email", plSevere))
        << Sesja->CalyLog();
    const std::regex noted(Naglowek +
                           "202;1;22;900;1;[-0-9]{10} [:0-9]{8};;(<[^;<>]+@[^;<>]+>);0\n203;1;23;901;0;;;;0\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(przedWysylka, m, noted)) << przedWysylka;
    const std::string id = m[1].str();

    Mail.Wysylki.clear();
    NowyEksporter();
    Uruchom();
    ASSERT_EQ(Mail.Wysylki.size(), 2u) << Sesja->CalyLog();
    EXPECT_EQ(Tresc(plik), Naglowek);
    EXPECT_FALSE(Sesja->Zalogowano("Rezygnuję")) << Sesja->CalyLog();
}

TEST_P(PotwierdzeniaTest, TheMailTextsComeFromTheUsersConfigurationOrSignatures) {
    AnsiString temat = "x", tresc = "y";
    Eksporter->UstalTematITrescEmail(temat, tresc);
    EXPECT_EQ(temat, "");
    EXPECT_EQ(tresc, "");

    const std::string uz = std::to_string(Sesja->Baza->UzId);
    Dane->Exec(Ansi("insert into PodpisEmail (PodpisId, UzId, Rodzaj, Domyslny, Temat, Tresc, Podpis) values "
                    "(1, 99, 3, 0, 'pierwszy', 'treść 1', 'podpis 1'), (2, ") +
               uz +
               Ansi(", 3, 1, 'domyślny', 'treść 2', 'podpis 2'), (3, 99, 3, 0, 'z konfiguracji', 'treść 3', "
                    "'podpis 3')"));
    Eksporter->UstalTematITrescEmail(temat, tresc);
    EXPECT_EQ(temat, Ansi("domyślny"));
    EXPECT_EQ(tresc, Ansi("treść 2\r\n\r\npodpis 2"));

    Dane->Exec("insert into KonfigEmail (KonfId, UzId, Rodzaj, TEZIId) values (1, " + uz + ", 3, 3)");
    Eksporter->UstalTematITrescEmail(temat, tresc);
    EXPECT_EQ(temat, "z konfiguracji");

    Dane->Exec("update KonfigEmail set TEZIId = 0");
    Dane->Exec("update PodpisEmail set Domyslny = 0");
    Eksporter->UstalTematITrescEmail(temat, tresc);
    EXPECT_EQ(temat, "pierwszy");
}

INSTANTIATE_TEST_SUITE_P(Silniki, PotwierdzeniaTest, testing::Values("sqlite", "postgresql"));

}  // namespace

// Customers from orders on SQLite and PostgreSQL: a new customer with its
// country, tax status, bank account, FTP connection and addresses; the
// same customer found again by the shop's code, by tax number and by
// e-mail; the networked-shop and forgotten-person rules; the national VAT
// register asked for a new Polish customer (against the local stand-in).
#include "exchange/import/tests/ImportTestSupport.h"

// The stand-in servers of the network tests live beside the network
// clients' sources.
static const std::string KatalogTestowImportu = TEST_SOURCE_DIR;
#pragma push_macro("TEST_SOURCE_DIR")
#undef TEST_SOURCE_DIR
#define TEST_SOURCE_DIR KatalogTestowImportu + "/../net"
#include "exchange/net/tests/NetTestSupport.h"
#pragma pop_macro("TEST_SOURCE_DIR")

#include "library/data/TMOdbcLink.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"

using namespace import_test;

namespace {

// A valid Polish account number of bank settlement number 10901014.
constexpr const char* Konto = "61 1090 1014 0000 0712 1981 2874";
// A customer name with what shop texts may hold.
constexpr const char* NazwaTrudna = "Firma \"Żółw\" O'Brien \\ '); drop table Kontrahent; -- &amp; ąę";
constexpr const char* NazwaTrudnaOdczyt = "Firma \"Żółw\" O'Brien \\ '); drop table Kontrahent; -- & ąę";

// The children a new customer needs, with more appended.
std::string NowyKontrahent(const std::string& Kod, const std::string& Reszta) {
    return "<czy_odbiorca>Y</czy_odbiorca><czy_kontakt_staly>Y</czy_kontakt_staly><nazwa>Nowa Firma</nazwa>"
           "<ulica>Polna 1</ulica><kod_pocztowy>00-001</kod_pocztowy><miejscowosc>Radom</miejscowosc>"
           "<kod>" +
           Kod + "</kod>" + Reszta;
}

std::string ZamowienieNowego(int DokId, const std::string& Kontrahent, const TElementy& Inne = {}) {
    TElementy zmiany = {{"czy_nowy_kontrahent", "Y"}, {"kontrahent_id", Usun}, {"nowy_kontrahent", Kontrahent}};
    zmiany.insert(zmiany.end(), Inne.begin(), Inne.end());
    return Zamowienie(DokId, zmiany);
}

class ImportKontrahentow : public TImportTestu {
protected:
    int KontrZamowienia(int ExDokId) const {
        return Liczba("select KontrId from Dok where DokId = " + std::to_string(DokId(ExDokId)));
    }
    std::string Opis(int Kontr, int Znaczenie) const {
        return Wartosc("select Tekst from KontrOpis where KontrId = " + std::to_string(Kontr) +
                       " and Znaczenie = " + std::to_string(Znaczenie));
    }
    std::string Adres(int Kontr, int Nr, int Pole) const {
        return Wartosc("select Tekst from KontrAdres where KontrId = " + std::to_string(Kontr) +
                       " and Nr = " + std::to_string(Nr) + " and Pole = " + std::to_string(Pole));
    }
    std::string Pole(int Kontr, const std::string& Kolumna) const {
        return Wartosc("select " + Kolumna + " from Kontrahent where KontrId = " + std::to_string(Kontr));
    }
    // A customer of the test, with the shop's code when one is given.
    void Klient(int Id, const std::string& Nazwa, const std::string& Nip, const std::string& EMail,
                const std::string& Kod) {
        Baza->Wykonaj(Utf8ToAnsi("insert into Kontrahent (KontrId, Nazwa, NIP, EMail, Odbiorca, Aktywny) values (" +
                                 std::to_string(Id) + ", '" + Nazwa + "', '" + Nip + "', '" + EMail + "', 1, 1)"));
        if (!Kod.empty())
            Baza->Wykonaj(Utf8ToAnsi("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (" +
                                     std::to_string(Id) + ", 78, 0, '" + Kod + "')"));
    }
    void Parametr(int Nr, const std::string& Wartosc) {
        Baza->Wykonaj(Utf8ToAnsi("delete from Parametr where Nr = " + std::to_string(Nr)));
        Baza->Wykonaj(Utf8ToAnsi("insert into Parametr (Nr, Wartosc, Zmiana) values (" + std::to_string(Nr) + ", '" +
                                 Wartosc + "', '2026-01-01 00:00:00')"));
        Baza->Wykazy->WczytajKonfiguracje();
    }
};

}  // namespace

TEST_P(ImportKontrahentow, OrderOfANewCustomerCreatesItWithCountryTaxStatusAccountAndAddresses) {
    Baza->Wykonaj(
        Ansi("insert into Bank (BankId, NrRozliczeniowy, Nazwa, Adres) values (7, '10901014', "
             "'Bank Testowy', 'ul. Bankowa 1')"));
    const std::string kontrahent = NowyKontrahent(
        "WS-N1", std::string("<nazwa>") + NazwaTrudna +
                     "</nazwa><nip>ATU12345678</nip><email>Nowy@Firma.test</email>"
                     "<kod_kraju>at</kod_kraju><nazwa_kraju>Austria</nazwa_kraju>"
                     "<czynny_podatnik_VAT>1</czynny_podatnik_VAT>"
                     "<data_sprawdzenia_czynny_podatnik_VAT>2026-11-30</data_sprawdzenia_czynny_podatnik_VAT>"
                     "<czynny_podatnik_UE>1</czynny_podatnik_UE>"
                     "<nr_konta>" +
                     Konto +
                     "</nr_konta><konto_zweryfikowane>Y</konto_zweryfikowane>"
                     "<komentarz>C:\\dane\\'x'; select 1</komentarz><data_urodzenia>1980-02-29</data_urodzenia>"
                     "<adres_serwera_ftp>ftp.firma.test</adres_serwera_ftp><login_do_serwera>jan</login_do_serwera>"
                     "<haslo_do_serwera>Tajne;Haslo!</haslo_do_serwera><czy_tls_serwera>4</czy_tls_serwera>"
                     "<poziom_cen>8</poziom_cen><platnosc_id>2</platnosc_id>");
    const std::string dostawa =
        "<nazwa_odbiorcy>Jan Nowak</nazwa_odbiorcy><ulica>Leśna</ulica>"
        "<numer_domu>5</numer_domu><miasto>Kraków</miasto>"
        "<kurier_dostawy>  Szybki Kurier  </kurier_dostawy><czy_pobranie>Y</czy_pobranie>"
        "<koszt_dostawy>12,50</koszt_dostawy>";
    const std::string faktura =
        "<nazwa_ulicy>Rynek</nazwa_ulicy><numer_domu>7</numer_domu>"
        "<numer_lokalu>2</numer_lokalu><miasto>Gdańsk</miasto><komentarz>FV</komentarz>";
    Polozt("1", Plik({ZamowienieNowego(6001, kontrahent, {{"dane_dostawy", dostawa}, {"dane_faktury_vat", faktura}})}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    ASSERT_GT(DokId(6001), 0) << CalyLog();
    const int k = KontrZamowienia(6001);
    EXPECT_GT(k, 2);
    EXPECT_TRUE(Zalogowano("Zapisano nowego kontrahenta o id: " + std::to_string(k), 2));
    EXPECT_EQ(Pole(k, "Nazwa"), NazwaTrudnaOdczyt);
    EXPECT_EQ(Opis(k, 74), "C:\\dane\\'x'; select 1");
    EXPECT_EQ(Pole(k, "EMail"), "Nowy@Firma.test");
    EXPECT_EQ(Pole(k, "Aktywny"), "1");
    EXPECT_EQ(Opis(k, 126), "1");
    EXPECT_EQ(Opis(k, 78), "WS-N1");
    EXPECT_EQ(Opis(k, 119), "19800229");
    EXPECT_EQ(Pole(k, "PoziomCen"), "<null>") << "8 is no price level";
    EXPECT_EQ(Pole(k, "FormaPlatOdb"), "2");
    // A new country, with the euro.
    const int kraj = std::stoi(Pole(k, "KrajId"));
    EXPECT_EQ(Wartosc("select Kod from Kraj where KrajId = " + std::to_string(kraj)), "AT");
    EXPECT_EQ(Wartosc("select WalId from Kraj where KrajId = " + std::to_string(kraj)), "2");
    // The statuses as the order sent them, with their check dates.
    EXPECT_EQ(Pole(k, "CzynnyVat"), "1");
    EXPECT_EQ(Pole(k, "CzynnyUE"), "1");
    EXPECT_EQ(Opis(k, 133).substr(0, 8), "20261130");
    // The account: the default one, its bank found by settlement number.
    const std::string konta = " from KontoBankoweKontr where KontrId = " + std::to_string(k);
    EXPECT_EQ(Liczba("select count(*)" + konta), 1);
    EXPECT_EQ(Wartosc("select Domyslne" + konta), "1");
    EXPECT_EQ(Wartosc("select BankId" + konta), "7");
    EXPECT_EQ(Wartosc("select WykazVat" + konta), "1");
    EXPECT_EQ(Pole(k, "Konto"), Konto);
    EXPECT_EQ(Pole(k, "Bank"), "Bank Testowy ul. Bankowa 1");
    // The FTP connection: the password decodes back; the bad TLS mode was
    // refused with its message; no log line carries the password.
    AnsiString host, login, haslo;
    int port = 0, liczba = 0, tryb = 0, wersja = 0;
    bool pasywny = false, flaga = false;
    TDmKLVKontrahent::DekodujPolaczenieFTP(Utf8ToAnsi(Opis(k, 1)), host, port, pasywny, login, haslo, liczba, tryb,
                                           wersja, flaga);
    EXPECT_EQ(host, "ftp.firma.test");
    EXPECT_EQ(login, "jan");
    EXPECT_EQ(haslo, "Tajne;Haslo!");
    EXPECT_EQ(tryb, 0);
    EXPECT_TRUE(Zalogowano("Błędna wartość pola \"czy_tls_serwera\": 4", 1));
    EXPECT_EQ(CalyLog().find("Tajne"), std::string::npos);
    // The addresses, under the labels of the customers list.
    EXPECT_EQ(Opis(k, 61), "2");
    EXPECT_EQ(Adres(k, 0, 1), "dane_dostawy");
    EXPECT_EQ(Adres(k, 0, 2), "Leśna 5");
    EXPECT_EQ(Adres(k, 0, 14), "<none>");
    EXPECT_EQ(Adres(k, 0, 16), "Jan Nowak");
    EXPECT_EQ(Adres(k, 1, 1), "dane_faktury_vat");
    EXPECT_EQ(Adres(k, 1, 2), "Rynek");
    EXPECT_EQ(Adres(k, 1, 14), "7");
    EXPECT_EQ(Adres(k, 1, 15), "2");
    EXPECT_EQ(Adres(k, 1, 8), "FV");
    EXPECT_EQ(Opis(k, 64), "Szybki Kurier");
    EXPECT_EQ(Liczba("select count(*) from Kurier where Nazwa = 'Szybki Kurier'"), 1);
    EXPECT_EQ(Opis(k, 65), "1");
    EXPECT_EQ(Opis(k, 68), "12,5");

    // Order 2 of the same customer, in the next run, is matched by the
    // shop's code and updates the delivery address in place.
    const std::string drugi = NowyKontrahent("WS-N1", "<nip>ATU12345678</nip><telefon>600 100 200</telefon>");
    Polozt("2", Plik({ZamowienieNowego(6002, drugi, {{"dane_dostawy", "<miasto>Tarnów</miasto>"}})}, "T2"));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    EXPECT_EQ(KontrZamowienia(6002), k);
    EXPECT_TRUE(Zalogowano("Zmieniono dane kontrahenta o id: " + std::to_string(k), 2));
    EXPECT_EQ(Pole(k, "Telefon"), "600 100 200");
    EXPECT_EQ(Opis(k, 61), "2");
    EXPECT_EQ(Adres(k, 0, 4), "Tarnów");
    EXPECT_EQ(Liczba("select count(*)" + konta), 1);
}

TEST_P(ImportKontrahentow, AKnownCustomerWithDeliveryDataGetsOnlyItsAddressUnlessMarkedUnchanged) {
    const std::string nazwa = Pole(2, "Nazwa");
    // The demo customer may have addresses already, the delivery one among
    // them: that one is updated in place, else one is appended.
    const std::string ile = Opis(2, 61);
    const std::string etykieta = " from KontrAdres where KontrId = 2 and Pole = 1 and Tekst = 'dane_dostawy'";
    const bool byl = Liczba("select count(*)" + etykieta) > 0;
    const int przed = ile == "<none>" ? 0 : std::stoi(ile);
    Polozt("1", Plik({Zamowienie(6051, {{"dane_dostawy",
                                         "<ulica>Krótka</ulica><miasto>Opole</miasto>"
                                         "<kod_kraju>PL</kod_kraju>"}}),
                      Zamowienie(6052, {{"dane_dostawy", "<bez_zmian>Y</bez_zmian><miasto>Nysa</miasto>"}})}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    ASSERT_GT(DokId(6052), 0) << CalyLog();
    EXPECT_TRUE(Zalogowano("Zmieniono dane kontrahenta o id: 2", 2));
    EXPECT_EQ(Pole(2, "Nazwa"), nazwa);
    EXPECT_EQ(Opis(2, 61), std::to_string(byl ? przed : przed + 1));
    ASSERT_EQ(Liczba("select count(*)" + etykieta), 1);
    const int nr = Liczba("select Nr" + etykieta);
    EXPECT_EQ(Adres(2, nr, 2), "Krótka");
    EXPECT_EQ(Adres(2, nr, 4), "Opole") << "the second order marks its data unchanged";
    EXPECT_EQ(Opis(2, 70), "PL");
}

TEST_P(ImportKontrahentow, TheBuyerIsMatchedByCodeThenTaxNumberThenEMail) {
    Klient(900, "Bez NIP", "", "bez.nip@test.invalid", "");
    Klient(901, "Z NIP", "7010000000", "z.nip@test.invalid", "");
    Klient(910, "Kod A", "1111111111", "", "WS-A");
    Klient(911, "Kod A bis", "2222222222", "", "WS-A");
    const std::string nip2 = Wartosc("select NIP from Kontrahent where KontrId = 2");
    const int przed = Liczba("select count(*) from Kontrahent");
    struct Przypadek {
        const char* Opis;
        std::string Kod, Reszta;
        int Oczekiwany;  // 0: a new customer
    } przypadki[] = {
        {"code alone: the greatest id of the code", "WS-A", "", 911},
        {"code and the tax number of one of its customers", "WS-A", "<nip>111-111-11-11</nip>", 910},
        {"code whose customers have other tax numbers: the tax number", "WS-A", "<nip>" + nip2 + "</nip>", 2},
        {"no known code, e-mail of a customer without tax number, other case", "WS-X1",
         "<email>BEZ.NIP@test.invalid</email>", 900},
        {"e-mail of a customer with a tax number: a new customer", "WS-X2", "<email>z.nip@test.invalid</email>", 0},
    };
    std::vector<std::string> zamowienia;
    int dok = 6100;
    for (const auto& p : przypadki) zamowienia.push_back(ZamowienieNowego(++dok, NowyKontrahent(p.Kod, p.Reszta)));
    Polozt("1", Plik(zamowienia));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    dok = 6100;
    int nowych = 0;
    for (const auto& p : przypadki) {
        ASSERT_GT(DokId(++dok), 0) << p.Opis << CalyLog();
        const int k = KontrZamowienia(dok);
        if (p.Oczekiwany) {
            EXPECT_EQ(k, p.Oczekiwany) << p.Opis;
        } else {
            EXPECT_GT(k, 911) << p.Opis;
            ++nowych;
        }
    }
    EXPECT_EQ(Liczba("select count(*) from Kontrahent"), przed + nowych);
}

TEST_P(ImportKontrahentow, ANetworkedShopKeepsReplicatedFieldsAndAForgottenPersonItsData) {
    Parametr(107, "1");
    Parametr(108, "0,4");
    Klient(920, "Sklep w sieci", "", "", "WS-S");
    Klient(921, "Zapomniany", "", "zap@test.invalid", "WS-F");
    Baza->Wykonaj(Ansi("update Kontrahent set Zapomniany = 1 where KontrId = 921"));
    Polozt("1", Plik({ZamowienieNowego(6201, NowyKontrahent("WS-S",
                                                            "<nazwa>Nowa nazwa</nazwa>"
                                                            "<telefon>111</telefon><skrot>NN</skrot>")),
                      ZamowienieNowego(6202, NowyKontrahent("WS-F",
                                                            "<nazwa>Inna</nazwa><email>ZAP@test.invalid</email>"
                                                            "<telefon>999</telefon>"
                                                            "<nr_analityki>A-7</nr_analityki>")),
                      ZamowienieNowego(6203, NowyKontrahent("WS-NEW", "<nazwa>Nowy w sieci</nazwa>"))}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    ASSERT_EQ(KontrZamowienia(6201), 920);
    EXPECT_EQ(Pole(920, "Nazwa"), "Sklep w sieci") << "the name is replicated in the network";
    EXPECT_EQ(Pole(920, "Telefon"), "<null>") << "so is the telephone";
    EXPECT_EQ(Pole(920, "Skrot"), "NN");
    ASSERT_EQ(KontrZamowienia(6202), 921);
    EXPECT_EQ(Pole(921, "Nazwa"), "Zapomniany");
    EXPECT_EQ(Pole(921, "EMail"), "zap@test.invalid");
    EXPECT_EQ(Pole(921, "Telefon"), "<null>");
    EXPECT_EQ(Pole(921, "NrAnalityki"), "A-7") << "the analytics number is no personal data";
    EXPECT_EQ(Pole(KontrZamowienia(6203), "Nazwa"), "Nowy w sieci") << "a new customer takes every field";
}

TEST_P(ImportKontrahentow, TaxNumbersAreCheckedAndANewPolishCustomerLookedUpInTheVatRegister) {
    nettest::TUstawieniaTestowe ustawienia;
    Parametr(48, "2");
    Polozt("1", Plik({ZamowienieNowego(6301, NowyKontrahent("WS-P1",
                                                            "<nip>1111111111</nip>"
                                                            "<kod_kraju>PL</kod_kraju>")),
                      ZamowienieNowego(6302, NowyKontrahent("WS-P2",
                                                            "<nip>1234567890</nip>"
                                                            "<nr_konta>" +
                                                                std::string(Konto) + "</nr_konta>")),
                      ZamowienieNowego(6303, NowyKontrahent("WS-P3",
                                                            "<nip>DE123</nip><kod_kraju>DE</kod_kraju>"
                                                            "<nazwa_kraju>Niemcy</nazwa_kraju>"))}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    const int pl = KontrZamowienia(6301);
    EXPECT_EQ(Pole(pl, "CzynnyVat"), "1") << CalyLog();
    EXPECT_EQ(Opis(pl, 133).size(), 17u);
    EXPECT_TRUE(Zalogowano("odczytano status czynnego podatnika VAT: 1", 2));
    // A Polish number with a wrong check digit is cleared; without a tax
    // number the customer is no VAT taxpayer, so its account needs no
    // verification.
    const int zly = KontrZamowienia(6302);
    EXPECT_EQ(Pole(zly, "NIP"), "");
    EXPECT_TRUE(Zalogowano("Nr NIP: 1234567890 niepoprawny", 2));
    EXPECT_EQ(Pole(zly, "CzynnyVat"), "0");
    EXPECT_EQ(Liczba("select count(*) from KontoBankoweKontr where KontrId = " + std::to_string(zly)), 1);
    // A German customer: no register lookup, EU status set.
    const int de = KontrZamowienia(6303);
    EXPECT_EQ(Pole(de, "CzynnyVat"), "0");
    EXPECT_EQ(Pole(de, "CzynnyUE"), "1");
    EXPECT_EQ(Pole(de, "CzynnyNonUE"), "0");
}

// Every run reads all customers with their shop codes. On PostgreSQL the
// read's plan stays below the server's bound for compiling a statement to
// machine code at 100,000 customers, which a subquery per customer crossed
// (half a second of every run before its first order); the codes and the
// matching by them are the same.
TEST_P(ImportKontrahentow, TheCustomersAreReadWithAPlanTheServerDoesNotCompileAtAHundredThousand) {
    const bool postgres = GetParam() == "postgresql";
    if (postgres) {
        Baza->Wykonaj(
            "insert into Kontrahent (KontrId, Nazwa, NIP, EMail, Odbiorca, Aktywny) select g, 'Masowy ' || g, '', "
            "'', 1, 1 from generate_series(1000, 100999) as g(i)");
        Baza->Wykonaj(
            "insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) select g, 78, 0, 'WS-M' || g from "
            "generate_series(1000, 100999, 4) as g(i)");
        Baza->Wykonaj("analyze Kontrahent");
        Baza->Wykonaj("analyze KontrOpis");
        ASSERT_EQ(Wartosc("select current_setting('jit')"), "on");
    }
    Klient(900, "Kod B", "", "", "WS-B");
    std::vector<std::string> odczyty;
    TMOdbcLink* link = Baza->Baza->GetLink();
    const auto dalej = link->OnQuery;
    link->OnQuery = [dalej, &odczyty](TMCustomDBLink* L, AnsiString& ATekst, TMParams* P, TMQueryContext AKontekst,
                                      const Exception* E) {
        if (AKontekst == qcBeforeOpen && ATekst.find("from Kontrahent K") != std::string::npos)
            odczyty.push_back(ATekst);
        if (dalej) dalej(L, ATekst, P, AKontekst, E);
    };
    Polozt("1", Plik({ZamowienieNowego(6201, NowyKontrahent("WS-B", "")),
                      ZamowienieNowego(6202, NowyKontrahent(postgres ? "WS-M1004" : "WS-B", ""))}));
    const bool wynik = Uruchom();
    link->OnQuery = dalej;
    ASSERT_TRUE(wynik) << CalyLog();
    EXPECT_EQ(KontrZamowienia(6201), 900);
    EXPECT_EQ(KontrZamowienia(6202), postgres ? 1004 : 900);
    ASSERT_EQ(odczyty.size(), 1u) << "one read of all customers a run";
    if (!postgres) return;
    std::string plan;
    for (const auto& wiersz : Baza->Zapytaj(AnsiString("explain ") + odczyty[0]))
        if (wiersz[0]) plan += *wiersz[0] + "\n";
    EXPECT_EQ(plan.find("JIT"), std::string::npos) << plan;
}

// Two customers of one e-mail and no tax number, stored against the order of
// their ids (the later id first, and the earlier one rewritten after it, so
// that a plain scan of the table meets the later id first): the order goes
// to the later id, the last of the two in id order, on both engines.
TEST_P(ImportKontrahentow, CustomersOfOneEMailStoredOutOfIdOrderGiveTheOrderToTheLaterId) {
    Klient(901, "Drugi", "", "wspolny@test.invalid", "");
    Klient(900, "Pierwszy", "", "wspolny@test.invalid", "");
    Baza->Wykonaj("update Kontrahent set Nazwa = 'Pierwszy!' where KontrId = 900");
    Polozt("1", Plik({ZamowienieNowego(6401, NowyKontrahent("WS-Y1", "<email>wspolny@test.invalid</email>"))}));
    ASSERT_TRUE(Uruchom()) << CalyLog();
    ASSERT_GT(DokId(6401), 0) << CalyLog();
    EXPECT_EQ(KontrZamowienia(6401), 901);
}

// A customer with two shop codes cannot be matched by code: the run ends
// with the reason and takes no order, on both engines alike.
TEST_P(ImportKontrahentow, ACustomerWithTwoShopCodesEndsTheRunWithTheReason) {
    Klient(900, "Dwa kody", "", "", "WS-C");
    Baza->Wykonaj("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (900, 78, 1, 'WS-D')");
    Polozt("1", Plik({ZamowienieNowego(6301, NowyKontrahent("WS-C", ""))}));
    EXPECT_THROW(Uruchom(), Exception);
    EXPECT_TRUE(Zalogowano("UWAGA: Błąd podczas wyszukiwania wszystkich kontrahentów")) << CalyLog();
    EXPECT_TRUE(Zalogowano("więcej niż jeden kod kontrahenta sklepu")) << CalyLog();
    EXPECT_EQ(DokId(6301), -1);
}

INSTANTIATE_TEST_SUITE_P(Silniki, ImportKontrahentow, ::testing::Values("sqlite", "postgresql"));

// The exchange's whole cycle on a retail database of each engine, through a
// real FTP server on loopback: the session exports the lists, the web shop
// (a script speaking FTP) takes them and leaves an order, the session
// imports it, the retail network carries it to the shop and realises it,
// and the shop gets a confirmation of each state: new with the ordered
// positions, then realised with the delivered ones, and nothing more. With
// PDFs for the shop, the realising document is printed by its template
// through the PDF library, carried to the shop's PDF folder, named in the
// confirmation and mailed to the customer once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/OchronaHasla.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/tests/WzoryDokumentowTestSupport.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/tests/SmtpTestServer.h"
#include "outside/retaildb/TKLVReplikacjaSklepu.h"
#include "platform/Clock.h"
#include "platform/Registry.h"

namespace {

class CyklWymiany : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Serwer = std::make_unique<TSerwerFtp>(TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly));
        if (!Serwer->Dziala()) GTEST_SKIP() << Serwer->Powod();
        Baza = std::make_unique<TBazaTestu>(GetParam());
        for (const char* podkatalog : {"eksport", "import", "arch"})
            std::filesystem::create_directory(Folder.Plik(podkatalog));
        SkIntKLVKonfig k;
        k.Wczytaj(Baza->Wykazy.get());
        k.KatExportu = Folder.Plik("eksport");
        k.KatStanow = Folder.Plik("eksport");
        k.KatImportu = Folder.Plik("import");
        k.KatArchiwum = Folder.Plik("arch");
        k.KopiaDoArchiwum = true;
        k.PolskieZnaki = KLV_ZNAKI_UTF8;
        k.NazwaPolacznia = "Test";
        k.Uzytkownik = "admin";
        k.WyslijNaFTP = true;
        k.HostFTP = "127.0.0.1";
        k.PortFTP = Serwer->Port();
        k.UserFTP = Serwer->Uzytkownik();
        k.HasloFTP = Serwer->Haslo();
        k.TrybPasywnyFTP = true;
        k.FolderFTP = "./";
        k.TimeoutFTP = 60000;  // a bound for a server that hangs, not for a busy machine
        k.WykonujImport = true;
        k.RealizujAutomatycznie = 1;
        k.RodzWysPotw = 2;  // every change of state
        UstawKonfiguracje(k);
        ASSERT_TRUE(k.Zapisz(Baza->Wykazy.get()));
        NrSklepu = k.NrSklepu;
        NrSeryjny = AnsiToUtf8(k.NrSeryjnySklepu);
        ASSERT_GT(NrSklepu, 0);

        Sesja = std::make_unique<WymianaDanych>([] {});
        Sesja->UstawLog(
            [this](const AnsiString& t, int p, bool) { Log += std::to_string(p) + " " + AnsiToUtf8(t) + "\n"; });
        ASSERT_TRUE(Sesja->Polacz("test", "Test", "admin"));
        ASSERT_TRUE(Sesja->Inicjuj());
        PoInicjacji();
    }
    virtual void UstawKonfiguracje(SkIntKLVKonfig&) {}
    virtual void PoInicjacji() {}

    // What the shop's script printed, one line an entry.
    std::vector<std::string> Sklep(const std::string& Polecenie) {
        setenv("SKLEP_FTP_HASLO", Serwer->Haslo().c_str(), 1);
        const std::string wywolanie = "python3 '" + std::string(TEST_SOURCE_DIR) +
                                      "/tests/sklep_internetowy.py' 127.0.0.1 " + std::to_string(Serwer->Port()) +
                                      " '" + Serwer->Uzytkownik() + "' " + Polecenie;
        std::vector<std::string> linie;
        FILE* p = popen(wywolanie.c_str(), "r");
        if (!p) return linie;
        char bufor[4096];
        while (fgets(bufor, sizeof bufor, p)) {
            std::string linia = bufor;
            while (!linia.empty() && (linia.back() == '\n' || linia.back() == '\r')) linia.pop_back();
            linie.push_back(linia);
        }
        EXPECT_EQ(pclose(p), 0) << wywolanie;
        return linie;
    }
    std::string Wartosc(const std::string& Sql) const {
        auto w = Baza->Zapytaj(Sql);
        return w.empty() || !w[0][0] ? std::string("null") : std::string(*w[0][0]);
    }
    bool NaSerwerze(const std::string& Prefiks) const {
        for (const auto& plik : std::filesystem::directory_iterator(Serwer->Katalog()))
            if (plik.path().filename().string().rfind(Prefiks, 0) == 0) return true;
        return false;
    }

    std::unique_ptr<TSerwerFtp> Serwer;
    TFolderTestu Folder;
    std::unique_ptr<TBazaTestu> Baza;
    std::unique_ptr<WymianaDanych> Sesja;
    std::string Log, NrSeryjny;
    int NrSklepu = -1;
};

TEST_P(CyklWymiany, AnOrderGoesRoundFromTheShopAndComesBackRealised) {
    // The lists reach the shop.
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    const auto listy = Sklep("listy");
    ASSERT_EQ(listy.size(), 2u) << Log;
    EXPECT_EQ(listy[0], "towary=1,2,3");
    EXPECT_EQ(listy[1], "kontrahenci=2,3,4");

    // The shop's order comes in and leaves the server.
    const auto zamowienie =
        Sklep("zamow " + std::to_string(NrSklepu) + " '" + NrSeryjny + "' 9001 2 1:2:12,30 2:1:24,60");
    ASSERT_EQ(zamowienie, std::vector<std::string>{"zamowienie=imp_dok_0001_9001.xml"});
    ASSERT_TRUE(Sesja->WykonajImport()) << Log;
    const std::string dokId = Wartosc("select DokId from Dok where TypDok = 49 and Param1 = 9001");
    ASSERT_NE(dokId, "null") << Log;
    EXPECT_FALSE(NaSerwerze("imp_dok_"));
    EXPECT_EQ(Wartosc("select Opcja3 from Dok where DokId = " + dokId), "null");

    // The retail network hands it to the shop; the next run realises it at
    // the head office, binds the shop's copy and confirms it as new.
    TKLVReplikacjaSklepu replikacja(Baza->Baza.get(), 1);
    EXPECT_EQ(replikacja.PrzekazZamowienia(), 1);
    EXPECT_EQ(replikacja.PrzekazZamowienia(), 0);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Wartosc("select SklepId from SklepDok where DokId = " + dokId), "1") << Log;
    EXPECT_NE(Wartosc("select Tekst from TekstDok where Znaczenie = 29 and DokId = " + dokId), "null") << Log;
    EXPECT_EQ(Sklep("potwierdzenia"), std::vector<std::string>{"dok_id=9001 status=Nowe zgodnosc=Y pozycje=1:2,2:1"})
        << Log;
    EXPECT_EQ(Wartosc("select Opcja3 from Dok where DokId = " + dokId), "0");

    // The shop's realisation comes back: realised, all of it delivered.
    EXPECT_EQ(replikacja.ZwrocRealizacje(), 1);
    EXPECT_EQ(replikacja.ZwrocRealizacje(), 0);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Sklep("potwierdzenia"),
              std::vector<std::string>{"dok_id=9001 status=Zrealizowane zgodnosc=Y pozycje=1:2,2:1"})
        << Log;
    EXPECT_EQ(Wartosc("select Opcja3 from Dok where DokId = " + dokId), "4");

    // Each state is confirmed once.
    Sesja->WykonajEksport();
    EXPECT_TRUE(Sklep("potwierdzenia").empty());
    EXPECT_FALSE(NaSerwerze("exp_dok_"));
}

INSTANTIATE_TEST_SUITE_P(Silniki, CyklWymiany, ::testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const auto& info) { return info.param; });

// The same cycle with the realising document's PDF for the shop, by FTP and
// by e-mail, printed by the system's own warehouse-issue template.
class CyklWymianyZPdf : public CyklWymiany {
protected:
    void UstawKonfiguracje(SkIntKLVKonfig& k) override {
        for (const char* podkatalog : {"pdf", "auto-pdf", "program/Dokumenty"})
            std::filesystem::create_directories(Folder.Plik(podkatalog));
        k.WysylajPotwPdfFtp = true;
        k.KatLokalnyPotwPdf = Folder.Plik("pdf");
        k.KatZdalnyPotwPdf = "potw_pdf";
        k.WysylajPotwPdfEMail = true;
        // Small, so that the silent and the slow server cost a second each.
        k.TimeoutEmail = 1;
        k.DniPonawianiaEmail = 2;
        TFmKLVWydrukDok::UstawKatalogProgramu(Folder.Plik("program"));
        wydruktest::ZapiszWzoryDokumentow(Folder.Plik("program/Dokumenty"));
        Baza->Wykonaj("update Kontrahent set EMail = 'klient@example.test' where KontrId = 2");
        PlikKluczaHasel() = Folder.Plik("klucz");
        // The folder of the mailed PDFs is the retail program's printer
        // setting, which the session's printer module reads.
        TRegistry::SetStoreRoot(Folder.Plik("rejestr"));
        TDmKLVDrukarka::ZapiszKatalogAutoPDF(Folder.Plik("auto-pdf"));
    }
    void PoInicjacji() override {
        TDmKLVDrukarka* drukarka = Sesja->Wykazy->GetDmDrukarka();
        ASSERT_EQ(AnsiToUtf8(drukarka->KatalogAutoPDF), Folder.Plik("auto-pdf"));
        // The test program has no PDF library beside it; the programs'
        // folder has, as an installed program's own folder would.
        Pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
        ASSERT_TRUE(Pdf.PodlaczDrukarke(drukarka->Printer, "admin"));
        // The mail account, set as the retail program's settings keep it:
        // the signed-in user's configuration of the confirmations' kind.
        smtptest::StoreAccount(Sesja->Wykazy, 3, Smtp.Account());
    }
    void TearDown() override {
        Sesja.reset();
        TFmKLVWydrukDok::UstawKatalogProgramu("");
        PlikKluczaHasel().clear();
        TRegistry::SetStoreRoot("");
        SetClockSource(PoprzedniZegar);
        PrzesuniecieZegara = 0;
    }
    // The date-time the session sees: the machine's, moved on by the test.
    static TDateTime ZegarTestu() { return SystemNow() + PrzesuniecieZegara; }
    static void UstawCzas(TDateTime ACzas) { PrzesuniecieZegara = ACzas - SystemNow(); }
    // The three realised orders of customers 2, 3 and 4 ready to be
    // confirmed and mailed by the next run.
    void TrzyZrealizowane() {
        ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
        Sklep("listy");
        for (const char* z : {"9001 2", "9002 3", "9003 4"})
            Sklep("zamow " + std::to_string(NrSklepu) + " '" + NrSeryjny + "' " + z + " 1:2:12,30");
        ASSERT_TRUE(Sesja->WykonajImport()) << Log;
        TKLVReplikacjaSklepu replikacja(Baza->Baza.get(), 1);
        ASSERT_EQ(replikacja.PrzekazZamowienia(), 3);
        ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
        ASSERT_EQ(replikacja.ZwrocRealizacje(), 3);
    }
    void Adres(int AKontrId, const std::string& AAdres) {
        Baza->Wykonaj("update Kontrahent set EMail = '" + AAdres + "' where KontrId = " + std::to_string(AKontrId));
    }
    // The number of the document that realised the shop's order.
    std::string NrRealizujacego(const std::string& AShopDokId) const {
        const std::string dok = Wartosc("select DokId from Dok where TypDok = 49 and Param1 = " + AShopDokId);
        const std::string realizujacy = Wartosc("select Tekst from TekstDok where Znaczenie = 29 and DokId = " + dok);
        return Wartosc("select NrDok from Dok where DokId = " + realizujacy);
    }
    // The time of "yyyy-mm-dd hh:nn:ss" at APozycja of the log.
    TDateTime CzasZLogu(size_t APozycja) const {
        int r = 0, m = 0, d = 0, g = 0, n = 0, s = 0;
        EXPECT_EQ(std::sscanf(Log.c_str() + APozycja, "%4d-%2d-%2d %2d:%2d:%2d", &r, &m, &d, &g, &n, &s), 6) << Log;
        return EncodeDate(r, m, d) + EncodeTime(g, n, s, 0);
    }
    // The log's line that holds the text; empty without one.
    std::string Linia(const std::string& ATekst) const {
        const size_t p = Log.find(ATekst);
        if (p == std::string::npos) return std::string();
        const size_t poczatek = Log.rfind('\n', p) == std::string::npos ? 0 : Log.rfind('\n', p) + 1;
        return Log.substr(poczatek, Log.find('\n', p) - poczatek);
    }
    size_t Wystapienia(const std::string& ATekst) const {
        size_t n = 0;
        for (size_t p = 0; (p = Log.find(ATekst, p)) != std::string::npos; p += ATekst.size()) ++n;
        return n;
    }
    std::vector<std::string> Pliki(const std::string& Katalog) const {
        std::vector<std::string> nazwy;
        for (const auto& plik : std::filesystem::directory_iterator(Katalog))
            nazwy.push_back(plik.path().filename().string());
        std::sort(nazwy.begin(), nazwy.end());
        return nazwy;
    }

    smtptest::TSerwerSmtp Smtp;
    TDmKLVEksportDoPDF Pdf{nullptr, nullptr};
    static inline TDateTime PrzesuniecieZegara = 0;
    TClockSource PoprzedniZegar = SetClockSource({nullptr, nullptr, &ZegarTestu});
};

TEST_P(CyklWymianyZPdf, TheRealisingDocumentReachesTheShopAsAPdfByFtpAndByMailOnce) {
    Sklep("katalog potw_pdf");
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    Sklep("listy");
    // Two of goods 1 at 12,30 and one of goods 2 at 24,60: 49,20 in all.
    Sklep("zamow " + std::to_string(NrSklepu) + " '" + NrSeryjny + "' 9001 2 1:2:12,30 2:1:24,60");
    ASSERT_TRUE(Sesja->WykonajImport()) << Log;
    const std::string dokId = Wartosc("select DokId from Dok where TypDok = 49 and Param1 = 9001");
    ASSERT_NE(dokId, "null") << Log;

    // A new order is confirmed without a PDF, and nobody is mailed.
    TKLVReplikacjaSklepu replikacja(Baza->Baza.get(), 1);
    ASSERT_EQ(replikacja.PrzekazZamowienia(), 1);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Sklep("potwierdzenia"), std::vector<std::string>{"dok_id=9001 status=Nowe zgodnosc=Y pozycje=1:2,2:1"})
        << Log;
    EXPECT_TRUE(Pliki(Folder.Plik("pdf")).empty());
    EXPECT_TRUE(Smtp.Messages().empty());
    const std::string realizujacy = Wartosc("select Tekst from TekstDok where Znaczenie = 29 and DokId = " + dokId);
    const std::string nrRealizujacego = Wartosc("select NrDok from Dok where DokId = " + realizujacy);
    ASSERT_NE(nrRealizujacego, "null") << Log;

    // Realised: the confirmation step prints the realising document into
    // the local PDF folder under its name, the confirmation names the file
    // and the customer gets the document by mail.
    ASSERT_EQ(replikacja.ZwrocRealizacje(), 1);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    const auto lokalne = Pliki(Folder.Plik("pdf"));
    ASSERT_EQ(lokalne.size(), 1u) << Log;
    const std::string nazwa = lokalne[0];
    const std::string prefiks = "1_" + realizujacy + "_WZ_" + realizujacy + "_";
    EXPECT_EQ(nazwa.rfind(prefiks, 0), 0u) << nazwa;
    EXPECT_EQ(nazwa.size(), prefiks.size() + 14 + 4) << nazwa;  // the time to the second, ".pdf"
    EXPECT_EQ(Sklep("potwierdzenia"),
              std::vector<std::string>{"dok_id=9001 status=Zrealizowane zgodnosc=Y pozycje=1:2,2:1 pdf=" + nazwa})
        << Log;
    const auto wiadomosci = Smtp.Messages();
    ASSERT_EQ(wiadomosci.size(), 1u) << Log;
    const auto wyslane = Pliki(Folder.Plik("auto-pdf"));
    ASSERT_EQ(wyslane.size(), 1u);
    const std::string odczyt = smtptest::Parsed(wiadomosci[0], Folder.Plik("zalacznik.pdf"));
    EXPECT_NE(odczyt.find("TO=klient@example.test\n"), std::string::npos) << odczyt;
    EXPECT_NE(odczyt.find("FILE=" + wyslane[0] + " application/pdf"), std::string::npos) << odczyt;
    EXPECT_EQ(smtptest::Bytes(Folder.Plik("zalacznik.pdf")), smtptest::Bytes(Folder.Plik("auto-pdf/" + wyslane[0])));
    // The form a mail reader checks; the password is nowhere in the database.
    const std::string forma = smtptest::Form(wiadomosci[0]);
    EXPECT_NE(forma.find("MESSAGE-ID=<"), std::string::npos) << forma;
    EXPECT_EQ(forma.find("LONG="), std::string::npos) << forma;
    EXPECT_NE(forma.find("BARE-LF=0\n"), std::string::npos) << forma;
    EXPECT_NE(forma.find("BODY-BARE-LF=0\n"), std::string::npos) << forma;
    const std::string zapisane = Wartosc("select Haslo from KonfigEmail where Rodzaj = 3");
    EXPECT_EQ(zapisane.rfind("KLV1:", 0), 0u) << zapisane;
    EXPECT_EQ(zapisane.find(smtptest::Haslo), std::string::npos);

    // The next run carries the file to the shop's PDF folder; the shop
    // finds a sound PDF of the realising document with its total. Nothing
    // more is confirmed or mailed.
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_TRUE(Pliki(Folder.Plik("pdf")).empty()) << Log;
    const auto sklep = Sklep("pdf potw_pdf");
    ASSERT_FALSE(sklep.empty()) << Log;
    EXPECT_EQ(sklep[0], "pdf=" + nazwa + " qpdf=OK");
    for (const std::string& oczekiwane :
         {"Wydanie zewnętrzne nr " + nrRealizujacego, std::string("Razem brutto 49,20")})
        EXPECT_NE(std::find_if(sklep.begin(), sklep.end(),
                               [&](const std::string& ALinia) { return ALinia.find(oczekiwane) != std::string::npos; }),
                  sklep.end())
            << oczekiwane;
    EXPECT_TRUE(Sklep("potwierdzenia").empty());
    EXPECT_EQ(Smtp.Messages().size(), 1u) << Log;
}

// Three realised orders meet a mail server that fails in each way in turn:
// every run logs the server's reason at its level (SEVERE for the account,
// WARNING for the server or the message) and nothing arrives; the first run
// with a working server sends the three documents, and none goes twice.
TEST_P(CyklWymianyZPdf, MailsThatFailedGoAtTheFirstRunWithAWorkingServerAndOnce) {
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    Sklep("listy");
    for (const char* nr : {"9001", "9002", "9003"})
        Sklep("zamow " + std::to_string(NrSklepu) + " '" + NrSeryjny + "' " + nr + " 2 1:2:12,30");
    ASSERT_TRUE(Sesja->WykonajImport()) << Log;
    TKLVReplikacjaSklepu replikacja(Baza->Baza.get(), 1);
    ASSERT_EQ(replikacja.PrzekazZamowienia(), 3);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    ASSERT_EQ(replikacja.ZwrocRealizacje(), 3);

    smtptest::TSerwerSmtp bezTls(false);
    smtptest::TSerwerMilczacy milczacy;
    const auto konto = [&](int APort, const char* AHaslo = smtptest::Haslo) {
        TKLVKontoPoczty k = Smtp.Account();
        k.Port = APort;
        k.Haslo = AHaslo;
        return k;
    };
    const auto adres = [&](const char* AAdres) {
        Baza->Wykonaj(std::string("update Kontrahent set EMail = '") + AAdres + "' where KontrId = 2");
    };
    const struct {
        const char* Name;
        TKLVKontoPoczty Account;
        const char* To;
        int Level;
        const char* Reason;
    } cases[] = {
        {"server down", konto(smtptest::PortBezSerwera()), "klient@example.test", plWarning, "127.0.0.1"},
        {"no greeting", konto(milczacy.Port), "klient@example.test", plWarning, "imeout"},
        {"password refused", konto(Smtp.Port, "zle-haslo"), "klient@example.test", plSevere, "535"},
        {"no STARTTLS", bezTls.Account(), "klient@example.test", plSevere, "STARTTLS"},
        {"recipient refused", Smtp.Account(), "odmowa@example.test", plWarning, "550 mailbox unavailable"},
        {"data failed", Smtp.Account(), "chwilowo@example.test", plWarning, "451 4.3.0"},
        {"a reply later than the bound", Smtp.Account(), "powoli@example.test", plWarning, "imeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case an hour after the one before: the documents the server
        // refused for now are due again.
        UstawCzas(ZegarTestu() + 1.0 / 24);
        smtptest::StoreAccount(Sesja->Wykazy, 3, c.Account);
        adres(c.To);
        Log.clear();
        ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
        EXPECT_NE(Log.find(std::to_string(c.Level) + " Dokument realizacji "), std::string::npos) << Log;
        const size_t linia = Log.find(" nie został przesłany na adres Email " + std::string(c.To) + ": ");
        ASSERT_NE(linia, std::string::npos) << Log;
        EXPECT_NE(Log.substr(linia, Log.find('\n', linia) - linia).find(c.Reason), std::string::npos) << Log;
        EXPECT_TRUE(Smtp.Messages().empty());
    }
    EXPECT_EQ(Log.find("Rezygnuję"), std::string::npos) << Log;

    smtptest::StoreAccount(Sesja->Wykazy, 3, Smtp.Account());
    adres("klient@example.test");
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Smtp.Messages().size(), 3u) << Log;
    std::set<std::string> tematy;
    for (const auto& m : Smtp.Messages()) {
        const std::string odczyt = smtptest::Parsed(m, Folder.Plik("z.pdf"));
        tematy.insert(odczyt.substr(odczyt.find("SUBJECT="),
                                    odczyt.find('\n', odczyt.find("SUBJECT=")) - odczyt.find("SUBJECT=")));
    }
    EXPECT_EQ(tematy.size(), 3u);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Smtp.Messages().size(), 3u) << Log;
}

// The first order's customer is served by a server that keeps the message
// but answers its end only after the bound: the message counts a try, goes
// once more at the next run as the same message (one Message-ID), and is
// then given up with a SEVERE line naming the document's number; the two
// documents after it go at the first run. Without the fix every run sent
// it again under a new id and held the others back.
TEST_P(CyklWymianyZPdf, AMailTheServerNeverAnsweredGoesOnceMoreAsTheSameMessageAndHoldsNoneBack) {
    TrzyZrealizowane();
    Adres(2, "pozno@example.test");
    Adres(3, "klient3@example.test");
    Adres(4, "klient4@example.test");
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Smtp.MessagesTo("pozno@example.test").size(), 1u) << Log;
    EXPECT_EQ(Smtp.MessagesTo("klient3@example.test").size(), 1u) << Log;
    EXPECT_EQ(Smtp.MessagesTo("klient4@example.test").size(), 1u) << Log;
    EXPECT_NE(Log.find("1 Dokument realizacji " + NrRealizujacego("9001")), std::string::npos) << Log;
    EXPECT_NE(Log.find("nie potwierdził przyjęcia całej wiadomości"), std::string::npos) << Log;
    for (int run = 2; run <= 4; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    }
    const auto pozne = Smtp.MessagesTo("pozno@example.test");
    ASSERT_EQ(pozne.size(), 2u) << Log;
    const auto id = [](const std::string& AWiadomosc) {
        const std::string forma = smtptest::Form(AWiadomosc);
        return forma.substr(0, forma.find('\n'));
    };
    EXPECT_EQ(id(pozne[0]), id(pozne[1]));
    EXPECT_EQ(Smtp.Messages().size(), 4u) << Log;
    EXPECT_EQ(Wystapienia("Rezygnuję"), 1u) << Log;
    EXPECT_NE(
        Log.find("0 Rezygnuję z wysyłki na Email dokumentu realizacji " + NrRealizujacego("9001") + " zamówienia "),
        std::string::npos)
        << Log;
    EXPECT_EQ(Linia("Rezygnuję").find("DokId"), std::string::npos) << Log;
}

// A server that resets the connection in the data of each customer's
// message twice before it takes it: every reset is a transfer that failed,
// logged as a WARNING naming the break, noted for the next run with no try
// counted and the documents after it held back, so the three documents
// arrive over the runs that follow, each once, and none is given up as one
// that may have arrived. Without the fix each reset counted as a message
// sent whole and never answered, and the second gave every document up.
TEST_P(CyklWymianyZPdf, MailsWhoseConnectionIsResetTwiceArriveOnceAndNoneIsGivenUp) {
    TrzyZrealizowane();
    smtptest::TSerwerSmtp zrywajacy(true, 2);
    smtptest::StoreAccount(Sesja->Wykazy, 3, zrywajacy.Account());
    const std::vector<std::string> adresy = {"zerwij2@example.test", "zerwij3@example.test", "zerwij4@example.test"};
    for (int kontrId = 2; kontrId <= 4; ++kontrId) Adres(kontrId, adresy[kontrId - 2]);
    std::string wszystko;
    // Two resets of each document, each ending its run, and its sending
    // with the next one's first reset: seven runs.
    for (int run = 1; run <= 7; ++run) {
        SCOPED_TRACE(run);
        Log.clear();
        ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
        EXPECT_EQ(zrywajacy.Cuts(), static_cast<size_t>(std::min(run, 6))) << Log;
        if (run < 7) {
            const std::string linia = Linia(" nie został przesłany na adres Email zerwij");
            EXPECT_EQ(linia.rfind("1 Dokument realizacji ", 0), 0u) << Log;
            EXPECT_NE(linia.find("połączenie z serwerem zerwane"), std::string::npos) << Log;
        }
        wszystko += Log;
    }
    for (const auto& adres : adresy) EXPECT_EQ(zrywajacy.MessagesTo(adres).size(), 1u) << adres << "\n" << wszystko;
    EXPECT_EQ(wszystko.find("Rezygnuję"), std::string::npos) << wszystko;
    EXPECT_EQ(wszystko.find("nie potwierdził"), std::string::npos) << wszystko;
    // Nothing is left to go.
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(zrywajacy.Messages().size(), 3u) << Log;
    EXPECT_EQ(zrywajacy.Cuts(), 6u) << Log;
    EXPECT_TRUE(Smtp.Messages().empty());
}

// A server that refuses the first order's mail for now (451) keeps it noted
// and tried as a mail server would: not at the next run, but at intervals
// that grow, counted by the clock, for the configured two days from its
// first refusal, well past ten tries; then it is given up with a SEVERE
// line naming the document's number. The documents after it go at once.
TEST_P(CyklWymianyZPdf, AMailRefusedForNowIsTriedAtGrowingIntervalsForTheConfiguredDays) {
    TrzyZrealizowane();
    Adres(2, "chwilowo@example.test");
    Adres(3, "klient3@example.test");
    Adres(4, "klient4@example.test");
    const TDateTime poczatek = ZegarTestu();
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    ASSERT_EQ(Smtp.Refusals(), 1u) << Log;
    EXPECT_EQ(Smtp.Messages().size(), 2u) << Log;
    // Not again at the next run.
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Smtp.Refusals(), 1u) << Log;

    const std::string nr = NrRealizujacego("9001");
    const std::string nastepna = "Następna próba wysyłki na Email dokumentu realizacji " + nr + " zamówienia ";
    std::vector<double> minuty;
    TDateTime proba = poczatek;
    // A bound against a loop without end only.
    while (minuty.size() < 100) {
        size_t p = Log.rfind(nastepna);
        if (p == std::string::npos) break;
        p = Log.find(" po ", p);
        ASSERT_NE(p, std::string::npos) << Log;
        const TDateTime termin = CzasZLogu(p + 4);
        minuty.push_back((termin - proba) * 24 * 60);
        const size_t odmowy = Smtp.Refusals();
        UstawCzas(termin - 1.0 / (24 * 60));
        Log.clear();
        ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
        EXPECT_EQ(Smtp.Refusals(), odmowy) << "a minute before its time, try " << odmowy + 1;
        UstawCzas(termin);
        proba = ZegarTestu();
        Log.clear();
        ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
        ASSERT_EQ(Smtp.Refusals(), odmowy + 1) << "at its time, try " << odmowy + 1 << "\n" << Log;
    }
    EXPECT_GT(Smtp.Refusals(), static_cast<size_t>(SklIntEksporter::MaksProbWysylkiEmail));
    ASSERT_GE(minuty.size(), 4u);
    EXPECT_NEAR(minuty[0], 15, 1);
    for (size_t i = 1; i + 1 < minuty.size(); ++i) {
        EXPECT_GE(minuty[i], minuty[i - 1] - 0.5) << "interval " << i;
        if (i < 4) EXPECT_GT(minuty[i], minuty[i - 1] * 1.5) << "interval " << i;
    }
    // Given up at the end of the two days (to the second the list keeps),
    // by the document's number.
    EXPECT_GE(ZegarTestu() - poczatek, 2.0 - 1.0 / (24 * 60));
    EXPECT_LT(ZegarTestu() - poczatek, 2.0 + 1.0 / 24);
    EXPECT_NE(Log.find("0 Rezygnuję z wysyłki na Email dokumentu realizacji " + nr + " zamówienia "), std::string::npos)
        << Log;
    EXPECT_NE(Log.find("od 2 dni"), std::string::npos) << Log;
    EXPECT_EQ(Linia("Rezygnuję").find("DokId"), std::string::npos) << Log;
    const size_t odmowy = Smtp.Refusals();
    UstawCzas(ZegarTestu() + 1);
    ASSERT_TRUE(Sesja->WykonajEksport()) << Log;
    EXPECT_EQ(Smtp.Refusals(), odmowy);
    EXPECT_EQ(Smtp.Messages().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Silniki, CyklWymianyZPdf, ::testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const auto& info) { return info.param; });

}  // namespace

// The demo as a user runs it, on the demo's own programs: the demo database
// in its full range, the demo's exchange configuration and sample order
// file, one exchange of the service. Its list files hold every element of
// the list-file definition, each field with a value somewhere (the few that
// no data can reach are named, with why), and its orders take the import's recipe, service, new-customer and
// discount paths. Every file it writes is XML that xmllint reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/format/DefinicjePol.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"

extern char** environ;

namespace {

using Zegar = std::chrono::steady_clock;

int Czekaj(pid_t Pid) {
    int status = 0;
    if (Pid <= 0 || waitpid(Pid, &status, 0) != Pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

pid_t Uruchom(std::vector<std::string> a) {
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0) << a[0];
    return pid;
}

std::string Program(const std::string& Nazwa) { return std::string(FELDGATE_BUILD_DIR) + "/bin/" + Nazwa; }

// What the list files hold: every element's path from the root's child
// ("dane/wykazy/towary/towar/kod"), and the paths that carried a value
// somewhere. The files are the exchange's own: elements, texts and the
// declaration, nothing else.
struct TZawartosc {
    std::set<std::string> Sciezki;
    std::set<std::string> ZWartoscia;
    std::map<std::string, std::set<std::string>> Wartosci;

    void Czytaj(const std::string& Xml) {
        std::vector<std::string> stos;
        const auto sciezka = [&] {
            std::string s;
            for (const auto& n : stos) s += (s.empty() ? "" : "/") + n;
            return s;
        };
        size_t i = 0;
        while ((i = Xml.find('<', i)) != std::string::npos) {
            if (!stos.empty()) {
                const size_t poczatek = Xml.rfind('>', i);
                const std::string tekst = Xml.substr(poczatek + 1, i - poczatek - 1);
                if (tekst.find_first_not_of(" \t\r\n") != std::string::npos) {
                    ZWartoscia.insert(sciezka());
                    if (tekst.size() < 40) Wartosci[sciezka()].insert(tekst);
                }
            }
            const size_t koniec = Xml.find('>', i);
            ASSERT_NE(koniec, std::string::npos);
            const std::string znacznik = Xml.substr(i + 1, koniec - i - 1);
            i = koniec + 1;
            if (znacznik.empty() || znacznik[0] == '?') continue;
            if (znacznik[0] == '/') {
                ASSERT_FALSE(stos.empty());
                stos.pop_back();
                continue;
            }
            const bool pusty = znacznik.back() == '/';
            stos.push_back(znacznik.substr(0, znacznik.find_first_of(" /")));
            Sciezki.insert(sciezka());
            if (pusty) stos.pop_back();
        }
    }
};

// The definition's elements by path, the root group left out.
std::map<std::string, int> SciezkiDefinicji(DefinicjePol& Definicja) {
    std::map<std::string, int> wynik;
    for (int i = 0; i < Definicja.IloscElementow(); ++i) {
        const IElement* e = Definicja.Element(i)->Element;
        if (e == Definicja.Korzen()) continue;
        std::string s = e->Nazwa();
        for (const IElement* r = e->Rodzic(); r && r != Definicja.Korzen(); r = r->Rodzic()) s = r->Nazwa() + "/" + s;
        wynik[s] = e->Typ();
    }
    return wynik;
}

class DemoPelnyZakres : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        F = new TFolderTestu;
        const std::string polaczenia = F->Plik("polaczenia.ini");
        ZapiszBajty(polaczenia,
                    "[Polaczenia]\nDomyslne=Demo\n\n[Demo]\nSilnik=sqlite\nPlik=" + F->Plik("retail.sqlite") + "\n");
        chmod(polaczenia.c_str(), 0600);
        setenv("KELVORA_POLACZENIA", polaczenia.c_str(), 1);
        setenv("LOGS_DIRECTORY", F->Sciezka().c_str(), 1);
        // The demo's settings go into a registry store of the test's own.
        setenv("BRASSEL_REGISTRY_ROOT", F->Plik("rejestr").c_str(), 1);
        // The demo's own steps, with the sizes the demo gives.
        ASSERT_EQ(Czekaj(Uruchom({Program("klvretail-demo"), "sqlite", F->Plik("retail.sqlite"), "--towary", "500",
                                  "--kontrahenci", "100", "--zamowienia", "20"})),
                  0);
        ASSERT_EQ(Czekaj(Uruchom({Program("feldgate-demo-konfig"), "Demo", F->Plik("wymiana"), "60", "70"})), 0);
        ASSERT_EQ(Czekaj(Uruchom({Program("feldgate-demo-zamowienia"), "Demo"})), 0);
        // As the demo does: its order file is whole before the service starts.
        setenv("FELDGATE_CZAS_USTALENIA_PLIKU_S", "0", 1);
        const pid_t usluga =
            Uruchom({FELDGATE_PROGRAM, "-nazwa=_Demo", "-BAZA=Demo", "-IDENT=admin", "-srv", "-CZEKAJ=0"});
        // The worker logs its memory after the exchange (export, then
        // import); the bound only stops a hang.
        const auto koniec = Zegar::now() + std::chrono::seconds(300);
        while (Zegar::now() < koniec &&
               CzytajBajty(F->Plik("Feldgate_Demo.log")).find("po wymianie danych") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(usluga, SIGTERM);
        EXPECT_EQ(Czekaj(usluga), 0);
        Log = new std::string(CzytajBajty(F->Plik("Feldgate_Demo.log")));
        unsetenv("LOGS_DIRECTORY");
        unsetenv("FELDGATE_CZAS_USTALENIA_PLIKU_S");
    }
    static void TearDownTestSuite() {
        unsetenv("KELVORA_POLACZENIA");
        unsetenv("BRASSEL_REGISTRY_ROOT");
        delete Log;
        delete F;
    }

    // The first column of the first row, as UTF-8; "<none>" without a row.
    static std::string Wartosc(const std::string& Sql) {
        TKLVBazaDanych baza(21, "test", 0);
        baza.PolaczBezOkna("Demo", "", true);
        TKMQuery q(nullptr);
        baza.PowiazQuery(&q);
        q.GetSQL()->SetText(Utf8ToAnsi(Sql));
        q.Open();
        return q.GetEof() ? "<none>" : AnsiToUtf8(q.GetFields()->GetFields(0)->GetAsString());
    }
    static int Liczba(const std::string& Sql) { return std::stoi(Wartosc(Sql)); }
    // The retail document of the web-shop order that stood at that place in
    // the sample file (the shop's order ids end in it, its numbers begin
    // with the shop's mark).
    static std::string Zamowienie(int Miejsce) {
        return Wartosc("select DokId from Dok where TypDok = 49 and NrDok like 'WWW/%' and Param1 % 10 = " +
                       std::to_string(Miejsce));
    }

    // The exchange files of the run: list and confirmation files, reject
    // files and the archive's copies of all of them and of the order file.
    // The sent-state file in "stan" is the program's own, in the internal
    // code page with the goods line after its tree, read by its loader
    // alone: no exchange file.
    static std::vector<std::string> PlikiWymiany() {
        std::vector<std::string> pliki;
        for (const char* folder : {"wymiana", "wymiana/zamowienia", "wymiana/archiwum"})
            for (const auto& p : std::filesystem::directory_iterator(F->Plik(folder)))
                if (p.is_regular_file() && p.path().filename().string()[0] != '.') pliki.push_back(p.path());
        return pliki;
    }

    static TFolderTestu* F;
    static std::string* Log;
};

TFolderTestu* DemoPelnyZakres::F = nullptr;
std::string* DemoPelnyZakres::Log = nullptr;

TEST_F(DemoPelnyZakres, TheListFilesHoldEveryElementOfTheListDefinition) {
    TZawartosc listy;
    int ile = 0;
    for (const auto& p : std::filesystem::directory_iterator(F->Plik("wymiana"))) {
        if (p.path().filename().string().rfind("exp_wyk_", 0) != 0) continue;
        listy.Czytaj(CzytajBajty(p.path()));
        ++ile;
    }
    ASSERT_GT(ile, 0) << *Log;
    DefinicjePol definicja;
    ZbudujDefinicjeWykazow(&definicja, true);
    // Elements the exchange writes without a value whatever the data: the
    // shop reads them, the retail system keeps nothing for them.
    const std::set<std::string> bezWartosci = {
        "dane/dane_sklepu/nazwa2",
        "dane/dane_sklepu/bank2",
        "dane/dane_sklepu/konto2",
        "dane/wykazy/formy_platnosci/forma_platnosci/reszta_dozwolona",
        "dane/wykazy/asortymenty/asortyment/folder_zdjec",
        "dane/wykazy/asortymenty/asortyment/asortyment_zdjecie",
        "dane/wykazy/kategorie/kategoria/folder_zdjec",
        "dane/wykazy/kategorie/kategoria/zdjecie_kategorii",
        "dane/wykazy/kontrahenci/kontrahent/czy_indywidualny",
        "dane/wykazy/towary/towar/folder_zdjec",
    };
    // The goods' price schedules: the list writer renders them, but the
    // export run hands it no schedules (the goods export carries stocks per
    // shop and no promotions), so no data brings them into a list file. A
    // goods item on a running promotion shows it by its prices before the
    // promotion instead, which are checked with the rest.
    std::set<std::string> nieosiagalne;
    for (const auto& [sciezka, typ] : SciezkiDefinicji(definicja))
        if (sciezka.rfind("dane/wykazy/towary/towar/promocje", 0) == 0) nieosiagalne.insert(sciezka);
    ASSERT_EQ(nieosiagalne.size(), 17u);
    for (const auto& [sciezka, typ] : SciezkiDefinicji(definicja)) {
        if (nieosiagalne.count(sciezka)) {
            EXPECT_FALSE(listy.Sciezki.count(sciezka)) << sciezka << " is there after all: check it";
            continue;
        }
        EXPECT_TRUE(listy.Sciezki.count(sciezka)) << "missing: " << sciezka;
        if (typ == TypPola && !bezWartosci.count(sciezka)) {
            EXPECT_TRUE(listy.ZWartoscia.count(sciezka)) << "never a value: " << sciezka;
        }
    }
}

TEST_F(DemoPelnyZakres, TheGoodsAreOfEveryKind) {
    TZawartosc listy;
    for (const auto& p : std::filesystem::directory_iterator(F->Plik("wymiana")))
        if (p.path().filename().string().rfind("exp_wyk_", 0) == 0) listy.Czytaj(CzytajBajty(p.path()));
    using S = std::set<std::string>;
    const std::string towar = "dane/wykazy/towary/towar/";
    // Ordinary goods, packages, services, the third kind, and patterns and
    // recipes (batch tracking 5 and 6 give kinds 8 and 9).
    for (const char* kod : {"0", "1", "2", "3", "8", "9"})
        EXPECT_TRUE(listy.Wartosci[towar + "typ_towaru"].count(kod)) << "no goods of kind " << kod;
    for (const char* pole : {"czy_opakowanie", "czy_karton", "czy_tandem", "czy_artykul", "do_usuniecia"})
        EXPECT_EQ(listy.Wartosci[towar + pole], (S{"N", "Y"})) << pole;
}

TEST_F(DemoPelnyZakres, TheOrdersTakeTheRecipeServiceNewCustomerAndDiscountPaths) {
    ASSERT_NE(Log->find("Zapisano dokument zamówienia: "), std::string::npos) << *Log;
    // The promotional goods at the shop's discounted price, which differs
    // from the card's.
    const std::string promocja = Zamowienie(0);
    ASSERT_NE(promocja, "<none>") << *Log;
    EXPECT_EQ(Liczba("select count(*) from Towar T, PozDok P where P.DokId = " + promocja +
                     " and T.TowId = P.TowId and T.TrwaPromocja = 1 and P.RabatProcentowy = 10"),
              1);
    EXPECT_NE(Log->find("otrzymana w pozycji dok inna niż w karcie towaru"), std::string::npos);
    // The recipe, saved and bound to its order, and the delivery and the
    // commission as service goods the import created.
    const std::string receptura = Zamowienie(1);
    ASSERT_NE(receptura, "<none>") << *Log;
    EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 139 and PoprzedniDokId = " + receptura), 1) << *Log;
    EXPECT_EQ(Liczba("select count(*) from Dok R, PozDok P where R.TypDok = 139 and R.PoprzedniDokId = " + receptura +
                     " and P.DokId = R.DokId"),
              3);
    EXPECT_EQ(Liczba("select count(*) from Towar T, PozDok P where P.DokId = " + receptura +
                     " and T.TowId = P.TowId and T.TypTowaru = 2 and T.Nazwa in ('Kurier demo', 'Prowizja płatności')"),
              2);
    // A new customer with every field the order sent.
    const std::string nowy = Zamowienie(2);
    ASSERT_NE(nowy, "<none>") << *Log;
    const std::string k = Wartosc("select KontrId from Dok where DokId = " + nowy);
    EXPECT_GT(std::stoi(k), 101);
    const auto pole = [&](const std::string& Kolumna) {
        return Wartosc("select " + Kolumna + " from Kontrahent where KontrId = " + k);
    };
    const auto opis = [&](int Znaczenie) {
        return Wartosc("select Tekst from KontrOpis where KontrId = " + k +
                       " and Znaczenie = " + std::to_string(Znaczenie));
    };
    EXPECT_EQ(pole("Nazwa"), "Kwiaciarnia \"Róża\" Anna Nowak & s-ka");
    EXPECT_EQ(pole("Ulica"), "Kwiatowa");
    EXPECT_EQ(pole("Fax"), "48 360 00 01");
    EXPECT_EQ(pole("NaPrzelewie2"), "Anna Nowak");
    EXPECT_EQ(pole("KodKontrahenta"), "ROZA");
    EXPECT_EQ(pole("KodKarty").rfind("KARTA-", 0), 0u);
    EXPECT_EQ(pole("Konto"), "61 1090 1014 0000 0712 1981 2874");
    EXPECT_EQ(pole("CzynnyVat"), "1");
    EXPECT_EQ(opis(119), "19800229");
    EXPECT_EQ(opis(115), "mazowieckie");
    EXPECT_EQ(opis(75), "Faktura z każdym zamówieniem");
    EXPECT_EQ(opis(64), "Kurier Demo");
    EXPECT_EQ(opis(61), "2");
    EXPECT_NE(opis(1).find("ftp.roza.invalid"), std::string::npos);
    EXPECT_EQ(Liczba("select count(*) from KontrAdres where KontrId = " + k + " and Pole = 1"), 2);
    // The order file is named by the moment the shop wrote it, 14 digits,
    // which the archive's trimming reads.
    int kopie = 0;
    for (const auto& p : std::filesystem::directory_iterator(F->Plik("wymiana/archiwum")))
        kopie += std::regex_match(p.path().filename().string(), std::regex(R"(imp_dok_0001_\d{14}\.xml_arch)"));
    EXPECT_EQ(kopie, 1);
    // The order without its price level is refused.
    EXPECT_EQ(Zamowienie(3), "<none>");
    std::vector<std::string> odrzucone;
    for (const auto& p : PlikiWymiany())
        if (std::filesystem::path(p).filename().string().rfind("err_imp_dok_", 0) == 0) odrzucone.push_back(p);
    EXPECT_EQ(odrzucone.size(), 1u);
}

TEST_F(DemoPelnyZakres, EveryExchangeFileItWritesIsXmlThatXmllintReads) {
    const std::vector<std::string> pliki = PlikiWymiany();
    // The list file, the reject file, the copies of the list and the order
    // file.
    EXPECT_GE(pliki.size(), 4u);
    for (const auto& p : pliki) EXPECT_EQ(std::system(("xmllint --noout '" + p + "' 2>/dev/null").c_str()), 0) << p;
}

}  // namespace

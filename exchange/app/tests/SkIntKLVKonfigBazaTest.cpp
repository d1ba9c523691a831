// The configuration in the retail database, on SQLite and on a PostgreSQL
// the test starts itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "exchange/app/OchronaHasla.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMConfig.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/utility/TKLVShoperFPlatnosci.h"
#include "platform/TList.h"

namespace {

// Every key in the order a save writes it (with one piece of each list).
const std::vector<std::string> KluczeWKolejnosci = {
    "KatExportu",
    "KatArchiwum",
    "KatStanow",
    "NazwaPolacznia",
    "Uzytkownik",
    "KatImportu",
    "CoIle",
    "PoziomLog",
    "Rozlaczaj",
    "WykonujImport",
    "EksportTowarow",
    "EkspTowTylkoAktywne",
    "EksportKontrahentow",
    "EkspKontrTylkoAktywne",
    "CoIleImport",
    "CoIleSekundImport",
    "CoIleEksport",
    "CoIleSekundEksport",
    "PolskieZnaki",
    "SeparatorD",
    "CoIleSprawdzWykazy",
    "KatalogPSCP",
    "FolderFTP",
    "HasloFTP",
    "UserFTP",
    "HostFTP",
    "PortFTP",
    "TimeoutFTP",
    "WyslijNaFTP",
    "TrybPasywnyFTP",
    "SzyfrowanieFTP",
    "WersjaTLSFTP",
    "KopiaDoArchiwum",
    "UsunPlikiPoEksporcie",
    "WysylacOdbiorcy",
    "WysylacStali",
    "WysylacProducenci",
    "WysylacDostawcy",
    "WysylacSklepy",
    "WysylacPozostali",
    "EkspCenyNetto",
    "EkspCeny2Miejsca",
    "EkspPromocjeZawsze",
    "EkspBlokujCenyZak",
    "EkspBlokujWysylkeStanow",
    "FiltrGrupaId",
    "FiltrGrupaNazwa",
    "OdwiedzStrone",
    "Strona",
    "WysylacDodKat",
    "DodKat",
    "DodKatFtp",
    "WysylajPotwPdfEMail",
    "TimeoutEmail",
    "DniPonawianiaEmail",
    "WysylajPotwPdfFtp",
    "KatLokalnyPotwPdf",
    "KatZdalnyPotwPdf",
    "ZipDir",
    "ZipEksport",
    "ZipImport",
    "PlatnosciZam",
    "RealWybTypDokiem",
    "RealizacjaTekst2",
    "PlatnosciTekst1",
    "SposobDostTekst3",
    "AdresDostTekst5",
    "MapowanieFormPlatnosci",
    "LimitEksp",
    "LimitPotw",
    "LimitTowarow",
    "LimitImp",
    "LimitImpErr",
    "KontrIdDlaZamParag",
    "RezerwacjaStanuZamOdb",
    "RealizujAutomatycznie",
    "StatusDlaNowychZamowien",
    "ZamWalutoweRealizowac",
    "ZamWalutoweOsFiz",
    "UslugaAsortUslugiId",
    "JakEkspZdjecTowarow",
    "Kategorie_0",
    "Asortymenty_0",
    "RodzajWysylanychT",
    "RodzWysPotw",
};

// Every stored member away from its default.
void UstawInaczej(SkIntKLVKonfig& k) {
    // These two are written by a save but left alone by a load, so OczekujTakichSamych does not
    // compare them; EveryKeySavedAndLoadedBack checks that they come back empty instead.
    k.NazwaPolacznia = "Centrala";
    k.Uzytkownik = "anna";
    k.KatImportu = Ansi("C:\\Wymiana\\przychodzące");
    // The quotes and Polish letters go through the SQL of the save and back, so a value that was
    // not quoted, or was converted twice, would show as a difference after the load.
    k.KatExportu = Ansi("/srv/wymiana/wychodzące 'A'");
    k.KatArchiwum = "/srv/archiwum";
    k.KatStanow = "/srv/stany";
    k.CoIle = 45;
    k.Rozlaczaj = k.WykonujImport = k.EksportTowarow = k.EksportKontrahentow = true;
    k.EkspTowTylkoAktywne = k.EkspKontrTylkoAktywne = true;
    k.EkspCenyNetto = k.EkspCeny2Miejsca = false;
    k.EkspPromocjeZawsze = k.EkspBlokujCenyZak = k.EkspBlokujWysylkeStanow = true;
    k.CoIleEksport = 3;
    k.CoIleSekundEksport = 30;
    // Zero minutes survive a load here because the seconds beside them are not zero. A pair that
    // the load corrects could not be used in this function: LoadRules shows the export's 0 and 0
    // coming back as 10 minutes, and 75 seconds as 59.
    k.CoIleImport = 0;
    k.CoIleSekundImport = 45;
    k.CoIleSprawdzWykazy = 7;
    k.SeparatorD = ',';
    k.PolskieZnaki = 7;
    k.KopiaDoArchiwum = k.UsunPlikiPoEksporcie = true;
    k.PoziomLog = 1;
    k.WyslijNaFTP = true;
    k.KatalogPSCP = "C:\\pscp";
    k.FolderFTP = "/in";
    // The semicolon, the quote and the closing backslash try the password's way through protection
    // and SQL. The plain word "apostrofem" is also what EveryKeySavedAndLoadedBack looks for in
    // the stored text, so it has to stay part of this value.
    k.HasloFTP = Ansi("hasło;z'apostrofem\\");
    k.UserFTP = "sklep";
    k.HostFTP = "ftp.example.test";
    k.PortFTP = 2121;
    k.TimeoutFTP = 15000;
    k.TrybPasywnyFTP = true;
    k.SzyfrowanieFTP = 2;
    k.WersjaTLSFTP = 1;
    k.WysylacDodKat = true;
    k.DodKat = "/srv/dodatkowe";
    k.DodKatFtp = "/dodatkowe";
    k.ZipDir = "/usr/bin";
    k.ZipEksport = k.ZipImport = k.PlatnosciZam = k.RealWybTypDokiem = true;
    k.PlatnosciTekst1 = true;
    k.RealizacjaTekst2 = false;
    k.SposobDostTekst3 = true;
    k.AdresDostTekst5 = false;
    k.MapowanieFormPlatnosci = k.WysylajPotwPdfEMail = k.WysylajPotwPdfFtp = true;
    k.TimeoutEmail = 12;
    k.DniPonawianiaEmail = 9;
    k.KatLokalnyPotwPdf = "/srv/pdf";
    k.KatZdalnyPotwPdf = "/pdf";
    k.LimitEksp = 10;
    k.LimitPotw = 11;
    k.LimitImp = 12;
    k.LimitImpErr = 13;
    k.LimitTowarow = 500;
    k.RezerwacjaStanuZamOdb = 2;
    k.KontrIdDlaZamParag = 3;
    k.RealizujAutomatycznie = 1;
    k.StatusDlaNowychZamowien = 6;
    // The value must be one the load accepts, or the round trip fails: LoadRules shows a stored 1
    // coming back as 9, while 2 is kept.
    k.ZamWalutoweRealizowac = 3;
    k.ZamWalutoweOsFiz = true;
    k.WysylacOdbiorcy = k.WysylacStali = k.WysylacProducenci = false;
    k.WysylacDostawcy = k.WysylacSklepy = k.WysylacPozostali = true;
    k.RodzajWysylanychT = 2;
    k.RodzWysPotw = 1;
    // Added in falling order on purpose: the set gives its numbers in rising order, so the stored
    // text is expected to be "1;5" and not "5;1".
    k.Kategorie.Add(5);
    k.Kategorie.Add(1);
    k.Asortymenty.Add(40);
    k.FiltrGrupaId = 8;
    k.FiltrGrupaNazwa = Ansi("Napoje \"gazowane\"");
    k.JakEkspZdjecTowarow = 2;
    k.OdwiedzStrone = true;
    k.Strona = "https://sklep.example.test/odswiez?a=1&b=2";
    k.KonfiguracjaImpUslug.UslugaAsortUslugiId = 77;
    // These four own-code settings are stored in the section KodWlasnyFeldgate, apart from
    // UslugaAsortUslugiId above, which has its key in the main section. A save therefore has to
    // write both sections for the comparison to hold.
    k.KonfiguracjaImpUslug.KodWlasnyZnaczenie = 301;
    k.KonfiguracjaImpUslug.KodWlasnyWlaczony = true;
    k.KonfiguracjaImpUslug.KodWlasnyDlugosc = 8;
    k.KonfiguracjaImpUslug.KodWlasnyPrefiks = 4;
    // The map's key repeats the name inside the entry, as a load builds it. The -1 stands for a
    // form without a second number; the other entry has one, so both shapes of a stored row are
    // tried.
    k.MapaFormPlatnosci[Ansi("gotówka")] = {Ansi("gotówka"), 1, -1};
    k.MapaFormPlatnosci["przelew"] = {"przelew", 2, 3};
}

// Copies a set into a vector by index, so that two sets can be compared with EXPECT_EQ and their
// numbers are printed when they differ. The order is the set's own, which the tests expect to be
// rising whatever order the numbers were added in.
std::vector<int> Zbior(const TBrlSetOfIntegers& s) {
    std::vector<int> w;
    for (int i = 0; i < s.GetCount(); ++i) w.push_back(s.GetValues(i));
    return w;
}

// Compares what a load restores from the database. A new stored member needs a line here, a value
// other than its default in UstawInaczej and its key in KluczeWKolejnosci; left out here, it could
// be lost by a save or a load without a failing test. The ASSERT lines end this function only, so
// the calling test goes on after them.
void OczekujTakichSamych(const SkIntKLVKonfig& a, const SkIntKLVKonfig& b) {
// The "#p" turns the member's name into text for the message, so a failure says which of the many
// members differs and not just that two values do.
#define KLV_POLE(p) EXPECT_EQ(a.p, b.p) << #p
    KLV_POLE(KatImportu);
    KLV_POLE(KatExportu);
    KLV_POLE(KatArchiwum);
    KLV_POLE(KatStanow);
    KLV_POLE(CoIle);
    KLV_POLE(Rozlaczaj);
    KLV_POLE(WykonujImport);
    KLV_POLE(EksportTowarow);
    KLV_POLE(EksportKontrahentow);
    KLV_POLE(EkspTowTylkoAktywne);
    KLV_POLE(EkspKontrTylkoAktywne);
    KLV_POLE(EkspCenyNetto);
    KLV_POLE(EkspCeny2Miejsca);
    KLV_POLE(EkspPromocjeZawsze);
    KLV_POLE(EkspBlokujCenyZak);
    KLV_POLE(EkspBlokujWysylkeStanow);
    KLV_POLE(CoIleEksport);
    KLV_POLE(CoIleSekundEksport);
    KLV_POLE(CoIleImport);
    KLV_POLE(CoIleSekundImport);
    KLV_POLE(CoIleSprawdzWykazy);
    KLV_POLE(SeparatorD);
    KLV_POLE(PolskieZnaki);
    KLV_POLE(KopiaDoArchiwum);
    KLV_POLE(UsunPlikiPoEksporcie);
    KLV_POLE(PoziomLog);
    KLV_POLE(WyslijNaFTP);
    KLV_POLE(KatalogPSCP);
    KLV_POLE(FolderFTP);
    KLV_POLE(HasloFTP);
    KLV_POLE(UserFTP);
    KLV_POLE(HostFTP);
    KLV_POLE(PortFTP);
    KLV_POLE(TimeoutFTP);
    KLV_POLE(TrybPasywnyFTP);
    KLV_POLE(SzyfrowanieFTP);
    KLV_POLE(WersjaTLSFTP);
    KLV_POLE(WysylacDodKat);
    KLV_POLE(DodKat);
    KLV_POLE(DodKatFtp);
    KLV_POLE(ZipDir);
    KLV_POLE(ZipEksport);
    KLV_POLE(ZipImport);
    KLV_POLE(PlatnosciZam);
    KLV_POLE(RealWybTypDokiem);
    KLV_POLE(PlatnosciTekst1);
    KLV_POLE(RealizacjaTekst2);
    KLV_POLE(SposobDostTekst3);
    KLV_POLE(AdresDostTekst5);
    KLV_POLE(MapowanieFormPlatnosci);
    KLV_POLE(WysylajPotwPdfEMail);
    KLV_POLE(TimeoutEmail);
    KLV_POLE(DniPonawianiaEmail);
    KLV_POLE(WysylajPotwPdfFtp);
    KLV_POLE(KatLokalnyPotwPdf);
    KLV_POLE(KatZdalnyPotwPdf);
    KLV_POLE(LimitEksp);
    KLV_POLE(LimitPotw);
    KLV_POLE(LimitImp);
    KLV_POLE(LimitImpErr);
    KLV_POLE(LimitTowarow);
    KLV_POLE(RezerwacjaStanuZamOdb);
    KLV_POLE(KontrIdDlaZamParag);
    KLV_POLE(RealizujAutomatycznie);
    KLV_POLE(StatusDlaNowychZamowien);
    KLV_POLE(ZamWalutoweRealizowac);
    KLV_POLE(ZamWalutoweOsFiz);
    KLV_POLE(WysylacOdbiorcy);
    KLV_POLE(WysylacStali);
    KLV_POLE(WysylacProducenci);
    KLV_POLE(WysylacDostawcy);
    KLV_POLE(WysylacSklepy);
    KLV_POLE(WysylacPozostali);
    KLV_POLE(RodzajWysylanychT);
    KLV_POLE(RodzWysPotw);
    KLV_POLE(FiltrGrupaId);
    KLV_POLE(FiltrGrupaNazwa);
    KLV_POLE(JakEkspZdjecTowarow);
    KLV_POLE(OdwiedzStrone);
    KLV_POLE(Strona);
    KLV_POLE(KonfiguracjaImpUslug.UslugaAsortUslugiId);
    KLV_POLE(KonfiguracjaImpUslug.KodWlasnyZnaczenie);
    KLV_POLE(KonfiguracjaImpUslug.KodWlasnyWlaczony);
    KLV_POLE(KonfiguracjaImpUslug.KodWlasnyDlugosc);
    KLV_POLE(KonfiguracjaImpUslug.KodWlasnyPrefiks);
#undef KLV_POLE
    EXPECT_EQ(Zbior(a.Kategorie), Zbior(b.Kategorie));
    EXPECT_EQ(Zbior(a.Asortymenty), Zbior(b.Asortymenty));
    // With equal sizes and unique names, finding each entry of one map in the other proves that
    // neither has one more. The size is asserted first for that reason, and the pointer below
    // before it is read, since a name that is not found gives null.
    ASSERT_EQ(a.MapaFormPlatnosci.size(), b.MapaFormPlatnosci.size());
    for (const auto& [nazwa, forma] : a.MapaFormPlatnosci) {
        const TSkIntFormaPlatnosci* inna = b.ZnajdzFormePlatnosci(nazwa);
        ASSERT_NE(inna, nullptr) << nazwa;
        EXPECT_EQ(inna->Nazwa, forma.Nazwa);
        EXPECT_EQ(inna->FormaPlatnosciId, forma.FormaPlatnosciId);
        EXPECT_EQ(inna->FormaPlatnosciTillroId, forma.FormaPlatnosciTillroId);
    }
}

// Runs each test against a retail database of the engine named by the parameter. gtest builds a
// new fixture object for each test, so FBaza is built anew too; tests such as
// AnEmptySectionKeepsTheDefaults count on starting without a stored section. Most tests write
// through the configuration or the store and then look at the tables with SQL of their own, so
// that a fault in saving is not hidden by a matching fault in loading.
class KonfiguracjaWBazie : public ::testing::TestWithParam<std::string> {
protected:
    // The key file's name must be set before the first save, because a password is protected with
    // the key kept there. A failed ASSERT in SetUp makes gtest skip the test's body, so no test
    // runs without a connection.
    void SetUp() override {
        PlikKluczaHasel() = FBaza.Plik("klucz");
        ASSERT_TRUE(FBaza.Baza->GetPolaczenieAktywne());
    }
    // The name is kept outside the fixture, behind the reference that PlikKluczaHasel returns, so
    // it would outlast this test's folder and be picked up by the next test if it were not
    // cleared.
    void TearDown() override { PlikKluczaHasel().clear(); }

    // The stored section: (name, value) rows in stored order.
    std::vector<std::pair<std::string, std::string>> Sekcja(const std::string& sekcja) const {
        // Reads the table with SQL and not through the loader under test, and shows a null as
        // "<null>" so that it cannot pass for an empty text. The section's name is put between the
        // quotes as it stands, so callers pass names that hold no quote.
        std::vector<std::pair<std::string, std::string>> wiersze;
        for (const auto& w : FBaza.Zapytaj("select Nazwa, Wartosc from KonfigParametr where Sekcja = '" + sekcja +
                                           "' order by Kolejnosc"))
            wiersze.emplace_back(w[0].value_or("<null>"), w[1].value_or("<null>"));
        return wiersze;
    }
    // Stores a section as the configuration store holds it.
    void ZapiszSekcje(const std::string& sekcja, const std::vector<std::pair<std::string, std::string>>& wpisy) {
        // Goes through the store's own save, so what the section held before is replaced and the
        // rows are numbered in the order given. Names pass through SetName, which refuses bad
        // ones; tests that need such a row insert it with SQL instead.
        TMConfig zbior(nullptr);
        for (const auto& [nazwa, wartosc] : wpisy) {
            TMCfgParam* p = zbior.GetParams()->Add();
            p->SetName(nazwa);
            p->SetValue(wartosc);
        }
        FBaza.Baza->ZapiszKonfiguracje(&zbior, sekcja);
    }
    // Makes one text of each row, "1151|0|7|Karta;1" for example, sorted by table and number so
    // that two snapshots can be compared whole. Rows belonging to other tables are included, which
    // lets a test see that a save left them alone.
    std::vector<std::string> WierszeZasobu() const {
        std::vector<std::string> w;
        for (const auto& r : FBaza.Zapytaj("select Tabela, Id, Typ, Sciezka from Zasob order by Tabela, Id"))
            w.push_back(r[0].value_or("") + "|" + r[1].value_or("") + "|" + r[2].value_or("") + "|" +
                        r[3].value_or(""));
        return w;
    }
    // Makes every insert of a payment-form row named "odmowa..." fail in
    // the database itself.
    void OdmowaWZasobie() {
        // The two engines need different triggers: SQLite raises the error inside the trigger,
        // PostgreSQL needs a function for it. SQLite's abort undoes the failing statement but
        // leaves the transaction open, so the rest of the save is undone only if the code under
        // test rolls it back. The trigger stays in place for the rest of the test.
        if (FBaza.Silnik() == TKLVSilnik::Sqlite) {
            FBaza.Wykonaj(
                "create trigger zasob_odmowa before insert on Zasob when new.Sciezka like 'odmowa%' "
                "begin select raise(abort, 'odmowa'); end");
            return;
        }
        FBaza.Wykonaj(
            "create or replace function zasob_odmowa() returns trigger as $$ begin "
            "if new.sciezka like 'odmowa%' then raise exception 'odmowa'; end if; return new; end $$ "
            "language plpgsql");
        FBaza.Wykonaj(
            "create trigger zasob_odmowa before insert on zasob for each row "
            "execute function zasob_odmowa()");
    }
    TKLVBazaDanych& Baza() { return *FBaza.Baza; }
    TDmKLVWDWykazy* Wykazy() { return FBaza.Wykazy.get(); }

    // gtest sets the parameter before it constructs the fixture, so GetParam can already be used
    // in this initializer. The database exists before SetUp runs and goes away with the fixture.
    TBazaTestu FBaza{GetParam()};
};

// Each TEST_P in this file becomes one test for each engine name returned here, with the name as
// its parameter.
INSTANTIATE_TEST_SUITE_P(Silniki, KonfiguracjaWBazie, ::testing::ValuesIn(OdbcTestEngines::Names()));

// One object with unusual values is saved, the rows are examined directly, and a second, fresh
// object loads them. The look at the rows between the two matters: a key misspelled alike in
// saving and loading would survive the round trip, yet not be readable by another version.
TEST_P(KonfiguracjaWBazie, EveryKeySavedAndLoadedBack) {
    SkIntKLVKonfig zapisana;
    UstawInaczej(zapisana);
    ASSERT_TRUE(zapisana.Zapisz(Wykazy()));

    const auto sekcja = Sekcja("SklepInternetowy");
    std::vector<std::string> nazwy;
    for (const auto& [nazwa, wartosc] : sekcja) nazwy.push_back(nazwa);
    // Compares names and order together, so a key that is added, dropped, renamed or moved fails
    // here until the list at the top follows. The two id lists have one key each because their
    // short texts fit into one piece.
    EXPECT_EQ(nazwy, KluczeWKolejnosci);
    for (const auto& [nazwa, wartosc] : sekcja) {
        if (nazwa == "HasloFTP") {
            // The stored text must be in the protected form and must not contain a readable part
            // of the password. The searched word is plain ASCII, so the result does not hang on
            // how the Polish letters were converted.
            EXPECT_TRUE(CzyHasloZabezpieczone(wartosc)) << wartosc;
            EXPECT_EQ(wartosc.find("apostrofem"), std::string::npos);
        }
        if (nazwa == "SeparatorD") {
            EXPECT_EQ(wartosc, ",");
        }
        if (nazwa == "Rozlaczaj") {
            // Flags are stored as the digits 1 and 0. The load is stricter for some of them than
            // for others, as LoadRules shows with a stored 2, but 1 and 0 are read alike.
            EXPECT_EQ(wartosc, "1");
        }
        if (nazwa == "WysylacOdbiorcy") {
            EXPECT_EQ(wartosc, "0");
        }
        if (nazwa == "Kategorie_0") {
            EXPECT_EQ(wartosc, "1;5");
        }
    }

    SkIntKLVKonfig wczytana;
    wczytana.Wczytaj(Wykazy());
    // Tells a section that held parameters from an empty one, which would leave the defaults in
    // place and this flag false.
    EXPECT_TRUE(wczytana.SekcjaWczytana);
    OczekujTakichSamych(zapisana, wczytana);
    // Saved only: a load leaves the connection and user names alone.
    EXPECT_EQ(wczytana.NazwaPolacznia, "");
    EXPECT_EQ(wczytana.Uzytkownik, "");
    // Read from the retail database itself.
    EXPECT_EQ(wczytana.NrSklepu, 1);
    EXPECT_EQ(wczytana.NrSeryjnySklepu, "KLV-DEMO-0001");
    EXPECT_EQ(wczytana.NumerSeryjny(), "KLV-DEMO-0001");
}

// The section is replaced whole: a list that shrank leaves nothing of its
// former pieces, an emptied one no key at all.
TEST_P(KonfiguracjaWBazie, ASaveReplacesTheWholeSection) {
    SkIntKLVKonfig k;
    // The 300 numbers of four digits and their 299 separators make 1499 characters, which take six
    // pieces: five of 255 and one of 224. The second save has a single "9" in Kategorie_0. A load
    // joins pieces until one is missing, so former pieces left at Kategorie_1 and after would be
    // read as part of the new list.
    for (int id = 1000; id < 1300; ++id) k.Kategorie.Add(id);
    k.Asortymenty.Add(1);
    ASSERT_TRUE(k.Zapisz(Wykazy()));
    k.Kategorie.Clear();
    k.Kategorie.Add(9);
    k.Asortymenty.Clear();
    ASSERT_TRUE(k.Zapisz(Wykazy()));
    std::vector<std::string> listy;
    for (const auto& [nazwa, wartosc] : Sekcja("SklepInternetowy"))
        if (nazwa.rfind("Kategorie", 0) == 0 || nazwa.rfind("Asortymenty", 0) == 0)
            listy.push_back(nazwa + "=" + wartosc);
    EXPECT_EQ(listy, std::vector<std::string>{"Kategorie_0=9"});
    SkIntKLVKonfig wczytana;
    // Put in before the load to show that an absent key empties the list when the section has
    // other parameters. AnEmptySectionKeepsTheDefaults shows the opposite for a section with
    // nothing in it.
    wczytana.Asortymenty.Add(5);  // emptied by a load of a section with parameters
    wczytana.Wczytaj(Wykazy());
    EXPECT_EQ(Zbior(wczytana.Kategorie), std::vector<int>{9});
    EXPECT_TRUE(Zbior(wczytana.Asortymenty).empty());
}

TEST_P(KonfiguracjaWBazie, ThreeHundredIdsIn255CharacterPieces) {
    SkIntKLVKonfig k;
    std::vector<int> idy;
    AnsiString tekst;
    for (int i = 0; i < 300; ++i) {
        // The numbers run from 5 to 11068, so their length varies from one to five digits and the
        // piece limit does not fall at the same place in a number each time. The text built
        // alongside is what the joined pieces must give back.
        const int id = i * 37 + 5;
        idy.push_back(id);
        k.Kategorie.Add(id);
        k.Asortymenty.Add(id);
        tekst += (i ? ";" : "") + IntToStr(id);
    }
    ASSERT_TRUE(k.Zapisz(Wykazy()));
    std::vector<std::string> kawalki;
    for (const auto& [nazwa, wartosc] : Sekcja("SklepInternetowy"))
        if (nazwa.rfind("Kategorie_", 0) == 0) kawalki.push_back(wartosc);
    // Division rounded up: the text has 1198 digits and 299 separators, 1497 characters in all,
    // and (1497 + 254) / 255 gives 6 pieces, the last one with 222 characters.
    ASSERT_EQ(kawalki.size(), (tekst.size() + 254) / 255);
    std::string zlaczone;
    for (size_t i = 0; i < kawalki.size(); ++i) {
        // Pieces other than the last must be full, which means the text is cut by length and not
        // at a separator, so one number may begin in one piece and end in the next. They are
        // joined with nothing between them for that reason; a separator added there would split
        // such a number in two.
        if (i + 1 < kawalki.size()) {
            EXPECT_EQ(kawalki[i].size(), 255u);
        }
        EXPECT_LE(kawalki[i].size(), 255u);
        zlaczone += kawalki[i];
    }
    EXPECT_EQ(zlaczone, tekst);

    SkIntKLVKonfig wczytana;
    wczytana.Wczytaj(Wykazy());
    EXPECT_EQ(Zbior(wczytana.Kategorie), idy);
    EXPECT_EQ(Zbior(wczytana.Asortymenty), idy);
}

// The rules a load applies to stored texts.
TEST_P(KonfiguracjaWBazie, LoadRules) {
    // A case is a stored section and a check of the object loaded from it. The rows are written as
    // raw texts, so a case can hold values that a save of the configuration would not produce,
    // such as "abc" for a number.
    struct Przypadek {
        std::vector<std::pair<std::string, std::string>> sekcja;
        std::function<void(const SkIntKLVKonfig&)> sprawdz;
    };
    // The one-line cases below show three treatments of a bad value. An absent PoziomLog gives 4
    // and an unreadable one 2, while a number outside 0 to 4 is moved to the nearer end: 9 to 4,
    // -1 to 0. SeparatorD looks at the first character alone, so ",5" is a comma, and anything but
    // a comma or a point, an empty text included, becomes a point.
    const Przypadek przypadki[] = {
        {{{"CoIleEksport", "0"}, {"CoIleSekundEksport", "0"}, {"CoIleImport", "-3"}, {"CoIleSekundImport", "75"}},
         [](const SkIntKLVKonfig& k) {
             // An interval of no minutes and no seconds would be no wait at all, so the minutes
             // become 10. For the import, -3 minutes are raised to 0 and 75 seconds are cut to 59;
             // the pair is then not zero and is left so.
             EXPECT_EQ(k.CoIleEksport, 10);
             EXPECT_EQ(k.CoIleSekundEksport, 0);
             EXPECT_EQ(k.CoIleImport, 0);
             EXPECT_EQ(k.CoIleSekundImport, 59);
         }},
        {{{"CoIleSekundImport", "abc"}, {"CoIleImport", "0"}, {"CoIleSekundEksport", "-4"}, {"CoIleEksport", "x"}},
         [](const SkIntKLVKonfig& k) {
             // Unreadable texts get a value of their own before the pair is judged: "abc" becomes
             // 10 seconds, so the import's zero minutes may stay, and "x" becomes 10 minutes,
             // beside which the export's -4 seconds simply become 0.
             EXPECT_EQ(k.CoIleImport, 0);
             EXPECT_EQ(k.CoIleSekundImport, 10);
             EXPECT_EQ(k.CoIleEksport, 10);
             EXPECT_EQ(k.CoIleSekundEksport, 0);
         }},
        {{{"KatImportu", "/a"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.PoziomLog, 4); }},
        {{{"PoziomLog", "x"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.PoziomLog, 2); }},
        {{{"PoziomLog", "9"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.PoziomLog, 4); }},
        {{{"PoziomLog", "-1"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.PoziomLog, 0); }},
        {{{"PoziomLog", "$2"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.PoziomLog, 2); }},  // decimal only
        {{{"SeparatorD", ";"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.SeparatorD, '.'); }},
        {{{"SeparatorD", ",5"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.SeparatorD, ','); }},
        {{{"SeparatorD", ""}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.SeparatorD, '.'); }},
        {{{"ZamWalutoweRealizowac", "1"},
          {"RealizujAutomatycznie", "5"},
          {"RezerwacjaStanuZamOdb", "-1"},
          {"StatusDlaNowychZamowien", "10"}},
         [](const SkIntKLVKonfig& k) {
             // Numbers outside the accepted values are replaced, not moved to the nearest one: 5
             // for RealizujAutomatycznie and 10 for StatusDlaNowychZamowien both give 0. For
             // ZamWalutoweRealizowac the replacement is 9, and the stored 1 is among the values
             // replaced.
             EXPECT_EQ(k.ZamWalutoweRealizowac, 9);
             EXPECT_EQ(k.RealizujAutomatycznie, 0);
             EXPECT_EQ(k.RezerwacjaStanuZamOdb, 0);
             EXPECT_EQ(k.StatusDlaNowychZamowien, 0);
         }},
        {{{"ZamWalutoweRealizowac", "2"}, {"RealizujAutomatycznie", "2"}, {"StatusDlaNowychZamowien", "6"}},
         [](const SkIntKLVKonfig& k) {
             // The counterpart of the case before: accepted numbers come through unchanged, so the
             // replacements there are not simply what every stored value turns into.
             EXPECT_EQ(k.ZamWalutoweRealizowac, 2);
             EXPECT_EQ(k.RealizujAutomatycznie, 2);
             EXPECT_EQ(k.StatusDlaNowychZamowien, 6);
         }},
        // Flags: "= 1" takes only 1, "<> 0" any other number; a text that is
        // no number counts as the key's bad value.
        {{{"Rozlaczaj", "2"},
          {"WyslijNaFTP", "2"},
          {"EkspCenyNetto", "abc"},
          {"WysylacOdbiorcy", "abc"},
          {"ZipImport", "1"},
          {"KopiaDoArchiwum", "-1"}},
         [](const SkIntKLVKonfig& k) {
             // Two flags with the same stored 2 come out differently, so the reading of one flag
             // cannot be exchanged for that of another. The text "abc" likewise gives true for
             // EkspCenyNetto and false for WysylacOdbiorcy.
             EXPECT_FALSE(k.Rozlaczaj);
             EXPECT_TRUE(k.WyslijNaFTP);
             EXPECT_TRUE(k.EkspCenyNetto);
             EXPECT_FALSE(k.WysylacOdbiorcy);
             EXPECT_TRUE(k.ZipImport);
             EXPECT_TRUE(k.KopiaDoArchiwum);
         }},
        {{{"PortFTP", "abc"}, {"TimeoutFTP", ""}, {"UslugaAsortUslugiId", "x"}, {"FiltrGrupaId", "12"}},
         [](const SkIntKLVKonfig& k) {
             // A text that is not a number, an empty one included, falls back to a value that
             // belongs to its key: port 21, a time-out of 30000, service number -1. The readable
             // 12 in the same section is not affected by its neighbours.
             EXPECT_EQ(k.PortFTP, 21);
             EXPECT_EQ(k.TimeoutFTP, 30000);
             EXPECT_EQ(k.UslugaAsortUslugiId(), -1);
             EXPECT_EQ(k.FiltrGrupaId, 12);
         }},
        // None of the four text flags in a section that holds parameters.
        {{{"KatImportu", "/a"}},
         [](const SkIntKLVKonfig& k) {
             // An absent text flag means false as soon as the section holds any parameter,
             // although the same four flags are true when the section is empty. One unrelated row
             // is therefore enough to change them.
             EXPECT_FALSE(k.PlatnosciTekst1 || k.RealizacjaTekst2 || k.SposobDostTekst3 || k.AdresDostTekst5);
         }},
        {{{"SposobDostTekst3", "1"}},
         [](const SkIntKLVKonfig& k) {
             EXPECT_TRUE(k.SposobDostTekst3);
             EXPECT_FALSE(k.PlatnosciTekst1 || k.RealizacjaTekst2 || k.AdresDostTekst5);
         }},
        // Lists: the single key wins over the pieces; fields are trimmed and
        // the negative and unreadable ones skipped; a gap ends the pieces.
        {{{"Kategorie", "4;2"}, {"Kategorie_0", "1"}, {"Asortymenty_0", " 3; x;-2; 7"}},
         [](const SkIntKLVKonfig& k) {
             // Kategorie_0 is ignored once the single key is there, so 1 is missing from the
             // result. In the second list " 3" and " 7" are trimmed and kept, "x" is no number and
             // -2 is negative, which leaves 3 and 7.
             EXPECT_EQ(Zbior(k.Kategorie), (std::vector<int>{2, 4}));
             EXPECT_EQ(Zbior(k.Asortymenty), (std::vector<int>{3, 7}));
         }},
        {{{"Kategorie_0", "1;2"}, {"Kategorie_2", "3"}, {"Asortymenty", "8"}},
         [](const SkIntKLVKonfig& k) {
             // Kategorie_1 is missing, so reading stops after Kategorie_0 and the 3 stored under
             // Kategorie_2 is not seen. A save must number its pieces without a gap.
             EXPECT_EQ(Zbior(k.Kategorie), (std::vector<int>{1, 2}));
             EXPECT_TRUE(Zbior(k.Asortymenty).empty());  // no single key for assortments
         }},
        {{{"Kategorie_0", "1;2"}, {"Kategorie_1", "3;4"}},
         [](const SkIntKLVKonfig& k) {
             // Joined with nothing between them, "1;2" and "3;4" give "1;23;4", so the 2 and the 3
             // become one number. The pieces are parts of one text, not lists of their own.
             EXPECT_EQ(Zbior(k.Kategorie), (std::vector<int>{1, 4, 23}));
         }},
        // The remote folders follow the FTP folder when not stored.
        {{{"FolderFTP", "/in"}},
         [](const SkIntKLVKonfig& k) {
             // FolderFTP stands in for the two other remote folders when their keys are absent.
             EXPECT_EQ(k.DodKatFtp, "/in");
             EXPECT_EQ(k.KatZdalnyPotwPdf, "/in");
         }},
        {{{"FolderFTP", "/in"}, {"DodKatFtp", ""}, {"KatZdalnyPotwPdf", "/pdf"}},
         [](const SkIntKLVKonfig& k) {
             // A key stored with an empty text counts as stored: DodKatFtp stays empty and does
             // not take over "/in". Absent and empty must be kept apart in a load for this to
             // hold.
             EXPECT_EQ(k.DodKatFtp, "");
             EXPECT_EQ(k.KatZdalnyPotwPdf, "/pdf");
         }},
        {{{"KatImportu", "/a"}},
         [](const SkIntKLVKonfig& k) {
             EXPECT_EQ(k.DodKatFtp, "");
             EXPECT_EQ(k.KatZdalnyPotwPdf, "");
         }},
        // A password saved in plain text by an older version.
        {{{"HasloFTP", "jawne'haslo"}}, [](const SkIntKLVKonfig& k) { EXPECT_EQ(k.HasloFTP, "jawne'haslo"); }},
    };
    for (const Przypadek& p : przypadki) {
        // Replaces the section of the case before, so no key carries over, and each case gets a
        // fresh object, so neither does a loaded value. The trace below takes the first row of the
        // section, so a case needs at least one.
        ZapiszSekcje("SklepInternetowy", p.sekcja);
        SkIntKLVKonfig k;
        k.Wczytaj(Wykazy());
        EXPECT_TRUE(k.SekcjaWczytana);
        SCOPED_TRACE(p.sekcja.front().first + "=" + p.sekcja.front().second);
        p.sprawdz(k);
    }
}

// Every password that loads can be saved again: an older plain save holds up
// to 255 characters, and the protected form of one of 98 or more no longer
// fits one stored value.
TEST_P(KonfiguracjaWBazie, AnyLoadedPasswordCanBeSavedAgain) {
    // The first length is the longest whose protected form fits one stored value, the second the
    // shortest that does not, and the last the longest plain text that a stored value can hold.
    for (const size_t dlugosc : {97u, 98u, 255u}) {
        SCOPED_TRACE(dlugosc);
        AnsiString haslo;
        // Walks through the 90 printable characters from "!" to "z" and starts again. The quote,
        // the semicolon and the backslash are among them, so quoting is tried at each length.
        for (size_t i = 0; i < dlugosc; ++i) haslo += static_cast<char>('!' + i % 90);
        ZapiszSekcje("SklepInternetowy", {{"HasloFTP", haslo}, {"UserFTP", "sklep"}});
        SkIntKLVKonfig wczytana;
        wczytana.Wczytaj(Wykazy());
        ASSERT_EQ(wczytana.HasloFTP, haslo);

        ASSERT_TRUE(wczytana.Zapisz(Wykazy()));
        // Checks the limit on the whole section, since a password that does not fit one value may
        // need more than one row. The search covers any key that begins with HasloFTP, and the
        // first 20 characters are enough to reveal a part stored as plain text.
        for (const auto& [nazwa, wartosc] : Sekcja("SklepInternetowy")) {
            EXPECT_LE(wartosc.size(), 255u) << nazwa;
            if (nazwa.rfind("HasloFTP", 0) == 0) {
                EXPECT_EQ(wartosc.find(haslo.substr(0, 20)), std::string::npos) << nazwa;
            }
        }
        // The second load reads the protected form, where the first read a plain text. The save
        // after it shows that the password does not become unsavable by having been through
        // protection once.
        SkIntKLVKonfig ponownie;
        ponownie.Wczytaj(Wykazy());
        EXPECT_EQ(ponownie.HasloFTP, haslo);
        EXPECT_EQ(ponownie.UserFTP, "sklep");
        ASSERT_TRUE(ponownie.Zapisz(Wykazy()));
    }
}

// A row no program of ours wrote, under a name the parameter set refuses,
// costs that row alone: the rest of the section loads, and the row is named.
TEST_P(KonfiguracjaWBazie, ARowWithABadNameIsSkippedAndNamed) {
    ZapiszSekcje("SklepInternetowy", {{"UserFTP", "sklep"}, {"PortFTP", "2121"}});
    // Inserted with SQL because the set that ZapiszSekcje fills would refuse these names. The
    // numbers 10 and 11 place them after the good rows and fix the order in which the warnings are
    // expected.
    FBaza.Wykonaj(
        "insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values "
        "('SklepInternetowy', 10, '1abc', 'x'), ('SklepInternetowy', 11, 'a-b', 'y')");
    std::vector<std::string> ostrzezenia;
    // The handler keeps a reference to the local vector, so it is taken off again right after the
    // load; left in place, it would point to a vector that is gone once the test ends.
    Baza().OnOstrzezenie = [&](const AnsiString& t) { ostrzezenia.push_back(t); };
    SkIntKLVKonfig k;
    k.Wczytaj(Wykazy());
    Baza().OnOstrzezenie = nullptr;
    EXPECT_TRUE(k.SekcjaWczytana);
    EXPECT_EQ(k.UserFTP, "sklep");
    EXPECT_EQ(k.PortFTP, 2121);
    ASSERT_EQ(ostrzezenia.size(), 2u);
    EXPECT_NE(ostrzezenia[0].find("\"1abc\""), std::string::npos) << ostrzezenia[0];
    EXPECT_NE(ostrzezenia[1].find("SklepInternetowy"), std::string::npos) << ostrzezenia[1];
}

TEST_P(KonfiguracjaWBazie, AnEmptySectionKeepsTheDefaults) {
    SkIntKLVKonfig k;
    // Both members are changed before the load to show a difference: the port goes back from 99 to
    // its default 21, while the set keeps its 3. A caller that reuses an object for a section that
    // may be empty has to clear the sets itself.
    k.Kategorie.Add(3);
    k.PortFTP = 99;
    k.Wczytaj(Wykazy());
    EXPECT_FALSE(k.SekcjaWczytana);
    EXPECT_EQ(k.PortFTP, 21);
    EXPECT_EQ(k.PoziomLog, 4);
    EXPECT_TRUE(k.PlatnosciTekst1 && k.RealizacjaTekst2 && k.SposobDostTekst3 && k.AdresDostTekst5);
    EXPECT_EQ(Zbior(k.Kategorie), std::vector<int>{3});  // the sets keep their contents
}

// A failing step of the save rolls back the section, the mapping rows and
// the own-code settings together.
TEST_P(KonfiguracjaWBazie, AFailureOfTheMappingRollsTheWholeSaveBack) {
    // A row of another table, there to be part of both snapshots: it shows that neither the save
    // nor its rollback touches rows outside the payment forms.
    FBaza.Wykonaj("insert into Zasob (Tabela, Id, Typ, Sciezka) values (7, 0, 'x', 'inna tabela')");
    SkIntKLVKonfig k;
    UstawInaczej(k);
    // A good save first gives the failed one something to destroy; with an empty database, a
    // rollback and a save that wrote nothing would look alike.
    ASSERT_TRUE(k.Zapisz(Wykazy()));
    const auto sekcja = Sekcja("SklepInternetowy");
    const auto kodWlasny = Sekcja("KodWlasnyFeldgate");
    const auto zasob = WierszeZasobu();
    ASSERT_FALSE(kodWlasny.empty());

    OdmowaWZasobie();
    // The changes touch all three places a save writes: the main section, the own-code section and
    // the payment-form rows. Names are saved in byte order, so "gotówka" comes before the refused
    // "odmowa" and its row is work that has to be undone as well.
    k.PortFTP = 2222;
    k.Kategorie.Clear();
    k.KonfiguracjaImpUslug.KodWlasnyDlugosc = 12;
    k.MapaFormPlatnosci.erase("przelew");
    k.MapaFormPlatnosci["odmowa"] = {"odmowa", 5, 5};
    try {
        k.Zapisz(Wykazy());
        ADD_FAILURE() << "the save did not fail";
    } catch (const EMException& e) {
        // The database's own refusal, somewhere in the chain.
        std::string lancuch;
        for (int i = 0; i < e.GetTopicCount(); ++i)
            lancuch += e.GetTopics(i)->GetAnsiMessage() + " " + e.GetTopics(i)->GetDescription() + "\n";
        EXPECT_NE(lancuch.find("odmowa"), std::string::npos) << lancuch;
    }
    // A transaction left open would let the snapshots below look right on this connection and
    // still block or swallow the next save.
    EXPECT_FALSE(Baza().GetCzyWTransakcji());
    EXPECT_EQ(Sekcja("SklepInternetowy"), sekcja);
    EXPECT_EQ(Sekcja("KodWlasnyFeldgate"), kodWlasny);
    EXPECT_EQ(WierszeZasobu(), zasob);

    SkIntKLVKonfig wczytana;
    wczytana.Wczytaj(Wykazy());
    EXPECT_EQ(wczytana.PortFTP, 2121);
    EXPECT_EQ(wczytana.KonfiguracjaImpUslug.KodWlasnyDlugosc, 8);
    EXPECT_NE(wczytana.ZnajdzFormePlatnosci("przelew"), nullptr);
    EXPECT_EQ(wczytana.ZnajdzFormePlatnosci("odmowa"), nullptr);
    // The session is usable after the rollback.
    k.MapaFormPlatnosci.erase("odmowa");
    // The trigger is still there, but it refuses names that begin with "odmowa" and that entry has
    // just been removed from the map. The other changes made before the failure are still in the
    // object and are saved now.
    EXPECT_TRUE(k.Zapisz(Wykazy()));
}

// Without a connection nothing is stored, and the caller is told so.
TEST_P(KonfiguracjaWBazie, NoConnectionNoSave) {
    // Three ways to have no connection are tried: no module, a module without a database, and a
    // database whose link was closed. Each is answered with false and not with an exception, so a
    // caller has to look at the result.
    SkIntKLVKonfig k;
    UstawInaczej(k);
    EXPECT_FALSE(k.Zapisz(nullptr));
    TDmKLVWDWykazy bezBazy(nullptr, &FBaza.Biblioteki, nullptr, nullptr);
    EXPECT_FALSE(k.Zapisz(&bezBazy));
    EXPECT_FALSE(k.ZapiszDateZmianyTowarow(&bezBazy));
    Baza().Odlacz();
    // A new time waiting to be saved. The failed save must leave DataZmianTow at 0; if it took
    // 45000 over, the object would count goods as sent up to a time that the database does not
    // know of.
    k.NowaDataZmianTow = 45000;
    EXPECT_FALSE(k.Zapisz(Wykazy()));
    EXPECT_FALSE(k.ZapiszDateZmianyTowarow(Wykazy()));
    EXPECT_FALSE(k.ZapiszDateZmianyKontrahentow(Wykazy()));
    EXPECT_EQ(k.DataZmianTow, 0);  // not made the stored time
    EXPECT_TRUE(Sekcja("SklepInternetowy").empty());
    EXPECT_TRUE(Sekcja("SklepInternetowy_Towar").empty());
}

// The two sibling sections hold the times up to which customers and goods
// were sent, as 17 digits; the main save leaves them alone.
TEST_P(KonfiguracjaWBazie, LastChangeStampsInTheirSections) {
    SkIntKLVKonfig k;
    // The new time is set first and becomes the last one only when its save succeeds, which the
    // comparison of the two after the saves confirms. The second time has one-digit parts on
    // purpose, to try the padding.
    k.NowaDataZmianyKontr() = EncodeDate(2026, 12, 14) + EncodeTime(10, 20, 30, 456);
    k.NowaDataZmianyTow() = EncodeDate(2025, 1, 2) + EncodeTime(3, 4, 5, 6);
    ASSERT_TRUE(k.ZapiszDateZmianyKontrahentow(Wykazy()));
    ASSERT_TRUE(k.ZapiszDateZmianyTowarow(Wykazy()));
    EXPECT_EQ(k.DataCzasOstatniejZmianyKontr(), k.NowaDataZmianKontr);
    EXPECT_EQ(k.DataCzasOstatniejZmianyTow(), k.NowaDataZmianTow);
    using W = std::vector<std::pair<std::string, std::string>>;
    // Year, month, day, hour, minute, second and thousandths follow one another at fixed widths.
    // The 456 thousandths close the first text, and 6 thousandths must be written as 006 in the
    // second, or the text would be shorter than 17 digits.
    EXPECT_EQ(Sekcja("SklepInternetowy_Kontrahnet"), (W{{"DataCzasOstatniejZmianyKontr", "20261214102030456"}}));
    EXPECT_EQ(Sekcja("SklepInternetowy_Towar"), (W{{"DataCzasOstatniejZmianyTow", "20250102030405006"}}));

    // The main section's name is the beginning of both sibling names, so a save that deleted by
    // prefix would take the stamps with it. One row left in the goods' section shows that the name
    // is matched whole.
    ASSERT_TRUE(k.Zapisz(Wykazy()));
    EXPECT_EQ(Sekcja("SklepInternetowy_Towar").size(), 1u);

    SkIntKLVKonfig wczytana;
    wczytana.Wczytaj(Wykazy());
    // Compared with a small tolerance because a time is a floating-point number that has been
    // turned into digits and back, which can change its last bits.
    EXPECT_DOUBLE_EQ(wczytana.DataZmianKontr, k.DataZmianKontr);
    EXPECT_DOUBLE_EQ(wczytana.NowaDataZmianKontr, k.DataZmianKontr);
    EXPECT_DOUBLE_EQ(wczytana.DataZmianTow, k.DataZmianTow);
    EXPECT_DOUBLE_EQ(wczytana.NowaDataZmianTow, k.DataZmianTow);

    // A stamp that does not parse leaves the time at 0.
    ZapiszSekcje("SklepInternetowy_Towar", {{"DataCzasOstatniejZmianyTow", "wczoraj"}});
    // This one has the right length and nothing but digits, but month 13 and day 99 make no date.
    // Counting digits is therefore not enough to accept a stamp; the other section holds a text
    // that is no number at all.
    ZapiszSekcje("SklepInternetowy_Kontrahnet", {{"DataCzasOstatniejZmianyKontr", "20241399000000000"}});
    SkIntKLVKonfig zla;
    zla.Wczytaj(Wykazy());
    EXPECT_EQ(zla.DataZmianTow, 0);
    EXPECT_EQ(zla.NowaDataZmianTow, 0);
    EXPECT_EQ(zla.DataZmianKontr, 0);
}

TEST_P(KonfiguracjaWBazie, PaymentFormRows) {
    // Rows of table 1151 are the payment forms: Typ holds the first number and Sciezka the name,
    // with the second number after a semicolon. Four such rows give three entries, as ";5" has no
    // name and is skipped. A missing or unreadable second number, as in "gotówka" and "karta;x",
    // becomes -1, and the row of table 1150 is not read.
    FBaza.Wykonaj(Ansi("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1151, 0, '2', 'przelew;3')"));
    FBaza.Wykonaj(Ansi("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1151, 1, '1', 'gotówka')"));
    FBaza.Wykonaj(Ansi("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1151, 2, '4', ';5')"));
    FBaza.Wykonaj(Ansi("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1151, 3, '6', 'karta;x')"));
    FBaza.Wykonaj(Ansi("insert into Zasob (Tabela, Id, Typ, Sciezka) values (1150, 0, '9', 'obca;1')"));
    SkIntKLVKonfig k;
    k.WczytajFormyPlatnosci(Wykazy());
    ASSERT_EQ(k.MapaFormPlatnosci.size(), 3u);
    const TSkIntFormaPlatnosci* gotowka = k.ZnajdzFormePlatnosci(Ansi("gotówka"));
    ASSERT_NE(gotowka, nullptr);
    EXPECT_EQ(gotowka->FormaPlatnosciId, 1);
    EXPECT_EQ(gotowka->FormaPlatnosciTillroId, -1);
    const TSkIntFormaPlatnosci* przelew = k.ZnajdzFormePlatnosci("przelew");
    ASSERT_NE(przelew, nullptr);
    EXPECT_EQ(przelew->FormaPlatnosciId, 2);
    EXPECT_EQ(przelew->FormaPlatnosciTillroId, 3);
    EXPECT_EQ(k.ZnajdzFormePlatnosci("karta")->FormaPlatnosciTillroId, -1);
    // Names are looked up exactly as stored: a capital letter or a blank in front is another name,
    // so text from outside has to match to the character.
    EXPECT_EQ(k.ZnajdzFormePlatnosci("Przelew"), nullptr);
    EXPECT_EQ(k.ZnajdzFormePlatnosci(" przelew"), nullptr);

    // Saved in byte order of the names, numbered from 0, in a transaction
    // of its own; the rows of other tables stay.
    k.MapaFormPlatnosci.clear();
    // In byte order capitals come before small letters, so the rows are expected as Karta, Zz, a,
    // karta and the shop's name, numbered 0 to 4. Karta and karta are two entries, and the quote
    // in the last name tries the quoting.
    for (const char* nazwa : {"karta", "Karta", "a", "Zz", "sklep 'Pod Lipą'"})
        k.MapaFormPlatnosci[Ansi(nazwa)] = {Ansi(nazwa), 7, 1};
    // The former four rows of table 1151 are replaced, not added to, although the map was changed
    // without a load in between; the snapshot below holds none of them.
    k.ZapiszFormyPlatnosci(Wykazy());
    EXPECT_FALSE(Baza().GetCzyWTransakcji());
    const std::vector<std::string> wiersze = WierszeZasobu();
    EXPECT_EQ(wiersze, (std::vector<std::string>{"1150|0|9|obca;1", "1151|0|7|Karta;1", "1151|1|7|Zz;1", "1151|2|7|a;1",
                                                 "1151|3|7|karta;1", Ansi("1151|4|7|sklep 'Pod Lipą';1")}));
    SkIntKLVKonfig wczytana;
    wczytana.WczytajFormyPlatnosci(Wykazy());
    EXPECT_NE(wczytana.ZnajdzFormePlatnosci(Ansi("sklep 'Pod Lipą'")), nullptr);
    EXPECT_EQ(wczytana.MapaFormPlatnosci.size(), 5u);
}

// The dialog's copies: an entry removed there is gone after the save, also
// for a session that only reloads.
TEST_P(KonfiguracjaWBazie, DialogCopiesOfTheMapping) {
    SkIntKLVKonfig k;
    k.MapaFormPlatnosci["przelew"] = {"przelew", 2, 3};
    k.MapaFormPlatnosci["karta"] = {"karta", 4, -1};
    ASSERT_TRUE(k.Zapisz(Wykazy()));

    TList lista;
    lista.Add(new TKLVShoperFPlatnosci());  // freed by the fill
    k.FormyPlatnosciDoListy(&lista);
    // The copies come in the order of the names, karta before przelew, and Nr counts them from 0.
    // The object put into the list before the fill is no longer counted.
    ASSERT_EQ(lista.Count(), 2);
    const auto* pierwszy = static_cast<TKLVShoperFPlatnosci*>(lista.Items(0));
    EXPECT_EQ(pierwszy->Nr, 0);
    EXPECT_EQ(pierwszy->Nazwa, "karta");
    EXPECT_EQ(pierwszy->Opis, "");
    EXPECT_TRUE(pierwszy->Aktywna);
    EXPECT_FALSE(pierwszy->Zmieniona);
    EXPECT_EQ(pierwszy->FormaPlatnosciId, 4);
    EXPECT_EQ(pierwszy->FormaPlatnosciTillroId, -1);
    EXPECT_EQ(static_cast<TKLVShoperFPlatnosci*>(lista.Items(1))->Nr, 1);

    // TList holds bare pointers and its Delete drops just the pointer, so the object is freed
    // first; the other way round its address would be lost.
    delete static_cast<TKLVShoperFPlatnosci*>(lista.Items(0));
    lista.Delete(0);
    // The map is rebuilt from the list, which is how the removed entry disappears from it. It
    // keeps values and no pointers into the list, so the copies can be freed straight after,
    // before the save.
    k.FormyPlatnosciZListy(&lista);
    ZwolnijListeFormPlatnosci(&lista);
    EXPECT_EQ(lista.Count(), 0);
    ASSERT_TRUE(k.Zapisz(Wykazy()));

    SkIntKLVKonfig inna;
    inna.Wczytaj(Wykazy());
    EXPECT_EQ(inna.ZnajdzFormePlatnosci("karta"), nullptr);
    EXPECT_NE(inna.ZnajdzFormePlatnosci("przelew"), nullptr);
    // A missing list is accepted by both calls but does not mean the same: nothing can be filled
    // in the first, while the second takes it as an empty list and clears the map.
    k.FormyPlatnosciDoListy(nullptr);
    k.FormyPlatnosciZListy(nullptr);
    EXPECT_TRUE(k.MapaFormPlatnosci.empty());
}

// A retail database whose own shop cannot be read gives the number -1.
TEST_P(KonfiguracjaWBazie, ShopNumberWithoutAnOwnShop) {
    FBaza.Wykonaj("delete from Sklep");
    SkIntKLVKonfig k;
    k.Wczytaj(Wykazy());
    EXPECT_EQ(k.NrSklepu, -1);
    // The number is padded with zeros to four characters in the file name, the minus sign counted
    // among them, so -1 appears as "00-1".
    EXPECT_EQ(k.NazwaPlikuWykazow("20240102030405", -1, false), "exp_wyk_00-1_20240102030405");
}

// The load reads the own shop's number in one statement; it must be the
// number the customer module reads for the installation's own shop, -1
// wherever that module finds no shop. Each case changes the database and
// puts it back.
TEST_P(KonfiguracjaWBazie, TheShopNumberIsTheOneTheCustomerModuleReads) {
    // The cases share one database, so a case has to bring statements that undo its changes
    // completely; what it left behind would alter the number expected by the next ones.
    struct TPrzypadek {
        const char* Opis;
        std::vector<std::string> Zmiany;
        std::vector<std::string> Cofniecie;
        int Numer;
    };
    const std::string instalacja = "insert into Instalacja (InstId, NrSeryjny, SklepId, WersjaSchematu) values ";
    const std::string sklep = "insert into Sklep (SklepId, NrSklepu, NrSeryjny) values ";
    // The row of Instalacja with the lowest InstId decides, even if it names no shop: a row 0 with
    // a null gives -1 and the good row 1 is not tried. The shop it names needs both a row in Sklep
    // and a customer, or the result is again -1. A shop that exists but has no number gives 0, so
    // 0 and -1 must be kept apart.
    const TPrzypadek przypadki[] = {
        {"the demo's own shop", {}, {}, 1},
        {"a later row of Instalacja names another shop",
         {sklep + "(3, 5, 'KLV-X')", instalacja + "(2, 'KLV-X', 3, 1)"},
         {"delete from Instalacja where InstId = 2", "delete from Sklep where SklepId = 3"},
         1},
        {"the row names another shop",
         {sklep + "(3, 5, 'KLV-X')", "update Instalacja set SklepId = 3"},
         {"update Instalacja set SklepId = 1", "delete from Sklep where SklepId = 3"},
         5},
        {"the first row by its id names no shop",
         {instalacja + "(0, 'KLV-X', null, 1)"},
         {"delete from Instalacja where InstId = 0"},
         -1},
        {"no row of Instalacja", {"delete from Instalacja"}, {instalacja + "(1, 'KLV-DEMO-0001', 1, 1)"}, -1},
        {"a customer without a shop row",
         {"update Instalacja set SklepId = 2"},
         {"update Instalacja set SklepId = 1"},
         -1},
        {"a shop row without a customer",
         {sklep + "(99, 9, 'KLV-X')", "update Instalacja set SklepId = 99"},
         {"update Instalacja set SklepId = 1", "delete from Sklep where SklepId = 99"},
         -1},
        {"a shop row without a number",
         {"update Sklep set NrSklepu = null where SklepId = 1"},
         {"update Sklep set NrSklepu = 1 where SklepId = 1"},
         0},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        for (const std::string& sql : p.Zmiany) FBaza.Wykonaj(sql);
        int modul = -1;
        // The module may report a missing shop by an exception, which counts as -1 here, so that
        // both ways of not finding one compare equal with the configuration's number.
        try {
            TDmKLVKontrahent kontrahent(nullptr, Wykazy());
            kontrahent.UstawJakDlaSklepu(-1, -1, -1);
            modul = kontrahent.GetNrSklepu();
        } catch (...) {
            modul = -1;
        }
        SkIntKLVKonfig k;
        k.Wczytaj(Wykazy());
        // Checked against a fixed number as well as against the module, because two readings that
        // are wrong in the same way would agree with each other.
        EXPECT_EQ(k.NrSklepu, p.Numer);
        EXPECT_EQ(k.NrSklepu, modul);
        for (const std::string& sql : p.Cofniecie) FBaza.Wykonaj(sql);
    }
}

// A load reads its sections in one statement; each set must come out as the
// read of its section alone fills it: stored order, the first of two rows of
// one name, a row with a bad name skipped and named, exact section names
// (case, a longer name, a quote), an empty section an empty set.
TEST_P(KonfiguracjaWBazie, SectionsReadTogetherAreEachWhatTheirOwnReadGives) {
    // The rows of A are inserted out of their stored order and with one fault each way: a second
    // Pierwszy, a name the set refuses and an empty value. The sections a and A_B are near misses
    // of the name A, and O'Brien puts a quote into a section's name.
    FBaza.Wykonaj(
        "insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values "
        "('A', 3, 'Trzeci', '3'), ('A', 1, 'Pierwszy', '1'), ('A', 2, 'Pierwszy', 'drugi raz'), "
        "('A', 4, '1abc', 'zla nazwa'), ('A', 5, 'Piaty', ''), "
        "('a', 1, 'Male', 'm'), ('A_B', 1, 'Dluzsza', 'd'), ('O''Brien', 7, 'Cudzyslow', 'q''q')");
    // Describes a set as name=value/tag in its own order, so two sets filled by different reads
    // can be compared in all three respects at once.
    auto opis = [](const TMConfig& zbior) {
        std::vector<std::string> w;
        for (int i = 0; i < zbior.GetParams()->Count(); ++i) {
            const TMCfgParam* p = zbior.GetParams()->GetParams(i);
            w.push_back(p->GetName() + "=" + p->GetValue() + "/" + std::to_string(p->GetTag()));
        }
        return w;
    };
    const std::vector<std::vector<std::string>> przypadki = {
        {"A", "a", "A_B"},
        {"Pusta", "A"},
        {"O'Brien", "A", "Pusta", "a"},
        {"A"},
    };
    for (const auto& sekcje : przypadki) {
        SCOPED_TRACE(sekcje.front() + " and " + std::to_string(sekcje.size() - 1) + " more");
        std::vector<std::string> ostrzezenia;
        Baza().OnOstrzezenie = [&](const AnsiString& t) { ostrzezenia.push_back(t); };
        std::vector<std::vector<std::string>> osobno;
        // The reference: each section is read alone into a fresh set. Its warnings are then taken
        // out of the vector, which leaves it empty for those of the joint read.
        for (const std::string& sekcja : sekcje) {
            TMConfig zbior(nullptr);
            Baza().WczytajKonfiguracje(&zbior, sekcja);
            osobno.push_back(opis(zbior));
        }
        const std::vector<std::string> ostrzezeniaOsobno = std::exchange(ostrzezenia, {});

        std::vector<std::unique_ptr<TMConfig>> zbiory;
        std::vector<TKLVBazaDanych::TSekcjaDoWczytania> razem;
        for (const std::string& sekcja : sekcje) {
            zbiory.push_back(std::make_unique<TMConfig>(nullptr));
            // A parameter from before the read. The reference sets never had one, so the
            // comparison fails if the joint read adds to a set and does not replace its contents.
            TMCfgParam* stary = zbiory.back()->GetParams()->Add();
            stary->SetName("Stary");
            razem.push_back({zbiory.back().get(), sekcja});
        }
        // An entry with neither a set nor rows asks for nothing, although its section exists and
        // has a bad name in it. If it were read all the same, that row would be reported once more
        // and the warnings would not match.
        razem.push_back({nullptr, "A"});
        Baza().WczytajKonfiguracje(razem);
        Baza().OnOstrzezenie = nullptr;
        for (size_t i = 0; i < sekcje.size(); ++i) EXPECT_EQ(opis(*zbiory[i]), osobno[i]) << sekcje[i];
        EXPECT_EQ(ostrzezenia, ostrzezeniaOsobno);
    }
    // What the single read gives, so that the comparison above is no
    // comparison of two empty sets.
    TMConfig a(nullptr);
    Baza().WczytajKonfiguracje(&a, "A");
    EXPECT_EQ(opis(a), (std::vector<std::string>{"Pierwszy=1/0", "Trzeci=3/0", "Piaty=/0"}));
}

// A section read as rows holds the names and values its set would hold, in
// the set's order, with the same rows reported, whatever names the rows
// carry: a second row of a name in another letter case or with blanks
// around it, names a set refuses, blank and empty names, letters the set
// folds beyond ASCII.
TEST_P(KonfiguracjaWBazie, ASectionReadAsRowsHoldsWhatItsSetHolds) {
    // Each list gives the names of one section's rows in stored order. They repeat a name in
    // another letter case or with blanks around it, start with a digit or a "_", are blank, differ
    // in Polish letters, or run past 64 characters. The byte \xa0 is the no-break space of
    // Windows-1250, which looks like a blank but need not be trimmed like one.
    const std::vector<std::vector<std::string>> przypadki = {
        {"Pierwszy", "pierwszy", "PIERWSZY ", " Drugi", "drugi"},
        {"1abc", "a-b", "_x", "_X", "x1", "X1 ", "9"},
        {"", "  ", "", "Pusty", "\tpusty"},
        {Ansi("Źle"), Ansi("źle"), "Zle", Ansi("Ąb"), "Ab", "ab"},
        {"Dlugiejszanazwaniz64znakiDlugiejszanazwaniz64znakiDlugiejszanazwaniz64znaki",
         "DLUGIEJSZANAZWANIZ64ZNAKIDLUGIEJSZANAZWANIZ64ZNAKIDLUGIEJSZANAZWANIZ64ZNAKI", "Krotka"},
        {"Tab\xa0", "Tab", "tab\xa0", "Nbsp", "\xa0nbsp"},
    };
    auto opisZbioru = [](const TMConfig& zbior) {
        std::vector<std::string> w;
        for (int i = 0; i < zbior.GetParams()->Count(); ++i) {
            const TMCfgParam* p = zbior.GetParams()->GetParams(i);
            w.push_back(p->GetName() + "=" + p->GetValue());
        }
        return w;
    };
    auto opisWierszy = [](const TKLVBazaDanych::TWierszeKonfiguracji& wiersze) {
        std::vector<std::string> w;
        for (const auto& [nazwa, wartosc] : wiersze) w.push_back(nazwa + "=" + wartosc);
        return w;
    };
    size_t pominietych = 0;
    for (size_t n = 0; n < przypadki.size(); ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        FBaza.Wykonaj("delete from KonfigParametr where Sekcja = 'W'");
        AnsiString wstaw;
        // The value carries the row's position, w0, w1 and so on, so the results show which of
        // several rows with one name was kept and not merely that one was.
        for (size_t i = 0; i < przypadki[n].size(); ++i)
            wstaw += AnsiString(i ? ", " : "") + "('W', " + std::to_string(i) + ", '" + przypadki[n][i] + "', 'w" +
                     std::to_string(i) + "')";
        FBaza.Wykonaj("insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values " + wstaw);
        std::vector<std::string> ostrzezenia;
        Baza().OnOstrzezenie = [&](const AnsiString& t) { ostrzezenia.push_back(t); };
        TMConfig zbior(nullptr);
        Baza().WczytajKonfiguracje(&zbior, "W");
        const std::vector<std::string> ostrzezeniaZbioru = std::exchange(ostrzezenia, {});
        // Alone, and beside a set, with rows from before.
        TKLVBazaDanych::TWierszeKonfiguracji wiersze{{"Stary", "s"}};
        Baza().WczytajKonfiguracje({{nullptr, "W", &wiersze}});
        EXPECT_EQ(opisWierszy(wiersze), opisZbioru(zbior));
        EXPECT_EQ(ostrzezenia, ostrzezeniaZbioru);
        ostrzezenia.clear();
        TMConfig obok(nullptr);
        TKLVBazaDanych::TWierszeKonfiguracji razem{{"Stary", "s"}};
        // The same section is asked for twice in one call, as a set and as rows. Both must come
        // out whole, so one request must not use up the rows of the other, and each reports the
        // bad names for itself; twice the warnings are expected for that reason.
        Baza().WczytajKonfiguracje({{&obok, "W"}, {nullptr, "W", &razem}});
        Baza().OnOstrzezenie = nullptr;
        EXPECT_EQ(opisWierszy(razem), opisZbioru(zbior));
        EXPECT_EQ(opisZbioru(obok), opisZbioru(zbior));
        EXPECT_EQ(ostrzezenia.size(), 2 * ostrzezeniaZbioru.size());
        // Rows stored less rows kept: adds up how many the rules dropped over all cases, so the
        // check after the loop can tell that the comparisons were not made on harmless names
        // alone.
        pominietych += przypadki[n].size() - static_cast<size_t>(zbior.GetParams()->Count());
    }
    // The cases do skip rows, both as second names and as refused ones.
    EXPECT_GE(pominietych, 15u);
    // The table still holds the last case. "Tab" with a no-break space behind it is refused and
    // not trimmed, so the plain "Tab" in the next row is the first of its name and w1 is kept, not
    // w0. In the same way "Nbsp" comes from row 3.
    TMConfig zbior(nullptr);
    Baza().WczytajKonfiguracje(&zbior, "W");
    EXPECT_EQ(opisZbioru(zbior), (std::vector<std::string>{"Tab=w1", "Nbsp=w3"}));
}

// The session keeps a read of a text from one read to the next: each read
// still sees what the database holds then, one that raises passes its error
// on and leaves the next read whole, and a new connection gets reads of its
// own.
TEST_P(KonfiguracjaWBazie, AKeptReadSeesTheDatabaseAsItIsAtEveryRead) {
    // The text stays the same for nearly all reads here, since a read is kept by its text; the
    // table is changed between them by separate statements, so an old result handed out again
    // would be noticed.
    const AnsiString sql = "select Nazwa, Wartosc from KonfigParametr where Sekcja = 'K' order by Kolejnosc";
    auto czytaj = [&] {
        std::vector<std::string> w;
        // The callback gets an open query at its first row and walks it. It does not open or close
        // it, which leaves the kept read in the hands of CzytajZachowane.
        Baza().CzytajZachowane(sql, [&](TKMQuery& q) {
            for (; !q.GetEof(); q.Next())
                w.push_back(q.FieldByName("Nazwa")->GetAsString() + "=" + q.FieldByName("Wartosc")->GetAsString());
        });
        return w;
    };
    EXPECT_EQ(czytaj(), std::vector<std::string>{});
    FBaza.Wykonaj("insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values ('K', 1, 'A', '1')");
    EXPECT_EQ(czytaj(), std::vector<std::string>{"A=1"});
    FBaza.Wykonaj("insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values ('K', 2, 'B', '2')");
    // Left after its first row: the next read starts from the first row again.
    Baza().CzytajZachowane(sql, [](TKMQuery& q) { EXPECT_FALSE(q.GetEof()); });
    EXPECT_EQ(czytaj(), (std::vector<std::string>{"A=1", "B=2"}));
    // The error is raised while the query is open on a row. It must reach the caller, and the read
    // after it must start at the first row and see the value changed in between.
    EXPECT_THROW(Baza().CzytajZachowane(sql, [](TKMQuery&) { throw EKLVExceptionBase(AnsiString("przerwany")); }),
                 Exception);
    FBaza.Wykonaj("update KonfigParametr set Wartosc = '3' where Sekcja = 'K' and Nazwa = 'B'");
    EXPECT_EQ(czytaj(), (std::vector<std::string>{"A=1", "B=3"}));
    // Here the statement itself fails, as the column does not exist. The kept read of the other
    // text has to work on after that.
    EXPECT_THROW(Baza().CzytajZachowane("select NieMaTakiej from KonfigParametr", [](TKMQuery&) {}), Exception);
    EXPECT_EQ(czytaj(), (std::vector<std::string>{"A=1", "B=3"}));
    // A new link: the reads of the old one go with it.
    Baza().PolaczBezOkna("Test", "", true);
    EXPECT_EQ(czytaj(), (std::vector<std::string>{"A=1", "B=3"}));
    Baza().Odlacz();
    Baza().PolaczBezOkna("Test", "", true);
    EXPECT_EQ(czytaj(), (std::vector<std::string>{"A=1", "B=3"}));
}

// The load reads the own-code settings in the statement of its own
// sections; they must be what the orders' module reads from their section
// alone, whatever rows it holds, and the exchange's section must not leak
// into them.
TEST_P(KonfiguracjaWBazie, TheOwnCodeSettingsAreWhatTheirModuleReads) {
    // The cases are no rows at all, a full section, values with blanks or without a number, a
    // second row of one name in other letters, and a row the settings do not know. How odd values
    // are read is not fixed here; the two readers just have to agree.
    const std::vector<std::vector<std::pair<std::string, std::string>>> przypadki = {
        {},
        {{"Znaczenie", "301"}, {"Wlaczony", "1"}, {"Dlugosc", "8"}, {"Prefiks", "4"}},
        {{"Znaczenie", " 7 "}, {"Wlaczony", "x"}, {"Dlugosc", ""}},
        {{"Wlaczony", "2"}, {"WLACZONY", "0"}, {"Prefiks", "-9"}},
        {{"Inny", "5"}},
    };
    // Keys of the own-code section's names in the exchange's section.
    ZapiszSekcje("SklepInternetowy", {{"Znaczenie", "99"}, {"Dlugosc", "99"}, {"PortFTP", "2121"}});
    for (size_t i = 0; i < przypadki.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        FBaza.Wykonaj("delete from KonfigParametr where Sekcja = 'KodWlasnyFeldgate'");
        std::string wstaw;
        int kolejnosc = 0;
        // Written with SQL so that the table can hold both Wlaczony and WLACZONY, as a set keeps
        // one row of a name whatever its letter case.
        for (const auto& [nazwa, wartosc] : przypadki[i])
            wstaw += std::string(wstaw.empty() ? "" : ", ") + "('KodWlasnyFeldgate', " + std::to_string(kolejnosc++) +
                     ", '" + nazwa + "', '" + wartosc + "')";
        if (!wstaw.empty())
            FBaza.Wykonaj("insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values " + wstaw);
        int znaczenie = 0, dlugosc = 0, prefiks = 0;
        bool wlaczony = false;
        TKLVZamowienieOdbiorcyUtils::OdczytajKonfiguracjeKoduWlasnegoFeldgate(Wykazy(), znaczenie, wlaczony, dlugosc,
                                                                              prefiks);
        SkIntKLVKonfig k;
        k.Wczytaj(Wykazy());
        EXPECT_EQ(k.KonfiguracjaImpUslug.KodWlasnyZnaczenie, znaczenie);
        EXPECT_EQ(k.KonfiguracjaImpUslug.KodWlasnyWlaczony, wlaczony);
        EXPECT_EQ(k.KonfiguracjaImpUslug.KodWlasnyDlugosc, dlugosc);
        EXPECT_EQ(k.KonfiguracjaImpUslug.KodWlasnyPrefiks, prefiks);
        EXPECT_EQ(k.PortFTP, 2121);
        // Fixed values for two cases, so that two readers that both found nothing could not pass
        // for agreeing. With no rows the settings are -1, false, 0 and -1, which also differ from
        // the zeros the variables start with in two places.
        if (i == 1) {
            EXPECT_EQ(std::tuple(znaczenie, wlaczony, dlugosc, prefiks), std::tuple(301, true, 8, 4));
        }
        if (i == 0) {
            EXPECT_EQ(std::tuple(znaczenie, wlaczony, dlugosc, prefiks), std::tuple(-1, false, 0, -1));
        }
    }
}

// A save writes several sections in one delete and as few inserts as their
// rows take; the table must come out as the saves of each section alone
// leave it: rows over the statement's limit, a section emptied, a set left
// out, a quote in a name, sections whose names only differ in case or
// length. A value too long for any section stores nothing.
TEST_P(KonfiguracjaWBazie, SectionsSavedTogetherAreEachWhatTheirOwnSaveStores) {
    using TWiersze = std::vector<std::pair<std::string, std::string>>;
    // Builds rows whose values are 0 to 4 characters long, so every fifth value is empty and has
    // to be stored as an empty text.
    auto wiersze = [](const std::string& przedrostek, int ile) {
        TWiersze w;
        for (int i = 0; i < ile; ++i) w.emplace_back(przedrostek + std::to_string(i), std::string(i % 5, 'v'));
        return w;
    };
    // Pominieta marks a section that is passed without a set. That is not the same as an empty
    // set: a section left out keeps its old rows, one with an empty set loses them.
    struct TSekcja {
        std::string Nazwa;
        TWiersze Wiersze;
        bool Pominieta = false;
    };
    const std::vector<std::vector<TSekcja>> przypadki = {
        {{"A", wiersze("a", 3)}, {"B", wiersze("b", 2)}},
        {{"A", wiersze("x", 150)}, {"B", wiersze("y", 120)}, {"C", wiersze("z", 1)}},
        {{"A", {}}, {"B", wiersze("b", 4)}},
        {{"B", wiersze("n", 2), true}, {"O'Brien", {{"Q", "q'q"}}}},
        {{"a", wiersze("m", 2)}, {"A_B", wiersze("d", 1)}, {"A", wiersze("w", 1)}},
    };
    // Takes the whole table and not just the sections of the case, so a joint save that deleted or
    // wrote a row of any other section is found as well.
    auto stan = [&] {
        std::vector<std::string> w;
        for (const auto& r :
             FBaza.Zapytaj("select Sekcja, Kolejnosc, Nazwa, Wartosc from KonfigParametr order by Sekcja, Kolejnosc"))
            w.push_back(r[0].value_or("") + "|" + r[1].value_or("") + "|" + r[2].value_or("") + "|" +
                        r[3].value_or("<null>"));
        return w;
    };
    auto zbior = [](const TWiersze& w) {
        auto z = std::make_unique<TMConfig>(nullptr);
        for (const auto& [nazwa, wartosc] : w) {
            TMCfgParam* p = z->GetParams()->Add();
            p->SetName(nazwa);
            p->SetValue(wartosc);
        }
        return z;
    };
    // Gives both ways of saving the same start: six sections with three old rows each. Without old
    // rows, a delete that missed a section, or hit one too many such as a for A, would not show.
    auto przygotuj = [&] {
        FBaza.Wykonaj("delete from KonfigParametr");
        int n = 0;
        for (const char* s : {"A", "B", "C", "a", "A_B", "O'Brien"})
            ZapiszSekcje(s, wiersze("old" + std::to_string(n++) + "_", 3));
    };
    for (size_t i = 0; i < przypadki.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        przygotuj();
        // The reference: one save for each section, and none for a section left out. The joint
        // saves below must bring the table to this same state.
        for (const TSekcja& s : przypadki[i])
            if (!s.Pominieta) ZapiszSekcje(s.Nazwa, s.Wiersze);
        const std::vector<std::string> osobno = stan();

        przygotuj();
        std::vector<std::unique_ptr<TMConfig>> zbiory;
        std::vector<TKLVBazaDanych::TSekcjaDoZapisu> razem;
        for (const TSekcja& s : przypadki[i]) {
            zbiory.push_back(zbior(s.Wiersze));
            razem.push_back({s.Pominieta ? nullptr : zbiory.back().get(), s.Nazwa});
        }
        Baza().ZapiszKonfiguracje(razem);
        EXPECT_EQ(stan(), osobno);
        // Not two empty tables alike: the rows over one statement's limit.
        if (i == 1) {
            EXPECT_EQ(Sekcja("B"), wiersze("y", 120));
        }

        // The same sections given as their rows, every other one, or all
        // of them, store the same.
        for (const bool wszystkie : {false, true}) {
            SCOPED_TRACE(wszystkie ? "all as rows" : "every other as rows");
            przygotuj();
            std::vector<TKLVBazaDanych::TWierszeKonfiguracji> teksty;
            // Addresses of the elements are kept in the list of sections below, so the vector must
            // not move them while it grows; the space for all of them is reserved first.
            teksty.reserve(przypadki[i].size());
            std::vector<TKLVBazaDanych::TSekcjaDoZapisu> mieszane;
            for (size_t j = 0; j < przypadki[i].size(); ++j) {
                const TSekcja& s = przypadki[i][j];
                TKLVBazaDanych::TWierszeKonfiguracji& t = teksty.emplace_back();
                for (const auto& [nazwa, wartosc] : s.Wiersze) t.emplace_back(nazwa, wartosc);
                // A section left out has neither a set nor rows. Of the others, those at even
                // positions are given as rows and the rest as sets when the two forms are mixed,
                // so one save has to number and store both kinds alike.
                if (s.Pominieta) mieszane.push_back({nullptr, s.Nazwa});
                else if (wszystkie || j % 2 == 0) mieszane.push_back({nullptr, s.Nazwa, &t});
                else mieszane.push_back({zbiory[j].get(), s.Nazwa});
            }
            Baza().ZapiszKonfiguracje(mieszane);
            EXPECT_EQ(stan(), osobno);
        }
    }

    przygotuj();
    const std::vector<std::string> przed = stan();
    // The first section is good and comes first, the second has a value of 256 characters, one
    // more than is allowed. The unchanged table shows that the good section was not stored and
    // that its old rows were not deleted either.
    const auto krotki = zbior(wiersze("k", 2));
    const auto dlugi = zbior({{"Dlugi", std::string(256, 'd')}});
    EXPECT_THROW(Baza().ZapiszKonfiguracje({{krotki.get(), "A"}, {dlugi.get(), "B"}}), Exception);
    EXPECT_EQ(stan(), przed);
    // The same limit for a section given as rows, which does not pass through a set and so cannot
    // rely on a check made there.
    const TKLVBazaDanych::TWierszeKonfiguracji dlugieWiersze{{"Dlugi", std::string(256, 'd')}};
    EXPECT_THROW(Baza().ZapiszKonfiguracje({{krotki.get(), "A"}, {nullptr, "B", &dlugieWiersze}}), Exception);
    EXPECT_EQ(stan(), przed);
}

// A section of more rows than one statement of a save takes is saved whole,
// in order, and a smaller one saved over it leaves none of its rows.
TEST_P(KonfiguracjaWBazie, ASectionOfManyRowsIsSavedWholeAndReplacedWhole) {
    std::vector<std::pair<std::string, std::string>> wiersze;
    // Every seventh value has the full 255 characters, the others 0 to 12: row 13 has an empty
    // one. Long values fill a statement by size and the many rows by count, and the changing
    // letter shows rows that were exchanged.
    for (int i = 0; i < 450; ++i)
        wiersze.emplace_back("Klucz" + std::to_string(i), std::string(i % 7 == 0 ? 255 : i % 13, 'a' + i % 26));
    ZapiszSekcje("Duza", wiersze);
    EXPECT_EQ(Sekcja("Duza"), wiersze);
    TMConfig wczytana(nullptr);
    Baza().WczytajKonfiguracje(&wczytana, "Duza");
    ASSERT_EQ(wczytana.GetParams()->Count(), 450);
    // The last row, which is the first to be lost if the rows left over after the last full
    // statement were not written.
    EXPECT_EQ(wczytana.GetParams()->GetParams(449)->GetName(), "Klucz449");
    // Keeps Klucz0 to Klucz2. The save has to delete the other 447 rows, not just write over the
    // first three, for the section to equal the short list.
    wiersze.resize(3);
    ZapiszSekcje("Duza", wiersze);
    EXPECT_EQ(Sekcja("Duza"), wiersze);
}

}  // namespace

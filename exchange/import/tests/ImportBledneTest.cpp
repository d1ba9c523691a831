// Faulty order files, one table: every header check, files that are no
// order files, wrong code sets, texts that try to become markup or SQL, and
// a very large file. Each case runs with a good order file behind it, which
// must still be imported, and must leave nothing of its own orders in the
// database.
#include <unistd.h>

#include <functional>

#include <filesystem>

#include "exchange/app/PlikLoguProgramu.h"
#include "exchange/import/tests/ImportTestSupport.h"

using namespace import_test;

namespace {

enum TWynik {
    Odrzucone,     // the order is refused; the reject file names the finding
    Przeniesiony,  // the file is no order file: moved to the reject name, kept
    Zapisane,      // the order is imported, with the stored text checked
};

struct TPrzypadek {
    const char* Nazwa;
    std::function<std::string()> Plik;
    TWynik Wynik;
    const char* Znalezisko;           // in the reject file (UTF-8), or the stored text
    const char* Zapytanie = nullptr;  // for Zapisane: the stored text, "%d" the document id
};

std::string Jedno(const TElementy& Zmiany) { return Plik({Zamowienie(501, Zmiany)}); }

std::string Utf8NaCp1250(const std::string& Tekst) { return Utf8ToAnsi(Tekst); }

std::string Utf16(const std::string& Tekst) {
    std::string wynik = "\xFF\xFE";
    const UnicodeString u = Utf8ToUtf16(Tekst);
    for (char16_t c : u) {
        wynik += static_cast<char>(c & 0xFF);
        wynik += static_cast<char>(c >> 8);
    }
    return wynik;
}

const std::vector<TPrzypadek>& Przypadki() {
    static const std::vector<TPrzypadek> przypadki = {
        {"no dok_id",
         [] {
             return Jedno({{"dok_id", Usun}});
         },
         Odrzucone, "<braki_dokument>UWAGA: Brakujące wymagane tagi w dokumencie zamówienia: dok_id </braki_dokument>"},
        {"dok_id no number",
         [] {
             return Jedno({{"dok_id", "12a"}});
         },
         Odrzucone, " Błędne id dokumentu: 12a"},
        {"dok_id 0",
         [] {
             return Jedno({{"dok_id", "0"}});
         },
         Odrzucone, " Błędne id dokumentu: 0"},
        {"no numer_dokumentu",
         [] {
             return Jedno({{"numer_dokumentu", ""}});
         },
         Odrzucone, "numer_dokumentu "},
        {"no shop",
         [] {
             return Jedno({{"nr_seryjny_sklepu", Usun}, {"nr_sklepu", Usun}});
         },
         Odrzucone, "nr_seryjny_sklepu "},
        {"unknown shop",
         [] {
             return Jedno({{"nr_seryjny_sklepu", "X-1"}, {"nr_sklepu", Usun}});
         },
         Odrzucone,
         " Dokument odrzucony - ponieważ nie udało się ustalić sklepu po nr seryjnym (X-1) oraz nr sklepu ()."},
        {"shop serial as SQL",
         [] {
             return Jedno({{"nr_seryjny_sklepu", "x' or '1'='1"}, {"nr_sklepu", "77"}});
         },
         Odrzucone, "po nr seryjnym (x&apos; or &apos;1&apos;=&apos;1) oraz nr sklepu (77)."},
        {"bad order date",
         [] {
             return Jedno({{"data_zamowienia", "01.12.2026"}});
         },
         Odrzucone, " Błędny format daty: data_zamowienia (wymagany format YYYY-MM-DD, w pliku data: 01.12.2026)"},
        {"bad realisation date",
         [] {
             return Jedno({{"data_realizacji_zamowienia", "2026-02-30"}});
         },
         Odrzucone,
         " Błędny format daty: data_realizacji_zamowienia (wymagany format YYYY-MM-DD, w pliku data: 2026-02-30)"},
        {"unknown warehouse",
         [] {
             return Jedno({{"magazyn_id", "99"}});
         },
         Odrzucone, " Błędne id magazynu: 99"},
        {"unknown user",
         [] {
             return Jedno({{"uzytkownik_id", "99"}});
         },
         Odrzucone, " Błędne id użytkownika: 99"},
        {"price level 5",
         [] {
             return Jedno({{"poziom_cen", "5"}});
         },
         Odrzucone, " Błędny poziom Cen: 5"},
        {"payment form 7",
         [] {
             return Jedno({{"platnosc_id", "7"}});
         },
         Odrzucone, " Błędne id form płatności: 7"},
        {"no payment form",
         [] {
             return Jedno({{"platnosc_id", Usun}});
         },
         Odrzucone, "platnosc_id "},
        {"realising kind in lower case",
         [] {
             return Jedno({{"dokument_finansowy", "paragon"}});
         },
         Odrzucone, " Błedny rodzaj dokumentu finansowego: paragon"},
        {"no customer mark",
         [] {
             return Jedno({{"czy_nowy_kontrahent", Usun}});
         },
         Odrzucone, "czy_nowy_kontrahent "},
        {"unknown customer",
         [] {
             return Jedno({{"kontrahent_id", "999"}});
         },
         Odrzucone, " Brak kontrahenta o id: 999"},
        {"no customer at all",
         [] {
             return Jedno({{"kontrahent_id", Usun}});
         },
         Odrzucone,
         " Brak &lt;kontrahent_id&gt;, &lt;kod&gt;, &lt;nip&gt;, &lt;email&gt; gdy znacznik nowego kontrahenta"},
        {"no positions",
         [] {
             return Jedno({{"pozycje_zamowienia", Usun}});
         },
         Odrzucone, "pozycje_zamowienia "},
        {"empty positions",
         [] {
             return Jedno({{"pozycje_zamowienia", ""}});
         },
         Odrzucone,
         "<braki_pozycje>UWAGA: Brakujące wymagane tagi w pozycjach dokumentu zamówienia: pozycja_zamowienia "},
        {"unknown goods",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("999", "1", "2")}});
         },
         Odrzucone, " Brak towaru o id: 999"},
        {"unknown goods code",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("", "1", "2", "<kod>T9'; delete from Towar; --</kod>")}});
         },
         Odrzucone, " Brak towaru o kodzie głównym: T9&apos;; delete from Towar; --"},
        {"no goods",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("", "1", "2")}});
         },
         Odrzucone, "towar_id lub kod"},
        {"no quantity",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("1", "", "2")}});
         },
         Odrzucone, "ilosc "},
        {"no price",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("1", "1", "")}});
         },
         Odrzucone, "(cena_po_rabacie lub wartosc_brutto) "},
        // Numbers that are none: they never reach a statement and the shop
        // reads a plain reason, not a driver's message.
        {"quantity beyond a double",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("1", "1e309", "2")}});
         },
         Odrzucone, "Błędna wartość liczbowa: ilosc (w pliku: 1e309,"},
        {"price not a number",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("1", "1", "NaN")}});
         },
         Odrzucone, "Błędna wartość liczbowa: cena_po_rabacie (w pliku: NaN,"},
        {"price and quantity whose value overflows",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("1", "1e300", "1e300")}});
         },
         Odrzucone, "Błędna wartość liczbowa: ilosc (w pliku: 1e300,"},
        {"gross value infinite",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("1", "1", "", "<wartosc_brutto>-inf</wartosc_brutto>")}});
         },
         Odrzucone, "Błędna wartość liczbowa: wartosc_brutto (w pliku: -inf,"},
        {"order discount infinite",
         [] {
             return Jedno({{"rabat_procentowy", "inf"}});
         },
         Odrzucone, "Błędna wartość liczbowa: rabat_procentowy (w pliku: inf,"},
        {"order discount a signed infinity in capitals",
         [] {
             return Jedno({{"rabat_procentowy", "+INFINITY"}});
         },
         Odrzucone, "Błędna wartość liczbowa: rabat_procentowy (w pliku: +INFINITY,"},
        {"settled amount beyond the bound",
         [] {
             return Jedno({{"kwota_rozliczenia", "-1e13"}});
         },
         Odrzucone, "Błędna wartość liczbowa: kwota_rozliczenia (w pliku: -1e13,"},
        {"delivery charge as a long run of digits",
         [] {
             return Jedno({{"wartosc_dostawy_po_rabacie_brutto", std::string(400, '9')}});
         },
         Odrzucone,
         "Błędna wartość liczbowa: wartosc_dostawy_po_rabacie_brutto (w pliku: "
         "9999999999999999999999999999999999999999...,"},
        {"a number at the bound is taken",
         [] {
             return Jedno({{"pozycje_zamowienia", Pozycja("1", "1", "999999999999,99")}});
         },
         Zapisane, "1", "select count(*) from PozDok where DokId = %d"},
        {"no </dane>", [] { return Jedno({}).substr(0, Jedno({}).find("</dane>")); }, Przeniesiony, ""},
        {"a zip archive", [] { return std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + std::string(300, '\x9c'); },
         Przeniesiony, ""},
        {"not XML at all", [] { return std::string("zamówienie nr 5 </dane> koniec"); }, Przeniesiony, ""},
        {"broken XML",
         [] {
             return Jedno({{"numer_dokumentu", "WWW/1</x>"}});
         },
         Przeniesiony, ""},
        {"a doubled element end", [] { return Plik({Zamowienie(501) + "</dokument_zamowienia>"}); }, Przeniesiony, ""},
        // Orders outside the one top-level element would be dropped unseen.
        {"a header element before dane",
         [] {
             const std::string plik = Jedno({});
             const size_t dane = plik.find("<dane>");
             return plik.substr(0, dane) + "<!-- nagłówek -->\r\n<naglowek><wersja>2</wersja></naglowek>\r\n" +
                    plik.substr(dane);
         },
         Przeniesiony, ""},
        {"a second dane after the first",
         [] { return Jedno({}) + "<dane><dokumenty_zamowien>" + Zamowienie(502) + "</dokumenty_zamowien></dane>"; },
         Przeniesiony, ""},
        {"no list of orders", [] { return std::string("<dane><transmisja_id>T1</transmisja_id></dane>"); },
         Przeniesiony, ""},
        // An order where the format has no place for it would be stored
        // nowhere while the file counted as imported.
        {"a list of orders inside an element the format does not know",
         [] {
             std::string p = Jedno({});
             return p.insert(p.find("<dokumenty_zamowien>"),
                             "<uwagi><dokumenty_zamowien>" + Zamowienie(502) + "</dokumenty_zamowien></uwagi>");
         },
         Przeniesiony, "element dokumenty_zamowien w elemencie uwagi stoi poza miejscem"},
        {"an order nested in another order's field",
         [] {
             return Jedno({{"opis_zamowienia", Zamowienie(502)}});
         },
         Przeniesiony, "element dokument_zamowienia w elemencie opis_zamowienia stoi poza miejscem"},
        {"an order in the transmission's identity",
         [] {
             std::string p = Jedno({});
             return p.insert(p.find("<dokumenty_zamowien>"),
                             "<transmisja_id>T1" + Zamowienie(502) + "</transmisja_id>");
         },
         Przeniesiony, "element dokument_zamowienia w elemencie transmisja_id stoi poza miejscem"},
        {"an order straight in dane",
         [] {
             std::string p = Jedno({});
             return p.insert(p.find("<dokumenty_zamowien>"), Zamowienie(502));
         },
         Przeniesiony, "element dokument_zamowienia w elemencie dane stoi poza miejscem"},
        {"a list of orders inside the list",
         [] {
             std::string p = Jedno({});
             return p.insert(p.find("</dokumenty_zamowien>"),
                             "<dokumenty_zamowien>" + Zamowienie(502) + "</dokumenty_zamowien>");
         },
         Przeniesiony, "element dokumenty_zamowien w elemencie dokumenty_zamowien stoi poza miejscem"},
        {"100,000 nested elements",
         [] {
             std::string zagniezdzone;
             for (int i = 0; i < 100000; ++i) zagniezdzone += "<k>";
             for (int i = 0; i < 100000; ++i) zagniezdzone += "</k>";
             return Jedno({{"opis_zamowienia", zagniezdzone}});
         },
         Przeniesiony, ""},
        // The configured code set is UTF-8; a Windows-1250 file is not, and
        // its letters are not stored as "?".
        {"Windows-1250 bytes in a UTF-8 file", [] { return Utf8NaCp1250(Jedno({})); }, Odrzucone,
         "nie jest poprawnym tekstem UTF-8: bajt na pozycji "},
        {"UTF-16 file", [] { return Utf16(Jedno({})); }, Przeniesiony, ""},
        // Escaped markup in a value stays text: it cannot add a customer id
        // or end the description.
        {"entities that would be elements",
         [] {
             return Jedno({{"kontrahent_id", "2"},
                           {"opis_zamowienia",
                            "<komentarz>&lt;/komentarz&gt;&lt;/opis_zamowienia&gt;&lt;kontrahent_id"
                            "&gt;3&lt;/kontrahent_id&gt;</komentarz>"}});
         },
         Zapisane, "</komentarz></opis_zamowienia><kontrahent_id>3</kontrahent_id>",
         "select Tekst from TekstDok where Znaczenie = 17 and DokId = %d"},
        {"entities that would be a processing instruction",
         [] {
             return Jedno({{"opis_zamowienia", "<komentarz>a &lt;? b</komentarz><tekst1>c ?&gt; d</tekst1>"}});
         },
         Zapisane, "a <? b", "select Tekst from TekstDok where Znaczenie = 17 and DokId = %d"},
        {"an entity of a document type",
         [] {
             std::string p = Jedno({{"opis_zamowienia", "<komentarz>&xxe;&#65;</komentarz>"}});
             return p.insert(p.find("<dane>"), "<!DOCTYPE dane [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\r\n");
         },
         Zapisane, "&xxe;A", "select Tekst from TekstDok where Znaczenie = 17 and DokId = %d"},
        {"quotes, backslashes and SQL in texts",
         [] {
             return Jedno({{"numer_dokumentu", "W'1\\\"; drop table Dok; --"},
                           {"opis_zamowienia", "<komentarz>C:\\temp\\' \"x\" '); delete from Dok; --</komentarz>"}});
         },
         Zapisane, "C:\\temp\\' \"x\" '); delete from Dok; --",
         "select Tekst from TekstDok where Znaczenie = 17 and DokId = %d"},
        {"a 50 MB file",
         [] {
             return Jedno({{"opis_zamowienia", "<komentarz>" + std::string(50 << 20, 'z') + "</komentarz>"}});
         },
         Zapisane, "zzzzzzzzzz", "select Tekst from TekstDok where Znaczenie = 17 and DokId = %d"},
    };
    return przypadki;
}

class ImportBlednychPlikow : public TImportTestu {};

}  // namespace

TEST_P(ImportBlednychPlikow, EachFaultyFileGetsItsFindingsAndTheNextFileIsStillImported) {
    int dokIdDobrego = 600;
    for (const TPrzypadek& p : Przypadki()) {
        SCOPED_TRACE(p.Nazwa);
        const int przed = IleZamowien();
        Polozt("a", p.Plik());
        Polozt("b", Plik({Zamowienie(++dokIdDobrego)}));
        Uruchom();
        EXPECT_GT(DokId(dokIdDobrego), 0) << CalyLog();
        EXPECT_FALSE(Jest("imp_dok_0001_a.xml"));
        EXPECT_FALSE(Jest("imp_dok_0001_b.xml"));
        EXPECT_FALSE(Jest("err_imp_dok_0001_b.xml"));
        const int dok = DokId(501);
        switch (p.Wynik) {
            case Odrzucone: {
                EXPECT_EQ(dok, -1);
                EXPECT_EQ(IleZamowien(), przed + 1);
                const std::string bledy = Czytaj("err_imp_dok_0001_a.xml");
                EXPECT_NE(bledy.find(p.Znalezisko), std::string::npos) << bledy;
                EXPECT_TRUE(XmllintPrzyjmuje("err_imp_dok_0001_a.xml")) << bledy;
                break;
            }
            case Przeniesiony:
                EXPECT_EQ(dok, -1);
                EXPECT_EQ(IleZamowien(), przed + 1);
                EXPECT_EQ(Czytaj("err_imp_dok_0001_a.xml"), p.Plik());
                EXPECT_TRUE(Zalogowano("Parsowanie pliku nie powiodło się plik zaznaczony jako błędny: ", 0))
                    << CalyLog();
                if (*p.Znalezisko) EXPECT_TRUE(Zalogowano(p.Znalezisko, 0)) << CalyLog();
                EXPECT_EQ(DokId(502), -1);
                break;
            case Zapisane: {
                ASSERT_GT(dok, 0) << CalyLog();
                std::string zapytanie = p.Zapytanie;
                zapytanie.replace(zapytanie.find("%d"), 2, std::to_string(dok));
                const std::string zapisany = Wartosc(zapytanie);
                EXPECT_EQ(zapisany.substr(0, std::string(p.Znalezisko).size()), p.Znalezisko);
                EXPECT_FALSE(Jest("err_imp_dok_0001_a.xml"));
                EXPECT_EQ(Liczba("select KontrId from Dok where DokId = " + std::to_string(dok)), 2);
                Baza->Wykonaj("delete from Dok where DokId = " + std::to_string(dok));
                break;
            }
        }
        std::remove(FFolder.Plik("err_imp_dok_0001_a.xml").c_str());
    }
    EXPECT_GT(Liczba("select count(*) from Towar"), 0);
}

TEST_P(ImportBlednychPlikow, AnOlderRejectFileNeverKeepsAFileInTheImportFolder) {
    ZapiszBajty(FFolder.Plik("err_imp_dok_0001_a.xml"), "starszy");
    Polozt("a", "to nie jest zamówienie </dane>");
    Uruchom();
    EXPECT_FALSE(Jest("imp_dok_0001_a.xml"));
    EXPECT_EQ(Czytaj("err_imp_dok_0001_a.xml"), "starszy");
    EXPECT_EQ(Czytaj("err_imp_dok_0001_a_1.xml"), "to nie jest zamówienie </dane>");
    // A reject file replaces an older one whole.
    ZapiszBajty(FFolder.Plik("err_imp_dok_0001_c.xml"), std::string(10000, 'x'));
    Polozt("c", Plik({Zamowienie(700, {{"magazyn_id", "99"}})}));
    Uruchom();
    const std::string bledy = Czytaj("err_imp_dok_0001_c.xml");
    EXPECT_EQ(bledy.find('x'), bledy.find("xml"));
    EXPECT_TRUE(XmllintPrzyjmuje("err_imp_dok_0001_c.xml")) << bledy;
}

// Names the shop's side may give: a line end or an escape in the name
// cannot split its log lines or write lines of its own, and a name near the
// file system's limit gets its archive copy under a name cut to fit, as its
// reject file does.
TEST_P(ImportBlednychPlikow, NamesWithControlCharactersOrNearTheLimitAreLoggedOnOneLineAndArchived) {
    const std::string sterujace = "a\n2026-12-24 23:00:00|SEVERE |podrobiona linia\x1b[2J";
    const std::string dluga(253 - std::string("imp_dok_0001_.xml").size(), 'd');
    ASSERT_EQ(("imp_dok_0001_" + dluga + ".xml").size(), 253u);
    Polozt(sterujace, Plik({Zamowienie(801)}));
    Polozt(dluga, Plik({Zamowienie(802)}));
    // The run's lines also go into a log file, as the service writes them.
    TFolderTestu logi;
    TPlikLoguProgramu plikLogu(logi.Plik("Feldgate_Test.log"));
    Importer = std::make_unique<SklIntImporter>(Baza->Wykazy.get(), &Konfig, [&](const AnsiString& t, int p, bool) {
        Log.push_back({AnsiToUtf8(t), p});
        plikLogu.Zapisz(t, p);
    });
    Importer->NazwaDanychDostawy = "dane_dostawy";
    Importer->NazwaDanychFaktury = "dane_faktury_vat";
    Uruchom();
    // The folder's separator turned, the name's bytes as the name writes
    // them.
    const std::string wLogu = CzytajBajty(plikLogu.Sciezka());
    EXPECT_NE(wLogu.find("Rozpoczynam import pliku: " + FFolder.Sciezka() +
                         "/imp_dok_0001_a\\x0A2026-12-24 23:00:00|SEVERE |podrobiona linia\\x1B[2J.xml"),
              std::string::npos)
        << wLogu;
    EXPECT_EQ(wLogu.find("/x0A"), std::string::npos) << wLogu;
    EXPECT_GT(DokId(801), 0) << CalyLog();
    EXPECT_GT(DokId(802), 0) << CalyLog();
    for (const auto& l : Log) {
        EXPECT_EQ(l.Tekst.find_first_of("\n\x1b"), std::string::npos) << l.Tekst;
        EXPECT_EQ(l.Tekst.rfind("2026-12-24", 0), std::string::npos) << l.Tekst;
    }
    EXPECT_TRUE(Zalogowano("imp_dok_0001_a\\x0A2026-12-24 23:00:00|SEVERE |podrobiona linia\\x1B[2J.xml")) << CalyLog();
    EXPECT_EQ(Czytaj("arch/imp_dok_0001_" + sterujace + ".xml_arch"), Plik({Zamowienie(801)}));
    std::vector<std::string> archiwum;
    for (const auto& wpis : std::filesystem::directory_iterator(FFolder.Plik("arch")))
        if (wpis.path().filename().string().rfind("imp_dok_0001_dd", 0) == 0)
            archiwum.push_back(wpis.path().filename().string());
    ASSERT_EQ(archiwum.size(), 1u) << CalyLog();
    EXPECT_LE(archiwum[0].size(), 200u);
    EXPECT_EQ(archiwum[0].substr(archiwum[0].size() - 9), ".xml_arch");
    EXPECT_EQ(Czytaj("arch/" + archiwum[0]), Plik({Zamowienie(802)}));
    EXPECT_FALSE(Zalogowano("Problem z kopiowaniem pliku importu")) << CalyLog();
}

// The shop's values quoted in a reason reach the log escaped; the reject
// file keeps them for the shop.
TEST_P(ImportBlednychPlikow, ValuesOfTheShopWithLineEndsWriteNoLineOfTheirOwn) {
    const std::string podrobiona = "2026-12-24 23:00:00|SEVERE |podrobiona linia";
    Polozt("wartosci",
           Plik({Zamowienie(831, {{"nr_seryjny_sklepu", "X-1&#13;&#10;" + podrobiona}, {"nr_sklepu", Usun}}),
                 Zamowienie(832, {{"poziom_cen", "5&#10;" + podrobiona}})}));
    Uruchom();
    EXPECT_EQ(DokId(831), -1) << CalyLog();
    EXPECT_EQ(DokId(832), -1) << CalyLog();
    EXPECT_TRUE(Zalogowano("po nr seryjnym (X-1\\x0D\\x0A" + podrobiona + ")")) << CalyLog();
    EXPECT_TRUE(Zalogowano(" Błędny poziom Cen: 5\\x0A" + podrobiona)) << CalyLog();
    for (const auto& l : Log) EXPECT_EQ(l.Tekst.find_first_of("\r\n"), std::string::npos) << l.Tekst;
    EXPECT_NE(Czytaj("err_imp_dok_0001_wartosci.xml").find("podrobiona linia"), std::string::npos);
}

// Names whose bytes are no UTF-8 (a Windows client's code page) or hold a
// character the system's text lacks: each file is renamed beside itself to a
// name with those bytes written out, logged with them escaped, and imported
// as any other file; it is not listed again and again.
TEST_P(ImportBlednychPlikow, NamesThatAreNotUtf8AreTakenUnderANameWithTheirBytesWrittenOut) {
    const struct {
        const char* Przypadek;
        std::string Nazwa;
        std::string Nowa;
        const char* WLogu;
        int Zamowienie;
    } przypadki[] = {
        {"ISO-8859-2 or Windows-1250", "zam\xF3wienie", "zam_xF3wienie", "imp_dok_0001_zam\\xF3wienie.xml", 811},
        {"a cut sequence", "a\xC5", "a_xC5", "imp_dok_0001_a\\xC5.xml", 812},
        {"UTF-8 outside the code page", "\xD0\xB7", "_xD0_xB7", "imp_dok_0001_\\xD0\\xB7.xml", 813},
    };
    for (const auto& p : przypadki) {
        Polozt(p.Nazwa, Plik({Zamowienie(p.Zamowienie)}));
        Uruchom();
        EXPECT_GT(DokId(p.Zamowienie), 0) << p.Przypadek << CalyLog();
        EXPECT_TRUE(Zalogowano(p.WLogu, 1)) << p.Przypadek << CalyLog();
        EXPECT_FALSE(Jest("imp_dok_0001_" + p.Nazwa + ".xml")) << p.Przypadek;
        EXPECT_FALSE(Jest("imp_dok_0001_" + p.Nowa + ".xml")) << p.Przypadek;
        EXPECT_EQ(Czytaj("arch/imp_dok_0001_" + p.Nowa + ".xml_arch"), Plik({Zamowienie(p.Zamowienie)})) << p.Przypadek;
        Uruchom();
        EXPECT_TRUE(Zalogowano("Nie znaleziono nowych plików do importu", 4)) << p.Przypadek << CalyLog();
    }
}

INSTANTIATE_TEST_SUITE_P(Silniki, ImportBlednychPlikow, ::testing::Values("sqlite", "postgresql"));

// The shop side can write the import and archive folders; the service may run
// as root. A link planted under a name the run writes must never lead the
// write to the link's target.
class ImportPodDowiazaniem : public TImportTestu {
protected:
    std::string Ofiara() const { return Poza.Plik("ofiara"); }
    void Zasadz(const std::string& Nazwa) {
        ZapiszBajty(Ofiara(), "nie ruszać");
        ASSERT_EQ(symlink(Ofiara().c_str(), Nazwa.c_str()), 0);
    }
    void OfiaraIDowiazanieBezZmian(const std::string& Nazwa) {
        EXPECT_EQ(CzytajBajty(Ofiara()), "nie ruszać");
        char cel[4096] = {};
        EXPECT_GT(readlink(Nazwa.c_str(), cel, sizeof cel - 1), 0) << Nazwa << " is no link any more";
        EXPECT_EQ(std::string(cel), Ofiara());
    }
    TFolderTestu Poza;
};

TEST_P(ImportPodDowiazaniem, NoRejectFileArchiveCopyOrRenameGoesThroughALink) {
    struct TPrzypadek {
        const char* Nazwa;
        std::string Link;     // planted in the folders
        std::string Bajty;    // of imp_dok_0001_a.xml
        const char* Wpis;     // in the log
        const char* Zostaje;  // where the order file's bytes are afterwards; none when imported
        const char* Odrzuty;  // the reject file written beside the link, if any
    };
    const std::vector<TPrzypadek> przypadki = {
        // The shop still gets its answer, under the next free name.
        {"the reject file", FFolder.Plik("err_imp_dok_0001_a.xml"), Plik({Zamowienie(801, {{"magazyn_id", "99"}})}),
         "dowiązanie symboliczne", nullptr, "err_imp_dok_0001_a_1.xml"},
        {"the reject name of an unreadable file", FFolder.Plik("err_imp_dok_0001_a.xml"), "nie zamówienie </dane>",
         "Pominięto nazwę", "err_imp_dok_0001_a_1.xml", nullptr},
        {"the archive copy", Konfig.KatArchiwum + "/imp_dok_0001_a.xml_arch", Plik({Zamowienie(802)}),
         "dowiązanie symboliczne", nullptr, nullptr},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Nazwa);
        Zasadz(p.Link);
        Polozt("a", p.Bajty);
        Polozt("b", Plik({Zamowienie(810 + static_cast<int>(&p - przypadki.data()))}));
        Uruchom();
        OfiaraIDowiazanieBezZmian(p.Link);
        EXPECT_TRUE(Zalogowano(p.Wpis)) << CalyLog();
        EXPECT_GT(DokId(810 + static_cast<int>(&p - przypadki.data())), 0) << CalyLog();
        if (p.Zostaje) EXPECT_EQ(Czytaj(p.Zostaje), p.Bajty);
        else EXPECT_FALSE(Jest("imp_dok_0001_a.xml"));
        if (p.Odrzuty) EXPECT_NE(Czytaj(p.Odrzuty).find("<dok_id>801</dok_id>"), std::string::npos);
        std::remove(p.Link.c_str());
        std::remove((Konfig.KatArchiwum + "/imp_dok_0001_a.xml_arch").c_str());
        for (const std::string& n : Pliki())
            if (n.rfind("imp_dok_", 0) == 0 || n.rfind("err_", 0) == 0) std::remove(FFolder.Plik(n).c_str());
    }
    EXPECT_EQ(DokId(801), -1);
    EXPECT_GT(DokId(802), 0);
}

INSTANTIATE_TEST_SUITE_P(Silniki, ImportPodDowiazaniem, ::testing::Values("sqlite", "postgresql"));

// A text longer than a retail text is cut when stored; the log says so once
// for the order, however many of its texts were cut.
TEST_P(ImportBlednychPlikow, TextsCutToTheColumnAreLoggedOncePerOrder) {
    const std::string dlugi(300, 'd');
    Polozt("a",
           Plik({Zamowienie(951,
                            {{"opis_zamowienia", "<komentarz>" + dlugi + "</komentarz><tekst3>" + dlugi + "</tekst3>"},
                             {"pozycje_zamowienia", Pozycja("1", "1", "2", "<komentarz1>" + dlugi + "</komentarz1>")}}),
                 Zamowienie(952)}));
    Uruchom();
    ASSERT_GT(DokId(951), 0) << CalyLog();
    int wpisy = 0;
    for (const auto& l : Log)
        if (l.Tekst.find("obcięto do 255 znaków") != std::string::npos) ++wpisy;
    EXPECT_EQ(wpisy, 1) << CalyLog();
    EXPECT_TRUE(Zalogowano("(extId: 951) obcięto do 255 znaków, liczba obciętych tekstów: 3", 1)) << CalyLog();
    EXPECT_GT(DokId(952), 0);
}

// A file above the size setting is not read at all: it gets its reject
// name with the reason in the log, and the next file is still imported.
TEST_P(ImportBlednychPlikow, AFileAboveTheSizeSettingIsRefusedUnread) {
    const std::string dobry = Plik({Zamowienie(901)});
    Konfig.MaksRozmiarPlikuZamowien = static_cast<long long>(dobry.size()) + 10;
    Polozt("a", dobry + std::string(10, ' '));  // at the bound: read
    Polozt("b", Plik({Zamowienie(902)}) + std::string(11, ' '));
    // As large as a file that once took a service near its memory limit;
    // sparse, so the test writes nothing of it.
    const std::string duzy = Polozt("c", "");
    ASSERT_EQ(truncate(duzy.c_str(), 200LL << 20), 0);
    Polozt("d", Plik({Zamowienie(903)}));
    Uruchom();
    EXPECT_GT(DokId(901), 0) << CalyLog();
    EXPECT_EQ(DokId(902), -1);
    EXPECT_GT(DokId(903), 0) << CalyLog();
    EXPECT_TRUE(Jest("err_imp_dok_0001_b.xml"));
    EXPECT_TRUE(Jest("err_imp_dok_0001_c.xml"));
    EXPECT_FALSE(Jest("imp_dok_0001_c.xml"));
    EXPECT_TRUE(
        Zalogowano("imp_dok_0001_c.xml ma 209715200 bajtów, więcej "
                   "niż dopuszczalne " +
                       std::to_string(Konfig.MaksRozmiarPlikuZamowien) + " bajtów",
                   0))
        << CalyLog();
    // The default is 64 MiB.
    EXPECT_EQ(SkIntKLVKonfig().MaksRozmiarPlikuZamowien, 64LL << 20);
}
